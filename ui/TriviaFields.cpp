#include "TriviaFields.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QValidator>

#include "TriviaText.h"

namespace {

// A field of one line holds no line break: each pasted or dropped CR LF, CR
// or LF becomes one space, as in single-line fields elsewhere.
void BreaksToSpaces(QString& input, int& pos)
{
    for (qsizetype i = 0; i < input.size(); ++i) {
        if (input[i] != u'\r' && input[i] != u'\n')
            continue;
        const bool pair = input[i] == u'\r' && i + 1 < input.size() && input[i + 1] == u'\n';
        input.replace(i, pair ? 2 : 1, QStringLiteral(" "));
        if (pair && pos > i + 1)
            --pos;
    }
}

class TOneLineValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override
    {
        BreaksToSpaces(input, pos);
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
    edit->setValidator(new TOneLineValidator(edit));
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
