// A document wired to a fake window, and small helpers for building sets and files.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DocumentTestAccess.h"
#include "FakeTriviaView.h"
#include "TriviaDocument.h"
#include "TriviaTestSupport.h"

struct TQ {
    std::string question;
    std::vector<std::string> answers = {"answer"};
    std::string category = {};
    std::string message = {};
};

inline TqmQuestionPtr MakeQuestion(const TQ& q)
{
    return MakeQuestion(q.category, q.question, q.answers, q.message);
}

// A plain-variant file of one-answer questions.
inline std::string PlainFile(const std::vector<std::string>& texts)
{
    std::string bytes;
    for (const std::string& t : texts)
        bytes += "/cat/answer//" + t + "\r\n";
    return bytes;
}

class DocumentTest : public ::testing::Test {
protected:
    DocumentTest() { view.Attach(doc); }

    void Fill(const std::vector<TQ>& questions, int current = 0)
    {
        for (const TQ& q : questions)
            TDocumentTestAccess::Questions(doc).push_back(MakeQuestion(q));
        doc.ShowQuestion(current);
    }
    // The find settings as they are, with another text to find.
    void SetFindText(const std::string& text)
    {
        TFindSettings settings = doc.FindSettings();
        settings.FindText = text;
        doc.SetFindSettings(settings);
    }
    // Questions with one line of text each and one answer.
    void FillTexts(const std::vector<std::string>& texts, int current = 0)
    {
        std::vector<TQ> questions;
        for (const std::string& t : texts)
            questions.push_back({t});
        Fill(questions, current);
    }
    std::vector<std::string> StoredTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& q : doc.Questions())
            texts.emplace_back(q->Question());
        return texts;
    }
    // The question field as one text, lines joined by LF.
    std::string ShownText() const
    {
        std::string text;
        for (const std::string& line : view.question)
            text += (text.empty() ? "" : "\n") + line;
        return text;
    }
    // What the user does: type a whole new text into a field.
    void TypeQuestion(const std::vector<std::string>& lines) { view.SetQuestionLines(lines); }
    void TypeAnswer(const std::string& text) { view.SetAnswerText(text); }
    // Writes PlainFile(texts) as name in dir; returns its path.
    std::string PlainFileAt(const std::string& name, const std::vector<std::string>& texts) const
    {
        const std::string path = dir.Path(name);
        WriteBytes(path, PlainFile(texts));
        return path;
    }

    TqmTempFolder dir;
    TFakeTriviaView view;
    TCopyBuffer clip;
    TTriviaDocument doc{view, clip};
};

// Puts a question of one answer in the copy buffer and pastes it over the current one.
inline void PasteOver(TTriviaDocument& doc, TCopyBuffer& clip, const std::string& question, const std::string& answer)
{
    clip.SetQuestion(question);
    clip.AddAnswer(answer);
    doc.PasteQuestion();
}
