#include "presets/FichierSur.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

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

namespace {

// Whether a path is longer than the system takes: the whole of it, or its last part.
bool TropLongPourLeSysteme(const char* chemin) {
    const std::size_t longueur = strnlen(chemin, kTailleCheminTemporaire);
    const char* barre = std::strrchr(chemin, '/');
    const std::size_t dernier = barre ? static_cast<std::size_t>(chemin + longueur - barre - 1) : longueur;
    return longueur >= kTailleCheminLong || dernier > NAME_MAX;
}

}  // namespace

bool TemporaireTropLong(const char* final) {
    if (!final || strnlen(final, kTailleCheminLong) >= kTailleCheminLong || TropLongPourLeSysteme(final)) return false;
    // The first name tried is the shortest: a write that can be made tries it.
    char nom[kTailleCheminTemporaire];
    return !NomTemporaire(nom, sizeof nom, final, 0) || TropLongPourLeSysteme(nom);
}

FichierTemporaire::~FichierTemporaire() { Abandonne(); }

bool FichierTemporaire::Ouvre(const char* final) {
    Abandonne();
    if (!final || !final[0] || !qsys::formatText(final_, "%s", final)) return false;
    for (int essai = 0; essai < kEssaisTemporaire; ++essai) {
        if (!NomTemporaire(chemin_, sizeof chemin_, final_, essai)) return false;
        // "x": created new or not at all, never through a link; "e": not inherited by
        // the programs the host starts.
        f_ = std::fopen(chemin_, "wbxe");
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

bool EcritureTexteSure(const char* final, const char* texte) {
    return texte && EcritureFichierSure(final, [texte](std::FILE* f) { return std::fputs(texte, f) >= 0; });
}

namespace {

// chemin opened for reading under regle and checked: its descriptor and size, or -1. The
// open never waits (a pipe with no writer opens at once and is then refused), and the
// descriptor is not inherited by the programs the host starts.
int OuvreVerifie(const char* chemin, const RegleLecture& regle, std::size_t* taille) {
    if (!chemin || !chemin[0]) return -1;
    int drapeaux = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (!regle.suitLien) drapeaux |= O_NOFOLLOW;
    const int fd = ::open(chemin, drapeaux);
    if (fd < 0) return -1;
    struct stat etat {};
    if (::fstat(fd, &etat) != 0 || !S_ISREG(etat.st_mode) || etat.st_size < 0 ||
        static_cast<std::uintmax_t>(etat.st_size) > regle.tailleMax) {
        ::close(fd);
        return -1;
    }
    *taille = static_cast<std::size_t>(etat.st_size);
    return fd;
}

}  // namespace

FichierLu::~FichierLu() { Ferme(); }

void FichierLu::Ferme() {
    if (f_) std::fclose(f_);
    f_ = nullptr;
    octets_.reset();
    taille_ = 0;
}

bool FichierLu::Ouvre(const char* chemin, const RegleLecture& regle) {
    Ferme();
    std::size_t taille = 0;
    const int fd = OuvreVerifie(chemin, regle, &taille);
    if (fd < 0) return false;
    // The size seen at the open, no more: a file that grows meanwhile is read as it was.
    std::unique_ptr<char[]> octets(new (std::nothrow) char[taille + 1]);
    bool ok = octets != nullptr;
    std::size_t lus = 0;
    while (ok && lus < taille) {
        const ssize_t n = ::read(fd, octets.get() + lus, taille - lus);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;  // shorter than it was: what is there
            break;
        }
        lus += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (!ok) return false;
    octets[lus] = 0;
    std::FILE* f = ::fmemopen(octets.get(), lus, "rb");
    if (!f) return false;
    octets_ = std::move(octets);
    taille_ = lus;
    f_ = f;
    return true;
}

bool FichierLisible(const char* chemin, const RegleLecture& regle) {
    std::size_t taille = 0;
    const int fd = OuvreVerifie(chemin, regle, &taille);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool RienAuChemin(const char* chemin) {
    struct stat etat {};
    return chemin && chemin[0] && ::lstat(chemin, &etat) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

}  // namespace qpresets
