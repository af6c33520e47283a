// The routing layer the two engines share: an engine names each output it can route
// by a source number and each input it can feed by a destination number; a
// destination stands for one or two module inputs (the two filters' alike, say).
// What is the same in both engines is here: the destination records, a connection
// made on every input of a destination or on none, and one edit of the graph by
// action (1 connect, 0 disconnect, 2 amount) with its repeat count.
#ifndef QUARVIN_ALGO_COMMUNS_ROUTAGE_H
#define QUARVIN_ALGO_COMMUNS_ROUTAGE_H

#include "Communs/EchangeAudio.h"

namespace Routage {

// One module input behind a destination: the engine's module kind and index, the
// input's port number, and whether it is a trigger link (which takes no amount).
struct stCible {
    int module;
    int index;
    int port;
    bool trigg;
};

struct stDestination {
    stCible cible[2];
    int nombre;
};

constexpr stCible Entree(int module, int index, int port) { return stCible{module, index, port, false}; }
constexpr stCible Trigg(int module, int index, int port) { return stCible{module, index, port, true}; }
constexpr stDestination Une(stCible c) { return stDestination{{c, c}, 1}; }
constexpr stDestination Deux(stCible a, stCible b) { return stDestination{{a, b}, 2}; }

// The three edits on one module input, for every module of the port family: an input
// takes a connection (answers 0 made, 1 refused), loses the identifier's, or gives it an
// amount. A trigger link holds one source (the LFO's, without identifier) or a list (the
// envelope's) and takes no amount.
template <class Module>
int ConnecteEntree(Module& m, const stCible& c, int identifier, stEchangeAudio* record, int type, int algorithm) {
    if (c.trigg) {
        if constexpr (requires { m.ConnectionTrigg(c.port, record, identifier); }) {
            m.ConnectionTrigg(c.port, record, identifier);
            return 0;
        } else if constexpr (requires { m.ConnectionTrigg(c.port, record); }) {
            m.ConnectionTrigg(c.port, record);
            return 0;
        }
        return 1;
    }
    return m.ConnectionEntree(c.port, record, identifier, type, algorithm);
}

template <class Module>
void DeconnecteEntree(Module& m, const stCible& c, int identifier) {
    if (c.trigg) {
        if constexpr (requires { m.DeconnectionTrigg(c.port, identifier); }) {
            m.DeconnectionTrigg(c.port, identifier);
        } else if constexpr (requires { m.DeconnectionTrigg(c.port); }) {
            m.DeconnectionTrigg(c.port);
        }
        return;
    }
    m.DeconnectionEntree(c.port, identifier);
}

template <class Module>
void AmountEntree(Module& m, const stCible& c, int identifier, float amount) {
    if (!c.trigg) m.AmountConnectionEntree(identifier, c.port, 0, amount);
}

// Connects on every input of d through connecte(cible) (0 made, otherwise refused). A
// full list takes the entry into its uncounted last slot, where no frame reads it; the
// connection is then refused as a whole, and the inputs already reached give theirs
// back through deconnecte(cible). Answers 0 when made, 1 when refused.
template <class Connecte, class Deconnecte>
int ConnecteDestination(const stDestination& d, Connecte&& connecte, Deconnecte&& deconnecte) {
    for (int k = 0; k < d.nombre; ++k) {
        if (connecte(d.cible[k]) != 0) {
            for (int j = 0; j < k; ++j) deconnecte(d.cible[j]);
            return 1;
        }
    }
    return 0;
}

// One edit of the graph: nothing when source or destination is -1 or the action is not
// 0, 1 or 2; a negative index repeats it (4 times for -1, else -index times), any other
// index makes it once. edite(action) makes it.
template <class Edite>
void Gestion(int action, int source, int destination, int index, Edite&& edite) {
    if (source == -1 || destination == -1) return;
    if (action < 0 || action > 2) return;
    const long long fois = index >= 0 ? 1 : (index == -1 ? 4 : -static_cast<long long>(index));
    for (long long r = 0; r < fois; ++r) edite(action);
}

// One edit by action on an engine M (its ConnectionModule, DeconnectionModule and
// InitAmountStructureEchange), with the checks and repeat count of Gestion.
struct Edition {
    template <class M>
    static void Gestion(M& m, int action, int source, int destination, float amount, int base, int index, int type,
                        int algorithm) {
        Routage::Gestion(action, source, destination, index, [&](int a) {
            if (a == 0) {
                m.DeconnectionModule(destination, source, base, 0, 0, 0);
            } else if (a == 1) {
                m.ConnectionModule(destination, source, base, 0, 0, 0, type, algorithm);
            } else {
                m.InitAmountStructureEchange(destination, source, base, amount, 0, 0, 0, 0);
            }
        });
    }
};

// Connects source to destination with identifier source + base: the source's record
// (recherche, which counts one user of it) on every input of the destination
// (connecteDestination(identifier, record): 0 made). A connection not made holds no
// user: libere gives it back. Answers 0 when made, 1 otherwise.
template <class Recherche, class ConnecteDest, class Libere>
int ConnecteModule(int source, int base, Recherche&& recherche, ConnecteDest&& connecteDestination, Libere&& libere) {
    auto* record = recherche(source);
    if (record == nullptr) return 1;
    if (connecteDestination(source + base, record) != 0) {
        libere(source);
        return 1;
    }
    return 0;
}

}  // namespace Routage

#endif
