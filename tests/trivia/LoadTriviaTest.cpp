/*
 * Checks how trivia files are parsed line by line and loaded into a question list. Parameterised
 * suites run every parse case through both parsers, check the 65535-question limit on loads and
 * appends, and compare the cut and skipped line numbers a load reports. Sources that could block
 * or never end are loaded in a forked child that sends its result back through a pipe, so a hang
 * turns into a failed test after a timeout.
 */
#include "TriviaLineParser.h"
#include "TriviaTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <csignal>
#include <functional>
#include <set>
#include <sstream>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct ParseCase {
    const char* name;
    std::string line;
    bool extended;
    bool kept;
    std::string category;
    std::string question;
    std::vector<std::string> answers;
    std::string message;
    char delimiter;
};

// Builds a case whose line must give no question; its other fields are never compared, because the
// test moves on once the parse returns null.
ParseCase Dropped(const char* name, std::string line, bool extended)
{
    return ParseCase{name, std::move(line), extended, false, "", "", {}, "", 0};
}

class ParseLineCases : public testing::TestWithParam<ParseCase> {};

// The fast parser and the reference parser alike.
TEST_P(ParseLineCases, Parse)
{
    const ParseCase& c = GetParam();
    // Both parsers must make the same keep-or-drop decision, give the same parts as a question
    // built by hand, and report the same delimiter.
    for (const auto parse : {ParseTriviaLine, ParseReferenceTriviaLine}) {
        const auto q = parse(c.line, c.extended);
        ASSERT_EQ(q != nullptr, c.kept);
        if (!q)
            continue;
        EXPECT_EQ(Describe(*q), Describe(*MakeQuestion(c.category, c.question, c.answers, c.message)));
        EXPECT_EQ(q->Delimiter, c.delimiter);
    }
}

// In extended mode the first byte is the delimiter. In the ~Science~ example the answers run up to
// the doubled ~, a single ~ inside the question becomes a line break, and the text after the next
// doubled ~ is the message. Plain mode keeps delimiters in the question as text, turns DEL into a
// break, and reports DEL as its delimiter.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseLineCases,
    testing::Values(
        ParseCase{"PlainExample",
                  "/Geography/Paris//Capital of France?",
                  false,
                  true,
                  "Geography",
                  "Capital of France?",
                  {"Paris"},
                  "",
                  '\x7f'},
        ParseCase{"ExtendedExample",
                  "~Science~H2O~water~~What is~the formula?~~Think chemistry",
                  true,
                  true,
                  "Science",
                  "What is\nthe formula?",
                  {"H2O", "water"},
                  "Think chemistry",
                  '~'},
        ParseCase{"EmptyCategoryPlain", "/ /Paris//Capital?", false, true, "", "Capital?", {"Paris"}, "", '\x7f'},
        ParseCase{"EmptyCategoryExtended", "/ /Paris//Capital?", true, true, "", "Capital?", {"Paris"}, "", '/'},
        ParseCase{"PlainKeepsDelimitersAsTextAndBreaksAtDel",
                  "/Cat/A//What//is\x7fthis",
                  false,
                  true,
                  "Cat",
                  "What//is\nthis",
                  {"A"},
                  "",
                  '\x7f'},
        ParseCase{
            "ExtendedTakesTheMessage", "/Cat/A//What//is\x7fthis", true, true, "Cat", "What", {"A"}, "is\x7fthis", '/'},
        ParseCase{
            "AnswersTrimmedAndEmptyOnesDropped", "/ Cat / a / /b //  Q  ", true, true, "Cat", "Q", {"a", "b"}, "", '/'},
        ParseCase{"MessageTakesTheRest", "/C/A//Q//x//y/", true, true, "C", "Q", {"A"}, "x//y/", '/'},
        ParseCase{"MessageAfterAQuestionThatStartsWithABreak", "/C/A///Q//M", true, true, "C", "\nQ", {"A"}, "M", '/'},
        Dropped("NothingAfterTheDoubleDelimiter", "/Cat/A//", true), Dropped("BlankQuestion", "/Cat/A// \x01 ", false),
        Dropped("QuestionWithoutAnswer", "/Cat///Q", true), Dropped("NoDelimiterFirst", "Hello/World//Q", false),
        Dropped("TabDelimiterLosesEmptyCategory", "\t \tParis\t\tCapital?", true), Dropped("OneByte", "/", false),
        Dropped("TwoDelimiters", "//", true), Dropped("LineEndsOnly", "\r\n\r\n", true)),
    CaseName);

class LoadTriviaTest : public testing::Test {
protected:
    // Rewrites set.txt on every call and loads it into list_, replacing the list unless append is
    // set.
    TqmLoadResult LoadBytes(const std::string& bytes, bool append = false)
    {
        const std::string path = folder_.Path("set.txt");
        WriteBytes(path, bytes);
        return LoadTrivia(list_, TFileName(path), append);
    }

    std::vector<std::string> Questions() const
    {
        std::vector<std::string> texts;
        for (const auto& q : list_)
            texts.emplace_back(q->Question());
        return texts;
    }

    TqmTempFolder folder_;
    TqmQuestionList list_;
};

TEST_F(LoadTriviaTest, MissingFileLeavesTheListAlone)
{
    list_.push_back(MakeQuestion("", "kept", {"a"}));
    WriteBytes(folder_.Path("set.txt"), "/C/A//Q\r\n");
    // Because set.txt is a regular file, the last path names nothing; all three paths must count
    // as missing and leave the kept question alone.
    for (const std::string& path :
         {folder_.Path("missing.txt"), folder_.Path("no folder/set.txt"), folder_.Path("set.txt/below a file")}) {
        const TqmLoadResult result = LoadTrivia(list_, TFileName(path), false);
        EXPECT_EQ(result.status, TqmLoadStatus::Missing) << path;
        EXPECT_FALSE(result.stamp.exists) << path;
        ASSERT_EQ(Questions(), std::vector<std::string>{"kept"});
    }
}

// The words stand in messages and logs, where two statuses must not read alike.
TEST(LoadStatus, EachIsDescribedInWordsOfItsOwn)
{
    // insert returns false for a duplicate, so any two statuses described with the same words
    // fail.
    std::set<std::string_view> seen;
    for (const TqmLoadStatus status :
         {TqmLoadStatus::Missing, TqmLoadStatus::NotOpened, TqmLoadStatus::Partial, TqmLoadStatus::Whole}) {
        const std::string_view words = DescribeLoadStatus(status);
        EXPECT_FALSE(words.empty());
        EXPECT_TRUE(seen.insert(words).second) << words;
    }
}

TEST_F(LoadTriviaTest, StampIsTheFileAsRead)
{
    const TqmLoadResult result = LoadBytes("/C/A//Q\r\n");
    EXPECT_EQ(result.status, TqmLoadStatus::Whole);
    EXPECT_TRUE(result.stamp.exists);
    EXPECT_EQ(result.stamp.size, 9);
    EXPECT_EQ(result.stamp, FileStampOf(TFileName(folder_.Path("set.txt"))));
    EXPECT_FALSE(FileStampOf(TFileName(folder_.Path("missing.txt"))).exists);
}

TEST_F(LoadTriviaTest, HeaderInCapitalsAfterOtherWordsMakesTheFileExtended)
{
    // The line that names the format yields no question. In the next line a single / breaks the
    // question, and the text after the doubled / becomes the message.
    const TqmLoadResult result = LoadBytes("Saved by QUEMBAR TRIVIA 1.2\r\n/C/A//Line 1/line 2//Hint\r\n");
    EXPECT_EQ(result.status, TqmLoadStatus::Whole);
    ASSERT_EQ(list_.size(), 1u);
    EXPECT_EQ(Describe(*list_[0]), Describe(*MakeQuestion("C", "Line 1\nline 2", {"A"}, "Hint")));
}

TEST_F(LoadTriviaTest, HeaderOnlyCountsOnTheFirstLine)
{
    // On line two the lowercase words are no header and give no question, so the last line is read
    // plainly and its doubled ~ stays inside the question.
    LoadBytes("/Geo/PARIS//Capital\r\nquembar trivia//x/y//z\r\n~X~Y~~Z~~M\r\n");
    ASSERT_EQ(list_.size(), 2u);
    EXPECT_EQ(Describe(*list_[0]), Describe(*MakeQuestion("Geo", "Capital", {"PARIS"})));
    EXPECT_EQ(Describe(*list_[1]), Describe(*MakeQuestion("X", "Z~~M", {"Y"})));
}

TEST_F(LoadTriviaTest, EveryKindOfLineEndReadsTheSame)
{
    // Any run of CR and LF, even one with a space between, separates the two questions, and the
    // last line needs no end.
    for (const std::string end : {"\r\n", "\r", "\n", "\n\n\r\r", "\r\n \r\n"}) {
        for (const std::string last : {"", "\r\n"}) {
            LoadBytes("/C/A//Q1" + end + "/C/A//Q2" + last);
            EXPECT_EQ(Questions(), (std::vector<std::string>{"Q1", "Q2"}));
        }
    }
}

TEST_F(LoadTriviaTest, LongLineSplitsIntoPiecesTakenApartOnTheirOwn)
{
    // The 2048th byte ends the first piece; the rest starts with its own delimiter.
    const std::string first = "/C/A//" + std::string(2042, 'q');
    // Together with the 6 bytes of /C/A//, the q run fills 2048 bytes exactly, so this text,
    // though on the same line, becomes a question of its own.
    const std::string second = "~D~B~~tail";
    LoadBytes(first + second + "\r\n");
    ASSERT_EQ(list_.size(), 2u);
    EXPECT_EQ(list_[0]->Question(), std::string(2042, 'q'));
    EXPECT_EQ(list_[1]->Question(), "tail");
}

TEST_F(LoadTriviaTest, AppendKeepsTheListAndTellsTheFirstNew)
{
    list_.push_back(MakeQuestion("", "old", {"a"}));
    const TqmLoadResult result = LoadBytes("/C/A//new 1\r\n/C/A//new 2\r\n", true);
    // firstNew is the index of the first appended question; a plain load replaces the list, so it
    // is 0 there.
    EXPECT_EQ(result.firstNew, 1);
    EXPECT_EQ(Questions(), (std::vector<std::string>{"old", "new 1", "new 2"}));

    const TqmLoadResult replaced = LoadBytes("/C/A//only\r\n", false);
    EXPECT_EQ(replaced.firstNew, 0);
    EXPECT_EQ(Questions(), std::vector<std::string>{"only"});
}

struct LimitCase {
    const char* name;
    int before;        // questions in the list before an append
    int inFile;        // valid questions in the file
    std::string tail;  // what follows them
    int added;
    bool complete;
};

class LoadLimit : public LoadTriviaTest, public testing::WithParamInterface<LimitCase> {};

TEST_P(LoadLimit, StopsAt65535AndSaysSoOnlyWhenMoreWasLeft)
{
    const LimitCase& c = GetParam();
    for (int i = 0; i < c.before; ++i)
        list_.push_back(MakeQuestion("", "old", {"a"}));
    std::string bytes;
    for (int i = 0; i < c.inFile; ++i)
        bytes += "/C/A//Q" + std::to_string(i) + "\r\n";
    const TqmLoadResult result = LoadBytes(bytes + c.tail, true);
    EXPECT_EQ(result.firstNew, c.before);
    EXPECT_EQ(static_cast<int>(list_.size()), c.before + c.added);
    EXPECT_EQ(result.status, c.complete ? TqmLoadStatus::Whole : TqmLoadStatus::Partial);
    EXPECT_EQ(result.problem.empty(), c.complete);
    if (c.added > 0) {
        // The questions added are the file's first ones, in order, so the last one is numbered
        // added minus one.
        EXPECT_EQ(list_.back()->Question(), "Q" + std::to_string(c.added - 1));
    }
}

// The limit applies to the whole list. Lines past it that hold no question leave the load Whole,
// while a further valid question makes it Partial. An append finding fewer free places than valid
// questions is Partial too: 65534 before and 3 in the file lets one in.
INSTANTIATE_TEST_SUITE_P(Cases, LoadLimit,
                         testing::Values(LimitCase{"ExactlyFull", 0, 65535, "\r\n", 65535, true},
                                         LimitCase{"FullThenInvalidLines", 0, 65535, "junk\r\n/C/A//\r\n", 65535, true},
                                         LimitCase{"OneTooMany", 0, 65535, "junk\r\n/C/A//more\r\n", 65535, false},
                                         LimitCase{"AppendFillsTheLastPlace", 65534, 3, "", 1, false},
                                         LimitCase{"AppendIntoAFullList", 65535, 1, "", 0, false},
                                         LimitCase{"AppendNothingValidIntoAFullList", 65535, 0, "junk\r\n", 0, true}),
                         CaseName);

// What a load told, gathered in a child process, so that a load that never
// returns fails the test instead of hanging it.
struct LoadOutcome {
    // Stays false unless the child's output ends and it exits with 0, so a timeout or a failed
    // pipe, privilege drop or write all read as a load that never returned.
    bool returned = false;
    TqmLoadStatus status = TqmLoadStatus::Missing;
    std::size_t questions = 0;
    std::size_t cutLines = 0;
    std::size_t skippedLines = 0;
    std::string problem;
};

// The child loads into a one-question list and writes the status, the list size, the cut and
// skipped counts and the problem text, separated by spaces. The parent reads until end of file,
// waiting at most ten seconds for each read. It then kills and reaps the child, so waitpid cannot
// block on one that hung, and parses the text back.
LoadOutcome LoadInChild(const std::string& path, bool asNobody)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(channel[0]);
        // File permission bits do not bar root, so the permission case drops to another user and
        // group. The group goes first, because after setuid a non-root process cannot change it.
        if (asNobody && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        TqmQuestionList list;
        list.push_back(MakeQuestion("", "old", {"a"}));
        const TqmLoadResult r = LoadTrivia(list, TFileName(path), false);
        const std::string text = std::to_string(static_cast<int>(r.status)) + " " + std::to_string(list.size()) + " " +
                                 std::to_string(r.cutLineCount) + " " + std::to_string(r.skippedLineCount) + " " +
                                 r.problem;
        const bool sent = ::write(channel[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::_exit(sent ? 0 : 4);
    }
    ::close(channel[1]);
    LoadOutcome outcome;
    pollfd wait{channel[0], POLLIN, 0};
    std::string text;
    char buffer[512];
    for (;;) {
        if (::poll(&wait, 1, 10000) <= 0)
            break;  // ten seconds without a word: the load hangs
        const ssize_t got = ::read(channel[0], buffer, sizeof buffer);
        // Reading nothing means the child's end of the pipe is closed; this counts as returned
        // only if the exit status checked below is 0.
        if (got <= 0) {
            outcome.returned = true;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    ::kill(pid, SIGKILL);
    int exit = 0;
    ::waitpid(pid, &exit, 0);
    std::istringstream in(text);
    int status = 0;
    in >> status >> outcome.questions >> outcome.cutLines >> outcome.skippedLines;
    outcome.status = static_cast<TqmLoadStatus>(status);
    // The problem text is everything after the fourth number and may hold spaces; when it is
    // empty, getline fails and problem stays empty.
    std::getline(in >> std::ws, outcome.problem);
    outcome.returned = outcome.returned && WIFEXITED(exit) && WEXITSTATUS(exit) == 0;
    return outcome;
}

struct SourceCase {
    const char* name;
    std::function<std::string(const TqmTempFolder&)> make;  // the name to load
    bool asNobody;
    TqmLoadStatus status;
    std::size_t questions;  // in the list afterwards; it held one before
    std::size_t cutLines;
    std::size_t skippedLines;
    std::string problem;  // a part of the problem text
};

// Also opens the folder to every user, so that in the permission case only the file's own mode
// stops the read.
std::string MakeFile(const TqmTempFolder& folder, const std::string& bytes, mode_t mode = 0644)
{
    const std::string path = folder.Path("set.txt");
    WriteBytes(path, bytes);
    ::chmod(path.c_str(), mode);
    ::chmod(folder.Path("").c_str(), 0755);
    return path;
}

class LoadSources : public testing::TestWithParam<SourceCase> {};

TEST_P(LoadSources, ReturnAndTellWhatTheyHold)
{
    const SourceCase& c = GetParam();
    TqmTempFolder folder;
    const std::string path = c.make(folder);
    ASSERT_FALSE(path.empty());
    const LoadOutcome outcome = LoadInChild(path, c.asNobody);
    // A load that blocked or never ended fails here, without running the other checks.
    ASSERT_TRUE(outcome.returned);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.questions, c.questions);
    EXPECT_EQ(outcome.cutLines, c.cutLines);
    EXPECT_EQ(outcome.skippedLines, c.skippedLines);
    EXPECT_NE(outcome.problem.find(c.problem), std::string::npos) << outcome.problem;
    // find of an empty string always succeeds, so this check is the one that requires a clean load
    // to report no problem.
    EXPECT_EQ(outcome.problem.empty(), c.problem.empty()) << outcome.problem;
}

constexpr char NotRegular[] = "not a regular file";

// Each source that is not a regular file must be refused without reading, and the question placed
// before must stay. A FIFO without a writer can block an open for reading, /dev/zero never ends,
// and a link must be followed to its FIFO.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadSources,
    testing::Values(
        SourceCase{"FifoWithoutWriter", [](const TqmTempFolder& folder) { return MakeFifo(folder.Path("fifo")); },
                   false, TqmLoadStatus::NotOpened, 1, 0, 0, NotRegular},
        SourceCase{
            "LinkToAFifo",
            [](const TqmTempFolder& folder) { return MakeLink(MakeFifo(folder.Path("fifo")), folder.Path("link")); },
            false, TqmLoadStatus::NotOpened, 1, 0, 0, NotRegular},
        SourceCase{"Folder", [](const TqmTempFolder& folder) { return folder.Path(""); }, false,
                   TqmLoadStatus::NotOpened, 1, 0, 0, NotRegular},
        SourceCase{"EndlessDevice", [](const TqmTempFolder&) { return std::string("/dev/zero"); }, false,
                   TqmLoadStatus::NotOpened, 1, 0, 0, NotRegular},
        SourceCase{"Socket", [](const TqmTempFolder& folder) { return BindSocket(folder.Path("socket")); }, false,
                   TqmLoadStatus::NotOpened, 1, 0, 0, NotRegular},
        SourceCase{"NoPermission", [](const TqmTempFolder& folder) { return MakeFile(folder, "/C/A//Q\r\n", 0); }, true,
                   TqmLoadStatus::NotOpened, 1, 0, 0, "Permission denied"},
        SourceCase{"CutLines",
                   [](const TqmTempFolder& folder) {
                       // The long line counts once as cut and once as skipped, so three questions
                       // come out. In the next case, junk and a /C/A// with nothing after it are
                       // skipped, but the blank line is not.
                       return MakeFile(folder, "/C/A//Q\r\n/C/A//" + std::string(3000, 'q') + "\r\n/C/A//R\r\n");
                   },
                   // The piece after the cut makes no question of its own.
                   false, TqmLoadStatus::Whole, 3, 1, 1, ""},
        SourceCase{"LinesThatAreNoQuestions",
                   [](const TqmTempFolder& folder) { return MakeFile(folder, "junk\r\n/C/A//Q\r\n\r\n/C/A//\r\n"); },
                   false, TqmLoadStatus::Whole, 1, 0, 2, ""}),
    CaseName);

struct ReportCase {
    const char* name;
    std::string bytes;
    std::size_t cutCount;
    std::vector<std::size_t> cutLines;
    std::size_t skippedCount;
    std::vector<std::size_t> skippedLines;
};

class LoadReports : public LoadTriviaTest, public testing::WithParamInterface<ReportCase> {};

TEST_P(LoadReports, CutAndSkippedLinesByTheirNumbers)
{
    const ReportCase& c = GetParam();
    const TqmLoadResult result = LoadBytes(c.bytes);
    EXPECT_EQ(result.status, TqmLoadStatus::Whole);
    EXPECT_EQ(result.cutLineCount, c.cutCount);
    EXPECT_EQ(result.cutLines, c.cutLines);
    EXPECT_EQ(result.skippedLineCount, c.skippedCount);
    EXPECT_EQ(result.skippedLines, c.skippedLines);
}

std::string Repeat(const std::string& text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

// This line is 2106 bytes, 58 past the 2048 limit, so each copy is cut once and its remainder is
// skipped.
const std::string Long = "/C/A//" + std::string(2100, 'q');

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadReports,
    testing::Values(ReportCase{"Clean", "quembar trivia\r\n/C/A//Q\r\n\r\n  \t\r\n/C/A//R", 0, {}, 0, {}},
                    ReportCase{"CrLfEnds", "/C/A//Q\r\njunk\r\n\r\n" + Long + "\r\nx\r\n", 1, {4}, 3, {2, 4, 5}},
                    ReportCase{"CrEnds", "/C/A//Q\rjunk\r\r" + Long + "\rx\r", 1, {4}, 3, {2, 4, 5}},
                    ReportCase{"LfEnds", "/C/A//Q\njunk\n\n" + Long + "\nx\n", 1, {4}, 3, {2, 4, 5}},
                    ReportCase{"BlankLinesCountAsLines", "\n\r\n\r\rjunk\n \n\n" + Long, 1, {8}, 2, {5, 8}},
                    ReportCase{"HeaderLineIsNoSkippedLine", "Quembar Trivia\r\n~C~A~~Q\r\n", 0, {}, 0, {}},
                    ReportCase{"LineOfExactlyTheLimitIsWhole", std::string(2048, 'x') + "\n/C/A//Q", 0, {}, 1, {1}},
                    ReportCase{"FirstTenNumbersAndTheFullCount",
                               Repeat("junk\n" + Long + "\n", 12),
                               12,
                               {2, 4, 6, 8, 10, 12, 14, 16, 18, 20},
                               24,
                               {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}),
    CaseName);

TEST_F(LoadTriviaTest, ReadErrorIsReported)
{
    // Reading a process's own memory at offset 0 fails with an I/O error.
    const TqmLoadResult result = LoadTrivia(list_, TFileName("/proc/self/mem"), false);
    // The open succeeds but the read fails, so the status is Partial and the problem text names a
    // read error.
    EXPECT_EQ(result.status, TqmLoadStatus::Partial);
    EXPECT_NE(result.problem.find("read error"), std::string::npos) << result.problem;
}

}  // namespace
