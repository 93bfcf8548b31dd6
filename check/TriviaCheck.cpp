// The findings of one file.
#include "TriviaCheck.h"

#include <new>
#include <utility>

std::size_t TqmFileCheck::ProblemCount() const
{
    return notQuestions.count + cutLines.count + beyondLimit.count + duplicates.size() + incompatible.size() +
           (saveRefusal.empty() ? 0 : 1);
}

namespace {

void ReadLines(TqmTriviaScanner& scanner, TqmFileCheck& check)
{
    constexpr auto QuestionLimit = static_cast<std::size_t>(MaxTriviaQuestions);
    for (TqmScannedLine line; scanner.Next(line); line = {}) {
        if (line.cut)
            check.cutLines.Add(line.lineNumber);
        if (line.kind == TqmScannedLine::TKind::NotQuestion) {
            check.notQuestions.Add(line.lineNumber);
        } else if (line.kind == TqmScannedLine::TKind::Question) {
            // The editor's load stops at the first question past the limit.
            if (check.questions.size() < QuestionLimit) {
                check.questions.push_back(std::move(line.question));
                check.questionLines.push_back(line.lineNumber);
            } else {
                check.beyondLimit.Add(line.lineNumber);
            }
        }
    }
}

void FindDuplicates(TqmFileCheck& check)
{
    for (const std::vector<int>& group : DuplicateGroups(FirstOfDuplicates(check.questions))) {
        std::vector<std::size_t>& lines = check.duplicates.emplace_back();
        lines.reserve(group.size());
        for (const int index : group)
            lines.push_back(check.questionLines[static_cast<std::size_t>(index)]);
    }
}

void FindIncompatible(TqmFileCheck& check)
{
    for (std::size_t i = 0; i < check.questions.size(); ++i) {
        const TqmJorvexReasons reasons = JorvexReasons(*check.questions[i]);
        if (!reasons.Compatible())
            check.incompatible.push_back({check.questionLines[i], reasons});
    }
}

void FindSaveRefusal(TqmFileCheck& check)
{
    std::size_t refused = 0;
    check.saveRefusal = TriviaSaveRefusal(check.questions, &refused);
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
    if (!scanner.Opened()) {
        check.readProblem = scanner.Problem();
        return check;
    }
    check.opened = true;
    ReadLines(scanner, check);
    check.extended = scanner.Extended();
    if (scanner.Failed())
        check.readProblem = scanner.Problem();

    FindDuplicates(check);
    if (options.jorvex)
        FindIncompatible(check);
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
