/*
 * Builds the fixed-size search dialog and maps a TFindSettings to and from its widgets: the byte
 * line edit holds the find text, four check boxes pick the fields to search, and a button group
 * holds the search mode, with each radio button's id being its TFindMode value cast to int.
 * SetOptions fills the widgets and GetOptions reads them back, both going through those ids. A
 * TKeyPreview on the dialog hands keys to FormKeyDown, where Ctrl letters toggle the field boxes,
 * Escape rejects and keys that FindModeOfKey maps pick a mode. The find button accepts.
 */
#include "untTriviaFind.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "TriviaFields.h"
#include "TriviaForms.h"
#include "TriviaQtText.h"

TfrmTriviaFind::TfrmTriviaFind(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setFont(FormFont());
    setWindowTitle(QStringLiteral(" find"));
    setFixedSize(400, 234);

    Edit1 = new TByteLineEdit(this);
    Edit1->setGeometry(16, 24, 369, 21);
    // The check boxes sit 24 pixels apart, all at left 16.
    CheckBox1 = MakeCheckBox(QStringLiteral("CTRL T - category"), 64, 129);
    CheckBox2 = MakeCheckBox(QStringLiteral("CTRL Q - question"), 88, 129);
    CheckBox3 = MakeCheckBox(QStringLiteral("CTRL A - answers"), 112, 137);
    CheckBox4 = MakeCheckBox(QStringLiteral("CTRL M - message"), 136, 137);

    RadioGroup1 = new QGroupBox(QStringLiteral("search"), this);
    RadioGroup1->setGeometry(160, 56, 225, 97);
    MakeRadioItems();

    Button1 = new QPushButton(QStringLiteral("find"), this);
    Button1->setGeometry(160, 200, 75, 25);
    Button1->setDefault(true);

    Label1 = new QLabel(QStringLiteral("F2 to F5 also work on editor page to carry on searching. "
                                       "To open this selector, press shortcut keys CTRL F."),
                        this);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    Label1->setGeometry(16, 160, 369, 25);

    setTabOrder(Edit1, CheckBox1);
    setTabOrder(CheckBox1, CheckBox2);
    setTabOrder(CheckBox2, CheckBox3);
    setTabOrder(CheckBox3, CheckBox4);
    QWidget* previous = CheckBox4;
    // The radio items join the chain in the order they were added, but SetRadioTabStop leaves only
    // one of them able to take focus by Tab, so the group acts as a single stop between CheckBox4
    // and Button1.
    for (QAbstractButton* item : radioItems_->buttons()) {
        setTabOrder(previous, item);
        previous = item;
    }
    setTabOrder(previous, Button1);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    new TKeyPreview(*this, [this](QKeyEvent& event) { return FormKeyDown(event); });
    Edit1->setFocus();
}

QCheckBox* TfrmTriviaFind::MakeCheckBox(const QString& caption, int top, int width)
{
    auto* box = new QCheckBox(caption, this);
    box->setGeometry(16, top, width, 17);
    return box;
}

void TfrmTriviaFind::MakeRadioItems()
{
    struct TItem {
        TFindMode mode;
        const char* caption;
    };
    static const TItem items[] = {{TFindMode::FromStart, "F2 - from start"},
                                  {TFindMode::Next, "F3 - next"},
                                  {TFindMode::NextBackwards, "F4 - next backwards"},
                                  {TFindMode::FromEndBackwards, "F5 - from end backwards"}};
    radioItems_ = new QButtonGroup(RadioGroup1);
    // 77 / 4 is 19 in integer division, so the items start at 18, 37, 56 and 75 and the last ends
    // at 94, inside the group's height of 97.
    const int itemHeight = (97 - 20) / 4;
    int top = 18;
    for (const TItem& item : items) {
        auto* button = new QRadioButton(QString::fromLatin1(item.caption), RadioGroup1);
        button->setGeometry(8, top, 209, itemHeight);
        // The id is the mode's value; SelectMode and GetOptions depend on this to convert between
        // buttons and modes.
        radioItems_->addButton(button, static_cast<int>(item.mode));
        top += itemHeight;
    }
    // Rerun on every toggle so the tab stop moves to the newly checked item; the first call sets
    // it up while nothing is checked yet.
    connect(radioItems_, &QButtonGroup::buttonToggled, this, &TfrmTriviaFind::SetRadioTabStop);
    SetRadioTabStop();
}

// The group is one stop in the tab order, on its checked item (the first while
// none is); the arrow keys move within it. A focus inside the group follows
// the checked item, so that Tab leaves the group from there.
void TfrmTriviaFind::SetRadioTabStop()
{
    QAbstractButton* stop = radioItems_->checkedButton() ? radioItems_->checkedButton() : radioItems_->button(0);
    const bool focusInside = radioItems_->buttons().contains(QApplication::focusWidget());
    for (QAbstractButton* item : radioItems_->buttons())
        item->setFocusPolicy(item == stop ? Qt::StrongFocus : Qt::ClickFocus);
    if (focusInside)
        stop->setFocus();
}

void TfrmTriviaFind::SetEncoding(TTextEncoding encoding)
{
    Edit1->SetEncoding(encoding);
}

void TfrmTriviaFind::SetOptions(const TFindSettings& settings)
{
    Edit1->SetBytes(settings.FindText);
    CheckBox1->setChecked(settings.FindInCategory);
    CheckBox2->setChecked(settings.FindInQuestion);
    CheckBox3->setChecked(settings.FindInAnswers);
    CheckBox4->setChecked(settings.FindInMessage);
    SelectMode(settings.FindMode);
}

TFindSettings TfrmTriviaFind::GetOptions() const
{
    TFindSettings settings;
    settings.FindText = Edit1->Bytes();
    settings.FindInCategory = CheckBox1->isChecked();
    settings.FindInQuestion = CheckBox2->isChecked();
    settings.FindInAnswers = CheckBox3->isChecked();
    settings.FindInMessage = CheckBox4->isChecked();
    // With no item checked (a mode the dialog does not offer) the id is -1,
    // which is no mode either, and searches nothing.
    settings.FindMode = static_cast<TFindMode>(radioItems_->checkedId());
    return settings;
}

void TfrmTriviaFind::SelectMode(TFindMode mode)
{
    // A mode with no button leaves the current check as it is.
    if (QAbstractButton* item = radioItems_->button(static_cast<int>(mode)))
        item->setChecked(true);
}

bool TfrmTriviaFind::ToggleByCtrlKey(int key)
{
    // Ctrl+T, Q, A and M match the captions of CheckBox1 to CheckBox4; any other letter toggles
    // nothing and the key is not claimed.
    QCheckBox* box = key == Qt::Key_T   ? CheckBox1
                     : key == Qt::Key_Q ? CheckBox2
                     : key == Qt::Key_A ? CheckBox3
                     : key == Qt::Key_M ? CheckBox4
                                        : nullptr;
    if (!box)
        return false;
    box->toggle();
    return true;
}

bool TfrmTriviaFind::FormKeyDown(QKeyEvent& event)
{
    // Any key with exactly Ctrl as its modifiers ends here, so Ctrl with Escape or a mode key
    // neither closes the dialog nor picks a mode.
    if (PlainModifiers(event) == Qt::ControlModifier)
        return ToggleByCtrlKey(event.key());
    if (event.key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    // A mode key only moves the radio check and still returns false, as do all keys not handled
    // above.
    if (const std::optional<TFindMode> mode = FindModeOfKey(event.key()))
        SelectMode(*mode);
    return false;
}
