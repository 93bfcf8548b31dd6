#include "TriviaSimilarWatch.h"

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The question texts are all the search reads: a fingerprint of them tells
// whether a change of the set (an answer, a category, the encoding) left the
// result as it was. 64 bits make a false match of two different sets a chance
// far below any other failure.
template <typename TTexts, typename TTextOf>
std::uint64_t Fingerprint(const TTexts& items, TTextOf textOf)
{
    std::uint64_t print = items.size();
    for (const auto& item : items)
        print = (print ^ std::hash<std::string_view>{}(textOf(item))) * 0x100000001B3ull + 0x9E3779B97F4A7C15ull;
    return print;
}

std::uint64_t Fingerprint(const TqmQuestionList& questions)
{
    return Fingerprint(questions, [](const auto& q) { return q->Question(); });
}

}  // namespace

// One search: the question texts it was started on, copied so that the set
// can change meanwhile, and whether the watch still wants its result.
struct TSimilarWatch::TJob {
    // The texts one after another, each ending where its end says: one
    // allocation for the whole set rather than one a question.
    std::string bytes;
    std::vector<std::size_t> ends;
    std::atomic<bool> cancelled = false;
    // Of the texts, once the search has run.
    std::uint64_t print = 0;

    explicit TJob(const TqmQuestionList& questions)
    {
        std::size_t total = 0;
        for (const auto& q : questions)
            total += q->Question().size();
        bytes.reserve(total);
        ends.reserve(questions.size());
        for (const auto& q : questions) {
            bytes += q->Question();
            ends.push_back(bytes.size());
        }
    }

    std::vector<std::string_view> Texts() const
    {
        std::vector<std::string_view> texts;
        texts.reserve(ends.size());
        std::size_t start = 0;
        for (const std::size_t end : ends) {
            texts.emplace_back(bytes.data() + start, end - start);
            start = end;
        }
        return texts;
    }
};

std::vector<int> TSimilarFound::FirstSimilar() const
{
    std::vector<int> first(questions, -1);
    for (const auto& [question, earlier] : *pairs)
        first[static_cast<std::size_t>(question)] = earlier;
    return first;
}

TSimilarWatch::TSimilarWatch(TTriviaDocument& document, QObject* parent) : QObject(parent), document_(document)
{
    settle_.setSingleShot(true);
    settle_.setInterval(SettleMs);
    connect(&settle_, &QTimer::timeout, this, &TSimilarWatch::Start);
    document_.AddListener(*this);
}

TSimilarWatch::~TSimilarWatch()
{
    document_.RemoveListener(*this);
    Cancel();
}

void TSimilarWatch::Use(QObject& user)
{
    ++users_;
    connect(&user, &QObject::destroyed, this, &TSimilarWatch::UserGone);
    if (!current_ && !Searching())
        settle_.start(0);
}

bool TSimilarWatch::Searching() const
{
    return settle_.isActive() || running_ != nullptr;
}

const TSimilarFound* TSimilarWatch::Result() const
{
    return current_ ? &result_ : nullptr;
}

void TSimilarWatch::UserGone()
{
    if (--users_ > 0)
        return;
    settle_.stop();
    Cancel();
}

void TSimilarWatch::QuestionsChanged()
{
    current_ = false;
    Cancel();
    if (users_ > 0)
        settle_.start(SettleMs);
}

void TSimilarWatch::Cancel()
{
    if (running_)
        running_->cancelled = true;
    running_.reset();
}

void TSimilarWatch::Start()
{
    const TqmQuestionList& questions = document_.Questions();
    // A first search takes the fingerprint on its own thread.
    if (searched_ && Fingerprint(questions) == print_) {
        current_ = true;
        emit Found();
        return;
    }
    auto job = std::make_shared<TJob>(questions);
    running_ = job;
    auto* watcher = new QFutureWatcher<TqmSimilarResult>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, job] {
        watcher->deleteLater();
        Finished(*job, watcher->result());
    });
    // The job is the worker's own to the end: the watch may be gone by then.
    watcher->setFuture(QtConcurrent::run([job] {
        if (job->cancelled)
            return TqmSimilarResult{{}, {}, false};
        const std::vector<std::string_view> texts = job->Texts();
        job->print = Fingerprint(texts, [](std::string_view text) { return text; });
        TqmSimilarOptions options;
        options.progress = [&job](std::size_t, std::size_t) { return !job->cancelled; };
        return FindSimilarTexts(texts, options);
    }));
}

void TSimilarWatch::Finished(const TJob& job, TqmSimilarResult result)
{
    // A search the set has outrun was cancelled; whatever it found is dropped.
    if (&job != running_.get() || job.cancelled || !result.complete)
        return;
    running_.reset();
    result_.questions = result.firstSimilar.size();
    result_.pairs = SimilarPairs(result.firstSimilar);
    print_ = job.print;
    searched_ = true;
    current_ = true;
    emit Found();
}
