// Times how long a started program takes to have the X server map its first
// window. Kept apart so that Xlib's macros never meet Qt's headers.
#pragma once

#include <memory>
#include <string>

class TMapWatch {
public:
    TMapWatch();  // on the display named by DISPLAY
    ~TMapWatch();
    TMapWatch(const TMapWatch&) = delete;
    TMapWatch& operator=(const TMapWatch&) = delete;

    bool Ready() const;
    // Seconds from spawning program to its first mapped window, after which the
    // program is killed; negative when it could not start or showed nothing in 30 s.
    double TimeToFirstMap(const std::string& program);

private:
    struct TDisplay;
    std::unique_ptr<TDisplay> display_;
};
