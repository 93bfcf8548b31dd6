// Starts the editor: one window per file named on the command line, or one
// empty window, until the last window closes. --help and --version print
// and end the program.
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QCommandLineParser>

#include "TriviaFontConfig.h"
#include "TriviaStyle.h"
#include "untTriviaEditor.h"

namespace {

void DescribeOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral("Edits trivia question sets, one set per window."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("files"),
                                 QStringLiteral("Question sets to open, each in a window of its own."),
                                 QStringLiteral("[file...]"));
}

void NameTheProgram()
{
    QCoreApplication::setApplicationName(QStringLiteral("Quembar Trivia Editor"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TRIVIA_VERSION));
}

// --help and --version need no display: they are answered before the
// windowing system is reached.
void AnswerInformationOptions(int argc, char** argv, QCommandLineParser& parser)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (!parser.parse(arguments) || !(parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("version"))))
        return;
    QCoreApplication information(argc, argv);
    parser.process(information);  // prints and ends the program
}

// The files as bytes: the file system's names need not be text of any
// encoding. QApplication has taken its own options out of argv and the
// parser has refused any other, so all that is left are names, after a "--"
// when one came first.
std::vector<TFileName> FileArguments(int argc, char** argv)
{
    std::vector<TFileName> files;
    bool separated = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--" && !separated) {
            separated = true;
            continue;
        }
        files.emplace_back(argument);
    }
    return files;
}

}  // namespace

int main(int argc, char** argv)
{
    NameTheProgram();
    QCommandLineParser parser;
    DescribeOptions(parser);
    AnswerInformationOptions(argc, argv, parser);

    // The menu belongs in the window, above its fixed client area; skipping
    // the search for a desktop-wide menu bar also speeds up the start.
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    // The first window's text waits for the font configuration, which takes
    // milliseconds to read: it is read while the display is being reached.
    std::jthread fontConfiguration(LoadFontConfiguration);
    QApplication app(argc, argv);
    fontConfiguration.join();
    // The desktop's style, whose menu bars open without the image plugins.
    QApplication::setStyle(new TTriviaStyle(QApplication::style()));
    // Lets the desktop match the windows to the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("quembar-trivia"));
    // Qt's own options are taken out by now; anything else unknown ends here.
    parser.process(app);
    // The controller decides when the program ends, not the last visible window.
    QApplication::setQuitOnLastWindowClosed(false);

    TfrmTriviaEditor controller;
    QObject::connect(&controller, &TfrmTriviaEditor::Closed, &app, [] { QApplication::exit(0); });
    controller.Start(FileArguments(argc, argv));
    return QApplication::exec();
}
