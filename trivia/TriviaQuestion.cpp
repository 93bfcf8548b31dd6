// The question record: one block of texts a question.
#include "TriviaQuestion.h"

#include "TriviaArena.h"
#include "TriviaBytes.h"
#include "TriviaText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace {

// True when TrimView leaves any byte of text.
bool HasNonBlank(std::string_view text)
{
    return !TrimView(text).empty();
}

// Overwrites each byte equal to byte in [from, end), resuming just past the one replaced.
void ReplaceByte(char* from, char* end, char byte, char replacement)
{
    while ((from = static_cast<char*>(std::memchr(from, byte, static_cast<std::size_t>(end - from)))))
        *from++ = replacement;
}

// Whether a line break is left between two lines once the empty ones are out.
bool KeepsLineBreak(std::string_view question)
{
    // Example: "\nA\n\nB\n" gives first 1 and last 4, and the span "A\n\n" holds an LF, so true;
    // "\n\nA\n" leaves an empty span, so false. All LF or empty stops early, as last would be
    // npos.
    const std::size_t first = question.find_first_not_of('\n');
    if (first == NotFound)
        return false;
    const std::size_t last = question.find_last_not_of('\n');
    return FindByte(question.substr(first, last - first), '\n') != NotFound;
}

}  // namespace

template <typename TextAt>
std::size_t TqmTriviaQuestion::TotalBytes(std::size_t texts, TextAt&& textAt)
{
    std::size_t total = 0;
    for (std::uint32_t text = 0; text < texts; ++text)
        total += textAt(text).size();
    return total;
}

void TqmTriviaQuestion::CheckRoom(std::size_t answerRoom, std::size_t byteRoom)
{
    // Ends are stored as uint32_t; room above half its maximum is refused before anything is
    // allocated.
    constexpr std::size_t OffsetLimit = std::numeric_limits<std::uint32_t>::max() / 2;
    if (byteRoom > OffsetLimit || answerRoom > OffsetLimit)
        throw std::length_error("a question's texts are too long");
}

// Every text copied once, at its final place in block, which has room for
// answerRoom answers.
template <typename TextAt>
void TqmTriviaQuestion::Fill(std::uint32_t* block, std::size_t texts, std::size_t answerRoom, TextAt&& textAt,
                             char lineBreak)
{
    // Bytes follow all answerRoom end slots; unused answer slots lie before them.
    char* const bytes = reinterpret_cast<char*>(block + FirstAnswerSlot + answerRoom);
    std::uint32_t at = 0;
    for (std::uint32_t text = 0; text < texts; ++text) {
        const std::string_view piece = textAt(text);
        // An empty view may hold a null pointer, which memcpy must not get.
        if (!piece.empty())
            std::memcpy(bytes + at, piece.data(), piece.size());
        at += static_cast<std::uint32_t>(piece.size());
        // Each slot holds the running end: text n spans from slot n - 1, or 0, to slot n.
        block[text] = at;
    }
    // Only the question's bytes, from the category's end to its own, are rewritten.
    if (lineBreak != '\n')
        ReplaceByte(bytes + block[QuestionSlot - 1], bytes + block[QuestionSlot], lineBreak, '\n');
}

TqmTriviaQuestion::TqmTriviaQuestion(const TqmQuestionParts& parts)
{
    Assign(parts);
}

// The copy gets its own new[] block even from an arena record; its home_ stays null.
TqmTriviaQuestion::TqmTriviaQuestion(const TqmTriviaQuestion& other) : Delimiter(other.Delimiter)
{
    Assign(&other);
}

TqmTriviaQuestion& TqmTriviaQuestion::operator=(const TqmTriviaQuestion& other)
{
    Assign(&other);
    Delimiter = other.Delimiter;
    return *this;
}

TqmTriviaQuestion::TqmTriviaQuestion(TqmTriviaQuestion&& other) noexcept : Delimiter(other.Delimiter)
{
    // This object starts empty, so other is left with no texts; an arena block moves with arena_.
    SwapTexts(other);
}

TqmTriviaQuestion& TqmTriviaQuestion::operator=(TqmTriviaQuestion&& other) noexcept
{
    if (this != &other) {
        Clear();
        SwapTexts(other);
        Delimiter = other.Delimiter;
    }
    return *this;
}

void TqmTriviaQuestion::DropBlock() noexcept
{
    // A block in an arena gives back one hold on it; only an own block is deleted.
    if (arena_)
        arena_->Release();
    else
        delete[] block_;
    block_ = nullptr;
    arena_ = nullptr;
}

void TqmTriviaQuestion::Clear()
{
    DropBlock();
    answerCount_ = answerRoom_ = byteRoom_ = 0;
}

void TqmTriviaQuestion::Assign(const TqmTriviaQuestion* source)
{
    if (!source) {
        Clear();
        return;
    }
    if (source == this)
        return;
    // Exact room; lineBreak is LF since the source's question already uses LF breaks.
    Build(
        source->answerCount_, 0, 0, [source](std::uint32_t text) { return source->Text(text); }, '\n');
}

// The texts of parts by their numbers.
auto TqmTriviaQuestion::PartsText(const TqmQuestionParts& parts)
{
    // Holds parts by reference, so it is called only while parts lives.
    return [&parts](std::uint32_t text) {
        switch (text) {
        case CategorySlot:
            return parts.category;
        case QuestionSlot:
            return parts.question;
        case MessageSlot:
            return parts.message;
        default:
            return parts.answers[text - FirstAnswerSlot];
        }
    };
}

void TqmTriviaQuestion::Assign(const TqmQuestionParts& parts)
{
    Build(parts.answers.size(), 0, 0, PartsText(parts), parts.lineBreak);
}

TqmTriviaQuestion* TqmTriviaQuestion::Place(TqmTriviaArena& arena, const TqmQuestionParts& parts, char delimiter)
{
    // The block begins right after the object, whose size must keep it aligned for uint32_t.
    static_assert(sizeof(TqmTriviaQuestion) % alignof(std::uint32_t) == 0 && alignof(TqmTriviaQuestion) <= 8);
    const std::size_t answers = parts.answers.size();
    // Summed by name rather than through PartsText: the load places every record here.
    std::size_t total = parts.category.size() + parts.question.size() + parts.message.size();
    for (const std::string_view answer : parts.answers)
        total += answer.size();
    CheckRoom(answers, total);
    const bool empty = total == 0 && answers == 0;
    // Example: two answers and 10 text bytes take (3 + 2) * 4 + 10 = 30 bytes, not rounded up and
    // with no spare room.
    const std::size_t blockBytes = empty ? 0 : (FirstAnswerSlot + answers) * sizeof(std::uint32_t) + total;
    // Texts copied in whole blocks may spill past the record.
    const std::size_t spill = parts.slackAfterTexts ? TqmQuestionParts::CopySlack : 0;
    char* const room = static_cast<char*>(arena.Allocate(sizeof(TqmTriviaQuestion) + blockBytes, spill));
    auto* const q = new (room) TqmTriviaQuestion;
    q->Delimiter = delimiter;
    q->home_ = &arena;
    if (empty) {
        // One hold for the object, released by the deleter; a filled record takes a second,
        // released by DropBlock through arena_.
        arena.Claim(1);
        return q;
    }
    q->block_ = reinterpret_cast<std::uint32_t*>(room + sizeof(TqmTriviaQuestion));
    q->arena_ = &arena;
    arena.Claim(2);
    if (parts.slackAfterTexts)
        FillFromParts<true>(q->block_, parts);
    else
        FillFromParts<false>(q->block_, parts);
    // Room equals the count, so the first AddAnswer copies the texts out into a block of its own.
    q->answerCount_ = q->answerRoom_ = static_cast<std::uint32_t>(answers);
    q->byteRoom_ = static_cast<std::uint32_t>(total);
    return q;
}

void TqmTriviaQuestion::SwapTexts(TqmTriviaQuestion& other) noexcept
{
    std::swap(block_, other.block_);
    std::swap(arena_, other.arena_);
    std::swap(answerCount_, other.answerCount_);
    std::swap(answerRoom_, other.answerRoom_);
    std::swap(byteRoom_, other.byteRoom_);
}

const char* TqmTriviaQuestion::Bytes() const
{
    return reinterpret_cast<const char*>(block_ + FirstAnswerSlot + answerRoom_);
}

std::uint32_t TqmTriviaQuestion::ByteCount() const
{
    // End of the last answer, or of the question when there is none. Example: message "m",
    // category "c", question "q?", answer "a" give ends 1, 2, 4, 5, so 5.
    return block_ ? block_[FirstAnswerSlot + answerCount_ - 1] : 0;
}

std::string_view TqmTriviaQuestion::Text(std::uint32_t text) const
{
    if (!block_)
        return {};
    const std::uint32_t from = text == 0 ? 0 : block_[text - 1];
    return {Bytes() + from, block_[text] - from};
}

std::string_view TqmTriviaQuestion::Answer(int index) const
{
    if (index < 0 || index >= AnswerCount())
        return {};
    return Text(FirstAnswerSlot + static_cast<std::uint32_t>(index));
}

std::string_view TqmTriviaQuestion::DelimitedBytes() const
{
    if (!block_)
        return {};
    // From the message's end; with the ends 1, 2, 4, 5 above, bytes 1 to 5, "cq?a".
    return {Bytes() + block_[CategorySlot - 1], ByteCount() - block_[CategorySlot - 1]};
}

TqmTriviaQuestion::TAnswers TqmTriviaQuestion::Answers() const
{
    if (!block_)
        return {{}, {}};
    const std::uint32_t* first = block_ + FirstAnswerSlot;
    // Iterators point at end slots; the first answer reads its start from the question's end
    // before it.
    return {{first, Bytes()}, {first + answerCount_, Bytes()}};
}

// Fill for a block of exactly the parts' size, written out: the load makes
// every record through it. InBlocks copies each text CopySlack bytes at a
// time, past its end; the texts go in order, so that the next one covers
// what spilt, and the last spills into the arena's spare room. Texts of a
// few bytes each are the most of a set: one call of memcpy costs more than
// copying them.
template <bool InBlocks>
void TqmTriviaQuestion::FillFromParts(std::uint32_t* block, const TqmQuestionParts& parts)
{
    char* const bytes = reinterpret_cast<char*>(block + FirstAnswerSlot + parts.answers.size());
    std::uint32_t at = 0;
    const auto put = [&](std::string_view piece, std::size_t text) {
        if constexpr (InBlocks) {
            CopyInBlocks<TqmQuestionParts::CopySlack>(bytes + at, piece.data(), piece.size());
        } else if (!piece.empty()) {  // an empty view may hold a null pointer
            std::memcpy(bytes + at, piece.data(), piece.size());
        }
        at += static_cast<std::uint32_t>(piece.size());
        block[text] = at;
    };
    // In slot order, so each text starts at the previous end and the ends rise, as Text expects.
    put(parts.message, MessageSlot);
    put(parts.category, CategorySlot);
    put(parts.question, QuestionSlot);
    for (std::size_t answer = 0; answer < parts.answers.size(); ++answer)
        put(parts.answers[answer], FirstAnswerSlot + answer);
    if (parts.lineBreak != '\n')
        ReplaceByte(bytes + block[QuestionSlot - 1], bytes + block[QuestionSlot], parts.lineBreak, '\n');
}

// The one place a record's own block is made. textAt may read this record's
// old block, which lives until the new one is complete.
template <typename TextAt>
void TqmTriviaQuestion::Build(std::size_t answers, std::size_t answerRoom, std::size_t byteRoom, TextAt&& textAt,
                              char lineBreak)
{
    const std::size_t texts = FirstAnswerSlot + answers;
    const std::size_t total = TotalBytes(texts, textAt);
    answerRoom = std::max(answerRoom, answers);
    // No block then; a record with text but no answers still gets one.
    if (total == 0 && answerRoom == 0) {
        Clear();
        return;
    }
    // Rounded up to whole uint32_t: 10 bytes become 12, three elements.
    byteRoom = (std::max(byteRoom, total) + 3) / 4 * 4;
    CheckRoom(answerRoom, byteRoom);
    // A unique_ptr, so a throw from textAt frees it and leaves the record as it was.
    std::unique_ptr<std::uint32_t[]> block(new std::uint32_t[FirstAnswerSlot + answerRoom + byteRoom / 4]);
    Fill(block.get(), texts, answerRoom, textAt, lineBreak);
    DropBlock();
    block_ = block.release();
    answerCount_ = static_cast<std::uint32_t>(answers);
    answerRoom_ = static_cast<std::uint32_t>(answerRoom);
    byteRoom_ = static_cast<std::uint32_t>(byteRoom);
}

void TqmTriviaQuestion::ReplaceText(std::uint32_t text, std::string_view replacement)
{
    // Rebuilt at exact size, dropping spare room; replacement may be one of the record's own
    // texts.
    Build(
        answerCount_, 0, 0, [&](std::uint32_t at) { return at == text ? replacement : Text(at); }, '\n');
}

void TqmTriviaQuestion::AddAnswer(std::string_view text)
{
    const std::size_t bytes = ByteCount() + text.size();
    // Needs a block, a free answer slot and byte room; a placed record has none spare.
    if (block_ && answerCount_ < answerRoom_ && bytes <= byteRoom_) {
        AppendAnswer(text);
        return;
    }
    // Built aside, so that text may be one of this record's own answers.
    TqmTriviaQuestion grown;
    // Room doubles: 3 answers in room 3 give max(4, 6) = 6; an empty record gets room for one
    // answer and its bytes.
    grown.Build(
        answerCount_, std::max<std::size_t>(answerCount_ + 1, 2 * std::size_t{answerRoom_}),
        std::max(bytes, 2 * std::size_t{byteRoom_}), [this](std::uint32_t at) { return Text(at); }, '\n');
    grown.AppendAnswer(text);
    // grown takes the old block, which its destructor drops.
    SwapTexts(grown);
}

void TqmTriviaQuestion::AppendAnswer(std::string_view text)
{
    const std::uint32_t used = ByteCount();
    if (!text.empty())
        std::memcpy(reinterpret_cast<char*>(block_ + FirstAnswerSlot + answerRoom_) + used, text.data(), text.size());
    block_[FirstAnswerSlot + answerCount_] = used + static_cast<std::uint32_t>(text.size());
    ++answerCount_;
}

void TqmQuestionDeleter::operator()(TqmTriviaQuestion* q) const noexcept
{
    // Destroyed in place, its DropBlock releasing arena_, then its object's hold on home released.
    if (TqmTriviaArena* home = q->Home()) {
        q->~TqmTriviaQuestion();
        home->Release();
    } else {
        delete q;
    }
}

bool IsValidQuestion(const TqmTriviaQuestion& q)
{
    // At least one answer and a question that is not blank.
    return q.AnswerCount() >= 1 && HasNonBlank(q.Question());
}

bool NeedsExtendedFormat(const TqmTriviaQuestion& q)
{
    // A non-blank message, or a line break between non-empty lines of the question.
    return HasNonBlank(q.Message()) || KeepsLineBreak(q.Question());
}
