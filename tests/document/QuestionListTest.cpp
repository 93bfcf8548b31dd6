/*
 * Checks the document's question list against a fake view: moving the cursor, showing a question
 * in the fields, taking the fields back, inserting, appending, deleting, copying, pasting,
 * restoring and the busy guard. Each test fills the fixture's document, runs commands, then
 * compares what the fake view recorded with the stored questions. TDocumentTestAccess reaches the
 * list, index, file name and busy flag directly, so a case can start from a state no sequence of
 * commands would reach quickly. Fields set on the view directly send no change notice, while the
 * Set… and Type… helpers do, and several tests depend on that difference.
 */
#include <functional>

#include <QUndoStack>

#include "DocumentFixture.h"

namespace {

using Strings = std::vector<std::string>;

// ---- Cursor ----

struct WrapCase {
    // Number of one-line questions put in the list before the index is set.
    int count;
    // Raw value handed to SetCurrentIndex, which may be negative or past the end.
    int value;
    // Index CurrentIndex must report afterwards, or -1 for an empty list.
    int expected;
};

// Gives gtest a readable description of a case in failure output.
void PrintTo(const WrapCase& c, std::ostream* os)
{
    *os << "count " << c.count << ", value " << c.value;
}

class WrapTest : public DocumentTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WrapTest, SetCurrentIndexWrapsIntoTheList)
{
    const WrapCase c = GetParam();
    for (int i = 0; i < c.count; ++i)
        TDocumentTestAccess::Questions(doc).push_back(MakeQuestion({"q"}));
    // Set through the access class because the public commands only move by one.
    TDocumentTestAccess::SetCurrentIndex(doc, c.value);
    EXPECT_EQ(doc.CurrentIndex(), c.expected);
}

// The value is taken modulo the count and brought up to zero or above, for example 4 questions and
// -5: -5 mod 4 is -1, plus 4 gives 3; 9 mod 4 gives 1. With no questions the result is -1 whatever
// the value.
INSTANTIATE_TEST_SUITE_P(Cases, WrapTest,
                         ::testing::Values(WrapCase{0, 0, -1}, WrapCase{0, 5, -1}, WrapCase{4, -1, 3},
                                           WrapCase{4, 4, 0}, WrapCase{4, -5, 3}, WrapCase{4, -8, 0}, WrapCase{4, 9, 1},
                                           WrapCase{1, -1, 0}, WrapCase{1, 7, 0}, WrapCase{4, 2, 2}));

TEST_F(DocumentTest, CursorLeftBeyondAShorterListPointsIntoIt)
{
    FillTexts({"A", "B", "C"});
    // The stored index is left past a shorter list: 7 mod 3 reads back as 1, so CurrentIndex wraps
    // when it is read, not when the index is stored.
    TDocumentTestAccess::SetStoredIndex(doc, 7);
    EXPECT_EQ(doc.CurrentIndex(), 1);
    // Emptying the list under a stored index makes the same index read as -1.
    TDocumentTestAccess::Questions(doc).clear();
    EXPECT_EQ(doc.CurrentIndex(), -1);
}

struct MoveCase {
    // Number of questions, named Q1, Q2 and so on.
    int count;
    // Index shown before the move.
    int start;
    bool next;
    // Index expected after one Next or Previous.
    int expected;
};

void PrintTo(const MoveCase& c, std::ostream* os)
{
    *os << (c.next ? "next" : "previous") << " from " << c.start << " of " << c.count;
}

class MoveTest : public DocumentTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveTest, NextAndPreviousWrapAround)
{
    const MoveCase c = GetParam();
    Strings texts;
    for (int i = 0; i < c.count; ++i)
        texts.push_back("Q" + std::to_string(i + 1));
    FillTexts(texts, c.start);
    c.next ? doc.NextQuestion() : doc.PreviousQuestion();
    EXPECT_EQ(doc.CurrentIndex(), c.expected);
    EXPECT_EQ(ShownText(), texts[c.expected]);
    // The heading counts from 1 and is padded with one space on each side.
    EXPECT_EQ(view.heading, " question " + std::to_string(c.expected + 1) + " of " + std::to_string(c.count) + " ");
    // Paging through unedited fields never marks the set modified.
    EXPECT_FALSE(doc.IsModified());
}

// Next from the last of 4 wraps to 0 and Previous from 0 wraps to 3; with a single question both
// stay at 0.
INSTANTIATE_TEST_SUITE_P(Cases, MoveTest,
                         ::testing::Values(MoveCase{1, 0, true, 0}, MoveCase{1, 0, false, 0}, MoveCase{4, 3, true, 0},
                                           MoveCase{4, 0, false, 3}, MoveCase{4, 1, true, 2},
                                           MoveCase{4, 2, false, 1}));

// ---- Showing a question ----

TEST_F(DocumentTest, ShowQuestionFillsEveryFieldWithoutMarkingModified)
{
    // The blank middle line of the question text is not shown as a field line, the first answer
    // goes to the answer field and the rest to the further answers, and the message keeps its
    // spaces.
    Fill({{"first\n\nsecond\n", {"full", "other1", "other2"}, "Cat", " note "}});
    EXPECT_EQ(view.category, "Cat");
    EXPECT_EQ(view.question, (Strings{"first", "second"}));
    EXPECT_EQ(view.answer, "full");
    EXPECT_EQ(view.more, (Strings{"other1", "other2"}));
    EXPECT_EQ(view.message, " note ");
    EXPECT_EQ(view.heading, " question 1 of 1 ");
    EXPECT_EQ(view.title, " untitled");
    EXPECT_TRUE(view.fieldsVisible);
    EXPECT_FALSE(doc.IsModified());
    // The updating flag, which tells change notices from the document's own filling, must be
    // cleared once showing ends.
    EXPECT_FALSE(doc.IsUpdating());
}

TEST_F(DocumentTest, AnEmptySetHidesTheFields)
{
    // A file name is set so the test shows that an empty set says no file is loaded even when the
    // document still holds a name.
    TDocumentTestAccess::SetFileName(doc, TFileName("/data/old.txt"));
    doc.ShowQuestion(0);
    EXPECT_EQ(doc.CurrentIndex(), -1);
    EXPECT_EQ(view.heading, " no questions ");
    EXPECT_EQ(view.title, " no file loaded");
    EXPECT_FALSE(view.fieldsVisible);
}

// The title drops any directory part and uses " untitled" when the name is empty.
TEST_F(DocumentTest, TitleShowsTheFileNameWithoutItsPath)
{
    FillTexts({"A"});
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", " untitled"}, {"/home/me/sets/quiz.txt", " quiz.txt"}, {"quiz.txt", " quiz.txt"}};
    for (const auto& [fileName, title] : cases) {
        TDocumentTestAccess::SetFileName(doc, TFileName(fileName));
        // Called directly after each name so that the title is rebuilt from it.
        TDocumentTestAccess::UpdateCaption(doc);
        EXPECT_EQ(view.title, title) << fileName;
    }
}

// ---- Taking the fields back ----

TEST_F(DocumentTest, GatherEditsSkipsBlankLinesAndKeepsTextUntrimmed)
{
    FillTexts({"A"});
    view.category = " cat ";
    view.question = {"a", "", " \t", " b "};
    view.answer = " full ";
    view.more = {"", "x ", "  "};
    view.message = " m ";
    // The fields were set directly, so no notice ran; GatherEdits is called by hand to read them
    // into the edit buffer.
    TDocumentTestAccess::GatherEdits(doc);
    EXPECT_EQ(doc.EditBuffer().Category(), " cat ");
    // Question lines that are empty or only whitespace are dropped and the rest are joined with
    // line breaks, unchanged: "a", "", " \t", " b " becomes "a\n b ".
    EXPECT_EQ(doc.EditBuffer().Question(), "a\n b ");
    // The full answer leads and the further answers follow, with blank ones dropped: "", "x ", "
    // " adds only "x ".
    EXPECT_EQ(AnswersOf(doc.EditBuffer()), (Strings{" full ", "x "}));
    EXPECT_EQ(doc.EditBuffer().Message(), " m ");
}

TEST_F(DocumentTest, ABlankFullAnswerLetsTheOtherAnswersMoveUp)
{
    FillTexts({"A"});
    view.answer = "   ";
    view.more = {"one", "two"};
    TDocumentTestAccess::GatherEdits(doc);
    // A full answer of only spaces is dropped like any blank answer, so "one" becomes the first
    // answer.
    EXPECT_EQ(AnswersOf(doc.EditBuffer()), (Strings{"one", "two"}));
}

// Texts that the gathering rules would change, shown and left alone.
struct UntouchedCase {
    const char* name;
    TQ question;
};

void PrintTo(const UntouchedCase& c, std::ostream* os)
{
    *os << c.name;
}

// clang-format off
const UntouchedCase UntouchedCases[] = {
    {"WhitespaceQuestionLine", {"x\n  \ny"}},
    {"EmptyQuestionLine", {"A\n\nB"}},
    {"LeadingLineBreak", {"\nQ"}},
    {"TrailingWhitespaceLine", {"Q\n \t"}},
    {"WhitespaceFullAnswer", {"Q", {" ", "b"}}},
    {"WhitespaceOtherAnswer", {"Q", {"a", "\t", "c"}}},
    {"OnlyAWhitespaceAnswer", {"Q", {"  "}}},
    {"WhitespaceCategoryAndMessage", {"Q", {"a"}, "  ", " "}},
};
// clang-format on

class UntouchedTest : public DocumentTest, public ::testing::WithParamInterface<UntouchedCase> {};

// The expected form is built from the same description, so any rewriting by the rules while paging
// shows up as a difference.
TEST_P(UntouchedTest, PagingStoresTheQuestionBackByteForByte)
{
    const std::string before = Describe(*MakeQuestion(GetParam().question));
    Fill({GetParam().question, {"Other"}});
    doc.NextQuestion();
    doc.PreviousQuestion();
    doc.NextQuestion();
    EXPECT_EQ(Describe(*doc.Questions()[0]), before);
    // Merely paging over such a question stores nothing and leaves no undo entry.
    EXPECT_EQ(doc.History().count(), 0);
    EXPECT_FALSE(doc.IsModified());
}

INSTANTIATE_TEST_SUITE_P(Cases, UntouchedTest, ::testing::ValuesIn(UntouchedCases), CaseName);

TEST_F(DocumentTest, OnlyTheFieldsTheUserChangedAreGatheredByTheRules)
{
    // The stored question has a whitespace line, whitespace answers and a whitespace category,
    // none of which the rules would keep.
    Fill({{"x\n  \ny", {" ", "b", "\t"}, " ", "m"}, {"Other"}});
    // Only the message is changed through a notice, so only the message is gathered and the other
    // odd fields are stored as they were.
    view.SetMessageText("changed");
    doc.NextQuestion();
    EXPECT_EQ(Describe(*doc.Questions()[0]), Describe(*MakeQuestion(" ", "x\n  \ny", {" ", "b", "\t"}, "changed")));
    doc.PreviousQuestion();
    view.SetQuestionLines({"z", "  ", "y"});
    view.SetMoreLines({"b", "\t", "c"});
    doc.NextQuestion();
    // Once the question and further-answer fields are changed, their rules run: "z", "  ", "y"
    // becomes "z\ny" and "\t" is dropped from the further answers, while the untouched whitespace
    // full answer " " and category " " stay.
    EXPECT_EQ(Describe(*doc.Questions()[0]), Describe(*MakeQuestion(" ", "z\ny", {" ", "b", "c"}, "changed")));
}

TEST_F(DocumentTest, ValidEditsAreStoredWhenMovingOn)
{
    FillTexts({"A", "B"});
    // Typing goes through the change notice, so the set is marked modified at once, before
    // anything is stored.
    TypeQuestion({"A changed", "", "line 2"});
    EXPECT_TRUE(doc.IsModified());
    doc.NextQuestion();
    // The blank typed line is dropped when the edit is stored by the move.
    EXPECT_EQ(StoredTexts(), (Strings{"A changed\nline 2", "B"}));
}

struct InvalidEdit {
    const char* name;
    // Edit that leaves the question invalid when applied to the fake view.
    std::function<void(TFakeTriviaView&)> edit;
};

void PrintTo(const InvalidEdit& c, std::ostream* os)
{
    *os << c.name;
}

class InvalidEditTest : public DocumentTest, public ::testing::WithParamInterface<InvalidEdit> {};

TEST_P(InvalidEditTest, InvalidEditsOfAValidQuestionAreDropped)
{
    Fill({{"Capital?", {"Paris"}, "Geo"}, {"B"}});
    GetParam().edit(view);
    // A valid category change is added so the test shows that the whole edit is dropped, not just
    // its invalid part.
    view.category = "Changed";
    // Commits exactly as the commands do before they act.
    TDocumentTestAccess::CommitCurrent(doc);
    EXPECT_EQ(doc.Questions()[0]->Question(), "Capital?");
    EXPECT_EQ(doc.Questions()[0]->Category(), "Geo");
    EXPECT_EQ(doc.Questions().size(), 2u);
    // The fields show the stored question again.
    EXPECT_EQ(view.category, "Geo");
    // Dropping the edit shows the stored question again, so the fields no longer hold the invalid
    // text.
    EXPECT_EQ(view.answer, "Paris");
    EXPECT_EQ(ShownText(), "Capital?");
}

// NoAnswer blanks the only answer; BlankQuestion leaves only whitespace question lines.
INSTANTIATE_TEST_SUITE_P(Cases, InvalidEditTest,
                         ::testing::Values(InvalidEdit{"NoAnswer", [](TFakeTriviaView& v) { v.SetAnswerText(" "); }},
                                           InvalidEdit{"BlankQuestion",
                                                       [](TFakeTriviaView& v) {
                                                           v.SetQuestionLines({" ", "\t"});
                                                       }}),
                         CaseName);

// ---- Insert and append ----

TEST_F(DocumentTest, InsertIntoAnEmptySetShowsAnEmptyQuestionUntilMovingAway)
{
    doc.ShowQuestion(0);
    doc.InsertQuestion();
    EXPECT_EQ(doc.Questions().size(), 1u);
    EXPECT_TRUE(view.fieldsVisible);
    EXPECT_EQ(view.heading, " question 1 of 1 ");
    EXPECT_EQ(view.title, " untitled");
    // The new question was never filled in, so leaving it removes it, the set is empty again and
    // the fields hide.
    doc.NextQuestion();
    EXPECT_TRUE(doc.Questions().empty());
    EXPECT_EQ(view.heading, " no questions ");
    EXPECT_FALSE(view.fieldsVisible);
    EXPECT_FALSE(doc.IsModified());
}

struct AddCase {
    // Readable name of the case.
    const char* name;
    // Index shown before the new question is added.
    int start;
    bool insert;  // else append
    bool next;    // else previous
    // Question text expected on show after the move.
    std::string shown;
};

void PrintTo(const AddCase& c, std::ostream* os)
{
    *os << c.name;
}

class AddAndLeaveTest : public DocumentTest, public ::testing::WithParamInterface<AddCase> {};

// Insert puts the empty question at the current place, so the heading shows start+1 of 5; Append
// puts it last, at 5 of 5.
TEST_P(AddAndLeaveTest, AnUntouchedNewQuestionIsRemovedBeforeTheMove)
{
    const AddCase c = GetParam();
    FillTexts({"A", "B", "C", "D"}, c.start);
    c.insert ? doc.InsertQuestion() : doc.AppendQuestion();
    EXPECT_EQ(doc.Questions().size(), 5u);
    EXPECT_EQ(view.heading,
              c.insert ? " question " + std::to_string(c.start + 1) + " of 5 " : std::string(" question 5 of 5 "));
    EXPECT_TRUE(view.question.empty());
    c.next ? doc.NextQuestion() : doc.PreviousQuestion();
    // The untouched new question is removed, so the four originals remain in order.
    EXPECT_EQ(StoredTexts(), (Strings{"A", "B", "C", "D"}));
    EXPECT_EQ(ShownText(), c.shown);
    EXPECT_FALSE(doc.IsModified());
}

// The expected texts trace as a move from the question that took the removed one's place, or from
// the new last one when it was at the end: insert at C then Next gives D, append from C then Next
// wraps from D to A and Previous gives C.
INSTANTIATE_TEST_SUITE_P(Cases, AddAndLeaveTest,
                         ::testing::Values(AddCase{"InsertAtCNext", 2, true, true, "D"},
                                           AddCase{"InsertAtCPrevious", 2, true, false, "B"},
                                           AddCase{"InsertAtAPrevious", 0, true, false, "D"},
                                           AddCase{"AppendNext", 2, false, true, "A"},
                                           AddCase{"AppendPrevious", 2, false, false, "C"}),
                         CaseName);

TEST_F(DocumentTest, ANewQuestionMadeValidStays)
{
    FillTexts({"A", "B"}, 1);
    doc.InsertQuestion();
    // Question text and answer together make the new question valid, so the move keeps it where it
    // was inserted.
    TypeQuestion({"New"});
    TypeAnswer("yes");
    EXPECT_TRUE(doc.IsModified());
    doc.NextQuestion();
    EXPECT_EQ(StoredTexts(), (Strings{"A", "New", "B"}));
    EXPECT_EQ(ShownText(), "B");
}

// The reader reads no more than MaxTriviaQuestions back.
TEST_F(DocumentTest, InsertAndAppendOnAFullSetBeepAndSayWhy)
{
    // The set is filled to the limit, with question 7 shown.
    FillTexts(Strings(MaxTriviaQuestions, "Q"), 7);
    TypeQuestion({"edited"});
    doc.InsertQuestion();
    doc.AppendQuestion();
    // Each command beeps and explains once, so two commands give two beeps and two messages.
    EXPECT_EQ(view.beeps, 2);
    EXPECT_EQ(view.informations, Strings(2, "The set holds 65535 questions, the most a trivia file can hold: delete a "
                                            "question to make room for another."));
    EXPECT_EQ(doc.Questions().size(), static_cast<std::size_t>(MaxTriviaQuestions));
    // Neither command moves the cursor when nothing can be added.
    EXPECT_EQ(doc.CurrentIndex(), 7);
    EXPECT_EQ(doc.Questions()[7]->Question(), "edited");  // committed as the commands do
}

// ---- Delete ----

struct DeleteCase {
    const char* name;
    // How many of A, B and C the set holds.
    int count;
    // Index shown when Delete runs.
    int current;
    bool warn;
    // Replies the fake view gives to confirmations, taken in order.
    std::deque<bool> answers;
    // Stored texts expected after the command.
    Strings left;
    std::string shown;
};

void PrintTo(const DeleteCase& c, std::ostream* os)
{
    *os << c.name;
}

class DeleteTest : public DocumentTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteTest, DeletesTheCurrentQuestion)
{
    const DeleteCase& c = GetParam();
    const Strings all = {"A", "B", "C"};
    FillTexts(Strings(all.begin(), all.begin() + c.count), c.current);
    view.confirmAnswers = c.answers;
    doc.DeleteQuestion(c.warn);
    // Confirmation is asked only when the warning flag is passed.
    EXPECT_EQ(view.confirmTexts, c.warn ? Strings{"Delete this item?"} : Strings{});
    EXPECT_EQ(StoredTexts(), c.left);
    EXPECT_EQ(ShownText(), c.shown);
    // The set counts as modified only if a question was actually removed.
    EXPECT_EQ(doc.IsModified(), c.left.size() < static_cast<std::size_t>(c.count));
}

// Deleting the middle shows the one that moved up (C), deleting the first shows B, and deleting
// the last shows the new last (B).
INSTANTIATE_TEST_SUITE_P(Cases, DeleteTest,
                         ::testing::Values(DeleteCase{"WarnAnsweredNo", 3, 1, true, {false}, {"A", "B", "C"}, "B"},
                                           DeleteCase{"WarnAnsweredOk", 3, 1, true, {true}, {"A", "C"}, "C"},
                                           DeleteCase{"NoWarning", 3, 0, false, {}, {"B", "C"}, "B"},
                                           DeleteCase{"Last", 3, 2, false, {}, {"A", "B"}, "B"}),
                         CaseName);

TEST_F(DocumentTest, DeletingTheOnlyQuestionHidesTheFields)
{
    FillTexts({"A"});
    TDocumentTestAccess::SetFileName(doc, TFileName("/sets/one.txt"));
    doc.DeleteQuestion(false);
    EXPECT_TRUE(doc.Questions().empty());
    EXPECT_EQ(doc.CurrentIndex(), -1);
    EXPECT_FALSE(view.fieldsVisible);
    EXPECT_EQ(view.title, " no file loaded");
    EXPECT_EQ(view.heading, " no questions ");
    // The deletion marks the set modified even though the fields are now hidden.
    EXPECT_TRUE(doc.IsModified());
    doc.DeleteQuestion(true);  // nothing left: no confirmation is asked
    EXPECT_TRUE(view.confirmTexts.empty());
}

// ---- Copy, paste, restore ----

TEST_F(DocumentTest, CopyTakesTheFieldsAsTheyStandWithoutCommitting)
{
    Fill({{"Q", {"a"}, "Cat"}});
    // The empty answer makes the shown question invalid, and copying still takes it.
    view.answer = "";  // invalid, yet copied
    view.question = {"edited"};
    doc.CopyQuestion();
    EXPECT_EQ(clip.Question(), "edited");
    EXPECT_EQ(clip.AnswerCount(), 0);
    EXPECT_EQ(clip.Category(), "Cat");
    // Copying never commits the fields, so the stored question is unchanged.
    EXPECT_EQ(doc.Questions()[0]->Question(), "Q");
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(DocumentTest, PasteMarksModifiedOnlyWhenAFieldChanges)
{
    Fill({{"Q", {"a", "b"}, "Cat", "msg"}, {"R"}});
    // The clipboard is given exactly the stored question, so this paste changes no field.
    clip.Assign(doc.Questions()[0].get());
    doc.PasteQuestion();
    EXPECT_FALSE(doc.IsModified());

    clip.SetMessage("other");
    doc.PasteQuestion();
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(view.message, "other");
    // Paste only fills the fields, and the next commit, here by moving on, stores them.
    EXPECT_EQ(doc.Questions()[0]->Message(), "msg");  // stored only by the next commit
    doc.NextQuestion();
    EXPECT_EQ(doc.Questions()[0]->Message(), "other");
}

TEST_F(DocumentTest, PasteIntoAnotherDocumentSharesTheCopyBuffer)
{
    Fill({{"Source", {"s"}}});
    TFakeTriviaView otherView;
    // Built on the same copy buffer, so a copy in one document can be pasted into the other.
    TTriviaDocument other(otherView, clip);
    otherView.Attach(other);
    TDocumentTestAccess::Questions(other).push_back(MakeQuestion({"Target"}));
    other.ShowQuestion(0);
    doc.CopyQuestion();
    other.PasteQuestion();
    EXPECT_EQ(otherView.question, Strings{"Source"});
    EXPECT_TRUE(other.IsModified());
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(DocumentTest, RestoreBringsBackTheStoredQuestionWithoutMarking)
{
    FillTexts({"A"});
    // The typed text never reaches the document, so restore leaves the set unmodified.
    view.question = {"typed"};  // set directly: no change notice
    doc.RestoreQuestion();
    EXPECT_EQ(ShownText(), "A");
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(DocumentTest, CopyPasteRestoreDoNothingWhileTheFieldsAreHidden)
{
    doc.ShowQuestion(0);
    PasteOver(doc, clip, "clip", "x");
    doc.RestoreQuestion();
    doc.CopyQuestion();
    EXPECT_TRUE(view.question.empty());
    // With the fields hidden, copy leaves the clipboard as the paste left it.
    EXPECT_EQ(clip.Question(), "clip");
    EXPECT_FALSE(view.fieldsVisible);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(DocumentTest, TypingIntoAnEmptySetDoesNotMarkIt)
{
    doc.ShowQuestion(0);
    // The notice arrives while no question is shown, so nothing is marked.
    view.SetCategoryText("x");
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(DocumentTest, CommandsDoNothingWhileBusy)
{
    FillTexts({"A", "B", "C"}, 1);
    // A search text gives the search commands something they would act on if not blocked.
    SetFindText("a");
    // While a load runs the file commands wait for it too.
    const std::string set = PlainFileAt("set.txt", {"D"});
    // Open and save dialogs have answers queued, so a file command that ignored the busy flag
    // would load or save and be seen.
    view.openAnswers = {set, set};
    view.saveAnswers = {dir.Path("saved.txt")};
    TDocumentTestAccess::SetBusy(doc, true);
    const std::vector<std::function<void()>> commands = {[&] { doc.NextQuestion(); },
                                                         [&] { doc.PreviousQuestion(); },
                                                         [&] { doc.InsertQuestion(); },
                                                         [&] { doc.AppendQuestion(); },
                                                         [&] { doc.DeleteQuestion(false); },
                                                         [&] { doc.PasteQuestion(); },
                                                         [&] { doc.RepeatSearch(TFindMode::FromStart); },
                                                         [&] { doc.ShowFindDialog(); },
                                                         [&] { doc.ShowGotoDialog(); },
                                                         [&] { doc.ShowCompatibilityTest(); },
                                                         [&] { doc.New1Click(); },
                                                         [&] { doc.Load1Click(); },
                                                         [&] { doc.LoadFile(TFileName(set)); },
                                                         [&] { doc.Append1Click(); },
                                                         [&] { doc.Save1Click(); },
                                                         [&] { doc.Saveas1Click(); }};
    // The clipboard holds a valid question, so a paste that slipped through would change the
    // fields.
    clip.SetQuestion("clip");
    clip.AddAnswer("x");
    for (const auto& command : commands)
        command();
    EXPECT_EQ(StoredTexts(), (Strings{"A", "B", "C"}));
    EXPECT_EQ(ShownText(), "B");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(view.beeps, 0);
    // No dialog was opened at all: the busy check comes before any dialog is shown.
    EXPECT_TRUE(view.openTitles.empty());
    EXPECT_TRUE(view.saveTitles.empty());
}

}  // namespace
