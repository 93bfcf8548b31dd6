// A window stand-in: holds the five fields, answers dialogs from a script and
// records what the document asked of it.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "TriviaDocument.h"

// An empty optional stays empty, so a scripted nullopt reaches the document as a cancelled dialog.
inline std::optional<TFileName> AsFileName(const std::optional<std::string>& bytes)
{
    return bytes ? std::optional<TFileName>(TFileName(*bytes)) : std::nullopt;
}

// Implements the view the document talks to. Field getters and setters work on public members, and
// dialogs take answers from the front of scripted deques. Every box, title and wait call is
// recorded for tests to check.
class TFakeTriviaView : public ITriviaView {
public:
    // The three arguments of one go-to dialog call. The defaulted == lets a test compare whole
    // lists of calls.
    struct TGotoCall {
        int minimum, maximum, current;
        bool operator==(const TGotoCall&) const = default;
    };

    // Like the real window, every change of a field's content reaches the document.
    void Attach(TTriviaDocument& document) { document_ = &document; }

    std::string CategoryText() const override { return category; }
    // Each setter goes through Change, so the document hears only of content that differs.
    void SetCategoryText(const std::string& text) override { Change(category, text); }
    std::vector<std::string> QuestionLines() const override { return question; }
    void SetQuestionLines(const std::vector<std::string>& lines) override { Change(question, lines); }
    std::string AnswerText() const override { return answer; }
    void SetAnswerText(const std::string& text) override { Change(answer, text); }
    std::vector<std::string> MoreLines() const override { return more; }
    void SetMoreLines(const std::vector<std::string>& lines) override { Change(more, lines); }
    std::string MessageText() const override { return message; }
    void SetMessageText(const std::string& text) override { Change(message, text); }

    // Heading, title, visibility and encoding are only stored. They are not among the five fields,
    // so they never call FieldChanged.
    void SetHeading(const std::string& text) override { heading = text; }
    void SetTitle(const std::string& text) override { title = text; }
    void SetFieldsVisible(bool visible) override { fieldsVisible = visible; }
    bool FieldsVisible() const override { return fieldsVisible; }
    void SetTextEncoding(TTextEncoding encoding_) override { encoding = encoding_; }
    // Keeps, in call order, the characters the document reported it could not store.
    void ReportUnstorable(const std::u32string& characters) override { unstorable.push_back(characters); }

    bool Confirm(const std::string& text) override
    {
        confirmTexts.push_back(text);
        // With no scripted answer left, the test fails and the question is answered No.
        return Next(confirmAnswers, "confirmation", false);
    }
    void ShowError(const std::string& text) override
    {
        errors.push_back(text);
        // The wait depth at each error lets tests check that the box appears with the wait cursor
        // off, at depth 0.
        waitDepthAtError.push_back(waitDepth);
    }
    void ShowInformation(const std::string& text) override
    {
        informations.push_back(text);
        // The heading at the time of the box shows whether the set was displayed before it.
        headingAtInformation.push_back(heading);
        waitDepthAtInformation.push_back(waitDepth);
    }
    void Beep() override { ++beeps; }
    void BeginWait() override
    {
        // waitDepth follows nesting and is back at 0 once every BeginWait has its EndWait.
        // waitCount only grows, counting the waits begun.
        ++waitDepth;
        ++waitCount;
    }
    void EndWait() override { --waitDepth; }

    // The answers are the names' bytes.
    std::optional<TFileName> RunOpenDialog(const std::string& title_) override
    {
        openTitles.push_back(title_);
        return AsFileName(Next(openAnswers, "open dialog", std::optional<std::string>()));
    }
    std::optional<TFileName> RunSaveDialog(const std::string& title_) override
    {
        saveTitles.push_back(title_);
        return AsFileName(Next(saveAnswers, "save dialog", std::optional<std::string>()));
    }
    std::optional<TFindSettings> RunFindDialog(const TFindSettings& settings) override
    {
        findShown.push_back(settings);
        return Next(findAnswers, "find dialog", std::optional<TFindSettings>());
    }
    std::optional<int> RunGotoDialog(int minimum, int maximum, int current) override
    {
        gotoCalls.push_back({minimum, maximum, current});
        return Next(gotoAnswers, "go-to dialog", std::optional<int>());
    }
    // The callback is called at once and its text kept, as if the dialog had shown it.
    void RunCompatibilityDialog(const std::function<std::string()>& report) override { reports.push_back(report()); }

    // What the fields show.
    std::string category, answer, message;
    std::vector<std::string> question, more;
    std::string heading, title;
    bool fieldsVisible = true;
    // Windows-1252 until the document sets another encoding.
    TTextEncoding encoding = TTextEncoding::Windows1252;

    // Scripted answers, taken from the front.
    std::deque<bool> confirmAnswers;
    // A nullopt entry is a cancelled dialog.
    std::deque<std::optional<std::string>> openAnswers, saveAnswers;
    std::deque<std::optional<TFindSettings>> findAnswers;
    std::deque<std::optional<int>> gotoAnswers;

    // What was asked.
    std::vector<std::string> confirmTexts, errors, informations, openTitles, saveTitles, reports;
    std::vector<std::string> headingAtInformation;
    std::vector<int> waitDepthAtError, waitDepthAtInformation;
    std::vector<TFindSettings> findShown;
    std::vector<TGotoCall> gotoCalls;
    std::vector<std::u32string> unstorable;
    int beeps = 0;
    int waitDepth = 0;
    int waitCount = 0;

private:
    template <class T>
    void Change(T& field, const T& value)
    {
        // Writing what a field already holds does not notify. So the document refreshing its own
        // fields is not taken as typing.
        if (field == value)
            return;
        field = value;
        // Before Attach, changes are only stored.
        if (document_)
            document_->FieldChanged();
    }

    template <class T>
    static T Next(std::deque<T>& script, const char* what, T fallback)
    {
        if (script.empty()) {
            // A nonfatal failure: the test goes on with the fallback, a cancel or a No.
            ADD_FAILURE() << "unexpected " << what;
            return fallback;
        }
        // Moved out before pop_front destroys the front element.
        T front = std::move(script.front());
        script.pop_front();
        return front;
    }

    // Not owned; set by Attach.
    TTriviaDocument* document_ = nullptr;
};
