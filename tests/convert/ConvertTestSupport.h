// Reading and writing a format in memory, with the changes it reports as
// "line: what" for comparing in assertions.
#pragma once

#include "ConvertFormat.h"
#include "TriviaTestSupport.h"

#include <string>
#include <vector>

struct TqmFormatRead {
    std::vector<std::string> questions;  // as Describe shows them
    std::vector<std::string> notes;
    std::string error;  // "line: what" when the input was refused
};

inline std::vector<std::string> NotesOf(const TConvertReport& report)
{
    std::vector<std::string> notes;
    for (const TConvertNote& note : report)
        notes.push_back(std::to_string(note.line) + ": " + note.what);
    return notes;
}

inline TqmFormatRead ReadFormat(const std::string& format, const std::string& bytes,
                                TTextEncoding encoding = TTextEncoding::Utf8, const std::string& name = "set")
{
    TConvertSet set;
    set.encoding = encoding;
    set.name = name;
    TConvertReport report;
    TqmFormatRead read;
    try {
        MakeConvertFormat(format)->Read(bytes, set, report);
    } catch (const EConvertError& error) {
        read.error = std::to_string(error.Line()) + ": " + error.what();
    }
    read.questions = DescribeAll(set.questions);
    read.notes = NotesOf(report);
    return read;
}

// A set of questions in UTF-8 whose lines are 2, 3, 4 and so on.
inline TConvertSet SetOf(TqmQuestionList questions, const std::string& name = "set")
{
    TConvertSet set;
    set.name = name;
    set.questions = std::move(questions);
    for (std::size_t i = 0; i < set.questions.size(); ++i)
        set.lines.push_back(i + 2);
    return set;
}
