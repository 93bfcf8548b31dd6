#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "DocumentFixture.h"

namespace {

bool MakeSocketFile(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return bound;
}

using Strings = std::vector<std::string>;

const std::string UnsavedText = "The trivia has changed and has not been saved, proceed anyway?";

class FileCommandsTest : public DocumentTest {
protected:
    void TearDown() override { EXPECT_EQ(view.waitDepth, 0) << "wait cursor left on"; }

    // A file whose lines from the 65536th on are never read.
    std::string OverfullFile(int lines) {
        const std::string path = dir / "big.txt";
        std::string bytes;
        for (int i = 0; i < lines; ++i) bytes += "/c/a//q" + std::to_string(i) + "\r\n";
        WriteBytes(path, bytes);
        return path;
    }

    // The one error box of a load cut short starts by naming the file and the count.
    void ExpectReadInPartError(const std::string& path, int count) {
        ASSERT_EQ(view.errors.size(), 1u);
        const std::string start =
            "Could not read all of \"" + path + "\": " + std::to_string(count) + " questions were read.";
        EXPECT_EQ(view.errors[0].rfind(start, 0), 0u) << view.errors[0];
    }

    TTempDir dir;
};

// ---- New and the unsaved-changes confirmation ----

TEST_F(FileCommandsTest, NewEmptiesTheSetAfterConfirmation) {
    FillTexts({"A"});
    doc.FileName = "/sets/a.txt";
    doc.Modified = true;
    view.confirmAnswers = {false, true};
    doc.New1Click();
    EXPECT_EQ(doc.Questions.size(), 1u);
    doc.New1Click();
    EXPECT_EQ(view.confirmTexts, (Strings{UnsavedText, UnsavedText}));
    EXPECT_TRUE(doc.Questions.empty());
    EXPECT_TRUE(doc.FileName.empty());
    EXPECT_FALSE(doc.Modified);
    EXPECT_EQ(view.heading, " no questions ");
    EXPECT_EQ(view.title, " no file loaded");
}

// ---- Load ----

TEST_F(FileCommandsTest, LoadReplacesTheSetAndTakesTheName) {
    const std::string path = dir / "quiz.txt";
    WriteBytes(path, PlainFile({"One?", "Two?"}));
    FillTexts({"Old"});
    view.openAnswers = {path};
    doc.Load1Click();
    EXPECT_EQ(view.openTitles, Strings{" Load trivia file"});
    EXPECT_TRUE(view.confirmTexts.empty());
    EXPECT_EQ(StoredTexts(), (Strings{"One?", "Two?"}));
    EXPECT_EQ(ShownText(), "One?");
    EXPECT_EQ(doc.FileName, path);
    EXPECT_EQ(view.title, " quiz.txt");
    EXPECT_FALSE(doc.Modified);
    EXPECT_EQ(view.waitCount, 1);
    EXPECT_TRUE(view.errors.empty());
}

TEST_F(FileCommandsTest, LoadStopsWhenTheUserDeclinesOrCancels) {
    const std::string path = dir / "quiz.txt";
    WriteBytes(path, PlainFile({"New?"}));
    FillTexts({"Old"});
    doc.FileName = "/sets/old.txt";
    doc.Modified = true;
    view.confirmAnswers = {false, true};
    view.openAnswers = {std::nullopt};
    doc.Load1Click();  // answered No: no dialog
    EXPECT_TRUE(view.openTitles.empty());
    doc.Load1Click();  // confirmed, then the dialog is cancelled
    EXPECT_EQ(view.openTitles.size(), 1u);
    EXPECT_EQ(StoredTexts(), Strings{"Old"});
    EXPECT_EQ(doc.FileName, "/sets/old.txt");
    EXPECT_TRUE(doc.Modified);
    EXPECT_EQ(view.waitCount, 0);
}

TEST_F(FileCommandsTest, LoadOfAMissingNameKeepsTheFieldsQuietly) {
    FillTexts({"Old"});
    TypeQuestion({"typed"});
    view.confirmAnswers = {true};
    const std::string path = dir / "missing.txt";
    view.openAnswers = {path};
    doc.Load1Click();
    EXPECT_EQ(StoredTexts(), Strings{"Old"});
    EXPECT_EQ(ShownText(), "typed");
    EXPECT_EQ(doc.FileName, path);
    EXPECT_FALSE(doc.Modified);
    EXPECT_TRUE(view.errors.empty());
}

TEST_F(FileCommandsTest, LoadOfAFileWithoutValidQuestionsEmptiesTheSet) {
    const std::string path = dir / "junk.txt";
    WriteBytes(path, "no delimiters here\r\n/cat/answer//\r\n");
    FillTexts({"Old"});
    view.openAnswers = {path};
    doc.Load1Click();
    EXPECT_TRUE(doc.Questions.empty());
    EXPECT_EQ(view.heading, " no questions ");
    EXPECT_EQ(view.title, " no file loaded");
    EXPECT_FALSE(view.fieldsVisible);
    EXPECT_TRUE(view.errors.empty());
}

TEST_F(FileCommandsTest, LoadReadInPartLeavesTheSetUntitledAndSaysWhy) {
    const std::string path = OverfullFile(MaxTriviaQuestions + 1);
    FillTexts({"Old"});
    doc.FileName = "/sets/old.txt";
    view.openAnswers = {path};
    doc.Load1Click();
    EXPECT_EQ(doc.Questions.size(), static_cast<std::size_t>(MaxTriviaQuestions));
    EXPECT_TRUE(doc.FileName.empty());
    EXPECT_EQ(view.title, " untitled");
    EXPECT_FALSE(doc.Modified);
    ExpectReadInPartError(path, 65535);
    EXPECT_EQ(view.waitDepthAtError, std::vector<int>{0});
}

TEST_F(FileCommandsTest, LoadOfAFileThatCannotBeReadSaysSoAndChangesNothing) {
    // A socket exists by name yet is no file to read.
    const std::string path = dir / "socket";
    ASSERT_TRUE(MakeSocketFile(path));
    FillTexts({"Old"});
    doc.FileName = "/sets/old.txt";
    view.openAnswers = {path};
    doc.Load1Click();
    EXPECT_EQ(doc.Questions.size(), 1u);
    EXPECT_EQ(doc.FileName, "/sets/old.txt");
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_EQ(view.errors[0], "Could not read \"" + path + "\": It is not a regular file.");
}

// ---- Append ----

TEST_F(FileCommandsTest, AppendIntoAnEmptySetActsAsLoad) {
    const std::string path = dir / "quiz.txt";
    WriteBytes(path, PlainFile({"One?"}));
    FillTexts({"Only"});
    doc.DeleteQuestion(false);  // empty and modified
    view.confirmAnswers = {true};
    view.openAnswers = {path};
    doc.Append1Click();
    EXPECT_EQ(view.confirmTexts, Strings{UnsavedText});
    EXPECT_EQ(view.openTitles, Strings{" Load trivia file"});
    EXPECT_EQ(StoredTexts(), Strings{"One?"});
    EXPECT_EQ(doc.FileName, path);
    EXPECT_FALSE(doc.Modified);
}

TEST_F(FileCommandsTest, AppendKeepsTheNameAndTheEditsOfTheCurrentQuestion) {
    const std::string path = dir / "more.txt";
    WriteBytes(path, PlainFile({"C?", "D?"}));
    FillTexts({"A", "B"}, 1);
    doc.FileName = "/sets/base.txt";
    TypeQuestion({"B edited"});
    view.openAnswers = {path};
    doc.Append1Click();
    EXPECT_TRUE(view.confirmTexts.empty());
    EXPECT_EQ(view.openTitles, Strings{" Append trivia file"});
    EXPECT_EQ(StoredTexts(), (Strings{"A", "B edited", "C?", "D?"}));
    EXPECT_EQ(ShownText(), "C?");
    EXPECT_EQ(view.heading, " question 3 of 4 ");
    EXPECT_EQ(doc.FileName, "/sets/base.txt");
    EXPECT_TRUE(doc.Modified);
}

TEST_F(FileCommandsTest, AppendOfNothingValidShowsTheFirstQuestionAndMarksModified) {
    const std::string path = dir / "junk.txt";
    WriteBytes(path, "junk\r\n");
    FillTexts({"A", "B"}, 1);
    view.openAnswers = {path};
    doc.Append1Click();
    EXPECT_EQ(StoredTexts(), (Strings{"A", "B"}));
    EXPECT_EQ(ShownText(), "A");
    EXPECT_TRUE(doc.Modified);
}

TEST_F(FileCommandsTest, AppendOfAMissingNameKeepsTheFieldsAndMarksModified) {
    FillTexts({"A", "B"}, 1);
    TypeQuestion({"B edited"});
    doc.Modified = false;
    view.openAnswers = {dir / "missing.txt"};
    doc.Append1Click();
    EXPECT_EQ(ShownText(), "B edited");
    EXPECT_EQ(doc.CurrentIndex(), 1);
    EXPECT_TRUE(doc.Modified);
    EXPECT_TRUE(view.errors.empty());
}

TEST_F(FileCommandsTest, AppendCancelledChangesNothing) {
    FillTexts({"A"});
    TypeQuestion({"typed"});
    doc.Modified = false;
    view.openAnswers = {std::nullopt};
    doc.Append1Click();
    EXPECT_EQ(ShownText(), "typed");
    EXPECT_EQ(StoredTexts(), Strings{"A"});
    EXPECT_FALSE(doc.Modified);
}

TEST_F(FileCommandsTest, AppendReadInPartKeepsTheNameAndSaysWhy) {
    const std::string path = OverfullFile(MaxTriviaQuestions);
    FillTexts({"A"});
    doc.FileName = "/sets/base.txt";
    view.openAnswers = {path};
    doc.Append1Click();
    EXPECT_EQ(doc.Questions.size(), static_cast<std::size_t>(MaxTriviaQuestions));
    EXPECT_EQ(doc.FileName, "/sets/base.txt");
    EXPECT_TRUE(doc.Modified);
    ExpectReadInPartError(path, 65534);
}

// ---- Save and Save as ----

TEST_F(FileCommandsTest, SaveAsWritesTheCommittedSetAndTakesTheName) {
    FillTexts({"A", "B"});
    TypeQuestion({"A edited"});
    const std::string path = dir / "out.txt";
    view.saveAnswers = {path};
    doc.Save1Click();  // untitled: Save as
    EXPECT_EQ(view.saveTitles, Strings{" Save trivia file"});
    EXPECT_EQ(doc.FileName, path);
    EXPECT_EQ(view.title, " out.txt");
    EXPECT_FALSE(doc.Modified);
    TqmQuestionList back;
    LoadTrivia(back, path, false);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0]->Question, "A edited");
}

TEST_F(FileCommandsTest, SaveWritesToTheCurrentName) {
    const std::string path = dir / "quiz.txt";
    WriteBytes(path, PlainFile({"One?"}));
    view.openAnswers = {path};
    doc.Load1Click();
    TypeQuestion({"One edited?"});
    doc.Save1Click();
    EXPECT_TRUE(view.saveTitles.empty());
    EXPECT_FALSE(doc.Modified);
    EXPECT_EQ(ReadBytes(path), "/cat/answer//One edited?\r\n");
    EXPECT_EQ(view.waitCount, 2);
}

TEST_F(FileCommandsTest, SaveOfAnEmptySetDoesNothing) {
    doc.ShowQuestion(0);
    doc.Modified = true;
    doc.FileName = dir / "x.txt";
    doc.Save1Click();
    doc.Saveas1Click();
    EXPECT_TRUE(view.saveTitles.empty());
    EXPECT_TRUE(doc.Modified);
    EXPECT_FALSE(std::filesystem::exists(doc.FileName));
}

TEST_F(FileCommandsTest, CancelledSaveAsKeepsTheState) {
    FillTexts({"A"});
    TypeQuestion({"typed"});
    view.saveAnswers = {std::nullopt};
    doc.Save1Click();
    EXPECT_TRUE(doc.Modified);
    EXPECT_TRUE(doc.FileName.empty());
    EXPECT_EQ(StoredTexts(), Strings{"A"});  // no commit either
    EXPECT_EQ(view.waitCount, 0);
}

TEST_F(FileCommandsTest, SaveWhenTheCommitRemovesTheLastQuestionLeavesTheFileAlone) {
    const std::string path = dir / "keep.txt";
    WriteBytes(path, PlainFile({"Kept?"}));
    doc.ShowQuestion(0);
    doc.InsertQuestion();
    view.saveAnswers = {path};
    doc.Saveas1Click();
    EXPECT_EQ(ReadBytes(path), PlainFile({"Kept?"}));
    EXPECT_TRUE(doc.Questions.empty());
    EXPECT_EQ(view.title, " no file loaded");
    EXPECT_FALSE(doc.Modified);
    EXPECT_TRUE(view.errors.empty());
}

class FailedSaveTest : public FileCommandsTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(FailedSaveTest, SaveAsReportsTheErrorAndKeepsNameAndMark) {
    WriteBytes(dir / "plain", "x");
    const std::string bad = dir / GetParam();
    FillTexts({"A"});
    doc.FileName = dir / "old.txt";
    doc.Modified = true;
    view.saveAnswers = {bad};
    doc.Saveas1Click();
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_FALSE(view.errors[0].empty());
    EXPECT_EQ(view.waitDepthAtError, std::vector<int>{0});
    EXPECT_EQ(doc.FileName, dir / "old.txt");
    EXPECT_TRUE(doc.Modified);
}

TEST_P(FailedSaveTest, SaveReportsTheErrorAndKeepsTheMark) {
    WriteBytes(dir / "plain", "x");
    FillTexts({"A"});
    doc.FileName = dir / GetParam();
    doc.Modified = true;
    doc.Save1Click();
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_TRUE(doc.Modified);
    EXPECT_EQ(doc.FileName, dir / GetParam());
}

INSTANTIATE_TEST_SUITE_P(Paths, FailedSaveTest,
                         ::testing::Values("no-such-folder/out.txt", "plain/out.txt"));

}  // namespace
