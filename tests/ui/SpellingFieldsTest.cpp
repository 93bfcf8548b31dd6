// Spell checking in the editor window, on the tests' small dictionary: the
// marks of each field, the right-click menu and Editor > Spelling.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QMenu>
#include <QSettings>
#include <QTextBlock>
#include <QTextLayout>

#include "SpellingTestSupport.h"
#include "TriviaListModel.h"
#include "TriviaSpellFields.h"
#include "UiTestSupport.h"
#include "untTriviaList.h"

namespace {

// The items' captions without the keys that some show.
std::vector<std::string> Captions(const QMenu& menu)
{
    // Separators read "-", and each caption is cut at its first tab, so a shortcut shown after a
    // tab drops out; the list keeps the menu's action order.
    std::vector<std::string> captions;
    for (const QAction* action : menu.actions())
        captions.push_back(action->isSeparator() ? "-" : action->text().section(QLatin1Char('\t'), 0, 0).toStdString());
    return captions;
}

bool MemoMarked(const TByteMemo& memo)
{
    // A memo counts as marked when the layout of its first block holds any format range at all;
    // lines after the first are not looked at.
    return !memo.document()->firstBlock().layout()->formats().isEmpty();
}

// EditorFixture supplies the controller and a temporary directory for the set files; the test
// dictionary and a settings folder live exactly as long as each test.
class SpellingFieldsTest : public testing::Test, public EditorFixture {
protected:
    SpellingFieldsTest()
    {
        // The settings of this test alone.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
        // Called after the settings path moved, so whatever SetLanguage keeps in settings lands in
        // this test's folder.
        TSpellFields::SetLanguage(TqmTestDictionary::Language);
    }

    // Right-clicks field at pos (a memo's viewport's coordinates) and chooses
    // the item captioned choice; returns the menu's captions.
    std::vector<std::string> RightClick(QWidget& field, QPoint pos, const QString& choice)
    {
        std::vector<std::string> captions;
        // The menu opened by the event below runs its own event loop, so the choice has to be
        // queued first; this zero-time timer fires inside that loop, once the popup is up.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // With no popup, captions stay empty and the caller's own checks on them fail.
            if (!menu)
                return;
            captions = Captions(*menu);
            for (QAction* action : menu->actions()) {
                // Compares the full text, so choice must not carry the shortcut part that Captions
                // cuts off.
                if (action->text() == choice) {
                    menu->setActiveAction(action);
                    // Return on the active action triggers it as a user's key would, which also
                    // closes the menu.
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            }
            // No item of that text: the menu is closed unchosen, so the send below can return.
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, field.mapToGlobal(pos));
        // sendEvent returns only after the menu's loop has ended, so captions has been filled by
        // then.
        QApplication::sendEvent(&field, &event);
        return captions;
    }

    TqmTestDictionary dictionary_;
    // QTemporaryDir deletes its folder when destroyed, taking the test's settings with it.
    QTemporaryDir settings_;
};

TEST_F(SpellingFieldsTest, SuggestionReplacesTheWordAsTypingWould)
{
    TfrmTriviaFile& w = OpenWindow();
    w.editAns->setFocus();
    QTest::keyClicks(w.editAns, "the captial");
    // Pairs are start and length: in "the captial" the word begins at index 4 and runs 7
    // characters.
    ASSERT_EQ(w.editAns->SpellMarks(), (std::vector<std::pair<int, int>>{{4, 7}}));
    // Position 6 lies inside that 4-to-11 span; the click lands at that character's x, half-way
    // down the field.
    w.editAns->setCursorPosition(6);
    const std::vector<std::string> captions =
        RightClick(*w.editAns, QPoint(w.editAns->XOfCharacter(6), w.editAns->height() / 2), "capital");
    // The suggestions come first, at most five of them before "Add to dictionary", then "Ignore in
    // this set" and a separator.
    ASSERT_GE(captions.size(), 5u);
    EXPECT_EQ(captions[0], "capital");
    const auto add = std::find(captions.begin(), captions.end(), "Add to dictionary");
    ASSERT_NE(add, captions.end());
    EXPECT_LE(add - captions.begin(), 5);
    EXPECT_EQ(*(add + 1), "Ignore in this set");
    EXPECT_EQ(*(add + 2), "-");
    // The usual items follow.
    EXPECT_EQ(w.editAns->text().toStdString(), "the capital");
    // createStandardContextMenu hands the caller a new menu to own; everything after the separator
    // must match its captions one for one.
    const std::unique_ptr<QMenu> usual(w.editAns->createStandardContextMenu());
    const std::vector<std::string> usualCaptions = Captions(*usual);
    EXPECT_EQ(std::vector<std::string>(add + 3, captions.end()), usualCaptions);
    EXPECT_TRUE(w.editAns->SpellMarks().empty());
    // A single undo restores the misspelling, so the replacement is one undo step of the line
    // edit, like typed text.
    w.editAns->undo();
    EXPECT_EQ(w.editAns->text().toStdString(), "the captial");
}

TEST_F(SpellingFieldsTest, SuggestionInTheQuestionIsOneUndoOfTheMemo)
{
    TfrmTriviaFile& w = OpenWindow();
    w.editQuestion->setFocus();
    QTest::keyClicks(w.editQuestion, "Whta is the capital");
    // Marks are waited for, not checked at once, before the right-click.
    ASSERT_SOON(MemoMarked(*w.editQuestion));
    QTextCursor start(w.editQuestion->document());
    start.setPosition(1);
    // Cursor position 1 is inside "Whta"; the centre of its cursor rectangle, in viewport
    // coordinates, is where the click lands.
    const QPoint inWord = w.editQuestion->cursorRect(start).center();
    // Sent to the viewport, the widget that a memo's context menu events reach.
    RightClick(*w.editQuestion->viewport(), inWord, "What");
    EXPECT_EQ(w.editQuestion->toPlainText().toStdString(), "What is the capital");
    // One undo brings back the whole misspelled word, so the replacement did not take separate
    // delete and insert steps.
    w.editQuestion->undo();
    EXPECT_EQ(w.editQuestion->toPlainText().toStdString(), "Whta is the capital");
}

TEST_F(SpellingFieldsTest, OtherAnswersMarkedOnlyWhenAsked)
{
    // Category "Geografy", answer "colour", other answers "colr", then the question after the
    // empty field.
    TfrmTriviaFile& w = OpenWindow({"/Geografy/colour/colr//which colour?"});
    // The whole category is marked: 8 characters from index 0.
    ASSERT_SOON(w.editCat->SpellMarks() == (std::vector<std::pair<int, int>>{{0, 8}}));
    EXPECT_TRUE(w.editAns->SpellMarks().empty());
    // The other answers carry no marks while checking them is off.
    EXPECT_FALSE(MemoMarked(*w.editMore));
    TSpellFields::SetCheckOthers(true);
    // Switching the setting on marks the open window's other answers at once, without a wait.
    EXPECT_TRUE(MemoMarked(*w.editMore));
    // Remembered for the next window.
    EXPECT_TRUE(OpenWindow().Spelling().CheckOthers());
}

TEST_F(SpellingFieldsTest, IgnoredWordsBelongToTheSetsFile)
{
    const std::string line = "/G/Paris//Whta is the capital?";
    TfrmTriviaFile& w = OpenWindow({line});
    ASSERT_SOON(MemoMarked(*w.editQuestion));
    RightClick(*w.editQuestion->viewport(),
               w.editQuestion->cursorRect(QTextCursor(w.editQuestion->document())).center() + QPoint(3, 0),
               "Ignore in this set");
    // Ignoring the only misspelled word clears the memo's marks.
    EXPECT_FALSE(MemoMarked(*w.editQuestion));
    // The same file in another window knows the word ignored; another file does not.
    TfrmTriviaFile& same = *controller.NewEditorWindow(nullptr);
    same.OpenFile(w.Document().FileName());
    EXPECT_TRUE(same.Spelling().Speller()->Check("Whta"));
    // OpenWindow writes the line to a new numbered file, so the same text in another set still has
    // the word unknown.
    EXPECT_FALSE(OpenWindow({line}).Spelling().Speller()->Check("Whta"));
}

// Save as keeps the set, so the words ignored in it go with it to its new name.
TEST_F(SpellingFieldsTest, IgnoredWordsFollowTheSetSavedUnderANewName)
{
    TfrmTriviaFile& w = OpenWindow({"/G/Paris//Whta is the capital?"});
    ASSERT_SOON(MemoMarked(*w.editQuestion));
    RightClick(*w.editQuestion->viewport(),
               w.editQuestion->cursorRect(QTextCursor(w.editQuestion->document())).center() + QPoint(3, 0),
               "Ignore in this set");
    const QString renamed = dir.filePath(QStringLiteral("renamed.txt"));
    // Armed before the command, since Save as waits in its file dialog; the answer picks the new
    // name and accepts.
    const ModalAnswer answer([&renamed](QWidget& modal) {
        auto& dialog = dynamic_cast<QFileDialog&>(modal);
        dialog.selectFile(renamed);
        static_cast<QDialog&>(dialog).accept();
    });
    w.Saveas1->trigger();
    ASSERT_TRUE(answer.Answered());
    // The save went through: the document now carries the new path.
    ASSERT_EQ(w.Document().FileName().Bytes(), renamed.toStdString());
    EXPECT_TRUE(w.Spelling().Speller()->Check("Whta"));
    TfrmTriviaFile& reopened = *controller.NewEditorWindow(nullptr);
    // A window that opens the renamed file also finds the word ignored, so the ignored words went
    // to the new name.
    reopened.OpenFile(w.Document().FileName());
    EXPECT_TRUE(reopened.Spelling().Speller()->Check("Whta"));
}

TEST_F(SpellingFieldsTest, SpellingMenuChoosesLanguageOrOff)
{
    TfrmTriviaFile& w = OpenWindow();
    QMenu& menu = *w.Spelling().mnuSpelling;
    // Spelling is the last item of the Editor menu.
    EXPECT_EQ(w.mnuEditor->actions().back(), menu.menuAction());
    // Lets the menu update its items as it would before opening, without showing it.
    emit menu.aboutToShow();
    const std::vector<std::string> captions = Captions(menu);
    EXPECT_EQ(captions.front(), "&Off");
    EXPECT_NE(std::find(captions.begin(), captions.end(), TqmTestDictionary::Language), captions.end());
    EXPECT_EQ(captions.back(), "Check &other answers");
    ASSERT_NE(w.Spelling().Speller(), nullptr);
    // Choosing Off drops the window's speller, and a new window starts without one as well.
    w.Spelling().mnuSpellingOff->trigger();
    EXPECT_EQ(w.Spelling().Speller(), nullptr);
    EXPECT_EQ(OpenWindow().Spelling().Speller(), nullptr);
    // The stored language reads empty, whether the key was cleared or removed.
    EXPECT_EQ(QSettings().value("spelling/language").toString(), QString());
}

TEST_F(SpellingFieldsTest, ListNamesMisspelledWordsAndFiltersThem)
{
    // Row 0 holds two misspelled words, row 1 the same question spelled right.
    TfrmTriviaFile& w = OpenWindow({"/G/Paris//Whta is the captial?", "/G/Paris//What is the capital?"});
    TfrmTriviaList& list = *w.OpenQuestionList();
    const TTriviaListModel& model = list.Model();
    const auto problems = [&model](int row) {
        return model.data(model.index(row, TTriviaListModel::ColProblems)).toString().toStdString();
    };
    // Problems are computed after the list opens, hence the wait; the words come in the order of
    // the text after "spelling: ".
    ASSERT_EQ_SOON(problems(0), "spelling: Whta, captial");
    EXPECT_EQ(problems(1), "");
    list.cbxOnlySpelling->setChecked(true);
    // With only-spelling checked, row 0 alone is shown.
    EXPECT_EQ(model.ShownQuestions(), std::vector<int>{0});
    // A word ignored in the editor window leaves the list too.
    QTextCursor start(w.editQuestion->document());
    start.setPosition(1);
    // The editor is on question 1 (row 0), and position 1 is inside "Whta".
    RightClick(*w.editQuestion->viewport(), w.editQuestion->cursorRect(start).center(), "Ignore in this set");
    // Ignored in the editor, the word leaves the list's problems, and "captial" remains.
    ASSERT_EQ_SOON(problems(0), "spelling: captial");
}

TEST_F(SpellingFieldsTest, ListFollowsAChangedQuestion)
{
    TfrmTriviaFile& w = OpenWindow({"/G/Paris//Whta is the captial?", "/G/Paris//What is the capital?"});
    const TTriviaListModel& model = w.OpenQuestionList()->Model();
    const auto problems = [&model](int row) {
        return model.data(model.index(row, TTriviaListModel::ColProblems)).toString().toStdString();
    };
    ASSERT_EQ_SOON(problems(0), "spelling: Whta, captial");
    // The question text is replaced in the editor; after NextQuestion, row 0 names only the new
    // misspelling.
    w.SetQuestionLines({"Whcih is the capital?"});
    w.Document().NextQuestion();
    ASSERT_EQ_SOON(problems(0), "spelling: Whcih");
}

}  // namespace
