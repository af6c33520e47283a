// The bitmap cache: one bitmap per resource number for every editor in the process, kept
// until the last editor object is gone, safe when editors come and go on several threads.
#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>

#include <atomic>
#include <barrier>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "classesGraphiques36/general/GestionBitMap.h"
#include "platform/gui/bitmap.h"

namespace {

namespace fs = std::filesystem;

// A resources folder of our own, with PNG files of given sizes.
class Cache : public ::testing::Test {
protected:
    void SetUp() override {
        dossier_ = fs::temp_directory_path() / ("quarvin-cache-" + std::to_string(::getpid()));
        fs::create_directories(dossier_);
        CBitmap::setResourceFolder(dossier_.c_str());
        ASSERT_EQ(CGestionBitMap::nombreInstances(), 0);
        ASSERT_EQ(CGestionBitMap::nombreImages(), 0);
    }
    void TearDown() override {
        while (CGestionBitMap::nombreInstances() > 0) CGestionBitMap::LiberationInstance();
        CGestionBitMap::forgetAll();
        fs::remove_all(dossier_);
    }
    void ecrisPng(const char* name, int width, int height) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        ASSERT_EQ(cairo_surface_write_to_png(s, (dossier_ / name).c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(s);
    }

    // An uncompressed 24-bit BMP of w x h, black.
    void ecrisBmp(const char* name, int w, int h) {
        const int ligne = (w * 3 + 3) & ~3;
        const int taille = 54 + ligne * h;
        std::vector<unsigned char> d(static_cast<std::size_t>(taille), 0);
        auto le = [&](int at, int value, int bytes) {
            for (int i = 0; i < bytes; ++i) d[static_cast<std::size_t>(at + i)] = (value >> (8 * i)) & 0xff;
        };
        d[0] = 'B';
        d[1] = 'M';
        le(2, taille, 4);
        le(10, 54, 4);
        le(14, 40, 4);
        le(18, w, 4);
        le(22, h, 4);
        le(26, 1, 2);
        le(28, 24, 2);
        std::ofstream((dossier_ / name).string(), std::ios::binary)
            .write(reinterpret_cast<const char*>(d.data()), static_cast<std::streamsize>(d.size()));
    }
    void ecrisAutre(const char* name) { std::ofstream((dossier_ / name).string()) << "not an image"; }

    fs::path dossier_;
};

TEST_F(Cache, OneBitmapPerNumber) {
    ecrisPng("bmp00003.png", 41, 650);
    ecrisPng("bmp00004.png", 20, 10);
    CGestionBitMap::EnregistrementInstance();
    CBitmap* trois = CGestionBitMap::getBitmap(3);
    ASSERT_NE(trois, nullptr);
    EXPECT_TRUE(trois->isLoaded());
    EXPECT_EQ(trois->getWidth(), 41);
    EXPECT_EQ(trois->getHeight(), 650);
    EXPECT_EQ(CGestionBitMap::getBitmap(3), trois);
    EXPECT_EQ(CGestionBitMap::getTransparentBitmap(3), trois);  // the same map under a second name
    CBitmap* quatre = CGestionBitMap::getBitmap(4);
    EXPECT_NE(quatre, trois);
    EXPECT_EQ(quatre->getWidth(), 20);
    EXPECT_EQ(CGestionBitMap::nombreImages(), 2);
    EXPECT_EQ(trois->getNbReference(), 1);  // the cache's own, however often asked for
}

TEST_F(Cache, NumbersNameTheirFilesInFull) {
    struct Cas {
        int id;
        const char* fichier;
    };
    const Cas cas[] = {{0, "bmp00000.png"}, {7, "bmp00007.png"}, {10000, "bmp10000.png"}, {123456, "bmp123456.png"}};
    CGestionBitMap::EnregistrementInstance();
    for (const Cas& c : cas) {
        ecrisPng(c.fichier, 3 + c.id % 5, 2);
        CBitmap* b = CGestionBitMap::getBitmap(c.id);
        EXPECT_TRUE(b->isLoaded()) << c.fichier;
        EXPECT_EQ(fs::path(b->getSourcePath()).filename(), c.fichier);
    }
}

TEST_F(Cache, ExtensionsAreTriedInTheirOrder) {
    ecrisPng("bmp00020.png", 7, 7);
    ecrisBmp("bmp00020.bmp", 3, 2);
    ecrisBmp("bmp00021.bmp", 3, 2);
    ecrisAutre("bmp00021.jpg");
    ecrisAutre("bmp00022.jpg");
    ecrisAutre("bmp00022.pict");
    CGestionBitMap::EnregistrementInstance();
    EXPECT_EQ(fs::path(CGestionBitMap::getBitmap(20)->getSourcePath()).filename(), "bmp00020.png");
    EXPECT_EQ(CGestionBitMap::getBitmap(20)->getWidth(), 7);
    EXPECT_EQ(fs::path(CGestionBitMap::getBitmap(21)->getSourcePath()).filename(), "bmp00021.bmp");
    EXPECT_EQ(CGestionBitMap::getBitmap(21)->getHeight(), 2);
    // A jpg is found before a pict, but not read: a placeholder, never a fault.
    EXPECT_FALSE(CGestionBitMap::getBitmap(22)->isLoaded());
}

TEST_F(Cache, AMissingResourceIsCachedLikeAnyOther) {
    CGestionBitMap::EnregistrementInstance();
    CBitmap* manque = CGestionBitMap::getBitmap(9999);
    ASSERT_NE(manque, nullptr);
    EXPECT_FALSE(manque->isLoaded());
    ecrisPng("bmp09999.png", 5, 5);  // appears later: the cached placeholder stays
    EXPECT_EQ(CGestionBitMap::getBitmap(9999), manque);
    EXPECT_FALSE(CGestionBitMap::getBitmap(9999)->isLoaded());
}

TEST_F(Cache, KeptUntilTheLastEditorGoes) {
    ecrisPng("bmp00010.png", 30, 30);
    EXPECT_EQ(CGestionBitMap::EnregistrementInstance(), 1);
    EXPECT_EQ(CGestionBitMap::EnregistrementInstance(), 2);
    CBitmap* b = CGestionBitMap::getBitmap(10);
    EXPECT_EQ(b->getWidth(), 30);

    ecrisPng("bmp00010.png", 60, 30);  // a new file is not read while the cache holds the old
    EXPECT_EQ(CGestionBitMap::LiberationInstance(), 1);
    EXPECT_EQ(CGestionBitMap::nombreImages(), 1);
    EXPECT_EQ(CGestionBitMap::getBitmap(10), b);
    EXPECT_EQ(b->getWidth(), 30);

    EXPECT_EQ(CGestionBitMap::LiberationInstance(), 0);
    EXPECT_EQ(CGestionBitMap::nombreImages(), 0);

    // After the last release a request loads afresh.
    EXPECT_EQ(CGestionBitMap::EnregistrementInstance(), 1);
    EXPECT_EQ(CGestionBitMap::getBitmap(10)->getWidth(), 60);
}

TEST_F(Cache, ForgetAllEmptiesTheCache) {
    ecrisPng("bmp00001.png", 4, 4);
    CGestionBitMap::EnregistrementInstance();
    CGestionBitMap::getBitmap(1);
    CGestionBitMap::getBitmap(2);
    CGestionBitMap::forgetAll();
    EXPECT_EQ(CGestionBitMap::nombreImages(), 0);
    EXPECT_EQ(CGestionBitMap::nombreInstances(), 1);
    EXPECT_TRUE(CGestionBitMap::getBitmap(1)->isLoaded());
}

// Editors opening and closing on several threads at once: while they overlap they all get
// the same bitmap for a number, and the last one out empties the cache.
TEST_F(Cache, EditorsOnSeveralThreadsShareOneBitmapPerNumber) {
    constexpr int kThreads = 6, kNumeros = 8, kTours = 20;
    for (int n = 0; n < kNumeros; ++n) ecrisPng(("bmp0000" + std::to_string(n) + ".png").c_str(), n + 1, 2);

    for (int tour = 0; tour < kTours; ++tour) {
        std::vector<std::vector<CBitmap*>> vus(kThreads, std::vector<CBitmap*>(kNumeros));
        std::atomic<int> largeursFausses{0};
        std::barrier tousInscrits(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                CGestionBitMap::EnregistrementInstance();
                tousInscrits.arrive_and_wait();
                for (int i = 0; i < kNumeros; ++i) {
                    const int n = (i + t) % kNumeros;  // each thread in its own order
                    CBitmap* b = CGestionBitMap::getBitmap(n);
                    if (b->getWidth() != n + 1) ++largeursFausses;
                    vus[t][n] = b;
                }
                tousInscrits.arrive_and_wait();
                CGestionBitMap::LiberationInstance();
            });
        }
        for (auto& th : threads) th.join();
        EXPECT_EQ(largeursFausses.load(), 0);
        for (int t = 1; t < kThreads; ++t) EXPECT_EQ(vus[t], vus[0]) << "tour " << tour;
        EXPECT_EQ(CGestionBitMap::nombreInstances(), 0);
        EXPECT_EQ(CGestionBitMap::nombreImages(), 0);
    }
}

}  // namespace
