/*
 * Implements the shared keyboard. The constructor derives the key count from the range and sizes
 * the lit states, drawing rectangles and click zones to match; the derived keyboards then fill the
 * rectangles and zones. Notes map to keys through the first octave and the first note. The mouse
 * handlers scan the point of the previous event, play the key found there through the facade, and
 * send the note-off through relache, whose guard gives each note-on that is not held one note-off.
 * endEdit and removed together keep the keyboard silent once it leaves its window.
 */
#include "classesGraphiques36/elements/ClavierCommun.h"

#include <algorithm>

#include "classesGraphiques36/elements/Gestes.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"

namespace {

// This gives a non-negative remainder: -1 gives (-1 % 12 + 12) % 12 = 11, where plain % would give
// -1.
int modulo12(int n) { return (n % 12 + 12) % 12; }

// (lastOctave - firstOctave) x 12 + lastNote - firstNote + 1, none for a range that ends
// before it begins.
int nombreDeTouches(int firstOctave, int lastOctave, int firstNote, int lastNote) {
    // The computation is done in long long so that extreme octave arguments cannot overflow int.
    // For example, octaves 2 to 4 with notes 0 to 11 give 2 x 12 + 11 - 0 + 1 = 36 keys.
    const long long n = (static_cast<long long>(lastOctave) - firstOctave) * 12 + lastNote - firstNote + 1;
    return n > 0 ? static_cast<int>(n) : 0;
}

std::unique_ptr<std::atomic<int>[]> etatsEteints(int n) {
    return std::make_unique<std::atomic<int>[]>(static_cast<std::size_t>(n));  // all 0
}

}  // namespace

bool ZoneClic::contient(const CPoint& p) const {
    if (!dans(zone, p)) return false;
    // The count is clamped so that an out-of-range nbrExclusions never reads past the two
    // exclusion rectangles.
    const int n = std::clamp(nbrExclusions, 0, 2);
    for (int i = 0; i < n; ++i)
        if (dans(exclusions[i], p)) return false;
    return true;
}

CClavierCommun::CClavierCommun(const CRect& size, CControlListener* listener, int tag, CInterfaceEffetVst* facade,
                               int firstOctave, int lastOctave, int firstNote, int lastNote, CBitmap* background,
                               bool releaseTellsButtons)
    : CControl(size, listener, tag, background),
      facade_(facade),
      gauche_(static_cast<int>(size.left)),
      haut_(static_cast<int>(size.top)),
      premiereOctave_(firstOctave),
      derniereOctave_(lastOctave),
      premiereNote_(firstNote),
      derniereNote_(lastNote),
      nbrTouches_(nombreDeTouches(firstOctave, lastOctave, firstNote, lastNote)),
      indiqueRelachement_(releaseTellsButtons) {
    etats_ = etatsEteints(nbrTouches_);
    rectangles_.resize(static_cast<std::size_t>(nbrTouches_));
    zones_.resize(static_cast<std::size_t>(nbrTouches_));
}

CClavierCommun::CClavierCommun(const CClavierCommun& other)
    : CControl(other),
      CReceptionMiseAJourComposant(other),
      rectangles_(other.rectangles_),
      zones_(other.zones_),
      facade_(other.facade_),
      gauche_(other.gauche_),
      haut_(other.haut_),
      premiereOctave_(other.premiereOctave_),
      derniereOctave_(other.derniereOctave_),
      premiereNote_(other.premiereNote_),
      derniereNote_(other.derniereNote_),
      nbrTouches_(other.nbrTouches_),
      indiqueRelachement_(other.indiqueRelachement_) {
    etats_ = etatsEteints(nbrTouches_);
    // Atomics cannot be copied, so the fresh array is filled one state at a time through etat.
    for (int i = 0; i < nbrTouches_; ++i) etats_[i].store(other.etat(i), std::memory_order_relaxed);
}

int CClavierCommun::NoteMidiToNoteAffiche(int note) const {
    if (note < 0) return -1;
    const int octave = note / 12;
    if (octave < premiereOctave_ || octave > derniereOctave_) return -1;
    // For example, with first octave 3 and first note 0, MIDI note 40 is octave 3, semitone 4, so
    // it becomes key 4. With first note 5, the same note gives -1, which the callers' range check
    // rejects.
    return (octave - premiereOctave_) * 12 + note % 12 - premiereNote_;
}

// This is the inverse of the mapping above for keys in range: key 4 with first octave 3 and first
// note 0 gives 3 x 12 + 0 + 4 = 40.
int CClavierCommun::NoteAfficheToNoteMidi(int key) const { return premiereOctave_ * 12 + premiereNote_ + key; }

int CClavierCommun::semiTon(int key) const { return modulo12(premiereNote_ + key); }

int CClavierCommun::etat(int key) const {
    return key >= 0 && key < nbrTouches_ ? etats_[key].load(std::memory_order_relaxed) : 0;
}

int CClavierCommun::ToucheSous(const CPoint& p) const {
    // The search runs from the last key down, so where zones overlap, the higher index wins.
    for (int k = nbrTouches_ - 1; k >= 0; --k)
        if (zones_[static_cast<std::size_t>(k)].contient(p)) return k;
    return -1;
}

void CClavierCommun::DessinImage(CDrawContext* context, CBitmap* bitmap, const CRect& rect, const CPoint& offset) {
    if (bitmap) bitmap->draw(context, rect, offset);
}

void CClavierCommun::MiseAJourComposant(int, float) {
    setDirty(true);
    invalid();
}

void CClavierCommun::MiseAJourClavier(int, int note, int state) {
    if (note < 0)
        for (int i = 0; i < nbrTouches_; ++i) etats_[i].store(0, std::memory_order_relaxed);
    // For a negative note this returns -1, so after clearing the states, nothing is lit.
    const int k = NoteMidiToNoteAffiche(note);
    if (k >= 0 && k < nbrTouches_) etats_[k].store(state, std::memory_order_relaxed);
    setDirty(true);
}

int CClavierCommun::joue(int key, int velocity, long buttons) {
    if (!facade_) return 0;
    return facade_->NoteOnOff(NoteAfficheToNoteMidi(key), velocity, kCanal, static_cast<int>(buttons));
}

void CClavierCommun::relache(long buttons) {
    // No note-off is sent when no key has been played since the press, when the effect's answer
    // held the key (maintien_ non-zero), or when the note-off was already sent.
    if (toucheCourante_ >= 0 && maintien_ == 0 && !relachee_) joue(toucheCourante_, 0, buttons);
    relachee_ = true;
}

CMouseEventResult CClavierCommun::onMouseDown(CPoint& where, const long& buttons) {
    // A second press while ours is under way begins the gesture anew: the key it left
    // sounding is released first.
    relache(buttons);
    // Resetting dernierScan_ to (-1, -1) makes the onMouseMoved call at the end scan the press's
    // own point.
    dernierScan_ = CPoint(-1, -1);
    toucheCourante_ = -1;
    pointCourant_ = relatif(where);
    finPrecedent_ = buttons & gestes::kMasqueFin;
    boutons_ = buttons;
    maintien_ = 0;
    // A press that arrives during an edit reuses that edit instead of opening a second one.
    if (!isEditing()) beginEdit();
    invalid();
    return onMouseMoved(where, buttons);
}

CMouseEventResult CClavierCommun::onMouseMoved(CPoint& where, const long& buttons) {
    // Moves with no button, or while no edit of this keyboard is open (after a release, or during
    // a drag begun elsewhere), are ignored.
    if (buttons == 0 || !isEditing()) return kMouseEventHandled;
    if (facade_) facade_->IndiqueBoutons(static_cast<int>(buttons), static_cast<int>(getTag()));
    // The point of the event before this one is scanned.
    if (pointCourant_ != dernierScan_) {
        const int touche = ToucheSous(pointCourant_);
        if (touche >= 0 && touche != toucheCourante_) {
            relache(buttons);
            maintien_ = 0;
            toucheCourante_ = touche;
            relachee_ = false;
            const int reponse = joue(touche, kVelocite, buttons);
            // maintien_ takes the effect's answer only when the previous event held the right
            // button or Shift; otherwise the key stays releasable.
            if (finPrecedent_ != 0) maintien_ = reponse;
        }
        dernierScan_ = pointCourant_;
    }
    boutons_ = buttons;
    // The current event's point is stored only after the scan, so the next event scans it.
    pointCourant_ = relatif(where);
    finPrecedent_ = buttons & gestes::kMasqueFin;
    if (isDirty()) invalid();
    return kMouseEventHandled;
}

CMouseEventResult CClavierCommun::onMouseUp(CPoint&, const long& buttons) {
    if (!isEditing()) return kMouseEventHandled;
    if (indiqueRelachement_ && facade_) facade_->IndiqueBoutons(0, static_cast<int>(getTag()));
    relache(buttons);
    if (isDirty()) invalid();
    return endEditOnRelease();
}

void CClavierCommun::endEdit() {
    // An edit that ends before its release (a press elsewhere took the pointer) releases
    // the key as the release would have.
    if (!enRetrait_) relache(boutons_);
    CControl::endEdit();
}

bool CClavierCommun::removed(CView* parent) {
    // The flag is raised around the kit's removed, which may end the edit through endEdit; while
    // it is raised, that endEdit does not call the facade.
    enRetrait_ = true;
    const bool result = CControl::removed(parent);
    enRetrait_ = false;
    return result;
}
