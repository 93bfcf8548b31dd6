#include "ConvertText.h"

#include "TriviaBytes.h"
#include "TriviaEncoding.h"
#include "TriviaLineFormat.h"
#include "TriviaLineRules.h"
#include "TriviaText.h"
#include "TriviaWrite.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// CR LF and CR as LF.
std::string UnifyLineBreaks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

void OneLine(std::string& text, std::string_view field, const TConvertDraft& draft, TConvertReport& report)
{
    if (!HoldsLineBreak(text))
        return;
    std::string line = UnifyLineBreaks(text);
    std::replace(line.begin(), line.end(), '\n', ' ');
    text = line;
    report.push_back({draft.line, "the line breaks of the " + std::string(field) + " become spaces"});
}

std::string EncodingName(TTextEncoding encoding)
{
    return encoding == TTextEncoding::Utf8 ? "UTF-8" : "Windows-1252";
}

// The first place from start on of a byte that is no ASCII, or of quote
// when it is not NUL; the end of text without one.
std::size_t ChangedFrom(std::string_view text, std::size_t start, char quote)
{
    using namespace ConvertDetail;
    constexpr std::uint64_t HighBits = 0x8080808080808080u;
    constexpr std::size_t Word = sizeof(std::uint64_t);
    std::size_t at = std::min(start, text.size());
    for (; at + Word <= text.size(); at += Word) {
        const std::uint64_t word = WordAt(text, at);
        if (const std::uint64_t found = (word & HighBits) | (quote != '\0' ? BytesEqual(word, quote) : 0))
            return at + static_cast<std::size_t>(std::countr_zero(found)) / 8;
    }
    while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80 && (quote == '\0' || text[at] != quote))
        ++at;
    return at;
}

// ASCII reads the same in either encoding, and spares the transcoding.
bool IsAscii(std::string_view text)
{
    return AsciiRun(text) == text.size();
}

// Writes Transcode's result from UTF-8 to Windows-1252 at out, which has
// room for utf8's size (and CopySlack bytes more InBlocks, when utf8 has
// as many readable bytes after it), and returns its end; the Latin-1
// letters, which most texts hold, are worked out directly. firstHigh(text)
// is the place of text's first byte above ASCII, or its size.
template <bool InBlocks = false, typename FirstHigh>
char* PutWindows1252(char* out, std::string_view utf8, std::u32string& refused, FirstHigh firstHigh)
{
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t ascii = firstHigh(utf8.substr(at));
        if constexpr (InBlocks)
            CopyInBlocks<TqmQuestionParts::CopySlack>(out, utf8.data() + at, ascii);
        else
            std::memcpy(out, utf8.data() + at, ascii);
        out += ascii;
        at += ascii;
        if (at >= utf8.size())
            break;
        const unsigned char c = static_cast<unsigned char>(utf8[at]);
        const unsigned char next = at + 1 < utf8.size() ? static_cast<unsigned char>(utf8[at + 1]) : 0;
        if (c == 0xC3 && (next & 0xC0) == 0x80) {
            // U+00C0 to U+00FF: the same byte in Windows-1252.
            *out++ = static_cast<char>(0xC0 | (next & 0x3F));
            at += 2;
            continue;
        }
        char32_t ch = 0;
        const std::size_t length = DecodeUtf8(utf8, at, ch);
        if (length == 0) {
            *out++ = utf8[at++];  // not a character: kept as it stands, as Transcode keeps it
            continue;
        }
        if (const int byte = CharToWindows1252(ch); byte >= 0)
            *out++ = static_cast<char>(byte);
        else
            refused += ch;
        at += length;
    }
    return out;
}

std::string Utf8ToWindows1252(std::string_view utf8, std::u32string& refused)
{
    std::string out(utf8.size(), '\0');
    out.resize(static_cast<std::size_t>(PutWindows1252(out.data(), utf8, refused, AsciiRun) - out.data()));
    return out;
}

// The text in the set's encoding, trimmed as the trivia reader trims; the
// characters the encoding has no byte for go to refused. A view of text,
// which holds the transcoded bytes when they differ.
std::string_view Held(std::string& text, const TConvertSet& set, std::u32string& refused)
{
    const std::string_view trimmed = TrimView(text);
    if (set.encoding == TTextEncoding::Utf8 || IsAscii(trimmed))
        return trimmed;
    const std::size_t before = refused.size();
    text = Utf8ToWindows1252(trimmed, refused);
    // What was left out may leave blanks at the ends.
    return refused.size() == before ? std::string_view(text) : TrimView(text);
}

std::string Utf8Of(std::u32string_view chars)
{
    std::string out;
    for (const char32_t c : chars)
        AppendUtf8(out, c);
    return out;
}

// The line, as a text editor counts them, of the first byte that is no UTF-8.
std::size_t FirstInvalidLine(std::string_view bytes)
{
    std::size_t line = 1;
    for (std::size_t at = 0; at < bytes.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(bytes, at, c);
        if (length == 0)
            return line;
        if (c == '\n' || (c == '\r' && (at + 1 >= bytes.size() || bytes[at + 1] != '\n')))
            ++line;
        at += length;
    }
    return line;
}

bool HoldsCr(std::string_view text)
{
    return FindAnyOf(text, 0, '\r') < text.size();
}

bool HoldsLineBreakFast(std::string_view text)
{
    return FindAnyOf(text, 0, '\r', '\n') < text.size();
}

// A record of the set's arena, made with its first question.
TqmQuestionPtr PlaceQuestion(const TqmQuestionParts& parts, TConvertSet& set)
{
    if (!set.arena)
        set.arena = TqmTriviaArena::Create(0);
    return TqmQuestionPtr(TqmTriviaQuestion::Place(*set.arena, parts, 0));
}

// Adds q, unless nothing is left of it or the trivia writer would refuse it;
// writable tells that the writer is known to take it.
void AddHeld(TqmQuestionPtr q, std::size_t line, TConvertSet& set, TConvertReport& report, bool writable = false)
{
    if (q->Question().empty() || q->AnswerCount() == 0) {
        report.push_back({line, "nothing is left of its question or answers: the question is left out"});
        return;
    }
    const std::string refusal = writable ? std::string() : TriviaQuestionRefusal(*q, set.questions.size());
    if (!refusal.empty()) {
        report.push_back({line, "the question is left out: " + refusal});
        return;
    }
    set.questions.push_back(std::move(q));
    set.lines.push_back(line);
}

// Whether a draft needs no line break unified or replaced.
bool HoldsNoLineBreak(const TConvertDraftView& draft)
{
    return !HoldsCr(draft.question) && !HoldsLineBreakFast(draft.category) && !HoldsLineBreakFast(draft.message) &&
           std::ranges::none_of(draft.answers, HoldsLineBreakFast);
}

// The writer's quick test of a draft without line breaks whose texts hold
// textBytes bytes and answers answers. Its texts hold no byte that its
// source does not, so the source's marks tell of the delimiters, else the
// reader; when neither does, the writer's own check decides.
bool SurelyWritten(const TConvertDraftView& draft, std::size_t textBytes, std::size_t answers)
{
    if (!draft.marks && !draft.delimitersKnown)
        return false;
    TqmLineFacts facts;
    facts.textBytes = textBytes;
    facts.answers = answers;
    facts.firstDelimiter = draft.marks ? draft.marks->AnyFirstDelimiter(draft.source) : draft.firstDelimiter;
    // Looked for only when the first is held: without it the second counts for nothing.
    facts.secondDelimiter =
        facts.firstDelimiter && (draft.marks ? draft.marks->AnySecondDelimiter(draft.source) : draft.secondDelimiter);
    // A draft here holds no CR and no LF but in its question.
    facts.strayLineBreak = false;
    return TriviaSurelyWritten(facts);
}

// A draft without line breaks added as AddDraft adds it, its texts trimmed
// and made Windows-1252 where the set holds that, in room of its own. False
// when the draft needs more: characters left out, which AddDraft reports.
bool AddWithoutLineBreaks(const TConvertDraftView& draft, TConvertSet& set, TConvertReport& report)
{
    // Most questions have a few answers: room for them without the heap.
    std::array<std::string_view, 8> room;
    std::vector<std::string_view> more;
    std::span<std::string_view> kept(room);
    if (draft.answers.size() > room.size()) {
        more.resize(draft.answers.size());
        kept = more;
    }
    std::size_t count = 0;
    for (const std::string_view answer : draft.answers)
        if (const std::string_view trimmed = TrimView(answer); !trimmed.empty())
            kept[count++] = trimmed;
    std::string_view question = TrimView(draft.question);
    if (question.empty() || count == 0) {
        report.push_back({draft.line, count == 0 ? "no answer: the question is left out"
                                                 : "no question text: the question is left out"});
        return true;
    }
    kept = kept.first(count);
    std::string_view category = TrimView(draft.category);
    std::string_view message = TrimView(draft.message);
    const TConvertByteMarks* const marks = draft.marks;
    // Transcoding neither grows a text nor makes a delimiter: the texts read
    // tell whether the writer surely takes the question.
    std::size_t total = category.size() + question.size() + message.size();
    for (const std::string_view answer : kept)
        total += answer.size();
    const bool writable = SurelyWritten(draft, total, count);
    // Texts with readable bytes after them are placed in whole blocks: those
    // that stand in the input well before its end, and those transcoded.
    constexpr std::size_t Slack = TqmQuestionParts::CopySlack;
    bool slack = marks != nullptr;
    const auto checkSlack = [&slack, marks](std::string_view text) {
        slack = slack && (text.empty() || marks->HoldsWithRoomAfter(text, Slack));
    };
    if (set.encoding != TTextEncoding::Utf8 && !(marks && !marks->AnyHigh(draft.source))) {
        // Transcoded never grows a text: room for all of them, kept from
        // question to question so that it is made once, takes every one.
        thread_local std::string transcoded;
        if (transcoded.size() < total + Slack)
            transcoded.resize(total + Slack);
        char* put = transcoded.data();
        std::u32string refused;
        const auto hold = [&](std::string_view& text) {
            // Most texts stand in the input with room after them: one look tells both.
            const bool roomy = marks && marks->HoldsWithRoomAfter(text, Slack);
            const bool marked = roomy || (marks && marks->Holds(text));
            const std::size_t ascii = marked ? marks->FirstHigh(text) : AsciiRun(text);
            if (ascii == text.size()) {
                slack = slack && (roomy || text.empty());
                return;
            }
            char* const start = put;
            const auto firstHigh = [marks](std::string_view piece) { return marks->FirstHigh(piece); };
            if (roomy)
                put = PutWindows1252<true>(put, text, refused, firstHigh);
            else if (marked)
                put = PutWindows1252(put, text, refused, firstHigh);
            else
                put = PutWindows1252(put, text, refused, AsciiRun);
            text = std::string_view(start, static_cast<std::size_t>(put - start));
        };
        hold(category);
        hold(question);
        for (std::string_view& answer : kept)
            hold(answer);
        hold(message);
        if (!refused.empty())
            return false;
    } else {
        for (const std::string_view text : {category, question, message})
            checkSlack(text);
        for (const std::string_view answer : kept)
            checkSlack(answer);
    }
    TqmQuestionParts parts{category, question, kept, message};
    parts.slackAfterTexts = slack;
    AddHeld(PlaceQuestion(parts, set), draft.line, set, report, writable);
    return true;
}

using TMarkWord = TConvertByteMarks::TWord;

#ifdef __SSE2__
// Marks the words of bytes from at on while a whole word is left before
// end; returns where it stopped. Four blocks of sixteen bytes make a word.
std::size_t MarkWordsSse2(const char* data, std::size_t at, std::size_t end, const std::array<char, 4>& stops,
                          TMarkWord* word)
{
    const __m128i stop0 = _mm_set1_epi8(stops[0]);
    const __m128i stop1 = _mm_set1_epi8(stops[1]);
    const __m128i stop2 = _mm_set1_epi8(stops[2]);
    const __m128i stop3 = _mm_set1_epi8(stops[3]);
    const __m128i slash = _mm_set1_epi8(TriviaFirstDelimiter);
    const __m128i backslash = _mm_set1_epi8(TriviaSecondDelimiter);
    // As signed bytes, 0x80 to 0xBF lie below -64 and 0xC2 to 0xDF between -63 and -32.
    const __m128i belowLeads = _mm_set1_epi8(-64);
    const __m128i belowTwoByteLeads = _mm_set1_epi8(-63);
    const __m128i aboveTwoByteLeads = _mm_set1_epi8(-32);
    const auto bitsOf = [](__m128i equal) {
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(equal)));
    };
    for (; at + 64 <= end; at += 64, ++word) {
        TMarkWord marks{};
        for (unsigned part = 0; part < 4; ++part) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + 16 * part));
            const __m128i stopping = (_mm_cmpeq_epi8(block, stop0) | _mm_cmpeq_epi8(block, stop1)) |
                                     (_mm_cmpeq_epi8(block, stop2) | _mm_cmpeq_epi8(block, stop3));
            marks.stops |= bitsOf(stopping) << (16 * part);
            marks.high |= bitsOf(block) << (16 * part);
            marks.continuations |= bitsOf(_mm_cmplt_epi8(block, belowLeads)) << (16 * part);
            marks.twoByteLeads |= bitsOf(_mm_and_si128(_mm_cmpgt_epi8(block, belowTwoByteLeads),
                                                       _mm_cmplt_epi8(block, aboveTwoByteLeads)))
                                  << (16 * part);
            marks.firstDelimiters |= bitsOf(_mm_cmpeq_epi8(block, slash)) << (16 * part);
            marks.secondDelimiters |= bitsOf(_mm_cmpeq_epi8(block, backslash)) << (16 * part);
        }
        *word = marks;
    }
    return at;
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
#define CONVERT_MARK_AVX2 1
// MarkWordsSse2 in two blocks of 32 bytes, for processors that have them.
__attribute__((target("avx2"))) std::size_t MarkWordsAvx2(const char* data, std::size_t at, std::size_t end,
                                                          const std::array<char, 4>& stops, TMarkWord* word)
{
    const __m256i stop0 = _mm256_set1_epi8(stops[0]);
    const __m256i stop1 = _mm256_set1_epi8(stops[1]);
    const __m256i stop2 = _mm256_set1_epi8(stops[2]);
    const __m256i stop3 = _mm256_set1_epi8(stops[3]);
    const __m256i slash = _mm256_set1_epi8(TriviaFirstDelimiter);
    const __m256i backslash = _mm256_set1_epi8(TriviaSecondDelimiter);
    const __m256i belowLeads = _mm256_set1_epi8(-64);
    const __m256i belowTwoByteLeads = _mm256_set1_epi8(-63);
    const __m256i aboveTwoByteLeads = _mm256_set1_epi8(-32);
    const auto bitsOf = [](__m256i equal) __attribute__((target("avx2")))
    {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(equal)));
    };
    for (; at + 64 <= end; at += 64, ++word) {
        TMarkWord marks{};
        for (unsigned part = 0; part < 2; ++part) {
            const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at + 32 * part));
            const __m256i stopping =
                _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(block, stop0), _mm256_cmpeq_epi8(block, stop1)),
                                _mm256_or_si256(_mm256_cmpeq_epi8(block, stop2), _mm256_cmpeq_epi8(block, stop3)));
            marks.stops |= bitsOf(stopping) << (32 * part);
            marks.high |= bitsOf(block) << (32 * part);
            marks.continuations |= bitsOf(_mm256_cmpgt_epi8(belowLeads, block)) << (32 * part);
            marks.twoByteLeads |= bitsOf(_mm256_and_si256(_mm256_cmpgt_epi8(block, belowTwoByteLeads),
                                                          _mm256_cmpgt_epi8(aboveTwoByteLeads, block)))
                                  << (32 * part);
            marks.firstDelimiters |= bitsOf(_mm256_cmpeq_epi8(block, slash)) << (32 * part);
            marks.secondDelimiters |= bitsOf(_mm256_cmpeq_epi8(block, backslash)) << (32 * part);
        }
        *word = marks;
    }
    return at;
}
#endif

}  // namespace

void TConvertByteMarks::Mark(std::size_t at)
{
    from_ = at / 64 * 64;
    to_ = std::min(input_.size(), from_ + 64 * WindowWords);
    const std::size_t end = to_;
    const char* const data = input_.data();
    at = from_;
#ifdef CONVERT_MARK_AVX2
    if (CpuHasAvx2())
        at = MarkWordsAvx2(data, at, end, stops_, words_.data());
    else
#endif
#ifdef __SSE2__
        at = MarkWordsSse2(data, at, end, stops_, words_.data());
#endif
    // The rest byte by byte, each word cleared first.
    for (; at < end; ++at) {
        if (at % 64 == 0)
            words_[(at - from_) / 64] = {};
        TWord& marks = words_[(at - from_) / 64];
        const char c = data[at];
        const std::uint64_t bit = std::uint64_t{1} << (at % 64);
        if (std::ranges::find(stops_, c) != stops_.end())
            marks.stops |= bit;
        if (static_cast<unsigned char>(c) >= 0x80)
            marks.high |= bit;
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80)
            marks.continuations |= bit;
        if (static_cast<unsigned char>(c) >= 0xC2 && static_cast<unsigned char>(c) <= 0xDF)
            marks.twoByteLeads |= bit;
        if (c == TriviaFirstDelimiter)
            marks.firstDelimiters |= bit;
        if (c == TriviaSecondDelimiter)
            marks.secondDelimiters |= bit;
    }
    if (!CheckTwoByteWindow())
        CheckUtf8To(to_);
}

bool TConvertByteMarks::CheckTwoByteWindow()
{
    if (!checking_ || !utf8_ || checked_ < from_ || checked_ > from_ + 1)
        return false;
    // A continuation awaited at the window's first byte, of a lead before it.
    std::uint64_t carry = checked_ - from_;
    for (std::size_t word = 0; word < (to_ - from_ + 63) / 64; ++word) {
        const TWord& marks = words_[word];
        if (marks.continuations != ((marks.twoByteLeads << 1) | carry) ||
            marks.high != (marks.twoByteLeads | marks.continuations))
            return false;
        carry = marks.twoByteLeads >> 63;
    }
    if (carry != 0 && (to_ >= input_.size() || (static_cast<unsigned char>(input_[to_]) & 0xC0) != 0x80))
        return false;
    checked_ = to_ + carry;
    return true;
}

void TConvertByteMarks::CheckUtf8To(std::size_t end)
{
    // The window's marks point at its bytes above ASCII; the bytes a reader
    // stepped over without marking them are looked at here.
    while (checking_ && utf8_ && checked_ < end) {
        std::size_t high = 0;
        if (checked_ >= from_ && checked_ < to_) {
            high = Next(&TWord::high, checked_, std::min(end, to_));
        } else {
            const std::size_t bound = checked_ < from_ ? std::min(end, from_) : end;
            high = checked_ + AsciiRun(input_.substr(checked_, bound - checked_));
        }
        if (high >= input_.size() || static_cast<unsigned char>(input_[high]) < 0x80) {
            checked_ = high;
            continue;
        }
        const std::size_t length = Utf8Length(input_, high);
        utf8_ = length > 0;
        checked_ = high + length;
    }
}

std::string Quoted(std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

void AddDraft(TConvertDraft draft, TConvertSet& set, TConvertReport& report)
{
    std::vector<std::string_view> answers(draft.answers.begin(), draft.answers.end());
    if (const TConvertDraftView view{draft.line, draft.category, draft.question, answers, draft.message};
        HoldsNoLineBreak(view) && AddWithoutLineBreaks(view, set, report))
        return;
    if (draft.question.find('\r') != std::string::npos)
        draft.question = UnifyLineBreaks(draft.question);
    OneLine(draft.category, "category", draft, report);
    OneLine(draft.message, "message", draft, report);
    for (std::string& answer : draft.answers)
        OneLine(answer, "answer", draft, report);
    std::erase_if(draft.answers, [](const std::string& answer) { return TrimView(answer).empty(); });
    if (TrimView(draft.question).empty() || draft.answers.empty()) {
        report.push_back({draft.line, draft.answers.empty() ? "no answer: the question is left out"
                                                            : "no question text: the question is left out"});
        return;
    }

    std::u32string refused;
    const std::string_view category = Held(draft.category, set, refused);
    const std::string_view question = Held(draft.question, set, refused);
    answers.clear();
    for (std::string& answer : draft.answers)
        if (const std::string_view held = Held(answer, set, refused); !held.empty())
            answers.push_back(held);
    const std::string_view message = Held(draft.message, set, refused);
    TqmQuestionPtr q = PlaceQuestion(TqmQuestionParts{category, question, answers, message}, set);
    if (!refused.empty())
        report.push_back({draft.line, "characters without a byte in " + EncodingName(set.encoding) +
                                          " are left out: " + Utf8Of(refused)});
    AddHeld(std::move(q), draft.line, set, report);
}

void AddDraft(const TConvertDraftView& draft, TConvertSet& set, TConvertReport& report)
{
    if ((draft.lineBreaksChecked || HoldsNoLineBreak(draft)) && AddWithoutLineBreaks(draft, set, report))
        return;
    TConvertDraft copy{draft.line, std::string(draft.category), std::string(draft.question),
                       std::vector<std::string>(draft.answers.begin(), draft.answers.end()),
                       std::string(draft.message)};
    AddDraft(std::move(copy), set, report);
}

std::string AsUtf8(std::string_view text, const TConvertSet& set)
{
    if (set.encoding == TTextEncoding::Utf8 || IsAscii(text))
        return std::string(text);
    return Transcode(text, set.encoding, TTextEncoding::Utf8);
}

void AppendAsUtf8(std::string& out, std::string_view text, const TConvertSet& set, bool doubleQuotes)
{
    // Each Windows-1252 byte as UTF-8, worked out once: the set's texts go
    // out byte by byte, and Transcode's way through characters is slower.
    static const std::array<std::string, 256> Table = [] {
        std::array<std::string, 256> table;
        for (int byte = 0; byte < 256; ++byte)
            AppendUtf8(table[static_cast<std::size_t>(byte)], Windows1252ToChar(static_cast<unsigned char>(byte)));
        return table;
    }();
    const bool utf8 = set.encoding == TTextEncoding::Utf8;
    if (!doubleQuotes && (utf8 || IsAscii(text))) {
        out += text;
        return;
    }
    // The runs between the bytes that change are appended whole.
    for (std::size_t at = 0;;) {
        const std::size_t end =
            doubleQuotes ? (utf8 ? FindAnyOf(text, at, '"') : ChangedFrom(text, at, '"')) : ChangedFrom(text, at, '\0');
        out.append(text, at, end - at);
        if (end == text.size())
            return;
        const auto c = static_cast<unsigned char>(text[end]);
        const bool quote = c == '"' && doubleQuotes;
        out += quote ? std::string_view("\"\"") : std::string_view(Table[c]);
        at = end + 1;
    }
}

namespace {

// A Windows-1252 byte above ASCII as UTF-8: at most three bytes.
struct THighAsUtf8 {
    std::array<char, 3> bytes{};
    std::uint8_t size = 0;
};

const std::array<THighAsUtf8, 128>& HighBytesAsUtf8()
{
    static const std::array<THighAsUtf8, 128> Table = [] {
        std::array<THighAsUtf8, 128> table;
        for (std::size_t byte = 0; byte < table.size(); ++byte) {
            std::string utf8;
            AppendUtf8(utf8, Windows1252ToChar(static_cast<unsigned char>(0x80 + byte)));
            std::memcpy(table[byte].bytes.data(), utf8.data(), utf8.size());
            table[byte].size = static_cast<std::uint8_t>(utf8.size());
        }
        return table;
    }();
    return Table;
}

}  // namespace

std::string_view Utf8View(std::string_view text, const TConvertSet& set, std::string& buffer)
{
    std::size_t at = set.encoding == TTextEncoding::Utf8 ? text.size() : AsciiRun(text);
    if (at == text.size())
        return text;
    using namespace ConvertDetail;
    constexpr std::uint64_t HighBits = 0x8080808080808080u;
    constexpr std::size_t Word = sizeof(std::uint64_t);
    const std::array<THighAsUtf8, 128>& high = HighBytesAsUtf8();
    // Room for every byte made three and a word written whole past the
    // end, kept by the caller from text to text: the bytes are written
    // straight into it, ASCII a word at a time.
    if (buffer.size() < 3 * text.size() + Word)
        buffer.resize(3 * text.size() + Word);
    char* const begin = buffer.data();
    std::memcpy(begin, text.data(), at);
    char* out = begin + at;
    while (at < text.size()) {
        if (at + Word <= text.size()) {
            const std::uint64_t word = WordAt(text, at);
            std::memcpy(out, &word, Word);
            const std::size_t ascii = static_cast<std::size_t>(std::countr_zero(word & HighBits)) / 8;
            out += std::min(ascii, Word);
            at += std::min(ascii, Word);
            if (ascii >= Word)
                continue;
        } else if (static_cast<unsigned char>(text[at]) < 0x80) {
            *out++ = text[at++];
            continue;
        }
        const THighAsUtf8& utf8 = high[static_cast<unsigned char>(text[at]) - 0x80];
        std::memcpy(out, utf8.bytes.data(), utf8.bytes.size());
        out += utf8.size;
        ++at;
    }
    return std::string_view(begin, static_cast<std::size_t>(out - begin));
}

std::string_view DecodeInput(std::string_view bytes, bool windows1252Allowed, std::string& buffer)
{
    // A byte-order mark says UTF-8 only where the rest is UTF-8; elsewhere
    // its bytes are three Windows-1252 characters.
    if (IsValidUtf8(bytes))
        return bytes.starts_with(ByteOrderMark) ? bytes.substr(ByteOrderMark.size()) : bytes;
    if (!windows1252Allowed)
        throw EConvertError(FirstInvalidLine(bytes), "not valid UTF-8");
    buffer = Transcode(bytes, TTextEncoding::Windows1252, TTextEncoding::Utf8);
    return buffer;
}
