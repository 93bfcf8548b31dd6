#include "TriviaDocument.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <utility>

#include <QScopedValueRollback>
#include <QUndoStack>

#include "TriviaHistory.h"
#include "TriviaListFacts.h"
#include "TriviaSearch.h"

namespace {

const std::string UnsavedText = "The trivia has changed and has not been saved, proceed anyway?";
const std::string DeleteText = "Delete this item?";
const std::string FullText = "The set holds " + std::to_string(MaxTriviaQuestions) +
                             " questions, the most a trivia file can hold: delete a question to make room for another.";
const std::string EmptySetText = "The set is empty: nothing was saved.";
const std::string MissingText = "The file does not exist.";

// Adds the count while negative, then takes the rest: -1 is the last, count the first.
int WrapIndex(int value, int count)
{
    const int rest = value % count;
    return rest < 0 ? rest + count : rest;
}

std::string JoinNonBlankLines(const std::vector<std::string>& lines)
{
    std::string joined;
    bool first = true;
    for (const std::string& line : lines) {
        if (TrimView(line).empty())
            continue;
        if (!first)
            joined += '\n';
        joined += line;
        first = false;
    }
    return joined;
}

// The window title: the name without its folder.
std::string TitleOf(const TFileName& path)
{
    return " " + path.NamePart().Bytes();
}

std::string Quoted(const TFileName& path)
{
    return "\"" + path.Bytes() + "\"";
}

// "line 2" or "lines 2, 5"; a "..." stands for those beyond the numbers given.
std::string LineNumbers(const std::vector<std::size_t>& lines, std::size_t count)
{
    std::string text = count == 1 ? "line" : "lines";
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i > 0 ? ", " : " ") + std::to_string(lines[i]);
    if (count > lines.size())
        text += lines.empty() ? " ..." : ", ...";
    return text;
}

std::string CutLinesText(const TqmLoadResult& result)
{
    const std::string longer = " longer than " + std::to_string(MaxLineBytes) + " bytes and ";
    const std::string first = result.cutLines.empty() ? "" : std::to_string(result.cutLines.front());
    if (result.cutLineCount == 1)
        return "Line " + first + " is" + longer + "was cut.";
    return std::to_string(result.cutLineCount) + " lines are" + longer + "were cut; the first is line " + first + ".";
}

std::string SkippedInPartText(const TqmLoadResult& result)
{
    const std::string first = result.skippedLines.empty() ? "" : std::to_string(result.skippedLines.front());
    if (result.skippedLineCount == 1)
        return "Line " + first + " is not a question and was left out.";
    return std::to_string(result.skippedLineCount) +
           " non-empty lines are not questions and were left out; the first is line " + first + ".";
}

// untitled: the load left the set without a name, which the box explains.
std::string IncompleteLoadText(const TFileName& path, int count, const TqmLoadResult& result, bool untitled)
{
    std::vector<std::string> sentences;
    sentences.push_back(count == 1 ? "1 question was read." : std::to_string(count) + " questions were read.");
    if (result.status == TqmLoadStatus::Partial && !result.problem.empty())
        sentences.push_back(result.problem);
    if (result.cutLineCount > 0)
        sentences.push_back(CutLinesText(result));
    if (result.skippedLineCount > 0)
        sentences.push_back(SkippedInPartText(result));
    if (untitled)
        sentences.push_back("The set is untitled so that Save cannot overwrite the file with less; use Save as to keep "
                            "what was read.");
    std::string text = "Could not read all of " + Quoted(path) + ":";
    for (const std::string& sentence : sentences)
        text.append(" ").append(sentence);
    return text;
}

std::string UnreadText(const TFileName& path, const std::string& problem)
{
    return "Could not read " + Quoted(path) + (problem.empty() ? "." : ": " + problem);
}

std::string SkippedLinesText(const TFileName& path, const TqmLoadResult& result)
{
    const bool one = result.skippedLineCount == 1;
    return std::to_string(result.skippedLineCount) + (one ? " non-empty line of " : " non-empty lines of ") +
           Quoted(path) + (one ? " is not a question (" : " are not questions (") +
           LineNumbers(result.skippedLines, result.skippedLineCount) + (one ? "); it was" : "); they were") +
           " left out and will not be written back when the set is saved.";
}

std::string ChangedOnDiskText(const TFileName& path)
{
    return "'" + path.NamePart().Bytes() + "' has been changed by another program since it was loaded. Overwrite it?";
}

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

// Takes the questions at positions (ascending) out of questions, in one pass;
// gives them back in list order. Only the list given back is allocated,
// before anything moves.
TqmQuestionList TakeOutQuestions(TqmQuestionList& questions, const std::vector<int>& positions)
{
    TqmQuestionList removed;
    removed.reserve(positions.size());
    if (positions.empty())
        return removed;
    auto next = positions.begin();
    std::size_t kept = static_cast<std::size_t>(*next);
    for (std::size_t i = kept; i < questions.size(); ++i) {
        if (next != positions.end() && *next == static_cast<int>(i)) {
            removed.push_back(std::move(questions[i]));
            ++next;
        } else {
            questions[kept++] = std::move(questions[i]);
        }
    }
    questions.resize(kept);
    return removed;
}

// Puts held in at positions (ascending, as they stand once in), in one pass
// from the back. Only growing the list can fail, before anything moves.
void PutBackQuestions(TqmQuestionList& questions, const std::vector<int>& positions, TqmQuestionList& held)
{
    std::size_t from = questions.size();
    questions.resize(questions.size() + held.size());
    std::size_t back = held.size();
    for (std::size_t to = questions.size(); back > 0;) {
        --to;
        if (positions[back - 1] == static_cast<int>(to))
            questions[to] = std::move(held[--back]);
        else
            questions[to] = std::move(questions[--from]);
    }
    held.clear();
}

// first, first + 1, ... count of them.
std::vector<int> PositionsFrom(int first, int count)
{
    std::vector<int> positions(static_cast<std::size_t>(count));
    std::iota(positions.begin(), positions.end(), first);
    return positions;
}

// Whether the lines equal the answers after the first, as the other-answers field is given them.
bool AreOtherAnswers(const std::vector<std::string>& lines, const TqmTriviaQuestion& q)
{
    const TqmTriviaQuestion::TAnswers answers = q.Answers();
    const auto others = std::next(answers.begin(), std::min(1, q.AnswerCount()));
    return std::equal(lines.begin(), lines.end(), others, answers.end());
}

QString Numbered(const char* text, int index)
{
    return QString::fromLatin1(text).arg(index + 1);
}

std::string NotUtf8Text(int index)
{
    return "Question " + std::to_string(index + 1) + " is not valid UTF-8, so the set cannot be shown as UTF-8.";
}

// Questions examined by a search, in order; empty when first is past last.
struct TSearchRange {
    int first = 0;
    int last = -1;
    int step = 1;
    bool Contains(int index) const { return step > 0 ? index <= last : index >= last; }
};

// A mode outside the four examines nothing.
TSearchRange RangeFor(TFindMode mode, int current, int count)
{
    switch (mode) {
    case TFindMode::FromStart:
        return {0, count - 1, 1};
    case TFindMode::Next:
        return {current + 1, count - 1, 1};
    case TFindMode::NextBackwards:
        return {current - 1, 0, -1};
    case TFindMode::FromEndBackwards:
        return {count - 1, 0, -1};
    }
    return {0, -1, 1};
}

}  // namespace

TCompatibility CheckCompatibility(const TqmQuestionList& questions)
{
    TCompatibility result;
    for (std::size_t i = 0; i < questions.size(); ++i) {
        if (IsCompatibleQuestion(*questions[i]))
            continue;
        if (result.badCount == 0)
            result.firstIndex = static_cast<int>(i);
        ++result.badCount;
    }
    result.allCompatible = result.badCount == 0;
    return result;
}

// Tells the listeners, once the outermost scope ends, what changed inside it.
class TTriviaDocument::TNotifyScope {
public:
    explicit TNotifyScope(TTriviaDocument& document) : document_(document) { ++document_.notifyDepth_; }
    ~TNotifyScope()
    {
        if (--document_.notifyDepth_ != 0)
            return;
        try {
            document_.Notify();
        } catch (const std::bad_alloc&) {
            // Told again, whole, after the next change.
            document_.questionsChanged_ = true;
            document_.currentChanged_ = true;
        }
    }
    TNotifyScope(const TNotifyScope&) = delete;
    TNotifyScope& operator=(const TNotifyScope&) = delete;

private:
    TTriviaDocument& document_;
};

// What the history's steps do to the set, through the document's own commands.
class TTriviaDocument::TSetAccess final : public ITriviaSet {
public:
    explicit TSetAccess(TTriviaDocument& document) : document_(document) {}
    TqmQuestionList TakeOut(const std::vector<int>& positions) override
    {
        return TakeOutQuestions(document_.Questions, positions);
    }
    void PutBack(const std::vector<int>& positions, TqmQuestionList& held) override
    {
        PutBackQuestions(document_.Questions, positions, held);
    }
    void SwapTexts(int index, TqmTriviaQuestion& texts) noexcept override
    {
        document_.Questions[static_cast<std::size_t>(index)]->SwapTexts(texts);
    }
    void ShowQuestion(int index) override
    {
        Show([&] { document_.ShowQuestion(index); });
    }
    void ShowStored(int index) override
    {
        Show([&] {
            if (!document_.FieldsShowStored(index))
                document_.ShowQuestion(index);
        });
    }
    void ShowFields(int index, const TqmTriviaQuestion& fields) override
    {
        Show([&] { document_.ShowFields(index, fields); });
    }
    int CurrentIndex() const override { return document_.CurrentIndex(); }

private:
    // A step's change is made whole before it shows the outcome. Showing may
    // run out of memory; that is told once the history has taken the step,
    // so that the history never misses a change the set holds.
    template <class TShow>
    void Show(TShow&& show)
    {
        try {
            show();
        } catch (const std::bad_alloc&) {
            document_.stepShowFailed_ = true;
        }
    }
    TTriviaDocument& document_;
};

TTriviaDocument::TTriviaDocument(ITriviaView& view, TCopyBuffer& clip)
    : view_(view), clip_(clip), set_(std::make_unique<TSetAccess>(*this)), history_(std::make_unique<QUndoStack>())
{}

TTriviaDocument::~TTriviaDocument() = default;

// ---- Running out of memory ----

// Every command ends here when memory runs out: the set stays as far as the
// command got, the fields show a stored question or hold nothing that could
// be stored, and the user is told.
template <class TCommand>
void TTriviaDocument::Guard(const char* what, TCommand&& command)
{
    try {
        command();
    } catch (const std::bad_alloc&) {
        RecoverFromOutOfMemory(what);
    }
}

void TTriviaDocument::RecoverFromOutOfMemory(const char* what)
{
    fieldsEdited_ = false;
    try {
        if (!fieldsShown_)
            ShowQuestion(CurrentIndex());
    } catch (const std::bad_alloc&) {
        // The fields stay marked as half shown until a question is shown whole.
    }
    try {
        // The title at least names the set as it now is (untitled after a load cut short).
        UpdateCaption();
    } catch (const std::bad_alloc&) {
    }
    try {
        view_.ShowError(std::string("Out of memory: could not ") + what + ".");
    } catch (const std::bad_alloc&) {
        view_.Beep();
    }
}

// ---- Listeners ----

void TTriviaDocument::AddListener(ITriviaListener& listener)
{
    listeners_.push_back(&listener);
}

void TTriviaDocument::RemoveListener(ITriviaListener& listener)
{
    std::erase(listeners_, &listener);
}

void TTriviaDocument::QuestionsTouched()
{
    questionsChanged_ = true;
}

void TTriviaDocument::Notify()
{
    const bool questions = std::exchange(questionsChanged_, false);
    const bool current = std::exchange(currentChanged_, false) || questions;
    if (!current)
        return;
    // A copy: a listener may leave while it is told.
    const std::vector<ITriviaListener*> listeners = listeners_;
    if (questions) {
        for (ITriviaListener* listener : listeners)
            listener->QuestionsChanged();
    }
    for (ITriviaListener* listener : listeners)
        listener->CurrentChanged();
}

// ---- Cursor and fields ----

void TTriviaDocument::SetCurrentIndex(int value)
{
    StoredIndex = Questions.empty() ? -1 : WrapIndex(value, static_cast<int>(Questions.size()));
}

int TTriviaDocument::CurrentIndex() const
{
    return Questions.empty() ? -1 : WrapIndex(StoredIndex, static_cast<int>(Questions.size()));
}

void TTriviaDocument::ShowQuestion(int index)
{
    TNotifyScope notify(*this);
    currentChanged_ = true;
    const QScopedValueRollback updating(Updating, true);
    // Until the fields show the question whole, nothing they hold is stored.
    fieldsShown_ = false;
    // Copied before anything else changes, as the copy may run out of memory.
    TqmTriviaQuestion shown;
    if (!Questions.empty())
        shown.Assign(Questions[WrapIndex(index, static_cast<int>(Questions.size()))].get());
    SetCurrentIndex(index);
    EditBuffer.SwapTexts(shown);
    fieldsEdited_ = false;
    DisplayBuffer();
}

void TTriviaDocument::DisplayBuffer()
{
    fieldsShown_ = false;
    const int current = CurrentIndex();
    view_.SetHeading(current == -1 ? " no questions "
                                   : " question " + std::to_string(current + 1) + " of " +
                                         std::to_string(Questions.size()) + " ");
    view_.SetCategoryText(std::string(EditBuffer.Category()));
    view_.SetAnswerText(EditBuffer.GetAnswer(0));
    std::vector<std::string> more;
    for (int i = 1; i < EditBuffer.AnswerCount(); ++i)
        more.push_back(EditBuffer.GetAnswer(i));
    view_.SetMoreLines(more);
    view_.SetQuestionLines(QuestionLines(EditBuffer.Question()));
    view_.SetMessageText(std::string(EditBuffer.Message()));
    fieldsShown_ = true;
    UpdateCaption();
}

void TTriviaDocument::UpdateCaption()
{
    if (Questions.empty()) {
        view_.SetFieldsVisible(false);
        view_.SetTitle(" no file loaded");
        return;
    }
    view_.SetTitle(FileName.Empty() ? " untitled" : TitleOf(FileName));
    view_.SetFieldsVisible(true);
}

// A field that still shows what it was given gives back the bytes it was
// given, blank lines and blank answers included; only a field the user
// changed is taken by the rules.
void TTriviaDocument::GatherEdits()
{
    const int current = CurrentIndex();
    if (!fieldsShown_) {
        // Fields left half shown hold no edit.
        EditBuffer.Assign(current == -1 ? nullptr : Questions[current].get());
        return;
    }
    TqmTriviaQuestion given;
    given.SwapTexts(EditBuffer);
    EditBuffer.SetCategory(view_.CategoryText());
    const std::vector<std::string> lines = view_.QuestionLines();
    if (lines == QuestionLines(given.Question()))
        EditBuffer.SetQuestion(given.Question());
    else
        EditBuffer.SetQuestion(JoinNonBlankLines(lines));
    const std::string answer = view_.AnswerText();
    if (given.AnswerCount() > 0 && answer == given.Answer(0))
        EditBuffer.AddAnswer(given.Answer(0));
    else if (!TrimView(answer).empty())
        EditBuffer.AddAnswer(answer);
    const std::vector<std::string> more = view_.MoreLines();
    const bool moreGiven = AreOtherAnswers(more, given);
    for (const std::string& line : more) {
        if (moreGiven || !TrimView(line).empty())
            EditBuffer.AddAnswer(line);
    }
    EditBuffer.SetMessage(view_.MessageText());
}

void TTriviaDocument::CommitCurrent()
{
    const int current = CurrentIndex();
    if (current == -1)
        return;
    TNotifyScope notify(*this);
    TqmTriviaQuestion& stored = *Questions[current];
    GatherEdits();
    fieldsEdited_ = false;
    if (IsValidQuestion(EditBuffer)) {
        if (SameTexts(stored, EditBuffer))
            return;
        // The step holds a copy of the texts, made before the set changes;
        // its redo exchanges them with the stored ones, which cannot fail.
        QuestionsTouched();
        Push(std::make_unique<TQuestionEdit>(*set_, Numbered("edit question %1", current), current, EditBuffer));
        return;
    }
    if (IsValidQuestion(stored)) {
        // Edits that cannot be stored are dropped, and with them their mark.
        Modified = DiffersFromSaved();
        ShowQuestion(current);
        return;
    }
    // A fresh question left invalid does not stay in the list.
    const int after = std::min(current, static_cast<int>(Questions.size()) - 2);
    QuestionsTouched();
    Push(std::make_unique<TQuestionsMove>(*set_, QStringLiteral("remove empty question"), TQuestionsMove::TKind::Remove,
                                          std::vector<int>{current}, TqmQuestionList(), current, after, false));
}

// Whether the fields show the stored question at index whole, as they do
// once their edits are stored.
bool TTriviaDocument::FieldsShowStored(int index) const
{
    return index == CurrentIndex() && fieldsShown_ && !fieldsEdited_ && SameTexts(EditBuffer, *Questions[index]);
}

void TTriviaDocument::FieldChanged()
{
    if (Updating || Questions.empty())
        return;
    Modified = true;
    fieldsEdited_ = true;
}

void TTriviaDocument::SetModified(bool flag)
{
    Modified = flag;
}

void TTriviaDocument::FreeQuestions()
{
    TNotifyScope notify(*this);
    Questions.clear();
    QuestionsTouched();
}

// ---- Editing commands ----

void TTriviaDocument::NextQuestion()
{
    Guard("go to the next question", [&] {
        if (Busy)
            return;
        TNotifyScope notify(*this);
        CommitCurrent();
        ShowQuestion(CurrentIndex() + 1);
    });
}

void TTriviaDocument::PreviousQuestion()
{
    Guard("go to the previous question", [&] {
        if (Busy)
            return;
        TNotifyScope notify(*this);
        CommitCurrent();
        ShowQuestion(CurrentIndex() - 1);
    });
}

bool TTriviaDocument::IsFull() const
{
    // The reader reads no more back.
    return Questions.size() >= static_cast<std::size_t>(MaxTriviaQuestions);
}

void TTriviaDocument::InsertQuestion()
{
    AddQuestion("insert a question", "insert question", false);
}

void TTriviaDocument::AppendQuestion()
{
    AddQuestion("append a question", "append question", true);
}

// An empty question before the current one (the first of an empty list), or
// after the last.
void TTriviaDocument::AddQuestion(const char* what, const char* text, bool last)
{
    Guard(what, [&] {
        if (Busy)
            return;
        TNotifyScope notify(*this);
        CommitCurrent();
        if (IsFull()) {
            view_.Beep();
            view_.ShowInformation(FullText);
            return;
        }
        const int current = CurrentIndex();
        const int at = last ? static_cast<int>(Questions.size()) : std::max(current, 0);
        TqmQuestionList fresh;
        fresh.push_back(std::make_unique<TqmTriviaQuestion>());
        QuestionsTouched();
        Push(std::make_unique<TQuestionsMove>(*set_, QString::fromLatin1(text), TQuestionsMove::TKind::Insert,
                                              std::vector<int>{at}, std::move(fresh), current, at, false));
    });
}

void TTriviaDocument::DeleteQuestion(bool warn)
{
    Guard("delete the question", [&] {
        if (Busy)
            return;
        const int current = CurrentIndex();
        if (current == -1)
            return;
        if (warn && !view_.Confirm(DeleteText))
            return;
        TNotifyScope notify(*this);
        const int after = std::min(current, static_cast<int>(Questions.size()) - 2);
        QuestionsTouched();
        Modified = true;
        Push(std::make_unique<TQuestionsMove>(*set_, Numbered("delete question %1", current),
                                              TQuestionsMove::TKind::Remove, std::vector<int>{current},
                                              TqmQuestionList(), current, after, true));
    });
}

void TTriviaDocument::CopyQuestion()
{
    Guard("copy the question", [&] {
        if (Busy || !view_.FieldsVisible())
            return;
        GatherEdits();
        clip_.Assign(&EditBuffer);
        clip_.Encoding = Encoding;
    });
}

void TTriviaDocument::PasteQuestion()
{
    Guard("paste the question", [&] {
        if (Busy || !view_.FieldsVisible())
            return;
        std::u32string refused;
        TqmTriviaQuestion pasted = clip_;
        // A copy from a window of the other encoding brings its characters, not its bytes.
        TranscodeQuestion(pasted, clip_.Encoding, Encoding, &refused);
        // Updating stays false: every field the paste changes marks the set modified.
        if (!ReplaceFields("paste over question %1", pasted))
            ShowFields(CurrentIndex(), pasted);
        if (!refused.empty())
            view_.ReportUnstorable(refused);
    });
}

void TTriviaDocument::RestoreQuestion()
{
    Guard("restore the question", [&] {
        if (Busy || !view_.FieldsVisible())
            return;
        // What is stored marks nothing when shown again.
        const QScopedValueRollback updating(Updating, true);
        const int current = CurrentIndex();
        if (current == -1 || !ReplaceFields("restore question %1", *Questions[current]))
            ShowQuestion(current);
    });
}

// Shows after in the fields, as a step that Undo takes back; false, with
// nothing shown, when the fields hold those texts already.
bool TTriviaDocument::ReplaceFields(const char* text, const TqmTriviaQuestion& after)
{
    GatherEdits();
    fieldsEdited_ = false;
    if (SameTexts(EditBuffer, after))
        return false;
    const int current = CurrentIndex();
    Push(std::make_unique<TFieldsChange>(*set_, Numbered(text, current), current, EditBuffer, after));
    fieldsEdited_ = false;
    return true;
}

// The fields of the question at index show fields; whether a field that
// changes marks the set is the caller's to say, through Updating.
void TTriviaDocument::ShowFields(int index, const TqmTriviaQuestion& fields)
{
    TqmTriviaQuestion shown = fields;
    if (CurrentIndex() != index)
        ShowQuestion(index);
    // Until DisplayBuffer ends, the fields hold nothing to store.
    fieldsShown_ = false;
    EditBuffer.SwapTexts(shown);
    DisplayBuffer();
}

// ---- File commands ----

bool TTriviaDocument::ConfirmUnsaved()
{
    return !Modified || view_.Confirm(UnsavedText);
}

void TTriviaDocument::New1Click()
{
    Guard("start a new set", [&] {
        if (Busy || !ConfirmUnsaved())
            return;
        TNotifyScope notify(*this);
        FreeQuestions();
        FileName = TFileName();
        FileStamp = {};
        Modified = false;
        // The format's 8-bit default.
        SetEncoding(TTextEncoding::Windows1252);
        StartHistory();
        ShowQuestion(0);
    });
}

void TTriviaDocument::Load1Click()
{
    Guard("load the file", [&] {
        if (Busy || !ConfirmUnsaved())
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
        if (Busy || !ConfirmUnsaved())
            return;
        ReadFile(path);
    });
}

void TTriviaDocument::ReadFile(const TFileName& path)
{
    ReadAndReport(path, false, [this, &path](const TqmLoadResult& result) {
        if (Opened(result)) {
            // The set was replaced. Name, mark and history are settled before the
            // first question is shown, which may run out of memory.
            QuestionsTouched();
            Modified = false;
            // A set that is less than its file stays untitled, so that Save cannot overwrite the file with less.
            const bool whole = !ReadInPart(result);
            FileName = whole ? path : TFileName();
            FileStamp = whole ? result.stamp : TqmFileStamp();
            StartHistory();
            SetEncoding(DetectEncoding(Questions));
            ShowQuestion(result.firstNew);
        }
        return static_cast<int>(Questions.size());
    });
}

void TTriviaDocument::Append1Click()
{
    Guard("append the file", [this] { AppendFile(); });
}

void TTriviaDocument::AppendFile()
{
    if (Busy)
        return;
    if (Questions.empty()) {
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
    const std::size_t before = Questions.size();
    ReadAndReport(*path, true, [this, before](const TqmLoadResult&) {
        const int appended = static_cast<int>(Questions.size() - before);
        // An append that adds nothing changes nothing.
        if (appended > 0) {
            QuestionsTouched();
            // Keeps the edits of the current question, which the appended ones follow;
            // showing the first appended one then replaces the fields.
            CommitCurrent();
            const int current = CurrentIndex();
            const int first = static_cast<int>(Questions.size()) - appended;
            Modified = true;
            // The window keeps its encoding: the file's bytes are added as they are.
            auto step = std::make_unique<TQuestionsMove>(*set_, QStringLiteral("append file"),
                                                         TQuestionsMove::TKind::Insert, PositionsFrom(first, appended),
                                                         TqmQuestionList(), current, first, true);
            // The questions read leave the set for the step only once it is built;
            // its redo puts them back within the room they left.
            step->Hold(TakeOutQuestions(Questions, step->Positions()));
            Push(std::move(step));
        }
        return appended;
    });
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
    const QScopedValueRollback busy(Busy, true);
    TqmLoadResult result = LoadTrivia(Questions, path, append, [this](std::uint64_t done, std::uint64_t total) {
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
    const TqmFileStamp now = FileStampOf(FileName);
    return now.exists && now != FileStamp;
}

// Save writes the set as the commit leaves it; a set the commit leaves empty is not written.
bool TTriviaDocument::CommitForSave()
{
    CommitCurrent();
    if (!Questions.empty())
        return true;
    view_.ShowInformation(EmptySetText);
    return false;
}

void TTriviaDocument::Save1Click()
{
    Guard("save the set", [&] {
        if (Busy || Questions.empty())
            return;
        if (FileName.Empty()) {
            Saveas1Click();
            return;
        }
        if (ChangedOnDisk() && !view_.Confirm(ChangedOnDiskText(FileName)))
            return;
        if (!CommitForSave())
            return;
        try {
            TWaitCursor wait(view_);
            FileStamp = SaveTrivia(Questions, FileName);
            Modified = false;
            history_->setClean();
        } catch (const ETriviaError& error) {
            view_.ShowError(error.what());
        }
    });
}

void TTriviaDocument::Saveas1Click()
{
    Guard("save the set", [&] {
        if (Busy || Questions.empty())
            return;
        const std::optional<TFileName> path = view_.RunSaveDialog(" Save trivia file");
        if (!path || !CommitForSave())
            return;
        try {
            TWaitCursor wait(view_);
            FileStamp = SaveTrivia(Questions, *path);
            FileName = *path;
            Modified = false;
            StartHistory();
            ShowQuestion(CurrentIndex());
        } catch (const ETriviaError& error) {
            view_.ShowError(error.what());
        }
    });
}

// ---- Search ----

bool TTriviaDocument::SearchQuestions(TFindMode mode)
{
    const bool anyField = Find.FindInCategory || Find.FindInQuestion || Find.FindInAnswers || Find.FindInMessage;
    if (Questions.empty() || Find.FindText.empty() || !anyField || Busy)
        return false;
    const QScopedValueRollback busy(Busy, true);
    TWaitCursor wait(view_);
    const TFoldedNeedle needle(Find.FindText);
    const TSearchRange range = RangeFor(mode, CurrentIndex(), static_cast<int>(Questions.size()));
    for (int i = range.first; range.Contains(i); i += range.step) {
        if (QuestionMatches(*Questions[i], needle, Find)) {
            ShowQuestion(i);
            return true;
        }
    }
    return false;
}

void TTriviaDocument::RepeatSearch(TFindMode mode)
{
    Guard("search", [&] {
        if (Busy)
            return;
        CommitCurrent();
        if (!SearchQuestions(mode))
            view_.Beep();
    });
}

// The find, go-to and compatibility dialogs open on a set with the current
// question committed; the commit may leave the set empty.
bool TTriviaDocument::CommitBeforeDialog()
{
    if (Busy || Questions.empty())
        return false;
    CommitCurrent();
    return !Questions.empty();
}

void TTriviaDocument::ShowFindDialog()
{
    Guard("search", [&] {
        if (!CommitBeforeDialog())
            return;
        const std::optional<TFindSettings> chosen = view_.RunFindDialog(Find);
        if (!chosen)
            return;
        Find = *chosen;
        if (!SearchQuestions(Find.FindMode))
            view_.Beep();
    });
}

// ---- Commands of the question list ----

std::vector<int> TTriviaDocument::ValidIndices(std::vector<int> indices) const
{
    const int count = static_cast<int>(Questions.size());
    std::erase_if(indices, [count](int i) { return i < 0 || i >= count; });
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    return indices;
}

// The commit may drop the current question (a fresh one left invalid); the
// indices, sorted, are moved to where their questions stand after it.
std::vector<int> TTriviaDocument::CommitKeeping(std::vector<int> indices)
{
    const int current = CurrentIndex();
    const std::size_t before = Questions.size();
    CommitCurrent();
    if (Questions.size() == before)
        return indices;
    std::erase(indices, current);
    for (int& i : indices) {
        if (i > current)
            --i;
    }
    return indices;
}

void TTriviaDocument::GoToQuestion(int index)
{
    Guard("go to the question", [&] {
        if (Busy)
            return;
        const std::vector<int> chosen = ValidIndices({index});
        if (chosen.empty())
            return;
        TNotifyScope notify(*this);
        const std::vector<int> kept = CommitKeeping(chosen);
        // A dropped question cannot be shown; the commit has shown its neighbour.
        if (!kept.empty())
            ShowQuestion(kept.front());
    });
}

void TTriviaDocument::DeleteQuestions(std::vector<int> indices)
{
    Guard("delete the questions", [&] {
        if (Busy)
            return;
        indices = ValidIndices(std::move(indices));
        if (indices.empty() || !view_.Confirm("Delete " + QuestionCountText(indices.size()) + "?"))
            return;
        TNotifyScope notify(*this);
        indices = CommitKeeping(std::move(indices));
        if (indices.empty())
            return;
        const int current = CurrentIndex();
        // The current question, or the first kept one after it, keeps the cursor.
        const auto deletedBefore = std::lower_bound(indices.begin(), indices.end(), current) - indices.begin();
        const int keptBefore = current - static_cast<int>(deletedBefore);
        const int kept = static_cast<int>(Questions.size() - indices.size());
        const QString text = QString::fromStdString("delete " + QuestionCountText(indices.size()));
        Modified = true;
        QuestionsTouched();
        Push(std::make_unique<TQuestionsMove>(*set_, text, TQuestionsMove::TKind::Remove, std::move(indices),
                                              TqmQuestionList(), current, std::min(keptBefore, kept - 1), true));
    });
}

void TTriviaDocument::SetCategory(std::vector<int> indices, const std::string& category)
{
    Guard("set the category", [&] {
        if (Busy)
            return;
        indices = ValidIndices(std::move(indices));
        if (indices.empty())
            return;
        TNotifyScope notify(*this);
        std::vector<int> changed;
        // The questions with their new category first; the step's redo then
        // exchanges them with the stored ones, which cannot fail.
        std::vector<TqmTriviaQuestion> renamed;
        for (const int i : CommitKeeping(std::move(indices))) {
            const TqmTriviaQuestion& stored = *Questions[static_cast<std::size_t>(i)];
            if (stored.Category() == category)
                continue;
            changed.push_back(i);
            renamed.push_back(stored);
            renamed.back().SetCategory(category);
        }
        if (changed.empty())
            return;
        const QString text = QString::fromStdString("set the category of " + QuestionCountText(changed.size()));
        Modified = true;
        QuestionsTouched();
        // The redo shows the new category of the current question.
        Push(std::make_unique<TCategoriesChange>(*set_, text, std::move(changed), std::move(renamed)));
    });
}

// ---- Go-to and the compatibility test ----

void TTriviaDocument::ShowGotoDialog()
{
    Guard("go to the question", [&] {
        if (!CommitBeforeDialog())
            return;
        const int count = static_cast<int>(Questions.size());
        const std::optional<int> chosen = view_.RunGotoDialog(1, count, CurrentIndex() + 1);
        if (!chosen)
            return;
        if (*chosen < 1 || *chosen > count) {
            view_.Beep();
            return;
        }
        ShowQuestion(*chosen - 1);
    });
}

std::string TTriviaDocument::CompatibilityReport()
{
    const TCompatibility result = CheckCompatibility(Questions);
    if (result.allCompatible)
        return "These questions are Jorvex compatible.";
    ShowQuestion(result.firstIndex);
    const std::string first = std::to_string(result.firstIndex + 1);
    if (result.badCount == 1) {
        return "One question is not Jorvex compatible: " + first + "\nTaking you there...";
    }
    return std::to_string(result.badCount) + " questions are not Jorvex compatible.\nThe first one is: " + first +
           "\nTaking you there...";
}

void TTriviaDocument::ShowCompatibilityTest()
{
    Guard("test the set", [&] {
        if (!CommitBeforeDialog())
            return;
        view_.RunCompatibilityDialog([this] { return CompatibilityReport(); });
    });
}

// ---- Text encoding ----

bool TTriviaDocument::SwitchEncoding(TTextEncoding encoding)
{
    bool switched = false;
    Guard("switch the encoding", [&] { switched = ShowInEncoding(encoding); });
    return switched;
}

bool TTriviaDocument::ShowInEncoding(TTextEncoding encoding)
{
    if (Busy)
        return false;
    if (encoding == Encoding)
        return true;
    const int current = CurrentIndex();
    // The fields are read in the encoding they were shown in.
    if (current != -1)
        GatherEdits();
    if (encoding == TTextEncoding::Utf8) {
        int first = FirstNonUtf8Question(Questions);
        if (current != -1 && !IsValidUtf8(EditBuffer) && (first == -1 || current < first))
            first = current;
        if (first != -1) {
            view_.ShowInformation(NotUtf8Text(first));
            return false;
        }
    }
    // The find text keeps its characters where the new encoding has them all.
    std::u32string refused;
    std::string findText = Transcode(Find.FindText, Encoding, encoding, &refused);
    if (refused.empty())
        Find.FindText = std::move(findText);
    SetEncoding(encoding);
    if (current != -1) {
        const QScopedValueRollback updating(Updating, true);
        DisplayBuffer();
    }
    return true;
}

void TTriviaDocument::SetEncoding(TTextEncoding encoding)
{
    // A view of the whole set shows every text anew.
    TNotifyScope notify(*this);
    if (encoding != Encoding)
        QuestionsTouched();
    Encoding = encoding;
    view_.SetTextEncoding(encoding);
}

// ---- History ----

// Runs a step of the history: a push, an undo or a redo. The set holds the
// change whole once the history has taken the step; a show that ran out of
// memory after the change is told only then.
template <class TStep>
void TTriviaDocument::Step(TStep&& step)
{
    stepShowFailed_ = false;
    step();
    if (std::exchange(stepShowFailed_, false))
        throw std::bad_alloc();
}

// push() makes the change; the history owns the step once it returns (and
// has deleted it if it merged), but not when the change itself ran out of memory.
void TTriviaDocument::Push(std::unique_ptr<TSetChange> change)
{
    Step([&] {
        history_->push(change.get());
        change.release();
    });
}

ITriviaSet& TTriviaDocument::HistorySet()
{
    return *set_;
}

void TTriviaDocument::StartHistory()
{
    history_->clear();
    fieldsEdited_ = false;
}

void TTriviaDocument::Undo()
{
    Guard("undo", [&] {
        if (Busy)
            return;
        TNotifyScope notify(*this);
        if (TakeBackFieldEdits() || StepHistory(true))
            AfterHistoryStep();
    });
}

void TTriviaDocument::Redo()
{
    Guard("redo", [&] {
        if (Busy)
            return;
        TNotifyScope notify(*this);
        // Typing since the last step is a change of its own: stored, it ends what can be redone.
        if (fieldsEdited_)
            CommitCurrent();
        if (StepHistory(false))
            AfterHistoryStep();
    });
}

// One step back or forward; a beep, and false, when there is none.
bool TTriviaDocument::StepHistory(bool back)
{
    if (!(back ? history_->canUndo() : history_->canRedo())) {
        view_.Beep();
        return false;
    }
    // A step over what only the fields showed leaves the stored set as it was.
    const int step = back ? history_->index() - 1 : history_->index();
    if (static_cast<const TSetChange*>(history_->command(step))->Stores())
        QuestionsTouched();
    // The fields a step shows mark nothing; AfterHistoryStep settles the mark.
    const QScopedValueRollback updating(Updating, true);
    Step([&] { back ? history_->undo() : history_->redo(); });
    return true;
}

// Typing not yet committed is the latest change. Valid edits are committed and
// taken back at once, so that Redo brings them back; invalid ones are dropped,
// as moving on would drop them.
bool TTriviaDocument::TakeBackFieldEdits()
{
    const int current = CurrentIndex();
    if (!fieldsEdited_ || current == -1)
        return false;
    GatherEdits();
    if (SameTexts(EditBuffer, *Questions[current]))
        return false;
    if (IsValidQuestion(EditBuffer)) {
        CommitCurrent();
        Step([&] { history_->undo(); });
    } else {
        ShowQuestion(current);
    }
    return true;
}

void TTriviaDocument::AfterHistoryStep()
{
    fieldsEdited_ = false;
    Modified = DiffersFromSaved() || FieldsDifferFromStored();
}

// Whether a change that marks the set lies between the saved state and now.
bool TTriviaDocument::DiffersFromSaved() const
{
    const int clean = history_->cleanIndex();
    if (clean < 0)
        return true;
    const int now = history_->index();
    for (int i = std::min(clean, now); i < std::max(clean, now); ++i) {
        if (static_cast<const TSetChange*>(history_->command(i))->Marks())
            return true;
    }
    return false;
}

bool TTriviaDocument::FieldsDifferFromStored() const
{
    const int current = CurrentIndex();
    return current != -1 && !SameTexts(EditBuffer, *Questions[current]);
}
