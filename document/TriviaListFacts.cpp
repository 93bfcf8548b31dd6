/*
 * Gathers per-question problem facts for the question list, and filters, counts and groups the
 * list with them. Recompute packs each question's reason counts and message flag into a 16-bit
 * mark with a duplicate bit, and keeps sorted duplicate pairs and the sorted firsts of each group.
 * It also clears the text flaws, similar pairs and spelling results, so these must be set again
 * after each Recompute. SetSimilar and SetSpelling accept results only when they were computed for
 * the current question count. Queries answer out-of-range indices with empty results.
 */
#include "TriviaListFacts.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "TriviaSearch.h"

namespace {

// Bits 0 to 6 hold the answer count, 7 to 13 the line count, 14 the message flag and 15 the
// duplicate flag; 127 stands for 127 or more.
constexpr int HeldCount = 127;
constexpr std::uint16_t MessageMark = 1u << 14;
constexpr std::uint16_t DuplicateMark = 1u << 15;

// A negative count is held as 0 and anything above 127 as 127.
unsigned Held(int count)
{
    return static_cast<unsigned>(std::clamp(count, 0, HeldCount));
}

// For example, 3 answers, 200 lines and a message give 3 | 127<<7 | 16384 = 32643.
std::uint16_t Mark(const TqmJorvexReasons& reasons)
{
    return static_cast<std::uint16_t>(Held(reasons.answers) | Held(reasons.lines) << 7 |
                                      (reasons.message ? MessageMark : 0));
}

// The reasons a mark holds, with its counts as held.
TqmJorvexReasons Unpacked(std::uint16_t mark)
{
    // The braces fill the reasons' fields in declaration order with lines, message flag, answers;
    // bit 15, the duplicate flag, is masked away.
    return {mark >> 7 & HeldCount, (mark & MessageMark) != 0, mark & HeldCount};
}

// The partner of index in pairs sorted by their first, or -1.
int PartnerIn(const std::vector<std::pair<int, int>>& pairs, int index)
{
    // Pairs compare lexicographically and partners are never negative, so (index, 0) lands on the
    // pair whose first is index, if there is one.
    const auto found = std::lower_bound(pairs.begin(), pairs.end(), std::pair(index, 0));
    return found != pairs.end() && found->first == index ? found->second : -1;
}

// Compares case-insensitively by ASCII; bytes are compared unsigned, so bytes above 127 sort after
// all ASCII.
bool FoldedLess(std::string_view a, std::string_view b)
{
    const auto folded = [](char c) { return static_cast<unsigned char>(LowerAsciiChar(c)); };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [&folded](char x, char y) { return folded(x) < folded(y); });
}

void AppendProblem(std::string& text, const char* problem)
{
    text += text.empty() ? "" : ", ";
    text += problem;
}

void AppendTextFlaws(std::string& text, TTextFlaws flaws)
{
    if (flaws.Has(TTextFlaw::Utf8InWindows1252))
        AppendProblem(text, "UTF-8 text in a Windows-1252 set");
    if (flaws.Has(TTextFlaw::DoubleEncoded))
        AppendProblem(text, "double-encoded text");
    if (flaws.Has(TTextFlaw::HtmlEntity))
        AppendProblem(text, "HTML entity");
}

}  // namespace

void TTriviaProblems::Recompute(const TqmQuestionList& questions)
{
    // One mark per question, indexed like the list.
    std::vector<std::uint16_t> marks(questions.size());
    for (std::size_t i = 0; i < questions.size(); ++i)
        marks[i] = Mark(JorvexReasons(*questions[i]));
    std::vector<std::pair<int, int>> duplicates;
    // A question whose first-of-duplicates entry is its own index repeats nothing; duplicates is
    // filled in ascending index order, which keeps it sorted for PartnerIn.
    const std::vector<int> firstOf = FirstOfDuplicates(questions);
    for (std::size_t i = 0; i < firstOf.size(); ++i) {
        if (firstOf[i] == static_cast<int>(i))
            continue;
        marks[i] |= DuplicateMark;
        duplicates.emplace_back(static_cast<int>(i), firstOf[i]);
    }
    // The distinct earlier questions that have repeats, sorted so that HasDuplicate can
    // binary-search them.
    std::vector<int> firsts;
    for (const auto& [repeat, first] : duplicates)
        firsts.push_back(first);
    std::sort(firsts.begin(), firsts.end());
    firsts.erase(std::unique(firsts.begin(), firsts.end()), firsts.end());
    // Every allocation is done before any member is replaced, so running out of memory leaves the
    // previous facts whole.
    marks_ = std::move(marks);
    duplicates_ = std::move(duplicates);
    firsts_ = std::move(firsts);
    // These results describe the old list and are dropped; text flaws need RecomputeTextFlaws
    // again.
    similar_.reset();
    spelling_.reset();
    textFlaws_.clear();
}

void TTriviaProblems::RecomputeTextFlaws(const TqmQuestionList& questions, TTextEncoding encoding)
{
    // Only flawed questions are kept, in ascending index, which the lower_bound in TextFlaws
    // relies on.
    std::vector<std::pair<int, TTextFlaws>> flaws;
    for (std::size_t i = 0; i < questions.size(); ++i)
        if (const TTextFlaws found = FindTextFlaws(*questions[i], encoding); found.Any())
            flaws.emplace_back(static_cast<int>(i), found);
    flaws.shrink_to_fit();
    textFlaws_ = std::move(flaws);
}

TTextFlaws TTriviaProblems::TextFlaws(int index) const
{
    const auto found = std::lower_bound(textFlaws_.begin(), textFlaws_.end(), index,
                                        [](const auto& flawed, int i) { return flawed.first < i; });
    return found != textFlaws_.end() && found->first == index ? found->second : TTextFlaws();
}

// True for a later repeat and also for the first question of its group.
bool TTriviaProblems::HasDuplicate(int index) const
{
    return DuplicateOf(index) >= 0 || std::binary_search(firsts_.begin(), firsts_.end(), index);
}

std::shared_ptr<const TSimilarPairs> SimilarPairs(const std::vector<int>& firstSimilar)
{
    auto pairs = std::make_shared<TSimilarPairs>();
    // Reserved to the pair: they stay as long as the list shows them.
    pairs->reserve(static_cast<std::size_t>(
        std::count_if(firstSimilar.begin(), firstSimilar.end(), [](int earlier) { return earlier >= 0; })));
    // Pairs are (later, earlier) in ascending later index, so they stay sorted for PartnerIn.
    for (std::size_t i = 0; i < firstSimilar.size(); ++i)
        if (firstSimilar[i] >= 0)
            pairs->emplace_back(static_cast<int>(i), firstSimilar[i]);
    return pairs;
}

void TTriviaProblems::SetSimilar(const std::vector<int>& firstSimilar)
{
    SetSimilar(firstSimilar.size(), SimilarPairs(firstSimilar));
}

void TTriviaProblems::SetSimilar(std::size_t questions, std::shared_ptr<const TSimilarPairs> pairs)
{
    // A result computed for a set of another size is ignored; whatever was held before stays.
    if (questions == static_cast<std::size_t>(Count()))
        similar_ = std::move(pairs);
}

int TTriviaProblems::SimilarTo(int index) const
{
    return similar_ ? PartnerIn(*similar_, index) : -1;
}

void TTriviaProblems::SetSpelling(std::size_t questions, std::shared_ptr<const TSpellingFound> found)
{
    if (questions == static_cast<std::size_t>(Count()))
        spelling_ = std::move(found);
}

bool TTriviaProblems::HasMisspelled(int index) const
{
    // Also checks the index against the result's own vector, which may be shorter than the list.
    return spelling_ && index >= 0 && static_cast<std::size_t>(index) < spelling_->misspelled.size() &&
           spelling_->misspelled[static_cast<std::size_t>(index)];
}

std::string TTriviaProblems::MisspelledWords(int index) const
{
    // The words callback may be empty, and then no words are given.
    return HasMisspelled(index) && spelling_->words ? spelling_->words(index) : std::string();
}

int TTriviaProblems::DuplicateOf(int index) const
{
    // Testing the mark bit first avoids the search for any question that is no duplicate.
    if (index < 0 || index >= Count() || !(marks_[static_cast<std::size_t>(index)] & DuplicateMark))
        return -1;
    return PartnerIn(duplicates_, index);
}

TqmJorvexReasons TTriviaProblems::Reasons(const TqmQuestionList& questions, int index) const
{
    if (index < 0 || index >= Count())
        return {};
    const TqmJorvexReasons reasons = Unpacked(marks_[static_cast<std::size_t>(index)]);
    // A count held at its largest is taken afresh from the question.
    const bool held = reasons.lines == HeldCount || reasons.answers == HeldCount;
    if (held && index < static_cast<int>(questions.size()))
        return JorvexReasons(*questions[static_cast<std::size_t>(index)]);
    return reasons;
}

bool TTriviaProblems::HasProblem(int index) const
{
    if (index < 0 || index >= Count())
        return false;
    const std::uint16_t mark = marks_[static_cast<std::size_t>(index)];
    // A count held at its largest is past its limit already.
    return (mark & DuplicateMark) != 0 || !Unpacked(mark).Compatible() || SimilarTo(index) >= 0 ||
           TextFlaws(index).Any() || HasMisspelled(index);
}

std::string TTriviaProblems::Text(const TqmQuestionList& questions, int index) const
{
    // Joins the parts with commas using 1-based numbers, as in "duplicate of 3, similar to 5".
    std::string text = Reasons(questions, index).Text();
    if (const int first = DuplicateOf(index); first >= 0)
        text += (text.empty() ? "duplicate of " : ", duplicate of ") + std::to_string(first + 1);
    if (const int first = SimilarTo(index); first >= 0)
        text += (text.empty() ? "similar to " : ", similar to ") + std::to_string(first + 1);
    AppendTextFlaws(text, TextFlaws(index));
    if (const std::string words = MisspelledWords(index); !words.empty())
        text += (text.empty() ? "spelling: " : ", spelling: ") + words;
    return text;
}

std::vector<TCategoryCount> CountCategories(const TqmQuestionList& questions)
{
    std::vector<TCategoryCount> counts;
    // Groups by exact category bytes; the string_view keys point into the questions, which must
    // outlive the map. Each group records its first question's index.
    std::unordered_map<std::string_view, std::size_t> slotOf;
    for (std::size_t i = 0; i < questions.size(); ++i) {
        const auto [slot, fresh] = slotOf.try_emplace(questions[i]->Category(), counts.size());
        if (fresh)
            counts.push_back({static_cast<int>(i), 0});
        ++counts[slot->second].count;
    }
    const auto name = [&questions](const TCategoryCount& c) -> std::string_view {
        return questions[static_cast<std::size_t>(c.firstIndex)]->Category();
    };
    // Sorts case-insensitively, breaking ties by raw bytes: "Art" and "art" fold equal, then "Art"
    // comes first.
    std::sort(counts.begin(), counts.end(), [&name](const TCategoryCount& a, const TCategoryCount& b) {
        const std::string_view x = name(a);
        const std::string_view y = name(b);
        if (FoldedLess(x, y))
            return true;
        return !FoldedLess(y, x) && x < y;
    });
    return counts;
}

std::vector<int> FilterQuestions(const TqmQuestionList& questions, const TTriviaProblems& problems,
                                 const TListFilter& filter)
{
    // The needle and find settings are built once for the whole pass; all filters must hold for a
    // row to be kept, and empty text matches everything.
    const TFoldedNeedle needle(filter.Text);
    const TFindSettings everyField{filter.Text, true, true, true, true, TFindMode::FromStart};
    std::vector<int> rows;
    rows.reserve(questions.size());
    for (std::size_t i = 0; i < questions.size(); ++i) {
        const TqmTriviaQuestion& q = *questions[i];
        if (filter.OnlyProblems && !problems.HasProblem(static_cast<int>(i)))
            continue;
        if (filter.OnlyDuplicates && !problems.HasDuplicate(static_cast<int>(i)))
            continue;
        if (filter.OnlySimilar && problems.SimilarTo(static_cast<int>(i)) < 0)
            continue;
        if (filter.OnlySpelling && !problems.HasMisspelled(static_cast<int>(i)))
            continue;
        if (filter.Category && q.Category() != *filter.Category)
            continue;
        if (!filter.Text.empty() && !QuestionMatches(q, needle, everyField))
            continue;
        rows.push_back(static_cast<int>(i));
    }
    rows.shrink_to_fit();
    return rows;
}

// Returns the shown indices that are not the first shown of their duplicate group. For shown
// {7,2,5}, where 5 and 7 duplicate 2, the result is {5,7}. If 2 is not shown, 5 starts the group
// and only 7 is returned.
std::vector<int> RepeatsAmong(const TTriviaProblems& problems, std::vector<int> shown)
{
    std::sort(shown.begin(), shown.end());
    // The first of a group keeps its own index as the group's; a later one points to it.
    std::unordered_map<int, bool> groupSeen;
    std::vector<int> repeats;
    for (const int i : shown) {
        if (!problems.HasDuplicate(i))
            continue;
        const int first = problems.DuplicateOf(i);
        if (!groupSeen.try_emplace(first < 0 ? i : first, true).second)
            repeats.push_back(i);
    }
    return repeats;
}

std::string QuestionCountText(std::size_t count)
{
    // Gives "1 question" but "0 questions" and "2 questions".
    return count == 1 ? "1 question" : std::to_string(count) + " questions";
}
