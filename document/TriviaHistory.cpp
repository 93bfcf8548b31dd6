/*
 * Implements the undo steps, each touching the set only through ITriviaSet and then asking it to
 * show a question so the window follows the change. TQuestionsMove shuttles questions between the
 * set and held_, and insert and remove are mirror images of each other. The text steps swap stored
 * texts with a held copy, so one Swap serves both undo and redo. The reorder step keeps a
 * permutation and its inverse and uses one for each direction.
 */
#include "TriviaHistory.h"

#include <algorithm>
#include <utility>

namespace {

// One id for both kinds of an empty question's move, so that they can merge.
constexpr int EmptyQuestionMoveId = 1;

}  // namespace

// The four-iterator std::equal also compares lengths, so answer lists of different sizes differ
// even when one is a prefix of the other.
bool SameTexts(const TqmTriviaQuestion& a, const TqmTriviaQuestion& b)
{
    const TqmTriviaQuestion::TAnswers answersA = a.Answers();
    const TqmTriviaQuestion::TAnswers answersB = b.Answers();
    return a.Category() == b.Category() && a.Question() == b.Question() && a.Message() == b.Message() &&
           std::equal(answersA.begin(), answersA.end(), answersB.begin(), answersB.end());
}

TSetChange::TSetChange(ITriviaSet& set, const QString& text, bool marks) : QUndoCommand(text), set_(set), marks_(marks)
{}

// ---- TQuestionsMove ----

TQuestionsMove::TQuestionsMove(ITriviaSet& set, const QString& text, TKind kind, std::vector<int> positions,
                               TqmQuestionList held, int shownBefore, int shownAfter, bool marks)
    : TSetChange(set, text, marks), kind_(kind), positions_(std::move(positions)), held_(std::move(held)),
      shownBefore_(shownBefore), shownAfter_(shownAfter)
{}

// QUndoStack merges only consecutive steps with equal ids, and -1 means never, so only moves that
// leave the saved state unmarked can merge.
int TQuestionsMove::id() const
{
    return Marks() ? -1 : EmptyQuestionMoveId;
}

// QUndoStack calls this on the step already on top with the new one, so this merges only an insert
// followed by a remove of exactly the same positions; marking it obsolete makes the stack drop it,
// leaving no step at all.
bool TQuestionsMove::mergeWith(const QUndoCommand* other)
{
    const auto* move = dynamic_cast<const TQuestionsMove*>(other);
    if (kind_ != TKind::Insert || !move || move->kind_ != TKind::Remove || move->positions_ != positions_)
        return false;
    setObsolete(true);
    return true;
}

// Undoing an insert takes the questions out again; undoing a remove puts them back; both then show
// the cursor from before the change.
void TQuestionsMove::undo()
{
    if (kind_ == TKind::Insert)
        TakeOut(shownBefore_);
    else
        PutIn(shownBefore_);
}

void TQuestionsMove::redo()
{
    if (kind_ == TKind::Insert)
        PutIn(shownAfter_);
    else
        TakeOut(shownAfter_);
}

// PutBack empties held_, so while the step is done its questions live only in the set.
void TQuestionsMove::PutIn(int shown)
{
    set_.PutBack(positions_, held_);
    set_.ShowQuestion(shown);
}

// held_ is assigned only once TakeOut returns, so a throw leaves it and the cursor as they were.
void TQuestionsMove::TakeOut(int shown)
{
    held_ = set_.TakeOut(positions_);
    set_.ShowQuestion(shown);
}

// ---- TQuestionEdit ----

TQuestionEdit::TQuestionEdit(ITriviaSet& set, const QString& text, int index, TqmTriviaQuestion other)
    : TSetChange(set, text, true), index_(index), other_(std::move(other))
{}

// After the swap other_ holds the texts just replaced, so calling Swap again restores them.
void TQuestionEdit::Swap()
{
    set_.SwapTexts(index_, other_);
    set_.ShowStored(index_);
}

// ---- TTextsChange ----

TTextsChange::TTextsChange(ITriviaSet& set, const QString& text, std::vector<int> indices,
                           std::vector<TqmTriviaQuestion> others)
    : TSetChange(set, text, true), indices_(std::move(indices)), others_(std::move(others))
{}

// Index k is swapped with others_[k]; any touched question may be the one shown, so the current
// one is shown afresh.
void TTextsChange::Swap()
{
    for (std::size_t k = 0; k < indices_.size(); ++k)
        set_.SwapTexts(indices_[k], others_[k]);
    set_.ShowQuestion(set_.CurrentIndex());
}

// ---- TEncodingChange ----

TEncodingChange::TEncodingChange(ITriviaSet& set, const QString& text, std::vector<int> indices,
                                 std::vector<TqmTriviaQuestion> others, TTextEncoding before, TTextEncoding after)
    : TTextsChange(set, text, std::move(indices), std::move(others)), before_(before), after_(after)
{}

// ---- TQuestionsReorder ----

TQuestionsReorder::TQuestionsReorder(ITriviaSet& set, const QString& text, std::vector<int> order)
    : TSetChange(set, text, true), order_(std::move(order)), inverse_(order_.size())
{
    // Builds the inverse permutation: order {2,0,1} gives inverse {1,2,0}, since the question from
    // position 2 now stands at 0.
    for (std::size_t k = 0; k < order_.size(); ++k)
        inverse_[static_cast<std::size_t>(order_[k])] = static_cast<int>(k);
}

// The window keeps showing the question it showed, at its new place.
void TQuestionsReorder::undo()
{
    // current is a position after the change; order_ maps it to its position before. With order
    // {2,0,1}, a question shown at 0 is shown at 2 after undo; a negative current passes through
    // unchanged.
    const int current = set_.CurrentIndex();
    set_.Reorder(inverse_);
    set_.ShowQuestion(current < 0 ? current : order_[static_cast<std::size_t>(current)]);
}

void TQuestionsReorder::redo()
{
    // current is a position before the change; inverse_ maps it to its place after. With order
    // {2,0,1}, a question shown at 2 is shown at 0.
    const int current = set_.CurrentIndex();
    set_.Reorder(order_);
    set_.ShowQuestion(current < 0 ? current : inverse_[static_cast<std::size_t>(current)]);
}

// ---- TFieldsChange ----

TFieldsChange::TFieldsChange(ITriviaSet& set, const QString& text, int index, const TqmTriviaQuestion& before,
                             const TqmTriviaQuestion& after)
    : TSetChange(set, text, false), index_(index), before_(before), after_(after)
{}
