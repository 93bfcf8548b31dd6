// The misspelled words of one editor window's set for its question list,
// found off the window's thread so that typing never waits for them.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include <QObject>
#include <QTimer>

#include "TriviaDocument.h"
#include "TriviaListFacts.h"

class TSpellFields;

class TSpellWatch : public QObject, private ITriviaListener {
    Q_OBJECT
public:
    // Checks at once and again after each change of the set or of the
    // window's spelling.
    TSpellWatch(TTriviaDocument& document, TSpellFields& spelling, QObject* parent = nullptr);
    // Cancels a check still running and leaves it to end on its own.
    ~TSpellWatch() override;

    // The result for the set as it stands (empty while spelling is off);
    // null while a check waits or runs.
    std::shared_ptr<const TSpellingFound> Result() const { return current_ ? found_ : nullptr; }
    // The size of the set Result is for.
    std::size_t Questions() const { return questions_; }

    // How long the set must stay unchanged before a check starts.
    static constexpr int SettleMs = 150;

signals:
    // Result() holds the result for the set as it stands.
    void Found();

private:
    struct TJob;
    void QuestionsChanged() override;
    void CurrentChanged() override {}
    void Restart();
    void Start();
    void Cancel();
    std::function<std::string(int)> WordsOfQuestion();

    TTriviaDocument& document_;
    TSpellFields& spelling_;
    QTimer settle_;
    std::shared_ptr<TJob> running_;
    std::shared_ptr<const TSpellingFound> found_;
    std::size_t questions_ = 0;
    bool current_ = false;
};
