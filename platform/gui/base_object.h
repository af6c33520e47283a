#pragma once
// Reference counting of the kit's shared objects (bitmaps, fonts, views, menus, file
// selectors): an object starts with one reference, owned by whoever built it;
// remember() takes one more, forget() gives one back and deletes the object when none is
// left. The count is not atomic: objects of the kit belong to the UI thread.

class CBaseObject {
public:
    CBaseObject() = default;
    CBaseObject(const CBaseObject&) = delete;
    CBaseObject& operator=(const CBaseObject&) = delete;
    virtual ~CBaseObject() = default;

    void remember() { ++references_; }
    void forget() {
        if (--references_ <= 0) delete this;
    }
    int getNbReference() const { return references_; }

private:
    int references_ = 1;
};
