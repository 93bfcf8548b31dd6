// Import and Export: the set's questions from and to the formats of
// spreadsheets and other trivia programs, each after the user has seen what
// the conversion changes.
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>

#include <QScopedValueRollback>

#include "ConvertFile.h"
#include "TriviaDocumentScopes.h"
#include "TriviaDurableWrite.h"
#include "TriviaMessages.h"

namespace {

// Enough of a file to find a spreadsheet's header in.
constexpr std::streamsize HeaderBytes = 64 * 1024;

std::string FirstBytesOf(const TFileName& path)
{
    std::ifstream in(path.Bytes(), std::ios::binary);
    std::string bytes(static_cast<std::size_t>(HeaderBytes), '\0');
    in.read(bytes.data(), HeaderBytes);
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return bytes;
}

std::string NamePartOf(const TFileName& path)
{
    return path.NamePart().Bytes();
}

// "line 4: what", and ", question 12" after the line when the line holds one
// question that the set takes (as number first + its index).
std::vector<std::string> ImportLines(const TConvertReport& report, const TConvertSet& set, std::size_t first)
{
    std::map<std::size_t, std::size_t> questionOfLine;
    std::map<std::size_t, int> questionsOnLine;
    for (std::size_t i = 0; i < set.lines.size(); ++i) {
        questionOfLine.emplace(set.lines[i], first + i);
        ++questionsOnLine[set.lines[i]];
    }
    std::vector<std::string> lines;
    for (const TConvertNote& note : report) {
        std::string line = note.line > 0 ? "line " + std::to_string(note.line) : std::string();
        if (note.line > 0 && questionsOnLine[note.line] == 1)
            line += ", question " + std::to_string(questionOfLine[note.line]);
        lines.push_back(line.empty() ? note.what : line + ": " + note.what);
    }
    return lines;
}

std::vector<std::string> ExportLines(const TConvertReport& report)
{
    std::vector<std::string> lines;
    for (const TConvertNote& note : report)
        lines.push_back(note.line > 0 ? "question " + std::to_string(note.line) + ": " + note.what : note.what);
    return lines;
}

// Leaves out the questions beyond those the set has room for, noting it.
void KeepRoom(TConvertSet& set, std::size_t room, TConvertReport& report)
{
    if (set.questions.size() <= room)
        return;
    report.push_back({set.lines[room], "beyond the " + std::to_string(MaxTriviaQuestions) +
                                           " questions a set holds: this question and those after it are left out"});
    set.questions.resize(room);
    set.lines.resize(room);
}

// Lends a list of questions to a conversion and takes it back on every way out.
class TLentQuestions {
public:
    TLentQuestions(TqmQuestionList& owner, TqmQuestionList& borrower) : owner_(owner), borrower_(borrower)
    {
        borrower_ = std::move(owner_);
    }
    ~TLentQuestions() { owner_ = std::move(borrower_); }
    TLentQuestions(const TLentQuestions&) = delete;
    TLentQuestions& operator=(const TLentQuestions&) = delete;

private:
    TqmQuestionList& owner_;
    TqmQuestionList& borrower_;
};

}  // namespace

void TTriviaDocument::Import1Click()
{
    Guard("import the file", [this] { ImportFile(); });
}

void TTriviaDocument::ImportFile()
{
    if (busy_)
        return;
    if (questions_.empty() ? !ConfirmUnsaved() : IsFull()) {
        if (!questions_.empty())
            view_.ShowInformation(FullText);
        return;
    }
    const std::optional<TConvertChoice> choice = view_.RunImportDialog(" Import questions");
    if (choice)
        ImportInto(choice->path, choice->format);
}

// Into an empty window as a load that leaves it untitled, in the file's
// encoding; otherwise appended as Append does, in the window's encoding.
void TTriviaDocument::ImportInto(const TFileName& path, const std::string& chosen)
{
    const bool load = questions_.empty();
    TConvertReport report;
    TConvertSet set;
    try {
        TWaitCursor wait(view_);
        const QScopedValueRollback busy(busy_, true);
        const std::string format = InputFormatOf(chosen, path, FirstBytesOf(path));
        if (format.empty())
            throw EConvertFailed("Its name does not tell its format: choose the format in the file dialog.");
        set = ReadConvertSet(path, format, load ? std::nullopt : std::optional(encoding_), report);
    } catch (const EConvertFailed& error) {
        view_.ShowError(UnreadText(path, error.what()));
        return;
    }
    KeepRoom(set, static_cast<std::size_t>(MaxTriviaQuestions) - questions_.size(), report);
    if (!view_.ConfirmConversion(" Import " + NamePartOf(path), ImportLines(report, set, questions_.size() + 1),
                                 "Import"))
        return;
    if (set.questions.empty()) {
        view_.ShowInformation("The file holds no question to import.");
        return;
    }
    TNotifyScope notify(*this);
    const std::size_t before = questions_.size();
    questions_.reserve(before + set.questions.size());
    for (auto& question : set.questions)
        questions_.push_back(std::move(question));
    if (load)
        TakeLoadedSet(TFileName(), TqmFileStamp(), set.encoding, 0);
    else
        PushAppended(before, QStringLiteral("import file"));
}

void TTriviaDocument::Export1Click()
{
    Guard("export the set", [this] { ExportFile(); });
}

// Writes the stored set; the set, its name and its mark stay as they are.
void TTriviaDocument::ExportFile()
{
    if (busy_ || questions_.empty())
        return;
    const std::optional<TConvertChoice> choice = view_.RunExportDialog(" Export questions");
    if (!choice)
        return;
    const std::string format = choice->format.empty() ? FormatOfFileName(choice->path.Bytes()) : choice->format;
    const std::unique_ptr<TConvertFormat> writer = MakeConvertFormat(format);
    if (!writer) {
        view_.ShowError("The name \"" + NamePartOf(choice->path) +
                        "\" does not tell a format to export in: choose one in the file dialog.");
        return;
    }
    TConvertReport report;
    std::string bytes;
    {
        TWaitCursor wait(view_);
        const QScopedValueRollback busy(busy_, true);
        TConvertSet set;
        set.encoding = encoding_;
        set.sideEncoding = encoding_;
        set.name = std::filesystem::path(choice->path.Bytes()).stem().string();
        set.lines.resize(questions_.size());
        for (std::size_t i = 0; i < set.lines.size(); ++i)
            set.lines[i] = i + 1;
        const TLentQuestions lent(questions_, set.questions);
        bytes = writer->Write(set, report);
    }
    if (!view_.ConfirmConversion(" Export " + NamePartOf(choice->path), ExportLines(report), "Export"))
        return;
    try {
        TWaitCursor wait(view_);
        WriteFileDurably(choice->path, bytes);
    } catch (const ETriviaError& error) {
        view_.ShowError(error.what());
    }
}
