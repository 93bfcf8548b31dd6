// The standard shortcuts of the menus, the undo keys in and out of the
// fields, and files and text dropped on a window.
#include <gtest/gtest.h>

#include <optional>

#include <unistd.h>

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolTip>
#include <QUrl>

#include "TriviaTestSupport.h"
#include "UiTestSupport.h"

namespace {

// Each line is in the set file's form and is read back as category, answer and question text: the
// first line gives category Geography, answer Paris and question "Capital of France?". Tests below
// depend on this order: deleting the first two questions leaves Travel as the current category,
// and a second Geography line is absent, so each category counts once.
const std::vector<std::string> FourQuestions = {
    "/Geography/Paris//Capital of France?",
    "/History/1789//Year of the Bastille?",
    "/Travel/Seine//River of Paris?",
    "/Music/Bach//Mass in B minor?",
};

// Joins gtest's fixture with EditorFixture, which supplies OpenWindow, Activate, PressKey, the
// controller and the temporary folder dir used by the tests below.
class KeysTest : public testing::Test, public EditorFixture {
protected:
    // The action's first key, pressed where the user types: in a field.
    static void PressShortcut(TfrmTriviaFile& window, QAction* action)
    {
        // A failed assertion here returns only from this helper, so no key is sent to a window
        // that never became active.
        ASSERT_TRUE(Activate(window));
        // The shortcut must reach the action even while a text field has focus, because a line
        // edit keeps some key sequences for itself.
        window.editCat->setFocus();
        // shortcut() gives only the action's first key, the one the menu shows; it goes to
        // whatever widget holds focus, which is editCat once activation succeeded.
        QTest::keySequence(QApplication::focusWidget(), action->shortcut());
    }
};

// While it lives, answers OK to every confirmation box and counts them.
class ConfirmEach {
public:
    // A message box runs its own nested event loop inside the call that raised it, so a timer is
    // the only way to answer from inside the test; it fires every 10 ms within that loop.
    ConfirmEach()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // answered_ is a QPointer, so it becomes null once its box is deleted; skipping the
            // box already answered keeps one box from being counted twice while its click is still
            // being handled.
            if (!box || !box->isVisible() || box == answered_)
                return;
            answered_ = box;
            ++asked;
            // Clicks the second button, which these tests take as the OK answer.
            box->buttons().at(1)->click();
        });
        timer_.start(10);
    }
    // Counts distinct boxes answered, so a test can check how many windows asked.
    int asked = 0;

private:
    QTimer timer_;
    QPointer<QMessageBox> answered_;
};

// One row for each menu action: the key the menu shows and, where there is one, the desktop's
// standard key whose bindings must also work.
struct MenuKeyCase {
    const char* name;
    // A pointer to member lets the table name an action before any window exists; each test
    // applies it to the window it opens.
    QAction* TfrmTriviaFile::*action;
    QKeySequence shown;  // the key of the common Linux desktops, shown in the menu
    // std::nullopt marks actions with no standard key, for which only the shown key is checked.
    std::optional<QKeySequence::StandardKey> standard;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const MenuKeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class MenuKeyTest : public KeysTest, public testing::WithParamInterface<MenuKeyCase> {};

TEST_P(MenuKeyTest, TheMenuShowsTheUsualKeyAndTakesTheDesktopsToo)
{
    TfrmTriviaFile& window = OpenWindow();
    // window.*action applies the member pointer to this test's window.
    const QAction& action = *(window.*GetParam().action);
    EXPECT_EQ(action.shortcut(), GetParam().shown);
    if (GetParam().standard) {
        // Every binding the platform reports for the standard key must be present among the
        // action's shortcuts too, beside the shown one.
        for (const QKeySequence& key : QKeySequence::keyBindings(*GetParam().standard))
            EXPECT_TRUE(action.shortcuts().contains(key)) << key.toString().toStdString();
    }
}

// Tables keep one row a line.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Items, MenuKeyTest,
    testing::Values(MenuKeyCase{"Open", &TfrmTriviaFile::Load1, QKeySequence(QStringLiteral("Ctrl+O")), QKeySequence::Open},
                    MenuKeyCase{"Save", &TfrmTriviaFile::Save1, QKeySequence(QStringLiteral("Ctrl+S")), QKeySequence::Save},
                    MenuKeyCase{"SaveAs", &TfrmTriviaFile::Saveas1, QKeySequence(QStringLiteral("Ctrl+Shift+S")), QKeySequence::SaveAs},
                    MenuKeyCase{"Close", &TfrmTriviaFile::Close1, QKeySequence(QStringLiteral("Ctrl+W")), QKeySequence::Close},
                    MenuKeyCase{"Quit", &TfrmTriviaFile::Quit1, QKeySequence(QStringLiteral("Ctrl+Q")), QKeySequence::Quit},
                    MenuKeyCase{"New", &TfrmTriviaFile::New1, QKeySequence(QStringLiteral("Ctrl+N")), QKeySequence::New},
                    MenuKeyCase{"NewEditor", &TfrmTriviaFile::NewEditor1, QKeySequence(QStringLiteral("Ctrl+Shift+N")), std::nullopt},
                    MenuKeyCase{"Undo", &TfrmTriviaFile::Undo1, QKeySequence(QStringLiteral("Ctrl+Z")), QKeySequence::Undo},
                    MenuKeyCase{"Redo", &TfrmTriviaFile::Redo1, QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence::Redo},
                    MenuKeyCase{"DeleteQuestion", &TfrmTriviaFile::Delete1, QKeySequence(QStringLiteral("Alt+Del")), std::nullopt}),
    CaseName);
// clang-format on

TEST_F(KeysTest, SaveKeyWritesTheSet)
{
    TfrmTriviaFile& window = OpenWindow(FourQuestions);
    window.editCat->setText(QStringLiteral("Geo"));
    // Save must take the field's uncommitted text into the set before writing: the first
    // question's category becomes Geo and the document is left unmodified.
    PressShortcut(window, window.Save1);
    EXPECT_FALSE(window.Document().IsModified());
    EXPECT_EQ(window.Document().Questions()[0]->Category(), "Geo");
}

struct DialogKeyCase {
    const char* name;
    QAction* TfrmTriviaFile::*action;
    // Window titles in these tests begin with a space, so the expected titles do as well.
    QString title;
};

void PrintTo(const DialogKeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class DialogKeyTest : public KeysTest, public testing::WithParamInterface<DialogKeyCase> {};

TEST_P(DialogKeyTest, OpenAndSaveAsKeysShowTheirDialogs)
{
    TfrmTriviaFile& window = OpenWindow(FourQuestions);
    QString title;
    // The handler runs when the modal appears and rejects it, so no file is chosen and the window
    // stays as it was; the reference dynamic_cast throws std::bad_cast if the modal is not a file
    // dialog.
    const ModalAnswer answer([&title](QWidget& modal) {
        title = modal.windowTitle();
        dynamic_cast<QFileDialog&>(modal).reject();
    });
    PressShortcut(window, window.*GetParam().action);
    // title stays empty if no dialog appeared, so a key that did nothing fails here.
    EXPECT_EQ(title, GetParam().title);
}

// Tables keep one row a line.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Items, DialogKeyTest,
                         testing::Values(DialogKeyCase{"Open", &TfrmTriviaFile::Load1, QStringLiteral(" Load trivia file")},
                                         DialogKeyCase{"SaveAs", &TfrmTriviaFile::Saveas1, QStringLiteral(" Save trivia file")}),
                         CaseName);
// clang-format on

TEST_F(KeysTest, NewKeyStartsAnEmptySetInTheSameWindow)
{
    TfrmTriviaFile& window = OpenWindow(FourQuestions);
    // The set is unmodified, so New asks nothing before emptying it.
    PressShortcut(window, window.New1);
    EXPECT_TRUE(window.Document().Questions().empty());
    // New reuses the same window instead of opening a second one.
    EXPECT_EQ(controller.EditorWindowCount(), 1);
}

TEST_F(KeysTest, NewEditorAndCloseKeysOpenAndCloseWindows)
{
    TfrmTriviaFile& first = OpenWindow();
    // NewEditor opens a second window, which the controller appends at the back of EditorWindows.
    PressShortcut(first, first.NewEditor1);
    ASSERT_EQ(controller.EditorWindowCount(), 2);
    // A QPointer becomes null once the window is deleted, which is how the test sees that Close
    // really destroyed it.
    QPointer<TfrmTriviaFile> second = controller.EditorWindows.back();
    ASSERT_TRUE(Activate(*second));
    PressShortcut(*second, second->Close1);
    // The window is destroyed after the key press returns, so the test polls.
    ASSERT_SOON(second.isNull());
    EXPECT_EQ(controller.EditorWindowCount(), 1);
}

TEST_F(KeysTest, QuitClosesEveryWindowAskingForEachModifiedOne)
{
    // The spy is made before any window opens, so every Closed emitted during the test is counted.
    QSignalSpy closed(&controller, &TfrmTriviaEditor::Closed);
    std::vector<QPointer<TfrmTriviaFile>> windows;
    for (int i = 0; i < 3; ++i)
        windows.emplace_back(&OpenWindow(FourQuestions));
    // Windows 0 and 2 are modified and window 1 is not, so a confirmation is expected for exactly
    // two windows.
    windows[0]->SetCategoryText("changed");
    windows[2]->SetCategoryText("changed");

    ConfirmEach ok;
    // Quit is pressed in the unmodified middle window, yet it closes all three.
    PressShortcut(*windows[1], windows[1]->Quit1);
    // One confirmation for each modified window, none for window 1 even though the key was pressed
    // there.
    EXPECT_EQ(ok.asked, 2);
    // The controller reports Closed once, for the whole quit.
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(KeysTest, QuitStopsAtTheFirstWindowThatStaysOpen)
{
    std::vector<QPointer<TfrmTriviaFile>> windows;
    for (int i = 0; i < 3; ++i)
        windows.emplace_back(&OpenWindow(FourQuestions));
    windows[1]->SetCategoryText("changed");
    // The single confirmation, from modified window 1, is answered No.
    const std::unique_ptr<ModalAnswer> no(AnswerConfirm(false));
    QSignalSpy closed(&controller, &TfrmTriviaEditor::Closed);
    PressShortcut(*windows[2], windows[2]->Quit1);
    EXPECT_TRUE(no->Answered());
    // Window 0, earlier in the order, is closed before window 1 asks.
    ASSERT_SOON(windows[0].isNull());
    EXPECT_FALSE(windows[1].isNull());
    // Window 2 comes after the refusal and is never reached, even though Quit was pressed in it.
    EXPECT_FALSE(windows[2].isNull());
    EXPECT_EQ(controller.EditorWindowCount(), 2);
    // Windows remain, so the controller does not report Closed.
    EXPECT_EQ(closed.count(), 0);
}

TEST_F(KeysTest, DeleteKeyDeletesTheQuestionAndAsksAsTheButtonDoes)
{
    TfrmTriviaFile& window = OpenWindow(FourQuestions);
    {
        const std::unique_ptr<ModalAnswer> ok(AnswerConfirm(true));
        PressShortcut(window, window.Delete1);
        EXPECT_TRUE(ok->Answered());
    }
    EXPECT_EQ(window.Document().Questions().size(), 3u);
    // With the warning unchecked, the second delete goes through without any box.
    window.cbxWarnMeDelete->setChecked(false);
    PressShortcut(window, window.Delete1);
    EXPECT_EQ(window.Document().Questions().size(), 2u);
    // Geography and History are gone, so the next line, Travel, is current.
    EXPECT_EQ(window.CategoryText(), "Travel");
}

TEST_F(KeysTest, UndoKeyTakesBackTypingInTheFieldFirstThenTheSetsChange)
{
    TfrmTriviaFile& window = OpenWindow(FourQuestions);
    window.cbxWarnMeDelete->setChecked(false);
    // The delete is the set's change that the field's own undo history must not reach first.
    PressShortcut(window, window.Delete1);
    ASSERT_EQ(window.Document().Questions().size(), 3u);

    window.editCat->setFocus();
    // end(false) moves the cursor to the end without selecting, so the typing appends: History
    // becomes Historyxy.
    window.editCat->end(false);
    QTest::keyClicks(window.editCat, "xy");
    const QKeySequence undo = window.Undo1->shortcut();
    // Each undo in the field takes back its own typing, one step at a time, until the field has
    // none left.
    while (window.editCat->isUndoAvailable())
        QTest::keySequence(window.editCat, undo);
    // The field's typing is gone and the set's delete is still in place.
    EXPECT_EQ(window.CategoryText(), "History");
    EXPECT_EQ(window.Document().Questions().size(), 3u);

    QTest::keySequence(window.editCat, undo);  // the field has nothing left: the delete
    EXPECT_EQ(window.Document().Questions().size(), 4u);
    // Undoing the delete puts the restored first question back as current.
    EXPECT_EQ(window.CategoryText(), "Geography");

    // Both redo keys bring the change back, from a field or elsewhere.
    for (const QKeySequence& redo :
         {QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))}) {
        // Redo is pressed in a field with nothing to redo of its own, so it reaches the set's
        // redo.
        window.editQuestion->setFocus();
        QTest::keySequence(window.editQuestion, redo);
        EXPECT_EQ(window.Document().Questions().size(), 3u) << redo.toString().toStdString();
        // A checkbox has no undo history of its own, so the key goes straight to the window's
        // Undo.
        window.cbxWarnMeDelete->setFocus();
        QTest::keySequence(window.cbxWarnMeDelete, undo);
        EXPECT_EQ(window.Document().Questions().size(), 4u) << redo.toString().toStdString();
    }
}

TEST_F(KeysTest, RedoKeyInAFieldRedoesItsTypingFirst)
{
    TfrmTriviaFile& window = OpenWindow(FourQuestions);
    window.editQuestion->setFocus();
    // Moves to the end so the typed z follows the question text.
    window.editQuestion->moveCursor(QTextCursor::End);
    QTest::keyClicks(window.editQuestion, "z");
    QTest::keySequence(window.editQuestion, window.Undo1->shortcut());
    EXPECT_EQ(window.QuestionLines(), std::vector<std::string>{"Capital of France?"});
    // Inside the field, Redo restores the field's typing rather than a change of the set.
    QTest::keySequence(window.editQuestion, window.Redo1->shortcut());
    EXPECT_EQ(window.QuestionLines(), std::vector<std::string>{"Capital of France?z"});
}

TEST_F(KeysTest, TheEditorMenusUndoActsOnTheSet)
{
    TfrmTriviaFile& window = OpenWindow(FourQuestions);
    window.editCat->setFocus();
    QTest::keyClicks(window.editCat, "x");
    // Emitting aboutToShow makes the window refresh the action labels as if the menu had opened,
    // without showing it.
    emit window.mnuEditor->aboutToShow();
    EXPECT_EQ(window.Undo1->text(), QStringLiteral("&Undo typing"));
    window.Undo1->trigger();  // the typing goes as a change of the set, which Redo brings back
    EXPECT_EQ(window.CategoryText(), "Geography");
    emit window.mnuEditor->aboutToShow();
    // After the menu's Undo, the typing is held as the set's edit of question 1.
    EXPECT_EQ(window.Redo1->text(), QStringLiteral("&Redo edit question 1"));
    window.Redo1->trigger();
    // The redone change carries the typed x into the document itself.
    EXPECT_EQ(window.Document().Questions()[0]->Category(), "Geographyx");
}

// Tests files and text dropped on an editor window, with the same window fixture.
class DropTest : public testing::Test, public EditorFixture {
protected:
    // Builds drag data listing local files, as a file manager's drag would.
    static std::unique_ptr<QMimeData> Files(const QStringList& paths)
    {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        data->setUrls(urls);
        // paths must not be empty, because first() is called.
        data->setText(urls.first().toString());  // as file managers offer it too
        return data;
    }
};

TEST_F(DropTest, OneFileDroppedOnAFieldLoadsAsLoadDoesAfterConfirmation)
{
    TfrmTriviaFile& window = OpenWindow(FourQuestions);
    // A modified set makes the drop ask before replacing it.
    window.SetCategoryText("changed");
    const QString path = WriteSet(dir, {"/Cat/Ans//Dropped?"}, QStringLiteral("dropped.txt"));
    const std::unique_ptr<ModalAnswer> ok(AnswerConfirm(true));
    // A text edit takes drops on its viewport, so the file must load there rather than be inserted
    // as text.
    EXPECT_TRUE(Drop(*window.editQuestion->viewport(), *Files({path})));
    // Loading happens after the drop returns, so the title is polled.
    ASSERT_EQ_SOON(window.windowTitle(), QStringLiteral(" dropped.txt"));
    EXPECT_TRUE(ok->Answered());
    EXPECT_EQ(window.QuestionLines(), std::vector<std::string>{"Dropped?"});
    EXPECT_FALSE(window.Document().IsModified());
    // A single file loads into the window it was dropped on, without opening a new one.
    EXPECT_EQ(controller.EditorWindowCount(), 1);
}

TEST_F(DropTest, SeveralFilesOpenTheRestInNewWindowsEvenWhenTheFirstIsRefused)
{
    TfrmTriviaFile& window = OpenWindow(FourQuestions);
    window.SetCategoryText("changed");
    // A known position lets the test check where the new windows are placed.
    window.move(100, 50);
    const QStringList paths = {WriteSet(dir, {"/c/a//One?"}, QStringLiteral("one.txt")),
                               WriteSet(dir, {"/c/a//Two?"}, QStringLiteral("two.txt")),
                               WriteSet(dir, {"/c/a//Three?"}, QStringLiteral("three.txt"))};
    // The first file's replace confirmation is refused, yet the other files still open.
    const std::unique_ptr<ModalAnswer> no(AnswerConfirm(false));
    EXPECT_TRUE(Drop(*window.gbQuestion, *Files(paths)));
    // The original window plus one new window each for the second and third files.
    ASSERT_EQ_SOON(controller.EditorWindowCount(), 3);
    EXPECT_TRUE(no->Answered());
    EXPECT_EQ(window.Document().Questions().size(), 4u);  // kept: the user said No
    EXPECT_EQ(controller.EditorWindows[1]->windowTitle(), QStringLiteral(" two.txt"));
    EXPECT_EQ(controller.EditorWindows[2]->windowTitle(), QStringLiteral(" three.txt"));
    // Each new window sits 18 pixels further right and down than the one before: (100,50), then
    // (118,68), then (136,86).
    EXPECT_EQ(controller.EditorWindows[1]->pos(), QPoint(118, 68));
    EXPECT_EQ(controller.EditorWindows[2]->pos(), QPoint(136, 86));
}

// The file's name is the bytes of the address's path, whatever they decode to.
TEST_F(DropTest, ADroppedNameThatIsNotUtf8OpensTheFileOfThoseBytes)
{
    TfrmTriviaFile& window = OpenWindow(FourQuestions);
    // The name holds bytes that are not UTF-8, as well as a space and a percent sign, so it cannot
    // go through text and back unchanged.
    const std::string name = FileNameOf(dir.path()).Bytes() + "/caf\xe9 \xff%.txt";
    WriteBytes(name, "/Cat/Ans//Latin-1 name?\r\n");
    // The folder cannot remove a name that is no text.
    const std::unique_ptr<const char, void (*)(const char*)> removed(name.c_str(),
                                                                     [](const char* path) { ::unlink(path); });
    QMimeData data;
    // toPercentEncoding keeps each slash and escapes every other byte outside the unreserved set,
    // so the URL carries the raw bytes.
    const QByteArray path = QByteArray::fromStdString(name).toPercentEncoding("/");
    // fromEncoded takes the escapes as given instead of reading the path as text.
    data.setUrls({QUrl::fromEncoded("file://" + path)});
    EXPECT_TRUE(Drop(*window.gbQuestion, data));
    // The load happens after the drop returns.
    EXPECT_TRUE(QTest::qWaitFor([&window] { return window.Document().Questions().size() == 1; }));
    // The document's file name is the same byte string that was written, not a decoded form of it.
    EXPECT_EQ(window.Document().FileName().Bytes(), name);
    EXPECT_EQ(window.QuestionLines(), std::vector<std::string>{"Latin-1 name?"});
    EXPECT_FALSE(window.Document().IsModified());
}

// A move would tell the program the file came from that it may delete it:
// files are taken as a copy, or not at all.
TEST_F(DropTest, FilesAreTakenAsACopyEvenWhenAMoveIsOffered)
{
    TfrmTriviaFile& window = OpenWindow(FourQuestions);
    const QString path = WriteSet(dir, {"/Cat/Ans//Dropped?"}, QStringLiteral("dropped.txt"));
    // DropAs returns the action the widget accepted: a drop that offers only a move is refused.
    EXPECT_EQ(DropAs(*window.gbQuestion, *Files({path}), Qt::MoveAction), Qt::IgnoreAction);
    // When both copy and move are offered, the widget picks copy.
    EXPECT_EQ(DropAs(*window.editQuestion->viewport(), *Files({path}), Qt::CopyAction | Qt::MoveAction),
              Qt::CopyAction);
    // The accepted copy loads the file into the window.
    EXPECT_TRUE(QTest::qWaitFor([&window] { return window.windowTitle() == QStringLiteral(" dropped.txt"); }));
}

TEST_F(DropTest, TextDroppedIntoAFieldIsInsertedAsText)
{
    TfrmTriviaFile& window = OpenWindow(FourQuestions);
    QMimeData text;
    text.setText(QString::fromUtf8("dropped \u20AC"));
    EXPECT_TRUE(Drop(*window.editQuestion->viewport(), text));
    // QuestionLines gives the stored bytes, so the dropped character appears as the set encoding's
    // single byte for it.
    EXPECT_NE(window.QuestionLines()[0].find("dropped \x80"), std::string::npos);

    window.editMsg->setFocus();
    text.setText(QString::fromUtf8("more \u0159"));
    EXPECT_TRUE(Drop(*window.editMsg, text));
    // The character the encoding lacks is left out of the field, and the tooltip names it.
    EXPECT_EQ(window.MessageText(), "more ");
    EXPECT_TRUE(QToolTip::text().contains(QString::fromUtf8("\u0159"))) << QToolTip::text().toStdString();
    // A text drop loads no file: the title is still the one OpenWindow gave.
    EXPECT_EQ(window.windowTitle(), QStringLiteral(" set1.txt"));
}

}  // namespace
