// A conversion of one file into another, as the converter runs it.
#pragma once

#include <string>
#include <vector>

#include "TriviaEncoding.h"
#include "TriviaFileName.h"

struct TConvertOptions {
    std::string from;  // a format's name, or empty for the input's ending
    std::string to;    // the same for the output
    // The encoding a trivia file (and a stars file) is written in.
    TTextEncoding triviaEncoding = TTextEncoding::Windows1252;
    bool strict = false;  // write nothing when the conversion changes anything
};

// Exit statuses of the converter.
enum TConvertStatus { ConvertUnchanged = 0, ConvertChanged = 1, ConvertFailed = 2 };

struct TConvertOutcome {
    TConvertStatus status = ConvertUnchanged;
    std::vector<std::string> report;  // "input:line: what changes"
    std::string problem;              // why the conversion failed
};

// Reads input, converts it and writes output, reporting what changes. With
// strict, nothing is written when anything changes.
TConvertOutcome ConvertFile(const TFileName& input, const TFileName& output, const TConvertOptions& options);
