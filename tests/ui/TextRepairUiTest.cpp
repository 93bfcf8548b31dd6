// The conversions under Editor > Text encoding and the question list's text
// repairs, as the user reaches them.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>

#include "TriviaListModel.h"
#include "UiTestSupport.h"
#include "untTriviaList.h"

namespace {

// The category of the second question in the Windows-1252 test; the conversion leaves it as these
// bytes.
const std::string Dvorak = "Dvo\xc5\x99\xc3\xa1k";  // ř has no Windows-1252 byte

class TextRepairUiTest : public testing::Test, public EditorFixture {
protected:
    static std::string Category(TfrmTriviaFile& window, int index)
    {
        // Returns the category's stored bytes, so a change of encoding shows up as changed bytes.
        return std::string(window.Document().Questions()[static_cast<std::size_t>(index)]->Category());
    }
    // The repair button's menu as it is about to show, by the items' texts.
    static QAction* RepairItem(TfrmTriviaList& list, const QString& text)
    {
        QMenu& menu = *list.btnRepairText->menu();
        // The menu's items are built on aboutToShow, so each lookup sees the current selection and
        // counts.
        emit menu.aboutToShow();
        for (QAction* item : menu.actions())
            if (item->text() == text)
                return item;
        // On a miss the failure lists every caption the menu had.
        std::string items;
        for (QAction* item : menu.actions())
            items += " [" + item->text().toStdString() + "]";
        ADD_FAILURE() << "no item " << text.toStdString() << " among" << items;
        return nullptr;
    }
};

TEST_F(TextRepairUiTest, TheConvertItemsEndTheEncodingMenuAndEachIsOneStep)
{
    TfrmTriviaFile& window = OpenWindow({"/Caf\xe9/answer//first", "/Plain/answer//second"});
    const QList<QAction*> items = window.mnuTextEncoding->actions();
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[0], window.mnuWindows1252);
    EXPECT_EQ(items[1], window.mnuUtf8);
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items[3], window.mnuConvertToUtf8);
    EXPECT_EQ(items[4], window.mnuConvertToWindows1252);
    // The set opens as Windows-1252, so only the conversion to UTF-8 is enabled.
    EXPECT_TRUE(window.mnuConvertToUtf8->isEnabled());
    EXPECT_FALSE(window.mnuConvertToWindows1252->isEnabled());

    // The bytes are rewritten while the field shows the same text, the set becomes modified, and
    // the two conversion items swap enabled states.
    window.mnuConvertToUtf8->trigger();
    EXPECT_EQ(Category(window, 0), "Caf\xc3\xa9");
    EXPECT_TRUE(window.mnuUtf8->isChecked());
    EXPECT_EQ(window.editCat->text(), QString::fromUtf8("Caf\u00e9"));
    EXPECT_TRUE(window.Document().IsModified());
    EXPECT_FALSE(window.mnuConvertToUtf8->isEnabled());
    EXPECT_TRUE(window.mnuConvertToWindows1252->isEnabled());

    // One undo reverts the bytes, the chosen encoding and the modified flag together.
    window.Undo1->trigger();
    EXPECT_EQ(Category(window, 0), "Caf\xe9");
    EXPECT_TRUE(window.mnuWindows1252->isChecked());
    EXPECT_EQ(window.editCat->text(), QString::fromUtf8("Caf\u00e9"));
    EXPECT_FALSE(window.Document().IsModified());
}

TEST_F(TextRepairUiTest, Windows1252IsRefusedNamingTheQuestionOrLeavesItWhenAsked)
{
    TfrmTriviaFile& window = OpenWindow({"/Caf\xc3\xa9/answer//first", "/" + Dvorak + "/answer//second"});
    ASSERT_TRUE(window.mnuUtf8->isChecked());
    QString asked;
    {
        // Scoped so this answer stops polling before the next one is armed; button 0 declines.
        const ModalAnswer refuse([&asked](QWidget& modal) {
            auto& box = dynamic_cast<QMessageBox&>(modal);
            asked = box.text();
            box.buttons().at(0)->click();  // No
        });
        window.mnuConvertToWindows1252->trigger();
    }
    // The box names the question by its 1-based number.
    EXPECT_TRUE(asked.startsWith(QString::fromUtf8("Question 2 holds \u0159,"))) << asked.toStdString();
    // Declining leaves the bytes, the encoding and the modified flag as they were.
    EXPECT_EQ(Category(window, 0), "Caf\xc3\xa9");
    EXPECT_TRUE(window.mnuUtf8->isChecked());
    EXPECT_FALSE(window.Document().IsModified());

    QString listed;
    std::unique_ptr<ModalAnswer> information;
    {
        const ModalAnswer agree([&](QWidget& modal) {
            // Armed from inside the first answer, before its click, so it is already polling when
            // the information box follows; it lives outside the block until the test ends.
            information = std::make_unique<ModalAnswer>([&listed](QWidget& later) {
                auto& box = dynamic_cast<QMessageBox&>(later);
                listed = box.text();
                box.accept();
            });
            dynamic_cast<QMessageBox&>(modal).buttons().at(1)->click();  // OK
        });
        window.mnuConvertToWindows1252->trigger();
    }
    EXPECT_EQ(listed,
              QStringLiteral("Question 2 was left as it is: it holds characters Windows-1252 has no byte for."));
    // Question 1 is converted, question 2 keeps its UTF-8 bytes, and the set switches to
    // Windows-1252.
    EXPECT_EQ(Category(window, 0), "Caf\xe9");
    EXPECT_EQ(Category(window, 1), Dvorak);
    EXPECT_TRUE(window.mnuWindows1252->isChecked());
    EXPECT_TRUE(window.Document().IsModified());
}

TEST_F(TextRepairUiTest, TheListShowsTheProblemsAndOffersTheRepairsForTheSelectedOrAll)
{
    TfrmTriviaFile& window = OpenWindow({"/Tom &amp; Jerry/answer//first", "/Plain/answer//second",
                                         "/Q &amp; A/answer//third", "/Caf\xe9/answer//fourth"});
    TfrmTriviaList& list = *window.OpenQuestionList();
    TTriviaListModel& model = list.Model();
    // The problems column names HTML entities and stays empty for plain text.
    EXPECT_EQ(model.index(0, TTriviaListModel::ColProblems).data().toString(), QStringLiteral("HTML entity"));
    EXPECT_EQ(model.index(1, TTriviaListModel::ColProblems).data().toString(), QString());

    // The first row is selected, as the editor window shows the first question.
    EXPECT_EQ(list.SelectedQuestions(), std::vector<int>{0});
    // Only the selected row counts, so "selected" holds one question.
    QAction* selected = RepairItem(list, QStringLiteral("Decode HTML entities in the selected: 1 question"));
    ASSERT_TRUE(selected);
    // Two items: the decode for the selection and the decode for all.
    EXPECT_EQ(list.btnRepairText->menu()->actions().size(), 2);  // nothing else applies
    selected->trigger();
    // Only row 0 is decoded; row 2 keeps its entity, and the editor's field shows the new text.
    EXPECT_EQ(Category(window, 0), "Tom & Jerry");
    EXPECT_EQ(Category(window, 2), "Q &amp; A");
    EXPECT_EQ(window.editCat->text(), QStringLiteral("Tom & Jerry"));

    QAction* none = RepairItem(list, QStringLiteral("Decode HTML entities in the selected: 0 questions"));
    ASSERT_TRUE(none);
    // Row 0 has nothing left to decode, so the selected form counts 0 and is disabled.
    EXPECT_FALSE(none->isEnabled());
    QAction* all = RepairItem(list, QStringLiteral("Decode HTML entities in all: 1 question"));
    ASSERT_TRUE(all);
    // All now covers just row 2, whose problem cell then empties.
    all->trigger();
    EXPECT_EQ(Category(window, 2), "Q & A");
    EXPECT_EQ(model.index(2, TTriviaListModel::ColProblems).data().toString(), QString());
    // With nothing to repair, a single disabled item says so.
    QAction* nothing = RepairItem(list, QStringLiteral("no text to repair"));
    ASSERT_TRUE(nothing);
    EXPECT_FALSE(nothing->isEnabled());

    // One undo for each repair brings both rows back, and the set reads unmodified.
    window.Undo1->trigger();
    window.Undo1->trigger();
    EXPECT_EQ(Category(window, 0), "Tom &amp; Jerry");
    EXPECT_EQ(Category(window, 2), "Q &amp; A");
    EXPECT_FALSE(window.Document().IsModified());
}

}  // namespace
