#include "TriviaStyle.h"

#include <QGuiApplication>
#include <QIcon>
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

namespace {

bool RightToLeft(const QStyleOption* option, const QWidget* widget)
{
    if (widget)
        return widget->layoutDirection() == Qt::RightToLeft;
    if (option)
        return option->direction == Qt::RightToLeft;
    return QGuiApplication::layoutDirection() == Qt::RightToLeft;
}

// The pictures Qt's common style draws the arrow from; empty when this
// build of Qt has none, and the base style answers instead.
QIcon ExtensionArrow(bool rightToLeft)
{
    const QString name = rightToLeft ? QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-rtl-%1.png")
                                     : QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-%1.png");
    QIcon icon;
    for (const int size : {8, 16, 32}) {
        const QPixmap picture = ReadPng(name.arg(size));
        if (picture.isNull())
            return QIcon();
        icon.addPixmap(picture);
    }
    return icon;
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
