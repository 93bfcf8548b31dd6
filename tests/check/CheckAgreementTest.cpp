// The checker reads what the editor's load reads, on a file with every kind
// of problem the checker reports.
#include <gtest/gtest.h>

#include "TriviaCheck.h"
#include "TriviaTestSupport.h"

namespace {

std::string EveryProblem()
{
    std::string bytes = "quembar trivia\r\n"
                        "/G/Paris//Capital?\r\n"
                        "\r\n"
                        "not a question\n"
                        "/G/Paris//CAPITAL?\r"                         // a duplicate, after a lone CR
                        "~S~H2O~water~~What is~the formula?~~Think\n"  // two lines and a message
                        "/N/1/2/3/4/5/6/7//Count?\r\n";                // seven answers
    std::string cut = "/c/a//q";
    cut.resize(MaxLineBytes, ' ');
    bytes += cut + "/d/b//rest of the cut line\n";
    // Read whole, as no CR LF before it leaves its LF to take a byte; too long to save.
    bytes += "/c/a//" + std::string(MaxLineBytes - 6, 'q') + "\n";
    for (int i = 0; i < MaxTriviaQuestions; ++i)
        bytes += "/c/a//question " + std::to_string(i) + "?\r\n";
    return bytes;
}

void ExpectSameQuestion(const TqmTriviaQuestion& checked, const TqmTriviaQuestion& loaded, std::size_t index)
{
    EXPECT_EQ(checked.Category(), loaded.Category()) << "question " << index;
    EXPECT_EQ(checked.Question(), loaded.Question()) << "question " << index;
    EXPECT_EQ(AnswersOf(checked), AnswersOf(loaded)) << "question " << index;
    EXPECT_EQ(checked.Message(), loaded.Message()) << "question " << index;
    EXPECT_EQ(checked.Delimiter, loaded.Delimiter) << "question " << index;
}

TEST(CheckAgreement, TheCheckerReadsTheQuestionsTheEditorLoads)
{
    const TqmTempFolder folder;
    const std::string path = folder.Path("set.trivia");
    WriteBytes(path, EveryProblem());

    const TqmFileCheck check = CheckTriviaFile(TFileName(path));
    TqmQuestionList loaded;
    const TqmLoadResult load = LoadTrivia(loaded, TFileName(path), false);

    // Every kind of finding is there, so the comparison covers each.
    EXPECT_TRUE(check.extended);
    EXPECT_GT(check.notQuestions.count, 0u);
    EXPECT_GT(check.cutLines.count, 0u);
    EXPECT_GT(check.beyondLimit.count, 0u);
    EXPECT_FALSE(check.duplicates.empty());
    EXPECT_FALSE(check.incompatible.empty());
    EXPECT_FALSE(check.saveRefusal.empty());
    EXPECT_EQ(check.saveRefusalLine, 9u);  // the line read whole but too long to save

    EXPECT_EQ(load.status, TqmLoadStatus::Partial);
    EXPECT_EQ(load.skippedLineCount, check.notQuestions.count);
    EXPECT_EQ(load.skippedLines, check.notQuestions.lines);
    EXPECT_EQ(load.cutLineCount, check.cutLines.count);
    EXPECT_EQ(load.cutLines, check.cutLines.lines);
    ASSERT_EQ(check.questions.size(), loaded.size());
    for (std::size_t i = 0; i < loaded.size(); ++i)
        ExpectSameQuestion(*check.questions[i], *loaded[i], i);
}

// A line too long for the reader, no question and cut into pieces that are
// no questions either, counts once for the editor's load and for the checker.
TEST(CheckAgreement, ACutLineOfNoQuestionCountsOnce)
{
    const TqmTempFolder folder;
    const std::string path = folder.Path("set.trivia");
    WriteBytes(path, "/c/a//q?\r\n" + std::string(2 * MaxLineBytes + 904, 'x') + "\r\n/c/b//r?\r\n");

    const TqmFileCheck check = CheckTriviaFile(TFileName(path));
    TqmQuestionList loaded;
    const TqmLoadResult load = LoadTrivia(loaded, TFileName(path), false);

    EXPECT_EQ(load.skippedLineCount, 1u);
    EXPECT_EQ(load.skippedLines, std::vector<std::size_t>{2});
    EXPECT_EQ(check.notQuestions.count, load.skippedLineCount);
    EXPECT_EQ(check.notQuestions.lines, load.skippedLines);
    EXPECT_EQ(check.cutLines.count, load.cutLineCount);
    EXPECT_EQ(check.cutLines.lines, load.cutLines);
    EXPECT_EQ(check.questions.size(), loaded.size());
    EXPECT_EQ(check.ProblemCount(), 2u);  // the line not a question, and the same line cut
}

}  // namespace
