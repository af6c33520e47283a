#pragma once
// An editor's picture as the command-line host's hook has it written (PNG), read back with
// cairo, and where two such pictures differ.
#include <cairo.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace editor_image {

// A PNG's pixels, as cairo reads them.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    explicit Image(const std::filesystem::path& png) {
        cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
        if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
            cairo_surface_flush(s);
            width = cairo_image_surface_get_width(s);
            height = cairo_image_surface_get_height(s);
            const int stride = cairo_image_surface_get_stride(s);
            const unsigned char* data = cairo_image_surface_get_data(s);
            for (int y = 0; y < height; ++y) {
                const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
                pixels.insert(pixels.end(), row, row + width);
            }
        }
        cairo_surface_destroy(s);
    }
};

// A rectangle of pixels, its right and bottom edges outside it.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// Where two images differ in their first `rows` rows (all of them by default), outside
// `skipped` (none by default): the count of pixels and the rectangle around them; empty when
// they do not.
inline std::string differences(const Image& a, const Image& b, int rows = 1 << 20, Box skipped = {}) {
    if (a.width != b.width || a.height != b.height) return "sizes differ";
    int n = 0, left = a.width, top = a.height, right = -1, bottom = -1;
    for (int y = 0; y < std::min(rows, a.height); ++y)
        for (int x = 0; x < a.width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * a.width + x);
            if (a.pixels[at] == b.pixels[at] || skipped.holds(x, y)) continue;
            ++n;
            left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
        }
    if (n == 0) return "";
    return std::to_string(n) + " pixels in (" + std::to_string(left) + ", " + std::to_string(top) + ") - (" +
           std::to_string(right) + ", " + std::to_string(bottom) + ")";
}

}  // namespace editor_image
