// A conversion of one file into another, as the converter runs it.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ConvertFormat.h"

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

// A file that could not be read or written; the message says why.
class EConvertFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The name of the format ("trivia" or a convert format's) a file is read as:
// chosen when given, else its ending's; a spreadsheet's header found in its
// first bytes decides csv or tsv unless the format was chosen as another.
// Empty when nothing tells.
std::string InputFormatOf(const std::string& chosen, const TFileName& input, std::string_view firstBytes);

// The encoding the editor takes a file's texts in: UTF-8 when its bytes are
// valid UTF-8 and hold a byte above 127, Windows-1252 otherwise.
TTextEncoding EncodingOfBytes(std::string_view bytes);

// The questions of input read as format ("trivia" included), their texts in
// encoding, or in the file's own (EncodingOfBytes, or as a trivia file is
// detected) when none is given. Each changed question is in report.
// Throws EConvertFailed when the file cannot be read as format, its message
// "line N: what" for malformed input.
TConvertSet ReadConvertSet(const TFileName& input, const std::string& format, std::optional<TTextEncoding> encoding,
                           TConvertReport& report);
