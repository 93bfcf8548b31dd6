// What the question list works out of a set: the problems column, the
// categories with their counts, and the filters.
#include <algorithm>
#include <functional>
#include <map>
#include <optional>

#include "DocumentFixture.h"
#include "TriviaListFacts.h"
#include "TriviaSimilar.h"

namespace {

using Strings = std::vector<std::string>;
using Indices = std::vector<int>;

// Builds a list holding one question for each `TQ`, in the given order.
TqmQuestionList MakeList(const std::vector<TQ>& questions)
{
    TqmQuestionList list;
    for (const TQ& q : questions)
        list.push_back(MakeQuestion(q));
    return list;
}

// Recomputes the problems of the built list and reads each question's text. For every question it
// also checks that `HasProblem` is true exactly when the text is not empty.
Strings ProblemTexts(const std::vector<TQ>& questions)
{
    const TqmQuestionList list = MakeList(questions);
    TTriviaProblems problems;
    problems.Recompute(list);
    Strings texts;
    for (int i = 0; i < problems.Count(); ++i) {
        texts.push_back(problems.Text(list, i));
        EXPECT_EQ(problems.HasProblem(i), !texts.back().empty()) << "question " << i + 1;
    }
    return texts;
}

// A row: the questions, and the problem text expected for each one, where empty means no problem.
struct ProblemCase {
    const char* name;
    std::vector<TQ> questions;
    Strings expected;
};

void PrintTo(const ProblemCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProblemsTest : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(ProblemsTest, NamesEveryReason)
{
    EXPECT_EQ(ProblemTexts(GetParam().questions), GetParam().expected);
}

// The strings "1" to `count`. For example, `Numbered(3)` gives "1", "2", "3", used as answer lists
// of a given length.
Strings Numbered(int count)
{
    Strings numbers;
    for (int i = 1; i <= count; ++i)
        numbers.push_back(std::to_string(i));
    return numbers;
}

// `count` copies of "line" joined by line feeds. `Lines(3)` gives three lines, and a count of 1 or
// less gives a single "line".
std::string Lines(int count)
{
    std::string text = "line";
    for (int i = 1; i < count; ++i)
        text += "\nline";
    return text;
}

// Six answers pass and seven are reported, as the limits row shows.
const Strings SixAnswers = Numbered(6);
const Strings SevenAnswers = Numbered(7);

// A question is compared after trimming and folding A to Z: " what   IS\nit?\t" matches "What is
// it?" and also reports its 2 lines, while the space before "?" keeps "What is it ?" apart. Later
// duplicates name the first of their group by its 1-based number. The reasons come in the order
// lines, message, answers, duplicate. A message of blanks alone is not reported, and 300 answers
// or 128 lines are counted in full.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProblemsTest,
    ::testing::Values(
        ProblemCase{"the same text after trimming, folding and collapsing",
                    {{"What is it?"}, {" what   IS\nit?\t"}, {"What is it ?"}},
                    {"", "2 lines, duplicate of 1", ""}},
        ProblemCase{"every later one points to the first of its group",
                    {{"Other"}, {"Same"}, {"same"}, {"SAME"}},
                    {"", "", "duplicate of 2", "duplicate of 2"}},
        ProblemCase{"only A to Z are folded", {{"Caf\xC9?"}, {"caf\xE9?"}, {"caf\xC9?"}}, {"", "", "duplicate of 1"}},
        ProblemCase{"a tab inside is not a space", {{"a b"}, {"a\tb"}}, {"", ""}},
        ProblemCase{"answers and fields other than the question do not count",
                    {{"Q", {"x"}, "Cat"}, {"Q", {"y"}, "Dog", "m"}},
                    {"", "has a message, duplicate of 1"}},
        ProblemCase{"the Jorvex limits, one by one and together",
                    {{"one line", SixAnswers, "", "   "},
                     {"two\nlines"},
                     {"with message", {"a"}, "", "note"},
                     {"seven", SevenAnswers},
                     {"three\nlines\nhere", SevenAnswers, "", "note"}},
                    {"", "2 lines", "has a message", "7 answers", "3 lines, has a message, 7 answers"}},
        ProblemCase{"counts beyond what is kept per question",
                    {{"many", Numbered(127)}, {"more", Numbered(300)}, {Lines(126)}, {Lines(128)}},
                    {"127 answers", "300 answers", "126 lines", "128 lines"}}));

// `DuplicateOf` gives a 0-based index, while the text shows the 1-based "duplicate of 1". Indices
// outside the set give -1, no problem, or an empty text.
TEST(ProblemsTest, AskedOutsideTheSetHasNone)
{
    const TqmQuestionList list = MakeList({{"Same"}, {"Same"}});
    TTriviaProblems problems;
    problems.Recompute(list);
    EXPECT_EQ(problems.DuplicateOf(1), 0);
    EXPECT_EQ(problems.DuplicateOf(2), -1);
    EXPECT_FALSE(problems.HasProblem(-1));
    EXPECT_EQ(problems.Text(list, 5), "");
}

// Each exact category appears once, with its count and the index of the first question holding it.
// "b" at 0 and 4 counts 2, and the order shown is "", "a", "B", "b".
TEST(CategoriesTest, EachCategoryOnceWithItsCountInFoldedOrder)
{
    const TqmQuestionList list =
        MakeList({{"1", {"a"}, "b"}, {"2", {"a"}, "B"}, {"3", {"a"}, "a"}, {"4", {"a"}, ""}, {"5", {"a"}, "b"}});
    std::vector<std::pair<std::string, int>> seen;
    for (const TCategoryCount& c : CountCategories(list))
        seen.emplace_back(list[static_cast<std::size_t>(c.firstIndex)]->Category(), c.count);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"", 1}, {"a", 1}, {"B", 1}, {"b", 2}}));
}

// ---- Filters ----

const std::vector<TQ> FilterSet = {
    {"Capital of France?", {"Paris", "Lutetia"}, "Geography"},
    {"Which river\nflows through it?", {"Seine"}, "geography"},
    {"Year of the Bastille?", {"1789"}, "History", "Think of PARIS"},
    {"Caf\xE9 owner?", {"Jean"}, "Food"},
    {"Capital of France?", {"Paris"}, "Travel"},
};

// The filter is given by position: the text, then the category (nullopt accepts any), then
// only-problems, then the flag the duplicates rows set.
struct FilterCase {
    const char* name;
    TListFilter filter;
    Indices expected;
};

void PrintTo(const FilterCase& c, std::ostream* os)
{
    *os << c.name;
}

class FilterTest : public ::testing::TestWithParam<FilterCase> {};

// A question is kept only if it passes every part of the filter, and the kept indices come back in
// set order.
TEST_P(FilterTest, KeepsTheQuestionsThatPassEveryPart)
{
    const TqmQuestionList list = MakeList(FilterSet);
    TTriviaProblems problems;
    problems.Recompute(list);
    EXPECT_EQ(FilterQuestions(list, problems, GetParam().filter), GetParam().expected);
}

// Text matching folds A to Z across all fields, so "paris" finds an answer (0), a message (2) and
// another answer (4). The category must match exactly, so "geography" finds only 1, and "" finds
// none because no question lacks a category. Only-problems keeps 1 (two lines), 2 (a message) and
// 4 (a duplicate). Only-duplicates keeps both 0 and 4.
INSTANTIATE_TEST_SUITE_P(Cases, FilterTest,
                         ::testing::Values(FilterCase{"no filter", {}, {0, 1, 2, 3, 4}},
                                           FilterCase{"text in the category", {"GEOG"}, {0, 1}},
                                           FilterCase{"text in the question", {"bastille"}, {2}},
                                           FilterCase{"text in the full answer", {"seine"}, {1}},
                                           FilterCase{"text in another answer", {"lutetia"}, {0}},
                                           FilterCase{"text in the message", {"think"}, {2}},
                                           FilterCase{"text in any field, A to Z folded", {"paris"}, {0, 2, 4}},
                                           FilterCase{"other letters are not folded", {"CAF\xC9"}, {}},
                                           FilterCase{"the same letter matches", {"caf\xE9"}, {3}},
                                           FilterCase{"a line break is no space", {"river flows"}, {}},
                                           FilterCase{"the line break itself", {"river\nflows"}, {1}},
                                           FilterCase{"category, exactly", {"", std::string("geography")}, {1}},
                                           FilterCase{"an empty category", {"", std::string("")}, {}},
                                           FilterCase{"only problems", {"", std::nullopt, true}, {1, 2, 4}},
                                           FilterCase{"text and category", {"capital", std::string("Travel")}, {4}},
                                           FilterCase{"text and only problems", {"paris", std::nullopt, true}, {2, 4}},
                                           FilterCase{"all three", {"france", std::string("Geography"), true}, {}},
                                           FilterCase{"only duplicates", {"", std::nullopt, false, true}, {0, 4}},
                                           FilterCase{"duplicates, category", {"", "Travel", false, true}, {4}}));

// Three groups: 0, 3, 5 (case and blanks do not count); 1, 6; and 2, 4.
const std::vector<TQ> RepeatSet = {
    {"Capital of France?"},    {"Largest ocean?"},       {"Year of the Bastille?"}, {"capital of  FRANCE?"},
    {"Year of the Bastille?"}, {" Capital of France? "}, {"Largest ocean?"},        {"Only once?"},
};

// `shown` holds the indices the list displays; `repeats` holds the ones expected back as repeats.
struct RepeatsCase {
    const char* name;
    Indices shown;  // in the list's order
    Indices repeats;
};

class RepeatsTest : public ::testing::TestWithParam<RepeatsCase> {};

// Of each group among the shown questions, the one with the lowest number stays unselected.
TEST_P(RepeatsTest, EveryDuplicateButTheFirstShownOfItsGroup)
{
    const TqmQuestionList list = MakeList(RepeatSet);
    TTriviaProblems problems;
    problems.Recompute(list);
    // With {3, 5, 6}, 3 is the lowest shown of the group 0, 3, 5, so only 5 comes back; 6 is the
    // only one of its group shown, so it stays. Reversing the shown order still leaves 0, 1 and 2
    // unselected.
    EXPECT_EQ(RepeatsAmong(problems, GetParam().shown), GetParam().repeats);
}

// Tables keep one row a line.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, RepeatsTest, ::testing::Values(
    RepeatsCase{"AllShown", {0, 1, 2, 3, 4, 5, 6, 7}, {3, 4, 5, 6}},
    RepeatsCase{"ListOrderDoesNotCount", {7, 6, 5, 4, 3, 2, 1, 0}, {3, 4, 5, 6}},
    RepeatsCase{"FirstOfGroupHidden", {3, 5, 6}, {5}},
    RepeatsCase{"OneOfAGroupShown", {4, 7}, {}},
    RepeatsCase{"NothingShown", {}, {}}),
    CaseName);
// clang-format on

// ---- Similar questions ----

const std::vector<TQ> SimilarSet = {
    {"What is the capital of France?"},
    {"Which city is the capital of France"},
    {"what is the  capital of France?"},
    {"Which town is the capital\nof France?", {"a"}, "", "note"},
    {"Name the largest planet of the solar system"},
};

// A table row of the problems a result given after Recompute shows.
struct ProblemsCase {
    // Shown as the row's name.
    const char* name;
    // What the problems are given after Recompute.
    std::function<void(TTriviaProblems&, const TqmQuestionList&)> give;
    Strings texts;
    Indices onlyKind;  // the questions the filter of the result's kind shows
    Indices onlyProblems;
};

void PrintTo(const ProblemsCase& c, std::ostream* os)
{
    *os << c.name;
}

// The problems of list given the row's result, checked against the row's
// texts, the filter of its kind and the problems filter.
TTriviaProblems ExpectProblems(const TqmQuestionList& list, const ProblemsCase& row, const TListFilter& onlyKind)
{
    // The result is given after `Recompute` because a later `Recompute` forgets it, as the last
    // rows check.
    TTriviaProblems problems;
    problems.Recompute(list);
    row.give(problems, list);
    Strings texts;
    for (int i = 0; i < problems.Count(); ++i) {
        texts.push_back(problems.Text(list, i));
        // A question has a problem exactly when its text is not empty.
        EXPECT_EQ(problems.HasProblem(i), !texts.back().empty()) << "question " << i + 1;
    }
    EXPECT_EQ(texts, row.texts);
    EXPECT_EQ(FilterQuestions(list, problems, onlyKind), row.onlyKind);
    // The problems filter also counts the given result. For example, with the search's result it
    // adds 1 to the duplicate 2 and the flagged 3.
    EXPECT_EQ(FilterQuestions(list, problems, {.OnlyProblems = true}), row.onlyProblems);
    return problems;
}

class SimilarProblemsTest : public ::testing::TestWithParam<ProblemsCase> {};

TEST_P(SimilarProblemsTest, ShowAndFilterTheSearchsResult)
{
    const TqmQuestionList list = MakeList(SimilarSet);
    // The problems are returned so the filter can be combined with text below.
    const TTriviaProblems problems = ExpectProblems(list, GetParam(), {.OnlySimilar = true});
    // With the text of question 4, it passes both or neither.
    const Indices& similar = GetParam().onlyKind;
    // Only question 4 (index 3) contains "town", so text and similarity together show it only when
    // the similar filter alone does.
    const bool fourth = std::find(similar.begin(), similar.end(), 3) != similar.end();
    EXPECT_EQ(FilterQuestions(list, problems, {.Text = "town", .OnlySimilar = true}), fourth ? Indices{3} : Indices{});
}

// Leaves the problems exactly as `Recompute` made them.
void NothingGiven(TTriviaProblems&, const TqmQuestionList&) {}

// Hands over the search's first-similar indices. In the table, questions 2 and 4 then read
// "similar to 1", and question 3, a duplicate of 1, does not. A result of six entries for five
// questions is ignored, and in {-1, -1, -1, -1, 0} an entry of -1 marks no similar question.
void SearchGiven(TTriviaProblems& problems, const TqmQuestionList& list)
{
    problems.SetSimilar(FindSimilarQuestions(list).firstSimilar);
}

// Index 2 repeats index 0 apart from case and spacing, and index 3 has a line feed and a message.
// These texts hold whenever no result is given.
const Strings WithoutSimilar = {"", "", "duplicate of 1", "2 lines, has a message", ""};

// A question that repeats an earlier one is never similar to one, so a
// question shows the duplicate or the similar question, never both; a text
// would name the duplicate first.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, SimilarProblemsTest, ::testing::Values(
    ProblemsCase{"before the search has given its result", NothingGiven, WithoutSimilar, {}, {2, 3}},
    ProblemsCase{"with the search's result", SearchGiven, {"", "similar to 1", "duplicate of 1", "2 lines, has a message, similar to 1", ""}, {1, 3}, {1, 2, 3}},
    ProblemsCase{"a result for another set is ignored", [](TTriviaProblems& p, const TqmQuestionList&) { p.SetSimilar(std::vector<int>(6, 0)); }, WithoutSimilar, {}, {2, 3}},
    ProblemsCase{"a later result replaces the earlier", [](TTriviaProblems& p, const TqmQuestionList& list) { SearchGiven(p, list); p.SetSimilar({-1, -1, -1, -1, 0}); }, {"", "", "duplicate of 1", "2 lines, has a message", "similar to 1"}, {4}, {2, 3, 4}},
    ProblemsCase{"a new Recompute forgets it", [](TTriviaProblems& p, const TqmQuestionList& list) { SearchGiven(p, list); p.Recompute(list); }, WithoutSimilar, {}, {2, 3}}));
// clang-format on

TEST(TextFlawProblemsTest, NameEachKindInTheSetsEncodingAndPassTheProblemFilter)
{
    // With the set read as Windows-1252, the expected texts flag question 2 as UTF-8, question 3
    // as UTF-8 and double-encoded, and "&amp;" in question 4 as an HTML entity, while "R&B" and
    // "Q&A" are not.
    const TqmQuestionList list = MakeList({{"Plain"},
                                           {"\xc5\xa0koda"},
                                           {"Caf\xc3\x83\xc2\xa9", {"a"}, "", "note"},
                                           {"Tom &amp; Jerry", {"R&B"}},
                                           {"Q&A"}});
    TTriviaProblems problems;
    problems.Recompute(list);
    // Text flaws come from a separate pass that needs the set's encoding; `Recompute` alone
    // reports none of them.
    problems.RecomputeTextFlaws(list, TTextEncoding::Windows1252);
    Strings texts;
    for (int i = 0; i < problems.Count(); ++i)
        texts.push_back(problems.Text(list, i));
    EXPECT_EQ(texts,
              (Strings{"", "UTF-8 text in a Windows-1252 set",
                       "has a message, UTF-8 text in a Windows-1252 set, double-encoded text", "HTML entity", ""}));
    EXPECT_EQ(FilterQuestions(list, problems, {.OnlyProblems = true}), (Indices{1, 2, 3}));

    // With a UTF-8 set the same bytes in question 2 are no longer flagged, while question 3 keeps
    // its double-encoding flag.
    problems.RecomputeTextFlaws(list, TTextEncoding::Utf8);
    EXPECT_EQ(problems.Text(list, 1), "");
    EXPECT_EQ(problems.Text(list, 2), "has a message, double-encoded text");
    EXPECT_TRUE(problems.TextFlaws(3).Has(TTextFlaw::HtmlEntity));

    problems.Recompute(list);  // forgets them
    EXPECT_FALSE(problems.TextFlaws(3).Any());
    // An index outside the set has no flaws.
    EXPECT_FALSE(problems.TextFlaws(-1).Any());
}

// ---- Misspelled words ----

class SpellingProblemsTest : public ::testing::TestWithParam<ProblemsCase> {};

TEST_P(SpellingProblemsTest, ShowAndFilterTheChecksResult)
{
    // The similar set is used again, so the rows' texts can be compared with the search rows
    // above.
    ExpectProblems(MakeList(SimilarSet), GetParam(), {.OnlySpelling = true});
}

// A check's result naming the words of each question given.
std::shared_ptr<TSpellingFound> Found(const std::map<int, std::string>& words)
{
    // Flags every index named in the map. For {1, 3} this gives four flags, with 0 and 2 false.
    auto found = std::make_shared<TSpellingFound>();
    for (const auto& [index, text] : words) {
        found->misspelled.resize(std::max(found->misspelled.size(), static_cast<std::size_t>(index) + 1));
        found->misspelled[static_cast<std::size_t>(index)] = true;
    }
    // The map is copied into the lambda. `at` throws for an index that has no entry.
    found->words = [words](int index) { return words.at(index); };
    return found;
}

void SpellingGiven(TTriviaProblems& problems, const TqmQuestionList&)
{
    // The 5 matches the five questions of the set; the row that gives 6 with the same words is
    // ignored. Similar questions come before spelling in a text.
    problems.SetSpelling(5, Found({{1, "Whcih"}, {3, "captial, Whta"}}));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, SpellingProblemsTest, ::testing::Values(
    ProblemsCase{"before the check has given its result", NothingGiven, WithoutSimilar, {}, {2, 3}},
    ProblemsCase{"with the check's words", SpellingGiven, {"", "spelling: Whcih", "duplicate of 1", "2 lines, has a message, spelling: captial, Whta", ""}, {1, 3}, {1, 2, 3}},
    ProblemsCase{"after a similar question", [](TTriviaProblems& p, const TqmQuestionList& list) { SearchGiven(p, list); SpellingGiven(p, list); }, {"", "similar to 1, spelling: Whcih", "duplicate of 1", "2 lines, has a message, similar to 1, spelling: captial, Whta", ""}, {1, 3}, {1, 2, 3}},
    ProblemsCase{"a result for another set is ignored", [](TTriviaProblems& p, const TqmQuestionList&) { p.SetSpelling(6, Found({{1, "Whcih"}})); }, WithoutSimilar, {}, {2, 3}},
    ProblemsCase{"a new Recompute forgets it", [](TTriviaProblems& p, const TqmQuestionList& list) { SpellingGiven(p, list); p.Recompute(list); }, WithoutSimilar, {}, {2, 3}}));
// clang-format on

}  // namespace
