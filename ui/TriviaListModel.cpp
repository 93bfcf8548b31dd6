/*
 * Presents the document's questions as a table and their categories as a list for the question
 * list's views, reading the texts straight from the document. TTriviaListModel listens to the
 * document, and each change of the set runs Follow inside a reset of both models. Follow
 * recomputes the problems and the category counts, adjusts the filter, then rebuilds rows_ through
 * Refilter and SortRows. rows_ maps rows to question indices only while a filter or an order
 * actually rearranges the set; otherwise a row number is the question index. TCategoryModel keeps
 * no data of its own and reads the table model's counts and document on every call.
 */
#include "TriviaListModel.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include <QByteArray>

#include "TriviaSearch.h"
#include "TriviaQtText.h"

namespace {

// The lines of a question on one row, as the question field shows them.
std::string JoinedLines(std::string_view question)
{
    std::string joined;
    for (const std::string& line : QuestionLines(question)) {
        // The separator goes only between lines: lines "Capital of" and "France?" give "Capital of
        // / France?", one line comes back as it is, and no lines give an empty string.
        if (!joined.empty())
            joined += " / ";
        joined += line;
    }
    return joined;
}

QString CategoryName(std::string_view category, TTextEncoding encoding)
{
    // An empty category only shows as a placeholder; the stored bytes stay empty.
    return category.empty() ? QStringLiteral("(no category)") : BytesToText(category, encoding);
}

// Bytes with the letters A to Z folded, then the bytes themselves: the order
// the categories box shows.
int CompareTexts(std::string_view a, std::string_view b)
{
    // Folded bytes decide first and raw bytes only break ties. "ab" sorts before "Abc" because the
    // shorter text wins once the folded common part is equal. "Apple" sorts before "apple" because
    // only the last comparison sees case, and there 'A' is the smaller byte.
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        // The cast to unsigned char makes bytes from 0x80 up sort after ASCII, not as negative
        // chars.
        const auto x = static_cast<unsigned char>(LowerAsciiChar(a[i]));
        const auto y = static_cast<unsigned char>(LowerAsciiChar(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // Reached only when the folded bytes and the lengths all match; it turns the raw byte
    // comparison into -1, 0 or 1.
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

// rows in the order of key, stable; descending keeps ties in the order they had.
template <class TKey, class TCompare>
void StableSortBy(std::vector<int>& rows, Qt::SortOrder order, TKey&& key, TCompare&& compare)
{
    // Descending swaps the comparison's arguments rather than reversing an ascending result,
    // because a reverse would also turn ties around.
    if (order == Qt::AscendingOrder)
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return compare(key(a), key(b)) < 0; });
    else
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return compare(key(b), key(a)) < 0; });
}

int CompareNumbers(int a, int b)
{
    // A three-way result in the form StableSortBy's compare takes, as CompareTexts gives for
    // texts.
    return a < b ? -1 : (a == b ? 0 : 1);
}

std::optional<TTriviaDocument::TQuestionField> FieldOfColumn(int column)
{
    // Only these three columns map to a document field, so only they are editable (flags) and
    // answer EditRole and BytesRole; every other column gives nullopt.
    switch (column) {
    case TTriviaListModel::ColCategory:
        return TTriviaDocument::TQuestionField::Category;
    case TTriviaListModel::ColAnswer:
        return TTriviaDocument::TQuestionField::FullAnswer;
    case TTriviaListModel::ColMessage:
        return TTriviaDocument::TQuestionField::Message;
    default:
        return std::nullopt;
    }
}

std::string_view FieldBytes(const TqmTriviaQuestion& q, int column)
{
    // The answer column holds the first answer, Answer(0), as data shows it; other columns give an
    // empty view.
    switch (column) {
    case TTriviaListModel::ColCategory:
        return q.Category();
    case TTriviaListModel::ColAnswer:
        return q.Answer(0);
    case TTriviaListModel::ColMessage:
        return q.Message();
    default:
        return {};
    }
}

}  // namespace

// ---- TCategoryModel ----

TCategoryModel::TCategoryModel(const TTriviaListModel& list, QObject* parent) : QAbstractListModel(parent), list_(list)
{}

int TCategoryModel::rowCount(const QModelIndex& parent) const
{
    // One row above the categories for "all categories"; a child index has no rows, since the list
    // is flat.
    return parent.isValid() ? 0 : 1 + static_cast<int>(list_.CategoryCounts().size());
}

QVariant TCategoryModel::data(const QModelIndex& index, int role) const
{
    // Only display text is offered; any other role, or an index outside the list, gives an empty
    // QVariant.
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    // Row 0 counts the questions as the model last followed the set, not the document's current
    // size.
    if (index.row() == 0)
        return QStringLiteral("all categories (%1)").arg(list_.QuestionCount());
    // Rows from 1 map to CategoryCounts()[row - 1], and the name is read from that category's
    // first question.
    const TCategoryCount& category = list_.CategoryCounts()[static_cast<std::size_t>(index.row() - 1)];
    const TqmQuestionList& questions = list_.Document().Questions();
    // The counts can lag behind the document until the next Follow, so a first question past the
    // set's end shows nothing rather than reading out of range.
    if (category.firstIndex >= static_cast<int>(questions.size()))
        return {};
    return QStringLiteral("%1 (%2)")
        .arg(CategoryName(questions[static_cast<std::size_t>(category.firstIndex)]->Category(),
                          list_.Document().Encoding()))
        .arg(category.count);
}

std::optional<std::string_view> TCategoryModel::NameAt(int row) const
{
    const std::vector<TCategoryCount>& counts = list_.CategoryCounts();
    const TqmQuestionList& questions = list_.Document().Questions();
    // Row 0 and rows past the counts have no name: with three categories only rows 1 to 3 give
    // one.
    if (row < 1 || row > static_cast<int>(counts.size()))
        return std::nullopt;
    const int first = counts[static_cast<std::size_t>(row - 1)].firstIndex;
    if (first >= static_cast<int>(questions.size()))
        return std::nullopt;
    // The view points into the question's own bytes and lasts only as long as they do; CategoryAt
    // makes an owned copy.
    return questions[static_cast<std::size_t>(first)]->Category();
}

std::optional<std::string> TCategoryModel::CategoryAt(int row) const
{
    const std::optional<std::string_view> name = NameAt(row);
    return name ? std::optional<std::string>(*name) : std::nullopt;
}

int TCategoryModel::RowOf(const std::optional<std::string>& category) const
{
    if (!category)
        return 0;
    const int rows = rowCount();
    // A linear scan comparing bytes exactly, without case folding. A category the counts no longer
    // hold falls back to row 0, and Follow uses that to spot a vanished category.
    for (int row = 1; row < rows; ++row) {
        const std::optional<std::string_view> name = NameAt(row);
        if (name && *name == *category)
            return row;
    }
    return 0;
}

// ---- TTriviaListModel ----

TTriviaListModel::TTriviaListModel(TTriviaDocument& document, QObject* parent)
    : QAbstractTableModel(parent), document_(document), categories_(*this), encoding_(document.Encoding())
{
    // Follow runs before the model registers, so rows, counts and problems exist before any notice
    // comes. encoding_ already equals the document's encoding, so nothing is transcoded here.
    Follow();
    document_.AddListener(*this);
}

TTriviaListModel::~TTriviaListModel()
{
    // Unregistering keeps the document from calling a destroyed model.
    document_.RemoveListener(*this);
}

int TTriviaListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // When the rows are not arranged, every followed question has a row, so the count comes from
    // the problems rather than from rows_.
    return Arranged() ? static_cast<int>(rows_.size()) : QuestionCount();
}

int TTriviaListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

const TqmTriviaQuestion* TTriviaListModel::QuestionOfRow(int row) const
{
    // QuestionAt gives -1 for a row outside the model; the size check also covers a followed count
    // that lags behind the document.
    const int question = QuestionAt(row);
    if (question < 0 || question >= static_cast<int>(document_.Questions().size()))
        return nullptr;
    return document_.Questions()[static_cast<std::size_t>(question)].get();
}

QVariant TTriviaListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    // The number and others columns hold numbers and are right-aligned. Alignment is answered for
    // any valid index, even one whose question is gone.
    const bool number = index.column() == ColNumber || index.column() == ColOthers;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    const bool editable = FieldOfColumn(index.column()).has_value();
    // The edit and bytes roles are answered only for the three editable columns; any other column
    // gives display text only.
    if (role != Qt::DisplayRole && !(editable && (role == Qt::EditRole || role == BytesRole)))
        return {};
    const TqmTriviaQuestion* q = QuestionOfRow(index.row());
    if (!q)
        return {};
    if (role == BytesRole) {
        const std::string_view bytes = FieldBytes(*q, index.column());
        // The raw stored bytes, not decoded, so an editor can write them back unchanged through
        // setData.
        return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    const TTextEncoding encoding = document_.Encoding();
    switch (index.column()) {
    case ColNumber:
        // The number is the question's index plus one, not the row: with a filter, row 0 may show
        // question 41 as "42".
        return QuestionAt(index.row()) + 1;
    case ColCategory:
        return BytesToText(q->Category(), encoding);
    case ColQuestion:
        return BytesToText(JoinedLines(q->Question()), encoding);
    case ColAnswer:
        return BytesToText(q->Answer(0), encoding);
    case ColOthers:
        // The count of answers besides the first: 3 answers show 2, and a question with no answers
        // shows 0 rather than -1.
        return std::max(0, q->AnswerCount() - 1);
    case ColMessage:
        return BytesToText(q->Message(), encoding);
    case ColProblems:
        // The problems text goes through ProgramText and is not decoded in the set's encoding.
        return ProgramText(problems_.Text(document_.Questions(), QuestionAt(index.row())));
    default:
        return {};
    }
}

QVariant TTriviaListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Tested before the display check, so the tip of the others column never reaches the base
    // class.
    if (orientation == Qt::Horizontal && role == Qt::ToolTipRole && section == ColOthers)
        return QStringLiteral("the number of other answers");
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ColNumber:
        return QStringLiteral("no.");
    case ColCategory:
        return QStringLiteral("category");
    case ColQuestion:
        return QStringLiteral("question");
    case ColAnswer:
        return QStringLiteral("full answer");
    case ColOthers:
        return QStringLiteral("others");
    case ColMessage:
        return QStringLiteral("message");
    case ColProblems:
        return QStringLiteral("problems");
    default:
        return {};
    }
}

Qt::ItemFlags TTriviaListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // An invalid index gets only the base class's flags.
    if (index.isValid() && FieldOfColumn(index.column()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

// Text given as characters loses those the encoding cannot hold, as the
// fields do; bytes are stored as they are. The document refuses what its
// rules refuse, and tells the change to this model as any other.
bool TTriviaListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const std::optional<TTriviaDocument::TQuestionField> field = FieldOfColumn(index.column());
    // A wrong column, role or index returns false before anything is converted or sent to the
    // document.
    if (!field || (role != Qt::EditRole && role != BytesRole) || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    // BytesRole stores the editor's bytes as given; EditRole text is encoded in the document's
    // current encoding.
    const std::string bytes =
        role == BytesRole ? value.toByteArray().toStdString() : TextToBytes(value.toString(), document_.Encoding());
    // The view row is turned into its question index, since the document numbers questions by
    // their place in the set.
    return document_.EditQuestionText(QuestionAt(index.row()), *field, bytes);
}

void TTriviaListModel::sort(int column, Qt::SortOrder order)
{
    // -1 is accepted and gives back the set's order; any column outside the table is ignored
    // without a signal.
    if (column < -1 || column >= ColumnCount)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes are remembered by question, not row, because Refilter renumbers the rows;
    // each is then mapped to the row that now shows its question.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> questions;
    questions.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& index : before)
        questions.push_back(QuestionAt(index.row()));
    sortColumn_ = column;
    sortOrder_ = order;
    Refilter();
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int row = RowOf(questions[static_cast<std::size_t>(i)]);
        // A question with no row after refiltering gets an invalid index; otherwise the column
        // stays as it was.
        after << (row < 0 ? QModelIndex() : index(row, before[i].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TTriviaListModel::SetFilter(TListFilter filter)
{
    // An equal filter returns early, sparing the views a reset and a Refreshed.
    if (filter == filter_)
        return;
    beginResetModel();
    filter_ = std::move(filter);
    Refilter();
    endResetModel();
    emit Refreshed();
}

void TTriviaListModel::SetSimilar(std::size_t questions, std::shared_ptr<const TSimilarPairs> pairs)
{
    // Without a filter that reads problems, the rows stay the same and only the problems column's
    // texts change, so a dataChanged over that column is enough.
    if (!filter_.OnlyProblems && !filter_.OnlySimilar) {
        problems_.SetSimilar(questions, std::move(pairs));
        if (rowCount() > 0)
            emit dataChanged(index(0, ColProblems), index(rowCount() - 1, ColProblems), {Qt::DisplayRole});
        return;
    }
    // The filters that read the problems let other questions through now.
    beginResetModel();
    problems_.SetSimilar(questions, std::move(pairs));
    Refilter();
    endResetModel();
    emit Refreshed();
}

void TTriviaListModel::SetSpelling(std::size_t questions, std::shared_ptr<const TSpellingFound> found)
{
    // The same split as in SetSimilar, for the filters that read the spelling findings.
    if (!filter_.OnlyProblems && !filter_.OnlySpelling) {
        problems_.SetSpelling(questions, std::move(found));
        if (rowCount() > 0)
            emit dataChanged(index(0, ColProblems), index(rowCount() - 1, ColProblems), {Qt::DisplayRole});
        return;
    }
    beginResetModel();
    problems_.SetSpelling(questions, std::move(found));
    Refilter();
    endResetModel();
    emit Refreshed();
}

int TTriviaListModel::QuestionAt(int row) const
{
    // The range is the model's own rowCount, so a row past the filtered rows gives -1 even where a
    // question with that index exists.
    if (row < 0 || row >= rowCount())
        return -1;
    return Arranged() ? rows_[static_cast<std::size_t>(row)] : row;
}

int TTriviaListModel::RowOf(int question) const
{
    // Unarranged rows and questions share their numbers within the followed count.
    if (!Arranged())
        return question >= 0 && question < QuestionCount() ? question : -1;
    // Sorted rows are searched through: an index of rows would cost another int a question.
    const auto found = sortColumn_ >= 0 ? std::find(rows_.begin(), rows_.end(), question)
                                        : std::lower_bound(rows_.begin(), rows_.end(), question);
    // Filtered but unsorted rows stay ascending in set order, which is what lets lower_bound
    // search them; a sorted order needs the linear find. With rows {3, 8, 12}, question 8 gives
    // row 1 and question 9 gives -1.
    return found != rows_.end() && *found == question ? static_cast<int>(found - rows_.begin()) : -1;
}

std::vector<int> TTriviaListModel::ShownQuestions() const
{
    if (Arranged())
        return rows_;
    // Unarranged means every followed question in order, 0 to QuestionCount() - 1.
    std::vector<int> all(static_cast<std::size_t>(QuestionCount()));
    std::iota(all.begin(), all.end(), 0);
    return all;
}

void TTriviaListModel::QuestionsChanged()
{
    // Rows, counts and category names change together, so the category model's reset is nested
    // inside the table's, around Follow.
    beginResetModel();
    categories_.beginResetModel();
    Follow();
    categories_.endResetModel();
    endResetModel();
    emit Refreshed();
}

void TTriviaListModel::CurrentChanged()
{
    // Only passed on: no rows change when the current question moves.
    emit CurrentMoved();
}

void TTriviaListModel::Follow()
{
    const TqmQuestionList& questions = document_.Questions();
    // Problems are recomputed before Refilter because the problem filters read them. Counts are
    // recomputed before the category check below, which looks them up.
    problems_.Recompute(questions);
    problems_.RecomputeTextFlaws(questions, document_.Encoding());
    categoryCounts_ = CountCategories(questions);
    // A category that no question has any more no longer filters.
    if (filter_.Category && categories_.RowOf(filter_.Category) == 0)
        filter_.Category.reset();
    // The filter text keeps its characters when the set is shown in another encoding.
    if (encoding_ != document_.Encoding()) {
        // Transcoded before Refilter, so the text filter matches the set in its new encoding.
        filter_.Text = Transcode(filter_.Text, encoding_, document_.Encoding());
        encoding_ = document_.Encoding();
    }
    Refilter();
}

void TTriviaListModel::Refilter()
{
    // Three cases: the matching rows; every question in set order, as a start for a sort; or
    // nothing, when no arrangement is needed.
    if (filter_.Active()) {
        rows_ = FilterQuestions(document_.Questions(), problems_, filter_);
    } else if (sortColumn_ >= 0) {
        rows_.resize(document_.Questions().size());
        std::iota(rows_.begin(), rows_.end(), 0);
    } else {
        rows_.clear();
    }
    SortRows();
    // A filter every question passes shows the set as it is: the rows would
    // only repeat the question numbers, an int a question.
    const bool everyQuestionInOrder = sortColumn_ < 0 && rows_.size() == document_.Questions().size();
    arranged_ = (filter_.Active() || sortColumn_ >= 0) && !everyQuestionInOrder;
    // Swapping with an empty vector frees rows_' memory, which clear would keep.
    if (!arranged_)
        std::vector<int>().swap(rows_);
}

// The categories are in this order already: each question takes its
// category's place, and the rows are sorted by a number.
void TTriviaListModel::SortByCategory()
{
    const TqmQuestionList& questions = document_.Questions();
    std::unordered_map<std::string_view, int> rank;
    rank.reserve(categoryCounts_.size());
    // Ranks follow the order of categoryCounts_: counts for categories A then B give A rank 0 and
    // B rank 1.
    for (const TCategoryCount& c : categoryCounts_) {
        if (c.firstIndex < static_cast<int>(questions.size()))
            rank.emplace(questions[static_cast<std::size_t>(c.firstIndex)]->Category(), static_cast<int>(rank.size()));
    }
    // Indexed by question and sized to the whole set; only the shown questions' entries are filled
    // and read.
    std::vector<int> rankOf(questions.size());
    for (const int i : rows_) {
        const auto found = rank.find(questions[static_cast<std::size_t>(i)]->Category());
        // Counts from before the set last changed place an unknown category last.
        rankOf[static_cast<std::size_t>(i)] = found != rank.end() ? found->second : static_cast<int>(rank.size());
    }
    StableSortBy(
        rows_, sortOrder_, [&rankOf](int i) { return rankOf[static_cast<std::size_t>(i)]; }, CompareNumbers);
}

void TTriviaListModel::SortRows()
{
    const TqmQuestionList& questions = document_.Questions();
    // text turns a field reader into a key function, so text(f)(i) reads field f of question i and
    // each case names only its field.
    const auto text = [&questions](auto field) {
        return [&questions, field](int i) { return field(*questions[static_cast<std::size_t>(i)]); };
    };
    switch (sortColumn_) {
    case ColNumber:
        // Refilter leaves the rows in set order, so a reverse gives the descending number order
        // without sorting.
        if (sortOrder_ == Qt::DescendingOrder)
            std::reverse(rows_.begin(), rows_.end());
        break;
    case ColCategory:
        SortByCategory();
        break;
    case ColQuestion:
        StableSortBy(rows_, sortOrder_, text([](const TqmTriviaQuestion& q) { return q.Question(); }), CompareTexts);
        break;
    case ColAnswer:
        StableSortBy(rows_, sortOrder_, text([](const TqmTriviaQuestion& q) { return q.Answer(0); }), CompareTexts);
        break;
    case ColOthers:
        StableSortBy(rows_, sortOrder_, text([](const TqmTriviaQuestion& q) { return q.AnswerCount(); }),
                     CompareNumbers);
        break;
    case ColMessage:
        StableSortBy(rows_, sortOrder_, text([](const TqmTriviaQuestion& q) { return q.Message(); }), CompareTexts);
        break;
    case ColProblems: {
        // The texts the column shows, worked out once rather than at every comparison.
        std::vector<std::string> shown(questions.size());
        // Only the shown questions' texts are worked out; the others stay empty and are never
        // compared.
        for (const int i : rows_)
            shown[static_cast<std::size_t>(i)] = problems_.Text(questions, i);
        StableSortBy(
            rows_, sortOrder_, [&shown](int i) -> std::string_view { return shown[static_cast<std::size_t>(i)]; },
            CompareTexts);
        break;
    }
    default:
        // Column -1 leaves the rows in set order.
        break;
    }
}
