// Bitmaps by resource number: the lookup order of the files, what is read, strips, offsets,
// transparency, and the placeholder of a missing bitmap.

#include "platform/gui/bitmap.h"
#include "platform/gui/draw_context.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A folder of resources of its own for each test, set as the kit's resources folder.
class BitmapTest : public ::testing::Test {
protected:
    // CBitmap's resource folder is shared through static calls. Each test therefore gets its own
    // fresh folder, and the folder in use before is kept so TearDown can put it back.
    void SetUp() override {
        char tmpl[] = "/tmp/quarvin_gui_bitmapsXXXXXX";
        // mkdtemp fills in the XXXXXX of tmpl in place, which is why tmpl is then used as the
        // folder name.
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        folder_ = tmpl;
        previous_ = CBitmap::getResourceFolder();
        CBitmap::setResourceFolder(folder_.c_str());
    }
    void TearDown() override {
        // Only files recorded through path() are removed. The rmdir result is not checked, so a
        // folder still holding other files is simply left in place.
        for (const std::string& f : files_) std::remove(f.c_str());
        ::rmdir(folder_.c_str());
        CBitmap::setResourceFolder(previous_.c_str());
    }

    // The full path is recorded so TearDown can delete the file later. Every writer helper gets
    // its file name through here.
    std::string path(const char* name) {
        files_.push_back(folder_ + "/" + name);
        return files_.back();
    }
    // A PNG of w x h pixels; rows are filled with the colours given, one colour per band of
    // h / colours.size() rows.
    void writePng(const char* name, int w, int h, const std::vector<CColor>& bands) {
        COffscreenContext c(w, h, MakeCColor(0, 0, 0, 0));
        // The band height uses integer division. For example, 12 rows and three colours give bands
        // of 4 rows. Rows past bands times band stay at the transparent starting colour.
        const int band = h / static_cast<int>(bands.size());
        for (std::size_t i = 0; i < bands.size(); ++i) {
            c.setFillColor(bands[i]);
            c.drawRect(CRect(0, static_cast<CCoord>(i) * band, w, static_cast<CCoord>(i + 1) * band), kDrawFilled);
        }
        // ASSERT inside a void helper only leaves the helper, so the calling test goes on running.
        ASSERT_TRUE(c.writePng(path(name).c_str()));
    }
    void writeFile(const char* name, const std::vector<unsigned char>& bytes) {
        std::FILE* f = std::fopen(path(name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // A JPEG of w x h pixels in one colour.
    void writeJpeg(const char* name, int w, int h, CColor c) {
        std::FILE* f = std::fopen(path(name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        jpeg_compress_struct info{};
        jpeg_error_mgr error{};
        info.err = jpeg_std_error(&error);
        jpeg_create_compress(&info);
        jpeg_stdio_dest(&info, f);
        info.image_width = static_cast<JDIMENSION>(w);
        info.image_height = static_cast<JDIMENSION>(h);
        // With three RGB components a row is w times 3 bytes. It is built once and reused for
        // every scanline because the whole image is one colour.
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info);
        // Quality 95 keeps decoded colours close enough for the plus or minus 6 per channel that
        // the JPEG test allows.
        jpeg_set_quality(&info, 95, TRUE);
        jpeg_start_compress(&info, TRUE);
        std::vector<unsigned char> row;
        for (int x = 0; x < w; ++x) row.insert(row.end(), {c.red, c.green, c.blue});
        for (int y = 0; y < h; ++y) {
            JSAMPROW r = row.data();
            jpeg_write_scanlines(&info, &r, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        std::fclose(f);
    }
    // An uncompressed 24-bit BMP, rows stored bottom-up: top row red, the others blue.
    std::vector<unsigned char> bmp24(int w, int h) {
        // BMP rows are padded to a multiple of 4 bytes. For example, width 5 gives 15 bytes,
        // rounded up to 16.
        const int row = (w * 3 + 3) & ~3;
        // 54 bytes of headers come first: a 14-byte file header and a 40-byte info header.
        std::vector<unsigned char> d(54 + static_cast<std::size_t>(row * h), 0);
        auto put = [&](std::size_t at, std::uint32_t v, int n) {
            for (int i = 0; i < n; ++i) d[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
        };
        d[0] = 'B';
        d[1] = 'M';
        // Header fields are written little-endian at fixed offsets: file size at 2, pixel data
        // offset at 10, info header size at 14, width at 18, height at 22, planes at 26, bits per
        // pixel at 28.
        put(2, static_cast<std::uint32_t>(d.size()), 4);
        put(10, 54, 4);
        put(14, 40, 4);
        put(18, static_cast<std::uint32_t>(w), 4);
        put(22, static_cast<std::uint32_t>(h), 4);
        put(26, 1, 2);
        put(28, 24, 2);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // A positive height means the rows are stored bottom-up, so image row y goes to
                // stored row h - 1 - y.
                const std::size_t at = 54 + static_cast<std::size_t>((h - 1 - y) * row + x * 3);
                const bool top = y == 0;
                // BMP stores each pixel as blue, green, red, so byte 0 is blue and byte 2 is red.
                d[at + 0] = top ? 0 : 255;  // blue
                d[at + 1] = 0;
                d[at + 2] = top ? 255 : 0;  // red
            }
        return d;
    }

    std::string folder_;
    std::string previous_;
    std::vector<std::string> files_;
};

// The whole bitmap is drawn into a fresh, fully transparent context of its own size. Any pixel the
// bitmap leaves untouched therefore reads back as (0, 0, 0, 0).
CColor pixelOf(CBitmap& b, CCoord x, CCoord y) {
    COffscreenContext c(b.getWidth(), b.getHeight(), MakeCColor(0, 0, 0, 0));
    b.draw(&c, CRect(0, 0, b.getWidth(), b.getHeight()));
    return c.getPixel(x, y);
}

}  // namespace

// The name is bmp plus the number zero-padded to at least five digits, so 3 becomes bmp00003 and
// 123456 keeps all six digits. A PNG is preferred over a BMP of the same number.
TEST_F(BitmapTest, NamesAreFiveDigitsAtLeastAndPngComesFirst) {
    writePng("bmp00003.png", 4, 2, {kRedCColor});
    writeFile("bmp00003.bmp", bmp24(4, 2));
    writePng("bmp10000.png", 7, 5, {kGreenCColor});
    writePng("bmp123456.png", 3, 3, {kBlueCColor});

    CBitmap three(3);
    EXPECT_TRUE(three.isLoaded());
    EXPECT_EQ(three.getSourcePath(), folder_ + "/bmp00003.png");
    EXPECT_EQ(three.getWidth(), 4);
    EXPECT_EQ(three.getHeight(), 2);
    // A red pixel at row 1 shows the PNG was read, because in the BMP that row is blue.
    EXPECT_EQ(pixelOf(three, 1, 1), kRedCColor);

    CBitmap tenThousand(10000);
    EXPECT_EQ(tenThousand.getSourcePath(), folder_ + "/bmp10000.png");
    EXPECT_EQ(tenThousand.getWidth(), 7);
    CBitmap big(123456);
    EXPECT_EQ(big.getSourcePath(), folder_ + "/bmp123456.png");
}

TEST_F(BitmapTest, BmpWhenNoPngAndRowsTheRightWayUp) {
    writeFile("bmp00042.bmp", bmp24(5, 3));
    // Only a three-byte JPEG start is written here. The BMP comes first in the lookup, so this
    // file is never tried.
    writeFile("bmp00042.jpg", {0xFF, 0xD8, 0xFF});
    CBitmap b(42);
    ASSERT_TRUE(b.isLoaded());
    EXPECT_EQ(b.getSourcePath(), folder_ + "/bmp00042.bmp");
    EXPECT_EQ(b.getWidth(), 5);
    EXPECT_EQ(b.getHeight(), 3);
    // The top row reads red, which shows the bottom-up BMP rows were turned the right way up.
    EXPECT_EQ(pixelOf(b, 4, 0), kRedCColor);
    EXPECT_EQ(pixelOf(b, 0, 2), kBlueCColor);
}

TEST_F(BitmapTest, JpegAfterBmpAndPictLast) {
    writeJpeg("bmp00006.jpg", 10, 6, MakeCColor(200, 40, 90));
    writeFile("bmp00006.pict", {0, 1, 2});
    CBitmap jpg(6);
    ASSERT_TRUE(jpg.isLoaded());
    EXPECT_EQ(jpg.getSourcePath(), folder_ + "/bmp00006.jpg");
    EXPECT_EQ(jpg.getWidth(), 10);
    EXPECT_EQ(jpg.getHeight(), 6);
    const CColor c = pixelOf(jpg, 9, 5);
    // JPEG is lossy, so each channel only has to come within 6 of the colour written.
    EXPECT_NEAR(c.red, 200, 6);
    EXPECT_NEAR(c.green, 40, 6);
    EXPECT_NEAR(c.blue, 90, 6);
    EXPECT_EQ(c.alpha, 255);

    // The file is chosen by its name existing, not by whether it decodes. The broken JPEG is taken
    // and the PICT after it is never reached.
    writeFile("bmp00007.jpg", {0xFF, 0xD8, 0xFF});  // a broken JPEG: taken, not read
    writeFile("bmp00007.pict", {0, 1, 2});
    CBitmap broken(7);
    EXPECT_EQ(broken.getSourcePath(), folder_ + "/bmp00007.jpg");
    EXPECT_FALSE(broken.isLoaded());
    writeFile("bmp00008.pict", {0, 1, 2});
    CBitmap pict(8);
    EXPECT_EQ(pict.getSourcePath(), folder_ + "/bmp00008.pict");
    EXPECT_FALSE(pict.isLoaded());  // PICT is not read: a placeholder
}

TEST_F(BitmapTest, MissingOrBrokenFilesGiveAVisiblePlaceholder) {
    // 200 bytes is far short of 54 header bytes plus 50 rows of 152 bytes.
    std::vector<unsigned char> truncated = bmp24(50, 50);
    truncated.resize(200);
    writeFile("bmp00011.bmp", truncated);
    std::vector<unsigned char> huge = bmp24(2, 2);
    // Bytes 18 and 19 are the low bytes of the width, so a width of 2 becomes 0x0000FFFF, that is
    // 65535 pixels, for a 2 x 2 worth of data.
    huge[18] = 0xFF;  // width 0x000000FF... beyond what the file holds
    huge[19] = 0xFF;
    writeFile("bmp00012.bmp", huge);
    // This is only the start of a PNG signature with nothing after it.
    writeFile("bmp00013.png", {0x89, 'P', 'N', 'G', 0, 0});
    // Number 9 has no file at all. The other three have files that cannot be read, and every case
    // must give the same 32 x 32 placeholder.
    for (long id : {9L, 11L, 12L, 13L}) {
        CBitmap b(id);
        EXPECT_FALSE(b.isLoaded()) << id;
        EXPECT_EQ(b.getWidth(), 32) << id;
        EXPECT_EQ(b.getHeight(), 32) << id;
        // Two pixels are checked: one inside the magenta square and one on the black around it.
        EXPECT_EQ(pixelOf(b, 2, 5), MakeCColor(255, 0, 255, 255)) << id;  // magenta square
        EXPECT_EQ(pixelOf(b, 12, 4), kBlackCColor) << id;
    }
    CBitmap none(9);
    EXPECT_TRUE(none.getSourcePath().empty());
    // Drawing the placeholder, or into no context, never faults.
    COffscreenContext c(40, 40);
    // The 40 x 40 target is larger than the 32 x 32 placeholder.
    none.draw(&c, CRect(0, 0, 40, 40));
    none.drawTransparent(nullptr, CRect(0, 0, 40, 40));
    // Names with a folder in them are not looked up.
    CBitmap escaped("../bmp00003.png");
    EXPECT_FALSE(escaped.isLoaded());
    CBitmap nullName(static_cast<const char*>(nullptr));
    EXPECT_FALSE(nullName.isLoaded());
}

TEST_F(BitmapTest, FramesOfAStripAndSourceOffsets) {
    writePng("bmp00100.png", 6, 12, {kRedCColor, kGreenCColor, kBlueCColor});
    CBitmap strip(100);
    const CCoord frameHeight = strip.getHeight() / 3;
    const CColor expected[] = {kRedCColor, kGreenCColor, kBlueCColor};
    for (int k = 0; k < 3; ++k) {
        COffscreenContext c(20, 20, kBlackCColor);
        // The source offset picks frame k: with 12 rows in three frames, frame k starts at row 4k.
        // The destination is a frame-sized rectangle at (5, 5).
        strip.draw(&c, CRect(5, 5, 5 + strip.getWidth(), 5 + frameHeight), CPoint(0, k * frameHeight));
        EXPECT_EQ(c.getPixel(5, 5), expected[k]) << k;
        EXPECT_EQ(c.getPixel(10, 8), expected[k]) << k;
        // (5, 9) is the first row after the 4-row frame that starts at y 5.
        EXPECT_EQ(c.getPixel(5, 9), kBlackCColor) << k;   // below the frame
        EXPECT_EQ(c.getPixel(11, 5), kBlackCColor) << k;  // right of it
    }
    // A rectangle larger than what is left of the bitmap: nothing beyond the bitmap is drawn.
    COffscreenContext c(20, 20, kBlackCColor);
    // Offset (2, 10) leaves only columns 2 to 5 and rows 10 to 11 of the 6 x 12 bitmap, which is
    // the blue band. Ink therefore covers x 0 to 3 and y 0 to 1, however large the rectangle.
    strip.draw(&c, CRect(0, 0, 20, 20), CPoint(2, 10));
    EXPECT_EQ(c.getPixel(0, 0), kBlueCColor);
    EXPECT_EQ(c.getPixel(3, 1), kBlueCColor);
    EXPECT_EQ(c.getPixel(4, 1), kBlackCColor);
    EXPECT_EQ(c.getPixel(0, 2), kBlackCColor);
}

TEST_F(BitmapTest, ColourKeyAndConstantAlpha) {
    // A 4-row image with two colours gives rows 0 to 1 green and rows 2 to 3 red.
    writePng("bmp00200.png", 4, 4, {kGreenCColor, kRedCColor});
    CBitmap b(200);
    // A newly loaded bitmap uses white as its transparent colour.
    EXPECT_EQ(b.getTransparentColor(), kWhiteCColor);
    COffscreenContext c(4, 4, kBlueCColor);
    // The key matches on RGB alone, so an alpha of 0 in the key still removes opaque green.
    b.setTransparentColor(MakeCColor(0, 255, 0, 0));  // pure green, whatever its alpha
    b.drawTransparent(&c, CRect(0, 0, 4, 4));
    EXPECT_EQ(c.getPixel(1, 0), kBlueCColor);  // green rows left out
    EXPECT_EQ(c.getPixel(1, 3), kRedCColor);
    b.setTransparentColor(kRedCColor);  // a new key: the keyed copy is built again
    b.drawTransparent(&c, CRect(0, 0, 4, 4));
    // Row 3 is still red because the red pixels drawn in the first pass stay in c when the red
    // rows are keyed out.
    EXPECT_EQ(c.getPixel(1, 0), kGreenCColor);
    EXPECT_EQ(c.getPixel(1, 3), kRedCColor);
    // draw ignores the key.
    COffscreenContext d(4, 4, kBlueCColor);
    b.draw(&d, CRect(0, 0, 4, 4));
    EXPECT_EQ(d.getPixel(1, 3), kRedCColor);

    COffscreenContext e(4, 4, kBlackCColor);
    // Red 255 at alpha 128 over black gives about 255 x 128 / 255, which is 128.
    b.drawAlphaBlend(&e, CRect(0, 0, 4, 4), CPoint(0, 0), 128);
    EXPECT_NEAR(e.getPixel(1, 3).red, 128, 1);
    EXPECT_EQ(e.getPixel(1, 3).green, 0);
    // Alpha 0 adds nothing, so the 128 from the previous blend stays.
    b.drawAlphaBlend(&e, CRect(0, 0, 4, 4), CPoint(0, 0), 0);
    EXPECT_NEAR(e.getPixel(1, 3).red, 128, 1);
}

TEST(BitmapReferences, RememberAndForget) {
    // The counter is static so the local class's destructor can reach it, since a local class
    // cannot capture.
    static int destroyed = 0;
    struct Counted : CBitmap {
        Counted() : CBitmap(4, 4) {}
        ~Counted() override { ++destroyed; }
    };
    auto* b = new Counted;
    EXPECT_EQ(b->getNbReference(), 1);
    b->remember();
    b->remember();
    EXPECT_EQ(b->getNbReference(), 3);
    b->forget();
    b->forget();
    EXPECT_EQ(destroyed, 0);
    // The third forget takes the count from 1 to 0, which destroys the bitmap. b is not used after
    // this.
    b->forget();
    EXPECT_EQ(destroyed, 1);
}
