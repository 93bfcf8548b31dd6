// Saving that fails must leave the old file as it was and say why.
#include "TriviaTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr char kOldContent[] = "/ /old//kept\r\n";

// Runs body in a child process and returns its exit code (-1 when it died).
int RunInChild(const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        int code = 100;
        try {
            code = body();
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// 0 when SaveTrivia raised the save error naming the file, 1 when it succeeded.
int SaveAndClassify(const TqmQuestionList& list, const std::string& path)
{
    try {
        SaveTrivia(list, path);
        return 1;
    } catch (const ETriviaError& error) {
        return std::string(error.what()).find(path) != std::string::npos ? 0 : 2;
    }
}

bool DropToNobody()
{
    return ::setgid(65534) == 0 && ::setuid(65534) == 0;
}

class SaveFaultTest : public testing::Test {
protected:
    void SetUp() override { WriteBytes(path_, kOldContent); }

    // The error's message, or empty when nothing was raised.
    std::string SaveError(const TqmQuestionList& list, const std::string& path)
    {
        try {
            SaveTrivia(list, path);
        } catch (const ETriviaError& error) {
            return error.what();
        }
        return {};
    }

    // The folder holds only the old file: no temporary file was left behind.
    void ExpectOldFileAlone()
    {
        EXPECT_EQ(ReadBytes(path_), kOldContent);
        const QDir dir(QFile::decodeName(QByteArray::fromStdString(folder_.Path(""))));
        EXPECT_EQ(dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"set.txt"});
    }

    TqmTempFolder folder_;
    std::string path_ = folder_.Path("set.txt");
};

TqmQuestionList SmallSet() { return MakeList({*MakeQuestion("C", "new", {"A"})}); }

TEST_F(SaveFaultTest, UncreatableFileRaisesItsName)
{
    for (const std::string& path : {folder_.Path("no folder/set.txt"), path_ + "/below a file"}) {
        const std::string message = SaveError(SmallSet(), path);
        EXPECT_NE(message.find("\"" + path + "\""), std::string::npos) << message;
    }
    ExpectOldFileAlone();
}

TEST_F(SaveFaultTest, UnwritableFolderAndFileKeepTheOldFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to drop to another user";
    ASSERT_EQ(::chmod(folder_.Path("").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(path_.c_str(), 0644), 0);
    const int code = RunInChild([&] { return DropToNobody() ? SaveAndClassify(SmallSet(), path_) : 3; });
    EXPECT_EQ(code, 0);
    ExpectOldFileAlone();
}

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

TEST_F(SaveFaultTest, ShortWriteIsRaisedAndKeepsTheOldFile)
{
    TqmQuestionList big;
    for (int i = 0; i < 2000; ++i)
        big.push_back(MakeQuestion("Category", "Question number " + std::to_string(i), {"Answer"}));
    const int code = RunInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return SaveAndClassify(big, path_);
    });
    EXPECT_EQ(code, 0);
    ExpectOldFileAlone();
}

TEST_F(SaveFaultTest, AllCandidatesTakenFallsBackToAnotherByte)
{
    const auto& candidates = DelimiterCandidates();
    const auto list = MakeList({*MakeQuestion(std::string(candidates.begin(), candidates.end()), "Q\nR", {"A"})});
    SaveTrivia(list, path_);
    TqmQuestionList back;
    LoadTrivia(back, path_, false);
    EXPECT_EQ(DescribeAll(back), DescribeAll(list));
    EXPECT_EQ(back[0]->Delimiter, '"');
}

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

TEST_F(SaveFaultTest, RecordLongerThanTheReaderTakesIsRefused)
{
    // "/ /A//" and the question: a 2047-byte record after a line end still reads back whole.
    const auto fits = MakeList({*MakeQuestion("", "short", {"A"}), *MakeQuestion("", std::string(2041, 'q'), {"A"})});
    SaveTrivia(fits, path_);
    TqmQuestionList back;
    LoadTrivia(back, path_, false);
    EXPECT_EQ(DescribeAll(back), DescribeAll(fits));

    WriteBytes(path_, kOldContent);
    const auto tooLong = MakeList({*MakeQuestion("", "short", {"A"}),
                                   *MakeQuestion("", std::string(2038, 'q'), {"A"}, "hi")});
    const std::string message = SaveError(tooLong, path_);
    EXPECT_NE(message.find("question 2 "), std::string::npos) << message;
    EXPECT_NE(message.find("2048"), std::string::npos) << message;
    ExpectOldFileAlone();
}

} // namespace
