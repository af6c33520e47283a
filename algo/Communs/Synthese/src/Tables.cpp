#include "Communs/Synthese/src/Tables.h"

#include <cmath>
#include <mutex>
#include <new>

#include "Communs/OptimFunction.h"

stTable stSinus;
stTable stAtan;
stTable stAtanFaible;
stTable stPow48;
stTable stPow96;
stTable stPow4;

namespace {

double* stTableSinus = nullptr;
double* stTableAtan = nullptr;
double* stTableAtanFaible = nullptr;
double* stSegmentsAtan = nullptr;
double* stTablePow48 = nullptr;
double* stTablePow96 = nullptr;
double* stTablePow4 = nullptr;
int sCptInstance = 0;

// Instances may come and go on different host threads: the count, the build and
// the free are serialised here. Reads of built tables take no lock.
std::mutex& VerrouTables() {
    static std::mutex verrou;
    return verrou;
}

constexpr int kTailleSinus = 8192;
constexpr int kTailleFonction = 16385;
constexpr int kCentre = 8192;
constexpr double kPi = 3.141592653589793;

enum class Forme { Sinus, Atan, AtanDecalee, Pow };

struct Definition {
    stTable* descripteur;
    double** tableau;
    Forme forme;
    int size;
    double range;
    double offset;
};

// In build order. Only the sine's guard point (values[size]) is written; the
// function tables' extra element stays at zero.
const Definition kDefinitions[kNbrTables] = {
    {&stSinus, &stTableSinus, Forme::Sinus, kTailleSinus, 0.0, 0.0},
    {&stAtan, &stTableAtan, Forme::Atan, kTailleFonction, 14.0, 0.0},
    {&stAtanFaible, &stTableAtanFaible, Forme::AtanDecalee, kTailleFonction, 0.5, 0.2},
    {&stPow48, &stTablePow48, Forme::Pow, kTailleFonction, 96.0, 0.0},
    {&stPow96, &stTablePow96, Forme::Pow, kTailleFonction, 192.0, 0.0},
    {&stPow4, &stTablePow4, Forme::Pow, kTailleFonction, 8.0, 0.0},
};

double Point(const Definition& d, int i) {
    if (d.forme == Forme::Sinus) return std::sin(2.0 * i * kPi / kTailleSinus);
    const double x = static_cast<double>(i - kCentre) * d.range / kCentre;
    switch (d.forme) {
        case Forme::Atan:
            return std::atan(x);
        case Forme::AtanDecalee:
            return std::atan(x + d.offset);
        default:
            return std::pow(kDemiTon, x);
    }
}

// The intervals of a function table of n points as lines in the table position (see
// stTable::segments); null when the allocation fails.
double* Segments(const double* t, int n) {
    double* s = new (std::nothrow) double[2 * static_cast<unsigned>(n - 1)];
    if (s == nullptr) return nullptr;
    for (int i = 0; i + 1 < n; ++i) {
        const double pente = t[i + 1] - t[i];
        s[2 * i] = t[i] - i * pente;
        s[2 * i + 1] = pente;
    }
    return s;
}

void Construit(const Definition& d) {
    double* t = new (std::nothrow) double[static_cast<unsigned>(d.size) + 1]();
    *d.tableau = t;
    if (t == nullptr) {
        // Left unbuilt: the descriptor reads as empty and the lookups answer 0.
        *d.descripteur = stTable{};
        return;
    }
    for (int i = 0; i < d.size; ++i) t[i] = Point(d, i);
    stTable desc{d.size, d.size - 1, t, d.range, 0.0, 0.0, 0.0, d.offset, nullptr};
    switch (d.forme) {
        case Forme::Sinus:
            t[d.size] = t[0];  // guard point for the last interval
            break;
        case Forme::Atan:
            // The wide arctangent stands for out-of-range inputs with -1 and +1, not its end values.
            desc.lowValue = -1.0;
            desc.highValue = 1.0;
            desc.segments = stSegmentsAtan = Segments(t, d.size);
            break;
        case Forme::AtanDecalee:
            desc.lowValue = std::atan(d.offset - d.range);
            desc.highValue = std::atan(d.offset + d.range);
            break;
        case Forme::Pow:
            desc.lowValue = std::pow(kDemiTon, -d.range);
            desc.highValue = std::pow(kDemiTon, d.range);
            break;
    }
    if (d.forme != Forme::Sinus) desc.scale = 1.0 / (2.0 * d.range);
    *d.descripteur = desc;
}

void Libere(const Definition& d) {
    if (d.forme == Forme::Atan) {
        delete[] stSegmentsAtan;
        stSegmentsAtan = nullptr;
    }
    delete[] * d.tableau;
    *d.tableau = nullptr;
    *d.descripteur = stTable{};
}

}  // namespace

CTablesStatiques::CTablesStatiques() {
    const std::lock_guard<std::mutex> verrou(VerrouTables());
    if (sCptInstance < 1) {
        for (const Definition& d : kDefinitions) Construit(d);
    }
    ++sCptInstance;
}

CTablesStatiques::~CTablesStatiques() {
    const std::lock_guard<std::mutex> verrou(VerrouTables());
    if (--sCptInstance < 1) {
        sCptInstance = 0;
        for (const Definition& d : kDefinitions) Libere(d);
    }
}

stTable* CTablesStatiques::GetPtrTable(int n) {
    if (n < 0 || n >= kNbrTables) return nullptr;
    return kDefinitions[n].descripteur;
}
