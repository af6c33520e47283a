/*
 * Implements the value, edit and redraw bookkeeping of CControl and the base controls built on it.
 * A press usually opens an edit with beginEdit. Drags turn the pointer into a value passed through
 * changeValue, which clamps it, tells the listener and asks for a redraw, and the release closes
 * the edit; nested edits are counted so the host hears one begin and one end. Each draw picks a
 * frame of its film strip from the value, then calls setDirty(false), which copies the drawn value
 * into oldValue, so isDirty reports the control again only when the atomic value moves.
 */
#include "platform/gui/controls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// ---------------------------------------------------------------------------------------
// CControl

CControl::CControl(const CRect& size, CControlListener* l, long t, CBitmap* background)
    : CView(size), listener(l), tag(t) {
    if (background) setBackground(background);
    // Inside this constructor the call resolves to CControl::setDirty, so oldValue takes the
    // starting value 0 and a new control is not dirty until its value moves.
    setDirty(false);
}

// std::atomic cannot be copied, so the two values are loaded; editing_ and editTag_ keep their
// defaults, so a copy starts with no edit open.
CControl::CControl(const CControl& other)
    : CView(other),
      listener(other.listener),
      tag(other.tag),
      value(other.value.load()),
      oldValue(other.oldValue.load()),
      vmin(other.vmin),
      vmax(other.vmax),
      defaultValue(other.defaultValue),
      wheelInc(other.wheelInc) {}

void CControl::setValue(float val) {
    // No clamping here: a value outside vmin..vmax is stored as given, and bounceValue or
    // changeValue bring it back.
    value.store(val, std::memory_order_relaxed);
    // Set from another thread: marked, so that a drawing under way does not take the new
    // value as drawn.
    if (!CFrame::isUiThread()) CView::setDirty(true);
}

// Pulls an out-of-range value to the nearer bound, e.g. 1.3 in 0..1 becomes 1; a NaN fails both
// comparisons and is kept.
void CControl::bounceValue() {
    const float v = value.load(std::memory_order_relaxed);
    if (v > vmax)
        value.store(vmax, std::memory_order_relaxed);
    else if (v < vmin)
        value.store(vmin, std::memory_order_relaxed);
}

// The post-increment lets only the call that finds the count at 0 go on; later calls just deepen
// it.
void CControl::beginEdit() {
    // Nested edits (the wheel during a drag) make one edit for the listener and the host.
    if (editing_++ > 0) return;
    // The tag is kept so that the matching end names it even if setTag runs during the edit.
    editTag_ = tag;
    if (listener) listener->controlBeginEdit(this);
    if (CFrame* frame = getFrame()) frame->beginEdit(editTag_);
}

// Example: begin (drag), begin (wheel), end leaves the count at 1 and tells nobody; the drag's end
// brings it to 0 and tells the listener, then the frame.
void CControl::endEdit() {
    // No end without its begin; the end names the index the begin named.
    if (editing_ == 0 || --editing_ > 0) return;
    if (listener) listener->controlEndEdit(this);
    if (CFrame* frame = getFrame()) frame->endEdit(editTag_);
}

void CControl::finishEdit() {
    if (editing_ == 0) return;
    // Forcing the count to 1 makes the following endEdit reach 0 and report exactly one end,
    // however many begins are open.
    editing_ = 1;
    endEdit();
}

bool CControl::removed(CView* parent) {
    // A control taken out of its window during an edit (hidden, or the window closing)
    // ends it, so that the host hears the end of every edit it heard begin.
    finishEdit();
    return CView::removed(parent);
}

bool CControl::checkDefaultValue(long buttons) {
    // The buttons must equal left plus command exactly: any other bit, such as Shift, makes this
    // no default gesture.
    if (buttons != (kControl | kLButton)) return false;
    // The default is stored as is, without clamping or the thread check of setValue; the listener
    // is told even when the value already was the default, and no edit is opened here.
    value.store(getDefaultValue(), std::memory_order_relaxed);
    notifyValueChanged();
    invalid();
    return true;
}

void CControl::notifyValueChanged() {
    if (listener) listener->valueChanged(this);
}

// std::clamp needs vmin not above vmax. Example: value 1 in 0..1 and v 1.2 clamps to 1, equal to
// before, so nothing is told and false is answered.
bool CControl::changeValue(float v) {
    const float before = getValue();
    setValue(std::clamp(v, vmin, vmax));
    if (getValue() == before) return false;
    notifyValueChanged();
    invalid();
    return true;
}

void CControl::wheelStep(float distance, long buttons, float fineFactor) {
    // Example: wheelInc 0.1 over 0..1 and distance 1 move the value by 0.1; with Shift and
    // fineFactor 10 they move it by 0.01.
    const float step = (buttons & kShift) ? wheelInc / fineFactor : wheelInc;
    const float before = getValue();
    setValue(std::clamp(before + distance * step * (vmax - vmin), vmin, vmax));
    // The edit is reported only for a real change; during a drag it nests inside the drag's edit,
    // so the host hears no extra begin or end.
    if (getValue() == before) return;
    beginEdit();
    notifyValueChanged();
    endEdit();
    invalid();
}

CMouseEventResult CControl::endEditOnRelease() {
    if (isEditing()) endEdit();
    return kMouseEventHandled;
}

// After a draw oldValue holds the drawn value, so a value set on another thread shows up here even
// without the dirty mark.
bool CControl::isDirty() const {
    return CView::isDirty() || value.load(std::memory_order_relaxed) != oldValue.load(std::memory_order_relaxed);
}

void CControl::setDirty(const bool val) {
    // Only clearing takes the snapshot; marking dirty leaves oldValue as it was.
    if (!val) oldValue.store(value.load(std::memory_order_relaxed), std::memory_order_relaxed);
    CView::setDirty(val);
}

// Each class matches its own name and defers to its base, so asking for any ancestor's name
// answers true.
bool CControl::isTypeOf(const char* type) const { return std::strcmp(type, "CControl") == 0 || CView::isTypeOf(type); }

namespace {
// The value as a fraction of the control's range, 0 when the range is empty.
float normalised(float value, float vmin, float vmax) {
    const float range = vmax - vmin;
    // The negated test also catches a zero, negative or NaN range. Example: value 0.25 in 0..0.5
    // gives 0.5.
    if (!(range > 0.f)) return 0.f;
    return std::clamp((value - vmin) / range, 0.f, 1.f);
}

void drawStrip(CBitmap* bitmap, CDrawContext* context, const CRect& rect, const CPoint& where, bool transparent) {
    // A control without a background draws nothing here; transparent drawing keys out the bitmap's
    // transparent colour.
    if (!bitmap) return;
    if (transparent)
        bitmap->drawTransparent(context, rect, where);
    else
        bitmap->draw(context, rect, where);
}
}  // namespace

// ---------------------------------------------------------------------------------------
// CAnimKnob

CAnimKnob::CAnimKnob(const CRect& size, CControlListener* l, long t, long frames, CCoord frameHeight,
                     CBitmap* background, const CPoint& off)
    : CControl(size, l, t, background),
      subPixmaps(frames < 1 ? 1 : frames),
      heightOfOneImage(frameHeight),
      offset(off) {}

// The value itself is the fraction, capped at 1. Example: 5 frames of 40 pixels give span 160;
// value 0.6 gives 96, snapped to 80, frame 2; inverted it is 0.4, giving 64, snapped to 40, frame
// 1; value 1 gives 160, the last frame.
CCoord CAnimKnob::frameOffset() const {
    const float v = getValue();
    // A negative or NaN value, or a frame height not above zero, shows the first frame.
    if (!(v >= 0.f) || heightOfOneImage <= 0) return 0;
    const CCoord span = heightOfOneImage * (subPixmaps - 1);
    const float fraction = bInverseBitmap ? 1.f - std::min(v, 1.f) : std::min(v, 1.f);
    CCoord pixel = static_cast<CCoord>(fraction * static_cast<float>(span));
    pixel = std::clamp<CCoord>(pixel, 0, span);
    return pixel - pixel % heightOfOneImage;
}

void CAnimKnob::draw(CDrawContext* context) {
    // The strip is read from its left edge at the chosen frame; setDirty(false) afterwards records
    // the value just drawn.
    drawStrip(pBackground, context, size, CPoint(0, frameOffset()), bTransparencyEnabled);
    setDirty(false);
}

CMouseEventResult CAnimKnob::onMouseDown(CPoint& where, const long& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    // The default gesture opens no edit, so the moves and release it would bring are not asked
    // for.
    if (checkDefaultValue(buttons)) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    beginEdit();
    // Drags are measured from this start point and value rather than from the last move, so
    // rounding does not pile up.
    firstPoint_ = where;
    startValue_ = getValue();
    startButtons_ = buttons;
    return kMouseEventHandled;
}

CMouseEventResult CAnimKnob::onMouseMoved(CPoint& where, const long& buttons) {
    // Moves with no edit open, such as after the default gesture, are dropped but still reported
    // handled.
    if (!(buttons & kLButton) || !isEditing()) return kMouseEventHandled;
    if ((buttons & kShift) != (startButtons_ & kShift)) {
        // The rate changes: go on from here without a jump.
        firstPoint_ = where;
        startValue_ = getValue();
        startButtons_ = buttons;
    }
    // Example over 0..1: 50 pixels up give delta 50 and add 0.25; with Shift and zoomFactor 10 the
    // range is 2000 pixels and they add 0.025. Screen v grows downward, so up counts positive, as
    // does right; a diagonal move of 10 up and 10 right counts 20.
    const float range = 200.f * ((buttons & kShift) ? zoomFactor : 1.f);
    const float delta = static_cast<float>((firstPoint_.v - where.v) + (where.h - firstPoint_.h));
    changeValue(startValue_ + delta * (vmax - vmin) / range);
    return kMouseEventHandled;
}

CMouseEventResult CAnimKnob::onMouseUp(CPoint&, const long&) { return endEditOnRelease(); }

// The wheel is always taken, whether or not the value moved.
bool CAnimKnob::onWheel(const CPoint&, const float& distance, const long& buttons) {
    wheelStep(distance, buttons, zoomFactor);
    return true;
}

// Also answers to "CKnob", so code asking for a knob finds this control.
bool CAnimKnob::isTypeOf(const char* type) const {
    return std::strcmp(type, "CAnimKnob") == 0 || std::strcmp(type, "CKnob") == 0 || CControl::isTypeOf(type);
}

// ---------------------------------------------------------------------------------------
// CSlider, CVerticalSlider

CSlider::CSlider(const CRect& size, CControlListener* l, long t, long iMinPos, long iMaxPos, CBitmap* handle,
                 CBitmap* background, const CPoint& off, const long st)
    : CControl(size, l, t, background),
      offset(off),
      style(st),
      widthOfSlider(size.width()),
      heightOfSlider(size.height()),
      minPos(iMinPos),
      maxPos(iMaxPos),
      rangeHandle(iMaxPos - iMinPos) {
    // rangeHandle is the handle's travel in pixels, maxPos - minPos; pHandle is still null here,
    // so setHandle takes a reference.
    setHandle(handle);
}

CSlider::CSlider(const CSlider& other)
    : CControl(other),
      offset(other.offset),
      offsetHandle(other.offsetHandle),
      style(other.style),
      widthOfSlider(other.widthOfSlider),
      heightOfSlider(other.heightOfSlider),
      minPos(other.minPos),
      maxPos(other.maxPos),
      rangeHandle(other.rangeHandle),
      bFreeClick(other.bFreeClick),
      zoomFactor(other.zoomFactor) {
    // pHandle starts null in the copy, so setHandle takes a reference of the copy's own, which its
    // destructor's forget balances.
    setHandle(other.pHandle);
}

CSlider::~CSlider() {
    if (pHandle) pHandle->forget();
}

void CSlider::setHandle(CBitmap* handle) {
    // Setting the same handle changes no count; a null handle releases the old one and leaves the
    // slider without a handle.
    if (handle == pHandle) return;
    if (handle) handle->remember();
    if (pHandle) pHandle->forget();
    pHandle = handle;
    setDirty(true);
}

CRect CSlider::handleRect() const {
    // Without a handle the rectangle is 1 by 1 pixel, so hit tests and value mapping still work.
    const CCoord hw = pHandle ? pHandle->getWidth() : 1;
    const CCoord hh = pHandle ? pHandle->getHeight() : 1;
    float fraction = normalised(getValue(), vmin, vmax);
    CRect r;
    if (style & kHorizontal) {
        if (style & kRight) fraction = 1.f - fraction;
        // Example: size.left 10, offsetHandle.h 0, minPos 5, rangeHandle 100, value 0.3 in 0..1:
        // left = 10 + 5 + 30 = 45; with kRight the fraction is 0.7 and left is 85.
        const CCoord left = size.left + offsetHandle.h + minPos + static_cast<CCoord>(fraction * rangeHandle);
        r = CRect(left, size.top + offsetHandle.v, left + hw, size.top + offsetHandle.v + hh);
    } else {
        // With kBottom, the default of CVerticalSlider, the maximum puts the handle's top at
        // minPos and the minimum puts it at the far end of the travel.
        if (style & kBottom) fraction = 1.f - fraction;
        const CCoord top = size.top + offsetHandle.v + minPos + static_cast<CCoord>(fraction * rangeHandle);
        r = CRect(size.left + offsetHandle.h, top, size.left + offsetHandle.h + hw, top + hh);
    }
    return r;
}

float CSlider::valueAt(const CPoint& where) const {
    // With no travel the value stays as it is.
    if (rangeHandle <= 0) return getValue();
    const CCoord hw = pHandle ? pHandle->getWidth() : 1;
    const CCoord hh = pHandle ? pHandle->getHeight() : 1;
    float fraction;
    if (style & kHorizontal) {
        // The inverse of handleRect with the handle centred on the point. Example: where.h 65,
        // left 10, handle 20 wide, minPos 5, range 100: 65 - 10 - 10 - 5 = 40, fraction 0.4, whose
        // handle spans 55 to 75, centred at 65.
        fraction = static_cast<float>(where.h - size.left - offsetHandle.h - hw / 2 - minPos) / rangeHandle;
        if (style & kRight) fraction = 1.f - fraction;
    } else {
        fraction = static_cast<float>(where.v - size.top - offsetHandle.v - hh / 2 - minPos) / rangeHandle;
        if (style & kBottom) fraction = 1.f - fraction;
    }
    return vmin + std::clamp(fraction, 0.f, 1.f) * (vmax - vmin);
}

void CSlider::draw(CDrawContext* context) {
    drawStrip(pBackground, context, size, offset, bTransparencyEnabled);
    // The handle is always colour-keyed, whatever bTransparencyEnabled says, and drawn from its
    // own top-left.
    if (pHandle) pHandle->drawTransparent(context, handleRect());
    setDirty(false);
}

CMouseEventResult CSlider::onMouseDown(CPoint& where, const long& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    if (checkDefaultValue(buttons)) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    const CRect handle = handleRect();
    const bool onHandle = handle.pointInside(where);
    // Without free click only a press on the handle is taken; the default gesture above is taken
    // anywhere.
    if (!bFreeClick && !onHandle) return kMouseEventNotHandled;
    // Grabbing the handle keeps the pointer where it is on the handle; a free click elsewhere
    // brings the handle's centre to the pointer.
    if (onHandle)
        delta_ = (style & kHorizontal) ? static_cast<float>(where.h - (handle.left + handle.width() / 2))
                                       : static_cast<float>(where.v - (handle.top + handle.height() / 2));
    else
        delta_ = 0.f;
    // The edit opens before the first move so the value the press sets falls inside it. Example:
    // handle centred at 65, press at 70 gives delta 5, and a move to 80 puts the centre at 75.
    beginEdit();
    return onMouseMoved(where, buttons);
}

CMouseEventResult CSlider::onMouseMoved(CPoint& where, const long& buttons) {
    if (!(buttons & kLButton) || !isEditing()) return kMouseEventHandled;
    CPoint p = where;
    if (style & kHorizontal)
        p.h -= static_cast<CCoord>(delta_);
    else
        p.v -= static_cast<CCoord>(delta_);
    const float before = getValue();
    float v = valueAt(p);
    // Shift moves the value a zoomFactor-th of the way to the pointer's value: before 0.5, pointer
    // value 0.6 and zoomFactor 10 give 0.51.
    if (buttons & kShift) v = before + (v - before) / zoomFactor;
    changeValue(v);
    return kMouseEventHandled;
}

CMouseEventResult CSlider::onMouseUp(CPoint&, const long&) { return endEditOnRelease(); }

bool CSlider::onWheel(const CPoint&, const float& distance, const long& buttons) {
    wheelStep(distance, buttons, zoomFactor);
    return true;
}

bool CSlider::isTypeOf(const char* type) const { return std::strcmp(type, "CSlider") == 0 || CControl::isTypeOf(type); }

// Whatever style is given, kHorizontal is cleared and kVertical set: kBottom | kHorizontal becomes
// kBottom | kVertical.
CVerticalSlider::CVerticalSlider(const CRect& size, CControlListener* l, long t, long iMinPos, long iMaxPos,
                                 CBitmap* handle, CBitmap* background, const CPoint& off, const long st)
    : CSlider(size, l, t, iMinPos, iMaxPos, handle, background, off, (st & ~kHorizontal) | kVertical) {}

bool CVerticalSlider::isTypeOf(const char* type) const {
    return std::strcmp(type, "CVerticalSlider") == 0 || CSlider::isTypeOf(type);
}

// ---------------------------------------------------------------------------------------
// CVerticalSwitch

CVerticalSwitch::CVerticalSwitch(const CRect& size, CControlListener* l, long t, long frames, CCoord frameHeight,
                                 long positions, CBitmap* background, const CPoint& off)
    : CControl(size, l, t, background),
      subPixmaps(frames < 1 ? 1 : frames),
      heightOfOneImage(frameHeight),
      iMaxPositions(positions < 1 ? 1 : positions),
      offset(off) {}

void CVerticalSwitch::draw(CDrawContext* context) {
    const float fraction = normalised(getValue(), vmin, vmax);
    // The position is rounded to the nearest: with 3 positions over 0..1, value 0.6 gives 1.7,
    // position 1, and 0.8 gives 2.1, position 2.
    long k = static_cast<long>(fraction * static_cast<float>(iMaxPositions - 1) + 0.5f);
    // The clamp to the strip makes a strip with fewer frames than positions show its last frame
    // for the higher positions.
    k = std::clamp<long>(k, 0, subPixmaps - 1);
    drawStrip(pBackground, context, size, CPoint(offset.h, offset.v + k * heightOfOneImage), bTransparencyEnabled);
    setDirty(false);
}

CMouseEventResult CVerticalSwitch::onMouseDown(CPoint& where, const long& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    beginEdit();
    // Opening the edit first puts the default gesture's change inside a begin and end the host
    // hears.
    if (checkDefaultValue(buttons)) {
        endEdit();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    onMouseMoved(where, buttons);
    return kMouseEventHandled;
}

CMouseEventResult CVerticalSwitch::onMouseMoved(CPoint& where, const long& buttons) {
    // The height test keeps the division below from dividing by zero; no edit is checked, so the
    // drag is followed as long as the left button is down.
    if (!(buttons & kLButton) || size.height() <= 0) return kMouseEventHandled;
    // Example: height 60, 3 positions, pointer 25 below the top: 25 × 3 / 60 truncates to 1, the
    // value 0.5 over 0..1; points above or below the field clamp to the first or last position.
    long k = static_cast<long>((where.v - size.top) * iMaxPositions / size.height());
    k = std::clamp<long>(k, 0, iMaxPositions - 1);
    // A single position always gives vmin.
    changeValue(iMaxPositions > 1 ? vmin + (vmax - vmin) * static_cast<float>(k) / (iMaxPositions - 1) : vmin);
    return kMouseEventHandled;
}

CMouseEventResult CVerticalSwitch::onMouseUp(CPoint&, const long&) { return endEditOnRelease(); }

bool CVerticalSwitch::isTypeOf(const char* type) const {
    return std::strcmp(type, "CVerticalSwitch") == 0 || CControl::isTypeOf(type);
}

// ---------------------------------------------------------------------------------------
// CKickButton

CKickButton::CKickButton(const CRect& size, CControlListener* l, long t, CCoord frameHeight, CBitmap* background,
                         const CPoint& off)
    : CControl(size, l, t, background), heightOfOneImage(frameHeight), offset(off) {}

void CKickButton::draw(CDrawContext* context) {
    // The pressed frame lies one frame height below the offset and is shown once the value reaches
    // vmax.
    const bool pressed = getValue() >= vmax;
    drawStrip(pBackground, context, size, CPoint(offset.h, offset.v + (pressed ? heightOfOneImage : 0)),
              bTransparencyEnabled);
    setDirty(false);
}

CMouseEventResult CKickButton::onMouseDown(CPoint& where, const long& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    entryState_ = getValue();
    beginEdit();
    // Running the move handler shows the pressed frame at once when the press is inside.
    onMouseMoved(where, buttons);
    return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseMoved(CPoint& where, const long& buttons) {
    if (buttons & kLButton) {
        // Inside gives vmax, outside vmin; setValue is used rather than changeValue, so the
        // listener hears nothing while the pointer moves.
        const float v = where.isInside(size) ? vmax : vmin;
        if (v != getValue()) {
            setValue(v);
            invalid();
        }
    }
    return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseUp(CPoint&, const long&) {
    // Released inside, the listener hears the pressed value first and then vmin; released outside
    // it hears only vmin. The edit ends after both.
    if (getValue() >= vmax) notifyValueChanged();
    setValue(vmin);
    notifyValueChanged();
    invalid();
    if (isEditing()) endEdit();
    return kMouseEventHandled;
}

bool CKickButton::isTypeOf(const char* type) const {
    return std::strcmp(type, "CKickButton") == 0 || CControl::isTypeOf(type);
}

// ---------------------------------------------------------------------------------------
// CParamDisplay

CParamDisplay::CParamDisplay(const CRect& size, CBitmap* background, const long st)
    : CControl(size, nullptr, 0, background), style(st) {
    // fontID is still null, so setFont takes a reference to kNormalFont, which the destructor
    // releases.
    setFont(kNormalFont);
}

CParamDisplay::CParamDisplay(const CParamDisplay& other)
    : CControl(other),
      fontColor(other.fontColor),
      backColor(other.backColor),
      frameColor(other.frameColor),
      shadowColor(other.shadowColor),
      horiTxtAlign(other.horiTxtAlign),
      style(other.style),
      bTextTransparencyEnabled(other.bTextTransparencyEnabled),
      stringConvert(other.stringConvert) {
    // fontID starts null in the copy, so the copy takes its own reference to the font.
    setFont(other.fontID);
}

CParamDisplay::~CParamDisplay() {
    if (fontID) fontID->forget();
}

void CParamDisplay::setFont(CFontRef font) {
    // The null replacement keeps a set font from being null; setting the same font changes no
    // count.
    if (!font) font = kNormalFont;
    if (font == fontID) return;
    font->remember();
    if (fontID) fontID->forget();
    fontID = font;
    setDirty(true);
}

void CParamDisplay::draw(CDrawContext* context) {
    char text[256];
    if (stringConvert)
        stringConvert(getValue(), text);
    else
        std::snprintf(text, sizeof text, "%2.2f", static_cast<double>(getValue()));
    // The last byte is forced to zero so the text passed on ends within the buffer, whatever the
    // converter wrote.
    text[sizeof text - 1] = 0;
    drawText(context, text);
}

void CParamDisplay::drawText(CDrawContext* context, const char* string, CBitmap* newBack) {
    // Clearing the mark first means even a kNoDrawStyle display records its value as drawn.
    setDirty(false);
    if (style & kNoDrawStyle) return;

    CBitmap* back = newBack ? newBack : pBackground;
    // A bitmap background takes the place of the fill and frame; with transparency and no bitmap
    // nothing is drawn behind.
    if (back) {
        drawStrip(back, context, size, CPoint(0, 0), bTransparencyEnabled);
    } else if (!bTransparencyEnabled) {
        context->setFillColor(backColor);
        context->fillRect(size);
        // The plain frame is left out when a bevel or kNoFrame is asked for.
        if (!(style & (k3DIn | k3DOut | kNoFrame))) {
            context->setLineWidth(1);
            context->setLineStyle(kLineSolid);
            context->setFrameColor(frameColor);
            context->drawRect(size);
        }
    }
    // The bevel is drawn over a bitmap background too, unless transparency is on.
    if (!bTransparencyEnabled && (style & (k3DIn | k3DOut))) {
        // A one-pixel bevel: light on the top and left edges for k3DOut, dark for k3DIn.
        const CColor light = kWhiteCColor;
        const CColor dark = kGreyCColor;
        context->setLineWidth(1);
        context->setLineStyle(kLineSolid);
        context->setFrameColor((style & k3DIn) ? dark : light);
        context->moveTo(CPoint(size.left, size.bottom - 1));
        context->lineTo(CPoint(size.left, size.top));
        context->lineTo(CPoint(size.right - 1, size.top));
        context->setFrameColor((style & k3DIn) ? light : dark);
        context->moveTo(CPoint(size.right - 1, size.top + 1));
        context->lineTo(CPoint(size.right - 1, size.bottom - 1));
        context->lineTo(CPoint(size.left + 1, size.bottom - 1));
    }
    // A null string, as CTextEdit passes when it draws a selection, draws only the background,
    // frame and bevel.
    if ((style & kNoTextStyle) || !string) return;

    context->setFont(fontID);
    if (style & kShadowText) {
        // The shadow goes one pixel right and down, drawn first and without a box so the main text
        // lands over it.
        CRect shadow = size;
        shadow.offset(1, 1);
        context->setFontColor(shadowColor);
        context->drawString(string, shadow, false, horiTxtAlign);
    }
    // The fill colour is the box drawn behind the text unless text transparency is on.
    context->setFillColor(backColor);
    context->setFontColor(fontColor);
    context->drawString(string, size, !bTextTransparencyEnabled, horiTxtAlign);
}

bool CParamDisplay::isTypeOf(const char* type) const {
    return std::strcmp(type, "CParamDisplay") == 0 || CControl::isTypeOf(type);
}

// ---------------------------------------------------------------------------------------
// CTextEdit

CTextEdit::CTextEdit(const CRect& size, CControlListener* l, long t, const char* txt, CBitmap* background,
                     const long st)
    : CParamDisplay(size, background, st) {
    // The base display has no listener and tag 0, so both are set here.
    setListener(l);
    setTag(t);
    setText(txt);
    setWantsFocus(true);
}

void CTextEdit::setText(const char* txt) {
    line_.set(txt);
    setDirty(true);
}

void CTextEdit::setMaxBytes(std::size_t maxBytes) {
    // Capped at kMaxTextLength: asking for 1000 bytes gives 255.
    line_.setMaxBytes(std::min(maxBytes, kMaxTextLength));
    setDirty(true);
}

// Assumes a buffer of kMaxTextLength + 1 bytes, 256.
void CTextEdit::getText(char* txt) const { getText(txt, kMaxTextLength + 1); }

void CTextEdit::getText(char* txt, std::size_t bufferSize) const {
    // A null or empty buffer gets nothing, not even a terminator.
    if (!txt || bufferSize == 0) return;
    const std::string& text = line_.text();
    // n is at most bufferSize - 1, leaving room for the terminator written below.
    const std::size_t n = qgui::utf8Fit(text.data(), text.size(), bufferSize - 1);
    std::memcpy(txt, text.data(), n);
    txt[n] = 0;
}

void CTextEdit::draw(CDrawContext* context) {
    const char* text = line_.text().c_str();
    // The selection is shown only while editing with the whole text selected and text being drawn
    // at all.
    const bool selection = editingText_ && line_.allSelected() && !(style & (kNoDrawStyle | kNoTextStyle));
    if (!selection) {
        drawText(context, text);
    } else {
        // The background and frame, then the selected text over a band of its colour.
        drawText(context, nullptr);
        // drawText with no string drew only the background; the band then spans the text's width
        // by its alignment, clipped to the field and inset 2 pixels at top and bottom.
        context->setFont(fontID);
        const CCoord whole = context->getStringWidth(text);
        CCoord x = size.left;
        if (horiTxtAlign == kCenterText)
            x = size.left + (size.width() - whole) / 2;
        else if (horiTxtAlign == kRightText)
            x = size.right - whole;
        CRect band(std::max(x, size.left), size.top + 2, std::min(x + whole, size.right), size.bottom - 2);
        context->setFillColor(fontColor);
        context->fillRect(band);
        // The text takes the inverse of the font colour over the band: white text is drawn black
        // on a white band.
        const CColor inverse{static_cast<unsigned char>(255 - fontColor.red),
                             static_cast<unsigned char>(255 - fontColor.green),
                             static_cast<unsigned char>(255 - fontColor.blue), 255};
        context->setFontColor(inverse);
        context->drawString(text, size, false, horiTxtAlign);
    }
    // The caret shows only while editing without a whole selection.
    if (!editingText_ || selection || (style & kNoDrawStyle)) return;
    // The caret: a line of the font colour before the character at the caret.
    context->setFont(fontID);
    const std::string before = line_.text().substr(0, line_.caret());
    const CCoord prefix = context->getStringWidth(before.c_str());
    const CCoord whole = context->getStringWidth(text);
    // Example: field 100 wide, text 60 wide, caret after 30 pixels of text: left-aligned x is left
    // + 30, centred left + 20 + 30, right-aligned right - 60 + 30.
    CCoord x = size.left + prefix;
    if (horiTxtAlign == kCenterText)
        x = size.left + (size.width() - whole) / 2 + prefix;
    else if (horiTxtAlign == kRightText)
        x = size.right - whole + prefix;
    // The clamp keeps the caret inside the field when the text is wider than it.
    x = std::clamp<CCoord>(x, size.left, size.right - 1);
    context->setLineWidth(1);
    context->setLineStyle(kLineSolid);
    context->setFrameColor(fontColor);
    context->moveTo(CPoint(x, size.top + 2));
    context->lineTo(CPoint(x, size.bottom - 3));
}

CMouseEventResult CTextEdit::onMouseDown(CPoint&, const long& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    // Without a frame the press is taken but nothing changes; either way no moves or release are
    // asked for.
    if (CFrame* frame = getFrame()) {
        if (frame->getFocusView() == this)
            takeFocus();  // a second press starts the editing again if it had ended
        else
            frame->setFocusView(this);
    }
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CTextEdit::takeFocus() {
    // A call while editing changes nothing, so before_ keeps the text from when editing began.
    if (editingText_) return;
    bWasReturnPressed = false;
    // before_ is what Escape puts back.
    before_ = line_.text();
    line_.selectAll();
    editingText_ = true;
    invalid();
}

// Losing the focus commits.
void CTextEdit::looseFocus() { endTextEditing(true); }

bool CTextEdit::removed(CView* parent) {
    // The flag is cleared directly, not through endTextEditing, so line_.end() is not called, this
    // method leaves the frame's focus as it is and the listener hears nothing.
    editingText_ = false;
    return CParamDisplay::removed(parent);
}

void CTextEdit::endTextEditing(bool commit) {
    if (!editingText_) return;
    // The flag is cleared first; if clearing the focus below leads back to looseFocus, that call
    // returns at the guard and the editing does not end twice.
    editingText_ = false;
    if (commit)
        line_.end();
    else
        line_.set(before_.c_str());
    if (CFrame* frame = getFrame())
        if (frame->getFocusView() == this) frame->setFocusView(nullptr);
    invalid();
    // The listener hears only a commit, after the redraw is asked for.
    if (commit) notifyValueChanged();
}

long CTextEdit::onKeyDown(VstKeyCode& key) {
    // -1 leaves the key to others; 1 says the field used it.
    if (!editingText_) return -1;
    switch (line_.key(key.character, key.virt, key.modifier)) {
        case qgui::TextLine::Key::ignored:
            return -1;
        case qgui::TextLine::Key::commit:
            bWasReturnPressed = true;
            endTextEditing(true);
            return 1;
        case qgui::TextLine::Key::cancel:
            endTextEditing(false);
            return 1;
        case qgui::TextLine::Key::paste:
            // The text arrives later through onTextPasted; without a frame the paste is dropped.
            if (CFrame* frame = getFrame()) frame->requestPaste();
            return 1;
        case qgui::TextLine::Key::edited:
            break;
    }
    // Every key the line took redraws the field, its text and caret.
    invalid();
    return 1;
}

bool CTextEdit::onTextPasted(const char* text, std::size_t length) {
    // Pasted text is refused when the field is not editing; insert keeps the byte limit.
    if (!editingText_) return false;
    line_.insert(text, length);
    invalid();
    return true;
}

bool CTextEdit::isTypeOf(const char* type) const {
    return std::strcmp(type, "CTextEdit") == 0 || CParamDisplay::isTypeOf(type);
}
