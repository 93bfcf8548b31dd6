// The statistics window: the figures of its editor window's set, following
// every change, and the categories as a chart.
#include <gtest/gtest.h>

#include <cstdio>

#include <QLabel>
#include <QMenu>
#include <QPointer>

#include "UiTestSupport.h"
#include "untTriviaStatistics.h"

namespace {

// After the header line: three Geography, two Music and one History question; the last Music
// question has seven answers, and the last Geography one differs from the first only in spacing
// and case.
const std::vector<std::string> QuizNight = {
    "quembar trivia",
    "/Geography/Paris//What is the capital of France?",
    "/Geography/Paris//Which city is the capital of France",
    "/Music/Bach/J. S. Bach//Who wrote the Mass in B minor?",
    "/History/1789//In which year was the Bastille stormed?",
    "/Geography/Paris//What is the capital of   FRANCE?",
    "/Music/7/seven/VII/sept/sieben/siete/sette//How many notes has a major scale?",
};

struct TFigures {
    // One field per label, in the order Shown reads them.
    std::string questions, categories, answers, answerCounts, lengths, jorvex, duplicates, similar, encoding, notValid;
    bool operator==(const TFigures&) const = default;
};

// GoogleTest finds this PrintTo by argument-dependent lookup and uses it to print both sides of a
// failed comparison, one figure a line.
void PrintTo(const TFigures& f, std::ostream* os)
{
    *os << "\n  questions '" << f.questions << "'\n  categories '" << f.categories << "'\n  answers '" << f.answers
        << "'\n  questions with '" << f.answerCounts << "'\n  lengths '" << f.lengths << "'\n  Jorvex '" << f.jorvex
        << "'\n  duplicates '" << f.duplicates << "'\n  similar '" << f.similar << "'\n  encoding '" << f.encoding
        << "'\n  not valid '" << f.notValid << "'";
}

TFigures Shown(const TfrmTriviaStatistics& s)
{
    const auto text = [](const QLabel* label) { return label->text().toStdString(); };
    return {text(s.labelQuestions), text(s.labelCategories), text(s.labelAnswers),    text(s.labelAnswerCounts),
            text(s.labelLengths),   text(s.labelJorvex),     text(s.labelDuplicates), text(s.labelSimilar),
            text(s.labelEncoding),  text(s.labelNotValid)};
}

// The chart's bars from the top down: "name count".
std::vector<std::string> Bars(const TfrmTriviaStatistics& s)
{
    // Without a chart the bars read "(no chart)", so the comparison fails with a readable value.
    if (!s.chartCategories)
        return {"(no chart)"};
    const QStringList names = s.chartCategories->Names();
    const QList<qreal> counts = s.chartCategories->Counts();
    std::vector<std::string> bars;
    for (qsizetype i = 0; i < names.size(); ++i)
        bars.push_back(QStringLiteral("%1 %2").arg(names[i]).arg(counts.value(i)).toStdString());
    return bars;
}

class StatisticsWindowTest : public testing::Test, public EditorFixture {};

TEST_F(StatisticsWindowTest, ShowsTheFiguresAndFollowsTheSet)
{
    TfrmTriviaFile& window = OpenWindow(QuizNight);
    window.Statistics1->trigger();
    TfrmTriviaStatistics* stats = window.Statistics();
    ASSERT_NE(stats, nullptr);
    EXPECT_TRUE(stats->isVisible());
    // Title is " statistics -" followed by the editor window's title.
    EXPECT_EQ(stats->windowTitle(), QStringLiteral(" statistics -") + window.windowTitle());

    // clang-format off
    TFigures figures{"6", "3", "1 to 7, 2.2 on average", "4 with 1, 1 with 2, 1 with 7 or more",
                     "30 to 39 bytes, median 32, mean 33.2", "5 of 6 (83%)",
                     "1 question repeating an earlier one, in 1 group", "counting...", "Windows-1252",
                     "none: every byte is a character"};
    // clang-format on
    EXPECT_EQ(Shown(*stats), figures);
    // Similar questions show "counting..." first and get their figure later, hence the wait.
    figures.similar = "1 question similar to an earlier one";
    ASSERT_EQ_SOON(Shown(*stats), figures);
    // Bars run from the most questions down.
    EXPECT_EQ(Bars(*stats), (std::vector<std::string>{"Geography 3", "Music 2", "History 1"}));

    // Deleting the question of seven answers; the similar ones are counted
    // again. Categories of as many questions chart in the order of their names.
    TTriviaDocument& doc = window.Document();
    // Index 5 is the sixth question, the one with seven answers; answers per question become 1, 1,
    // 2, 1, 1, so 6 / 5 gives the 1.2 average.
    doc.ShowQuestion(5);
    doc.DeleteQuestion(false);
    // clang-format off
    figures = {"5", "3", "1 to 2, 1.2 on average", "4 with 1, 1 with 2", "30 to 39 bytes, median 32, mean 33.2",
               "5 of 5 (100%)", "1 question repeating an earlier one, in 1 group", "counting...", "Windows-1252",
               "none: every byte is a character"};
    // clang-format on
    EXPECT_EQ(Shown(*stats), figures);
    figures.similar = "1 question similar to an earlier one";
    ASSERT_EQ_SOON(Shown(*stats), figures);
    // Music and History now both hold one question, so they chart in name order.
    EXPECT_EQ(Bars(*stats), (std::vector<std::string>{"Geography 3", "History 1", "Music 1"}));

    // Switching to UTF-8 changes the encoding and the not-valid figures.
    ASSERT_TRUE(doc.SwitchEncoding(TTextEncoding::Utf8));
    figures.encoding = "UTF-8";
    figures.notValid = "none";
    ASSERT_EQ_SOON(Shown(*stats), figures);

    // One window a set: the menu item brings the same one back.
    window.Statistics1->trigger();
    // The same pointer comes back, not a second window.
    EXPECT_EQ(window.Statistics(), stats);
}

TEST_F(StatisticsWindowTest, ChartsTheLargestCategoriesAndTheRestAsOne)
{
    std::vector<std::string> lines = {"quembar trivia"};
    // "c%02d" needs four characters and the terminating zero, well within 8.
    char name[8];
    for (int c = 1; c <= 25; ++c) {
        std::snprintf(name, sizeof name, "c%02d", c);
        // Category cNN gets 26 - NN questions: c01 has 25, c25 has 1.
        for (int q = 0; q < 26 - c; ++q)
            lines.push_back(std::string("/") + name + "/answer//Question " + std::to_string(c) + " " +
                            std::to_string(q));
    }
    // A question without a category adds the 26th category.
    lines.push_back("//answer//Question without a category");
    TfrmTriviaFile& window = OpenWindow(lines);
    TfrmTriviaStatistics& stats = *window.OpenStatistics();
    EXPECT_EQ(stats.labelCategories->text(), QStringLiteral("26"));
    std::vector<std::string> expected;
    // The 20 largest bars: c01 with 25 down to c20 with 6.
    for (int c = 1; c <= 20; ++c) {
        std::snprintf(name, sizeof name, "c%02d", c);
        expected.push_back(std::string(name) + " " + std::to_string(26 - c));
    }
    // Five categories of 5 to 1 questions and the empty one of 1.
    expected.push_back("6 other categories 16");
    EXPECT_EQ(Bars(stats), expected);
}

TEST_F(StatisticsWindowTest, ClosesWithItsEditorWindowAndOnEsc)
{
    TfrmTriviaFile& window = OpenWindow(QuizNight);
    // QPointer reads null once the window is deleted.
    QPointer<TfrmTriviaStatistics> stats = window.OpenStatistics();
    // The window has to be active before Esc can reach it.
    ASSERT_TRUE(Activate(*stats));
    QTest::keyClick(stats, Qt::Key_Escape);
    // Esc closes the window and it is deleted, though only after the event loop runs, hence the
    // wait.
    ASSERT_SOON(stats.isNull());

    QPointer<TfrmTriviaFile> editor = &window;
    stats = editor->OpenStatistics();
    // Closing the editor window takes its statistics window with it.
    editor->close();
    ASSERT_SOON(stats.isNull() && editor.isNull());
}

}  // namespace
