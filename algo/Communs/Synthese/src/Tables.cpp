#include "Communs/Synthese/src/Tables.h"

#include <cmath>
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
double* stTablePow48 = nullptr;
double* stTablePow96 = nullptr;
double* stTablePow4 = nullptr;
int sCptInstance = 0;

constexpr int kTailleSinus = 8192;
constexpr int kTailleFonction = 16385;
constexpr int kCentre = 8192;
constexpr double kPi = 3.141592653589793;

enum class Forme { Atan, AtanDecalee, Pow };

// One table of a function over -R..+R: size + 1 doubles, the last one unwritten
// (left at zero).
double* ConstruitFonction(stTable& d, Forme forme, double range, double offset,
                          double low, double high) {
  double* t = new (std::nothrow) double[kTailleFonction + 1]();
  if (t == nullptr) return nullptr;
  for (int i = 0; i < kTailleFonction; ++i) {
    const double x = static_cast<double>(i - kCentre) * range / kCentre;
    switch (forme) {
      case Forme::Atan: t[i] = std::atan(x); break;
      case Forme::AtanDecalee: t[i] = std::atan(x + offset); break;
      case Forme::Pow: t[i] = std::pow(kDemiTon, x); break;
    }
  }
  d = stTable{kTailleFonction, kTailleFonction - 1, t, range, 1.0 / (2.0 * range), low, high, offset};
  return t;
}

double* ConstruitPuissance(stTable& d, double range) {
  return ConstruitFonction(d, Forme::Pow, range, 0.0, std::pow(kDemiTon, -range), std::pow(kDemiTon, range));
}

void Construit() {
  stTableSinus = new (std::nothrow) double[kTailleSinus + 1]();
  if (stTableSinus != nullptr) {
    for (int i = 0; i < kTailleSinus; ++i) stTableSinus[i] = std::sin(2.0 * i * kPi / kTailleSinus);
    stTableSinus[kTailleSinus] = stTableSinus[0];  // guard point for the last interval
  }
  stSinus = stTable{kTailleSinus, kTailleSinus - 1, stTableSinus, 0.0, 0.0, 0.0, 0.0, 0.0};
  // The wide arctangent stands for out-of-range inputs with -1 and +1, not its end values.
  stTableAtan = ConstruitFonction(stAtan, Forme::Atan, 14.0, 0.0, -1.0, 1.0);
  stTableAtanFaible = ConstruitFonction(stAtanFaible, Forme::AtanDecalee, 0.5, 0.2, std::atan(0.2 - 0.5),
                                        std::atan(0.2 + 0.5));
  stTablePow48 = ConstruitPuissance(stPow48, 96.0);
  stTablePow96 = ConstruitPuissance(stPow96, 192.0);
  stTablePow4 = ConstruitPuissance(stPow4, 8.0);
}

void Libere() {
  double** tables[] = {&stTableSinus, &stTableAtan, &stTableAtanFaible,
                       &stTablePow48, &stTablePow96, &stTablePow4};
  for (double** t : tables) {
    delete[] *t;
    *t = nullptr;
  }
  stTable* descripteurs[] = {&stSinus, &stAtan, &stAtanFaible, &stPow48, &stPow96, &stPow4};
  for (stTable* d : descripteurs) *d = stTable{};
}

}  // namespace

CTablesStatiques::CTablesStatiques() {
  if (sCptInstance < 1) Construit();
  ++sCptInstance;
}

CTablesStatiques::~CTablesStatiques() {
  if (--sCptInstance < 1) {
    sCptInstance = 0;
    Libere();
  }
}

stTable* CTablesStatiques::GetPtrTable(int n) {
  switch (n) {
    case kTableSinus: return &stSinus;
    case kTableAtan: return &stAtan;
    case kTableAtanFaible: return &stAtanFaible;
    case kTablePow48: return &stPow48;
    case kTablePow96: return &stPow96;
    case kTablePow4: return &stPow4;
    default: return nullptr;
  }
}
