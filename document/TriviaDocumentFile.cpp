// The file commands of a document: new, load, append, save and save as.
#include <numeric>
#include <optional>

#include <QScopedValueRollback>
#include <QUndoStack>

#include "TriviaDocumentScopes.h"
#include "TriviaHistory.h"
#include "TriviaMessages.h"

namespace {

// The file was opened and the set took what was read of it, whole or not.
bool Opened(const TqmLoadResult& result)
{
    return result.status == TqmLoadStatus::Whole || result.status == TqmLoadStatus::Partial;
}

// A set that is less than its file: read in part, or lines cut by the reader.
bool ReadInPart(const TqmLoadResult& result)
{
    return result.status == TqmLoadStatus::Partial || (Opened(result) && result.cutLineCount > 0);
}

// first, first + 1, ... count of them.
std::vector<int> PositionsFrom(int first, int count)
{
    std::vector<int> positions(static_cast<std::size_t>(count));
    std::iota(positions.begin(), positions.end(), first);
    return positions;
}

}  // namespace

bool TTriviaDocument::ConfirmUnsaved()
{
    return !modified_ || view_.Confirm(UnsavedText);
}

void TTriviaDocument::New1Click()
{
    Guard("start a new set", [&] {
        if (busy_ || !ConfirmUnsaved())
            return;
        TNotifyScope notify(*this);
        FreeQuestions();
        fileName_ = TFileName();
        fileStamp_ = {};
        modified_ = false;
        // The format's 8-bit default.
        SetEncoding(TTextEncoding::Windows1252);
        StartHistory();
        ShowQuestion(0);
    });
}

void TTriviaDocument::Load1Click()
{
    Guard("load the file", [&] {
        if (busy_ || !ConfirmUnsaved())
            return;
        const std::optional<TFileName> path = view_.RunOpenDialog(" Load trivia file");
        if (!path)
            return;
        ReadFile(*path);
    });
}

void TTriviaDocument::LoadFile(const TFileName& path)
{
    Guard("load the file", [&] {
        if (busy_ || !ConfirmUnsaved())
            return;
        ReadFile(path);
    });
}

void TTriviaDocument::ReadFile(const TFileName& path)
{
    ReadAndReport(path, false, [this, &path](const TqmLoadResult& result) {
        if (Opened(result)) {
            // A set that is less than its file stays untitled, so that Save cannot overwrite the file with less.
            const bool whole = !ReadInPart(result);
            TakeLoadedSet(whole ? path : TFileName(), whole ? result.stamp : TqmFileStamp(), DetectEncoding(questions_),
                          result.firstNew);
        }
        return static_cast<int>(questions_.size());
    });
}

// The set was replaced. Name, mark and history are settled before the
// first question is shown, which may run out of memory.
void TTriviaDocument::TakeLoadedSet(const TFileName& name, const TqmFileStamp& stamp, TTextEncoding encoding, int first)
{
    QuestionsTouched();
    modified_ = false;
    fileName_ = name;
    fileStamp_ = stamp;
    StartHistory();
    SetEncoding(encoding);
    ShowQuestion(first);
}

void TTriviaDocument::Append1Click()
{
    Guard("append the file", [this] { AppendFile(); });
}

void TTriviaDocument::AppendFile()
{
    if (busy_)
        return;
    if (questions_.empty()) {
        Load1Click();
        return;
    }
    if (IsFull()) {
        view_.ShowInformation(FullText);
        return;
    }
    const std::optional<TFileName> path = view_.RunOpenDialog(" Append trivia file");
    if (!path)
        return;
    const std::size_t before = questions_.size();
    // The window keeps its encoding: the file's bytes are added as they are.
    ReadAndReport(*path, true,
                  [this, before](const TqmLoadResult&) { return PushAppended(before, QStringLiteral("append file")); });
}

// Makes the questions added to the set after the first before one step of
// the history; returns how many there are.
int TTriviaDocument::PushAppended(std::size_t before, const QString& stepName)
{
    const int appended = static_cast<int>(questions_.size() - before);
    // An append that adds nothing changes nothing.
    if (appended > 0) {
        QuestionsTouched();
        // Keeps the edits of the current question, which the appended ones follow;
        // showing the first appended one then replaces the fields.
        CommitCurrent();
        const int current = CurrentIndex();
        const int first = static_cast<int>(questions_.size()) - appended;
        modified_ = true;
        auto step =
            std::make_unique<TQuestionsMove>(SetAccess(), stepName, TQuestionsMove::TKind::Insert,
                                             PositionsFrom(first, appended), TqmQuestionList(), current, first, true);
        // The questions read leave the set for the step only once it is built;
        // its redo puts them back within the room they left.
        step->Hold(SetAccess().TakeOut(step->Positions()));
        Push(std::move(step));
    }
    return appended;
}

// Reads path into the set, added at its end or in its place, under the wait
// cursor; settle puts the set in order after the read and returns how many
// questions the outcome counts. The outcome is told once the window shows it.
void TTriviaDocument::ReadAndReport(const TFileName& path, bool append,
                                    const std::function<int(const TqmLoadResult&)>& settle)
{
    TqmLoadResult result;
    int read = 0;
    {
        TNotifyScope notify(*this);
        TWaitCursor wait(view_);
        result = ReadTrivia(path, append);
        read = settle(result);
    }
    ReportLoad(path, result, read, !append);
}

// LoadTrivia with the window told of its progress; no command runs meanwhile,
// though the window may answer events. A stop from the window ends the load
// as one cut short.
TqmLoadResult TTriviaDocument::ReadTrivia(const TFileName& path, bool append)
{
    const QScopedValueRollback busy(busy_, true);
    TqmLoadResult result = LoadTrivia(questions_, path, append, [this](std::uint64_t done, std::uint64_t total) {
        return view_.ShowProgress(done, total);
    });
    view_.EndProgress();
    return result;
}

// Once the window shows the outcome: an error when the set lacks part of the file,
// else a word about the lines that made no question. load: the set was replaced.
void TTriviaDocument::ReportLoad(const TFileName& path, const TqmLoadResult& result, int read, bool load)
{
    if (result.status == TqmLoadStatus::Missing) {
        view_.ShowError(UnreadText(path, MissingText));
    } else if (result.status == TqmLoadStatus::NotOpened) {
        view_.ShowError(UnreadText(path, result.problem));
    } else if (ReadInPart(result)) {
        view_.ShowError(IncompleteLoadText(path, read, result, load));
    } else if (result.skippedLineCount > 0) {
        view_.ShowInformation(SkippedLinesText(path, result));
    }
}

// A file deleted since is no reason to ask.
bool TTriviaDocument::ChangedOnDisk() const
{
    const TqmFileStamp now = FileStampOf(fileName_);
    return now.exists && now != fileStamp_;
}

// Save writes the set as the commit leaves it; a set the commit leaves empty is not written.
bool TTriviaDocument::CommitForSave()
{
    CommitCurrent();
    if (!questions_.empty())
        return true;
    view_.ShowInformation(EmptySetText);
    return false;
}

void TTriviaDocument::Save1Click()
{
    Guard("save the set", [&] {
        if (busy_ || questions_.empty())
            return;
        if (fileName_.Empty()) {
            Saveas1Click();
            return;
        }
        if (ChangedOnDisk() && !view_.Confirm(ChangedOnDiskText(fileName_)))
            return;
        if (!CommitForSave())
            return;
        try {
            TWaitCursor wait(view_);
            fileStamp_ = SaveTrivia(questions_, fileName_);
            modified_ = false;
            history_->setClean();
        } catch (const ETriviaError& error) {
            view_.ShowError(error.what());
        }
    });
}

void TTriviaDocument::Saveas1Click()
{
    Guard("save the set", [&] {
        if (busy_ || questions_.empty())
            return;
        const std::optional<TFileName> path = view_.RunSaveDialog(" Save trivia file");
        if (!path || !CommitForSave())
            return;
        try {
            TWaitCursor wait(view_);
            fileStamp_ = SaveTrivia(questions_, *path);
            fileName_ = *path;
            modified_ = false;
            StartHistory();
            ShowQuestion(CurrentIndex());
        } catch (const ETriviaError& error) {
            view_.ShowError(error.what());
        }
    });
}
