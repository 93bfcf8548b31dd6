// A document command that runs out of memory ends with the error box and
// leaves the set consistent. This program limits what operator new may hold,
// so it runs apart from the other document tests. A
// budget rather than a limit on the address space: the sanitizers reserve
// terabytes of it up front, so under RLIMIT_AS they could not start at all.
#include <gtest/gtest.h>

#include <QUndoStack>

#include "FakeTriviaView.h"
#include "MemoryBudget.h"
#include "TriviaTestSupport.h"

namespace {

constexpr int AnswersPerLine = 1000;
constexpr int Lines = 64;

// Long lines of many one-byte answers: little file, much memory.
std::string CraftedFile()
{
    std::string bytes;
    for (int line = 0; line < Lines; ++line) {
        bytes += "/c/";
        for (int i = 0; i < AnswersPerLine; ++i)
            bytes += "a/";
        bytes += "/q" + std::to_string(line) + "\r\n";
    }
    return bytes;
}

bool IsCraftedQuestion(const TqmTriviaQuestion& q, int index)
{
    return q.Category() == "c" && q.Question() == "q" + std::to_string(index) && q.AnswerCount() == AnswersPerLine &&
           q.Answer(0) == "a" && q.Answer(AnswersPerLine - 1) == "a";
}

// Budgets from where the load is cut short early to where it nearly ends
// (the whole set takes some 410 KiB), so that some run out while the first
// question is shown.
class LoadOutOfMemoryTest : public testing::TestWithParam<std::size_t> {};

TEST_P(LoadOutOfMemoryTest, EndsWithTheErrorBoxAndAConsistentUntitledSet)
{
    TqmTempFolder dir;
    const std::string path = dir.Path("crafted.txt");
    WriteBytes(path, CraftedFile());
    const TFileName name(path);
    TFakeTriviaView view;
    view.errors.reserve(4);
    TCopyBuffer clip;
    TTriviaDocument doc(view, clip);
    view.Attach(doc);
    // A named set of one question, which the load replaces.
    const std::string old = dir.Path("old.txt");
    WriteBytes(old, "/old/x//Old\r\n");
    doc.LoadFile(TFileName(old));
    ASSERT_EQ(doc.Questions().size(), 1u);
    ASSERT_EQ(doc.FileName().Bytes(), old);

    {
        const TqmMemoryLimit limit(GetParam());
        EXPECT_NO_THROW(doc.LoadFile(name));
    }
    ASSERT_EQ(view.errors.size(), 1u);
    const bool outOfMemory = view.errors[0].find("Out of memory") != std::string::npos ||
                             view.errors[0].find("not enough memory") != std::string::npos;
    EXPECT_TRUE(outOfMemory) << view.errors[0];
    EXPECT_TRUE(doc.FileName().Empty());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.History().count(), 0);
    ASSERT_LT(doc.Questions().size(), static_cast<std::size_t>(Lines));

    // Whatever the fields were left showing is never stored as an edit.
    for (std::size_t i = 0; i < doc.Questions().size() + 1; ++i)
        doc.NextQuestion();
    EXPECT_EQ(doc.History().count(), 0);
    for (std::size_t i = 0; i < doc.Questions().size(); ++i)
        EXPECT_TRUE(IsCraftedQuestion(*doc.Questions()[i], static_cast<int>(i))) << "question " << i;
}

INSTANTIATE_TEST_SUITE_P(Budgets, LoadOutOfMemoryTest, testing::Range<std::size_t>(80 << 10, 404 << 10, 6 << 10));

}  // namespace
