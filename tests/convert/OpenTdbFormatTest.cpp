// The JSON of open trivia databases: its three text codings, the fields it
// holds and those it does not.
#include "ConvertTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Short names for the two encodings a case is read into.
constexpr auto U8 = TTextEncoding::Utf8;
constexpr auto W1252 = TTextEncoding::Windows1252;

// A response of one result, its fields given as JSON members.
std::string Response(const std::string& members)
{
    return "{\"response_code\":0,\n\"results\":[\n{" + members + "}]}";
}

class OpenTdbRead : public testing::TestWithParam<FormatReadCase> {};

TEST_P(OpenTdbRead, TakesQuestionsAndReportsChanges)
{
    // Each row gives the format, the file's bytes and the encoding, then the expected questions,
    // notes and error. A question is shown as [category] {question} <answers> (message).
    ExpectRead(GetParam());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, OpenTdbRead, testing::Values(
    FormatReadCase{"HtmlEntitiesDecoded", "opentdb", Response("\"category\":\"Film\",\"type\":\"multiple\",\"question\":\"&quot;Jaws&quot; &amp; &#039;E.T.&#039; &lt;3 &#x263A; Caf&eacute; &bogus; & x\",\"correct_answer\":\"Spielberg\""), U8, {"[Film] {\"Jaws\" & 'E.T.' <3 \xE2\x98\xBA Caf\xC3\xA9 &bogus; & x} <Spielberg> ()"}, {}, ""},
    FormatReadCase{"Url3986Decoded", "opentdb", Response("\"category\":\"Math\",\"type\":\"multiple\",\"question\":\"What%20is%202%2B2%3F\",\"correct_answer\":\"four%21\""), U8, {"[Math] {What is 2+2?} <four!> ()"}, {}, ""},
    FormatReadCase{"PercentEscapeThatIsNoUtf8", "opentdb", Response("\"type\":\"multiple\",\"question\":\"a%99b\",\"correct_answer\":\"c\""), U8, {"[] {a\xEF\xBF\xBD" "b} <c> ()"}, {"3: bytes that are no UTF-8 become replacement characters"}, ""},
    FormatReadCase{"Base64Decoded", "opentdb", Response("\"category\":\"TWF0aA==\",\"type\":\"bXVsdGlwbGU=\",\"difficulty\":\"ZWFzeQ==\",\"question\":\"MisyPw==\",\"correct_answer\":\"NA==\""), U8, {"[Math] {2+2?} <4> ()"}, {"3: the difficulty \"easy\" is not held"}, ""},
    FormatReadCase{"IncorrectAnswersAndDifficultyReported", "opentdb", Response("\"type\":\"boolean\",\"difficulty\":\"hard\",\"question\":\"Sky is blue\",\"correct_answer\":\"True\",\"incorrect_answers\":[\"False\"]"), U8, {"[] {Sky is blue} <True> ()"}, {"3: 1 incorrect answers are left out: they are wrong answers, not alternatives", "3: the difficulty \"hard\" is not held"}, ""},
    FormatReadCase{"NoCorrectAnswer", "opentdb", Response("\"question\":\"q\""), U8, {}, {"3: no answer: the question is left out"}, ""},
    FormatReadCase{"HeldInWindows1252", "opentdb", Response("\"question\":\"Caf&eacute; &#x263A;\",\"correct_answer\":\"a\""), W1252, {"[] {Caf\xE9} <a> ()"}, {"3: characters without a byte in Windows-1252 are left out: \xE2\x98\xBA"}, ""},
    FormatReadCase{"MalformedNamesItsLine", "opentdb", "{\"results\":[\n{\"question\":\"q\",\n\"correct_answer\":}]}", U8, {}, {}, "3: object is missing after a comma"},
    FormatReadCase{"NoResults", "opentdb", "{\"response_code\":1}", U8, {}, {}, "1: no \"results\" list of questions"}
), CaseName);
// clang-format on

TEST(OpenTdbWrite, WritesEntitiesAndReportsWhatIsNotHeld)
{
    TqmQuestionList list;
    // Quotes, an ampersand, a percent sign and angle brackets, plus two answers and a message. The
    // writer keeps only the first answer and drops the message, giving a note for each.
    list.push_back(MakeQuestion("Film", "\"Jaws\" & 50% <'E.T.'>", {"Spielberg", "Steven Spielberg"}, "m"));
    // A question that starts with the bytes of a byte order mark, to show they stay part of the
    // text through a write and a read.
    list.push_back(MakeQuestion("",
                                "\xEF\xBB\xBF"
                                "a mark first",
                                {"kept"}));
    TConvertSet set = SetOf(std::move(list));
    TConvertReport report;
    const std::string bytes = MakeConvertFormat("opentdb")->Write(set, report);
    // The percent sign is written as the entity &#037;. The read-back below returns it as a plain
    // %, like the other characters written as entities.
    EXPECT_NE(bytes.find("\"question\": \"&quot;Jaws&quot; &amp; 50&#037; &lt;&#039;E.T.&#039;&gt;\""),
              std::string::npos)
        << bytes;
    // Both notes belong to the first question, which the writer numbers 2 as in the other writer
    // tests.
    EXPECT_EQ(NotesOf(report), (std::vector<std::string>{"2: only the full answer is held: 1 more answers are left out",
                                                         "2: the message is not held"}));
    // The written bytes are read back with the same reader, so the round trip yields only the
    // first answer and the leading mark bytes unchanged.
    const TqmFormatRead back = ReadFormat("opentdb", bytes);
    EXPECT_EQ(back.questions,
              (std::vector<std::string>{"[Film] {\"Jaws\" & 50% <'E.T.'>} <Spielberg> ()", "[] {\xEF\xBB\xBF"
                                                                                           "a mark first} <kept> ()"}));
    // The written file holds nothing the reader drops, so reading it back gives no notes.
    EXPECT_EQ(back.notes, std::vector<std::string>());
}

}  // namespace
