#include "TriviaStyle.h"

#include <optional>

#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QIconEngine>
#include <QImageReader>
#include <QPixmap>
#include <QStyleOption>
#include <QWidget>

QPixmap ReadPng(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QIcon ReadPngIcon(const QString& pattern, std::span<const int> widths)
{
    QIcon icon;
    for (const int width : widths)
        icon.addPixmap(ReadPng(pattern.arg(width)));
    return icon;
}

namespace {

bool RightToLeft(const QStyleOption* option, const QWidget* widget)
{
    if (widget)
        return widget->layoutDirection() == Qt::RightToLeft;
    if (option)
        return option->direction == Qt::RightToLeft;
    return QGuiApplication::layoutDirection() == Qt::RightToLeft;
}

constexpr int ArrowWidths[] = {8, 16, 32};

// An icon of PNG pictures, read when it is first drawn or measured: a menu
// bar shows its extension arrow only when its menus do not fit.
class TPngIconEngine : public QIconEngine {
public:
    // pattern names the pictures with %1 for their width.
    explicit TPngIconEngine(QString pattern) : pattern_(std::move(pattern)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new TPngIconEngine(pattern_); }
    QString key() const override { return QStringLiteral("TPngIconEngine"); }

private:
    const QIcon& Icon()
    {
        if (!icon_)
            icon_ = ReadPngIcon(pattern_, ArrowWidths);
        return *icon_;
    }

    QString pattern_;
    std::optional<QIcon> icon_;
};

// The pictures Qt's common style draws the arrow from; empty when this
// build of Qt has none, and the base style answers instead.
QIcon ExtensionArrow(bool rightToLeft)
{
    const QString pattern = rightToLeft
                                ? QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-rtl-%1.png")
                                : QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-%1.png");
    for (const int width : ArrowWidths)
        if (!QFile::exists(pattern.arg(width)))
            return QIcon();
    return QIcon(new TPngIconEngine(pattern));
}

}  // namespace

TTriviaStyle::TTriviaStyle(QStyle* base) : QProxyStyle(base) {}

QIcon TTriviaStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option, const QWidget* widget) const
{
    if (standardIcon == SP_ToolBarHorizontalExtensionButton) {
        const QIcon arrow = ExtensionArrow(RightToLeft(option, widget));
        if (!arrow.isNull())
            return arrow;
    }
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}
