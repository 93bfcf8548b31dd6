// The question list: its model through every document command, and the
// window beside its editor window.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QUndoStack>

#include "DocumentFixture.h"
#include "TriviaListModel.h"
#include "UiTestSupport.h"
#include "untTriviaList.h"

namespace {

// Collects what the model testers report while it lives.
class TModelTestWarnings {
public:
    // Keeps the previous handler so the destructor can put it back.
    TModelTestWarnings() { previous_ = qInstallMessageHandler(&TModelTestWarnings::Handle); }
    ~TModelTestWarnings() { qInstallMessageHandler(previous_); }
    // A function-local static, because the handler is a plain function with no object to reach; it
    // is shared by every instance, so each fixture clears it first.
    static QStringList& Seen()
    {
        static QStringList seen;
        return seen;
    }

private:
    // Only qt.modeltest messages are kept; all others are swallowed while this object lives and
    // are not passed to previous_.
    static void Handle(QtMsgType, const QMessageLogContext& context, const QString& text)
    {
        // context.category may be null, so it is compared as an empty string.
        if (QByteArray(context.category ? context.category : "") == "qt.modeltest")
            Seen() << text;
    }
    QtMessageHandler previous_ = nullptr;
};

std::string Text(const QVariant& value)
{
    return value.toString().toStdString();
}

// The parameter runs the whole test twice: once with no filter and once with the filter text "e".
class ListModelTest : public DocumentTest, public testing::WithParamInterface<bool> {
protected:
    ListModelTest()
    {
        // Seen is static and outlives each test, so reports from an earlier test must not count
        // here.
        TModelTestWarnings::Seen().clear();
        // GetParam is available in the constructor of a TEST_P fixture, so the filter is set
        // before any step runs.
        if (GetParam())
            model.SetFilter({"e"});
    }

    // The rows are the questions that pass the filter, each showing its own texts.
    void ExpectInStep(const char* step)
    {
        SCOPED_TRACE(step);
        // The problems are recomputed straight from the document to give a reference independent
        // of the model.
        TTriviaProblems problems;
        problems.Recompute(doc.Questions());
        std::vector<int> expected;
        // Without a filter, every question is a row, in the set's order.
        for (int i = 0; i < static_cast<int>(doc.Questions().size()); ++i)
            expected.push_back(i);
        if (model.Filter().Active())
            expected = FilterQuestions(doc.Questions(), problems, model.Filter());
        // ASSERT stops here, so the loop below never reads past the end of expected.
        ASSERT_EQ(model.rowCount(), static_cast<int>(expected.size()));
        for (int row = 0; row < model.rowCount(); ++row) {
            const TqmTriviaQuestion& q = *doc.Questions()[static_cast<std::size_t>(expected[row])];
            // The number column is one-based: question index 2 shows 3.
            EXPECT_EQ(model.data(model.index(row, TTriviaListModel::ColNumber)).toInt(), expected[row] + 1);
            EXPECT_EQ(Text(model.data(model.index(row, TTriviaListModel::ColAnswer))), q.GetAnswer(0));
            EXPECT_EQ(Text(model.data(model.index(row, TTriviaListModel::ColProblems))),
                      problems.Text(doc.Questions(), expected[row]));
        }
        // One extra entry for "all categories", ahead of one entry per category.
        EXPECT_EQ(model.Categories().rowCount(), 1 + static_cast<int>(CountCategories(doc.Questions()).size()));
        // Any warning the testers raised during the step fails it.
        EXPECT_TRUE(TModelTestWarnings::Seen().isEmpty()) << TModelTestWarnings::Seen().join('\n').toStdString();
    }

    // Members are built in declaration order: warnings installs its handler before both testers
    // start checking, and it is destroyed after them.
    TqmTempFolder files;
    TTriviaListModel model{doc};
    TModelTestWarnings warnings;
    // Warning mode reports through qt.modeltest messages instead of aborting, so
    // TModelTestWarnings can collect them.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Warning};
    QAbstractItemModelTester categoryTester{&model.Categories(),
                                            QAbstractItemModelTester::FailureReportingMode::Warning};
};

TEST_P(ListModelTest, FollowsEveryDocumentCommand)
{
    // Lines end in CRLF; question 4 of a.txt also opens b.txt, so appending b.txt brings in a
    // duplicate.
    WriteBytes(files.Path("a.txt"), "/Geography/Paris//Capital of France?\r\n/History/1789//Year of the Bastille?\r\n"
                                    "/Geography/Seine//River of Paris?\r\n/Music/Bach//Composer of the Mass?\r\n");
    WriteBytes(files.Path("b.txt"), "/Music/Bach//Composer of the Mass?\r\n/Film/Jaws//Shark film?\r\n");
    // Load1Click takes the file to open from view.openAnswers.
    view.openAnswers = {files.Path("a.txt")};
    doc.Load1Click();
    ExpectInStep("load");

    TypeQuestion({"Capital of", "France?"});
    // Moving to the next question commits the typed lines into the set.
    doc.NextQuestion();
    ExpectInStep("committed edit");
    doc.InsertQuestion();
    ExpectInStep("insert");
    // Moving back from a freshly inserted, empty question drops it again.
    doc.PreviousQuestion();
    ExpectInStep("fresh question dropped");
    doc.AppendQuestion();
    TypeQuestion({"Appended here?"});
    TypeAnswer("yes");
    doc.PreviousQuestion();
    ExpectInStep("append");
    doc.DeleteQuestion(false);
    ExpectInStep("delete");
    // PasteOver replaces the current fields with pasted text, and RestoreQuestion puts the stored
    // question back.
    PasteOver(doc, clip, "Pasted question?", "pasted");
    doc.RestoreQuestion();
    ExpectInStep("paste, restore");
    doc.PasteQuestion();
    doc.NextQuestion();
    ExpectInStep("paste committed");
    view.openAnswers = {files.Path("b.txt")};
    doc.Append1Click();
    ExpectInStep("append a file");
    doc.GoToQuestion(1);
    // Queues the answer to the confirmation that deleting several questions asks.
    view.confirmAnswers = {true};
    doc.DeleteQuestions({0, 2, 3});
    ExpectInStep("delete several");
    doc.SetCategory({0, 1}, "Mixed");
    ExpectInStep("set the category");
    doc.Undo();
    ExpectInStep("undo");
    doc.Undo();
    ExpectInStep("undo again");
    doc.Redo();
    ExpectInStep("redo");
    // A new encoding changes the texts shown for the same bytes, so every row must be refreshed.
    doc.SwitchEncoding(TTextEncoding::Utf8);
    ExpectInStep("another encoding");
    // The set is modified at this point, so New asks first.
    view.confirmAnswers = {true};
    doc.New1Click();
    ExpectInStep("new");
    view.openAnswers = {files.Path("b.txt")};
    doc.Load1Click();
    ExpectInStep("load again");
}

INSTANTIATE_TEST_SUITE_P(Filter, ListModelTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Filtered" : "All"; });

struct QuestionColumnCase {
    const char* name;
    std::string question;
    std::string shown;
};

class QuestionColumnTest : public DocumentTest, public testing::WithParamInterface<QuestionColumnCase> {};

// The question column shows the lines the question field shows, on one row.
TEST_P(QuestionColumnTest, JoinsTheLinesLeavingOutEmptyOnes)
{
    // Fill loads a set of one question with the case's text.
    Fill({{GetParam().question}});
    TTriviaListModel model(doc);
    EXPECT_EQ(Text(model.data(model.index(0, TTriviaListModel::ColQuestion))), GetParam().shown);
}

// Tables keep one row a line.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Lines, QuestionColumnTest,
                         testing::Values(QuestionColumnCase{"OneLine", "Q?", "Q?"},
                                         QuestionColumnCase{"TwoLines", "A\nB", "A / B"},
                                         QuestionColumnCase{"EmptyLineBetween", "A\n\nB", "A / B"},
                                         QuestionColumnCase{"BreakFirst", "\nQ", "Q"},
                                         QuestionColumnCase{"BreakLast", "Q\n", "Q"},
                                         QuestionColumnCase{"SpaceLineKept", "A\n \nB", "A /   / B"}),
                         CaseName);
// clang-format on

// ---- The window ----

const std::vector<std::string> FiveQuestions = {
    "/Geography/Paris//Is Paris the capital of France?",  "/History/1789//Year of the storming of the Bastille?",
    "/Travel/Seine//Which river flows through PARIS?",    "/Music/Bach//Who wrote the Mass in B minor?",
    "/Geography/Rome//Is Paris the capital of   France?",
};

// Tests the list window: it is opened with Ctrl+L from an editor window, and rows are selected
// through the table's selection model.
class ListWindowTest : public testing::Test, public EditorFixture {
protected:
    TfrmTriviaList& OpenList(TfrmTriviaFile& window)
    {
        // The result is ignored here; a list that did not open is caught just below.
        static_cast<void>(Activate(window));
        PressKey(window, Qt::Key_L, Qt::ControlModifier);
        TfrmTriviaList* list = window.QuestionList();
        // A helper that returns a value cannot use ASSERT, so failure is thrown instead.
        if (!list)
            throw std::runtime_error("Ctrl+L opened no list");
        static_cast<void>(QTest::qWaitForWindowExposed(list));
        return *list;
    }

    static bool BecomesActive(const QWidget& window)
    {
        // Activation goes through the window system and arrives later, so it is polled.
        return QTest::qWaitFor([&window] { return QApplication::activeWindow() == &window; });
    }

    static int SelectedRow(const TfrmTriviaList& list)
    {
        const QModelIndexList rows = list.tableQuestions->selectionModel()->selectedRows();
        // Returns -1 when no row is selected or more than one is.
        return rows.size() == 1 ? rows.first().row() : -1;
    }

    static void SelectRows(TfrmTriviaList& list, std::initializer_list<int> rows)
    {
        QItemSelection selection;
        for (const int row : rows)
            selection.select(list.Model().index(row, 0), list.Model().index(row, TTriviaListModel::ColumnCount - 1));
        list.tableQuestions->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }
};

TEST_F(ListWindowTest, OneListPerEditorWindowFollowingItAndClosedWithIt)
{
    TfrmTriviaFile& first = OpenWindow(FiveQuestions);
    TfrmTriviaList& list = OpenList(first);
    // A second Ctrl+L raises the same list instead of opening another.
    EXPECT_EQ(&OpenList(first), &list);
    EXPECT_EQ(list.windowTitle(), QStringLiteral(" question list - set1.txt"));
    EXPECT_EQ(list.Model().rowCount(), 5);
    // The list's selection starts on the editor's current question.
    EXPECT_EQ(SelectedRow(list), 0);

    first.activateWindow();
    first.editQuestion->setFocus();
    // Moving in the editor moves the list's selection with it.
    PressKey(first, Qt::Key_PageDown);
    EXPECT_EQ(SelectedRow(list), 1);

    TfrmTriviaFile& second = OpenWindow();
    TfrmTriviaList& other = OpenList(second);
    EXPECT_NE(&other, &list);
    EXPECT_EQ(other.windowTitle(), QStringLiteral(" question list - no file loaded"));
    EXPECT_EQ(other.Model().rowCount(), 0);
    // Opening a file in the second window updates its own list's title and rows.
    second.OpenFile(FileNameOf(WriteSet(dir, FiveQuestions, QStringLiteral("later.txt"))));
    EXPECT_EQ(other.windowTitle(), QStringLiteral(" question list - later.txt"));
    EXPECT_EQ(other.Model().rowCount(), 5);

    const QPointer<TfrmTriviaList> closing = &list;
    first.close();
    // Closing the editor window destroys its list; the other window's list stays.
    EXPECT_TRUE(QTest::qWaitFor([&closing] { return closing.isNull(); }));
    EXPECT_FALSE(other.isHidden());
}

TEST_F(ListWindowTest, DoubleClickOrEnterShowsTheRowInTheEditorWindow)
{
    TfrmTriviaFile& window = OpenWindow(FiveQuestions);
    TfrmTriviaList& list = OpenList(window);
    // An uncommitted edit of question 1, which jumping to another row must store first.
    window.SetMessageText("edited before leaving");

    const QRect cell = list.tableQuestions->visualRect(list.Model().index(2, TTriviaListModel::ColQuestion));
    // What the window system sends for a double click: a click, then the double click.
    QTest::mouseClick(list.tableQuestions->viewport(), Qt::LeftButton, {}, cell.center());
    // A single click only selects; the editor stays on question 1.
    EXPECT_EQ(window.Document().CurrentIndex(), 0);
    QTest::mouseDClick(list.tableQuestions->viewport(), Qt::LeftButton, {}, cell.center());

    // Titles count from one, so row 2 shows as question 3.
    EXPECT_EQ(window.gbQuestion->title(), QStringLiteral(" question 3 of 5 "));
    EXPECT_EQ(window.CategoryText(), "Travel");
    EXPECT_EQ(window.Document().Questions()[0]->Message(), "edited before leaving");
    EXPECT_EQ(SelectedRow(list), 2);
    EXPECT_TRUE(BecomesActive(window));

    list.activateWindow();
    ASSERT_TRUE(BecomesActive(list));
    list.tableQuestions->setFocus();
    list.tableQuestions->setCurrentIndex(list.Model().index(3, 0));
    // Enter on the current row jumps just as a double click does.
    QTest::keyClick(list.tableQuestions, Qt::Key_Return);
    EXPECT_EQ(window.gbQuestion->title(), QStringLiteral(" question 4 of 5 "));
    EXPECT_TRUE(BecomesActive(window));
}

TEST_F(ListWindowTest, FiltersCombineAndTheCountFollows)
{
    TfrmTriviaFile& window = OpenWindow(FiveQuestions);
    TfrmTriviaList& list = OpenList(window);
    EXPECT_EQ(list.labelCount->text(), QStringLiteral("5 of 5 questions match"));
    QStringList categories;
    for (int i = 0; i < list.cbxCategory->count(); ++i)
        categories << list.cbxCategory->itemText(i);
    // Categories are listed alphabetically, each with its count, after the all-categories entry.
    EXPECT_EQ(categories,
              (QStringList{"all categories (5)", "Geography (2)", "History (1)", "Music (1)", "Travel (1)"}));
    // Question 5 differs from question 1 only by repeated spaces and still counts as its
    // duplicate; the later question carries the note.
    EXPECT_EQ(Text(list.Model().data(list.Model().index(4, TTriviaListModel::ColProblems))), "duplicate of 1");

    // Matching ignores case: questions 1, 3 (PARIS) and 5 match.
    QTest::keyClicks(list.editFilter, "paris");
    EXPECT_EQ(list.labelCount->text(), QStringLiteral("3 of 5 questions match"));
    list.cbxCategory->setFocus();
    // Of those three, questions 1 and 5 are Geography.
    QTest::keyClick(list.cbxCategory, Qt::Key_Down);  // Geography
    EXPECT_EQ(list.labelCount->text(), QStringLiteral("2 of 5 questions match"));
    list.cbxOnlyProblems->click();
    EXPECT_EQ(list.labelCount->text(), QStringLiteral("1 of 5 questions match"));
    // Only question 5 has a problem; QuestionAt gives its zero-based index, 4.
    EXPECT_EQ(list.Model().QuestionAt(0), 4);

    // The category the filter holds goes when no question has it any more.
    window.Document().SetCategory({0, 4}, "Capitals");
    // The combo falls back to all categories, and the text and problems filters still leave
    // question 5 alone.
    EXPECT_EQ(list.cbxCategory->currentIndex(), 0);
    EXPECT_EQ(list.labelCount->text(), QStringLiteral("1 of 5 questions match"));
}

TEST_F(ListWindowTest, TextsShowInTheWindowsEncodingAndTheFilterKeepsItsCharacters)
{
    TfrmTriviaFile& window = OpenWindow({"/Caf\xC3\xA9s/Espresso//Coffee in Italy?", "/Tea/Sencha//Green tea?"});
    TfrmTriviaList& list = OpenList(window);
    // The set's non-ASCII bytes make the document open as UTF-8.
    ASSERT_EQ(window.Document().Encoding(), TTextEncoding::Utf8);
    const QModelIndex category = list.Model().index(0, TTriviaListModel::ColCategory);
    EXPECT_EQ(list.Model().data(category).toString(), QStringLiteral("Caf\u00e9s"));
    EXPECT_EQ(list.cbxCategory->itemText(1), QStringLiteral("Caf\u00e9s (1)"));

    list.editFilter->InsertStorable(QStringLiteral("\u00e9"));
    // The typed character matches the one question whose category holds it.
    EXPECT_EQ(list.Model().rowCount(), 1);

    window.Document().SwitchEncoding(TTextEncoding::Windows1252);
    // The same bytes read in Windows-1252 show as other letters.
    EXPECT_EQ(list.cbxCategory->itemText(1), QStringLiteral("Caf\u00c3\u00a9s (1)"));
    EXPECT_EQ(list.editFilter->text(), QStringLiteral("\u00e9"));
    // The filter field keeps its character, but its bytes in the new encoding no longer occur in
    // the set.
    EXPECT_EQ(list.Model().rowCount(), 0);
    list.editFilter->clear();
    // With the filter cleared, row 0 is back and shows the category as Windows-1252 reads it.
    EXPECT_EQ(list.Model().data(category).toString(), QStringLiteral("Caf\u00c3\u00a9s"));
}

// The window's encoding changes under a chosen category and a filter text
// with a letter beyond ASCII: both stay, and the model filters once.
TEST_F(ListWindowTest, AnEncodingSwitchKeepsTheChosenCategoryAndTheFilterText)
{
    TfrmTriviaFile& window = OpenWindow({"/Drinks/Espresso//Caf\xC3\xA9 in Italy?", "/Drinks/Sencha//Green tea?",
                                         "/Food/Cr\xC3\xAApe//Thin pancake in a caf\xC3\xA9?"});
    TfrmTriviaList& list = OpenList(window);
    ASSERT_EQ(window.Document().Encoding(), TTextEncoding::Utf8);
    list.cbxCategory->setFocus();
    // The first category after the all-categories entry is Drinks, as categories are sorted.
    QTest::keyClick(list.cbxCategory, Qt::Key_Down);  // Drinks
    list.editFilter->InsertStorable(QStringLiteral("\u00e9"));
    // Only question 1 is both in Drinks and contains the character.
    ASSERT_EQ(list.labelCount->text(), QStringLiteral("1 of 3 questions match"));

    struct TSwitch {
        const char* name;
        TTextEncoding encoding;
        std::string filterText;
        QString count;
    };
    // In Windows-1252 the set's UTF-8 bytes show as other letters, and match no more.
    for (const TSwitch& step :
         {TSwitch{"to Windows-1252", TTextEncoding::Windows1252, "\xE9", "0 of 3 questions match"},
          TSwitch{"back to UTF-8", TTextEncoding::Utf8, "\xC3\xA9", "1 of 3 questions match"}}) {
        SCOPED_TRACE(step.name);
        // A fresh spy for each switch, so resets from the earlier step are not counted.
        QSignalSpy resets(&list.Model(), &QAbstractItemModel::modelReset);
        ASSERT_TRUE(window.Document().SwitchEncoding(step.encoding));
        // Exactly one reset: the category and the filter are restored within the switch, with no
        // second filtering.
        EXPECT_EQ(resets.count(), 1);
        // The chosen category is held as bytes, which an encoding switch leaves alone.
        EXPECT_EQ(list.Model().Filter().Category, std::optional<std::string>("Drinks"));
        EXPECT_EQ(list.cbxCategory->currentIndex(), 1);
        // The filter's stored text becomes the byte form of the typed character in the new
        // encoding, as the table's filterText gives.
        EXPECT_EQ(list.Model().Filter().Text, step.filterText);
        EXPECT_EQ(list.editFilter->text(), QStringLiteral("\u00e9"));
        EXPECT_EQ(list.labelCount->text(), step.count);
    }
}

// The entry of the set-category box, once it is shown.
QLineEdit& CategoryEntry(QWidget& modal)
{
    // The set-category box is an input dialog whose text sits in an editable combo.
    auto* combo = modal.findChild<QComboBox*>();
    // Used inside a modal handler that must return a reference, so failure is thrown.
    if (!combo || !combo->lineEdit())
        throw std::runtime_error("the set-category box has no editable category");
    return *combo->lineEdit();
}

// One way of typing in the set-category box, with the category bytes question 2 must end up with.
struct CategoryEntryCase {
    const char* name;
    std::vector<std::string> file;
    std::function<void(QLineEdit&)> type;
    std::string stored;
};

class CategoryEntryTest : public ListWindowTest, public testing::WithParamInterface<CategoryEntryCase> {};

TEST_P(CategoryEntryTest, TheBoxTakesOneLineInTheWindowsEncodingAndCompletesNothing)
{
    TfrmTriviaFile& window = OpenWindow(GetParam().file);
    TfrmTriviaList& list = OpenList(window);
    // Row 1 is question 2 while the list is unsorted.
    SelectRows(list, {1});
    // Declared outside the block so that a box raised by the Enter below is still answered after
    // the handler returns.
    std::unique_ptr<ModalAnswer> box;
    bool boxShown = false;
    {
        const ModalAnswer typed([&](QWidget& modal) {
            QLineEdit& entry = CategoryEntry(modal);
            entry.setFocus();
            // Selecting all makes the typing replace the current category.
            entry.selectAll();
            GetParam().type(entry);
            // Characters left out are noted beside the entry, not in a box of their own.
            box = std::make_unique<ModalAnswer>([&boxShown](QWidget& later) {
                boxShown = true;
                static_cast<QDialog&>(later).reject();
            });
            QTest::keyClick(&entry, Qt::Key_Return);
            // If the dialog is still open, Enter did not accept it; rejecting keeps the test from
            // waiting forever.
            if (modal.isVisible()) {
                ADD_FAILURE() << "Enter did not apply what was typed";
                static_cast<QDialog&>(modal).reject();
            }
        });
        list.btnSetCategory->click();
        EXPECT_TRUE(typed.Answered());
    }
    EXPECT_FALSE(boxShown);
    EXPECT_EQ(window.Document().Questions()[1]->Category(), GetParam().stored);
    // Only the selected question changes.
    EXPECT_EQ(window.Document().Questions()[0]->Category(), "Food & Drink");
}

void Paste(QLineEdit& entry, const QString& text)
{
    // The text goes through the clipboard and the standard Paste key, as a user's paste would.
    QApplication::clipboard()->setText(text);
    QTest::keySequence(&entry, QKeySequence::Paste);
}

// Tables keep one row a line.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Typing, CategoryEntryTest,
    testing::Values(CategoryEntryCase{"PastedLinesBecomeOne", {"/Food & Drink/a//q1", "/History/a//q2"}, [](QLineEdit& e) { Paste(e, QStringLiteral("Food\nand\r\nDrink")); }, "Food and Drink"},
                    CategoryEntryCase{"TypedStartIsNotCompleted", {"/Food & Drink/a//q1", "/History/a//q2"}, [](QLineEdit& e) { QTest::keyClicks(&e, "Food"); }, "Food"},
                    CategoryEntryCase{"TypedCaseIsKept", {"/Food & Drink/a//q1", "/History/a//q2"}, [](QLineEdit& e) { QTest::keyClicks(&e, "food & drink"); }, "food & drink"},
                    CategoryEntryCase{"UnstorableLeftOut", {"/Food & Drink/a//q1", "/History/a//q2"}, [](QLineEdit& e) { Paste(e, QString::fromUtf8("Dvo\u0159\u00e1k")); }, "Dvo\xe1k"},
                    CategoryEntryCase{"Unchanged", {"/Food & Drink/a//q1", "/Hist\xf6ry/a//q2"}, [](QLineEdit&) {}, "Hist\xf6ry"}),
    CaseName);
// clang-format on

TEST_F(ListWindowTest, ThePastedFilterTextIsOneLine)
{
    TfrmTriviaFile& window = OpenWindow(FiveQuestions);
    TfrmTriviaList& list = OpenList(window);
    list.editFilter->setFocus();
    Paste(*list.editFilter, QStringLiteral("capital of\nFrance"));
    // Each line break becomes one space.
    EXPECT_EQ(list.Model().Filter().Text, "capital of France");
    // Only question 1 matches, since question 5 has several spaces between those words.
    EXPECT_EQ(list.labelCount->text(), QStringLiteral("1 of 5 questions match"));
}

TEST_F(ListWindowTest, BulkDeleteAndCategoryThenSaveByteExact)
{
    TfrmTriviaFile& window = OpenWindow(FiveQuestions);
    TfrmTriviaList& list = OpenList(window);

    // Rows 1 and 3 are the History and Music questions.
    SelectRows(list, {1, 3});
    QString asked;
    {
        const ModalAnswer confirm([&asked](QWidget& modal) {
            auto& box = dynamic_cast<QMessageBox&>(modal);
            asked = box.text();
            // The second button is OK.
            box.buttons().at(1)->click();  // OK
        });
        list.btnDeleteSelected->click();
    }
    // The question counts the selected rows.
    EXPECT_EQ(asked, QStringLiteral("Delete 2 questions?"));
    EXPECT_EQ(list.Model().rowCount(), 3);
    EXPECT_TRUE(window.Document().IsModified());

    // After the delete, rows 0 and 1 are the Paris and Seine questions.
    SelectRows(list, {0, 1});
    {
        const ModalAnswer category([](QWidget& modal) {
            auto& dialog = dynamic_cast<QInputDialog&>(modal);
            dialog.setTextValue(QStringLiteral("Capitals \xE9"));
            dialog.accept();
        });
        list.btnSetCategory->click();
    }
    // The editor's current question is among those changed, so its field follows.
    EXPECT_EQ(window.CategoryText(), "Capitals \xE9");

    window.Document().Save1Click();
    // The file is written byte for byte with CRLF endings, the set's order kept and the unselected
    // question untouched.
    EXPECT_EQ(ReadBytes(window.Document().FileName().Bytes()),
              "/Capitals \xE9/Paris//Is Paris the capital of France?\r\n"
              "/Capitals \xE9/Seine//Which river flows through PARIS?\r\n"
              "/Geography/Rome//Is Paris the capital of   France?\r\n");
    EXPECT_FALSE(window.Document().IsModified());
}

}  // namespace

namespace {

// ---- Sorting and editing in place ----

const std::vector<TQ> SortSet = {
    {"Capital of France?", {"Paris"}, "geography"}, {"year of the Bastille?", {"1789", "1789 AD"}, "History", "July"},
    {"Capital of Italy?", {"Rome"}, "Geography"},   {"Bach wrote?", {"Mass", "Passion", "Cantata"}, "", "b"},
    {"capital of France?", {"paris"}, "History"},   {"Zebra?", {"10"}, "geography", "a"},
};

// A sort of the model with an optional filter, and the question indices expected row by row.
struct SortCase {
    const char* name;
    std::string filterText;
    int column;
    Qt::SortOrder order;
    std::vector<int> questions;  // row by row
};

// The model over a set given whole, with Qt's model tester watching it.
class ListSortFixture : public DocumentTest {
protected:
    ListSortFixture() { TModelTestWarnings::Seen().clear(); }
    // current picks the question the document starts on.
    void Start(int current = 0)
    {
        Fill(SortSet, current);
        // The model is built after Fill, so it starts from the whole set.
        list = std::make_unique<TTriviaListModel>(doc);
        // The tester is made after the model, while the warnings handler is already installed.
        tester = std::make_unique<QAbstractItemModelTester>(list.get(),
                                                            QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    TTriviaListModel& Model() { return *list; }
    // Maps each row to its question's index in the set.
    std::vector<int> Rows() const
    {
        std::vector<int> rows;
        for (int row = 0; row < list->rowCount(); ++row)
            rows.push_back(list->QuestionAt(row));
        return rows;
    }

    // Declared first, so the handler is installed before the tester and removed after it.
    TModelTestWarnings warnings;
    std::unique_ptr<TTriviaListModel> list;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

class ListSortTest : public ListSortFixture, public testing::WithParamInterface<SortCase> {};

// Texts compare with A to Z folded, then by bytes; numbers as numbers; ties
// keep the set's order either way; the number column shows the set's numbers.
TEST_P(ListSortTest, OrdersTheRowsStablyAndGivesBackTheSetsOrder)
{
    const SortCase& c = GetParam();
    Start();
    Model().SetFilter({c.filterText});
    // The unsorted order is kept so that sort(-1) can be checked against it.
    const std::vector<int> unsorted = Rows();
    // Worked example for CategoryAscending: the empty category (3) comes first; 0, 2 and 5 fold to
    // one word, and bytes put Geography (2) before geography (0 and 5 in set order); History ties
    // 1 and 4 in set order, giving 3,2,0,5,1,4.
    Model().sort(c.column, c.order);
    EXPECT_EQ(Rows(), c.questions);
    for (int row = 0; row < Model().rowCount(); ++row)
        EXPECT_EQ(Model().data(Model().index(row, TTriviaListModel::ColNumber)).toInt(), c.questions[row] + 1);
    for (const int question : c.questions)
        EXPECT_EQ(Model().QuestionAt(Model().RowOf(question)), question);
    // Column -1 removes the sort and gives back the set's order.
    Model().sort(-1);
    EXPECT_EQ(Rows(), unsorted);
    EXPECT_TRUE(TModelTestWarnings::Seen().isEmpty()) << TModelTestWarnings::Seen().join('\n').toStdString();
}

// Tables keep one row a line.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Columns, ListSortTest, testing::Values(
    SortCase{"NumberAscending", "", TTriviaListModel::ColNumber, Qt::AscendingOrder, {0, 1, 2, 3, 4, 5}},
    SortCase{"NumberDescending", "", TTriviaListModel::ColNumber, Qt::DescendingOrder, {5, 4, 3, 2, 1, 0}},
    SortCase{"CategoryAscending", "", TTriviaListModel::ColCategory, Qt::AscendingOrder, {3, 2, 0, 5, 1, 4}},
    SortCase{"CategoryDescendingTiesInSetOrder", "", TTriviaListModel::ColCategory, Qt::DescendingOrder, {1, 4, 0, 5, 2, 3}},
    SortCase{"QuestionAscending", "", TTriviaListModel::ColQuestion, Qt::AscendingOrder, {3, 0, 4, 2, 1, 5}},
    SortCase{"AnswerAscending", "", TTriviaListModel::ColAnswer, Qt::AscendingOrder, {5, 1, 3, 0, 4, 2}},
    SortCase{"OthersAscending", "", TTriviaListModel::ColOthers, Qt::AscendingOrder, {0, 2, 4, 5, 1, 3}},
    SortCase{"OthersDescendingTiesInSetOrder", "", TTriviaListModel::ColOthers, Qt::DescendingOrder, {3, 1, 0, 2, 4, 5}},
    SortCase{"MessageAscending", "", TTriviaListModel::ColMessage, Qt::AscendingOrder, {0, 2, 4, 5, 3, 1}},
    SortCase{"ProblemsAscending", "", TTriviaListModel::ColProblems, Qt::AscendingOrder, {0, 2, 4, 1, 3, 5}},
    SortCase{"FilteredByCategory", "capital", TTriviaListModel::ColCategory, Qt::AscendingOrder, {2, 0, 4}},
    SortCase{"FilteredByCategoryDescending", "capital", TTriviaListModel::ColCategory, Qt::DescendingOrder, {4, 0, 2}},
    SortCase{"FilteredByNumberDescending", "capital", TTriviaListModel::ColNumber, Qt::DescendingOrder, {4, 2, 0}}),
    CaseName);
// clang-format on

// A change of the set is shown in the chosen order at once.
TEST_F(ListSortFixture, SortedRowsFollowTheSet)
{
    Start();
    Model().sort(TTriviaListModel::ColCategory, Qt::AscendingOrder);
    ASSERT_TRUE(doc.EditQuestionText(3, TTriviaDocument::TQuestionField::Category, "Zoology"));
    // Question 3's category changes from empty to Zoology and moves from first to last in the
    // ascending order.
    EXPECT_EQ(Rows(), (std::vector<int>{2, 0, 5, 1, 4, 3}));
    doc.Undo();
    // A single Undo moves it back to the front.
    EXPECT_EQ(Rows(), (std::vector<int>{3, 2, 0, 5, 1, 4}));
    EXPECT_TRUE(TModelTestWarnings::Seen().isEmpty()) << TModelTestWarnings::Seen().join('\n').toStdString();
}

struct CellEditCase {
    const char* name;
    int column;
    int role;
    QVariant value;
    bool accepted;
    // Question 2 is index 1; its original values are History, 1789 and July.
    std::string category, answer, message;  // of question 2 (row 1 sorted by category descending)
};

class CellEditTest : public ListSortFixture, public testing::WithParamInterface<CellEditCase> {};

// Through the model, on a sorted list showing the window's question: stored as
// one step, the window's fields follow, Undo takes it back.
TEST_P(CellEditTest, StoresTheCellAsOneStep)
{
    const CellEditCase& c = GetParam();
    // The document starts on question 2, so the window's fields show the edited question.
    Start(1);
    Model().sort(TTriviaListModel::ColCategory, Qt::DescendingOrder);
    // The sort is stable: History ties 1 and 4 in set order, so question 1 comes first.
    ASSERT_EQ(Model().QuestionAt(0), 1);
    const QModelIndex cell = Model().index(0, c.column);
    EXPECT_TRUE(Model().flags(cell) & Qt::ItemIsEditable);
    EXPECT_EQ(Model().setData(cell, c.value, c.role), c.accepted);
    const TqmTriviaQuestion& q = *doc.Questions()[1];
    // A refused edit must leave the original values.
    const std::string category = c.accepted ? c.category : "History";
    const std::string answer = c.accepted ? c.answer : "1789";
    const std::string message = c.accepted ? c.message : "July";
    EXPECT_EQ(q.Category(), category);
    EXPECT_EQ(q.GetAnswer(0), answer);
    // The answer column edits only the full answer; the second answer stays.
    EXPECT_EQ(q.GetAnswer(1), "1789 AD");
    EXPECT_EQ(q.Message(), message);
    EXPECT_EQ(view.category, category);
    EXPECT_EQ(view.answer, answer);
    EXPECT_EQ(view.message, message);
    // RowOf(1) is used because a category edit can move the row; BytesRole gives the stored bytes.
    EXPECT_EQ(Model()
                  .data(Model().index(Model().RowOf(1), c.column), TTriviaListModel::BytesRole)
                  .toByteArray()
                  .toStdString(),
              c.column == TTriviaListModel::ColCategory ? category
              : c.column == TTriviaListModel::ColAnswer ? answer
                                                        : message);
    // One Undo takes the whole cell edit back.
    doc.Undo();
    EXPECT_EQ(q.Category(), "History");
    EXPECT_EQ(q.GetAnswer(0), "1789");
    EXPECT_EQ(q.Message(), "July");
    EXPECT_EQ(view.category, "History");
    EXPECT_TRUE(TModelTestWarnings::Seen().isEmpty()) << TModelTestWarnings::Seen().join('\n').toStdString();
}

// Tables keep one row a line.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Cells, CellEditTest, testing::Values(
    CellEditCase{"Category", TTriviaListModel::ColCategory, Qt::EditRole, QStringLiteral("Revolutions"), true, "Revolutions", "1789", "July"},
    CellEditCase{"CategoryBytes", TTriviaListModel::ColCategory, TTriviaListModel::BytesRole, QByteArray("Caf\xE9\x81"), true, "Caf\xE9\x81", "1789", "July"},
    CellEditCase{"CategoryLeavesOutWhatTheEncodingLacks", TTriviaListModel::ColCategory, Qt::EditRole, QString::fromUtf8("Dvo\u0159\u00e1k"), true, "Dvo\xE1k", "1789", "July"},
    CellEditCase{"FullAnswer", TTriviaListModel::ColAnswer, Qt::EditRole, QStringLiteral("1789 CE"), true, "History", "1789 CE", "July"},
    CellEditCase{"Message", TTriviaListModel::ColMessage, Qt::EditRole, QStringLiteral("14 July"), true, "History", "1789", "14 July"},
    CellEditCase{"MessageEmptied", TTriviaListModel::ColMessage, Qt::EditRole, QString(), true, "History", "1789", ""},
    CellEditCase{"BlankFullAnswerRefused", TTriviaListModel::ColAnswer, Qt::EditRole, QStringLiteral("  "), false, "", "", ""},
    CellEditCase{"LineBreakRefused", TTriviaListModel::ColMessage, Qt::EditRole, QStringLiteral("14\nJuly"), false, "", "", ""}),
    CaseName);
// clang-format on

// The number, the question, the other answers and the problems are not edited in place.
TEST_F(ListSortFixture, OnlyThreeColumnsAreEditable)
{
    Start();
    for (const int column : {TTriviaListModel::ColNumber, TTriviaListModel::ColQuestion, TTriviaListModel::ColOthers,
                             TTriviaListModel::ColProblems}) {
        EXPECT_FALSE(Model().flags(Model().index(0, column)) & Qt::ItemIsEditable) << column;
        // setData on these columns is refused and changes nothing.
        EXPECT_FALSE(Model().setData(Model().index(0, column), QStringLiteral("x")));
    }
    // Refused edits leave no undo step.
    EXPECT_EQ(doc.History().count(), 0);
}

}  // namespace

namespace {

// ---- The window as a working table ----

void ClickHeader(TfrmTriviaList& list, int column)
{
    QHeaderView& header = *list.tableQuestions->horizontalHeader();
    // The middle of the section, in viewport coordinates, so scrolling is taken into account.
    const QPoint at(header.sectionViewportPosition(column) + header.sectionSize(column) / 2, header.height() / 2);
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, at);
}

std::vector<int> ShownNumbers(TfrmTriviaList& list)
{
    std::vector<int> numbers;
    for (int row = 0; row < list.Model().rowCount(); ++row)
        numbers.push_back(list.Model().data(list.Model().index(row, TTriviaListModel::ColNumber)).toInt());
    return numbers;
}

// The view ends an edit once the key's event has been handled.
void EndEdit(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
    QApplication::processEvents();
}

// FiveQuestions' categories: Geography, History, Travel, Music, Geography.
TEST_F(ListWindowTest, HeaderClicksSortUpDownThenBackToTheSetsOrder)
{
    TfrmTriviaFile& window = OpenWindow(FiveQuestions);
    TfrmTriviaList& list = OpenList(window);
    struct TClick {
        const char* name;
        std::vector<int> numbers;
    };
    // Categories G, H, T, M, G: ascending gives 1,5,2,4,3 and descending gives 3,4,2,1,5, with
    // ties in set order; a third click restores the set's order.
    for (const TClick& click : {TClick{"ascending", {1, 5, 2, 4, 3}}, TClick{"descending", {3, 4, 2, 1, 5}},
                                TClick{"the set's order", {1, 2, 3, 4, 5}}}) {
        SCOPED_TRACE(click.name);
        ClickHeader(list, TTriviaListModel::ColCategory);
        EXPECT_EQ(ShownNumbers(list), click.numbers);
    }
    // The question column takes the spare width.
    EXPECT_EQ(list.tableQuestions->horizontalHeader()->sectionResizeMode(TTriviaListModel::ColQuestion),
              QHeaderView::Stretch);
}

// Without a filter the set takes the list's order; with one, the shown
// questions take the places the shown questions held. One step of Undo.
// FiveQuestions' full answers: Paris, 1789, Seine, Bach, Rome.
TEST_F(ListWindowTest, SortTheSetAsShownIsOneStep)
{
    struct TSortCase {
        const char* name;
        const char* filter;
        int column;  // clicked twice: descending
        std::vector<std::string> after;
    };
    // clang-format off
    for (const TSortCase& c : {
             TSortCase{"whole set by category", "", TTriviaListModel::ColCategory, {"Seine", "Bach", "1789", "Paris", "Rome"}},
             TSortCase{"filtered by category", "paris", TTriviaListModel::ColCategory, {"Seine", "1789", "Paris", "Bach", "Rome"}},
             TSortCase{"filtered by number", "paris", TTriviaListModel::ColNumber, {"Rome", "1789", "Seine", "Bach", "Paris"}}}) {
        // clang-format on
        SCOPED_TRACE(c.name);
        TfrmTriviaFile& window = OpenWindow(FiveQuestions);
        TfrmTriviaList& list = OpenList(window);
        // The filter is set before the header clicks.
        list.editFilter->setText(QString::fromLatin1(c.filter));
        ClickHeader(list, c.column);
        ClickHeader(list, c.column);
        // Worked example for "filtered by category": shown questions 1, 3 and 5 sort to Seine,
        // Paris, Rome and take places 0, 2 and 4, leaving 1789 and Bach where they were.
        list.btnSortSet->click();
        std::vector<std::string> answers;
        for (const auto& q : window.Document().Questions())
            answers.push_back(q->GetAnswer(0));
        EXPECT_EQ(answers, c.after);
        // After the set is reordered, the list goes back to the set's order and clears the sort
        // indicator.
        EXPECT_EQ(list.Model().SortColumn(), -1);
        EXPECT_EQ(list.tableQuestions->horizontalHeader()->sortIndicatorSection(), -1);
        EXPECT_TRUE(window.Document().IsModified());
        // One Undo restores the order, and the document is unmodified again.
        window.Document().Undo();
        answers.clear();
        for (const auto& q : window.Document().Questions())
            answers.push_back(q->GetAnswer(0));
        EXPECT_EQ(answers, (std::vector<std::string>{"Paris", "1789", "Seine", "Bach", "Rome"}));
        EXPECT_FALSE(window.Document().IsModified());
        // Unmodified after the Undo, so the window closes without asking, and the next case opens
        // a fresh one.
        window.close();
    }
}

TEST_F(ListWindowTest, OnlyDuplicatesThenSelectTheRepeatsReadyToDelete)
{
    // Ignoring case and repeated spaces, questions 1, 3 and 6 form one group and 2 and 4 another;
    // question 5 stands alone.
    TfrmTriviaFile& window = OpenWindow({"/A/1//Capital of France?", "/A/2//Largest ocean?", "/B/3//capital of FRANCE?",
                                         "/B/4//Largest  ocean?", "/C/5//Once only?", "/C/6//Capital of France?"});
    TfrmTriviaList& list = OpenList(window);
    list.cbxOnlyDuplicates->click();
    // Every question except question 5 is in a duplicate group.
    EXPECT_EQ(list.labelCount->text(), QStringLiteral("5 of 6 questions match"));
    // Sorted by category descending the first of a group is not the first row; it stays unselected all the same.
    ClickHeader(list, TTriviaListModel::ColCategory);
    ClickHeader(list, TTriviaListModel::ColCategory);
    list.btnSelectRepeats->click();
    // Every question after the first of its group, in set order, whatever the rows show.
    EXPECT_EQ(list.SelectedQuestions(), (std::vector<int>{2, 3, 5}));
    {
        const auto confirm = AnswerConfirm(true);
        list.btnDeleteSelected->click();
    }
    EXPECT_EQ(window.Document().Questions().size(), 3u);
    // After the delete, no duplicates remain.
    EXPECT_EQ(list.labelCount->text(), QStringLiteral("0 of 3 questions match"));
    list.btnSelectRepeats->click();
    EXPECT_TRUE(list.SelectedQuestions().empty());
}

// F2 or a typed letter starts the edit, Enter stores it as one step; the
// editor window follows when it shows the edited question. Esc ends an edit
// and keeps the list open.
TEST_F(ListWindowTest, CellsAreEditedInPlaceAsInASpreadsheet)
{
    TfrmTriviaFile& window = OpenWindow(FiveQuestions);
    TfrmTriviaList& list = OpenList(window);
    list.activateWindow();
    ASSERT_TRUE(BecomesActive(list));
    list.tableQuestions->setFocus();

    list.tableQuestions->setCurrentIndex(list.Model().index(0, TTriviaListModel::ColCategory));
    // F2 opens an editor, which takes focus.
    QTest::keyClick(list.tableQuestions, Qt::Key_F2);
    auto* entry = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(entry, nullptr);
    // Selecting all makes the typing replace the category.
    entry->selectAll();
    QTest::keyClicks(entry, "Capitals");
    EndEdit(Qt::Key_Return);
    EXPECT_EQ(window.Document().Questions()[0]->Category(), "Capitals");
    EXPECT_EQ(window.CategoryText(), "Capitals");

    list.tableQuestions->setFocus();
    list.tableQuestions->setCurrentIndex(list.Model().index(2, TTriviaListModel::ColMessage));
    // A typed letter starts the edit and becomes its first character, giving Seine.
    QTest::keyClick(list.tableQuestions, 'S');
    QTest::keyClicks(QApplication::focusWidget(), "eine");
    EndEdit(Qt::Key_Return);
    EXPECT_EQ(window.Document().Questions()[2]->Message(), "Seine");
    EXPECT_EQ(list.tableQuestions->currentIndex().row(), 2);
    // Question 3 is not the editor's current question, so the editor window stays on question 1.
    EXPECT_EQ(window.Document().CurrentIndex(), 0);

    list.tableQuestions->setCurrentIndex(list.Model().index(3, TTriviaListModel::ColAnswer));
    QTest::keyClick(list.tableQuestions, Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    // Clearing the full answer leaves it blank, which is refused.
    EndEdit(Qt::Key_Return);
    EXPECT_EQ(window.Document().Questions()[3]->GetAnswer(0), "Bach");

    list.tableQuestions->setCurrentIndex(list.Model().index(3, TTriviaListModel::ColAnswer));
    QTest::keyClick(list.tableQuestions, Qt::Key_J);
    // Esc cancels the edit; the list stays open even though Esc closes it when no edit is running.
    EndEdit(Qt::Key_Escape);
    EXPECT_EQ(window.Document().Questions()[3]->GetAnswer(0), "Bach");
    EXPECT_FALSE(list.isHidden());

    // The refused and cancelled edits added no steps, so two Undos reach the message edit, then
    // the category edit.
    window.Document().Undo();
    EXPECT_EQ(window.Document().Questions()[2]->Message(), "");
    window.Document().Undo();
    EXPECT_EQ(window.CategoryText(), "Geography");
}

TEST_F(ListWindowTest, EscAndCtrlWCloseTheList)
{
    TfrmTriviaFile& window = OpenWindow(FiveQuestions);
    for (const QKeyCombination key :
         {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::ControlModifier, Qt::Key_W)}) {
        TfrmTriviaList& list = OpenList(window);
        list.activateWindow();
        ASSERT_TRUE(BecomesActive(list));
        // The keys close the list even while its filter field has focus.
        list.editFilter->setFocus();
        const QPointer<TfrmTriviaList> closing = &list;
        QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
        EXPECT_TRUE(QTest::qWaitFor([&closing] { return closing.isNull(); }));
        EXPECT_FALSE(window.isHidden());
    }
}

// The count beside the filters takes the room of the largest count, so that
// neither the window nor the filters move as the count grows or shrinks.
TEST_F(ListWindowTest, TheWindowIsAsWideWhateverTheCount)
{
    // The width with a one-question set is the reference.
    const int oneWide = OpenList(OpenWindow({FiveQuestions[0]})).width();
    // Larger counts need more digits in the count label.
    for (const int questions : {5, 1000, 12345}) {
        SCOPED_TRACE(questions);
        std::vector<std::string> lines;
        for (int i = 0; i < questions; ++i)
            lines.push_back(FiveQuestions[static_cast<std::size_t>(i) % FiveQuestions.size()]);
        TfrmTriviaList& list = OpenList(OpenWindow(lines));
        EXPECT_EQ(list.width(), oneWide);
        // Filtering changes the count text as well.
        QTest::keyClicks(list.editFilter, "paris");
        EXPECT_EQ(list.width(), oneWide);
    }
}

}  // namespace
