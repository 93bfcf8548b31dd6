#include "TriviaDocument.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <QScopedValueRollback>
#include <QUndoStack>

#include "TriviaDocumentScopes.h"
#include "TriviaHistory.h"
#include "TriviaListFacts.h"
#include "TriviaMessages.h"
#include "TriviaSearch.h"

namespace {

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

// Whether the lines equal the answers after the first, as the other-answers field is given them.
bool AreOtherAnswers(const std::vector<std::string>& lines, const TqmTriviaQuestion& q)
{
    const TqmTriviaQuestion::TAnswers answers = q.Answers();
    const auto others = std::next(answers.begin(), std::min(1, q.AnswerCount()));
    return std::equal(lines.begin(), lines.end(), others, answers.end());
}

}  // namespace

// What the history's steps do to the set, through the document's own commands.
class TTriviaDocument::TSetAccess final : public ITriviaSet {
public:
    explicit TSetAccess(TTriviaDocument& document) : document_(document) {}
    TqmQuestionList TakeOut(const std::vector<int>& positions) override
    {
        return TakeOutQuestions(document_.questions_, positions);
    }
    void PutBack(const std::vector<int>& positions, TqmQuestionList& held) override
    {
        PutBackQuestions(document_.questions_, positions, held);
    }
    void Reorder(const std::vector<int>& order) override
    {
        TqmQuestionList& questions = document_.questions_;
        TqmQuestionList arranged(questions.size());
        for (std::size_t k = 0; k < order.size(); ++k)
            arranged[k] = std::move(questions[static_cast<std::size_t>(order[k])]);
        questions.swap(arranged);
    }
    void SwapTexts(int index, TqmTriviaQuestion& texts) noexcept override
    {
        document_.questions_[static_cast<std::size_t>(index)]->SwapTexts(texts);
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
    void ReadAs(TTextEncoding encoding) override
    {
        Show([&] { document_.ReadSetAs(encoding); });
    }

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

ITriviaSet& TTriviaDocument::SetAccess()
{
    return *set_;
}

// ---- Running out of memory ----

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
        view_.ShowError(OutOfMemoryText(what));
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
    storedIndex_ = questions_.empty() ? -1 : WrapIndex(value, static_cast<int>(questions_.size()));
}

int TTriviaDocument::CurrentIndex() const
{
    return questions_.empty() ? -1 : WrapIndex(storedIndex_, static_cast<int>(questions_.size()));
}

void TTriviaDocument::ShowQuestion(int index)
{
    TNotifyScope notify(*this);
    currentChanged_ = true;
    const QScopedValueRollback updating(updating_, true);
    // Until the fields show the question whole, nothing they hold is stored.
    fieldsShown_ = false;
    // Copied before anything else changes, as the copy may run out of memory.
    TqmTriviaQuestion shown;
    if (!questions_.empty())
        shown.Assign(questions_[WrapIndex(index, static_cast<int>(questions_.size()))].get());
    SetCurrentIndex(index);
    editBuffer_.SwapTexts(shown);
    fieldsEdited_ = false;
    DisplayBuffer();
}

void TTriviaDocument::DisplayBuffer()
{
    fieldsShown_ = false;
    const int current = CurrentIndex();
    view_.SetHeading(HeadingText(current, questions_.size()));
    view_.SetCategoryText(std::string(editBuffer_.Category()));
    view_.SetAnswerText(editBuffer_.GetAnswer(0));
    std::vector<std::string> more;
    for (int i = 1; i < editBuffer_.AnswerCount(); ++i)
        more.push_back(editBuffer_.GetAnswer(i));
    view_.SetMoreLines(more);
    view_.SetQuestionLines(QuestionLines(editBuffer_.Question()));
    view_.SetMessageText(std::string(editBuffer_.Message()));
    fieldsShown_ = true;
    UpdateCaption();
}

void TTriviaDocument::UpdateCaption()
{
    if (questions_.empty()) {
        view_.SetFieldsVisible(false);
        view_.SetTitle(TitleText(fileName_, false));
        return;
    }
    view_.SetTitle(TitleText(fileName_, true));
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
        editBuffer_.Assign(current == -1 ? nullptr : questions_[current].get());
        return;
    }
    TqmTriviaQuestion given;
    given.SwapTexts(editBuffer_);
    editBuffer_.SetCategory(view_.CategoryText());
    const std::vector<std::string> lines = view_.QuestionLines();
    if (lines == QuestionLines(given.Question()))
        editBuffer_.SetQuestion(given.Question());
    else
        editBuffer_.SetQuestion(JoinNonBlankLines(lines));
    const std::string answer = view_.AnswerText();
    if (given.AnswerCount() > 0 && answer == given.Answer(0))
        editBuffer_.AddAnswer(given.Answer(0));
    else if (!TrimView(answer).empty())
        editBuffer_.AddAnswer(answer);
    const std::vector<std::string> more = view_.MoreLines();
    const bool moreGiven = AreOtherAnswers(more, given);
    for (const std::string& line : more) {
        if (moreGiven || !TrimView(line).empty())
            editBuffer_.AddAnswer(line);
    }
    editBuffer_.SetMessage(view_.MessageText());
}

void TTriviaDocument::CommitCurrent()
{
    const int current = CurrentIndex();
    if (current == -1)
        return;
    TNotifyScope notify(*this);
    TqmTriviaQuestion& stored = *questions_[current];
    GatherEdits();
    fieldsEdited_ = false;
    if (IsValidQuestion(editBuffer_)) {
        if (SameTexts(stored, editBuffer_))
            return;
        // The step holds a copy of the texts, made before the set changes;
        // its redo exchanges them with the stored ones, which cannot fail.
        QuestionsTouched();
        Push(std::make_unique<TQuestionEdit>(*set_, Numbered("edit question %1", current), current, editBuffer_));
        return;
    }
    if (IsValidQuestion(stored)) {
        // Edits that cannot be stored are dropped, and with them their mark.
        modified_ = DiffersFromSaved();
        ShowQuestion(current);
        return;
    }
    // A fresh question left invalid does not stay in the list.
    const int after = std::min(current, static_cast<int>(questions_.size()) - 2);
    QuestionsTouched();
    Push(std::make_unique<TQuestionsMove>(*set_, QStringLiteral("remove empty question"), TQuestionsMove::TKind::Remove,
                                          std::vector<int>{current}, TqmQuestionList(), current, after, false));
}

// Whether the fields show the stored question at index whole, as they do
// once their edits are stored.
bool TTriviaDocument::FieldsShowStored(int index) const
{
    return index == CurrentIndex() && fieldsShown_ && !fieldsEdited_ && SameTexts(editBuffer_, *questions_[index]);
}

void TTriviaDocument::FieldChanged()
{
    if (updating_ || questions_.empty())
        return;
    modified_ = true;
    fieldsEdited_ = true;
}

void TTriviaDocument::FreeQuestions()
{
    TNotifyScope notify(*this);
    questions_.clear();
    QuestionsTouched();
}

// ---- Editing commands ----

void TTriviaDocument::NextQuestion()
{
    Guard("go to the next question", [&] {
        if (busy_)
            return;
        TNotifyScope notify(*this);
        CommitCurrent();
        ShowQuestion(CurrentIndex() + 1);
    });
}

void TTriviaDocument::PreviousQuestion()
{
    Guard("go to the previous question", [&] {
        if (busy_)
            return;
        TNotifyScope notify(*this);
        CommitCurrent();
        ShowQuestion(CurrentIndex() - 1);
    });
}

bool TTriviaDocument::IsFull() const
{
    // The reader reads no more back.
    return questions_.size() >= static_cast<std::size_t>(MaxTriviaQuestions);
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
        if (busy_)
            return;
        TNotifyScope notify(*this);
        CommitCurrent();
        if (IsFull()) {
            view_.Beep();
            view_.ShowInformation(FullText);
            return;
        }
        const int current = CurrentIndex();
        const int at = last ? static_cast<int>(questions_.size()) : std::max(current, 0);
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
        if (busy_)
            return;
        const int current = CurrentIndex();
        if (current == -1)
            return;
        if (warn && !view_.Confirm(DeleteText))
            return;
        TNotifyScope notify(*this);
        const int after = std::min(current, static_cast<int>(questions_.size()) - 2);
        QuestionsTouched();
        modified_ = true;
        Push(std::make_unique<TQuestionsMove>(*set_, Numbered("delete question %1", current),
                                              TQuestionsMove::TKind::Remove, std::vector<int>{current},
                                              TqmQuestionList(), current, after, true));
    });
}

void TTriviaDocument::CopyQuestion()
{
    Guard("copy the question", [&] {
        if (busy_ || !view_.FieldsVisible())
            return;
        GatherEdits();
        clip_.Assign(&editBuffer_);
        clip_.Encoding = encoding_;
    });
}

void TTriviaDocument::PasteQuestion()
{
    Guard("paste the question", [&] {
        if (busy_ || !view_.FieldsVisible())
            return;
        std::u32string refused;
        TqmTriviaQuestion pasted = clip_;
        // A copy from a window of the other encoding brings its characters, not its bytes.
        TranscodeQuestion(pasted, clip_.Encoding, encoding_, &refused);
        // updating_ stays false: every field the paste changes marks the set modified.
        if (!ReplaceFields("paste over question %1", pasted))
            ShowFields(CurrentIndex(), pasted);
        if (!refused.empty())
            view_.ReportUnstorable(refused);
    });
}

void TTriviaDocument::RestoreQuestion()
{
    Guard("restore the question", [&] {
        if (busy_ || !view_.FieldsVisible())
            return;
        // What is stored marks nothing when shown again.
        const QScopedValueRollback updating(updating_, true);
        const int current = CurrentIndex();
        if (current == -1 || !ReplaceFields("restore question %1", *questions_[current]))
            ShowQuestion(current);
    });
}

// Shows after in the fields, as a step that Undo takes back; false, with
// nothing shown, when the fields hold those texts already.
bool TTriviaDocument::ReplaceFields(const char* text, const TqmTriviaQuestion& after)
{
    GatherEdits();
    fieldsEdited_ = false;
    if (SameTexts(editBuffer_, after))
        return false;
    const int current = CurrentIndex();
    Push(std::make_unique<TFieldsChange>(*set_, Numbered(text, current), current, editBuffer_, after));
    fieldsEdited_ = false;
    return true;
}

// The fields of the question at index show fields; whether a field that
// changes marks the set is the caller's to say, through updating_.
void TTriviaDocument::ShowFields(int index, const TqmTriviaQuestion& fields)
{
    TqmTriviaQuestion shown = fields;
    if (CurrentIndex() != index)
        ShowQuestion(index);
    // Until DisplayBuffer ends, the fields hold nothing to store.
    fieldsShown_ = false;
    editBuffer_.SwapTexts(shown);
    DisplayBuffer();
}

// ---- Search ----

bool TTriviaDocument::SearchQuestions(TFindMode mode)
{
    const bool anyField = find_.FindInCategory || find_.FindInQuestion || find_.FindInAnswers || find_.FindInMessage;
    if (questions_.empty() || find_.FindText.empty() || !anyField || busy_)
        return false;
    const QScopedValueRollback busy(busy_, true);
    TWaitCursor wait(view_);
    const TFoldedNeedle needle(find_.FindText);
    const TSearchRange range = RangeFor(mode, CurrentIndex(), static_cast<int>(questions_.size()));
    for (int i = range.first; range.Contains(i); i += range.step) {
        if (QuestionMatches(*questions_[i], needle, find_)) {
            ShowQuestion(i);
            return true;
        }
    }
    return false;
}

void TTriviaDocument::RepeatSearch(TFindMode mode)
{
    Guard("search", [&] {
        if (busy_)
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
    if (busy_ || questions_.empty())
        return false;
    CommitCurrent();
    return !questions_.empty();
}

void TTriviaDocument::ShowFindDialog()
{
    Guard("search", [&] {
        if (!CommitBeforeDialog())
            return;
        const std::optional<TFindSettings> chosen = view_.RunFindDialog(find_);
        if (!chosen)
            return;
        find_ = *chosen;
        if (!SearchQuestions(find_.FindMode))
            view_.Beep();
    });
}

void TTriviaDocument::SetFindSettings(const TFindSettings& settings)
{
    find_ = settings;
}

// ---- Commands of the question list ----

std::vector<int> TTriviaDocument::ValidIndices(std::vector<int> indices) const
{
    const int count = static_cast<int>(questions_.size());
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
    const std::size_t before = questions_.size();
    CommitCurrent();
    if (questions_.size() == before)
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
        if (busy_)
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
        if (busy_)
            return;
        indices = ValidIndices(std::move(indices));
        if (indices.empty() || !view_.Confirm(DeleteQuestionsText(indices.size())))
            return;
        TNotifyScope notify(*this);
        indices = CommitKeeping(std::move(indices));
        if (indices.empty())
            return;
        const int current = CurrentIndex();
        // The current question, or the first kept one after it, keeps the cursor.
        const auto deletedBefore = std::lower_bound(indices.begin(), indices.end(), current) - indices.begin();
        const int keptBefore = current - static_cast<int>(deletedBefore);
        const int kept = static_cast<int>(questions_.size() - indices.size());
        const QString text = QString::fromStdString("delete " + QuestionCountText(indices.size()));
        modified_ = true;
        QuestionsTouched();
        Push(std::make_unique<TQuestionsMove>(*set_, text, TQuestionsMove::TKind::Remove, std::move(indices),
                                              TqmQuestionList(), current, std::min(keptBefore, kept - 1), true));
    });
}

void TTriviaDocument::SetCategory(std::vector<int> indices, const std::string& category)
{
    Guard("set the category", [&] {
        if (busy_)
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
            const TqmTriviaQuestion& stored = *questions_[static_cast<std::size_t>(i)];
            if (stored.Category() == category)
                continue;
            changed.push_back(i);
            renamed.push_back(stored);
            renamed.back().SetCategory(category);
        }
        if (changed.empty())
            return;
        const QString text = QString::fromStdString("set the category of " + QuestionCountText(changed.size()));
        modified_ = true;
        QuestionsTouched();
        // The redo shows the new category of the current question.
        Push(std::make_unique<TTextsChange>(*set_, text, std::move(changed), std::move(renamed)));
    });
}

// ---- Go-to and the compatibility test ----

void TTriviaDocument::ShowGotoDialog()
{
    Guard("go to the question", [&] {
        if (!CommitBeforeDialog())
            return;
        const int count = static_cast<int>(questions_.size());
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

std::string TTriviaDocument::CompatibilityReport() const
{
    return CompatibilityText(CheckCompatibility(questions_));
}

std::string TTriviaDocument::ShowFirstIncompatible()
{
    const TCompatibility result = CheckCompatibility(questions_);
    if (!result.allCompatible)
        ShowQuestion(result.firstIndex);
    return CompatibilityText(result);
}

void TTriviaDocument::ShowCompatibilityTest()
{
    Guard("test the set", [&] {
        if (!CommitBeforeDialog())
            return;
        view_.RunCompatibilityDialog([this] { return ShowFirstIncompatible(); });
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
    if (busy_)
        return false;
    if (encoding == encoding_)
        return true;
    const int current = CurrentIndex();
    // The fields are read in the encoding they were shown in.
    if (current != -1)
        GatherEdits();
    if (encoding == TTextEncoding::Utf8) {
        int first = FirstNonUtf8Question(questions_);
        if (current != -1 && !IsValidUtf8(editBuffer_) && (first == -1 || current < first))
            first = current;
        if (first != -1) {
            view_.ShowInformation(NotUtf8Text(first));
            return false;
        }
    }
    ReadSetAs(encoding);
    if (current != -1) {
        const QScopedValueRollback updating(updating_, true);
        DisplayBuffer();
    }
    return true;
}

// The set read in another encoding: the find text keeps its characters
// where the new encoding has them all. The encoding is taken first, so that
// a step of the history holds it even when memory runs out after.
void TTriviaDocument::ReadSetAs(TTextEncoding encoding)
{
    const TTextEncoding before = encoding_;
    SetEncoding(encoding);
    std::u32string refused;
    std::string findText = Transcode(find_.FindText, before, encoding, &refused);
    if (refused.empty())
        find_.FindText = std::move(findText);
}

void TTriviaDocument::SetEncoding(TTextEncoding encoding)
{
    // A view of the whole set shows every text anew.
    TNotifyScope notify(*this);
    if (encoding != encoding_)
        QuestionsTouched();
    encoding_ = encoding;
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

void TTriviaDocument::StartHistory()
{
    history_->clear();
    fieldsEdited_ = false;
}

void TTriviaDocument::Undo()
{
    Guard("undo", [&] {
        if (busy_)
            return;
        TNotifyScope notify(*this);
        if (TakeBackFieldEdits() || StepHistory(true))
            AfterHistoryStep();
    });
}

void TTriviaDocument::Redo()
{
    Guard("redo", [&] {
        if (busy_)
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
    const QScopedValueRollback updating(updating_, true);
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
    if (SameTexts(editBuffer_, *questions_[current]))
        return false;
    if (IsValidQuestion(editBuffer_)) {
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
    modified_ = DiffersFromSaved() || FieldsDifferFromStored();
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
    return current != -1 && !SameTexts(editBuffer_, *questions_[current]);
}
