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
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CheckReport.h"
#include "TriviaCheck.h"
#include "TriviaSimilar.h"
#include "TriviaSpeller.h"

namespace {

constexpr int UsageError = 2;

void Print(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
}

// The file names as the bytes given: decoding them to text and back could
// change a name that is not valid in the locale's encoding. No option takes a
// value but as --name=value, so every argument that is no option names a file.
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

struct TqmRunOptions {
    TqmCheckOptions check;
    bool json = false;
    bool each = false;  // no comparison between the files
};

int Report(const TqmFileCheck& check, const TqmRunOptions& options, QJsonArray& reports)
{
    if (options.json)
        reports.append(CheckJson(check, options.check));
    else
        Print(CheckText(check));
    return CheckStatus(check);
}

// Checks one file, compares it with the earlier ones and reports it; returns
// its exit status. A report too large for the memory left gives way to the
// out-of-memory report, which is small, once the check is freed.
int CheckAndReport(const TFileName& file, const TqmRunOptions& options, TqmEarlierFiles* earlier, QJsonArray& reports)
{
    try {
        TqmFileCheck check = CheckTriviaFile(file, options.check);
        if (earlier)
            earlier->CompareAndRemember(check, options.check);
        return Report(check, options, reports);
    } catch (const std::bad_alloc&) {
        return Report(OutOfMemoryCheck(file), options, reports);
    }
}

const QString SimilarName = QStringLiteral("--similar");

// Takes --similar and --similar=SCORE out of arguments, which
// QCommandLineParser cannot take as an option whose value may be left out.
// The score, DefaultSimilarScore without one, 0 without the option, or -1
// for a score out of (0, 1].
double TakeSimilar(QStringList& arguments, QString& given)
{
    double score = 0;
    for (qsizetype i = 1; i < arguments.size();) {
        const QString& argument = arguments[i];
        if (argument == QStringLiteral("--"))
            break;
        if (argument != SimilarName && !argument.startsWith(SimilarName + '=')) {
            ++i;
            continue;
        }
        score = DefaultSimilarScore;
        if (argument != SimilarName) {
            given = argument.mid(SimilarName.size() + 1);
            bool ok = false;
            score = given.toDouble(&ok);
            if (!ok || !(score > 0 && score <= 1))
                score = -1;
        }
        arguments.removeAt(i);
    }
    return score;
}

const QString SpellingName = QStringLiteral("--spelling");
const std::string DefaultSpellingLanguage = "en_US";

// Takes --spelling and --spelling=LANG out of arguments, as TakeSimilar does
// for --similar. The language, nothing without the option.
std::optional<std::string> TakeSpelling(QStringList& arguments)
{
    std::optional<std::string> language;
    for (qsizetype i = 1; i < arguments.size();) {
        const QString& argument = arguments[i];
        if (argument == QStringLiteral("--"))
            break;
        if (argument != SpellingName && !argument.startsWith(SpellingName + '=')) {
            ++i;
            continue;
        }
        language =
            argument == SpellingName ? DefaultSpellingLanguage : argument.mid(SpellingName.size() + 1).toStdString();
        arguments.removeAt(i);
    }
    return language;
}

// The speller of --spelling, or nothing after saying that no dictionary for the language is installed.
std::optional<TqmSpeller> OpenSpeller(const std::string& language)
{
    std::optional<TqmSpeller> speller = TqmSpeller::Open(language);
    if (speller)
        return speller;
    std::string installed;
    for (const std::string& other : TqmSpeller::Languages())
        installed += (installed.empty() ? "" : ", ") + other;
    std::fprintf(stderr, "No dictionary for \"%s\" is installed (installed: %s).\n", language.c_str(),
                 installed.empty() ? "none" : installed.c_str());
    return std::nullopt;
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
                       "whether saving the set would be refused. Given several files, it reports the questions that "
                       "repeat a question of an earlier file.\n"
                       "Exit status: 0 no problems, 1 problems found, 2 a file could not be read.")
            .arg(MaxLineBytes)
            .arg(MaxTriviaQuestions));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption jsonOption(QStringLiteral("json"), QStringLiteral("Report as JSON."));
    const QCommandLineOption noJorvexOption(QStringLiteral("no-jorvex"),
                                            QStringLiteral("Do not report questions Jorvex would reject."));
    // Shown in the help only: TakeSimilar reads it.
    const QCommandLineOption similarOption(
        QStringLiteral("similar"),
        QStringLiteral("Report questions similar to an earlier one: the words they share over the words of the "
                       "shorter, at least SCORE (above 0, at most 1; %1 when left out), the shorter having at least "
                       "%2 words. Give a score as --similar=SCORE.")
            .arg(DefaultSimilarScore)
            .arg(MinSimilarWords));
    const QCommandLineOption statsOption(QStringLiteral("stats"),
                                         QStringLiteral("Report the figures of each set as well."));
    const QCommandLineOption eachOption(
        QStringLiteral("each"),
        QStringLiteral("Check the files one by one: do not compare a file with the earlier ones."));
    parser.addOption(jsonOption);
    parser.addOption(noJorvexOption);
    parser.addOption(similarOption);
    parser.addOption(statsOption);
    parser.addOption(eachOption);
    // Shown in the help only: TakeSpelling reads it.
    const QCommandLineOption spellingOption(
        QStringLiteral("spelling"),
        QStringLiteral("Report misspelled words of the category, question, full answer and message, with the "
                       "dictionary's first suggestion, in the language LANG (%1 when left out). Give a language as "
                       "--spelling=LANG.")
            .arg(QString::fromStdString(DefaultSpellingLanguage)));
    parser.addOption(spellingOption);
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("The sets to check."),
                                 QStringLiteral("file..."));
    QStringList arguments = QCoreApplication::arguments();
    QString givenScore;
    const double similar = TakeSimilar(arguments, givenScore);
    if (similar < 0) {
        std::fprintf(stderr, "Invalid score for --similar: %s (give a number above 0 and at most 1).\n",
                     qPrintable(givenScore));
        return UsageError;
    }
    const std::optional<std::string> spelling = TakeSpelling(arguments);
    if (!parser.parse(arguments)) {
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

    std::optional<TqmSpeller> speller;
    if (spelling && !(speller = OpenSpeller(*spelling)))
        return UsageError;

    TqmRunOptions options;
    options.check.speller = speller ? &*speller : nullptr;
    options.check.jorvex = !parser.isSet(noJorvexOption);
    options.check.similar = similar;
    options.check.stats = parser.isSet(statsOption);
    options.json = parser.isSet(jsonOption);
    options.each = parser.isSet(eachOption);
    int status = 0;
    QJsonArray reports;
    // One file at a time, so that only one set is held in memory; of the
    // earlier files only their questions' keys are kept.
    TqmEarlierFiles earlier;
    TqmEarlierFiles* compare = options.each || files.size() < 2 ? nullptr : &earlier;
    for (const TFileName& file : files)
        status = std::max(status, CheckAndReport(file, options, compare, reports));
    if (options.json) {
        const QJsonObject all{{"files", reports}, {"status", status}};
        Print(QJsonDocument(all).toJson(QJsonDocument::Indented).toStdString());
    }
    return status;
}
