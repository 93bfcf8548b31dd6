// Starts the editor: one window per file named on the command line, or one
// empty window, until the last window closes.
#include <string>
#include <vector>

#include <QApplication>

#include "untTriviaEditor.h"

int main(int argc, char** argv)
{
    // The menu belongs in the window, above its fixed client area; skipping
    // the search for a desktop-wide menu bar also speeds up the start.
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quembar Trivia Editor"));
    QApplication::setApplicationVersion(QStringLiteral("1.2"));
    // The controller decides when the program ends, not the last visible window.
    QApplication::setQuitOnLastWindowClosed(false);

    TfrmTriviaEditor controller;
    QObject::connect(&controller, &TfrmTriviaEditor::Closed, &app, [] { QApplication::exit(0); });
    // The names as bytes: the file system's names need not be text of any
    // encoding. QApplication has taken its own options out of argv.
    controller.Start(std::vector<std::string>(argv + 1, argv + argc));
    return QApplication::exec();
}
