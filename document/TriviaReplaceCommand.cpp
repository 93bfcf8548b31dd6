// Replace across the set: many questions' new texts as one step.
#include <algorithm>

#include <QString>

#include "TriviaDocument.h"
#include "TriviaDocumentScopes.h"
#include "TriviaHistory.h"

void TTriviaDocument::ReplaceQuestions(std::vector<std::pair<int, TqmTriviaQuestion>> changes,
                                       const std::string& stepName)
{
    WholeSetCommand("replace", [&] {
        const int count = static_cast<int>(questions_.size());
        // Changes for indices outside the set are dropped.
        std::erase_if(changes, [count](const auto& change) { return change.first < 0 || change.first >= count; });
        // The stable sort and unique keep, for each index, the change given first: {(5,a), (2,b),
        // (5,c)} becomes {(2,b), (5,a)}.
        std::stable_sort(changes.begin(), changes.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        changes.erase(std::unique(changes.begin(), changes.end(),
                                  [](const auto& a, const auto& b) { return a.first == b.first; }),
                      changes.end());
        std::vector<int> indices;
        for (const auto& change : changes)
            indices.push_back(change.first);
        // A commit that drops the current question drops its change too.
        const int current = CurrentIndex();
        const std::vector<int> kept = CommitKeeping(indices);
        // When the commit dropped an index, that index is taken to be the current question's, and
        // its change goes too, so changes[k] stays paired with kept[k].
        if (kept.size() != changes.size())
            std::erase_if(changes, [current](const auto& change) { return change.first == current; });
        std::vector<int> changed;
        std::vector<TqmTriviaQuestion> texts;
        for (std::size_t k = 0; k < kept.size(); ++k) {
            // Texts equal to the stored ones are skipped, so a replace that alters nothing pushes
            // no step.
            if (SameTexts(changes[k].second, *questions_[static_cast<std::size_t>(kept[k])]))
                continue;
            changed.push_back(kept[k]);
            texts.push_back(std::move(changes[k].second));
        }
        if (changed.empty())
            return false;
        modified_ = true;
        QuestionsTouched();
        // The redo exchanges the texts, which cannot fail, and shows the current question.
        Push(std::make_unique<TTextsChange>(SetAccess(), QString::fromStdString(stepName), std::move(changed),
                                            std::move(texts)));
        return true;
    });
}
