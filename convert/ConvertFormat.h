// The formats a set is converted from and to, beside the trivia format: each
// reads bytes into questions and writes questions as bytes, and tells on the
// way every question whose meaning the conversion changes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "TriviaArena.h"
#include "TriviaEncoding.h"
#include "TriviaQuestion.h"

// One change a conversion makes, at the line of the input it concerns (0
// when no one line is concerned). The text is UTF-8.
struct TConvertNote {
    std::size_t line = 0;
    std::string what;
    bool operator==(const TConvertNote&) const = default;
};
using TConvertReport = std::vector<TConvertNote>;

// "input:line: what", or "input: what" without a line.
std::string ReportLine(std::string_view input, const TConvertNote& note);

// A set on its way: its questions, the line of the input each came from,
// and how its texts are held.
struct TConvertSet {
    TqmQuestionList questions;
    std::vector<std::size_t> lines;  // one per question
    // The encoding the texts are held in.
    TTextEncoding encoding = TTextEncoding::Utf8;
    // The encoding of the trivia side, which the formats without an encoding
    // of their own (stars, blocks) are written in.
    TTextEncoding sideEncoding = TTextEncoding::Windows1252;
    // The name of the file read or written, without folder and ending: the
    // category of the formats that keep one set a file.
    std::string name;
    // Where the questions read are placed, made with the first of them:
    // records and texts in one piece each, as a load places them.
    TqmTriviaArena::TOwner arena;
};

// Input that cannot be read as its format at all; the message names the line.
class EConvertError : public std::runtime_error {
public:
    EConvertError(std::size_t line, const std::string& what) : std::runtime_error(what), line_(line) {}
    std::size_t Line() const { return line_; }

private:
    std::size_t line_;
};

// An input a reader may take piece by piece, or whole.
class TConvertInput {
public:
    virtual ~TConvertInput() = default;
    // Puts up to size further bytes at room; returns how many, 0 at the end.
    virtual std::size_t ReadSome(char* room, std::size_t size) = 0;
    // Goes back to the first byte.
    virtual void Restart() = 0;
    // Every byte, from the first.
    virtual std::string_view All() = 0;
};

// Bytes already in memory, handed out in pieces as small as a reader asks
// for; the bytes must outlive the input.
class TConvertBytesInput : public TConvertInput {
public:
    explicit TConvertBytesInput(std::string_view bytes) : bytes_(bytes) {}
    std::size_t ReadSome(char* room, std::size_t size) override
    {
        const std::size_t count = std::min(size, bytes_.size() - at_);
        std::copy_n(bytes_.data() + at_, count, room);
        at_ += count;
        return count;
    }
    void Restart() override { at_ = 0; }
    std::string_view All() override { return bytes_; }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

class TConvertFormat {
public:
    virtual ~TConvertFormat() = default;
    virtual std::string_view Name() const = 0;
    // Appends the questions of bytes to set, their texts in set.encoding.
    // Throws EConvertError when the bytes are not of this format.
    virtual void Read(std::string_view bytes, TConvertSet& set, TConvertReport& report) const = 0;
    // The same for an input, which a format may read piece by piece; by
    // default whole.
    virtual void ReadInput(TConvertInput& input, TConvertSet& set, TConvertReport& report) const
    {
        Read(input.All(), set, report);
    }
    virtual std::string Write(const TConvertSet& set, TConvertReport& report) const = 0;
};

// The format of that name (csv, tsv, stars, yaml, opentdb, blocks, gift), or null.
std::unique_ptr<TConvertFormat> MakeConvertFormat(std::string_view name);
// The format a file's ending names: "trivia" for .txt and .trivia, a
// format's name, or empty when the ending names none.
std::string FormatOfFileName(std::string_view fileName);
// "csv" or "tsv" when the first row of bytes is a header that names a
// question and an answer column, "tsv" when tabs separate it; empty
// otherwise. For files whose ending does not tell a spreadsheet's export.
std::string FormatOfContent(std::string_view bytes);
