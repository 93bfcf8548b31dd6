// Similar questions: the score of two texts and the indexed search.
#include "TriviaSimilar.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "TriviaAnalysis.h"
#include "TriviaText.h"

namespace {

bool IsWordByte(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte >= 0x80;
}

// Calls take with each folded word of text, built in word.
template <typename TTake>
void ForEachWord(std::string_view text, std::string& word, TTake&& take)
{
    word.clear();
    for (const char c : text) {
        if (IsWordByte(c)) {
            word += LowerAsciiChar(c);
        } else if (!word.empty()) {
            take(std::string_view(word));
            word.clear();
        }
    }
    if (!word.empty())
        take(std::string_view(word));
}

std::vector<std::string> SortedWords(std::string_view text)
{
    std::vector<std::string> words = SimilarityWords(text);
    std::sort(words.begin(), words.end());
    return words;
}

struct TqmWordHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

using TqmWordIds = std::unordered_map<std::string, std::uint32_t, TqmWordHash, std::equal_to<>>;

// Every question's words as numbers: a word's first occurrence in a question
// is the word's number, a repeat a number of its own, so that shared words
// with their repeats are the numbers two questions share. After Rank, the
// numbers are ranks by rarity over the list, rarest first, and each
// question's numbers are in ascending order.
class TqmTokenTable {
public:
    // Questions left out get no tokens.
    template <typename TTextAt, typename TTaken>
    void Build(std::size_t count, TTextAt&& textAt, TTaken&& taken)
    {
        start_.assign(count + 1, 0);
        std::string word;
        std::vector<std::uint32_t> ids;
        for (std::size_t i = 0; i < count; ++i) {
            start_[i] = static_cast<std::uint32_t>(tokens_.size());
            if (!taken(i))
                continue;
            ids.clear();
            ForEachWord(textAt(i), word, [this, &ids](std::string_view w) { ids.push_back(WordId(w)); });
            if (ids.size() < static_cast<std::size_t>(MinSimilarWords))
                continue;
            std::sort(ids.begin(), ids.end());
            for (std::size_t at = 0; at < ids.size(); ++at) {
                std::uint32_t repeat = 0;
                while (at > repeat && ids[at - repeat - 1] == ids[at])
                    ++repeat;
                tokens_.push_back(repeat == 0 ? ids[at] : RepeatId(ids[at], repeat));
            }
        }
        start_[count] = static_cast<std::uint32_t>(tokens_.size());
    }

    // Renumbers the tokens by how many questions hold them, fewest first.
    void Rank()
    {
        std::vector<std::uint32_t> held(nextId_, 0);
        for (const std::uint32_t token : tokens_)
            ++held[token];
        std::vector<std::uint32_t> order(nextId_);
        for (std::uint32_t id = 0; id < nextId_; ++id)
            order[id] = id;
        std::sort(order.begin(), order.end(),
                  [&held](std::uint32_t a, std::uint32_t b) { return held[a] != held[b] ? held[a] < held[b] : a < b; });
        std::vector<std::uint32_t> rank(nextId_);
        for (std::uint32_t r = 0; r < nextId_; ++r)
            rank[order[r]] = r;
        for (std::uint32_t& token : tokens_)
            token = rank[token];
        for (std::size_t i = 0; i + 1 < start_.size(); ++i)
            std::sort(tokens_.begin() + start_[i], tokens_.begin() + start_[i + 1]);
    }

    std::span<const std::uint32_t> Of(std::size_t question) const
    {
        return {tokens_.data() + start_[question], start_[question + 1] - start_[question]};
    }
    std::uint32_t TokenCount() const { return nextId_; }

private:
    std::uint32_t WordId(std::string_view w)
    {
        const auto found = words_.find(w);
        if (found != words_.end())
            return found->second;
        words_.emplace(std::string(w), nextId_);
        return nextId_++;
    }

    std::uint32_t RepeatId(std::uint32_t word, std::uint32_t repeat)
    {
        const auto [slot, fresh] = repeats_.try_emplace((std::uint64_t{repeat} << 32) | word, nextId_);
        if (fresh)
            ++nextId_;
        return slot->second;
    }

    TqmWordIds words_;
    std::unordered_map<std::uint64_t, std::uint32_t> repeats_;
    std::uint32_t nextId_ = 0;
    std::vector<std::uint32_t> tokens_;
    std::vector<std::uint32_t> start_;
};

// Lists of question numbers by token, each in ascending order.
class TqmPostings {
public:
    // Lists each question in [0, end) under the first prefixOf(size) of its tokens.
    template <typename TPrefix>
    void Build(const TqmTokenTable& table, std::size_t end, TPrefix&& prefixOf)
    {
        start_.assign(table.TokenCount() + 1, 0);
        for (std::size_t q = 0; q < end; ++q)
            for (const std::uint32_t token : Listed(table, q, prefixOf))
                ++start_[token + 1];
        for (std::size_t t = 1; t < start_.size(); ++t)
            start_[t] += start_[t - 1];
        questions_.resize(start_.back());
        std::vector<std::uint32_t> fill(start_.begin(), start_.end() - 1);
        for (std::size_t q = 0; q < end; ++q)
            for (const std::uint32_t token : Listed(table, q, prefixOf))
                questions_[fill[token]++] = static_cast<std::uint32_t>(q);
    }

    const std::uint32_t* Begin(std::uint32_t token) const { return questions_.data() + start_[token]; }
    const std::uint32_t* End(std::uint32_t token) const { return questions_.data() + start_[token + 1]; }

private:
    template <typename TPrefix>
    static std::span<const std::uint32_t> Listed(const TqmTokenTable& table, std::size_t q, TPrefix& prefixOf)
    {
        const std::span<const std::uint32_t> tokens = table.Of(q);
        return tokens.first(prefixOf(tokens.size()));
    }

    std::vector<std::uint32_t> start_;
    std::vector<std::uint32_t> questions_;
};

// Where a merge of posting lists stands in one list; longer says whether the
// list is for questions at least as long as the one looked up (all their
// tokens listed) or for shorter ones (their prefixes listed).
struct TqmCursor {
    const std::uint32_t* at;
    const std::uint32_t* end;
    bool longer;
};

class TqmSimilarSearch {
public:
    TqmSimilarSearch(const TqmTokenTable& table, std::size_t count, const TqmSimilarOptions& options)
        : table_(table), count_(count), options_(options), partnersEnd_(std::min(count, options.partnersBefore))
    {
        std::size_t longest = 0;
        for (std::size_t q = 0; q < count; ++q)
            longest = std::max(longest, table.Of(q).size());
        for (std::size_t s = 0; s <= longest; ++s)
            needed_.push_back(SharedWordsNeeded(static_cast<int>(s), options.threshold));
        const auto all = [](std::size_t size) { return size; };
        all_.Build(table, partnersEnd_, all);
        prefixes_.Build(table, partnersEnd_, [this](std::size_t size) { return PrefixLength(size); });
    }

    TqmSimilarResult Run()
    {
        TqmSimilarResult result;
        result.firstSimilar.assign(count_, -1);
        result.score.assign(count_, 0.0f);
        const std::size_t first = std::min(options_.searchFrom, count_);
        constexpr std::size_t ReportEvery = 1024;
        for (std::size_t q = first; q < count_; ++q) {
            if (options_.progress && (q - first) % ReportEvery == 0 && !options_.progress(q - first, count_ - first)) {
                result.complete = false;
                return result;
            }
            if (!table_.Of(q).empty())
                FindFirst(q, result);
        }
        if (options_.progress)
            options_.progress(count_ - first, count_ - first);
        return result;
    }

private:
    std::size_t PrefixLength(std::size_t size) const { return size - static_cast<std::size_t>(needed_[size]) + 1; }

    void FindFirst(std::size_t q, TqmSimilarResult& result)
    {
        const std::span<const std::uint32_t> tokens = table_.Of(q);
        const auto below = static_cast<std::uint32_t>(std::min(q, partnersEnd_));
        cursors_.clear();
        const auto add = [this, below](const std::uint32_t* begin, const std::uint32_t* end, bool longer) {
            end = std::lower_bound(begin, end, below);
            if (begin != end)
                cursors_.push_back({begin, end, longer});
        };
        for (const std::uint32_t token : tokens.first(PrefixLength(tokens.size())))
            add(all_.Begin(token), all_.End(token), true);
        for (const std::uint32_t token : tokens)
            add(prefixes_.Begin(token), prefixes_.End(token), false);

        // A merge of the lists in ascending order, so that the first similar
        // candidate is the first similar question.
        const auto later = [](const TqmCursor& a, const TqmCursor& b) { return *a.at > *b.at; };
        std::make_heap(cursors_.begin(), cursors_.end(), later);
        std::size_t compared = 0;
        std::uint32_t last = UINT32_MAX;
        while (!cursors_.empty() && compared < MaxSimilarCandidates) {
            std::pop_heap(cursors_.begin(), cursors_.end(), later);
            TqmCursor& cursor = cursors_.back();
            const std::uint32_t candidate = *cursor.at;
            const bool longer = cursor.longer;
            if (++cursor.at == cursor.end)
                cursors_.pop_back();
            else
                std::push_heap(cursors_.begin(), cursors_.end(), later);
            if (candidate == last || (table_.Of(candidate).size() >= tokens.size()) != longer)
                continue;
            last = candidate;
            ++compared;
            const int shared = SharedIfSimilar(tokens, table_.Of(candidate));
            if (shared > 0) {
                result.firstSimilar[q] = static_cast<int>(candidate);
                const std::size_t shorter = std::min(tokens.size(), table_.Of(candidate).size());
                result.score[q] = static_cast<float>(shared) / static_cast<float>(shorter);
                return;
            }
        }
    }

    // The tokens a and b share when they are enough, else 0; both ascending.
    int SharedIfSimilar(std::span<const std::uint32_t> a, std::span<const std::uint32_t> b) const
    {
        const int needed = needed_[std::min(a.size(), b.size())];
        int shared = 0;
        std::size_t i = 0;
        std::size_t j = 0;
        while (i < a.size() && j < b.size()) {
            // Stop once the rest of the shorter side cannot make up the difference.
            if (shared + static_cast<int>(std::min(a.size() - i, b.size() - j)) < needed)
                return 0;
            if (a[i] < b[j]) {
                ++i;
            } else if (b[j] < a[i]) {
                ++j;
            } else {
                ++shared;
                ++i;
                ++j;
            }
        }
        return shared >= needed ? shared : 0;
    }

    const TqmTokenTable& table_;
    std::size_t count_;
    const TqmSimilarOptions& options_;
    std::size_t partnersEnd_;
    std::vector<int> needed_;  // by the length of the shorter question
    TqmPostings all_;
    TqmPostings prefixes_;
    std::vector<TqmCursor> cursors_;
};

template <typename TTextAt>
TqmSimilarResult Search(std::size_t count, TTextAt&& textAt, const std::vector<int>& firstOf,
                        const TqmSimilarOptions& options)
{
    const std::size_t searchFrom = std::min(options.searchFrom, count);
    const std::size_t partnersEnd = std::min(options.partnersBefore, count);
    TqmTokenTable table;
    // A question is looked at when it is the first of its duplicates and is
    // either looked up or a partner.
    table.Build(count, textAt, [&](std::size_t i) {
        return firstOf[i] == static_cast<int>(i) && (i >= searchFrom || i < partnersEnd);
    });
    table.Rank();
    return TqmSimilarSearch(table, count, options).Run();
}

}  // namespace

std::vector<std::string> SimilarityWords(std::string_view text)
{
    std::vector<std::string> words;
    std::string word;
    ForEachWord(text, word, [&words](std::string_view w) { words.emplace_back(w); });
    return words;
}

TqmSimilarity CompareQuestionTexts(std::string_view a, std::string_view b)
{
    const std::vector<std::string> x = SortedWords(a);
    const std::vector<std::string> y = SortedWords(b);
    std::vector<std::string> shared;
    std::set_intersection(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(shared));
    return {static_cast<int>(shared.size()), static_cast<int>(std::min(x.size(), y.size()))};
}

int SharedWordsNeeded(int shorter, double threshold)
{
    // The tolerance keeps 0.8 * 5 at 4: in binary it is a hair above.
    constexpr double Tolerance = 1e-9;
    return std::max(1, static_cast<int>(std::ceil(threshold * shorter - Tolerance)));
}

bool AreSimilar(std::string_view a, std::string_view b, double threshold)
{
    const TqmSimilarity similarity = CompareQuestionTexts(a, b);
    return similarity.shorter >= MinSimilarWords &&
           similarity.shared >= SharedWordsNeeded(similarity.shorter, threshold);
}

std::size_t TqmSimilarResult::Count() const
{
    return static_cast<std::size_t>(
        std::count_if(firstSimilar.begin(), firstSimilar.end(), [](int f) { return f >= 0; }));
}

TqmSimilarResult FindSimilarQuestions(const TqmQuestionList& questions, const TqmSimilarOptions& options)
{
    return Search(
        questions.size(), [&questions](std::size_t i) { return questions[i]->Question(); },
        FirstOfDuplicates(questions), options);
}

TqmSimilarResult FindSimilarTexts(std::span<const std::string_view> texts, const TqmSimilarOptions& options)
{
    std::vector<int> firstOf(texts.size());
    std::unordered_map<std::string, int> firstOfKey;
    for (std::size_t i = 0; i < texts.size(); ++i)
        firstOf[i] = firstOfKey.try_emplace(DuplicateKey(texts[i]), static_cast<int>(i)).first->second;
    return Search(
        texts.size(), [&texts](std::size_t i) { return texts[i]; }, firstOf, options);
}
