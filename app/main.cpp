// Starts the editor: one window per file named on the command line, or one
// empty window, until the last window closes.
#include <algorithm>
#include <string>
#include <vector>

#include <QApplication>
#include <QCommandLineParser>

#include "untTriviaEditor.h"

int main(int argc, char** argv)
{
    // The menu belongs in the window, above its fixed client area; skipping
    // the search for a desktop-wide menu bar also speeds up the start.
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quembar Trivia Editor"));
    QApplication::setApplicationVersion(QStringLiteral(TRIVIA_VERSION));
    // Lets the desktop match the windows to the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("quembar-trivia"));
    // The controller decides when the program ends, not the last visible window.
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Edits trivia question sets."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("The sets to open, one window each."),
                                 QStringLiteral("[file ...]"));
    parser.process(app);

    TfrmTriviaEditor controller;
    QObject::connect(&controller, &TfrmTriviaEditor::Closed, &app, [] { QApplication::exit(0); });
    // The names as bytes: the file system's names need not be text of any
    // encoding. QApplication has taken its own options out of argv, and the
    // parser has refused any other option, so every argument but a "--",
    // which lets a name start with '-', names a file.
    std::vector<std::string> files(argv + 1, argv + argc);
    if (const auto dashes = std::find(files.begin(), files.end(), "--"); dashes != files.end())
        files.erase(dashes);
    controller.Start(files);
    return QApplication::exec();
}
