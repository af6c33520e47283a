// A cairo back-end for pugl's X11 windows that draws into an image in memory and copies
// the exposed part onto the window. pugl's own cairo back-end draws into a surface of the
// X server, where cairo keeps glyphs and fonts per connection that it never gives back when
// the connection closes (some kilobytes lost each time an editor window is opened); drawn
// in memory, text touches no server-side state.

#include "types.h"
#include "x11.h"

#include "pugl/pugl.h"

#include <X11/Xutil.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <stdlib.h>

#include "platform/gui/pugl/image_backend.h"

typedef struct {
    cairo_surface_t* image;
    cairo_t* cr;
} QuarvinImageSurface;

static PuglStatus quarvinImageCreate(PuglView* view) {
    view->impl->surface = (PuglSurface*)calloc(1, sizeof(QuarvinImageSurface));
    return view->impl->surface ? PUGL_SUCCESS : PUGL_CREATE_CONTEXT_FAILED;
}

static void quarvinImageDestroy(PuglView* view) {
    QuarvinImageSurface* const surface = (QuarvinImageSurface*)view->impl->surface;
    if (surface) {
        if (surface->cr) {
            cairo_destroy(surface->cr);
        }
        if (surface->image) {
            cairo_surface_destroy(surface->image);
        }
        free(surface);
    }
    view->impl->surface = NULL;
}

static PuglStatus quarvinImageEnter(PuglView* view, const PuglExposeEvent* expose) {
    QuarvinImageSurface* const surface = (QuarvinImageSurface*)view->impl->surface;
    if (!view->impl->win) {
        return PUGL_FAILURE;  // the window is gone: nothing to draw on
    }
    if (!expose) {
        return PUGL_SUCCESS;
    }
    const int width = (int)view->frame.width;
    const int height = (int)view->frame.height;
    if (!surface->image || cairo_image_surface_get_width(surface->image) != width ||
        cairo_image_surface_get_height(surface->image) != height) {
        if (surface->image) {
            cairo_surface_destroy(surface->image);
        }
        surface->image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    }
    surface->cr = cairo_create(surface->image);
    return cairo_status(surface->cr) ? PUGL_CREATE_CONTEXT_FAILED : PUGL_SUCCESS;
}

static PuglStatus quarvinImageLeave(PuglView* view, const PuglExposeEvent* expose) {
    QuarvinImageSurface* const surface = (QuarvinImageSurface*)view->impl->surface;
    if (!expose || !surface->cr) {
        return PUGL_SUCCESS;
    }
    cairo_destroy(surface->cr);
    surface->cr = NULL;
    cairo_surface_flush(surface->image);

    // The exposed part, copied onto the window: straight from the image's pixels where the
    // window's visual has their layout (32-bit pixels, 8 bits a channel: the usual visual),
    // else through cairo.
    Display* const display = view->world->impl->display;
    const Visual* const visual = view->impl->vi->visual;
    const int x = expose->x;
    const int y = expose->y;
    const int stride = cairo_image_surface_get_stride(surface->image);
    if (view->impl->vi->depth == 24 && visual->red_mask == 0xFF0000 && visual->green_mask == 0x00FF00 &&
        visual->blue_mask == 0x0000FF) {
        XImage* image = XCreateImage(display, view->impl->vi->visual, 24, ZPixmap, 0,
                                     (char*)cairo_image_surface_get_data(surface->image), (unsigned)view->frame.width,
                                     (unsigned)view->frame.height, 32, stride);
        if (image) {
            image->byte_order = LSBFirst;  // cairo's pixels are native 32-bit words
            XPutImage(display, view->impl->win, DefaultGC(display, view->impl->screen), image, x, y, x, y,
                      expose->width, expose->height);
            image->data = NULL;  // the pixels are the surface's
            XDestroyImage(image);
            return PUGL_SUCCESS;
        }
    }
    cairo_surface_t* window = cairo_xlib_surface_create(display, view->impl->win, view->impl->vi->visual,
                                                        (int)view->frame.width, (int)view->frame.height);
    cairo_t* cr = cairo_create(window);
    cairo_rectangle(cr, x, y, expose->width, expose->height);
    cairo_clip(cr);
    cairo_set_source_surface(cr, surface->image, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(window);
    cairo_surface_destroy(window);
    return PUGL_SUCCESS;
}

static void* quarvinImageGetContext(PuglView* view) { return ((QuarvinImageSurface*)view->impl->surface)->cr; }

const PuglBackend* quarvinImageBackend(void) {
    static const PuglBackend backend = {puglX11Configure,  quarvinImageCreate, quarvinImageDestroy,
                                        quarvinImageEnter, quarvinImageLeave,  quarvinImageGetContext};
    return &backend;
}

void quarvinForgetWindow(PuglView* view) { view->impl->win = 0; }

void quarvinForgetConnection(PuglView* view) {
    view->impl->win = 0;
    view->impl->xic = NULL;
}
