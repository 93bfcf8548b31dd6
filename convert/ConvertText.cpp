#include "ConvertText.h"

#include "TriviaEncoding.h"
#include "TriviaText.h"
#include "TriviaWrite.h"

#include <algorithm>

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

bool HoldsLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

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

// ASCII reads the same in either encoding, and spares the transcoding.
bool IsAscii(std::string_view text)
{
    return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The text in the set's encoding, trimmed as the trivia reader trims; the
// characters the encoding has no byte for go to refused.
std::string Held(std::string_view utf8, const TConvertSet& set, std::u32string& refused)
{
    if (set.encoding == TTextEncoding::Utf8 || IsAscii(utf8))
        return Trim(utf8);
    return Trim(Transcode(utf8, TTextEncoding::Utf8, set.encoding, &refused));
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

}  // namespace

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
    auto q = std::make_unique<TqmTriviaQuestion>();
    q->SetCategory(Held(draft.category, set, refused));
    q->SetQuestion(Held(draft.question, set, refused));
    for (const std::string& answer : draft.answers)
        if (std::string held = Held(answer, set, refused); !held.empty())
            q->AddAnswer(held);
    q->SetMessage(Held(draft.message, set, refused));
    if (!refused.empty())
        report.push_back({draft.line, "characters without a byte in " + EncodingName(set.encoding) +
                                          " are left out: " + Utf8Of(refused)});
    if (q->Question().empty() || q->AnswerCount() == 0) {
        report.push_back({draft.line, "nothing is left of its question or answers: the question is left out"});
        return;
    }
    const std::string refusal = TriviaQuestionRefusal(*q, set.questions.size());
    if (!refusal.empty()) {
        report.push_back({draft.line, "the question is left out: " + refusal});
        return;
    }
    set.questions.push_back(std::move(q));
    set.lines.push_back(draft.line);
}

std::string AsUtf8(std::string_view text, const TConvertSet& set)
{
    if (set.encoding == TTextEncoding::Utf8 || IsAscii(text))
        return std::string(text);
    return Transcode(text, set.encoding, TTextEncoding::Utf8);
}

std::string_view Utf8View(std::string_view text, const TConvertSet& set, std::string& buffer)
{
    if (set.encoding == TTextEncoding::Utf8 || IsAscii(text))
        return text;
    buffer = Transcode(text, set.encoding, TTextEncoding::Utf8);
    return buffer;
}

std::string DecodeInput(std::string_view bytes, bool windows1252Allowed)
{
    // A byte-order mark says UTF-8 only where the rest is UTF-8; elsewhere
    // its bytes are three Windows-1252 characters.
    if (IsValidUtf8(bytes))
        return std::string(bytes.starts_with(ByteOrderMark) ? bytes.substr(ByteOrderMark.size()) : bytes);
    if (!windows1252Allowed)
        throw EConvertError(FirstInvalidLine(bytes), "not valid UTF-8");
    return Transcode(bytes, TTextEncoding::Windows1252, TTextEncoding::Utf8);
}
