#include "untTriviaList.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include "TriviaDocument.h"
#include "TriviaFields.h"
#include "TriviaForms.h"
#include "TriviaListModel.h"
#include "TriviaSimilarWatch.h"
#include "TriviaText.h"
#include "untTriviaFile.h"

namespace {

constexpr int ColumnWidths[TTriviaListModel::ColumnCount] = {36, 80, 220, 90, 44, 100, 140};

}  // namespace

TfrmTriviaList::TfrmTriviaList(TfrmTriviaFile& editor)
    : QWidget(nullptr, Qt::Window), editor_(editor), model_(new TTriviaListModel(editor.Document(), this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(editor_.windowIcon());
    setFont(FormFont());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    CreateFilters();
    CreateTable();
    CreateButtons();
    new TKeyPreview(*this, [this](QKeyEvent& event) { return FormKeyDown(event); });

    connect(model_, &TTriviaListModel::Refreshed, this, &TfrmTriviaList::Refreshed);
    connect(model_, &TTriviaListModel::CurrentMoved, this, &TfrmTriviaList::SelectCurrent);
    connect(&editor_, &QWidget::windowTitleChanged, this, &TfrmTriviaList::SetSetTitle);
    SetSetTitle(editor_.windowTitle());
    PlaceBesideEditor();
    FollowSimilar();
    Refreshed();
}

void TfrmTriviaList::CreateSimilarFilter(QBoxLayout& row)
{
    cbxOnlySimilar = new QCheckBox(QStringLiteral("only similar"), this);
    cbxOnlySimilar->setToolTip(QStringLiteral("questions similar to an earlier one"));
    row.addWidget(cbxOnlySimilar);
    connect(cbxOnlySimilar, &QCheckBox::toggled, this, &TfrmTriviaList::FilterChanged);
}

// The problems name similar questions once the search has found them.
void TfrmTriviaList::FollowSimilar()
{
    TSimilarWatch& watch = editor_.SimilarWatch();
    const auto take = [this, &watch] {
        if (const TqmSimilarResult* result = watch.Result())
            model_->SetSimilar(result->firstSimilar);
    };
    connect(&watch, &TSimilarWatch::Found, this, take);
    watch.Use(*this);
    take();
}

void TfrmTriviaList::CreateFilters()
{
    auto* row = new QHBoxLayout;
    editFilter = new TByteLineEdit(this);
    editFilter->SetEncoding(model_->Encoding());
    editFilter->setPlaceholderText(QStringLiteral("text in any field"));
    editFilter->setClearButtonEnabled(true);
    cbxCategory = new QComboBox(this);
    cbxCategory->setModel(&model_->Categories());
    // Sized by a length, not by measuring every category.
    cbxCategory->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbxCategory->setMinimumContentsLength(22);
    cbxOnlyProblems = new QCheckBox(QStringLiteral("only problems"), this);
    labelCount = new QLabel(this);
    labelCount->setTextFormat(Qt::PlainText);
    row->addWidget(editFilter, 1);
    row->addWidget(cbxCategory);
    row->addWidget(cbxOnlyProblems);
    CreateSimilarFilter(*row);
    row->addWidget(labelCount);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);

    connect(editFilter, &QLineEdit::textChanged, this, &TfrmTriviaList::FilterChanged);
    connect(cbxCategory, &QComboBox::activated, this, &TfrmTriviaList::FilterChanged);
    connect(cbxOnlyProblems, &QCheckBox::toggled, this, &TfrmTriviaList::FilterChanged);
}

void TfrmTriviaList::CreateTable()
{
    tableQuestions = new QTableView(this);
    // One height for every row: nothing is measured per row. Set before the
    // rows exist, or the view would note every row as resized, and keep the note.
    QHeaderView* rows = tableQuestions->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(fontMetrics().height() + 4);
    tableQuestions->setModel(model_);
    tableQuestions->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableQuestions->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tableQuestions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableQuestions->setWordWrap(false);
    tableQuestions->setTabKeyNavigation(false);
    QHeaderView* columns = tableQuestions->horizontalHeader();
    columns->setHighlightSections(false);
    columns->setStretchLastSection(true);
    for (int column = 0; column < TTriviaListModel::ColumnCount; ++column)
        tableQuestions->setColumnWidth(column, ColumnWidths[column]);
    static_cast<QVBoxLayout*>(layout())->addWidget(tableQuestions, 1);

    connect(tableQuestions, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { ShowRow(index.row()); });
}

void TfrmTriviaList::CreateButtons()
{
    auto* row = new QHBoxLayout;
    btnDeleteSelected = new QPushButton(QStringLiteral("delete selected"), this);
    btnSetCategory = new QPushButton(QStringLiteral("set category..."), this);
    btnDeleteSelected->setAutoDefault(false);
    btnSetCategory->setAutoDefault(false);
    row->addWidget(btnDeleteSelected);
    row->addWidget(btnSetCategory);
    row->addStretch(1);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);

    connect(btnDeleteSelected, &QPushButton::clicked, this, &TfrmTriviaList::DeleteSelected);
    connect(btnSetCategory, &QPushButton::clicked, this, &TfrmTriviaList::SetCategoryOfSelected);
}

void TfrmTriviaList::PlaceBesideEditor()
{
    resize(760, editor_.height());
    const QRect beside = editor_.frameGeometry();
    constexpr int Gap = 8;
    QPoint pos(beside.right() + 1 + Gap, beside.top());
    if (const QScreen* screen = editor_.screen()) {
        // Right of the editor window, else left of it, else as far right as the desktop allows.
        const QRect desktop = screen->availableGeometry();
        if (pos.x() + width() - 1 > desktop.right()) {
            const int left = beside.left() - Gap - width();
            pos.setX(left >= desktop.left() ? left : std::max(desktop.left(), desktop.right() + 1 - width()));
        }
    }
    move(pos);
}

void TfrmTriviaList::SetSetTitle(const QString& editorTitle)
{
    setWindowTitle(QStringLiteral(" question list -") + editorTitle);
}

bool TfrmTriviaList::FormKeyDown(QKeyEvent& event)
{
    if (QApplication::focusWidget() != tableQuestions || PlainModifiers(event) != Qt::NoModifier)
        return false;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ShowRow(tableQuestions->currentIndex().row());
        return true;
    case Qt::Key_Delete:
        DeleteSelected();
        return true;
    default:
        return false;
    }
}

void TfrmTriviaList::FilterChanged()
{
    TListFilter filter;
    filter.Text = editFilter->Bytes();
    filter.Category = model_->Categories().CategoryAt(cbxCategory->currentIndex());
    filter.OnlyProblems = cbxOnlyProblems->isChecked();
    filter.OnlySimilar = cbxOnlySimilar->isChecked();
    model_->SetFilter(std::move(filter));
}

void TfrmTriviaList::Refreshed()
{
    FollowEncoding();
    // The set may have lost the chosen category; the model has then let it go.
    cbxCategory->setCurrentIndex(model_->Categories().RowOf(model_->Filter().Category));
    ShowCount();
    SelectCurrent();
}

// The model has carried its filter text into the new encoding and filtered
// with it; the field shows that text again, without filtering once more.
void TfrmTriviaList::FollowEncoding()
{
    const TTextEncoding encoding = model_->Encoding();
    if (editFilter->Encoding() == encoding)
        return;
    const QSignalBlocker quiet(editFilter);
    editFilter->SetEncoding(encoding);
    editFilter->SetBytes(model_->Filter().Text);
}

void TfrmTriviaList::ShowCount()
{
    labelCount->setText(QStringLiteral("%1 of %2 match")
                            .arg(model_->rowCount())
                            .arg(ProgramText(QuestionCountText(static_cast<std::size_t>(model_->QuestionCount())))));
}

void TfrmTriviaList::SelectCurrent()
{
    QItemSelectionModel& selection = *tableQuestions->selectionModel();
    const int row = model_->RowOf(editor_.Document().CurrentIndex());
    if (row < 0) {
        selection.clear();
        return;
    }
    const int column = std::max(0, tableQuestions->currentIndex().column());
    const QModelIndex index = model_->index(row, column);
    selection.setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    tableQuestions->scrollTo(index);
}

void TfrmTriviaList::ShowRow(int row)
{
    const int question = model_->QuestionAt(row);
    if (question >= 0)
        editor_.GoToQuestion(question);
}

std::vector<int> TfrmTriviaList::SelectedQuestions() const
{
    std::vector<int> questions;
    for (const QModelIndex& index : tableQuestions->selectionModel()->selectedRows())
        questions.push_back(model_->QuestionAt(index.row()));
    std::sort(questions.begin(), questions.end());
    return questions;
}

void TfrmTriviaList::DeleteSelected()
{
    const std::vector<int> questions = SelectedQuestions();
    if (questions.empty()) {
        QApplication::beep();
        return;
    }
    editor_.Document().DeleteQuestions(questions);
}

void TfrmTriviaList::SetCategoryOfSelected()
{
    const std::vector<int> questions = SelectedQuestions();
    if (questions.empty()) {
        QApplication::beep();
        return;
    }
    TTriviaDocument& document = editor_.Document();
    const TTextEncoding encoding = document.Encoding;
    std::vector<std::string> categories;
    QStringList names;
    for (const TCategoryCount& category : model_->CategoryCounts()) {
        categories.emplace_back(document.Questions[static_cast<std::size_t>(category.firstIndex)]->Category());
        names << BytesToText(categories.back(), encoding);
    }

    QInputDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral(" set category"));
    dialog.setLabelText(QStringLiteral("category of %1:").arg(ProgramText(QuestionCountText(questions.size()))));
    dialog.setComboBoxItems(names);
    dialog.setComboBoxEditable(true);
    TByteLineEdit& entry = CategoryEntry(dialog, encoding);
    entry.SetBytes(std::string(document.Questions[static_cast<std::size_t>(questions.front())]->Category()));
    // A category chosen from the list brings its own bytes.
    connect(dialog.findChild<QComboBox*>(), &QComboBox::activated, &entry, [&entry, &categories](int index) {
        if (index >= 0 && static_cast<std::size_t>(index) < categories.size())
            entry.SetBytes(categories[static_cast<std::size_t>(index)]);
    });
    if (dialog.exec() != QDialog::Accepted)
        return;
    document.SetCategory(questions, entry.Bytes());
}

// The box's entry follows the one-line fields' rules (a line break becomes a
// space, a character the encoding lacks is left out with a note) and never
// completes what is typed: the list offers the categories there are.
TByteLineEdit& TfrmTriviaList::CategoryEntry(QInputDialog& dialog, TTextEncoding encoding)
{
    auto* combo = dialog.findChild<QComboBox*>();
    auto* entry = new TByteLineEdit(combo);
    entry->SetEncoding(encoding);
    combo->setLineEdit(entry);
    combo->setCompleter(nullptr);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return *entry;
}
