#include "untTriviaEditor.h"

#include <algorithm>

#include <QTimer>

#include "TriviaForms.h"
#include "untTriviaFile.h"

TfrmTriviaEditor::~TfrmTriviaEditor()
{
    for (const QPointer<TfrmTriviaFile>& window : EditorWindows)
        delete window.data();
}

void TfrmTriviaEditor::Start(const QStringList& files)
{
    QTimer::singleShot(0, this, [this, files] { OpenFirstWindows(files); });
}

void TfrmTriviaEditor::OpenFirstWindows(const QStringList& files)
{
    if (files.isEmpty()) {
        NewEditorWindow(nullptr);
        return;
    }
    // Each further file opens as "New editor" would, so no window hides another.
    TfrmTriviaFile* previous = nullptr;
    for (const QString& file : files) {
        TfrmTriviaFile* window = NewEditorWindow(previous);
        window->OpenFile(file);
        previous = window;
    }
}

TfrmTriviaFile* TfrmTriviaEditor::NewEditorWindow(TfrmTriviaFile* source)
{
    auto* window = new TfrmTriviaFile(*this);
    CentreOnDesktop(*window);
    window->show();
    // After the first showing, which would undo the move.
    if (source)
        window->move(source->pos() + QPoint(18, 18));
    EditorWindows.emplace_back(window);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void TfrmTriviaEditor::RemoveEditorWindow(TfrmTriviaFile* window)
{
    const auto found = std::find(EditorWindows.begin(), EditorWindows.end(), window);
    if (found != EditorWindows.end())
        EditorWindows.erase(found);
}

int TfrmTriviaEditor::EditorWindowCount() const
{
    return static_cast<int>(EditorWindows.size());
}

void TfrmTriviaEditor::Close()
{
    emit Closed();
}
