// The program reads the desktop's font configuration itself: what it reads
// must match what fontconfig's own start reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "TriviaFontConfig.h"

namespace {

struct TConfigFree {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
using TConfig = std::unique_ptr<FcConfig, TConfigFree>;

std::vector<std::string> ConfigFiles(FcConfig& config)
{
    std::vector<std::string> files;
    FcStrList* list = FcConfigGetConfigFiles(&config);
    while (const FcChar8* file = FcStrListNext(list))
        files.emplace_back(reinterpret_cast<const char*>(file));
    FcStrListDone(list);
    return files;
}

// The whole pattern of the font a family asks for, after the configuration's
// substitutions: file, hinting, antialiasing and the rest.
std::string Match(FcConfig& config, const char* family)
{
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(&config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(&config, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr)
        return "no match";
    FcChar8* text = FcNameUnparse(match);
    FcPatternDestroy(match);
    std::string unparsed = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    std::free(text);
    return unparsed;
}

TEST(FontConfigTest, ReadsWhatFontconfigsOwnStartReads)
{
    const TConfig own(ReadFontConfiguration());
    const TConfig usual(FcInitLoadConfigAndFonts());
    ASSERT_TRUE(own);
    ASSERT_TRUE(usual);
    EXPECT_EQ(ConfigFiles(*own), ConfigFiles(*usual));
    EXPECT_FALSE(ConfigFiles(*own).empty());
    EXPECT_EQ(FcConfigGetFonts(own.get(), FcSetSystem)->nfont, FcConfigGetFonts(usual.get(), FcSetSystem)->nfont);
    for (const char* family : {"Sans Serif", "sans-serif:bold", "serif:italic", "monospace", "Arial", "Times New Roman",
                               "Liberation Sans-7.5", "MS Sans Serif-8", "Cantarell:lang=fa"}) {
        SCOPED_TRACE(family);
        EXPECT_EQ(Match(*own, family), Match(*usual, family));
    }
}

// Debugging output is fontconfig's own start's to give.
TEST(FontConfigTest, LeavesADebuggedStartToFontconfig)
{
    setenv("FC_DEBUG", "1024", 1);
    const TConfig own(ReadFontConfiguration());
    unsetenv("FC_DEBUG");
    EXPECT_FALSE(own);
}

}  // namespace
