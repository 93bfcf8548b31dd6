// The tests' one way into a document's state: arranging a case that no short
// sequence of commands reaches, and calling the steps a command is made of.
// Only tests include this header.
#pragma once

#include <utility>

#include "TriviaDocument.h"

struct TDocumentTestAccess {
    // The stored questions, to put questions in without a file.
    static TqmQuestionList& Questions(TTriviaDocument& document) { return document.questions_; }
    static void SetModified(TTriviaDocument& document, bool modified) { document.modified_ = modified; }
    // As a load or a search running holds the document.
    static void SetBusy(TTriviaDocument& document, bool busy) { document.busy_ = busy; }
    static void SetFileName(TTriviaDocument& document, TFileName name) { document.fileName_ = std::move(name); }
    static void SetFileStamp(TTriviaDocument& document, const TqmFileStamp& stamp) { document.fileStamp_ = stamp; }
    static void SetStoredIndex(TTriviaDocument& document, int index) { document.storedIndex_ = index; }

    static void SetCurrentIndex(TTriviaDocument& document, int value) { document.SetCurrentIndex(value); }
    static void UpdateCaption(TTriviaDocument& document) { document.UpdateCaption(); }
    static void GatherEdits(TTriviaDocument& document) { document.GatherEdits(); }
    static void CommitCurrent(TTriviaDocument& document) { document.CommitCurrent(); }
    static void FreeQuestions(TTriviaDocument& document) { document.FreeQuestions(); }
};
