// The checker program on small files: its text, its JSON and its exit status.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "ProgramRun.h"
#include "TriviaTestSupport.h"

namespace {

// A file written into the case's temporary folder before the checker runs.
struct TqmSetFile {
    std::string name;  // a name ending in '/' makes a folder
    std::string bytes;
};

// One case, run as two tests: Text passes the arguments as given, Json puts --json before them,
// and both must end with status.
struct CheckCase {
    const char* name;
    // Written in order; empty when the case names only files that do not exist, or none.
    std::vector<TqmSetFile> files;
    // File names relative to the case's folder, which is the checker's working directory, so the
    // output shows them as given.
    std::vector<std::string> arguments;
    // The exit status in both runs. Across these cases, 0 goes with no problems, 1 with problems
    // found, and 2 with an unreadable file or bad options.
    int status;
    // Compared whole, byte for byte, so an empty text means no output at all.
    std::string text;  // the output without --json
    // The "files" array of the JSON output, each object giving only what
    // differs from a clean, empty plain set.
    std::string json;
};

// Runs the checker built for these tests in folder and returns its captured standard output and
// exit status.
TqmProgramRun RunChecker(const std::string& folder, const std::vector<std::string>& arguments)
{
    return RunProgram(QStringLiteral(CHECKER_PROGRAM), folder, ArgumentList(arguments));
}

// The whole object the checker writes for a readable, empty plain set with nothing found: every
// key is listed, counts are 0, lists are empty, and error and saveRefused are null. Keys such as
// sameAsEarlier, similar and statistics are left out. A case that does not give them therefore
// also checks that the checker omits them, as with --each.
QJsonObject CleanFile(const QJsonValue& name)
{
    // One object serves all three counted findings, each a count with its line numbers.
    const QJsonObject none{{"count", 0}, {"lines", QJsonArray()}};
    return {{"file", name},
            {"error", QJsonValue()},
            {"variant", "plain"},
            {"questions", 0},
            {"notQuestions", none},
            {"cutLines", none},
            {"beyondLimit", none},
            {"duplicates", QJsonArray()},
            {"notJorvexCompatible", QJsonArray()},
            {"utf8InWindows1252", QJsonArray()},
            {"doubleEncoded", QJsonArray()},
            {"htmlEntity", QJsonArray()},
            {"saveRefused", QJsonValue()},
            {"problems", 0}};
}

// For example, {"file": "set.trivia", "questions": 2} becomes the clean object with that name and
// 2 questions.
QJsonArray ExpectedFiles(const std::string& json)
{
    QJsonArray files;
    // The case's JSON is an array of partial objects; a text that does not parse yields no files,
    // and the comparison then reports the mismatch.
    for (const QJsonValue& partial : QJsonDocument::fromJson(QByteArray::fromStdString(json)).array()) {
        // Starts from the clean object for the file's name, so the name is the only key every
        // partial must give.
        QJsonObject file = CleanFile(partial.toObject().value("file"));
        const QJsonObject given = partial.toObject();
        // Each given key replaces the clean value: for Missing, error takes the message and
        // variant turns null, while questions stays 0.
        for (auto it = given.begin(); it != given.end(); ++it)
            file.insert(it.key(), it.value());
        files.append(file);
    }
    return files;
}

// Parameterised over the CheckCase values below; SetUp builds the case's files before each of its
// two tests.
class CheckProgram : public testing::TestWithParam<CheckCase> {
protected:
    void SetUp() override
    {
        for (const TqmSetFile& file : GetParam().files) {
            const std::string path = folder_.Path(file.name);
            // A name ending in '/' makes a folder and its bytes go unused; the Folder case uses
            // this to give the checker something it cannot read.
            if (file.name.ends_with('/'))
                std::filesystem::create_directories(path);
            else
                WriteBytes(path, file.bytes);
        }
    }

    // Made anew for each test, so the Text and Json runs of a case see the same files and nothing
    // left by another case.
    TqmTempFolder folder_;
};

TEST_P(CheckProgram, Text)
{
    const TqmProgramRun run = RunChecker(folder_.Path(""), GetParam().arguments);
    EXPECT_EQ(run.output.toStdString(), GetParam().text);
    EXPECT_EQ(run.status, GetParam().status);
}

TEST_P(CheckProgram, Json)
{
    // --json goes before the case's options and names, so one case list serves both runs.
    std::vector<std::string> arguments{"--json"};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    const TqmProgramRun run = RunChecker(folder_.Path(""), arguments);
    // The status is checked before the output, so it is reported even when the JSON does not
    // parse.
    EXPECT_EQ(run.status, GetParam().status);
    // An empty json marks a run that checks no file, as with a bad --similar score or no file
    // named; such a run must print nothing on standard output.
    if (GetParam().json.empty()) {
        EXPECT_TRUE(run.output.isEmpty()) << run.output.toStdString();
        return;
    }
    QJsonParseError error{};
    // object() of a document that is not an object is empty, so files would read as an empty
    // array.
    const QJsonObject all = QJsonDocument::fromJson(run.output, &error).object();
    // A failed parse stops the test and shows the raw output, rather than comparing an empty
    // object.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.output.toStdString();
    const QJsonArray expected = ExpectedFiles(GetParam().json);
    // The whole array is compared at once, and QJsonObject compares by key, not by key order. On a
    // mismatch both sides are printed indented for reading.
    EXPECT_EQ(all.value("files").toArray(), expected)
        << "got:\n"
        << QJsonDocument(all.value("files").toArray()).toJson().toStdString() << "expected:\n"
        << QJsonDocument(expected).toJson().toStdString();
    // The JSON repeats the exit status at its top level, beside files.
    EXPECT_EQ(all.value("status").toInt(), GetParam().status);
}

// Two well-formed plain questions with CR LF ends, in which the checker finds nothing.
const std::string Clean = "/Geography/Paris//Capital of France?\r\n/History/1789//Year of the Bastille?\r\n";

const std::string Jorvex = "quembar trivia\r\n"
                           "/G/Paris//Capital?\r\n"
                           "~S~H2O~~What is~the formula?\r\n"
                           "/G/Paris//Capital of France?//Think\r\n"
                           "/N/1/2/3/4/5/6/7//Count?\r\n";

const std::string Duplicates = "/a/1//Capital  of France?\r\n"
                               "/x/y//Other?\r\n"
                               "/b/2//capital of FRANCE?\r\n"
                               "/c/3//Other ?\r\n"
                               "/d/4//  Capital of France?\r\n";

const std::string TwiceAsClean = R"([{"line": 1, "earlierFile": "clean.trivia", "earlierLine": 1},
                                     {"line": 3, "earlierFile": "clean.trivia", "earlierLine": 1},
                                     {"line": 5, "earlierFile": "clean.trivia", "earlierLine": 1}])";

// Three sets that share questions, repeated or in other words.
const std::string First = "/Geography/Paris//What is the capital of France?\r\n"
                          "/History/1789//In which year was the Bastille stormed?\r\n"
                          "/Geography/Rome//Which city is the capital of Italy?\r\n";
const std::string Second = "/Geo/Paris//which city is the capital of France\r\n"
                           "/History/1789//In which year was the  BASTILLE stormed?\r\n"
                           "/Music/Mozart//Who wrote the Magic Flute opera?\r\n"
                           "/Music/Mozart//Who wrote the opera The Magic Flute\r\n";
const std::string Third = "/x/y//who wrote the magic flute opera?\r\n"
                          "/x/y//What is the capital of France?\r\n";

// Answers from one to seven, a repeat, a byte that is not UTF-8.
const std::string Figures = "/Geography/Paris//Capital of France?\r\n"
                            "/History/1789/1789 apr\xe8s//Year of the Bastille?\r\n"
                            "/Geography/Rome/Roma/Rom//Capital of Italy?\r\n"
                            "/Music/1/2/3/4/5/6/7//Count to seven?\r\n"
                            "/geography/Paris//capital of FRANCE?\r\n";

// ESC, a backslash, CR, LF, a tab, DEL, the C1 control U+009B and an é.
const std::string ControlName = "a\x1b[2J\\\r\n\t\x7f\xc2\x9b\xc3\xa9.trivia";
// How the text output shows ControlName: ESC, tab, DEL and each byte of U+009B as \xNN, CR and LF
// as \r and \n, the backslash doubled, and é kept as it is.
const std::string ControlNameShown = "a\\x1b[2J\\\\\\r\\n\\x09\\x7f\\xc2\\x9b\xc3\xa9.trivia";

// Read as Windows-1252 (line 2 is no UTF-8): UTF-8 text on lines 1 and 5,
// the latter encoded twice, an entity on line 3 and a lone "&" on line 4.
const std::string GarbledWindows1252 = "/Cars/\xc5\xa0koda//Who makes the Octavia?\r\n"
                                       "/Food/Caf\xe9//Where do you drink coffee?\r\n"
                                       "/TV/Tom//Tom &amp; who?\r\n"
                                       "/Quiz/A//Q&A time?\r\n"
                                       "/Food/Caf\xc3\x83\xc2\xa9//Where is the \"Caf\xc3\x83\xc2\xa9\"?\r\n";
// Read as UTF-8: "Itâ€™s" encoded twice on line 1, entities on line 3.
const std::string GarbledUtf8 = "/Food/yes//It\xc3\xa2\xe2\x82\xac\xe2\x84\xa2s here?\r\n"
                                "/Food/Caf\xc3\xa9//Where?\r\n"
                                "/TV/x//Don&#039;t &amp; won&#039;t?\r\n";

// A line of exactly MaxLineBytes: cut at its end, the rest read on its own.
std::string CutLine(const std::string& rest)
{
    // The question takes seven bytes, the spaces pad it to MaxLineBytes, and rest follows on the
    // same line. The reader cuts after MaxLineBytes, so rest is read as the next line: a question
    // of its own in CutLine, and no question in SeveralAtOnce.
    std::string line = "/c/a//q";
    line.resize(MaxLineBytes, ' ');
    return line + rest + "\r\n";
}

// Distinct one-line questions, twelve past the limit.
constexpr int PastLimit = 12;
// MaxTriviaQuestions + PastLimit questions: the checker reads the first MaxTriviaQuestions, 65535
// by the expected text, and reports the rest as beyond the limit.
std::string FullSet()
{
    std::string bytes;
    // Counting from 1 makes each line number equal i, and the numbers keep every question
    // distinct, so no duplicates join the findings.
    for (int i = 1; i <= MaxTriviaQuestions + PastLimit; ++i)
        bytes += "/c/a//question " + std::to_string(i) + "?\r\n";
    return bytes;
}

// Only the first ten lines beyond the limit are listed, here 65536 to 65545, and the other two are
// summed up. The problem count still takes all twelve, as does the JSON count, whose lines array
// holds ten.
std::string BeyondLimitText()
{
    std::string text = "set.trivia: plain variant, 65535 questions read\n";
    for (int line = MaxTriviaQuestions + 1; line <= MaxTriviaQuestions + 10; ++line)
        text += "set.trivia:" + std::to_string(line) + ": a question beyond the limit of 65535: not read\n";
    return text + "set.trivia: and 2 more questions beyond the limit\nset.trivia: 12 problems found\n";
}

// Every case gives a Text and a Json test. In Statistics the five questions have 1, 2, 3, 7 and 1
// answers, so the mean is 14 / 5 = 2.80 and the 7 falls into more. Their lengths of 18, 21, 17, 15
// and 18 bytes give min 15, median 18, mean 89 / 5 = 17.8 and max 21.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckProgram,
    testing::Values(
        CheckCase{"Clean",
                  {{"set.trivia", Clean}},
                  {"set.trivia"},
                  0,
                  "set.trivia: plain variant, 2 questions read\n"
                  "set.trivia: no problems found\n",
                  R"([{"file": "set.trivia", "questions": 2}])"},
        CheckCase{"NotQuestions",
                  {{"set.trivia", "quembar trivia\r\n/G/Paris//Capital?\r\n\r\nrubbish\r\n/G/Paris//\r\n"}},
                  {"set.trivia"},
                  1,
                  "set.trivia: extended variant, 1 question read\n"
                  "set.trivia:4: not a question\n"
                  "set.trivia:5: not a question\n"
                  "set.trivia: 2 problems found\n",
                  R"([{"file": "set.trivia", "variant": "extended", "questions": 1,
                       "notQuestions": {"count": 2, "lines": [4, 5]}, "problems": 2}])"},
        CheckCase{"CutLine",
                  {{"set.trivia", CutLine("/d/b//r")}},
                  {"set.trivia"},
                  1,
                  "set.trivia: plain variant, 2 questions read\n"
                  "set.trivia:1: longer than 2048 bytes: cut there, the rest read as a line of its own\n"
                  "set.trivia: 1 problem found\n",
                  R"([{"file": "set.trivia", "questions": 2, "cutLines": {"count": 1, "lines": [1]},
                       "problems": 1}])"},
        CheckCase{"BeyondTheLimit",
                  {{"set.trivia", FullSet()}},
                  {"set.trivia"},
                  1,
                  BeyondLimitText(),
                  R"([{"file": "set.trivia", "questions": 65535,
                       "beyondLimit": {"count": 12, "lines": [65536, 65537, 65538, 65539, 65540,
                                                              65541, 65542, 65543, 65544, 65545]},
                       "problems": 12}])"},
        CheckCase{"Duplicates",
                  {{"set.trivia", Duplicates}},
                  {"set.trivia"},
                  1,
                  "set.trivia: plain variant, 5 questions read\n"
                  "set.trivia:1: the same question on lines 1, 3, 5\n"
                  "set.trivia: 1 problem found\n",
                  R"([{"file": "set.trivia", "questions": 5, "duplicates": [[1, 3, 5]], "problems": 1}])"},
        CheckCase{"NotJorvexCompatible",
                  {{"set.trivia", Jorvex}},
                  {"set.trivia"},
                  1,
                  "set.trivia: extended variant, 4 questions read\n"
                  "set.trivia:3: not Jorvex compatible: 2 lines\n"
                  "set.trivia:4: not Jorvex compatible: has a message\n"
                  "set.trivia:5: not Jorvex compatible: 7 answers\n"
                  "set.trivia: 3 problems found\n",
                  R"([{"file": "set.trivia", "variant": "extended", "questions": 4,
                       "notJorvexCompatible": [{"line": 3, "reasons": ["2 lines"]},
                                               {"line": 4, "reasons": ["has a message"]},
                                               {"line": 5, "reasons": ["7 answers"]}],
                       "problems": 3}])"},
        CheckCase{"JorvexLeftOut",
                  {{"set.trivia", Jorvex}},
                  {"--no-jorvex", "set.trivia"},
                  0,
                  "set.trivia: extended variant, 4 questions read\n"
                  "set.trivia: no problems found\n",
                  R"([{"file": "set.trivia", "variant": "extended", "questions": 4}])"},
        CheckCase{"SavingRefused",
                  // The longest line read whole, at the very start where no line end takes its room.
                  {{"set.trivia", "/c/a//" + std::string(MaxLineBytes - 6, 'q') + "\r\n/G/Paris//Capital?\r\n"}},
                  {"set.trivia"},
                  1,
                  "set.trivia: plain variant, 2 questions read\n"
                  "set.trivia:1: saving would be refused: question 1 makes a line of 2048 bytes; a line holds at "
                  "most 2047.\n"
                  "set.trivia: 1 problem found\n",
                  R"([{"file": "set.trivia", "questions": 2, "problems": 1,
                       "saveRefused": {"line": 1, "reason":
                         "question 1 makes a line of 2048 bytes; a line holds at most 2047."}}])"},
        CheckCase{"SeveralAtOnce",
                  {{"set.trivia", "QUEMBAR TRIVIA for the quiz\r\n/G/Paris//Capital?\r\nnonsense\r\n"
                                  "/G/Paris//CAPITAL?//Think\r\n" +
                                      CutLine("zz")}},
                  {"set.trivia"},
                  1,
                  "set.trivia: extended variant, 3 questions read\n"
                  "set.trivia:3: not a question\n"
                  "set.trivia:5: not a question\n"
                  "set.trivia:5: longer than 2048 bytes: cut there, the rest read as a line of its own\n"
                  "set.trivia:2: the same question on lines 2, 4\n"
                  "set.trivia:4: not Jorvex compatible: has a message\n"
                  "set.trivia: 5 problems found\n",
                  R"([{"file": "set.trivia", "variant": "extended", "questions": 3,
                       "notQuestions": {"count": 2, "lines": [3, 5]}, "cutLines": {"count": 1, "lines": [5]},
                       "duplicates": [[2, 4]], "notJorvexCompatible": [{"line": 4, "reasons": ["has a message"]}],
                       "problems": 5}])"},
        CheckCase{"GarbledTextInAWindows1252Set",
                  {{"set.trivia", GarbledWindows1252}},
                  {"set.trivia"},
                  1,
                  "set.trivia: plain variant, 5 questions read\n"
                  "set.trivia:1: UTF-8 text in a Windows-1252 set\n"
                  "set.trivia:5: UTF-8 text in a Windows-1252 set\n"
                  "set.trivia:5: double-encoded text (\"Caf\xc3\x83\xc2\xa9\")\n"
                  "set.trivia:3: HTML entity \"&amp;\"\n"
                  "set.trivia: 4 problems found\n",
                  R"([{"file": "set.trivia", "questions": 5, "utf8InWindows1252": [1, 5],
                       "doubleEncoded": [{"line": 5, "text": "Caf\u00c3\u00a9"}],
                       "htmlEntity": [{"line": 3, "entity": "&amp;"}], "problems": 4}])"},
        CheckCase{"GarbledTextInAUtf8Set",
                  {{"set.trivia", GarbledUtf8}},
                  {"set.trivia"},
                  1,
                  "set.trivia: plain variant, 3 questions read\n"
                  "set.trivia:1: double-encoded text (\"It\xc3\xa2\xe2\x82\xac\xe2\x84\xa2s\")\n"
                  "set.trivia:3: HTML entity \"&#039;\"\n"
                  "set.trivia: 2 problems found\n",
                  R"([{"file": "set.trivia", "questions": 3,
                       "doubleEncoded": [{"line": 1, "text": "It\u00e2\u20ac\u2122s"}],
                       "htmlEntity": [{"line": 3, "entity": "&#039;"}], "problems": 2}])"},
        CheckCase{"ControlCharactersInTheName",
                  {{ControlName, Clean}},
                  {ControlName},
                  0,
                  ControlNameShown + ": plain variant, 2 questions read\n" + ControlNameShown + ": no problems found\n",
                  R"([{"file": "a\u001b[2J\\\r\n\t\u007f\u009b\u00e9.trivia", "questions": 2}])"},
        CheckCase{"Missing",
                  {},
                  {"missing.trivia"},
                  2,
                  "missing.trivia: cannot be read: There is no such file.\n",
                  R"([{"file": "missing.trivia", "error": "There is no such file.", "variant": null}])"},
        CheckCase{"Folder",
                  {{"folder.trivia/", ""}},
                  {"folder.trivia"},
                  2,
                  "folder.trivia: cannot be read: It is not a regular file.\n",
                  R"([{"file": "folder.trivia", "error": "It is not a regular file.", "variant": null}])"},
        CheckCase{"WorstStatusOfSeveralFiles",
                  {{"clean.trivia", Clean}, {"twice.trivia", Duplicates}},
                  {"clean.trivia", "missing.trivia", "twice.trivia"},
                  2,
                  "clean.trivia: plain variant, 2 questions read\n"
                  "clean.trivia: no problems found\n"
                  "missing.trivia: cannot be read: There is no such file.\n"
                  "twice.trivia: plain variant, 5 questions read\n"
                  "twice.trivia:1: the same question on lines 1, 3, 5\n"
                  "twice.trivia:1: the same question as clean.trivia:1\n"
                  "twice.trivia:3: the same question as clean.trivia:1\n"
                  "twice.trivia:5: the same question as clean.trivia:1\n"
                  "twice.trivia: 4 problems found\n",
                  R"([{"file": "clean.trivia", "questions": 2, "sameAsEarlier": []},
                      {"file": "missing.trivia", "error": "There is no such file.", "variant": null},
                      {"file": "twice.trivia", "questions": 5, "duplicates": [[1, 3, 5]], "problems": 4,
                       "sameAsEarlier": )" +
                      TwiceAsClean + "}]"},
        CheckCase{"ProblemsWithoutUnreadableFiles",
                  {{"clean.trivia", Clean}, {"twice.trivia", Duplicates}},
                  {"clean.trivia", "twice.trivia"},
                  1,
                  "clean.trivia: plain variant, 2 questions read\n"
                  "clean.trivia: no problems found\n"
                  "twice.trivia: plain variant, 5 questions read\n"
                  "twice.trivia:1: the same question on lines 1, 3, 5\n"
                  "twice.trivia:1: the same question as clean.trivia:1\n"
                  "twice.trivia:3: the same question as clean.trivia:1\n"
                  "twice.trivia:5: the same question as clean.trivia:1\n"
                  "twice.trivia: 4 problems found\n",
                  R"([{"file": "clean.trivia", "questions": 2, "sameAsEarlier": []},
                      {"file": "twice.trivia", "questions": 5, "duplicates": [[1, 3, 5]], "problems": 4,
                       "sameAsEarlier": )" +
                      TwiceAsClean + "}]"},
        // Checked one by one, the files are not compared.
        CheckCase{"EachFileAlone",
                  {{"clean.trivia", Clean}, {"twice.trivia", Duplicates}},
                  {"--each", "clean.trivia", "twice.trivia"},
                  1,
                  "clean.trivia: plain variant, 2 questions read\n"
                  "clean.trivia: no problems found\n"
                  "twice.trivia: plain variant, 5 questions read\n"
                  "twice.trivia:1: the same question on lines 1, 3, 5\n"
                  "twice.trivia: 1 problem found\n",
                  R"([{"file": "clean.trivia", "questions": 2},
                      {"file": "twice.trivia", "questions": 5, "duplicates": [[1, 3, 5]], "problems": 1}])"},
        CheckCase{"AcrossFiles",
                  {{"a.trivia", First}, {"b.trivia", Second}, {"c.trivia", Third}},
                  {"a.trivia", "b.trivia", "c.trivia"},
                  1,
                  "a.trivia: plain variant, 3 questions read\n"
                  "a.trivia: no problems found\n"
                  "b.trivia: plain variant, 4 questions read\n"
                  "b.trivia:2: the same question as a.trivia:2\n"
                  "b.trivia: 1 problem found\n"
                  "c.trivia: plain variant, 2 questions read\n"
                  "c.trivia:1: the same question as b.trivia:3\n"
                  "c.trivia:2: the same question as a.trivia:1\n"
                  "c.trivia: 2 problems found\n",
                  R"([{"file": "a.trivia", "questions": 3, "sameAsEarlier": []},
                      {"file": "b.trivia", "questions": 4, "problems": 1,
                       "sameAsEarlier": [{"line": 2, "earlierFile": "a.trivia", "earlierLine": 2}]},
                      {"file": "c.trivia", "questions": 2, "problems": 2,
                       "sameAsEarlier": [{"line": 1, "earlierFile": "b.trivia", "earlierLine": 3},
                                         {"line": 2, "earlierFile": "a.trivia", "earlierLine": 1}]}])"},
        CheckCase{"SimilarAcrossFiles",
                  {{"a.trivia", First}, {"b.trivia", Second}},
                  {"--similar", "a.trivia", "b.trivia"},
                  1,
                  "a.trivia: plain variant, 3 questions read\n"
                  "a.trivia: no problems found\n"
                  "b.trivia: plain variant, 4 questions read\n"
                  "b.trivia:4: similar to line 3 (1.00)\n"
                  "b.trivia:2: the same question as a.trivia:2\n"
                  "b.trivia:1: similar to a.trivia:1 (0.83)\n"
                  "b.trivia: 3 problems found\n",
                  R"([{"file": "a.trivia", "questions": 3, "similar": [], "sameAsEarlier": [],
                       "similarToEarlier": []},
                      {"file": "b.trivia", "questions": 4, "problems": 3,
                       "similar": [{"line": 4, "earlierLine": 3, "score": 1}],
                       "sameAsEarlier": [{"line": 2, "earlierFile": "a.trivia", "earlierLine": 2}],
                       "similarToEarlier": [{"line": 1, "earlierFile": "a.trivia", "earlierLine": 1,
                                             "score": 0.8333}]}])"},
        CheckCase{"SimilarEachFileAlone",
                  {{"a.trivia", First}, {"b.trivia", Second}},
                  {"--similar=0.8", "--each", "a.trivia", "b.trivia"},
                  1,
                  "a.trivia: plain variant, 3 questions read\n"
                  "a.trivia: no problems found\n"
                  "b.trivia: plain variant, 4 questions read\n"
                  "b.trivia:4: similar to line 3 (1.00)\n"
                  "b.trivia: 1 problem found\n",
                  R"([{"file": "a.trivia", "questions": 3, "similar": []},
                      {"file": "b.trivia", "questions": 4, "problems": 1,
                       "similar": [{"line": 4, "earlierLine": 3, "score": 1}]}])"},
        // At 0.6 the capitals of France and Italy (four words of six) are similar too.
        CheckCase{"SimilarFromAScore",
                  {{"a.trivia", First}},
                  {"--similar=0.6", "a.trivia"},
                  1,
                  "a.trivia: plain variant, 3 questions read\n"
                  "a.trivia:3: similar to line 1 (0.67)\n"
                  "a.trivia: 1 problem found\n",
                  R"([{"file": "a.trivia", "questions": 3, "problems": 1,
                       "similar": [{"line": 3, "earlierLine": 1, "score": 0.6667}]}])"},
        CheckCase{"SimilarScoreAboveOne", {{"a.trivia", First}}, {"--similar=1.5", "a.trivia"}, 2, "", ""},
        CheckCase{"SimilarScoreZero", {{"a.trivia", First}}, {"--similar=0", "a.trivia"}, 2, "", ""},
        CheckCase{"SimilarScoreNotANumber", {{"a.trivia", First}}, {"--similar=high", "a.trivia"}, 2, "", ""},
        CheckCase{"Statistics",
                  {{"set.trivia", Figures}},
                  {"--stats", "set.trivia"},
                  1,
                  "set.trivia: plain variant, 5 questions read\n"
                  "set.trivia:1: the same question on lines 1, 5\n"
                  "set.trivia:4: not Jorvex compatible: 7 answers\n"
                  "set.trivia: 5 questions in 4 categories: Geography 2, geography 1, History 1, Music 1\n"
                  "set.trivia: answers per question: min 1, mean 2.80, max 7; 1: 2, 2: 1, 3: 1, 4: 0, 5: 0, "
                  "6: 0, more: 1\n"
                  "set.trivia: question length in bytes: min 15, median 18, mean 17.8, max 21\n"
                  "set.trivia: Jorvex compatible: 4 of 5 (80.0%)\n"
                  "set.trivia: duplicates: 1 group, 1 repeat\n"
                  "set.trivia: not valid UTF-8: 1 question\n"
                  "set.trivia: 2 problems found\n",
                  R"([{"file": "set.trivia", "questions": 5, "duplicates": [[1, 5]], "problems": 2,
                       "notJorvexCompatible": [{"line": 4, "reasons": ["7 answers"]}],
                       "statistics": {"questions": 5,
                         "categories": [{"name": "Geography", "count": 2}, {"name": "geography", "count": 1},
                                        {"name": "History", "count": 1}, {"name": "Music", "count": 1}],
                         "answers": {"min": 1, "mean": 2.8, "max": 7, "histogram": [2, 1, 1, 0, 0, 0, 1]},
                         "questionBytes": {"min": 15, "median": 18, "mean": 17.8, "max": 21},
                         "jorvexCompatible": 4, "duplicates": {"groups": 1, "repeats": 1},
                         "similarQuestions": null, "notUtf8": 1}}])"},
        CheckCase{"StatisticsWithSimilar",
                  {{"b.trivia", Second}},
                  {"--stats", "--similar", "--no-jorvex", "b.trivia"},
                  1,
                  "b.trivia: plain variant, 4 questions read\n"
                  "b.trivia:4: similar to line 3 (1.00)\n"
                  "b.trivia: 4 questions in 3 categories: Music 2, Geo 1, History 1\n"
                  "b.trivia: answers per question: min 1, mean 1.00, max 1; 1: 4, 2: 0, 3: 0, 4: 0, 5: 0, "
                  "6: 0, more: 0\n"
                  "b.trivia: question length in bytes: min 32, median 35, mean 35.5, max 40\n"
                  "b.trivia: Jorvex compatible: 4 of 4 (100.0%)\n"
                  "b.trivia: duplicates: 0 groups, 0 repeats\n"
                  "b.trivia: similar to an earlier question: 1 question\n"
                  "b.trivia: not valid UTF-8: 0 questions\n"
                  "b.trivia: 1 problem found\n",
                  R"([{"file": "b.trivia", "questions": 4, "problems": 1,
                       "similar": [{"line": 4, "earlierLine": 3, "score": 1}],
                       "statistics": {"questions": 4,
                         "categories": [{"name": "Music", "count": 2}, {"name": "Geo", "count": 1},
                                        {"name": "History", "count": 1}],
                         "answers": {"min": 1, "mean": 1, "max": 1, "histogram": [4, 0, 0, 0, 0, 0, 0]},
                         "questionBytes": {"min": 32, "median": 35, "mean": 35.5, "max": 40},
                         "jorvexCompatible": 4, "duplicates": {"groups": 0, "repeats": 0},
                         "similarQuestions": 1, "notUtf8": 0}}])"},
        CheckCase{"NoFileNamed", {}, {}, 2, "", ""}),
    CaseName);

// A name that is not UTF-8 cannot travel as a QString, so the shell hands
// the checker the bytes, from the folder's listing.
TqmProgramRun RunCheckerOnEveryFile(const std::string& folder, const QStringList& options)
{
    // In sh -c, the word after the script becomes $0. The script therefore runs the checker with
    // the options in "$@" and the folder's names from *, passed as raw bytes. exec makes the
    // checker's output and status the run's own.
    return RunProgram(QStringLiteral("/bin/sh"), folder,
                      QStringList{"-c", R"(exec "$0" "$@" *)", QStringLiteral(CHECKER_PROGRAM)} + options);
}

// A set whose name has a byte that is not UTF-8, holding the clean questions and checked by each
// test below through a shell glob.
class CheckNameNotUtf8 : public testing::Test {
protected:
    // The byte 0xff never occurs in UTF-8, so this name cannot become a QString without loss.
    void SetUp() override { WriteBytes(folder_.Path("") + "/b\xff.trivia", Clean); }

    TqmTempFolder folder_;
};

TEST_F(CheckNameNotUtf8, TextShowsTheByte)
{
    const TqmProgramRun run = RunCheckerOnEveryFile(folder_.Path(""), {});
    // The text shows the byte escaped as \xff and the rest of the name as it is.
    EXPECT_EQ(run.output.toStdString(), "b\\xff.trivia: plain variant, 2 questions read\n"
                                        "b\\xff.trivia: no problems found\n");
    EXPECT_EQ(run.status, 0);
}

TEST_F(CheckNameNotUtf8, JsonCarriesTheBytes)
{
    const TqmProgramRun run = RunCheckerOnEveryFile(folder_.Path(""), {"--json"});
    const QJsonArray files = QJsonDocument::fromJson(run.output).object().value("files").toArray();
    // Exactly one entry shows that the glob matched only the one file.
    ASSERT_EQ(files.size(), 1) << run.output.toStdString();
    // In JSON the byte that is not UTF-8 turns into U+FFFD, the replacement character, while
    // nameHex keeps the name's exact bytes beside it.
    EXPECT_EQ(files[0].toObject().value("file"), QString::fromUtf8("b\uFFFD.trivia"));
    EXPECT_EQ(files[0].toObject().value("nameHex"), "62ff2e747269766961");
    // A name that is not UTF-8 is no problem in itself: the set is clean, so the status stays 0.
    EXPECT_EQ(run.status, 0);
}

}  // namespace
