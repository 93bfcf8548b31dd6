// The dialog that asks for a question number.
#pragma once

#include <QDialog>

class QKeyEvent;
class QLabel;
class QPushButton;
class QToolButton;
class TSpinEdit;

class TfrmTriviaGoto : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTriviaGoto(QWidget* parent = nullptr);

    void SetRange(int minimum, int maximum, int current);
    // The number as it stood when the dialog ended with OK.
    int Number() const { return number_; }

    void done(int result) override;

    TSpinEdit* SpinEdit1;
    QPushButton* btnAccept;
    QLabel* Label1;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QLabel* Label2;

private:
    void SpeedButton1Click();
    void SpeedButton2Click();
    bool FormKeyDown(QKeyEvent& event);
    int number_ = 0;
};
