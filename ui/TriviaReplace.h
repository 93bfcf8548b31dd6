// Find and replace over a question's texts as the window's encoding shows
// them. Only the bytes of a match change: the bytes around it stay exactly
// as they were, even where they are not valid in the encoding.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QRegularExpression>
#include <QString>

#include "TriviaEncoding.h"
#include "TriviaSearch.h"
#include "qmTrivia.h"

// Which questions a replace looks at.
enum class TReplaceScope { WholeSet, ListShown, ListSelected };

struct TReplaceSettings {
    QString FindText;
    QString Replacement;
    bool InCategory = true;
    bool InQuestion = true;
    bool InAnswers = true;
    bool InMessage = true;
    bool MatchCase = false;
    bool WholeWords = false;
    // QRegularExpression syntax; \1 to \99 in the replacement stand for the
    // groups, \0 for the whole match, \n for a line break and \\ for a backslash.
    bool RegularExpression = false;
    TReplaceScope Scope = TReplaceScope::WholeSet;

    bool operator==(const TReplaceSettings&) const = default;
};

// Where a match lies: its text (category, question, answers in order,
// message) and its bytes there.
struct TTextMatch {
    // 0 the category, 1 the question, 2 + i answer i, 2 + AnswerCount() the message.
    int Slot = 0;
    std::size_t Begin = 0;
    std::size_t End = 0;
    // The replacement for it, as text; set by the matcher.
    QString Replacement;

    // Whether this match comes after a match that ended at (slot, end)
    // having begun at begin: later in the question, and never the same again.
    bool After(int slot, std::size_t begin, std::size_t end) const;
};

// A question with its matches replaced, or why it cannot be.
struct TReplaceOutcome {
    TqmTriviaQuestion Question;
    int Count = 0;
    // Empty when the replacement is allowed; otherwise why not, naming the
    // question ("question 5 would hold a line break in its category.").
    std::string Refusal;
};

// Every replacement in the questions at indices, ascending, or nothing and
// the first refusal.
struct TReplaceAllResult {
    std::vector<std::pair<int, TqmTriviaQuestion>> Changes;
    int Matches = 0;
    std::string Refusal;
};

// The text of a slot in q.
std::string_view SlotText(const TqmTriviaQuestion& q, int slot);

class TTriviaReplacer {
public:
    TTriviaReplacer(const TReplaceSettings& settings, TTextEncoding encoding);

    // Why nothing can be searched (no find text, no field ticked, a pattern
    // that is no regular expression), or empty.
    const QString& Problem() const { return problem_; }

    // Every match in q's ticked texts, in order; none overlap.
    std::vector<TTextMatch> Matches(const TqmTriviaQuestion& q) const;
    bool HasMatch(const TqmTriviaQuestion& q) const;
    // q, the question at index of its set, with the given matches (some of
    // Matches(q), in order) replaced; a refusal names the question.
    TReplaceOutcome Replace(const TqmTriviaQuestion& q, std::size_t index,
                            const std::vector<TTextMatch>& matches) const;
    // q with every match replaced; Count 0 when it has none.
    TReplaceOutcome ReplaceAll(const TqmTriviaQuestion& q, std::size_t index) const;

    // Where in the decoded text of bytes, as the field shows it, a byte
    // offset lies (offset at a character's start).
    int ShownPosition(std::string_view bytes, std::size_t offset) const;

private:
    TReplaceOutcome ReplaceTexts(const TqmTriviaQuestion& q, const std::vector<TTextMatch>& matches) const;
    bool SlotTicked(int slot, int answerCount) const;
    bool MayMatch(std::string_view bytes) const;
    void MatchesIn(std::string_view bytes, int slot, std::vector<TTextMatch>& found, bool firstOnly) const;
    QString Expand(const QRegularExpressionMatch& match) const;
    std::string ReplacedText(std::string_view bytes, int slot, const std::vector<TTextMatch>& matches,
                             std::string& refusal) const;

    TReplaceSettings settings_;
    TTextEncoding encoding_;
    QRegularExpression pattern_;
    QString problem_;
    // A cheap test on the bytes that every text holding a match passes.
    std::optional<std::string> caseBytes_;       // the find text's bytes, with match case
    std::optional<TFoldedNeedle> foldedAnchor_;  // an ASCII part of it, without
    bool nothingMatches_ = false;
};

TReplaceAllResult ReplaceInQuestions(const TTriviaReplacer& replacer, const TqmQuestionList& questions,
                                     const std::vector<int>& indices);

// "1 match", "12 matches"; "1 question", "9 questions".
std::string MatchCountText(int matches);
std::string QuestionCountWords(int questions);
