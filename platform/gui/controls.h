#pragma once
// Controls of the kit: CControl (a view with a value, its range and default, a tag and a
// listener that hears of every change the user makes) and the base controls the widgets
// build on: film-strip knob, vertical slider, vertical switch, kick button, parameter
// display and text edit. The option menu is in option_menu.h.
//
// A control's value may be set from any thread (the effect pushes parameter values from
// the thread that changed them); it is stored atomically, and the control is marked dirty
// and drawn at the frame's next idle. Everything else belongs to the UI thread.

#include "platform/gui/frame.h"
#include "platform/gui/text_line.h"
#include "platform/gui/view.h"

#include <atomic>
#include <cstddef>
#include <string>

class CControl;

class CControlListener {
public:
    virtual ~CControlListener() = default;
    virtual void valueChanged(CControl* control) = 0;
    virtual long controlModifierClicked(CControl* /*control*/, long /*button*/) { return 0; }
    virtual void controlBeginEdit(CControl* /*control*/) {}
    virtual void controlEndEdit(CControl* /*control*/) {}
};

// Style bits of the controls (option menus, displays, sliders). The editors' descriptor
// tables give them as numbers, so each keeps its value: a menu of style 1024 marks its
// current entry; 3073 (no text, multiple checks) and 7169 (the same, drawn not at all) mark
// the entries checked one by one; 2048 draws no text and marks nothing.
// kMultipleCheckStyle is no bit of its own: it is kCheckStyle with bit 0, and a menu takes
// it only when both are set (isMultipleCheck).
enum CControlStyle : long {
    kHorizontal = 1 << 0,
    kVertical = 1 << 1,
    kShadowText = 1 << 2,
    kLeft = 1 << 3,
    kRight = 1 << 4,
    kTop = 1 << 5,
    kBottom = 1 << 6,
    k3DIn = 1 << 7,
    k3DOut = 1 << 8,
    kPopupStyle = 1 << 9,
    kCheckStyle = 1 << 10,                          // a menu marks its current entry
    kMultipleCheckStyle = kCheckStyle | kHorizontal,  // a menu marks the entries checked one by one
    kNoTextStyle = 1 << 11,                         // a display or menu draws no text
    kNoDrawStyle = 1 << 12,                         // a display or menu draws nothing
    kDoubleClickStyle = 1 << 13,
    kNoFrame = 1 << 14,
};

// Whether a style asks for multiple checks: both of its bits set.
constexpr bool isMultipleCheck(long style) { return (style & kMultipleCheckStyle) == kMultipleCheckStyle; }

class CControl : public CView {
public:
    CControl(const CRect& size, CControlListener* listener = nullptr, long tag = 0, CBitmap* background = nullptr);

    // The value (any thread); setValue marks the control dirty when it changes.
    virtual void setValue(float val);
    virtual float getValue() const { return value.load(std::memory_order_relaxed); }
    virtual void setMin(float val) { vmin = val; }
    virtual float getMin() const { return vmin; }
    virtual void setMax(float val) { vmax = val; }
    virtual float getMax() const { return vmax; }
    virtual void setOldValue(float val) { oldValue = val; }
    virtual float getOldValue() const { return oldValue; }
    virtual void setDefaultValue(float val) { defaultValue = val; }
    virtual float getDefaultValue() const { return defaultValue; }
    // Clamps the value to min..max.
    virtual void bounceValue();

    virtual void setTag(long val) { tag = val; }
    long getTag() const { return tag; }
    virtual void setListener(CControlListener* l) { listener = l; }
    CControlListener* getListener() const { return listener; }

    // An edit begins or ends: the listener, then the editor (the host), are told. Edits
    // nest: only the outermost begin and end are told, the end with the tag the begin had;
    // an end without a begin is ignored, and a control removed from its window during an
    // edit ends it.
    virtual void beginEdit();
    virtual void endEdit();
    bool isEditing() const { return editing_ > 0; }
    // Ends the edit under way, however deeply nested (a press that will get no release).
    void finishEdit();
    bool removed(CView* parent) override;

    void setWheelInc(float val) { wheelInc = val; }
    float getWheelInc() const { return wheelInc; }

    // The default gesture: with exactly the left button and the command key the value goes
    // to its default, the listener is told, and true is answered.
    virtual bool checkDefaultValue(long buttons);

    // Dirty when marked, or when the value moved since it was last drawn.
    bool isDirty() const override;
    void setDirty(const bool val = true) override;

    bool isTypeOf(const char* type) const override;

protected:
    CControl(const CControl& other);
    // Tells the listener that the value changed (when there is one).
    void notifyValueChanged();
    // Sets the value clamped to min..max; when it changed, tells the listener, asks for a
    // redraw and answers true.
    bool changeValue(float v);
    // The wheel: the value moves by distance wheel increments over the range (divided by
    // fineFactor with Shift), reported as an edit of its own when it changed.
    void wheelStep(float distance, long buttons, float fineFactor);
    // A release that ends the edit its press began.
    CMouseEventResult endEditOnRelease();

    CControlListener* listener = nullptr;
    long tag = 0;
    std::atomic<float> value{0.f};
    std::atomic<float> oldValue{1.f};
    float vmin = 0.f;
    float vmax = 1.f;
    float defaultValue = 0.f;
    float wheelInc = 0.1f;

private:
    int editing_ = 0;
    long editTag_ = 0;
};

// A knob drawn from a film strip of frames stacked vertically; frame k of the strip shows
// the value k / (frames - 1). Dragging up or right raises the value, 200 pixels for the
// whole range (times the zoom factor with Shift); the wheel steps it by the wheel increment.
class CAnimKnob : public CControl {
public:
    CAnimKnob(const CRect& size, CControlListener* listener, long tag, long subPixmaps, CCoord heightOfOneImage,
              CBitmap* background, const CPoint& offset = CPoint(0, 0));

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const long& buttons) override;
    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CAnimKnob(*this); }

    void setNumSubPixmaps(long frames) { subPixmaps = frames < 1 ? 1 : frames; }
    long getNumSubPixmaps() const { return subPixmaps; }
    void setHeightOfOneImage(CCoord h) { heightOfOneImage = h; }
    CCoord getHeightOfOneImage() const { return heightOfOneImage; }
    void setInverseBitmap(bool inverse) { bInverseBitmap = inverse; }
    void setZoomFactor(float factor) { zoomFactor = factor; }
    // The strip's vertical offset for the current value: the value's pixel offset over the
    // whole strip less one frame, truncated and snapped down to a frame's top.
    CCoord frameOffset() const;

protected:
    CAnimKnob(const CAnimKnob& other) = default;

    long subPixmaps = 1;
    CCoord heightOfOneImage = 0;
    CPoint offset;
    bool bInverseBitmap = false;
    float zoomFactor = 10.f;

private:
    CPoint firstPoint_;
    float startValue_ = 0.f;
    long startButtons_ = 0;
};

// A slider: a handle bitmap moving over a background, along y (kVertical) or x
// (kHorizontal); kBottom puts the minimum at the bottom (kTop at the top), kLeft at the left
// (kRight at the right). minPos and maxPos bound the handle's top (or left) edge, relative
// to the view.
class CSlider : public CControl {
public:
    CSlider(const CRect& size, CControlListener* listener, long tag, long iMinPos, long iMaxPos, CBitmap* handle,
            CBitmap* background, const CPoint& offset = CPoint(0, 0), const long style = kLeft | kHorizontal);
    ~CSlider() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const long& buttons) override;
    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CSlider(*this); }

    // The handle (a reference is taken); its size sets the slider's travel.
    virtual void setHandle(CBitmap* handle);
    CBitmap* getHandle() const { return pHandle; }
    void setOffsetHandle(const CPoint& val) { offsetHandle = val; }
    void setFreeClick(bool val) { bFreeClick = val; }
    void setZoomFactor(float val) { zoomFactor = val; }
    long getStyle() const { return style; }
    // The handle's rectangle (parent coordinates) for the current value.
    CRect handleRect() const;

protected:
    CSlider(const CSlider& other);
    float valueAt(const CPoint& where) const;  // the value whose handle is centred at where

    CPoint offset;
    CPoint offsetHandle;
    CBitmap* pHandle = nullptr;
    long style = 0;
    CCoord widthOfSlider = 0;
    CCoord heightOfSlider = 0;
    CCoord minPos = 0;
    CCoord maxPos = 0;
    CCoord rangeHandle = 0;
    bool bFreeClick = true;
    float zoomFactor = 10.f;

private:
    float delta_ = 0.f;
};

class CVerticalSlider : public CSlider {
public:
    CVerticalSlider(const CRect& size, CControlListener* listener, long tag, long iMinPos, long iMaxPos,
                    CBitmap* handle, CBitmap* background, const CPoint& offset = CPoint(0, 0),
                    const long style = kBottom);
    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CVerticalSlider(*this); }

protected:
    CVerticalSlider(const CVerticalSlider& other) = default;
};

// A switch of iMaxPositions positions drawn from a film strip; a press or drag with the
// left button chooses the position under the pointer (top position first), value
// position / (positions - 1).
class CVerticalSwitch : public CControl {
public:
    CVerticalSwitch(const CRect& size, CControlListener* listener, long tag, long subPixmaps, CCoord heightOfOneImage,
                    long iMaxPositions, CBitmap* background, const CPoint& offset = CPoint(0, 0));

    void draw(CDrawContext* context) override;
    // Without the left button the press is not handled. With it an edit begins; the default
    // gesture (checkDefaultValue) ends it at once and asks for no further events; otherwise
    // the drag handler runs once.
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CVerticalSwitch(*this); }

    long getNumSubPixmaps() const { return subPixmaps; }
    CCoord getHeightOfOneImage() const { return heightOfOneImage; }

protected:
    CVerticalSwitch(const CVerticalSwitch& other) = default;

    long subPixmaps = 1;
    CCoord heightOfOneImage = 0;
    long iMaxPositions = 1;
    CPoint offset;
};

// A push button: value 1 while pressed with the pointer over it, 0 when released; the
// listener hears both.
class CKickButton : public CControl {
public:
    CKickButton(const CRect& size, CControlListener* listener, long tag, CCoord heightOfOneImage, CBitmap* background,
                const CPoint& offset = CPoint(0, 0));

    void draw(CDrawContext* context) override;
    // Without the left button the press is not handled; with it an edit begins and the drag
    // handler runs once.
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CKickButton(*this); }

    CCoord getHeightOfOneImage() const { return heightOfOneImage; }

protected:
    CKickButton(const CKickButton& other) = default;

    CCoord heightOfOneImage = 0;
    CPoint offset;

private:
    float entryState_ = 0.f;
};

// A text on a background bitmap or a filled, framed rectangle.
class CParamDisplay : public CControl {
public:
    CParamDisplay(const CRect& size, CBitmap* background = nullptr, const long style = 0);
    ~CParamDisplay() override;

    void draw(CDrawContext* context) override;
    // Draws the background (newBack when given), the frame and the text, by the style.
    virtual void drawText(CDrawContext* context, const char* string, CBitmap* newBack = nullptr);

    // The font (a reference is taken; null: kNormalFont).
    void setFont(CFontRef font);
    CFontRef getFont() const { return fontID; }
    void setFontColor(const CColor color) { fontColor = color; }
    CColor getFontColor() const { return fontColor; }
    void setBackColor(const CColor color) { backColor = color; }
    CColor getBackColor() const { return backColor; }
    void setFrameColor(const CColor color) { frameColor = color; }
    CColor getFrameColor() const { return frameColor; }
    void setShadowColor(const CColor color) { shadowColor = color; }
    void setHoriAlign(CHoriTxtAlign align) { horiTxtAlign = align; }
    CHoriTxtAlign getHoriAlign() const { return horiTxtAlign; }
    void setStyle(long val) { style = val; }
    long getStyle() const { return style; }
    // Text transparency: no filled box behind the text when there is no background.
    void setTextTransparency(bool val) { bTextTransparencyEnabled = val; }
    bool getTextTransparency() const { return bTextTransparencyEnabled; }
    // The text drawn for a value: by default "%2.2f".
    using StringConvert = void (*)(float value, char* string);
    void setStringConvert(StringConvert convert) { stringConvert = convert; }

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CParamDisplay(*this); }

protected:
    CParamDisplay(const CParamDisplay& other);

    CFontRef fontID = nullptr;
    CColor fontColor = kWhiteCColor;
    CColor backColor = kBlackCColor;
    CColor frameColor = kBlackCColor;
    CColor shadowColor = kRedCColor;
    CHoriTxtAlign horiTxtAlign = kCenterText;
    long style = 0;
    bool bTextTransparencyEnabled = false;
    StringConvert stringConvert = nullptr;
};

// A one-line text field edited in place: a press with the left button takes the keys
// (the field becomes the frame's focus view and its whole text is selected, so that typing
// replaces it); printable characters are inserted, Backspace and Delete remove, Left, Right,
// Home and End move the caret, Ctrl+A selects all, Ctrl+V pastes the clipboard's first line.
// Return or Enter commits the text (bWasReturnPressed set) and ends the editing; Escape puts
// back the text of before and ends it; a press elsewhere, or the focus going to another
// view, commits. A commit tells the listener (valueChanged). The text is UTF-8 and holds at
// most kMaxTextLength bytes: a character that would not fit whole is refused, and a longer
// text given is cut before its first character that does not fit (text_line.h).
class CTextEdit : public CParamDisplay {
public:
    static constexpr std::size_t kMaxTextLength = 255;

    CTextEdit(const CRect& size, CControlListener* listener, long tag, const char* txt = nullptr,
              CBitmap* background = nullptr, const long style = 0);

    // The text is cut to kMaxTextLength bytes, on a character boundary.
    virtual void setText(const char* txt);
    // The most bytes the field holds, kMaxTextLength at most: what is set, typed or pasted
    // beyond them is cut before the first character that does not fit whole.
    void setMaxBytes(std::size_t maxBytes);
    std::size_t getMaxBytes() const { return line_.maxBytes(); }
    // Copies the text with its terminator: at most kMaxTextLength + 1 bytes.
    virtual void getText(char* txt) const;
    // Copies at most size - 1 bytes and the terminator, cut on a character boundary.
    void getText(char* txt, std::size_t size) const;
    const char* getText() const { return line_.text().c_str(); }

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    long onKeyDown(VstKeyCode& keyCode) override;
    bool onTextPasted(const char* text, std::size_t length) override;
    void takeFocus() override;
    void looseFocus() override;
    bool wantsFocus() const override { return true; }
    // A field taken out of the window while it is edited stops editing, keeping its text,
    // and reports nothing.
    bool removed(CView* parent) override;
    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CTextEdit(*this); }

    bool isEditingText() const { return editingText_; }
    // The caret's byte offset; whether the whole text is selected.
    std::size_t getCaret() const { return line_.caret(); }
    bool isAllSelected() const { return line_.allSelected(); }

    // Set when the last editing ended with Return or Enter; cleared when the field takes the
    // focus.
    bool bWasReturnPressed = false;

protected:
    CTextEdit(const CTextEdit& other) = default;
    // Ends the editing; commit keeps the typed text and tells the listener.
    void endTextEditing(bool commit);

private:
    qgui::TextLine line_{kMaxTextLength};
    std::string before_;
    bool editingText_ = false;
};
