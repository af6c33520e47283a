// Shows and hides a widget (AddRemoveComposant) without deleting it. The widget stays a
// child of the container it was built in, so that the container still owns it and frees it
// with the editor's views whether it is shown or not; hidden, it draws nothing and takes no
// mouse, and the container's background shows where it was. UI thread only.
#pragma once

#include "platform/gui/frame.h"

class CPresenceConteneur {
public:
    // show non-zero shows a hidden widget, zero hides a shown one; a repeated order changes
    // nothing.
    void AddRemove(CView& widget, int show) {
        const bool montrer = show != 0;
        if (montrer == montre_) return;
        montre_ = montrer;
        widget.setMouseEnabled(montrer);
        if (!montrer) {
            if (CFrame* frame = widget.getFrame())
                if (frame->getFocusView() == &widget) frame->setFocusView(nullptr);
        }
        widget.invalid();
    }
    bool montre() const { return montre_; }

private:
    bool montre_ = true;
};
