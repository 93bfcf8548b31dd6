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
    Refreshed();
}

void TfrmTriviaList::CreateFilters()
{
    auto* row = new QHBoxLayout;
    Edit1 = new TByteLineEdit(this);
    Edit1->SetEncoding(model_->Encoding());
    Edit1->setPlaceholderText(QStringLiteral("text in any field"));
    Edit1->setClearButtonEnabled(true);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setModel(&model_->Categories());
    // Sized by a length, not by measuring every category.
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboBox1->setMinimumContentsLength(22);
    CheckBox1 = new QCheckBox(QStringLiteral("only problems"), this);
    Label1 = new QLabel(this);
    Label1->setTextFormat(Qt::PlainText);
    row->addWidget(Edit1, 1);
    row->addWidget(ComboBox1);
    row->addWidget(CheckBox1);
    row->addWidget(Label1);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);

    connect(Edit1, &QLineEdit::textChanged, this, &TfrmTriviaList::FilterChanged);
    connect(ComboBox1, &QComboBox::activated, this, &TfrmTriviaList::FilterChanged);
    connect(CheckBox1, &QCheckBox::toggled, this, &TfrmTriviaList::FilterChanged);
}

void TfrmTriviaList::CreateTable()
{
    TableView1 = new QTableView(this);
    // One height for every row: nothing is measured per row. Set before the
    // rows exist, or the view would note every row as resized, and keep the note.
    QHeaderView* rows = TableView1->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(fontMetrics().height() + 4);
    TableView1->setModel(model_);
    TableView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TableView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TableView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TableView1->setWordWrap(false);
    TableView1->setTabKeyNavigation(false);
    QHeaderView* columns = TableView1->horizontalHeader();
    columns->setHighlightSections(false);
    columns->setStretchLastSection(true);
    for (int column = 0; column < TTriviaListModel::ColumnCount; ++column)
        TableView1->setColumnWidth(column, ColumnWidths[column]);
    static_cast<QVBoxLayout*>(layout())->addWidget(TableView1, 1);

    connect(TableView1, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { ShowRow(index.row()); });
}

void TfrmTriviaList::CreateButtons()
{
    auto* row = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("delete selected"), this);
    Button2 = new QPushButton(QStringLiteral("set category..."), this);
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);
    row->addWidget(Button1);
    row->addWidget(Button2);
    row->addStretch(1);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);

    connect(Button1, &QPushButton::clicked, this, &TfrmTriviaList::DeleteSelected);
    connect(Button2, &QPushButton::clicked, this, &TfrmTriviaList::SetCategoryOfSelected);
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
    if (QApplication::focusWidget() != TableView1 || PlainModifiers(event) != Qt::NoModifier)
        return false;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ShowRow(TableView1->currentIndex().row());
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
    filter.Text = Edit1->Bytes();
    filter.Category = model_->Categories().CategoryAt(ComboBox1->currentIndex());
    filter.OnlyProblems = CheckBox1->isChecked();
    model_->SetFilter(std::move(filter));
}

void TfrmTriviaList::Refreshed()
{
    FollowEncoding();
    // The set may have lost the chosen category; the model has then let it go.
    ComboBox1->setCurrentIndex(model_->Categories().RowOf(model_->Filter().Category));
    ShowCount();
    SelectCurrent();
}

// The model has carried its filter text into the new encoding and filtered
// with it; the field shows that text again, without filtering once more.
void TfrmTriviaList::FollowEncoding()
{
    const TTextEncoding encoding = model_->Encoding();
    if (Edit1->Encoding() == encoding)
        return;
    const QSignalBlocker quiet(Edit1);
    Edit1->SetEncoding(encoding);
    Edit1->SetBytes(model_->Filter().Text);
}

void TfrmTriviaList::ShowCount()
{
    Label1->setText(QStringLiteral("%1 of %2 match")
                        .arg(model_->rowCount())
                        .arg(ProgramText(QuestionCountText(static_cast<std::size_t>(model_->QuestionCount())))));
}

void TfrmTriviaList::SelectCurrent()
{
    QItemSelectionModel& selection = *TableView1->selectionModel();
    const int row = model_->RowOf(editor_.Document().CurrentIndex());
    if (row < 0) {
        selection.clear();
        return;
    }
    const int column = std::max(0, TableView1->currentIndex().column());
    const QModelIndex index = model_->index(row, column);
    selection.setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    TableView1->scrollTo(index);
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
    for (const QModelIndex& index : TableView1->selectionModel()->selectedRows())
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
