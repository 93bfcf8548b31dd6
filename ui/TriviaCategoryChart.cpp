#include "TriviaCategoryChart.h"

#include <dlfcn.h>

namespace {

// Loads the chart library once and keeps it. dlopen is called from the
// program itself, not through QLibrary, so that the program's run path finds
// the library: beside the build, or in the installed library folder.
TMakeCategoryChart ChartMaker()
{
    static const TMakeCategoryChart maker = []() -> TMakeCategoryChart {
        void* library = dlopen(TRIVIA_CHART_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return nullptr;
        return reinterpret_cast<TMakeCategoryChart>(dlsym(library, TRIVIA_MAKE_CATEGORY_CHART));
    }();
    return maker;
}

}  // namespace

std::unique_ptr<TCategoryChart> MakeCategoryChart(QWidget& parent)
{
    const TMakeCategoryChart maker = ChartMaker();
    return std::unique_ptr<TCategoryChart>(maker ? maker(&parent) : nullptr);
}
