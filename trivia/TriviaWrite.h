// The writer of trivia files.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

#include "TriviaFileName.h"
#include "TriviaFileStamp.h"
#include "TriviaQuestion.h"

// The variant a set is written in, numbered as the file format numbers them;
// Empty is an empty list, for which nothing is written.
enum class TqmFormatVersion { Empty = 0, Plain = 1, Extended = 2 };

// Extended when the set needs the extended variant, else Plain (Empty for an
// empty list). A line break counts as the writer writes the question
// (WrittenQuestion), so a break at either end alone does not need it. A DEL
// in a question, or a first record holding TriviaHeader, needs the extended
// variant too: a plain file would not read them back.
TqmFormatVersion FormatVersion(const TqmQuestionList& questions);

// The error the writer raises; its message is meant for the error box.
class ETriviaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Why SaveTrivia would refuse these questions before touching any file (no
// free delimiter, an overlong record, CR or LF in a one-line field, more than
// MaxTriviaQuestions questions), or an empty text. SaveTrivia's message is
// "Cannot save \"<name>\": " followed by this reason. question, when given,
// gets the index of the question refused, or questions.size() when no one
// question is.
std::string TriviaSaveRefusal(const TqmQuestionList& questions, std::size_t* question = nullptr);
// Why SaveTrivia would refuse q as the question at index of a set, or empty.
std::string TriviaQuestionRefusal(const TqmTriviaQuestion& q, std::size_t index);

// The questions whose lines the writer makes together; a set of more is
// made on two threads, share by share.
inline constexpr std::size_t WriterShareQuestions = 2048;

// Writes all questions to fileName and returns the stamp of the file written.
// The new content goes to a new file beside the old one, which replaces it
// only once it is complete and synced, keeping its owner, group and mode; a
// symbolic link is followed. When the folder takes no new file but the file
// itself is writable, the file is overwritten in place, and a failure puts
// its old bytes back. A target that is not a regular file is refused. An
// empty list writes nothing (the stamp is that of the file as it is).
// Throws ETriviaError, whose message is meant for the error box.
TqmFileStamp SaveTrivia(const TqmQuestionList& questions, const TFileName& fileName);
