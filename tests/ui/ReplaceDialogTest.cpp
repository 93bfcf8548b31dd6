// The replace dialog over its editor window, driven by keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QUndoStack>

#include "TriviaDocument.h"
#include "TriviaFields.h"
#include "TriviaListModel.h"
#include "TriviaTestSupport.h"
#include "UiTestSupport.h"
#include "untTriviaFile.h"
#include "untTriviaList.h"
#include "untTriviaReplace.h"

namespace {

// Rows read as /category/answer//question text, as the tests below show. With find "CAT" in every
// field, question 1 holds three matches (two in its text, one in answer "cat") and question 3 two
// ("A wild cat?" and "bobcat"), giving the 5 matches in 2 questions that replace all reports.
const std::vector<std::string> Pets = {
    "/Pets/cat//A cat and a cat?",
    "/Pets/dog//A dog?",
    "/Wild/bobcat//A wild cat?",
    "/Pets/hamster//A hamster?",
};

// Each test opens windows through EditorFixture; the replace settings the dialog keeps outlast a
// test, so TearDown puts them back to the defaults.
class ReplaceDialogTest : public testing::Test, public EditorFixture {
protected:
    // Ctrl+H in the window, as the user opens the dialog.
    TfrmTriviaReplace& OpenReplace(TfrmTriviaFile& window)
    {
        // The window is activated first so that Ctrl+H reaches its shortcut; the dialog is then
        // looked up as the window's child, which is why opening it again yields the same object.
        static_cast<void>(Activate(window));
        PressKey(window, Qt::Key_H, Qt::ControlModifier);
        auto* dialog = window.findChild<TfrmTriviaReplace*>();
        EXPECT_NE(dialog, nullptr);
        // Key clicks that follow go to the focus widget, so the dialog must be the active window
        // before this returns.
        EXPECT_TRUE(QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }));
        return *dialog;
    }
    static void Key(QWidget& dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        // Falling back to the dialog when nothing has focus keeps a key from being lost; Alt+A and
        // Escape reach the dialog through whichever child holds focus.
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &dialog, key, modifiers);
    }
    // Types find and replacement as the user does: find, Tab, replacement.
    static void TypeTexts(TfrmTriviaReplace& d, const char* find, const char* replacement)
    {
        // Relies on focus starting in the find field and on Tab moving to the replacement field,
        // both checked in the first test.
        QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(find));
        Key(d, Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(replacement));
    }
    static std::vector<std::string> Questions(TfrmTriviaFile& window)
    {
        // Question texts in document order, so a whole set can be compared in one expectation.
        std::vector<std::string> texts;
        for (const auto& q : window.Document().Questions())
            texts.emplace_back(q->Question());
        return texts;
    }
    void TearDown() override { RememberNothing(); }
    // Settings outlive a dialog; each test starts from the first ones.
    void RememberNothing()
    {
        // A fresh window is opened only to reach a dialog. Since the settings are shared by
        // windows, setting a default TReplaceSettings there clears the find text and boxes for
        // every later test, and reject then closes it.
        TfrmTriviaFile& window = OpenWindow();
        TfrmTriviaReplace& d = OpenReplace(window);
        d.SetSettings(TReplaceSettings());
        d.reject();
    }
};

TEST_F(ReplaceDialogTest, CtrlHTabAltAReplacesAllAsOneStepAndEscCloses)
{
    TfrmTriviaFile& window = OpenWindow(Pets);
    TfrmTriviaReplace& d = OpenReplace(window);
    // Defaults on opening: focus in find, all four fields searched, no matching option on, and the
    // whole set as scope.
    EXPECT_EQ(QApplication::focusWidget(), d.editFind);
    for (QCheckBox* box : {d.cbxCategory, d.cbxQuestion, d.cbxAnswers, d.cbxMessage})
        EXPECT_TRUE(box->isChecked());
    for (QCheckBox* box : {d.cbxMatchCase, d.cbxWholeWords, d.cbxRegularExpression})
        EXPECT_FALSE(box->isChecked());
    EXPECT_TRUE(d.rbWholeSet->isChecked());

    // Lowercase "cat" still matches because match case starts off.
    TypeTexts(d, "CAT", "cow");
    EXPECT_EQ(d.editReplace->text(), QStringLiteral("cow"));
    // Alt+A replaces all; the undo text shows that the five replacements form a single history
    // step.
    Key(d, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(Questions(window), (std::vector<std::string>{"A cow and a cow?", "A dog?", "A wild cow?", "A hamster?"}));
    EXPECT_EQ(window.Document().Questions()[2]->Answer(0), "bobcow");
    EXPECT_EQ(d.labelOutcome->text(), QStringLiteral("Replaced 5 matches in 2 questions."));
    EXPECT_EQ(window.Document().History().undoText(), QStringLiteral("Replace 5 matches in 2 questions"));
    EXPECT_TRUE(window.Document().IsModified());

    // One undo brings back every question and clears the modified flag, so the whole replace is
    // undone as one step.
    window.Document().Undo();
    EXPECT_EQ(Questions(window), (std::vector<std::string>{"A cat and a cat?", "A dog?", "A wild cat?", "A hamster?"}));
    EXPECT_FALSE(window.Document().IsModified());

    // Escape hides the dialog without destroying it: opening it again finds the same object with
    // the typed find text kept.
    Key(d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    // Open again: the same settings, the focus back in "find".
    TfrmTriviaReplace& again = OpenReplace(window);
    EXPECT_EQ(&again, &d);
    EXPECT_EQ(QApplication::focusWidget(), d.editFind);
    EXPECT_EQ(d.editFind->text(), QStringLiteral("CAT"));
}

TEST_F(ReplaceDialogTest, SettingsAreSharedByTheWindows)
{
    // The second window gets a dialog of its own, yet it shows the texts and the whole-words box
    // left by the first window's dialog.
    TfrmTriviaFile& first = OpenWindow(Pets);
    TfrmTriviaReplace& d = OpenReplace(first);
    TypeTexts(d, "dog", "wolf");
    d.cbxWholeWords->setChecked(true);
    Key(d, Qt::Key_Escape);
    TfrmTriviaFile& second = OpenWindow(Pets);
    TfrmTriviaReplace& other = OpenReplace(second);
    EXPECT_NE(&other, &d);
    EXPECT_EQ(other.editFind->text(), QStringLiteral("dog"));
    EXPECT_EQ(other.editReplace->text(), QStringLiteral("wolf"));
    EXPECT_TRUE(other.cbxWholeWords->isChecked());
}

TEST_F(ReplaceDialogTest, FindNextSelectsTheMatchAndReplaceGoesOn)
{
    TfrmTriviaFile& window = OpenWindow(Pets);
    TfrmTriviaReplace& d = OpenReplace(window);
    TypeTexts(d, "cat", "cow");
    // With whole words on, "bobcat" in question 3's answer never matches.
    d.cbxWholeWords->setChecked(true);
    d.btnFindNext->click();
    EXPECT_EQ(window.Document().CurrentIndex(), 0);
    // Selections count characters of the question text: "A " puts the first "cat" at 2 and "A cat
    // and a " puts the second at 12; the third find moves on to the answer field.
    EXPECT_EQ(window.editQuestion->textCursor().selectedText(), QStringLiteral("cat"));
    EXPECT_EQ(window.editQuestion->textCursor().selectionStart(), 2);
    d.btnFindNext->click();
    EXPECT_EQ(window.editQuestion->textCursor().selectionStart(), 12);
    d.btnFindNext->click();
    EXPECT_EQ(window.editAns->selectedText(), QStringLiteral("cat"));

    d.btnReplace->click();  // the answer, then on to the next: question 3
    EXPECT_EQ(window.Document().Questions()[0]->Answer(0), "cow");
    EXPECT_EQ(window.Document().Questions()[0]->Question(), "A cat and a cat?");
    EXPECT_EQ(window.Document().CurrentIndex(), 2);
    EXPECT_EQ(window.editQuestion->textCursor().selectedText(), QStringLiteral("cat"));
    // After one Replace click the history holds a single step.
    EXPECT_EQ(window.Document().History().count(), 1);
    // Question 3's text holds the last whole-word match; with none in questions 2 and 4, the
    // search wraps round to question 1's text, still unchanged.
    d.btnReplace->click();
    EXPECT_EQ(window.Document().Questions()[2]->Question(), "A wild cow?");
    // Round to question 1's question text.
    EXPECT_EQ(window.Document().CurrentIndex(), 0);
    EXPECT_EQ(window.editQuestion->textCursor().selectionStart(), 2);
}

TEST_F(ReplaceDialogTest, ARefusalChangesNothingAndNamesTheQuestion)
{
    TfrmTriviaFile& window = OpenWindow(Pets);
    TfrmTriviaReplace& d = OpenReplace(window);
    // Question text and category are turned off, so only answer "hamster" can match (message stays
    // checked). Emptying question 4's sole answer would leave it none, so the whole replace is
    // refused and nothing enters the history.
    TypeTexts(d, "hamster", "");
    d.cbxAnswers->setChecked(false);
    d.cbxCategory->setChecked(false);
    d.cbxQuestion->setChecked(false);
    d.cbxAnswers->setChecked(true);
    Key(d, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(d.labelOutcome->text(), QStringLiteral("Nothing was replaced: Question 4 would have no answer left."));
    EXPECT_EQ(window.Document().History().count(), 0);
    EXPECT_EQ(window.Document().Questions()[3]->Answer(0), "hamster");
}

// One scope case: the list is filtered and rows are selected before the dialog opens, then "Pets"
// is replaced by "Zoo" in that scope. With filter "cat" only questions 1 and 3 are shown and only
// question 1 is in Pets; with no filter, rows 1 and 3 are questions 2 and 4.
struct ScopeCase {
    const char* name;
    const char* filter;             // typed into the list's filter
    std::vector<int> selectedRows;  // then selected
    TReplaceScope scope;
    std::vector<std::string> categories;  // once "Pets" is replaced by "Zoo"
};

// Reuses the dialog fixture, so its TearDown also resets the settings after each scope case.
class ReplaceScopeTest : public ReplaceDialogTest, public testing::WithParamInterface<ScopeCase> {};

TEST_P(ReplaceScopeTest, OnlyTheQuestionsOfTheScopeChange)
{
    const ScopeCase& c = GetParam();
    TfrmTriviaFile& window = OpenWindow(Pets);
    // Opening the question list is what enables the list scopes; without it they stay disabled, as
    // the last test checks.
    TfrmTriviaList& list = *window.OpenQuestionList();
    QTest::keyClicks(list.editFilter, QString::fromUtf8(c.filter));
    QItemSelection selection;
    for (const int row : c.selectedRows)
        selection.select(list.Model().index(row, 0), list.Model().index(row, TTriviaListModel::ColumnCount - 1));
    list.tableQuestions->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    TfrmTriviaReplace& d = OpenReplace(window);
    ASSERT_TRUE(d.rbListShown->isEnabled());
    (c.scope == TReplaceScope::ListShown ? d.rbListShown : d.rbListSelected)->setChecked(true);
    TypeTexts(d, "Pets", "Zoo");
    Key(d, Qt::Key_A, Qt::AltModifier);
    std::vector<std::string> categories;
    for (const auto& q : window.Document().Questions())
        categories.emplace_back(q->Category());
    EXPECT_EQ(categories, c.categories);
}

// Tables keep one row a line.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Scopes, ReplaceScopeTest, testing::Values(
    ScopeCase{"ListShown", "cat", {}, TReplaceScope::ListShown, {"Zoo", "Pets", "Wild", "Pets"}},
    ScopeCase{"ListSelected", "", {1, 3}, TReplaceScope::ListSelected, {"Pets", "Zoo", "Wild", "Zoo"}}),
    CaseName);
// clang-format on

TEST_F(ReplaceDialogTest, WithoutTheListOnlyTheWholeSetIsOffered)
{
    TfrmTriviaFile& window = OpenWindow(Pets);
    TfrmTriviaReplace& d = OpenReplace(window);
    EXPECT_FALSE(d.rbListShown->isEnabled());
    EXPECT_FALSE(d.rbListSelected->isEnabled());
}

}  // namespace
