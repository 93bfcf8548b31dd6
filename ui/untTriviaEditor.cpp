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

void TfrmTriviaEditor::Start(const std::vector<std::string>& files)
{
    QTimer::singleShot(0, this, [this, files] { OpenFirstWindows(files); });
}

void TfrmTriviaEditor::OpenFirstWindows(const std::vector<std::string>& files)
{
    if (files.empty()) {
        NewEditorWindow(nullptr);
    } else {
        // Each further file opens as "New editor" would, so no window hides another.
        TfrmTriviaFile* previous = nullptr;
        for (const std::string& file : files) {
            if (TfrmTriviaFile* window = NewEditorWindow(previous)) {
                window->OpenFile(file);
                previous = window;
            }
        }
    }
    // Without a window the user could not end the program.
    if (EditorWindows.empty())
        Close();
}

TfrmTriviaFile* TfrmTriviaEditor::NewEditorWindow(TfrmTriviaFile* source)
{
    try {
        // Owned here until it is in the list, so that a failure leaves no window behind.
        auto window = std::make_unique<TfrmTriviaFile>(*this);
        ShowEditorWindow(*window, source);
        EditorWindows.emplace_back(window.get());
        TfrmTriviaFile* shown = window.release();
        shown->show();
        shown->raise();
        shown->activateWindow();
        return shown;
    } catch (...) {
        // The command then has no effect.
        return nullptr;
    }
}

void TfrmTriviaEditor::ShowEditorWindow(TfrmTriviaFile& window, TfrmTriviaFile* source)
{
    CentreOnDesktop(window);
    window.show();
    // After the first showing, which would undo the move.
    if (source)
        window.move(source->pos() + QPoint(18, 18));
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

void TfrmTriviaEditor::CloseEditorWindows()
{
    const std::vector<QPointer<TfrmTriviaFile>> windows = EditorWindows;
    for (const QPointer<TfrmTriviaFile>& window : windows) {
        if (!window)
            continue;
        // The question about unsaved changes comes with its set in view.
        if (window->Document().Modified) {
            window->raise();
            window->activateWindow();
        }
        if (!window->close())
            return;
    }
}

void TfrmTriviaEditor::Close()
{
    emit Closed();
}
