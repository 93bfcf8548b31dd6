#include "TriviaHistory.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include <QScopedValueRollback>

#include "TriviaDocument.h"

namespace {

// One id for both kinds of an empty question's move, so that they can merge.
constexpr int EmptyQuestionMoveId = 1;

}  // namespace

bool SameTexts(const TqmTriviaQuestion& a, const TqmTriviaQuestion& b)
{
    const TqmTriviaQuestion::TAnswers answersA = a.Answers();
    const TqmTriviaQuestion::TAnswers answersB = b.Answers();
    return a.Category() == b.Category() && a.Question() == b.Question() && a.Message() == b.Message() &&
           std::equal(answersA.begin(), answersA.end(), answersB.begin(), answersB.end());
}

TSetChange::TSetChange(TTriviaDocument& document, const QString& text, bool marks)
    : QUndoCommand(text), document_(document), marks_(marks)
{}

void TSetChange::redo()
{
    if (applied_) {
        applied_ = false;
        return;
    }
    Apply();
}

// ---- TQuestionMove ----

TQuestionMove::TQuestionMove(TTriviaDocument& document, const QString& text, TKind kind, int index,
                             std::unique_ptr<TqmTriviaQuestion> removed, int shownBefore, int shownAfter, bool marks)
    : TSetChange(document, text, marks), kind_(kind), index_(index), held_(std::move(removed)),
      shownBefore_(shownBefore), shownAfter_(shownAfter)
{}

int TQuestionMove::id() const
{
    return Marks() ? -1 : EmptyQuestionMoveId;
}

bool TQuestionMove::mergeWith(const QUndoCommand* other)
{
    const auto* move = dynamic_cast<const TQuestionMove*>(other);
    if (kind_ != TKind::Insert || !move || move->kind_ != TKind::Remove || move->index_ != index_)
        return false;
    setObsolete(true);
    return true;
}

void TQuestionMove::Revert()
{
    if (kind_ == TKind::Insert)
        TakeOut(shownBefore_);
    else
        PutBack(shownBefore_);
}

void TQuestionMove::Apply()
{
    if (kind_ == TKind::Insert)
        PutBack(shownAfter_);
    else
        TakeOut(shownAfter_);
}

void TQuestionMove::PutBack(int shown)
{
    TqmQuestionList& questions = document_.Questions;
    questions.insert(questions.begin() + index_, std::move(held_));
    document_.ShowQuestion(shown);
}

void TQuestionMove::TakeOut(int shown)
{
    TqmQuestionList& questions = document_.Questions;
    held_ = std::move(questions[index_]);
    questions.erase(questions.begin() + index_);
    document_.ShowQuestion(shown);
}

// ---- TQuestionEdit ----

TQuestionEdit::TQuestionEdit(TTriviaDocument& document, const QString& text, int index, const TqmTriviaQuestion& other)
    : TSetChange(document, text, true), index_(index), other_(other)
{}

void TQuestionEdit::Swap()
{
    TqmTriviaQuestion& stored = *document_.Questions[index_];
    TqmTriviaQuestion kept;
    kept.Assign(&stored);
    stored.Assign(&other_);
    other_.Assign(&kept);
    document_.ShowQuestion(index_);
}

// ---- TFieldsChange ----

TFieldsChange::TFieldsChange(TTriviaDocument& document, const QString& text, int index, const TqmTriviaQuestion& before,
                             const TqmTriviaQuestion& after)
    : TSetChange(document, text, false), index_(index), before_(before), after_(after)
{}

void TFieldsChange::Show(const TqmTriviaQuestion& fields)
{
    if (document_.CurrentIndex() != index_)
        document_.ShowQuestion(index_);
    const QScopedValueRollback updating(document_.Updating, true);
    document_.EditBuffer.Assign(&fields);
    document_.DisplayBuffer();
}

// ---- TQuestionsAppend ----

TQuestionsAppend::TQuestionsAppend(TTriviaDocument& document, const QString& text, int first, int shownBefore)
    : TSetChange(document, text, true), first_(first), shownBefore_(shownBefore)
{}

void TQuestionsAppend::Revert()
{
    TqmQuestionList& questions = document_.Questions;
    held_.assign(std::make_move_iterator(questions.begin() + first_), std::make_move_iterator(questions.end()));
    questions.erase(questions.begin() + first_, questions.end());
    document_.ShowQuestion(shownBefore_);
}

void TQuestionsAppend::Apply()
{
    TqmQuestionList& questions = document_.Questions;
    questions.insert(questions.end(), std::make_move_iterator(held_.begin()), std::make_move_iterator(held_.end()));
    held_.clear();
    document_.ShowQuestion(first_);
}

// ---- Several questions at once ----

TqmQuestionList TakeOutQuestions(TqmQuestionList& questions, const std::vector<int>& indices)
{
    TqmQuestionList removed;
    removed.reserve(indices.size());
    std::size_t kept = 0;
    auto next = indices.begin();
    for (std::size_t i = 0; i < questions.size(); ++i) {
        if (next != indices.end() && *next == static_cast<int>(i)) {
            removed.push_back(std::move(questions[i]));
            ++next;
        } else {
            questions[kept++] = std::move(questions[i]);
        }
    }
    questions.resize(kept);
    return removed;
}

void PutBackQuestions(TqmQuestionList& questions, const std::vector<int>& indices, TqmQuestionList& held)
{
    TqmQuestionList merged;
    merged.reserve(questions.size() + held.size());
    std::size_t from = 0;
    std::size_t back = 0;
    while (from < questions.size() || back < held.size()) {
        const bool putBack = back < held.size() && indices[back] == static_cast<int>(merged.size());
        merged.push_back(std::move(putBack ? held[back++] : questions[from++]));
    }
    questions = std::move(merged);
    held.clear();
}

TQuestionsRemove::TQuestionsRemove(TTriviaDocument& document, const QString& text, std::vector<int> indices,
                                   TqmQuestionList removed, int shownBefore, int shownAfter)
    : TSetChange(document, text, true), indices_(std::move(indices)), held_(std::move(removed)),
      shownBefore_(shownBefore), shownAfter_(shownAfter)
{}

void TQuestionsRemove::Revert()
{
    PutBackQuestions(document_.Questions, indices_, held_);
    document_.ShowQuestion(shownBefore_);
}

void TQuestionsRemove::Apply()
{
    held_ = TakeOutQuestions(document_.Questions, indices_);
    document_.ShowQuestion(shownAfter_);
}

TCategoriesChange::TCategoriesChange(TTriviaDocument& document, const QString& text, std::vector<int> indices,
                                     std::vector<TqmTriviaQuestion> others)
    : TSetChange(document, text, true), indices_(std::move(indices)), others_(std::move(others))
{}

void TCategoriesChange::Swap()
{
    for (std::size_t k = 0; k < indices_.size(); ++k)
        document_.Questions[static_cast<std::size_t>(indices_[k])]->SwapTexts(others_[k]);
    document_.ShowQuestion(document_.CurrentIndex());
}
