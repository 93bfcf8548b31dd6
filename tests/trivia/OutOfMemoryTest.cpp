// A load that runs out of memory ends like a load cut short. This program
// replaces operator new with one that fails past a budget, so it runs apart
// from the other trivia tests.
#include "TriviaTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

std::size_t gHeld = 0;   // bytes held through operator new
std::size_t gLimit = 0;  // 0: no limit

void* Allocate(std::size_t size)
{
    if (gLimit != 0 && gHeld + size > gLimit)
        throw std::bad_alloc();
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block)
        throw std::bad_alloc();
    gHeld += ::malloc_usable_size(block);
    return block;
}

void Free(void* block) noexcept
{
    if (!block)
        return;
    gHeld -= ::malloc_usable_size(block);
    std::free(block);
}

// Lets allocations hold only so many bytes more than they held at its start.
class TqmMemoryLimit {
public:
    explicit TqmMemoryLimit(std::size_t bytes) { gLimit = gHeld + bytes; }
    ~TqmMemoryLimit() { gLimit = 0; }
    TqmMemoryLimit(const TqmMemoryLimit&) = delete;
    TqmMemoryLimit& operator=(const TqmMemoryLimit&) = delete;
};

}  // namespace

void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void operator delete(void* block) noexcept
{
    Free(block);
}
void operator delete[](void* block) noexcept
{
    Free(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    Free(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    Free(block);
}

namespace {

struct MemoryCase {
    const char* name;
    std::size_t limit;
    bool opened;  // the file was opened and the list replaced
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
    EXPECT_TRUE(result.existed);
    EXPECT_EQ(result.opened, c.opened);
    EXPECT_FALSE(result.complete);
    EXPECT_NE(result.problem.find("not enough memory"), std::string::npos) << result.problem;
    if (c.opened) {
        EXPECT_GT(list.size(), 0u);
        EXPECT_LT(list.size(), 20000u);
        EXPECT_EQ(list.front()->Question, "Question number 0");
    } else {
        EXPECT_EQ(DescribeAll(list), std::vector<std::string>{Describe(*MakeQuestion("", "old", {"a"}))});
    }

    // The program goes on, and with memory enough the same file loads whole.
    const TqmLoadResult again = LoadTrivia(list, name, false);
    EXPECT_TRUE(again.complete);
    EXPECT_EQ(list.size(), 20000u);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadOutOfMemory,
                         testing::Values(MemoryCase{"BeforeOpening", 64, false},
                                         MemoryCase{"WhileOpening", 1024, false},
                                         MemoryCase{"WhileReading", 1 << 20, true}),
                         CaseName);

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
