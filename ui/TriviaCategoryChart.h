// The statistics window's bar chart of categories. It is drawn with Qt
// Charts, which with the OpenGL libraries it needs makes up a good part of
// the program's start when linked in; so the chart lives in a library of its
// own, loaded when the first chart is made.
#pragma once

#include <memory>

#include <QList>
#include <QStringList>

class QWidget;

class TCategoryChart {
public:
    virtual ~TCategoryChart() = default;

    // The chart, a child of the widget it was made in.
    virtual QWidget& Widget() = 0;
    // One bar a category, top to bottom as given; the count axis fits the largest.
    virtual void Show(const QStringList& names, const QList<qreal>& counts) = 0;
    // What it shows, top to bottom.
    virtual QStringList Names() const = 0;
    virtual QList<qreal> Counts() const = 0;
};

// The name the chart library exports its maker under, and the maker's type.
inline constexpr const char* MakeCategoryChartName = "TriviaMakeCategoryChart";
using TMakeCategoryChart = TCategoryChart* (*)(QWidget* parent);

// A chart in parent; nothing when the chart library cannot be loaded.
std::unique_ptr<TCategoryChart> MakeCategoryChart(QWidget& parent);
