// Support for the widget tests: trivia files on disk, and answers to the
// modal dialogs and boxes that the commands open.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "TriviaDocument.h"
#include "TriviaText.h"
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

// A window of the controller, shown and active, with a set loaded from lines.
class EditorFixture {
public:
    TfrmTriviaFile& OpenWindow(const std::vector<std::string>& lines = {})
    {
        TfrmTriviaFile& window = *controller.NewEditorWindow(nullptr);
        if (!lines.empty())
            window.OpenFile(FileNameOf(WriteSet(dir, lines, QStringLiteral("set%1.txt").arg(++files_))));
        window.activateWindow();
        static_cast<void>(QTest::qWaitForWindowActive(&window));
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
