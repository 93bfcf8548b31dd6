// The window's text encoding: bytes shown and gathered back exactly, typed
// characters stored as the encoding has them or left out with a note, the
// encoding menu, the find box, and every file saved as it was loaded.
#include <gtest/gtest.h>

#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QToolTip>
#include <QUndoStack>

#include "RandomTriviaSet.h"
#include "TriviaTestSupport.h"
#include "TriviaQtText.h"
#include "UiTestSupport.h"
#include "untTriviaFind.h"

namespace {

// The same 254 bytes as the editor test: every value except line feed and carriage return.
std::string EveryByteButLineEnds()
{
    std::string bytes;
    for (int c = 0; c < 256; ++c) {
        if (c != '\n' && c != '\r')
            bytes += static_cast<char>(c);
    }
    return bytes;
}

// The encoding's name, used in test names and printed cases.
const char* NameOf(TTextEncoding encoding)
{
    return encoding == TTextEncoding::Utf8 ? "Utf8" : "Windows1252";
}

struct BytesCase {
    const char* name;
    std::string bytes;
};

// Each string runs under both encodings, so a case named for one encoding also checks the other.
// Adjacent literals such as "a\xa0" "b" keep the hex escape from taking the following letter in as
// one more digit.
const BytesCase ByteCases[] = {
    {"EveryByte", EveryByteButLineEnds()},
    {"EuroWindows1252", "\x80"},
    {"CurlyQuotesWindows1252", "\x93quoted\x94"},
    {"NoBreakSpaceWindows1252", "a\xa0"
                                "b"},
    {"NoBreakSpaceUtf8", "a\xc2\xa0"
                         "b"},
    {"TwoByteUtf8", "Dvo\xc5\x99\xc3\xa1k"},
    {"ThreeByteUtf8", "\xe2\x82\xac \xe2\x80\x9cq\xe2\x80\x9d \xe2\x80\x93"},
    {"FourByteUtf8", "\xf0\x9f\x98\x80"},
    {"ByteOrderMark", "\xef\xbb\xbfmark"},
    {"NotUtf8", "caf\xe9 \xff\xfe \xc0\xaf \xe2\x82"},
};

class FieldEncodingTest : public testing::Test, public EditorFixture {};

// The parameter pairs a byte case with the encoding the window is switched to.
class ByteRoundTripTest : public FieldEncodingTest,
                          public testing::WithParamInterface<std::tuple<BytesCase, TTextEncoding>> {
protected:
    const std::string& Bytes() const { return std::get<0>(GetParam()).bytes; }
    TTextEncoding Encoding() const { return std::get<1>(GetParam()); }

    // What typing after the text gives back: the text's characters in the encoding.
    std::string EditedBytes() const
    {
        // A UTF-8 window re-reads an edited line from its shown text, so bytes that are not valid
        // UTF-8 come back as that text's encoding. Valid bytes, and any bytes under Windows-1252,
        // just gain the typed "x".
        if (Encoding() == TTextEncoding::Utf8 && !IsValidUtf8(Bytes()))
            return TextToBytes(BytesToText(Bytes(), Encoding()), Encoding()) + "x";
        return Bytes() + "x";
    }

    // Opens an empty window set to the case's encoding; a refused switch fails the test but still
    // returns the window.
    TfrmTriviaFile& Window()
    {
        TfrmTriviaFile& window = OpenWindow();
        EXPECT_TRUE(window.Document().SwitchEncoding(Encoding()));
        return window;
    }
};

// Setting a field and reading it back without editing must return the exact bytes, whatever the
// encoding could show.
TEST_P(ByteRoundTripTest, AFieldLeftAloneGivesBackItsBytes)
{
    TfrmTriviaFile& window = Window();
    window.SetCategoryText(Bytes());
    window.SetAnswerText(Bytes());
    window.SetMessageText(Bytes());
    window.SetQuestionLines({Bytes(), "second"});
    window.SetMoreLines({"first", Bytes()});

    EXPECT_EQ(window.CategoryText(), Bytes());
    EXPECT_EQ(window.AnswerText(), Bytes());
    EXPECT_EQ(window.MessageText(), Bytes());
    EXPECT_EQ(window.QuestionLines(), (std::vector<std::string>{Bytes(), "second"}));
    EXPECT_EQ(window.MoreLines(), (std::vector<std::string>{"first", Bytes()}));
}

TEST_P(ByteRoundTripTest, TypingAfterTheTextKeepsWhatTheEncodingHolds)
{
    TfrmTriviaFile& window = Window();
    for (TByteLineEdit* edit : {window.editCat, window.editAns, window.editMsg}) {
        edit->SetBytes(Bytes());
        edit->end(false);
        edit->insert(QStringLiteral("x"));
        EXPECT_EQ(edit->Bytes(), EditedBytes());
    }
    for (TByteMemo* memo : {window.editQuestion, window.editMore}) {
        memo->SetLines({Bytes(), "second", Bytes()});
        QTextCursor cursor(memo->document()->findBlockByNumber(1));
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.insertText(QStringLiteral("x"));
        // Only the line typed in is read anew.
        EXPECT_EQ(memo->Lines(), (std::vector<std::string>{Bytes(), "secondx", Bytes()}));
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("x"));
        EXPECT_EQ(memo->Lines(), (std::vector<std::string>{Bytes(), "secondx", EditedBytes()}));
    }
}

// Removing the line above, and then adding one above, shifts the odd line's position. Its bytes
// must follow the line and not stay with the old index.
TEST_P(ByteRoundTripTest, AMemoLineKeepsItsBytesWhenALineAboveGoesOrComes)
{
    TfrmTriviaFile& window = Window();
    for (TByteMemo* memo : {window.editQuestion, window.editMore}) {
        memo->SetLines({"above", Bytes(), "below"});
        QTextCursor cursor(memo->document()->firstBlock());
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        EXPECT_EQ(memo->Lines(), (std::vector<std::string>{Bytes(), "below"}));
        cursor.insertText(QStringLiteral("new\n"));
        EXPECT_EQ(memo->Lines(), (std::vector<std::string>{"new", Bytes(), "below"}));
    }
}

// Test names join the case name and the encoding, for example "EveryByteUtf8".
INSTANTIATE_TEST_SUITE_P(Table, ByteRoundTripTest,
                         testing::Combine(testing::ValuesIn(ByteCases),
                                          testing::Values(TTextEncoding::Windows1252, TTextEncoding::Utf8)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + NameOf(std::get<1>(info.param));
                         });

// Each character comes as one key press, as a keyboard or input method sends it.
void TypeCharacters(QWidget& field, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character outside the basic plane comes as a surrogate pair and is sent as one event;
        // i then skips the pair's low half.
        const qsizetype length = text[i].isHighSurrogate() ? 2 : 1;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text.sliced(i, length));
        QApplication::sendEvent(&field, &press);
        i += length - 1;
    }
}

// "Dvořák € “quoted” – 😀", typed in two goes.
const QStringList Typed = {QString::fromUtf8("Dvo\u0159\u00E1k \u20AC \u201Cquoted\u201D \u2013 "),
                           QString::fromUtf8("\U0001F600")};

struct TypingCase {
    TTextEncoding encoding;
    std::vector<std::string> file;  // what the window loads; its encoding follows
    std::string saved;              // the category's bytes in the saved file
    QStringList noted;              // for each go, the character the note names, if any
};

void PrintTo(const TypingCase& c, std::ostream* os)
{
    *os << NameOf(c.encoding);
}

class TypingTest : public FieldEncodingTest, public testing::WithParamInterface<TypingCase> {};

// Opening the file chooses the encoding. Under UTF-8 every typed character is stored and no
// tooltip shows. Under Windows-1252 the characters without a byte are left out, and each go's
// tooltip names its character. Saving through Save1's shortcut, sent to the focused field, must
// clear the modified flag and write the expected category bytes to the file and into the question.
TEST_P(TypingTest, TypedTextIsSavedByteForByteOrLeftOutWithANote)
{
    const TypingCase& c = GetParam();
    TfrmTriviaFile& window = OpenWindow(c.file);
    ASSERT_EQ(window.Document().Encoding(), c.encoding);
    window.editCat->setFocus();
    window.editCat->selectAll();
    QTest::keyClick(window.editCat, Qt::Key_Delete);

    for (qsizetype go = 0; go < Typed.size(); ++go) {
        TypeCharacters(*window.editCat, Typed[go]);
        // An empty noted list means no tooltip may show at all.
        if (c.noted.isEmpty())
            EXPECT_FALSE(QToolTip::isVisible()) << QToolTip::text().toStdString();
        else
            EXPECT_TRUE(QToolTip::text().contains(c.noted[go])) << QToolTip::text().toStdString();
    }

    QTest::keySequence(window.editCat, window.Save1->shortcut());
    EXPECT_FALSE(window.Document().IsModified());
    const std::string saved = ReadBytes(FileNameOf(dir.filePath(QStringLiteral("set1.txt"))).Bytes());
    EXPECT_NE(saved.find(c.saved), std::string::npos) << saved;
    EXPECT_EQ(window.Document().Questions()[0]->Category(), c.saved);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, TypingTest,
    testing::Values(
        TypingCase{TTextEncoding::Utf8,
                   {"/Caf\xc3\xa9/answer//question"},
                   "Dvo\xc5\x99\xc3\xa1k \xe2\x82\xac \xe2\x80\x9cquoted\xe2\x80\x9d \xe2\x80\x93 \xf0\x9f\x98\x80",
                   {}},
        TypingCase{TTextEncoding::Windows1252,
                   {"/Caf\xe9/answer//question"},
                   "Dvo\xe1k \x80 \x93quoted\x94 \x96 ",
                   {QString::fromUtf8("\u0159"), QString::fromUtf8("\U0001F600")}}));

// Two lines that show alike but hold other bytes: each line keeps its own.
TEST_F(FieldEncodingTest, DeletingAMemoLineKeepsTheBytesOfTheLinesThatLookLikeIt)
{
    TfrmTriviaFile& window = OpenWindow({"/c/Caf\xc3\xa9//question"});
    ASSERT_EQ(window.Document().Encoding(), TTextEncoding::Utf8);
    TByteMemo& memo = *window.editMore;
    // The window is UTF-8 and the three lines end in bytes that are not valid UTF-8.
    memo.SetLines({"first \x80", "first \x81", "first \x82"});
    QTextCursor cursor(memo.document()->firstBlock());
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    EXPECT_EQ(memo.Lines(), (std::vector<std::string>{"first \x81", "first \x82"}));

    // Undo brings the line back with its bytes, and Enter at a line's end leaves the line as it was.
    memo.undo();
    EXPECT_EQ(memo.Lines(), (std::vector<std::string>{"first \x80", "first \x81", "first \x82"}));
    cursor = QTextCursor(memo.document()->findBlockByNumber(1));
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(QStringLiteral("\n"));
    EXPECT_EQ(memo.Lines(), (std::vector<std::string>{"first \x80", "first \x81", "", "first \x82"}));
    cursor = QTextCursor(memo.document()->findBlockByNumber(3));
    // A line feed at the start of the last line pushes it down one place, still with its own
    // bytes.
    cursor.insertText(QStringLiteral("\n"));
    EXPECT_EQ(memo.Lines(), (std::vector<std::string>{"first \x80", "first \x81", "", "", "first \x82"}));

    // A line typed to show the same as another takes the bytes of its own text.
    cursor = QTextCursor(memo.document()->findBlockByNumber(2));
    cursor.insertText(QString::fromUtf8("first \uFFFD"));
    EXPECT_EQ(memo.Lines()[2], "first \xef\xbf\xbd");
    EXPECT_EQ(memo.Lines()[0], "first \x80");
}

// Switching the encoding from the menu changes only how the bytes show. In Windows-1252 each UTF-8
// byte shows as a character of its own, so the category looks longer. The bytes stay the same and
// the set stays unmodified, even after NextQuestion commits the shown question.
TEST_F(FieldEncodingTest, TheMenuSwitchesTheEncodingWithoutChangingABytes)
{
    const std::string dvorak = "Dvo\xc5\x99\xc3\xa1k";
    TfrmTriviaFile& window = OpenWindow({"/" + dvorak + "/answer//question"});
    EXPECT_TRUE(window.mnuUtf8->isChecked());
    EXPECT_EQ(window.editCat->text(), QString::fromUtf8("Dvo\u0159\u00E1k"));

    window.mnuWindows1252->trigger();
    EXPECT_TRUE(window.mnuWindows1252->isChecked());
    EXPECT_EQ(window.editCat->text(), QString::fromUtf8("Dvo\u00C5\u2122\u00C3\u00A1k"));
    EXPECT_EQ(window.CategoryText(), dvorak);
    EXPECT_FALSE(window.Document().IsModified());

    window.mnuUtf8->trigger();
    EXPECT_EQ(window.editCat->text(), QString::fromUtf8("Dvo\u0159\u00E1k"));
    window.Document().NextQuestion();
    EXPECT_EQ(window.Document().Questions()[0]->Category(), dvorak);
    EXPECT_FALSE(window.Document().IsModified());
}

// Switching to UTF-8 is refused when a question holds bytes that are not valid UTF-8. The message
// starts with that question's number, and the menu and the document stay on Windows-1252.
TEST_F(FieldEncodingTest, Utf8IsRefusedWithAMessageNamingTheQuestion)
{
    TfrmTriviaFile& window = OpenWindow({"/Plain/answer//first", "/Caf\xe9/answer//second"});
    QString text;
    const ModalAnswer answer([&text](QWidget& modal) {
        auto& box = dynamic_cast<QMessageBox&>(modal);
        text = box.text();
        box.button(QMessageBox::Ok)->click();
    });
    window.mnuUtf8->trigger();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Question 2 "))) << text.toStdString();
    EXPECT_TRUE(window.mnuWindows1252->isChecked());
    EXPECT_FALSE(window.mnuUtf8->isChecked());
    EXPECT_EQ(window.Document().Encoding(), TTextEncoding::Windows1252);
}

struct FindCase {
    std::vector<std::string> file;
    QString typed;
    std::string findText;
};

class FindBoxTest : public FieldEncodingTest, public testing::WithParamInterface<FindCase> {};

// The find box's text is turned into bytes in the window's encoding, so the same typed character
// gives different bytes per file. The match lands on the second question, index 1.
TEST_P(FindBoxTest, TheFindBoxTakesItsTextInTheWindowsEncoding)
{
    TfrmTriviaFile& window = OpenWindow(GetParam().file);
    const ModalAnswer answer([typed = GetParam().typed](QWidget& modal) {
        auto& dialog = dynamic_cast<TfrmTriviaFind&>(modal);
        dialog.Edit1->setText(typed);
        dialog.Button1->click();
    });
    PressKey(window, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(answer.Answered());
    EXPECT_EQ(window.Document().FindSettings().FindText, GetParam().findText);
    EXPECT_EQ(window.Document().CurrentIndex(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, FindBoxTest,
    testing::Values(FindCase{{"/c/a//Plain", "/c/a//Dvo\xc5\x99\xc3\xa1k"}, QString::fromUtf8("\u0159"), "\xc5\x99"},
                    FindCase{{"/c/a//Plain", "/c/a//Caf\xe9"}, QString::fromUtf8("\u00E9"), "\xe9"}));

// SpeedButton6 copies from the UTF-8 window and SpeedButton7 pastes into the Windows-1252 one. The
// character without a Windows-1252 byte is dropped from the category, and the tooltip names it.
TEST_F(FieldEncodingTest, APasteIntoAWindowOfTheOtherEncodingNotesWhatItLeftOut)
{
    TfrmTriviaFile& source = OpenWindow({"/Dvo\xc5\x99\xc3\xa1k/answer//question"});
    source.SpeedButton6->click();
    TfrmTriviaFile& target = OpenWindow({"/Caf\xe9/answer//question"});
    target.editMsg->setFocus();
    target.SpeedButton7->click();
    EXPECT_EQ(target.CategoryText(), "Dvo\xe1k");
    EXPECT_TRUE(QToolTip::text().contains(QString::fromUtf8("\u0159"))) << QToolTip::text().toStdString();
}

// Every set of the file round-trip tests, and each as UTF-8, loads into a
// window, has every question shown and committed, and saves as it was.
TEST_F(FieldEncodingTest, EveryQuestionShownAndCommittedSavesTheFileUnchanged)
{
    TfrmTriviaFile& window = OpenWindow();
    const std::string name = FileNameOf(dir.filePath(QStringLiteral("round.txt"))).Bytes();
    // This runs 300 seeds in both encodings, 600 files in all, each written with SaveTrivia and
    // its bytes kept for the comparison.
    for (unsigned seed = 1; seed <= 300; ++seed) {
        for (TTextEncoding encoding : {TTextEncoding::Windows1252, TTextEncoding::Utf8}) {
            TqmQuestionList list = TqmRandomSet(seed, seed % 3 == 0).Make();
            for (auto& q : list)
                TranscodeQuestion(*q, TTextEncoding::Windows1252, encoding);
            SaveTrivia(list, TFileName(name));
            const std::string saved = ReadBytes(name);

            window.OpenFile(TFileName(name));
            // The loaded encoding is asserted only for the UTF-8 files.
            if (encoding == TTextEncoding::Utf8) {
                ASSERT_EQ(window.Document().Encoding(), encoding) << "seed " << seed;
            }
            // One NextQuestion for each question shows and commits every question in turn.
            for (std::size_t i = 0; i < list.size(); ++i)
                window.Document().NextQuestion();
            window.Save1->trigger();
            // An empty undo history means showing and committing recorded no change to any
            // question.
            ASSERT_FALSE(window.Document().History().canUndo()) << "seed " << seed << " changed a question";
            ASSERT_EQ(ReadBytes(name), saved) << "seed " << seed << " " << NameOf(encoding);
        }
    }
}

}  // namespace
