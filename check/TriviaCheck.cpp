// The findings of one file.
#include "TriviaCheck.h"

#include <new>
#include <utility>

#include "TriviaRepair.h"
#include "TriviaSimilar.h"

// The three line samples add their own count, each entry of the other lists adds one, and a
// non-empty saveRefusal adds one more; statistics and readProblem add nothing.
std::size_t TqmFileCheck::ProblemCount() const
{
    return notQuestions.count + cutLines.count + beyondLimit.count + duplicates.size() + similar.size() +
           sameAsEarlier.size() + similarToEarlier.size() + incompatible.size() + utf8InWindows1252.size() +
           doubleEncoded.size() + htmlEntities.size() + misspellings.size() + (saveRefusal.empty() ? 0 : 1);
}

namespace {

void ReadLines(TqmTriviaScanner& scanner, TqmFileCheck& check)
{
    constexpr auto QuestionLimit = static_cast<std::size_t>(MaxTriviaQuestions);
    // Assigning {} before each Next clears the question moved out of the previous line, so no
    // field carries over from one line to the next.
    for (TqmScannedLine line; scanner.Next(line); line = {}) {
        // A cut line is recorded here and still classified below, so the same line can also be a
        // question or a line that made no question.
        if (line.cut)
            check.cutLines.Add(line.lineNumber);
        if (line.kind == TqmScannedLine::TKind::NotQuestion) {
            check.notQuestions.Add(line.lineNumber);
        } else if (line.kind == TqmScannedLine::TKind::Question) {
            // The editor's load stops at the first question past the limit.
            if (check.questions.size() < QuestionLimit) {
                // questions and questionLines grow together, so index i of one always gives the
                // line of the other; every Find step below relies on this.
                check.questions.push_back(std::move(line.question));
                check.questionLines.push_back(line.lineNumber);
            } else {
                // Questions past the limit are still scanned to the end of the file, so every such
                // line is counted.
                check.beyondLimit.Add(line.lineNumber);
            }
        }
    }
}

void FindDuplicates(TqmFileCheck& check)
{
    // Each group holds question indexes, turned here into file lines: a group {0, 4} with
    // questionLines {3, 5, 7, 8, 9} becomes {3, 9}.
    for (const std::vector<int>& group : DuplicateGroups(FirstOfDuplicates(check.questions))) {
        std::vector<std::size_t>& lines = check.duplicates.emplace_back();
        lines.reserve(group.size());
        for (const int index : group)
            lines.push_back(check.questionLines[static_cast<std::size_t>(index)]);
    }
}

// Returns the search's result for the statistics.
TqmSimilarResult FindSimilar(TqmFileCheck& check, double threshold)
{
    TqmSimilarOptions options;
    options.threshold = threshold;
    TqmSimilarResult result = FindSimilarQuestions(check.questions, options);
    // firstSimilar[i] is the index of an earlier similar question, or negative when there is none;
    // score shares its index. For example, firstSimilar {-1, 0} adds one entry, for question 1
    // against the line of question 0.
    for (std::size_t i = 0; i < result.firstSimilar.size(); ++i) {
        const int earlier = result.firstSimilar[i];
        if (earlier >= 0)
            check.similar.push_back(
                {check.questionLines[i], check.questionLines[static_cast<std::size_t>(earlier)], result.score[i]});
    }
    return result;
}

void FindIncompatible(TqmFileCheck& check)
{
    for (std::size_t i = 0; i < check.questions.size(); ++i) {
        const TqmJorvexReasons reasons = JorvexReasons(*check.questions[i]);
        if (!reasons.Compatible())
            check.incompatible.push_back({check.questionLines[i], reasons});
    }
}

// As the question list finds it, in the encoding the editor would read the set in.
void FindGarbledText(TqmFileCheck& check)
{
    for (std::size_t i = 0; i < check.questions.size(); ++i) {
        const TqmTriviaQuestion& q = *check.questions[i];
        // This depends on check.encoding, so DetectEncoding must run before it, as CheckFile does.
        const TTextFlaws flaws = FindTextFlaws(q, check.encoding);
        if (!flaws.Any())
            continue;
        const std::size_t line = check.questionLines[i];
        // The three flaws are tested separately, so one question can appear in up to three lists.
        if (flaws.Has(TTextFlaw::Utf8InWindows1252))
            check.utf8InWindows1252.push_back(line);
        if (flaws.Has(TTextFlaw::DoubleEncoded))
            check.doubleEncoded.push_back({line, FirstWordAbove127(q)});
        if (flaws.Has(TTextFlaw::HtmlEntity))
            check.htmlEntities.push_back({line, FirstHtmlEntity(q)});
    }
}

void FindSaveRefusal(TqmFileCheck& check)
{
    std::size_t refused = 0;
    check.saveRefusal = TriviaSaveRefusal(check.questions, &refused);
    // A refused index at or past the end names no single question, so saveRefusalLine keeps its 0.
    if (!check.saveRefusal.empty() && refused < check.questions.size())
        check.saveRefusalLine = check.questionLines[refused];
}

TqmFileCheck CheckFile(const TFileName& fileName, const TqmCheckOptions& options)
{
    TqmFileCheck check;
    check.fileName = fileName;
    TqmTriviaScanner scanner(fileName);
    if (!scanner.Exists()) {
        check.readProblem = "There is no such file.";
        return check;
    }
    // opened becomes true only after both tests, so a missing or unopenable file reports nothing
    // but readProblem.
    if (!scanner.Opened()) {
        check.readProblem = scanner.Problem();
        return check;
    }
    check.opened = true;
    ReadLines(scanner, check);
    check.extended = scanner.Extended();
    // A read that fails partway keeps the questions read so far, and the checks below still run on
    // them.
    if (scanner.Failed())
        check.readProblem = scanner.Problem();
    check.encoding = DetectEncoding(check.questions);

    FindDuplicates(check);
    // similar holds a result only when the option is on, so statistics get a null result
    // otherwise.
    std::optional<TqmSimilarResult> similar;
    if (options.similar > 0)
        similar = FindSimilar(check, options.similar);
    if (options.stats)
        check.statistics = ComputeStatistics(check.questions, similar ? &*similar : nullptr);
    if (options.jorvex)
        FindIncompatible(check);
    // Runs after DetectEncoding, and so does FindMisspellings, because both read the text in the
    // detected encoding.
    FindGarbledText(check);
    if (options.speller)
        FindMisspellings(check, *options.speller);
    FindSaveRefusal(check);
    return check;
}

}  // namespace

TqmFileCheck CheckTriviaFile(const TFileName& fileName, const TqmCheckOptions& options)
{
    try {
        return CheckFile(fileName, options);
    } catch (const std::bad_alloc&) {
        // The check and its questions are gone by now, so there is memory
        // again for the report and the next file.
        return OutOfMemoryCheck(fileName);
    }
}

TqmFileCheck OutOfMemoryCheck(const TFileName& fileName)
{
    TqmFileCheck check;
    check.fileName = fileName;
    check.outOfMemory = true;
    check.readProblem = "There was not enough memory to check the whole file.";
    return check;
}

void TqmEarlierFiles::CompareAndRemember(TqmFileCheck& check, const TqmCheckOptions& options)
{
    // Files that could not be opened, and checks that ran out of memory, are neither compared nor
    // remembered.
    if (!check.opened || check.outOfMemory)
        return;
    check.comparedWithEarlier = true;
    std::vector<std::string> keys;
    keys.reserve(check.questions.size());
    for (const auto& q : check.questions)
        keys.push_back(DuplicateKey(q->Question()));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // An exact match of DuplicateKey finds the first remembered question with that key.
        const auto found = firstOfKey_.find(keys[i]);
        if (found != firstOfKey_.end()) {
            const TqmRemembered& where = where_[found->second];
            check.sameAsEarlier.push_back({check.questionLines[i], files_[where.file], where.line, 0});
        }
    }
    // Both lists are joined into one, so result indexes count the remembered keys first. With 100
    // remembered keys, this file's third question is at index 102, and any earlier index below 100
    // picks an entry of where_.
    if (options.similar > 0 && !keys_.empty()) {
        // The remembered questions first, then this file's, each of which is
        // looked up among the remembered ones only.
        std::vector<std::string_view> texts(keys_.begin(), keys_.end());
        texts.insert(texts.end(), keys.begin(), keys.end());
        TqmSimilarOptions similar;
        similar.threshold = options.similar;
        similar.searchFrom = keys_.size();
        similar.partnersBefore = keys_.size();
        const TqmSimilarResult result = FindSimilarTexts(texts, similar);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const int earlier = result.firstSimilar[keys_.size() + i];
            if (earlier < 0)
                continue;
            const TqmRemembered& where = where_[static_cast<std::size_t>(earlier)];
            check.similarToEarlier.push_back(
                {check.questionLines[i], files_[where.file], where.line, result.score[keys_.size() + i]});
        }
    }
    // The file is added only after the comparison, so a match always names an earlier file; this
    // file's index is files_.size() - 1.
    files_.push_back(check.fileName);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Only the first question with each key is remembered, whether it repeats within this file
        // or an earlier one, so later matches point to that first file and line.
        if (firstOfKey_.contains(keys[i]))
            continue;
        keys_.push_back(std::move(keys[i]));
        where_.push_back({files_.size() - 1, check.questionLines[i]});
        // The map's key views keys_.back(), not keys[i], which was moved from; growing the deque
        // leaves earlier strings where they are.
        firstOfKey_.emplace(keys_.back(), keys_.size() - 1);
    }
}
