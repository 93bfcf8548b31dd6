/*
 * An integer spin box keeping its own bounds beside QSpinBox's range, so equal bounds can mean no
 * range. Only number characters get typed, via the key handler and validate; out-of-range or
 * non-integer text stays Intermediate, fixup clamps integers, and the focus handler restores
 * non-integer text.
 */
#include "SpinEdit.h"

#include <algorithm>
#include <climits>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

TSpinEdit::TSpinEdit(QWidget* parent) : QSpinBox(parent)
{
    SetBounds(0, 0);
}

void TSpinEdit::SetBounds(int minimum, int maximum)
{
    lower_ = minimum;
    upper_ = maximum;
    // SetBounds(0, 0), as the constructor does, opens the whole int range while lower_ stays 0.
    if (minimum == maximum)
        setRange(INT_MIN, INT_MAX);
    else
        setRange(minimum, maximum);
}

int TSpinEdit::Number() const
{
    bool ok = false;
    const int number = lineEdit()->text().toInt(&ok);
    // With bounds 5..10, "-" gives 5 and "20" gives 20.
    return ok ? number : lower_;
}

bool TSpinEdit::IsNumberCharacter(QChar c) const
{
    return c.isDigit() || c == u'+' || c == u'-' || c == locale().decimalPoint();
}

QValidator::State TSpinEdit::validate(QString& input, int&) const
{
    if (!std::all_of(input.cbegin(), input.cend(), [this](QChar c) { return IsNumberCharacter(c); }))
        return QValidator::Invalid;
    bool ok = false;
    const int number = input.toInt(&ok);
    // A decimal point passes the character check but fails toInt, so "1.5" stays Intermediate.
    return ok && number >= minimum() && number <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

void TSpinEdit::fixup(QString& input) const
{
    bool ok = false;
    const int number = input.toInt(&ok);
    if (ok)
        input = QString::number(std::clamp(number, minimum(), maximum()));
}

void TSpinEdit::focusOutEvent(QFocusEvent* event)
{
    // QSpinBox would put the last valid value back, so that clicking "go"
    // after "-" would not read as Enter does.
    const QString typed = lineEdit()->text();
    bool isInteger = false;
    typed.toInt(&isInteger);
    QSpinBox::focusOutEvent(event);
    if (!isInteger)
        lineEdit()->setText(typed);
}

void TSpinEdit::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    if (!text.isEmpty() && text.front().isPrint() && !IsNumberCharacter(text.front())) {
        QApplication::beep();
        event->accept();
        return;
    }
    QSpinBox::keyPressEvent(event);
}
