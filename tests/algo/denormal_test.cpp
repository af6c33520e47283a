// Each module flushes its states below its own threshold: 1e-37 for floats and 1e-38
// for doubles in the delay, the filters, the level, the LFO and the engine; 1e-15 in the
// stereo simulator. The engine compares a float with its threshold as a double, so it
// also flushes 1e-37f, the float a hair below 1e-37 that the others keep.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Communs/Delay/Delai.h"
#include "Communs/Delay/Filtrage/FiltreDynamique.h"
#include "Communs/Denormal.h"
#include "Communs/Filtrage/src/Filtre12db.h"
#include "Communs/SimulStereo/Diffusion.h"
#include "Communs/SimulStereo/Stereo.h"
#include "Communs/Synthese/src/LeVelmar.h"
#include "Communs/Synthese/src/Lfo.h"
#include "Orvandi/Src/Algo/TheOrvandiAlgo.h"

namespace {

template <class T>
struct Module {
    std::string nom;
    void (*flush)(T*);
    T seuil;           // the smallest magnitude kept
    T justeEnDessous;  // the largest magnitude flushed
};

template <class T>
void Verifie(const Module<T>& m) {
    SCOPED_TRACE(m.nom);
    const T nan = std::numeric_limits<T>::quiet_NaN();
    for (const T signe : {T{1}, T{-1}}) {
        struct Cas {
            T avant, apres;
        };
        const Cas cas[] = {
            {signe * m.justeEnDessous, T{0}},
            {signe * std::numeric_limits<T>::denorm_min(), T{0}},
            {signe * m.seuil, signe * m.seuil},
            {signe * T{0.5}, signe * T{0.5}},
            {signe * std::numeric_limits<T>::infinity(), signe * std::numeric_limits<T>::infinity()},
        };
        for (const Cas& c : cas) {
            T x = c.avant;
            m.flush(&x);
            EXPECT_EQ(x, c.apres) << "from " << c.avant;
            EXPECT_FALSE(std::signbit(x) && c.apres == T{0}) << "a flushed value is +0";
        }
    }
    T x = nan;
    m.flush(&x);
    EXPECT_TRUE(std::isnan(x)) << "a NaN stays";
}

TEST(Denormal, EachModuleFlushesFloatsBelowItsThreshold) {
    const float f37 = 1e-37f, f15 = 1e-15f;
    const float sous37 = std::nextafter(f37, 0.0f), sous15 = std::nextafter(f15, 0.0f);
    const std::vector<Module<float>> modules = {
        {"delay", &CDelai::FlushDenormalFloat, f37, sous37},
        {"dynamic filter", &CFiltreDynamique::FlushDenormalFloat, f37, sous37},
        {"12 dB filter", &CFiltrage12dB::FlushDenormalFloat, f37, sous37},
        {"level", &CLeVelmar::FlushDenormalFloat, f37, sous37},
        {"LFO", &CLfo::FlushDenormalFloat, f37, sous37},
        {"diffusion", &CDiffusion::FlushDenormalFloat, f15, sous15},
        {"stereo", &CStereo::FlushDenormalFloat, f15, sous15},
        {"engine", &CAlgoOrvandi::FlushDenormalFloat, std::nextafter(f37, 1.0f), f37},
    };
    for (const auto& m : modules) Verifie(m);
}

TEST(Denormal, EachModuleFlushesDoublesBelowItsThreshold) {
    const double d38 = 1e-38, d15 = 1e-15;
    const std::vector<Module<double>> modules = {
        {"delay", &CDelai::FlushDenormalDouble, d38, std::nextafter(d38, 0.0)},
        {"dynamic filter", &CFiltreDynamique::FlushDenormalDouble, d38, std::nextafter(d38, 0.0)},
        {"12 dB filter", &CFiltrage12dB::FlushDenormalDouble, d38, std::nextafter(d38, 0.0)},
        {"engine", &CAlgoOrvandi::FlushDenormalDouble, d38, std::nextafter(d38, 0.0)},
        {"stereo", &CStereo::FlushDenormalDouble, d15, std::nextafter(d15, 0.0)},
    };
    for (const auto& m : modules) Verifie(m);
}

// The flush is usable where a constant is computed.
constexpr float Flushe(float x, float seuil) {
    Denormal::Flush(&x, seuil);
    return x;
}
static_assert(Flushe(1e-20f, 1e-15f) == 0.0f);
static_assert(Flushe(-1e-20f, 1e-15f) == 0.0f);
static_assert(Flushe(1e-10f, 1e-15f) == 1e-10f);

}  // namespace
