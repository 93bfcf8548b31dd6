// Text and JSON forms of a file's findings.
#include "CheckReport.h"

#include <QFile>
#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "TriviaEncoding.h"

namespace {

// Chooses the noun by count: 1 gives "1 question", while 0 and 2 give "0 questions" and "2
// questions".
std::string Counted(std::size_t count, const std::string& one, const std::string& many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Joins with ", ": {3, 7, 12} gives "3, 7, 12"; an empty list gives an empty string.
std::string LineList(const std::vector<std::size_t>& lines)
{
    std::string text;
    for (const std::size_t line : lines) {
        if (!text.empty())
            text += ", ";
        text += std::to_string(line);
    }
    return text;
}

// Any other byte becomes four characters with lowercase hex, high nibble first: 0xE9 gives "\xe9"
// and 0x1B gives "\x1b".
void AppendEscapedByte(std::string& text, unsigned char byte)
{
    static constexpr char HexDigits[] = "0123456789abcdef";
    if (byte == '\r') {
        text += "\\r";
    } else if (byte == '\n') {
        text += "\\n";
    } else {
        text += "\\x";
        text += HexDigits[byte >> 4];
        text += HexDigits[byte & 0xF];
    }
}

// Tests a decoded code point, not a byte: C0 is 0x00–0x1F and DEL plus C1 is 0x7F–0x9F. U+0085 is
// two UTF-8 bytes, so ShownName turns it into "\xc2\x85".
bool IsControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// A file name as a terminal may show it: each byte of a control character
// (C0, DEL or C1) and each byte that is no part of UTF-8 becomes \xHH (CR and
// LF \r and \n), and a backslash is doubled, so that the text reads back to
// the exact bytes. Every other character stays as it is.
std::string ShownName(const std::string& bytes)
{
    std::string text;
    for (std::size_t at = 0; at < bytes.size();) {
        char32_t c = 0;
        // A length of 0 marks bytes that do not start valid UTF-8. The step is then forced to 1,
        // so the loop still advances and escapes just that byte.
        const std::size_t length = DecodeUtf8(bytes, at, c);
        const std::size_t step = std::max<std::size_t>(length, 1);
        // "a", a tab, then "b" gives "a\x09b"; a valid "é" is copied unchanged.
        if (length == 0 || IsControl(c)) {
            for (std::size_t i = at; i < at + step; ++i)
                AppendEscapedByte(text, static_cast<unsigned char>(bytes[i]));
        } else if (c == '\\') {
            text += "\\\\";
        } else {
            text.append(bytes, at, length);
        }
        at += step;
    }
    return text;
}

// Writes "file:line: message" lines (or "file: message" for line 0).
class TqmTextReport {
public:
    // The name is escaped once, here, and then prefixed to every line the report adds.
    explicit TqmTextReport(const TFileName& fileName) : fileName_(ShownName(fileName.Bytes())) {}

    void Add(std::size_t line, const std::string& message)
    {
        text_ += fileName_;
        if (line > 0) {
            text_ += ':';
            text_ += std::to_string(line);
        }
        text_ += ": ";
        text_ += message;
        text_ += '\n';
    }

    // The lines shown, then how many more there are.
    void AddSample(const TqmLineSample& sample, const std::string& message, const std::string& moreOne,
                   const std::string& moreMany)
    {
        // sample.lines holds only the lines chosen for display and sample.count the total. With
        // count 12 and 10 lines listed, a file-level "and 2 more lines that are not questions"
        // follows.
        for (const std::size_t line : sample.lines)
            Add(line, message);
        if (sample.count > sample.lines.size())
            Add(0, "and " + Counted(sample.count - sample.lines.size(), moreOne, moreMany));
    }

    const std::string& Text() const { return text_; }

private:
    const std::string fileName_;
    std::string text_;
};

// A score as the report shows it: two decimals.
std::string ScoreText(float score)
{
    // With "%.2f", 0.9134 is shown as "0.91".
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(score));
    return text;
}

// The number of decimals comes from the caller: DecimalText(12.345, 1) gives "12.3".
std::string DecimalText(double value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

void AddStatistics(TqmTextReport& report, const TqmSetStatistics& stats)
{
    // Each category name is escaped like a file name, giving text such as "3 categories: history
    // 10, science 4, art 2".
    std::string categories = Counted(stats.categories.size(), "category", "categories");
    for (std::size_t i = 0; i < stats.categories.size(); ++i)
        categories += (i == 0 ? ": " : ", ") + ShownName(stats.categories[i].name) + " " +
                      std::to_string(stats.categories[i].count);
    report.Add(0, Counted(stats.questions, "question", "questions") + " in " + categories);
    std::string histogram;
    // Bars are labelled 1, 2, … except the last, which reads "more". A histogram {5, 9, 3, 1}
    // gives "1: 5, 2: 9, 3: 3, more: 1"; a single-bar histogram shows only "more".
    for (std::size_t bar = 0; bar < stats.answerHistogram.size(); ++bar)
        histogram += (bar == 0 ? "" : ", ") +
                     (bar + 1 < stats.answerHistogram.size() ? std::to_string(bar + 1) : std::string("more")) + ": " +
                     std::to_string(stats.answerHistogram[bar]);
    report.Add(0, "answers per question: min " + std::to_string(stats.answersMin) + ", mean " +
                      DecimalText(stats.answersMean, 2) + ", max " + std::to_string(stats.answersMax) + "; " +
                      histogram);
    report.Add(0, "question length in bytes: min " + std::to_string(stats.lengthMin) + ", median " +
                      std::to_string(stats.lengthMedian) + ", mean " + DecimalText(stats.lengthMean, 1) + ", max " +
                      std::to_string(stats.lengthMax));
    // The guard keeps an empty set from dividing by zero and shows 0.0%. For 45 compatible of 60
    // the share is 75.0.
    const double share =
        stats.questions > 0 ? 100.0 * static_cast<double>(stats.jorvexCompatible) / static_cast<double>(stats.questions)
                            : 0.0;
    report.Add(0, "Jorvex compatible: " + std::to_string(stats.jorvexCompatible) + " of " +
                      std::to_string(stats.questions) + " (" + DecimalText(share, 1) + "%)");
    report.Add(0, "duplicates: " + Counted(stats.duplicateGroups, "group", "groups") + ", " +
                      Counted(stats.duplicateRepeats, "repeat", "repeats"));
    // The line appears only when similarity was computed for the statistics; the UTF-8 count below
    // is always written.
    if (stats.similarQuestions)
        report.Add(0, "similar to an earlier question: " + Counted(*stats.similarQuestions, "question", "questions"));
    report.Add(0, "not valid UTF-8: " + Counted(stats.notUtf8, "question", "questions"));
}

// Findings are grouped by kind, in this order, not merged by line number.
void AddGarbledText(TqmTextReport& report, const TqmFileCheck& check)
{
    for (const std::size_t line : check.utf8InWindows1252)
        report.Add(line, "UTF-8 text in a Windows-1252 set");
    // The word is UTF-8, or it would not be double-encoded; controls in it are escaped as in names.
    for (const TqmGarbledLine& garbled : check.doubleEncoded)
        report.Add(garbled.line, "double-encoded text (\"" + ShownName(garbled.found) + "\")");
    for (const TqmGarbledLine& garbled : check.htmlEntities)
        report.Add(garbled.line, "HTML entity \"" + garbled.found + "\"");
}

// Computed once from the limits, for the messages CheckText builds.
const std::string LimitText = std::to_string(MaxTriviaQuestions);
const std::string LineBytesText = std::to_string(MaxLineBytes);

}  // namespace

std::string CheckText(const TqmFileCheck& check)
{
    TqmTextReport report(check.fileName);
    // An out-of-memory check reports only this line and skips even the final problem count.
    if (check.outOfMemory) {
        report.Add(0, "out of memory: " + check.readProblem);
        return report.Text();
    }
    // A file that could not be opened gives a single line with the reason.
    if (!check.opened) {
        report.Add(0, "cannot be read: " + check.readProblem);
        return report.Text();
    }
    // The first line names the variant and the count read, for example "plain variant, 40
    // questions read".
    report.Add(0, std::string(check.extended ? "extended" : "plain") + " variant, " +
                      Counted(check.questions.size(), "question", "questions") + " read");
    report.AddSample(check.notQuestions, "not a question", "more line that is not a question",
                     "more lines that are not questions");
    report.AddSample(check.cutLines,
                     "longer than " + LineBytesText + " bytes: cut there, the rest read as a line of its own",
                     "more line cut", "more lines cut");
    report.AddSample(check.beyondLimit, "a question beyond the limit of " + LimitText + ": not read",
                     "more question beyond the limit", "more questions beyond the limit");
    for (const std::vector<std::size_t>& group : check.duplicates)
        report.Add(group.front(), "the same question on lines " + LineList(group));
    for (const TqmSimilarLine& similar : check.similar)
        report.Add(similar.line,
                   "similar to line " + std::to_string(similar.earlierLine) + " (" + ScoreText(similar.score) + ")");
    for (const TqmEarlierFileMatch& same : check.sameAsEarlier)
        report.Add(same.line, "the same question as " + ShownName(same.earlierFile.Bytes()) + ":" +
                                  std::to_string(same.earlierLine));
    for (const TqmEarlierFileMatch& similar : check.similarToEarlier)
        report.Add(similar.line, "similar to " + ShownName(similar.earlierFile.Bytes()) + ":" +
                                     std::to_string(similar.earlierLine) + " (" + ScoreText(similar.score) + ")");
    for (const TqmIncompatibleQuestion& question : check.incompatible)
        report.Add(question.line, "not Jorvex compatible: " + question.reasons.Text());
    AddGarbledText(report, check);
    for (const TqmMisspelling& misspelling : check.misspellings)
        report.Add(misspelling.line, MisspellingText(misspelling));
    // saveRefusalLine 0 makes this a file-level line through Add.
    if (!check.saveRefusal.empty())
        report.Add(check.saveRefusalLine, "saving would be refused: " + check.saveRefusal);
    // A file that was opened but stopped partway keeps the findings from the part read, and its
    // reason follows them.
    if (check.Unreadable())
        report.Add(0, "reading stopped early: " + check.readProblem);
    if (check.statistics)
        AddStatistics(report, *check.statistics);
    const std::size_t problems = check.ProblemCount();
    // The last line always states the total, for example "no problems found" or "3 problems
    // found".
    report.Add(0, problems == 0 ? "no problems found" : Counted(problems, "problem", "problems") + " found");
    return report.Text();
}

namespace {

// QString::fromStdString reads the bytes as UTF-8.
QString JsonText(const std::string& text)
{
    return QString::fromStdString(text);
}

// Lines go in as qint64 because QJsonArray takes no size_t.
QJsonArray LineArray(const std::vector<std::size_t>& lines)
{
    QJsonArray array;
    for (const std::size_t line : lines)
        array.append(static_cast<qint64>(line));
    return array;
}

// The same sample as in the text form, for example {"count": 12, "lines": [3, 8, …]}, from which a
// reader can tell how many were left out.
QJsonObject SampleJson(const TqmLineSample& sample)
{
    return {{"count", static_cast<qint64>(sample.count)}, {"lines", LineArray(sample.lines)}};
}

QJsonValue LineOrNull(std::size_t line)
{
    return line > 0 ? QJsonValue(static_cast<qint64>(line)) : QJsonValue();
}

// Converted with Qt's local file-name decoding, not as UTF-8.
QString NameJson(const TFileName& name)
{
    return QFile::decodeName(QByteArray::fromStdString(name.Bytes()));
}

// Widens to double and rounds to four decimals, which hides float noise: 0.87654 becomes
// round(8765.4) / 10000 = 0.8765.
double ScoreJson(float score)
{
    return std::round(static_cast<double>(score) * 10000) / 10000;
}

QJsonArray SimilarJson(const std::vector<TqmSimilarLine>& lines)
{
    QJsonArray array;
    for (const TqmSimilarLine& similar : lines)
        array.append(QJsonObject{{"line", static_cast<qint64>(similar.line)},
                                 {"earlierLine", static_cast<qint64>(similar.earlierLine)},
                                 {"score", ScoreJson(similar.score)}});
    return array;
}

// Exact matches pass scored false and carry no "score" key; similar matches carry one.
QJsonArray EarlierFileJson(const std::vector<TqmEarlierFileMatch>& matches, bool scored)
{
    QJsonArray array;
    for (const TqmEarlierFileMatch& match : matches) {
        QJsonObject object{{"line", static_cast<qint64>(match.line)},
                           {"earlierFile", NameJson(match.earlierFile)},
                           {"earlierLine", static_cast<qint64>(match.earlierLine)}};
        if (scored)
            object.insert("score", ScoreJson(match.score));
        array.append(object);
    }
    return array;
}

QJsonObject StatisticsJson(const TqmSetStatistics& stats)
{
    QJsonArray categories;
    for (const TqmCategoryCount& category : stats.categories)
        categories.append(
            QJsonObject{{"name", JsonText(category.name)}, {"count", static_cast<qint64>(category.count)}});
    QJsonArray histogram;
    for (const std::size_t count : stats.answerHistogram)
        histogram.append(static_cast<qint64>(count));
    // "similarQuestions" is null when similarity was not computed, unlike the text form, which
    // leaves that line out.
    return {
        {"questions", static_cast<qint64>(stats.questions)},
        {"categories", categories},
        {"answers", QJsonObject{{"min", stats.answersMin},
                                {"mean", stats.answersMean},
                                {"max", stats.answersMax},
                                {"histogram", histogram}}},
        {"questionBytes", QJsonObject{{"min", static_cast<qint64>(stats.lengthMin)},
                                      {"median", static_cast<qint64>(stats.lengthMedian)},
                                      {"mean", stats.lengthMean},
                                      {"max", static_cast<qint64>(stats.lengthMax)}}},
        {"jorvexCompatible", static_cast<qint64>(stats.jorvexCompatible)},
        {"duplicates", QJsonObject{{"groups", static_cast<qint64>(stats.duplicateGroups)},
                                   {"repeats", static_cast<qint64>(stats.duplicateRepeats)}}},
        {"similarQuestions",
         stats.similarQuestions ? QJsonValue(static_cast<qint64>(*stats.similarQuestions)) : QJsonValue()},
        {"notUtf8", static_cast<qint64>(stats.notUtf8)},
    };
}

// The key of the found text differs by kind: "text" for double encoding, "entity" for HTML
// entities.
QJsonArray GarbledJson(const std::vector<TqmGarbledLine>& lines, const char* key)
{
    QJsonArray array;
    for (const TqmGarbledLine& garbled : lines)
        array.append(QJsonObject{{"line", static_cast<qint64>(garbled.line)}, {key, JsonText(garbled.found)}});
    return array;
}

void InsertGarbledText(QJsonObject& json, const TqmFileCheck& check)
{
    json.insert("utf8InWindows1252", LineArray(check.utf8InWindows1252));
    json.insert("doubleEncoded", GarbledJson(check.doubleEncoded, "text"));
    json.insert("htmlEntity", GarbledJson(check.htmlEntities, "entity"));
}

}  // namespace

QJsonObject CheckJson(const TqmFileCheck& check, const TqmCheckOptions& options)
{
    QJsonArray duplicates;
    for (const std::vector<std::size_t>& group : check.duplicates)
        duplicates.append(LineArray(group));
    QJsonArray incompatible;
    for (const TqmIncompatibleQuestion& question : check.incompatible) {
        QJsonArray reasons;
        for (const std::string& reason : question.reasons.Reasons())
            reasons.append(JsonText(reason));
        incompatible.append(QJsonObject{{"line", static_cast<qint64>(question.line)}, {"reasons", reasons}});
    }
    QJsonValue refusal;
    if (!check.saveRefusal.empty())
        refusal = QJsonObject{{"line", LineOrNull(check.saveRefusalLine)}, {"reason", JsonText(check.saveRefusal)}};
    // "variant" stays null for a file that was not opened.
    QJsonValue variant;
    if (check.opened)
        variant = check.extended ? "extended" : "plain";

    // "error", "variant" and "saveRefused" are always present and may be null, while the optional
    // sections below are added only when they apply.
    QJsonObject json{
        {"file", NameJson(check.fileName)},
        {"error", check.Unreadable() ? QJsonValue(JsonText(check.readProblem)) : QJsonValue()},
        {"variant", variant},
        {"questions", static_cast<qint64>(check.questions.size())},
        {"notQuestions", SampleJson(check.notQuestions)},
        {"cutLines", SampleJson(check.cutLines)},
        {"beyondLimit", SampleJson(check.beyondLimit)},
        {"duplicates", duplicates},
        {"notJorvexCompatible", incompatible},
        {"saveRefused", refusal},
        {"problems", static_cast<qint64>(check.ProblemCount())},
    };
    InsertGarbledText(json, check);
    // The similarity lists appear only when options.similar is positive. "similarToEarlier" also
    // needs the file to have been compared with earlier files.
    if (options.similar > 0)
        json.insert("similar", SimilarJson(check.similar));
    if (check.comparedWithEarlier) {
        json.insert("sameAsEarlier", EarlierFileJson(check.sameAsEarlier, false));
        if (options.similar > 0)
            json.insert("similarToEarlier", EarlierFileJson(check.similarToEarlier, true));
    }
    if (options.speller)
        json.insert("spelling", MisspellingsJson(check.misspellings));
    if (check.statistics)
        json.insert("statistics", StatisticsJson(*check.statistics));
    // The readable name shows a byte that is not UTF-8 as U+FFFD; its bytes tell the file apart.
    if (!IsValidUtf8(check.fileName.Bytes()))
        json.insert("nameHex", QString::fromLatin1(QByteArray::fromStdString(check.fileName.Bytes()).toHex()));
    return json;
}

// An incomplete read gives 2 even when problems were also found, and any problem gives 1.
int CheckStatus(const TqmFileCheck& check)
{
    if (check.Unreadable())
        return 2;
    return check.ProblemCount() > 0 ? 1 : 0;
}
