// How pugl's worlds open their connection to the X server. pugl's x11.c is built with
// XOpenDisplay standing for quarvinOpenDisplay, which opens it through the opener the kit
// set (a connection of the kit's own gets its hooks before any request is made on it), else
// through XOpenDisplay itself.
#pragma once

#include <X11/Xlib.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef Display* (*QuarvinDisplayOpener)(const char* name);

// Set before a world is made, on the thread that makes it (under the kit's Xlib lock).
void quarvinSetDisplayOpener(QuarvinDisplayOpener opener);
Display* quarvinOpenDisplay(const char* name);

#ifdef __cplusplus
}
#endif
