#include "TriviaForms.h"

#include <algorithm>

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QKeyEvent>
#include <QScreen>
#include <QToolButton>
#include <QWidget>

#include "TriviaStyle.h"

QFont FormFont()
{
    QFont font;
    if (QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif"))) {
        font.setFamily(QStringLiteral("MS Sans Serif"));
        font.setPointSize(8);
        return font;
    }
    // Liberation Sans keeps the narrow metrics the forms were laid out for; at
    // 8 points its lines are a pixel too high for the two-line labels. Where
    // it is missing, the font configuration's aliases stand in for it (Arial,
    // else the desktop's sans serif). One family, not a list: for a font of
    // several families Qt loads more font engines when the first field lays
    // out its text.
    font.setFamily(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(7.5);
    return font;
}

// QGuiApplication's setter, not QApplication's: the latter would also drop
// the fonts the desktop's theme sets for classes of widgets.
TFormFontAsDefault::TFormFontAsDefault(const QFont& formFont) : applicationFont_(QGuiApplication::font())
{
    QGuiApplication::setFont(formFont);
}

TFormFontAsDefault::~TFormFontAsDefault()
{
    QGuiApplication::setFont(applicationFont_);
}

QIcon ProgramIcon()
{
    constexpr int widths[] = {16, 32, 48, 64, 128};
    return ReadPngIcon(QStringLiteral(":/icons/quembar-trivia-%1.png"), widths);
}

namespace {

QRect DesktopRect()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 0, 0);
}

QPoint CentredPosition(const QWidget& widget, QPoint centre)
{
    const QSize size = widget.frameGeometry().size();
    return centre - QPoint(size.width() / 2, size.height() / 2);
}

}  // namespace

void CentreOnDesktop(QWidget& widget)
{
    const QRect desktop = DesktopRect();
    const QPoint pos = CentredPosition(widget, desktop.center());
    widget.move(std::max(pos.x(), desktop.left()), std::max(pos.y(), desktop.top()));
}

QToolButton* MakeSpeedButton(QWidget* parent, const QString& caption, const QString& hint, int left, int top, int width,
                             int height)
{
    auto* button = new QToolButton(parent);
    button->setText(caption);
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(left, top, width, height);
    return button;
}

std::optional<TFindMode> FindModeOfKey(int key)
{
    switch (key) {
    case Qt::Key_F2:
        return TFindMode::FromStart;
    case Qt::Key_F3:
        return TFindMode::Next;
    case Qt::Key_F4:
        return TFindMode::NextBackwards;
    case Qt::Key_F5:
        return TFindMode::FromEndBackwards;
    default:
        return std::nullopt;
    }
}

Qt::KeyboardModifiers PlainModifiers(const QKeyEvent& event)
{
    return event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

TKeyPreview::TKeyPreview(QWidget& root, Handler handler, Claim claims)
    : QObject(&root), root_(root), handler_(std::move(handler)), claims_(std::move(claims))
{
    root_.installEventFilter(this);
    for (QWidget* child : root_.findChildren<QWidget*>())
        child->installEventFilter(this);
}

const QObject* TKeyPreview::FocusTarget() const
{
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == &root_ || root_.isAncestorOf(focus)))
        return focus;
    return &root_;
}

bool TKeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && claims_ && watched == FocusTarget() &&
        claims_(static_cast<QKeyEvent&>(*event))) {
        event->accept();
        return true;
    }
    // An ignored key travels on to the parents; preview it only once, where it starts.
    if (event->type() != QEvent::KeyPress || watched != FocusTarget())
        return false;
    auto& key = static_cast<QKeyEvent&>(*event);
    if (!handler_(key))
        return false;
    key.accept();
    return true;
}
