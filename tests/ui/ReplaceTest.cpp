// The replace engine: what a replace makes of one question's bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocumentFixture.h"
#include "TriviaHistory.h"
#include "TriviaReplace.h"

namespace {

// Bits for a case's flags: the first four pick the fields, so All is 15 (1+2+4+8), and the higher
// ones switch on options, combined as in All | Regex.
enum : unsigned { Cat = 1, Que = 2, Ans = 4, Msg = 8, All = 15, Case = 16, Words = 32, Regex = 64 };

// Each bit turns on the setting of the same name. Find and replacement are read as UTF-8 whatever
// the case's encoding, while the table's questions hold bytes of that encoding, as the
// Windows-1252 rows show.
TReplaceSettings SettingsOf(const char* find, const char* replacement, unsigned flags)
{
    TReplaceSettings settings;
    settings.FindText = QString::fromUtf8(find);
    settings.Replacement = QString::fromUtf8(replacement);
    settings.InCategory = flags & Cat;
    settings.InQuestion = flags & Que;
    settings.InAnswers = flags & Ans;
    settings.InMessage = flags & Msg;
    settings.MatchCase = flags & Case;
    settings.WholeWords = flags & Words;
    settings.RegularExpression = flags & Regex;
    return settings;
}

struct ReplaceCase {
    const char* name;
    TTextEncoding encoding;
    TQ before;
    const char* find;
    const char* replacement;
    unsigned flags;
    TQ after;                  // as before when nothing matches
    int count;                 // matches replaced
    const char* refusal = "";  // a part of the refusal, when refused
};

class ReplaceCaseTest : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceCaseTest, ReplacesOnlyTheMatchesBytes)
{
    const ReplaceCase& c = GetParam();
    // Every row of the table must give settings the replacer accepts; Problem names what it would
    // refuse.
    const TTriviaReplacer replacer(SettingsOf(c.find, c.replacement, c.flags), c.encoding);
    ASSERT_TRUE(replacer.Problem().isEmpty()) << replacer.Problem().toStdString();
    const TqmQuestionPtr before = MakeQuestion(c.before);
    // The question is passed as index 4, which a refusal names as question 5; rfind at position 0
    // checks that the refusal starts with that.
    const TReplaceOutcome outcome = replacer.ReplaceAll(*before, 4);
    if (*c.refusal) {
        EXPECT_NE(outcome.Refusal.find(c.refusal), std::string::npos) << outcome.Refusal;
        EXPECT_EQ(outcome.Refusal.rfind("question 5 ", 0), 0u) << outcome.Refusal;
        EXPECT_EQ(outcome.Count, 0);
        return;
    }
    EXPECT_EQ(outcome.Refusal, "");
    EXPECT_EQ(outcome.Count, c.count);
    // HasMatch has to agree with whether ReplaceAll found anything.
    EXPECT_EQ(replacer.HasMatch(*before), c.count > 0);
    // With no match the outcome's question is not compared, which is why such rows repeat before
    // as after.
    if (c.count == 0)
        return;
    const TqmQuestionPtr after = MakeQuestion(c.after);
    EXPECT_EQ(outcome.Question.Category(), after->Category());
    EXPECT_EQ(outcome.Question.Question(), after->Question());
    EXPECT_EQ(outcome.Question.Message(), after->Message());
    // Beyond category, question and message, SameTexts compares the rest of the two questions.
    EXPECT_TRUE(SameTexts(outcome.Question, *after));
}

// Every byte from 33 to 255 but '#': the writer's delimiters, all taken once a '#' comes in.
std::string AllDelimitersBut(char spared)
{
    std::string bytes;
    for (int b = 33; b <= 255; ++b)
        if (b != static_cast<unsigned char>(spared))
            bytes += static_cast<char>(b);
    return bytes;
}

// Short names for the table's encodings. In its first row the 6 matches are two in the question
// text, one in each answer, one in category "Cats" and one in message "a cat"; each match takes
// the replacement as typed, so "Cat food" becomes "dog food".
const auto W = TTextEncoding::Windows1252;
// In the UTF-8 rows, bytes that are not valid UTF-8 stay as they are around a match and are never
// matched, not even by a find for the replacement character, while a valid one in the text does
// match.
const auto U = TTextEncoding::Utf8;

// Tables keep one row a line.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, ReplaceCaseTest, testing::Values(
    ReplaceCase{"PlainIgnoresCaseInEveryField", W, {"The cat and the CAT", {"cat", "Cat food"}, "Cats", "a cat"}, "cat", "dog", All, {"The dog and the dog", {"dog", "dog food"}, "dogs", "a dog"}, 6},
    ReplaceCase{"MatchCase", W, {"The cat and the CAT", {"cat"}, "Cats"}, "cat", "dog", All | Case, {"The dog and the CAT", {"dog"}, "Cats"}, 2},
    ReplaceCase{"WholeWords", W, {"cat, catalogue and bobcat", {"cat"}, "Cats"}, "cat", "dog", All | Words, {"dog, catalogue and bobcat", {"dog"}, "Cats"}, 2},
    ReplaceCase{"RegularExpressionWithCaptures", W, {"salt and pepper", {"x"}}, "(\\w+) and (\\w+)", "\\2 & \\1", All | Regex, {"pepper & salt", {"x"}}, 1},
    ReplaceCase{"WholeMatchAndBackslash", W, {"a1 b2", {"x"}}, "[a-z]\\d", "<\\0\\\\>", All | Regex, {"<a1\\> <b2\\>", {"x"}}, 2},
    ReplaceCase{"CategoryOnly", W, {"cat", {"cat"}, "cat", "cat"}, "cat", "dog", Cat, {"cat", {"cat"}, "dog", "cat"}, 1},
    ReplaceCase{"QuestionOnly", W, {"cat", {"cat"}, "cat", "cat"}, "cat", "dog", Que, {"dog", {"cat"}, "cat", "cat"}, 1},
    ReplaceCase{"EveryAnswer", W, {"cat", {"cat", "wildcat"}, "cat", "cat"}, "cat", "dog", Ans, {"cat", {"dog", "wilddog"}, "cat", "cat"}, 2},
    ReplaceCase{"MessageOnly", W, {"cat", {"cat"}, "cat", "cat"}, "cat", "dog", Msg, {"cat", {"cat"}, "cat", "dog"}, 1},
    ReplaceCase{"NoMatchChangesNothing", W, {"cat", {"cat"}}, "cow", "dog", All, {"cat", {"cat"}}, 0},
    ReplaceCase{"LineBreakInTheQuestionText", W, {"salt and pepper", {"x"}}, " and ", "\\n", All | Regex, {"salt\npepper", {"x"}}, 1},
    ReplaceCase{"AnAnswerLeftBlankGoes", W, {"q", {"cat", "dog"}}, "dog", "", Ans, {"q", {"cat"}}, 1},
    ReplaceCase{"Windows1252LettersFoldCase", W, {"caf\xE9 CAF\xC9", {"x"}}, "\xC3\xA9", "e", Que, {"cafe CAFe", {"x"}}, 2},
    ReplaceCase{"Windows1252ReplacementIsEncoded", W, {"a - b", {"x"}}, " - ", " \xE2\x80\x93 ", Que, {"a \x96 b", {"x"}}, 1},
    ReplaceCase{"Utf8ReplacementIsEncoded", U, {"caf\xC3\xA9 cat", {"x"}}, "cat", "\xF0\x9F\x90\xB1", Que, {"caf\xC3\xA9 \xF0\x9F\x90\xB1", {"x"}}, 1},
    ReplaceCase{"Utf8KelvinSignMatchesK", U, {"\xE2\x84\xAA" "elvin", {"x"}}, "kelvin", "K", Que, {"K", {"x"}}, 1},
    ReplaceCase{"InvalidBytesAroundAMatchStay", U, {"\xFF" "caf\xE9 cat \xC3", {"x"}}, "cat", "dog", Que, {"\xFF" "caf\xE9 dog \xC3", {"x"}}, 1},
    ReplaceCase{"InvalidBytesAreNeverMatched", U, {"caf\xE9", {"x"}}, "caf.", "tea", Que | Regex, {"caf\xE9", {"x"}}, 0},
    ReplaceCase{"InvalidBytesAreNoReplacementCharacter", U, {"caf\xE9", {"x"}}, "\xEF\xBF\xBD", "e", Que, {"caf\xE9", {"x"}}, 0},
    ReplaceCase{"ValidReplacementCharacterMatches", U, {"caf\xEF\xBF\xBD", {"x"}}, "\xEF\xBF\xBD", "e", Que, {"cafe", {"x"}}, 1},
    ReplaceCase{"Windows1252KeepsBytesOutsideTheMatch", W, {"\x81\x8D tea \x9D\x01", {"x"}}, "tea", "coffee", Que, {"\x81\x8D coffee \x9D\x01", {"x"}}, 1},
    ReplaceCase{"RefusesACharacterWindows1252CannotHold", W, {"cat", {"x"}}, "cat", "\xC5\x99", Que, {}, 0, "\xE2\x80\x9C\xC5\x99\xE2\x80\x9D (U+0159), which Windows-1252 cannot hold in its question text"},
    ReplaceCase{"RefusesALineBreakInTheCategory", W, {"q", {"x"}, "a b"}, " ", "\n", Cat, {}, 0, "line break in its category"},
    ReplaceCase{"RefusesALineBreakInAnAnswer", W, {"q", {"x", "a b"}}, " ", "\\n", Ans | Regex, {}, 0, "line break in its answer 2"},
    ReplaceCase{"RefusesALineBreakInTheMessage", W, {"q", {"x"}, "", "a b"}, " ", "\n", Msg, {}, 0, "line break in its message"},
    ReplaceCase{"RefusesNoQuestionText", W, {"cat", {"x"}}, "cat", " ", Que, {}, 0, "no question text left"},
    ReplaceCase{"RefusesNoAnswer", W, {"q", {"cat"}}, "cat", "", Ans, {}, 0, "no answer left"},
    ReplaceCase{"RefusesARecordTheWriterRefuses", W, {AllDelimitersBut('#'), {"x"}, "zz"}, "zz", "#", Cat, {}, 0, "no delimiter is left"}),
    CaseName);
// clang-format on

TEST(ReplaceTest, SettingsThatCannotSearchAreNamed)
{
    // An empty find, no field to search, and a regular expression that does not compile each give
    // a problem; the same "(a" searched as plain text is accepted.
    EXPECT_FALSE(TTriviaReplacer(SettingsOf("", "x", All), W).Problem().isEmpty());
    EXPECT_FALSE(TTriviaReplacer(SettingsOf("a", "x", 0), W).Problem().isEmpty());
    EXPECT_FALSE(TTriviaReplacer(SettingsOf("(a", "x", All | Regex), W).Problem().isEmpty());
    EXPECT_TRUE(TTriviaReplacer(SettingsOf("(a", "x", All), W).Problem().isEmpty());
}

// Positions in the field as it shows the bytes, for selecting a match.
TEST(ReplaceTest, MatchesLieWhereTheFieldShowsThem)
{
    // In "caf\xC3\xA9 cat" the match begins at byte 6, since the letter before the space takes two
    // bytes, while the field shows it at 5, one position per character. Slot 1 is where a match in
    // the question text lands here.
    const TTriviaReplacer replacer(SettingsOf("cat", "dog", All), U);
    const TqmQuestionPtr q = MakeQuestion({"caf\xC3\xA9 cat", {"x"}});
    const std::vector<TTextMatch> matches = replacer.Matches(*q);
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].Slot, 1);
    EXPECT_EQ(matches[0].Begin, 6u);
    EXPECT_EQ(replacer.ShownPosition(q->Question(), matches[0].Begin), 5);
}

// Replace all over a set: every change, or none and the first refusal.
TEST(ReplaceTest, ReplaceAllIsWholeOrNothing)
{
    // Matches count 1 + 0 + 2 + 2 = 5 (the last question in its text and in its category "a cat"),
    // made in three questions; Changes lists them by question index, so its second entry is index
    // 2.
    TqmQuestionList questions;
    for (const TQ& q : std::vector<TQ>{{"cat"}, {"dog"}, {"cat cat"}, {"cat", {"x"}, "a cat"}})
        questions.push_back(MakeQuestion(q));
    const TReplaceAllResult all =
        ReplaceInQuestions(TTriviaReplacer(SettingsOf("cat", "cow", All), W), questions, {0, 1, 2, 3});
    EXPECT_EQ(all.Refusal, "");
    EXPECT_EQ(all.Matches, 5);
    ASSERT_EQ(all.Changes.size(), 3u);
    EXPECT_EQ(all.Changes[1].first, 2);
    EXPECT_EQ(all.Changes[1].second.Question(), "cow cow");

    // Only indices in the scope are searched: of 1 and 2, only index 2 holds "cat".
    const TReplaceAllResult scoped =
        ReplaceInQuestions(TTriviaReplacer(SettingsOf("cat", "cow", All), W), questions, {1, 2});
    ASSERT_EQ(scoped.Changes.size(), 1u);
    EXPECT_EQ(scoped.Changes[0].first, 2);

    // Only the last question's category holds a space; the line break refuses the set, the refusal
    // names it as question 4, one above its index, and no change or match count is kept.
    const TReplaceAllResult refused =
        ReplaceInQuestions(TTriviaReplacer(SettingsOf(" ", "\n", Cat), W), questions, {0, 1, 2, 3});
    EXPECT_EQ(refused.Refusal, "question 4 would hold a line break in its category.");
    EXPECT_TRUE(refused.Changes.empty());
    EXPECT_EQ(refused.Matches, 0);
}

}  // namespace
