// A load that runs out of memory ends like a load cut short, and a loaded set
// holds little more than its file. This program counts and limits what
// operator new holds, so it runs apart from the other trivia tests.
#include "MemoryBudget.h"
#include "TriviaTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct MemoryCase {
    const char* name;
    std::size_t limit;
    TqmLoadStatus status;  // Partial: the file was opened and the list replaced
};

class LoadOutOfMemory : public testing::TestWithParam<MemoryCase> {};

TEST_P(LoadOutOfMemory, EndsLikeALoadCutShort)
{
    const MemoryCase& c = GetParam();
    TqmTempFolder folder;
    const std::string path = folder.Path("set.txt");
    // Made before the limit, which is on the load alone.
    const TFileName name(path);
    std::string bytes;
    for (int i = 0; i < 20000; ++i)
        bytes += "/Category/Answer//Question number " + std::to_string(i) + "\r\n";
    WriteBytes(path, bytes);
    TqmQuestionList list;
    list.push_back(MakeQuestion("", "old", {"a"}));

    TqmLoadResult result;
    {
        const TqmMemoryLimit limit(c.limit);
        result = LoadTrivia(list, name, false);
    }
    EXPECT_EQ(result.status, c.status);
    EXPECT_NE(result.problem.find("not enough memory"), std::string::npos) << result.problem;
    if (c.status == TqmLoadStatus::Partial) {
        EXPECT_GT(list.size(), 0u);
        EXPECT_LT(list.size(), 20000u);
        EXPECT_EQ(list.front()->Question(), "Question number 0");
    } else {
        EXPECT_EQ(DescribeAll(list), std::vector<std::string>{Describe(*MakeQuestion("", "old", {"a"}))});
    }

    // The program goes on, and with memory enough the same file loads whole.
    const TqmLoadResult again = LoadTrivia(list, name, false);
    EXPECT_EQ(again.status, TqmLoadStatus::Whole);
    EXPECT_EQ(list.size(), 20000u);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadOutOfMemory,
                         testing::Values(MemoryCase{"BeforeOpening", 64, TqmLoadStatus::NotOpened},
                                         MemoryCase{"WhileOpening", 1024, TqmLoadStatus::NotOpened},
                                         MemoryCase{"WhileReading", 1 << 20, TqmLoadStatus::Partial}),
                         CaseName);

struct HeldCase {
    const char* name;
    std::string header;
    std::string line;
    int lines;
    double bytesPerFileByte;  // at most
};

class LoadedSetMemory : public testing::TestWithParam<HeldCase> {};

// A loaded set holds its question's texts in one block each: the list, one
// object and one block a question, whatever the number of answers.
TEST_P(LoadedSetMemory, OneBlockAQuestionCloseToTheFileSize)
{
    const HeldCase& c = GetParam();
    TqmTempFolder folder;
    const std::string path = folder.Path("set.txt");
    const TFileName name(path);
    std::string bytes = c.header;
    for (int i = 0; i < c.lines; ++i)
        bytes += c.line;
    WriteBytes(path, bytes);

    TqmQuestionList list;
    list.reserve(static_cast<std::size_t>(c.lines));
    const std::size_t heldBefore = HeldBytes();
    const std::size_t blocksBefore = HeldBlocks();
    ASSERT_EQ(LoadTrivia(list, name, false).status, TqmLoadStatus::Whole);
    ASSERT_EQ(list.size(), static_cast<std::size_t>(c.lines));
    EXPECT_LE(HeldBlocks() - blocksBefore, 2 * list.size());
    EXPECT_LE(static_cast<double>(HeldBytes() - heldBefore), c.bytesPerFileByte * static_cast<double>(bytes.size()));
}

std::string OneByteAnswers(int answers)
{
    std::string line = "/C/";
    for (int i = 0; i < answers; ++i)
        line += "a/";
    return line + "/Q\r\n";
}

// A line of the length of an ordinary set's lines, some 160 bytes.
const std::string Ordinary = "/Geography and travel/Paris/Lutetia/The city of light//Which city on the Seine has "
                             "been the capital of France for most of the last thousand years?\r\n";
const std::string WithMessage = "/History/1066/The year 1066//In which year was the battle/fought near Hastings, "
                                "in the south of England?//Look for the tapestry that tells of it\r\n";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, LoadedSetMemory, testing::Values(
    HeldCase{"Ordinary", "", Ordinary, 2000, 1.5},
    HeldCase{"TwoLinesAndAMessage", "quembar trivia\r\n", WithMessage, 2000, 1.5},
    HeldCase{"ThousandOneByteAnswers", "", OneByteAnswers(1000), 200, 4},
    HeldCase{"OneByteAnswersToTheLineLimit", "", OneByteAnswers((MaxRecordBytes - 6) / 2), 200, 4}),
    CaseName);
// clang-format on

TEST(SaveOutOfMemory, RaisesTheSaveErrorAndKeepsTheOldFile)
{
    TqmTempFolder folder;
    const std::string path = folder.Path("set.txt");
    const TFileName name(path);
    WriteBytes(path, "old");
    TqmQuestionList list;
    for (int i = 0; i < 100; ++i)
        list.push_back(MakeQuestion("Category", "Question " + std::to_string(i), {"Answer"}));
    std::string message;
    {
        const TqmMemoryLimit limit(4096);
        try {
            SaveTrivia(list, name);
        } catch (const ETriviaError& error) {
            message = error.what();
        }
    }
    EXPECT_NE(message.find("not enough memory"), std::string::npos) << message;
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(FolderListing(folder.Path("")).size(), 1u);  // no new file left behind
}

}  // namespace
