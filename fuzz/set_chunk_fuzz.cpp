// Tembrix's state-chunk restore on arbitrary bytes, as a host could hand them back.
// Two effects live for the whole run, one that found a factory preset and one that
// found none, each in its own temporary preferences folder, each input starting from
// the preset model they were built with. After every input:
//  - a block shorter than the record is refused (answer 1) and changes nothing;
//  - otherwise the answer is 0, the restore leaves no reprogramming or fade running,
//    every checked field is in range and every text valid (the checked copy of the
//    effect's own record counts no correction), restoring the record again gives it back
//    byte for byte, and the zones are either the block's (corrected within the allowed
//    ranges) or the defaults with preset 0 and zone B active.
#include <stdlib.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Tembrix/Tembrix.h"
#include "fuzz/fuzz_support.h"

using namespace tembrix;
using namespace fuzzsupport;

namespace {

using Octets = std::vector<unsigned char>;
constexpr std::size_t kTaille = sizeof(ZoneChunk_1_0);

class Effet : public CTembrix {
public:
    using CTembrix::CTembrix;

    // The preset manager's model as the instance built it: each input starts from it
    // again, so that the presets the restores save and list do not pile up (a list that
    // grew with every input would be sorted again at every input, ever slower).
    struct Modele {
        std::map<int, InfoPreset> image;
        qpresets::Navigateur navigateur;
        int nombre = 0;
        int mode = 0;
    };
    Modele Photo() const { return {imageDisquePresets, navigateur, nombrePresets, modeSauvegarde}; }
    void Remet(const Modele& m) {
        imageDisquePresets = m.image;
        navigateur = m.navigateur;
        nombrePresets = m.nombre;
        modeSauvegarde = m.mode;
    }

    using CTembrix::defaultZone;
    using CTembrix::fadeActive;
    using CTembrix::reprogrammingActive;
    using CTembrix::reprogramPending;
    using CTembrix::swapBytes;

    Octets Etat() {
        void* data = nullptr;
        const int n = getChunk(&data);
        const auto* p = static_cast<const unsigned char*>(data);
        return Octets(p, p + n);
    }
};

Effet* gAvecPresets = nullptr;
Effet* gSansPreset = nullptr;
Effet::Modele gModeleAvec;
Effet::Modele gModeleSans;
std::string gNomPresetZero;

void Termine() {
    delete gAvecPresets;
    delete gSansPreset;
    RetireDossier();
}

float Flottant(const unsigned char* p, bool inverse) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    if (inverse) v = __builtin_bswap32(v);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

float Borne(float v, float min, float max) { return std::isnan(v) || v < min ? min : (v > max ? max : v); }

// Runs of zone words the restore copies, with their accepted ranges.
struct Plage {
    int premier;
    int nombre;
    float min;
    float max;
};
constexpr Plage kPlages[] = {
    {0, 19, 0, 1},   {23, 60, 0, 1},  {83, 22, 0, 50}, {105, 1, -1, 130}, {762, 3, 0, 1},
    {765, 1, 0, 30}, {766, 2, 0, 1},  {138, 1, 0, 32}, {139, 80, 0, 1},  {251, 11, 0, 1},
    {294, 1, 0, 32}, {295, 80, 0, 1}, {407, 11, 0, 1}, {450, 1, 0, 32},  {451, 80, 0, 1},
    {563, 11, 0, 1}, {606, 1, 0, 32}, {607, 80, 0, 1}, {719, 11, 0, 1},
};
// Texts the restore checks (zone offset, size): an accepted block's are copied whole,
// the bytes after the terminator too.
constexpr std::pair<std::size_t, std::size_t> kTextes[] = {
    {4400, 32}, {3248, 64}, {3312, 64}, {3376, 64}, {3440, 64}, {3700, 16}, {3716, 16},
};
// Texts it copies unchecked (genre, type, feeling, comments): whole, cut when unterminated.
constexpr std::pair<std::size_t, std::size_t> kTextesLibres[] = {{3504, 64}, {3568, 64}, {3632, 64}, {3732, 500}};

// After a restore the effect finds the active zone's preset among the presets on disk, or
// saves it as a new user preset: the active zone's preset number, factory flag and dates
// may then differ from the block's, and a bank " Factory" becomes "User".
constexpr std::size_t kZones[2] = {4, 4444};
constexpr std::size_t kInfo = 3248;
constexpr std::size_t kDateCreation = kInfo + offsetof(InfoPreset, dateCreation);
constexpr std::size_t kDateModification = kInfo + offsetof(InfoPreset, dateModification);
constexpr std::size_t kBanque = kInfo + offsetof(InfoPreset, nomBanque);

std::size_t ZoneActiveDe(const Octets& etat) { return kZones[Flottant(etat.data() + 8884, false) < 0.5f ? 0 : 1]; }

// The state without what the preset's re-finding may change.
Octets SansEnregistrement(Octets etat) {
    const std::size_t zone = ZoneActiveDe(etat);
    for (std::size_t champ : {offsetof(InfoPreset, dateCreation), offsetof(InfoPreset, dateModification),
                              offsetof(InfoPreset, usine), offsetof(InfoPreset, numero)}) {
        const std::size_t taille =
            champ == offsetof(InfoPreset, usine) || champ == offsetof(InfoPreset, numero) ? 4 : 16;
        std::memset(etat.data() + zone + kInfo + champ, 0, taille);
    }
    return etat;
}

// What the restore leaves of word k (0..80) of mask m whose value in a zone's words is
// `valeur` (mot(m, k): that zone's words of the mask, in range): in either zone, a locator
// of the three masks that play that is off and ends before it starts is made whole (start
// 0, end 1), as the editor's side has always left it.
template <class Mot>
float LocatorRestaure(const Mot& mot, int m, int k, float valeur) {
    constexpr int kDebuts = 1, kFins = 17, kActifs = 33;
    if (m >= 3 || k < kDebuts || k >= kActifs) return valeur;
    const int l = (k - kDebuts) % 16;
    if (mot(m, kActifs + l) < 0.5f && mot(m, kDebuts + l) >= mot(m, kFins + l)) return k < kFins ? 0.0f : 1.0f;
    return valeur;
}

// The state is the block's: every copied word is the block's value within its range (but
// for the crossed locators that are off, made whole in both zones, and the active zone's
// locator selection modes, ended), every text the block's text (but for the
// re-finding's changes), the selector the block's.
bool EstLeBloc(const Octets& bloc, const Octets& etat) {
    const float version = Flottant(bloc.data(), false);
    const bool inverse = !(std::isfinite(version) && version >= 1.0f && version < 2.0f);
    const float selecteur = Borne(Flottant(bloc.data() + 8884, inverse), 0, 1) < 0.5f ? 0.0f : 1.0f;
    if (Flottant(etat.data() + 8884, false) != selecteur) return false;
    const std::size_t active = ZoneActiveDe(etat);
    for (std::size_t zone : kZones) {
        const auto mot = [&](int m, int k) {
            const std::size_t at = zone + 4 * static_cast<std::size_t>(motzone::Masque(m, k));
            return Borne(Flottant(bloc.data() + at, inverse), 0, 1);
        };
        for (const Plage& p : kPlages) {
            for (int k = p.premier; k < p.premier + p.nombre; ++k) {
                const std::size_t at = zone + 4 * static_cast<std::size_t>(k);
                float attendu = Borne(Flottant(bloc.data() + at, inverse), p.min, p.max);
                const int masque = k - motzone::Masque(0, 0);
                if (masque >= 0 && masque < 4 * motzone::kMotsMasque)
                    attendu = LocatorRestaure(mot, masque / motzone::kMotsMasque, masque % motzone::kMotsMasque, attendu);
                // The locator selection modes (all, even, odd) end with the restore.
                if (zone == active && k >= motzone::selectAllMode && k < motzone::selectAllMode + 3) attendu = 0.0f;
                if (std::memcmp(&attendu, etat.data() + at, 4) != 0) return false;
            }
        }
        for (auto [offset, taille] : kTextes) {
            const char* a = reinterpret_cast<const char*>(bloc.data() + zone + offset);
            const char* b = reinterpret_cast<const char*>(etat.data() + zone + offset);
            if (zone == active && (offset == kDateCreation || offset == kDateModification)) continue;
            if (zone == active && offset == kBanque && std::strncmp(a, " Factory", taille) == 0 &&
                std::strncmp(b, "User", taille) == 0) {
                continue;
            }
            if (std::memcmp(a, b, taille) != 0) return false;
        }
        for (auto [offset, taille] : kTextesLibres) {
            const char* a = reinterpret_cast<const char*>(bloc.data() + zone + offset);
            const char* b = reinterpret_cast<const char*>(etat.data() + zone + offset);
            if (std::memcmp(a, b, taille - 1) != 0) return false;
            if (b[taille - 1] != (TexteTermine(a, taille) ? a[taille - 1] : 0)) return false;
        }
    }
    return true;
}

// The state is the fall-back: zone B active, both zones at the defaults (the effect
// without presets) or holding preset 0.
bool EstLeDefaut(Effet& fx, bool avecPresets) {
    const ZoneChunk_1_0& c = *fx.Chunk();
    if (c.zoneSelector != 1.0f) return false;
    for (const ParamProgramme_1_0* zone : {&c.zoneA, &c.zoneB}) {
        if (avecPresets) {
            if (zone->info.numero != 0 || gNomPresetZero != zone->info.nomPreset) return false;
            continue;
        }
        if (std::strcmp(zone->info.nomPreset, "default") != 0 || std::strcmp(zone->info.commentaires, "Enjoy") != 0)
            return false;
        for (int k = 3; k <= 105; ++k) {
            if (k >= 19 && k <= 22) continue;  // derived words, not part of a reset
            if (LitMot(*zone, k) != LitMot(fx.defaultZone, k)) return false;
        }
        const auto defaut = [&fx](int m, int k) { return LitMot(fx.defaultZone, motzone::Masque(m, k)); };
        for (int m = 0; m < 4; ++m) {
            for (int k = 0; k <= 80; ++k) {
                float attendu = defaut(m, k);
                attendu = LocatorRestaure(defaut, m, k, attendu);
                if (LitMot(*zone, motzone::Masque(m, k)) != attendu) return false;
            }
        }
    }
    return true;
}

void Verifie(Effet& fx, const std::uint8_t* data, std::size_t size, bool avecPresets) {
    const Octets avant = fx.Etat();
    Octets bloc(data, data + size);  // the host's copy: the effect may not keep or change it
    const Octets original = bloc;
    const int reponse = fx.setChunk(bloc.empty() ? nullptr : bloc.data(), static_cast<vst2::VstInt32>(size));
    Exige(bloc == original);
    const Octets apres = fx.Etat();
    Exige(apres.size() == kTaille);
    if (size < kTaille) {
        Exige(reponse == 1);
        Exige(apres == avant);
        return;
    }
    Exige(reponse == 0);
    Exige(fx.reprogrammingActive == 0 && fx.fadeActive == 0 && fx.reprogramPending == 1 && fx.getProgram() == 0);
    Exige(fx.Chunk()->version == 1.0f);
    Exige(fx.Chunk()->zoneSelector == 0.0f || fx.Chunk()->zoneSelector == 1.0f);

    // The effect's own record passes the restore's checks without a single correction.
    ZoneChunk_1_0 copie;
    std::memcpy(&copie, fx.Chunk(), sizeof copie);
    fx.swapBytes = 0;
    Exige(fx.Copie1_1(&copie, fx.Chunk()) == 1);

    Exige(EstLeBloc(bloc, apres) || EstLeDefaut(fx, avecPresets));

    // Restoring what the effect now holds gives it back unchanged (but for a new number
    // and today's dates, when the instance without a scanned preset saves it once more).
    Octets encore = apres;
    Exige(fx.setChunk(encore.data(), static_cast<vst2::VstInt32>(kTaille)) == 0);
    Exige(SansEnregistrement(fx.Etat()) == SansEnregistrement(apres));

    // The presets the re-finding saved go, from the folder and from the model.
    std::error_code ignore;
    for (const auto& f : std::filesystem::directory_iterator(fx.Repertoires().utilisateur, ignore)) {
        if (f.path().filename().string().rfind("preset", 0) == 0) std::filesystem::remove(f.path(), ignore);
    }
    fx.Remet(avecPresets ? gModeleAvec : gModeleSans);
}

Effet* Construit(const char* nom, const std::filesystem::path& support) {
    EnvironnementEffet(Dossier() / nom, support);
    return new Effet(nullptr);
}

}  // namespace

// A factory folder of one preset, the factory preset 0 with its first lines of values:
// a refused block brings preset 0 into both zones, read from disk each time, and a
// short file keeps that reading from taking most of each input's time.
std::filesystem::path UnPreset(const std::filesystem::path& dossier) {
    const std::filesystem::path usine = std::filesystem::path(QUARVIN_FACTORY_SUPPORT_DIR) / "Quarvin" / "Tembrix";
    const std::filesystem::path support = dossier / "one-preset";
    const std::filesystem::path tembrix = support / "Quarvin" / "Tembrix";
    std::filesystem::create_directories(tembrix);
    Ecrit((tembrix / "preset0000.inf").string(), Lit((usine / "preset0000.inf").string()));
    const std::string valeurs = Lit((usine / "preset0000.prt").string());
    std::size_t fin = 0;
    for (int ligne = 0; ligne < 40 && fin != std::string::npos; ++ligne) fin = valeurs.find('\n', fin + 1);
    Ecrit((tembrix / "preset0000.prt").string(), valeurs.substr(0, fin == std::string::npos ? fin : fin + 1));
    return support;
}

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    const auto& dossier = CreeDossier("quarvin-chunk-fuzz");
    gAvecPresets = Construit("with-presets", UnPreset(dossier));
    gSansPreset = Construit("without-presets", dossier / "empty-support");
    std::atexit(Termine);
    // The name of preset 0, as a refused block brings it into both zones.
    Octets zero(kTaille, 0);
    gAvecPresets->setChunk(zero.data(), static_cast<vst2::VstInt32>(kTaille));
    gNomPresetZero = gAvecPresets->Chunk()->zoneA.info.nomPreset;
    gModeleAvec = gAvecPresets->Photo();
    gModeleSans = gSansPreset->Photo();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Verifie(*gAvecPresets, data, size, true);
    Verifie(*gSansPreset, data, size, false);
    return 0;
}
