// The question list's models: a table over the document's own questions (no
// copy of their texts), filtered in place, and the categories with their counts.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include <QAbstractListModel>
#include <QAbstractTableModel>

#include "TriviaDocument.h"
#include "TriviaListFacts.h"

class TTriviaListModel;

// "all categories (N)", then one row per category: "Geography (312)".
class TCategoryModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TCategoryModel(const TTriviaListModel& list, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The category of a row; none for the first row.
    std::optional<std::string> CategoryAt(int row) const;
    // The row of a category, 0 (all categories) when the set has none such.
    int RowOf(const std::optional<std::string>& category) const;

private:
    friend class TTriviaListModel;
    // The category of a row where the set holds it; null for the first row.
    std::optional<std::string_view> NameAt(int row) const;
    const TTriviaListModel& list_;
};

class TTriviaListModel : public QAbstractTableModel, private ITriviaListener {
    Q_OBJECT
public:
    enum TColumn { ColNumber, ColCategory, ColQuestion, ColAnswer, ColOthers, ColMessage, ColProblems, ColumnCount };
    // The stored bytes of an editable cell, as a QByteArray: read to fill an
    // editor, written to store its bytes as they are.
    static constexpr int BytesRole = Qt::UserRole;

    explicit TTriviaListModel(TTriviaDocument& document, QObject* parent = nullptr);
    ~TTriviaListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The category, the full answer and the message are edited in place,
    // each edit a step of the document's history.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Rows in the order of a column, stable (ties keep the set's order);
    // column -1 gives back the set's order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int SortColumn() const { return sortColumn_; }
    Qt::SortOrder SortOrder() const { return sortOrder_; }

    TTriviaDocument& Document() const { return document_; }
    TCategoryModel& Categories() { return categories_; }
    const std::vector<TCategoryCount>& CategoryCounts() const { return categoryCounts_; }
    // Questions in the set when the model last followed it.
    int QuestionCount() const { return problems_.Count(); }

    // The encoding of the set when the model last followed it; the filter text is in it.
    TTextEncoding Encoding() const { return encoding_; }
    const TListFilter& Filter() const { return filter_; }
    void SetFilter(TListFilter filter);
    // The similar search's result for the set as it stands (see
    // TTriviaProblems::SetSimilar); the set's next change forgets it.
    void SetSimilar(std::size_t questions, std::shared_ptr<const TSimilarPairs> pairs);
    // The spell check's result for the set as it stands, likewise.
    void SetSpelling(std::size_t questions, std::shared_ptr<const TSpellingFound> found);
    // The question shown in a row, and the row showing a question (-1 when filtered out).
    int QuestionAt(int row) const;
    int RowOf(int question) const;
    // The questions of the rows, in the rows' order.
    std::vector<int> ShownQuestions() const;
    const TTriviaProblems& Problems() const { return problems_; }

signals:
    // The set changed and the model follows it again: rows, counts, categories.
    void Refreshed();
    // The editor window shows another question.
    void CurrentMoved();

private:
    void QuestionsChanged() override;
    void CurrentChanged() override;
    // Inside a reset of both models.
    void Follow();
    void Refilter();
    void SortRows();
    void SortByCategory();
    // Whether rows_ holds the rows: a filter or an order is set, and the
    // rows are not simply every question in the set's order.
    bool Arranged() const { return arranged_; }
    const TqmTriviaQuestion* QuestionOfRow(int row) const;

    TTriviaDocument& document_;
    TCategoryModel categories_;
    TTriviaProblems problems_;
    std::vector<TCategoryCount> categoryCounts_;
    TTextEncoding encoding_;
    TListFilter filter_;
    // The matching questions, in the chosen order, while a filter or an order
    // is set; every question shows in set order otherwise. The model filters and sorts itself rather than through a
    // QSortFilterProxyModel, whose mapping costs far more memory a row than
    // one int for a set of 65,535 questions.
    std::vector<int> rows_;
    bool arranged_ = false;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};
