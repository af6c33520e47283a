#include "Dovrena/ui/DovrenaEdit.h"

#include <cmath>

#include "Dovrena/ui/DovrenaInterface.h"
#include "Dovrena/ui/DovrenaInterfaceGUI.h"
#include "classesGraphiques36/elements/AffichageGrid.h"
#include "platform/gui/frame.h"
#include "platform/sys/float_int.h"
#include "platform/sys/numbers.h"

namespace dovrena {

const char* const sTableMenuDestination[kEntreesDestination] = {
    "None",       "-",         "Filter Freq", "Filter Res", "Filter Drive", "-",        "Env Attack", "Env Decay",
    "-",          "LFO Rate",  "-",           "Level Left", "Level Right",  "Pan Left", "Pan Right",
};
const float sTableMenuDestinationIndirection[kEntreesDestination] = {0, -1, 1, 2, 3, -1, 4, 5, -1, 6, -1, 7, 8, 9, 10};

const qediteur::NumerosEditeur DovrenaEdit::kNumeros = {
    .nombreIndices = 421,
    .parametrePage = 50,
    .tagPopUp = 349,
    .dernierIndexPopUp = 29,
    .popUpOn = 265,
    .popUpOver = 266,
    .popUpNom = 267,
    .menuOptions = 331,
    .menuMisc = 332,
    .menuDisplay = 333,
    .optMolette = 262,
    .optGuiSuit = 263,
    .optNiveauSuit = 264,
    .optBPM = 268,
    .optConcentrique = 269,
    .optRafraichissement = 270,
    .triSousGroupes = 271,
    .menuBanque = 277,
    .menuPresets = 278,
    .kickCopieZone = 300,
    .parametreZone = 260,
    .premierTagGroupe = 421,
    .maxGroupes = 421,
    .kickCree = 302,
    .kickSauve = 301,
    .kickNouveau = 303,
    .champNomPreset = 306,
    .listes = {314, 315, 316, 317, 318, 319},
    .textesInfo = {328, 329},
    .champNom = 313,
    .kickConfirme = 343,
    .kickAnnule = 337,
    .kickFerme = 334,
    .texteAbout = 345,
    .switchHelp = 348,
    .midiChamp = 352,
    .midiAffichage = 354,
    .midiSwitch = 353,
    .midiMenu = 355,
    .nombreParametresHote = kParametresHote,
};

namespace {

// The destination menus of the Time page, and the fixed-tempo field.
constexpr int kPremierMenuDestination = 58;
constexpr int kDernierMenuDestination = 61;
constexpr int kChampTempo = 273;
constexpr int kTempoMin = 2, kTempoMax = 499;

bool EstMenuDestination(int tag) { return tag >= kPremierMenuDestination && tag <= kDernierMenuDestination; }

// A tempo written as the field shows it: digits with at most one decimal point ("120",
// "95.5", "96.00"), read in every locale alike and kept to the hundredths the field shows;
// false for anything else or a tempo outside the field's range.
bool LectureTempo(const char* text, float& tempo) {
    int chiffres = 0, points = 0;
    for (const char* c = text; *c; ++c) {
        if (*c >= '0' && *c <= '9') {
            ++chiffres;
        } else if (*c != '.' || ++points > 1) {
            return false;
        }
    }
    if (chiffres == 0) return false;
    const double centiemes = std::round(qsys::readDouble(text) * 100.0);
    if (centiemes < kTempoMin * 100.0 || centiemes > kTempoMax * 100.0) return false;
    tempo = static_cast<float>(centiemes / 100.0);
    return true;
}

}  // namespace

int DovrenaEdit::PositionDestination(float value) {
    for (int i = 0; i < kEntreesDestination; ++i)
        if (sTableMenuDestinationIndirection[i] == value) return i;
    return 0;
}

DovrenaEdit::DovrenaEdit(vst2::AudioEffect* effect, CDovrenaFonctions* fonctions)
    : CEditeurProduit(effect, fonctions, kNumeros) {
    for (Panneau& page : pages_) panneauxPropres_.push_back(&page);
    pagesSurvol_ = {{&pages_[kPageGrid], &grille_},
                    {&pages_[kPageLFO], nullptr},
                    {&pages_[kPageTime], nullptr},
                    {&pages_[kPageEnv], nullptr}};
}

DovrenaEdit::~DovrenaEdit() {
    if (frame) close();
}

void DovrenaEdit::ConstructionPages() {
    ConstructionGrid();
    ConstructionLFO();
    ConstructionEnv();
    ConstructionTime();
}

// The stored values brought into the new window: the group sort, the page, the grid's
// measure and grid value (which light their radio buttons: a preset leaves the buttons'
// words as they were), the start and stop quantisation and the modulation amounts and
// destinations.
void DovrenaEdit::PoussesOuverture() {
    CDovrenaInterface* a = adaptateur();
    for (int i : {271, 50, 62, 64, 66, 54, 55, 56, 57, 58, 59, 60, 61}) a->setParameter(i, a->getParameter(i));
}

void DovrenaEdit::FermeturePropre() { grille_ = nullptr; }

void DovrenaEdit::showEditorPage(int page) {
    if (!adaptateur() || page < 0 || page > 2) return;
    adaptateur()->setParameterAutomated(kNumeros.parametrePage, static_cast<float>(2 * page + 1) / 6.0f);
}

void DovrenaEdit::SelectionAffichageSettings(float value) {
    const double v = value;
    int montree = kPageTime;
    if (v < 1.0 / 3.0) {
        montree = kPageGrid;
    } else if (v < 2.0 / 3.0) {
        montree = kPageLFO;
    }
    // The page shown goes in last, under the dialogs; the Env page never does.
    for (int p : {kPageLFO, kPageTime, kPageGrid})
        if (p != montree) Cache(pages_[p]);
    MontrePage(pages_[montree]);
}

void DovrenaEdit::AppliqueValeur(int index, float value) {
    if (EstMenuDestination(index)) value = static_cast<float>(PositionDestination(value));
    CEditeurQuarvin::AppliqueValeur(index, value);
}

bool DovrenaEdit::ValeurPropre(CControl* control, int tag, float v) {
    CDovrenaInterface* a = adaptateur();
    if (EstMenuDestination(tag)) {
        // A position outside the menu's entries stores nothing.
        const int i = qsys::saturatedInt(v);
        if (i >= 0 && i < kEntreesDestination) a->setParameterAutomated(tag, sTableMenuDestinationIndirection[i]);
        return true;
    }
    if (tag == kChampTempo) {
        // A refused entry leaves the value, which the field shows again.
        float tempo = 0.0f;
        if (TexteDuChamp(control, sNouveauNom) && LectureTempo(sNouveauNom, tempo)) a->setParameter(kChampTempo, tempo);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------
// The host's edits. An edit of a linked setting while the sides are linked is an edit of
// the other side too, whose moves the host is told of: the other side's begin follows the
// side's, its end comes before the side's, counted as the kit counts every edit.

void DovrenaEdit::beginEdit(long index) {
    AEffGUIEditor::beginEdit(index);
    CDovrenaInterface* a = adaptateur();
    if (!a || index < 0 || index >= kParametresHote) return;
    const int autre = a->ParametreEntraine(static_cast<int>(index));
    if (autre < 0) return;
    Entraine& e = entraines_[index];
    ++e.edits;
    e.autre = autre;
    AEffGUIEditor::beginEdit(autre);
}

void DovrenaEdit::endEdit(long index) {
    if (index >= 0 && index < kParametresHote && entraines_[index].edits > 0) {
        --entraines_[index].edits;
        AEffGUIEditor::endEdit(entraines_[index].autre);
    }
    AEffGUIEditor::endEdit(index);
}

// ---------------------------------------------------------------------------------
// The mask grid.

void DovrenaEdit::ZoomGrid(float zoom, float offset) { Zoom(0, zoom, offset); }
void DovrenaEdit::MiseAJourGrid(int bars, int subdivisions, double beatsPerBar, int snap) {
    Mesure(0, bars, subdivisions, beatsPerBar, snap);
}
void DovrenaEdit::MiseAJourTempsGrid(float position, float value) { TempsGrid(0, position, value); }

void DovrenaEdit::AppliqueZoom(int /*grille*/, float zoom, float offset) {
    if (frame && grille_) grille_->setZoom(zoom, offset);
}

void DovrenaEdit::AppliqueMesure(int /*grille*/, int bars, int subdivisions, double beatsPerBar, int snap) {
    if (frame && grille_) grille_->SetMesure(bars, subdivisions, beatsPerBar, snap);
}

void DovrenaEdit::AppliqueTempsGrid(int /*grille*/, float position, float value) {
    if (frame && grille_) grille_->MajPositionCourante(position, value);
}

}  // namespace dovrena
