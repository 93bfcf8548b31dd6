// The chart library: the category chart drawn with Qt Charts.
#include <algorithm>

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHorizontalBarSeries>
#include <QValueAxis>

#include "TriviaCategoryChart.h"

namespace {

// Holds one horizontal bar series whose single bar set carries every count, with the category
// names on a left axis and counts on a bottom axis.
class TQtCategoryChart final : public TCategoryChart {
public:
    explicit TQtCategoryChart(QWidget* parent)
    {
        // The series and axes are added to this chart, which the view takes in.
        auto* chart = new QChart;
        chart->legend()->hide();
        chart->setMargins(QMargins(0, 0, 0, 0));
        bars_ = new QBarSet(QStringLiteral("questions"));
        auto* series = new QHorizontalBarSeries;
        series->append(bars_);
        chart->addSeries(series);
        names_ = new QBarCategoryAxis;
        counts_ = new QValueAxis;
        counts_->setLabelFormat(QStringLiteral("%d"));
        chart->addAxis(names_, Qt::AlignLeft);
        chart->addAxis(counts_, Qt::AlignBottom);
        series->attachAxis(names_);
        series->attachAxis(counts_);
        view_ = new QChartView(chart, parent);
        view_->setRenderHint(QPainter::Antialiasing);
    }

    QWidget& Widget() override { return *view_; }

    // The axis runs bottom to top: reversed, the first stands on top.
    void Show(const QStringList& names, const QList<qreal>& counts) override
    {
        QStringList upward(names.rbegin(), names.rend());
        QList<qreal> upwardCounts(counts.rbegin(), counts.rend());
        // Clearing before appending makes each Show replace the previous bars rather than add to
        // them.
        bars_->remove(0, bars_->count());
        bars_->append(upwardCounts);
        names_->clear();
        names_->append(upward);
        const qreal most = counts.isEmpty() ? 0 : *std::max_element(counts.begin(), counts.end());
        // A largest count of 20 gives 0..22 before applyNiceNumbers rounds it; an empty or
        // all-zero list still gets 0..1.
        counts_->setRange(0, std::max<qreal>(1, most * 1.1));
        counts_->applyNiceNumbers();
    }

    QStringList Names() const override
    {
        const QStringList upward = names_->categories();
        return QStringList(upward.rbegin(), upward.rend());
    }

    QList<qreal> Counts() const override
    {
        QList<qreal> counts;
        // Reading the set from its last index undoes the reversal made in Show.
        for (int i = bars_->count() - 1; i >= 0; --i)
            counts << bars_->at(i);
        return counts;
    }

private:
    // Owned by the view, through the chart.
    QChartView* view_;
    QBarSet* bars_;
    QBarCategoryAxis* names_;
    QValueAxis* counts_;
};

}  // namespace

// Exported under MakeCategoryChartName.
extern "C" Q_DECL_EXPORT TCategoryChart* TriviaMakeCategoryChart(QWidget* parent)
{
    // The caller owns the returned chart; its view is a child of parent.
    return new TQtCategoryChart(parent);
}
