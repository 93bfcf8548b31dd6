// The editor window's binding: fields, keys, buttons and the boxes it opens.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFont>
#include <QGuiApplication>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>

#include "TriviaForms.h"
#include "TriviaTestSupport.h"
#include "TriviaQtText.h"
#include "UiTestSupport.h"
#include "untTriviaJorvex.h"

namespace {

template <class... Widget>
std::vector<QWidget*> Widgets(Widget*... widgets)
{
    return {widgets...};
}

const std::vector<std::string> FourQuestions = {
    "/Geography/Paris//Is Paris the capital of France?",
    "/History/1789//Year of the storming of the Bastille?",
    "/Travel/Seine//Which river flows through PARIS?",
    "/Music/Bach//Who wrote the Mass in B minor?",
};

class EditorWindowTest : public testing::Test, public EditorFixture {};

// Each of the 254 byte values other than line feed and carriage return must come back from every
// setter and getter pair exactly as it went in. The line ends are left out because the memos split
// their text at line feeds, as the next test shows.
TEST_F(EditorWindowTest, EveryByteSurvivesEachFieldUnchanged)
{
    TfrmTriviaFile& window = OpenWindow();
    std::string bytes;
    for (int c = 0; c < 256; ++c)
        if (c != '\n' && c != '\r')
            bytes += static_cast<char>(c);

    window.SetCategoryText(bytes);
    window.SetAnswerText(bytes);
    window.SetMessageText(bytes);
    // The odd byte string is first in one memo and last in the other, so both ends of a memo's
    // line list are checked.
    window.SetQuestionLines({bytes, "second"});
    window.SetMoreLines({"first", bytes});

    EXPECT_EQ(window.CategoryText(), bytes);
    EXPECT_EQ(window.AnswerText(), bytes);
    EXPECT_EQ(window.MessageText(), bytes);
    EXPECT_EQ(window.QuestionLines(), (std::vector<std::string>{bytes, "second"}));
    EXPECT_EQ(window.MoreLines(), (std::vector<std::string>{"first", bytes}));
}

// An empty memo gives no lines at all, not one empty line. A trailing line feed does give a last
// empty line, so "a\n\nb\n" reads back as four lines.
TEST_F(EditorWindowTest, MemoLinesSplitAtLineFeedsAndAnEmptyMemoHasNone)
{
    TfrmTriviaFile& window = OpenWindow();
    EXPECT_TRUE(window.QuestionLines().empty());
    window.editQuestion->setPlainText(QStringLiteral("a\n\nb\n"));
    EXPECT_EQ(window.QuestionLines(), (std::vector<std::string>{"a", "", "b", ""}));
}

// Setting the values the first question already holds (category Geography, its question text, no
// further answers) must leave the document unmodified. Only the extra answer line counts as a
// change.
TEST_F(EditorWindowTest, SettersReportOnlyRealChanges)
{
    TfrmTriviaFile& window = OpenWindow(FourQuestions);
    TTriviaDocument& document = window.Document();

    window.SetCategoryText("Geography");
    window.SetQuestionLines({"Is Paris the capital of France?"});
    window.SetMoreLines({});
    EXPECT_FALSE(document.IsModified());

    window.SetMoreLines({"Lutetia"});
    EXPECT_TRUE(document.IsModified());
}

// Keys typed into a field reach the document and mark it modified, not only calls to the setters.
TEST_F(EditorWindowTest, TypingInAFieldMarksTheSetModified)
{
    TfrmTriviaFile& window = OpenWindow(FourQuestions);
    window.editMsg->setFocus();
    QTest::keyClicks(window.editMsg, "hint");
    EXPECT_TRUE(window.Document().IsModified());
    EXPECT_EQ(window.MessageText(), "hint");
}

// One key case: the key with its modifiers, and the question index expected after pressing it on
// question 1; name labels the case in test names and output.
struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int expectedIndex;
};

// Gives gtest the case's name to print in place of the raw bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class EditorKeyTest : public EditorWindowTest, public testing::WithParamInterface<KeyCase> {};

// From question 1 of four, PgDn moves to 2 and PgUp to 0 with Shift, Alt or keypad modifiers too.
// Ctrl+PgDn and the Ctrl+Shift+F and Ctrl+Alt+G chords leave the index at 1, and none of them may
// open a dialog.
TEST_P(EditorKeyTest, MovesFromTheSecondQuestionWhateverFieldHasTheFocus)
{
    TfrmTriviaFile& window = OpenWindow(FourQuestions);
    window.Document().ShowQuestion(1);
    // Any dialog the keys open by mistake is closed and counted.
    const ModalAnswer unexpected([](QWidget& modal) { modal.close(); });
    // Both a memo and a one-line edit take the focus in turn, so the result cannot depend on which
    // kind of field has it.
    for (QWidget* field : Widgets(window.editQuestion, window.editCat)) {
        // The previous round's key moved the index, so each field starts again from question 1.
        window.Document().ShowQuestion(1);
        field->setFocus();
        PressKey(window, GetParam().key, GetParam().modifiers);
        EXPECT_EQ(window.Document().CurrentIndex(), GetParam().expectedIndex)
            << (field == window.editCat ? "editCat" : "editQuestion");
    }
    // The short wait lets a dialog opened by a queued event show up before the count is checked.
    QTest::qWait(50);
    EXPECT_FALSE(unexpected.Answered());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EditorKeyTest,
    testing::Values(KeyCase{"PgDn", Qt::Key_PageDown, {}, 2},
                    KeyCase{"ShiftPgDn", Qt::Key_PageDown, Qt::ShiftModifier, 2},
                    KeyCase{"AltPgUp", Qt::Key_PageUp, Qt::AltModifier, 0},
                    KeyCase{"KeypadPgUp", Qt::Key_PageUp, Qt::KeypadModifier, 0},
                    KeyCase{"CtrlPgDnPassesOn", Qt::Key_PageDown, Qt::ControlModifier, 1},
                    KeyCase{"CtrlShiftFDoesNothing", Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier, 1},
                    KeyCase{"CtrlAltGDoesNothing", Qt::Key_G, Qt::ControlModifier | Qt::AltModifier, 1}),
    CaseName);

// One function key, the index the search starts from, and the index it should end on.
struct SearchKeyCase {
    Qt::Key key;
    int from;
    int expectedIndex;
};

// Qt's F-key codes are consecutive, so Key_F3 - Key_F1 + 1 prints as "F3", for example "F3 from
// 0".
void PrintTo(const SearchKeyCase& c, std::ostream* os)
{
    *os << "F" << (c.key - Qt::Key_F1 + 1) << " from " << c.from;
}

class EditorSearchKeyTest : public EditorWindowTest, public testing::WithParamInterface<SearchKeyCase> {};

// With "paris" as the find text, F2 and F4 search backwards and F3 and F5 forwards, from whichever
// question is shown. From 2, a backward search finds 0; from 0, a forward search finds 2, whose
// text has "PARIS" in upper case. F3 from 2 stays on 2 because no later question matches, so the
// search does not wrap round to 0.
TEST_P(EditorSearchKeyTest, FunctionKeysRepeatTheSearchInTheirOwnDirection)
{
    TfrmTriviaFile& window = OpenWindow(FourQuestions);
    TFindSettings settings = window.Document().FindSettings();
    settings.FindText = "paris";
    window.Document().SetFindSettings(settings);
    window.Document().ShowQuestion(GetParam().from);
    window.editAns->setFocus();

    PressKey(window, GetParam().key);

    EXPECT_EQ(window.Document().CurrentIndex(), GetParam().expectedIndex);
    // After the repeated search, the stored find mode is FromStart.
    EXPECT_EQ(window.Document().FindSettings().FindMode, TFindMode::FromStart);
}

INSTANTIATE_TEST_SUITE_P(Keys, EditorSearchKeyTest,
                         testing::Values(SearchKeyCase{Qt::Key_F2, 2, 0}, SearchKeyCase{Qt::Key_F3, 0, 2},
                                         SearchKeyCase{Qt::Key_F4, 2, 0}, SearchKeyCase{Qt::Key_F5, 0, 2},
                                         SearchKeyCase{Qt::Key_F3, 2, 2}));

TEST_F(EditorWindowTest, AnEmptySetHidesTheFieldsButKeepsLabelsButtonsAndMenu)
{
    TfrmTriviaFile& window = OpenWindow();
    EXPECT_FALSE(window.FieldsVisible());
    for (QWidget* field : Widgets(window.editCat, window.editQuestion, window.editAns, window.editMore, window.editMsg))
        EXPECT_FALSE(field->isVisible());
    for (QWidget* kept : Widgets(window.Label1, window.Label6, window.SpeedButton5, window.cbxWarnMeDelete,
                                 window.MainMenu1, window.labelCopyright))
        EXPECT_TRUE(kept->isVisible());
    EXPECT_EQ(window.gbQuestion->title(), QStringLiteral(" no questions "));
    EXPECT_EQ(window.windowTitle(), QStringLiteral(" no file loaded"));
    EXPECT_TRUE(window.labelCopyright->text().startsWith(QStringLiteral("Quembar Trivia Editor 1.2  -  ")));
}

// Nine tool buttons and the Ctrl+F and Ctrl+G keys do nothing on an empty set and open no dialog.
// Only SpeedButton3 and SpeedButton4 add a question, one each, and that brings the fields back.
TEST_F(EditorWindowTest, OnAnEmptySetOnlyInsertAndAppendAct)
{
    TfrmTriviaFile& window = OpenWindow();
    // Any dialog the keys open by mistake is closed and counted.
    const ModalAnswer unexpected([](QWidget& modal) { modal.close(); });
    const std::vector<QToolButton*> idle = {window.SpeedButton1, window.SpeedButton2,  window.SpeedButton5,
                                            window.SpeedButton6, window.SpeedButton7,  window.SpeedButton8,
                                            window.SpeedButton9, window.SpeedButton10, window.SpeedButton11};
    // The shared clip holds a question, so a button that pastes cannot look idle just because the
    // clip is empty.
    controller.ClipQuestion.SetQuestion("clip");
    controller.ClipQuestion.AddAnswer("answer");
    for (QToolButton* button : idle) {
        button->click();
        EXPECT_TRUE(window.Document().Questions().empty()) << button->text().toStdString();
        EXPECT_FALSE(window.FieldsVisible());
    }
    PressKey(window, Qt::Key_F, Qt::ControlModifier);
    PressKey(window, Qt::Key_G, Qt::ControlModifier);
    QTest::qWait(50);
    EXPECT_FALSE(unexpected.Answered());

    for (QToolButton* adder : {window.SpeedButton3, window.SpeedButton4}) {
        // Emptying the set before each adder makes each count of 1 that adder's own.
        window.Document().New1Click();
        adder->click();
        EXPECT_EQ(window.Document().Questions().size(), 1u) << adder->text().toStdString();
        EXPECT_TRUE(window.FieldsVisible());
    }
}

// Ctrl+F and Ctrl+G open their dialog from every field, whatever the field
// would otherwise do with the key.
TEST_F(EditorWindowTest, CtrlFAndCtrlGOpenTheirDialogFromEveryField)
{
    TfrmTriviaFile& window = OpenWindow(FourQuestions);
    for (QWidget* field : std::initializer_list<QWidget*>{window.editCat, window.editQuestion, window.editAns,
                                                          window.editMore, window.editMsg}) {
        for (Qt::Key key : {Qt::Key_F, Qt::Key_G}) {
            // The closed dialog may have left no window active.
            ASSERT_TRUE(Activate(window));
            field->setFocus();
            QString title;
            // The handler records the dialog's title and closes it, so the next field's key finds
            // no dialog open.
            const ModalAnswer answer([&title](QWidget& modal) {
                title = modal.windowTitle();
                modal.close();
            });
            PressKey(window, key, Qt::ControlModifier);
            ASSERT_SOON(answer.Answered());
            // Ctrl+F must give the " find" dialog and Ctrl+G the " go to question" dialog,
            // whatever the focused field is.
            EXPECT_EQ(title, key == Qt::Key_F ? QStringLiteral(" find") : QStringLiteral(" go to question"))
                << field->metaObject()->className();
        }
    }
}

// Alt+C copies the shown question into the controller's clip, which is shared by every window.
// Alt+V pastes it into another window. The first answer goes to the answer field and the rest to
// the more-answers memo. Only the target becomes modified.
TEST_F(EditorWindowTest, AltVPastesWhatAltCCopiedInAnotherWindow)
{
    TfrmTriviaFile& source =
        OpenWindow({"quembar trivia", "~Science~H2O~water~~What is~the formula?~~Think chemistry"});
    TfrmTriviaFile& target = OpenWindow(FourQuestions);
    ASSERT_TRUE(Activate(source));
    PressKey(source, Qt::Key_C, Qt::AltModifier);
    // Waiting until the clip holds the category keeps the paste from running before the copy is
    // done.
    ASSERT_EQ_SOON(std::string(controller.ClipQuestion.Category()), std::string("Science"));

    ASSERT_TRUE(Activate(target));
    PressKey(target, Qt::Key_V, Qt::AltModifier);

    ASSERT_EQ_SOON(target.CategoryText(), std::string("Science"));
    EXPECT_EQ(target.QuestionLines(), (std::vector<std::string>{"What is", "the formula?"}));
    EXPECT_EQ(target.AnswerText(), "H2O");
    EXPECT_EQ(target.MoreLines(), std::vector<std::string>{"water"});
    EXPECT_EQ(target.MessageText(), "Think chemistry");
    EXPECT_TRUE(target.Document().IsModified());
    EXPECT_FALSE(source.Document().IsModified());
}

// Alt+J opens the report naming the one flagged question, which has seven answers. The window has
// already moved to that question when the report shows. The report's close button is visible, and
// Escape leaves no modal widget behind.
TEST_F(EditorWindowTest, AltJShowsTheReportWithTheWindowAlreadyOnTheQuestion)
{
    TfrmTriviaFile& window = OpenWindow({FourQuestions[0], "/Cat/1/2/3/4/5/6/7//Seven answers?", FourQuestions[2]});
    QString shownText;
    QString headingWhenShown;
    bool closeVisible = false;
    // The handler records what is on screen at the moment the report shows, then closes the report
    // with Escape.
    const ModalAnswer answer([&](QWidget& modal) {
        auto& dialog = dynamic_cast<TfrmTriviaJorvex&>(modal);
        shownText = dialog.Label1->text();
        headingWhenShown = window.gbQuestion->title();
        closeVisible = dialog.Button1->isVisible();
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    PressKey(window, Qt::Key_J, Qt::AltModifier);
    ASSERT_SOON(!shownText.isEmpty());
    EXPECT_EQ(shownText, QStringLiteral("One question is not Jorvex compatible: 2\nTaking you there..."));
    EXPECT_EQ(headingWhenShown, QStringLiteral(" question 2 of 3 "));
    EXPECT_TRUE(closeVisible);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Deleting asks in a "Confirm" question box with "&No" then "OK", and "&No" is the default. Return
// therefore keeps the question, and so does Escape. Only a confirmed box removes one of the four
// questions.
TEST_F(EditorWindowTest, ConfirmBoxOffersNoThenOkAndAnswersNoByDefault)
{
    TfrmTriviaFile& window = OpenWindow(FourQuestions);
    struct Seen {
        QString title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList buttons;
        QString defaultButton;
    } seen;
    // Builds a handler for one key that records the box's title, icon, button texts and default
    // button, then presses that key.
    const auto recordAndPress = [&seen](Qt::Key key) {
        return [&seen, key](QWidget& modal) {
            auto& box = dynamic_cast<QMessageBox&>(modal);
            seen.title = box.windowTitle();
            seen.icon = box.icon();
            seen.buttons.clear();
            for (QAbstractButton* button : box.buttons())
                seen.buttons << button->text();
            seen.defaultButton = box.defaultButton() ? box.defaultButton()->text() : QString();
            QTest::keyClick(&box, key);
        };
    };

    // Return presses the default button and Escape cancels; both must keep all four questions.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        const ModalAnswer answer(recordAndPress(key));
        window.SpeedButton5->click();
        EXPECT_EQ(window.Document().Questions().size(), 4u);
    }
    EXPECT_EQ(seen.title, QStringLiteral("Confirm"));
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.buttons, (QStringList{QStringLiteral("&No"), QStringLiteral("OK")}));
    EXPECT_EQ(seen.defaultButton, QStringLiteral("&No"));

    const auto ok = AnswerConfirm(true);
    window.SpeedButton5->click();
    EXPECT_EQ(window.Document().Questions().size(), 3u);
}

// A folder used as the file name makes the save fail. The file stamp is set to the folder's own,
// so the save goes on to write instead of first reporting a change on disk. The critical box must
// name the path, the set must stay modified, and no override cursor may be left behind.
TEST_F(EditorWindowTest, AFailedSaveShowsTheCriticalBox)
{
    TfrmTriviaFile& window = OpenWindow(FourQuestions);
    TDocumentTestAccess::SetFileName(window.Document(),
                                     TFileName(dir.path().toStdString()));  // a folder cannot be written as a file
    TDocumentTestAccess::SetFileStamp(window.Document(), FileStampOf(window.Document().FileName()));
    TDocumentTestAccess::SetModified(window.Document(), true);
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    const ModalAnswer answer([&](QWidget& modal) {
        auto& box = dynamic_cast<QMessageBox&>(modal);
        icon = box.icon();
        text = box.text();
        box.button(QMessageBox::Ok)->click();
    });
    window.Save1->trigger();
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_TRUE(text.contains(dir.path())) << text.toStdString();
    EXPECT_TRUE(window.Document().IsModified());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A break in a one-line field would end the record early, and the reader would
// then drop the question.
TEST_F(EditorWindowTest, LineBreaksPastedOrDroppedIntoOneLineFieldsBecomeSpaces)
{
    // Three questions, one for each way of putting text in, with the commit and save sent through
    // the window.
    TfrmTriviaFile& window = OpenWindow({"/Cat/Ans//First?", "/Cat/Ans//Second?", "/Cat/Ans//Third?"});
    const std::string path = window.Document().FileName().Bytes();
    struct Way {
        QString text;
        bool drop;
        std::string stored;
    };
    // A line feed and a CR LF pair each become one space. A line feed followed by a carriage
    // return counts as two breaks, so "e\n\rf" is stored as "e  f" with two spaces.
    const Way ways[] = {{QStringLiteral("a\nb"), false, "a b"},
                        {QStringLiteral("c\r\nd"), true, "c d"},
                        {QStringLiteral("e\n\rf"), false, "e  f"}};
    for (int q = 0; q < 3; ++q) {
        if (q > 0)
            window.SpeedButton2->click();  // next, storing the edits
        for (QLineEdit* field : {window.editCat, window.editAns, window.editMsg}) {
            field->setFocus();
            field->clear();
            if (ways[q].drop) {
                QMimeData data;  // as another program offers dragged text
                data.setText(ways[q].text);
                EXPECT_TRUE(Drop(*field, data));
            } else {
                QApplication::clipboard()->setText(ways[q].text);
                QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            }
            // Return ends the edit so the field's text is committed before moving on or saving.
            QTest::keyClick(field, Qt::Key_Return);
        }
    }
    window.Save1->trigger();

    // The file is read back with the loader itself, apart from the window, so the check covers
    // what was written to disk.
    TqmQuestionList back;
    LoadTrivia(back, TFileName(path), false);
    ASSERT_EQ(back.size(), 3u);
    const char* texts[] = {"First?", "Second?", "Third?"};
    for (int q = 0; q < 3; ++q) {
        EXPECT_EQ(back[q]->Question(), texts[q]);
        EXPECT_EQ(back[q]->Category(), ways[q].stored);
        EXPECT_EQ(AnswersOf(*back[q]), std::vector<std::string>{ways[q].stored});
        EXPECT_EQ(back[q]->Message(), ways[q].stored);
    }
}

// A file whose second line is not a question gives exactly one information box naming that line.
// When the box shows, the window is already visible on question 1 of 2 with the file's name in its
// title.
TEST_F(EditorWindowTest, LinesThatAreNoQuestionsAreToldOnceOverTheShownSet)
{
    TfrmTriviaFile& window = OpenWindow();
    const std::string path = FileNameOf(WriteSet(dir, {"/Cat/Ans//First?", "junk", "/Cat/Ans//Second?"})).Bytes();
    int boxes = 0;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text, heading, title;
    bool visible = false;
    // Counts the boxes and records the box and the window's state at the moment the box appears.
    const ModalAnswer answer([&](QWidget& modal) {
        auto& box = dynamic_cast<QMessageBox&>(modal);
        ++boxes;
        icon = box.icon();
        text = box.text();
        heading = window.gbQuestion->title();
        title = window.windowTitle();
        visible = window.isVisible();
        box.button(QMessageBox::Ok)->click();
    });
    window.OpenFile(TFileName(path));
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(icon, QMessageBox::Information);
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("1 non-empty line of \"%1\" is not a question (line 2)").arg(ShownFileName(TFileName(path)))))
        << text.toStdString();
    EXPECT_EQ(heading, QStringLiteral(" question 1 of 2 "));
    EXPECT_EQ(title, QStringLiteral(" set.txt"));
    EXPECT_TRUE(visible);
    EXPECT_EQ(window.Document().FileName().Bytes(), path);
}

// The parameter is true for Load and false for Save As.
class DialogNameTest : public EditorWindowTest, public testing::WithParamInterface<bool> {};

// The file dialog gives names as text; one that stands for bytes it could not
// decode would lead to another file.
TEST_P(DialogNameTest, ANameThatIsNoFileNameAsItStandsIsRefused)
{
    const bool load = GetParam();
    TfrmTriviaFile& window = OpenWindow(FourQuestions);
    const std::string name = window.Document().FileName().Bytes();
    window.SetCategoryText("changed");
    // The modified flag is set to differ between the two commands, and each command's refusal must
    // leave it as it was.
    TDocumentTestAccess::SetModified(window.Document(), !load);
    QString error;
    std::unique_ptr<ModalAnswer> errorAnswer;
    // The error box opens after the file dialog closes, so its handler is armed inside this one
    // before the dialog is accepted.
    const ModalAnswer answer([&](QWidget& modal) {
        errorAnswer = std::make_unique<ModalAnswer>([&error](QWidget& box) {
            error = dynamic_cast<QMessageBox&>(box).text();
            dynamic_cast<QMessageBox&>(box).button(QMessageBox::Ok)->click();
        });
        auto& dialog = dynamic_cast<QFileDialog&>(modal);
        // A name holding U+FFFD stands for bytes the dialog could not decode.
        dialog.selectFile(dir.filePath(QStringLiteral("caf\uFFFD.txt")));
        static_cast<QDialog&>(dialog).accept();
    });
    (load ? window.Load1 : window.Saveas1)->trigger();
    ASSERT_TRUE(answer.Answered());
    ASSERT_SOON(!error.isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("caf\uFFFD.txt"))) << error.toStdString();
    // Only the set's own file exists afterwards: nothing was written under the refused name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("set1.txt")});
    EXPECT_EQ(window.Document().FileName().Bytes(), name);
    EXPECT_EQ(window.CategoryText(), "changed");
    EXPECT_EQ(window.Document().IsModified(), !load);
}

INSTANTIATE_TEST_SUITE_P(Commands, DialogNameTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Load" : "SaveAs"; });

TEST_F(EditorWindowTest, CaptionsFitTheirControls)
{
    TfrmTriviaFile& window = OpenWindow(FourQuestions);
    for (QToolButton* button : window.gbQuestion->findChildren<QToolButton*>()) {
        const QString caption = button->text().remove(QLatin1Char('&'));
        EXPECT_LE(button->fontMetrics().horizontalAdvance(caption) + 6, button->width()) << caption.toStdString();
    }
    for (QLabel* label : {window.Label3}) {
        const QRect needed =
            label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 1000), Qt::TextWordWrap, label->text());
        EXPECT_LE(needed.height(), label->height());
    }
    EXPECT_LE(window.labelCopyright->geometry().right(), window.centralWidget()->width());
}

// The fields are made while the form's font stands in for the application's.
TEST_F(EditorWindowTest, MakingAWindowLeavesTheApplicationFontAsItWas)
{
    const QFont before = QGuiApplication::font();
    // If the form font matched the application font, the test could not tell whether the font was
    // put back.
    ASSERT_NE(before, FormFont());
    TfrmTriviaFile& window = OpenWindow(FourQuestions);
    EXPECT_EQ(QGuiApplication::font(), before);
    for (const QWidget* field : Widgets(window.editCat, window.editQuestion, window.editAns, window.editMore, window.editMsg))
        EXPECT_EQ(field->font(), FormFont()) << field->objectName().toStdString();
}

// The icon comes a moment after the window's first paint, which does not show it.
QIcon ShownIcon(TfrmTriviaFile& window)
{
    static_cast<void>(QTest::qWaitFor([&window] { return !window.windowIcon().isNull(); }));
    return window.windowIcon();
}

// The picture the desktop entry installs as SVG, drawn beforehand in the
// program's resources.
TEST_F(EditorWindowTest, TheWindowShowsTheProgramIcon)
{
    EXPECT_FALSE(ShownIcon(OpenWindow()).pixmap(32).isNull());
}

// One icon for every window: its pictures are decoded once.
TEST_F(EditorWindowTest, EveryWindowSharesTheProgramIcon)
{
    // An equal cache key shows that the second window holds the very same icon data as the first.
    const QIcon first = ShownIcon(OpenWindow());
    EXPECT_EQ(ShownIcon(OpenWindow()).cacheKey(), first.cacheKey());
}

// Each size holds its PNG's pixels, as Qt's own reader gives them.
TEST_F(EditorWindowTest, TheIconHoldsEverySizeDrawn)
{
    // Every drawn size is in the icon and gives the resource PNG's pixels. Both images are
    // converted to ARGB32 first, so a difference in pixel format alone does not count.
    const QIcon icon = ShownIcon(OpenWindow());
    for (const int size : {16, 32, 48, 64, 128}) {
        const QImage drawn(QStringLiteral(":/icons/quembar-trivia-%1.png").arg(size));
        ASSERT_FALSE(drawn.isNull()) << size;
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
        EXPECT_EQ(icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32),
                  drawn.convertToFormat(QImage::Format_ARGB32))
            << size;
    }
}

}  // namespace

namespace {

// The parameter indexes the five fields in the order category, question, answer, more answers,
// message.
class EditorFieldTest : public EditorWindowTest, public testing::WithParamInterface<int> {
protected:
    static QWidget* Field(TfrmTriviaFile& window, int index)
    {
        return Widgets(window.editCat, window.editQuestion, window.editAns, window.editMore,
                       window.editMsg)[static_cast<std::size_t>(index)];
    }
    static QString Text(QWidget* field)
    {
        // Fields that are not line edits are taken to be plain text edits.
        if (auto* edit = qobject_cast<QLineEdit*>(field))
            return edit->text();
        return static_cast<QPlainTextEdit*>(field)->toPlainText();
    }
};

// Characters the window's encoding has no byte for are left out of each field, both when typed and
// when pasted, and a tooltip names what was left out. A later paste of a character the encoding
// holds still goes in, so the expected text holds every character except the two the tooltips
// quote.
TEST_P(EditorFieldTest, CharactersWithoutAByteAreLeftOutWhenTypedOrPasted)
{
    TfrmTriviaFile& window = OpenWindow(FourQuestions);
    QWidget* field = Field(window, GetParam());
    field->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->clear();
    else
        static_cast<QPlainTextEdit*>(field)->clear();

    // QTest types ASCII only; these keys carry their character alone.
    for (QChar c : QString::fromUtf8("a\u20AC\u0159b\u00E9")) {
        // Key_unknown with the text alone makes the field take the character itself, not a key it
        // might bind to something.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
    }
    EXPECT_TRUE(QToolTip::text().contains(QString::fromUtf8("\u201C\u0159\u201D"))) << QToolTip::text().toStdString();
    QApplication::clipboard()->setText(QString::fromUtf8("x\u0160\U0001F600y"));
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(QToolTip::text().contains(QString::fromUtf8("\U0001F600"))) << QToolTip::text().toStdString();
    QApplication::clipboard()->setText(QString::fromUtf8("\u00FF"));
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);

    EXPECT_EQ(Text(field), QString::fromUtf8("a\u20ACb\u00E9x\u0160y\u00FF"));
}

INSTANTIATE_TEST_SUITE_P(Fields, EditorFieldTest, testing::Range(0, 5));

}  // namespace

// Qt treats "[*]" in a widget's title as the place for the modified mark. The native window title
// must still show the file name with those characters as they are.
TEST_F(EditorWindowTest, AFileNameWithTheModifiedMarkPlaceholderShowsAsItIs)
{
    TfrmTriviaFile& window = OpenWindow();
    window.OpenFile(FileNameOf(WriteSet(dir, {"/Cat/Ans//Question?"}, QStringLiteral("quiz[*].txt"))));
    EXPECT_EQ(window.windowHandle()->title(), QStringLiteral(" quiz[*].txt"));
}

// A name in a question box reads as the file system's name, not as bytes
// taken for letters.
TEST_F(EditorWindowTest, TheChangedOnDiskQuestionShowsTheNameAsTheFileSystemHasIt)
{
    TfrmTriviaFile& window = OpenWindow();
    const QString path = WriteSet(dir, {"/Cat/Ans//Question?"}, QStringLiteral("caf\u00E9.txt"));
    window.OpenFile(FileNameOf(path));
    WriteSet(dir, {"/Cat/Ans//Question?", "/Cat/Ans//Another?"}, QStringLiteral("caf\u00E9.txt"));
    window.SetCategoryText("Changed");
    QString asked;
    const ModalAnswer answer([&asked](QWidget& modal) {
        auto& box = dynamic_cast<QMessageBox&>(modal);
        asked = box.text();
        box.buttons().at(0)->click();
    });
    window.Save1->trigger();
    ASSERT_TRUE(answer.Answered());
    EXPECT_EQ(asked,
              QStringLiteral("'caf\u00E9.txt' has been changed by another program since it was loaded. Overwrite it?"));
}
