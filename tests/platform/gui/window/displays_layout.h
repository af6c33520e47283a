// The displays test bundle's editor: its size and its parameters, the grid's
// (grid_widgets.h) first, then the pad's (pad_widgets.h).
#pragma once

#include "tests/platform/gui/window/grid_widgets.h"
#include "tests/platform/gui/window/pad_widgets.h"

namespace displaystest {

constexpr int kWidth = 520, kHeight = 300;
constexpr int kParameters = padtest::kPadEnd;
static_assert(padtest::kPadTag == gridtest::kGridParameters, "the pad's parameters follow the grid's");

}  // namespace displaystest
