// The state and commands of one editor window, apart from drawing.
#pragma once

#include <memory>
#include <string>

#include "TriviaEncoding.h"
#include "TriviaView.h"
#include "qmTrivia.h"

class QUndoStack;
class TSetChange;

// What a search is started by: the mode of the settings, or a function key.
enum class TSearchTrigger { Mode = 0, F2, F3, F4, F5 };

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
    void LoadFile(const std::string& path);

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
    bool SearchQuestions(TSearchTrigger trigger);
    void RepeatSearch(TSearchTrigger key);
    void ShowFindDialog();
    TFindSettings FindSettings() const;
    void SetFindSettings(const TFindSettings& settings);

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
    std::string FileName;
    // The file named FileName as this document last read or wrote it.
    TqmFileStamp FileStamp;
    std::string FindText;
    bool FindInCategory = false;
    bool FindInQuestion = true;
    bool FindInAnswers = false;
    bool FindInMessage = false;
    int FindMode = 0;
    bool Busy = false;
    TTextEncoding Encoding = TTextEncoding::Windows1252;

private:
    bool IsFull() const;
    bool ChangedOnDisk() const;
    void ReportLoad(const std::string& path, const TqmLoadResult& result, int read);
    void ReadFile(const std::string& path);
    void SetEncoding(TTextEncoding encoding);
    void Push(std::unique_ptr<TSetChange> change);
    void StartHistory();
    bool TakeBackFieldEdits();
    void AfterHistoryStep();
    bool DiffersFromSaved() const;
    bool FieldsDifferFromStored() const;

    ITriviaView& view_;
    TCopyBuffer& clip_;
    std::unique_ptr<QUndoStack> history_;
    // The user changed a field since the document last showed the fields.
    bool fieldsEdited_ = false;
};
