// Saving that fails must leave the old file as it was and say why.
#include "TriviaTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// This is a valid record line ending in CR LF. Every fault test starts with it in set.txt and
// compares against it to show a failed save left the bytes as they were.
constexpr char OldContent[] = "/ /old//kept\r\n";

// Runs body in a child process and returns its exit code (-1 when it died).
int RunInChild(const std::function<int()>& body)
{
    // The child runs body and leaves through _exit with its result. If body throws, the result
    // stays 100. _exit skips exit handlers and does not flush the stdio buffers copied from the
    // parent.
    const pid_t pid = ::fork();
    if (pid == 0) {
        int code = 100;
        try {
            code = body();
        } catch (...) {
        }
        ::_exit(code);
    }
    // waitpid blocks until the child ends. A child that did not exit normally, for example one
    // killed by a signal, is reported as -1.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// 0 when SaveTrivia raised the save error naming the file, 1 when it succeeded.
int SaveAndClassify(const TqmQuestionList& list, const std::string& path)
{
    try {
        SaveTrivia(list, TFileName(path));
        return 1;
    } catch (const ETriviaError& error) {
        // The result is 2 when the error does not name the file. Any other exception propagates to
        // RunInChild, which turns it into 100.
        return std::string(error.what()).find(path) != std::string::npos ? 0 : 2;
    }
}

bool DropToNobody()
{
    // The group must be changed first: once the user id is dropped, the process may no longer
    // change its group.
    return ::setgid(65534) == 0 && ::setuid(65534) == 0;
}

class SaveFaultTest : public testing::Test {
protected:
    // Every test in the fixture starts with set.txt holding OldContent.
    void SetUp() override { WriteBytes(path_, OldContent); }

    // The error's message, or empty when nothing was raised.
    std::string SaveError(const TqmQuestionList& list, const std::string& path)
    {
        try {
            SaveTrivia(list, TFileName(path));
        } catch (const ETriviaError& error) {
            return error.what();
        }
        return {};
    }

    // The folder holds only the old file: no temporary file was left behind.
    void ExpectOldFileAlone(bool oldContent = true)
    {
        if (oldContent) {
            EXPECT_EQ(ReadBytes(path_), OldContent);
        }
        // Hidden entries are listed too, so a leftover dot-file would show. The folder name is
        // decoded with QFile::decodeName to match how the file system spells names. Exactly one
        // entry, "set.txt", must remain.
        const QDir dir(QFile::decodeName(QByteArray::fromStdString(folder_.Path(""))));
        EXPECT_EQ(dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"set.txt"});
    }

    TqmTempFolder folder_;
    // path_ is declared after folder_ and so is initialized after it. Swapping the two
    // declarations would call Path on a folder not yet built.
    std::string path_ = folder_.Path("set.txt");
};

TqmQuestionList SmallSet()
{
    // A single question. Written out, it is "/C/A//new" plus CR LF, 11 bytes, as the in-place test
    // expects.
    return MakeList({*MakeQuestion("C", "new", {"A"})});
}

// A set whose file outgrows the small size limits below.
constexpr int BigSetSize = 200;

// Questions differ only in their number, so index 0, with one digit, gives the shortest line.
TqmQuestionPtr BigSetQuestion(int i)
{
    return MakeQuestion("Category", "Question number " + std::to_string(i), {"Answer"});
}

TqmQuestionList BigSet()
{
    TqmQuestionList big;
    for (int i = 0; i < BigSetSize; ++i)
        big.push_back(BigSetQuestion(i));
    return big;
}

// The first line is the shortest, so the file is at least this long.
std::size_t BigSetMinimumBytes()
{
    // The line for question 0 is "/Category/Answer//Question number 0", 35 bytes. So the set needs
    // at least 35 × 200 = 7000 bytes, without counting line ends, which is more than both limits
    // below.
    return FormatTriviaLine(*BigSetQuestion(0), '/').size() * BigSetSize;
}

TEST_F(SaveFaultTest, UncreatableFileRaisesItsName)
{
    // The first path lies in a folder that does not exist. The second treats set.txt as a folder.
    // Each message must quote the path exactly, and nothing may appear in the folder.
    for (const std::string& path : {folder_.Path("no folder/set.txt"), path_ + "/below a file"}) {
        const std::string message = SaveError(SmallSet(), path);
        EXPECT_NE(message.find("\"" + path + "\""), std::string::npos) << message;
    }
    ExpectOldFileAlone();
}

TEST_F(SaveFaultTest, UnwritableFolderAndFileKeepTheOldFile)
{
    // Only root can drop to another user. The folder stays root's with 0755, and the file gets
    // 0644. The child's user can then neither make a new file beside set.txt nor write into it.
    // Result 0 means SaveTrivia raised an error that names the file.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to drop to another user";
    ASSERT_EQ(::chmod(folder_.Path("").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(path_.c_str(), 0644), 0);
    const int code = RunInChild([&] { return DropToNobody() ? SaveAndClassify(SmallSet(), path_) : 3; });
    EXPECT_EQ(code, 0);
    ExpectOldFileAlone();
}

// Here the file itself is writable (0666) while the folder still takes no new file. The save
// succeeds (result 1) and the file holds the new line alone.
TEST_F(SaveFaultTest, UnwritableFolderWritesTheFileInPlace)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to drop to another user";
    ASSERT_EQ(::chmod(folder_.Path("").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(path_.c_str(), 0666), 0);
    const int code = RunInChild([&] { return DropToNobody() ? SaveAndClassify(SmallSet(), path_) : 3; });
    EXPECT_EQ(code, 1);
    EXPECT_EQ(ReadBytes(path_), "/C/A//new\r\n");
}

// A 4096-byte file size limit is below the 7000 bytes the set needs, so a write fails partway.
// Ignoring SIGXFSZ makes the write return an error instead of the signal ending the child. The
// failure must be raised with the file's name, and no temporary file or changed content may
// remain.
TEST_F(SaveFaultTest, ShortWriteIsRaisedAndKeepsTheOldFile)
{
    const TqmQuestionList big = BigSet();
    constexpr rlim_t SizeLimit = 4096;
    ASSERT_GT(BigSetMinimumBytes(), SizeLimit);
    const int code = RunInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{SizeLimit, SizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return SaveAndClassify(big, path_);
    });
    EXPECT_EQ(code, 0);
    ExpectOldFileAlone();
}

// The category uses every candidate, so the save must fall back to a byte outside the list. The
// question has two lines, so its line holds delimiters between them. The set reads back unchanged,
// and the loaded record's Delimiter shows the byte chosen: '"'.
TEST_F(SaveFaultTest, AllCandidatesTakenFallsBackToAnotherByte)
{
    const auto& candidates = DelimiterCandidates();
    const auto list = MakeList({*MakeQuestion(std::string(candidates.begin(), candidates.end()), "Q\nR", {"A"})});
    SaveTrivia(list, TFileName(path_));
    TqmQuestionList back;
    LoadTrivia(back, TFileName(path_), false);
    EXPECT_EQ(DescribeAll(back), DescribeAll(list));
    EXPECT_EQ(back[0]->Delimiter, '"');
}

// The second category holds every byte from 33 to 255, so no delimiter is left. The message counts
// questions from 1, and the first, writable question does not let the save go ahead.
TEST_F(SaveFaultTest, NoFreeByteRaisesTheQuestionNumber)
{
    std::string everyByte;
    for (int code = 33; code <= 255; ++code)
        everyByte += static_cast<char>(code);
    const auto list = MakeList({*MakeQuestion("C", "fine", {"A"}), *MakeQuestion(everyByte, "Q", {"A"})});
    const std::string message = SaveError(list, path_);
    EXPECT_NE(message.find("question 2 "), std::string::npos) << message;
    ExpectOldFileAlone();
}

// The record "/ /A//" (6 bytes) plus 2041 question bytes is 2047 bytes long.
TEST_F(SaveFaultTest, RecordLongerThanTheReaderTakesIsRefused)
{
    // "/ /A//" and the question: a 2047-byte record after a line end still reads back whole.
    const auto fits = MakeList({*MakeQuestion("", "short", {"A"}), *MakeQuestion("", std::string(2041, 'q'), {"A"})});
    SaveTrivia(fits, TFileName(path_));
    TqmQuestionList back;
    LoadTrivia(back, TFileName(path_), false);
    EXPECT_EQ(DescribeAll(back), DescribeAll(fits));

    // The first save replaced set.txt, so OldContent is written again for ExpectOldFileAlone to
    // check.
    WriteBytes(path_, OldContent);
    // The line is "/ /A//" (6 bytes), 2038 question bytes and "//hi" (4 bytes), 2048 bytes in all.
    // That is one more than the length that still read back, so the message names question 2 and
    // the number 2048.
    const auto tooLong =
        MakeList({*MakeQuestion("", "short", {"A"}), *MakeQuestion("", std::string(2038, 'q'), {"A"}, "hi")});
    const std::string message = SaveError(tooLong, path_);
    EXPECT_NE(message.find("question 2 "), std::string::npos) << message;
    EXPECT_NE(message.find("2048"), std::string::npos) << message;
    ExpectOldFileAlone();
}

// One row of the refusal table. When questions is null, the test saves SmallSet.
struct RefusalCase {
    const char* name;
    std::function<TqmQuestionList()> questions;
    // Makes the target in the folder and returns its name; empty when the
    // system does not allow making it here.
    std::function<std::string(const TqmTempFolder&)> target;
    std::string cause;  // a part of the message
};

// The first question is always writable, so every cause tested here has to be found in question 2.
TqmQuestionList SecondQuestion(std::string category, std::string question, std::vector<std::string> answers,
                               std::string message = {})
{
    TqmQuestionList list;
    list.push_back(MakeQuestion("C", "fine", {"A"}));
    list.push_back(MakeQuestion(std::move(category), std::move(question), std::move(answers), std::move(message)));
    return list;
}

std::string OldFile(const TqmTempFolder& folder)
{
    return folder.Path("set.txt");
}

class SaveRefusals : public SaveFaultTest, public testing::WithParamInterface<RefusalCase> {};

// The expected message has the form "Cannot save "<target>": <cause>". The cause must be found
// without anything in the folder changing.
TEST_P(SaveRefusals, NothingWrittenAndTheMessageNamesTheCause)
{
    const RefusalCase& c = GetParam();
    const std::string target = c.target(folder_);
    if (target.empty())
        GTEST_SKIP() << "this system does not allow making the target";
    // The folder listing is taken before the save and compared after it, so any new file,
    // including a temporary one, or any changed mode or content would show.
    const std::vector<std::string> before = FolderListing(folder_.Path(""));
    const TqmQuestionList list = c.questions ? c.questions() : SmallSet();

    const std::string message = SaveError(list, target);
    EXPECT_NE(message.find("Cannot save \"" + target + "\": "), std::string::npos) << message;
    EXPECT_NE(message.find(c.cause), std::string::npos) << message;
    EXPECT_EQ(FolderListing(folder_.Path("")), before);
    // The checks made before any file is touched are the same for every caller.
    std::size_t refused = 0;
    // TriviaSaveRefusal repeats the checks on the questions alone. For file-type causes it finds
    // nothing and returns empty. The refused index counts from 0, so it is 1 for question 2. When
    // no question is refused, it equals the size of the list (65536 for the large set, 1 for
    // SmallSet).
    const std::string refusal = TriviaSaveRefusal(list, &refused);
    EXPECT_TRUE(refusal.empty() || message.ends_with(refusal)) << refusal;
    EXPECT_EQ(refused, c.cause.starts_with("question 2 ") ? 1 : list.size());
}

// As the table shows, CR and LF are each refused in every text except where a question's own LFs
// are written as delimiters; a CR in the question is still refused. The first answer is called the
// full answer, and the others are counted from 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveRefusals,
    testing::Values(RefusalCase{"LfInCategory", [] { return SecondQuestion("a\nb", "Q", {"A"}); }, OldFile,
                                "question 2 holds a line break in its category"},
                    RefusalCase{"CrInCategory", [] { return SecondQuestion("a\r", "Q", {"A"}); }, OldFile,
                                "question 2 holds a line break in its category"},
                    RefusalCase{"CrInQuestion", [] { return SecondQuestion("C", "a\r\nb", {"A"}); }, OldFile,
                                "question 2 holds a line break in its question text"},
                    RefusalCase{"LfInFullAnswer", [] { return SecondQuestion("C", "Q", {"a\nb"}); }, OldFile,
                                "question 2 holds a line break in its full answer"},
                    RefusalCase{"CrInOtherAnswer",
                                [] {
                                    // "c\r" is the third answer, so it is named "answer 3".
                                    return SecondQuestion("C", "Q", {"A", "B", "c\r"});
                                },
                                OldFile, "question 2 holds a line break in its answer 3"},
                    // The question's own line breaks are written; an answer's beside them is not.
                    RefusalCase{"LfInAnswerOfTwoLineQuestion",
                                [] {
                                    return SecondQuestion("C", "Q\nR", {"A", "b\nc"});
                                },
                                OldFile, "question 2 holds a line break in its answer 2"},
                    // Texts long enough to be searched by blocks.
                    RefusalCase{"LfEndingALongCategory", [] { return SecondQuestion("long category\n", "Q", {"A"}); },
                                OldFile, "question 2 holds a line break in its category"},
                    RefusalCase{"LfInAnswerOfALongQuestion",
                                [] {
                                    return SecondQuestion("C", "first line\nsecond", {"A", "B", "c\nd"});
                                },
                                OldFile, "question 2 holds a line break in its answer 3"},
                    RefusalCase{"LfInMessage", [] { return SecondQuestion("C", "Q", {"A"}, "see\nhere"); }, OldFile,
                                "question 2 holds a line break in its message"},
                    RefusalCase{"LfEndingTheMessage", [] { return SecondQuestion("C", "Q", {"A"}, "see\n"); }, OldFile,
                                "question 2 holds a line break in its message"},
                    RefusalCase{"MoreThan65535Questions",
                                [] {
                                    // The loop runs MaxTriviaQuestions + 1 times, so the set is
                                    // one question over the limit the message states.
                                    TqmQuestionList list;
                                    for (int i = 0; i <= MaxTriviaQuestions; ++i)
                                        list.push_back(MakeQuestion("", "Q", {"A"}));
                                    return list;
                                },
                                OldFile, "the set holds 65536 questions; a file holds at most 65535"},
                    RefusalCase{"Fifo", nullptr,
                                [](const TqmTempFolder& folder) { return MakeFifo(folder.Path("fifo")); },
                                "not a regular file"},
                    RefusalCase{"LinkToAFifo", nullptr,
                                [](const TqmTempFolder& folder) {
                                    // A link that leads to a FIFO is refused as well, so the type
                                    // that counts is the one found at the end of the link.
                                    return MakeLink(MakeFifo(folder.Path("fifo")), folder.Path("link"));
                                },
                                "not a regular file"},
                    RefusalCase{"Folder", nullptr,
                                [](const TqmTempFolder& folder) {
                                    const std::string path = folder.Path("folder");
                                    // If mkdir fails, the empty name makes the test skip.
                                    return ::mkdir(path.c_str(), 0755) == 0 ? path : std::string();
                                },
                                "not a regular file"},
                    RefusalCase{"Device", nullptr,
                                [](const TqmTempFolder& folder) {
                                    // A device like /dev/null; making one needs privileges.
                                    const std::string path = folder.Path("null");
                                    // Without the privilege to call mknod, the case is skipped
                                    // rather than failed.
                                    return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 ? path
                                                                                                     : std::string();
                                },
                                "not a regular file"}),
    CaseName);

// lineBytes sets the length of each question line. refused lists 0-based indexes in ascending
// order; the first of them is the one expected in the message.
struct LargeRefusalCase {
    const char* name;
    std::size_t lineBytes;
    std::vector<std::size_t> refused;  // in order
};

class LargeSetRefusals : public SaveFaultTest, public testing::WithParamInterface<LargeRefusalCase> {};

// The writer makes a large set's lines share by share on two threads: the
// refusal named is still that of the first question refused.
TEST_P(LargeSetRefusals, TheFirstRefusedQuestionIsNamedAndNothingWritten)
{
    const LargeRefusalCase& c = GetParam();
    TqmQuestionList list;
    // Four full shares plus 3 questions, so the last share is partly filled. Each question text is
    // cut or padded with 'q' to lineBytes - 12 bytes. With "/Cat/Answer//" around it, that gives
    // 41-byte lines for lineBytes 40.
    for (std::size_t i = 0; i < 4 * WriterShareQuestions + 3; ++i) {
        std::string question = "Question " + std::to_string(i);
        question.resize(c.lineBytes - 12, 'q');
        list.push_back(MakeQuestion("Cat", question, {"Answer"}));
    }
    // A category with an LF makes a question refused. When two are refused, only the lower index
    // may be named, whichever thread gets there first.
    for (const std::size_t i : c.refused)
        list[i]->SetCategory("two\nlines");
    // Questions are counted from 1 in the message. Index Share + 5, for example, is named as
    // question Share + 6.
    const std::string expected =
        "question " + std::to_string(c.refused.front() + 1) + " holds a line break in its category";

    const std::string message = SaveError(list, path_);
    EXPECT_NE(message.find("Cannot save \"" + path_ + "\": " + expected), std::string::npos) << message;
    ExpectOldFileAlone();
    std::size_t refused = 0;
    // The check run without writing names the same question and returns its 0-based index.
    EXPECT_NE(TriviaSaveRefusal(list, &refused).find(expected), std::string::npos);
    EXPECT_EQ(refused, c.refused.front());
}

// The cases put refusals in the first share, in a later share, in the last question of the set,
// and on both sides of a boundary between shares.
constexpr std::size_t Share = WriterShareQuestions;
// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, LargeSetRefusals, testing::Values(
    LargeRefusalCase{"FirstShare", 40, {5}},
    LargeRefusalCase{"SecondShare", 40, {Share + 5}},
    LargeRefusalCase{"LastQuestion", 40, {4 * Share + 2}},
    LargeRefusalCase{"SecondShareAndThird", 40, {Share + 1, 2 * Share + 1}},
    LargeRefusalCase{"FirstShareAndLater", 40, {Share - 1, 3 * Share}},
    LargeRefusalCase{"LastOfAShareAndFirstOfTheNext", 40, {2 * Share - 1, 2 * Share}},
    // Shares larger than a block of the writer: the refusal comes after a part was made.
    LargeRefusalCase{"LateInALargeShare", 700, {2 * Share - 3}},
    LargeRefusalCase{"LateInTwoLargeShares", 700, {3 * Share - 2, 4 * Share - 2}}),
    CaseName);
// clang-format on

// The message of a save run as an unprivileged user in a child process, or
// "saved" when it succeeded.
std::string SaveAsNobody(const TqmQuestionList& list, const std::string& path, rlim_t sizeLimit)
{
    // A pipe carries the error text from the child, since an exit code can only carry a small
    // number.
    int channel[2];
    if (::pipe(channel) != 0)
        return "no pipe";
    // The results 3, 4 and 5 tell apart a failed drop of user, a failed size limit and a short
    // write to the pipe. RLIM_INFINITY leaves the size limit as it was.
    const int code = RunInChild([&] {
        ::close(channel[0]);
        if (!DropToNobody())
            return 3;
        const rlimit limit{sizeLimit, sizeLimit};
        if (sizeLimit != RLIM_INFINITY && ::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 4;
        std::string message = "saved";
        try {
            SaveTrivia(list, TFileName(path));
        } catch (const ETriviaError& error) {
            message = error.what();
        }
        return ::write(channel[1], message.data(), message.size()) == static_cast<ssize_t>(message.size()) ? 0 : 5;
    });
    ::close(channel[1]);
    std::string message;
    char buffer[512];
    // Reading stops at end of file (0) or on an error (-1), and any bytes received so far are
    // kept.
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<std::size_t>(got));
    ::close(channel[0]);
    // The text is returned only when the child reported 0. Any other result comes back as "child
    // ended with N".
    return code == 0 ? message : "child ended with " + std::to_string(code);
}

// One in-place save case: which set to save, the file size limit for the child, and a piece of the
// expected message.
struct InPlaceCase {
    const char* name;
    bool big;  // a set larger than the size limit
    rlim_t sizeLimit;
    std::string message;  // a part of the message; "saved" when it succeeds
};

class InPlaceSaves : public SaveFaultTest, public testing::WithParamInterface<InPlaceCase> {};

// The folder refuses the dropped user a new file but the file is writable, so every save here has
// to go into the existing file.
TEST_P(InPlaceSaves, WholeNewContentOrTheOldBytesUntouched)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to drop to another user";
    const InPlaceCase& c = GetParam();
    // The folder takes no new file from that user; the file itself is writable.
    ASSERT_EQ(::chmod(folder_.Path("").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(path_.c_str(), 0666), 0);
    const TqmQuestionList list = c.big ? BigSet() : SmallSet();
    // The big set needs more than 2048 bytes, so the "GrowsPastTheSizeLimit" case must fail before
    // all of it is written.
    ASSERT_GT(BigSetMinimumBytes(), 2048u);

    const std::string message = SaveAsNobody(list, path_, c.sizeLimit);
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    if (c.message == "saved") {
        TqmQuestionList back;
        LoadTrivia(back, TFileName(path_), false);
        EXPECT_EQ(DescribeAll(back), DescribeAll(list));
        // When shrinking, the new 11 bytes replace the old 14 ("/ /old//kept" and CR LF). The file
        // must be cut to the length the stamp reports, so no old tail is left.
        EXPECT_EQ(ReadBytes(path_).size(), FileStampOf(TFileName(path_)).size);
    } else {
        // A save that fails must leave OldContent byte for byte, even though it was writing into
        // that same file.
        EXPECT_EQ(ReadBytes(path_), OldContent);
    }
    // Only the folder listing is checked here, because a successful save changed the content.
    ExpectOldFileAlone(false);
}

INSTANTIATE_TEST_SUITE_P(Cases, InPlaceSaves,
                         testing::Values(InPlaceCase{"Shrinks", false, RLIM_INFINITY, "saved"},
                                         InPlaceCase{"Grows", true, RLIM_INFINITY, "saved"},
                                         InPlaceCase{"GrowsPastTheSizeLimit", true, 2048, "File too large"}),
                         CaseName);

}  // namespace
