// What the editor window and the dialogs share: the font, placement and the
// key preview that lets a form see keys before its focused control.
#pragma once

#include <functional>
#include <optional>

#include <QFont>
#include <QObject>
#include <QString>

#include "TriviaSearch.h"

class QIcon;
class QKeyEvent;
class QToolButton;
class QWidget;

QFont FormFont();

// A line edit lays out its empty text in the application's font before it
// takes its own (QLineEdit's constructor), which would load the desktop's
// font, and the fallbacks it needs, though the form never shows it. While
// this lives the form's font stands in for the application's, so the fields
// made meanwhile start in the font they show; the application's font is as
// before once it ends.
class TFormFontAsDefault
{
public:
    explicit TFormFontAsDefault(const QFont& formFont);
    ~TFormFontAsDefault();
    TFormFontAsDefault(const TFormFontAsDefault&) = delete;
    TFormFontAsDefault& operator=(const TFormFontAsDefault&) = delete;

private:
    QFont applicationFont_;
};

// The program's icon for its windows, from the sizes scripts/render-icons.sh
// draws beforehand.
QIcon ProgramIcon();

// Places a top-level widget so that its centre is the desktop centre; its
// left and top edges never go below the desktop's.
void CentreOnDesktop(QWidget& widget);

// A push button that never takes the focus; an ampersand in its caption
// gives the Alt shortcut, the hint becomes the tool tip.
QToolButton* MakeSpeedButton(QWidget* parent, const QString& caption, const QString& hint, int left, int top, int width,
                             int height);

// The search mode of F2 to F5, as the find dialog's items name them;
// nothing for other keys.
std::optional<TFindMode> FindModeOfKey(int key);

// Modifiers as the forms test them; the keypad flag does not count.
Qt::KeyboardModifiers PlainModifiers(const QKeyEvent& event);

// Shows each key press to handler before the focused control of root gets it.
// handler returns true to consume the key. A key claims returns true for is
// kept from the window's shortcuts and comes to handler as a key press.
// Install once all children exist.
class TKeyPreview : public QObject {
public:
    using Handler = std::function<bool(QKeyEvent&)>;
    using Claim = std::function<bool(const QKeyEvent&)>;
    TKeyPreview(QWidget& root, Handler handler, Claim claims = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const QObject* FocusTarget() const;
    QWidget& root_;
    Handler handler_;
    Claim claims_;
};
