// What the document's command sources share: the scope that tells the
// listeners of changes, the guard every command runs in, and the frame of
// the commands that change many questions at once.
#pragma once

#include <new>

#include "TriviaDocument.h"

// Tells the listeners, once the outermost scope ends, what changed inside it.
class TTriviaDocument::TNotifyScope {
public:
    explicit TNotifyScope(TTriviaDocument& document) : document_(document) { ++document_.notifyDepth_; }
    ~TNotifyScope()
    {
        if (--document_.notifyDepth_ != 0)
            return;
        try {
            document_.Notify();
        } catch (const std::bad_alloc&) {
            // Told again, whole, after the next change.
            document_.questionsChanged_ = true;
            document_.currentChanged_ = true;
        }
    }
    TNotifyScope(const TNotifyScope&) = delete;
    TNotifyScope& operator=(const TNotifyScope&) = delete;

private:
    TTriviaDocument& document_;
};

// Every command ends here when memory runs out: the set stays as far as the
// command got, the fields show a stored question or hold nothing that could
// be stored, and the user is told.
template <class TCommand>
void TTriviaDocument::Guard(const char* what, TCommand&& command)
{
    try {
        command();
    } catch (const std::bad_alloc&) {
        RecoverFromOutOfMemory(what);
    }
}

// Runs a command of the set as a whole as the other commands run: not while busy, the
// listeners told once when it ends, and running out of memory reported.
template <class TCommand>
bool TTriviaDocument::WholeSetCommand(const char* what, TCommand&& command)
{
    if (busy_)
        return false;
    TNotifyScope scope(*this);
    bool done = false;
    Guard(what, [&] { done = command(); });
    return done;
}
