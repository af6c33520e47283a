#include "platform/gui/font.h"

CFontDesc::CFontDesc(const char* name, CCoord size, long style) : name_(name ? name : ""), size_(size), style_(style) {}

void CFontDesc::setName(const char* name) { name_ = name ? name : ""; }

namespace {
// Built with the module and never released: views keep pointers to them for as long as
// the module is loaded.
CFontDesc gSystemFont("Arial", 12, 0);
CFontDesc gNormalFontVeryBig("Arial", 18, 0);
CFontDesc gNormalFontBig("Arial", 14, 0);
CFontDesc gNormalFont("Arial", 12, 0);
CFontDesc gNormalFontSmall("Arial", 11, 0);
CFontDesc gNormalFontSmaller("Arial", 10, 0);
CFontDesc gNormalFontVerySmall("Arial", 9, 0);
CFontDesc gSymbolFont("Symbol", 12, 0);
}  // namespace

const CFontRef kSystemFont = &gSystemFont;
const CFontRef kNormalFontVeryBig = &gNormalFontVeryBig;
const CFontRef kNormalFontBig = &gNormalFontBig;
const CFontRef kNormalFont = &gNormalFont;
const CFontRef kNormalFontSmall = &gNormalFontSmall;
const CFontRef kNormalFontSmaller = &gNormalFontSmaller;
const CFontRef kNormalFontVerySmall = &gNormalFontVerySmall;
const CFontRef kSymbolFont = &gSymbolFont;
