/*
 * Tests the helpers that find repeated questions and that check the Jorvex limits. DuplicateKey
 * folds a question into the key that equal questions share. It is checked against table cases and
 * against PlainKey over thousands of generated texts. FirstOfDuplicates maps each question to the
 * first question with the same key, and DuplicateGroups turns that map into groups. JorvexReasons
 * lists why a question breaks the limits and must agree with IsCompatibleQuestion.
 */
#include "TriviaAnalysis.h"
#include "TriviaTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct KeyCase {
    const char* name;
    std::string question;
    std::string key;
};

class DuplicateKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(DuplicateKeys, Fold)
{
    // The key trims control bytes and spaces at both ends, turns each run of spaces, CR and LF
    // into one space, and lowers only A to Z. Tabs inside the text stay.
    EXPECT_EQ(DuplicateKey(GetParam().question), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DuplicateKeys,
    testing::Values(KeyCase{"Trimmed", " \t Capital of France? \x01", "capital of france?"},
                    KeyCase{"RunsOfSpacesAndBreaks", "What  is\n \r\nTHIS?", "what is this?"},
                    KeyCase{"OnlyAToZFolded", "\xC4PFEL \xC9T\xC9", "\xC4pfel \xC9t\xC9"},
                    KeyCase{"TabInsideStays", "a\tb", "a\tb"},
                    KeyCase{"DelIsNotSpace",
                            "\x7f"
                            "A\x7f",
                            "\x7f"
                            "a\x7f"},
                    KeyCase{"Blank", " \n ", ""},
                    // Long enough to be taken sixteen bytes at a time, with runs across those blocks.
                    KeyCase{"LongText",
                            "Which RIVER flows through\r\nthe   capital of  FRANCE, and which through ROME?",
                            "which river flows through the capital of france, and which through rome?"}),
    CaseName);

// The rule read plainly, against which texts of every length are held.
std::string PlainKey(std::string_view question)
{
    std::string key;
    // gap marks a run of spaces or breaks. The single space is written only before the next kept
    // byte, so a run of any length becomes one space.
    bool gap = false;
    for (const char c : TrimView(question)) {
        if (c == ' ' || c == '\n' || c == '\r') {
            gap = true;
            continue;
        }
        if (gap)
            key += ' ';
        gap = false;
        key += LowerAsciiChar(c);
    }
    return key;
}

TEST(DuplicateKeysOfEveryLength, FollowThePlainRule)
{
    // Letters either side of A to Z, every kind of space, a byte above 127.
    constexpr std::string_view Bytes = "aAzZ@[`{ \n\r\t\x01\xC4";
    // A fixed seed gives the same 4000 texts on every run, so a failure repeats. Unsigned
    // arithmetic wraps on overflow, which is defined.
    unsigned seed = 1;
    for (int round = 0; round < 4000; ++round) {
        // Lengths cycle through 0 to 69, so each length is tried about 57 times.
        std::string text(static_cast<std::size_t>(round % 70), ' ');
        for (char& c : text) {
            seed = seed * 1103515245u + 12345u;
            // The upper bits pick the byte, because the low bits of this kind of generator repeat
            // with a short period.
            c = Bytes[(seed >> 16) % Bytes.size()];
        }
        // ASSERT stops at the first mismatch and names the round, which with the fixed seed
        // recreates the text.
        ASSERT_EQ(DuplicateKey(text), PlainKey(text)) << "round " << round;
    }
}

// Only the question text counts for duplicates, so the category and the single answer are fixed.
TqmQuestionList QuestionsOf(const std::vector<std::string>& texts)
{
    TqmQuestionList list;
    for (const std::string& text : texts)
        list.push_back(MakeQuestion("", text, {"answer"}));
    return list;
}

struct DuplicateCase {
    const char* name;
    std::vector<std::string> questions;
    // firstOf[i] is the index of the first question whose key equals that of question i, or i
    // itself when none comes earlier. groups holds only keys shared by two or more questions.
    std::vector<int> firstOf;
    std::vector<std::vector<int>> groups;
};

class Duplicates : public testing::TestWithParam<DuplicateCase> {};

TEST_P(Duplicates, Group)
{
    const DuplicateCase& c = GetParam();
    // In LaterOnesPointToTheFirst, " q" and "q\r\n" fold to q like Q and get 0, while "q q"
    // matches "Q\nQ" and gets 3. That gives groups {0, 2, 4} and {3, 5}.
    const std::vector<int> firstOf = FirstOfDuplicates(QuestionsOf(c.questions));
    EXPECT_EQ(firstOf, c.firstOf);
    EXPECT_EQ(DuplicateGroups(firstOf), c.groups);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Duplicates,
    testing::Values(DuplicateCase{"Empty", {}, {}, {}},
                    DuplicateCase{"NoneAlike", {"a b", "a\tb", "ab", "a  b?"}, {0, 1, 2, 3}, {}},
                    DuplicateCase{"LaterOnesPointToTheFirst",
                                  {"Q", "x", " q", "Q\nQ", "q\r\n", "q q"},
                                  {0, 1, 0, 3, 0, 3},
                                  {{0, 2, 4}, {3, 5}}},
                    // The second group completes first; groups still follow their first questions.
                    DuplicateCase{"GroupsInOrderOfTheirFirst", {"x", "y", "Y", "X"}, {0, 1, 1, 0}, {{0, 3}, {1, 2}}}),
    CaseName);

// A full set of distinct questions, each followed later by a copy in
// capitals: nothing merges by accident in a crowded table.
TEST(DuplicatesInAFullSet, EachCopyPointsToItsOriginal)
{
    // Half the limit in originals and half in copies fills the table to MaxTriviaQuestions. The
    // copies differ by capitals and a double space, which the key folds away.
    constexpr int Distinct = MaxTriviaQuestions / 2;
    std::vector<std::string> texts;
    for (int i = 0; i < Distinct; ++i)
        texts.push_back("question " + std::to_string(i) + " of the set?");
    for (int i = 0; i < Distinct; ++i)
        texts.push_back("QUESTION  " + std::to_string(i) + " OF THE SET?");
    const std::vector<int> firstOf = FirstOfDuplicates(QuestionsOf(texts));
    for (int i = 0; i < 2 * Distinct; ++i)
        ASSERT_EQ(firstOf[static_cast<std::size_t>(i)], i % Distinct) << "question " << i;
}

struct JorvexCase {
    const char* name;
    std::string question;
    int answers;
    std::string message;
    std::string reasons;
};

class JorvexLimits : public testing::TestWithParam<JorvexCase> {};

TEST_P(JorvexLimits, Reasons)
{
    const JorvexCase& c = GetParam();
    const TqmTriviaQuestion q = QuestionWithAnswers(c.question, c.answers, c.message);
    const TqmJorvexReasons reasons = JorvexReasons(q);
    // Reasons come in a fixed order, lines, then message, then answers, joined by a comma and
    // space, as the Everything row shows. A blank message counts as none, and six answers still
    // pass.
    EXPECT_EQ(reasons.Text(), c.reasons);
    // Compatible must agree with IsCompatibleQuestion and must hold exactly when no reason is
    // given.
    EXPECT_EQ(reasons.Compatible(), IsCompatibleQuestion(q));
    EXPECT_EQ(reasons.Compatible(), c.reasons.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JorvexLimits,
    testing::Values(JorvexCase{"Compatible", "Q", 1, "", ""}, JorvexCase{"SixAnswersBlankMessage", "Q", 6, " \t ", ""},
                    JorvexCase{"TwoLines", "What is\nthis?", 1, "", "2 lines"},
                    JorvexCase{"ThreeLinesOneEmpty", "a\n\nb", 1, "", "3 lines"},
                    JorvexCase{"Message", "Q", 1, " hint ", "has a message"},
                    JorvexCase{"SevenAnswers", "Q", 7, "", "7 answers"},
                    JorvexCase{"Everything", "a\nb", 9, "hint", "2 lines, has a message, 9 answers"}),
    CaseName);

}  // namespace
