#include "TriviaSpellWatch.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include "TriviaSpellFields.h"

// One check: copies of the questions, so that the set can change meanwhile,
// the speller with the set's ignored words, and whether the watch still
// wants the result.
struct TSpellWatch::TJob {
    explicit TJob(const TqmSpeller& speller) : speller(speller) {}

    std::vector<TqmTriviaQuestion> questions;
    TTextEncoding encoding = TTextEncoding::Windows1252;
    TqmSpeller speller;
    bool otherAnswers = false;
    std::function<std::string(int)> words;  // how the result names a question's words
    std::atomic<bool> cancelled = false;
};

namespace {

// The words joined as the list shows them, in UTF-8.
std::string WordList(const std::vector<std::string>& words, TTextEncoding encoding)
{
    std::string list;
    for (const std::string& word : words)
        list += (list.empty() ? "" : ", ") + SpellWordUtf8(word, encoding);
    return list;
}

}  // namespace

TSpellWatch::TSpellWatch(TTriviaDocument& document, TSpellFields& spelling, QObject* parent)
    : QObject(parent), document_(document), spelling_(spelling)
{
    settle_.setSingleShot(true);
    settle_.setInterval(SettleMs);
    connect(&settle_, &QTimer::timeout, this, &TSpellWatch::Start);
    connect(&spelling_, &TSpellFields::Changed, this, &TSpellWatch::Restart);
    document_.AddListener(*this);
    // Not at once: the list is shown and painted first.
    settle_.start();
}

TSpellWatch::~TSpellWatch()
{
    document_.RemoveListener(*this);
    Cancel();
}

void TSpellWatch::QuestionsChanged()
{
    Restart();
}

void TSpellWatch::Restart()
{
    current_ = false;
    Cancel();
    settle_.start();
}

void TSpellWatch::Cancel()
{
    if (running_)
        running_->cancelled = true;
    running_.reset();
}

// The words of a question of the set as it stands, checked again when the
// list shows its row: the dictionary remembers them, so that costs little.
std::function<std::string(int)> TSpellWatch::WordsOfQuestion()
{
    return [spelling = QPointer<TSpellFields>(&spelling_), &document = document_](int index) -> std::string {
        const TqmQuestionList& questions = document.Questions();
        const TqmSpeller* speller = spelling ? spelling->Speller() : nullptr;
        if (!speller || index < 0 || static_cast<std::size_t>(index) >= questions.size())
            return {};
        const TTextEncoding encoding = document.Encoding();
        return WordList(
            speller->MisspelledIn(*questions[static_cast<std::size_t>(index)], encoding, spelling->CheckOthers()),
            encoding);
    };
}

void TSpellWatch::Start()
{
    const TqmQuestionList& questions = document_.Questions();
    const TqmSpeller* speller = spelling_.Speller();
    if (!speller) {
        found_ = std::make_shared<const TSpellingFound>();
        questions_ = questions.size();
        current_ = true;
        emit Found();
        return;
    }
    auto job = std::make_shared<TJob>(*speller);
    job->encoding = document_.Encoding();
    job->otherAnswers = spelling_.CheckOthers();
    job->words = WordsOfQuestion();
    job->questions.reserve(questions.size());
    for (const auto& q : questions)
        job->questions.push_back(*q);
    running_ = job;
    auto* watcher = new QFutureWatcher<std::shared_ptr<const TSpellingFound>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, job] {
        watcher->deleteLater();
        // A check the set has outrun was cancelled; whatever it found is dropped.
        if (job != running_ || job->cancelled)
            return;
        running_.reset();
        found_ = watcher->result();
        questions_ = job->questions.size();
        current_ = true;
        emit Found();
    });
    // The job is the worker's own to the end: the watch may be gone by then.
    watcher->setFuture(QtConcurrent::run([job] {
        auto found = std::make_shared<TSpellingFound>();
        found->misspelled.resize(job->questions.size());
        for (std::size_t i = 0; i < job->questions.size() && !job->cancelled; ++i)
            found->misspelled[i] =
                !job->speller.MisspelledIn(job->questions[i], job->encoding, job->otherAnswers).empty();
        found->words = std::move(job->words);
        return std::shared_ptr<const TSpellingFound>(std::move(found));
    }));
}
