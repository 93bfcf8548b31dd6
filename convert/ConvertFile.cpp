/*
 * Converts one file between the trivia format and the convert formats, and reads a file into a
 * question set for other callers. ConvertFile takes both format names from the options or the file
 * names, reads the input with the trivia scanner or a convert format through TFileInput,
 * transcodes to the trivia encoding when writing trivia, then writes. Every change becomes a
 * report note tied to a line. ConvertFile turns read, write and memory failures into a failed
 * outcome, while ReadConvertSet throws EConvertFailed and takes its encoding from the caller or
 * the file's bytes.
 */
#include "ConvertFile.h"

#include "ConvertFormat.h"
#include "ConvertRoom.h"

#include "TriviaArena.h"
#include "TriviaDurableWrite.h"
#include "TriviaEncoding.h"
#include "TriviaRead.h"
#include "TriviaText.h"
#include "TriviaWrite.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

namespace {

// The native format has no TConvertFormat behind it, so each branch compares against this name
// before asking MakeConvertFormat.
constexpr std::string_view TriviaName = "trivia";

std::string FormatOf(const std::string& given, const TFileName& file)
{
    // A name given in the options wins over the file's ending; when neither tells, the conversion
    // stops here.
    const std::string name = given.empty() ? FormatOfFileName(file.Bytes()) : given;
    if (name.empty())
        throw EConvertFailed("cannot tell the format of \"" + file.Bytes() + "\" from its name; name it");
    if (name != TriviaName && !MakeConvertFormat(name))
        throw EConvertFailed("unknown format \"" + name + "\"");
    return name;
}

std::string StemOf(const TFileName& file)
{
    // For "dir/quiz.csv" this gives "quiz".
    return std::filesystem::path(file.Bytes()).stem().string();
}

void ReadTrivia(const TFileName& input, TConvertSet& set, TConvertReport& report)
{
    TqmTriviaScanner scanner(input);
    // A missing file gets its own message; any other failure to open uses the scanner's.
    if (!scanner.Opened())
        throw EConvertFailed(scanner.Exists() ? scanner.Problem()
                                              : "cannot read \"" + input.Bytes() + "\": no such file");
    TqmScannedLine line;
    while (scanner.Next(line)) {
        // A cut line is still kept when it scans as a question, so one line can get both notes.
        if (line.cut)
            report.push_back({line.lineNumber, "the line is longer than the reader takes: cut"});
        if (line.kind == TqmScannedLine::TKind::NotQuestion) {
            report.push_back({line.lineNumber, "not a question: left out"});
        } else if (line.kind == TqmScannedLine::TKind::Question) {
            // Questions and line numbers are pushed together, so index i in both refers to the
            // same question; Transcode relies on this.
            set.questions.push_back(std::move(line.question));
            set.lines.push_back(line.lineNumber);
        }
    }
    if (scanner.Failed())
        throw EConvertFailed(scanner.Problem());
    set.encoding = DetectEncoding(set.questions);
}

// Every text trimmed as the reader trims it, empty answers left out.
void TrimTexts(TqmTriviaQuestion& q)
{
    std::vector<std::string> answers;
    for (const std::string_view answer : q.Answers())
        if (std::string trimmed = Trim(answer); !trimmed.empty())
            answers.push_back(std::move(trimmed));
    // The views point into the strings of answers, so that vector must stay unchanged until Assign
    // has run.
    std::vector<std::string_view> views(answers.begin(), answers.end());
    const std::string category = Trim(q.Category());
    const std::string question = Trim(q.Question());
    const std::string message = Trim(q.Message());
    q.Assign(TqmQuestionParts{category, question, views, message});
}

// The bytes of a file.
TConvertRoom ReadBytes(const TFileName& input)
{
    std::ifstream in(input.Bytes(), std::ios::binary);
    if (!in)
        throw EConvertFailed("cannot read \"" + input.Bytes() + "\"");
    // Read as large as it says it is, then on in blocks: a file may grow or
    // shrink meanwhile, or tell no size.
    TConvertRoom bytes;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(input.Bytes(), error);
    constexpr std::size_t Block = 1 << 20;
    while (in) {
        // The first room is one byte larger than the reported size, so a file that has not grown
        // hits end of file on the first read and the loop stops. For example, a 10-byte file gets
        // 11 bytes of room, the read returns 10 and the stream fails.
        char* const room = bytes.Room(bytes.Size() == 0 && !error ? static_cast<std::size_t>(size) + 1 : Block);
        in.read(room, static_cast<std::streamsize>(bytes.Capacity() - bytes.Size()));
        bytes.Grow(static_cast<std::size_t>(in.gcount()));
    }
    // Stopping at end of file also sets the fail bit, so only bad counts as an error.
    if (in.bad())
        throw EConvertFailed("cannot read \"" + input.Bytes() + "\"");
    return bytes;
}

// A file read piece by piece; once a reader has asked for all of it, the
// pieces come from the bytes read then.
class TFileInput : public TConvertInput {
public:
    explicit TFileInput(const TFileName& name) : name_(name), in_(name.Bytes(), std::ios::binary)
    {
        if (!in_)
            Fail();
    }
    std::size_t ReadSome(char* room, std::size_t size) override
    {
        // Once All has run, reads and restarts are served from the bytes in memory, and the stream
        // is not touched again.
        if (whole_)
            return whole_->ReadSome(room, size);
        in_.read(room, static_cast<std::streamsize>(size));
        if (in_.bad())
            Fail();
        return static_cast<std::size_t>(in_.gcount());
    }
    void Restart() override
    {
        if (whole_)
            return whole_->Restart();
        // The flags are cleared first, because after a read to the end the eof and fail bits would
        // make seekg fail.
        in_.clear();
        in_.seekg(0);
        if (!in_)
            Fail();
    }
    std::string_view All() override
    {
        if (!whole_) {
            // The whole file is read again by name, whatever position the stream is at.
            bytes_ = ReadBytes(name_);
            whole_.emplace(bytes_.View());
        }
        return whole_->All();
    }
    // The bytes read when all were, else the size the system tells.
    std::size_t Size() const
    {
        if (whole_)
            return bytes_.Size();
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(name_.Bytes(), error);
        // Zero when the system reports no size.
        return error ? 0 : static_cast<std::size_t>(size);
    }

private:
    [[noreturn]] void Fail() const { throw EConvertFailed("cannot read \"" + name_.Bytes() + "\""); }

    TFileName name_;
    std::ifstream in_;
    TConvertRoom bytes_;
    std::optional<TConvertBytesInput> whole_;
};

// The texts of the set in another encoding, each question's loss noted. A
// question that lost characters is trimmed as the reader trims, and left out
// when nothing is left of its question or answers.
void Transcode(TConvertSet& set, TTextEncoding to, TConvertReport& report)
{
    // When the encoding already matches, nothing is transcoded or trimmed.
    if (set.encoding == to)
        return;
    TqmQuestionList questions;
    std::vector<std::size_t> lines;
    for (std::size_t i = 0; i < set.questions.size(); ++i) {
        TqmTriviaQuestion& q = *set.questions[i];
        std::u32string refused;
        TranscodeQuestion(q, set.encoding, to, &refused);
        if (!refused.empty()) {
            report.push_back({set.lines[i], "characters without a byte in the trivia encoding are left out"});
            TrimTexts(q);
            if (q.Question().empty() || q.AnswerCount() == 0) {
                report.push_back(
                    {set.lines[i], "nothing is left of its question or answers: the question is left out"});
                // The dropped question's line number is not carried over, which keeps both lists
                // parallel.
                continue;
            }
        }
        questions.push_back(std::move(set.questions[i]));
        lines.push_back(set.lines[i]);
    }
    set.questions = std::move(questions);
    set.lines = std::move(lines);
    set.encoding = to;
}

void Write(const TConvertSet& set, const std::string& format, const TFileName& output, TConvertReport& report,
           bool strict)
{
    std::string bytes;
    if (format != TriviaName)
        bytes = MakeConvertFormat(format)->Write(set, report);
    // The report already holds the notes from reading, so in strict mode any change, before or
    // during writing, leaves the output untouched.
    if (strict && !report.empty())
        return;
    // An empty trivia set falls through to WriteFileDurably with empty bytes, which writes an
    // empty file.
    if (format == TriviaName && !set.questions.empty())
        SaveTrivia(set.questions, output);
    else
        WriteFileDurably(output, bytes);
}

}  // namespace

std::string InputFormatOf(const std::string& chosen, const TFileName& input, std::string_view firstBytes)
{
    const std::string named = chosen.empty() ? FormatOfFileName(input.Bytes()) : chosen;
    // A spreadsheet's export often ends in .txt, or in nothing.
    const bool spreadsheet =
        named.empty() || named == "csv" || named == "tsv" || (chosen.empty() && named == TriviaName);
    if (!spreadsheet)
        return named;
    const std::string found = FormatOfContent(firstBytes);
    return found.empty() ? named : found;
}

TTextEncoding EncodingOfBytes(std::string_view bytes)
{
    // Pure ASCII gives Windows1252, because both encodings read those bytes the same way.
    const bool high = std::ranges::any_of(bytes, [](char c) { return static_cast<unsigned char>(c) > 127; });
    return high && IsValidUtf8(bytes) ? TTextEncoding::Utf8 : TTextEncoding::Windows1252;
}

TConvertSet ReadConvertSet(const TFileName& input, const std::string& format, std::optional<TTextEncoding> encoding,
                           TConvertReport& report)
{
    TConvertSet set;
    set.name = StemOf(input);
    if (format == TriviaName) {
        ReadTrivia(input, set, report);
        if (encoding)
            Transcode(set, *encoding, report);
        return set;
    }
    const std::unique_ptr<TConvertFormat> reader = MakeConvertFormat(format);
    if (!reader)
        throw EConvertFailed("unknown format \"" + format + "\"");
    TFileInput file(input);
    // Without an encoding given, the file's own is found in all of its bytes first.
    set.encoding = encoding ? *encoding : EncodingOfBytes(file.All());
    set.sideEncoding = set.encoding;
    // Sized by the file, as a load's arena is: a large set gets huge pages.
    set.arena = TqmTriviaArena::Create(file.Size());
    try {
        reader->ReadInput(file, set, report);
    } catch (const EConvertError& error) {
        // Appended in steps: GCC 12 warns of an overlap, wrongly, at "line " + number in Release.
        std::string what;
        if (error.Line() > 0) {
            what = "line ";
            what += std::to_string(error.Line());
            what += ": ";
        }
        throw EConvertFailed(what + error.what());
    }
    return set;
}

TConvertOutcome ConvertFile(const TFileName& input, const TFileName& output, const TConvertOptions& options)
{
    TConvertOutcome outcome;
    TConvertReport report;
    try {
        const std::string from = FormatOf(options.from, input);
        const std::string to = FormatOf(options.to, output);
        TConvertSet set;
        set.sideEncoding = options.triviaEncoding;
        if (from == TriviaName) {
            ReadTrivia(input, set, report);
        } else {
            // When the output is trivia, the texts are read straight into the trivia encoding, so
            // the Transcode call below returns at once for this set.
            set.encoding = to == TriviaName ? options.triviaEncoding : TTextEncoding::Utf8;
            set.name = StemOf(input);
            TFileInput file(input);
            set.arena = TqmTriviaArena::Create(file.Size());
            try {
                MakeConvertFormat(from)->ReadInput(file, set, report);
            } catch (const EConvertError& error) {
                // ReportLine puts the input's name and the error's line in front of the message,
                // as it does for report notes.
                throw EConvertFailed(ReportLine(input.Bytes(), {error.Line(), error.what()}));
            }
        }
        if (to == TriviaName)
            Transcode(set, options.triviaEncoding, report);
        // The output's stem replaces the input's, so the written set is named after the output
        // file.
        set.name = StemOf(output);
        Write(set, to, output, report, options.strict);
    } catch (const EConvertFailed& error) {
        outcome.status = ConvertFailed;
        outcome.problem = error.what();
    } catch (const ETriviaError& error) {
        outcome.status = ConvertFailed;
        outcome.problem = error.what();
    } catch (const std::bad_alloc&) {
        outcome.status = ConvertFailed;
        outcome.problem = "there is not enough memory to convert it";
    }
    // Notes are reported even when the conversion failed partway through.
    for (const TConvertNote& note : report)
        outcome.report.push_back(ReportLine(input.Bytes(), note));
    // A successful conversion that produced any note counts as changed, whether or not strict mode
    // stopped the write.
    if (outcome.status != ConvertFailed && !report.empty())
        outcome.status = ConvertChanged;
    return outcome;
}
