// The state and commands of one editor window, apart from drawing.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TriviaAnalysis.h"
#include "TriviaEncoding.h"
#include "TriviaFileName.h"
#include "TriviaRepair.h"
#include "TriviaView.h"
#include "qmTrivia.h"

class ITriviaSet;
class QString;
class QUndoStack;
class ITriviaSet;
class TSetChange;
struct TDocumentTestAccess;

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

    // The state, read only; the commands below change it.
    const TqmQuestionList& Questions() const { return questions_; }
    // The question the fields show, as they last gave it back or were given it.
    const TqmTriviaQuestion& EditBuffer() const { return editBuffer_; }
    // The cursor as it was set; CurrentIndex is where it points in the set.
    int StoredIndex() const { return storedIndex_; }
    // The set differs from the file it was loaded from or saved to.
    bool IsModified() const { return modified_; }
    // The document fills the fields: their changes mark nothing.
    bool IsUpdating() const { return updating_; }
    // A load or a search runs: every command waits.
    bool IsBusy() const { return busy_; }
    const TFileName& FileName() const { return fileName_; }
    // The file named FileName as this document last read or wrote it.
    const TqmFileStamp& FileStamp() const { return fileStamp_; }
    const TFindSettings& FindSettings() const { return find_; }
    TTextEncoding Encoding() const { return encoding_; }

    // Cursor and fields.
    int CurrentIndex() const;
    void ShowQuestion(int index);
    // Called by the window for every change of a field's content.
    void FieldChanged();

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
    // The set's questions from a file of another format (Import), or the set
    // written in one (Export), each once the user saw what changes. Import
    // appends as one step, or loads untitled into an empty window; Export
    // changes nothing in the window (TriviaDocumentConvert.cpp).
    void Import1Click();
    void Export1Click();
    // Load without the file dialog: replaces the set by the named file once
    // the unsaved-changes confirmation allows it.
    void LoadFile(const TFileName& path);

    // Shows the same stored bytes in another encoding; nothing stored
    // changes. UTF-8 is refused while a question is not valid UTF-8.
    bool SwitchEncoding(TTextEncoding encoding);
    // Transcodes every question from the set's encoding into encoding and
    // shows the set in it, as one step of the history (TriviaRepairCommands.cpp).
    // A character encoding has no byte for refuses it, unless the user agrees
    // to leave the questions that hold one as they are; they are then listed.
    bool ConvertSet(TTextEncoding encoding);
    // Repairs the questions at indices (as for the list's commands) that need
    // the repair, as one step of the history; reports what it had to leave.
    // False when nothing changed.
    bool RepairText(TTextRepair repair, std::vector<int> indices);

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
    // What the next search looks for, as the find dialog sets it.
    void SetFindSettings(const TFindSettings& settings);

    // Commands of the question list; indices are those of Questions before the
    // current question is committed. Out-of-range and repeated indices are ignored.
    // Stores the fields' typing; gives back indices as they stand after it,
    // without the current question when the commit dropped it (a fresh one
    // left invalid).
    std::vector<int> CommitKeeping(std::vector<int> indices);
    // Commits the current question and shows the one at index.
    void GoToQuestion(int index);
    // Asks the confirmation naming how many, commits, then deletes them all.
    void DeleteQuestions(std::vector<int> indices);
    // Commits, then gives every one of them this category.
    void SetCategory(std::vector<int> indices, const std::string& category);

    // Edits of the question list, each one step of the history; indices as
    // for the commands above (TriviaListEdits.cpp).
    enum class TQuestionField { Category, FullAnswer, Message };
    // Stores bytes as one text of the question at index. Refused (false, a
    // beep) for a line break, a blank full answer or an index out of range.
    bool EditQuestionText(int index, TQuestionField field, const std::string& bytes);
    // Moves the question at order[k] to position k; order names every
    // question once. The records move, their texts are not copied.
    bool ReorderQuestions(std::vector<int> order);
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
    // The Jorvex test of the set as it is stored; changes nothing.
    std::string CompatibilityReport() const;
    // The same report, with the cursor moved to the first question that
    // Jorvex would refuse, if there is one.
    std::string ShowFirstIncompatible();
    void ShowCompatibilityTest();

private:
    friend struct TDocumentTestAccess;

    void SetCurrentIndex(int value);
    void DisplayBuffer();
    void GatherEdits();
    void CommitCurrent();
    void UpdateCaption();
    void FreeQuestions();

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
    void TakeLoadedSet(const TFileName& name, const TqmFileStamp& stamp, TTextEncoding encoding, int first);
    int PushAppended(std::size_t before, const QString& stepName);
    void ImportFile();
    void ImportInto(const TFileName& path, const std::string& format);
    void ExportFile();
    bool RunBusyAside(const std::string& what, std::function<void(const std::atomic<bool>&)> work,
                      const std::function<void()>& settle = {});
    TqmLoadResult ReadTrivia(const TFileName& path, bool append);
    void SetEncoding(TTextEncoding encoding);
    void ReadSetAs(TTextEncoding encoding);
    void AddQuestion(const char* what, const char* text, bool last);
    bool ReplaceFields(const char* text, const TqmTriviaQuestion& after);
    void ShowFields(int index, const TqmTriviaQuestion& fields);
    bool FieldsShowStored(int index) const;
    void Push(std::unique_ptr<TSetChange> change);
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
    // What the history's steps change the set through.
    ITriviaSet& SetAccess();
    void QuestionsTouched();
    void Notify();
    std::vector<int> ValidIndices(std::vector<int> indices) const;
    template <class TCommand>
    bool WholeSetCommand(const char* what, TCommand&& command);

    bool modified_ = false;
    bool updating_ = false;
    TqmQuestionList questions_;
    TqmTriviaQuestion editBuffer_;
    int storedIndex_ = 0;
    TFileName fileName_;
    TqmFileStamp fileStamp_;
    TFindSettings find_;
    bool busy_ = false;
    TTextEncoding encoding_ = TTextEncoding::Windows1252;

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
