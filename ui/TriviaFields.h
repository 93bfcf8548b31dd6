// Edit fields that take only characters with a byte of their own, so that
// nothing typed or pasted turns into something else when it is stored.
#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>

// A one-line field; anything else typed or pasted is refused with a beep, and
// a line break pasted or dropped becomes a space.
QLineEdit* MakeByteLineEdit(QWidget* parent);

// A multi-line field with the same rule.
class TByteMemo : public QPlainTextEdit {
public:
    explicit TByteMemo(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
};
