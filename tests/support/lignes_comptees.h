// The delay lines' memory, counted: while a MemoireComptee lives, every line buffer taken
// from then on (CGestionFifo's) comes from calloc and is counted, and so is each one given
// back, whenever it goes. The allocation counter does not see these (they are no operator
// new), and they are zeroed by the system, as the plug-ins' own line memory is.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <ostream>

#include "Communs/GestionFifo/GestionFifo.h"

namespace lignes_comptees {

inline int pris = 0;
inline int rendus = 0;

inline void* Alloue(std::size_t octets) {
    ++pris;
    return std::calloc(1, octets);
}
inline void Libere(void* bloc) {
    ++rendus;
    std::free(bloc);
}
inline constexpr CGestionFifo::Memoire kMemoire{Alloue, Libere};

class MemoireComptee {
public:
    MemoireComptee() { CGestionFifo::InstalleMemoire(&kMemoire); }
    ~MemoireComptee() { CGestionFifo::InstalleMemoire(nullptr); }
    MemoireComptee(const MemoireComptee&) = delete;
    MemoireComptee& operator=(const MemoireComptee&) = delete;
    // What was taken and given back since the last look.
    struct Compte {
        int pris, rendus;
        bool operator==(const Compte&) const = default;
    };
    Compte Depuis() {
        const Compte c{pris - pris_, rendus - rendus_};
        pris_ = pris;
        rendus_ = rendus;
        return c;
    }

private:
    int pris_ = pris;
    int rendus_ = rendus;
};

inline void PrintTo(const MemoireComptee::Compte& c, std::ostream* out) {
    *out << c.pris << " taken, " << c.rendus << " given back";
}

}  // namespace lignes_comptees
