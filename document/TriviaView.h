// What a document needs of the window that draws it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TriviaEncoding.h"
#include "TriviaFileName.h"
#include "TriviaSearch.h"

// A file named in the dialog of Import or Export, and the format its
// chooser named: "csv", "yaml" and so on, or empty to go by the file.
struct TConvertChoice {
    TFileName path;
    std::string format;
};

// The window side of a document. Texts are bytes of three kinds: the fields'
// texts, in the window's encoding; file names, as TFileName; and the
// program's own words (title, heading, what the boxes say), which are ASCII
// but for the file names they quote, which stand in them as their bytes.
//
// A setter that changes what a field shows must make the window call
// TTriviaDocument::FieldChanged, just as typing does; a setter that leaves the
// field as it was calls nothing.
class ITriviaView {
public:
    virtual ~ITriviaView() = default;

    // The five fields.
    virtual std::string CategoryText() const = 0;
    virtual void SetCategoryText(const std::string& text) = 0;
    virtual std::vector<std::string> QuestionLines() const = 0;
    virtual void SetQuestionLines(const std::vector<std::string>& lines) = 0;
    virtual std::string AnswerText() const = 0;
    virtual void SetAnswerText(const std::string& text) = 0;
    virtual std::vector<std::string> MoreLines() const = 0;
    virtual void SetMoreLines(const std::vector<std::string>& lines) = 0;
    virtual std::string MessageText() const = 0;
    virtual void SetMessageText(const std::string& text) = 0;

    virtual void SetHeading(const std::string& text) = 0;
    virtual void SetTitle(const std::string& text) = 0;
    // Shows or hides the five fields together.
    virtual void SetFieldsVisible(bool visible) = 0;
    virtual bool FieldsVisible() const = 0;
    // The encoding the fields show and take texts in from now on. The
    // document shows the fields again right after, so they need not redraw.
    virtual void SetTextEncoding(TTextEncoding encoding) = 0;
    // Tells the user which characters could not be stored in the window's
    // encoding and were left out: a short message that needs no answer.
    virtual void ReportUnstorable(const std::u32string& characters) = 0;

    // The "Confirm" box; true only when the user chose OK.
    virtual bool Confirm(const std::string& text) = 0;
    virtual void ShowError(const std::string& text) = 0;
    // An information box: something the user should know that is no error.
    virtual void ShowInformation(const std::string& text) = 0;
    virtual void Beep() = 0;
    virtual void BeginWait() = 0;
    virtual void EndWait() = 0;
    // Told as a load or append reads: the bytes read of the file's size.
    // Returns false once the user asked to stop the load. A window may show
    // a progress dialog; by default nothing is shown and the load goes on.
    virtual bool ShowProgress(std::uint64_t done, std::uint64_t total)
    {
        static_cast<void>(done);
        static_cast<void>(total);
        return true;
    }
    // The load has ended: whatever ShowProgress showed goes.
    virtual void EndProgress() {}
    // Runs work away from the window's thread and waits for its end while
    // the window answers; a window may show what with Cancel meanwhile.
    // True once work has ended; false when the user cancelled first: stop is
    // then set, and work runs on to its end unwatched, so it must own all it
    // touches. By default work runs at once and is never stopped.
    virtual bool RunAside(const std::string& what, std::function<void(const std::atomic<bool>& stop)> work)
    {
        static_cast<void>(what);
        const std::atomic<bool> stop(false);
        work(stop);
        return true;
    }

    // The file dialogs: the chosen full path, or nothing when cancelled.
    virtual std::optional<TFileName> RunOpenDialog(const std::string& title) = 0;
    virtual std::optional<TFileName> RunSaveDialog(const std::string& title) = 0;

    // The file dialogs of Import and Export: the path and the format its
    // chooser named (empty when left to the file), or nothing when cancelled.
    // A window without them imports and exports nothing.
    virtual std::optional<TConvertChoice> RunImportDialog(const std::string& title)
    {
        static_cast<void>(title);
        return std::nullopt;
    }
    virtual std::optional<TConvertChoice> RunExportDialog(const std::string& title)
    {
        static_cast<void>(title);
        return std::nullopt;
    }
    // Shows what a conversion changes, one line each (empty: nothing
    // changes); true only when the user chose action ("Import", "Export").
    virtual bool ConfirmConversion(const std::string& title, const std::vector<std::string>& lines,
                                   const std::string& action)
    {
        static_cast<void>(title);
        static_cast<void>(lines);
        static_cast<void>(action);
        return false;
    }

    // The modal dialogs: the result, or nothing when cancelled.
    virtual std::optional<TFindSettings> RunFindDialog(const TFindSettings& settings) = 0;
    virtual std::optional<int> RunGotoDialog(int minimum, int maximum, int current) = 0;
    // Shows the compatibility dialog; it runs report when shown and displays its text.
    virtual void RunCompatibilityDialog(const std::function<std::string()>& report) = 0;
};

// Restores the normal cursor on every way out of a scope.
class TWaitCursor {
public:
    explicit TWaitCursor(ITriviaView& view) : view_(view) { view_.BeginWait(); }
    ~TWaitCursor() { view_.EndWait(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    ITriviaView& view_;
};
