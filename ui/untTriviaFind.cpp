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
#include "TriviaText.h"

TfrmTriviaFind::TfrmTriviaFind(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setFont(FormFont());
    setWindowTitle(QStringLiteral(" find"));
    setFixedSize(400, 234);

    Edit1 = new TByteLineEdit(this);
    Edit1->setGeometry(16, 24, 369, 21);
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
    static const char* const captions[] = {"F2 - from start", "F3 - next", "F4 - next backwards",
                                           "F5 - from end backwards"};
    radioItems_ = new QButtonGroup(RadioGroup1);
    const int itemHeight = (97 - 20) / 4;
    for (int i = 0; i < 4; ++i) {
        auto* item = new QRadioButton(QString::fromLatin1(captions[i]), RadioGroup1);
        item->setGeometry(8, 18 + i * itemHeight, 209, itemHeight);
        radioItems_->addButton(item, i);
    }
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
    if (QAbstractButton* item = radioItems_->button(settings.FindMode))
        item->setChecked(true);
}

TFindSettings TfrmTriviaFind::GetOptions() const
{
    TFindSettings settings;
    settings.FindText = Edit1->Bytes();
    settings.FindInCategory = CheckBox1->isChecked();
    settings.FindInQuestion = CheckBox2->isChecked();
    settings.FindInAnswers = CheckBox3->isChecked();
    settings.FindInMessage = CheckBox4->isChecked();
    settings.FindMode = radioItems_->checkedId();
    return settings;
}

bool TfrmTriviaFind::ToggleByCtrlKey(int key)
{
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
    if (PlainModifiers(event) == Qt::ControlModifier)
        return ToggleByCtrlKey(event.key());
    switch (event.key()) {
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_F2:
    case Qt::Key_F3:
    case Qt::Key_F4:
    case Qt::Key_F5:
        radioItems_->button(event.key() - Qt::Key_F2)->setChecked(true);
        return false;
    default:
        return false;
    }
}
