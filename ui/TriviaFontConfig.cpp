#include "TriviaFontConfig.h"

#include <cstdlib>
#include <memory>

namespace {

struct TStrListFree {
    void operator()(FcStrList* list) const { FcStrListDone(list); }
};

bool NamesACacheFolder(FcConfig& config)
{
    const std::unique_ptr<FcStrList, TStrListFree> folders(FcConfigGetCacheDirs(&config));
    return folders && FcStrListNext(folders.get()) != nullptr;
}

}  // namespace

// FcInit() reads the same files, then also parses every file of fontconfig's
// template folder (conf.avail), enabled or not, only to list their
// descriptions, which nothing here asks for: on a stock desktop that is
// about two fifths of the start's font work. Everything else is left to
// fontconfig's usual start.
FcConfig* ReadFontConfiguration()
{
    if (std::getenv("FC_DEBUG") != nullptr)
        return nullptr;
    FcConfig* config = FcConfigCreate();
    if (config == nullptr)
        return nullptr;
    if (!FcConfigParseAndLoad(config, nullptr, FcTrue) || !NamesACacheFolder(*config) ||
        !FcConfigBuildFonts(config)) {
        FcConfigDestroy(config);
        return nullptr;
    }
    return config;
}

void LoadFontConfiguration()
{
    FcConfig* config = ReadFontConfiguration();
    const bool current = config != nullptr && FcConfigSetCurrent(config);
    // The current configuration holds its own reference.
    if (config != nullptr)
        FcConfigDestroy(config);
    if (!current)
        FcInit();
}
