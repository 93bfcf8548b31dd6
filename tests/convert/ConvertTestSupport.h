// Reading and writing a format in memory, with the changes it reports as
// "line: what" for comparing in assertions.
#pragma once

#include "ConvertFormat.h"
#include "TriviaTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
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

// One row of a table of reads: the format, its input, and what it gives.
struct FormatReadCase {
    const char* name;
    const char* format;
    std::string input;
    TTextEncoding encoding;
    std::vector<std::string> questions;
    std::vector<std::string> notes;
    std::string error;
};

// Reads the row's input into a set named name and checks what it gave.
inline void ExpectRead(const FormatReadCase& c, const std::string& name = "set")
{
    const TqmFormatRead read = ReadFormat(c.format, c.input, c.encoding, name);
    EXPECT_EQ(read.questions, c.questions);
    EXPECT_EQ(read.notes, c.notes);
    EXPECT_EQ(read.error, c.error);
}

// What a format writes of questions, and the changes it reports.
struct TqmFormatWrite {
    std::string output;
    std::vector<std::string> notes;
};

inline TqmFormatWrite WriteFormat(const std::string& format, const std::vector<TqmTriviaQuestion>& questions,
                                  TTextEncoding encoding = TTextEncoding::Utf8, const std::string& name = "set")
{
    TqmQuestionList list;
    for (const TqmTriviaQuestion& q : questions)
        list.push_back(std::make_unique<TqmTriviaQuestion>(q));
    TConvertSet set = SetOf(std::move(list), name);
    set.encoding = encoding;
    TConvertReport report;
    TqmFormatWrite written;
    written.output = MakeConvertFormat(format)->Write(set, report);
    written.notes = NotesOf(report);
    return written;
}

inline TqmTriviaQuestion Q(std::string category, std::string question, std::vector<std::string> answers,
                           std::string message = {})
{
    return *MakeQuestion(std::move(category), std::move(question), std::move(answers), std::move(message));
}
