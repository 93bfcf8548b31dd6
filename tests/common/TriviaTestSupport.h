// Helpers the tests share: questions from their texts, files as bytes, and
// a scratch folder per test.
#pragma once

#include "qmTrivia.h"

#include <QTemporaryDir>

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

// A question from its texts; answers in order.
TqmQuestionPtr MakeQuestion(std::string category, std::string question, std::vector<std::string> answers,
                            std::string message = {});

TqmQuestionList MakeList(std::initializer_list<TqmTriviaQuestion> questions);

// A question of one text and a message, with answers "answer 0", "answer 1"
// and so on: for the rules that count lines and answers.
TqmTriviaQuestion QuestionWithAnswers(std::string question, int answers, std::string message);

// q as the reader gives it back after the writer, and as the editor's fields
// show it: the empty lines of its question left out.
TqmTriviaQuestion AsWritten(const TqmTriviaQuestion& q);

// Names the cases of a parameterised test after their name member.
inline constexpr auto CaseName = [](const auto& info) { return std::string(info.param.name); };

// A load's status in words in the messages of a failed assertion.
inline void PrintTo(TqmLoadStatus status, std::ostream* out)
{
    *out << DescribeLoadStatus(status);
}

// The texts of a question in one readable line, for comparing in assertions.
std::string Describe(const TqmTriviaQuestion& q);
std::vector<std::string> DescribeAll(const TqmQuestionList& questions);
// The answers of a question as strings, for comparing in assertions.
std::vector<std::string> AnswersOf(const TqmTriviaQuestion& q);

// The whole content of a file, and a file made of bytes; both throw when they cannot.
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
// The set that costs the most memory for its size: lines of the longest
// length the reader takes whole, each a question of as many one-byte answers
// as fit, up to the question limit (some 128 MB). Throws when it cannot be written.
void WriteOneByteAnswers(const std::string& path);

// Names that exist but are no regular files: a bound socket, a FIFO without
// a writer, a symbolic link to target. Each returns path, or an empty name
// when it could not make it.
std::string BindSocket(const std::string& path);
std::string MakeFifo(const std::string& path);
std::string MakeLink(const std::string& target, const std::string& path);

// Every entry of a folder with its kind, and the bytes of its regular files,
// in name order: equal listings mean nothing in the folder changed.
std::vector<std::string> FolderListing(const std::string& folder);

// A fresh folder, removed with everything in it when the object goes.
class TqmTempFolder {
public:
    // The name of an entry of the folder as bytes; Path("") is the folder itself.
    std::string Path(const std::string& name) const;

private:
    QTemporaryDir dir_;
};
