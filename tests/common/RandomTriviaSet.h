// Random question sets the format can hold, the same for the same seed:
// any byte but the line ends in every text.
#pragma once

#include <random>

#include "qmTrivia.h"

class TqmRandomSet {
public:
    TqmRandomSet(unsigned seed, bool plain) : random_(seed), plain_(plain) {}

    TqmQuestionList Make()
    {
        TqmQuestionList list;
        const int count = Between(1, 30);
        for (int i = 0; i < count; ++i)
            list.push_back(MakeOne());
        return list;
    }

private:
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    // Any byte but the line ends (and DEL in a plain set, where it means a line break).
    char AnyByte()
    {
        for (;;) {
            const int c = Between(1, 255);
            if (c != '\r' && c != '\n' && !(plain_ && c == 127))
                return static_cast<char>(c);
        }
    }

    char OuterByte()
    {
        for (;;) {
            const char c = AnyByte();
            if (static_cast<unsigned char>(c) > 32)
                return c;
        }
    }

    // A text as the reader leaves it: no blanks at either end.
    std::string Text(int maxLength)
    {
        const int length = Between(1, maxLength);
        std::string text;
        for (int i = 0; i < length; ++i)
            text += (i == 0 || i == length - 1) ? OuterByte() : AnyByte();
        return text;
    }

    // Mostly one LF; now and then empty lines too.
    std::string LineBreaks() { return std::string(Between(0, 4) == 0 ? Between(2, 3) : 1, '\n'); }

    TqmQuestionPtr MakeOne()
    {
        auto q = std::make_unique<TqmTriviaQuestion>();
        std::string category;
        if (Between(0, 3) > 0)
            category = Text(20);
        if (Between(0, 15) == 0) {
            // Every candidate taken: the writer must fall back to another byte.
            const auto& candidates = DelimiterCandidates();
            category.append(candidates.begin(), candidates.end());
        }
        q->SetCategory(category);
        std::string question;
        const int lines = plain_ ? 1 : Between(1, 4);
        for (int i = 0; i < lines; ++i)
            question += (i > 0 ? LineBreaks() : "") + Text(40);
        // Line breaks at either end; a plain set stays plain, since the writer leaves them out.
        if (Between(0, 5) == 0)
            question.insert(0, std::string(Between(1, 2), '\n'));
        if (Between(0, 5) == 0)
            question += std::string(Between(1, 2), '\n');
        q->SetQuestion(question);
        const int answers = Between(1, 8);
        for (int i = 0; i < answers; ++i)
            q->AddAnswer(Text(15));
        if (!plain_ && Between(0, 2) == 0)
            q->SetMessage(Text(40));
        return q;
    }

    std::mt19937 random_;
    bool plain_;
};
