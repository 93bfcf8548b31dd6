#include "TriviaTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sys/socket.h>
#include <sys/un.h>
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

ParseCase Dropped(const char* name, std::string line, bool extended)
{
    return ParseCase{name, std::move(line), extended, false, "", "", {}, "", 0};
}

class ParseLineCases : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseLineCases, Parse)
{
    const ParseCase& c = GetParam();
    const auto q = ParseTriviaLine(c.line, c.extended);
    ASSERT_EQ(q != nullptr, c.kept);
    if (!q)
        return;
    EXPECT_EQ(Describe(*q), Describe(*MakeQuestion(c.category, c.question, c.answers, c.message)));
    EXPECT_EQ(q->Delimiter, c.delimiter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseLineCases,
    testing::Values(
        ParseCase{"PlainExample", "/Geography/Paris//Capital of France?", false, true,
                  "Geography", "Capital of France?", {"Paris"}, "", '\x7f'},
        ParseCase{"ExtendedExample", "~Science~H2O~water~~What is~the formula?~~Think chemistry", true, true,
                  "Science", "What is\nthe formula?", {"H2O", "water"}, "Think chemistry", '~'},
        ParseCase{"EmptyCategoryPlain", "/ /Paris//Capital?", false, true, "", "Capital?", {"Paris"}, "", '\x7f'},
        ParseCase{"EmptyCategoryExtended", "/ /Paris//Capital?", true, true, "", "Capital?", {"Paris"}, "", '/'},
        ParseCase{"PlainKeepsDelimitersAsTextAndBreaksAtDel", "/Cat/A//What//is\x7fthis", false, true,
                  "Cat", "What//is\nthis", {"A"}, "", '\x7f'},
        ParseCase{"ExtendedTakesTheMessage", "/Cat/A//What//is\x7fthis", true, true,
                  "Cat", "What", {"A"}, "is\x7fthis", '/'},
        ParseCase{"AnswersTrimmedAndEmptyOnesDropped", "/ Cat / a / /b //  Q  ", true, true,
                  "Cat", "Q", {"a", "b"}, "", '/'},
        ParseCase{"MessageTakesTheRest", "/C/A//Q//x//y/", true, true, "C", "Q", {"A"}, "x//y/", '/'},
        Dropped("NothingAfterTheDoubleDelimiter", "/Cat/A//", true),
        Dropped("BlankQuestion", "/Cat/A// \x01 ", false),
        Dropped("QuestionWithoutAnswer", "/Cat///Q", true),
        Dropped("NoDelimiterFirst", "Hello/World//Q", false),
        Dropped("TabDelimiterLosesEmptyCategory", "\t \tParis\t\tCapital?", true),
        Dropped("OneByte", "/", false),
        Dropped("TwoDelimiters", "//", true),
        Dropped("LineEndsOnly", "\r\n\r\n", true)),
    [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

class LoadTriviaTest : public testing::Test {
protected:
    TqmLoadResult LoadBytes(const std::string& bytes, bool append = false)
    {
        const std::string path = folder_.Path("set.txt");
        WriteBytes(path, bytes);
        return LoadTrivia(list_, path, append);
    }

    std::vector<std::string> Questions() const
    {
        std::vector<std::string> texts;
        for (const auto& q : list_)
            texts.push_back(q->Question);
        return texts;
    }

    TqmTempFolder folder_;
    TqmQuestionList list_;
};

TEST_F(LoadTriviaTest, MissingFileOrFolderLeavesTheListAlone)
{
    list_.push_back(MakeQuestion("", "kept", {"a"}));
    for (const std::string& path : {folder_.Path("missing.txt"), folder_.Path("")}) {
        const TqmLoadResult result = LoadTrivia(list_, path, false);
        EXPECT_FALSE(result.existed) << path;
        ASSERT_EQ(Questions(), std::vector<std::string>{"kept"});
    }
}

TEST_F(LoadTriviaTest, HeaderInCapitalsAfterOtherWordsMakesTheFileExtended)
{
    const TqmLoadResult result = LoadBytes("Saved by QUEMBAR TRIVIA 1.2\r\n/C/A//Line 1/line 2//Hint\r\n");
    EXPECT_TRUE(result.existed);
    EXPECT_TRUE(result.complete);
    ASSERT_EQ(list_.size(), 1u);
    EXPECT_EQ(Describe(*list_[0]), Describe(*MakeQuestion("C", "Line 1\nline 2", {"A"}, "Hint")));
}

TEST_F(LoadTriviaTest, HeaderOnlyCountsOnTheFirstLine)
{
    LoadBytes("/Geo/PARIS//Capital\r\nquembar trivia//x/y//z\r\n~X~Y~~Z~~M\r\n");
    ASSERT_EQ(list_.size(), 2u);
    EXPECT_EQ(Describe(*list_[0]), Describe(*MakeQuestion("Geo", "Capital", {"PARIS"})));
    EXPECT_EQ(Describe(*list_[1]), Describe(*MakeQuestion("X", "Z~~M", {"Y"})));
}

TEST_F(LoadTriviaTest, EveryKindOfLineEndReadsTheSame)
{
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
    const std::string second = "~D~B~~tail";
    LoadBytes(first + second + "\r\n");
    ASSERT_EQ(list_.size(), 2u);
    EXPECT_EQ(list_[0]->Question, std::string(2042, 'q'));
    EXPECT_EQ(list_[1]->Question, "tail");
}

TEST_F(LoadTriviaTest, AppendKeepsTheListAndTellsTheFirstNew)
{
    list_.push_back(MakeQuestion("", "old", {"a"}));
    const TqmLoadResult result = LoadBytes("/C/A//new 1\r\n/C/A//new 2\r\n", true);
    EXPECT_EQ(result.firstNew, 1);
    EXPECT_EQ(Questions(), (std::vector<std::string>{"old", "new 1", "new 2"}));

    const TqmLoadResult replaced = LoadBytes("/C/A//only\r\n", false);
    EXPECT_EQ(replaced.firstNew, 0);
    EXPECT_EQ(Questions(), std::vector<std::string>{"only"});
}

struct LimitCase {
    const char* name;
    int before;         // questions in the list before an append
    int inFile;         // valid questions in the file
    std::string tail;   // what follows them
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
    EXPECT_EQ(result.complete, c.complete);
    EXPECT_EQ(result.problem.empty(), c.complete);
    if (c.added > 0) {
        EXPECT_EQ(list_.back()->Question, "Q" + std::to_string(c.added - 1));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadLimit,
    testing::Values(LimitCase{"ExactlyFull", 0, 65535, "\r\n", 65535, true},
                    LimitCase{"FullThenInvalidLines", 0, 65535, "junk\r\n/C/A//\r\n", 65535, true},
                    LimitCase{"OneTooMany", 0, 65535, "junk\r\n/C/A//more\r\n", 65535, false},
                    LimitCase{"AppendFillsTheLastPlace", 65534, 3, "", 1, false},
                    LimitCase{"AppendIntoAFullList", 65535, 1, "", 0, false},
                    LimitCase{"AppendNothingValidIntoAFullList", 65535, 0, "junk\r\n", 0, true}),
    [](const testing::TestParamInfo<LimitCase>& info) { return info.param.name; });

TEST_F(LoadTriviaTest, FileThatCannotBeOpenedIsReported)
{
    // A socket exists by name but cannot be opened as a file.
    const std::string path = folder_.Path("socket");
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof(address.sun_path));
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

    list_.push_back(MakeQuestion("", "old", {"a"}));
    const TqmLoadResult result = LoadTrivia(list_, path, false);
    ::close(fd);
    EXPECT_TRUE(result.existed);
    EXPECT_FALSE(result.complete);
    EXPECT_NE(result.problem.find("cannot be opened"), std::string::npos) << result.problem;
    EXPECT_TRUE(list_.empty());
}

TEST_F(LoadTriviaTest, ReadErrorIsReported)
{
    // Reading a process's own memory at offset 0 fails with an I/O error.
    const TqmLoadResult result = LoadTrivia(list_, "/proc/self/mem", false);
    EXPECT_TRUE(result.existed);
    EXPECT_FALSE(result.complete);
    EXPECT_NE(result.problem.find("read error"), std::string::npos) << result.problem;
}

} // namespace
