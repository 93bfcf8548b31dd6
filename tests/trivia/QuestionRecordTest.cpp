#include "TriviaTestSupport.h"

#include <gtest/gtest.h>

namespace {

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
    const auto source = MakeQuestion("Cat", "Q", {"a", "b", "a"}, "note");
    source->Delimiter = '~';

    TqmTriviaQuestion target;
    target.Delimiter = '/';
    target.AddAnswer("old");
    target.Assign(source.get());
    EXPECT_EQ(Describe(target), Describe(*source));
    EXPECT_EQ(target.Delimiter, '/');

    target.Assign(nullptr);
    EXPECT_EQ(Describe(target), Describe(TqmTriviaQuestion()));
    EXPECT_EQ(target.Delimiter, '/');

    target.Assign(source.get());
    target.Clear();
    EXPECT_EQ(Describe(target), Describe(TqmTriviaQuestion()));
    EXPECT_EQ(target.Delimiter, '/');

    target.Assign(source.get());
    target.Assign(&target);
    EXPECT_EQ(Describe(target), Describe(*source));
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
    const TqmTriviaQuestion q = QuestionWithAnswers(c.question, c.answers, c.message);
    EXPECT_EQ(IsValidQuestion(q), c.valid);
    EXPECT_EQ(NeedsExtendedFormat(q), c.extended);
    EXPECT_EQ(IsCompatibleQuestion(q), c.compatible);
}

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
    EXPECT_EQ(QuestionLines(""), Lines{});
    EXPECT_EQ(QuestionLines("\n\n"), Lines{});
    EXPECT_EQ(QuestionLines("one"), Lines{"one"});
    EXPECT_EQ(QuestionLines("first\n\nsecond\n"), (Lines{"first", "second"}));
    EXPECT_EQ(QuestionLines("\nlast"), Lines{"last"});
    EXPECT_EQ(QuestionLines("a\r\nb"), (Lines{"a\r", "b"}));
}

}  // namespace
