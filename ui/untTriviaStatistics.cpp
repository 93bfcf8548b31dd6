/*
 * Shows figures about an editor window's question set and a bar chart of its categories, and keeps
 * both current. The constructor lays out the form of labels above the chart, then subscribes to
 * the document's changes, the similar-question watch and the editor's title, and fills everything
 * once. Each update runs through Refresh: it recomputes the statistics from the document's
 * questions, adds the similar count once the watch has a result, then fills the figures, the
 * encoding and the chart. The destructor removes the document listener that the constructor added.
 */
#include "untTriviaStatistics.h"

#include <algorithm>
#include <set>

#include <QFormLayout>
#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

#include "TriviaForms.h"
#include "TriviaListFacts.h"
#include "TriviaSimilarWatch.h"
#include "TriviaQtText.h"
#include "untTriviaFile.h"

namespace {

// A name on the chart's axis stays short enough to leave the bars room.
constexpr int ChartNameLength = 28;

QString Count(std::size_t count)
{
    return QString::number(static_cast<qulonglong>(count));
}

QString Questions(std::size_t count)
{
    return ProgramText(QuestionCountText(count));
}

QString Decimal(double value)
{
    return QString::number(value, 'f', 1);
}

QString AnswerCounts(const TqmSetStatistics& stats)
{
    QStringList parts;
    // Bucket i counts the questions with i + 1 answers. Empty buckets are skipped, so only counts
    // that occur are listed.
    for (std::size_t i = 0; i < stats.answerHistogram.size(); ++i) {
        if (stats.answerHistogram[i] == 0)
            continue;
        // The bucket at index AnswerHistogramSize - 1 also holds every larger count. With a size
        // of 6, index 2 reads "3", while index 5 reads "6 or more".
        const QString answers = i + 1 < AnswerHistogramSize ? Count(i + 1) : QStringLiteral("%1 or more").arg(i + 1);
        parts << QStringLiteral("%1 with %2").arg(Count(stats.answerHistogram[i]), answers);
    }
    return parts.join(QStringLiteral(", "));
}

QString DuplicatesText(const TqmSetStatistics& stats)
{
    if (stats.duplicateRepeats == 0)
        return QStringLiteral("none");
    return QStringLiteral("%1 repeating an earlier one, in %2 %3")
        .arg(Questions(stats.duplicateRepeats), Count(stats.duplicateGroups),
             stats.duplicateGroups == 1 ? QStringLiteral("group") : QStringLiteral("groups"));
}

QString SimilarText(const TqmSetStatistics& stats)
{
    // The count stays unset until the watch has a result. The Found connection made in the
    // constructor then runs Refresh, which replaces "counting...".
    if (!stats.similarQuestions)
        return QStringLiteral("counting...");
    if (*stats.similarQuestions == 0)
        return QStringLiteral("none");
    return QStringLiteral("%1 similar to an earlier one").arg(Questions(*stats.similarQuestions));
}

QString ChartName(const std::string& category, TTextEncoding encoding)
{
    if (category.empty())
        return QStringLiteral("(no category)");
    const QString name = BytesToText(category, encoding).simplified();
    // A long name keeps ChartNameLength - 1 characters plus an ellipsis, so it is exactly
    // ChartNameLength long. A 40-character name becomes 27 characters plus "…".
    return name.size() > ChartNameLength ? name.left(ChartNameLength - 1) + QChar(0x2026) : name;
}

// The axis takes each name once: a name shortened, or bytes that read the
// same, get a number.
QString UniqueName(QString name, std::set<QString>& taken)
{
    const QString base = name;
    // insert fails while the name is already on the axis. Each attempt numbers the original base,
    // not the last try, so repeats read "x (2)", "x (3)" and so on.
    for (int n = 2; !taken.insert(name).second; ++n)
        name = QStringLiteral("%1 (%2)").arg(base).arg(n);
    return name;
}

}  // namespace

TfrmTriviaStatistics::TfrmTriviaStatistics(TfrmTriviaFile& editor)
    : QWidget(nullptr, Qt::Window), editor_(editor), document_(editor.Document())
{
    // Closing the window, including through the Escape shortcut below, deletes it, so the
    // destructor unregisters the listener.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(FormFont());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    // CreateFigures and CreateChart cast layout() to QVBoxLayout, so the layout above must exist
    // first. This order puts the form above the chart.
    CreateFigures();
    CreateChart();
    resize(540, 600);
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);

    connect(&editor_, &QWidget::windowTitleChanged, this, &TfrmTriviaStatistics::SetSetTitle);
    SetSetTitle(editor_.windowTitle());
    TSimilarWatch& watch = editor_.SimilarWatch();
    // Without this connection the similar figure would stay at "counting..." until the set next
    // changes.
    connect(&watch, &TSimilarWatch::Found, this, &TfrmTriviaStatistics::Refresh);
    watch.Use(*this);
    document_.AddListener(*this);
    // Fills every label once, since no change or signal may come soon.
    Refresh();
}

TfrmTriviaStatistics::~TfrmTriviaStatistics()
{
    document_.RemoveListener(*this);
}

void TfrmTriviaStatistics::SetSetTitle(const QString& editorTitle)
{
    setWindowTitle(QStringLiteral(" statistics -") + editorTitle);
}

QLabel* TfrmTriviaStatistics::AddFigure(QFormLayout& form, const QString& name)
{
    auto* label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form.addRow(name, label);
    return label;
}

void TfrmTriviaStatistics::CreateFigures()
{
    auto* form = new QFormLayout;
    labelQuestions = AddFigure(*form, QStringLiteral("questions"));
    labelCategories = AddFigure(*form, QStringLiteral("categories"));
    labelAnswers = AddFigure(*form, QStringLiteral("answers"));
    labelAnswerCounts = AddFigure(*form, QStringLiteral("questions with"));
    labelLengths = AddFigure(*form, QStringLiteral("question lengths"));
    labelJorvex = AddFigure(*form, QStringLiteral("Jorvex compatible"));
    labelDuplicates = AddFigure(*form, QStringLiteral("duplicates"));
    labelSimilar = AddFigure(*form, QStringLiteral("similar"));
    labelEncoding = AddFigure(*form, QStringLiteral("encoding"));
    labelNotValid = AddFigure(*form, QStringLiteral("not valid in it"));
    // This cast is valid because the constructor installed a QVBoxLayout before calling this
    // method.
    static_cast<QVBoxLayout*>(layout())->addLayout(form);
}

void TfrmTriviaStatistics::CreateChart()
{
    chartCategories = MakeCategoryChart(*this);
    // With no chart, the figures still fill. ShowCategories checks for the chart before drawing.
    if (!chartCategories)
        return;
    chartCategories->Widget().setMinimumHeight(320);
    static_cast<QVBoxLayout*>(layout())->addWidget(&chartCategories->Widget(), 1);
}

void TfrmTriviaStatistics::QuestionsChanged()
{
    Refresh();
}

// The figures take a moment even for the largest set; only the similar
// questions wait for the search.
void TfrmTriviaStatistics::Refresh()
{
    // The whole set is recomputed on each change, not patched, so every figure always reflects the
    // current questions.
    TqmSetStatistics stats = ComputeStatistics(document_.Questions());
    if (const TSimilarFound* similar = editor_.SimilarWatch().Result())
        stats.similarQuestions = similar->Count();
    ShowFigures(stats);
    ShowEncoding(stats);
    ShowCategories(stats);
}

void TfrmTriviaStatistics::ShowFigures(const TqmSetStatistics& stats)
{
    labelQuestions->setText(Count(stats.questions));
    labelCategories->setText(Count(stats.categories.size()));
    labelSimilar->setText(SimilarText(stats));
    // With no questions, the ranges and averages mean nothing and the percentage below would
    // divide by zero, so these figures show "-".
    if (stats.questions == 0) {
        for (QLabel* label : {labelAnswers, labelAnswerCounts, labelLengths, labelJorvex, labelDuplicates})
            label->setText(QStringLiteral("-"));
        return;
    }
    labelAnswers->setText(QStringLiteral("%1 to %2, %3 on average")
                              .arg(stats.answersMin)
                              .arg(stats.answersMax)
                              .arg(Decimal(stats.answersMean)));
    labelAnswerCounts->setText(AnswerCounts(stats));
    labelLengths->setText(
        QStringLiteral("%1 to %2 bytes, median %3, mean %4")
            .arg(Count(stats.lengthMin), Count(stats.lengthMax), Count(stats.lengthMedian), Decimal(stats.lengthMean)));
    labelJorvex->setText(
        QStringLiteral("%1 of %2 (%3%)")
            .arg(Count(stats.jorvexCompatible), Count(stats.questions))
            .arg(qRound(100.0 * static_cast<double>(stats.jorvexCompatible) / static_cast<double>(stats.questions))));
    labelDuplicates->setText(DuplicatesText(stats));
}

// Every byte is a character in Windows-1252 (the five the table leaves
// unassigned read as control characters), so no question is invalid there;
// in UTF-8 a question is invalid when any of its texts is.
void TfrmTriviaStatistics::ShowEncoding(const TqmSetStatistics& stats)
{
    const bool utf8 = document_.Encoding() == TTextEncoding::Utf8;
    labelEncoding->setText(utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1252"));
    if (!utf8)
        labelNotValid->setText(QStringLiteral("none: every byte is a character"));
    else
        labelNotValid->setText(stats.notUtf8 == 0 ? QStringLiteral("none") : Questions(stats.notUtf8));
}

void TfrmTriviaStatistics::ShowCategories(const TqmSetStatistics& stats)
{
    // Only the first ChartedCategories entries of stats.categories get their own bar. With 25
    // categories, 20 bars are named and a 21st bar, "5 other categories", holds the sum of the
    // last five counts.
    const std::size_t charted = std::min(stats.categories.size(), ChartedCategories);
    QStringList names;
    QList<qreal> counts;
    std::set<QString> taken;
    for (std::size_t i = 0; i < charted; ++i) {
        names << UniqueName(ChartName(stats.categories[i].name, document_.Encoding()), taken);
        counts << static_cast<qreal>(stats.categories[i].count);
    }
    if (stats.categories.size() > charted) {
        std::size_t others = 0;
        for (std::size_t i = charted; i < stats.categories.size(); ++i)
            others += stats.categories[i].count;
        // The summary label also passes through UniqueName, since a category could carry the same
        // text.
        names << UniqueName(QStringLiteral("%1 other categories").arg(stats.categories.size() - charted), taken);
        counts << static_cast<qreal>(others);
    }
    if (chartCategories)
        chartCategories->Show(names, counts);
}
