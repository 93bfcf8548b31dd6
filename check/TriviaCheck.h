// Checks a trivia set as the editor reads it: the same reader, the same
// limits, and the rules of the question list for duplicates and Jorvex.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "CheckSpelling.h"
#include "TriviaAnalysis.h"
#include "TriviaEncoding.h"
#include "TriviaStatistics.h"
#include "qmTrivia.h"

struct TqmIncompatibleQuestion {
    std::size_t line = 0;
    TqmJorvexReasons reasons;
};

// A question similar to an earlier one of its file.
struct TqmSimilarLine {
    std::size_t line = 0;
    std::size_t earlierLine = 0;
    float score = 0;
};

// A question that repeats, or resembles, a question of an earlier file.
struct TqmEarlierFileMatch {
    std::size_t line = 0;
    TFileName earlierFile;
    std::size_t earlierLine = 0;
    float score = 0;  // for a similar question; 0 for a repeat
};

// A question whose text an encoding garbled, with what the report quotes:
// the garbled word or the entity as its bytes.
struct TqmGarbledLine {
    std::size_t line = 0;
    std::string found;
};

struct TqmCheckOptions {
    bool jorvex = true;  // report the questions Jorvex would reject
    double similar = 0;  // report similar questions from this score on, in (0, 1]; 0 does not
    bool stats = false;  // compute the set's figures
    // Report misspelled words with this speller; null does not.
    const TqmSpeller* speller = nullptr;
};

// Lines are 1-based lines of the file, as a text editor counts them.
struct TqmFileCheck {
    TFileName fileName;
    bool opened = false;      // false: nothing could be read
    std::string readProblem;  // why the file could not be read, or not to its end
    bool extended = false;
    TTextEncoding encoding = TTextEncoding::Windows1252;  // the editor's reading of the set
    TqmQuestionList questions;                            // what the editor's load reads
    std::vector<std::size_t> questionLines;               // the line of each question
    TqmLineSample notQuestions;                           // non-empty lines that made no question
    TqmLineSample cutLines;                               // lines longer than MaxLineBytes
    TqmLineSample beyondLimit;                            // lines of questions after the first MaxTriviaQuestions
    std::vector<std::vector<std::size_t>> duplicates;     // the lines of each group
    std::vector<TqmSimilarLine> similar;                  // with options.similar
    std::vector<TqmEarlierFileMatch> sameAsEarlier;       // repeats of a question of an earlier file
    std::vector<TqmEarlierFileMatch> similarToEarlier;    // with options.similar
    bool comparedWithEarlier = false;                     // the file was held against earlier files
    std::vector<TqmIncompatibleQuestion> incompatible;
    // Text an encoding garbled, in the encoding the editor reads the set in.
    std::vector<std::size_t> utf8InWindows1252;
    std::vector<TqmGarbledLine> doubleEncoded;   // with the first garbled word
    std::vector<TqmGarbledLine> htmlEntities;    // with the first entity
    std::vector<TqmMisspelling> misspellings;    // with options.speller
    std::optional<TqmSetStatistics> statistics;  // with options.stats
    std::string saveRefusal;                     // why saving the set as it stands would be refused
    std::size_t saveRefusalLine = 0;             // the line of the question refused; 0 when no one question is
    bool outOfMemory = false;                    // the check ran out of memory: nothing else is reported

    bool Unreadable() const { return !readProblem.empty(); }
    // Each line of the three line kinds, each group of duplicates, each
    // question similar to an earlier one or repeating one of an earlier
    // file, each question Jorvex would reject, each kind of garbled text of a
    // question and a refused save count as one.
    std::size_t ProblemCount() const;
};

// A file whose set is too large for the memory there is comes back as
// OutOfMemoryCheck, its questions freed, so that the next file can be checked.
TqmFileCheck CheckTriviaFile(const TFileName& fileName, const TqmCheckOptions& options = {});
TqmFileCheck OutOfMemoryCheck(const TFileName& fileName);

// The questions of the files checked so far, kept as their duplicate keys
// (which find the same similar questions as the texts do), so that each next
// file is compared with them without holding the earlier sets.
class TqmEarlierFiles {
public:
    // Adds to check its questions that repeat, or with options.similar
    // resemble, a question of a file remembered; then remembers its questions.
    void CompareAndRemember(TqmFileCheck& check, const TqmCheckOptions& options);

private:
    struct TqmRemembered {
        std::size_t file = 0;
        std::size_t line = 0;
    };
    std::vector<TFileName> files_;
    std::deque<std::string> keys_;  // a deque, so that the views of the index stay valid
    std::vector<TqmRemembered> where_;
    std::unordered_map<std::string_view, std::size_t> firstOfKey_;
};
