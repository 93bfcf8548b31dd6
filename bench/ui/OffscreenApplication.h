// The benchmarks' own QApplication, on Qt's offscreen platform whatever the
// command line holds: their windows need no screen.
#pragma once

#include <QApplication>

class TOffscreenApplication {
public:
    explicit TOffscreenApplication(char* program) : argv_{program, platform_, offscreen_, nullptr} {}

private:
    // QApplication keeps the arguments it was given for as long as it lives.
    char platform_[10] = "-platform";
    char offscreen_[10] = "offscreen";
    int argc_ = 3;
    char* argv_[4];
    QApplication app_{argc_, argv_};
};
