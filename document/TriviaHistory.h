// The changes of a set as its undo history keeps them. Each step makes its
// change in redo(), which QUndoStack runs on push, and takes it back in
// undo(); undoing or redoing a change shows the question it touched.
#pragma once

#include <string>
#include <vector>

#include <QUndoCommand>

#include "TriviaEncoding.h"
#include "qmTrivia.h"

// Whether two questions hold the same texts; the delimiter does not count.
bool SameTexts(const TqmTriviaQuestion& a, const TqmTriviaQuestion& b);

// What the steps may do to a set and to the question its window shows.
class ITriviaSet {
public:
    // Takes the questions at positions (ascending) out of the set; gives them
    // back in set order. Nothing changes if it runs out of memory.
    virtual TqmQuestionList TakeOut(const std::vector<int>& positions) = 0;
    // Puts held in at positions (ascending, as they stand once in) and empties
    // held. Nothing changes if it runs out of memory.
    virtual void PutBack(const std::vector<int>& positions, TqmQuestionList& held) = 0;
    // Exchanges the texts of the stored question at index with texts.
    virtual void SwapTexts(int index, TqmTriviaQuestion& texts) noexcept = 0;
    // Moves the question at order[k] to position k. Nothing changes if it
    // runs out of memory.
    virtual void Reorder(const std::vector<int>& order) = 0;
    // Shows the stored question at index.
    virtual void ShowQuestion(int index) = 0;
    // Shows the stored question at index unless the fields show it whole
    // already, as they do once their edits are stored.
    virtual void ShowStored(int index) = 0;
    // Shows fields as the fields of the question at index; nothing is stored.
    virtual void ShowFields(int index, const TqmTriviaQuestion& fields) = 0;
    virtual int CurrentIndex() const = 0;
    // Shows the set in encoding from now on; the stored bytes stay as they are.
    virtual void ReadAs(TTextEncoding encoding) = 0;

protected:
    ~ITriviaSet() = default;
};

class TSetChange : public QUndoCommand {
public:
    // marks: whether the change makes the set differ from the one saved. An
    // empty question added or taken away does not, nor does a change of the
    // fields alone (the document compares them with the stored question).
    TSetChange(ITriviaSet& set, const QString& text, bool marks);
    bool Marks() const { return marks_; }
    // Whether stepping over the change alters the stored questions.
    virtual bool Stores() const { return true; }

protected:
    ITriviaSet& set_;

private:
    bool marks_;
};

// Questions put into the set or taken out of it: one typed, one removed, the
// questions of a file appended, several deleted at once.
class TQuestionsMove : public TSetChange {
public:
    enum class TKind { Insert, Remove };
    // positions: where the questions stand while they are in the set,
    // ascending. Insert puts held in there; Remove takes them out. shownBefore
    // and shownAfter are the cursor before and after the change.
    TQuestionsMove(ITriviaSet& set, const QString& text, TKind kind, std::vector<int> positions, TqmQuestionList held,
                   int shownBefore, int shownAfter, bool marks);
    const std::vector<int>& Positions() const { return positions_; }
    // Gives an insert its questions once it is built, for questions that
    // must stay in the set until nothing can fail before the push.
    void Hold(TqmQuestionList questions) noexcept { held_ = std::move(questions); }
    // An empty question added and taken away again leaves nothing to undo.
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;
    void undo() override;
    void redo() override;

private:
    void PutIn(int shown);
    void TakeOut(int shown);
    TKind kind_;
    std::vector<int> positions_;
    TqmQuestionList held_;  // the questions while they are out of the set
    int shownBefore_;
    int shownAfter_;
};

// New texts stored in a question; other holds the texts it gets, and then
// those it had, so that undo and redo exchange them without allocating.
class TQuestionEdit : public TSetChange {
public:
    TQuestionEdit(ITriviaSet& set, const QString& text, int index, TqmTriviaQuestion other);
    void undo() override { Swap(); }
    void redo() override { Swap(); }

private:
    void Swap();
    int index_;
    TqmTriviaQuestion other_;
};

// New texts for several questions at once (a category given to several, a
// text edited in the question list, a replace across the set); others holds
// the texts they get (the touched questions alone), in the order of indices,
// and then those they had.
class TTextsChange : public TSetChange {
public:
    TTextsChange(ITriviaSet& set, const QString& text, std::vector<int> indices, std::vector<TqmTriviaQuestion> others);
    void undo() override { Swap(); }
    void redo() override { Swap(); }

private:
    void Swap();
    std::vector<int> indices_;
    std::vector<TqmTriviaQuestion> others_;
};

// A set converted to another encoding: the texts of its questions changed
// as TTextsChange changes them, and the encoding it is read in with them.
class TEncodingChange : public TTextsChange {
public:
    TEncodingChange(ITriviaSet& set, const QString& text, std::vector<int> indices,
                    std::vector<TqmTriviaQuestion> others, TTextEncoding before, TTextEncoding after);
    // The encoding first, so that the question shown is shown in it.
    void undo() override
    {
        set_.ReadAs(before_);
        TTextsChange::undo();
    }
    void redo() override
    {
        set_.ReadAs(after_);
        TTextsChange::redo();
    }

private:
    TTextEncoding before_;
    TTextEncoding after_;
};

// The set put in another order: order[k] is the position, before the
// change, of the question that stands at k after it. The records move; no
// text is copied.
class TQuestionsReorder : public TSetChange {
public:
    TQuestionsReorder(ITriviaSet& set, const QString& text, std::vector<int> order);
    void undo() override;
    void redo() override;

private:
    std::vector<int> order_;
    std::vector<int> inverse_;  // the position after the change of each question
};

// What the fields of a question show, replaced by a paste or a restore;
// nothing is stored until the next commit.
class TFieldsChange : public TSetChange {
public:
    TFieldsChange(ITriviaSet& set, const QString& text, int index, const TqmTriviaQuestion& before,
                  const TqmTriviaQuestion& after);
    bool Stores() const override { return false; }
    void undo() override { set_.ShowFields(index_, before_); }
    void redo() override { set_.ShowFields(index_, after_); }

private:
    int index_;
    TqmTriviaQuestion before_;
    TqmTriviaQuestion after_;
};
