#include "TriviaFields.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QValidator>

#include "TriviaText.h"

namespace {

class TLatin1Validator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override
    {
        if (IsLatin1(input))
            return Acceptable;
        QApplication::beep();
        return Invalid;
    }
};

}  // namespace

QLineEdit* MakeByteLineEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setValidator(new TLatin1Validator(edit));
    return edit;
}

TByteMemo::TByteMemo(QWidget* parent) : QPlainTextEdit(parent) {}

void TByteMemo::keyPressEvent(QKeyEvent* event)
{
    if (!IsLatin1(event->text())) {
        QApplication::beep();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TByteMemo::insertFromMimeData(const QMimeData* source)
{
    if (!source->hasText() || IsLatin1(source->text())) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QApplication::beep();
}
