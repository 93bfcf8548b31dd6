// Similar questions in an editor window: the search off the window's thread,
// and the question list naming and filtering what it found.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include <QCheckBox>
#include <QPointer>
#include <QSignalSpy>

#include "DocumentFixture.h"
#include "TriviaListModel.h"
#include "TriviaSimilarWatch.h"
#include "UiTestSupport.h"
#include "untTriviaList.h"

namespace {

// Long enough for a search of a large set under the sanitizers on a busy machine.
constexpr int LongWaitMs = 120000;

// Questions of eight words from a vocabulary large enough that hardly any two
// of them are similar; the same for the same seed.
std::vector<std::string> WordySet(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> word(0, 49999);
    std::vector<std::string> texts;
    texts.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::string text = "Which";
        for (int w = 0; w < 7; ++w)
            text += " w" + std::to_string(word(random));
        texts.push_back(text + "?");
    }
    return texts;
}

class SimilarWatchTest : public DocumentTest {
protected:
    // Waits for the result of the set as it stands; null when none came.
    const TSimilarFound* WaitForResult(int ms = 5000)
    {
        static_cast<void>(QTest::qWaitFor([this] { return watch.Result() != nullptr; }, ms));
        return watch.Result();
    }
    std::vector<int> Expected() const { return FindSimilarQuestions(doc.Questions()).firstSimilar; }

    TSimilarWatch watch{doc};
    QObject user;
};

struct SmallSetCase {
    const char* name;
    std::vector<std::string> texts;
    std::vector<int> firstSimilar;
};

void PrintTo(const SmallSetCase& c, std::ostream* os)
{
    *os << c.name;
}

class SmallSetTest : public SimilarWatchTest, public testing::WithParamInterface<SmallSetCase> {};

TEST_P(SmallSetTest, ResultArrivesOnceForTheSet)
{
    FillTexts(GetParam().texts);
    QSignalSpy found(&watch, &TSimilarWatch::Found);
    EXPECT_EQ(watch.Result(), nullptr);
    watch.Use(user);
    EXPECT_TRUE(watch.Searching());
    const TSimilarFound* result = WaitForResult();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->FirstSimilar(), GetParam().firstSimilar);
    EXPECT_FALSE(watch.Searching());
    EXPECT_EQ(found.count(), 1);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, SmallSetTest, testing::Values(
    SmallSetCase{"asked twice in other words", {"What is the capital of France?", "Which city is the capital of France"}, {-1, 0}},
    SmallSetCase{"a duplicate is not similar", {"What is the capital of France?", "what is the  capital of FRANCE?", "Which city is the capital of France"}, {-1, -1, 0}},
    SmallSetCase{"too few words to be similar", {"Capital of France?", "The capital of France?"}, {-1, -1}},
    SmallSetCase{"nothing alike", {"Which river flows through Paris?", "Who wrote the Mass in B minor?"}, {-1, -1}}));
// clang-format on

// Each change of the set: the result goes stale at once and the one for the
// changed set arrives.
struct ChangeCase {
    const char* name;
    std::function<void(TTriviaDocument&, TCopyBuffer&)> change;
};

void PrintTo(const ChangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class FollowTest : public SimilarWatchTest, public testing::WithParamInterface<ChangeCase> {};

TEST_P(FollowTest, ResultOfTheChangedSetArrives)
{
    FillTexts({"What is the capital of France?", "Which city is the capital of France", "Name the largest planet",
               "Which river flows through Paris?"});
    watch.Use(user);
    ASSERT_NE(WaitForResult(), nullptr);
    GetParam().change(doc, clip);
    EXPECT_EQ(watch.Result(), nullptr);
    const TSimilarFound* result = WaitForResult();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->FirstSimilar(), Expected());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, FollowTest, testing::Values(
    ChangeCase{"a question made similar", [](TTriviaDocument& doc, TCopyBuffer& clip) { doc.ShowQuestion(2); PasteOver(doc, clip, "Which river is it that flows through Paris", "Seine"); TDocumentTestAccess::CommitCurrent(doc); }},
    ChangeCase{"a similar question deleted", [](TTriviaDocument& doc, TCopyBuffer&) { doc.ShowQuestion(0); doc.DeleteQuestion(false); }},
    ChangeCase{"the texts left as they were", [](TTriviaDocument& doc, TCopyBuffer&) { doc.SetCategory({0, 1}, "Geography"); }}));
// clang-format on

TEST_F(SimilarWatchTest, StaleSearchIsDroppedForTheOneOfTheChangedSet)
{
    std::vector<std::string> texts = WordySet(20000, 17);
    FillTexts(texts);
    QSignalSpy found(&watch, &TSimilarWatch::Found);
    watch.Use(user);
    // The search starts; the set changes before its result can be taken.
    QCoreApplication::processEvents();
    ASSERT_TRUE(watch.Searching());
    // Question 1 becomes a near copy of question 500, which is then similar to it.
    std::string copy = texts[500];
    copy.replace(0, 5, "Tell me");
    PasteOver(doc, clip, copy, "answer");
    TDocumentTestAccess::CommitCurrent(doc);
    EXPECT_EQ(watch.Result(), nullptr);

    const TSimilarFound* result = WaitForResult(LongWaitMs);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->FirstSimilar()[500], 0);
    EXPECT_EQ(result->FirstSimilar(), Expected());
    EXPECT_EQ(found.count(), 1);
}

TEST_F(SimilarWatchTest, SearchesOnlyWhileUsed)
{
    FillTexts({"What is the capital of France?", "Which city is the capital of France"});
    QTest::qWait(2 * TSimilarWatch::SettleMs);
    EXPECT_FALSE(watch.Searching());
    EXPECT_EQ(watch.Result(), nullptr);
    {
        QObject passing;
        watch.Use(passing);
        EXPECT_TRUE(watch.Searching());
    }
    EXPECT_FALSE(watch.Searching());
    watch.Use(user);
    ASSERT_NE(WaitForResult(), nullptr);
}

// ---- In the editor window ----

class SimilarWindowTest : public testing::Test, public EditorFixture {};

std::string ProblemsOfRow(TfrmTriviaList& list, int row)
{
    TTriviaListModel& model = list.Model();
    return model.data(model.index(row, TTriviaListModel::ColProblems)).toString().toStdString();
}

TEST_F(SimilarWindowTest, ListNamesAndFiltersSimilarQuestions)
{
    TfrmTriviaFile& window = OpenWindow({
        "quembar trivia",
        "/Geography/Paris//What is the capital of France?",
        "/Geography/Paris//Which city is the capital of France",
        "/Astronomy/Jupiter//Which is the largest planet?",
    });
    TfrmTriviaList& list = *window.OpenQuestionList();
    // Until the search has come, the problems are the others.
    EXPECT_EQ(ProblemsOfRow(list, 1), "");
    ASSERT_EQ_SOON(ProblemsOfRow(list, 1), "similar to 1");
    EXPECT_EQ(ProblemsOfRow(list, 0), "");

    list.cbxOnlySimilar->click();
    ASSERT_EQ(list.Model().rowCount(), 1);
    EXPECT_EQ(list.Model().QuestionAt(0), 1);

    // An edit that makes question 3 similar to question 2 brings it in.
    window.Document().ShowQuestion(2);
    window.editQuestion->setPlainText(QStringLiteral("Which city is the capital of France then"));
    window.Document().GoToQuestion(0);
    ASSERT_EQ_SOON(list.Model().rowCount(), 2);
    EXPECT_EQ(ProblemsOfRow(list, 1), "similar to 1");
}

TEST_F(SimilarWindowTest, ClosingWhileTheSearchRunsDoesNotWaitForIt)
{
    std::vector<std::string> lines = {"quembar trivia"};
    for (const std::string& text : WordySet(MaxTriviaQuestions, 29))
        lines.push_back("/Words/answer//" + text);
    QPointer<TfrmTriviaFile> window = &OpenWindow(lines);
    ASSERT_EQ(window->Document().Questions().size(), static_cast<std::size_t>(MaxTriviaQuestions));
    window->OpenQuestionList();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->SimilarWatch().Searching());
    window->close();
    ASSERT_SOON(window.isNull());
}

}  // namespace
