// The wording of the boxes, titles and status texts a document shows.
#include "TriviaMessages.h"

#include <algorithm>

#include "TriviaListFacts.h"
#include "qmTrivia.h"

const std::string UnsavedText = "The trivia has changed and has not been saved, proceed anyway?";
const std::string DeleteText = "Delete this item?";
// Built from MaxTriviaQuestions when the string is initialised, so the box names the same limit as
// the constant.
const std::string FullText = "The set holds " + std::to_string(MaxTriviaQuestions) +
                             " questions, the most a trivia file can hold: delete a question to make room for another.";
const std::string EmptySetText = "The set is empty: nothing was saved.";
const std::string MissingText = "The file does not exist.";

namespace {

std::string Quoted(const TFileName& path)
{
    // The bytes go between the quotes as they are, with nothing escaped.
    return "\"" + path.Bytes() + "\"";
}

// "line 2" or "lines 2, 5"; a "..." stands for those beyond the numbers given.
std::string LineNumbers(const std::vector<std::size_t>& lines, std::size_t count)
{
    std::string text = count == 1 ? "line" : "lines";
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i > 0 ? ", " : " ") + std::to_string(lines[i]);
    if (count > lines.size())
        text += lines.empty() ? " ..." : ", ...";
    return text;
}

std::string CutLinesText(const TqmLoadResult& result)
{
    // The leading and trailing spaces let both sentences below read "... is longer than N bytes
    // and was cut".
    const std::string longer = " longer than " + std::to_string(MaxLineBytes) + " bytes and ";
    const std::string first = result.cutLines.empty() ? "" : std::to_string(result.cutLines.front());
    if (result.cutLineCount == 1)
        return "Line " + first + " is" + longer + "was cut.";
    return std::to_string(result.cutLineCount) + " lines are" + longer + "were cut; the first is line " + first + ".";
}

std::string SkippedInPartText(const TqmLoadResult& result)
{
    // Names only the first skipped line, for the load box; SkippedLinesText lists the numbers
    // instead.
    const std::string first = result.skippedLines.empty() ? "" : std::to_string(result.skippedLines.front());
    if (result.skippedLineCount == 1)
        return "Line " + first + " is not a question and was left out.";
    return std::to_string(result.skippedLineCount) +
           " non-empty lines are not questions and were left out; the first is line " + first + ".";
}

// "ř, ő": each character once, the first eight, in UTF-8.
std::string CharactersText(const std::u32string& characters)
{
    constexpr std::size_t Shown = 8;
    // Repeats are dropped and first-appearance order is kept, so U"řőř" gives "ř, ő".
    std::u32string distinct;
    for (const char32_t c : characters)
        if (distinct.find(c) == std::u32string::npos)
            distinct += c;
    std::string text;
    for (std::size_t i = 0; i < distinct.size() && i < Shown; ++i) {
        if (i > 0)
            text += ", ";
        AppendUtf8(text, distinct[i]);
    }
    // The ellipsis depends on the count of distinct characters, so nine copies of one character
    // show no ellipsis.
    if (distinct.size() > Shown)
        text += ", ...";
    return text;
}

const char* EncodingName(TTextEncoding encoding)
{
    // Any encoding other than Utf8 is named Windows-1252.
    return encoding == TTextEncoding::Utf8 ? "UTF-8" : "Windows-1252";
}

}  // namespace

std::string HeadingText(int current, std::size_t count)
{
    // current is zero-based: current 1 of count 5 gives " question 2 of 5 ".
    if (current == -1)
        return " no questions ";
    return " question " + std::to_string(current + 1) + " of " + std::to_string(count) + " ";
}

std::string TitleText(const TFileName& path, bool anyQuestion)
{
    // A set without questions gets this title even when path is set.
    if (!anyQuestion)
        return " no file loaded";
    // The name without its folder.
    return path.Empty() ? " untitled" : " " + path.NamePart().Bytes();
}

std::string OutOfMemoryText(const char* what)
{
    // what "load the file" gives "Out of memory: could not load the file."
    return std::string("Out of memory: could not ") + what + ".";
}

// untitled: the load left the set without a name, which the box explains.
std::string IncompleteLoadText(const TFileName& path, int count, const TqmLoadResult& result, bool untitled)
{
    // Sentences come in a fixed order: the count read, the problem, cut lines, skipped lines, then
    // the untitled note; each follows the colon after one space.
    std::vector<std::string> sentences;
    sentences.push_back(count == 1 ? "1 question was read." : std::to_string(count) + " questions were read.");
    // Other statuses leave problem out even when it is set.
    if (result.status == TqmLoadStatus::Partial && !result.problem.empty())
        sentences.push_back(result.problem);
    if (result.cutLineCount > 0)
        sentences.push_back(CutLinesText(result));
    if (result.skippedLineCount > 0)
        sentences.push_back(SkippedInPartText(result));
    if (untitled)
        sentences.push_back("The set is untitled so that Save cannot overwrite the file with less; use Save as to keep "
                            "what was read.");
    std::string text = "Could not read all of " + Quoted(path) + ":";
    for (const std::string& sentence : sentences)
        text.append(" ").append(sentence);
    return text;
}

std::string UnreadText(const TFileName& path, const std::string& problem)
{
    // An empty problem ends the sentence with a period; otherwise it follows a colon.
    return "Could not read " + Quoted(path) + (problem.empty() ? "." : ": " + problem);
}

std::string SkippedLinesText(const TFileName& path, const TqmLoadResult& result)
{
    const bool one = result.skippedLineCount == 1;
    return std::to_string(result.skippedLineCount) + (one ? " non-empty line of " : " non-empty lines of ") +
           Quoted(path) + (one ? " is not a question (" : " are not questions (") +
           LineNumbers(result.skippedLines, result.skippedLineCount) + (one ? "); it was" : "); they were") +
           " left out and will not be written back when the set is saved.";
}

std::string ChangedOnDiskText(const TFileName& path)
{
    // Names only the file's name, in single quotes, where Quoted gives the full path in double
    // quotes.
    return "'" + path.NamePart().Bytes() + "' has been changed by another program since it was loaded. Overwrite it?";
}

QString Numbered(const char* text, int index)
{
    // text is read as Latin-1, and %1 becomes the one-based number: "Delete question %1" with
    // index 3 gives "Delete question 4".
    return QString::fromLatin1(text).arg(index + 1);
}

std::string NotUtf8Text(int index)
{
    return "Question " + std::to_string(index + 1) + " is not valid UTF-8, so the set cannot be shown as UTF-8.";
}

std::string DeleteQuestionsText(std::size_t count)
{
    return "Delete " + QuestionCountText(count) + "?";
}

std::string QuestionNumbersText(const std::vector<int>& indices)
{
    // Indices {3, 8} give "questions 4, 9"; 21 indices give the first 20 numbers, then ", ...". An
    // empty list gives "questions" alone.
    constexpr std::size_t Shown = 20;
    std::string text = indices.size() == 1 ? "question" : "questions";
    for (std::size_t i = 0; i < indices.size() && i < Shown; ++i)
        text += (i > 0 ? ", " : " ") + std::to_string(indices[i] + 1);
    if (indices.size() > Shown)
        text += ", ...";
    return text;
}

std::string RepairStepText(TTextRepair repair, std::size_t count)
{
    switch (repair) {
    case TTextRepair::Utf8ToWindows1252:
        return "transcode " + QuestionCountText(count) + " to Windows-1252";
    case TTextRepair::DoubleEncoding:
        return "undo the double encoding of " + QuestionCountText(count);
    case TTextRepair::HtmlEntities:
        return "decode the HTML entities of " + QuestionCountText(count);
    }
    // Reached only by a repair value outside the three cases, which gets a generic name.
    return "repair " + QuestionCountText(count);
}

std::string ConvertStepText(TTextEncoding encoding)
{
    return std::string("convert the set to ") + EncodingName(encoding);
}

std::string RepairLeftText(TTextRepair repair, const std::vector<int>& left, const std::u32string& characters)
{
    const std::string lacking = "Windows-1252 has no byte for " + CharactersText(characters) + ", so ";
    // An entity repair keeps the entities it cannot store and changes the rest, so the wording
    // differs from the other repairs, which leave the question unchanged.
    if (repair == TTextRepair::HtmlEntities)
        return lacking + "their HTML entities were left in " + QuestionNumbersText(left) + ".";
    return lacking + QuestionNumbersText(left) + (left.size() == 1 ? " was left as it is." : " were left as they are.");
}

std::string ConvertUnstorableText(int first, std::size_t count, const std::u32string& characters)
{
    std::string text = "Question " + std::to_string(first + 1) + " holds " + CharactersText(characters) +
                       ", which Windows-1252 has no byte for, so the set cannot be converted whole. Convert the rest "
                       "and leave ";
    // count 1 gives "that question"; count 3 gives "the 3 questions that hold such characters".
    text += count == 1 ? "that question" : "the " + QuestionCountText(count) + " that hold such characters";
    return text + " as they are?";
}

std::string ConvertLeftText(const std::vector<int>& left)
{
    std::string text = QuestionNumbersText(left);
    // QuestionNumbersText always begins with "question", so the first byte exists and becoming 'Q'
    // starts the sentence.
    text[0] = 'Q';
    return text + (left.size() == 1 ? " was left as it is: it holds" : " were left as they are: they hold") +
           " characters Windows-1252 has no byte for.";
}
