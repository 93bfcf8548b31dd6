// The short-answer questions of GIFT: "::title:: question {=answer =answer}",
// "$CATEGORY: name" lines, "//" comment lines and backslash escapes. The
// message goes in the general feedback ("####text"). Other kinds of GIFT
// question are skipped and reported.
#include "ConvertFormats.h"
#include "ConvertText.h"

#include "TriviaText.h"

namespace {

// The characters that mean something in GIFT; Escaped puts a backslash before each of them.
constexpr std::string_view Special = "~=#{}:\\";

// The position of the first unescaped occurrence of what at or after from.
std::size_t FindPlain(std::string_view text, std::string_view what, std::size_t from = 0)
{
    for (std::size_t at = from; at < text.size(); ++at) {
        // A backslash and the byte after it are stepped over together, so an escaped character is
        // never found: in "a\=b=c" with what "=" the result is 4.
        if (text[at] == '\\') {
            ++at;
            continue;
        }
        if (text.substr(at, what.size()) == what)
            return at;
    }
    return std::string_view::npos;
}

// The text with its escapes resolved: "\n" is a line break.
std::string Unescaped(std::string_view text)
{
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // A backslash as the last byte is kept as it stands; any escaped byte other than n stands
        // for itself.
        if (text[at] == '\\' && at + 1 < text.size()) {
            ++at;
            out += text[at] == 'n' ? '\n' : text[at];
        } else {
            out += text[at];
        }
    }
    return out;
}

// The text escaped so that it reads back as it is: the special characters,
// a '>' after '-' (a matching pair), and a '%', '[' or byte-order mark at the
// start (a weight, a text format, the file's own mark).
std::string Escaped(std::string_view text)
{
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        // Unescaped undoes every escape made here, so a text escaped and then unescaped comes back
        // as it was.
        if (Special.find(c) != std::string_view::npos || (c == '>' && at > 0 && text[at - 1] == '-') ||
            (at == 0 && (c == '%' || c == '[' || text.starts_with("\xEF\xBB\xBF"))))
            out += '\\';
        out += c;
    }
    return out;
}

// Items of the answer part split at each unescaped '='; the text before the first.
std::vector<std::string_view> SplitAnswers(std::string_view part)
{
    std::vector<std::string_view> items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t equal = FindPlain(part, "=", start);
        // With equal at npos, equal - start reaches past the end and substr takes the rest: "=a
        // =b" gives "", "a " and "b", and a part with no '=' gives the whole part as one item.
        items.push_back(part.substr(start, equal - start));
        if (equal == std::string_view::npos)
            return items;
        start = equal + 1;
    }
}

bool IsTrueFalse(std::string_view part)
{
    // Only the upper-case spellings count: "true" is not taken for a true-false answer.
    const std::string word(TrimView(part));
    return word == "T" || word == "F" || word == "TRUE" || word == "FALSE";
}

class TGiftReader {
public:
    TGiftReader(TConvertSet& set, TConvertReport& report) : set_(set), report_(report) {}

    // Collects the lines of one question into block_, joined by single spaces, and keeps the
    // number of its first line; a blank line ends the question.
    void Take(std::string_view line, std::size_t number)
    {
        const std::string_view trimmed = TrimView(line);
        if (trimmed.empty()) {
            End();
            return;
        }
        // A comment line is skipped even inside a question, without ending it.
        if (trimmed.starts_with("//"))
            return;
        // A category line counts only between questions and holds for every later question until
        // the next one; inside a question it becomes part of the text. substr(10) drops
        // "$CATEGORY:".
        if (block_.empty() && trimmed.starts_with("$CATEGORY:")) {
            category_ = Unescaped(TrimView(trimmed.substr(10)));
            return;
        }
        if (block_.empty())
            line_ = number;
        else
            block_ += ' ';
        block_ += trimmed;
    }

    // Read calls this after the last line, so a last question not followed by a blank line is
    // still parsed.
    void End()
    {
        if (!block_.empty())
            Parse(block_);
        block_.clear();
    }

private:
    void Skip(const std::string& why) { report_.push_back({line_, why + ": skipped"}); }

    // Works through a block in order: the title is dropped, the answer part is the text between
    // the first unescaped '{' and the next unescaped '}', the general feedback is cut off, and the
    // other kinds of question are told apart before the answers are split.
    void Parse(std::string_view block)
    {
        TConvertDraft draft;
        draft.line = line_;
        draft.category = category_;
        if (block.starts_with("::")) {
            const std::size_t end = FindPlain(block, "::", 2);
            if (end == std::string_view::npos)
                return Skip("a title that is never closed");
            // An empty title, "::::", is dropped without a note.
            if (!TrimView(block.substr(2, end - 2)).empty())
                report_.push_back({line_, "the title is not held"});
            block.remove_prefix(end + 2);
        }
        const std::size_t open = FindPlain(block, "{");
        const std::size_t close = open == std::string_view::npos ? open : FindPlain(block, "}", open + 1);
        if (open == std::string_view::npos)
            return Skip("a text without answers");
        if (close == std::string_view::npos)
            return Skip("answers whose brace is never closed");
        std::string_view part = block.substr(open + 1, close - open - 1);
        std::string_view before = TrimView(block.substr(0, open));
        for (const std::string_view format : {"[html]", "[moodle]", "[plain]", "[markdown]"})
            if (before.starts_with(format))
                before.remove_prefix(format.size());
        draft.question = Unescaped(before);
        // Text after the closing brace makes a gap question: "The {=sun} rises." becomes "The
        // _____ rises.".
        if (const std::string after = Unescaped(TrimView(block.substr(close + 1))); !after.empty())
            draft.question += " _____ " + after;

        // The general feedback is cut off first, so a '#' or '~' in it does not make the question
        // look numerical or multiple-choice below.
        if (const std::size_t general = FindPlain(part, "####"); general != std::string_view::npos) {
            draft.message = Unescaped(TrimView(part.substr(general + 4)));
            part = part.substr(0, general);
        }
        // The order of these tests matters: "{}" is an essay, "{#3}" numerical, "{T}" true-false,
        // any unescaped '~' makes a multiple-choice question and any '->' a matching one.
        if (TrimView(part).empty())
            return Skip("an essay question");
        if (TrimView(part).starts_with('#'))
            return Skip("a numerical question");
        if (IsTrueFalse(part))
            return Skip("a true-false question");
        if (FindPlain(part, "~") != std::string_view::npos)
            return Skip("a multiple-choice question");
        if (FindPlain(part, "->") != std::string_view::npos)
            return Skip("a matching question");
        const std::vector<std::string_view> items = SplitAnswers(part);
        // Text before the first '=' means the part is not a list of answers, as in "{Paris}".
        if (!TrimView(items.front()).empty())
            return Skip("answers that do not start with =");
        bool feedback = false;
        for (std::size_t i = 1; i < items.size(); ++i) {
            std::string_view item = TrimView(items[i]);
            // A weight such as "%50%" is dropped; an unclosed one empties the whole item, which
            // AddDraft then drops.
            if (item.starts_with('%')) {
                const std::size_t end = item.find('%', 1);
                item.remove_prefix(end == std::string_view::npos ? item.size() : end + 1);
            }
            // Per-answer feedback after an unescaped '#' is cut off and reported only once for the
            // question.
            if (const std::size_t hash = FindPlain(item, "#"); hash != std::string_view::npos) {
                feedback = true;
                item = item.substr(0, hash);
            }
            draft.answers.push_back(Unescaped(item));
        }
        if (feedback)
            report_.push_back({line_, "the feedback of an answer is not held"});
        // AddDraft trims the texts and drops empty answers; it reports and leaves out a question
        // with no text or no answer.
        AddDraft(std::move(draft), set_, report_);
    }

    TConvertSet& set_;
    TConvertReport& report_;
    std::string category_;
    std::string block_;
    std::size_t line_ = 0;
};

class TGiftFormat : public TConvertFormat {
public:
    std::string_view Name() const override { return "gift"; }

    void Read(std::string_view bytes, TConvertSet& set, TConvertReport& report) const override
    {
        std::string decoded;
        // Only UTF-8 is read: other bytes throw EConvertError naming the line of the first bad
        // byte, and a leading byte-order mark is dropped.
        const std::string_view text = DecodeInput(bytes, false, decoded);
        TGiftReader reader(set, report);
        ForEachLine(text, [&reader](std::string_view line, std::size_t number) { reader.Take(line, number); });
        reader.End();
    }

    std::string Write(const TConvertSet& set, TConvertReport& report) const override
    {
        // Each question goes out as one line followed by a blank line, which ends its block when
        // read back, with a category line before the first question of each new category; a first
        // question without a category gets none.
        std::string out;
        std::string category;
        for (std::size_t i = 0; i < set.questions.size(); ++i) {
            const TqmTriviaQuestion& q = *set.questions[i];
            const std::string question = AsUtf8(q.Question(), set);
            // A question that starts with a comment, category or title mark is left out and
            // reported rather than written.
            if (question.starts_with("//") || question.starts_with("$CATEGORY:") || question.starts_with("::")) {
                report.push_back({set.lines[i], "the question would read as another GIFT line: left out"});
                continue;
            }
            if (const std::string c = AsUtf8(q.Category(), set); c != category) {
                out += "$CATEGORY: " + Escaped(c) + "\n\n";
                category = c;
            }
            out += Escaped(question) + " {";
            // Every answer is written as an alternative after its own '='; the message goes in the
            // general feedback.
            for (const std::string_view answer : q.Answers())
                out += " =" + Escaped(AsUtf8(answer, set));
            if (!q.Message().empty())
                out += " ####" + Escaped(AsUtf8(q.Message(), set));
            out += " }\n\n";
        }
        return out;
    }
};

}  // namespace

std::unique_ptr<TConvertFormat> MakeGiftFormat()
{
    return std::make_unique<TGiftFormat>();
}
