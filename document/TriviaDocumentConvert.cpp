// Import and Export: the set's questions from and to the formats of
// spreadsheets and other trivia programs, each after the user has seen what
// the conversion changes.
#include <atomic>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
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

// What an import reads away from the window. It owns all it touches, as a
// cancelled one runs on unwatched.
struct TImportWork {
    TFileName path;
    std::string chosen;
    std::optional<TTextEncoding> encoding;
    TConvertSet set;
    TConvertReport report;
    std::exception_ptr failure;

    void Run()
    {
        try {
            const std::string format = InputFormatOf(chosen, path, FirstBytesOf(path));
            if (format.empty())
                throw EConvertFailed("Its name does not tell its format: choose the format in the file dialog.");
            set = ReadConvertSet(path, format, encoding, report);
        } catch (...) {
            failure = std::current_exception();
        }
    }
};

// What an export makes away from the window: a copy of the set put in the
// format, then the file. Until Release it reads the window's set, which the
// busy window does not change; the window releases it before it goes on, as
// a cancelled export runs on unwatched.
class TExportWork {
public:
    TExportWork(const TqmQuestionList& questions, TConvertSet frame, std::unique_ptr<TConvertFormat> writer)
        : questions_(&questions), set_(std::move(frame)), writer_(std::move(writer))
    {}

    void Format(const std::atomic<bool>& stop)
    {
        try {
            if (CopyQuestions(stop))
                bytes_ = writer_->Write(set_, report_);
        } catch (...) {
            failure_ = std::current_exception();
        }
    }

    // A cancel that comes before the write leaves no file; the write itself
    // replaces the file whole or not at all.
    void Write(const TFileName& path, const std::atomic<bool>& stop)
    {
        try {
            if (!stop)
                WriteFileDurably(path, bytes_);
        } catch (...) {
            failure_ = std::current_exception();
        }
    }

    // The window's set is no longer read once this returns.
    void Release()
    {
        const std::lock_guard lock(lock_);
        questions_ = nullptr;
    }

    void RethrowFailure() const
    {
        if (failure_)
            std::rethrow_exception(failure_);
    }

    const TConvertReport& Report() const { return report_; }

private:
    // One question at a time, so that Release waits for one copy at most.
    bool CopyQuestions(const std::atomic<bool>& stop)
    {
        for (std::size_t i = 0; !stop; ++i) {
            const std::lock_guard lock(lock_);
            if (!questions_)
                return false;
            if (i == questions_->size())
                return true;
            set_.questions.push_back(std::make_unique<TqmTriviaQuestion>(*(*questions_)[i]));
        }
        return false;
    }

    std::mutex lock_;
    const TqmQuestionList* questions_;
    TConvertSet set_;
    std::unique_ptr<TConvertFormat> writer_;
    TConvertReport report_;
    std::string bytes_;
    std::exception_ptr failure_;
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
    const auto work = std::make_shared<TImportWork>();
    work->path = path;
    work->chosen = chosen;
    work->encoding = load ? std::nullopt : std::optional(encoding_);
    if (!RunBusyAside("Reading " + NamePartOf(path), [work](const std::atomic<bool>&) { work->Run(); }))
        return;
    try {
        if (work->failure)
            std::rethrow_exception(work->failure);
    } catch (const EConvertFailed& error) {
        view_.ShowError(UnreadText(path, error.what()));
        return;
    }
    TConvertSet& set = work->set;
    TConvertReport& report = work->report;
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
    std::unique_ptr<TConvertFormat> writer = MakeConvertFormat(format);
    if (!writer) {
        view_.ShowError("The name \"" + NamePartOf(choice->path) +
                        "\" does not tell a format to export in: choose one in the file dialog.");
        return;
    }
    TConvertSet frame;
    frame.encoding = encoding_;
    frame.sideEncoding = encoding_;
    frame.name = std::filesystem::path(choice->path.Bytes()).stem().string();
    frame.lines.resize(questions_.size());
    for (std::size_t i = 0; i < frame.lines.size(); ++i)
        frame.lines[i] = i + 1;
    const auto work = std::make_shared<TExportWork>(questions_, std::move(frame), std::move(writer));
    const std::string name = NamePartOf(choice->path);
    const auto release = [work] { work->Release(); };
    if (!RunBusyAside(
            "Converting the set for " + name, [work](const std::atomic<bool>& stop) { work->Format(stop); }, release))
        return;
    work->RethrowFailure();
    if (!view_.ConfirmConversion(" Export " + name, ExportLines(work->Report()), "Export"))
        return;
    try {
        const auto write = [work, path = choice->path](const std::atomic<bool>& stop) { work->Write(path, stop); };
        if (RunBusyAside("Writing " + name, write))
            work->RethrowFailure();
    } catch (const ETriviaError& error) {
        view_.ShowError(error.what());
    }
}

// Runs work away from the window, busy and with the wait cursor meanwhile;
// settle runs before the window stops being busy. False when cancelled.
bool TTriviaDocument::RunBusyAside(const std::string& what, std::function<void(const std::atomic<bool>&)> work,
                                   const std::function<void()>& settle)
{
    TWaitCursor wait(view_);
    const QScopedValueRollback busy(busy_, true);
    const bool done = view_.RunAside(what, std::move(work));
    if (settle)
        settle();
    return done;
}
