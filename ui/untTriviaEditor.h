// The controller that the user never sees: it opens the editor windows,
// keeps the list of those open and the copy buffer they share.
#pragma once

#include <vector>

#include <QObject>
#include <QPointer>
#include <QStringList>

#include "qmTrivia.h"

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
    void Start(const QStringList& files);

    // source is the window the command came from, null for the controller.
    TfrmTriviaFile* NewEditorWindow(TfrmTriviaFile* source);
    void RemoveEditorWindow(TfrmTriviaFile* window);
    int EditorWindowCount() const;
    // Ends the program: the last editor window closes the controller.
    void Close();

    std::vector<QPointer<TfrmTriviaFile>> EditorWindows;
    TqmTriviaQuestion ClipQuestion;

signals:
    void Closed();

private:
    void OpenFirstWindows(const QStringList& files);
};
