// What the editor window and its dialogs show: one table per window of every
// control's name, kind, text, hint, place and tab stop, the editor's menu and
// the Alt letters of its buttons. A change to any of them shows up here.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "SpinEdit.h"
#include "TriviaForms.h"
#include "TriviaSpellFields.h"
#include "TriviaTestSupport.h"
#include "UiTestSupport.h"
#include "untTriviaFind.h"
#include "untTriviaGoto.h"
#include "untTriviaJorvex.h"

namespace {

// The window as a whole: its title, the size of its client area (below the
// menu bar), whether the user can resize it and which border buttons it has.
struct TWindowPin {
    const char* title;
    QSize clientSize;
    bool fixedSize;
    const char* borderButtons;
};

// One control, placed in its parent. A size of 0 by 0 stands for a label
// sized to its text; tab -1 for a control that Tab never stops at.
struct TControlPin {
    const char* name;
    QWidget* widget;
    const QWidget* parent;
    const char* kind;
    const char* text;
    const char* settings;
    const char* hint;
    QRect geometry;
    int tab;
};

// The Qt class a control is made of; the program's own subclasses count as it.
QString QtKind(const QWidget& widget)
{
    const QMetaObject* meta = widget.metaObject();
    while (meta->superClass() && meta->className()[0] != 'Q')
        meta = meta->superClass();
    return QString::fromLatin1(meta->className());
}

// A radio group shows its caption and then its items, a line each.
QString ShownText(const QWidget& widget)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return label->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(&widget))
        return edit->text();
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(&widget))
        return memo->toPlainText();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(&widget))
        return spin->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(&widget)) {
        QStringList lines{group->title()};
        for (const QRadioButton* item : group->findChildren<QRadioButton*>())
            lines << item->text();
        return lines.join(QLatin1Char('\n'));
    }
    return {};
}

QString BorderButtons(const QWidget& window)
{
    const Qt::WindowFlags flags = window.windowFlags();
    QStringList buttons;
    if (flags & Qt::WindowMinimizeButtonHint)
        buttons << QStringLiteral("minimise");
    if (flags & Qt::WindowMaximizeButtonHint)
        buttons << QStringLiteral("maximise");
    if (flags & Qt::WindowCloseButtonHint)
        buttons << QStringLiteral("close");
    return buttons.join(QStringLiteral(", "));
}

// The settings the tables name, in this order.
QString Settings(const QWidget& widget)
{
    QStringList settings;
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        if (button->isChecked())
            settings << QStringLiteral("checked");
        if (button->focusPolicy() == Qt::NoFocus)
            settings << QStringLiteral("never focused");
    }
    if (const auto* push = qobject_cast<const QPushButton*>(&widget); push && push->isDefault())
        settings << QStringLiteral("default");
    if (const auto* label = qobject_cast<const QLabel*>(&widget); label && label->wordWrap())
        settings << QStringLiteral("word wrap");
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(&widget)) {
        if (memo->lineWrapMode() == QPlainTextEdit::NoWrap)
            settings << QStringLiteral("no wrap");
        if (memo->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn &&
            memo->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
            settings << QStringLiteral("both scroll bars");
    }
    if (widget.isHidden())
        settings << QStringLiteral("hidden");
    return settings.join(QStringLiteral(", "));
}

// Left, top; width by height.
std::string Place(const QRect& geometry)
{
    return QStringLiteral("%1, %2; %3 by %4")
        .arg(geometry.left())
        .arg(geometry.top())
        .arg(geometry.width())
        .arg(geometry.height())
        .toStdString();
}

void ExpectWindow(const QWidget& window, const QWidget& client, const TWindowPin& pin)
{
    EXPECT_EQ(window.windowTitle().toStdString(), pin.title);
    EXPECT_EQ(Place(QRect(QPoint(), client.size())), Place(QRect(QPoint(), pin.clientSize)));
    EXPECT_EQ(window.minimumSize() == window.maximumSize(), pin.fixedSize);
    EXPECT_EQ(BorderButtons(window).toStdString(), pin.borderButtons);
    EXPECT_EQ(window.font(), FormFont());
}

void ExpectControls(const std::vector<TControlPin>& table)
{
    for (const TControlPin& pin : table) {
        SCOPED_TRACE(pin.name);
        const QWidget& widget = *pin.widget;
        EXPECT_EQ(widget.parentWidget(), pin.parent);
        EXPECT_EQ(QtKind(widget).toStdString(), pin.kind);
        EXPECT_EQ(ShownText(widget).toStdString(), pin.text);
        EXPECT_EQ(Settings(widget).toStdString(), pin.settings);
        EXPECT_EQ(widget.toolTip().toStdString(), pin.hint);
        const QSize size = pin.geometry.isEmpty() ? widget.sizeHint() : pin.geometry.size();
        EXPECT_EQ(Place(widget.geometry()), Place(QRect(pin.geometry.topLeft(), size)));
    }
}

// The row a focused widget belongs to: its own, or that of the tab stop it
// lies in (a radio group and its items are one stop).
std::string Owner(const std::vector<TControlPin>& table, const QWidget* focus)
{
    if (!focus)
        return "nothing";
    for (const TControlPin& pin : table)
        if (pin.widget == focus)
            return pin.name;
    for (const TControlPin& pin : table)
        if (pin.tab >= 0 && pin.widget->isAncestorOf(focus))
            return pin.name;
    return QtKind(*focus).toStdString();
}

// The stops that Tab visits from the first one until it comes back to it.
std::vector<std::string> TabWalk(const std::vector<TControlPin>& table)
{
    const auto first = std::find_if(table.begin(), table.end(), [](const TControlPin& pin) { return pin.tab == 0; });
    if (first == table.end())
        return {};
    // QTest takes a dialog for active while its owner is; the keys need the
    // dialog itself to be the active window.
    const QWidget* form = first->widget->window();
    EXPECT_TRUE(QTest::qWaitFor([form] { return QApplication::activeWindow() == form; }));
    first->widget->setFocus(Qt::TabFocusReason);
    std::vector<std::string> walk{Owner(table, QApplication::focusWidget())};
    while (walk.size() <= table.size() && (walk.size() == 1 || walk.back() != walk.front())) {
        std::string next = walk.back();
        // Tab may stop more than once inside one stop; it has to leave it.
        for (int press = 0; press < 8 && next == walk.back() && QApplication::focusWidget(); ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            next = Owner(table, QApplication::focusWidget());
        }
        walk.push_back(next);
    }
    return walk;
}

void ExpectTabOrder(const std::vector<TControlPin>& table)
{
    std::vector<const TControlPin*> stops;
    for (const TControlPin& pin : table)
        if (pin.tab >= 0)
            stops.push_back(&pin);
    std::sort(stops.begin(), stops.end(), [](const TControlPin* a, const TControlPin* b) { return a->tab < b->tab; });
    std::vector<std::string> expected;
    for (const TControlPin* pin : stops)
        expected.push_back(pin->name);
    if (!expected.empty())
        expected.push_back(expected.front());
    EXPECT_EQ(TabWalk(table), expected);
}

void ExpectForm(QWidget& window, const QWidget& client, const TWindowPin& pin, const std::vector<TControlPin>& table)
{
    ExpectWindow(window, client, pin);
    ExpectControls(table);
    ExpectTabOrder(table);
}

// One item of the menu bar: a menu, or an item of the menu named by menu.
struct TMenuPin {
    const char* name;
    QAction* action;
    const char* menu;
    const char* caption;
};

// A separator shows as "-", a shortcut after a tab.
std::string Caption(const QAction& action)
{
    if (action.isSeparator())
        return "-";
    QString caption = action.text();
    if (!action.shortcut().isEmpty())
        caption += QLatin1Char('\t') + action.shortcut().toString();
    return caption.toStdString();
}

// The bar's menus in order, each followed by its items.
void ExpectMenu(const QMenuBar& bar, const std::vector<TMenuPin>& table)
{
    std::vector<std::pair<QAction*, QAction*>> items;  // an item and the menu it is in
    for (QAction* menu : bar.actions()) {
        items.emplace_back(menu, nullptr);
        if (menu->menu())
            for (QAction* item : menu->menu()->actions())
                items.emplace_back(item, menu);
    }
    const auto nameOf = [&table](const QAction* action) -> std::string {
        for (const TMenuPin& pin : table)
            if (pin.action == action)
                return pin.name;
        return action ? "?" : "";
    };
    ASSERT_EQ(items.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(table[i].name);
        EXPECT_EQ(nameOf(items[i].first), table[i].name);
        EXPECT_EQ(nameOf(items[i].second), table[i].menu);
        EXPECT_EQ(Caption(*items[i].first), table[i].caption);
    }
}

const std::vector<std::string> ThreeQuestions = {
    "quembar trivia",
    "~Science~H2O~water~~What is~the formula?~~Think chemistry",
    "/History/1789//Year of the storming of the Bastille?",
    "/Travel/Seine//Which river flows through Paris?",
};

class WindowPinTest : public testing::Test, public EditorFixture {
protected:
    // The editor window on question 2 of 3, as the dialogs and Alt letters are pinned on.
    TfrmTriviaFile& OpenOnSecondQuestion()
    {
        TfrmTriviaFile& window = OpenWindow(ThreeQuestions);
        window.Document().ShowQuestion(1);
        return window;
    }

    // Opens a dialog of the given class from that window, pins it and closes it.
    template <typename TDialog>
    void ExpectDialog(const std::function<void(TfrmTriviaFile&)>& open,
                      const std::function<void(TfrmTriviaFile&, TDialog&)>& expect)
    {
        TfrmTriviaFile& window = OpenOnSecondQuestion();
        const ModalAnswer answer([&](QWidget& modal) {
            auto& d = dynamic_cast<TDialog&>(modal);
            expect(window, d);
            d.reject();
        });
        open(window);
        EXPECT_TRUE(answer.Answered());
    }
};

TEST_F(WindowPinTest, EditorWindow)
{
    TfrmTriviaFile& w = OpenWindow(ThreeQuestions);
    const QWidget* client = w.centralWidget();
    const QWidget* box = w.gbQuestion;
    // Tables keep one row a line.
    // clang-format off
    ExpectForm(w, *client, {" set1.txt", QSize(504, 456), true, "close"}, {
        {"gbQuestion", w.gbQuestion, client, "QGroupBox", " question 1 of 3 ", "", "", {8, 8, 489, 425}, -1},
        {"editCat", w.editCat, box, "QLineEdit", "Science", "", "", {64, 24, 417, 21}, 0},
        {"Label1", w.Label1, box, "QLabel", "category", "", "", {8, 24, 0, 0}, -1},
        {"Label2", w.Label2, box, "QLabel", "full answer", "", "", {8, 192, 0, 0}, -1},
        {"editAns", w.editAns, box, "QLineEdit", "H2O", "", "", {64, 192, 417, 25}, 2},
        {"editMore", w.editMore, box, "QPlainTextEdit", "water", "no wrap, both scroll bars", "", {64, 216, 417, 113}, 3},
        {"Label3", w.Label3, box, "QLabel", "other answers", "word wrap", "", {8, 216, 49, 33}, -1},
        {"Label4", w.Label4, box, "QLabel", "question", "", "", {8, 56, 0, 0}, -1},
        {"editQuestion", w.editQuestion, box, "QPlainTextEdit", "What is\nthe formula?", "no wrap, both scroll bars", "", {64, 56, 417, 113}, 1},
        {"Label5", w.Label5, box, "QLabel", "message", "", "", {8, 336, 0, 0}, -1},
        {"editMsg", w.editMsg, box, "QLineEdit", "Think chemistry", "", "", {64, 336, 417, 21}, 4},
        {"labelCopyright", w.labelCopyright, client, "QLabel", "Quembar Trivia Editor 1.2  -  made for quiz nights everywhere", "", "", {8, 440, 0, 0}, -1},
        {"cbxWarnMeDelete", w.cbxWarnMeDelete, box, "QCheckBox", "", "checked", "", {248, 399, 17, 17}, 5},
        {"Label6", w.Label6, box, "QLabel", "warn me before deleting", "", "", {264, 400, 0, 0}, -1},
        {"SpeedButton1", w.SpeedButton1, box, "QToolButton", "< &previous", "never focused", "PgUp or ALT P", {8, 368, 65, 22}, -1},
        {"SpeedButton2", w.SpeedButton2, box, "QToolButton", "&next >", "never focused", "PgDn or ALT N", {72, 368, 65, 22}, -1},
        {"SpeedButton3", w.SpeedButton3, box, "QToolButton", "&insert", "never focused", "ALT i", {144, 368, 49, 22}, -1},
        {"SpeedButton4", w.SpeedButton4, box, "QToolButton", "&append", "never focused", "ALT A", {192, 368, 49, 22}, -1},
        {"SpeedButton5", w.SpeedButton5, box, "QToolButton", "delete", "never focused", "", {248, 368, 49, 22}, -1},
        {"SpeedButton6", w.SpeedButton6, box, "QToolButton", "&copy", "never focused", "ALT C", {336, 368, 49, 22}, -1},
        {"SpeedButton7", w.SpeedButton7, box, "QToolButton", "paste &v", "never focused", "ALT V", {384, 368, 49, 22}, -1},
        {"SpeedButton8", w.SpeedButton8, box, "QToolButton", "&restore", "never focused", "ALT R", {432, 368, 49, 22}, -1},
        {"SpeedButton9", w.SpeedButton9, box, "QToolButton", "go to", "never focused", "CTRL G", {384, 392, 49, 22}, -1},
        {"SpeedButton10", w.SpeedButton10, box, "QToolButton", "find", "never focused", "CTRL F", {432, 392, 49, 22}, -1},
        {"SpeedButton11", w.SpeedButton11, box, "QToolButton", "&Jorvex?", "never focused", "ALT J", {144, 392, 97, 22}, -1},
    });
    ExpectMenu(*w.MainMenu1, {
        {"File1", w.File1->menuAction(), "", "&File"},
        {"New1", w.New1, "File1", "New\tCtrl+N"},
        {"Load1", w.Load1, "File1", "Load\tCtrl+O"},
        {"Append1", w.Append1, "File1", "Append"},
        {"Import1", w.Import1, "File1", "&Import..."},
        {"N2", w.N2, "File1", "-"},
        {"Save1", w.Save1, "File1", "&Save\tCtrl+S"},
        {"Saveas1", w.Saveas1, "File1", "Save &as\tCtrl+Shift+S"},
        {"Export1", w.Export1, "File1", "&Export..."},
        {"N1", w.N1, "File1", "-"},
        {"Close1", w.Close1, "File1", "&Close\tCtrl+W"},
        {"Quit1", w.Quit1, "File1", "&Quit\tCtrl+Q"},
        {"mnuEditor", w.mnuEditor->menuAction(), "", "&Editor"},
        {"NewEditor1", w.NewEditor1, "mnuEditor", "New e&ditor\tCtrl+Shift+N"},
        {"QuestionList1", w.QuestionList1, "mnuEditor", "&Question list\tCtrl+L"},
        {"Statistics1", w.Statistics1, "mnuEditor", "&Statistics"},
        {"N3", w.mnuEditor->actions().at(3), "mnuEditor", "-"},
        {"Undo1", w.Undo1, "mnuEditor", "&Undo\tCtrl+Z"},
        {"Redo1", w.Redo1, "mnuEditor", "&Redo\tCtrl+Shift+Z"},
        {"N4", w.mnuEditor->actions().at(6), "mnuEditor", "-"},
        {"Delete1", w.Delete1, "mnuEditor", "De&lete question\tAlt+Del"},
        {"N5", w.mnuEditor->actions().at(8), "mnuEditor", "-"},
        {"mnuTextEncoding", w.mnuTextEncoding->menuAction(), "mnuEditor", "Text &encoding"},
        {"Replace1", w.Replace1, "mnuEditor", "Re&place...\tCtrl+H"},
        {"N6", w.mnuEditor->actions().at(11), "mnuEditor", "-"},
        {"mnuSpelling", w.Spelling().mnuSpelling->menuAction(), "mnuEditor", "Spelli&ng"},
    });
    // clang-format on
}

// The dialogs as the editor window opens them, on question 2 of 3.
TEST_F(WindowPinTest, GotoDialog)
{
    const auto open = [](TfrmTriviaFile& window) { PressKey(window, Qt::Key_G, Qt::ControlModifier); };
    ExpectDialog<TfrmTriviaGoto>(open, [](TfrmTriviaFile&, TfrmTriviaGoto& d) {
        // 175 by 175 with the frame of a common desktop.
        // Tables keep one row a line.
        // clang-format off
        ExpectForm(d, d, {" go to question", QSize(167, 148), false, "close"}, {
            {"SpinEdit1", d.SpinEdit1, &d, "QSpinBox", "2", "", "", {24, 24, 121, 22}, 0},
            {"btnAccept", d.btnAccept, &d, "QPushButton", "go", "default", "", {48, 112, 75, 25}, 1},
            {"Label1", d.Label1, &d, "QLabel", "1 to 3, current 2", "", "", {8, 8, 0, 0}, -1},
            {"SpeedButton1", d.SpeedButton1, &d, "QToolButton", "&first", "never focused", "", {24, 48, 49, 22}, -1},
            {"SpeedButton2", d.SpeedButton2, &d, "QToolButton", "&last", "never focused", "", {96, 48, 49, 22}, -1},
            {"Label2", d.Label2, &d, "QLabel", "shotcut keys on editor page: CTRL G", "word wrap", "", {8, 80, 153, 25}, -1},
        });
        // clang-format on
    });
}

TEST_F(WindowPinTest, FindDialog)
{
    const auto open = [](TfrmTriviaFile& window) { PressKey(window, Qt::Key_F, Qt::ControlModifier); };
    ExpectDialog<TfrmTriviaFind>(open, [](TfrmTriviaFile&, TfrmTriviaFind& d) {
        // Tables keep one row a line.
        // clang-format off
        ExpectForm(d, d, {" find", QSize(400, 234), true, "close"}, {
            {"Edit1", d.Edit1, &d, "QLineEdit", "", "", "", {16, 24, 369, 21}, 0},
            {"CheckBox1", d.CheckBox1, &d, "QCheckBox", "CTRL T - category", "", "", {16, 64, 129, 17}, 1},
            {"CheckBox2", d.CheckBox2, &d, "QCheckBox", "CTRL Q - question", "checked", "", {16, 88, 129, 17}, 2},
            {"CheckBox3", d.CheckBox3, &d, "QCheckBox", "CTRL A - answers", "", "", {16, 112, 137, 17}, 3},
            {"CheckBox4", d.CheckBox4, &d, "QCheckBox", "CTRL M - message", "", "", {16, 136, 137, 17}, 4},
            {"RadioGroup1", d.RadioGroup1, &d, "QGroupBox", "search\nF2 - from start\nF3 - next\nF4 - next backwards\nF5 - from end backwards", "", "", {160, 56, 225, 97}, 5},
            {"Button1", d.Button1, &d, "QPushButton", "find", "default", "", {160, 200, 75, 25}, 6},
            {"Label1", d.Label1, &d, "QLabel", "F2 to F5 also work on editor page to carry on searching. To open this selector, press shortcut keys CTRL F.", "word wrap", "", {16, 160, 369, 25}, -1},
        });
        // clang-format on
    });
}

TEST_F(WindowPinTest, JorvexDialog)
{
    const auto open = [](TfrmTriviaFile& window) { window.SpeedButton11->click(); };
    ExpectDialog<TfrmTriviaJorvex>(open, [](TfrmTriviaFile& window, TfrmTriviaJorvex& d) {
        EXPECT_EQ(d.parentWidget(), &window);
        // Tables keep one row a line.
        // clang-format off
        ExpectForm(d, d, {" Jorvex compatibility test", QSize(293, 149), true, ""}, {
            {"Button1", d.Button1, &d, "QPushButton", "close", "default", "", {104, 112, 75, 25}, 0},
            {"Label1", d.Label1, &d, "QLabel", "One question is not Jorvex compatible: 1\nTaking you there...", "word wrap", "", {8, 16, 273, 73}, -1},
        });
        // clang-format on
    });
}

// What the editor window shows after a command.
struct TShown {
    std::string heading;
    std::string category;
    std::string copy;    // the category of the copy buffer
    std::string dialog;  // the title of the dialog the command opened

    bool operator==(const TShown&) const = default;
};

void PrintTo(const TShown& shown, std::ostream* os)
{
    *os << "heading '" << shown.heading << "', category '" << shown.category << "', copy '" << shown.copy
        << "', dialog '" << shown.dialog << "'";
}

struct TAltLetterPin {
    const char* name;  // the button
    Qt::Key letter;
    TShown shown;
};

void PrintTo(const TAltLetterPin& pin, std::ostream* os)
{
    *os << pin.name;
}

class AltLetterPinTest : public WindowPinTest, public testing::WithParamInterface<TAltLetterPin> {};

// On question 2 of 3 with its category edited to "Edited", so that copy and
// restore show what they do, and "Clip" in the copy buffer.
TEST_P(AltLetterPinTest, RunsTheCommandOfItsButton)
{
    TfrmTriviaFile& window = OpenOnSecondQuestion();
    controller.ClipQuestion.SetCategory("Clip");
    controller.ClipQuestion.SetQuestion("Clip question?");
    controller.ClipQuestion.AddAnswer("clip answer");
    window.editCat->setText(QStringLiteral("Edited"));
    window.editQuestion->setFocus();
    std::string dialog;
    const ModalAnswer answer([&dialog](QWidget& modal) {
        dialog = modal.windowTitle().toStdString();
        modal.close();
    });
    const auto shown = [&] {
        return TShown{window.gbQuestion->title().toStdString(), window.CategoryText(),
                      std::string(controller.ClipQuestion.Category()), dialog};
    };
    const TShown before = shown();
    ASSERT_EQ(before, (TShown{" question 2 of 3 ", "Edited", "Clip", ""}));

    PressKey(window, GetParam().letter, Qt::AltModifier);
    static_cast<void>(QTest::qWaitFor([&] { return shown() != before; }));
    EXPECT_EQ(shown(), GetParam().shown);
}

// Tables keep one row a line.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Buttons, AltLetterPinTest, testing::Values(
    TAltLetterPin{"previous", Qt::Key_P, {" question 1 of 3 ", "Science", "Clip", ""}},
    TAltLetterPin{"next", Qt::Key_N, {" question 3 of 3 ", "Travel", "Clip", ""}},
    TAltLetterPin{"insert", Qt::Key_I, {" question 2 of 4 ", "", "Clip", ""}},
    TAltLetterPin{"append", Qt::Key_A, {" question 4 of 4 ", "", "Clip", ""}},
    TAltLetterPin{"copy", Qt::Key_C, {" question 2 of 3 ", "Edited", "Edited", ""}},
    TAltLetterPin{"paste", Qt::Key_V, {" question 2 of 3 ", "Clip", "Clip", ""}},
    TAltLetterPin{"restore", Qt::Key_R, {" question 2 of 3 ", "History", "Clip", ""}},
    TAltLetterPin{"Jorvex", Qt::Key_J, {" question 1 of 3 ", "Science", "Clip", " Jorvex compatibility test"}}),
    CaseName);
// clang-format on

}  // namespace
