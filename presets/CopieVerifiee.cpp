/*
 * Checks and copies a host-supplied state block into an effect's record, field by field, under a
 * table of steps. CopieEtapes walks the table, reading each word from the block (byte-reversed
 * when swap is set) and passing it through CopieVerifInt, CopieVerifFloat or CopieVerifChaine,
 * which hold it to range and lower the shared status on each counted correction. BornesDuMot and
 * MotDansBornes reuse the same tables to clamp a single value outside a restore.
 */
#include "presets/CopieVerifiee.h"

#include <bit>
#include <cmath>

#include "platform/sys/text.h"
#include "presets/NomPreset.h"

namespace qpresets {

int VersionDuBloc(float version) { return std::isfinite(version) && version >= 1.0f && version < 2.0f ? 1 : 0; }

int EndianSwapInt(int value, int swap) {
    return swap ? static_cast<int>(__builtin_bswap32(static_cast<std::uint32_t>(value))) : value;
}

// bit_cast moves the float's bytes into an int and back, so the swap reverses the raw bytes
// instead of converting the value.
float EndianSwapFloat(float value, int swap) {
    return std::bit_cast<float>(EndianSwapInt(std::bit_cast<int>(value), swap));
}

float CopieVerifFloat(float value, int* status, float min, float max, int counted) {
    float v = value;
    // NaN fails every comparison, so it is tested with the lower bound; otherwise it would fall
    // through to the unchanged return.
    if (std::isnan(v) || v < min) {
        v = min;
    } else if (v > max) {
        v = max;
    } else {
        return v;
    }
    if (counted) *status -= 1;
    return v;
}

int CopieVerifInt(int value, int* status, int min, int max, int counted) {
    int v = value;
    if (v < min) {
        v = min;
        if (counted) *status -= 1;
    } else if (v > max && max > 0) {
        v = max;
        if (counted) *status -= 1;
    }
    // Example with max 0: 150000 passes both tests and becomes min here, 0 for the preset number,
    // without touching *status.
    if (v > 100000) v = min;
    return v;
}

void CopieVerifChaine(char* destination, const char* source, int* status, unsigned size) {
    // Every text the effect itself stores passes; what fails can only be damage.
    if (LongueurTexteStocke(source, size) >= 0) {
        std::memcpy(destination, source, size);
    } else {
        qsys::copyText(destination, size, "error");
        *status = 0;
    }
}

namespace {

constexpr unsigned Mot(int k) { return 4u * static_cast<unsigned>(k); }

// memcpy reads the four bytes whatever the block's alignment.
int LitEntier(const unsigned char* bloc, unsigned offset, int swap) {
    int v;
    std::memcpy(&v, bloc + offset, sizeof v);
    return EndianSwapInt(v, swap);
}

}  // namespace

void CopieEtapes(std::span<const EtapeCopie> etapes, const unsigned char* bloc, unsigned char* dest, int swap,
                 int* status) {
    for (const EtapeCopie& e : etapes) {
        switch (e.champ) {
            case ChampCopie::Entier:
                for (int n = 0; n < e.nombre; ++n) {
                    const unsigned offset = e.offset + Mot(n);
                    const int v = CopieVerifInt(LitEntier(bloc, offset, swap), status, static_cast<int>(e.min),
                                                static_cast<int>(e.max), e.compte);
                    std::memcpy(dest + offset, &v, sizeof v);
                }
                break;
            case ChampCopie::Flottant:
                for (int n = 0; n < e.nombre; ++n) {
                    const unsigned offset = e.offset + Mot(n);
                    const float v = CopieVerifFloat(std::bit_cast<float>(LitEntier(bloc, offset, swap)), status, e.min,
                                                    e.max, e.compte);
                    std::memcpy(dest + offset, &v, sizeof v);
                }
                break;
            // Reads dest, not bloc: the value an earlier step already swapped and checked, so no
            // swap applies here.
            case ChampCopie::Recontrole:
                for (int n = 0; n < e.nombre; ++n) {
                    const unsigned offset = e.offset + Mot(n);
                    float v;
                    std::memcpy(&v, dest + offset, sizeof v);
                    v = CopieVerifFloat(v, status, e.min, e.max, e.compte);
                    std::memcpy(dest + offset, &v, sizeof v);
                }
                break;
            case ChampCopie::Texte:
                CopieVerifChaine(reinterpret_cast<char*>(dest + e.offset),
                                 reinterpret_cast<const char*>(bloc + e.offset), status,
                                 static_cast<unsigned>(e.nombre));
                break;
            case ChampCopie::Libre: {
                // The whole field (line ends allowed), cut when unterminated.
                const std::size_t taille = static_cast<std::size_t>(e.nombre);
                std::memcpy(dest + e.offset, bloc + e.offset, taille);
                // No terminator within the field: the last byte becomes one, so a 64-byte field
                // keeps 63 characters.
                if (strnlen(reinterpret_cast<const char*>(bloc + e.offset), taille) == taille) {
                    dest[e.offset + taille - 1] = 0;
                }
                break;
            }
        }
    }
}

bool BornesDuMot(std::span<const EtapeCopie> etapes, int mot, float* min, float* max) {
    bool trouve = false;
    for (const EtapeCopie& e : etapes) {
        if (e.champ != ChampCopie::Flottant && e.champ != ChampCopie::Recontrole) continue;
        const int premier = static_cast<int>(e.offset / 4);
        if (mot < premier || mot >= premier + e.nombre) continue;
        *min = trouve && *min > e.min ? *min : e.min;
        *max = trouve && *max < e.max ? *max : e.max;
        trouve = true;
    }
    return trouve;
}

float MotDansBornes(std::span<const EtapeCopie> etapes, int mot, float value) {
    float min = 0.0f;
    float max = 0.0f;
    if (!BornesDuMot(etapes, mot, &min, &max)) return value;
    int ignore = 1;
    // A scratch status and counted 0: clamping here never reports a correction.
    return CopieVerifFloat(value, &ignore, min, max, 0);
}

}  // namespace qpresets
