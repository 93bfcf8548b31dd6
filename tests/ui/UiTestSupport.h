// Support for the widget tests: trivia files on disk, and answers to the
// modal dialogs and boxes that the commands open.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "DocumentTestAccess.h"
#include "TriviaDocument.h"
#include "TriviaQtText.h"
#include "untTriviaEditor.h"
#include "untTriviaFile.h"

// Writes the lines, each ended by CR LF, to a file in dir; returns its path.
inline QString WriteSet(const QTemporaryDir& dir, const std::vector<std::string>& lines,
                        const QString& name = QStringLiteral("set.txt"))
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    for (const std::string& line : lines)
        file.write((line + "\r\n").c_str());
    return path;
}

// QTest's QTRY macros report to a QTest run, which these GoogleTest programs
// do not have: a condition that never came true would end the test quietly,
// as a pass. These wait as long (five seconds) and end the test as failed.
#define ASSERT_SOON(condition) ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(condition); })) << #condition
#define ASSERT_EQ_SOON(actual, expected)                                                                               \
    do {                                                                                                               \
        static_cast<void>(QTest::qWaitFor([&] { return (actual) == (expected); }));                                    \
        ASSERT_EQ(actual, expected);                                                                                   \
    } while (false)

// While it lives, runs answer once on the first modal widget that is shown.
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(QWidget&)> answer) : answer_(std::move(answer))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(10);
    }

    bool Answered() const { return answered_; }

private:
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        timer_.stop();
        answered_ = true;
        answer_(*modal);
    }

    std::function<void(QWidget&)> answer_;
    QTimer timer_;
    bool answered_ = false;
};

// Clicks the confirmation box's OK or No once it is shown.
inline std::unique_ptr<ModalAnswer> AnswerConfirm(bool ok)
{
    return std::make_unique<ModalAnswer>(
        [ok](QWidget& modal) { dynamic_cast<QMessageBox&>(modal).buttons().at(ok ? 1 : 0)->click(); });
}

// Brings the window to the front; true once the window system says it is active.
[[nodiscard]] inline bool Activate(QWidget& window)
{
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// A drag that offers actions, enters target, moves over it and drops there,
// as the desktop sends it; the action the drop took, IgnoreAction when refused.
inline Qt::DropAction DropAs(QWidget& target, const QMimeData& data, Qt::DropActions actions)
{
    const QPoint at = target.rect().center();
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &move);
    QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

// A drop that offers a copy only; true when it was accepted.
inline bool Drop(QWidget& target, const QMimeData& data)
{
    return DropAs(target, data, Qt::CopyAction) != Qt::IgnoreAction;
}

// A window of the controller, shown and active, with a set loaded from lines.
class EditorFixture {
public:
    TfrmTriviaFile& OpenWindow(const std::vector<std::string>& lines = {})
    {
        TfrmTriviaFile& window = *controller.NewEditorWindow(nullptr);
        if (!lines.empty())
            window.OpenFile(FileNameOf(WriteSet(dir, lines, QStringLiteral("set%1.txt").arg(++files_))));
        static_cast<void>(Activate(window));
        return window;
    }

    QTemporaryDir dir;
    TfrmTriviaEditor controller;

private:
    int files_ = 0;
};

// The keys reach the window's focused control, as a user's would.
inline void PressKey(TfrmTriviaFile& window, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : &window, key, modifiers);
}
