// Sets that go out to a format and come back are saved byte for byte as a
// plain save saves them.
#include "ConvertTestSupport.h"
#include "RandomTriviaSet.h"

#include <gtest/gtest.h>

namespace {

class FormatRoundTrip : public testing::TestWithParam<const char*> {};

TEST_P(FormatRoundTrip, RandomSetsSaveAsAPlainSave)
{
    TqmTempFolder folder;
    const std::string plainPath = folder.Path("plain.txt");
    const std::string backPath = folder.Path("back.txt");
    const auto format = MakeConvertFormat(GetParam());
    // Two hundred seeds; every third seed also passes true as TqmRandomSet's second argument.
    for (unsigned seed = 1; seed <= 200; ++seed) {
        TqmQuestionList list = TqmRandomSet(seed, seed % 3 == 0).Make();
        SaveTrivia(list, TFileName(plainPath));
        // Both the write and the read get the encoding detected for the set, so characters go
        // through the format and back in the encoding the plain save used.
        const TTextEncoding encoding = DetectEncoding(list);

        TConvertSet out = SetOf(std::move(list));
        out.encoding = encoding;
        TConvertReport report;
        const std::string bytes = format->Write(out, report);
        TConvertSet back;
        back.encoding = encoding;
        format->Read(bytes, back, report);
        // A round trip must report no change at all; any note means something was lost on the way.
        ASSERT_EQ(NotesOf(report), std::vector<std::string>()) << "seed " << seed;

        SaveTrivia(back.questions, TFileName(backPath));
        // Both files come from SaveTrivia, so comparing bytes checks everything the save writes,
        // not just the described texts.
        ASSERT_EQ(ReadBytes(backPath), ReadBytes(plainPath)) << "seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatRoundTrip, testing::Values("csv", "tsv", "gift"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
