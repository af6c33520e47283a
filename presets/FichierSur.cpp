#include "presets/FichierSur.h"

#include <unistd.h>

#include <cerrno>

#include "platform/sys/text.h"

namespace qpresets {

bool CheminReglages(char (&chemin)[kTailleCheminReglages], const RepertoiresPresets& repertoires, const char* nom) {
    chemin[0] = 0;
    if (repertoires.utilisateur[0] == 0 || !nom) return false;
    return qsys::formatText(chemin, "%s%s", repertoires.utilisateur, nom);
}

bool NomTemporaire(char* dst, std::size_t taille, const char* final, int essai) {
    return qsys::formatText(dst, taille, "%s.%ld-%d.tmp", final, static_cast<long>(getpid()), essai);
}

FichierTemporaire::~FichierTemporaire() { Abandonne(); }

bool FichierTemporaire::Ouvre(const char* final) {
    Abandonne();
    if (!final || !final[0] || !qsys::formatText(final_, "%s", final)) return false;
    for (int essai = 0; essai < kEssaisTemporaire; ++essai) {
        if (!NomTemporaire(chemin_, sizeof chemin_, final_, essai)) return false;
        // "x": created new or not at all.
        f_ = std::fopen(chemin_, "wbx");
        if (f_) {
            surDisque_ = true;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool FichierTemporaire::Ferme(bool ok) {
    if (!f_) return false;
    ok = std::fflush(f_) == 0 && !std::ferror(f_) && ok;
    ok = std::fclose(f_) == 0 && ok;
    f_ = nullptr;
    if (!ok) Abandonne();
    return ok;
}

bool FichierTemporaire::Installe() {
    if (f_ || !surDisque_) return false;
    if (std::rename(chemin_, final_) != 0) {
        Abandonne();
        return false;
    }
    surDisque_ = false;
    return true;
}

void FichierTemporaire::Abandonne() {
    if (f_) std::fclose(f_);
    f_ = nullptr;
    if (surDisque_) std::remove(chemin_);
    surDisque_ = false;
}

}  // namespace qpresets
