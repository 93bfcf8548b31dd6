// The short-answer subset of GIFT: answers, categories, escapes, and the
// other kinds of question skipped with their line.
#include "ConvertTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A table row: GIFT input and the questions and notes expected. No row is refused as a whole, so
// no error column is needed.
struct GiftReadCase {
    const char* name;
    std::string input;
    std::vector<std::string> questions;
    std::vector<std::string> notes;
};

class GiftRead : public testing::TestWithParam<GiftReadCase> {};

TEST_P(GiftRead, TakesShortAnswersAndReportsTheRest)
{
    const GiftReadCase& c = GetParam();
    // Read as UTF-8 under the default set name.
    const TqmFormatRead read = ReadFormat("gift", c.input);
    EXPECT_EQ(read.questions, c.questions);
    EXPECT_EQ(read.notes, c.notes);
    // Skipped kinds of question and unheld parts appear only as notes, never as an error.
    EXPECT_EQ(read.error, "");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, GiftRead, testing::Values(
    GiftReadCase{"EveryEqualsAnswer", "What is 2+2? {=4 =four}\n", {"[] {What is 2+2?} <4> <four> ()"}, {}},
    GiftReadCase{"CategoryAndComments", "// a comment\n$CATEGORY: Geo/Europe\n\n// another\nCapital of France? {\n  =Paris\n}\n", {"[Geo/Europe] {Capital of France?} <Paris> ()"}, {}},
    GiftReadCase{"Escapes", "a\\:b \\{c\\} \\~ \\# x\\=y? {=1\\=1 =\\#2}\n", {"[] {a:b {c} ~ # x=y?} <1=1> <#2> ()"}, {}},
    GiftReadCase{"LineBreakEscape", "two\\nlines {=a}\n", {"[] {two\nlines} <a> ()"}, {}},
    GiftReadCase{"GeneralFeedbackIsTheMessage", "q {=a ####well done}\n", {"[] {q} <a> (well done)"}, {}},
    GiftReadCase{"MissingWordAndFormat", "[html]Who wrote {=Shakespeare} the play?\n", {"[] {Who wrote _____ the play?} <Shakespeare> ()"}, {}},
    GiftReadCase{"TitleWeightAndFeedbackReported", "\n::Q1:: q {=%50%a#half =b}\n", {"[] {q} <a> <b> ()"}, {"2: the title is not held", "2: the feedback of an answer is not held"}},
    GiftReadCase{"OtherKindsSkippedWithTheirLine", "tf {T}\n\nmc {~a =b}\n\nnum {#3:1}\n\nessay {}\n\nmatch {=a -> b =c -> d}\n\njust text\n\nopen {=a\n", {}, {"1: a true-false question: skipped", "3: a multiple-choice question: skipped", "5: a numerical question: skipped", "7: an essay question: skipped", "9: a matching question: skipped", "11: a text without answers: skipped", "13: answers whose brace is never closed: skipped"}},
    GiftReadCase{"BlankLineSeparatesQuestions", "q1 {=a}\n\nq2\n{=b}\n", {"[] {q1} <a> ()", "[] {q2} <b> ()"}, {}}
), CaseName);
// clang-format on

TEST(GiftWrite, EscapesAndReadsBack)
{
    TqmQuestionList list;
    // This question starts with a byte order mark, which must come back as text rather than be
    // dropped as a mark on the file's first line.
    list.push_back(MakeQuestion("",
                                "\xEF\xBB\xBF"
                                "mark first",
                                {"a"}));
    // Nearly every GIFT special character and a line break, with answers shaped like an equals
    // sign, a weight and a match. Each must be escaped so it reads back unchanged.
    list.push_back(MakeQuestion("Geo", "a:b {c} ~#=\\ two\nlines", {"1=1", "%50%", "x->y"}, "well done"));
    // The reader drops a leading "[html]" as a format, as MissingWordAndFormat shows, so it must
    // still come back here as text.
    list.push_back(MakeQuestion("Geo", "[html] q", {"a"}));
    list.push_back(MakeQuestion("", "// not a comment", {"a"}));
    TConvertSet set = SetOf(std::move(list));
    TConvertReport report;
    const std::string bytes = MakeConvertFormat("gift")->Write(set, report);
    EXPECT_EQ(NotesOf(report), std::vector<std::string>{"5: the question would read as another GIFT line: left out"});
    // Reading the written bytes back gives the first three questions; the fourth was left out on
    // writing.
    const TqmFormatRead back = ReadFormat("gift", bytes);
    EXPECT_EQ(back.questions,
              (std::vector<std::string>{"[] {\xEF\xBB\xBF"
                                        "mark first} <a> ()",
                                        "[Geo] {a:b {c} ~#=\\ two\nlines} <1=1> <%50%> <x->y> (well done)",
                                        "[Geo] {[html] q} <a> ()"}))
        << bytes;
    // The escaped texts must read back without any note about titles, weights or feedback.
    EXPECT_EQ(back.notes, std::vector<std::string>());
}

}  // namespace
