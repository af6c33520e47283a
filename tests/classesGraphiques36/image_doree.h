// The widgets' golden pictures: a sheet drawn by a test is compared with its PNG under
// tests/classesGraphiques36/golden/, or written there anew with QUARVIN_UPDATE_GOLDEN=1 set
// (the test then skips). Text may be laid out a little differently by another font build:
// a few pixels may differ.
#pragma once

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/gui/draw_context.h"

namespace doree {

inline void compare(COffscreenContext& planche, long largeur, long hauteur, const std::string& fichier,
                    int tolerance = 40) {
    const std::string chemin = std::string(QUARVIN_SOURCE_DIR) + "/tests/classesGraphiques36/golden/" + fichier;
    if (std::getenv("QUARVIN_UPDATE_GOLDEN")) {
        ASSERT_TRUE(planche.writePng(chemin.c_str()));
        GTEST_SKIP() << "written " << chemin;
    }
    cairo_surface_t* golden = cairo_image_surface_create_from_png(chemin.c_str());
    ASSERT_EQ(cairo_surface_status(golden), CAIRO_STATUS_SUCCESS) << "no golden picture " << chemin;
    EXPECT_EQ(cairo_image_surface_get_width(golden), largeur);
    EXPECT_EQ(cairo_image_surface_get_height(golden), hauteur);
    if (cairo_image_surface_get_width(golden) != largeur || cairo_image_surface_get_height(golden) != hauteur) {
        cairo_surface_destroy(golden);
        return;
    }
    const unsigned char* data = cairo_image_surface_get_data(golden);
    const int stride = cairo_image_surface_get_stride(golden);
    int differents = 0;
    for (long y = 0; y < hauteur; ++y)
        for (long x = 0; x < largeur; ++x) {
            const auto* px = data + y * stride + 4 * x;  // B, G, R, A in a native word
            const CColor attendu{px[2], px[1], px[0], 255};
            const CColor p = planche.getPixel(x, y);
            const int ecart = std::max({std::abs(p.red - attendu.red), std::abs(p.green - attendu.green),
                                        std::abs(p.blue - attendu.blue)});
            differents += ecart > 48;
        }
    cairo_surface_destroy(golden);
    EXPECT_LT(differents, tolerance) << "pixels off the golden picture " << fichier;
}

}  // namespace doree
