#include <cstring>
#include <iterator>

#include "Tembrix/ui/TembrixEdit.h"
#include "Tembrix/ui/TembrixInterface.h"
#include "Tembrix/ui/TembrixInterfaceGUI.h"
#include "classesGraphiques36/elements/Choix.h"
#include "platform/sys/float_int.h"
#include "platform/sys/text.h"

namespace tembrix {

const TembrixEdit::ListeChamp TembrixEdit::kListesChamps[6] = {
    {468, 1, &TembrixEdit::menuAuteur_, &TembrixEdit::attenteAuteur_, " New Author ..", &CInterfaceEffetVst::ChangeNomAuteur},
    {467, 0, &TembrixEdit::menuBanqueInfo_, &TembrixEdit::attenteBanque_, " New Bank ..", &CInterfaceEffetVst::ChangeNomBanque},
    {470, 6, &TembrixEdit::menuType_, &TembrixEdit::attenteType_, " New Type ..", &CInterfaceEffetVst::ChangeNomType},
    {469, 5, &TembrixEdit::menuStyle_, &TembrixEdit::attenteStyle_, " New Style ..", &CInterfaceEffetVst::ChangeNomGenre},
    {471, 4, &TembrixEdit::menuFeeling_, &TembrixEdit::attenteFeeling_, " New Feeling ..", &CInterfaceEffetVst::ChangeNomFeeling},
    {472, 2, &TembrixEdit::menuProjet_, &TembrixEdit::attenteProjet_, " New Project ..", &CInterfaceEffetVst::ChangeNomProjet},
};

namespace {

constexpr int kTailleTexte = 64;
constexpr int kTailleTitre = 80;

// An entry of the options' submenus: its title, the option parameter it shows and sets,
// and how: kBascule toggles the option (marked at 0.5 or more), a value from 0 sets it
// (marked when the option equals it; the highest value of a list also for any other),
// kCommande is a command without a mark, kSeparateur a separator.
constexpr int kBascule = -1;
constexpr int kCommande = -2;
constexpr int kSeparateur = -3;
struct EntreeOption {
    const char* titre;
    int parametre;
    int valeur;
};
constexpr EntreeOption kDisplay[] = {
    {"Displayed low Frequency as BPM", 382, kBascule},
    {"-", 0, kSeparateur},
    {"GUI follows preset", 377, kBascule},
    {"Output Level follows preset", 378, kBascule},
    {"-", 0, kSeparateur},
    {"PopUp On", 379, kBascule},
    {"PopUp Name On", 381, kBascule},
    {"PopUp Over On", 380, kBascule},
    {"-", 0, kSeparateur},
    {"Quarvin Concentric Knob move", 383, kBascule},
    {"-", 0, kSeparateur},
    {"GUI update : low", 384, 0},
    {"GUI update : mid", 384, 1},
    {"GUI update : fast", 384, 2},
};
constexpr EntreeOption kMisc[] = {
    {"Init settings from current settings", 0, kCommande},
    {"-", 0, kSeparateur},
    {"Wheel Incr : 0.01", 376, 0},
    {"Wheel Incr : 0.05", 376, 1},
    {"Wheel Incr : 0.1", 376, 2},
};
struct SousMenuOptions {
    int tag;
    const char* titre;
    const EntreeOption* entrees;
    int nombre;
};
constexpr SousMenuOptions kSousMenusOptions[] = {
    {486, "Display", kDisplay, static_cast<int>(std::size(kDisplay))},
    {485, "Misc", kMisc, static_cast<int>(std::size(kMisc))},
};
// The options menu: its two submenus, then these.
constexpr const char* kEntreesOptions[] = {"-", "Open MIDI settings panel", "-", "Le Velmar:Delay About"};

// The sort submenu's entries, and the entry of each level-7 criterion.
constexpr const char* kEntreesTri[] = {"Bank Name",  "Author Name",  "Project Name", "Type Name",
                                       "Style Name", "Feeling Name", "All Presets"};
constexpr int kEntreeDuCritere[] = {0, 1, 2, 6, 5, 4, 3};

// Whether an option's entry is marked for the option's value v.
bool Marquee(const EntreeOption& e, float v) {
    if (e.valeur == kBascule) return v >= 0.5f;
    if (e.valeur < 0) return false;
    if (e.valeur == 2) return v != 0.0f && v != 1.0f;
    return v == static_cast<float>(e.valeur);
}

void Titre(char (&titre)[kTailleTitre], const char* nom) { qsys::formatText(titre, " %s", nom); }

}  // namespace

// ---------------------------------------------------------------------------------
// Rebuild requests: flags only, served by the next idle call.

void TembrixEdit::MiseAjourMenuPreset() {
    if (!SurThreadFenetre()) return Differe(kDemandeMenuPresets);
    reconstruitBanque_ = reconstruitPresets_ = 1;
}

void TembrixEdit::MiseAjourMenuPresetSequencer() {
    if (!SurThreadFenetre()) return Differe(kDemandeMenuSequencer);
    reconstruitSequencer_ = 1;
}

void TembrixEdit::MiseAjourMenuPresetMidi() {
    if (!SurThreadFenetre()) return Differe(kDemandeMenuMidi);
    reconstruitMidi_ = 1;
}

// ---------------------------------------------------------------------------------
// The options menu.

void TembrixEdit::ConstructionMenuOption() {
    if (!menuOptions_ || !hub_) return;
    menuOptions_->removeAllEntry();
    for (const SousMenuOptions& s : kSousMenusOptions) {
        CChoix* sousMenu = hub_->InitChoix(30, 10, s.tag, 3, 0, nullptr, this, nullptr);
        if (!sousMenu) {
            menuOptions_->AjoutMenu(s.titre, 1);
            continue;
        }
        for (int i = 0; i < s.nombre; ++i) sousMenu->AjoutMenu(s.entrees[i].titre, 1);
        menuOptions_->AjoutSousMenu(sousMenu, s.titre);
    }
    for (const char* e : kEntreesOptions) menuOptions_->AjoutMenu(e, 1);
    CheckMenuOption();
}

void TembrixEdit::CheckMenuOption() {
    if (!menuOptions_ || !adaptateur_) return;
    menuOptions_->checkEntry(3, false);
    menuOptions_->checkEntry(5, false);
    for (int k = 0; k < static_cast<int>(std::size(kSousMenusOptions)); ++k) {
        COptionMenu* sousMenu = menuOptions_->getSubMenu(k);
        if (!sousMenu) continue;
        const SousMenuOptions& s = kSousMenusOptions[k];
        for (int i = 0; i < s.nombre; ++i) {
            const EntreeOption& e = s.entrees[i];
            if (e.valeur == kSeparateur) continue;
            const float v = e.valeur == kCommande ? 0.0f : adaptateur_->getParameter(e.parametre);
            sousMenu->checkEntry(i, e.valeur != kCommande && Marquee(e, v));
        }
    }
}

void TembrixEdit::CommandeOption(int tag, int entree) {
    if (!adaptateur_) return;
    if (tag == 484) {
        if (entree == 3) adaptateur_->IndiqueBoutons(160, 0);
        if (entree == 5) OuvreDialogue(about_);
    } else {
        for (const SousMenuOptions& s : kSousMenusOptions) {
            if (s.tag != tag || entree < 0 || entree >= s.nombre) continue;
            const EntreeOption& e = s.entrees[entree];
            if (e.valeur == kSeparateur) break;
            if (e.valeur == kCommande) {
                adaptateur_->MiseAJourTableValeurDefaut(1);
                break;
            }
            adaptateur_->SetProgramEnCours(0);
            if (e.valeur == kBascule) {
                adaptateur_->setParameter(e.parametre, adaptateur_->getParameter(e.parametre) >= 0.5f ? 0.0f : 1.0f);
            } else {
                adaptateur_->setParameter(e.parametre, static_cast<float>(e.valeur));
            }
        }
    }
    CheckMenuOption();
}

// ---------------------------------------------------------------------------------
// The bank menu and the information dialog's list menus.

CChoix* TembrixEdit::NouveauSousMenu(int tag) {
    if (!hub_) return nullptr;
    CChoix* sousMenu = hub_->InitChoix(30, 10, tag, 3, 0, nullptr, this, nullptr);
    if (sousMenu) sousMenusBanque_.push_back(sousMenu);
    return sousMenu;
}

void TembrixEdit::LibereSousMenusBanque() {
    for (CChoix* sousMenu : sousMenusBanque_) {
        if (hub_) hub_->removeParameterListener(static_cast<int>(sousMenu->getTag()), sousMenu);
        if (frame && frame->isChild(sousMenu)) {
            frame->removeView(sousMenu, false);
            sousMenusALiberer_.push_back(sousMenu);
        }
    }
    sousMenusBanque_.clear();
}

void TembrixEdit::ConstructionMenuGroupe1() {
    if (!menuBanque_ || !adaptateur_) return;
    LibereSousMenusBanque();
    menuBanque_->removeAllEntry();
    const int g8 = adaptateur_->RetourneGroupeCourant(8);
    const int g7 = adaptateur_->RetourneGroupeCourant(7);
    const int n = NombreGroupesMenu(adaptateur_->RetourneNombreGroupe(7, -1));
    char nom[kTailleTexte], externe[kTailleTexte], preset[kTailleTexte], titre[kTailleTitre];
    for (int i = 0; i < n; ++i) {
        nom[0] = externe[0] = 0;
        adaptateur_->RetourneNomGroupe(nom, externe, i, g8);
        Titre(titre, nom);
        CChoix* sousMenu = NouveauSousMenu(kPremierTagGroupe + i);
        if (!sousMenu) {
            menuBanque_->AjoutMenu(titre, 1);
            continue;
        }
        const int presets = adaptateur_->RetourneNombrePreset(7, i, g8);
        for (int j = 0; j < presets; ++j) {
            nom[0] = externe[0] = preset[0] = 0;
            adaptateur_->RetourneNomPreset(nom, externe, preset, i, g8, j);
            char entree[kTailleTitre];
            Titre(entree, preset);
            sousMenu->AjoutMenu(entree, 1);
        }
        menuBanque_->AjoutSousMenu(sousMenu, titre);
    }
    nom[0] = externe[0] = 0;
    if (g7 >= 0) adaptateur_->RetourneNomGroupe(nom, externe, g7, g8);
    char efface[kTailleTitre];
    qsys::formatText(efface, "Delete  : %s", nom);
    for (const char* e : {"-", "Rename ...", static_cast<const char*>(efface), "-", "Export Bank", "Import Bank", "-",
                          "Use Factory"})
        menuBanque_->AjoutMenu(e, 1);
    if (CChoix* tri = NouveauSousMenu(385)) {
        for (const char* e : kEntreesTri) tri->AjoutMenu(e, 1);
        menuBanque_->AjoutSousMenu(tri, "Sort By ...");
    } else {
        menuBanque_->AjoutMenu("Sort By ...", 1);
    }
}

void TembrixEdit::ConstructionMenuGroupe2() {
    RemoveAllMenuGroupe2();
    ConstructionMenuGroupe1();
    CheckMenuGroupe2();
    if (!adaptateur_) return;
    char nom[kTailleTexte], titre[kTailleTitre];
    for (const ListeChamp& l : kListesChamps) {
        CChoix* menu = this->*l.menu;
        if (!menu) continue;
        menu->removeAllEntry();
        const int n = adaptateur_->RetourneNbrListeChamp(l.champ);
        for (int i = 0; i < n; ++i) {
            nom[0] = 0;
            adaptateur_->RetourneNomListeChamp(l.champ, nom, i);
            Titre(titre, nom);
            menu->AjoutMenu(titre, l.champ == 0 && std::strcmp(nom, "Factory") == 0 ? 0 : 1);
        }
        menu->AjoutMenu(l.nouveau, 1);
    }
}

void TembrixEdit::CheckMenuGroupe2() {
    if (!SurThreadFenetre()) return Differe(kDemandeCheckGroupe2);
    if (!fenetreOuverte_ || !adaptateur_) return;
    int externes = adaptateur_->RetourneNombreGroupe(8, -1);
    if (externes == 0) externes = 1;
    if (externes < 0) return;
    const int critere = adaptateur_->RetourneTriCourant(7);
    const int g8 = adaptateur_->RetourneGroupeCourant(8);
    const int g7 = adaptateur_->RetourneGroupeCourant(7);
    const int n = NombreGroupesMenu(adaptateur_->RetourneNombreSousGroupe(8, g8));
    const int p = adaptateur_->RetournePresetCourant();
    const int usine = adaptateur_->RetourneUsineCourant();
    const int m = adaptateur_->RetourneNombrePreset(7, g7, g8);

    if (menuPresets_) {
        for (int i = 0; i < m; ++i) menuPresets_->checkEntry(i, false);
        menuPresets_->checkEntry(m + 1, false);
        menuPresets_->checkEntry(m + 3, false);
        if (!usine) menuPresets_->checkEntry(m + 5, false);
        menuPresets_->checkEntry(p, true);
        menuPresets_->setCurrent(p, true);
    }
    if (menuBanque_) {
        for (int i = 0; i < n; ++i) {
            menuBanque_->checkEntry(i, false);
            if (COptionMenu* sousMenu = menuBanque_->getSubMenu(i)) {
                const int presets = adaptateur_->RetourneNombrePreset(7, i, g8);
                for (int j = 0; j < presets; ++j) sousMenu->checkEntry(j, false);
            }
        }
        menuBanque_->checkEntry(g7, true);
        menuBanque_->setCurrent(g7, true);
        if (COptionMenu* sousMenu = g7 >= 0 ? menuBanque_->getSubMenu(g7) : nullptr) {
            sousMenu->checkEntry(p, true);
            sousMenu->setCurrent(p, true);
        }
        for (int decalage : {decalageRenomme_, decalageEfface_, decalageTri_, decalageExport_, decalageImport_,
                             decalageUsine_})
            menuBanque_->checkEntry(n + decalage, false);
        if (COptionMenu* tri = menuBanque_->getSubMenu(n + decalageTri_)) {
            for (int i = 0; i < static_cast<int>(std::size(kEntreesTri)); ++i) tri->checkEntry(i, false);
            if (critere >= 0 && critere < static_cast<int>(std::size(kEntreeDuCritere)))
                tri->checkEntry(kEntreeDuCritere[critere], true);
        }
        if (adaptateur_->RetourneUseFactory()) menuBanque_->checkEntry(n + decalageUsine_, true);
    }
    MiseAJourInfoPresets();
}

void TembrixEdit::MiseAJourInfoPresets() {
    if (!SurThreadFenetre()) return Differe(kDemandeInfoPresets);
    if (!fenetreOuverte_ || !adaptateur_) return;
    for (int tag : {467, 470, 469, 468, 471, 472}) {
        for (const ListeChamp& l : kListesChamps) {
            if (l.tag != tag) continue;
            const int v = qsys::saturatedInt(adaptateur_->getParameter(tag));
            if (CChoix* menu = this->*l.menu) menu->setCurrent(v, true);
            MiseAjourComposantGraphique(tag, static_cast<float>(v));
        }
    }
    if (menuPresets_) menuPresets_->looseFocus();
    if (menuBanque_) menuBanque_->looseFocus();
}

// ---------------------------------------------------------------------------------
// The preset menu.

void TembrixEdit::EffacementMenuPresets() {
    if (menuPresets_) menuPresets_->removeAllEntry();
}

void TembrixEdit::ConstructionMenuPresets() {
    if (!menuPresets_ || !adaptateur_) return;
    EffacementMenuPresets();
    const int g7 = adaptateur_->RetourneGroupeCourant(7);
    const int g8 = adaptateur_->RetourneGroupeCourant(8);
    if (g7 < 0) {
        menuPresets_->AjoutMenu("No Presets available", 1);
        return;
    }
    const int n = adaptateur_->RetourneNombrePreset(7, g7, g8);
    char groupe[kTailleTexte], externe[kTailleTexte], nom[kTailleTexte], titre[kTailleTitre];
    for (int i = 0; i < n; ++i) {
        groupe[0] = externe[0] = nom[0] = 0;
        adaptateur_->RetourneNomPreset(groupe, externe, nom, g7, g8, i);
        Titre(titre, nom);
        menuPresets_->AjoutMenu(titre, 1);
    }
    for (const char* e : {"-", "Open Preset Information", "-", "Export Preset"}) menuPresets_->AjoutMenu(e, 1);
    if (adaptateur_->RetourneUsineCourant() == 0) {
        groupe[0] = externe[0] = nom[0] = 0;
        adaptateur_->RetourneNomPreset(groupe, externe, nom, g7, g8, adaptateur_->RetournePresetCourant());
        qsys::formatText(titre, "Delete Preset : %s", nom);
        menuPresets_->AjoutMenu("-", 1);
        menuPresets_->AjoutMenu(titre, 1);
    }
    CheckMenuGroupe2();
}

// ---------------------------------------------------------------------------------
// The mask-preset and MIDI-preset menus: the presets, "-", the New entry, and for a
// user preset its save, "-" and delete entries.

namespace {

template <class Nom>
void RemplitMenuPartiel(CChoix* menu, int n, Nom nomDe, const char* nouveau, bool utilisateur, int courant) {
    if (!menu) return;
    char nom[kTailleTexte], titre[kTailleTitre];
    for (int i = 0; i < n; ++i) {
        nom[0] = 0;
        nomDe(nom, i);
        Titre(titre, nom);
        menu->AjoutMenu(titre, 1);
    }
    menu->AjoutMenu("-", 1);
    menu->AjoutMenu(nouveau, 1);
    if (!utilisateur) return;
    nom[0] = 0;
    nomDe(nom, courant);
    qsys::formatText(titre, "Save Velmar Preset: %s", nom);
    menu->AjoutMenu(titre, 1);
    menu->AjoutMenu("-", 1);
    qsys::formatText(titre, "Delete Velmar Preset: %s", nom);
    menu->AjoutMenu(titre, 1);
}

// Clears the marks of the presets and commands, marks the current preset.
void MarqueMenuPartiel(COptionMenu* menu, int n, int courant) {
    if (!menu) return;
    for (int i = 0; i < n; ++i) menu->checkEntry(i, false);
    for (int e : {n + 1, n + 2, n + 4}) menu->checkEntry(e, false);
    menu->checkEntry(courant, true);
}

}  // namespace

void TembrixEdit::EffacementMenuPresetsSequencer() {
    for (CChoix* menu : menuSequencer_)
        if (menu) menu->removeAllEntry();
}

void TembrixEdit::EffacementMenuPresetsMidi() {
    if (menuMidi_) menuMidi_->removeAllEntry();
}

void TembrixEdit::ConstructionMenuPresetsSequencer() {
    if (!adaptateur_) return;
    EffacementMenuPresetsSequencer();
    CTembrixInterface* a = adaptateur_;
    const int n = a->RetourneNombrePresetSequencer();
    for (int k = 0; k < 3; ++k) {
        RemplitMenuPartiel(
            menuSequencer_[k], n, [a](char* nom, int i) { a->RetourneNomPresetSequencer(nom, i); },
            "New Velmar Preset", a->RetourneUsineSequencerCourant(k) == 0, a->RetournePresetSequencerCourant(k));
    }
    CheckMenuSequencer();
    for (int tag : {509, 510, 511}) ChangementTypeComposant(tag, 0);
}

void TembrixEdit::ConstructionMenuPresetsMidi() {
    if (!adaptateur_) return;
    EffacementMenuPresetsMidi();
    CTembrixInterface* a = adaptateur_;
    RemplitMenuPartiel(
        menuMidi_, a->RetourneNombrePresetMidi(), [a](char* nom, int i) { a->RetourneNomPresetMidi(nom, i); },
        "New Vosk Preset", a->RetourneUsineMidiCourant() == 0, a->RetournePresetMidiCourant());
    CheckMenuMidi();
    ChangementTypeComposant(512, 0);
}

void TembrixEdit::CheckMenuSequencer() {
    if (!SurThreadFenetre()) return Differe(kDemandeCheckSequencer);
    if (!fenetreOuverte_ || !adaptateur_) return;
    const int n = adaptateur_->RetourneNombrePresetSequencer();
    for (int k = 0; k < 3; ++k) MarqueMenuPartiel(menuSequencer_[k], n, adaptateur_->RetournePresetSequencerCourant(k));
}

void TembrixEdit::CheckMenuMidi() {
    if (!SurThreadFenetre()) return Differe(kDemandeCheckMidi);
    if (!fenetreOuverte_ || !adaptateur_) return;
    MarqueMenuPartiel(menuMidi_, adaptateur_->RetourneNombrePresetMidi(), adaptateur_->RetournePresetMidiCourant());
}

}  // namespace tembrix
