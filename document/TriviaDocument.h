// The state and commands of one editor window, apart from drawing.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TriviaEncoding.h"
#include "TriviaFileName.h"
#include "TriviaView.h"
#include "qmTrivia.h"

class ITriviaSet;
class QUndoStack;
class TSetChange;

struct TCompatibility {
    bool allCompatible = true;
    int firstIndex = -1;
    int badCount = 0;
};

TCompatibility CheckCompatibility(const TqmQuestionList& questions);

// The copy buffer all windows share: a question, and the encoding its texts
// were copied in.
class TCopyBuffer : public TqmTriviaQuestion {
public:
    TTextEncoding Encoding = TTextEncoding::Windows1252;
};

// Told by a document of what a view of the whole set must follow.
class ITriviaListener {
public:
    virtual ~ITriviaListener() = default;
    // The stored questions changed (an edit was committed, questions were
    // added, removed or replaced, a change was undone or redone), or the
    // encoding they are shown in. CurrentChanged follows.
    virtual void QuestionsChanged() = 0;
    // The window shows another question, or the same one at another place.
    virtual void CurrentChanged() = 0;
};

class TTriviaDocument {
public:
    // clip is the copy buffer shared by all windows; it must outlive the document.
    TTriviaDocument(ITriviaView& view, TCopyBuffer& clip);
    ~TTriviaDocument();
    TTriviaDocument(const TTriviaDocument&) = delete;
    TTriviaDocument& operator=(const TTriviaDocument&) = delete;

    // Cursor and fields.
    void SetCurrentIndex(int value);
    int CurrentIndex() const;
    void ShowQuestion(int index);
    void DisplayBuffer();
    void GatherEdits();
    void CommitCurrent();
    void UpdateCaption();
    // Called by the window for every change of a field's content.
    void FieldChanged();
    void SetModified(bool flag);
    void FreeQuestions();

    // Editing commands.
    void NextQuestion();
    void PreviousQuestion();
    void InsertQuestion();
    void AppendQuestion();
    void DeleteQuestion(bool warn);
    void CopyQuestion();
    void PasteQuestion();
    void RestoreQuestion();

    // File commands.
    bool ConfirmUnsaved();
    void New1Click();
    void Load1Click();
    void Append1Click();
    void Save1Click();
    void Saveas1Click();
    // Load without the file dialog: replaces the set by the named file once
    // the unsaved-changes confirmation allows it.
    void LoadFile(const TFileName& path);

    // Shows the same stored bytes in another encoding; nothing stored
    // changes. UTF-8 is refused while a question is not valid UTF-8.
    bool SwitchEncoding(TTextEncoding encoding);

    // The set's history. Undo first takes back typing not yet committed.
    void Undo();
    void Redo();
    const QUndoStack& History() const { return *history_; }
    // Whether the user typed in the fields since they were last shown.
    bool TypingPending() const { return fieldsEdited_; }

    // Search.
    // A search from the current question in mode: F2 to F5 each have a mode of
    // their own, the find dialog uses the settings' mode.
    bool SearchQuestions(TFindMode mode);
    void RepeatSearch(TFindMode mode);
    void ShowFindDialog();

    // Commands of the question list; indices are those of Questions before the
    // current question is committed. Out-of-range and repeated indices are ignored.
    // Commits the current question and shows the one at index.
    void GoToQuestion(int index);
    // Asks the confirmation naming how many, commits, then deletes them all.
    void DeleteQuestions(std::vector<int> indices);
    // Commits, then gives every one of them this category.
    void SetCategory(std::vector<int> indices, const std::string& category);

    // Replace across the set: gives each question its new texts, all as one
    // step of the history named stepName. The texts are made from the stored
    // questions once the current one is committed (CommitCurrent); changes of
    // questions out of range or named twice are ignored.
    void ReplaceQuestions(std::vector<std::pair<int, TqmTriviaQuestion>> changes, const std::string& stepName);

    // Listeners must outlive their registration.
    void AddListener(ITriviaListener& listener);
    void RemoveListener(ITriviaListener& listener);

    // Go-to and the compatibility test.
    void ShowGotoDialog();
    std::string CompatibilityReport();
    void ShowCompatibilityTest();

    // Document state.
    bool Modified = false;
    bool Updating = false;
    TqmQuestionList Questions;
    TqmTriviaQuestion EditBuffer;
    int StoredIndex = 0;
    TFileName FileName;
    // The file named FileName as this document last read or wrote it.
    TqmFileStamp FileStamp;
    TFindSettings Find;
    bool Busy = false;
    TTextEncoding Encoding = TTextEncoding::Windows1252;

private:
    template <class TCommand>
    void Guard(const char* what, TCommand&& command);
    void RecoverFromOutOfMemory(const char* what);
    bool ShowInEncoding(TTextEncoding encoding);
    bool IsFull() const;
    bool ChangedOnDisk() const;
    void ReportLoad(const TFileName& path, const TqmLoadResult& result, int read, bool load);
    bool CommitForSave();
    bool CommitBeforeDialog();
    void ReadFile(const TFileName& path);
    void ReadAndReport(const TFileName& path, bool append, const std::function<int(const TqmLoadResult&)>& settle);
    void AppendFile();
    TqmLoadResult ReadTrivia(const TFileName& path, bool append);
    void SetEncoding(TTextEncoding encoding);
    void AddQuestion(const char* what, const char* text, bool last);
    bool ReplaceFields(const char* text, const TqmTriviaQuestion& after);
    void ShowFields(int index, const TqmTriviaQuestion& fields);
    bool FieldsShowStored(int index) const;
    void Push(std::unique_ptr<TSetChange> change);
    // The set as the history's steps change it.
    ITriviaSet& HistorySet();
    template <class TStep>
    void Step(TStep&& step);
    void StartHistory();
    bool TakeBackFieldEdits();
    bool StepHistory(bool back);
    void AfterHistoryStep();
    bool DiffersFromSaved() const;
    bool FieldsDifferFromStored() const;

    class TNotifyScope;
    class TSetAccess;
    void QuestionsTouched();
    void Notify();
    std::vector<int> CommitKeeping(std::vector<int> indices);
    std::vector<int> ValidIndices(std::vector<int> indices) const;

    ITriviaView& view_;
    TCopyBuffer& clip_;
    std::unique_ptr<TSetAccess> set_;
    std::unique_ptr<QUndoStack> history_;
    // A step changed the set but could not show the outcome for want of memory.
    bool stepShowFailed_ = false;
    // The user changed a field since the document last showed the fields.
    bool fieldsEdited_ = false;
    // The fields show the whole of EditBuffer; false while they are being
    // filled, and after filling them ran out of memory.
    bool fieldsShown_ = true;
    std::vector<ITriviaListener*> listeners_;
    // Changes are told once the outermost command that made them ends.
    int notifyDepth_ = 0;
    bool questionsChanged_ = false;
    bool currentChanged_ = false;
};
