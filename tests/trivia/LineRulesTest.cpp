// The writer's quick test of a question, asked with the facts of its texts
// as a reader finds them, holds to what the writer itself decides.
#include "TriviaTestSupport.h"

#include "TriviaLineFormat.h"
#include "TriviaLineRules.h"
#include "TriviaWrite.h"

#include <gtest/gtest.h>

namespace {

// The facts of q's texts, found the plain way.
TqmLineFacts FactsOf(const TqmTriviaQuestion& q)
{
    // Sums the bytes of every text, notes whether any text holds either delimiter, and flags a
    // stray line break: a CR anywhere, or an LF outside the question.
    TqmLineFacts facts;
    std::vector<std::string_view> texts{q.Category(), q.Question(), q.Message()};
    for (int i = 0; i < q.AnswerCount(); ++i)
        texts.push_back(q.Answer(i));
    facts.answers = static_cast<std::size_t>(q.AnswerCount());
    for (const std::string_view text : texts) {
        facts.textBytes += text.size();
        facts.firstDelimiter = facts.firstDelimiter || text.find(TriviaFirstDelimiter) != std::string_view::npos;
        facts.secondDelimiter = facts.secondDelimiter || text.find(TriviaSecondDelimiter) != std::string_view::npos;
        // The data pointers are compared rather than the contents, because the question may equal
        // another text by value. Only the question's own bytes may hold an LF.
        const bool lineFeedAllowed = text.data() == q.Question().data();
        facts.strayLineBreak = facts.strayLineBreak || text.find('\r') != std::string_view::npos ||
                               (!lineFeedAllowed && text.find('\n') != std::string_view::npos);
    }
    return facts;
}

struct LineRuleCase {
    const char* name;
    std::string category;
    std::string question;
    std::vector<std::string> answers;
    std::string message;
    bool surelyWritten;
};

class LineRules : public testing::TestWithParam<LineRuleCase> {};

TEST_P(LineRules, SurelyWrittenOnlyWhereTheWriterTakesIt)
{
    const LineRuleCase& c = GetParam();
    const auto q = MakeQuestion(c.category, c.question, c.answers, c.message);
    // A true answer must be backed by the writer, which must then refuse nothing. A false answer
    // only means the writer has to be asked, so it is not checked against the writer.
    EXPECT_EQ(TriviaSurelyWritten(FactsOf(*q)), c.surelyWritten);
    if (c.surelyWritten) {
        EXPECT_EQ(TriviaQuestionRefusal(*q, 0), "");
    }
}

// A question of one answer "a" whose line bound is MaxRecordBytes plus over.
std::string QuestionOfBound(int over)
{
    // Gives MaxRecordBytes - 8 + over bytes of 'q'. Over 0 makes the line exactly the bound and
    // over 1 one byte past it.
    return std::string(static_cast<std::size_t>(MaxRecordBytes - 8 + over), 'q');
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, LineRules, testing::Values(
    LineRuleCase{"Plain", "c", "q", {"a", "b"}, "m", true},
    LineRuleCase{"LineOfTheBoundExactly", "", QuestionOfBound(0), {"a"}, "", true},
    LineRuleCase{"LineOneByteOverTheBound", "", QuestionOfBound(1), {"a"}, "", false},
    LineRuleCase{"FirstDelimiterAloneLeavesTheSecond", "a/b", "q", {"x"}, "", true},
    LineRuleCase{"SecondDelimiterAloneLeavesTheFirst", "", "q", {"x\\y"}, "", true},
    LineRuleCase{"BothDelimitersAskTheWriter", "a/b", "q", {"x\\y"}, "", false},
    LineRuleCase{"LineFeedInTheQuestion", "", "two\nlines", {"a"}, "", true},
    LineRuleCase{"LineFeedInTheMessage", "", "q", {"a"}, "two\nlines", false},
    LineRuleCase{"CarriageReturnInAnAnswer", "", "q", {"a\rb"}, "", false}
), CaseName);
// clang-format on

TEST(LineRules, DelimitersAreTheWritersFirstTwo)
{
    // The delimiters that FactsOf searches for must be the first two candidates the writer tries.
    EXPECT_EQ(DelimiterCandidates()[0], static_cast<unsigned char>(TriviaFirstDelimiter));
    EXPECT_EQ(DelimiterCandidates()[1], static_cast<unsigned char>(TriviaSecondDelimiter));
}

}  // namespace
