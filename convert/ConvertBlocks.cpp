// Questions as blocks of "Category:", "Question:", "Answer:" and "Comment:"
// lines, a blank line after each; "#" starts a comment line. The texts are
// bytes in the encoding of the trivia side.
#include "ConvertFormats.h"
#include "ConvertText.h"

#include "TriviaLineFormat.h"
#include "TriviaText.h"

#include <array>

namespace {

enum class TKeyword { Category, Question, Answer, Regexp, Comment, None };

constexpr std::array<std::pair<std::string_view, TKeyword>, 5> Keywords{{
    {"Category:", TKeyword::Category},
    {"Question:", TKeyword::Question},
    {"Answer:", TKeyword::Answer},
    {"Regexp:", TKeyword::Regexp},
    {"Comment:", TKeyword::Comment},
}};

// The match is case-sensitive at the start of the trimmed line, and the value is the rest after
// the colon, space included: "Question: Who?" gives " Who?".
TKeyword KeywordOf(std::string_view line, std::string_view& value)
{
    for (const auto& [word, keyword] : Keywords)
        if (line.starts_with(word)) {
            value = line.substr(word.size());
            return keyword;
        }
    return TKeyword::None;
}

// Gathers the lines of one block into a question.
class TBlockReader {
public:
    TBlockReader(TConvertSet& set, TConvertReport& report) : set_(set), report_(report) {}

    void Take(std::string_view line, std::size_t number)
    {
        // Any line that is blank after trimming ends the block; a '#' line is skipped without
        // ending it.
        const std::string_view trimmed = TrimView(line);
        if (trimmed.empty()) {
            End();
            return;
        }
        if (trimmed.starts_with('#'))
            return;
        std::string_view value;
        const TKeyword keyword = KeywordOf(trimmed, value);
        // A second Question line in an open block starts a new question even without a blank line:
        // "Question: A", "Answer: 1", "Question: B" adds A when B is reached.
        if (keyword == TKeyword::Question && open_ && !draft_.question.empty())
            End();
        // Any line that is neither blank nor a comment opens a block, even an unknown one, and the
        // block's line starts as its first line.
        if (!open_) {
            open_ = true;
            draft_.line = number;
        }
        switch (keyword) {
        case TKeyword::Category:
            draft_.category = value;
            break;
        case TKeyword::Question:
            draft_.question = value;
            // The question's own line replaces the block's first line as the line reported.
            draft_.line = number;
            break;
        case TKeyword::Answer:
            // Each Answer line adds an answer, while a later Category or Comment line replaces an
            // earlier one.
            draft_.answers.emplace_back(value);
            break;
        case TKeyword::Regexp:
            report_.push_back({number, "a Regexp line is not held: left out"});
            break;
        case TKeyword::Comment:
            draft_.message = value;
            break;
        case TKeyword::None:
            report_.push_back({number, "a line of no known kind is left out"});
            break;
        }
    }

    void End()
    {
        // Does nothing when no block is open, so several blank lines in a row, or the final End
        // after them, add no question.
        if (open_)
            AddDraft(std::move(draft_), set_, report_);
        draft_ = {};
        open_ = false;
    }

private:
    TConvertSet& set_;
    TConvertReport& report_;
    TConvertDraft draft_;
    bool open_ = false;
};

class TBlocksFormat : public TConvertFormat {
public:
    std::string_view Name() const override { return "blocks"; }

    void Read(std::string_view bytes, TConvertSet& set, TConvertReport& report) const override
    {
        std::string decoded;
        const std::string_view text = DecodeInput(bytes, true, decoded);
        TBlockReader reader(set, report);
        ForEachLine(text, [&reader](std::string_view line, std::size_t number) { reader.Take(line, number); });
        // Adds a last block that has no blank line after it.
        reader.End();
    }

    std::string Write(const TConvertSet& set, TConvertReport& report) const override
    {
        std::string out;
        for (std::size_t i = 0; i < set.questions.size(); ++i) {
            const TqmTriviaQuestion& q = *set.questions[i];
            const std::size_t line = set.lines[i];
            std::string question = WrittenQuestion(q.Question());
            // A Question: line holds only one line, so line breaks become spaces and are reported
            // once.
            if (question.find('\n') != std::string::npos) {
                for (char& c : question)
                    if (c == '\n')
                        c = ' ';
                report.push_back({line, "the lines of the question are joined into one"});
            }
            // Collects the characters that Transcode cannot write, across all texts of this
            // question, so a question gives at most one report.
            std::u32string refused;
            const auto side = [&](std::string_view text) {
                return Transcode(text, set.encoding, set.sideEncoding, &refused);
            };
            if (!q.Category().empty())
                out += "Category: " + side(q.Category()) + "\n";
            out += "Question: " + side(question) + "\n";
            for (const std::string_view answer : q.Answers())
                out += "Answer: " + side(answer) + "\n";
            if (!q.Message().empty())
                out += "Comment: " + side(q.Message()) + "\n";
            // The blank line after each block is what makes the reader end one question before the
            // next.
            out += "\n";
            if (!refused.empty())
                report.push_back({line, "characters without a byte in the trivia encoding are left out"});
        }
        return out;
    }
};

}  // namespace

std::unique_ptr<TConvertFormat> MakeBlocksFormat()
{
    return std::make_unique<TBlocksFormat>();
}
