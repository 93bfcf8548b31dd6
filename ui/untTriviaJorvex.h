// The dialog that shows the result of the Jorvex compatibility test.
#pragma once

#include <functional>
#include <string>

#include <QDialog>

class QLabel;
class QPushButton;

class TfrmTriviaJorvex : public QDialog {
    Q_OBJECT
public:
    // report runs when the dialog is shown and gives the text it displays.
    TfrmTriviaJorvex(QWidget& owner, std::function<std::string()> report);

    QPushButton* Button1;
    QLabel* Label1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    std::function<std::string()> report_;
    bool shown_ = false;
};
