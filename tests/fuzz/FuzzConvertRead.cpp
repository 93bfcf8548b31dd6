// A format's reader on any bytes: it ends, every question it takes is one
// the trivia writer saves, and what it takes comes back the same through the
// format's own writer, with nothing reported. Built once per format, named by
// FUZZ_FORMAT.
#include "ConvertFormat.h"
#include "ConvertFormats.h"
#include "FuzzCheck.h"
#include "TriviaEncoding.h"

#include <algorithm>
#include <string>

namespace {

// "line: what" of a read that failed, empty for one that did not.
std::string Failure(const TConvertFormat& format, TConvertInput* input, std::string_view bytes, TConvertSet& set,
                    TConvertReport& report)
{
    try {
        if (input)
            format.ReadInput(*input, set, report);
        else
            format.Read(bytes, set, report);
    } catch (const EConvertError& error) {
        return std::to_string(error.Line()) + ": " + error.what();
    }
    return {};
}

// A CSV file is read in blocks: it reads as the whole of it does.
void CheckReadInBlocks(std::string_view bytes, std::size_t blockBytes, const TConvertSet& set,
                       const TConvertReport& report, const std::string& failure)
{
    TConvertSet blocks;
    blocks.encoding = set.encoding;
    blocks.sideEncoding = set.sideEncoding;
    blocks.name = set.name;
    TConvertReport blocksReport;
    TConvertBytesInput input(bytes);
    FUZZ_CHECK(Failure(*MakeCsvFormat(',', blockBytes), &input, bytes, blocks, blocksReport) == failure);
    FUZZ_CHECK(blocksReport == report);
    FUZZ_CHECK(blocks.lines == set.lines);
    FUZZ_CHECK(blocks.questions.size() == set.questions.size());
    for (std::size_t i = 0; i < set.questions.size(); ++i)
        FUZZ_CHECK(SameTexts(*blocks.questions[i], *set.questions[i]));
}

void CheckReadBack(const TConvertFormat& format, const TConvertSet& set)
{
    TConvertReport report;
    const std::string bytes = format.Write(set, report);
    if (!report.empty())
        return;  // a format that holds less says so; only what it holds comes back
    // Windows-1252 bytes that are valid UTF-8 as well read as UTF-8, as the
    // editor detects them, in the formats of the trivia side; a question
    // that starts with a byte-order mark reads as one at the start of the file.
    const bool sideFormat = format.Name() == "stars" || format.Name() == "blocks";
    const bool highBytes = std::ranges::any_of(bytes, [](char c) { return static_cast<unsigned char>(c) > 127; });
    if (sideFormat && ((set.sideEncoding == TTextEncoding::Windows1252 && IsValidUtf8(bytes) && highBytes) ||
                       bytes.starts_with("\xEF\xBB\xBF")))
        return;
    TConvertSet back;
    back.encoding = set.encoding;
    back.sideEncoding = set.sideEncoding;
    back.name = set.name;
    format.Read(bytes, back, report);
    FUZZ_CHECK(report.empty());
    FUZZ_CHECK(back.questions.size() == set.questions.size());
    for (std::size_t i = 0; i < set.questions.size(); ++i)
        FUZZ_CHECK(SameTexts(*back.questions[i], *set.questions[i]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the encoding the texts are held in.
    TConvertSet set;
    set.encoding = data[0] & 1 ? TTextEncoding::Utf8 : TTextEncoding::Windows1252;
    set.sideEncoding = set.encoding;
    set.name = "set";
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const auto format = MakeConvertFormat(FUZZ_FORMAT);
    TConvertReport report;
    const std::string failure = Failure(*format, nullptr, bytes, set, report);
    if (std::string_view(FUZZ_FORMAT) == "csv")
        CheckReadInBlocks(bytes, 1 + (data[0] >> 1) % 64, set, report, failure);
    if (!failure.empty()) {
        FUZZ_CHECK(std::stoul(failure) <= bytes.size() + 1);
        return 0;
    }
    FUZZ_CHECK(set.lines.size() == set.questions.size());
    for (std::size_t i = 0; i < set.questions.size(); ++i) {
        FUZZ_CHECK(IsValidQuestion(*set.questions[i]));
        FUZZ_CHECK(TriviaQuestionRefusal(*set.questions[i], i).empty());
        FUZZ_CHECK(set.lines[i] >= 1 && set.lines[i] <= bytes.size() + 1);
    }
    CheckReadBack(*format, set);
    return 0;
}
