// Small helpers shared by the trivia tests.
#pragma once

#include "qmTrivia.h"

#include <QTemporaryDir>

#include <initializer_list>
#include <string>
#include <vector>

// A question from its texts; answers in order.
std::unique_ptr<TqmTriviaQuestion> MakeQuestion(std::string category, std::string question,
                                                std::vector<std::string> answers,
                                                std::string message = {});

TqmQuestionList MakeList(std::initializer_list<TqmTriviaQuestion> questions);

// The texts of a question in one readable line, for comparing in assertions.
std::string Describe(const TqmTriviaQuestion& q);
std::vector<std::string> DescribeAll(const TqmQuestionList& questions);

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// Every entry of a folder with its kind, and the bytes of its regular files,
// in name order: equal listings mean nothing in the folder changed.
std::vector<std::string> FolderListing(const std::string& folder);

// A fresh folder per test, removed with the fixture.
class TqmTempFolder {
public:
    std::string Path(const std::string& name) const;

private:
    QTemporaryDir dir_;
};
