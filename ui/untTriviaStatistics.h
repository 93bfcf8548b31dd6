// The statistics of an editor window's set: what it holds, at a glance, and
// its categories as a bar chart. It follows the set as the question list does.
#pragma once

#include <memory>

#include <QWidget>

#include "TriviaCategoryChart.h"
#include "TriviaDocument.h"
#include "TriviaStatistics.h"

class QFormLayout;
class QLabel;
class TfrmTriviaFile;

class TfrmTriviaStatistics : public QWidget, private ITriviaListener {
    Q_OBJECT
public:
    // Made and closed by its editor window; deletes itself when closed.
    explicit TfrmTriviaStatistics(TfrmTriviaFile& editor);
    ~TfrmTriviaStatistics() override;

    // The chart shows this many categories with the most questions, and the
    // rest together as one bar.
    static constexpr std::size_t ChartedCategories = 20;

    QLabel* labelQuestions;
    QLabel* labelCategories;
    QLabel* labelAnswers;
    QLabel* labelAnswerCounts;
    QLabel* labelLengths;
    QLabel* labelJorvex;
    QLabel* labelDuplicates;
    QLabel* labelSimilar;
    QLabel* labelEncoding;
    QLabel* labelNotValid;
    // Missing when the chart library cannot be loaded: the figures still show.
    std::unique_ptr<TCategoryChart> chartCategories;

private:
    void QuestionsChanged() override;
    void CurrentChanged() override {}
    void SetSetTitle(const QString& editorTitle);
    QLabel* AddFigure(QFormLayout& form, const QString& name);
    void CreateFigures();
    void CreateChart();
    void Refresh();
    void ShowFigures(const TqmSetStatistics& stats);
    void ShowEncoding(const TqmSetStatistics& stats);
    void ShowCategories(const TqmSetStatistics& stats);

    TfrmTriviaFile& editor_;
    TTriviaDocument& document_;
};
