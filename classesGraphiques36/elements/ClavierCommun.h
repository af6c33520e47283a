// What the two on-screen keyboards (CElementClavier, CElementClavierNouveau) share: the
// range of keys and their numbering, the click zones and the search of the key under the
// pointer, the keys' lit states, and the mouse gesture that plays notes through the facade.
//
// Range: the keys are every (octave, semitone) from (first octave, first note) to (last
// octave, last note) inclusive; key k plays MIDI note firstOctave x 12 + firstNote + k
// (octave 0 begins at note 0). A range that ends before it begins has no key.
//
// Gesture. A press plays the key under the pointer with a note-on of velocity 60, and a
// note-off (velocity 0) follows when the pointer has reached another key or the button is
// released; the channel handed to NoteOnOff is always -1 and its last argument is the
// event's button word. Each move scans the point of the event before it (a press scans its
// own): a pointer that reaches a key is heard there at the next event. A pointer over no key
// leaves the key sounding. A key reached while the previous event held the right button or
// Shift is held when the effect answers its note-on with a value other than 0: it gets no
// note-off. A move without a button does nothing; so does a move with a button that is not
// part of a press of this keyboard (a drag begun elsewhere), which could never be released.
//
// A press that ends without its release (a second press elsewhere takes the pointer, or a
// second press on the keyboard begins anew) releases the key sounding first, so that every
// note-on that is not held gets its note-off. Taken out of its window (the editor closes),
// the keyboard sends nothing: its facade may be gone already.
//
// Lit keys: only the effect or the editor lights them, through MiseAJourClavier, which may
// run on any thread; the states are atomic and the keyboard is only marked dirty there.
// Everything else runs on the UI thread.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "classesGraphiques36/general/ReceptionMiseAJourComposant.h"
#include "platform/gui/controls.h"

class CInterfaceEffetVst;

// The key shape of each semitone (C to B): 0 C, 1 D, 2 E, 3 F, 4 G, 5 A, 6 B, 7 a black key.
inline constexpr int stListeImageTouche[12] = {0, 7, 1, 7, 2, 3, 7, 4, 7, 5, 7, 6};
// 1 for the black keys.
inline constexpr int sTableNoire[12] = {0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0};

// The click zone of one key, relative to the keyboard's top-left corner: the zone less its
// first nbrExclusions exclusion rectangles (parts of it that a neighbouring black key covers).
struct ZoneClic {
    CRect zone;
    int nbrExclusions = 0;
    CRect exclusions[2];

    // left <= x < right and top < y < bottom: a rectangle's top row is outside.
    static bool dans(const CRect& r, const CPoint& p) {
        return r.left <= p.h && p.h < r.right && r.top < p.v && p.v < r.bottom;
    }
    bool contient(const CPoint& p) const;
};
// The newer keyboard's zones are the same records.
using ZoneClicNouveau = ZoneClic;

class CClavierCommun : public CControl, public CReceptionMiseAJourComposant {
public:
    static constexpr int kVelocite = 60;
    static constexpr int kCanal = -1;

    CClavierCommun& operator=(const CClavierCommun&) = delete;

    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    void endEdit() override;
    bool removed(CView* parent) override;

    // Redraw only.
    void MiseAJourComposant(int tag, float value) override;
    // A negative note first unlights every key; then the key of the note, when the keyboard
    // has it, takes `state` (0 unlit, anything else lit). Any thread.
    void MiseAJourClavier(int tag, int note, int state) override;

    // The key index of a MIDI note: -1 for a negative note or one whose octave is below the
    // first octave or above the last; otherwise (octave - first octave) x 12 + semitone -
    // first note, which names a key only when it lies in [0, key count).
    int NoteMidiToNoteAffiche(int note) const;
    int NoteAfficheToNoteMidi(int key) const;

    int nombreTouches() const { return nbrTouches_; }
    // The semitone (0 C to 11 B) of a key.
    int semiTon(int key) const;
    // The key's state as lit (0 unlit); 0 outside the keyboard.
    int etat(int key) const;
    // Key index of the last key, in index order, whose zone holds p (relative to the
    // keyboard's top-left corner); -1 when none does.
    int ToucheSous(const CPoint& p) const;
    const ZoneClic& zone(int key) const { return zones_.at(static_cast<std::size_t>(key)); }
    // Where the key's picture is drawn (the parent's coordinates).
    const CRect& rectangleDessin(int key) const { return rectangles_.at(static_cast<std::size_t>(key)); }
    // The key that the gesture plays or last played (-1: none since the press).
    int toucheCourante() const { return toucheCourante_; }

protected:
    CClavierCommun(const CRect& size, CControlListener* listener, int tag, CInterfaceEffetVst* facade, int firstOctave,
                   int lastOctave, int firstNote, int lastNote, CBitmap* background, bool releaseTellsButtons);
    // An independent copy: its own states, zones and drawing rectangles; no gesture.
    CClavierCommun(const CClavierCommun& other);

    // 1 when key i is lit, 0 when unlit or outside the keyboard.
    int allumee(int key) const { return etat(key) != 0 ? 1 : 0; }
    int premiereOctave() const { return premiereOctave_; }
    int derniereOctave() const { return derniereOctave_; }
    int premiereNote() const { return premiereNote_; }
    // The keyboard's top-left corner where it was built (the parent's coordinates).
    int gauche() const { return gauche_; }
    int haut() const { return haut_; }
    // Draws a picture from `offset` into `rect`; nothing for a null picture.
    static void DessinImage(CDrawContext* context, CBitmap* bitmap, const CRect& rect,
                            const CPoint& offset = CPoint(0, 0));

    // Laid out by each keyboard as it is built, one entry per key.
    std::vector<CRect> rectangles_;
    std::vector<ZoneClic> zones_;

private:
    // The note of `key` through the facade; its answer (0 without a facade).
    int joue(int key, int velocity, long buttons);
    // The current key's note-off, when it sounds and is not held.
    void relache(long buttons);
    CPoint relatif(const CPoint& where) const { return CPoint(where.h - gauche_, where.v - haut_); }

    CInterfaceEffetVst* facade_;
    std::unique_ptr<std::atomic<int>[]> etats_;
    int gauche_;
    int haut_;
    int premiereOctave_;
    int derniereOctave_;
    int premiereNote_;
    int derniereNote_;
    int nbrTouches_;
    bool indiqueRelachement_;  // the release tells the effect IndiqueBoutons(0, tag)

    int toucheCourante_ = -1;
    int maintien_ = 0;        // the effect's answer to a note-on that is held
    bool relachee_ = true;    // the current key got its note-off (or none is due)
    bool enRetrait_ = false;  // leaving the window: nothing is sent
    long finPrecedent_ = 0;   // right button or Shift (mask 24) of the latest event
    long boutons_ = 0;        // the latest event's buttons
    CPoint dernierScan_{-1, -1};
    CPoint pointCourant_{-1, -1};
};
