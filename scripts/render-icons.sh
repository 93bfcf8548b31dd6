#!/usr/bin/env bash
# Renders the program's SVG icon into the PNG sizes the windows use, so that
# opening a window needs no SVG renderer. Run it again after changing
# ui/icons/quembar-trivia.svg and commit the PNGs it writes beside it.
# Needs what the build needs (g++, pkg-config, Qt 6) and the Qt SVG image
# plugin (libqt6svg6), which the install scripts put in place.
set -euo pipefail
cd "$(dirname "$0")/.."

icons=ui/icons
sizes=(16 32 48 64 128)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A few lines of Qt rather than another converter: the pictures come out as
# the SVG image plugin drew them when the window icon was the SVG itself.
cat >"$work/render.cpp" <<'CPP'
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString svg = QString::fromLocal8Bit(argv[1]);
    for (int i = 3; i < argc; ++i) {
        const int size = QString::fromLocal8Bit(argv[i]).toInt();
        QImageReader reader(svg);
        reader.setScaledSize(QSize(size, size));
        const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
        const QString png = QString::fromLocal8Bit(argv[2]).arg(size);
        if (image.isNull() || !image.save(png, "PNG")) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(png), qPrintable(reader.errorString()));
            return 1;
        }
    }
    return 0;
}
CPP
# shellcheck disable=SC2046  # pkg-config's flags are words
g++ -std=c++17 -fPIC -o "$work/render" "$work/render.cpp" $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/render" "$icons/quembar-trivia.svg" "$icons/quembar-trivia-%1.png" "${sizes[@]}"
ls -l "$icons"/quembar-trivia-*.png
