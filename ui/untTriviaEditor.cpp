#include "untTriviaEditor.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include "TriviaForms.h"
#include "untTriviaFile.h"

namespace {

// Gives the application the program's icon once a window has been painted:
// the first paint does not show the icon, and every window without one of
// its own takes the application's, so its pictures are decoded once for all.
class TProgramIconAfterPaint : public QObject {
public:
    explicit TProgramIconAfterPaint(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            // After the paint has reached the screen.
            QTimer::singleShot(0, qApp, [] {
                if (QApplication::windowIcon().isNull())
                    QApplication::setWindowIcon(ProgramIcon());
            });
            deleteLater();
        }
        return false;
    }
};

}  // namespace

TfrmTriviaEditor::~TfrmTriviaEditor()
{
    for (TfrmTriviaFile* window : std::exchange(EditorWindows, {}))
        delete window;
}

void TfrmTriviaEditor::Start(const std::vector<TFileName>& files)
{
    QTimer::singleShot(0, this, [this, files] { OpenFirstWindows(files); });
}

void TfrmTriviaEditor::OpenFirstWindows(const std::vector<TFileName>& files)
{
    OpenEditorWindows(nullptr, files);
    // Without a window the user could not end the program.
    if (EditorWindows.empty())
        Close();
}

void TfrmTriviaEditor::OpenEditorWindows(TfrmTriviaFile* source, const std::vector<TFileName>& files)
{
    if (files.empty()) {
        NewEditorWindow(source);
        return;
    }
    // Each further file opens as "New editor" would, so no window hides another.
    for (const TFileName& file : files) {
        if (TfrmTriviaFile* window = NewEditorWindow(source)) {
            window->OpenFile(file);
            source = window;
        }
    }
}

TfrmTriviaFile* TfrmTriviaEditor::NewEditorWindow(TfrmTriviaFile* source)
{
    try {
        // Owned here until it is in the list, so that a failure leaves no window behind.
        auto window = std::make_unique<TfrmTriviaFile>(ClipQuestion);
        Follow(*window);
        if (QApplication::windowIcon().isNull())
            new TProgramIconAfterPaint(*window);
        ShowEditorWindow(*window, source);
        EditorWindows.emplace_back(window.get());
        return window.release();
    } catch (...) {
        // The command then has no effect.
        return nullptr;
    }
}

void TfrmTriviaEditor::Follow(TfrmTriviaFile& window)
{
    connect(&window, &TfrmTriviaFile::NewEditorWindowRequested, this, &TfrmTriviaEditor::OpenEditorWindows);
    connect(&window, &TfrmTriviaFile::QuitRequested, this, &TfrmTriviaEditor::CloseEditorWindows);
    connect(&window, &TfrmTriviaFile::Closing, this, &TfrmTriviaEditor::EditorWindowClosing);
    connect(&window, &QObject::destroyed, this, [this, gone = &window] { RemoveEditorWindow(gone); });
}

void TfrmTriviaEditor::ShowEditorWindow(TfrmTriviaFile& window, TfrmTriviaFile* source)
{
    if (source)
        window.move(source->pos() + QPoint(18, 18));
    else
        CentreOnDesktop(window);
    window.show();
    window.raise();
    window.activateWindow();
}

// A window that is not the last goes, and leaves the list once it is gone;
// the last one ends the program instead.
void TfrmTriviaEditor::EditorWindowClosing(TfrmTriviaFile* window)
{
    if (EditorWindowCount() > 1)
        RemoveEditorWindow(window);
    else
        Close();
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
    // Guarded: a window may go while another asks its question.
    const std::vector<QPointer<TfrmTriviaFile>> windows(EditorWindows.begin(), EditorWindows.end());
    for (const QPointer<TfrmTriviaFile>& window : windows) {
        if (!window)
            continue;
        // The question about unsaved changes comes with its set in view.
        if (window->Document().IsModified()) {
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
