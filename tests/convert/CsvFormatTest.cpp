// CSV and TSV: the header taken by name, the separator detected, quoting,
// encodings and the records that cannot be taken whole.
#include "ConvertFormats.h"
#include "ConvertTestSupport.h"

#include "TriviaEncoding.h"
#include "TriviaText.h"

#include <gtest/gtest.h>

namespace {

// Each table row is checked twice: read whole through ExpectRead, and read in blocks of several
// sizes.
class CsvRead : public testing::TestWithParam<FormatReadCase> {};

TEST_P(CsvRead, TakesQuestionsAndReportsChanges)
{
    ExpectRead(GetParam());
}

// What reading bytes through an input in blocks of blockBytes gives, with the line of each question.
TqmFormatRead ReadInBlocks(const std::string& format, const std::string& bytes, TTextEncoding encoding,
                           std::size_t blockBytes, std::vector<std::size_t>& lines)
{
    TConvertSet set;
    set.encoding = encoding;
    TConvertReport report;
    TqmFormatRead read;
    // The bytes are wrapped as an input, and the reader is built with the separator and block
    // size, so ReadInput sees them blockBytes at a time. "tsv" selects a tab and any other name a
    // comma.
    TConvertBytesInput input(bytes);
    try {
        MakeCsvFormat(format == "tsv" ? '\t' : ',', blockBytes)->ReadInput(input, set, report);
    } catch (const EConvertError& error) {
        read.error = std::to_string(error.Line()) + ": " + error.what();
    }
    read.questions = DescribeAll(set.questions);
    read.notes = NotesOf(report);
    // Lines are copied out so callers can check one line number per question.
    lines = set.lines;
    return read;
}

// Read from a file, the input comes in blocks: every record read as the
// whole text reads it, wherever the blocks end.
TEST_P(CsvRead, ReadsTheSameInBlocksOfAnySize)
{
    const FormatReadCase& c = GetParam();
    // One-byte blocks split every UTF-8 character and every doubled quote; 1 << 20 holds each case
    // whole.
    for (const std::size_t blockBytes : {1, 2, 3, 5, 16, 64, 1 << 20}) {
        SCOPED_TRACE(blockBytes);
        std::vector<std::size_t> lines;
        const TqmFormatRead read = ReadInBlocks(c.format, c.input, c.encoding, blockBytes, lines);
        EXPECT_EQ(read.questions, c.questions);
        EXPECT_EQ(read.notes, c.notes);
        EXPECT_EQ(read.error, c.error);
        // Only the count is checked here, even when the read was refused partway.
        EXPECT_EQ(lines.size(), read.questions.size());
    }
}

// Short names for the encoding column of the tables.
constexpr auto U8 = TTextEncoding::Utf8;
constexpr auto W1252 = TTextEncoding::Windows1252;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, CsvRead, testing::Values(
    FormatReadCase{"ColumnsByNameInAnyOrder", "csv", "message,answer,question,category\nm,4,2+2,Math\n", U8, {"[Math] {2+2} <4> (m)"}, {}, ""},
    FormatReadCase{"HeaderNamesIgnoreCaseAndBlanks", "csv", " Question ,ANSWER\nq,a\n", U8, {"[] {q} <a> ()"}, {}, ""},
    FormatReadCase{"SemicolonDetected", "csv", "category;question;answer\nA,B;q;a\n", U8, {"[A,B] {q} <a> ()"}, {}, ""},
    FormatReadCase{"TabDetectedInCsv", "csv", "question\tanswer\nq,r\ta\n", U8, {"[] {q,r} <a> ()"}, {}, ""},
    FormatReadCase{"CommaDetectedInTsv", "tsv", "question,answer\nq\tr,a\n", U8, {"[] {q\tr} <a> ()"}, {}, ""},
    FormatReadCase{"QuotedSeparatorQuoteAndLineBreak", "csv", "question,answer\n\"a, \"\"b\"\"\r\nc\",x\n", U8, {"[] {a, \"b\"\nc} <x> ()"}, {}, ""},
    FormatReadCase{"OtherAnswersSplitOnBar", "csv", "question,answer,other answers\nq,a,b|c||d\n", U8, {"[] {q} <a> <b> <c> <d> ()"}, {}, ""},
    FormatReadCase{"FurtherAnswerColumns", "csv", "question,answer,answer,answer\nq,a,,c\n", U8, {"[] {q} <a> <c> ()"}, {}, ""},
    FormatReadCase{"CrLfRecordsAndNoFinalLineEnd", "csv", "question,answer\r\nq,a\r\nr,b", U8, {"[] {q} <a> ()", "[] {r} <b> ()"}, {}, ""},
    FormatReadCase{"ByteOrderMarkDropped", "csv", "\xEF\xBB\xBFquestion,answer\nq,a\n", U8, {"[] {q} <a> ()"}, {}, ""},
    FormatReadCase{"Windows1252WhenNotUtf8", "csv", "question,answer\nCaf\xE9,\x80\n", U8, {"[] {Caf\xC3\xA9} <\xE2\x82\xAC> ()"}, {}, ""},
    FormatReadCase{"Utf8AfterLongAsciiRuns", "csv", "question,answer\nan ASCII run longer than a block caf\xC3\xA9,\xE2\x82\xAC and \xF0\x9F\x98\x80 after a run of ASCII\n", U8, {"[] {an ASCII run longer than a block caf\xC3\xA9} <\xE2\x82\xAC and \xF0\x9F\x98\x80 after a run of ASCII> ()"}, {}, ""},
    FormatReadCase{"Windows1252WhenOverlongAfterLongAsciiRuns", "csv", "question,answer\nan ASCII run longer than a block,a \xC0\xAF\n", U8, {"[] {an ASCII run longer than a block} <a \xC3\x80\xC2\xAF> ()"}, {}, ""},
    FormatReadCase{"Windows1252WhenCutShortAtTheEnd", "csv", "question,answer\nan ASCII run longer than a block,caf\xC3\xA9 \xE2\x82", U8, {"[] {an ASCII run longer than a block} <caf\xC3\x83\xC2\xA9 \xC3\xA2\xE2\x80\x9A> ()"}, {}, ""},
    FormatReadCase{"Utf8HeldInWindows1252", "csv", "question,answer\nCaf\xC3\xA9,\xE2\x82\xAC\n", W1252, {"[] {Caf\xE9} <\x80> ()"}, {}, ""},
    FormatReadCase{"CharacterWithoutByteLeftOut", "csv", "question,answer\nsnow\xE2\x98\x83man,a\n", W1252, {"[] {snowman} <a> ()"}, {"2: characters without a byte in Windows-1252 are left out: \xE2\x98\x83"}, ""},
    FormatReadCase{"LineBreakInOneLineField", "csv", "category,question,answer\n\"a\nb\",q,\"x\r\ny\"\n", U8, {"[a b] {q} <x y> ()"}, {"2: the line breaks of the category become spaces", "2: the line breaks of the answer become spaces"}, ""},
    FormatReadCase{"RecordsWithoutAnswerOrQuestion", "csv", "question,answer\n\"two\nlines\",\nq,a\n,b\n", U8, {"[] {q} <a> ()"}, {"2: no answer: the question is left out", "5: no question text: the question is left out"}, ""},
    FormatReadCase{"UnknownColumnAndExtraCell", "csv", "question,answer,difficulty\nq,a,hard,more\nr,b,,\n", U8, {"[] {q} <a> ()", "[] {r} <b> ()"}, {"2: the column \"difficulty\" is not held: left out", "2: a cell beyond the header's columns is left out"}, ""},
    FormatReadCase{"EmptyRowsSkipped", "csv", "question,answer\n\n,\nq,a\n", U8, {"[] {q} <a> ()"}, {}, ""},
    FormatReadCase{"QuoteInsideUnquotedCell", "csv", "question,answer\n5\" disk,a\"b\n", U8, {"[] {5\" disk} <a\"b> ()"}, {}, ""},
    FormatReadCase{"LongCellsEndedAnywhereInAWord", "csv", "question,answer,answer\nwhat is the longest river,the nile is,\"it, surely\"\n\"quoted, and long enough\",a,b\n", U8, {"[] {what is the longest river} <the nile is> <it, surely> ()", "[] {quoted, and long enough} <a> <b> ()"}, {}, ""},
    FormatReadCase{"TextAfterClosingQuoteKept", "csv", "question,answer,answer\n\"ab\"cd,\"a\"\"b\"c,\"\"x\n", U8, {"[] {abcd} <a\"bc> <x> ()"}, {}, ""},
    FormatReadCase{"QuotedLineBreaksCounted", "csv", "question,answer\n\"one\ntwo\nthree\",a\nq,\n\"x\r\ny\",b\nr,\n", U8, {"[] {one\ntwo\nthree} <a> ()", "[] {x\ny} <b> ()"}, {"5: no answer: the question is left out", "8: no answer: the question is left out"}, ""},
    FormatReadCase{"BlanksTrimmedEmptyAnswersLeftOut", "csv", "category,question,answer,answer,message\n  c , q\t, a ,  , m \n", W1252, {"[c] {q} <a> (m)"}, {}, ""},
    FormatReadCase{"Utf8LeftOutAmongHeldCharacters", "csv", "category,question,answer\nCaf\xC3\xA9,\xC3\xA9t\xC3\xA9 \xE2\x98\x83,\xE2\x82\xAC\n", W1252, {"[Caf\xE9] {\xE9t\xE9} <\x80> ()"}, {"2: characters without a byte in Windows-1252 are left out: \xE2\x98\x83"}, ""},
    FormatReadCase{"UnclosedQuoteNamesItsLine", "csv", "question,answer\nq,a\nr,\"b\nc\n", U8, {"[] {q} <a> ()"}, {}, "3: a quoted field opened on this line is never closed"},
    FormatReadCase{"UnclosedQuoteAfterWindows1252", "csv", "question,answer\ncaf\xE9,a\nr,\"b\nc\n", U8, {"[] {caf\xC3\xA9} <a> ()"}, {}, "3: a quoted field opened on this line is never closed"},
    FormatReadCase{"HeaderWithoutQuestion", "csv", "category,answer\nc,a\n", U8, {}, {}, "1: the header names no question column or no answer column"},
    FormatReadCase{"EmptyInput", "csv", "", U8, {}, {}, "1: no header row"}
), CaseName);
// clang-format on

// Every byte from 33 to 255 in Windows-1252, as a quoted UTF-8 cell.
std::string EveryByteCell()
{
    // Each byte is mapped through Windows1252ToChar and appended as UTF-8; byte 0xE9 gives é,
    // appended as C3 A9.
    std::string text;
    for (int byte = 33; byte <= 255; ++byte)
        AppendUtf8(text, Windows1252ToChar(static_cast<unsigned char>(byte)));
    // The range includes the quote (34) and the comma (44). Doubling quotes and wrapping the text
    // in quotes keeps it as one CSV cell.
    return "\"" + ReplaceAll(text, "\"", "\"\"") + "\"";
}

// Reads copies of rows that hold what the reader marks, after a header
// made longer by shift, and checks every question and every refusal.
void ExpectRowsRead(std::size_t shift, std::size_t copies)
{
    // Five rows over six lines, since the second holds a quoted line break. In order: a quoted
    // answer with a comma and doubled quotes; a line break and UTF-8; the EveryByteCell question;
    // a 2100-byte question; plain ASCII.
    const std::string rows = std::string("Caf\xC3\xA9,a/b\\c d,x,\"y, \"\"z\"\"\",km/h,\n") +
                             ",\"two\nlines \xC3\xBC\",\xE2\x82\xAC,,m,\n" + "," + EveryByteCell() + ",a,,,\n" + "," +
                             std::string(2100, 'q') + ",a,,,\n" + "plain,ascii only/,yes,,\\,\n";
    // The shift x's only lengthen the last header name. That column is not held, but every row
    // leaves it empty, so it brings no note.
    std::string input = "category,question,answer,answer,message,note" + std::string(shift, 'x') + "\n";
    std::vector<std::string> questions;
    std::vector<std::string> notes;
    for (std::size_t copy = 0; copy < copies; ++copy) {
        input += rows;
        questions.insert(questions.end(), {"[Caf\xE9] {a/b\\c d} <x> <y, \"z\"> (km/h)",
                                           "[] {two\nlines \xFC} <\x80> (m)", "[plain] {ascii only/} <yes> (\\)"});
        // Six lines a copy; two questions of it taken before those refused.
        const std::string line = std::to_string(5 + 6 * copy);
        // The number is one more than the questions taken so far, so both refused rows of a copy
        // share it. Copy 0 takes two and names question 3; copy 1 starts after three and names
        // question 6.
        const std::string question = "question " + std::to_string(3 + 3 * copy);
        notes.push_back(line + ": the question is left out: " + question +
                        " holds every character from 33 to 255, so no delimiter is left for it.");
        notes.push_back(std::to_string(6 + 6 * copy) + ": the question is left out: " + question +
                        " makes a line of 2106 bytes; a line holds at most 2047.");
    }
    // Read as Windows-1252, so the UTF-8 é and € come back as the bytes E9 and 80, as the expected
    // questions show.
    const TqmFormatRead read = ReadFormat("csv", input, TTextEncoding::Windows1252);
    EXPECT_EQ(read.questions, questions);
    EXPECT_EQ(read.notes, notes);
    EXPECT_EQ(read.error, "");
    // Blocks that end inside quoted line breaks, doubled quotes and characters.
    std::vector<std::size_t> lines;
    // The block size grows with the shift too, so each shift moves the block ends relative to the
    // rows.
    const TqmFormatRead inBlocks = ReadInBlocks("csv", input, TTextEncoding::Windows1252, 61 + shift, lines);
    EXPECT_EQ(inBlocks.questions, questions);
    EXPECT_EQ(inBlocks.notes, notes);
}

// The reader looks at its input in blocks: each row read the same wherever
// its bytes fall in them, and a question the writer refuses still left out.
TEST(CsvReadAnywhere, EveryRowReadTheSameWhereverItStarts)
{
    // 131 shifts, each with its own header length and block size of 61 + shift.
    for (std::size_t shift = 0; shift <= 130; ++shift) {
        SCOPED_TRACE(shift);
        ExpectRowsRead(shift, 1);
    }
}

// An input of many blocks: rows that begin in one and end in the next.
TEST(CsvReadAnywhere, RowsAcrossTheReadersWindowsReadTheSame)
{
    // Forty copies, some 240 lines, so many rows start in one block and end in the next.
    for (const std::size_t shift : {0, 1, 31, 63}) {
        SCOPED_TRACE(shift);
        ExpectRowsRead(shift, 40);
    }
}

// A table row: how many ASCII rows come first, then the row holding a byte that is no UTF-8, and
// how that row's question is described.
struct LateWindows1252Case {
    const char* name;
    std::size_t rowsBefore;  // rows of ASCII before the row with a byte that is no UTF-8
    std::string lateRow;     // that row, its line end included
    std::string lateQuestion;
};

class CsvReadLateWindows1252 : public testing::TestWithParam<LateWindows1252Case> {};

// A byte that is no UTF-8 found after rows, and blocks, read as UTF-8 already:
// every row read once, all of them as Windows-1252, each at its line.
TEST_P(CsvReadLateWindows1252, ReadsEveryRowOnceAsWindows1252)
{
    const LateWindows1252Case& c = GetParam();
    std::string input = "question,answer,note\n";
    std::vector<std::string> questions;
    std::vector<std::string> notes;
    std::vector<std::size_t> lines;
    const auto expectRow = [&](std::string question) {
        lines.push_back(lines.size() + 2);
        questions.push_back(std::move(question));
        notes.push_back(std::to_string(lines.back()) + ": the column \"note\" is not held: left out");
    };
    for (std::size_t row = 0; row < c.rowsBefore; ++row) {
        input += "q" + std::to_string(row) + ",a,n\n";
        expectRow("[] {q" + std::to_string(row) + "} <a> ()");
    }
    input += c.lateRow;
    expectRow(c.lateQuestion);
    // UTF-8 after it is two Windows-1252 characters.
    input += "after \xC3\xA9,b,n";
    expectRow("[] {after \xC3\xA9} <b> ()");

    TConvertSet set;
    set.encoding = W1252;
    TConvertReport report;
    // Read whole first, with the lines checked exactly; then the same input is read in blocks.
    MakeConvertFormat("csv")->Read(input, set, report);
    EXPECT_EQ(DescribeAll(set.questions), questions);
    EXPECT_EQ(set.lines, lines);
    EXPECT_EQ(NotesOf(report), notes);
    // Seven-byte blocks put the late byte several blocks after the start even with no rows before
    // it.
    for (const std::size_t blockBytes : {7, 4096, 1 << 20}) {
        SCOPED_TRACE(blockBytes);
        std::vector<std::size_t> linesInBlocks;
        const TqmFormatRead read = ReadInBlocks("csv", input, W1252, blockBytes, linesInBlocks);
        EXPECT_EQ(read.questions, questions);
        EXPECT_EQ(linesInBlocks, lines);
        EXPECT_EQ(read.notes, notes);
    }
}

// A note cell longer than the reader's blocks, read past them without marks.
const std::string LongNote = "\"say \"\"" + std::string(40000, 'x') + " caf\xE9\"\"\"";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, CsvReadLateWindows1252, testing::Values(
    LateWindows1252Case{"InTheFirstRow", 0, "caf\xE9,a,n\n", "[] {caf\xE9} <a> ()"},
    LateWindows1252Case{"AfterOneRow", 1, "q,caf\xE9,n\n", "[] {q} <caf\xE9> ()"},
    LateWindows1252Case{"AfterManyBlocks", 3000, "caf\xE9,\x80,n\n", "[] {caf\xE9} <\x80> ()"},
    LateWindows1252Case{"ALeadByteCutShortByALineEnd", 3000, "caf\xC3,a,n\n", "[] {caf\xC3} <a> ()"},
    LateWindows1252Case{"ALeadEndingABlockBeforeALineEnd", 0, "q,a," + std::string(16358, 'x') + "\xC3\n", "[] {q} <a> ()"},
    LateWindows1252Case{"InACellReadPastTheBlocks", 3000, "q,a," + LongNote + "\n", "[] {q} <a> ()"}
), CaseName);
// clang-format on

struct CsvWriteCase {
    // A table row: the format, the questions to write, the encoding they are held in, and the
    // exact bytes expected.
    const char* name;
    const char* format;
    std::vector<TqmTriviaQuestion> questions;
    TTextEncoding encoding;
    std::string output;
};

class CsvWrite : public testing::TestWithParam<CsvWriteCase> {};

// In these rows CSV and TSV start with the byte order mark and end records in CRLF; text held in
// Windows-1252 comes out as UTF-8, in YAML too.
TEST_P(CsvWrite, WritesEveryFieldQuotedWhereNeeded)
{
    const CsvWriteCase& c = GetParam();
    const TqmFormatWrite written = WriteFormat(c.format, c.questions, c.encoding);
    EXPECT_EQ(written.output, c.output);
    // Every row holds only what the format keeps, so no write may report a change.
    EXPECT_EQ(written.notes, std::vector<std::string>());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, CsvWrite, testing::Values(
    CsvWriteCase{"Plain", "csv", {Q("c", "q", {"a"})}, U8, "\xEF\xBB\xBF" "category,question,answer,message\r\nc,q,a,\r\n"},
    CsvWriteCase{"AnswerColumnsForTheMost", "csv", {Q("", "q", {"a", "b", "c"}, "m"), Q("", "r", {"x"})}, U8, "\xEF\xBB\xBF" "category,question,answer,answer,answer,message\r\n,q,a,b,c,m\r\n,r,x,,,\r\n"},
    CsvWriteCase{"SeparatorQuoteAndLineBreakQuoted", "csv", {Q("a,b", "two\nlines", {"5\" disk", "x;y\tz"})}, U8, "\xEF\xBB\xBF" "category,question,answer,answer,message\r\n\"a,b\",\"two\nlines\",\"5\"\" disk\",x;y\tz,\r\n"},
    CsvWriteCase{"TabQuotedInTsv", "tsv", {Q("a,b", "q", {"x\ty"})}, U8, "\xEF\xBB\xBF" "category\tquestion\tanswer\tmessage\r\na,b\tq\t\"x\ty\"\t\r\n"},
    CsvWriteCase{"Windows1252WrittenAsUtf8", "csv", {Q("", "Caf\xE9", {"\x80", "\x81"})}, W1252, "\xEF\xBB\xBF" "category,question,answer,answer,message\r\n,Caf\xC3\xA9,\xE2\x82\xAC,\xC2\x81,\r\n"},
    CsvWriteCase{"YamlWindows1252WrittenAsUtf8", "yaml", {Q("", "Caf\xE9 au lait, \x80 3 and \x93more\x94", {"\xFF an ASCII run longer than a word \x9F", "plain"})}, W1252, "Caf\xC3\xA9 au lait, \xE2\x82\xAC 3 and \xE2\x80\x9Cmore\xE2\x80\x9D:\n  - \xC3\xBF an ASCII run longer than a word \xC5\xB8\n  - plain\n"}
), CaseName);
// clang-format on

}  // namespace
