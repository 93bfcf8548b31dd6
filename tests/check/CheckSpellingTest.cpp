// The checker's --spelling on the tests' small dictionary: its text, its
// JSON and the refusal of a language without a dictionary.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <string>
#include <vector>

#include "SpellingTestSupport.h"
#include "TriviaTestSupport.h"

namespace {

// status stays -1 unless the checker ended normally.
struct TqmRun {
    int status = -1;
    std::string output;
    std::string errors;
};

// dictionary_ is declared before folder_, so ENCHANT_CONFIG_DIR is already set when Run starts the
// checker, and the checker inherits it.
class CheckSpelling : public testing::Test {
protected:
    // Writes the bytes to quiz.trivia, appends that name after the given arguments (hence taken by
    // value), runs the checker and waits up to two minutes.
    TqmRun Run(const std::string& bytes, QStringList arguments)
    {
        WriteBytes(folder_.Path("quiz.trivia"), bytes);
        QProcess process;
        // The checker runs inside the scratch folder, so the relative name quiz.trivia finds the
        // file just written.
        process.setWorkingDirectory(QString::fromStdString(folder_.Path("")));
        process.start(QStringLiteral(CHECKER_PROGRAM), arguments << QStringLiteral("quiz.trivia"));
        process.waitForFinished(120000);
        // A crashed checker reports -1 here rather than its exit code.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
    }

    TqmTestDictionary dictionary_;
    TqmTempFolder folder_;
};

// Line 2: a misspelling with a suggestion, a word of one letter, an
// abbreviation and a number; line 3: the category, a word without a
// suggestion, and a variant in the other answers that is not checked.
const std::string Set = "/Geography/Paris//Whta is the captial of France, X, UK, 1789?\r\n"
                        "/Geografy/colour/colr//which qqqqqqqqqq colour?\r\n";

// Each report gives the file, the question's line and the word, with a suggestion in parentheses
// when the dictionary has one. X, UK, 1789 and colr are not reported, and the last line counts the
// problems.
TEST_F(CheckSpelling, Text)
{
    const TqmRun run = Run(Set, {QStringLiteral("--spelling=xx_TEST")});
    EXPECT_EQ(run.output, "quiz.trivia: plain variant, 2 questions read\n"
                          "quiz.trivia:1: spelling: \"Whta\" (What?)\n"
                          "quiz.trivia:1: spelling: \"captial\" (capital?)\n"
                          "quiz.trivia:2: spelling: \"Geografy\" (Geography?)\n"
                          "quiz.trivia:2: spelling: \"qqqqqqqqqq\"\n"
                          "quiz.trivia: 4 problems found\n");
    // Status 1 means problems were found; a clean set gives 0.
    EXPECT_EQ(run.status, 1);
}

// The input bytes are Windows-1252, and each reported word and suggestion comes out as UTF-8. Only
// the word the dictionary lacks is reported.
TEST_F(CheckSpelling, Windows1252WordsReportedAsUtf8)
{
    const TqmRun run = Run("/G/caf\xe9//caf\xe8 or caf\xe9?\r\n", {QStringLiteral("--spelling=xx_TEST")});
    EXPECT_EQ(run.output, "quiz.trivia: plain variant, 1 question read\n"
                          "quiz.trivia:1: spelling: \"caf\xc3\xa8\" (caf\xc3\xa9?)\n"
                          "quiz.trivia: 1 problem found\n");
}

// In JSON the first entry of files holds a spelling array of line, word and suggestion, with null
// when there is no suggestion, plus a problems count.
TEST_F(CheckSpelling, Json)
{
    const TqmRun run = Run(Set, {QStringLiteral("--json"), QStringLiteral("--spelling=xx_TEST")});
    const QJsonObject file = QJsonDocument::fromJson(QByteArray::fromStdString(run.output))
                                 .object()
                                 .value("files")
                                 .toArray()
                                 .at(0)
                                 .toObject();
    const QJsonArray expected = QJsonDocument::fromJson(R"([
        {"line": 1, "word": "Whta", "suggestion": "What"},
        {"line": 1, "word": "captial", "suggestion": "capital"},
        {"line": 2, "word": "Geografy", "suggestion": "Geography"},
        {"line": 2, "word": "qqqqqqqqqq", "suggestion": null}])")
                                    .array();
    // Streaming the output makes a failure show the whole JSON.
    EXPECT_EQ(file.value("spelling").toArray(), expected) << run.output;
    EXPECT_EQ(file.value("problems").toInt(), 4);
    EXPECT_EQ(run.status, 1);
}

// Without --spelling the file entry has no spelling key at all, not an empty array.
TEST_F(CheckSpelling, CleanSetAndNoOptionReportNothing)
{
    const std::string clean = "/Geography/Paris//What is the capital of France?\r\n";
    EXPECT_EQ(Run(clean, {QStringLiteral("--spelling=xx_TEST")}).status, 0);
    const TqmRun without = Run(Set, {QStringLiteral("--json")});
    EXPECT_FALSE(QJsonDocument::fromJson(QByteArray::fromStdString(without.output))
                     .object()
                     .value("files")
                     .toArray()
                     .at(0)
                     .toObject()
                     .contains("spelling"));
}

// An unknown language ends with status 2, prints nothing on standard output and names the language
// on standard error.
TEST_F(CheckSpelling, LanguageWithoutDictionary)
{
    const TqmRun run = Run(Set, {QStringLiteral("--spelling=zz_NONE")});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "");
    EXPECT_NE(run.errors.find("No dictionary for \"zz_NONE\" is installed"), std::string::npos) << run.errors;
}

}  // namespace
