/*
 * Builds the go-to-question dialog: SetRange bounds a spin edit and shows the range in Label1, the
 * first and last buttons jump the spin edit to its bounds, and closing by any route stores the
 * spin edit's number in number_ through the done override.
 */
#include "untTriviaGoto.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "SpinEdit.h"
#include "TriviaForms.h"

TfrmTriviaGoto::TfrmTriviaGoto(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setFont(FormFont());
    setWindowTitle(QStringLiteral(" go to question"));
    // 175 by 175 with the frame.
    resize(167, 148);

    Label1 = new QLabel(this);
    Label1->setTextFormat(Qt::PlainText);
    Label1->move(8, 8);

    SpinEdit1 = new TSpinEdit(this);
    SpinEdit1->setGeometry(24, 24, 121, 22);

    SpeedButton1 = MakeSpeedButton(this, QStringLiteral("&first"), QString(), 24, 48, 49, 22);
    SpeedButton2 = MakeSpeedButton(this, QStringLiteral("&last"), QString(), 96, 48, 49, 22);

    Label2 = new QLabel(QStringLiteral("shotcut keys on editor page: CTRL G"), this);
    Label2->setTextFormat(Qt::PlainText);
    Label2->setWordWrap(true);
    Label2->setGeometry(8, 80, 153, 25);

    btnAccept = new QPushButton(QStringLiteral("go"), this);
    btnAccept->setGeometry(48, 112, 75, 25);
    btnAccept->setDefault(true);

    setTabOrder(SpinEdit1, btnAccept);
    connect(btnAccept, &QPushButton::clicked, this, &QDialog::accept);
    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmTriviaGoto::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TfrmTriviaGoto::SpeedButton2Click);
    new TKeyPreview(*this, [this](QKeyEvent& event) { return FormKeyDown(event); });
    SpinEdit1->setFocus();
}

void TfrmTriviaGoto::SetRange(int minimum, int maximum, int current)
{
    SpinEdit1->SetBounds(minimum, maximum);
    SpinEdit1->setValue(current);
    // For minimum 1, maximum 50 and current 7 the label reads "1 to 50, current 7"; adjustSize is
    // needed because the label was only moved, never sized.
    Label1->setText(QStringLiteral("%1 to %2, current %3").arg(minimum).arg(maximum).arg(current));
    Label1->adjustSize();
}

// accept and reject both end in done, so number_ is taken whether the dialog was accepted or
// rejected.
void TfrmTriviaGoto::done(int result)
{
    // Taken before the spin edit tidies its text on the way out.
    number_ = SpinEdit1->Number();
    QDialog::done(result);
}

void TfrmTriviaGoto::SpeedButton1Click()
{
    // Uses the spin edit's own bounds, so it follows the last SetRange.
    SpinEdit1->setValue(SpinEdit1->LowerBound());
}

void TfrmTriviaGoto::SpeedButton2Click()
{
    SpinEdit1->setValue(SpinEdit1->UpperBound());
}

bool TfrmTriviaGoto::FormKeyDown(QKeyEvent& event)
{
    // Return and Enter accept whichever widget has focus, Escape rejects; other keys return false.
    switch (event.key()) {
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return true;
    default:
        return false;
    }
}
