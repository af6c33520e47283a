// Our cairo back-end for pugl's X11 windows: frames are drawn into an image in memory and
// the exposed part is copied onto the window (see image_backend.c).
#pragma once

#include "pugl/pugl.h"

#ifdef __cplusplus
extern "C" {
#endif

const PuglBackend* quarvinImageBackend(void);

#ifdef __cplusplus
}
#endif
