// What the readers and writers of the formats share: a question read in
// UTF-8 made into one the set holds, and texts out of the set as UTF-8.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ConvertFormat.h"

// A question as a format's reader found it, its texts UTF-8.
struct TConvertDraft {
    std::size_t line = 0;
    std::string category;
    std::string question;
    std::vector<std::string> answers;
    std::string message;
};

// Adds draft to set as the trivia format can hold it, noting each change:
// line breaks in a one-line field become spaces, characters set.encoding
// has no byte for are left out, empty answers are dropped, and a question
// with no question text, no answer or one the trivia writer would refuse is
// left out.
void AddDraft(TConvertDraft draft, TConvertSet& set, TConvertReport& report);

// A text of the set as UTF-8.
std::string AsUtf8(std::string_view text, const TConvertSet& set);
// The same without a copy when the text needs no transcoding: the text
// itself, or its UTF-8 made in buffer.
std::string_view Utf8View(std::string_view text, const TConvertSet& set, std::string& buffer);
// Appends a text of the set to out as UTF-8, each quote doubled when asked.
void AppendAsUtf8(std::string& out, std::string_view text, const TConvertSet& set, bool doubleQuotes);
// Bytes read as UTF-8 when they are (a byte-order mark dropped), else as
// Windows-1252 made UTF-8 where that is allowed; otherwise throws
// EConvertError naming the line of the first byte that is no UTF-8.
// The text is bytes itself, or made in buffer.
std::string_view DecodeInput(std::string_view bytes, bool windows1252Allowed, std::string& buffer);

// Calls visit(line, number) for each line of text, the lines ended by CR,
// LF or CR LF and numbered from 1; a text that ends with a line end has an
// empty last line.
template <typename Visit>
void ForEachLine(std::string_view text, Visit&& visit)
{
    std::size_t number = 1;
    for (std::size_t start = 0; start <= text.size(); ++number) {
        std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        visit(text.substr(start, end - start), number);
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
}

// Quotes for a text in a report.
std::string Quoted(std::string_view text);
