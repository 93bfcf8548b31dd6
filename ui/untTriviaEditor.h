// The controller that the user never sees: it opens the editor windows,
// keeps the list of those open and the copy buffer they share.
#pragma once

#include <vector>

#include <QObject>

#include "TriviaDocument.h"

class TfrmTriviaFile;

class TfrmTriviaEditor : public QObject {
    Q_OBJECT
public:
    TfrmTriviaEditor() = default;
    // Windows still open when the program ends go with it, unasked.
    ~TfrmTriviaEditor() override;
    TfrmTriviaEditor(const TfrmTriviaEditor&) = delete;
    TfrmTriviaEditor& operator=(const TfrmTriviaEditor&) = delete;

    // Opens, once the event loop runs, one window per file, or one empty window.
    void Start(const std::vector<TFileName>& files);

    // source is the window the command came from, null for the controller.
    // Swallows any error: the result is then null and no window is added.
    TfrmTriviaFile* NewEditorWindow(TfrmTriviaFile* source);
    // One new window per file, each placed from the one before, the first from
    // source; one empty window when there are no files.
    void OpenEditorWindows(TfrmTriviaFile* source, const std::vector<TFileName>& files);
    void RemoveEditorWindow(TfrmTriviaFile* window);
    int EditorWindowCount() const;
    // Ends the program: the last editor window closes the controller.
    void Close();
    // Closes every editor window in turn, asking for each modified one;
    // stops at the first that stays open.
    void CloseEditorWindows();

    // In opening order. A window leaves the list once it has agreed to close,
    // unless it is the last, which ends the program, and when it is destroyed.
    std::vector<TfrmTriviaFile*> EditorWindows;
    TCopyBuffer ClipQuestion;

signals:
    void Closed();

protected:
    // Shows a new window at the desktop centre, or beside its source.
    virtual void ShowEditorWindow(TfrmTriviaFile& window, TfrmTriviaFile* source);

private:
    void OpenFirstWindows(const std::vector<TFileName>& files);
    void Follow(TfrmTriviaFile& window);
    void EditorWindowClosing(TfrmTriviaFile* window);
};
