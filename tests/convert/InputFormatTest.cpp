// The format a file is imported as: the chooser's, else the ending's, and a
// spreadsheet's header tells csv from tsv whatever the ending says.
#include "ConvertFile.h"
#include "TriviaTestSupport.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: chosen is the format the user picked, empty when none; file is the name
// whose ending is looked at; firstBytes is the start of the file; format is the expected answer,
// empty when nothing fits.
struct InputFormatCase {
    const char* name;
    std::string chosen;
    std::string file;
    std::string firstBytes;
    std::string format;
};

class InputFormat : public testing::TestWithParam<InputFormatCase> {};

TEST_P(InputFormat, ComesFromChooserEndingOrHeader)
{
    const InputFormatCase& c = GetParam();
    // The table sets the order. A chosen format wins, as stars and trivia do, except that a chosen
    // csv still becomes tsv when the header holds tabs. With no choice, a first-line header that
    // names a question and an answer decides between csv and tsv over a csv, tsv or txt ending. A
    // header without an answer, or one on the second line, makes no spreadsheet. A yml ending
    // gives yaml despite a header.
    EXPECT_EQ(InputFormatOf(c.chosen, TFileName(c.file), c.firstBytes), c.format);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, InputFormat, testing::Values(
    InputFormatCase{"CsvByEnding", "", "a/quiz.csv", "question,answer\nq,a\n", "csv"},
    InputFormatCase{"TabsInACsvAreTsv", "", "quiz.csv", "question\tanswer\nq,r\ta\n", "tsv"},
    InputFormatCase{"CommasInATsvAreCsv", "", "quiz.tsv", "category,question,answer\n", "csv"},
    InputFormatCase{"SemicolonsAreCsv", "", "quiz", "Question;Answer;Message\r\n", "csv"},
    InputFormatCase{"ByteOrderMarkBeforeTheHeader", "", "export", "\xEF\xBB\xBFquestion\tother answers\n", "tsv"},
    InputFormatCase{"QuotedHeaderCells", "", "export.dat", "\"Question\",\"Answer 1\",\"note; extra\"\n", "csv"},
    InputFormatCase{"SpreadsheetSavedAsTxt", "", "export.txt", "question\tanswer\n", "tsv"},
    InputFormatCase{"TriviaTxtStaysTrivia", "", "set.txt", "/Cat/Ans//Question?\r\n", "trivia"},
    InputFormatCase{"TriviaWithCommasStaysTrivia", "", "set.trivia", "/a,b/Ans//Q, or not?\r\n", "trivia"},
    InputFormatCase{"HeaderWithoutAnswerIsNoSpreadsheet", "", "notes", "question,remark\n", ""},
    InputFormatCase{"NoEndingNoHeader", "", "notes", "just words\n", ""},
    InputFormatCase{"HeaderOnTheSecondLineDoesNotCount", "", "notes", "title\nquestion,answer\n", ""},
    InputFormatCase{"ChosenFormatWins", "stars", "quiz.csv", "question,answer\n", "stars"},
    InputFormatCase{"ChosenTriviaWins", "trivia", "export.txt", "question\tanswer\n", "trivia"},
    InputFormatCase{"ChosenCsvReadsTabs", "csv", "x", "question\tanswer\n", "tsv"},
    InputFormatCase{"YamlByEnding", "", "quiz.yml", "question,answer\n", "yaml"}
), CaseName);
// clang-format on

}  // namespace
