// Things put where the effects expect one of their files: a link to a file inside the
// user folder, a link to a file outside it, a link that leads nowhere, a pipe (a reader
// that opens it the ordinary way waits for a writer for ever), a folder and a file far
// larger than its kind may be. With the targets of the links, whose bytes no read or
// write of the effects may change, and a guard that cuts a call short when it waits.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace special_files {

enum class Chose { LienDedans, LienDehors, LienMort, Tube, Dossier, Enorme };

inline constexpr Chose kChoses[] = {Chose::LienDedans, Chose::LienDehors, Chose::LienMort,
                                    Chose::Tube,       Chose::Dossier,    Chose::Enorme};

inline const char* Nom(Chose c) {
    switch (c) {
        case Chose::LienDedans:
            return "a link to a file in the user folder";
        case Chose::LienDehors:
            return "a link to a file outside the user folder";
        case Chose::LienMort:
            return "a link that leads nowhere";
        case Chose::Tube:
            return "a pipe";
        case Chose::Dossier:
            return "a folder";
        case Chose::Enorme:
            return "a file larger than its kind may be";
    }
    return "";
}

inline bool EstLien(Chose c) { return c == Chose::LienDedans || c == Chose::LienDehors || c == Chose::LienMort; }

inline std::string Lit(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool Ordinaire(const std::string& path) {
    struct stat s {};
    return ::lstat(path.c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

inline bool Rien(const std::string& path) {
    struct stat s {};
    return ::lstat(path.c_str(), &s) != 0;
}

// The names of a folder's files that look like temporary files of a write.
inline std::vector<std::string> Temporaires(const std::string& dir) {
    std::vector<std::string> noms;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            const std::string nom = e->d_name;
            if (nom.size() > 4 && nom.compare(nom.size() - 4, 4, ".tmp") == 0) noms.push_back(nom);
        }
        ::closedir(d);
    }
    return noms;
}

// The files the links lead to: one in the user folder, one outside it, and a name in the
// user folder where nothing is.
class Cibles {
public:
    Cibles(const std::string& utilisateur, const std::string& dehors)
        : dedans_(utilisateur + "target-inside.txt"),
          dehors_(dehors + "/target-outside.txt"),
          nullePart_(utilisateur + "nowhere") {
        Ecrit(dedans_, kDedans);
        Ecrit(dehors_, kDehors);
    }
    const std::string& Pour(Chose c) const {
        return c == Chose::LienDedans ? dedans_ : c == Chose::LienDehors ? dehors_ : nullePart_;
    }
    // Both files as they were made, still files, and still nothing where nothing was.
    bool Intactes() const {
        return Ordinaire(dedans_) && Lit(dedans_) == kDedans && Ordinaire(dehors_) && Lit(dehors_) == kDehors &&
               Rien(nullePart_);
    }

private:
    static constexpr const char* kDedans = "the user's own file, inside\n";
    static constexpr const char* kDehors = "a file of the user's, elsewhere\n";
    static void Ecrit(const std::string& path, const char* texte) { std::ofstream(path, std::ios::binary) << texte; }

    std::string dedans_, dehors_, nullePart_;
};

// Puts c at path; tailleMax is the largest size its kind of file may have (the file made
// is one byte larger, and sparse). false when that could not be done.
inline bool Plante(Chose c, const std::string& path, std::size_t tailleMax, const Cibles& cibles) {
    switch (c) {
        case Chose::LienDedans:
        case Chose::LienDehors:
        case Chose::LienMort:
            return ::symlink(cibles.Pour(c).c_str(), path.c_str()) == 0;
        case Chose::Tube:
            return ::mkfifo(path.c_str(), 0644) == 0;
        case Chose::Dossier:
            return ::mkdir(path.c_str(), 0755) == 0;
        case Chose::Enorme:
            return (std::ofstream(path, std::ios::binary) << "!").good() &&
                   ::truncate(path.c_str(), static_cast<off_t>(tailleMax + 1)) == 0;
    }
    return false;
}

// True when c still stands at path as it was put there.
inline bool Toujours(Chose c, const std::string& path) {
    struct stat s {};
    if (::lstat(path.c_str(), &s) != 0) return false;
    switch (c) {
        case Chose::LienDedans:
        case Chose::LienDehors:
        case Chose::LienMort:
            return S_ISLNK(s.st_mode);
        case Chose::Tube:
            return S_ISFIFO(s.st_mode);
        case Chose::Dossier:
            return S_ISDIR(s.st_mode);
        case Chose::Enorme:
            return S_ISREG(s.st_mode) && s.st_size > 1;
    }
    return false;
}

// While it lives, a call that waits longer than a few seconds is cut short: the alarm
// interrupts it (no restart), and Sonne() tells. For a process of one thread.
class GardeAttente {
public:
    explicit GardeAttente(unsigned secondes = 5) {
        sonne_ = 0;
        struct sigaction action {};
        action.sa_handler = &Alarme;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        ::sigaction(SIGALRM, &action, &ancienne_);
        ::alarm(secondes);
    }
    ~GardeAttente() {
        ::alarm(0);
        ::sigaction(SIGALRM, &ancienne_, nullptr);
    }
    GardeAttente(const GardeAttente&) = delete;
    GardeAttente& operator=(const GardeAttente&) = delete;
    bool Sonne() const { return sonne_ != 0; }

private:
    static void Alarme(int) { sonne_ = 1; }
    static inline volatile std::sig_atomic_t sonne_ = 0;
    struct sigaction ancienne_ {};
};

}  // namespace special_files
