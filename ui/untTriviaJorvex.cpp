/*
 * Shows a fixed-size dialog whose label takes the text a report callback returns the first time
 * the dialog is shown; the close button stays hidden until that callback has returned.
 */
#include "untTriviaJorvex.h"

#include <QLabel>
#include <QPushButton>

#include "TriviaForms.h"
#include "TriviaQtText.h"

TfrmTriviaJorvex::TfrmTriviaJorvex(QWidget& owner, std::function<std::string()> report)
    : QDialog(&owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      report_(std::move(report))
{
    setFont(FormFont());
    setWindowTitle(QStringLiteral(" Jorvex compatibility test"));
    setFixedSize(293, 149);

    Button1 = new QPushButton(QStringLiteral("close"), this);
    Button1->setGeometry(104, 112, 75, 25);
    Button1->setDefault(true);
    // Stays hidden until FormShow has run the report.
    Button1->hide();

    Label1 = new QLabel(this);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setGeometry(8, 16, 273, 73);

    // Esc reaches QDialog::reject, the cancel of Button1.
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    // Being the owner's dialog, it is shown centred over the owner.
}

void TfrmTriviaJorvex::showEvent(QShowEvent* event)
{
    // shown_ keeps a later show of the same dialog from running the report again.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

void TfrmTriviaJorvex::FormShow()
{
    Label1->setText(QStringLiteral("Please wait.."));
    const std::string text = report_();
    Button1->setVisible(true);
    Button1->setFocus();
    // ProgramText turns the report's std::string into the label's text.
    Label1->setText(ProgramText(text));
}
