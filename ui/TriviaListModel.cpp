#include "TriviaListModel.h"

#include <algorithm>

#include "TriviaText.h"

namespace {

// The lines of a question on one row, as the question field shows them.
std::string JoinedLines(std::string_view question)
{
    std::string joined;
    for (const std::string& line : QuestionLines(question)) {
        if (!joined.empty())
            joined += " / ";
        joined += line;
    }
    return joined;
}

QString CategoryName(std::string_view category, TTextEncoding encoding)
{
    return category.empty() ? QStringLiteral("(no category)") : BytesToText(category, encoding);
}

}  // namespace

// ---- TCategoryModel ----

TCategoryModel::TCategoryModel(const TTriviaListModel& list, QObject* parent) : QAbstractListModel(parent), list_(list)
{}

int TCategoryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1 + static_cast<int>(list_.CategoryCounts().size());
}

QVariant TCategoryModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (index.row() == 0)
        return QStringLiteral("all categories (%1)").arg(list_.QuestionCount());
    const TCategoryCount& category = list_.CategoryCounts()[static_cast<std::size_t>(index.row() - 1)];
    const TqmQuestionList& questions = list_.Document().Questions;
    if (category.firstIndex >= static_cast<int>(questions.size()))
        return {};
    return QStringLiteral("%1 (%2)")
        .arg(CategoryName(questions[static_cast<std::size_t>(category.firstIndex)]->Category(),
                          list_.Document().Encoding))
        .arg(category.count);
}

std::optional<std::string_view> TCategoryModel::NameAt(int row) const
{
    const std::vector<TCategoryCount>& counts = list_.CategoryCounts();
    const TqmQuestionList& questions = list_.Document().Questions;
    if (row < 1 || row > static_cast<int>(counts.size()))
        return std::nullopt;
    const int first = counts[static_cast<std::size_t>(row - 1)].firstIndex;
    if (first >= static_cast<int>(questions.size()))
        return std::nullopt;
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
    for (int row = 1; row < rows; ++row) {
        const std::optional<std::string_view> name = NameAt(row);
        if (name && *name == *category)
            return row;
    }
    return 0;
}

// ---- TTriviaListModel ----

TTriviaListModel::TTriviaListModel(TTriviaDocument& document, QObject* parent)
    : QAbstractTableModel(parent), document_(document), categories_(*this), encoding_(document.Encoding)
{
    Follow();
    document_.AddListener(*this);
}

TTriviaListModel::~TTriviaListModel()
{
    document_.RemoveListener(*this);
}

int TTriviaListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return filter_.Active() ? static_cast<int>(rows_.size()) : QuestionCount();
}

int TTriviaListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

const TqmTriviaQuestion* TTriviaListModel::QuestionOfRow(int row) const
{
    const int question = QuestionAt(row);
    if (question < 0 || question >= static_cast<int>(document_.Questions.size()))
        return nullptr;
    return document_.Questions[static_cast<std::size_t>(question)].get();
}

QVariant TTriviaListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const bool number = index.column() == ColNumber || index.column() == ColOthers;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    if (role != Qt::DisplayRole)
        return {};
    const TqmTriviaQuestion* q = QuestionOfRow(index.row());
    if (!q)
        return {};
    const TTextEncoding encoding = document_.Encoding;
    switch (index.column()) {
    case ColNumber:
        return QuestionAt(index.row()) + 1;
    case ColCategory:
        return BytesToText(q->Category(), encoding);
    case ColQuestion:
        return BytesToText(JoinedLines(q->Question()), encoding);
    case ColAnswer:
        return BytesToText(q->Answer(0), encoding);
    case ColOthers:
        return std::max(0, q->AnswerCount() - 1);
    case ColMessage:
        return BytesToText(q->Message(), encoding);
    case ColProblems:
        return ProgramText(problems_.Text(document_.Questions, QuestionAt(index.row())));
    default:
        return {};
    }
}

QVariant TTriviaListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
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

void TTriviaListModel::SetFilter(TListFilter filter)
{
    if (filter == filter_)
        return;
    beginResetModel();
    filter_ = std::move(filter);
    Refilter();
    endResetModel();
    emit Refreshed();
}

void TTriviaListModel::SetSimilar(const std::vector<int>& firstSimilar)
{
    if (!filter_.OnlyProblems && !filter_.OnlySimilar) {
        problems_.SetSimilar(firstSimilar);
        if (rowCount() > 0)
            emit dataChanged(index(0, ColProblems), index(rowCount() - 1, ColProblems), {Qt::DisplayRole});
        return;
    }
    // The filters that read the problems let other questions through now.
    beginResetModel();
    problems_.SetSimilar(firstSimilar);
    Refilter();
    endResetModel();
    emit Refreshed();
}

int TTriviaListModel::QuestionAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return -1;
    return filter_.Active() ? rows_[static_cast<std::size_t>(row)] : row;
}

int TTriviaListModel::RowOf(int question) const
{
    if (!filter_.Active())
        return question >= 0 && question < QuestionCount() ? question : -1;
    const auto found = std::lower_bound(rows_.begin(), rows_.end(), question);
    return found != rows_.end() && *found == question ? static_cast<int>(found - rows_.begin()) : -1;
}

void TTriviaListModel::QuestionsChanged()
{
    beginResetModel();
    categories_.beginResetModel();
    Follow();
    categories_.endResetModel();
    endResetModel();
    emit Refreshed();
}

void TTriviaListModel::CurrentChanged()
{
    emit CurrentMoved();
}

void TTriviaListModel::Follow()
{
    const TqmQuestionList& questions = document_.Questions;
    problems_.Recompute(questions);
    categoryCounts_ = CountCategories(questions);
    // A category that no question has any more no longer filters.
    if (filter_.Category && categories_.RowOf(filter_.Category) == 0)
        filter_.Category.reset();
    // The filter text keeps its characters when the set is shown in another encoding.
    if (encoding_ != document_.Encoding) {
        filter_.Text = Transcode(filter_.Text, encoding_, document_.Encoding);
        encoding_ = document_.Encoding;
    }
    Refilter();
}

void TTriviaListModel::Refilter()
{
    if (filter_.Active())
        rows_ = FilterQuestions(document_.Questions, problems_, filter_);
    else
        std::vector<int>().swap(rows_);
}
