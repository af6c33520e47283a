/*
 * Fills a table of controller numbers, one per host parameter, from the controller-assignment file
 * by pairing each "PARAM<n>" token with the token that follows it.
 */
#include "presets/ControlMidi.h"

#include <cstring>

#include "presets/TokenReader.h"

namespace qpresets {

bool LectureControlMidi(const RepertoiresPresets& repertoires, int* controleurs, int nombre) {
    for (int i = 0; i < nombre; ++i) controleurs[i] = -1;
    return LectureFichierReglages(repertoires, kFichierControlMidi, [&](std::FILE* fichier) {
        const std::size_t lgCle = std::strlen(kCleControlMidi);
        char jeton[kTailleJeton];
        char valeur[kTailleJeton];
        int fin = 0;
        while (!fin) {
            fin = LectureChaine(fichier, jeton);
            // Only the key followed by a digit counts, so "PARAM" alone or "PARAMX" is passed
            // over; when such a token is the last one, fin already ends the loop.
            if (std::strncmp(jeton, kCleControlMidi, lgCle) != 0 || jeton[lgCle] < '0' || jeton[lgCle] > '9') continue;
            if (fin) break;
            fin = LectureChaine(fichier, valeur);
            // A controller cut off by the end of the file is none, not controller 0.
            if (fin && valeur[0] == 0) break;
            const int index = EntierDuJeton(jeton + lgCle);
            const int controleur = EntierDuJeton(valeur);
            // Example: "PARAM3" then "64" sets controleurs[3] to 64 when nombre is above 3;
            // "PARAM3" then "200" leaves the earlier value standing.
            if (index >= 0 && index < nombre && controleur >= -1 && controleur <= 127) controleurs[index] = controleur;
        }
    });
}

}  // namespace qpresets
