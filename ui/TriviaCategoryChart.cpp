#include "TriviaCategoryChart.h"

#include <dlfcn.h>

#include "TriviaPosix.h"

namespace {

// Loads the chart library once and keeps it: from its place relative to the
// program (the same in the build as once installed), or, in a program that
// links it, as it is already loaded. dlopen rather than QLibrary, which
// cannot ask for a library only when it is loaded.
TMakeCategoryChart ChartMaker()
{
    static const TMakeCategoryChart maker = []() -> TMakeCategoryChart {
        void* library = OpenBesideProgram(TRIVIA_CHART_BESIDE_PROGRAM);
        if (!library)
            library = dlopen(TRIVIA_CHART_FILE, RTLD_NOW | RTLD_NOLOAD);
        if (!library)
            return nullptr;
        return reinterpret_cast<TMakeCategoryChart>(dlsym(library, MakeCategoryChartName));
    }();
    return maker;
}

}  // namespace

std::unique_ptr<TCategoryChart> MakeCategoryChart(QWidget& parent)
{
    const TMakeCategoryChart maker = ChartMaker();
    return std::unique_ptr<TCategoryChart>(maker ? maker(&parent) : nullptr);
}
