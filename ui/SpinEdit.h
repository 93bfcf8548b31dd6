// An integer field with up and down buttons whose typing is free within the
// characters of a number: bounds apply to stepping, to values set by the
// program and to a typed value once the field loses the focus. A text that is
// no integer stays as it is; it reads as the lower bound.
#pragma once

#include <QSpinBox>

class TSpinEdit : public QSpinBox {
public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    // Equal bounds mean no bounds at all.
    void SetBounds(int minimum, int maximum);
    int LowerBound() const { return lower_; }
    int UpperBound() const { return upper_; }
    // The text as an integer, not limited to the bounds; the lower bound
    // when the text is no integer.
    int Number() const;

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool IsNumberCharacter(QChar c) const;
    int lower_ = 0;
    int upper_ = 0;
};
