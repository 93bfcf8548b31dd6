/*
 * Looks up the chart library's maker once, keeping it static; each call makes a chart or returns
 * nothing.
 */
#include "TriviaCategoryChart.h"

#include "TriviaPosix.h"

std::unique_ptr<TCategoryChart> MakeCategoryChart(QWidget& parent)
{
    static const auto maker =
        reinterpret_cast<TMakeCategoryChart>(ProgramLibraryEntry(TRIVIA_CHART_BESIDE_PROGRAM, MakeCategoryChartName));
    return std::unique_ptr<TCategoryChart>(maker ? maker(&parent) : nullptr);
}
