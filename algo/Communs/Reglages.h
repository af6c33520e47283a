// What an engine's setters hand to its frames: for each setter a typed record of its
// arguments, written by the thread that runs the frames (the setters belong to it, as the
// frames do) and applied as the next frame begins. A setting asked for twice before a
// frame is applied once, at its latest; one that repeats what a frame last applied is not
// applied again. An event (a tap, the host's position) is applied each time it is asked
// for, at most once a frame.
#ifndef QUARVIN_ALGO_COMMUNS_REGLAGES_H
#define QUARVIN_ALGO_COMMUNS_REGLAGES_H

#include <cstring>
#include <type_traits>

// R: a record of the setter's arguments, compared bit for bit (a record without padding:
// fields of one size, or the wider ones first).
template <class R>
class CReglage {
    static_assert(std::is_trivially_copyable_v<R>);

public:
    void Demande(const R& r) {
        demande_ = r;
        enAttente_ = true;
    }
    // As a frame begins: f(record) when it was asked for since the last frame and differs
    // from what f was last given (or always, with encore).
    template <class F>
    void Applique(F&& f, bool encore = false) {
        if (!enAttente_) return;
        enAttente_ = false;
        if (connu_ && !encore && std::memcmp(&demande_, &applique_, sizeof(R)) == 0) return;
        applique_ = demande_;
        connu_ = true;
        f(applique_);
    }
    // What a frame applied is forgotten: the next request is applied whatever it holds
    // (after the module behind it was set up again, or changed by another road).
    void Oublie() { connu_ = false; }
    bool EnAttente() const { return enAttente_; }
    const R& Demandee() const { return demande_; }

private:
    R demande_{};
    R applique_{};
    bool enAttente_ = false;
    bool connu_ = false;
};

// An event: applied each time it is asked for (at most once a frame), never compared.
template <class R>
class CEvenement : private CReglage<R> {
public:
    using CReglage<R>::Demande;
    template <class F>
    void Applique(F&& f) {
        CReglage<R>::Applique(f, true);
    }
};

#endif
