#pragma once
// Reference counting of the kit's shared objects (bitmaps, fonts, views, menus, file
// selectors): an object starts with one reference, owned by whoever built it;
// remember() takes one more, forget() gives one back and deletes the object when none is
// left. The count is atomic: most objects of the kit belong to the UI thread, but the
// bitmaps every editor of the process shares are taken and given back by editors opened
// and closed on several threads at once.

#include <atomic>

class CBaseObject {
public:
    CBaseObject() = default;
    CBaseObject(const CBaseObject&) = delete;
    CBaseObject& operator=(const CBaseObject&) = delete;
    virtual ~CBaseObject() = default;

    void remember() { references_.fetch_add(1, std::memory_order_relaxed); }
    void forget() {
        // What the other holders did with the object comes before its deletion.
        if (references_.fetch_sub(1, std::memory_order_acq_rel) <= 1) delete this;
    }
    int getNbReference() const { return references_.load(std::memory_order_relaxed); }

private:
    std::atomic<int> references_{1};
};
