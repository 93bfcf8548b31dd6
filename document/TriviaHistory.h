// The changes of a set as its undo history keeps them. The document makes
// each change itself and then pushes the command that can take it back; the
// redo that QUndoStack runs on push therefore does nothing. Undoing or
// redoing a change shows the question it touched.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QUndoCommand>

#include "qmTrivia.h"

class TTriviaDocument;

// Whether two questions hold the same texts; the delimiter does not count.
bool SameTexts(const TqmTriviaQuestion& a, const TqmTriviaQuestion& b);

class TSetChange : public QUndoCommand {
public:
    // marks: whether the change makes the set differ from the one saved. An
    // empty question added or taken away does not, nor does a change of the
    // fields alone (the document compares them with the stored question).
    TSetChange(TTriviaDocument& document, const QString& text, bool marks);
    bool Marks() const { return marks_; }
    // Whether stepping over the change alters the stored questions.
    virtual bool Stores() const { return true; }
    void undo() final { Revert(); }
    void redo() final;

protected:
    virtual void Revert() = 0;
    virtual void Apply() = 0;
    TTriviaDocument& document_;

private:
    bool marks_;
    bool applied_ = true;
};

// One question put into the list or taken out of it.
class TQuestionMove : public TSetChange {
public:
    enum class TKind { Insert, Remove };
    // Insert: the question now at index was put there. Remove: removed was
    // taken from index. shownBefore and shownAfter are the cursor before and
    // after the change.
    TQuestionMove(TTriviaDocument& document, const QString& text, TKind kind, int index,
                  std::unique_ptr<TqmTriviaQuestion> removed, int shownBefore, int shownAfter, bool marks);
    // An empty question added and taken away again leaves nothing to undo.
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

protected:
    void Revert() override;
    void Apply() override;

private:
    void PutBack(int shown);
    void TakeOut(int shown);
    TKind kind_;
    int index_;
    std::unique_ptr<TqmTriviaQuestion> held_;  // the question while it is out of the list
    int shownBefore_;
    int shownAfter_;
};

// New texts stored in a question; other holds the texts it had before.
class TQuestionEdit : public TSetChange {
public:
    TQuestionEdit(TTriviaDocument& document, const QString& text, int index, const TqmTriviaQuestion& other);

protected:
    void Revert() override { Swap(); }
    void Apply() override { Swap(); }

private:
    void Swap();
    int index_;
    TqmTriviaQuestion other_;
};

// What the fields of a question show, replaced by a paste or a restore;
// nothing is stored until the next commit.
class TFieldsChange : public TSetChange {
public:
    TFieldsChange(TTriviaDocument& document, const QString& text, int index, const TqmTriviaQuestion& before,
                  const TqmTriviaQuestion& after);
    bool Stores() const override { return false; }

protected:
    void Revert() override { Show(before_); }
    void Apply() override { Show(after_); }

private:
    void Show(const TqmTriviaQuestion& fields);
    int index_;
    TqmTriviaQuestion before_;
    TqmTriviaQuestion after_;
};

// The questions of a file added at the end of the list, from first on.
class TQuestionsAppend : public TSetChange {
public:
    TQuestionsAppend(TTriviaDocument& document, const QString& text, int first, int shownBefore);

protected:
    void Revert() override;
    void Apply() override;

private:
    int first_;
    int shownBefore_;
    TqmQuestionList held_;
};

// Takes the questions at indices (ascending) out of questions, in one pass;
// gives them back in list order.
TqmQuestionList TakeOutQuestions(TqmQuestionList& questions, const std::vector<int>& indices);
// Puts held back where TakeOutQuestions took them from, in one pass.
void PutBackQuestions(TqmQuestionList& questions, const std::vector<int>& indices, TqmQuestionList& held);

// Several questions taken out of the list at once.
class TQuestionsRemove : public TSetChange {
public:
    // indices: where the removed questions stood, ascending; removed: those
    // questions in that order. shownBefore and shownAfter are the cursor
    // before and after the change.
    TQuestionsRemove(TTriviaDocument& document, const QString& text, std::vector<int> indices, TqmQuestionList removed,
                     int shownBefore, int shownAfter);

protected:
    void Revert() override;
    void Apply() override;

private:
    std::vector<int> indices_;
    TqmQuestionList held_;  // the questions while they are out of the list
    int shownBefore_;
    int shownAfter_;
};

// One category given to several questions; others holds the texts they had
// (the touched questions alone), in the order of indices, so that undo and
// redo exchange them without allocating.
class TCategoriesChange : public TSetChange {
public:
    TCategoriesChange(TTriviaDocument& document, const QString& text, std::vector<int> indices,
                      std::vector<TqmTriviaQuestion> others);

protected:
    void Revert() override { Swap(); }
    void Apply() override { Swap(); }

private:
    void Swap();
    std::vector<int> indices_;
    std::vector<TqmTriviaQuestion> others_;
};
