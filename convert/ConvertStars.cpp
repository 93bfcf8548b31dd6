// One question a line: question*answer*answer. No category, no message, no
// second line; the texts are bytes in the encoding of the trivia side.
#include "ConvertFormats.h"
#include "ConvertText.h"

#include "TriviaLineFormat.h"
#include "TriviaText.h"

namespace {

std::vector<std::string> SplitOnStar(std::string_view line)
{
    // Splits at each '*': "Q*a*b" gives "Q", "a" and "b", "Q**" gives "Q" and two empty answers,
    // and a line without a star gives the question alone.
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t star = line.find('*', start);
        parts.emplace_back(line.substr(start, star - start));
        if (star == std::string_view::npos)
            return parts;
        start = star + 1;
    }
}

// The lines of a question joined by spaces.
std::string OneLineQuestion(std::string_view question)
{
    std::string line = WrittenQuestion(question);
    // Any line break left in the written question becomes a space, since stars holds one question
    // a line.
    for (char& c : line)
        if (c == '\n')
            c = ' ';
    return line;
}

class TStarsFormat : public TConvertFormat {
public:
    std::string_view Name() const override { return "stars"; }

    void Read(std::string_view bytes, TConvertSet& set, TConvertReport& report) const override
    {
        std::string decoded;
        // Bytes that are not UTF-8 are taken as Windows-1252 and transcoded, so no input is
        // refused for its encoding.
        const std::string_view text = DecodeInput(bytes, true, decoded);
        ForEachLine(text, [&](std::string_view content, std::size_t line) {
            // Blank lines are skipped without a note; a line without a star has no answer, and
            // AddDraft reports it and leaves it out.
            if (TrimView(content).empty())
                return;
            std::vector<std::string> parts = SplitOnStar(content);
            TConvertDraft draft;
            draft.line = line;
            draft.question = std::move(parts.front());
            draft.answers.assign(parts.begin() + 1, parts.end());
            AddDraft(std::move(draft), set, report);
        });
    }

    std::string Write(const TConvertSet& set, TConvertReport& report) const override
    {
        std::string out;
        // Each question becomes question*answer*answer in the trivia side's encoding, ended by CR
        // LF; whatever does not fit is left out and reported.
        for (std::size_t i = 0; i < set.questions.size(); ++i) {
            const TqmTriviaQuestion& q = *set.questions[i];
            const std::size_t line = set.lines[i];
            const std::string question = OneLineQuestion(q.Question());
            // A star inside a text would split it on reading, so a question holding one is left
            // out, and so is any such answer.
            if (question.find('*') != std::string::npos) {
                report.push_back({line, "the question holds a *, which stars cannot write: left out"});
                continue;
            }
            // refused gathers the characters that have no byte in the side encoding, across the
            // question and all its answers, so a single note covers them.
            std::u32string refused;
            std::string record = Transcode(question, set.encoding, set.sideEncoding, &refused);
            bool answered = false;
            for (const std::string_view answer : q.Answers()) {
                if (answer.find('*') != std::string_view::npos) {
                    report.push_back({line, "the answer " + Quoted(AsUtf8(answer, set)) + " holds a *: left out"});
                    continue;
                }
                const std::string written = Transcode(answer, set.encoding, set.sideEncoding, &refused);
                // An answer that transcodes to nothing is not written, so no empty field follows a
                // star.
                if (!written.empty()) {
                    record += "*" + written;
                    answered = true;
                }
            }
            if (!refused.empty())
                report.push_back({line, "characters without a byte in the trivia encoding are left out"});
            // Left out when no answer was written or the question part, everything before the
            // first star, is blank.
            if (!answered || TrimView(record.substr(0, record.find('*'))).empty()) {
                report.push_back({line, "no answer can be written: the question is left out"});
                continue;
            }
            // Category and message are reported only for a question that is written.
            if (!q.Category().empty())
                report.push_back({line, "the category is not held"});
            if (!q.Message().empty())
                report.push_back({line, "the message is not held"});
            if (question != WrittenQuestion(q.Question()))
                report.push_back({line, "the lines of the question are joined into one"});
            out += record + "\r\n";
        }
        return out;
    }
};

}  // namespace

std::unique_ptr<TConvertFormat> MakeStarsFormat()
{
    return std::make_unique<TStarsFormat>();
}
