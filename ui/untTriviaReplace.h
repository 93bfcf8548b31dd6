// The replace dialog of an editor window: finds a text across the set and
// replaces it, one match or all at once, each as one step to undo.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <QDialog>

#include "TriviaReplace.h"

class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TfrmTriviaFile;

class TfrmTriviaReplace : public QDialog {
    Q_OBJECT
public:
    // Stays over its editor window, without blocking it.
    explicit TfrmTriviaReplace(TfrmTriviaFile& editor);

    // Shows the dialog with the settings last used in any window and the
    // focus in "find".
    void Open();
    TReplaceSettings Settings() const;
    void SetSettings(const TReplaceSettings& settings);

    // Shows the next match in the editor window, with the match selected.
    void FindNext();
    // Replaces the match shown, then finds the next.
    void ReplaceOne();
    void ReplaceAll();

    QLineEdit* editFind;
    QLineEdit* editReplace;
    QCheckBox* cbxCategory;
    QCheckBox* cbxQuestion;
    QCheckBox* cbxAnswers;
    QCheckBox* cbxMessage;
    QCheckBox* cbxMatchCase;
    QCheckBox* cbxWholeWords;
    QCheckBox* cbxRegularExpression;
    QRadioButton* rbWholeSet;
    QRadioButton* rbListShown;
    QRadioButton* rbListSelected;
    QPushButton* btnFindNext;
    QPushButton* btnReplace;
    QPushButton* btnReplaceAll;
    QPushButton* btnClose;
    QLabel* labelOutcome;  // what the last command came to

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* AltTarget(const QKeyEvent& event) const;
    bool AltKey(QKeyEvent& event);
    void CreateTexts();
    void CreateOptions();
    void CreateButtons();
    void UpdateScopeButtons();
    void Remember();
    void Tell(const QString& text);
    bool PrepareSearch(TTriviaReplacer& replacer, std::vector<int>& scope);
    std::vector<int> ScopeQuestions() const;
    bool FindFrom(const TTriviaReplacer& replacer, const std::vector<int>& scope);
    void ShowMatch(const TTriviaReplacer& replacer, int index, const TTextMatch& match);

    TfrmTriviaFile& editor_;
    // The match last shown: its question, text and bytes.
    struct TShownMatch {
        int question = -1;
        int slot = 0;
        std::size_t begin = 0;
        std::size_t end = 0;
    } shown_;
};
