// A window's text encoding: chosen on load, switched by the user, carried by
// the copy buffer. Stored bytes never change with it.
#include "DocumentFixture.h"

namespace {

using Strings = std::vector<std::string>;

// Valid UTF-8 with bytes above 0x7F. Cafe1252's last byte stands alone, which makes it invalid as
// UTF-8.
const std::string Dvorak = "Dvo\xc5\x99\xc3\xa1k";  // UTF-8
const std::string Cafe1252 = "Caf\xe9";

class TextEncodingTest : public DocumentTest {};

struct LoadCase {
    const char* name;
    // Written one per question into a plain file.
    std::vector<std::string> texts;
    TTextEncoding expected;
};

class LoadEncodingTest : public TextEncodingTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadEncodingTest, LoadChoosesTheEncodingAndTellsTheWindow)
{
    // Switching first shows that loading sets the encoding itself rather than keeping the
    // window's.
    doc.SwitchEncoding(TTextEncoding::Utf8);  // the opposite of ASCII's choice
    doc.LoadFile(TFileName(PlainFileAt("set.txt", GetParam().texts)));
    EXPECT_EQ(doc.Encoding(), GetParam().expected);
    EXPECT_EQ(view.encoding, GetParam().expected);
    EXPECT_EQ(ShownText(), GetParam().texts[0]);
}

// Only a file whose high bytes are all valid UTF-8 is read as UTF-8. Plain ASCII, a lone high
// byte, and a mix of both fall back to Windows-1252.
INSTANTIATE_TEST_SUITE_P(Files, LoadEncodingTest,
                         ::testing::Values(LoadCase{"Utf8", {"Plain", Dvorak}, TTextEncoding::Utf8},
                                           LoadCase{"Ascii", {"Plain", "Text"}, TTextEncoding::Windows1252},
                                           LoadCase{"Windows1252", {Cafe1252, "Plain"}, TTextEncoding::Windows1252},
                                           LoadCase{"Mixed", {Dvorak, Cafe1252}, TTextEncoding::Windows1252}),
                         CaseName);

TEST_F(TextEncodingTest, AByteOrderMarkBeforeTheHeaderLineIsNoObstacle)
{
    const std::string path = dir.Path("marked.txt");
    // The three bytes before the header line are a UTF-8 byte order mark. The file must still
    // load, be read as UTF-8, and show the answer's bytes unchanged.
    WriteBytes(path, "\xef\xbb\xbfquembar trivia\r\n~Music~" + Dvorak + "~~Composer?\r\n");
    doc.LoadFile(TFileName(path));
    EXPECT_EQ(doc.Encoding(), TTextEncoding::Utf8);
    EXPECT_EQ(view.answer, Dvorak);
}

TEST_F(TextEncodingTest, NewStartsAsWindows1252AndAppendKeepsTheEncoding)
{
    doc.LoadFile(TFileName(PlainFileAt("utf8.txt", {Dvorak})));
    view.openAnswers = {PlainFileAt("more.txt", {Cafe1252})};
    // The appended file alone would be read as Windows-1252, but appending keeps the loaded UTF-8.
    doc.Append1Click();
    EXPECT_EQ(doc.Encoding(), TTextEncoding::Utf8);
    EXPECT_EQ(StoredTexts(), (Strings{Dvorak, Cafe1252}));

    // New asks first; answering yes resets the encoding.
    view.confirmAnswers = {true};
    doc.New1Click();
    EXPECT_EQ(doc.Encoding(), TTextEncoding::Windows1252);
    EXPECT_EQ(view.encoding, TTextEncoding::Windows1252);
}

TEST_F(TextEncodingTest, SwitchingShowsTheSameBytesAgainAndStoresNothing)
{
    FillTexts({Dvorak, "Other"});
    view.SetCategoryText("typed");  // not yet committed: kept through the switch
    // Filling marks the set modified; clearing the flag shows that switching never sets it.
    TDocumentTestAccess::SetModified(doc, false);
    for (TTextEncoding encoding : {TTextEncoding::Utf8, TTextEncoding::Windows1252}) {
        EXPECT_TRUE(doc.SwitchEncoding(encoding));
        EXPECT_EQ(view.encoding, encoding);
        EXPECT_EQ(ShownText(), Dvorak);
        EXPECT_EQ(view.category, "typed");
        EXPECT_EQ(StoredTexts(), (Strings{Dvorak, "Other"}));
        EXPECT_FALSE(doc.IsModified());
    }
}

TEST_F(TextEncodingTest, Utf8IsRefusedNamingTheFirstQuestionThatIsNotValidUtf8)
{
    FillTexts({Dvorak, "Plain", Cafe1252, "\xff"});
    EXPECT_FALSE(doc.SwitchEncoding(TTextEncoding::Utf8));
    EXPECT_EQ(doc.Encoding(), TTextEncoding::Windows1252);
    EXPECT_EQ(view.encoding, TTextEncoding::Windows1252);
    // Question 3 is named because it is the first invalid one, even though question 4 is invalid
    // too.
    EXPECT_EQ(view.informations, Strings{"Question 3 is not valid UTF-8, so the set cannot be shown as UTF-8."});
    EXPECT_EQ(StoredTexts(), (Strings{Dvorak, "Plain", Cafe1252, "\xff"}));
}

TEST_F(TextEncodingTest, Utf8IsRefusedForFieldsNotYetCommitted)
{
    FillTexts({"A", "B", Cafe1252}, 1);
    view.SetQuestionLines({Cafe1252});  // what typing é in a Windows-1252 window stores
    EXPECT_FALSE(doc.SwitchEncoding(TTextEncoding::Utf8));
    ASSERT_EQ(view.informations.size(), 1u);
    // Stored index 1 holds plain "B", but the uncommitted field holds a lone high byte, so
    // question 2 is named.
    EXPECT_EQ(view.informations[0].rfind("Question 2 ", 0), 0u) << view.informations[0];
}

TEST_F(TextEncodingTest, TheFindTextKeepsItsCharacters)
{
    FillTexts({"A"});
    SetFindText(Cafe1252);
    doc.SwitchEncoding(TTextEncoding::Utf8);
    // Switching re-encodes the find text so it keeps its characters.
    EXPECT_EQ(doc.FindSettings().FindText, "Caf\xc3\xa9");
    SetFindText(Dvorak);  // ř has no Windows-1252 byte: the text stays as it is
    doc.SwitchEncoding(TTextEncoding::Windows1252);
    EXPECT_EQ(doc.FindSettings().FindText, Dvorak);
}

struct PasteCase {
    const char* name;
    // The clipboard text is copied from a window in one encoding and pasted into a window in the
    // other.
    TTextEncoding from, to;
    std::string copied;
    std::string pasted;
    // The characters the target encoding cannot hold, which the view must be told of.
    std::u32string refused;
};

class PasteAcrossTest : public TextEncodingTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(PasteAcrossTest, PasteCarriesTheCharactersNotTheBytes)
{
    const PasteCase& c = GetParam();
    TFakeTriviaView sourceView;
    // The source document shares the fixture's clipboard, so a copy there can be pasted into doc.
    TTriviaDocument source(sourceView, clip);
    sourceView.Attach(source);
    // The same text goes into every field, so each pasted field can be checked against one
    // expectation.
    TDocumentTestAccess::Questions(source).push_back(MakeQuestion({c.copied, {c.copied}, c.copied, c.copied}));
    source.ShowQuestion(0);
    ASSERT_TRUE(source.SwitchEncoding(c.from));
    source.CopyQuestion();

    FillTexts({"Target"});
    ASSERT_TRUE(doc.SwitchEncoding(c.to));
    doc.PasteQuestion();
    EXPECT_EQ(view.question, Strings{c.pasted});
    EXPECT_EQ(view.category, c.pasted);
    EXPECT_EQ(view.answer, c.pasted);
    EXPECT_EQ(view.message, c.pasted);
    // One report per paste, holding the refused characters of all four fields in turn.
    EXPECT_EQ(view.unstorable, c.refused.empty()
                                   ? std::vector<std::u32string>{}
                                   : std::vector<std::u32string>{c.refused + c.refused + c.refused + c.refused});
}

// IntoWindows1252 drops the characters with no Windows-1252 byte from each field and lists them.
INSTANTIATE_TEST_SUITE_P(Cases, PasteAcrossTest,
                         ::testing::Values(PasteCase{"SameEncodingKeepsBytes", TTextEncoding::Utf8, TTextEncoding::Utf8,
                                                     Dvorak, Dvorak, U""},
                                           PasteCase{"IntoUtf8", TTextEncoding::Windows1252, TTextEncoding::Utf8,
                                                     "\x80 \x93q\x94", "\xe2\x82\xac \xe2\x80\x9cq\xe2\x80\x9d", U""},
                                           PasteCase{"IntoWindows1252", TTextEncoding::Utf8, TTextEncoding::Windows1252,
                                                     Dvorak + " \xe2\x82\xac \xf0\x9f\x98\x80", "Dvo\xe1k \x80 ",
                                                     U"ř😀"}),
                         CaseName);

}  // namespace
