// The repairs of garbled text and the conversions of the whole set: each one
// step of the history, byte for byte, and undone byte for byte.
#include <QUndoStack>

#include "DocumentFixture.h"

namespace {

using Strings = std::vector<std::string>;
constexpr auto W1252 = TTextEncoding::Windows1252;
constexpr auto Utf8 = TTextEncoding::Utf8;

const std::string Skoda = "\xc5\xa0koda";                            // "Škoda" in UTF-8
const std::string Dvorak = "Dvo\xc5\x99\xc3\xa1k";                   // ř has no Windows-1252 byte
const std::string CafeUtf8 = "Caf\xc3\xa9";                          // "Café"
const std::string CafeTwice = "Caf\xc3\x83\xc2\xa9";                 // "CafÃ©"
const std::string ItsTwice = "It\xc3\xa2\xe2\x82\xac\xe2\x84\xa2s";  // "Itâ€™s"

class TextRepairCommandsTest : public DocumentTest {
protected:
    // texts as the set, read in encoding, saved as it stands.
    void Arrange(const Strings& texts, TTextEncoding encoding)
    {
        FillTexts(texts);
        ASSERT_TRUE(doc.SwitchEncoding(encoding));
        // Filling and switching may mark the set modified; clearing the flag lets ExpectOneStep
        // see that undo returns it to unmodified.
        TDocumentTestAccess::SetModified(doc, false);
    }
    // The step was one, undoes to before and redoes to after byte for byte.
    void ExpectOneStep(const Strings& before, const Strings& after, int stepsBefore)
    {
        // stepsBefore accounts for steps already on the history, such as a commit of typing.
        EXPECT_EQ(doc.History().count(), stepsBefore + 1);
        EXPECT_TRUE(doc.IsModified());
        // Undo must restore the exact bytes and the unmodified state; redo must restore the
        // repaired bytes and the modified state.
        doc.Undo();
        EXPECT_EQ(StoredTexts(), before);
        EXPECT_FALSE(doc.IsModified());
        doc.Redo();
        EXPECT_EQ(StoredTexts(), after);
        EXPECT_TRUE(doc.IsModified());
    }
};

struct RepairCase {
    const char* name;
    TTextRepair repair;
    TTextEncoding encoding;
    Strings before;
    // Indices handed to the repair; questions outside this list stay unchanged.
    std::vector<int> indices;
    Strings after;
    // The exact messages expected, or none.
    Strings informations;
};

class RepairTest : public TextRepairCommandsTest, public ::testing::WithParamInterface<RepairCase> {};

TEST_P(RepairTest, RepairsTheQuestionsGivenThatNeedItAsOneStep)
{
    const RepairCase& c = GetParam();
    Arrange(c.before, c.encoding);
    // TranscodeSelected hands only index 1, so index 0 keeps its UTF-8 bytes. A question holding a
    // character with no Windows-1252 byte is left whole and reported by its number; for HTML
    // entities, only the entity that cannot be stored is kept.
    EXPECT_TRUE(doc.RepairText(c.repair, c.indices));
    EXPECT_EQ(StoredTexts(), c.after);
    EXPECT_EQ(view.informations, c.informations);
    // The shown question is refreshed to its repaired text.
    EXPECT_EQ(ShownText(), c.after[0]);
    EXPECT_EQ(doc.Encoding(), c.encoding);
    ExpectOneStep(c.before, c.after, 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, RepairTest, ::testing::Values(
    RepairCase{"TranscodeAll", TTextRepair::Utf8ToWindows1252, W1252, {"Plain", Skoda, "Caf\xe9", Dvorak}, {0, 1, 2, 3},
               {"Plain", "\x8akoda", "Caf\xe9", Dvorak},
               {"Windows-1252 has no byte for \xc5\x99, so question 4 was left as it is."}},
    RepairCase{"TranscodeSelected", TTextRepair::Utf8ToWindows1252, W1252, {Skoda, Skoda}, {1}, {Skoda, "\x8akoda"}, {}},
    RepairCase{"UndoDoubleEncoding", TTextRepair::DoubleEncoding, Utf8, {CafeTwice, CafeUtf8, ItsTwice}, {0, 1, 2},
               {CafeUtf8, CafeUtf8, "It\xe2\x80\x99s"}, {}},
    RepairCase{"EntitiesIntoWindows1252", TTextRepair::HtmlEntities, W1252,
               {"Tom &amp; Jerry", "R&B", "Dvo&#345;&aacute;k", "&#345;"}, {0, 1, 2, 3},
               {"Tom & Jerry", "R&B", "Dvo&#345;\xe1k", "&#345;"},
               {"Windows-1252 has no byte for \xc5\x99, so their HTML entities were left in questions 3, 4."}},
    RepairCase{"EntitiesIntoUtf8Selected", TTextRepair::HtmlEntities, Utf8, {"&eacute;", "&eacute;"}, {0},
               {"\xc3\xa9", "&eacute;"}, {}}),
    CaseName);
// clang-format on

TEST_F(TextRepairCommandsTest, NothingToRepairBeepsAndLeavesNoStep)
{
    Arrange({"Plain", "R&B", CafeUtf8}, Utf8);
    for (const TTextRepair repair :
         {TTextRepair::Utf8ToWindows1252, TTextRepair::DoubleEncoding, TTextRepair::HtmlEntities})
        EXPECT_FALSE(doc.RepairText(repair, {0, 1, 2}));
    EXPECT_EQ(view.beeps, 3);
    EXPECT_EQ(doc.History().count(), 0);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(TextRepairCommandsTest, TypingNotYetStoredIsStoredFirstAndRepaired)
{
    Arrange({"Plain", "Other"}, W1252);
    TypeQuestion({"Tom &amp; Jerry"});
    EXPECT_TRUE(doc.RepairText(TTextRepair::HtmlEntities, {0, 1}));
    EXPECT_EQ(StoredTexts(), (Strings{"Tom & Jerry", "Other"}));
    EXPECT_EQ(ShownText(), "Tom & Jerry");
    // The commit of the typing is its own step, so there are two steps, and one undo returns only
    // to the typed text.
    EXPECT_EQ(doc.History().count(), 2);
    doc.Undo();
    EXPECT_EQ(StoredTexts(), (Strings{"Tom &amp; Jerry", "Other"}));
}

struct ConvertCase {
    const char* name;
    TTextEncoding from;
    Strings before;
    Strings after;
};

class ConvertTest : public TextRepairCommandsTest, public ::testing::WithParamInterface<ConvertCase> {};

TEST_P(ConvertTest, TranscodesEveryQuestionAndReadsTheSetInTheNewEncodingAsOneStep)
{
    const ConvertCase& c = GetParam();
    // The target is always the other encoding.
    const TTextEncoding to = c.from == W1252 ? Utf8 : W1252;
    Arrange(c.before, c.from);
    // The find text is set to the é in the source encoding's bytes.
    SetFindText(c.from == W1252 ? "\xe9" : "\xc3\xa9");
    // In ToUtf8, each stored byte is re-encoded as its Windows-1252 character, so a byte that was
    // already part of UTF-8 grows too: "S\xc3O" becomes "S\xc3\x83O". AsciiToUtf8 changes no bytes
    // but still counts as one step.
    EXPECT_TRUE(doc.ConvertSet(to));
    EXPECT_EQ(StoredTexts(), c.after);
    EXPECT_EQ(doc.Encoding(), to);
    EXPECT_EQ(view.encoding, to);
    EXPECT_EQ(ShownText(), c.after[0]);
    EXPECT_EQ(doc.FindSettings().FindText, to == W1252 ? "\xe9" : "\xc3\xa9");
    EXPECT_EQ(doc.History().undoText().toStdString(),
              std::string("convert the set to ") + (to == Utf8 ? "UTF-8" : "Windows-1252"));
    ExpectOneStep(c.before, c.after, 0);
    // Redo inside ExpectOneStep re-applied the conversion, so a second undo checks that the
    // encoding and the view go back with the bytes.
    doc.Undo();
    EXPECT_EQ(doc.Encoding(), c.from);
    EXPECT_EQ(view.encoding, c.from);
    EXPECT_EQ(ShownText(), c.before[0]);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ConvertTest, ::testing::Values(
    ConvertCase{"ToUtf8", W1252, {"Caf\xe9", "Plain", "\x80 \x81", "S\xc3O"},
                {CafeUtf8, "Plain", "\xe2\x82\xac \xc2\x81", "S\xc3\x83O"}},
    ConvertCase{"AsciiToUtf8", W1252, {"Plain"}, {"Plain"}},
    ConvertCase{"ToWindows1252", Utf8, {CafeUtf8, "\xe2\x80\x9cq\xe2\x80\x9d"}, {"Caf\xe9", "\x93q\x94"}}),
    CaseName);
// clang-format on

TEST_F(TextRepairCommandsTest, ConvertingToTheEncodingTheSetIsReadInOrAnEmptySetDoesNothing)
{
    // The default empty set is read as Windows-1252, and converting it beeps.
    EXPECT_FALSE(doc.ConvertSet(Utf8));
    EXPECT_EQ(doc.Encoding(), W1252);
    Arrange({CafeUtf8}, Utf8);
    // Converting to the encoding already in use also beeps, so there are two beeps and no step.
    EXPECT_FALSE(doc.ConvertSet(Utf8));
    EXPECT_EQ(view.beeps, 2);
    EXPECT_EQ(doc.History().count(), 0);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(TextRepairCommandsTest, Windows1252IsRefusedNamingTheFirstQuestionWithoutABytes)
{
    Arrange({CafeUtf8, Dvorak, "x", Dvorak + " \xf0\x9f\x98\x80"}, Utf8);
    // Declining the offer to convert the rest leaves everything as it was.
    view.confirmAnswers = {false};
    EXPECT_FALSE(doc.ConvertSet(W1252));
    // Question 2 is the first without a byte. The count of 2 covers indices 1 and 3.
    EXPECT_EQ(view.confirmTexts,
              Strings{"Question 2 holds \xc5\x99, which Windows-1252 has no byte for, so the set cannot be converted "
                      "whole. Convert the rest and leave the 2 questions that hold such characters as they are?"});
    EXPECT_EQ(StoredTexts(), (Strings{CafeUtf8, Dvorak, "x", Dvorak + " \xf0\x9f\x98\x80"}));
    EXPECT_EQ(doc.Encoding(), Utf8);
    EXPECT_EQ(doc.History().count(), 0);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(TextRepairCommandsTest, Windows1252LeavesAndListsTheQuestionsWithoutABytesWhenAsked)
{
    const Strings before = {CafeUtf8, Dvorak, "x", Dvorak + " \xf0\x9f\x98\x80"};
    const Strings after = {"Caf\xe9", Dvorak, "x", Dvorak + " \xf0\x9f\x98\x80"};
    Arrange(before, Utf8);
    view.confirmAnswers = {true};
    // Accepting converts only the questions that can be converted, in one undoable step.
    EXPECT_TRUE(doc.ConvertSet(W1252));
    EXPECT_EQ(StoredTexts(), after);
    EXPECT_EQ(doc.Encoding(), W1252);
    EXPECT_EQ(view.informations, Strings{"Questions 2, 4 were left as they are: they hold characters Windows-1252 has "
                                         "no byte for."});
    ExpectOneStep(before, after, 0);
}

}  // namespace
