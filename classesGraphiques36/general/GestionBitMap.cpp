/*
 * Keeps one process-wide cache behind a mutex. getBitmap loads a resource on a miss and afterwards
 * returns the stored CBitmap. The instance counter decides when every bitmap is forgotten.
 */
#include "classesGraphiques36/general/GestionBitMap.h"

#include <mutex>

#include "platform/gui/bitmap.h"

namespace {

struct Cache {
    std::mutex verrou;
    std::map<int, CBitmap*> ListeImages;  // resource number to bitmap, holding its first reference
    int mCompteurInstance = 0;
};

// Built on first use, destroyed at unload (which frees the map, not the bitmaps: they go
// with the last editor object).
Cache& cache() {
    // A function-local static is built once, even when several threads reach it first at the same
    // time.
    static Cache c;
    return c;
}

void forgetAllVerrouille(Cache& c) {
    // Each forget drops the reference the cache took at creation; clearing the map makes the next
    // request load the resource afresh.
    for (auto& [id, bitmap] : c.ListeImages) bitmap->forget();
    c.ListeImages.clear();
}

}  // namespace

CBitmap* CGestionBitMap::getBitmap(int id) {
    Cache& c = cache();
    std::lock_guard<std::mutex> lock(c.verrou);
    auto it = c.ListeImages.find(id);
    // A hit adds no reference here; the cache keeps holding the bitmap.
    if (it != c.ListeImages.end()) return it->second;
    CBitmap* bitmap = new CBitmap(CResourceDescription(id));
    c.ListeImages.emplace(id, bitmap);
    return bitmap;
}

CBitmap* CGestionBitMap::getTransparentBitmap(int id) { return getBitmap(id); }

int CGestionBitMap::EnregistrementInstance() {
    Cache& c = cache();
    std::lock_guard<std::mutex> lock(c.verrou);
    return ++c.mCompteurInstance;
}

int CGestionBitMap::LiberationInstance() {
    Cache& c = cache();
    std::lock_guard<std::mutex> lock(c.verrou);
    // Only the release that brings the count to exactly 0 empties the cache.
    if (--c.mCompteurInstance == 0) forgetAllVerrouille(c);
    return c.mCompteurInstance;
}

void CGestionBitMap::forgetAll() {
    Cache& c = cache();
    std::lock_guard<std::mutex> lock(c.verrou);
    forgetAllVerrouille(c);
}

int CGestionBitMap::nombreImages() {
    Cache& c = cache();
    std::lock_guard<std::mutex> lock(c.verrou);
    return static_cast<int>(c.ListeImages.size());
}

int CGestionBitMap::nombreInstances() {
    Cache& c = cache();
    std::lock_guard<std::mutex> lock(c.verrou);
    return c.mCompteurInstance;
}
