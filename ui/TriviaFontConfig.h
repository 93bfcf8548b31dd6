// The desktop's font configuration, read before the first window needs it.
#pragma once

#include <fontconfig/fontconfig.h>

// A new configuration with its fonts, read as fontconfig's own start reads
// it, or nullptr where that start does more than read it (no cache folder
// named, debugging asked for) or the files cannot be read: the caller then
// starts fontconfig the usual way.
FcConfig* ReadFontConfiguration();

// Makes the desktop's font configuration fontconfig's current one. Safe on a
// thread of its own while nothing else uses fontconfig.
void LoadFontConfiguration();
