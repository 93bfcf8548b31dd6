// The question list of an editor window: every question of its set in a
// table, with filters, the problems of each question and bulk edits.
#pragma once

#include <vector>

#include <QWidget>

#include "TriviaEncoding.h"
#include "TriviaRepair.h"

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QInputDialog;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class TByteLineEdit;
class TTriviaListModel;
class TfrmTriviaFile;

class TfrmTriviaList : public QWidget {
    Q_OBJECT
public:
    // Made and closed by its editor window, whose document it shows.
    explicit TfrmTriviaList(TfrmTriviaFile& editor);

    TTriviaListModel& Model() { return *model_; }
    // The questions of the selected rows, in list order.
    std::vector<int> SelectedQuestions() const;

    TByteLineEdit* editFilter;
    QComboBox* cbxCategory;
    QCheckBox* cbxOnlyProblems;
    QCheckBox* cbxOnlyDuplicates;
    QCheckBox* cbxOnlySimilar;
    QCheckBox* cbxOnlySpelling;
    QLabel* labelCount;  // how many questions the filters let through
    QTableView* tableQuestions;
    QPushButton* btnDeleteSelected;
    QPushButton* btnSetCategory;
    QPushButton* btnSelectRepeats;
    QPushButton* btnSortSet;  // reorders the set as the list shows it
    // Offers the text repairs that apply, for the selected questions or all.
    QPushButton* btnRepairText;

private:
    // Follows the editor window's title, which names the set.
    void SetSetTitle(const QString& editorTitle);
    void CreateFilters();
    void CreateSimilarFilter(QBoxLayout& row);
    void FollowSimilar();
    void CreateSpellingFilter(QBoxLayout& row);
    void FollowSpelling();
    void CreateTable();
    void CreateButtons();
    void PlaceBesideEditor();
    bool FormKeyDown(QKeyEvent& event);
    void FilterChanged();
    void Refreshed();
    void FollowEncoding();
    void ShowCount();
    void SelectCurrent();
    void ShowRow(int row);
    void DeleteSelected();
    void SetCategoryOfSelected();
    void SelectRepeats();
    void SortSetAsShown();
    void CreateRepairButton(QBoxLayout& row);
    void OfferRepairs(QMenu& menu);
    static TByteLineEdit& CategoryEntry(QInputDialog& dialog, TTextEncoding encoding);

    TfrmTriviaFile& editor_;
    TTriviaListModel* model_;
};
