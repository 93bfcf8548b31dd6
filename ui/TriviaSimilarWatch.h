// The similar questions of one editor window's set, searched off the window's
// thread: the question list and the statistics window share it.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <QObject>
#include <QTimer>

#include "TriviaDocument.h"
#include "TriviaListFacts.h"
#include "TriviaSimilar.h"

// A search's result as the window keeps it: only the questions similar to an
// earlier one, since most questions are similar to none.
struct TSimilarFound {
    std::size_t questions = 0;                   // of the set searched
    std::shared_ptr<const TSimilarPairs> pairs;  // never null once a result is in

    // For each question, the earlier one it is similar to, or -1.
    std::vector<int> FirstSimilar() const;
    std::size_t Count() const { return pairs ? pairs->size() : 0; }
};

class TSimilarWatch : public QObject, private ITriviaListener {
    Q_OBJECT
public:
    explicit TSimilarWatch(TTriviaDocument& document, QObject* parent = nullptr);
    // Cancels a search still running and leaves it to end on its own.
    ~TSimilarWatch() override;

    // The search runs while one of its users lives; a set changed meanwhile is
    // searched when the next user comes.
    void Use(QObject& user);
    // The result for the set as it stands; null while the search runs.
    const TSimilarFound* Result() const;
    // A search is waiting to start or running.
    bool Searching() const;

    // How long the set must stay unchanged before a search starts: a burst of
    // edits starts one search, not one each.
    static constexpr int SettleMs = 150;

signals:
    // Result() holds the result for the set as it stands.
    void Found();

private:
    struct TJob;
    void QuestionsChanged() override;
    void CurrentChanged() override {}
    void Start();
    void Finished(const TJob& job, TqmSimilarResult result);
    void Cancel();
    void UserGone();

    TTriviaDocument& document_;
    QTimer settle_;
    int users_ = 0;
    std::shared_ptr<TJob> running_;
    // The last whole result, for the set with the fingerprint print_; it is
    // the set's own while current_.
    TSimilarFound result_;
    std::uint64_t print_ = 0;
    bool searched_ = false;
    bool current_ = false;
};
