// A document wired to a fake window, and small helpers for building sets and files.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "FakeTriviaView.h"
#include "TriviaDocument.h"

struct TQ {
    std::string question;
    std::vector<std::string> answers = {"answer"};
    std::string category = {};
    std::string message = {};
};

inline std::unique_ptr<TqmTriviaQuestion> MakeQuestion(const TQ& q) {
    auto record = std::make_unique<TqmTriviaQuestion>();
    record->Question = q.question;
    for (const std::string& a : q.answers) record->AddAnswer(a);
    record->Category = q.category;
    record->Message = q.message;
    return record;
}

class DocumentTest : public ::testing::Test {
protected:
    DocumentTest() { view.Attach(doc); }

    void Fill(const std::vector<TQ>& questions, int current = 0) {
        for (const TQ& q : questions) doc.Questions.push_back(MakeQuestion(q));
        doc.ShowQuestion(current);
    }
    // Questions with one line of text each and one answer.
    void FillTexts(const std::vector<std::string>& texts, int current = 0) {
        std::vector<TQ> questions;
        for (const std::string& t : texts) questions.push_back({t});
        Fill(questions, current);
    }
    std::vector<std::string> StoredTexts() const {
        std::vector<std::string> texts;
        for (const auto& q : doc.Questions) texts.push_back(q->Question);
        return texts;
    }
    // The question field as one text, lines joined by LF.
    std::string ShownText() const {
        std::string text;
        for (const std::string& line : view.question) text += (text.empty() ? "" : "\n") + line;
        return text;
    }
    // What the user does: type a whole new text into a field.
    void TypeQuestion(const std::vector<std::string>& lines) { view.SetQuestionLines(lines); }
    void TypeAnswer(const std::string& text) { view.SetAnswerText(text); }

    TFakeTriviaView view;
    TCopyBuffer clip;
    TTriviaDocument doc{view, clip};
};

// A folder of its own for each test, removed afterwards.
class TTempDir {
public:
    TTempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "doctest-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TTempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A plain-variant file of one-answer questions.
inline std::string PlainFile(const std::vector<std::string>& texts) {
    std::string bytes;
    for (const std::string& t : texts) bytes += "/cat/answer//" + t + "\r\n";
    return bytes;
}
