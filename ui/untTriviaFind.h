// The dialog that edits a window's search settings.
#pragma once

#include <QDialog>

#include "TriviaFields.h"
#include "TriviaSearch.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TfrmTriviaFind : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTriviaFind(QWidget* parent = nullptr);

    // The encoding the find text is shown and typed in: the window's.
    void SetEncoding(TTextEncoding encoding);
    void SetOptions(const TFindSettings& settings);
    TFindSettings GetOptions() const;

    TByteLineEdit* Edit1;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox3;
    QCheckBox* CheckBox4;
    QGroupBox* RadioGroup1;
    QPushButton* Button1;
    QLabel* Label1;

private:
    QCheckBox* MakeCheckBox(const QString& caption, int top, int width);
    void MakeRadioItems();
    void SetRadioTabStop();
    void SelectMode(TFindMode mode);
    bool FormKeyDown(QKeyEvent& event);
    bool ToggleByCtrlKey(int key);
    QButtonGroup* radioItems_;
};
