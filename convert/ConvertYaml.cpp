// A mapping of question to its answers, as chat-bot trivia lists are
// written; the category is the file's name.
#include "ConvertFormats.h"
#include "ConvertText.h"
#include "ConvertYamlEngine.h"
#include "TriviaEncoding.h"
#include "TriviaPosix.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <array>
#include <deque>
#include <optional>
#include <regex>
#include <span>
#include <string_view>
#include <memory_resource>
#include <unordered_set>
#include <vector>

namespace {

// Keys of such lists that are settings, not questions.
bool IsSettingKey(std::string_view key)
{
    return key == "AUTHOR" || key == "CONFIG";
}

// Whether a plain scalar of this text would be taken as something other than
// text (a boolean, null, a number or a date) by a YAML 1.1 or 1.2 reader.
bool ReadsAsNonText(std::string_view text)
{
    static const std::regex NonText(
        "|~|null|Null|NULL|y|Y|yes|Yes|YES|n|N|no|No|NO|true|True|TRUE|false|False|FALSE|on|On|ON|off|Off|OFF"
        "|[-+]?(\\.[0-9]+|[0-9][0-9_]*(\\.[0-9_]*)?)([eE][-+]?[0-9]+)?"
        "|[-+]?0x[0-9a-fA-F_]+|[-+]?0o?[0-7_]+|[-+]?0b[01_]+"
        "|[-+]?[0-9][0-9_]*(:[0-5]?[0-9])+(\\.[0-9_]*)?"
        "|[-+]?\\.(inf|Inf|INF)|\\.(nan|NaN|NAN)"
        "|[0-9]{4}-[0-9]{1,2}-[0-9]{1,2}([Tt ].*)?");
    // Every form above starts with one of these, or is empty; the regular
    // expression is slow enough to matter for a set of thousands.
    constexpr std::string_view Numbers = "+-.0123456789";
    if (!text.empty() && Numbers.find(text.front()) == std::string_view::npos) {
        // Only the words start with a letter, and none is longer than five.
        if (text.size() > 5)
            return false;
        static constexpr std::array<std::string_view, 26> Words{
            "~",  "null", "Null", "NULL", "y",     "Y",     "yes",   "Yes", "YES", "n",  "N",   "no",  "No",
            "NO", "true", "True", "TRUE", "false", "False", "FALSE", "on",  "On",  "ON", "off", "Off", "OFF"};
        return std::ranges::find(Words, text) != Words.end();
    }
    // Digits alone are an integer, which most numbers in questions are.
    if (!text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; }))
        return true;
    return std::regex_match(text.begin(), text.end(), NonText);
}

// yaml-cpp's emitter and parser go through every character with regular
// expressions of their own, which makes a set of thousands take seconds. The
// lists as this program writes them, and as most are written by hand, are
// written and read here in one pass; everything else goes through yaml-cpp,
// so that either way the bytes are the same.

// Longer keys yaml-cpp writes in the explicit "? key" form.
constexpr std::size_t LongKey = 1024;

// Whether UTF-8 text holds a character from U+0080 to U+009F.
bool HasC1Control(std::string_view text)
{
    for (std::size_t at = text.find('\xC2'); at != std::string_view::npos; at = text.find('\xC2', at + 1)) {
        if (at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) < 0xA0)
            return true;
    }
    return false;
}

// The note for a category the file cannot hold, made in one piece: a set
// of other categories has one for every question.
std::string CategoryNotHeld(std::string_view category)
{
    constexpr std::string_view Before = "the category \"";
    constexpr std::string_view After = "\" is not held";
    std::string what;
    what.reserve(Before.size() + category.size() + After.size());
    what += Before;
    what += category;
    what += After;
    return what;
}

// How yaml-cpp writes a scalar, when this can say: plain, or double quoted
// where the writer asks for it (a text that would read as another type, or
// holds a line break); Other leaves it to yaml-cpp.
enum class TScalarForm { Plain, DoubleQuoted, Other };

// What FormOf looks for in a text, found in one pass: it looks at every
// text written.
// Bytes yaml-cpp writes as they are, in plain or double-quoted scalars
// alike, hold no control character (but a line break where newline is
// allowed, which double quotes hold as an escape) and no byte-order mark.
struct TScalarBytes {
    bool lineFeed = false;
    bool otherControl = false;  // below a space but an LF, or DEL
    bool c1Control = false;
    bool byteOrderMark = false;
    bool colonSpace = false;  // ": "
    bool spaceHash = false;   // " #"
};

// The first place from start on of a byte marked, or the end of text.
std::size_t NextMarked(std::string_view text, std::size_t start, const std::array<bool, 256>& marked)
{
    std::size_t at = start;
#ifdef __SSE2__
    // Sixteen bytes at a time where the processor compares them at once:
    // those below a space, and the other bytes marked.
    for (; at + 16 <= text.size(); at += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        const __m128i found = _mm_cmpeq_epi8(_mm_min_epu8(block, _mm_set1_epi8(0x1F)), block) |
                              _mm_cmpeq_epi8(block, _mm_set1_epi8(':')) | _mm_cmpeq_epi8(block, _mm_set1_epi8('#')) |
                              _mm_cmpeq_epi8(block, _mm_set1_epi8('\x7F')) |
                              _mm_cmpeq_epi8(block, _mm_set1_epi8('\xC2')) |
                              _mm_cmpeq_epi8(block, _mm_set1_epi8('\xEF'));
        if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(found)); mask != 0)
            return at + static_cast<std::size_t>(std::countr_zero(mask));
    }
#endif
    while (at < text.size() && !marked[static_cast<unsigned char>(text[at])])
        ++at;
    return at;
}

TScalarBytes ScalarBytesOf(std::string_view text)
{
    // The bytes looked at more closely.
    static constexpr std::array<bool, 256> Marked = [] {
        std::array<bool, 256> marked{};
        for (int c = 0; c < 0x20; ++c)
            marked[static_cast<std::size_t>(c)] = true;
        for (const unsigned char c : {':', '#', '\x7F', '\xC2', '\xEF'})
            marked[c] = true;
        return marked;
    }();
    TScalarBytes bytes;
    for (std::size_t at = NextMarked(text, 0, Marked); at < text.size(); at = NextMarked(text, at + 1, Marked)) {
        const auto c = static_cast<unsigned char>(text[at]);
        const auto next = [&](std::size_t ahead) {
            return at + ahead < text.size() ? static_cast<unsigned char>(text[at + ahead]) : 0;
        };
        if (c == '\n')
            bytes.lineFeed = true;
        else if (c < 0x20 || c == 0x7F)
            bytes.otherControl = true;
        else if (c == ':')
            bytes.colonSpace = bytes.colonSpace || next(1) == ' ';
        else if (c == '#')
            bytes.spaceHash = bytes.spaceHash || (at > 0 && text[at - 1] == ' ');
        else if (c == 0xC2)
            bytes.c1Control = bytes.c1Control || (at + 1 < text.size() && next(1) < 0xA0);
        else
            bytes.byteOrderMark = bytes.byteOrderMark || (next(1) == 0xBB && next(2) == 0xBF);
    }
    return bytes;
}

bool WrittenAsTheyAre(const TScalarBytes& bytes, bool newline)
{
    return !bytes.otherControl && (newline || !bytes.lineFeed) && !bytes.c1Control && !bytes.byteOrderMark;
}

TScalarForm FormOf(std::string_view text)
{
    const TScalarBytes bytes = ScalarBytesOf(text);
    if (!bytes.lineFeed && !ReadsAsNonText(text)) {
        // Plain, judged only for a text that starts with a letter, a digit or
        // a bracket and holds nothing a plain scalar must avoid.
        if (text.empty() || text.size() > LongKey || text.back() == ' ' || text.back() == ':')
            return TScalarForm::Other;
        const unsigned char first = static_cast<unsigned char>(text.front());
        if (!(std::isalnum(first) || first == '(' || first >= 0x80) || !WrittenAsTheyAre(bytes, false))
            return TScalarForm::Other;
        return bytes.colonSpace || bytes.spaceHash ? TScalarForm::Other : TScalarForm::Plain;
    }
    if (text.size() > LongKey || !WrittenAsTheyAre(bytes, true))
        return TScalarForm::Other;
    return TScalarForm::DoubleQuoted;
}

void AppendScalar(std::string& out, std::string_view text, TScalarForm form)
{
    if (form == TScalarForm::Plain) {
        out += text;
        return;
    }
    out += '"';
    // The runs between the bytes escaped are appended whole.
    for (std::size_t at = 0;;) {
        const std::size_t end = FindAnyOf(text, at, '\n', '"', '\\');
        out.append(text, at, end - at);
        if (end == text.size())
            break;
        out += text[end] == '\n' ? std::string_view("\\n") : text[end] == '"' ? "\\\"" : "\\\\";
        at = end + 1;
    }
    out += '"';
}

// A plain scalar read back as the text it stands for, when it surely is
// text; the null forms and anything unusual are left to yaml-cpp.
std::optional<std::string_view> ReadPlain(std::string_view text)
{
    if (text.empty() || text.back() == ' ' || text.back() == ':')
        return std::nullopt;
    if (text == "~" || text == "null" || text == "Null" || text == "NULL")
        return std::nullopt;
    constexpr std::string_view Indicators = " -?:,[]{}#&*!|>'\"%@`";
    if (Indicators.find(text.front()) != std::string_view::npos)
        return std::nullopt;
    // A tab, ": " or " #", found in one pass.
    for (std::size_t at = FindAnyOf(text, 0, '\t', ':', '#'); at < text.size();
         at = FindAnyOf(text, at + 1, '\t', ':', '#')) {
        if (text[at] == '\t' || (text[at] == ':' && at + 1 < text.size() && text[at + 1] == ' ') ||
            (text[at] == '#' && at > 0 && text[at - 1] == ' '))
            return std::nullopt;
    }
    return text;
}

// The scalars of a mapping as views of the text it was read from, or of
// the texts unescaped, which a deque keeps in place.
struct TYamlMapping {
    struct TEntry {
        std::size_t line = 0;
        std::string_view key;
        std::string_view source;      // its lines in the text, which hold every byte of its scalars but LF
        std::size_t firstAnswer = 0;  // in answers
        std::size_t answerCount = 0;
        bool inlineAnswer = false;     // "key: answer"
        bool answerLineBreak = false;  // an answer holds an escaped line break
    };
    std::vector<TEntry> entries;
    std::vector<std::string_view> answers;
    std::deque<std::string> unescaped;
    bool lineBreakRead = false;  // an escaped line break was read

    std::span<const std::string_view> AnswersOf(const TEntry& entry) const
    {
        return std::span(answers).subspan(entry.firstAnswer, entry.answerCount);
    }
};

// A scalar as AppendScalar writes it.
std::optional<std::string_view> ReadSimpleScalar(std::string_view text, TYamlMapping& mapping)
{
    if (!text.starts_with('"'))
        return ReadPlain(text);
    if (text.size() < 2 || !text.ends_with('"'))
        return std::nullopt;
    const std::string_view inner = text.substr(1, text.size() - 2);
    if (FindAnyOf(inner, 0, '"', '\\') == inner.size())
        return inner;
    std::string out;
    out.reserve(inner.size());
    for (std::size_t at = 0; at < inner.size(); ++at) {
        // The run up to the next quote or escape, appended whole.
        const std::size_t stop = FindAnyOf(inner, at, '"', '\\');
        out.append(inner, at, stop - at);
        at = stop;
        if (at >= inner.size())
            break;
        if (inner[at] == '"')
            return std::nullopt;
        if (++at >= inner.size())
            return std::nullopt;
        if (inner[at] == 'n') {
            out += '\n';
            mapping.lineBreakRead = true;
        } else if (inner[at] == '"' || inner[at] == '\\')
            out += inner[at];
        else
            return std::nullopt;
    }
    return mapping.unescaped.emplace_back(std::move(out));
}

// "key:" or "key: answer" at the start of a line, added to mapping.
bool ReadKeyLine(std::string_view line, std::size_t number, TYamlMapping& mapping)
{
    TYamlMapping::TEntry entry{number, {}, line, mapping.answers.size(), 0, false};
    std::optional<std::string_view> key;
    if (line.ends_with(':')) {
        key = ReadSimpleScalar(line.substr(0, line.size() - 1), mapping);
    } else if (const std::size_t colon = line.find(": "); colon != std::string_view::npos && line.front() != '"') {
        key = ReadSimpleScalar(line.substr(0, colon), mapping);
        mapping.lineBreakRead = false;
        const std::optional<std::string_view> answer = ReadSimpleScalar(line.substr(colon + 2), mapping);
        if (!answer)
            return false;
        mapping.answers.push_back(*answer);
        entry.answerCount = 1;
        entry.inlineAnswer = true;
        entry.answerLineBreak = mapping.lineBreakRead;
    }
    if (!key)
        return false;
    entry.key = *key;
    mapping.entries.push_back(entry);
    return true;
}

// The entries of a mapping of "key:" lines, each followed by "- answer"
// lines indented alike, or of "key: answer" lines; false when text holds
// anything else.
bool ReadSimpleMapping(std::string_view text, TYamlMapping& mapping)
{
    // Line breaks and marks that YAML takes otherwise than as characters.
    for (const std::string_view odd : {"\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xEF\xBB\xBF"})
        if (text.find(odd) != std::string_view::npos)
            return false;
    // The indentation of the answers under the last key, once one is read.
    constexpr std::size_t Unknown = std::string_view::npos;
    std::size_t indent = Unknown;
    bool simple = true;
    ForEachLine(text, [&](std::string_view line, std::size_t number) {
        // The empty line after the last line end.
        if (!simple || (line.empty() && line.data() == text.data() + text.size()))
            return;
        const std::size_t content = line.find_first_not_of(' ');
        if (content == std::string_view::npos) {
            simple = false;
        } else if (line.substr(content).starts_with("- ")) {
            simple = !mapping.entries.empty() && !mapping.entries.back().inlineAnswer &&
                     (indent == Unknown || indent == content);
            mapping.lineBreakRead = false;
            const std::optional<std::string_view> answer =
                simple ? ReadSimpleScalar(line.substr(content + 2), mapping) : std::nullopt;
            simple = answer.has_value();
            if (simple) {
                TYamlMapping::TEntry& entry = mapping.entries.back();
                mapping.answers.push_back(*answer);
                ++entry.answerCount;
                entry.answerLineBreak |= mapping.lineBreakRead;
                entry.source = std::string_view(
                    entry.source.data(), static_cast<std::size_t>(line.data() + line.size() - entry.source.data()));
            }
            indent = content;
        } else {
            // A key given twice is two questions, as yaml-cpp reads them too.
            simple = content == 0 && ReadKeyLine(line, number, mapping);
            indent = Unknown;
        }
    });
    return simple && !mapping.entries.empty();
}

// Whether the byte at at begins a character YAML does not take as it
// stands: a C0 or C1 control other than tab, line ends and NEL, DEL, U+FFFE
// or U+FFFF.
bool IsControlAt(std::string_view text, std::size_t at)
{
    const unsigned char c = static_cast<unsigned char>(text[at]);
    const bool c1 = c == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) < 0xA0 &&
                    static_cast<unsigned char>(text[at + 1]) != 0x85;
    const bool nonCharacter = c == 0xEF && text.substr(at, 3) >= "\xEF\xBF\xBE";
    return (c < 32 && c != '\t' && c != '\n' && c != '\r') || c == 127 || c1 || nonCharacter;
}

// The first place from at on of a byte IsControlAt must look at more
// closely, or the end of text: most files hold none but their line ends,
// which are passed over sixteen bytes at a time.
std::size_t NextControlCandidate(std::string_view text, std::size_t at)
{
#ifdef __SSE2__
    for (; at + 16 <= text.size(); at += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        const __m128i below = _mm_cmpeq_epi8(_mm_min_epu8(block, _mm_set1_epi8(0x1F)), block);
        const __m128i allowed = _mm_cmpeq_epi8(block, _mm_set1_epi8('\t')) |
                                _mm_cmpeq_epi8(block, _mm_set1_epi8('\n')) | _mm_cmpeq_epi8(block, _mm_set1_epi8('\r'));
        const __m128i found = _mm_andnot_si128(allowed, below) | _mm_cmpeq_epi8(block, _mm_set1_epi8('\x7F')) |
                              _mm_cmpeq_epi8(block, _mm_set1_epi8('\xC2')) |
                              _mm_cmpeq_epi8(block, _mm_set1_epi8('\xEF'));
        if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(found)); mask != 0)
            return at + static_cast<std::size_t>(std::countr_zero(mask));
    }
#endif
    for (; at < text.size(); ++at) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if ((c < 32 && c != '\t' && c != '\n' && c != '\r') || c == 127 || c == 0xC2 || c == 0xEF)
            return at;
    }
    return at;
}

// The line of the first character YAML does not take as it stands
// (IsControlAt), or 0.
std::size_t FirstControlLine(std::string_view text)
{
    std::size_t at = NextControlCandidate(text, 0);
    while (at < text.size() && !IsControlAt(text, at))
        at = NextControlCandidate(text, at + 1);
    if (at >= text.size())
        return 0;
    // Lines counted only for the one named: a CR LF, CR or LF ends a line.
    std::size_t line = 1;
    for (std::size_t i = 0; i < at; ++i)
        if (text[i] == '\n' || (text[i] == '\r' && text[i + 1] != '\n'))
            ++line;
    return line;
}

// The full YAML library, opened the first time a set needs it.
const TYamlEngine& FullYaml()
{
    static const TYamlEngine* const engine = [] {
        const auto entry =
            reinterpret_cast<TTriviaYamlEngine>(ProgramLibraryEntry(TRIVIA_YAML_BESIDE_PROGRAM, TriviaYamlEngineName));
        return entry ? entry() : nullptr;
    }();
    if (!engine)
        throw EConvertError(0, "the YAML library is missing: " TRIVIA_YAML_BESIDE_PROGRAM " beside the program");
    return *engine;
}

// yaml-cpp gives the escapes \N and \_ as the single bytes 0x85 and 0xA0
// rather than in UTF-8. Every other byte of a scalar is UTF-8 already, since
// the input was, so a byte that is not is taken as the character of its value.
std::string Utf8Scalar(const std::string& scalar)
{
    if (IsValidUtf8(scalar))
        return scalar;
    std::string out;
    for (std::size_t at = 0; at < scalar.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(scalar, at, c);
        if (length == 0) {
            AppendUtf8(out, static_cast<unsigned char>(scalar[at]));
            ++at;
        } else {
            out.append(scalar, at, length);
            at += length;
        }
    }
    return out;
}

class TYamlFormat : public TConvertFormat {
public:
    std::string_view Name() const override { return "yaml"; }

    void Read(std::string_view bytes, TConvertSet& set, TConvertReport& report) const override
    {
        std::string decoded;
        const std::string_view text = DecodeInput(bytes, false, decoded);
        if (const std::size_t line = FirstControlLine(text))
            throw EConvertError(line, "a control character, which YAML holds only as an escape");
        if (TYamlMapping mapping; ReadSimpleMapping(text, mapping)) {
            if (!set.arena)
                set.arena = TqmTriviaArena::Create(text.size());
            // No CR is read, and no LF but where an escape says so.
            const bool nameBreaks = FindAnyOf(set.name, 0, '\r', '\n') < set.name.size();
            // An escape makes no delimiter its source does not hold: the
            // lines of an entry and the name tell which its texts hold.
            const bool nameFirst = set.name.find(TriviaFirstDelimiter) != std::string::npos;
            const bool nameSecond = set.name.find(TriviaSecondDelimiter) != std::string::npos;
            for (const TYamlMapping::TEntry& entry : mapping.entries) {
                if (IsSettingKey(entry.key))
                    continue;
                TConvertDraftView draft{entry.line, set.name,
                                        entry.key,  mapping.AnswersOf(entry),
                                        {},         !nameBreaks && !entry.answerLineBreak};
                draft.delimitersKnown = true;
                draft.firstDelimiter = nameFirst || entry.source.find(TriviaFirstDelimiter) != std::string_view::npos;
                draft.secondDelimiter =
                    nameSecond || entry.source.find(TriviaSecondDelimiter) != std::string_view::npos;
                AddDraft(draft, set, report);
            }
            return;
        }
        TYamlDocument document;
        if (TYamlError error; !FullYaml().Read(std::string(text), document, error))
            throw EConvertError(error.line, error.message);
        if (document.kind == TYamlDocument::TKind::Null)
            return;
        if (document.kind != TYamlDocument::TKind::Mapping)
            throw EConvertError(document.line, "not a mapping of questions to their answers");
        for (TYamlEntry& entry : document.entries) {
            const std::size_t line = entry.key.line;
            if (!entry.key.isText) {
                report.push_back({line, "a key that is not text: left out"});
                continue;
            }
            if (IsSettingKey(entry.key.text))
                continue;
            TConvertDraft draft;
            draft.line = line;
            draft.category = set.name;
            draft.question = Utf8Scalar(entry.key.text);
            if (entry.kind == TYamlEntry::TKind::Sequence) {
                for (const TYamlScalar& answer : entry.answers) {
                    if (answer.isText)
                        draft.answers.push_back(Utf8Scalar(answer.text));
                    else
                        report.push_back({answer.line, "an answer that is not text is left out"});
                }
            } else if (entry.kind == TYamlEntry::TKind::Scalar) {
                draft.answers.push_back(Utf8Scalar(entry.value.text));
            }
            AddDraft(std::move(draft), set, report);
        }
    }

    std::string Write(const TConvertSet& set, TConvertReport& report) const override
    {
        std::string out;
        // Questions written so far, as views of the set's texts: each byte of
        // Windows-1252 has a UTF-8 of its own, so texts that differ differ
        // in UTF-8 too.
        // Its nodes taken from one pool: a set of thousands would ask the heap for each.
        std::pmr::monotonic_buffer_resource nodes;
        std::pmr::unordered_set<std::string_view> written(&nodes);
        written.reserve(set.questions.size());
        std::string buffer;
        std::string questionBuffer;
        std::vector<std::string> buffers;
        std::vector<std::string_view> answers;
        for (std::size_t i = 0; i < set.questions.size(); ++i) {
            const TqmTriviaQuestion& q = *set.questions[i];
            const std::size_t line = set.lines[i];
            // The setting keys are ASCII, the same in either encoding.
            if (IsSettingKey(q.Question()) || !written.insert(q.Question()).second) {
                report.push_back({line, "the same question is already written: left out"});
                continue;
            }
            const std::string_view question = Utf8View(q.Question(), set, questionBuffer);
            if (const std::string_view category = Utf8View(q.Category(), set, buffer);
                !category.empty() && category != set.name)
                report.push_back({line, CategoryNotHeld(category)});
            if (!q.Message().empty())
                report.push_back({line, "the message is not held"});
            const auto count = static_cast<std::size_t>(q.AnswerCount());
            buffers.resize(std::max(buffers.size(), count));
            answers.clear();
            for (std::size_t k = 0; k < count; ++k)
                answers.push_back(Utf8View(q.Answer(static_cast<int>(k)), set, buffers[k]));
            WriteEntry(question, answers, out);
        }
        // yaml-cpp's way of writing an empty mapping.
        return out.empty() ? "{}\n" : out;
    }

private:
    // "question:" and a line "  - answer" for each answer, as yaml-cpp writes
    // them; what it would write otherwise it writes itself.
    static void WriteEntry(std::string_view question, const std::vector<std::string_view>& answers, std::string& out)
    {
        const TScalarForm keyForm = FormOf(question);
        std::array<TScalarForm, 16> forms{};
        const bool known = answers.size() <= forms.size();
        bool simple = keyForm != TScalarForm::Other;
        for (std::size_t i = 0; simple && i < answers.size(); ++i) {
            const TScalarForm form = FormOf(answers[i]);
            simple = form != TScalarForm::Other;
            if (known)
                forms[i] = form;
        }
        if (simple) {
            AppendScalar(out, question, keyForm);
            out += ':';
            for (std::size_t i = 0; i < answers.size(); ++i) {
                out += "\n  - ";
                AppendScalar(out, answers[i], known ? forms[i] : FormOf(answers[i]));
            }
        } else {
            std::vector<bool> doubleQuoted{NeedsDoubleQuotes(question)};
            for (const std::string_view answer : answers)
                doubleQuoted.push_back(NeedsDoubleQuotes(answer));
            out += FullYaml().WriteEntry(question, answers, doubleQuoted);
        }
        out += '\n';
    }

    static bool NeedsDoubleQuotes(std::string_view text)
    {
        // Control characters only a double-quoted scalar holds, as escapes:
        // C0, DEL, and C1 (NEL among them, which YAML reads as a line break).
        const bool control =
            std::ranges::any_of(text, [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; }) ||
            HasC1Control(text);
        return control || ReadsAsNonText(text);
    }
};

}  // namespace

std::unique_ptr<TConvertFormat> MakeYamlFormat()
{
    return std::make_unique<TYamlFormat>();
}
