// The question list's edits of the set: one text of a question in place, and
// the whole set in another order.
#include <algorithm>
#include <new>
#include <numeric>

#include <QUndoStack>

#include "TriviaDocument.h"
#include "TriviaDocumentScopes.h"
#include "TriviaHistory.h"

namespace {

bool HasLineBreak(std::string_view bytes)
{
    return bytes.find_first_of("\r\n") != std::string_view::npos;
}

const char* FieldName(TTriviaDocument::TQuestionField field)
{
    switch (field) {
    case TTriviaDocument::TQuestionField::Category:
        return "the category";
    case TTriviaDocument::TQuestionField::FullAnswer:
        return "the full answer";
    case TTriviaDocument::TQuestionField::Message:
        return "the message";
    }
    return "a text";
}

// The question with text as its field; the other texts as they were.
TqmTriviaQuestion WithText(const TqmTriviaQuestion& stored, TTriviaDocument::TQuestionField field,
                           std::string_view text)
{
    TqmTriviaQuestion edited(stored);
    switch (field) {
    case TTriviaDocument::TQuestionField::Category:
        edited.SetCategory(text);
        break;
    case TTriviaDocument::TQuestionField::Message:
        edited.SetMessage(text);
        break;
    case TTriviaDocument::TQuestionField::FullAnswer: {
        std::vector<std::string_view> answers(stored.Answers().begin(), stored.Answers().end());
        if (answers.empty())
            answers.push_back(text);
        else
            answers.front() = text;
        edited.Assign(TqmQuestionParts{stored.Category(), stored.Question(), answers, stored.Message()});
        break;
    }
    }
    return edited;
}

// Whether order names each of count questions once.
bool IsOrderOf(const std::vector<int>& order, std::size_t count)
{
    if (order.size() != count)
        return false;
    std::vector<bool> seen(count);
    for (const int i : order) {
        if (i < 0 || static_cast<std::size_t>(i) >= count || seen[static_cast<std::size_t>(i)])
            return false;
        seen[static_cast<std::size_t>(i)] = true;
    }
    return true;
}

}  // namespace

bool TTriviaDocument::EditQuestionText(int index, TQuestionField field, const std::string& bytes)
{
    return WholeSetCommand("edit the question", [&] {
        std::vector<int> indices = ValidIndices({index});
        if (indices.empty() || HasLineBreak(bytes) ||
            (field == TQuestionField::FullAnswer && TrimView(bytes).empty())) {
            view_.Beep();
            return false;
        }
        indices = CommitKeeping(std::move(indices));
        if (indices.empty())
            return false;
        const int at = indices.front();
        const TqmTriviaQuestion& stored = *questions_[static_cast<std::size_t>(at)];
        std::vector<TqmTriviaQuestion> edited;
        edited.push_back(WithText(stored, field, bytes));
        if (SameTexts(edited.front(), stored))
            return true;
        const QString text =
            QString::fromStdString(std::string("edit ") + FieldName(field) + " of question " + std::to_string(at + 1));
        modified_ = true;
        QuestionsTouched();
        // The step exchanges the texts and shows the current question again,
        // so that the window's fields follow an edit of the question they show.
        Push(std::make_unique<TTextsChange>(SetAccess(), text, std::move(indices), std::move(edited)));
        return true;
    });
}

bool TTriviaDocument::ReorderQuestions(std::vector<int> order)
{
    return WholeSetCommand("reorder the set", [&] {
        if (!IsOrderOf(order, questions_.size())) {
            view_.Beep();
            return false;
        }
        // A fresh question the commit drops leaves the order too.
        order = CommitKeeping(std::move(order));
        std::vector<int> same(order.size());
        std::iota(same.begin(), same.end(), 0);
        if (order == same)
            return true;
        modified_ = true;
        QuestionsTouched();
        Push(std::make_unique<TQuestionsReorder>(SetAccess(), QStringLiteral("reorder the set"), std::move(order)));
        return true;
    });
}
