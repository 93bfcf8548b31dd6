// Similar questions: the score of two texts and the indexed search.
#include "TriviaSimilar.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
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
    for (std::size_t at = 0; at < text.size();) {
        if (!IsWordByte(text[at])) {
            ++at;
            continue;
        }
        std::size_t end = at + 1;
        while (end < text.size() && IsWordByte(text[end]))
            ++end;
        word.assign(text.data() + at, end - at);
        for (char& c : word)
            c = LowerAsciiChar(c);
        take(std::string_view(word));
        at = end;
    }
}

std::vector<std::string> SortedWords(std::string_view text)
{
    std::vector<std::string> words = SimilarityWords(text);
    std::sort(words.begin(), words.end());
    return words;
}

// Numbers for words: open addressing over one block of bytes, as the map of
// the standard library allocates a node for every word and chases it.
class TqmWordNumbers {
public:
    TqmWordNumbers() : slots_(1024, Empty) {}

    // The number of w, a new one the first time w is seen.
    std::uint32_t NumberOf(std::string_view w, std::uint32_t fresh, bool& added)
    {
        const std::size_t hash = std::hash<std::string_view>{}(w);
        for (std::size_t slot = hash & (slots_.size() - 1);; slot = (slot + 1) & (slots_.size() - 1)) {
            const std::uint32_t held = slots_[slot];
            if (held == Empty) {
                added = true;
                slots_[slot] = static_cast<std::uint32_t>(starts_.size());
                starts_.push_back(static_cast<std::uint32_t>(bytes_.size()));
                bytes_ += w;
                numbers_.push_back(fresh);
                hashes_.push_back(hash);
                if (2 * starts_.size() > slots_.size())
                    Grow();
                return fresh;
            }
            if (hashes_[held] == hash && Word(held) == w) {
                added = false;
                return numbers_[held];
            }
        }
    }

private:
    static constexpr std::uint32_t Empty = UINT32_MAX;

    std::string_view Word(std::uint32_t entry) const
    {
        const std::uint32_t end =
            entry + 1 < starts_.size() ? starts_[entry + 1] : static_cast<std::uint32_t>(bytes_.size());
        return std::string_view(bytes_).substr(starts_[entry], end - starts_[entry]);
    }

    void Grow()
    {
        slots_.assign(2 * slots_.size(), Empty);
        for (std::uint32_t entry = 0; entry < starts_.size(); ++entry) {
            std::size_t slot = hashes_[entry] & (slots_.size() - 1);
            while (slots_[slot] != Empty)
                slot = (slot + 1) & (slots_.size() - 1);
            slots_[slot] = entry;
        }
    }

    std::vector<std::uint32_t> slots_;  // entries, or Empty
    std::string bytes_;                 // the words back to back
    std::vector<std::uint32_t> starts_;
    std::vector<std::uint32_t> numbers_;
    std::vector<std::size_t> hashes_;
};

// Every question's words as numbers: a word's first occurrence in a question
// is the word's number, a repeat a number of its own, so that shared words
// with their repeats are the numbers two questions share. After Rank, the
// numbers are ranks by rarity over the list, rarest first, and each
// question's numbers are in ascending order.
class TqmTokenTable {
public:
    // A question of fewer than MinSimilarWords words gets no tokens.
    template <typename TTextAt>
    void Build(std::size_t count, TTextAt&& textAt)
    {
        start_.assign(count + 1, 0);
        wordsHash_.assign(count, 0);
        dropped_.assign(count, false);
        std::string word;
        std::vector<std::uint32_t> ids;
        for (std::size_t i = 0; i < count; ++i) {
            start_[i] = static_cast<std::uint32_t>(tokens_.size());
            ids.clear();
            ForEachWord(textAt(i), word, [this, &ids](std::string_view w) { ids.push_back(WordId(w)); });
            if (ids.size() < static_cast<std::size_t>(MinSimilarWords))
                continue;
            std::sort(ids.begin(), ids.end());
            std::uint32_t repeat = 0;
            std::uint64_t hash = ids.size();
            for (std::size_t at = 0; at < ids.size(); ++at) {
                repeat = at > 0 && ids[at - 1] == ids[at] ? repeat + 1 : 0;
                tokens_.push_back(repeat == 0 ? ids[at] : RepeatId(ids[at], repeat));
                hash = (hash ^ ids[at]) * 0x9E3779B97F4A7C15ull;
            }
            wordsHash_[i] = hash | 1;  // never 0, which marks no tokens
        }
        start_[count] = static_cast<std::uint32_t>(tokens_.size());
    }

    // A hash of the words of a question regardless of their order; 0 when it has no tokens.
    std::uint64_t WordsHash(std::size_t question) const { return wordsHash_[question]; }
    // Leaves a question out of the search: it has no tokens from now on.
    void Drop(std::size_t question) { dropped_[question] = true; }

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
        if (dropped_[question])
            return {};
        return {tokens_.data() + start_[question], start_[question + 1] - start_[question]};
    }
    std::uint32_t TokenCount() const { return nextId_; }

private:
    std::uint32_t WordId(std::string_view w)
    {
        bool added = false;
        const std::uint32_t id = words_.NumberOf(w, nextId_, added);
        if (added)
            ++nextId_;
        return id;
    }

    std::uint32_t RepeatId(std::uint32_t word, std::uint32_t repeat)
    {
        const auto [slot, fresh] = repeats_.try_emplace((std::uint64_t{repeat} << 32) | word, nextId_);
        if (fresh)
            ++nextId_;
        return slot->second;
    }

    TqmWordNumbers words_;
    std::unordered_map<std::uint64_t, std::uint32_t> repeats_;
    std::uint32_t nextId_ = 0;
    std::vector<std::uint32_t> tokens_;
    std::vector<std::uint32_t> start_;
    std::vector<std::uint64_t> wordsHash_;
    std::vector<bool> dropped_;
};

// Drops every question that repeats an earlier one by DuplicateKey. Such
// questions have the same words, so only questions whose words hash alike
// need their keys compared: a table finds the first of each hash, and the
// keys are built only where a hash comes again.
template <typename TTextAt>
void DropRepeats(TqmTokenTable& table, std::size_t count, TTextAt& textAt)
{
    struct TqmHashSlot {
        std::uint64_t hash = 0;
        std::uint32_t first = 0;
    };
    std::vector<TqmHashSlot> slots(std::bit_ceil(std::max<std::size_t>(16, 2 * count)));
    const std::size_t mask = slots.size() - 1;
    std::unordered_map<std::string, std::size_t> firstOfKey;
    for (std::size_t q = 0; q < count; ++q) {
        const std::uint64_t hash = table.WordsHash(q);
        if (hash == 0)
            continue;
        std::size_t slot = (hash >> 17) & mask;
        while (slots[slot].hash != 0 && slots[slot].hash != hash)
            slot = (slot + 1) & mask;
        if (slots[slot].hash == 0) {
            slots[slot] = {hash, static_cast<std::uint32_t>(q)};
            continue;
        }
        firstOfKey.try_emplace(DuplicateKey(textAt(slots[slot].first)), slots[slot].first);
        if (!firstOfKey.try_emplace(DuplicateKey(textAt(q)), q).second)
            table.Drop(q);
    }
}

// A question in a list, with its length so that a look at it needs no other memory.
struct TqmPosting {
    std::uint32_t question;
    std::uint32_t size;
};

// Lists of questions by token, each in ascending order. Room is made for
// every question first; questions are added in order as the search passes
// them, so a list holds only the questions before the one looked up.
class TqmPostings {
public:
    // Makes room for each question in [0, end) under the first prefixOf(size) of its tokens.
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
        fill_.assign(start_.begin(), start_.end() - 1);
    }

    template <typename TPrefix>
    void Add(const TqmTokenTable& table, std::size_t q, TPrefix&& prefixOf)
    {
        const auto size = static_cast<std::uint32_t>(table.Of(q).size());
        for (const std::uint32_t token : Listed(table, q, prefixOf))
            questions_[fill_[token]++] = {static_cast<std::uint32_t>(q), size};
    }

    const TqmPosting* Begin(std::uint32_t token) const { return questions_.data() + start_[token]; }
    const TqmPosting* End(std::uint32_t token) const { return questions_.data() + fill_[token]; }

private:
    template <typename TPrefix>
    static std::span<const std::uint32_t> Listed(const TqmTokenTable& table, std::size_t q, TPrefix& prefixOf)
    {
        const std::span<const std::uint32_t> tokens = table.Of(q);
        return tokens.first(prefixOf(tokens.size()));
    }

    std::vector<std::uint32_t> start_;
    std::vector<std::uint32_t> fill_;  // the end of each list so far
    std::vector<TqmPosting> questions_;
};

// Where a merge of posting lists stands in one list; longer says whether the
// list is for questions at least as long as the one looked up (all their
// tokens listed) or for shorter ones (their prefixes listed).
struct TqmCursor {
    const TqmPosting* at;
    const TqmPosting* end;
    bool longer;
};

// The lists are built with prefixes one token longer than the prefix filter
// needs, so that two questions that can be similar share at least two of
// those tokens (or one, where one shared word is enough): counting the
// shared listed tokens of each candidate leaves few to compare. A question
// whose lists hold too many entries to count goes through them in list order
// instead, comparing each candidate, so that a set of the same few words
// over and over stops at the first similar question.
class TqmSimilarSearch {
public:
    TqmSimilarSearch(const TqmTokenTable& table, std::size_t count, const TqmSimilarOptions& options)
        : table_(table), count_(count), options_(options), partnersEnd_(std::min(count, options.partnersBefore))
    {
        std::size_t longest = 0;
        sizes_.resize(count);
        for (std::size_t q = 0; q < count; ++q) {
            sizes_[q] = static_cast<std::uint32_t>(table.Of(q).size());
            longest = std::max<std::size_t>(longest, sizes_[q]);
        }
        for (std::size_t s = 0; s <= longest; ++s)
            needed_.push_back(SharedWordsNeeded(static_cast<int>(s), options.threshold));
        counts_.assign(count, 0);
        touched_.resize(count);
        all_.Build(table, partnersEnd_, All);
        prefixes_.Build(table, partnersEnd_, [this](std::size_t size) { return PrefixLength(size); });
    }

    TqmSimilarResult Run()
    {
        TqmSimilarResult result;
        result.firstSimilar.assign(count_, -1);
        result.score.assign(count_, 0.0f);
        const std::size_t first = std::min(options_.searchFrom, count_);
        constexpr std::size_t ReportEvery = 1024;
        for (std::size_t q = 0; q < count_; ++q) {
            if (q >= first) {
                if (options_.progress && (q - first) % ReportEvery == 0 &&
                    !options_.progress(q - first, count_ - first)) {
                    result.complete = false;
                    return result;
                }
                if (sizes_[q] > 0)
                    FindFirst(q, result);
            }
            if (q < partnersEnd_) {
                all_.Add(table_, q, All);
                prefixes_.Add(table_, q, [this](std::size_t size) { return PrefixLength(size); });
            }
        }
        if (options_.progress)
            options_.progress(count_ - first, count_ - first);
        return result;
    }

private:
    static std::size_t All(std::size_t size) { return size; }
    // Listed tokens two questions share at least, the shorter of size size.
    int ListedShared(std::size_t size) const { return std::min(2, needed_[size]); }
    std::size_t PrefixLength(std::size_t size) const
    {
        if (size == 0)
            return 0;
        return size - static_cast<std::size_t>(needed_[size]) + static_cast<std::size_t>(ListedShared(size));
    }

    void FindFirst(std::size_t q, TqmSimilarResult& result)
    {
        const std::span<const std::uint32_t> tokens = table_.Of(q);
        cursors_.clear();
        std::size_t entries = 0;
        const auto add = [this, &entries](const TqmPosting* begin, const TqmPosting* end, bool longer) {
            entries += static_cast<std::size_t>(end - begin);
            if (begin != end)
                cursors_.push_back({begin, end, longer});
        };
        for (const std::uint32_t token : tokens.first(PrefixLength(tokens.size())))
            add(all_.Begin(token), all_.End(token), true);
        for (const std::uint32_t token : tokens)
            add(prefixes_.Begin(token), prefixes_.End(token), false);
        std::optional<std::uint32_t> found;
        if (entries <= MaxCountedEntries)
            found = CountAndCompare(tokens);
        else
            found = MergeAndCompare(tokens);
        if (found) {
            result.firstSimilar[q] = static_cast<int>(*found);
            result.score[q] = static_cast<float>(SharedIfSimilar(tokens, table_.Of(*found))) /
                              static_cast<float>(std::min(tokens.size(), table_.Of(*found).size()));
        }
    }

    static bool Fits(const TqmCursor& cursor, const TqmPosting& candidate, std::size_t size)
    {
        return (candidate.size >= size) == cursor.longer;
    }

    std::optional<std::uint32_t> CountAndCompare(std::span<const std::uint32_t> tokens)
    {
        // Plain pointers, so that the counting loop keeps them in registers.
        std::uint16_t* const counts = counts_.data();
        std::uint32_t* const touched = touched_.data();
        std::size_t touchedCount = 0;
        const std::size_t size = tokens.size();
        // Without branches: whether a posting fits is as good as random.
        for (const TqmCursor& cursor : cursors_) {
            for (const TqmPosting* at = cursor.at; at != cursor.end; ++at) {
                const std::uint32_t candidate = at->question;
                const unsigned fits = Fits(cursor, *at, size) ? 1 : 0;
                const std::uint16_t before = counts[candidate];
                counts[candidate] = static_cast<std::uint16_t>(before + fits);
                touched[touchedCount] = candidate;
                touchedCount += fits & (before == 0 ? 1 : 0);
            }
        }
        candidates_.clear();
        for (const std::uint32_t candidate : std::span(touched, touchedCount)) {
            const std::size_t shorter = std::min<std::size_t>(sizes_[candidate], tokens.size());
            if (counts_[candidate] >= ListedShared(shorter))
                candidates_.push_back(candidate);
            counts_[candidate] = 0;
        }
        std::sort(candidates_.begin(), candidates_.end());
        if (candidates_.size() > MaxSimilarCandidates)
            candidates_.resize(MaxSimilarCandidates);
        for (const std::uint32_t candidate : candidates_)
            if (SharedIfSimilar(tokens, table_.Of(candidate)) > 0)
                return candidate;
        return std::nullopt;
    }

    // A merge of the lists in ascending order, so that the first similar
    // candidate is the first similar question. A candidate comes out of the
    // merge once for each list that holds it, so its listed tokens are
    // counted as it passes, and it is compared only when they are enough.
    std::optional<std::uint32_t> MergeAndCompare(std::span<const std::uint32_t> tokens)
    {
        const auto later = [](const TqmCursor& a, const TqmCursor& b) { return a.at->question > b.at->question; };
        std::make_heap(cursors_.begin(), cursors_.end(), later);
        std::size_t compared = 0;
        std::uint32_t current = UINT32_MAX;
        int listed = 0;
        const auto worthComparing = [&]() {
            if (current == UINT32_MAX)
                return false;
            const std::size_t shorter = std::min(tokens.size(), table_.Of(current).size());
            return listed >= ListedShared(shorter);
        };
        std::size_t merged = 0;
        while (!cursors_.empty() && compared < MaxSimilarCandidates && merged++ < MaxMergedEntries) {
            std::pop_heap(cursors_.begin(), cursors_.end(), later);
            TqmCursor& cursor = cursors_.back();
            const std::uint32_t candidate = cursor.at->question;
            const bool fits = Fits(cursor, *cursor.at, tokens.size());
            if (++cursor.at == cursor.end)
                cursors_.pop_back();
            else
                std::push_heap(cursors_.begin(), cursors_.end(), later);
            if (candidate != current) {
                if (worthComparing()) {
                    ++compared;
                    if (SharedIfSimilar(tokens, table_.Of(current)) > 0)
                        return current;
                }
                current = candidate;
                listed = 0;
            }
            listed += fits ? 1 : 0;
        }
        if (compared < MaxSimilarCandidates && worthComparing() && SharedIfSimilar(tokens, table_.Of(current)) > 0)
            return current;
        return std::nullopt;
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

    // Beyond this many list entries for one question, counting would cost
    // more than comparing candidates in order up to the cap.
    static constexpr std::size_t MaxCountedEntries = 2 * MaxSimilarCandidates;
    // The entries the ordered merge takes at most for one question, so that
    // candidates with too few listed words cannot make it quadratic either.
    static constexpr std::size_t MaxMergedEntries = 4 * MaxSimilarCandidates;

    const TqmTokenTable& table_;
    std::size_t count_;
    const TqmSimilarOptions& options_;
    std::size_t partnersEnd_;
    std::vector<std::uint32_t> sizes_;  // tokens of each question
    std::vector<int> needed_;           // by the length of the shorter question
    TqmPostings all_;
    TqmPostings prefixes_;
    std::vector<TqmCursor> cursors_;
    std::vector<std::uint16_t> counts_;   // listed tokens shared, zero between questions
    std::vector<std::uint32_t> touched_;  // room for every question
    std::vector<std::uint32_t> candidates_;
};

template <typename TTextAt>
TqmSimilarResult Search(std::size_t count, TTextAt&& textAt, const TqmSimilarOptions& options)
{
    TqmTokenTable table;
    table.Build(count, textAt);
    DropRepeats(table, count, textAt);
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
        questions.size(), [&questions](std::size_t i) { return questions[i]->Question(); }, options);
}

TqmSimilarResult FindSimilarTexts(std::span<const std::string_view> texts, const TqmSimilarOptions& options)
{
    return Search(
        texts.size(), [&texts](std::size_t i) { return texts[i]; }, options);
}
