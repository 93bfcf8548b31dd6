// The application's style: the desktop's own, with the menu bar's extension
// arrow read as the PNG pictures it is.
#pragma once

#include <span>

#include <QProxyStyle>

class QPixmap;
class QString;

// Reads a PNG picture (a resource or a file) as PNG, without asking every
// image format plugin whether it knows the file better; a null pixmap when
// it cannot be read.
QPixmap ReadPng(const QString& path);
// The PNG pictures pattern names with %1 for each of widths, as one icon.
QIcon ReadPngIcon(const QString& pattern, std::span<const int> widths);

// Every menu bar asks the style for its extension arrow while it is built.
// The common style reads the arrow through a reader that loads each image
// format plugin, the SVG renderer among them, before the first window can be
// shown; this style reads the same pictures directly, and only when the arrow
// is drawn. All else is the base style's.
class TTriviaStyle : public QProxyStyle {
public:
    // Takes over base, the style the application would otherwise use.
    explicit TTriviaStyle(QStyle* base);

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
