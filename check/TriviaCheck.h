// Checks a trivia set as the editor reads it: the same reader, the same
// limits, and the rules of the question list for duplicates and Jorvex.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "TriviaAnalysis.h"
#include "qmTrivia.h"

struct TqmIncompatibleQuestion {
    std::size_t line = 0;
    TqmJorvexReasons reasons;
};

struct TqmCheckOptions {
    bool jorvex = true;  // report the questions Jorvex would reject
};

// Lines are 1-based lines of the file, as a text editor counts them.
struct TqmFileCheck {
    TFileName fileName;
    bool opened = false;      // false: nothing could be read
    std::string readProblem;  // why the file could not be read, or not to its end
    bool extended = false;
    TqmQuestionList questions;                         // what the editor's load reads
    std::vector<std::size_t> questionLines;            // the line of each question
    TqmLineSample notQuestions;                        // non-empty lines that made no question
    TqmLineSample cutLines;                            // lines longer than MaxLineBytes
    TqmLineSample beyondLimit;                         // lines of questions after the first MaxTriviaQuestions
    std::vector<std::vector<std::size_t>> duplicates;  // the lines of each group
    std::vector<TqmIncompatibleQuestion> incompatible;
    std::string saveRefusal;          // why saving the set as it stands would be refused
    std::size_t saveRefusalLine = 0;  // the line of the question refused; 0 when no one question is
    bool outOfMemory = false;         // the check ran out of memory: nothing else is reported

    bool Unreadable() const { return !readProblem.empty(); }
    // Each line of the three line kinds, each group of duplicates, each
    // question Jorvex would reject and a refused save count as one.
    std::size_t ProblemCount() const;
};

// A file whose set is too large for the memory there is comes back as
// OutOfMemoryCheck, its questions freed, so that the next file can be checked.
TqmFileCheck CheckTriviaFile(const TFileName& fileName, const TqmCheckOptions& options = {});
TqmFileCheck OutOfMemoryCheck(const TFileName& fileName);
