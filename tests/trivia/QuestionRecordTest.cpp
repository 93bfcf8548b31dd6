/*
 * Checks the question record by itself: how answers are looked up by index, Clear and Assign
 * leaving the Delimiter field alone, setters and AddAnswer when given a text from the same record,
 * building from parts, and copy, move and SwapTexts. It also runs the three rule functions and
 * QuestionLines over tables of cases. Records come from MakeQuestion and are compared through
 * Describe, whose form "[category] {question} <answer>... (message)" the expected strings show.
 */
#include "TriviaTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Only indexes 0 to AnswerCount()-1 give a stored text. Index -1, index AnswerCount() (here 2) and
// any index on a default-built record all give an empty string.
TEST(QuestionRecord, GetAnswerOutsideTheListIsEmpty)
{
    const auto q = MakeQuestion("", "Q", {"first", "second"});
    EXPECT_EQ(q->GetAnswer(0), "first");
    EXPECT_EQ(q->GetAnswer(1), "second");
    EXPECT_EQ(q->GetAnswer(-1), "");
    EXPECT_EQ(q->GetAnswer(q->AnswerCount()), "");
    EXPECT_EQ(TqmTriviaQuestion().GetAnswer(0), "");
}

TEST(QuestionRecord, ClearAndAssignKeepTheDelimiter)
{
    // The duplicate "a" checks that all three entries are copied as a list, not as distinct
    // values.
    const auto source = MakeQuestion("Cat", "Q", {"a", "b", "a"}, "note");
    source->Delimiter = '~';

    TqmTriviaQuestion target;
    target.Delimiter = '/';
    target.AddAnswer("old");
    // Assign drops the target's own "old" answer, because Describe then matches the source
    // exactly. The target keeps '/' and does not take the source's '~'.
    target.Assign(source.get());
    EXPECT_EQ(Describe(target), Describe(*source));
    EXPECT_EQ(target.Delimiter, '/');

    // Assign(nullptr) resets the texts to those of a default record, just as Clear does later, and
    // again leaves the delimiter as it was.
    target.Assign(nullptr);
    EXPECT_EQ(Describe(target), Describe(TqmTriviaQuestion()));
    EXPECT_EQ(target.Delimiter, '/');

    target.Assign(source.get());
    target.Clear();
    EXPECT_EQ(Describe(target), Describe(TqmTriviaQuestion()));
    EXPECT_EQ(target.Delimiter, '/');

    target.Assign(source.get());
    // Assigning a record to itself must keep its content, so Assign cannot empty the target before
    // it reads from the source.
    target.Assign(&target);
    EXPECT_EQ(Describe(target), Describe(*source));
}

// Each setter changes its own text alone, also when it is given one of the
// record's own texts.
TEST(QuestionRecord, SettersChangeOneTextAndTakeTheRecordsOwn)
{
    const auto q = MakeQuestion("Cat", "Q", {"a", "bb", ""}, "note");
    // The argument is the record's own category. The question becomes "Cat" while the category and
    // everything else stay put.
    q->SetQuestion(q->Category());
    EXPECT_EQ(Describe(*q), "[Cat] {Cat} <a> <bb> <> (note)");
    // The new category is taken from answer 1 ("bb"). The answer list is unchanged, and
    // SetMessage("") empties only the message.
    q->SetCategory(q->Answer(1));
    q->SetMessage("");
    EXPECT_EQ(Describe(*q), "[bb] {Cat} <a> <bb> <> ()");
    q->SetCategory("");
    q->SetQuestion("");
    EXPECT_EQ(Describe(*q), "[] {} <a> <bb> <> ()");
}

// Answers added one at a time, some of them the record's own, come back in
// order, and so does everything else.
TEST(QuestionRecord, AddAnswerGrowsAndTakesTheRecordsOwn)
{
    TqmTriviaQuestion q;
    q.AddAnswer("");
    EXPECT_EQ(q.AnswerCount(), 1);
    q.SetQuestion("Q");
    std::vector<std::string> expected{""};
    // Every seventh index re-adds an earlier answer by reference while the list keeps growing to
    // 1000 entries. For example, i=7 adds answer 3 ("3"), and i=14 adds answer 7, which is that
    // copy, so it is "3" again. The text passed in lives in the very list being grown.
    for (int i = 1; i < 1000; ++i) {
        if (i % 7 == 0) {
            q.AddAnswer(q.Answer(i / 2));
            expected.push_back(expected[static_cast<std::size_t>(i / 2)]);
        } else {
            q.AddAnswer(std::to_string(i));
            expected.push_back(std::to_string(i));
        }
    }
    EXPECT_EQ(AnswersOf(q), expected);
    EXPECT_EQ(q.Question(), "Q");
    // 999 is not a multiple of 7, so that entry is its own number.
    EXPECT_EQ(q.GetAnswer(999), "999");
}

// A record built from its parts in one go: answers in order, the line break
// byte of the question turned into LF, the delimiter left alone.
TEST(QuestionRecord, BuiltFromPartsInOneGo)
{
    const std::vector<std::string_view> answers{"one", "", "three"};
    // The fifth part is the byte that stands for a line break in the question: each '~' becomes
    // LF, giving "first\nsecond\n". It is not stored as the delimiter, which stays 0.
    TqmTriviaQuestion q(TqmQuestionParts{"Cat", "first~second~", answers, "note", '~'});
    EXPECT_EQ(Describe(q), "[Cat] {first\nsecond\n} <one> <> <three> (note)");
    EXPECT_EQ(q.Delimiter, 0);
    // The parts are read from the record being assigned: the category becomes answer 2 ("three")
    // and the question becomes the old category. The empty answer list and message clear those
    // fields.
    q.Assign(TqmQuestionParts{q.Answer(2), q.Category(), {}, {}});
    EXPECT_EQ(Describe(q), "[three] {Cat} ()");
    EXPECT_EQ(q.AnswerCount(), 0);
}

// Copies are deep, a move leaves an empty record behind, and swapping texts
// leaves each delimiter where it was.
TEST(QuestionRecord, CopyMoveAndSwapTexts)
{
    auto source = MakeQuestion("Cat", "Q", {"a", "b"}, "note");
    source->Delimiter = '~';
    // The copy is deep: renaming the source's category afterwards leaves the copy's "Cat", and the
    // copy takes the delimiter '~'.
    TqmTriviaQuestion copy = *source;
    source->SetCategory("changed");
    EXPECT_EQ(Describe(copy), "[Cat] {Q} <a> <b> (note)");
    EXPECT_EQ(copy.Delimiter, '~');

    // After the move, the source has the texts of a default record and no answers.
    TqmTriviaQuestion moved = std::move(copy);
    EXPECT_EQ(Describe(moved), "[Cat] {Q} <a> <b> (note)");
    EXPECT_EQ(Describe(copy), Describe(TqmTriviaQuestion()));
    EXPECT_EQ(copy.AnswerCount(), 0);

    TqmTriviaQuestion other;
    other.Delimiter = '/';
    other.AddAnswer("x");
    // SwapTexts exchanges category, question, answers and message, but each record keeps its own
    // delimiter ('/' and '~').
    other.SwapTexts(moved);
    EXPECT_EQ(Describe(other), "[Cat] {Q} <a> <b> (note)");
    EXPECT_EQ(Describe(moved), "[] {} <x> ()");
    EXPECT_EQ(other.Delimiter, '/');
    EXPECT_EQ(moved.Delimiter, '~');

    // Copy assignment into the moved-from record, then move assignment into it, must both work.
    copy = other;
    copy = std::move(moved);
    EXPECT_EQ(Describe(copy), "[] {} <x> ()");
}

struct RuleCase {
    const char* name;
    std::string question;
    int answers;
    std::string message;
    bool valid;
    bool extended;
    bool compatible;
};

class QuestionRules : public testing::TestWithParam<RuleCase> {};

TEST_P(QuestionRules, Apply)
{
    const RuleCase& c = GetParam();
    // QuestionWithAnswers gives the record c.answers answers, so the count is the only thing
    // varied on that side.
    const TqmTriviaQuestion q = QuestionWithAnswers(c.question, c.answers, c.message);
    EXPECT_EQ(IsValidQuestion(q), c.valid);
    EXPECT_EQ(NeedsExtendedFormat(q), c.extended);
    EXPECT_EQ(IsCompatibleQuestion(q), c.compatible);
}

// As the table shows, validity needs at least one answer and a question with a non-blank byte: DEL
// counts as one, while spaces, tabs and LFs do not. A message with text, or an LF between two
// non-empty lines, makes the question extended; LFs only at the ends do not. Compatibility is lost
// at seven answers (six still pass), by any LF even at the ends, and by a message with text.
INSTANTIATE_TEST_SUITE_P(Cases, QuestionRules,
                         testing::Values(RuleCase{"OneLineOneAnswer", "Capital?", 1, "", true, false, true},
                                         RuleCase{"NoAnswer", "Capital?", 0, "", false, false, true},
                                         RuleCase{"OnlySpacesAndLineFeeds", " \n \t\n ", 3, "", false, true, false},
                                         RuleCase{"EmptyQuestion", "", 1, "", false, false, true},
                                         RuleCase{"DelIsNotBlank", "\x7f", 1, "", true, false, true},
                                         RuleCase{"SixAnswersBlankMessage", "Q", 6, "   ", true, false, true},
                                         RuleCase{"SevenAnswers", "Q", 7, "", true, false, false},
                                         RuleCase{"TwoLines", "What is\nthis?", 2, "", true, true, false},
                                         RuleCase{"LineBreaksOnlyAtTheEnds", "\nQ\n", 1, "", true, false, false},
                                         RuleCase{"Message", "Q", 1, " hint ", true, true, false}),
                         CaseName);

// The lines the question field shows: split at LF, empty ones left out, a CR
// kept as a byte of its line.
TEST(QuestionLinesTest, SplitsAtLineFeedsAndLeavesEmptyLinesOut)
{
    using Lines = std::vector<std::string>;
    // For example, "first\n\nsecond\n" gives two lines, and in "a\r\nb" the CR stays at the end of
    // "a".
    EXPECT_EQ(QuestionLines(""), Lines{});
    EXPECT_EQ(QuestionLines("\n\n"), Lines{});
    EXPECT_EQ(QuestionLines("one"), Lines{"one"});
    EXPECT_EQ(QuestionLines("first\n\nsecond\n"), (Lines{"first", "second"}));
    EXPECT_EQ(QuestionLines("\nlast"), Lines{"last"});
    EXPECT_EQ(QuestionLines("a\r\nb"), (Lines{"a\r", "b"}));
}

}  // namespace
