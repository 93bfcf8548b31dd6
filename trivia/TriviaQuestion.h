// The question record: its texts as bytes, and the rules one question must
// meet on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TqmTriviaArena;

// The texts of one question as views, for building a record in one go.
// Every byte of question equal to lineBreak becomes an LF.
struct TqmQuestionParts {
    std::string_view category;
    std::string_view question;
    std::span<const std::string_view> answers;
    std::string_view message;
    char lineBreak = '\n';
    // Whether CopySlack bytes past the end of every text may be read (a
    // reader's buffer has them), so that a record placed in an arena copies
    // its texts in whole blocks.
    bool slackAfterTexts = false;
    static constexpr std::size_t CopySlack = 16;
};

// One trivia question. Answer 0 is the full answer, the others follow in order.
// The texts live in one block: the ends of the texts, then their bytes
// (message, category, question, the answers), so that a question costs one
// allocation beside its object. Views handed out stay valid until the record
// changes.
//
// A loaded record lies in its load's arena, object and block together
// (Place). Its block is then the arena's: the first change of its texts
// copies them out into a block of its own, and copies of it are ordinary
// records. Every record whose object or block lies in an arena keeps that
// arena alive.
class TqmTriviaQuestion {
public:
    TqmTriviaQuestion() = default;
    explicit TqmTriviaQuestion(const TqmQuestionParts& parts);
    TqmTriviaQuestion(const TqmTriviaQuestion& other);
    TqmTriviaQuestion& operator=(const TqmTriviaQuestion& other);
    TqmTriviaQuestion(TqmTriviaQuestion&& other) noexcept;
    TqmTriviaQuestion& operator=(TqmTriviaQuestion&& other) noexcept;
    ~TqmTriviaQuestion() { DropBlock(); }

    // A record built in arena, its object and block in one piece of it; to be
    // owned by a TqmQuestionPtr. Throws std::bad_alloc.
    static TqmTriviaQuestion* Place(TqmTriviaArena& arena, const TqmQuestionParts& parts, char delimiter);
    // The arena the object lies in, null for one made by new or on the stack.
    TqmTriviaArena* Home() const { return home_; }

    // Empties every text and the answers; Delimiter is kept.
    void Clear();
    // Copies category, question, answers and message; Delimiter is kept.
    // A null source acts as Clear.
    void Assign(const TqmTriviaQuestion* source);
    // Replaces every text at once; Delimiter is kept. The parts may point
    // into this record.
    void Assign(const TqmQuestionParts& parts);
    // Exchanges the texts, not the delimiters; never allocates.
    void SwapTexts(TqmTriviaQuestion& other) noexcept;

    // Room grows geometrically, so that adding answer after answer stays linear.
    void AddAnswer(std::string_view text);
    int AnswerCount() const { return static_cast<int>(answerCount_); }
    // The answer at index, or an empty text outside 0 .. AnswerCount() - 1.
    std::string GetAnswer(int index) const { return std::string(Answer(index)); }
    std::string_view Answer(int index) const;

    std::string_view Category() const { return Text(CategorySlot); }
    std::string_view Question() const { return Text(QuestionSlot); }  // lines separated by a single LF
    std::string_view Message() const { return Text(MessageSlot); }
    void SetCategory(std::string_view text) { ReplaceText(CategorySlot, text); }
    void SetQuestion(std::string_view text) { ReplaceText(QuestionSlot, text); }
    void SetMessage(std::string_view text) { ReplaceText(MessageSlot, text); }

    // The answers in order, as views.
    class TAnswers {
    public:
        class TIterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = std::string_view;
            using difference_type = std::ptrdiff_t;
            using pointer = void;
            using reference = std::string_view;
            TIterator() = default;
            TIterator(const std::uint32_t* end, const char* bytes) : end_(end), bytes_(bytes) {}
            std::string_view operator*() const { return {bytes_ + end_[-1], end_[0] - end_[-1]}; }
            TIterator& operator++()
            {
                ++end_;
                return *this;
            }
            TIterator operator++(int)
            {
                TIterator before = *this;
                ++end_;
                return before;
            }
            bool operator==(const TIterator& other) const { return end_ == other.end_; }

        private:
            const std::uint32_t* end_ = nullptr;  // at the end of the answer
            const char* bytes_ = nullptr;
        };
        TAnswers(TIterator begin, TIterator end) : begin_(begin), end_(end) {}
        TIterator begin() const { return begin_; }
        TIterator end() const { return end_; }

    private:
        TIterator begin_;
        TIterator end_;
    };
    TAnswers Answers() const;
    // Category, question and answers back to back: the bytes in which a
    // line's delimiter must not occur.
    std::string_view DelimitedBytes() const;

private:
    // Text numbers: the message comes first, so that the texts a delimiter
    // separates lie back to back.
    static constexpr std::uint32_t MessageSlot = 0;
    static constexpr std::uint32_t CategorySlot = 1;
    static constexpr std::uint32_t QuestionSlot = 2;
    static constexpr std::uint32_t FirstAnswerSlot = 3;

    std::string_view Text(std::uint32_t text) const;
    const char* Bytes() const;
    std::uint32_t ByteCount() const;
    void ReplaceText(std::uint32_t text, std::string_view replacement);
    void DropBlock() noexcept;
    void AppendAnswer(std::string_view text);  // into room there is
    template <typename TextAt>
    void Build(std::size_t answers, std::size_t answerRoom, std::size_t byteRoom, TextAt&& textAt, char lineBreak);

    static auto PartsText(const TqmQuestionParts& parts);
    template <typename TextAt>
    static std::size_t TotalBytes(std::size_t texts, TextAt&& textAt);
    static void CheckRoom(std::size_t answerRoom, std::size_t byteRoom);
    template <bool InBlocks>
    static void FillFromParts(std::uint32_t* block, const TqmQuestionParts& parts);
    template <typename TextAt>
    static void Fill(std::uint32_t* block, std::size_t texts, std::size_t answerRoom, TextAt&& textAt, char lineBreak);

    // The end of each text, FirstAnswerSlot + answerRoom_ of them, then byteRoom_
    // bytes; null while every text is empty and there is no answer. Owned
    // (new[]) unless it lies in arena_.
    std::uint32_t* block_ = nullptr;
    TqmTriviaArena* arena_ = nullptr;  // the arena the block lies in, held
    TqmTriviaArena* home_ = nullptr;   // the arena the object lies in, held by its owner
    std::uint32_t answerCount_ = 0;
    std::uint32_t answerRoom_ = 0;
    std::uint32_t byteRoom_ = 0;

public:
    char Delimiter = 0;  // the delimiter of the line it was read from, 0 otherwise
};

bool IsValidQuestion(const TqmTriviaQuestion& q);
// A message, or a line break left in the question as the writer writes it
// (WrittenQuestion): what only the extended variant holds. FormatVersion
// also asks for that variant where a plain file would read a set back
// otherwise (a DEL, the header in the first record).
bool NeedsExtendedFormat(const TqmTriviaQuestion& q);

// Jorvex takes at most this many answers.
inline constexpr int MaxJorvexAnswers = 6;
// Within the limits of Jorvex: one line, no message, at most MaxJorvexAnswers
// answers. TqmJorvexReasons (TriviaAnalysis.h) states the rule; this is its
// Compatible() for one question.
bool IsCompatibleQuestion(const TqmTriviaQuestion& q);

// Deletes a record made by new, and destroys one placed in an arena and lets
// its arena go. Made from std::default_delete, so that std::make_unique's
// records go into a list.
struct TqmQuestionDeleter {
    TqmQuestionDeleter() = default;
    TqmQuestionDeleter(std::default_delete<TqmTriviaQuestion>) noexcept {}
    void operator()(TqmTriviaQuestion* q) const noexcept;
};
using TqmQuestionPtr = std::unique_ptr<TqmTriviaQuestion, TqmQuestionDeleter>;

// The question list owns its records.
using TqmQuestionList = std::vector<TqmQuestionPtr>;
