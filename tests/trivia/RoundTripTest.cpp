// Random sets the format can hold save and load back unchanged.
#include "RandomTriviaSet.h"
#include "TriviaTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The set as the editor's fields show it: a question's empty lines are not shown.
std::vector<std::string> AsShown(const TqmQuestionList& questions)
{
    std::vector<std::string> texts;
    for (const auto& q : questions)
        texts.push_back(Describe(AsWritten(*q)));
    return texts;
}

TEST(RoundTrip, RandomSetsSaveAndLoadBackAsShown)
{
    TqmTempFolder folder;
    const std::string path = folder.Path("set.txt");
    for (unsigned seed = 1; seed <= 300; ++seed) {
        const bool plain = seed % 3 == 0;
        const TqmQuestionList list = TqmRandomSet(seed, plain).Make();
        SaveTrivia(list, TFileName(path));
        const std::string saved = ReadBytes(path);
        EXPECT_EQ(saved.rfind("quembar trivia\r\n", 0) == 0, !plain) << "seed " << seed;

        TqmQuestionList back;
        const TqmLoadResult result = LoadTrivia(back, TFileName(path), false);
        ASSERT_EQ(result.status, TqmLoadStatus::Whole) << "seed " << seed;
        ASSERT_EQ(DescribeAll(back), AsShown(list)) << "seed " << seed;

        SaveTrivia(back, TFileName(path));
        ASSERT_EQ(ReadBytes(path), saved) << "seed " << seed;
    }
}

}  // namespace
