#pragma once
// Fonts of the kit: a family name, a size in pixels and a style word. Text is laid out by
// pango and faces are found through fontconfig, which substitutes the nearest installed
// face for a family name (Liberation Sans serves "Arial", Liberation Sans Narrow
// "Arial Narrow").

#include "platform/gui/base_object.h"
#include "platform/gui/geometry.h"

#include <string>

enum CTxtFace : long {
    kNormalFace = 0,
    kBoldFace = 1,
    kItalicFace = 2,
    kUnderlineFace = 4,
};

class CFontDesc : public CBaseObject {
public:
    explicit CFontDesc(const char* name = "", CCoord size = 0, long style = 0);

    const char* getName() const { return name_.c_str(); }
    CCoord getSize() const { return size_; }
    long getStyle() const { return style_; }
    void setName(const char* name);
    void setSize(CCoord size) { size_ = size; }
    void setStyle(long style) { style_ = style; }

private:
    std::string name_;
    CCoord size_ = 0;
    long style_ = 0;
};

using CFontRef = CFontDesc*;

// The kit's fonts (family "Arial" unless named otherwise), built when the module is loaded:
//   kSystemFont 12, kNormalFontVeryBig 18, kNormalFontBig 14, kNormalFont 12,
//   kNormalFontSmall 11, kNormalFontSmaller 10, kNormalFontVerySmall 9,
//   kSymbolFont ("Symbol") 12; all of style 0.
extern const CFontRef kSystemFont;
extern const CFontRef kNormalFontVeryBig;
extern const CFontRef kNormalFontBig;
extern const CFontRef kNormalFont;
extern const CFontRef kNormalFontSmall;
extern const CFontRef kNormalFontSmaller;
extern const CFontRef kNormalFontVerySmall;
extern const CFontRef kSymbolFont;
