// The load's progress: told once per block read, and a stop that ends the
// load as one cut short.
#include "TriviaTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

class LoadProgressTest : public testing::Test {
protected:
    // Each line is 38 to 42 bytes, so the file comes to some 800 KB: big enough to be read in more
    // than two blocks, which the first test needs in order to see progress rise between reports.
    LoadProgressTest()
    {
        for (int i = 0; i < QuestionCount; ++i)
            bytes_ += "/Category/answer//Question number " + std::to_string(i) + "?\r\n";
        WriteBytes(name_.Bytes(), bytes_);
    }

    static constexpr int QuestionCount = 20000;
    TqmTempFolder dir_;
    TFileName name_{dir_.Path("set.txt")};
    std::string bytes_;
};

TEST_F(LoadProgressTest, ToldAfterEachBlockUpToTheFilesSize)
{
    std::vector<std::pair<std::uint64_t, std::uint64_t>> calls;
    TqmQuestionList questions;
    const TqmLoadResult result = LoadTrivia(questions, name_, false, [&calls](std::uint64_t done, std::uint64_t total) {
        calls.emplace_back(done, total);
        return true;
    });
    EXPECT_EQ(result.status, TqmLoadStatus::Whole);
    EXPECT_EQ(questions.size(), static_cast<std::size_t>(QuestionCount));
    ASSERT_GT(calls.size(), 2u);
    // Every report must carry the file's size as its total, and each done count must exceed the
    // one before it.
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].second, bytes_.size());
        if (i > 0) {
            EXPECT_GT(calls[i].first, calls[i - 1].first);
        }
    }
    EXPECT_EQ(calls.back().first, bytes_.size());
}

TEST_F(LoadProgressTest, AStopEndsTheLoadAsOneCutShortKeepingWhatWasRead)
{
    for (const bool append : {false, true}) {
        SCOPED_TRACE(append ? "append" : "load");
        TqmQuestionList questions;
        questions.push_back(MakeQuestion("before", "Already here?", {"yes"}));
        int calls = 0;
        const TqmLoadResult result =
            LoadTrivia(questions, name_, append, [&calls](std::uint64_t, std::uint64_t) { return ++calls < 2; });
        EXPECT_EQ(calls, 2);
        EXPECT_EQ(result.status, TqmLoadStatus::Partial);
        EXPECT_NE(result.problem.find("cancelled"), std::string::npos) << result.problem;
        // A plain load that is stopped still replaces the list, so only the appended load keeps
        // the question placed there before.
        const std::size_t kept = append ? 1 : 0;
        ASSERT_GT(questions.size(), kept);
        EXPECT_LT(questions.size(), kept + QuestionCount);
        EXPECT_EQ(result.firstNew, static_cast<int>(kept));
        EXPECT_EQ(questions[kept]->Question(), "Question number 0?");
        // The last question's number is one less than the count of new ones, which shows that
        // lines were taken in file order with none missing.
        EXPECT_EQ(questions.back()->Question(), "Question number " + std::to_string(questions.size() - kept - 1) + "?");
    }
}

}  // namespace
