/*
 * Opens pugl's X connection through the opener the kit set, else through XOpenDisplay itself.
 */
#include "platform/gui/pugl/open_display.h"

static QuarvinDisplayOpener gOpener = NULL;

void quarvinSetDisplayOpener(QuarvinDisplayOpener opener) { gOpener = opener; }

Display* quarvinOpenDisplay(const char* name) { return gOpener ? gOpener(name) : XOpenDisplay(name); }
