// Similar questions: the score of two texts and the indexed search.
#include "TriviaSimilar.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "TriviaAnalysis.h"
#include "TriviaText.h"

namespace {

// Each byte as it stands in a word, A to Z folded to a to z, and 0 for the
// bytes that end a word: one look-up instead of four ranges per byte.
constexpr std::array<char, 256> MakeWordBytes()
{
    std::array<char, 256> bytes{};
    for (int b = 0; b < 256; ++b) {
        const bool word = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b >= 0x80;
        bytes[static_cast<std::size_t>(b)] = word ? LowerAsciiChar(static_cast<char>(b)) : '\0';
    }
    return bytes;
}

constexpr std::array<char, 256> WordBytes = MakeWordBytes();

char FoldedWordByte(char c)
{
    return WordBytes[static_cast<unsigned char>(c)];
}

// A hash of a folded word, taken eight bytes at a time as the word is read:
// the hash of the standard library would need the folded word built first
// and a call per word.
class TqmWordHash {
public:
    void Add(char c)
    {
        chunk_ = (chunk_ << 8) | static_cast<unsigned char>(c);
        if (++held_ == 8)
            Flush();
    }

    std::uint64_t Value(std::size_t size)
    {
        if (held_ > 0)
            Flush();
        std::uint64_t hash = (hash_ + size) * Mix;
        hash ^= hash >> 32;
        hash *= 0xD6E8FEB86659FD93ull;
        return hash ^ (hash >> 32);
    }

private:
    static constexpr std::uint64_t Mix = 0x9E3779B97F4A7C15ull;

    void Flush()
    {
        hash_ = (hash_ ^ chunk_) * Mix;
        hash_ ^= hash_ >> 29;
        chunk_ = 0;
        held_ = 0;
    }

    std::uint64_t hash_ = Mix;
    std::uint64_t chunk_ = 0;
    int held_ = 0;
};

// Calls take with each word of text as it stands and the hash of its folded bytes.
template <typename TTake>
void ForEachWord(std::string_view text, TTake&& take)
{
    for (std::size_t at = 0; at < text.size();) {
        if (FoldedWordByte(text[at]) == '\0') {
            ++at;
            continue;
        }
        TqmWordHash hash;
        std::size_t end = at;
        for (char folded = 0; end < text.size() && (folded = FoldedWordByte(text[end])) != '\0'; ++end)
            hash.Add(folded);
        take(text.substr(at, end - at), hash.Value(end - at));
        at = end;
    }
}

std::string Folded(std::string_view word)
{
    std::string folded(word.size(), '\0');
    std::transform(word.begin(), word.end(), folded.begin(), FoldedWordByte);
    return folded;
}

// Whether word, folded, is the folded word given.
bool FoldsTo(std::string_view word, std::string_view folded)
{
    return word.size() == folded.size() &&
           std::equal(word.begin(), word.end(), folded.begin(), [](char c, char f) { return FoldedWordByte(c) == f; });
}

std::vector<std::string> SortedWords(std::string_view text)
{
    std::vector<std::string> words = SimilarityWords(text);
    std::sort(words.begin(), words.end());
    return words;
}

// Numbers for words: open addressing over one block of bytes, as the map of
// the standard library allocates a node for every word and chases it. A slot
// holds the high half of its word's hash, so that a look-up reads the word's
// bytes only where the hashes agree.
class TqmWordNumbers {
public:
    TqmWordNumbers() : slots_(1024) {}

    // The number of w, folded, a new one the first time it is seen; hash is that of w folded.
    std::uint32_t NumberOf(std::string_view w, std::uint64_t hash, std::uint32_t fresh, bool& added)
    {
        const auto tag = static_cast<std::uint32_t>(hash >> 32);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const TqmSlot held = slots_[slot];
            if (held.entry == Empty) {
                added = true;
                slots_[slot] = {static_cast<std::uint32_t>(starts_.size()), tag};
                starts_.push_back(static_cast<std::uint32_t>(bytes_.size()));
                for (const char c : w)
                    bytes_ += FoldedWordByte(c);
                numbers_.push_back(fresh);
                hashes_.push_back(hash);
                if (2 * starts_.size() > slots_.size())
                    Grow();
                return fresh;
            }
            if (held.tag == tag && FoldsTo(w, Word(held.entry))) {
                added = false;
                return numbers_[held.entry];
            }
        }
    }

private:
    static constexpr std::uint32_t Empty = UINT32_MAX;

    struct TqmSlot {
        std::uint32_t entry = Empty;
        std::uint32_t tag = 0;
    };

    std::string_view Word(std::uint32_t entry) const
    {
        const std::uint32_t end =
            entry + 1 < starts_.size() ? starts_[entry + 1] : static_cast<std::uint32_t>(bytes_.size());
        return std::string_view(bytes_).substr(starts_[entry], end - starts_[entry]);
    }

    void Grow()
    {
        slots_.assign(2 * slots_.size(), TqmSlot{});
        const std::size_t mask = slots_.size() - 1;
        for (std::uint32_t entry = 0; entry < starts_.size(); ++entry) {
            std::size_t slot = hashes_[entry] & mask;
            while (slots_[slot].entry != Empty)
                slot = (slot + 1) & mask;
            slots_[slot] = {entry, static_cast<std::uint32_t>(hashes_[entry] >> 32)};
        }
    }

    std::vector<TqmSlot> slots_;
    std::string bytes_;  // the words back to back
    std::vector<std::uint32_t> starts_;
    std::vector<std::uint32_t> numbers_;
    std::vector<std::uint64_t> hashes_;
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
        std::vector<std::uint32_t> ids;
        for (std::size_t i = 0; i < count; ++i) {
            start_[i] = static_cast<std::uint32_t>(tokens_.size());
            ids.clear();
            ForEachWord(textAt(i),
                        [this, &ids](std::string_view w, std::uint64_t hash) { ids.push_back(WordId(w, hash)); });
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
        // A counting sort by how many hold each token, ties in the order of
        // the tokens' numbers.
        const std::uint32_t most = nextId_ > 0 ? *std::max_element(held.begin(), held.end()) : 0;
        std::vector<std::uint32_t> firstRank(std::size_t{most} + 2, 0);
        for (const std::uint32_t h : held)
            ++firstRank[h + 1];
        for (std::size_t h = 1; h < firstRank.size(); ++h)
            firstRank[h] += firstRank[h - 1];
        std::vector<std::uint32_t> rank(nextId_);
        for (std::uint32_t id = 0; id < nextId_; ++id)
            rank[id] = firstRank[held[id]]++;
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
    std::uint32_t WordId(std::string_view w, std::uint64_t hash)
    {
        bool added = false;
        const std::uint32_t id = words_.NumberOf(w, hash, nextId_, added);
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

// A question in a list, with its length and the number of its tokens from
// the listed one to its last, so that a look at it needs no other memory.
// Both stop at UINT16_MAX; the bounds they are held against stop there too.
struct TqmPosting {
    std::uint32_t question;
    std::uint16_t size;
    std::uint16_t rest;
};

std::uint16_t Saturated(std::size_t n)
{
    return static_cast<std::uint16_t>(std::min<std::size_t>(n, UINT16_MAX));
}

// Lists of questions by token, each in ascending order. Room is made for
// every question first; questions are added in order as the search passes
// them, so a list holds only the questions before the one looked up.
class TqmPostings {
public:
    // Makes room for each question in [0, end) under the first prefixOf(size) of its tokens.
    template <typename TPrefix>
    void Build(const TqmTokenTable& table, std::size_t end, TPrefix&& prefixOf)
    {
        lists_.assign(table.TokenCount(), {});
        for (std::size_t q = 0; q < end; ++q)
            for (const std::uint32_t token : Listed(table, q, prefixOf))
                ++lists_[token].end;  // the room it needs, for now
        std::uint32_t room = 0;
        for (TqmBounds& list : lists_) {
            list.begin = room;
            room += list.end;
            list.end = list.begin;
        }
        questions_.resize(room);
    }

    template <typename TPrefix>
    void Add(const TqmTokenTable& table, std::size_t q, TPrefix&& prefixOf)
    {
        const std::size_t size = table.Of(q).size();
        const std::span<const std::uint32_t> listed = Listed(table, q, prefixOf);
        for (std::size_t at = 0; at < listed.size(); ++at)
            questions_[lists_[listed[at]].end++] = {static_cast<std::uint32_t>(q), Saturated(size),
                                                    Saturated(size - at)};
    }

    std::span<const TqmPosting> Of(std::uint32_t token) const
    {
        const TqmBounds list = lists_[token];
        return {questions_.data() + list.begin, questions_.data() + list.end};
    }

private:
    // Side by side, so that a look at a list reads one cache line.
    struct TqmBounds {
        std::uint32_t begin = 0;
        std::uint32_t end = 0;  // the end so far
    };

    template <typename TPrefix>
    static std::span<const std::uint32_t> Listed(const TqmTokenTable& table, std::size_t q, TPrefix& prefixOf)
    {
        const std::span<const std::uint32_t> tokens = table.Of(q);
        return tokens.first(prefixOf(tokens.size()));
    }

    std::vector<TqmBounds> lists_;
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
// shared listed tokens of each candidate leaves few to compare. As tokens go
// rarest first, those two are the first two shared tokens of both questions;
// the shorter question, of s tokens with n needed, leaves out at most s - n
// of its tokens, so they are among its first s - n + 2, and the longer one,
// of l tokens, leaves out at most l - n, so they are among its first l - n +
// 2. Only tokens in those places on both sides are counted. A question whose
// lists hold too many entries to count goes through them in list order
// instead, comparing each candidate, so that a set of the same few words
// over and over stops at the first similar question.
class TqmSimilarSearch {
public:
    TqmSimilarSearch(const TqmTokenTable& table, std::size_t count, const TqmSimilarOptions& options)
        : table_(table), count_(count), options_(options), partnersEnd_(std::min(count, options.partnersBefore))
    {
        std::size_t longest = 0;
        std::size_t shortest = SIZE_MAX;
        sizes_.resize(count);
        for (std::size_t q = 0; q < count; ++q) {
            sizes_[q] = static_cast<std::uint32_t>(table.Of(q).size());
            longest = std::max<std::size_t>(longest, sizes_[q]);
            if (sizes_[q] > 0)
                shortest = std::min<std::size_t>(shortest, sizes_[q]);
        }
        for (std::size_t s = 0; s <= longest; ++s)
            needed_.push_back(SharedWordsNeeded(static_cast<int>(s), options.threshold));
        // needed_ grows with the length, and so does what a prefix leaves out.
        longestLeaving_.assign(longest + 1, 0);
        for (std::size_t s = 0, left = 0; left <= longest; ++left) {
            while (s + 1 <= longest && Unlisted(s + 1) <= left)
                ++s;
            longestLeaving_[left] = s;
        }
        for (std::size_t s = 0; s <= longest && needed_[s] == 1; ++s)
            longestNeedingOne_ = s;
        // A longer question's tokens count only while as many follow as the
        // shorter one's prefix leaves out, and the shortest question leaves
        // out the fewest: the tokens after that are never counted.
        shortest_ = shortest;
        unlistedLast_ = shortest <= longest ? Unlisted(shortest) : 0;
        stamps_.assign(count, 0);
        candidates_.resize(count);
        all_.Build(table, partnersEnd_, [this](std::size_t size) { return AllListed(size); });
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
                all_.Add(table_, q, [this](std::size_t size) { return AllListed(size); });
                prefixes_.Add(table_, q, [this](std::size_t size) { return PrefixLength(size); });
            }
        }
        if (options_.progress)
            options_.progress(count_ - first, count_ - first);
        return result;
    }

private:
    // The tokens of a question listed for shorter ones, all but those never counted.
    std::size_t AllListed(std::size_t size) const { return size > 0 ? size - unlistedLast_ : 0; }
    // Listed tokens two questions share at least, the shorter of size size.
    int ListedShared(std::size_t size) const { return std::min(2, needed_[size]); }
    // The tokens a question's prefix leaves out.
    std::size_t Unlisted(std::size_t size) const
    {
        return static_cast<std::size_t>(needed_[size] - ListedShared(size));
    }
    std::size_t PrefixLength(std::size_t size) const { return size - Unlisted(size); }

    void FindFirst(std::size_t q, TqmSimilarResult& result)
    {
        const std::span<const std::uint32_t> tokens = table_.Of(q);
        std::size_t entries = 0;
        for (const std::uint32_t token : tokens.first(PrefixLength(tokens.size())))
            entries += all_.Of(token).size();
        for (const std::uint32_t token : tokens)
            entries += prefixes_.Of(token).size();
        std::optional<std::uint32_t> found;
        if (entries <= MaxCountedEntries)
            found = CountAndCompare(q, tokens);
        else
            found = MergeAndCompare(tokens);
        if (found) {
            result.firstSimilar[q] = static_cast<int>(*found);
            result.score[q] = static_cast<float>(SharedIfSimilar(tokens, table_.Of(*found))) /
                              static_cast<float>(std::min(tokens.size(), table_.Of(*found).size()));
        }
    }

    // What an entry of a list needs to count for the question looked up: a
    // length in [shortest, longest] and at least restNeeded tokens from the
    // shared one on. One shared word is enough for lengths up to oneUpTo.
    struct TqmCountBounds {
        std::uint16_t shortest = 0;
        std::uint16_t longest = UINT16_MAX;
        std::uint16_t restNeeded = 0;
        std::uint16_t oneUpTo = 0;
    };

    struct TqmCountedList {
        std::span<const TqmPosting> entries;
        TqmCountBounds bounds;
    };

    // Counts the entries of one list for the question of stamp epoch. A
    // candidate's stamp is epoch once one of its entries counted, epoch + 1
    // once enough did (one where the shorter of the two needs one shared
    // word, else two), and it goes to the candidates then, once. Stamps of
    // earlier questions are below epoch, so nothing is cleared between
    // questions. Without branches: whether an entry counts is as good as
    // random.
    template <bool Longer, bool AnyOne>
    std::size_t CountList(const TqmCountedList& list, std::uint32_t epoch, std::size_t found)
    {
        // Plain values, so that the loop keeps them in registers.
        std::uint32_t* const stamps = stamps_.data();
        std::uint32_t* const candidates = candidates_.data();
        const TqmCountBounds bounds = list.bounds;
        for (const TqmPosting& entry : list.entries) {
            const std::uint32_t candidate = entry.question;
            const std::uint32_t stamp = stamps[candidate];
            // Integers and masks rather than conditions, which the compiler turns into branches.
            const std::uint32_t counts = Longer ? static_cast<std::uint32_t>(entry.size >= bounds.shortest) &
                                                      static_cast<std::uint32_t>(entry.rest >= bounds.restNeeded)
                                                : static_cast<std::uint32_t>(entry.size <= bounds.longest);
            const std::uint32_t one = AnyOne ? static_cast<std::uint32_t>(entry.size <= bounds.oneUpTo) : 0;
            const std::uint32_t enough =
                static_cast<std::uint32_t>(stamp == epoch) | (one & static_cast<std::uint32_t>(stamp < epoch));
            const std::uint32_t counted = epoch | static_cast<std::uint32_t>(stamp >= epoch) | one;
            stamps[candidate] = stamp ^ ((stamp ^ counted) & (0u - counts));
            candidates[found] = candidate;
            found += counts & enough;
        }
        return found;
    }

    // Gathers the lists to count for a question of these tokens: those of
    // its prefix for the questions at least as long, and those of its tokens
    // for the shorter questions whose prefixes hold them, each with the
    // lengths and places where two similar questions' first shared tokens
    // can be. Each list's first entries are fetched meanwhile, as the lists
    // lie far apart.
    void GatherCountedLists(std::span<const std::uint32_t> tokens)
    {
        longerLists_.clear();
        shorterLists_.clear();
        const auto add = [](std::vector<TqmCountedList>& lists, std::span<const TqmPosting> entries,
                            const TqmCountBounds& bounds) {
            if (!entries.empty()) {
                // No standard call asks for memory ahead of its use.
                __builtin_prefetch(entries.data());
                lists.push_back({entries, bounds});
            }
        };
        const std::size_t size = tokens.size();
        const std::uint16_t oneUpTo = Saturated(longestNeedingOne_);
        TqmCountBounds longer;
        longer.shortest = Saturated(size);
        longer.restNeeded = Saturated(Unlisted(size) + 1);
        longer.oneUpTo = ListedShared(size) == 1 ? UINT16_MAX : 0;
        for (const std::uint32_t token : tokens.first(PrefixLength(size)))
            add(longerLists_, all_.Of(token), longer);
        for (std::size_t at = 0; at < size; ++at) {
            // A shorter question of s tokens counts this token only if it is
            // among this question's first size - Unlisted(s).
            const std::size_t longest = std::min(size - 1, longestLeaving_[size - at - 1]);
            if (longest < shortest_)
                break;
            TqmCountBounds shorter;
            shorter.longest = Saturated(longest);
            shorter.oneUpTo = oneUpTo;
            add(shorterLists_, prefixes_.Of(tokens[at]), shorter);
        }
    }

    // Returns how many candidates have enough counted entries.
    std::size_t CountLists(std::size_t q, std::span<const std::uint32_t> tokens)
    {
        GatherCountedLists(tokens);
        const auto epoch = static_cast<std::uint32_t>(2 * (q + 1));
        const bool anyOne = ListedShared(tokens.size()) == 1 || longestNeedingOne_ >= shortest_;
        std::size_t found = 0;
        for (const TqmCountedList& list : longerLists_)
            found = anyOne ? CountList<true, true>(list, epoch, found) : CountList<true, false>(list, epoch, found);
        for (const TqmCountedList& list : shorterLists_)
            found = anyOne ? CountList<false, true>(list, epoch, found) : CountList<false, false>(list, epoch, found);
        return found;
    }

    std::optional<std::uint32_t> CountAndCompare(std::size_t q, std::span<const std::uint32_t> tokens)
    {
        const std::size_t found = CountLists(q, tokens);
        const auto first = candidates_.begin();
        std::sort(first, first + static_cast<std::ptrdiff_t>(found));
        const std::size_t compared = std::min(found, MaxSimilarCandidates);
        for (const std::uint32_t candidate : std::span(candidates_).first(compared))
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
        cursors_.clear();
        const auto add = [this](std::span<const TqmPosting> entries, bool longer) {
            if (!entries.empty())
                cursors_.push_back({entries.data(), entries.data() + entries.size(), longer});
        };
        for (const std::uint32_t token : tokens.first(PrefixLength(tokens.size())))
            add(all_.Of(token), true);
        for (const std::uint32_t token : tokens)
            add(prefixes_.Of(token), false);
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
            const bool fits = (sizes_[candidate] >= tokens.size()) == cursor.longer;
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
    // The longest question whose prefix leaves out at most so many tokens, by that number.
    std::vector<std::size_t> longestLeaving_;
    TqmPostings all_;
    TqmPostings prefixes_;
    // The longest question one shared word is enough for.
    std::size_t longestNeedingOne_ = 0;
    // The fewest tokens of a question with tokens.
    std::size_t shortest_ = 0;
    // The last tokens of a question that no look-up counts.
    std::size_t unlistedLast_ = 0;
    std::vector<TqmCountedList> longerLists_;
    std::vector<TqmCountedList> shorterLists_;
    std::vector<TqmCursor> cursors_;
    std::vector<std::uint32_t> stamps_;      // by question; see CountList
    std::vector<std::uint32_t> candidates_;  // room for every question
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
    ForEachWord(text, [&words](std::string_view w, std::uint64_t) { words.push_back(Folded(w)); });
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
