#include "untTriviaList.h"

#include <algorithm>
#include <numeric>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "TriviaDocument.h"
#include "TriviaFields.h"
#include "TriviaForms.h"
#include "TriviaLineFormat.h"
#include "TriviaListModel.h"
#include "TriviaSimilarWatch.h"
#include "TriviaSpellWatch.h"
#include "TriviaQtText.h"
#include "untTriviaFile.h"

namespace {

// "12 of 345 questions match".
QString CountText(int rows, int questions)
{
    return QStringLiteral("%1 of %2 match")
        .arg(rows)
        .arg(ProgramText(QuestionCountText(static_cast<std::size_t>(questions))));
}

constexpr int ColumnWidths[TTriviaListModel::ColumnCount] = {36, 80, 220, 90, 44, 100, 140};

// Edits a text of the list in place with the one-line field the editor
// window uses, so that the same rules hold: a line break becomes a space, a
// character the encoding lacks is left out with a note, and bytes left
// unchanged are given back as they were.
class TByteCellDelegate : public QStyledItemDelegate {
public:
    TByteCellDelegate(TTriviaListModel& model, QTableView& view)
        : QStyledItemDelegate(&view), model_(model), view_(view)
    {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* editor = new TByteLineEdit(parent);
        editor->setFrame(false);
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto& entry = static_cast<TByteLineEdit&>(*editor);
        entry.SetEncoding(model_.Encoding());
        entry.SetBytes(index.data(TTriviaListModel::BytesRole).toByteArray().toStdString());
    }
    // The list follows the changed set afresh; the edited cell stays the current one.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        const int question = model_.QuestionAt(index.row());
        const int column = index.column();
        const std::string bytes = static_cast<TByteLineEdit&>(*editor).Bytes();
        model_.setData(index, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())),
                       TTriviaListModel::BytesRole);
        if (const int row = model_.RowOf(question); row >= 0)
            view_.setCurrentIndex(model_.index(row, column));
    }

private:
    TTriviaListModel& model_;
    QTableView& view_;
};

}  // namespace

TfrmTriviaList::TfrmTriviaList(TfrmTriviaFile& editor)
    : QWidget(nullptr, Qt::Window), editor_(editor), model_(new TTriviaListModel(editor.Document(), this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(FormFont());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    CreateFilters();
    CreateTable();
    CreateButtons();
    new TKeyPreview(*this, [this](QKeyEvent& event) { return FormKeyDown(event); });
    auto* closing = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
    connect(closing, &QShortcut::activated, this, &QWidget::close);

    connect(model_, &TTriviaListModel::Refreshed, this, &TfrmTriviaList::Refreshed);
    connect(model_, &TTriviaListModel::CurrentMoved, this, &TfrmTriviaList::SelectCurrent);
    connect(&editor_, &QWidget::windowTitleChanged, this, &TfrmTriviaList::SetSetTitle);
    SetSetTitle(editor_.windowTitle());
    PlaceBesideEditor();
    FollowSimilar();
    FollowSpelling();
    Refreshed();
}

void TfrmTriviaList::CreateSpellingFilter(QBoxLayout& row)
{
    cbxOnlySpelling = new QCheckBox(QStringLiteral("only spelling"), this);
    cbxOnlySpelling->setToolTip(QStringLiteral("questions with misspelled words"));
    row.addWidget(cbxOnlySpelling);
    connect(cbxOnlySpelling, &QCheckBox::toggled, this, &TfrmTriviaList::FilterChanged);
}

// The problems name misspelled words once the check has found them.
void TfrmTriviaList::FollowSpelling()
{
    auto* watch = new TSpellWatch(editor_.Document(), editor_.Spelling(), this);
    connect(watch, &TSpellWatch::Found, this,
            [this, watch] { model_->SetSpelling(watch->Questions(), watch->Result()); });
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
        if (const TSimilarFound* result = watch.Result())
            model_->SetSimilar(result->questions, result->pairs);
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
    // Room for its hint and a word beside the clear button, however many filters sit beside it.
    editFilter->setMinimumWidth(editFilter->fontMetrics().horizontalAdvance(editFilter->placeholderText()) * 3 / 2);
    cbxCategory = new QComboBox(this);
    cbxCategory->setModel(&model_->Categories());
    // Sized by a length, not by measuring every category.
    cbxCategory->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbxCategory->setMinimumContentsLength(22);
    cbxOnlyProblems = new QCheckBox(QStringLiteral("only problems"), this);
    cbxOnlyDuplicates = new QCheckBox(QStringLiteral("only duplicates"), this);
    labelCount = new QLabel(this);
    labelCount->setTextFormat(Qt::PlainText);
    // As wide as the largest count: the filters beside it and the window's
    // width stay as they are while the count changes.
    labelCount->setMinimumWidth(
        labelCount->fontMetrics().horizontalAdvance(CountText(MaxTriviaQuestions, MaxTriviaQuestions)));
    row->addWidget(editFilter, 1);
    row->addWidget(cbxCategory);
    row->addWidget(cbxOnlyProblems);
    row->addWidget(cbxOnlyDuplicates);
    CreateSimilarFilter(*row);
    CreateSpellingFilter(*row);
    row->addWidget(labelCount);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);

    connect(editFilter, &QLineEdit::textChanged, this, &TfrmTriviaList::FilterChanged);
    connect(cbxCategory, &QComboBox::activated, this, &TfrmTriviaList::FilterChanged);
    connect(cbxOnlyProblems, &QCheckBox::toggled, this, &TfrmTriviaList::FilterChanged);
    connect(cbxOnlyDuplicates, &QCheckBox::toggled, this, &TfrmTriviaList::FilterChanged);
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
    // As in a spreadsheet: F2 or typing edits the current cell; a double
    // click goes to the question.
    tableQuestions->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    tableQuestions->setItemDelegate(new TByteCellDelegate(*model_, *tableQuestions));
    tableQuestions->setWordWrap(false);
    tableQuestions->setTabKeyNavigation(false);
    QHeaderView* columns = tableQuestions->horizontalHeader();
    columns->setHighlightSections(false);
    for (int column = 0; column < TTriviaListModel::ColumnCount; ++column)
        tableQuestions->setColumnWidth(column, ColumnWidths[column]);
    columns->setSectionResizeMode(TTriviaListModel::ColQuestion, QHeaderView::Stretch);
    // A header click sorts ascending, then descending, then gives back the set's order.
    columns->setSortIndicatorClearable(true);
    columns->setSortIndicator(-1, Qt::AscendingOrder);
    tableQuestions->setSortingEnabled(true);
    static_cast<QVBoxLayout*>(layout())->addWidget(tableQuestions, 1);

    connect(tableQuestions, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { ShowRow(index.row()); });
}

void TfrmTriviaList::CreateButtons()
{
    auto* row = new QHBoxLayout;
    btnDeleteSelected = new QPushButton(QStringLiteral("delete selected"), this);
    btnSetCategory = new QPushButton(QStringLiteral("set category..."), this);
    btnSelectRepeats = new QPushButton(QStringLiteral("select the repeats"), this);
    btnSortSet = new QPushButton(QStringLiteral("sort the set as shown"), this);
    btnSelectRepeats->setToolTip(
        QStringLiteral("selects every duplicate shown but the first of its group, ready for \"delete selected\""));
    btnSortSet->setToolTip(
        QStringLiteral("puts the questions shown in the list's order; hidden ones keep their places"));
    for (QPushButton* button : {btnDeleteSelected, btnSetCategory, btnSelectRepeats, btnSortSet})
        button->setAutoDefault(false);
    row->addWidget(btnDeleteSelected);
    row->addWidget(btnSetCategory);
    row->addWidget(btnSelectRepeats);
    row->addWidget(btnSortSet);
    CreateRepairButton(*row);
    row->addStretch(1);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);

    connect(btnDeleteSelected, &QPushButton::clicked, this, &TfrmTriviaList::DeleteSelected);
    connect(btnSetCategory, &QPushButton::clicked, this, &TfrmTriviaList::SetCategoryOfSelected);
    connect(btnSelectRepeats, &QPushButton::clicked, this, &TfrmTriviaList::SelectRepeats);
    connect(btnSortSet, &QPushButton::clicked, this, &TfrmTriviaList::SortSetAsShown);
}

void TfrmTriviaList::CreateRepairButton(QBoxLayout& row)
{
    btnRepairText = new QPushButton(QStringLiteral("repair text"), this);
    btnRepairText->setToolTip(QStringLiteral("repairs text garbled by an encoding, in the selected questions or all"));
    btnRepairText->setAutoDefault(false);
    auto* menu = new QMenu(btnRepairText);
    btnRepairText->setMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { OfferRepairs(*menu); });
    row.addWidget(btnRepairText);
}

// The repairs that some question needs, each for the selected questions that
// need it and for all that do; the set's problems say which.
void TfrmTriviaList::OfferRepairs(QMenu& menu)
{
    struct TOffer {
        TTextRepair repair;
        const char* what;
    };
    static constexpr TOffer Offers[] = {
        {TTextRepair::Utf8ToWindows1252, "Transcode UTF-8 text to Windows-1252"},
        {TTextRepair::DoubleEncoding, "Undo double encoding"},
        {TTextRepair::HtmlEntities, "Decode HTML entities"},
    };
    menu.clear();
    const TTriviaProblems& problems = model_->Problems();
    const std::vector<int> selected = SelectedQuestions();
    for (const TOffer& offer : Offers) {
        const TTextFlaw flaw = FlawRepaired(offer.repair);
        std::vector<int> all;
        for (int i = 0; i < problems.Count(); ++i)
            if (problems.TextFlaws(i).Has(flaw))
                all.push_back(i);
        if (all.empty())
            continue;
        std::vector<int> chosen;
        std::copy_if(selected.begin(), selected.end(), std::back_inserter(chosen),
                     [&problems, flaw](int i) { return problems.TextFlaws(i).Has(flaw); });
        const auto add = [&](const char* among, std::vector<int> questions) {
            const QString text = QStringLiteral("%1 in %2: %3")
                                     .arg(QString::fromLatin1(offer.what), QString::fromLatin1(among),
                                          ProgramText(QuestionCountText(questions.size())));
            QAction* item = menu.addAction(text);
            item->setEnabled(!questions.empty());
            connect(item, &QAction::triggered, this, [this, repair = offer.repair, questions = std::move(questions)] {
                editor_.Document().RepairText(repair, questions);
            });
        };
        add("the selected", std::move(chosen));
        add("all", std::move(all));
    }
    if (menu.isEmpty())
        menu.addAction(QStringLiteral("no text to repair"))->setEnabled(false);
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
    if (PlainModifiers(event) != Qt::NoModifier)
        return false;
    // A cell's editor takes its own Esc: it ends the edit.
    if (event.key() == Qt::Key_Escape) {
        close();
        return true;
    }
    if (QApplication::focusWidget() != tableQuestions)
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
    filter.OnlyDuplicates = cbxOnlyDuplicates->isChecked();
    filter.OnlySimilar = cbxOnlySimilar->isChecked();
    filter.OnlySpelling = cbxOnlySpelling->isChecked();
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
    labelCount->setText(CountText(model_->rowCount(), model_->QuestionCount()));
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

void TfrmTriviaList::SelectRepeats()
{
    const std::vector<int> repeats = RepeatsAmong(model_->Problems(), model_->ShownQuestions());
    if (repeats.empty()) {
        QApplication::beep();
        return;
    }
    QItemSelection selection;
    const int last = TTriviaListModel::ColumnCount - 1;
    for (const int question : repeats) {
        const int row = model_->RowOf(question);
        selection.select(model_->index(row, 0), model_->index(row, last));
    }
    QItemSelectionModel& selected = *tableQuestions->selectionModel();
    selected.setCurrentIndex(model_->index(model_->RowOf(repeats.front()), 0), QItemSelectionModel::NoUpdate);
    selected.select(selection, QItemSelectionModel::ClearAndSelect);
}

// The questions shown take the places the shown questions hold, in the
// list's order; the questions a filter hides keep their places. The list
// then shows the set's order, which is now the order it showed.
void TfrmTriviaList::SortSetAsShown()
{
    const std::vector<int> shown = model_->ShownQuestions();
    std::vector<int> places = shown;
    std::sort(places.begin(), places.end());
    std::vector<int> order(static_cast<std::size_t>(model_->QuestionCount()));
    std::iota(order.begin(), order.end(), 0);
    for (std::size_t k = 0; k < shown.size(); ++k)
        order[static_cast<std::size_t>(places[k])] = shown[k];
    if (editor_.Document().ReorderQuestions(std::move(order)))
        tableQuestions->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

void TfrmTriviaList::SetCategoryOfSelected()
{
    const std::vector<int> questions = SelectedQuestions();
    if (questions.empty()) {
        QApplication::beep();
        return;
    }
    TTriviaDocument& document = editor_.Document();
    const TTextEncoding encoding = document.Encoding();
    std::vector<std::string> categories;
    QStringList names;
    for (const TCategoryCount& category : model_->CategoryCounts()) {
        categories.emplace_back(document.Questions()[static_cast<std::size_t>(category.firstIndex)]->Category());
        names << BytesToText(categories.back(), encoding);
    }

    QInputDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral(" set category"));
    dialog.setLabelText(QStringLiteral("category of %1:").arg(ProgramText(QuestionCountText(questions.size()))));
    dialog.setComboBoxItems(names);
    dialog.setComboBoxEditable(true);
    TByteLineEdit& entry = CategoryEntry(dialog, encoding);
    entry.SetBytes(std::string(document.Questions()[static_cast<std::size_t>(questions.front())]->Category()));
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
