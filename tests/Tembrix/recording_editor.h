// An effect of a test with a recording editor of the test's own kind in place of the
// editor without a window that the effect holds, put in on first use, so that a test
// sees the widget refreshes an operation asks for.
#pragma once

#include "Tembrix/Tembrix.h"

namespace quarvin_test {

template <class Edit>
class EffetEnregistre : public tembrix::CTembrix {
public:
    using tembrix::CTembrix::CTembrix;

    Edit* recording() {
        if (!recorder_) {
            delete editor;
            recorder_ = new Edit(this);
            setEditor(recorder_);
        }
        return recorder_;
    }

private:
    Edit* recorder_ = nullptr;
};

}  // namespace quarvin_test
