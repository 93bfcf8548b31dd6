#include <QCoreApplication>
#include <QCommandLineParser>
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quembar-trivia-check"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TRIVIA_VERSION));
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(app);
    return 0;
}
