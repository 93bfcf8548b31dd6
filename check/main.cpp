// quembar-trivia-check: reads trivia sets as the editor does and reports
// what the editor would drop, cut or refuse, the duplicates and the
// questions Jorvex would reject.
#include <QCoreApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "CheckReport.h"
#include "TriviaCheck.h"

namespace {

constexpr int UsageError = 2;

void Print(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
}

// The file names as the bytes given: decoding them to text and back could
// change a name that is not valid in the locale's encoding. No option takes a
// value, so every argument that is no option names a file.
std::vector<TFileName> FileArguments(int argc, char** argv)
{
    std::vector<TFileName> files;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!optionsEnded && argument == "--")
            optionsEnded = true;
        else if (optionsEnded || argument == "-" || !argument.starts_with('-'))
            files.emplace_back(std::string(argument));
    }
    return files;
}

std::vector<TFileName> FileNames(const QCommandLineParser& parser, int argc, char** argv)
{
    std::vector<TFileName> files = FileArguments(argc, argv);
    const QStringList positional = parser.positionalArguments();
    if (files.size() != static_cast<std::size_t>(positional.size())) {
        files.clear();
        for (const QString& name : positional)
            files.emplace_back(QFile::encodeName(name).toStdString());
    }
    return files;
}

int Report(const TqmFileCheck& check, bool json, QJsonArray& reports)
{
    if (json)
        reports.append(CheckJson(check));
    else
        Print(CheckText(check));
    return CheckStatus(check);
}

// Checks one file and reports it; returns its exit status. A report too large
// for the memory left gives way to the out-of-memory report, which is small,
// once the check is freed.
int CheckAndReport(const TFileName& file, const TqmCheckOptions& options, bool json, QJsonArray& reports)
{
    try {
        return Report(CheckTriviaFile(file, options), json, reports);
    } catch (const std::bad_alloc&) {
        return Report(OutOfMemoryCheck(file), json, reports);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quembar-trivia-check"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TRIVIA_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Checks trivia question sets as the editor reads them: lines that are not questions, lines cut "
                       "at %1 bytes, questions beyond the limit of %2, duplicates, questions Jorvex would reject, and "
                       "whether saving the set would be refused.\n"
                       "Exit status: 0 no problems, 1 problems found, 2 a file could not be read.")
            .arg(MaxLineBytes)
            .arg(MaxTriviaQuestions));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption jsonOption(QStringLiteral("json"), QStringLiteral("Report as JSON."));
    const QCommandLineOption noJorvexOption(QStringLiteral("no-jorvex"),
                                            QStringLiteral("Do not report questions Jorvex would reject."));
    parser.addOption(jsonOption);
    parser.addOption(noJorvexOption);
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("The sets to check."),
                                 QStringLiteral("file..."));
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.errorText()));
        return UsageError;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    const std::vector<TFileName> files = FileNames(parser, argc, argv);
    if (files.empty()) {
        std::fprintf(stderr, "No file to check; see --help.\n");
        return UsageError;
    }

    TqmCheckOptions options;
    options.jorvex = !parser.isSet(noJorvexOption);
    const bool json = parser.isSet(jsonOption);
    int status = 0;
    QJsonArray reports;
    // One file at a time, so that only one set is held in memory.
    for (const TFileName& file : files)
        status = std::max(status, CheckAndReport(file, options, json, reports));
    if (json) {
        const QJsonObject all{{"files", reports}, {"status", status}};
        Print(QJsonDocument(all).toJson(QJsonDocument::Indented).toStdString());
    }
    return status;
}
