// The formats that hold less than a trivia set: stars (one line, no category,
// no message), YAML (a file per category, no message) and blocks (one line),
// read and written.
#include "ConvertTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The two encodings the read cases use.
constexpr auto U8 = TTextEncoding::Utf8;
constexpr auto W1252 = TTextEncoding::Windows1252;

class FormatRead : public testing::TestWithParam<FormatReadCase> {};

TEST_P(FormatRead, TakesQuestionsAndReportsChanges)
{
    // Animals is the name whose category a YAML file's questions take, so YAML cases show
    // [Animals]. Stars give no category. Blocks take theirs from a Category line that holds only
    // for its own block, as BlocksWithoutAnswer shows with [] for r.
    ExpectRead(GetParam(), "Animals");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, FormatRead, testing::Values(
    FormatReadCase{"StarsLine", "stars", "What barks?*dog*a dog\r\n\r\nWhat purrs?*cat", U8, {"[] {What barks?} <dog> <a dog> ()", "[] {What purrs?} <cat> ()"}, {}, ""},
    FormatReadCase{"StarsWithoutAnswer", "stars", "q*a\nno answer here\nr**b\n", U8, {"[] {q} <a> ()", "[] {r} <b> ()"}, {"2: no answer: the question is left out"}, ""},
    FormatReadCase{"StarsMarkBeforeWindows1252IsText", "stars", "\xEF\xBB\xBF" "Caf\xE9*x\n", U8, {"[] {\xC3\xAF\xC2\xBB\xC2\xBF" "Caf\xC3\xA9} <x> ()"}, {}, ""},
    FormatReadCase{"StarsWindows1252", "stars", "Caf\xE9*\x80\n", W1252, {"[] {Caf\xE9} <\x80> ()"}, {}, ""},
    FormatReadCase{"StarsUtf8IntoWindows1252", "stars", "Caf\xC3\xA9*\xE2\x98\x83*x\n", W1252, {"[] {Caf\xE9} <x> ()"}, {"1: characters without a byte in Windows-1252 are left out: \xE2\x98\x83"}, ""},
    FormatReadCase{"BlocksEveryField", "blocks", "# a comment\nCategory: Animals\nQuestion: What barks?\nAnswer: dog\nAnswer:  a dog \nComment: easy\n\n\nQuestion: q2\r\nAnswer: x", U8, {"[Animals] {What barks?} <dog> <a dog> (easy)", "[] {q2} <x> ()"}, {}, ""},
    FormatReadCase{"BlocksRegexpAndStrayLine", "blocks", "Question: q\nAnswer: a\nRegexp: d.g\nwhat\n", U8, {"[] {q} <a> ()"}, {"3: a Regexp line is not held: left out", "4: a line of no known kind is left out"}, ""},
    FormatReadCase{"BlocksWithoutAnswer", "blocks", "Category: c\nQuestion: q\n\nQuestion: r\nAnswer: b", U8, {"[] {r} <b> ()"}, {"2: no answer: the question is left out"}, ""},
    FormatReadCase{"BlocksWithoutBlankLineBetween", "blocks", "Question: q\nAnswer: a\nQuestion: r\nAnswer: b\n", U8, {"[] {q} <a> ()", "[] {r} <b> ()"}, {}, ""},
    FormatReadCase{"BlocksWindows1252UnlessUtf8", "blocks", "Question: Caf\xE9\nAnswer: x\n", U8, {"[] {Caf\xC3\xA9} <x> ()"}, {}, ""},
    FormatReadCase{"YamlListOfAnswers", "yaml", "What is 2+2?:\n  - 4\n  - four\n", U8, {"[Animals] {What is 2+2?} <4> <four> ()"}, {}, ""},
    FormatReadCase{"YamlQuotedLooksLikeOtherTypes", "yaml", "q:\n  - Off\n  - 'yes'\n  - \"1e3\"\n  - \"null\"\n", U8, {"[Animals] {q} <Off> <yes> <1e3> <null> ()"}, {}, ""},
    FormatReadCase{"YamlSettingsKeysKept", "yaml", "AUTHOR: someone\nCONFIG:\n  max: 3\nq:\n  - a\n", U8, {"[Animals] {q} <a> ()"}, {}, ""},
    FormatReadCase{"YamlSingleAnswer", "yaml", "q: a\n", U8, {"[Animals] {q} <a> ()"}, {}, ""},
    FormatReadCase{"YamlAnswerNotText", "yaml", "q:\n  - a\n  - [b, c]\nr:\n", U8, {"[Animals] {q} <a> ()"}, {"3: an answer that is not text is left out", "4: no answer: the question is left out"}, ""},
    FormatReadCase{"YamlByteOrderMarkAndEmptyFile", "yaml", "\xEF\xBB\xBF", U8, {}, {}, ""},
    FormatReadCase{"YamlNotAMapping", "yaml", "- a\n- b\n", U8, {}, {}, "1: not a mapping of questions to their answers"},
    FormatReadCase{"YamlNotUtf8NamesItsLine", "yaml", "q:\n  - a\n  - Caf\xE9\n", U8, {}, {}, "3: not valid UTF-8"},
    FormatReadCase{"YamlControlCharacterNamesItsLine", "yaml", "q:\n  - \"a\\x01\"\n  - b\x01\n", U8, {}, {}, "3: a control character, which YAML holds only as an escape"},
    FormatReadCase{"YamlDeleteAfterLongLinesOfEveryEndNamesItsLine", "yaml", "q:\r\n  - an answer longer than a block\r  - caf\xC3\xA9 \xC2\xA9 \xEF\xBF\xBD\n  - b\x7F\n", U8, {}, {}, "4: a control character, which YAML holds only as an escape"},
    FormatReadCase{"YamlC1ControlNamesItsLine", "yaml", "q:\n  - an answer that holds a C1 control \xC2\x9F\n", U8, {}, {}, "2: a control character, which YAML holds only as an escape"},
    FormatReadCase{"YamlNoncharacterNamesItsLine", "yaml", "q:\n  - a\n  - an answer longer than a block \xEF\xBF\xBF\n", U8, {}, {}, "3: a control character, which YAML holds only as an escape"},
    FormatReadCase{"YamlCharactersBesideControlsTaken", "yaml", "q:\n  - caf\xC3\xA9 \xC2\xA9 and a longer answer \xEF\xBF\xBD\tend\n", U8, {"[Animals] {q} <caf\xC3\xA9 \xC2\xA9 and a longer answer \xEF\xBF\xBD\tend> ()"}, {}, ""},
    FormatReadCase{"YamlEscapedNextLineAndNoBreakSpaceInUtf8", "yaml", "q:\n  - \"a\\Nb\\_c\"\n", U8, {"[Animals] {q} <a\xC2\x85" "b\xC2\xA0" "c> ()"}, {}, ""},
    FormatReadCase{"YamlQuotedLinesAndEscapes", "yaml", "\"two\\nlines \\\"q\\\"\":\n- \"a \\\\ b\"\n- caf\xC3\xA9\nr: s\n", U8, {"[Animals] {two\nlines \"q\"} <a \\ b> <caf\xC3\xA9> ()", "[Animals] {r} <s> ()"}, {}, ""},
    FormatReadCase{"YamlPlainAndQuotedRunsBetweenEscapes", "yaml", "a long question, asked plainly?:\n  - \"a \\\"quoted\\\" answer\\nand its second line \\\\\"\n  - \"1984\"\n  - p#q\n", U8, {"[Animals] {a long question, asked plainly?} <a \"quoted\" answer and its second line \\> <1984> <p#q> ()"}, {"1: the line breaks of the answer become spaces"}, ""},
    FormatReadCase{"YamlAnswersIndentedUnalike", "yaml", "q:\n  - a\n    - b\n", U8, {"[Animals] {q} <a - b> ()"}, {}, ""},
    FormatReadCase{"YamlMalformedNamesItsLine", "yaml", "q:\n  - a\nr: [b\n", U8, {}, {}, "4: end of sequence flow not found"}
), CaseName);
// clang-format on

// The questions of a plain list are added without the trivia writer's full
// check only where it surely takes them: those that hold its first two
// delimiters, alone or with the file's name, are kept, and one too long for
// a line is left out.
TEST(YamlWriterRefusals, OnlyQuestionsTheWriterRefusesLeftOut)
{
    const std::string input = "a/b?:\n  - \"c\\\\d\"\n" + std::string(2100, 'q') + ":\n  - a\ne\\f: g/h\n";
    // Read as Windows-1252 under the name x/y, whose slash goes into every category.
    const TqmFormatRead read = ReadFormat("yaml", input, TTextEncoding::Windows1252, "x/y");
    // The questions with slashes and backslashes are kept, so only the length rule leaves one out.
    EXPECT_EQ(read.questions, (std::vector<std::string>{"[x/y] {a/b?} <c\\d> ()", "[x/y] {e\\f} <g/h> ()"}));
    EXPECT_EQ(read.notes, (std::vector<std::string>{"3: the question is left out: question 2 makes a line of 2108 "
                                                    "bytes; a line holds at most 2047."}));
    // A question the writer would refuse becomes a note, not an error, so the rest of the file
    // still loads.
    EXPECT_EQ(read.error, "");
}

// One write case: the format, the questions to write, the exact bytes expected and the notes. Each
// note starts with the number the writer gives its question, 2 for the first.
struct FormatWriteCase {
    const char* name;
    const char* format;
    // Built with Q, which takes category, question, answers and an optional message, as the rows
    // use it.
    std::vector<TqmTriviaQuestion> questions;
    std::string output;
    // In StarsCannotWriteAStar a star drops a whole question or a single answer. A question whose
    // every answer is dropped goes too, so only q*c is written.
    std::vector<std::string> notes;
};

class FormatWrite : public testing::TestWithParam<FormatWriteCase> {};

TEST_P(FormatWrite, WritesAndReportsWhatIsNotHeld)
{
    const FormatWriteCase& c = GetParam();
    // Written in UTF-8 under the name Animals. For YAML that is the one category the file holds,
    // so YamlPlain gives no note while YamlOtherCategoryAndMessage reports Plants.
    const TqmFormatWrite written = WriteFormat(c.format, c.questions, TTextEncoding::Utf8, "Animals");
    // The bytes must match exactly. Stars end each line with CRLF, and blocks end each block with
    // a blank line. YAML lists answers as two spaces and a dash under the question key. Stars and
    // blocks expect single-byte output and note characters that have no byte, while YAML writes
    // the UTF-8 as given.
    EXPECT_EQ(written.output, c.output);
    // As the table shows, YAML quotes any answer that would read as a boolean, null, number, date
    // or time, such as Off, yes, 1e3, 0x1F or 2024-01-02. Look-alikes such as Offside, 3 feet and
    // 0x1G stay plain. It quotes a leading dash, a colon and space, or a space and hash, escapes
    // control characters as \x, and writes a repeated question only once.
    EXPECT_EQ(written.notes, c.notes);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, FormatWrite, testing::Values(
    FormatWriteCase{"StarsPlain", "stars", {Q("", "q", {"a", "b"})}, "q*a*b\r\n", {}},
    FormatWriteCase{"StarsDropsCategoryMessageAndLines", "stars", {Q("c", "two\n\nlines", {"a"}, "m")}, "two lines*a\r\n", {"2: the category is not held", "2: the message is not held", "2: the lines of the question are joined into one"}},
    FormatWriteCase{"StarsCannotWriteAStar", "stars", {Q("", "2*3", {"6"}), Q("", "q", {"a*b", "c"}), Q("", "r", {"*"})}, "q*c\r\n", {"2: the question holds a *, which stars cannot write: left out", "3: the answer \"a*b\" holds a *: left out", "4: the answer \"*\" holds a *: left out", "4: no answer can be written: the question is left out"}},
    FormatWriteCase{"StarsInTheTriviaSideEncoding", "stars", {Q("", "Caf\xC3\xA9", {"\xE2\x98\x83", "x"})}, "Caf\xE9*x\r\n", {"2: characters without a byte in the trivia encoding are left out"}},
    FormatWriteCase{"BlocksEveryField", "blocks", {Q("c", "two\nlines", {"a", "b"}, "m"), Q("", "q", {"x"})}, "Category: c\nQuestion: two lines\nAnswer: a\nAnswer: b\nComment: m\n\nQuestion: q\nAnswer: x\n\n", {"2: the lines of the question are joined into one"}},
    FormatWriteCase{"BlocksInTheTriviaSideEncoding", "blocks", {Q("", "Caf\xC3\xA9 \xE2\x98\x83", {"x"})}, "Question: Caf\xE9 \nAnswer: x\n\n", {"2: characters without a byte in the trivia encoding are left out"}},
    FormatWriteCase{"YamlPlain", "yaml", {Q("Animals", "What barks?", {"dog", "a dog"})}, "What barks?:\n  - dog\n  - a dog\n", {}},
    FormatWriteCase{"YamlControlCharactersEscaped", "yaml", {Q("", "q", {"a\x01" "b"})}, "q:\n  - \"a\\x01b\"\n", {}},
    FormatWriteCase{"YamlNextLineEscaped", "yaml", {Q("", "q", {"a\xC2\x85" "b"})}, "q:\n  - \"a\\x85b\"\n", {}},
    FormatWriteCase{"YamlQuotesWhatReadsAsOtherTypes", "yaml", {Q("", "q", {"Off", "yes", "1e3", "null", "0x1F", "2024-01-02", "Offside"})}, "q:\n  - \"Off\"\n  - \"yes\"\n  - \"1e3\"\n  - \"null\"\n  - \"0x1F\"\n  - \"2024-01-02\"\n  - Offside\n", {}},
    FormatWriteCase{"YamlEveryOtherTypesFormQuotedTextBesideThemNot", "yaml", {Q("", "q", {"+.5", "-0o17", "0b1_0", "1:30:05.5", "-.Inf", ".NaN", "1_000.5e-3", "2024-1-2T10:00 x", "3 feet", "12.5 kg", "2nd", "0x1G", "2024_1-2"})}, "q:\n  - \"+.5\"\n  - \"-0o17\"\n  - \"0b1_0\"\n  - \"1:30:05.5\"\n  - \"-.Inf\"\n  - \".NaN\"\n  - \"1_000.5e-3\"\n  - \"2024-1-2T10:00 x\"\n  - 3 feet\n  - 12.5 kg\n  - 2nd\n  - 0x1G\n  - 2024_1-2\n", {}},
    FormatWriteCase{"YamlNumbersWordsAndMarksInside", "yaml", {Q("", "q", {"1984", "12a", "No", "Nope", "~", "p#q", "a:b", "say \"hi\" \\ now", "two\n\"lines\" \\"})}, "q:\n  - \"1984\"\n  - 12a\n  - \"No\"\n  - Nope\n  - \"~\"\n  - p#q\n  - a:b\n  - say \"hi\" \\ now\n  - \"two\\n\\\"lines\\\" \\\\\"\n", {}},
    FormatWriteCase{"YamlMarksAtTheEndOfLongTexts", "yaml", {Q("", "a question longer than a block?", {"a long answer, then: b", "a long answer and then #x", "a long answer with a control\x01", "a long answer ending in a colon:"}), Q("", "another question", {"a long answer:with#inside"})}, "a question longer than a block?:\n  - \"a long answer, then: b\"\n  - \"a long answer and then #x\"\n  - \"a long answer with a control\\x01\"\n  - \"a long answer ending in a colon:\"\nanother question:\n  - a long answer:with#inside\n", {}},
    FormatWriteCase{"YamlOtherCategoryAndMessage", "yaml", {Q("Plants", "q", {"a"}, "m")}, "q:\n  - a\n", {"2: the category \"Plants\" is not held", "2: the message is not held"}},
    FormatWriteCase{"YamlLinesQuotesAndIndicators", "yaml", {Q("", "two\nlines \"q\" \\", {"caf\xC3\xA9", "- dash", "a: b", "x #y"})}, "\"two\\nlines \\\"q\\\" \\\\\":\n  - caf\xC3\xA9\n  - \"- dash\"\n  - \"a: b\"\n  - \"x #y\"\n", {}},
    FormatWriteCase{"YamlSameQuestionTwice", "yaml", {Q("", "q", {"a"}), Q("", "q", {"b"})}, "q:\n  - a\n", {"3: the same question is already written: left out"}}
), CaseName);
// clang-format on

}  // namespace
