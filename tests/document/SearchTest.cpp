/*
 * Tests the document's search, go-to and compatibility commands against a fake view that records
 * beeps, dialogs shown, wait cursors and reports. The case-folding matcher is tested first on its
 * own. Then a fixed four-question set, built by the fixture, is searched with each repeat key,
 * with the find dialog's answers scripted through the view. An empty set, or a set whose only
 * question is a fresh one that the commit removes, must keep every dialog closed. Go-to and
 * compatibility cases are tables run by parameterized tests, each checking where the cursor lands
 * and what the view was told.
 */
#include <optional>

#include "DocumentFixture.h"
#include "TriviaSearch.h"

namespace {

using Strings = std::vector<std::string>;

// ---- The text test ----

struct FoldCase {
    // The needle is folded with TFoldedNeedle and searched for anywhere in the haystack; found is
    // the expected outcome.
    std::string needle;
    std::string haystack;
    bool found;
};

// Lets gtest name a failing case by its needle and haystack, printed by gtest's own string
// printer, instead of dumping the struct's bytes.
void PrintTo(const FoldCase& c, std::ostream* os)
{
    *os << ::testing::PrintToString(c.needle) << " in " << ::testing::PrintToString(c.haystack);
}

class FoldTest : public ::testing::TestWithParam<FoldCase> {};

TEST_P(FoldTest, FoldsOnlyTheLettersAToZ)
{
    const FoldCase& c = GetParam();
    // The streamed needle and haystack only add detail to a failure message; the check is the
    // equality.
    EXPECT_EQ(TFoldedNeedle(c.needle).FoundIn(c.haystack), c.found) << c.needle << " in " << c.haystack;
}

// Only A to Z fold: bytes above 0x7F match only themselves, and the pairs @/` and [/{, which
// differ by 32 like letter pairs, must not match. "aab" in "aaab" shows that the scan restarts
// after a partial match. An empty haystack finds nothing. The last case builds both strings with
// an explicit length of 3 so the embedded NUL stays inside, so the match relies on byte lengths
// rather than C strings.
INSTANTIATE_TEST_SUITE_P(Cases, FoldTest,
                         ::testing::Values(FoldCase{"paris", "PARIS", true}, FoldCase{"PaRiS", "in paris.", true},
                                           FoldCase{"paris", "Pari", false}, FoldCase{"ris", "Paris", true},
                                           FoldCase{"\xC4", "\xE4", false}, FoldCase{"\xE4", "\xC4", false},
                                           FoldCase{"g\xE4", "G\xC4", false}, FoldCase{"G\xC4", "g\xE4", false},
                                           FoldCase{"\xC4pfel", "\xC4PFEL", true}, FoldCase{"@", "`", false},
                                           FoldCase{"[", "{", false}, FoldCase{"1+1", "x 1+1=2", true},
                                           FoldCase{"a\nb", "A\nB", true}, FoldCase{"a b", "a\nb", false},
                                           FoldCase{"aab", "aaab", true}, FoldCase{"x", "", false},
                                           FoldCase{std::string("a\0b", 3), std::string("A\0B", 3), true}));

// ---- Searching a set ----

class SearchTest : public DocumentTest {
protected:
    SearchTest()
    {
        // Indices 0 and 3 both hold "Capital". Index 1 has a two-line question, two answers, and a
        // message with a space at each end. Index 3's message starts with a byte above 0x7F. Every
        // case below depends on these positions.
        Fill({{"Capital of FRANCE?", {"Paris"}, "Geography"},
              {"Who was\nfirst?", {"Washington", "George"}, "History", " think "},
              {"What is H2O?", {"water"}, "Science"},
              {"Capital of Germany?", {"Berlin"}, "Geography", "\xC4rger"}});
    }
    void TearDown() override
    {
        // Every search, a miss or beep included, must leave the view's wait nesting balanced and
        // the document no longer busy.
        EXPECT_EQ(view.waitDepth, 0);
        EXPECT_FALSE(doc.IsBusy());
    }
};

struct SearchCase {
    const char* name;
    // The index shown before the search runs.
    int start;
    std::optional<TFindMode> key;  // none: the settings' own mode
    std::string text;
    TFindSettings fields;  // FindText is taken from text
    int expected;          // -1: a miss, the cursor stays
};

void PrintTo(const SearchCase& c, std::ostream* os)
{
    *os << c.name;
}

TFindSettings Fields(bool category, bool question, bool answers, bool message)
{
    // The find text is left empty for the test to fill in. FromStart is a placeholder, because the
    // test overwrites the mode.
    return {"", category, question, answers, message, TFindMode::FromStart};
}

class SearchCaseTest : public SearchTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(SearchCaseTest, RepeatSearchMovesToTheHitOrBeeps)
{
    const SearchCase& c = GetParam();
    doc.ShowQuestion(c.start);
    TFindSettings settings = c.fields;
    settings.FindText = c.text;
    // Storing FromEndBackwards before searching serves two checks: a case with no key runs this
    // mode, and the check at the end shows that passing a key never overwrites it.
    settings.FindMode = TFindMode::FromEndBackwards;
    doc.SetFindSettings(settings);
    doc.RepeatSearch(c.key.value_or(doc.FindSettings().FindMode));
    // A miss leaves the cursor on start and must beep exactly once; a hit must not beep.
    const int expected = c.expected == -1 ? c.start : c.expected;
    EXPECT_EQ(doc.CurrentIndex(), expected);
    // The view must show the question at the new index, not just move the document's cursor.
    EXPECT_EQ(ShownText(), doc.Questions()[expected]->Question());
    EXPECT_EQ(view.beeps, c.expected == -1 ? 1 : 0);
    EXPECT_EQ(doc.FindSettings().FindMode, TFindMode::FromEndBackwards);  // a function key leaves the mode alone
}

// Question-only field selection, shared by most cases.
const TFindSettings Question = Fields(false, true, false, false);

// F3 from 0 skips index 0's own "Capital" and lands on 3. F5 from 0 also lands on 3, since it
// starts at the end. ModeUsesFindMode passes no key, so the stored FromEndBackwards runs and finds
// 3. F3DoesNotWrap starts on index 1, the only "who", and misses instead of wrapping round. "was
// first" misses because the question holds a line break there, while "WAS\nFIRST" matches. The
// lowercase accented needle misses the message, while the uppercase one matches it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchCaseTest,
    ::testing::Values(
        SearchCase{"F2FindsTheCurrentItself", 0, TFindMode::FromStart, "capital", Question, 0},
        SearchCase{"F2FromTheMiddle", 2, TFindMode::FromStart, "capital", Question, 0},
        SearchCase{"F3SkipsTheCurrent", 0, TFindMode::Next, "capital", Question, 3},
        SearchCase{"F3OnTheLastMisses", 3, TFindMode::Next, "capital", Question, -1},
        SearchCase{"F4GoesBackwards", 3, TFindMode::NextBackwards, "capital", Question, 0},
        SearchCase{"F4OnTheFirstMisses", 0, TFindMode::NextBackwards, "capital", Question, -1},
        SearchCase{"F5FromTheEnd", 0, TFindMode::FromEndBackwards, "capital", Question, 3},
        SearchCase{"F3DoesNotWrap", 1, TFindMode::Next, "who", Question, -1},
        SearchCase{"ModeUsesFindMode", 0, std::nullopt, "capital", Question, 3},
        SearchCase{"CapitalsFound", 2, TFindMode::FromStart, "france", Question, 0},
        SearchCase{"FieldNotSelected", 2, TFindMode::FromStart, "paris", Question, -1},
        SearchCase{"Answers", 0, TFindMode::FromStart, "PARIS", Fields(false, false, true, false), 0},
        SearchCase{"LaterAnswer", 0, TFindMode::FromStart, "george", Fields(false, false, true, false), 1},
        SearchCase{"Category", 0, TFindMode::FromEndBackwards, "geo", Fields(true, false, false, false), 3},
        SearchCase{"MessageUntrimmed", 0, TFindMode::FromStart, " think ", Fields(false, false, false, true), 1},
        SearchCase{"LinesAreNotOnePhrase", 0, TFindMode::FromStart, "was first", Question, -1},
        SearchCase{"LineBreakMatches", 0, TFindMode::FromStart, "WAS\nFIRST", Question, 1},
        SearchCase{"AccentedCapitalsOnlyAsTyped", 0, TFindMode::FromStart, "\xE4rger",
                   Fields(false, false, false, true), -1},
        SearchCase{"AccentedCapitalsMatchThemselves", 0, TFindMode::FromStart, "\xC4RGER",
                   Fields(false, false, false, true), 3},
        SearchCase{"AnyFieldOfMany", 0, TFindMode::Next, "h2o", Fields(true, true, true, true), 2}),
    CaseName);

TEST_F(SearchTest, KeysWithoutASearchTextCommitAndBeep)
{
    // The fixture's find text is empty, so each key must beep. The typing is still committed
    // first, and no wait cursor is shown.
    doc.ShowQuestion(1);
    TypeQuestion({"Who came", "first?"});
    for (TFindMode key :
         {TFindMode::FromStart, TFindMode::Next, TFindMode::NextBackwards, TFindMode::FromEndBackwards}) {
        doc.RepeatSearch(key);
    }
    EXPECT_EQ(view.beeps, 4);
    EXPECT_EQ(doc.CurrentIndex(), 1);
    // The two typed lines are stored joined by a single newline.
    EXPECT_EQ(doc.Questions()[1]->Question(), "Who came\nfirst?");
    EXPECT_EQ(view.waitCount, 0);
}

TEST_F(SearchTest, KeysOnAnEmptySetBeep)
{
    // Empties the set, so there is no question to search even though a find text is set.
    TDocumentTestAccess::FreeQuestions(doc);
    doc.ShowQuestion(0);
    SetFindText("x");
    doc.RepeatSearch(TFindMode::FromStart);
    EXPECT_EQ(view.beeps, 1);
}

TEST_F(SearchTest, TheFindDialogGetsTheSettingsAndRunsTheSearch)
{
    doc.ShowQuestion(3);
    TFindSettings chosen{"berlin", false, false, true, false, TFindMode::NextBackwards};
    view.findAnswers = {chosen};
    doc.ShowFindDialog();
    // The dialog is opened once, with default settings.
    EXPECT_EQ(view.findShown, std::vector<TFindSettings>{TFindSettings{}});  // FindInQuestion on at start
    EXPECT_EQ(doc.FindSettings(), chosen);
    // "berlin" is only in index 3's answer, and NextBackwards skips the current question, so it
    // misses and beeps.
    EXPECT_EQ(doc.CurrentIndex(), 3);  // backwards from the current one: a miss
    EXPECT_EQ(view.beeps, 1);

    chosen.FindMode = TFindMode::FromStart;
    view.findAnswers = {chosen};
    doc.ShowFindDialog();
    // The second dialog opens with the previously chosen mode. FromStart then finds index 3
    // itself, so the cursor stays and no further beep is added.
    EXPECT_EQ(view.findShown.back().FindMode, TFindMode::NextBackwards);
    EXPECT_EQ(doc.CurrentIndex(), 3);
    EXPECT_EQ(view.beeps, 1);
}

TEST_F(SearchTest, ACancelledFindDialogKeepsTheSettings)
{
    const TFindSettings before{"capital", false, true, false, false, TFindMode::FromStart};
    doc.SetFindSettings(before);
    // A null answer stands for a cancelled dialog.
    view.findAnswers = {std::nullopt};
    doc.ShowFindDialog();
    EXPECT_EQ(doc.FindSettings(), before);
    EXPECT_EQ(view.beeps, 0);
    doc.RepeatSearch(TFindMode::Next);
    // The kept settings still work: Next from index 0 finds the other "Capital" at 3.
    EXPECT_EQ(doc.CurrentIndex(), 3);
}

TEST_F(SearchTest, NoFieldSelectedBeepsWithoutMoving)
{
    doc.ShowQuestion(2);
    // All four field flags are off, so nothing can match.
    view.findAnswers = {TFindSettings{"capital", false, false, false, false, TFindMode::FromStart}};
    doc.ShowFindDialog();
    EXPECT_EQ(doc.CurrentIndex(), 2);
    EXPECT_EQ(view.beeps, 1);
    // With no field selected it beeps without searching, so no wait cursor appears.
    EXPECT_EQ(view.waitCount, 0);
}

TEST_F(SearchTest, AModeOutsideTheDialogsChoicesFindsNothing)
{
    // Casts to values that name none of the enumerators; SearchQuestions must return false for
    // both.
    doc.SetFindSettings({"capital", false, true, false, false, static_cast<TFindMode>(-1)});
    EXPECT_FALSE(doc.SearchQuestions(doc.FindSettings().FindMode));
    doc.SetFindSettings({"capital", false, true, false, false, static_cast<TFindMode>(4)});
    EXPECT_FALSE(doc.SearchQuestions(doc.FindSettings().FindMode));
}

class CommitEmptiesTest : public DocumentTest {
protected:
    CommitEmptiesTest()
    {
        // The set starts empty here. Each dialog command commits first, which removes the blank
        // inserted question, so the set is empty again before the dialog would open.
        doc.ShowQuestion(0);
        doc.InsertQuestion();  // a fresh question the next commit removes
    }
};

TEST_F(CommitEmptiesTest, FindOpensNoDialog)
{
    doc.ShowFindDialog();
    EXPECT_TRUE(view.findShown.empty());
    EXPECT_TRUE(doc.Questions().empty());
}

TEST_F(CommitEmptiesTest, GotoOpensNoDialog)
{
    doc.ShowGotoDialog();
    EXPECT_TRUE(view.gotoCalls.empty());
    EXPECT_TRUE(doc.Questions().empty());
}

TEST_F(CommitEmptiesTest, CompatibilityTestOpensNoDialog)
{
    doc.ShowCompatibilityTest();
    EXPECT_TRUE(view.reports.empty());
    EXPECT_TRUE(doc.Questions().empty());
}

TEST_F(DocumentTest, DialogsStayClosedOnAnEmptySet)
{
    // No Fill, so the set is empty. Every dialog stays closed, and none of them beeps.
    doc.ShowQuestion(0);
    doc.ShowFindDialog();
    doc.ShowGotoDialog();
    doc.ShowCompatibilityTest();
    EXPECT_TRUE(view.findShown.empty());
    EXPECT_TRUE(view.gotoCalls.empty());
    EXPECT_TRUE(view.reports.empty());
    EXPECT_EQ(view.beeps, 0);
}

// ---- Go to ----

struct GotoCase {
    // The 1-based number the go-to dialog returns; empty means cancelled.
    std::optional<int> chosen;
    // The index the cursor must end on.
    int expected;
    int beeps;
};

void PrintTo(const GotoCase& c, std::ostream* os)
{
    *os << (c.chosen ? std::to_string(*c.chosen) : std::string("cancelled"));
}

class GotoTest : public DocumentTest, public ::testing::WithParamInterface<GotoCase> {};

TEST_P(GotoTest, GoesToTheNumberInRangeAndBeepsOtherwise)
{
    const GotoCase& c = GetParam();
    // Five questions, with index 2 current.
    FillTexts({"1", "2", "3", "4", "5"}, 2);
    TypeQuestion({"3 edited"});
    view.gotoAnswers = {c.chosen};
    doc.ShowGotoDialog();
    // The dialog is asked exactly once, with {1, 5, 3}. These match the 1-based range of five
    // questions and the current question's number.
    EXPECT_EQ(view.gotoCalls, (std::vector<TFakeTriviaView::TGotoCall>{{1, 5, 3}}));
    EXPECT_EQ(doc.Questions()[2]->Question(), "3 edited");  // committed first
    EXPECT_EQ(doc.CurrentIndex(), c.expected);
    EXPECT_EQ(view.beeps, c.beeps);
}

// A chosen number n lands on index n-1. 0, 6 and -4 fall outside 1 to 5, so they beep and stay on
// index 2. Cancelling neither moves nor beeps.
INSTANTIATE_TEST_SUITE_P(Cases, GotoTest,
                         ::testing::Values(GotoCase{1, 0, 0}, GotoCase{5, 4, 0}, GotoCase{3, 2, 0}, GotoCase{0, 2, 1},
                                           GotoCase{6, 2, 1}, GotoCase{-4, 2, 1}, GotoCase{std::nullopt, 2, 0}));

// ---- Compatibility ----

struct CompatCase {
    const char* name;
    // Each listed index gets the next incompatible kind in turn, cycling through the three kinds.
    std::vector<int> bad;  // indices of incompatible questions
    int start;
    // The exact report the view must receive.
    std::string text;
    int expected;
};

void PrintTo(const CompatCase& c, std::ostream* os)
{
    *os << c.name;
}

class CompatibilityTest : public DocumentTest, public ::testing::WithParamInterface<CompatCase> {};

TEST_P(CompatibilityTest, ReportsAndMovesToTheFirstIncompatible)
{
    const CompatCase& c = GetParam();
    std::vector<TQ> questions;
    for (int i = 0; i < 9; ++i)
        questions.push_back({"Q" + std::to_string(i + 1)});
    const std::vector<TQ> kinds = {
        {"Q", {"1", "2", "3", "4", "5", "6", "7"}}, {"line 1\nline 2"}, {"Q", {"a"}, "", "msg"}};
    for (std::size_t k = 0; k < c.bad.size(); ++k)
        questions[c.bad[k]] = kinds[k % kinds.size()];
    Fill(questions, c.start);
    doc.ShowCompatibilityTest();
    EXPECT_EQ(view.reports, Strings{c.text});
    EXPECT_EQ(doc.CurrentIndex(), c.expected);
    // Reporting and moving the cursor must not mark the set modified.
    EXPECT_FALSE(doc.IsModified());
}

TEST_P(CompatibilityTest, TheReportAloneLeavesTheCursor)
{
    const CompatCase& c = GetParam();
    std::vector<TQ> questions;
    for (int i = 0; i < 9; ++i)
        questions.push_back({"Q" + std::to_string(i + 1)});
    for (const int bad : c.bad)
        questions[bad] = {"line 1\nline 2"};
    Fill(questions, c.start);
    // CompatibilityReport only builds the text, while ShowFirstIncompatible returns the same text
    // and also moves the cursor.
    EXPECT_EQ(doc.CompatibilityReport(), c.text);
    EXPECT_EQ(doc.CurrentIndex(), c.start);
    EXPECT_EQ(doc.ShowFirstIncompatible(), c.text);
    EXPECT_EQ(doc.CurrentIndex(), c.expected);
}

// Several: with bad indices 2 and 7 and the cursor on 8, the report counts 2 and names question 3,
// one more than index 2, and the cursor goes back to 2. So the first incompatible is chosen by
// index, not the nearest after the cursor. None leaves the cursor on 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompatibilityTest,
    ::testing::Values(CompatCase{"None", {}, 4, "These questions are Jorvex compatible.", 4},
                      CompatCase{
                          "OneMultiLine", {6}, 0, "One question is not Jorvex compatible: 7\nTaking you there...", 6},
                      CompatCase{"Several",
                                 {2, 7},
                                 8,
                                 "2 questions are not Jorvex compatible.\nThe first one is: 3\nTaking you there...",
                                 2},
                      CompatCase{"AllKinds",
                                 {1, 4, 8},
                                 0,
                                 "3 questions are not Jorvex compatible.\nThe first one is: 2\nTaking you there...",
                                 1}),
    CaseName);

TEST(CheckCompatibilityTest, CountsEveryIncompatibleQuestion)
{
    TqmQuestionList questions;
    // Six answers and a message of only spaces still pass.
    questions.push_back(MakeQuestion({"ok", {"1", "2", "3", "4", "5", "6"}, "", "   "}));
    EXPECT_TRUE(CheckCompatibility(questions).allCompatible);
    // firstIndex is -1 when nothing fails.
    EXPECT_EQ(CheckCompatibility(questions).firstIndex, -1);
    questions.push_back(MakeQuestion({"bad", {"1", "2", "3", "4", "5", "6", "7"}}));
    questions.push_back(MakeQuestion({"bad\ntwo"}));
    const TCompatibility result = CheckCompatibility(questions);
    EXPECT_FALSE(result.allCompatible);
    // The first failing index is 1. badCount counts both the seven-answer question and the
    // two-line one.
    EXPECT_EQ(result.firstIndex, 1);
    EXPECT_EQ(result.badCount, 2);
}

}  // namespace
