/*
 * Turns a format's name into its reader and writer, a file name's ending into a format's name, and
 * a report note into one line of text. FormatOfFileName can answer "trivia", which
 * MakeConvertFormat has no maker for and answers with null.
 */
#include "ConvertFormat.h"

#include "ConvertFormats.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

std::string ReportLine(std::string_view input, const TConvertNote& note)
{
    std::string line(input);
    // Appended in two steps: GCC 12 warns of an overlap, wrongly, at ":" + number in Release.
    if (note.line > 0) {
        line += ':';
        line += std::to_string(note.line);
    }
    return line + ": " + note.what;
}

std::unique_ptr<TConvertFormat> MakeConvertFormat(std::string_view name)
{
    if (name == "csv")
        return MakeCsvFormat(',');
    if (name == "tsv")
        return MakeCsvFormat('\t');
    if (name == "stars")
        return MakeStarsFormat();
    if (name == "yaml")
        return MakeYamlFormat();
    if (name == "opentdb")
        return MakeOpenTdbFormat();
    if (name == "blocks")
        return MakeBlocksFormat();
    if (name == "gift")
        return MakeGiftFormat();
    return nullptr;
}

std::string FormatOfFileName(std::string_view fileName)
{
    const std::size_t dot = fileName.rfind('.');
    const std::size_t slash = fileName.rfind('/');
    // The dot must follow the last slash: "v1.2/set" has no ending, and "set." has an empty one,
    // which matches none below.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    std::string ending(fileName.substr(dot + 1));
    // Endings match in any case: "SET.YML" gives "yaml".
    std::ranges::transform(ending, ending.begin(), [](unsigned char c) { return std::tolower(c); });
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> Endings{{
        {"txt", "trivia"},
        {"trivia", "trivia"},
        {"csv", "csv"},
        {"tsv", "tsv"},
        {"yaml", "yaml"},
        {"yml", "yaml"},
        {"json", "opentdb"},
        {"gift", "gift"},
    }};
    for (const auto& [end, format] : Endings)
        if (ending == end)
            return std::string(format);
    return {};
}
