// Many questions' new texts as one step of the history.
#include <gtest/gtest.h>

#include <QUndoStack>

#include "DocumentFixture.h"
#include "TriviaHistory.h"

namespace {

class ReplaceCommandTest : public DocumentTest {
protected:
    std::vector<TqmQuestionPtr> Copies() const
    {
        std::vector<TqmQuestionPtr> copies;
        for (const auto& q : doc.Questions())
            copies.push_back(std::make_unique<TqmTriviaQuestion>(*q));
        return copies;
    }
    void ExpectStored(const std::vector<TqmQuestionPtr>& expected) const
    {
        ASSERT_EQ(doc.Questions().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(SameTexts(*doc.Questions()[i], *expected[i])) << "question " << i + 1;
    }
    static TqmTriviaQuestion Texts(const TQ& q) { return *MakeQuestion(q); }
};

TEST_F(ReplaceCommandTest, ManyQuestionsChangeAsOneStepThatUndoRestoresByteForByte)
{
    // Bytes no encoding reads whole, around the texts that change.
    Fill({{"cat \xFF\x81", {"cat", "\x9D"}, "Pets \xC3", "m\x01"}, {"dog"}, {"a cat", {"x"}}}, 1);
    const auto before = Copies();
    doc.ReplaceQuestions(
        {{2, Texts({"a cow", {"x"}})}, {0, Texts({"cow \xFF\x81", {"cow", "\x9D"}, "Pets \xC3", "m\x01"})}},
        "replace 3 matches in 2 questions");
    EXPECT_EQ(doc.Questions()[0]->Question(), "cow \xFF\x81");
    EXPECT_EQ(doc.Questions()[0]->Answer(0), "cow");
    EXPECT_EQ(doc.Questions()[2]->Question(), "a cow");
    EXPECT_EQ(doc.History().count(), 1);
    EXPECT_EQ(doc.History().undoText().toStdString(), "replace 3 matches in 2 questions");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.CurrentIndex(), 1);

    doc.Undo();
    ExpectStored(before);
    EXPECT_FALSE(doc.IsModified());
    doc.Redo();
    EXPECT_EQ(doc.Questions()[2]->Question(), "a cow");
    EXPECT_TRUE(doc.IsModified());
}

// The replacement is made from the stored questions with the current one
// committed; the step shows the current question's new texts.
TEST_F(ReplaceCommandTest, TheCurrentQuestionShowsItsNewTexts)
{
    Fill({{"cat"}, {"dog"}}, 0);
    doc.ReplaceQuestions({{0, Texts({"cow"})}}, "replace 1 match in 1 question");
    EXPECT_EQ(ShownText(), "cow");
    doc.Undo();
    EXPECT_EQ(ShownText(), "cat");
}

TEST_F(ReplaceCommandTest, NoChangeLeavesNoStep)
{
    Fill({{"cat"}, {"dog"}}, 0);
    // Out of range, and the same texts again.
    doc.ReplaceQuestions({{5, Texts({"cow"})}, {-1, Texts({"cow"})}, {1, Texts({"dog"})}}, "replace");
    EXPECT_EQ(doc.History().count(), 0);
    EXPECT_FALSE(doc.IsModified());
}

}  // namespace
