// Our cairo back-end for pugl's X11 windows: frames are drawn into an image in memory and
// the exposed part is copied onto the window (see image_backend.c). With it, the one thing
// the kit asks of a view's insides that pugl does not offer.
#pragma once

#include "pugl/pugl.h"

#ifdef __cplusplus
extern "C" {
#endif

const PuglBackend* quarvinImageBackend(void);

// The view forgets its X window, which another client destroyed: it draws no more, and
// freeing it makes no request on the window.
void quarvinForgetWindow(PuglView* view);
// The view forgets its connection, whose server went away: as above, and freeing it leaves
// its input context to the connection (which is never closed).
void quarvinForgetConnection(PuglView* view);

#ifdef __cplusplus
}
#endif
