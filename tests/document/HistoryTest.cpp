// Undo and redo of the set's changes through the document's commands.
#include <filesystem>

#include <QUndoStack>

#include "DocumentFixture.h"

namespace {

using Strings = std::vector<std::string>;

// Declared ahead so that HistoryTest can name MakeScene's return type; MakeScene itself is defined
// only after Scene is complete.
struct Scene;

// Adds scene building and loops that run the document's undo stack to either end.
class HistoryTest : public DocumentTest {
protected:
    Scene MakeScene();
    void UndoAll()
    {
        // Calls Undo until the history reports nothing left, so each Undo must step the stack back
        // or this loop would not end; it never triggers the beep that an Undo with nothing to undo
        // gives.
        while (doc.History().canUndo())
            doc.Undo();
    }
    void RedoAll()
    {
        // Mirrors UndoAll: Redo runs only while a step remains, so no beep is expected from this
        // loop.
        while (doc.History().canRedo())
            doc.Redo();
    }
};

// What a case's action works with.
struct Scene {
    // Every member refers to the running fixture, so a Scene must not outlive the test that made
    // it.
    TTriviaDocument& doc;
    TFakeTriviaView& view;
    TCopyBuffer& clip;
    // Returns the path of the file it writes, which a case hands to the open dialog.
    std::function<std::string(const std::string&, const Strings&)> plainFileAt;  // the fixture's PlainFileAt
    std::function<std::string(const std::string&)> pathOf;                       // a name in the test's folder
};

// One row of the parameterised test: an action run on A, B, C with B current, plus the results
// expected after it, after undoing and after redoing.
struct HistoryCase {
    const char* name;
    std::function<void(Scene&)> action;
    Strings stored;           // after the action, and again after redoing it
    std::string shownUndone;  // after undoing everything
    std::string shownRedone;  // after redoing everything
};

// Google Test prints a parameter through PrintTo; printing only the name keeps failure messages
// readable, since the std::function member has no printer.
void PrintTo(const HistoryCase& c, std::ostream* os)
{
    *os << c.name;
}

Scene HistoryTest::MakeScene()
{
    // Both lambdas capture the fixture, so the scene's helpers write into the same test folder the
    // fixture uses.
    return {doc, view, clip, [this](const std::string& name, const Strings& texts) { return PlainFileAt(name, texts); },
            [this](const std::string& name) { return dir.Path(name); }};
}

class HistoryCaseTest : public HistoryTest, public ::testing::WithParamInterface<HistoryCase> {};

// A, B, C with B current: each change is undone back to that and redone.
TEST_P(HistoryCaseTest, UndoesAndRedoesTheChange)
{
    const HistoryCase& c = GetParam();
    // The 1 makes the second text, B, the current question.
    FillTexts({"A", "B", "C"}, 1);
    Scene scene = MakeScene();
    c.action(scene);
    EXPECT_EQ(StoredTexts(), c.stored);
    // Without a pushed step, UndoAll below would do nothing and the later checks would prove
    // nothing.
    ASSERT_TRUE(doc.History().canUndo());

    UndoAll();
    EXPECT_EQ(StoredTexts(), (Strings{"A", "B", "C"}));
    // What is shown after undoing depends on the case: for Restore the discarded typing comes
    // back, so the view shows "typed" rather than B.
    EXPECT_EQ(ShownText(), c.shownUndone);

    RedoAll();
    EXPECT_EQ(StoredTexts(), c.stored);
    EXPECT_EQ(ShownText(), c.shownRedone);
    // Undo and redo were only called while steps remained, so any beep would mean a step failed.
    EXPECT_EQ(view.beeps, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, HistoryCaseTest,
    ::testing::Values(HistoryCase{"Delete", [](Scene& s) { s.doc.DeleteQuestion(false); }, {"A", "C"}, "B", "C"},
                      HistoryCase{"CommittedEdit",
                                  [](Scene& s) {
                                      // Typing alone stores nothing; moving to the next question
                                      // commits B2 in place of B.
                                      s.view.SetQuestionLines({"B2"});
                                      s.doc.NextQuestion();
                                  },
                                  {"A", "B2", "C"},
                                  "B",
                                  "B2"},
                      HistoryCase{"InsertTypedAndCommitted",
                                  [](Scene& s) {
                                      // The new question goes before B, and the typed question
                                      // plus a non-empty answer let it be stored when NextQuestion
                                      // commits it.
                                      s.doc.InsertQuestion();
                                      s.view.SetQuestionLines({"N"});
                                      s.view.SetAnswerText("x");
                                      s.doc.NextQuestion();
                                  },
                                  {"A", "N", "B", "C"},
                                  "B",
                                  "N"},
                      HistoryCase{"AppendTypedAndCommitted",
                                  [](Scene& s) {
                                      // The new question goes at the end; moving back commits it,
                                      // which gives A, B, C, N.
                                      s.doc.AppendQuestion();
                                      s.view.SetQuestionLines({"N"});
                                      s.view.SetAnswerText("x");
                                      s.doc.PreviousQuestion();
                                  },
                                  {"A", "B", "C", "N"},
                                  "B",
                                  "N"},
                      HistoryCase{
                          "PasteOver", [](Scene& s) { PasteOver(s.doc, s.clip, "P", "p"); }, {"A", "B", "C"}, "B", "P"},
                      HistoryCase{"PasteOverThenCommitted",
                                  [](Scene& s) {
                                      // Pasting alone leaves the stored texts as A, B, C yet
                                      // pushes a step whose redo shows P; moving on then stores P
                                      // in place of B.
                                      PasteOver(s.doc, s.clip, "P", "p");
                                      s.doc.NextQuestion();
                                  },
                                  {"A", "P", "C"},
                                  "B",
                                  "P"},
                      HistoryCase{"Restore",
                                  [](Scene& s) {
                                      // Restore throws the typing away and shows B again; undoing
                                      // brings "typed" back into the view.
                                      s.view.SetQuestionLines({"typed"});
                                      s.doc.RestoreQuestion();
                                  },
                                  {"A", "B", "C"},
                                  "typed",
                                  "B"},
                      HistoryCase{"FileAppend",
                                  [](Scene& s) {
                                      // The file holds X and Y, which are appended after C; after
                                      // redoing, the first of them is shown.
                                      s.view.openAnswers = {s.plainFileAt("more.txt", {"X", "Y"})};
                                      s.doc.Append1Click();
                                  },
                                  {"A", "B", "C", "X", "Y"},
                                  "B",
                                  "X"}),
    CaseName);

// A command that leaves the set as it was.
struct UnchangedCase {
    const char* name;
    std::function<void(Scene&)> action;
};

void PrintTo(const UnchangedCase& c, std::ostream* os)
{
    *os << c.name;
}

// Writes the given bytes into the test folder and answers the open dialog with that path before
// appending.
void AppendFile(Scene& s, const std::string& name, const std::string& bytes)
{
    const std::string path = s.pathOf(name);
    WriteBytes(path, bytes);
    s.view.openAnswers = {path};
    s.doc.Append1Click();
}

// clang-format off
const UnchangedCase UnchangedCases[] = {
    {"AppendOfAMissingFile", [](Scene& s) { s.view.openAnswers = {s.pathOf("missing.txt")}; s.doc.Append1Click(); }},
    {"AppendOfAnEmptyFile", [](Scene& s) { AppendFile(s, "empty.txt", ""); }},
    {"AppendOfAFileWithoutQuestions", [](Scene& s) { AppendFile(s, "junk.txt", "junk\r\n/c/a//\r\n"); }},
    {"AppendOfAnUnreadableFile", [](Scene& s) { std::filesystem::create_directory(s.pathOf("folder")); s.view.openAnswers = {s.pathOf("folder")}; s.doc.Append1Click(); }},
    {"RedoWithNothingToRedoAfterInvalidTyping", [](Scene& s) { s.view.SetAnswerText(""); s.doc.Redo(); }},
    {"UndoWithNothingToUndoAfterInvalidTyping", [](Scene& s) { s.view.SetQuestionLines({" "}); s.doc.Undo(); }},
    {"NextAfterInvalidTyping", [](Scene& s) { s.view.SetAnswerText(""); s.doc.NextQuestion(); }},
    {"SetCategoryToTheSameText", [](Scene& s) { s.doc.SetCategory({0, 1}, "cat"); }},
};
// clang-format on

class UnchangedCaseTest : public HistoryTest, public ::testing::WithParamInterface<UnchangedCase> {};

TEST_P(UnchangedCaseTest, PushesNoStepAndLeavesTheMarkAsItWas)
{
    // Both questions have the category "cat", so SetCategory with "cat" on both changes nothing.
    Fill({{"A", {"a"}, "cat"}, {"B", {"b"}, "cat"}}, 1);
    Scene scene = MakeScene();
    GetParam().action(scene);
    // A count of zero means no step was pushed at all, not just one that cannot be undone.
    EXPECT_EQ(doc.History().count(), 0);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(StoredTexts(), (Strings{"A", "B"}));
}

// Each entry of UnchangedCases becomes its own test, named by CaseName.
INSTANTIATE_TEST_SUITE_P(Commands, UnchangedCaseTest, ::testing::ValuesIn(UnchangedCases), CaseName);

TEST_F(HistoryTest, UndoOfAnAppendTakesBackExactlyTheQuestionsRead)
{
    FillTexts({"A", "B"}, 1);
    doc.InsertQuestion();  // still empty: dropped by the commit before the append
    view.openAnswers = {PlainFileAt("more.txt", {"X", "Y"})};
    doc.Append1Click();
    // The empty question inserted above is not among the stored texts.
    EXPECT_EQ(StoredTexts(), (Strings{"A", "B", "X", "Y"}));
    EXPECT_TRUE(doc.IsModified());
    // A single Undo takes back both X and Y, and with them the modified mark.
    doc.Undo();
    EXPECT_EQ(StoredTexts(), (Strings{"A", "B"}));
    EXPECT_FALSE(doc.IsModified());
    // The dropped empty question left no step behind.
    EXPECT_FALSE(doc.History().canUndo());
}

TEST_F(HistoryTest, ADeletedQuestionComesBackWhole)
{
    // The first question uses Fill's defaults; the second carries two answers, a category and a
    // message, and is made current.
    Fill({{"Q1"}, {"Q2", {"a1", "a2"}, "Cat", "Msg"}}, 1);
    doc.DeleteQuestion(false);
    doc.Undo();
    ASSERT_EQ(doc.Questions().size(), 2u);
    const TqmTriviaQuestion& back = *doc.Questions()[1];
    EXPECT_EQ(back.Category(), "Cat");
    EXPECT_EQ(AnswersOf(back), (Strings{"a1", "a2"}));
    EXPECT_EQ(back.Message(), "Msg");
    // Undo restores the deleted question's position as the current one and refreshes the view's
    // fields from it.
    EXPECT_EQ(doc.CurrentIndex(), 1);
    EXPECT_EQ(view.category, "Cat");
}

TEST_F(HistoryTest, UndoingToTheSavedStateClearsModified)
{
    const std::string path = PlainFileAt("set.txt", {"A", "B", "C"});
    // A fresh load sets the saved point at an empty history.
    doc.LoadFile(TFileName(path));
    doc.DeleteQuestion(false);
    EXPECT_TRUE(doc.IsModified());
    doc.Undo();
    EXPECT_FALSE(doc.IsModified());
    doc.Redo();
    EXPECT_TRUE(doc.IsModified());

    // Saving moves the saved point to after the delete, so undoing now marks the set as modified
    // and redoing clears the mark.
    doc.Save1Click();
    EXPECT_FALSE(doc.IsModified());
    doc.Undo();  // the deleted question is back: the set differs from the file
    EXPECT_TRUE(doc.IsModified());
    doc.Redo();
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(HistoryTest, UndoFirstTakesBackTypingNotYetCommitted)
{
    FillTexts({"A", "B"});
    doc.DeleteQuestion(false);  // B left, shown
    // Fills the view's question field without committing it.
    TypeQuestion({"typed"});
    EXPECT_TRUE(doc.IsModified());

    doc.Undo();  // the typing, not the delete
    EXPECT_EQ(StoredTexts(), Strings{"B"});
    EXPECT_EQ(ShownText(), "B");
    doc.Redo();  // the typing is back, stored
    EXPECT_EQ(StoredTexts(), Strings{"typed"});

    // The first Undo takes back the typing stored by the Redo above, and the second takes back the
    // delete.
    doc.Undo();
    doc.Undo();  // now the delete
    EXPECT_EQ(StoredTexts(), (Strings{"A", "B"}));
    EXPECT_FALSE(doc.IsModified());
}

// Storing an edit leaves the fields as typed, blank lines and all; undo and
// redo then show the stored texts.
TEST_F(HistoryTest, AStoredEditKeepsTheFieldsAsTyped)
{
    FillTexts({"A", "B"}, 1);
    const Strings typed = {"B2", "", "more"};
    TypeQuestion(typed);
    // Commits the current fields without moving on, which stores their non-blank lines joined by
    // newlines: {"B2", "", "more"} becomes "B2\nmore".
    TDocumentTestAccess::CommitCurrent(doc);
    EXPECT_EQ(StoredTexts(), (Strings{"A", "B2\nmore"}));
    EXPECT_EQ(view.question, typed);
    doc.Undo();
    EXPECT_EQ(view.question, Strings{"B"});
    doc.Redo();
    // Redo shows the stored text split back into lines, so the blank line typed earlier is gone.
    EXPECT_EQ(view.question, (Strings{"B2", "more"}));
    EXPECT_EQ(doc.CurrentIndex(), 1);
}

TEST_F(HistoryTest, UndoDropsInvalidTypingAsMovingOnWould)
{
    FillTexts({"A", "B"});
    doc.DeleteQuestion(false);
    TypeAnswer("");  // no answer left: the edit cannot be stored
    doc.Undo();
    EXPECT_EQ(StoredTexts(), Strings{"B"});
    // Undo drops the invalid field and shows B's stored answer again.
    EXPECT_EQ(view.answer, "answer");
    EXPECT_TRUE(doc.History().canUndo());  // the delete is still there to undo
}

TEST_F(HistoryTest, AnEmptyQuestionAddedAndRemovedLeavesNothingToUndo)
{
    FillTexts({"A"});
    // The unary plus turns each captureless lambda into a plain function pointer, so both share
    // one type for the loop's initializer list.
    for (const auto& add :
         {+[](TTriviaDocument& d) { d.InsertQuestion(); }, +[](TTriviaDocument& d) { d.AppendQuestion(); }}) {
        add(doc);
        EXPECT_TRUE(doc.History().canUndo());
        doc.NextQuestion();  // removes the still-empty question
        // Removing the empty question takes its insert step out of the history too, rather than
        // leaving an undoable no-op.
        EXPECT_FALSE(doc.History().canUndo());
        EXPECT_EQ(StoredTexts(), Strings{"A"});
        EXPECT_FALSE(doc.IsModified());
    }
}

TEST_F(HistoryTest, UndoingAnInsertDoesNotMarkTheSet)
{
    FillTexts({"A"});
    // The insert is undone before anything was typed, so the set never counts as changed.
    doc.InsertQuestion();
    doc.Undo();
    EXPECT_EQ(StoredTexts(), Strings{"A"});
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(HistoryTest, ANewChangeEndsWhatCanBeRedone)
{
    FillTexts({"A", "B"});
    doc.DeleteQuestion(false);
    doc.Undo();
    // A was current after the undo, so this typing replaces A, giving B2, B once stored.
    TypeQuestion({"B2"});
    // Committing the typing pushes a new step, which clears the redo stack; the Redo then beeps.
    doc.Redo();  // the typing is stored first, and nothing is left to redo
    EXPECT_EQ(StoredTexts(), (Strings{"B2", "B"}));
    EXPECT_EQ(view.beeps, 1);
}

TEST_F(HistoryTest, NothingToUndoOrRedoBeeps)
{
    FillTexts({"A"});
    doc.Undo();
    doc.Redo();
    EXPECT_EQ(view.beeps, 2);
    EXPECT_EQ(StoredTexts(), Strings{"A"});
}

TEST_F(HistoryTest, NewLoadAndSaveAsStartAFreshHistory)
{
    const std::string path = PlainFileAt("set.txt", {"A", "B"});
    // The four ways to start over: new, load through the dialog, load a named file, and save under
    // a new name.
    const std::vector<std::function<void()>> starts = {[&] { doc.New1Click(); },
                                                       [&] {
                                                           view.openAnswers = {path};
                                                           doc.Load1Click();
                                                       },
                                                       [&] { doc.LoadFile(TFileName(path)); },
                                                       [&] {
                                                           // Answers the Save As dialog with a path in the test
                                                           // folder.
                                                           view.saveAnswers = {dir.Path("copy.txt")};
                                                           doc.Saveas1Click();
                                                       }};
    for (const auto& start : starts) {
        FillTexts({"X", "Y"});
        doc.DeleteQuestion(false);
        // The delete stays undoable while the set counts as saved, so only start() can empty the
        // history.
        TDocumentTestAccess::SetModified(doc, false);
        start();
        EXPECT_FALSE(doc.History().canUndo());
        EXPECT_FALSE(doc.IsModified());
    }
}

TEST_F(HistoryTest, SaveKeepsTheHistory)
{
    const std::string path = PlainFileAt("set.txt", {"A", "B"});
    doc.LoadFile(TFileName(path));
    doc.DeleteQuestion(false);
    // A plain Save moves the saved point but keeps every step.
    doc.Save1Click();
    EXPECT_TRUE(doc.History().canUndo());
}

TEST_F(HistoryTest, CommandsDoNothingWhileBusy)
{
    FillTexts({"A", "B"});
    doc.DeleteQuestion(false);
    // While busy, Undo and Redo neither act nor beep.
    TDocumentTestAccess::SetBusy(doc, true);
    doc.Undo();
    EXPECT_EQ(StoredTexts(), Strings{"B"});
    TDocumentTestAccess::SetBusy(doc, false);
    doc.Undo();
    TDocumentTestAccess::SetBusy(doc, true);
    doc.Redo();
    EXPECT_EQ(StoredTexts(), (Strings{"A", "B"}));
    EXPECT_EQ(view.beeps, 0);
}

}  // namespace

// Loaded questions held by the history outlive the list they were read into
// and the records read with them.
TEST_F(HistoryTest, LoadedQuestionsHeldByTheHistoryOutliveTheList)
{
    doc.LoadFile(TFileName(PlainFileAt("set.txt", {"A", "B", "C", "D"})));
    // Makes B current, so the delete below removes B and leaves A, C, D.
    doc.ShowQuestion(1);
    doc.DeleteQuestion(false);
    view.confirmAnswers = {true};  // deleting them all is asked first
    // Removes the remaining three, which empties the set.
    doc.DeleteQuestions({0, 1, 2});
    ASSERT_EQ(StoredTexts(), Strings{});
    UndoAll();
    EXPECT_EQ(StoredTexts(), (Strings{"A", "B", "C", "D"}));
    // A loaded question brought back by undo still has the answer it was read with.
    EXPECT_EQ(AnswersOf(*doc.Questions()[1]), (Strings{"answer"}));
    RedoAll();
    EXPECT_EQ(StoredTexts(), Strings{});
    // A second undo after the redo checks that the history still holds the questions after they
    // were taken out of the list again.
    UndoAll();
    EXPECT_EQ(StoredTexts(), (Strings{"A", "B", "C", "D"}));
}
