// The all-widgets test bundle's editor: its size and where its parameters lie (the knobs',
// the menus' and the other widgets' indices are in their own headers).
#pragma once

namespace widgetstest {

constexpr int kWidth = 400, kHeight = 500;  // the menus' 500-pixel editor
constexpr int kButtonsIndex = 3;            // the button word / 4096
constexpr long kMenusTagBase = 10;          // the menus' tags: 10 to 13
constexpr int kParameters = 27;

}  // namespace widgetstest
