// The wording of the boxes, titles and status texts a document shows, and
// the names its undo steps carry.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <QString>

#include "TriviaFileName.h"
#include "TriviaRead.h"
#include "TriviaRepair.h"

extern const std::string UnsavedText;
extern const std::string DeleteText;
// The set holds as many questions as a file can.
extern const std::string FullText;
extern const std::string EmptySetText;
extern const std::string MissingText;

// " question 2 of 5 ", or " no questions " when current is -1.
std::string HeadingText(int current, std::size_t count);
// The window title: the file's name without its folder, " untitled", or
// " no file loaded" for a set without questions.
std::string TitleText(const TFileName& path, bool anyQuestion);
// what: the command that ran out, as in "load the file".
std::string OutOfMemoryText(const char* what);

// A load that left the set without part of the file: how much was read and
// why the rest was not. untitled: the load left the set without a name,
// which the box explains.
std::string IncompleteLoadText(const TFileName& path, int count, const TqmLoadResult& result, bool untitled);
std::string UnreadText(const TFileName& path, const std::string& problem);
// The non-empty lines of a load that made no question, by number.
std::string SkippedLinesText(const TFileName& path, const TqmLoadResult& result);
std::string ChangedOnDiskText(const TFileName& path);
// Why the set cannot be shown as UTF-8: the question at index is not valid UTF-8.
std::string NotUtf8Text(int index);
// Text repairs and conversions of the set. Characters stand in these texts
// as UTF-8, as file names do; questions are given by index.
// The undo step of a repair of count questions: "undo the double encoding of 2 questions".
std::string RepairStepText(TTextRepair repair, std::size_t count);
// The undo step of a conversion: "convert the set to UTF-8".
std::string ConvertStepText(TTextEncoding encoding);
// What a repair left: the questions, and the characters Windows-1252 has no byte for.
std::string RepairLeftText(TTextRepair repair, const std::vector<int>& left, const std::u32string& characters);
// The question whether to convert the set to Windows-1252 all but the
// count questions that hold characters it has no byte for; first is the
// first of them, characters those it holds.
std::string ConvertUnstorableText(int first, std::size_t count, const std::u32string& characters);
// The questions a conversion to Windows-1252 left as they were.
std::string ConvertLeftText(const std::vector<int>& left);
// "question 4", "questions 4, 9": one-based numbers, the first twenty.
std::string QuestionNumbersText(const std::vector<int>& indices);
// The confirmation of the question list's delete.
std::string DeleteQuestionsText(std::size_t count);

// An undo step's name with the question's number: text holds %1.
QString Numbered(const char* text, int index);
