// The go-to and find dialogs as the editor window runs them.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "SpinEdit.h"
#include "TriviaTestSupport.h"
#include "UiTestSupport.h"
#include "untTriviaFind.h"
#include "untTriviaGoto.h"

namespace {

// Makes count questions in category Numbers, each with its number as answer; count 12 gives
// "Question 1?" to "Question 12?".
std::vector<std::string> NumberedQuestions(int count)
{
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i)
        lines.push_back("/Numbers/" + std::to_string(i) + "//Question " + std::to_string(i) + "?");
    return lines;
}

// Keys go where a user's would: to the focused control of the active dialog.
void Press(QWidget& dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    // Falls back to the dialog when nothing has focus.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &dialog, key, modifiers);
}

template <class Dialog>
Dialog& Shown(QWidget& modal)
{
    auto& dialog = dynamic_cast<Dialog&>(modal);
    // The wait's result is discarded; the dialog is returned either way.
    static_cast<void>(QTest::qWaitForWindowActive(&dialog));
    return dialog;
}

class GotoDialogTest : public testing::Test, public EditorFixture {};

TEST_F(GotoDialogTest, ShowsTheRangeAndItsButtonsSetTheBoundsWithTheFocusKept)
{
    TfrmTriviaFile& window = OpenWindow(NumberedQuestions(12));
    // Index 4 is question 5, which the label shows as "current 5" and the number field starts at.
    window.Document().ShowQuestion(4);
    QString label;
    std::vector<int> values;
    bool focusKept = false;
    const ModalAnswer answer([&](QWidget& modal) {
        auto& dialog = Shown<TfrmTriviaGoto>(modal);
        label = dialog.Label1->text();
        values.push_back(dialog.SpinEdit1->value());
        // Alt+F and Alt+L set the field to the lower and upper bound, 1 and 12.
        Press(dialog, Qt::Key_F, Qt::AltModifier);
        ASSERT_EQ_SOON(dialog.SpinEdit1->value(), 1);
        values.push_back(dialog.SpinEdit1->value());
        Press(dialog, Qt::Key_L, Qt::AltModifier);
        ASSERT_EQ_SOON(dialog.SpinEdit1->value(), 12);
        values.push_back(dialog.SpinEdit1->value());
        // Those buttons must not take the focus away from the number field.
        focusKept = QApplication::focusWidget() == dialog.SpinEdit1;
        Press(dialog, Qt::Key_Escape);
    });
    PressKey(window, Qt::Key_G, Qt::ControlModifier);

    ASSERT_TRUE(answer.Answered());
    EXPECT_EQ(label, QStringLiteral("1 to 12, current 5"));
    EXPECT_EQ(values, (std::vector<int>{5, 1, 12}));
    EXPECT_TRUE(focusKept);
    // Escape closes without going anywhere: still index 4.
    EXPECT_EQ(window.Document().CurrentIndex(), 4);
}

struct GotoCase {
    const char* name;
    int questions;
    const char* typed;  // replaces the number
    int upPresses;      // then the up arrow
    bool clickGo;       // confirm with the button instead of Enter
    int expectedIndex;  // from index 0
    int numberAfterUp;  // checked when the up arrow was pressed
    int from = 0;       // the question current when the dialog opens
};

// Gives gtest the case's name when it prints a failing parameter.
void PrintTo(const GotoCase& c, std::ostream* os)
{
    *os << c.name;
}

class GotoEntryTest : public GotoDialogTest, public testing::WithParamInterface<GotoCase> {};

TEST_P(GotoEntryTest, ConfirmsTheNumberAsTyped)
{
    const GotoCase& c = GetParam();
    TfrmTriviaFile& window = OpenWindow(NumberedQuestions(c.questions));
    window.Document().ShowQuestion(c.from);
    int numberAfterUp = 0;
    const ModalAnswer answer([&c, &numberAfterUp](QWidget& modal) {
        auto& dialog = Shown<TfrmTriviaGoto>(modal);
        // Selecting and deleting empties the field, so typed replaces the number instead of being
        // added to it.
        dialog.SpinEdit1->selectAll();
        Press(dialog, Qt::Key_Delete);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
        for (int i = 0; i < c.upPresses; ++i)
            Press(dialog, Qt::Key_Up);
        // Number() is read even when the value lies outside the bounds.
        numberAfterUp = dialog.SpinEdit1->Number();
        if (c.clickGo)
            QTest::mouseClick(dialog.btnAccept, Qt::LeftButton);
        else
            Press(dialog, Qt::Key_Return);
    });
    window.SpeedButton9->click();

    ASSERT_TRUE(answer.Answered());
    EXPECT_EQ(window.Document().CurrentIndex(), c.expectedIndex);
    if (c.upPresses > 0) {
        EXPECT_EQ(numberAfterUp, c.numberAfterUp);
    }
}

// Worked examples: "7" goes to index 6; "99" stays with Enter but goes to index 11 with Go; "1x2"
// drops the x and gives 12, index 11; with 3 questions, "2" and five up presses stop at 3, index
// 2; with one question, "1" and two up presses read 3 and still land on index 0.
INSTANTIATE_TEST_SUITE_P(Entries, GotoEntryTest,
                         testing::Values(GotoCase{"Seven", 12, "7", 0, false, 6, 0},
                                         GotoCase{"EmptyGoesToTheFirst", 12, "", 0, false, 0, 0},
                                         GotoCase{"LoneMinusGoesToTheFirst", 12, "-", 0, false, 0, 0},
                                         GotoCase{"DecimalIsNoNumber", 12, "3.5", 0, false, 0, 0},
                                         GotoCase{"AboveTheCountWithEnterStays", 12, "99", 0, false, 0, 0},
                                         GotoCase{"ZeroWithEnterStays", 12, "0", 0, false, 0, 0},
                                         GotoCase{"AboveTheCountWithGoIsLowered", 12, "99", 0, true, 11, 0},
                                         GotoCase{"ZeroWithGoIsRaised", 12, "0", 0, true, 0, 0, 4},
                                         GotoCase{"EmptyWithGoGoesToTheFirst", 12, "", 0, true, 0, 0, 4},
                                         GotoCase{"LoneMinusWithGoGoesToTheFirst", 12, "-", 0, true, 0, 0, 4},
                                         GotoCase{"DecimalWithGoIsNoNumber", 12, "3.5", 0, true, 0, 0, 4},
                                         GotoCase{"EmptyWithEnterFromTheFifth", 12, "", 0, false, 0, 0, 4},
                                         GotoCase{"LettersAreRefused", 12, "1x2", 0, false, 11, 0},
                                         GotoCase{"OneQuestionHasNoBounds", 1, "1", 2, false, 0, 3},
                                         GotoCase{"UpStopsAtTheCount", 3, "2", 5, false, 2, 3}),
                         CaseName);

// With bounds 1 to 12, setting 40 gives 12; with bounds 1 to 1 there is no clamp, and 40 stays.
TEST(SpinEditTest, BoundsApplyToProgramValuesAndDisappearWhenEqual)
{
    TSpinEdit spin;
    spin.SetBounds(1, 12);
    spin.setValue(40);
    EXPECT_EQ(spin.value(), 12);
    spin.SetBounds(1, 1);
    spin.setValue(40);
    EXPECT_EQ(spin.value(), 40);
    EXPECT_EQ(spin.Number(), 40);
}

class FindDialogTest : public testing::Test, public EditorFixture {};

// "river" is in the second and third question texts; "Loire" is only the third question's answer.
const std::vector<std::string> Cities = {
    "/Geography/Paris//Capital of France?",
    "/Travel/Seine//Which river flows through Paris?",
    "/Rivers/Loire//The longest river of France?",
};

TEST_F(FindDialogTest, CtrlKeysToggleTheFieldsAndFKeysPickTheDirectionWithoutSearching)
{
    TfrmTriviaFile& window = OpenWindow(Cities);
    const TFindSettings before = window.Document().FindSettings();
    TFindSettings shown;
    TFindSettings edited;
    bool openAfterF4 = false;
    const ModalAnswer answer([&](QWidget& modal) {
        auto& dialog = Shown<TfrmTriviaFind>(modal);
        shown = dialog.GetOptions();
        // Ctrl+T, Q, A and M each toggle one search field; the checks below give the result.
        for (Qt::Key key : {Qt::Key_T, Qt::Key_Q, Qt::Key_A, Qt::Key_M})
            Press(dialog, key, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), "river");
        // F4 only selects NextBackwards; the dialog stays open and no search runs.
        Press(dialog, Qt::Key_F4);
        openAfterF4 = dialog.isVisible();
        edited = dialog.GetOptions();
        Press(dialog, Qt::Key_Escape);
    });
    PressKey(window, Qt::Key_F, Qt::ControlModifier);

    ASSERT_TRUE(answer.Answered());
    EXPECT_EQ(shown, before);
    EXPECT_EQ(edited.FindText, "river");
    EXPECT_TRUE(edited.FindInCategory);
    EXPECT_FALSE(edited.FindInQuestion);
    EXPECT_TRUE(edited.FindInAnswers);
    EXPECT_TRUE(edited.FindInMessage);
    EXPECT_EQ(edited.FindMode, TFindMode::NextBackwards);
    EXPECT_TRUE(openAfterF4);
    // Escape discards the edits: the window's settings and its current question are unchanged.
    EXPECT_EQ(window.Document().FindSettings(), before);
    EXPECT_EQ(window.Document().CurrentIndex(), 0);
}

class FindTabTest : public testing::TestWithParam<int> {};

// The radio group is one stop in the tab order: its checked item.
TEST_P(FindTabTest, TabReachesTheCheckedRadioItemAsOneStop)
{
    TfrmTriviaFind dialog;
    TFindSettings settings;
    // The parameter serves both as the FindMode and as the index of its radio button among the
    // group's children.
    settings.FindMode = static_cast<TFindMode>(GetParam());
    dialog.SetOptions(settings);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QRadioButton* checked = dialog.RadioGroup1->findChildren<QRadioButton*>().at(GetParam());

    dialog.CheckBox4->setFocus();
    Press(dialog, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), checked);
    Press(dialog, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog.Button1);
    Press(dialog, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), checked);

    // A mode chosen by its function key is the stop from then on, and Tab
    // still leaves the group at once.
    const int other = (GetParam() + 1) % 4;
    QRadioButton* chosen = dialog.RadioGroup1->findChildren<QRadioButton*>().at(other);
    Press(dialog, static_cast<Qt::Key>(Qt::Key_F2 + other));
    EXPECT_EQ(QApplication::focusWidget(), chosen);
    Press(dialog, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog.Button1);
    dialog.CheckBox4->setFocus();
    Press(dialog, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), chosen);
    EXPECT_EQ(dialog.GetOptions().FindMode, static_cast<TFindMode>(other));
}

INSTANTIATE_TEST_SUITE_P(Modes, FindTabTest, testing::Range(0, 4));

TEST(FindTextTest, ALineBreakPastedIntoTheFindTextBecomesASpace)
{
    TfrmTriviaFind dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.Edit1->setFocus();
    // The "\r\n" pair turns into a single space, as the expected "a b" shows.
    QApplication::clipboard()->setText(QStringLiteral("a\r\nb"));
    QTest::keyClick(dialog.Edit1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(dialog.GetOptions().FindText, "a b");
}

TEST_F(FindDialogTest, EnterTakesTheSettingsAndSearches)
{
    TfrmTriviaFile& window = OpenWindow(Cities);
    const ModalAnswer answer([&](QWidget& modal) {
        auto& dialog = Shown<TfrmTriviaFind>(modal);
        // Upper case: the only match is the third question's answer, Loire, reached once Ctrl+A
        // turns on the answers and F5 picks FromEndBackwards.
        QTest::keyClicks(QApplication::focusWidget(), "LOIRE");
        Press(dialog, Qt::Key_A, Qt::ControlModifier);
        Press(dialog, Qt::Key_F5);
        Press(dialog, Qt::Key_Return);
    });
    window.SpeedButton10->click();

    ASSERT_TRUE(answer.Answered());
    EXPECT_EQ(window.Document().CurrentIndex(), 2);
    const TFindSettings taken = window.Document().FindSettings();
    EXPECT_EQ(taken.FindText, "LOIRE");
    EXPECT_TRUE(taken.FindInAnswers);
    EXPECT_EQ(taken.FindMode, TFindMode::FromEndBackwards);
}

}  // namespace

namespace {

// Every caption fits its control at the forms' font.
void ExpectCaptionsFit(QWidget& dialog)
{
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        // A push button's size hint holds the style's minimum width, not the text's.
        const int needed = qobject_cast<QPushButton*>(button)
                               ? button->fontMetrics().horizontalAdvance(button->text()) + 12
                               : button->sizeHint().width();
        EXPECT_LE(needed, button->width()) << button->text().toStdString();
    }
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        // Only word-wrapped labels are checked; the rest are skipped.
        if (!label->wordWrap())
            continue;
        // A rectangle at the label's width with a height of 1000 gives the wrapped text's height.
        const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 1000),
                                                               Qt::TextWordWrap | Qt::AlignTop, label->text());
        EXPECT_LE(needed.height(), label->height()) << label->text().toStdString();
    }
}

TEST(DialogLayoutTest, CaptionsFitTheirControls)
{
    TfrmTriviaFind find;
    ExpectCaptionsFit(find);
    TfrmTriviaGoto go;
    // The widest numbers give the longest label, "1 to 65535, current 65535", in the format seen
    // in the go-to test.
    go.SetRange(1, 65535, 65535);
    ExpectCaptionsFit(go);
    // The label's right edge must also fall inside the dialog.
    EXPECT_LE(go.Label1->geometry().right(), go.width());
}

}  // namespace
