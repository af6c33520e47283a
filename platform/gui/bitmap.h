#pragma once
// Bitmaps of the kit. A bitmap built from a resource number n is read from the resources
// folder (by default the folder "Resources" beside the module that holds this code: a
// bundle's resources) as the file named "bmp%05d" with n, trying the extensions ".png",
// ".bmp", ".jpg" and ".pict" in that order and taking the first file that exists. PNG,
// uncompressed BMP (24 or 32 bits) and JPEG are read, PICT is not; a bitmap that is
// missing, or whose file cannot be read, is a visible placeholder (32 x 32, magenta and
// black squares crossed in white; isLoaded() false) and never a fault.
//
// Film strips stack their frames vertically: frame k of frame height fh is drawn by
// draw(context, rect, CPoint(0, k * fh)). The source offset chooses the top-left pixel of the
// bitmap that lands at the top-left of rect; pixels outside the bitmap are not drawn.
// Bitmaps are reference counted (remember, forget: base_object.h).

#include "platform/gui/base_object.h"
#include "platform/gui/color.h"
#include "platform/gui/geometry.h"

#include <cairo.h>
#include <mutex>
#include <string>

class CDrawContext;
class CFrame;

class CResourceDescription {
public:
    enum Type { kIntegerType = 0, kStringType };
    CResourceDescription(long id) : type(kIntegerType) { u.id = id; }
    CResourceDescription(const char* name) : type(kStringType) { u.name = name; }

    Type type;
    union {
        long id;
        const char* name;  // a file name in the resources folder, with its extension
    } u;
};

class CBitmap : public CBaseObject {
public:
    explicit CBitmap(const CResourceDescription& desc);
    // A blank bitmap of the given size (transparent).
    CBitmap(CFrame& frame, CCoord width, CCoord height);
    CBitmap(CCoord width, CCoord height);
    ~CBitmap() override;

    // Draws the bitmap's pixels from offset into rect, blending by the bitmap's own alpha.
    void draw(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint(0, 0));
    // As draw, leaving out the pixels whose red, green and blue equal the transparent colour.
    void drawTransparent(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint(0, 0));
    // As draw, with every pixel's alpha also scaled by alpha / 255.
    void drawAlphaBlend(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint(0, 0),
                        unsigned char alpha = 128);

    CCoord getWidth() const { return width_; }
    CCoord getHeight() const { return height_; }
    bool isLoaded() const { return loaded_; }
    // The file the bitmap was taken from (the first that exists, read or not); empty when
    // none was found and for a blank bitmap.
    const std::string& getSourcePath() const { return sourcePath_; }

    // The colour that drawTransparent leaves out (compared on red, green and blue);
    // white by default. May be set while another thread draws the bitmap.
    void setTransparentColor(const CColor color);
    CColor getTransparentColor() const;

    cairo_surface_t* getSurface() const { return surface_; }

    // The folder resource numbers are looked up in (tests and the host set it).
    static void setResourceFolder(const char* folder);
    static std::string getResourceFolder();

private:
    void load(const std::string& file);
    void makePlaceholder();
    // A reference to the bitmap without its transparent colour (the caller releases it).
    cairo_surface_t* keyedSurface();
    void blit(CDrawContext* context, cairo_surface_t* source, const CRect& rect, const CPoint& offset, double alpha);

    cairo_surface_t* surface_ = nullptr;
    // The bitmap without its transparent colour, built on first use. Bitmaps are shared by
    // the editors of every instance in the process, which may draw on different threads:
    // the key and this copy are kept under a lock.
    mutable std::mutex keyLock_;
    cairo_surface_t* keyed_ = nullptr;
    CCoord width_ = 0;
    CCoord height_ = 0;
    bool loaded_ = false;
    std::string sourcePath_;
    CColor transparentColor_ = kWhiteCColor;
};
