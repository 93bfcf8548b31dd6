// The document's side of the question list: what it tells its listeners, and
// the commands the list runs.
#include <QUndoStack>

#include "DocumentFixture.h"

namespace {

using Strings = std::vector<std::string>;

// Counts each kind of notification the document sends. A test clears both counts by assigning a
// fresh value (`listener = {}`), so only what follows is counted.
class TRecordingListener : public ITriviaListener {
public:
    void QuestionsChanged() override { ++questions; }
    void CurrentChanged() override { ++current; }
    int questions = 0;
    int current = 0;
};

// Fixture whose document reports to the recording listener for the whole test. The
// using-declarations make the fixture's members public, so the lambdas in the table rows can reach
// `doc`, `view`, `clip` and `dir` through a plain reference.
class ListCommandsTest : public DocumentTest {
public:
    using DocumentTest::clip;
    using DocumentTest::dir;
    using DocumentTest::doc;
    using DocumentTest::view;

protected:
    // The listener is added when the fixture is built and removed in the destructor, so every
    // `AddListener` has its matching `RemoveListener`.
    ListCommandsTest() { doc.AddListener(listener); }
    ~ListCommandsTest() override { doc.RemoveListener(listener); }

    // Stores the set A, B, C, D, E with the given index current. For example, `FillFive(1)` shows
    // B.
    void FillFive(int current = 0) { FillTexts({"A", "B", "C", "D", "E"}, current); }
    // Appends each stored question's category followed by a comma, so an empty category still
    // leaves its comma. Five questions where only the second and fourth are "Science" give
    // ",Science,,Science,,".
    std::string Categories() const
    {
        std::string all;
        for (const auto& q : doc.Questions())
            all += std::string(q->Category()) + ",";
        return all;
    }

public:
    // Public so that a row's lambda can clear the counts partway through its steps.
    TRecordingListener listener;
};

// One row of the listener table: its name, the steps run on the fixture, and how many times
// `QuestionsChanged` must follow.
struct TellCase {
    const char* name;
    std::function<void(ListCommandsTest&)> run;
    int questions;  // how often the set is told changed
};

// Gives the printed parameter the row's name instead of its raw bytes.
void PrintTo(const TellCase& c, std::ostream* os)
{
    *os << c.name;
}

class ListenerTest : public ListCommandsTest, public ::testing::WithParamInterface<TellCase> {};

// Every command that changes the stored set tells it once, however many
// steps it takes; moving the cursor tells only that.
TEST_P(ListenerTest, EveryChangeIsToldOnce)
{
    // Shows B among five stored questions, and puts a file "set.txt" holding X and Y where the
    // load and append rows can open it.
    FillFive(1);
    PlainFileAt("set.txt", {"X", "Y"});
    // Counts from here on, so the filling above adds nothing to the expected number.
    listener = {};
    GetParam().run(*this);
    EXPECT_EQ(listener.questions, GetParam().questions);
    // The cursor's notification is only required at least once, because some rows move or reshow
    // the question more than once.
    EXPECT_GE(listener.current, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ListenerTest,
    ::testing::Values(TellCase{"next without an edit", [](ListCommandsTest& t) { t.doc.NextQuestion(); }, 0},
                      TellCase{"next after an edit",
                               [](ListCommandsTest& t) {
                                   // The shown question's lines are changed but not stored. Moving
                                   // on stores them, which is the one change told; without the
                                   // edit the same step tells nothing.
                                   t.view.SetQuestionLines({"B2"});
                                   t.doc.NextQuestion();
                               },
                               1},
                      TellCase{"previous after an edit",
                               [](ListCommandsTest& t) {
                                   t.view.SetAnswerText("other");
                                   t.doc.PreviousQuestion();
                               },
                               1},
                      TellCase{"insert after an edit",
                               [](ListCommandsTest& t) {
                                   t.view.SetQuestionLines({"B2"});
                                   t.doc.InsertQuestion();
                               },
                               1},
                      TellCase{"append", [](ListCommandsTest& t) { t.doc.AppendQuestion(); }, 1},
                      TellCase{"moving away from a fresh question",
                               [](ListCommandsTest& t) {
                                   // Appending tells once. Leaving the still-fresh question drops
                                   // it from the set, which tells a second time, giving 2.
                                   t.doc.AppendQuestion();
                                   t.doc.NextQuestion();
                               },
                               2},
                      TellCase{"delete", [](ListCommandsTest& t) { t.doc.DeleteQuestion(false); }, 1},
                      TellCase{"restore", [](ListCommandsTest& t) { t.doc.RestoreQuestion(); }, 0},
                      TellCase{"paste, then its commit",
                               [](ListCommandsTest& t) {
                                   // The paste changes only the fields. The step that follows
                                   // stores the pasted text, and that store is the single change.
                                   PasteOver(t.doc, t.clip, "pasted", "a");
                                   t.doc.NextQuestion();
                               },
                               1},
                      TellCase{"new",
                               [](ListCommandsTest& t) {
                                   // The set is marked modified so that New has to ask. The queued
                                   // yes lets it go on and clear the set.
                                   t.view.confirmAnswers = {true};
                                   TDocumentTestAccess::SetModified(t.doc, true);
                                   t.doc.New1Click();
                               },
                               1},
                      TellCase{"load",
                               [](ListCommandsTest& t) {
                                   // The path the open dialog hands back.
                                   t.view.openAnswers = {t.dir.Path("set.txt")};
                                   t.doc.Load1Click();
                               },
                               1},
                      TellCase{"append a file after an edit",
                               [](ListCommandsTest& t) {
                                   t.view.SetQuestionLines({"B2"});
                                   t.view.openAnswers = {t.dir.Path("set.txt")};
                                   // Storing the edit and appending the file together tell once,
                                   // not twice.
                                   t.doc.Append1Click();
                               },
                               1},
                      TellCase{"search",
                               [](ListCommandsTest& t) {
                                   // Moves the cursor to D without touching the stored set, so
                                   // nothing is told about the set.
                                   t.doc.SetFindSettings({"d", false, true, false, false, TFindMode::FromStart});
                                   t.doc.RepeatSearch(TFindMode::FromStart);
                               },
                               0},
                      TellCase{"go to after an edit",
                               [](ListCommandsTest& t) {
                                   t.view.SetQuestionLines({"B2"});
                                   t.doc.GoToQuestion(4);
                               },
                               1},
                      TellCase{"delete several after an edit",
                               [](ListCommandsTest& t) {
                                   t.view.SetQuestionLines({"B2"});
                                   t.view.confirmAnswers = {true};
                                   // The queued yes answers the single confirmation. The stored
                                   // edit and the deletion count as one change.
                                   t.doc.DeleteQuestions({0, 3});
                               },
                               1},
                      TellCase{"set the category after an edit",
                               [](ListCommandsTest& t) {
                                   t.view.SetQuestionLines({"B2"});
                                   t.doc.SetCategory({1, 2}, "New");
                               },
                               1},
                      TellCase{"edit in place after an edit",
                               [](ListCommandsTest& t) {
                                   t.view.SetQuestionLines({"B2"});
                                   t.doc.EditQuestionText(1, TTriviaDocument::TQuestionField::Category, "New");
                               },
                               1},
                      TellCase{"reorder after an edit",
                               [](ListCommandsTest& t) {
                                   t.view.SetQuestionLines({"B2"});
                                   t.doc.ReorderQuestions({4, 3, 2, 1, 0});
                               },
                               1},
                      TellCase{"undo, and redo",
                               [](ListCommandsTest& t) {
                                   // The deletion happens first and its notification is cleared.
                                   // Undo and Redo then each tell once, giving 2.
                                   t.view.confirmAnswers = {true};
                                   t.doc.DeleteQuestions({0, 3});
                                   t.listener = {};
                                   t.doc.Undo();
                                   t.doc.Redo();
                               },
                               2},
                      TellCase{"undo of typing that makes no question",
                               [](ListCommandsTest& t) {
                                   // Clearing the lines leaves nothing to store, so undoing that
                                   // typing does not change the set.
                                   t.view.SetQuestionLines({});
                                   t.doc.Undo();
                               },
                               0},
                      TellCase{"another encoding",
                               [](ListCommandsTest& t) { t.doc.SwitchEncoding(TTextEncoding::Utf8); }, 1}));

// A paste changes the fields alone: stepping over it stores nothing, and the
// set is not told changed.
TEST_F(ListCommandsTest, StepsOverAPasteTellNoChangeOfTheSet)
{
    FillFive(1);
    PasteOver(doc, clip, "pasted", "a");
    // Counting starts after the paste, so only Undo and Redo are measured.
    listener = {};
    doc.Undo();
    // Undo brings back the stored text of the current question, B.
    EXPECT_EQ(ShownText(), "B");
    doc.Redo();
    EXPECT_EQ(ShownText(), "pasted");
    EXPECT_EQ(listener.questions, 0);
}

// Row values: the current index before the call, the indices given, the one confirmation text
// expected, the texts left, and the index shown afterwards.
struct DeleteCase {
    const char* name;
    int current;
    std::vector<int> indices;
    std::string confirm;
    Strings left;
    int shown;  // -1: none
};

void PrintTo(const DeleteCase& c, std::ostream* os)
{
    *os << c.name;
}

class DeleteQuestionsTest : public ListCommandsTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteQuestionsTest, AsksThenDeletesAndKeepsTheCursorNearby)
{
    const DeleteCase& c = GetParam();
    // The cursor starts at `c.current` so that the case can place it inside, before or after the
    // deleted questions.
    FillFive(c.current);
    // Kept to check that Undo restores every question.
    const Strings all = StoredTexts();
    // A single yes, because exactly one confirmation is expected.
    view.confirmAnswers = {true};
    doc.DeleteQuestions(c.indices);
    EXPECT_EQ(view.confirmTexts, Strings{c.confirm});
    EXPECT_EQ(StoredTexts(), c.left);
    EXPECT_EQ(doc.CurrentIndex(), c.shown);
    EXPECT_TRUE(doc.IsModified());
    if (c.shown >= 0) {
        // The heading counts from 1. With shown index 1 of three questions left, it reads "
        // question 2 of 3 ".
        EXPECT_EQ(ShownText(), c.left[static_cast<std::size_t>(c.shown)]);
        EXPECT_EQ(view.heading,
                  " question " + std::to_string(c.shown + 1) + " of " + std::to_string(c.left.size()) + " ");
    } else {
        // Once the set is empty, the fields are hidden and the title reads as if no file were
        // loaded.
        EXPECT_FALSE(view.fieldsVisible);
        EXPECT_EQ(view.title, " no file loaded");
    }

    // Undo brings back the questions and the old cursor, and since it returns to the unmodified
    // state the set is no longer marked. Redo repeats the deletion.
    doc.Undo();
    EXPECT_EQ(StoredTexts(), all);
    EXPECT_EQ(doc.CurrentIndex(), c.current);
    EXPECT_FALSE(doc.IsModified());
    doc.Redo();
    EXPECT_EQ(StoredTexts(), c.left);
    EXPECT_EQ(doc.CurrentIndex(), c.shown);
    EXPECT_TRUE(doc.IsModified());
}

// Traced rows. With C current, deleting 1 and 2 leaves A D E and shows D at index 1. With E
// current, deleting 3 and 4 leaves no later question, so the last one left, index 2, is shown. The
// indices {2, 2, 9, -1} name only C, so the prompt says "1 question".
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteQuestionsTest,
    ::testing::Values(
        DeleteCase{"the current one and one before it", 2, {1, 2}, "Delete 2 questions?", {"A", "D", "E"}, 1},
        DeleteCase{"others only", 1, {4, 3}, "Delete 2 questions?", {"A", "B", "C"}, 1},
        DeleteCase{"up to the last", 4, {3, 4}, "Delete 2 questions?", {"A", "B", "C"}, 2},
        DeleteCase{"repeated and unknown indices", 0, {2, 2, 9, -1}, "Delete 1 question?", {"A", "B", "D", "E"}, 0},
        DeleteCase{"every other one", 2, {0, 2, 4}, "Delete 3 questions?", {"B", "D"}, 1},
        DeleteCase{"all of them", 3, {0, 1, 2, 3, 4}, "Delete 5 questions?", {}, -1}));

// The first call is asked and declined. The second names only index 7, which does not exist, so it
// asks nothing at all.
TEST_F(ListCommandsTest, DeleteQuestionsDeclinedOrEmptyChangesNothing)
{
    FillFive(2);
    view.confirmAnswers = {false};
    doc.DeleteQuestions({0, 1});
    doc.DeleteQuestions({7});
    EXPECT_EQ(view.confirmTexts.size(), 1u);
    EXPECT_EQ(StoredTexts(), (Strings{"A", "B", "C", "D", "E"}));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(listener.questions, 0);
}

// B is current and typed as B2. Deleting A must store B2 first, so B2 survives and stays shown.
TEST_F(ListCommandsTest, DeleteQuestionsKeepsTheEditsOfTheCurrentQuestion)
{
    FillFive(1);
    TypeQuestion({"B2"});
    view.confirmAnswers = {true};
    doc.DeleteQuestions({0});
    EXPECT_EQ(StoredTexts(), (Strings{"B2", "C", "D", "E"}));
    EXPECT_EQ(ShownText(), "B2");
}

// The list shows a fresh question as a row; the commit drops it before the rest go.
TEST_F(ListCommandsTest, IndicesFollowTheFreshQuestionTheCommitDrops)
{
    // The list counts the fresh question as a row. Removing it first shifts the later indices, so
    // {2, 4} removes the fresh row and D, leaving A B C.
    FillTexts({"A", "B", "C", "D"}, 2);
    doc.InsertQuestion();  // A B _ C D, the fresh one current
    view.confirmAnswers = {true};
    doc.DeleteQuestions({2, 4});
    EXPECT_EQ(StoredTexts(), (Strings{"A", "B", "C"}));

    doc.InsertQuestion();  // A B _ C
    // Index 3 counts the fresh row, so it means C. C is shown once the fresh question is dropped,
    // and the stored set is left unchanged.
    doc.GoToQuestion(3);
    EXPECT_EQ(StoredTexts(), (Strings{"A", "B", "C"}));
    EXPECT_EQ(ShownText(), "C");

    doc.InsertQuestion();
    // Another fresh row now stands at index 2. Indices 0 and 1 still name A and B, so only their
    // categories change and three questions remain.
    doc.SetCategory({0, 1}, "Cat");
    EXPECT_EQ(Categories(), "Cat,Cat,,");
}

TEST_F(ListCommandsTest, SetCategoryCommitsFirstAndShowsTheNewCategory)
{
    // B is current and typed as B2. Setting the category stores B2 first, and because B is among
    // the changed questions the view shows "Science".
    FillFive(1);
    TypeQuestion({"B2"});
    doc.SetCategory({1, 3}, "Science");
    EXPECT_EQ(Categories(), ",Science,,Science,,");
    EXPECT_EQ(StoredTexts()[1], "B2");
    EXPECT_EQ(view.category, "Science");
    EXPECT_EQ(ShownText(), "B2");
    EXPECT_TRUE(doc.IsModified());
}

// The first call is a step of its own. The typed message is stored before the second call, also as
// a separate step, so one Undo takes back only the three-question change. B's category returns to
// empty and its message "typed" stays.
TEST_F(ListCommandsTest, SetCategoryIsUndoneAsOneChange)
{
    FillFive(1);
    doc.SetCategory({0, 3}, "Old");
    view.SetMessageText("typed");
    doc.SetCategory({0, 1, 3}, "New");
    EXPECT_EQ(Categories(), "New,New,,New,,");
    EXPECT_EQ(doc.History().undoText(), QStringLiteral("set the category of 3 questions"));

    doc.Undo();
    EXPECT_EQ(Categories(), "Old,,,Old,,");
    EXPECT_EQ(view.category, "");
    EXPECT_EQ(doc.Questions()[1]->Message(), "typed");
    doc.Redo();
    EXPECT_EQ(Categories(), "New,New,,New,,");
    EXPECT_EQ(view.category, "New");
}

// Every named question already has the empty category, so nothing changes and nothing is told.
TEST_F(ListCommandsTest, SetCategoryToTheSameLeavesTheSetUnmodified)
{
    FillFive(0);
    doc.SetCategory({0, 2}, "");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(listener.questions, 0);
}

// The typed A2 is stored before the move. Index 5 is past the end of five questions, so the cursor
// stays at 3.
TEST_F(ListCommandsTest, GoToQuestionCommitsAndShowsTheChosenOne)
{
    FillFive(0);
    TypeQuestion({"A2"});
    doc.GoToQuestion(3);
    EXPECT_EQ(StoredTexts()[0], "A2");
    EXPECT_EQ(ShownText(), "D");
    EXPECT_EQ(doc.CurrentIndex(), 3);
    doc.GoToQuestion(5);
    EXPECT_EQ(doc.CurrentIndex(), 3);
}

}  // namespace
