// The editors' bitmaps, shared by every instance of the plug-in in the process: each is
// asked for by its resource number, loaded on the first request and handed out as the same
// CBitmap afterwards. The cache keeps them while at least one editor object (built and
// destroyed with its effect, not with its window) is registered, and releases them all
// when the last one goes. Instances may be built and destroyed on different threads, so
// every operation is guarded; the bitmaps themselves belong to the UI thread.
#pragma once

#include <map>

class CBitmap;

class CGestionBitMap {
public:
    CGestionBitMap() = delete;

    // The cached bitmap of resource number `id`, loaded on the first request (a missing
    // resource gives the kit's placeholder, cached like any other).
    static CBitmap* getBitmap(int id);
    static CBitmap* getTransparentBitmap(int id);
    // One editor object more (fewer) using the cache; each answers the new count. The last
    // release forgets every bitmap.
    static int EnregistrementInstance();
    static int LiberationInstance();
    // Releases every cached bitmap; the next request loads it again.
    static void forgetAll();

    // For tests: how many bitmaps and editors the cache holds now.
    static int nombreImages();
    static int nombreInstances();
};
