// The repairs of text garbled by an encoding, and the conversions of the
// whole set to another encoding: many questions' new texts as one step.
#include <algorithm>
#include <numeric>

#include <QString>

#include "TriviaDocument.h"
#include "TriviaDocumentScopes.h"
#include "TriviaHistory.h"
#include "TriviaMessages.h"

namespace {

bool HasByteAbove127(std::string_view bytes)
{
    // The cast matters where char is signed: there, bytes above 127 read as negative and would
    // never pass the test.
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) > 127; });
}

// Texts of ASCII alone read the same in every encoding.
bool HasByteAbove127(const TqmTriviaQuestion& q)
{
    return HasByteAbove127(q.DelimitedBytes()) || HasByteAbove127(q.Message());
}

}  // namespace

bool TTriviaDocument::RepairText(TTextRepair repair, std::vector<int> indices)
{
    // Indices are checked, the fields committed, each flawed question repaired on a copy, and all
    // changed texts pushed as one undoable step.
    return WholeSetCommand("repair the text", [&] {
        indices = ValidIndices(std::move(indices));
        if (indices.empty()) {
            view_.Beep();
            return false;
        }
        // Work goes on over the list CommitKeeping returns, not the one passed.
        indices = CommitKeeping(std::move(indices));
        std::vector<int> changed;
        std::vector<TqmTriviaQuestion> texts;
        std::vector<int> left;
        std::u32string refused;
        for (const int i : indices) {
            const TqmTriviaQuestion& stored = *questions_[static_cast<std::size_t>(i)];
            // Only questions whose flaws include the one this repair targets are tried.
            if (!FindTextFlaws(stored, encoding_).Has(FlawRepaired(repair)))
                continue;
            TqmTriviaQuestion repaired(stored);
            std::u32string lacking;
            // A repair can change a question and still report characters it could not store, so
            // one question can be both changed and left.
            if (RepairQuestion(repaired, repair, encoding_, &lacking)) {
                changed.push_back(i);
                texts.push_back(std::move(repaired));
            }
            if (!lacking.empty()) {
                left.push_back(i);
                refused += lacking;
            }
        }
        const bool done = !changed.empty();
        if (done) {
            const QString text = QString::fromStdString(RepairStepText(repair, changed.size()));
            // The set is marked modified and the questions touched before Push, which runs the
            // step's redo.
            modified_ = true;
            QuestionsTouched();
            // The redo exchanges the texts, which cannot fail, and shows the current question.
            Push(std::make_unique<TTextsChange>(SetAccess(), text, std::move(changed), std::move(texts)));
        }
        // Left questions are reported in a box instead of a beep; a beep comes only when nothing
        // changed and nothing was left.
        if (!left.empty())
            view_.ShowInformation(RepairLeftText(repair, left, refused));
        else if (!done)
            view_.Beep();
        return done;
    });
}

bool TTriviaDocument::ConvertSet(TTextEncoding encoding)
{
    return WholeSetCommand("convert the set", [&] {
        // An empty set has nothing to convert: choosing its reading is enough.
        if (encoding == encoding_ || questions_.empty()) {
            view_.Beep();
            return false;
        }
        // The fields' typing is stored as the set reads now.
        std::vector<int> all(questions_.size());
        std::iota(all.begin(), all.end(), 0);
        // The commit's result is unused: every question is read again from questions_ below.
        CommitKeeping(std::move(all));
        std::vector<int> changed;
        std::vector<TqmTriviaQuestion> texts;
        std::vector<int> left;
        std::u32string firstLacking;
        for (std::size_t i = 0; i < questions_.size(); ++i) {
            const TqmTriviaQuestion& stored = *questions_[i];
            // Questions of ASCII alone stay out of changed, since they read the same in both
            // encodings.
            if (!HasByteAbove127(stored))
                continue;
            TqmTriviaQuestion converted(stored);
            std::u32string lacking;
            TranscodeQuestion(converted, encoding_, encoding, &lacking);
            // Unlike a repair, a question with any character lacking in the target is left whole.
            // Only the first such question's characters are kept, as the box names that question
            // alone.
            if (!lacking.empty()) {
                if (left.empty())
                    firstLacking = lacking;
                left.push_back(static_cast<int>(i));
                continue;
            }
            changed.push_back(static_cast<int>(i));
            texts.push_back(std::move(converted));
        }
        // Declining returns false with nothing pushed, though the fields were already committed
        // above.
        if (!left.empty() && !view_.Confirm(ConvertUnstorableText(left.front(), left.size(), firstLacking)))
            return false;
        modified_ = true;
        QuestionsTouched();
        // The step is pushed even when changed is empty, since it also carries the old and new
        // encoding.
        Push(std::make_unique<TEncodingChange>(SetAccess(), QString::fromStdString(ConvertStepText(encoding)),
                                               std::move(changed), std::move(texts), encoding_, encoding));
        if (!left.empty())
            view_.ShowInformation(ConvertLeftText(left));
        return true;
    });
}
