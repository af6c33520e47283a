/*
 * Loads the kit's bitmaps from image files into cairo ARGB32 surfaces and draws them into a draw
 * context. The constructor from a resource description looks in the resource folder, either for
 * bmpNNNNN with the first of four extensions that exists as a regular file, or for a plain file
 * name; readImage picks a decoder by extension (PNG through cairo, BMP and JPEG by hand). A file
 * that cannot be read leaves a checkered 32x32 placeholder with loaded_ false. Color-keyed drawing
 * builds a second surface once, under keyLock_, with the pixels of the transparent color cleared,
 * and a change of key drops it; all three draw methods go through blit.
 */
#include "platform/gui/bitmap.h"

#include "platform/gui/draw_context.h"
#include "platform/sys/folders.h"

#include <jpeglib.h>
#include <sys/stat.h>

#include <csetjmp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// The resource folder is process-wide and guarded by gFolderLock; gFolderSet tells a folder
// already set or looked for from one never looked for.
std::mutex gFolderLock;
std::string gFolder;
bool gFolderSet = false;

// A path counts only if stat succeeds and names a regular file, so a directory with a matching
// name is passed over.
bool isFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Little-endian read of 1 to 4 bytes starting at at, the last byte shifted in first: bytes 36 00
// 00 00 (hex) give 54. The caller must have checked the bounds.
std::uint32_t readLe(const std::vector<unsigned char>& d, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | d[at + static_cast<std::size_t>(i)];
    return v;
}

// Uncompressed BMP of 24 or 32 bits per pixel, rows bottom-up (or top-down for a negative
// height). Every size and offset is checked against the file; anything else gives null.
cairo_surface_t* readBmp(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    std::vector<unsigned char> d;
    unsigned char buf[65536];
    std::size_t n;
    // Gathering stops once 256 MiB are held (up to one more 64 KiB block may be appended); the
    // size checks below keep every read inside what was kept.
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && d.size() < (std::size_t{1} << 28))
        d.insert(d.end(), buf, buf + n);
    std::fclose(f);
    // 54 bytes are the 14-byte file header plus the smallest info header this reader accepts, 40
    // bytes, which covers the fixed reads at 10 to 33.
    if (d.size() < 54 || d[0] != 'B' || d[1] != 'M') return nullptr;
    const std::uint32_t dataAt = readLe(d, 10, 4);
    const std::uint32_t headerSize = readLe(d, 14, 4);
    if (headerSize < 40 || 14 + std::size_t{headerSize} > d.size()) return nullptr;
    const auto width = static_cast<std::int32_t>(readLe(d, 18, 4));
    const auto rawHeight = static_cast<std::int32_t>(readLe(d, 22, 4));
    const std::uint32_t bpp = readLe(d, 28, 2);
    const std::uint32_t compression = readLe(d, 30, 4);
    const bool topDown = rawHeight < 0;
    // Widened to 64 bits before negating, so the most negative 32-bit height cannot overflow; it
    // is then refused by the 32767 bound.
    const std::int64_t height = topDown ? -static_cast<std::int64_t>(rawHeight) : rawHeight;
    // Compression 3 is accepted only with 32 bits; its masks are not read, and the bytes are taken
    // in the same order as an uncompressed 32-bit file.
    if (width <= 0 || width > 32767 || height <= 0 || height > 32767 || (bpp != 24 && bpp != 32) ||
        !(compression == 0 || (compression == 3 && bpp == 32)))
        return nullptr;
    const std::size_t bytesPerPixel = bpp / 8;
    // Rows are padded to a multiple of 4 bytes: a 3-pixel 24-bit row takes 9 bytes, rounded to 12.
    const std::size_t rowSize = (static_cast<std::size_t>(width) * bytesPerPixel + 3) & ~std::size_t{3};
    // dataAt is checked first, so d.size() - dataAt cannot wrap; the largest product, 131068 ×
    // 32767, still fits in 32 bits.
    if (dataAt > d.size() || rowSize * static_cast<std::size_t>(height) > d.size() - dataAt) return nullptr;
    // A 32-bit file whose alpha bytes are all zero means an opaque picture.
    bool useAlpha = false;
    if (bpp == 32) {
        // The scan stops at the first nonzero alpha byte; row padding is never looked at.
        for (std::int64_t y = 0; y < height && !useAlpha; ++y)
            for (std::int32_t x = 0; x < width; ++x)
                if (d[dataAt + static_cast<std::size_t>(y) * rowSize + static_cast<std::size_t>(x) * 4 + 3] != 0) {
                    useAlpha = true;
                    break;
                }
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, static_cast<int>(height));
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    unsigned char* out = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (std::int64_t y = 0; y < height; ++y) {
        // Cairo rows run top-down, so in a bottom-up file surface row 0 comes from file row height
        // - 1.
        const std::size_t fileRow = static_cast<std::size_t>(topDown ? y : height - 1 - y);
        const unsigned char* src = d.data() + dataAt + fileRow * rowSize;
        auto* dst = reinterpret_cast<std::uint32_t*>(out + y * stride);
        for (std::int32_t x = 0; x < width; ++x, src += bytesPerPixel) {
            const std::uint32_t a = useAlpha ? src[3] : 255;
            // Cairo's ARGB32 is premultiplied, so each channel is scaled by alpha: red 200 at
            // alpha 128 is stored as 200 × 128 / 255 = 100.
            const std::uint32_t r = src[2] * a / 255, g = src[1] * a / 255, b = src[0] * a / 255;
            dst[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // Needed after writing image data directly, before cairo uses the surface.
    cairo_surface_mark_dirty(s);
    return s;
}

// JPEG through libjpeg. Its errors jump back here: the picture is then not read.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// error_exit must not return, so it jumps back to readJpeg's setjmp; the cast holds because
// manager is JpegError's first member and info->err points at it.
[[noreturn]] void jpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
// libjpeg's warnings and messages are dropped instead of printed.
void jpegQuiet(j_common_ptr) {}

cairo_surface_t* readJpeg(const std::string& path) {
    std::FILE* const f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    error.manager.output_message = jpegQuiet;
    // volatile so the value assigned after setjmp is still seen once a longjmp lands there.
    cairo_surface_t* volatile surface = nullptr;
    // Every libjpeg failure and both explicit jpegFail calls land here: the decoder, the file and
    // any surface made so far are released.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        std::fclose(f);
        if (surface) cairo_surface_destroy(surface);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, f);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    // Bounded like a BMP so the sizes fit cairo's int; anything but three components per pixel is
    // refused too.
    if (info.output_width > 32767 || info.output_height > 32767 || info.output_components != 3)
        jpegFail(reinterpret_cast<j_common_ptr>(&info));
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(info.output_width),
                                         static_cast<int>(info.output_height));
    unsigned char* const data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Null data means cairo could not make the surface; the failure goes through the same cleanup.
    if (!data) jpegFail(reinterpret_cast<j_common_ptr>(&info));
    while (info.output_scanline < info.output_height) {
        // Each scanline is read into the start of its own row and then spread out to four
        // bytes a pixel, from the end, in place.
        unsigned char* row = data + static_cast<std::ptrdiff_t>(info.output_scanline) * stride;
        jpeg_read_scanlines(&info, &row, 1);
        auto* out = reinterpret_cast<std::uint32_t*>(row);
        // Working from the last pixel down makes the in-place spread work: pixel x writes bytes 4x
        // to 4x+3, which never reach an unread triple at 3y for y < x. Example: x = 1 writes bytes
        // 4 to 7 after reading 3 to 5.
        for (std::int64_t x = static_cast<std::int64_t>(info.output_width) - 1; x >= 0; --x) {
            const unsigned char* rgb = row + x * 3;
            out[x] = 0xFF000000u | (std::uint32_t{rgb[0]} << 16) | (std::uint32_t{rgb[1]} << 8) | rgb[2];
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(f);
    cairo_surface_mark_dirty(surface);
    return surface;
}

cairo_surface_t* readImage(const std::string& path) {
    // The extension is everything after the last dot, case-sensitive, so "a.PNG" matches nothing;
    // a path with no dot yields the whole path, since npos plus one is 0.
    const std::string ext = path.substr(path.rfind('.') + 1);
    if (ext == "png") {
        cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
        if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) return s;
        cairo_surface_destroy(s);
        return nullptr;
    }
    if (ext == "bmp") return readBmp(path);
    if (ext == "jpg") return readJpeg(path);
    return nullptr;  // pict (a format of another system) is looked for but not read
}

}  // namespace

// A null folder is stored as empty; once set, getResourceFolder no longer looks for the module's
// folder.
void CBitmap::setResourceFolder(const char* folder) {
    std::lock_guard<std::mutex> lock(gFolderLock);
    gFolder = folder ? folder : "";
    gFolderSet = true;
}

std::string CBitmap::getResourceFolder() {
    std::lock_guard<std::mutex> lock(gFolderLock);
    if (!gFolderSet) {
        char module[4096];
        // Looked for only once: if qsys::moduleFolder fails, the folder stays as it was and later
        // calls do not retry.
        if (qsys::moduleFolder(module, sizeof module)) gFolder = std::string(module) + "/Resources";
        gFolderSet = true;
    }
    return gFolder;
}

CBitmap::CBitmap(const CResourceDescription& desc) {
    const std::string folder = getResourceFolder();
    if (desc.type == CResourceDescription::kIntegerType) {
        char name[32];
        // Example: id 42 gives bmp00042, tried as .png, .bmp, .jpg, then .pict; the first regular
        // file found is loaded even if it then fails to decode, and no later extension is tried.
        std::snprintf(name, sizeof name, "bmp%05ld", desc.u.id);
        for (const char* ext : {".png", ".bmp", ".jpg", ".pict"}) {
            const std::string path = folder + "/" + name + ext;
            if (isFile(path)) {
                load(path);
                break;
            }
        }
    } else if (desc.u.name && *desc.u.name && !std::strchr(desc.u.name, '/')) {
        const std::string path = folder + "/" + desc.u.name;
        if (isFile(path)) load(path);
    }
    // Any failure (no file, no decoder, bad data) still leaves a surface that can be drawn.
    if (!surface_) makePlaceholder();
}

CBitmap::CBitmap(CFrame&, CCoord width, CCoord height) : CBitmap(width, height) {}

CBitmap::CBitmap(CCoord width, CCoord height) {
    // Negative sizes become 0 and large ones 32767 before cairo sees them.
    width_ = std::clamp(width, 0L, 32767L);
    height_ = std::clamp(height, 0L, 32767L);
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width_), static_cast<int>(height_));
    loaded_ = true;
}

CBitmap::~CBitmap() {
    // keyed_ is made only by the first transparent draw, so it may still be null.
    if (keyed_) cairo_surface_destroy(keyed_);
    cairo_surface_destroy(surface_);
}

void CBitmap::load(const std::string& file) {
    // The path is kept even when decoding fails.
    sourcePath_ = file;
    surface_ = readImage(file);
    if (!surface_) return;
    width_ = cairo_image_surface_get_width(surface_);
    height_ = cairo_image_surface_get_height(surface_);
    loaded_ = true;
}

void CBitmap::makePlaceholder() {
    constexpr int kSize = 32;
    width_ = height_ = kSize;
    loaded_ = false;
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
    cairo_t* cr = cairo_create(surface_);
    for (int y = 0; y < kSize; y += 8)
        for (int x = 0; x < kSize; x += 8) {
            // Magenta and black 8-pixel squares alternate: (x + y) / 8 even gives magenta, so the
            // top-left square is magenta.
            if (((x + y) / 8) % 2 == 0)
                cairo_set_source_rgb(cr, 1.0, 0.0, 1.0);
            else
                cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
            cairo_rectangle(cr, x, y, 8, 8);
            cairo_fill(cr);
        }
    cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
    cairo_set_line_width(cr, 2.0);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, kSize, kSize);
    cairo_move_to(cr, kSize, 0);
    cairo_line_to(cr, 0, kSize);
    cairo_stroke(cr);
    cairo_destroy(cr);
}

void CBitmap::setTransparentColor(const CColor color) {
    std::lock_guard<std::mutex> lock(keyLock_);
    // Alpha is left out: a change of only the key's alpha keeps the keyed surface.
    const bool sameKey = color.red == transparentColor_.red && color.green == transparentColor_.green &&
                         color.blue == transparentColor_.blue;
    transparentColor_ = color;
    if (!sameKey && keyed_) {
        cairo_surface_destroy(keyed_);  // a draw still using it holds its own reference
        keyed_ = nullptr;
    }
}

CColor CBitmap::getTransparentColor() const {
    std::lock_guard<std::mutex> lock(keyLock_);
    return transparentColor_;
}

cairo_surface_t* CBitmap::keyedSurface() {
    std::lock_guard<std::mutex> lock(keyLock_);
    // Each call hands out its own reference, which the caller must destroy; the cache keeps one
    // more.
    if (keyed_) return cairo_surface_reference(keyed_);
    const int w = static_cast<int>(width_), h = static_cast<int>(height_);
    keyed_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // Flushed before the pixels are read, so pending cairo drawing into surface_ is included.
    cairo_surface_flush(surface_);
    const unsigned char* src = cairo_image_surface_get_data(surface_);
    unsigned char* dst = cairo_image_surface_get_data(keyed_);
    const int srcStride = cairo_image_surface_get_stride(surface_);
    const int dstStride = cairo_image_surface_get_stride(keyed_);
    const CColor key = transparentColor_;
    for (int y = 0; y < h; ++y) {
        const auto* s = reinterpret_cast<const std::uint32_t*>(src + y * srcStride);
        auto* d = reinterpret_cast<std::uint32_t*>(dst + y * dstStride);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t px = s[x];
            const std::uint32_t a = px >> 24;
            bool keyed = false;
            // Fully transparent pixels are never keyed and are copied unchanged.
            if (a != 0) {
                // Pixels are stored premultiplied; un undoes that with rounding before comparing
                // with the key. Example: alpha 51 and stored red 51 give (13005 + 25) / 51 = 255.
                auto un = [a](std::uint32_t c) { return (c * 255 + a / 2) / a; };
                keyed =
                    un((px >> 16) & 0xFF) == key.red && un((px >> 8) & 0xFF) == key.green && un(px & 0xFF) == key.blue;
            }
            d[x] = keyed ? 0 : px;
        }
    }
    cairo_surface_mark_dirty(keyed_);
    return cairo_surface_reference(keyed_);
}

void CBitmap::blit(CDrawContext* context, cairo_surface_t* source, const CRect& rect, const CPoint& offset,
                   double alpha) {
    // Normalized, so a rectangle given with left > right or top > bottom still draws; an empty one
    // draws nothing.
    const CRect r = rect.normalized();
    if (!context || !context->getCairo() || !source || r.isEmpty()) return;
    cairo_t* cr = context->getCairo();
    context->beginDrawing();
    // The source is placed so that bitmap point offset lands at the rectangle's top-left: with
    // left 10 and offset.h 30, source x 0 sits at -20 and source column 30 at 10.
    cairo_set_source_surface(cr, source, static_cast<double>(r.left - offset.h), static_cast<double>(r.top - offset.v));
    // Nearest filtering keeps pixels sharp if the context is scaled.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, static_cast<double>(r.left), static_cast<double>(r.top), static_cast<double>(r.width()),
                    static_cast<double>(r.height()));
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

void CBitmap::draw(CDrawContext* context, const CRect& rect, const CPoint& offset) {
    blit(context, surface_, rect, offset, 1.0);
}

void CBitmap::drawTransparent(CDrawContext* context, const CRect& rect, const CPoint& offset) {
    cairo_surface_t* keyed = keyedSurface();
    blit(context, keyed, rect, offset, 1.0);
    // Gives back the reference keyedSurface handed out.
    cairo_surface_destroy(keyed);
}

void CBitmap::drawAlphaBlend(CDrawContext* context, const CRect& rect, const CPoint& offset, unsigned char alpha) {
    // 255 draws fully opaque; 128 draws at 128 / 255, about half.
    blit(context, surface_, rect, offset, alpha / 255.0);
}
