// The preset browser as far as the effect core needs it: the browser position, the
// choice of a preset by position (MIDI program changes), and the preset-information
// dialog's comment lines. Until presets are sorted and grouped, the browser holds one
// group with one subgroup: every preset on disk in ascending number.
#include <cstddef>
#include <cstring>
#include <iterator>

#include "Tembrix/Tembrix.h"
#include "platform/sys/text.h"

void CTembrix::MiseAJourIndexCourant(int number) {
    browserPosition[0] = browserPosition[1] = browserPosition[2] = 0;
    if (number < 0) {
        if (nombrePresets <= 0) browserPosition[0] = browserPosition[1] = browserPosition[2] = -1;
        return;
    }
    int position = 0;
    for (const auto& [numero, info] : imageDisquePresets) {
        if (numero == number) {
            browserPosition[2] = position;
            return;
        }
        ++position;
    }
}

int CTembrix::SelectionPreset(int subgroup, int group, int position) {
    if (subgroup < 0 || group < 0 || position < 0 || nombrePresets <= 0) return -1;
    if (subgroup != 0 || group != 0 || static_cast<std::size_t>(position) >= imageDisquePresets.size()) return -1;
    auto it = imageDisquePresets.begin();
    std::advance(it, position);
    return it->first;
}

int CTembrix::RetourneGroupeCourant(int which) { return which == 8 ? browserPosition[1] : browserPosition[0]; }

void CTembrix::ChangeGroupePreset(int first, int second, int position) {
    browserPosition[0] = first;
    browserPosition[1] = second;
    browserPosition[2] = position;
    lastGroupSelection1 = first;
    lastGroupSelection2 = second;
    // A position without a preset gives -1, which the load refuses: the zone stays.
    LecturePreset(SelectionPreset(first, second, position));
    // The editor's preset controls and menu are refreshed once the editor has them.
}

void CTembrix::RechercheNumeroEnCours() {
    // Matching the zone's preset to the presets on disk, and saving it as a new user
    // preset when it is not there, come with preset saving.
}

void CTembrix::CopieCommentaireLigne(const char* comments) {
    constexpr std::size_t kLigne = 50;
    constexpr std::size_t kTaille = sizeof(InfoPreset::commentaires);
    auto& lignes = presetInfoEditFields.lignesCommentaire;
    for (char* ligne : lignes) ligne[0] = 0;
    if (!comments) return;
    // The text ends at its terminator or at the end of a comment field, whichever comes first.
    const std::size_t fin = strnlen(comments, kTaille);
    const auto finDeLigne = [](char c) { return c == '\r' || c == '\n'; };
    std::size_t pos = 0;
    for (char* ligne : lignes) {
        std::size_t n = 0;
        while (n < kLigne && pos + n < fin && !finDeLigne(comments[pos + n])) ++n;
        std::memcpy(ligne, comments + pos, n);
        ligne[n] = 0;
        if (pos + n >= fin) return;  // the text ended on this line: the later ones stay empty
        pos += n;
        if (finDeLigne(comments[pos])) ++pos;
        if (pos < fin && finDeLigne(comments[pos])) ++pos;
    }
}
