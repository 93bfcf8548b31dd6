/*
 * Tests the document's file commands, New, Load, LoadFile, Append, Save and Save as. Each test
 * scripts the fake view's confirmations and dialogs and writes real files in a temporary folder.
 * It then checks the stored set, the shown fields, the file name, the modified mark, the title and
 * heading, and the boxes shown. The fixture's TearDown fails any test that leaves a wait cursor
 * on. Parameterised suites run one check over many sources: missing names, things that are no
 * regular file, cut long lines, lines that are no question, changes on disk between load and save,
 * and paths a save cannot write.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <tuple>

#include <QUndoStack>

#include "DocumentFixture.h"

namespace {

using Strings = std::vector<std::string>;

// Box texts are compared exactly, so a change of wording must be made here too.
const std::string UnsavedText = "The trivia has changed and has not been saved, proceed anyway?";
// 65535 is MaxTriviaQuestions, as the overfull loads below show.
const std::string FullSetText = "The set holds 65535 questions, the most a trivia file can hold: delete a question "
                                "to make room for another.";
const std::string EmptySetText = "The set is empty: nothing was saved.";

class FileCommandsTest : public DocumentTest {
protected:
    // Runs after every test: each BeginWait must be paired with an EndWait, on error paths too.
    void TearDown() override { EXPECT_EQ(view.waitDepth, 0) << "wait cursor left on"; }

    // A file whose lines from the 65536th on are never read.
    std::string OverfullFile(int lines)
    {
        const std::string path = dir.Path("big.txt");
        std::string bytes;
        // Every line is a valid question, so a file of MaxTriviaQuestions + 1 lines holds one more
        // than a set can take.
        for (int i = 0; i < lines; ++i)
            bytes += "/c/a//q" + std::to_string(i) + "\r\n";
        WriteBytes(path, bytes);
        return path;
    }

    // The one error box of a load cut short starts by naming the file and the count.
    void ExpectReadInPartError(const std::string& path, int count)
    {
        ASSERT_EQ(view.errors.size(), 1u);
        const std::string start =
            "Could not read all of \"" + path + "\": " + std::to_string(count) + " questions were read.";
        // rfind from position 0 tests that the error starts with this text; the box may add more
        // after it.
        EXPECT_EQ(view.errors[0].rfind(start, 0), 0u) << view.errors[0];
    }
};

// ---- New and the unsaved-changes confirmation ----

TEST_F(FileCommandsTest, NewEmptiesTheSetAfterConfirmation)
{
    FillTexts({"A"});
    TDocumentTestAccess::SetFileName(doc, TFileName("/sets/a.txt"));
    TDocumentTestAccess::SetModified(doc, true);
    // The first New is declined and keeps the one question; the second is confirmed.
    view.confirmAnswers = {false, true};
    doc.New1Click();
    EXPECT_EQ(doc.Questions().size(), 1u);
    doc.New1Click();
    EXPECT_EQ(view.confirmTexts, (Strings{UnsavedText, UnsavedText}));
    EXPECT_TRUE(doc.Questions().empty());
    EXPECT_TRUE(doc.FileName().Empty());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(view.heading, " no questions ");
    EXPECT_EQ(view.title, " no file loaded");
}

// ---- Load ----

TEST_F(FileCommandsTest, LoadReplacesTheSetAndTakesTheName)
{
    const std::string path = PlainFileAt("quiz.txt", {"One?", "Two?"});
    FillTexts({"Old"});
    view.openAnswers = {path};
    doc.Load1Click();
    // A set with no changes is not confirmed, and the open dialog's title is checked.
    EXPECT_EQ(view.openTitles, Strings{" Load trivia file"});
    EXPECT_TRUE(view.confirmTexts.empty());
    EXPECT_EQ(StoredTexts(), (Strings{"One?", "Two?"}));
    EXPECT_EQ(ShownText(), "One?");
    EXPECT_EQ(doc.FileName().Bytes(), path);
    EXPECT_EQ(view.title, " quiz.txt");
    EXPECT_FALSE(doc.IsModified());
    // One wait, for the read.
    EXPECT_EQ(view.waitCount, 1);
    EXPECT_TRUE(view.errors.empty());
}

TEST_F(FileCommandsTest, LoadStopsWhenTheUserDeclinesOrCancels)
{
    const std::string path = PlainFileAt("quiz.txt", {"New?"});
    FillTexts({"Old"});
    TDocumentTestAccess::SetFileName(doc, TFileName("/sets/old.txt"));
    TDocumentTestAccess::SetModified(doc, true);
    view.confirmAnswers = {false, true};
    view.openAnswers = {std::nullopt};
    doc.Load1Click();  // answered No: no dialog
    EXPECT_TRUE(view.openTitles.empty());
    doc.Load1Click();  // confirmed, then the dialog is cancelled
    EXPECT_EQ(view.openTitles.size(), 1u);
    EXPECT_EQ(StoredTexts(), Strings{"Old"});
    EXPECT_EQ(doc.FileName().Bytes(), "/sets/old.txt");
    EXPECT_TRUE(doc.IsModified());
    // No wait begins until a name is chosen.
    EXPECT_EQ(view.waitCount, 0);
}

// The open dialog accepts a name that does not exist; Load, LoadFile and Append then change nothing.
class MissingNameTest : public FileCommandsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MissingNameTest, ChangesNothingAndSaysSo)
{
    const std::string command = GetParam();
    const std::string path = dir.Path("missing.txt");
    FillTexts({"Old", "Other"});
    TDocumentTestAccess::SetFileName(doc, TFileName("/sets/old.txt"));
    // Removes Old and leaves Other, which marks the set and puts one step on the history.
    doc.DeleteQuestion(false);  // a step to keep, and the set marked
    // Typing not yet committed into the stored question.
    TypeQuestion({"typed"});
    view.confirmAnswers = {true};
    view.openAnswers = {path};
    if (command == "Load")
        doc.Load1Click();
    else if (command == "LoadFile")
        doc.LoadFile(TFileName(path));
    else
        doc.Append1Click();
    EXPECT_EQ(view.errors, Strings{"Could not read \"" + path + "\": The file does not exist."});
    // The box comes after the wait cursor is off.
    EXPECT_EQ(view.waitDepthAtError, std::vector<int>{0});
    EXPECT_EQ(StoredTexts(), Strings{"Other"});
    EXPECT_EQ(ShownText(), "typed");
    EXPECT_EQ(doc.FileName().Bytes(), "/sets/old.txt");
    EXPECT_EQ(view.title, " old.txt");
    EXPECT_TRUE(doc.IsModified());
    // Still only the delete: the failed read pushes no step.
    EXPECT_EQ(doc.History().count(), 1);
    // The pending typing survives, since nothing was committed or reloaded.
    EXPECT_TRUE(doc.TypingPending());
}

INSTANTIATE_TEST_SUITE_P(Commands, MissingNameTest, ::testing::Values("Load", "LoadFile", "Append"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(FileCommandsTest, LoadOfAFileWithoutValidQuestionsEmptiesTheSet)
{
    const std::string path = dir.Path("junk.txt");
    // The first line has no delimiters and the second an empty question, so neither makes a
    // question.
    WriteBytes(path, "no delimiters here\r\n/cat/answer//\r\n");
    FillTexts({"Old"});
    view.openAnswers = {path};
    doc.Load1Click();
    EXPECT_TRUE(doc.Questions().empty());
    EXPECT_EQ(view.heading, " no questions ");
    EXPECT_EQ(view.title, " no file loaded");
    // With no questions the fields are hidden.
    EXPECT_FALSE(view.fieldsVisible);
    EXPECT_TRUE(view.errors.empty());
}

TEST_F(FileCommandsTest, LoadReadInPartLeavesTheSetUntitledAndSaysWhy)
{
    // 65536 lines, of which the set takes 65535.
    const std::string path = OverfullFile(MaxTriviaQuestions + 1);
    FillTexts({"Old"});
    TDocumentTestAccess::SetFileName(doc, TFileName("/sets/old.txt"));
    view.openAnswers = {path};
    doc.Load1Click();
    EXPECT_EQ(doc.Questions().size(), static_cast<std::size_t>(MaxTriviaQuestions));
    // A file read only in part is not kept as the name, so Save cannot write the shorter set over
    // it.
    EXPECT_TRUE(doc.FileName().Empty());
    EXPECT_EQ(view.title, " untitled");
    EXPECT_FALSE(doc.IsModified());
    ExpectReadInPartError(path, 65535);
    EXPECT_EQ(view.waitDepthAtError, std::vector<int>{0});
}

TEST_F(FileCommandsTest, LoadOfAFileThatCannotBeReadSaysSoAndChangesNothing)
{
    // A socket exists by name yet is no file to read.
    const std::string path = dir.Path("socket");
    // BindSocket returns the path on success; the assert stops the test if no socket was made.
    ASSERT_EQ(BindSocket(path), path);
    FillTexts({"Old"});
    TDocumentTestAccess::SetFileName(doc, TFileName("/sets/old.txt"));
    view.openAnswers = {path};
    doc.Load1Click();
    EXPECT_EQ(doc.Questions().size(), 1u);
    EXPECT_EQ(doc.FileName().Bytes(), "/sets/old.txt");
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_EQ(view.errors[0], "Could not read \"" + path + "\": It is not a regular file.");
}

// Something that exists by a name yet is no file to read questions from.
struct UnreadableCase {
    const char* name;
    std::function<std::string(const TqmTempFolder&)> make;  // returns the path
    std::string problem;                                    // what the error box gives as the reason
};

// Prints only the name; gtest would otherwise dump the struct's bytes, since its std::function
// cannot be printed.
void PrintTo(const UnreadableCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each source exists by name but is not a regular file, so Load and Append refuse it with the same
// reason.
const UnreadableCase UnreadableCases[] = {
    {"Directory",
     [](const TqmTempFolder& dir) {
         std::filesystem::create_directory(dir.Path("folder"));
         return dir.Path("folder");
     },
     "It is not a regular file."},
    {"Socket", [](const TqmTempFolder& dir) { return BindSocket(dir.Path("socket")); }, "It is not a regular file."},
    {"FifoWithoutWriter", [](const TqmTempFolder& dir) { return MakeFifo(dir.Path("fifo")); },
     "It is not a regular file."},
    {"CharacterDevice", [](const TqmTempFolder&) { return std::string("/dev/null"); }, "It is not a regular file."},
};

class UnreadableLoadTest : public FileCommandsTest,
                           public ::testing::WithParamInterface<std::tuple<UnreadableCase, bool>> {};

TEST_P(UnreadableLoadTest, SaysWhyAndChangesNothingElse)
{
    // The source, and whether to Append (true) or Load (false).
    const auto& [source, append] = GetParam();
    const std::string path = source.make(dir);
    ASSERT_FALSE(path.empty());
    TDocumentTestAccess::SetFileName(doc, TFileName("/sets/old.txt"));
    FillTexts({"Old"});
    TypeQuestion({"typed"});
    view.confirmAnswers = {true};
    view.openAnswers = {path};
    append ? doc.Append1Click() : doc.Load1Click();
    // Append and Load give the same single box.
    EXPECT_EQ(view.errors, Strings{"Could not read \"" + path + "\": " + source.problem});
    EXPECT_EQ(view.waitDepthAtError, std::vector<int>{0});
    EXPECT_EQ(StoredTexts(), Strings{"Old"});
    EXPECT_EQ(ShownText(), "typed");
    EXPECT_EQ(doc.FileName().Bytes(), "/sets/old.txt");
    EXPECT_EQ(view.title, " old.txt");
    EXPECT_TRUE(doc.IsModified());
}

INSTANTIATE_TEST_SUITE_P(Sources, UnreadableLoadTest,
                         ::testing::Combine(::testing::ValuesIn(UnreadableCases), ::testing::Bool()),
                         [](const auto& info) {
                             // Gives names such as SocketAppend or DirectoryLoad.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "Append" : "Load");
                         });

// Lines of over MaxLineBytes: the reader cuts them, so the set is less than the file.
std::string FileWithLongLines(const std::vector<int>& longLines, int lineCount)
{
    // Lines are numbered from 1. Those listed get 3000 x's, over the 2048 bytes a line may hold.
    std::string bytes;
    for (int line = 1; line <= lineCount; ++line) {
        const bool isLong = std::find(longLines.begin(), longLines.end(), line) != longLines.end();
        bytes += "/c/a//" + (isLong ? std::string(3000, 'x') : "q" + std::to_string(line)) + "\r\n";
    }
    return bytes;
}

TEST_F(FileCommandsTest, LoadWithCutLinesLeavesTheSetUntitledAndNamesTheFirst)
{
    const std::string path = dir.Path("long.txt");
    WriteBytes(path, FileWithLongLines({3, 5}, 6));
    FillTexts({"Old"});
    TDocumentTestAccess::SetFileName(doc, TFileName("/sets/old.txt"));
    view.openAnswers = {path};
    doc.Load1Click();
    // At least the four short lines; what the cut lines add is left open.
    EXPECT_GE(doc.Questions().size(), 4u);
    EXPECT_TRUE(doc.FileName().Empty());
    EXPECT_EQ(view.title, " untitled");
    EXPECT_FALSE(doc.IsModified());
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_EQ(view.errors[0].rfind("Could not read all of \"" + path + "\": ", 0), 0u) << view.errors[0];
    EXPECT_NE(view.errors[0].find(" 2 lines are longer than 2048 bytes and were cut; the first is line 3."),
              std::string::npos)
        << view.errors[0];
    EXPECT_NE(view.errors[0].find(" The set is untitled so that Save cannot overwrite the file with less; use Save as "
                                  "to keep what was read."),
              std::string::npos)
        << view.errors[0];
    EXPECT_TRUE(view.informations.empty());
    // Save asks for a name instead of writing less over the file.
    const std::string before = ReadBytes(path);
    // The untitled set makes Save open the save dialog, and cancelling it leaves the file as it
    // was.
    view.saveAnswers = {std::nullopt};
    doc.Save1Click();
    EXPECT_EQ(view.saveTitles, Strings{" Save trivia file"});
    EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(FileCommandsTest, AppendWithACutLineKeepsTheNameAndNamesTheLine)
{
    const std::string path = dir.Path("long.txt");
    WriteBytes(path, FileWithLongLines({2}, 2));
    FillTexts({"A"});
    TDocumentTestAccess::SetFileName(doc, TFileName("/sets/base.txt"));
    view.openAnswers = {path};
    doc.Append1Click();
    EXPECT_EQ(doc.FileName().Bytes(), "/sets/base.txt");
    // Appending marks the set but keeps the name, so the box has no untitled sentence.
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_EQ(view.errors[0].rfind("Could not read all of \"" + path + "\": ", 0), 0u) << view.errors[0];
    EXPECT_NE(view.errors[0].find(" Line 2 is longer than 2048 bytes and was cut."), std::string::npos)
        << view.errors[0];
    EXPECT_EQ(view.errors[0].find("untitled"), std::string::npos) << view.errors[0];
}

// The box of a load cut short also names the lines that made no question.
struct CutAndSkippedCase {
    const char* name;
    std::string bytes;
    std::string skipped;  // what the box says of them; the rest of a cut line is one of them
};

void PrintTo(const CutAndSkippedCase& c, std::ostream* os)
{
    *os << c.name;
}

// A question line of 3006 bytes, which the reader cuts.
const std::string LongLine = "/c/a//" + std::string(3000, 'x');

// clang-format off
const CutAndSkippedCase CutAndSkippedCases[] = {
    {"JunkBeforeTheCut", "/c/a//one\r\njunk\r\n" + LongLine + "\r\n", " 2 non-empty lines are not questions and were left out; the first is line 2."},
    {"JunkAfterTheCut", "/c/a//one\r\n" + LongLine + "\r\n\r\njunk\r\n/c/a//\r\nmore junk\r\n", " 4 non-empty lines are not questions and were left out; the first is line 2."},
};
// clang-format on

class CutAndSkippedTest : public FileCommandsTest, public ::testing::WithParamInterface<CutAndSkippedCase> {};

TEST_P(CutAndSkippedTest, TheErrorBoxGivesBoth)
{
    const std::string path = dir.Path("mixed.txt");
    WriteBytes(path, GetParam().bytes);
    view.openAnswers = {path};
    doc.Load1Click();
    ASSERT_EQ(view.errors.size(), 1u);
    // One error box reports both the cut and the skipped lines, and no information box follows.
    EXPECT_NE(view.errors[0].find("longer than 2048 bytes"), std::string::npos) << view.errors[0];
    EXPECT_NE(view.errors[0].find(GetParam().skipped), std::string::npos) << view.errors[0];
    EXPECT_TRUE(view.informations.empty());
}

TEST_F(FileCommandsTest, AnOverfullLoadNamesTheOneLineThatIsNoQuestion)
{
    const std::string path = OverfullFile(MaxTriviaQuestions + 1);
    WriteBytes(path, "junk\r\n" + ReadBytes(path));
    view.openAnswers = {path};
    doc.Load1Click();
    ExpectReadInPartError(path, 65535);
    EXPECT_NE(view.errors[0].find(" Line 1 is not a question and was left out. The set is untitled"), std::string::npos)
        << view.errors[0];
}

INSTANTIATE_TEST_SUITE_P(Files, CutAndSkippedTest, ::testing::ValuesIn(CutAndSkippedCases), CaseName);

std::string Lines(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

struct SkippedCase {
    const char* name;
    std::string bytes;          // two questions and some lines that are none
    std::string before, after;  // the text around the quoted path
};

void PrintTo(const SkippedCase& c, std::ostream* os)
{
    *os << c.name;
}

// Box endings for one skipped line and for several.
const std::string Left1 = "; it was left out and will not be written back when the set is saved.";
const std::string LeftMany = "; they were left out and will not be written back when the set is saved.";

const SkippedCase SkippedCases[] = {
    {"OneLine", Lines({"/c/a//one", "junk", "/c/a//two"}), "1 non-empty line of ",
     " is not a question (line 2)" + Left1},
    {"EmptyLinesNotCounted", Lines({"/c/a//one", "junk", "", "/c/a//two", "/c/a//"}), "2 non-empty lines of ",
     " are not questions (lines 2, 5)" + LeftMany},
    {"FirstTenNamed", Lines({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "/c/a//one", "/c/a//two"}),
     "12 non-empty lines of ", " are not questions (lines 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, ...)" + LeftMany},
};

class SkippedLinesTest : public FileCommandsTest, public ::testing::WithParamInterface<SkippedCase> {};

TEST_P(SkippedLinesTest, LoadSaysSoOnceAfterShowingTheSetAndKeepsTheName)
{
    const SkippedCase& c = GetParam();
    const std::string path = dir.Path("mixed.txt");
    WriteBytes(path, c.bytes);
    view.openAnswers = {path};
    doc.Load1Click();
    // The box quotes the path between its two texts.
    EXPECT_EQ(view.informations, Strings{c.before + "\"" + path + "\"" + c.after});
    // The heading already shows the loaded set when the box appears, so the box follows the
    // display.
    EXPECT_EQ(view.headingAtInformation, Strings{" question 1 of 2 "});
    EXPECT_EQ(view.waitDepthAtInformation, std::vector<int>{0});
    // Lines left out do not cost the set its name, unlike cut lines.
    EXPECT_EQ(doc.FileName().Bytes(), path);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(view.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, SkippedLinesTest, ::testing::ValuesIn(SkippedCases), CaseName);

// ---- Append ----

TEST_F(FileCommandsTest, AppendIntoAnEmptySetActsAsLoad)
{
    const std::string path = PlainFileAt("quiz.txt", {"One?"});
    FillTexts({"Only"});
    // Deleting the only question leaves the set empty and marked, so Append asks first and then
    // acts as Load.
    doc.DeleteQuestion(false);  // empty and modified
    view.confirmAnswers = {true};
    view.openAnswers = {path};
    doc.Append1Click();
    EXPECT_EQ(view.confirmTexts, Strings{UnsavedText});
    // Append into an empty set uses the Load dialog's title and takes the file's name.
    EXPECT_EQ(view.openTitles, Strings{" Load trivia file"});
    EXPECT_EQ(StoredTexts(), Strings{"One?"});
    EXPECT_EQ(doc.FileName().Bytes(), path);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(FileCommandsTest, AppendKeepsTheNameAndTheEditsOfTheCurrentQuestion)
{
    const std::string path = PlainFileAt("more.txt", {"C?", "D?"});
    // B is current.
    FillTexts({"A", "B"}, 1);
    TDocumentTestAccess::SetFileName(doc, TFileName("/sets/base.txt"));
    TypeQuestion({"B edited"});
    view.openAnswers = {path};
    doc.Append1Click();
    EXPECT_TRUE(view.confirmTexts.empty());
    EXPECT_EQ(view.openTitles, Strings{" Append trivia file"});
    // The typing into B is committed before the appended questions follow it.
    EXPECT_EQ(StoredTexts(), (Strings{"A", "B edited", "C?", "D?"}));
    EXPECT_EQ(ShownText(), "C?");
    // The first appended question becomes current: 3 of 4.
    EXPECT_EQ(view.heading, " question 3 of 4 ");
    EXPECT_EQ(doc.FileName().Bytes(), "/sets/base.txt");
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(FileCommandsTest, AppendOfNothingValidKeepsTheFieldsAndTheMark)
{
    const std::string path = dir.Path("junk.txt");
    WriteBytes(path, "junk\r\n");
    FillTexts({"A", "B"}, 1);
    TypeQuestion({"B edited"});
    // Cleared after the typing, to show that an append adding nothing leaves the mark as it was.
    TDocumentTestAccess::SetModified(doc, false);
    view.openAnswers = {path};
    doc.Append1Click();
    EXPECT_EQ(StoredTexts(), (Strings{"A", "B"}));
    EXPECT_EQ(ShownText(), "B edited");
    // The current question stays B.
    EXPECT_EQ(doc.CurrentIndex(), 1);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(view.informations.size(), 1u);  // the line that is no question
}

TEST_F(FileCommandsTest, AppendOfAMissingNameKeepsTheFieldsAndTheMark)
{
    FillTexts({"A", "B"}, 1);
    TypeQuestion({"B edited"});
    TDocumentTestAccess::SetModified(doc, false);
    view.openAnswers = {dir.Path("missing.txt")};
    doc.Append1Click();
    EXPECT_EQ(ShownText(), "B edited");
    EXPECT_EQ(doc.CurrentIndex(), 1);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(view.errors.size(), 1u);
}

TEST_F(FileCommandsTest, AppendToAFullSetSaysWhyItDoesNothing)
{
    // With a full set, Append refuses before any dialog.
    FillTexts(Strings(MaxTriviaQuestions, "Q"));
    doc.Append1Click();
    EXPECT_TRUE(view.openTitles.empty());
    EXPECT_EQ(view.informations, Strings{FullSetText});
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(FileCommandsTest, AppendCancelledChangesNothing)
{
    FillTexts({"A"});
    TypeQuestion({"typed"});
    TDocumentTestAccess::SetModified(doc, false);
    view.openAnswers = {std::nullopt};
    doc.Append1Click();
    EXPECT_EQ(ShownText(), "typed");
    EXPECT_EQ(StoredTexts(), Strings{"A"});
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(FileCommandsTest, AppendReadInPartKeepsTheNameAndSaysWhy)
{
    // MaxTriviaQuestions lines plus the one question held is one too many, so 65534 are taken.
    const std::string path = OverfullFile(MaxTriviaQuestions);
    FillTexts({"A"});
    TDocumentTestAccess::SetFileName(doc, TFileName("/sets/base.txt"));
    view.openAnswers = {path};
    doc.Append1Click();
    EXPECT_EQ(doc.Questions().size(), static_cast<std::size_t>(MaxTriviaQuestions));
    EXPECT_EQ(doc.FileName().Bytes(), "/sets/base.txt");
    EXPECT_TRUE(doc.IsModified());
    ExpectReadInPartError(path, 65534);
}

// ---- Save and Save as ----

TEST_F(FileCommandsTest, SaveAsWritesTheCommittedSetAndTakesTheName)
{
    FillTexts({"A", "B"});
    TypeQuestion({"A edited"});
    const std::string path = dir.Path("out.txt");
    view.saveAnswers = {path};
    doc.Save1Click();  // untitled: Save as
    EXPECT_EQ(view.saveTitles, Strings{" Save trivia file"});
    EXPECT_EQ(doc.FileName().Bytes(), path);
    EXPECT_EQ(view.title, " out.txt");
    EXPECT_FALSE(doc.IsModified());
    TqmQuestionList back;
    // Reading the written file back shows the typed edit was committed before the write.
    LoadTrivia(back, TFileName(path), false);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0]->Question(), "A edited");
}

TEST_F(FileCommandsTest, SaveWritesToTheCurrentName)
{
    const std::string path = PlainFileAt("quiz.txt", {"One?"});
    view.openAnswers = {path};
    doc.Load1Click();
    TypeQuestion({"One edited?"});
    doc.Save1Click();
    EXPECT_TRUE(view.saveTitles.empty());
    EXPECT_FALSE(doc.IsModified());
    // The file now holds exactly the edited set.
    EXPECT_EQ(ReadBytes(path), "/cat/answer//One edited?\r\n");
    // One wait for the load and one for the save.
    EXPECT_EQ(view.waitCount, 2);
}

// What another program does to the file between the load and the save.
struct DiskChange {
    const char* name;
    std::function<void(const std::string&)> change;
    // Whether Save must ask before overwriting.
    bool asks;
};

void PrintTo(const DiskChange& c, std::ostream* os)
{
    *os << c.name;
}

// A deleted file is written without a question, like an unchanged one.
const DiskChange DiskChanges[] = {
    {"Unchanged", [](const std::string&) {}, false},
    {"RewrittenInPlace",
     [](const std::string& path) {
         WriteBytes(path, PlainFile({"Theirs?", "More?"}));
     },
     true},
    {"ReplacedBySameBytesAndTime",
     [](const std::string& path) {
         // A new file with the same bytes and time is renamed over the old one. The case shows
         // that matching bytes and time do not pass as unchanged.
         const std::string fresh = path + ".new";
         WriteBytes(fresh, ReadBytes(path));
         std::filesystem::last_write_time(fresh, std::filesystem::last_write_time(path));
         std::filesystem::rename(fresh, path);
     },
     true},
    {"OnlyTouched",
     [](const std::string& path) {
         // Only the time moves, by one second.
         std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(1));
     },
     true},
    {"Deleted", [](const std::string& path) { std::filesystem::remove(path); }, false},
};

class ChangedOnDiskTest : public FileCommandsTest, public ::testing::WithParamInterface<DiskChange> {};

TEST_P(ChangedOnDiskTest, SaveAsksBeforeOverwritingAFileChangedSinceItWasRead)
{
    const std::string path = PlainFileAt("quiz.txt", {"One?"});
    view.openAnswers = {path};
    doc.Load1Click();
    TypeQuestion({"Mine?"});
    GetParam().change(path);
    if (GetParam().asks) {
        const std::string theirs = ReadBytes(path);
        // The first answer, No, leaves their file; the second, Yes, writes.
        view.confirmAnswers = {false, true};
        doc.Save1Click();
        EXPECT_EQ(ReadBytes(path), theirs);
        EXPECT_TRUE(doc.IsModified());
        // A declined save begins no wait.
        EXPECT_EQ(view.waitCount, 1);  // the load's only
        doc.Save1Click();
        EXPECT_EQ(view.confirmTexts,
                  Strings(2, "'quiz.txt' has been changed by another program since it was loaded. Overwrite it?"));
    } else {
        doc.Save1Click();
        EXPECT_TRUE(view.confirmTexts.empty());
    }
    EXPECT_EQ(ReadBytes(path), PlainFile({"Mine?"}));
    EXPECT_FALSE(doc.IsModified());
    // The file as this window wrote it: no question the next time.
    TypeQuestion({"Mine again?"});
    doc.Save1Click();
    EXPECT_EQ(ReadBytes(path), PlainFile({"Mine again?"}));
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedOnDiskTest, ::testing::ValuesIn(DiskChanges), CaseName);

TEST_F(FileCommandsTest, SaveAfterSaveAsComparesWithTheFileItWrote)
{
    FillTexts({"A"});
    const std::string path = dir.Path("out.txt");
    view.saveAnswers = {path};
    doc.Saveas1Click();
    // Changed after Save as, so the next Save compares with what Save as wrote and asks.
    WriteBytes(path, PlainFile({"Theirs?", "More?"}));
    TypeQuestion({"A edited"});
    view.confirmAnswers = {false};
    doc.Save1Click();
    EXPECT_EQ(view.confirmTexts.size(), 1u);
    EXPECT_EQ(ReadBytes(path), PlainFile({"Theirs?", "More?"}));
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(FileCommandsTest, SaveOfAnEmptySetDoesNothing)
{
    // Shows an empty set.
    doc.ShowQuestion(0);
    TDocumentTestAccess::SetModified(doc, true);
    TDocumentTestAccess::SetFileName(doc, TFileName(dir.Path("x.txt")));
    doc.Save1Click();
    doc.Saveas1Click();
    // Neither command opens a dialog or writes.
    EXPECT_TRUE(view.saveTitles.empty());
    EXPECT_TRUE(doc.IsModified());
    // No file appears under the name.
    EXPECT_FALSE(std::filesystem::exists(doc.FileName().Bytes()));
}

TEST_F(FileCommandsTest, CancelledSaveAsKeepsTheState)
{
    FillTexts({"A"});
    TypeQuestion({"typed"});
    view.saveAnswers = {std::nullopt};
    doc.Save1Click();
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.FileName().Empty());
    EXPECT_EQ(StoredTexts(), Strings{"A"});  // no commit either
    EXPECT_EQ(view.waitCount, 0);
}

// Every question deleted and a fresh one inserted: the commit leaves the set empty.
class EmptyAfterCommitTest : public FileCommandsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EmptyAfterCommitTest, SaveWritesNothingSaysSoAndKeepsTheMark)
{
    const bool saveAs = GetParam();
    const std::string path = PlainFileAt("keep.txt", {"Kept?"});
    const std::string other = dir.Path("other.txt");
    view.openAnswers = {path};
    doc.Load1Click();
    doc.DeleteQuestion(false);
    // Inserting into the emptied set gives a blank question that the commit drops.
    doc.InsertQuestion();
    ASSERT_TRUE(doc.IsModified());
    view.saveAnswers = {other};
    saveAs ? doc.Saveas1Click() : doc.Save1Click();
    // Neither the loaded file nor the new name is written.
    EXPECT_EQ(ReadBytes(path), PlainFile({"Kept?"}));
    EXPECT_FALSE(std::filesystem::exists(other));
    EXPECT_TRUE(doc.Questions().empty());
    EXPECT_EQ(view.informations, Strings{EmptySetText});
    EXPECT_TRUE(view.errors.empty());
    // The mark and the name stay, since the set no longer matches the file.
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.FileName().Bytes(), path);
    EXPECT_TRUE(doc.History().canUndo());
    doc.Undo();  // the deleted question is back
    EXPECT_EQ(StoredTexts(), Strings{"Kept?"});
    // Undo brings back the set as loaded, so the mark clears.
    EXPECT_FALSE(doc.IsModified());
}

INSTANTIATE_TEST_SUITE_P(Commands, EmptyAfterCommitTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "SaveAs" : "Save"); });

TEST_F(FileCommandsTest, SaveWhenTheCommitRemovesTheLastQuestionLeavesTheFileAlone)
{
    const std::string path = PlainFileAt("keep.txt", {"Kept?"});
    doc.ShowQuestion(0);
    // Insert into an empty set that was never changed.
    doc.InsertQuestion();
    view.saveAnswers = {path};
    doc.Saveas1Click();
    EXPECT_EQ(ReadBytes(path), PlainFile({"Kept?"}));
    EXPECT_TRUE(doc.Questions().empty());
    EXPECT_EQ(view.title, " no file loaded");
    // Unlike the case above, the set was unchanged before the insert, so nothing stays marked.
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(view.errors.empty());
    EXPECT_EQ(view.informations, Strings{EmptySetText});
    EXPECT_TRUE(doc.FileName().Empty());
}

class FailedSaveTest : public FileCommandsTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(FailedSaveTest, SaveAsReportsTheErrorAndKeepsNameAndMark)
{
    // plain is a file, so a path under it cannot be made. The other path names a folder that does
    // not exist.
    WriteBytes(dir.Path("plain"), "x");
    const std::string bad = dir.Path(GetParam());
    FillTexts({"A"});
    TDocumentTestAccess::SetFileName(doc, TFileName(dir.Path("old.txt")));
    TDocumentTestAccess::SetModified(doc, true);
    view.saveAnswers = {bad};
    doc.Saveas1Click();
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_FALSE(view.errors[0].empty());
    // The error is shown after the wait cursor is off.
    EXPECT_EQ(view.waitDepthAtError, std::vector<int>{0});
    EXPECT_EQ(doc.FileName().Bytes(), dir.Path("old.txt"));
    EXPECT_TRUE(doc.IsModified());
}

TEST_P(FailedSaveTest, SaveReportsTheErrorAndKeepsTheMark)
{
    WriteBytes(dir.Path("plain"), "x");
    FillTexts({"A"});
    // The failing path is the current name, so Save writes to it without a dialog.
    TDocumentTestAccess::SetFileName(doc, TFileName(dir.Path(GetParam())));
    TDocumentTestAccess::SetModified(doc, true);
    doc.Save1Click();
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.FileName().Bytes(), dir.Path(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Paths, FailedSaveTest, ::testing::Values("no-such-folder/out.txt", "plain/out.txt"));

}  // namespace
