// The similar questions of one editor window's set, searched off the window's
// thread: the question list and the statistics window share it.
#pragma once

#include <cstdint>
#include <memory>

#include <QObject>
#include <QTimer>

#include "TriviaDocument.h"
#include "TriviaSimilar.h"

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
    const TqmSimilarResult* Result() const;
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
    void Finished(const TJob& job, TqmSimilarResult result, std::uint64_t print);
    void Cancel();
    void UserGone();

    TTriviaDocument& document_;
    QTimer settle_;
    int users_ = 0;
    std::shared_ptr<TJob> running_;
    // The last whole result, for the set with the fingerprint print_; it is
    // the set's own while current_.
    TqmSimilarResult result_;
    std::uint64_t print_ = 0;
    bool searched_ = false;
    bool current_ = false;
};
