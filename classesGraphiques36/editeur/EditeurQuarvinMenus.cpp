/*
 * Builds and refreshes the editor's shared menus: the options menu, the bank menu with one preset
 * submenu per group, the preset menu, and the list menus of the information dialog. Every entry is
 * read from the facade (`adaptateur_`), and every widget is created through the hub. The
 * Construction* methods rebuild entries. The Check* methods only move marks and selections, so
 * they rely on the entry layout that the builders produce. Calls made off the window thread are
 * handed to `Differe` with a request code instead of touching menus. Bank submenus are recorded in
 * `sousMenusBanque_` so that the next rebuild can detach them first.
 */
#include <cstring>
#include <iterator>

#include "classesGraphiques36/editeur/EditeurQuarvin.h"
#include "classesGraphiques36/general/InterfaceComposantGraphique.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"
#include "platform/gui/frame.h"
#include "classesGraphiques36/elements/Choix.h"
#include "platform/sys/float_int.h"
#include "platform/sys/text.h"

namespace qediteur {

// One row per list of the information dialog. The first number is matched against the list order
// in MiseAJourInfoPresets and indexes `numeros_.listes`. The second is the field asked of the
// facade for the list's size and names. Each row also holds the list's menu, the "new" entry
// appended last, and the facade setter.
const CEditeurQuarvin::ListeChamp CEditeurQuarvin::kListesChamps[6] = {
    {1, 1, &CEditeurQuarvin::menuAuteur_, &CEditeurQuarvin::attenteAuteur_, " New Author ..", &CInterfaceEffetVst::ChangeNomAuteur},
    {0, 0, &CEditeurQuarvin::menuBanqueInfo_, &CEditeurQuarvin::attenteBanque_, " New Bank ..", &CInterfaceEffetVst::ChangeNomBanque},
    {3, 6, &CEditeurQuarvin::menuType_, &CEditeurQuarvin::attenteType_, " New Type ..", &CInterfaceEffetVst::ChangeNomType},
    {2, 5, &CEditeurQuarvin::menuStyle_, &CEditeurQuarvin::attenteStyle_, " New Style ..", &CInterfaceEffetVst::ChangeNomGenre},
    {4, 4, &CEditeurQuarvin::menuFeeling_, &CEditeurQuarvin::attenteFeeling_, " New Feeling ..", &CInterfaceEffetVst::ChangeNomFeeling},
    {5, 2, &CEditeurQuarvin::menuProjet_, &CEditeurQuarvin::attenteProjet_, " New Project ..", &CInterfaceEffetVst::ChangeNomProjet},
};

namespace {

// Names returned by the facade go into 64-byte buffers; titles get 80 bytes, leaving room for the
// prefixes added by Titre and formatText.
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
    // Member pointer resolved against `numeros_` at use time, so each option's tag comes from the
    // editor's numbering; it is null for separators and commands.
    int NumerosEditeur::*parametre;
    int valeur;
};
// An entry's position is its index in the submenu, and separators count. For example, "PopUp On"
// is entry 5, and "GUI update : fast" is entry 13 with value 2.
constexpr EntreeOption kDisplay[] = {
    {"Displayed low Frequency as BPM", &NumerosEditeur::optBPM, kBascule},
    {"-", nullptr, kSeparateur},
    {"GUI follows preset", &NumerosEditeur::optGuiSuit, kBascule},
    {"Output Level follows preset", &NumerosEditeur::optNiveauSuit, kBascule},
    {"-", nullptr, kSeparateur},
    {"PopUp On", &NumerosEditeur::popUpOn, kBascule},
    {"PopUp Name On", &NumerosEditeur::popUpNom, kBascule},
    {"PopUp Over On", &NumerosEditeur::popUpOver, kBascule},
    {"-", nullptr, kSeparateur},
    {"Quarvin Concentric Knob move", &NumerosEditeur::optConcentrique, kBascule},
    {"-", nullptr, kSeparateur},
    {"GUI update : low", &NumerosEditeur::optRafraichissement, 0},
    {"GUI update : mid", &NumerosEditeur::optRafraichissement, 1},
    {"GUI update : fast", &NumerosEditeur::optRafraichissement, 2},
};
constexpr EntreeOption kMisc[] = {
    {"Init settings from current settings", nullptr, kCommande},
    {"-", nullptr, kSeparateur},
    {"Wheel Incr : 0.01", &NumerosEditeur::optMolette, 0},
    {"Wheel Incr : 0.05", &NumerosEditeur::optMolette, 1},
    {"Wheel Incr : 0.1", &NumerosEditeur::optMolette, 2},
};
// Order matters: CheckMenuOption takes submenu k of the options menu as `kSousMenusOptions[k]`.
struct SousMenuOptions {
    int NumerosEditeur::*tag;
    const char* titre;
    const EntreeOption* entrees;
    int nombre;
};
constexpr SousMenuOptions kSousMenusOptions[] = {
    {&NumerosEditeur::menuDisplay, "Display", kDisplay, static_cast<int>(std::size(kDisplay))},
    {&NumerosEditeur::menuMisc, "Misc", kMisc, static_cast<int>(std::size(kMisc))},
};
// The options menu: its two submenus, then these.
constexpr const char* kEntreesOptions[] = {"-", "Open MIDI settings panel", "-", "Le Velmar:Delay About"};

// The sort submenu's entries, and the entry of each level-7 criterion.
constexpr const char* kEntreesTri[] = {"Bank Name",  "Author Name",  "Project Name", "Type Name",
                                       "Style Name", "Feeling Name", "All Presets"};
// Indexed by the criterion returned by RetourneTriCourant(7). For example, criterion 3 marks entry
// 6 ("All Presets") and criterion 6 marks entry 3 ("Type Name").
constexpr int kEntreeDuCritere[] = {0, 1, 2, 6, 5, 4, 3};

// Whether an option's entry is marked for the option's value v.
bool Marquee(const EntreeOption& e, float v) {
    // Other negative values (command, separator) are never marked.
    if (e.valeur == kBascule) return v >= 0.5f;
    if (e.valeur < 0) return false;
    // Worked case: an option at 1.5 marks only the value-2 entry, and an option at 1 marks only
    // the value-1 entry.
    if (e.valeur == 2) return v != 0.0f && v != 1.0f;
    return v == static_cast<float>(e.valeur);
}

// Leading space, as on every name entry of these menus.
void Titre(char (&titre)[kTailleTitre], const char* nom) { qsys::formatText(titre, " %s", nom); }

}  // namespace

// ---------------------------------------------------------------------------------
// Rebuild requests: flags only, served by the next idle call.

void CEditeurQuarvin::MiseAjourMenuPreset() {
    // Off the window thread, the request is queued through Differe instead of writing the flags
    // from another thread.
    if (!SurThreadFenetre()) return Differe(kDemandeMenuPresets);
    reconstruitBanque_ = reconstruitPresets_ = 1;
}

// ---------------------------------------------------------------------------------
// The main window's shared menus.

namespace {

// The sort menu of the main window: the criteria of the subgroups.
constexpr const char* kEntreesMenuTri[] = {"Bank", "Author", "Project", "Type", "Style", "Feeling", "All"};

}  // namespace

// Called with each view of the main window and its tag; it keeps the menus it will later rebuild
// and sets up the rest once.
void CEditeurQuarvin::PoseFenetreCommune(CView* vue, int tag) {
    auto* menu = dynamic_cast<CChoix*>(vue);
    const NumerosEditeur& n = numeros_;
    if (tag == n.menuOptions) {
        menuOptions_ = menu;
        if (menu) ConstructionMenuOption();
    } else if (tag == n.kickCopieZone) {
        // Its skin tells which settings zone is active.
        if (hub_ && adaptateur_)
            hub_->ChangementTypeComposantGraphique(tag, adaptateur_->getParameter(n.parametreZone) >= 0.5f ? 1 : 0);
    } else if (tag == n.menuBanque) {
        // Its marks are set one by one: the current group's and "Use Factory"'s.
        menuBanque_ = menu;
        // Adds the multiple-check style to whatever style the menu already has.
        if (menu) menu->setStyle(menu->getStyle() | kMultipleCheckStyle);
    } else if (tag == n.menuPresets) {
        menuPresets_ = menu;
    } else if (tag == n.triSousGroupes && menu && adaptateur_) {
        for (const char* e : kEntreesMenuTri) menu->AjoutMenu(e, 1);
        // The parameter's value is truncated to the index of the selected criterion.
        menu->setCurrent(static_cast<long>(adaptateur_->getParameter(tag)), true);
    }
}

// ---------------------------------------------------------------------------------
// The options menu.

void CEditeurQuarvin::ConstructionMenuOption() {
    if (!menuOptions_ || !hub_) return;
    menuOptions_->removeAllEntry();
    for (const SousMenuOptions& s : kSousMenusOptions) {
        // Each submenu gets its tag from the table and this editor as its listener.
        CChoix* sousMenu = hub_->InitChoix(30, 10, numeros_.*s.tag, 3, 0, nullptr, this, nullptr);
        if (!sousMenu) {
            // Without a submenu, a plain entry keeps the following entries at the same positions.
            menuOptions_->AjoutMenu(s.titre, 1);
            continue;
        }
        for (int i = 0; i < s.nombre; ++i) sousMenu->AjoutMenu(s.entrees[i].titre, 1);
        menuOptions_->AjoutSousMenu(sousMenu, s.titre);
    }
    // Resulting layout: 0 Display, 1 Misc, 2 separator, 3 MIDI settings, 4 separator, 5 About.
    // Entries 3 and 5 are the ones CheckMenuOption unmarks and CommandeOption serves.
    for (const char* e : kEntreesOptions) menuOptions_->AjoutMenu(e, 1);
    CheckMenuOption();
}

void CEditeurQuarvin::CheckMenuOption() {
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
            // Commands read no parameter and are never marked.
            const float v = e.valeur == kCommande ? 0.0f : adaptateur_->getParameter(numeros_.*e.parametre);
            sousMenu->checkEntry(i, e.valeur != kCommande && Marquee(e, v));
        }
    }
}

void CEditeurQuarvin::CommandeOption(int tag, int entree) {
    if (!adaptateur_) return;
    if (tag == numeros_.menuOptions) {
        // Entry 3 opens the MIDI settings panel; entry 5 opens the About dialog.
        if (entree == 3) adaptateur_->IndiqueBoutons(160, 0);
        if (entree == 5) OuvreDialogue(about_);
    } else {
        for (const SousMenuOptions& s : kSousMenusOptions) {
            // Only the submenu whose tag matches, and only an index within its entry list, is
            // served.
            if (numeros_.*s.tag != tag || entree < 0 || entree >= s.nombre) continue;
            const EntreeOption& e = s.entrees[entree];
            if (e.valeur == kSeparateur) break;
            if (e.valeur == kCommande) {
                // The one command entry ("Init settings from current settings").
                adaptateur_->MiseAJourTableValeurDefaut(1);
                break;
            }
            // Every option change first calls SetProgramEnCours(0), then sets the parameter.
            adaptateur_->SetProgramEnCours(0);
            if (e.valeur == kBascule) {
                const int p = numeros_.*e.parametre;
                // A toggle at 0.5 or more goes to 0; below that it goes to 1.
                adaptateur_->setParameter(p, adaptateur_->getParameter(p) >= 0.5f ? 0.0f : 1.0f);
            } else {
                adaptateur_->setParameter(numeros_.*e.parametre, static_cast<float>(e.valeur));
            }
        }
    }
    // Marks are refreshed after any command, including one that changed nothing.
    CheckMenuOption();
}

// ---------------------------------------------------------------------------------
// The bank menu and the information dialog's list menus.

CChoix* CEditeurQuarvin::NouveauSousMenu(int tag) {
    if (!hub_) return nullptr;
    CChoix* sousMenu = hub_->InitChoix(30, 10, tag, 3, 0, nullptr, this, nullptr);
    // Recorded so the next LibereSousMenusBanque can detach it.
    if (sousMenu) sousMenusBanque_.push_back(sousMenu);
    return sousMenu;
}

void CEditeurQuarvin::LibereSousMenusBanque() {
    for (CChoix* sousMenu : sousMenusBanque_) {
        // Each submenu stops listening to its tag's parameter before it is dropped from the list.
        if (hub_) hub_->removeParameterListener(static_cast<int>(sousMenu->getTag()), sousMenu);
        if (frame && frame->isChild(sousMenu)) {
            // Only submenus the frame still holds are removed, with false as the second argument,
            // and queued in `sousMenusALiberer_`; the others are simply forgotten here.
            frame->removeView(sousMenu, false);
            sousMenusALiberer_.push_back(sousMenu);
        }
    }
    sousMenusBanque_.clear();
}

void CEditeurQuarvin::ConstructionMenuGroupe1() {
    if (!menuBanque_ || !adaptateur_) return;
    // Old submenus are detached before the entries that hold them are removed.
    LibereSousMenusBanque();
    menuBanque_->removeAllEntry();
    const int g8 = adaptateur_->RetourneGroupeCourant(8);
    const int g7 = adaptateur_->RetourneGroupeCourant(7);
    const int n = NombreGroupesMenu(adaptateur_->RetourneNombreGroupe(7, -1));
    char nom[kTailleTexte], externe[kTailleTexte], preset[kTailleTexte], titre[kTailleTitre];
    for (int i = 0; i < n; ++i) {
        // Buffers are cleared before each call, so a name the facade does not fill gives an empty
        // title.
        nom[0] = externe[0] = 0;
        adaptateur_->RetourneNomGroupe(nom, externe, i, g8);
        Titre(titre, nom);
        // Group i's submenu has tag `premierTagGroupe + i`; its entries are the group's presets.
        CChoix* sousMenu = NouveauSousMenu(numeros_.premierTagGroupe + i);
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
    // With no current group (negative), the delete entry names nothing.
    if (g7 >= 0) adaptateur_->RetourneNomGroupe(nom, externe, g7, g8);
    char efface[kTailleTitre];
    qsys::formatText(efface, "Delete  : %s", nom);
    // After the n groups come: n separator, n+1 Rename, n+2 Delete, n+3 separator, n+4 Export, n+5
    // Import, n+6 separator, n+7 Use Factory, then n+8 Sort By. The offsets used in
    // CheckMenuGroupe2 count from n over this layout.
    for (const char* e : {"-", "Rename ...", static_cast<const char*>(efface), "-", "Export Bank", "Import Bank", "-",
                          "Use Factory"})
        menuBanque_->AjoutMenu(e, 1);
    // The sort submenu is recorded like the group submenus, so it is detached on the next rebuild
    // too.
    if (CChoix* tri = NouveauSousMenu(numeros_.triSousGroupes)) {
        for (const char* e : kEntreesTri) tri->AjoutMenu(e, 1);
        menuBanque_->AjoutSousMenu(tri, "Sort By ...");
    } else {
        menuBanque_->AjoutMenu("Sort By ...", 1);
    }
}

void CEditeurQuarvin::ConstructionMenuGroupe2() {
    RemoveAllMenuGroupe2();
    // Rebuilding the bank menu and setting its marks come before the list menus are refilled.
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
            // The "Factory" entry of the bank list (field 0) is added with 0 instead of 1 as
            // AjoutMenu's second argument.
            menu->AjoutMenu(titre, l.champ == 0 && std::strcmp(nom, "Factory") == 0 ? 0 : 1);
        }
        menu->AjoutMenu(l.nouveau, 1);
    }
}

void CEditeurQuarvin::CheckMenuGroupe2() {
    if (!SurThreadFenetre()) return Differe(kDemandeCheckGroupe2);
    if (!fenetreOuverte_ || !adaptateur_) return;
    int externes = adaptateur_->RetourneNombreGroupe(8, -1);
    // A count of 0 is treated as one group; a negative count stops the refresh.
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
        // In the preset menu's layout (m presets, separator, Information, separator, Export, then
        // separator and Delete when the preset is not factory), m+1, m+3 and m+5 are the command
        // entries.
        menuPresets_->checkEntry(m + 1, false);
        menuPresets_->checkEntry(m + 3, false);
        // The entry at m+5 exists only for a non-factory preset.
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
        // First every group and every preset in all submenus is unmarked, then only the current
        // group and its current preset are marked.
        menuBanque_->checkEntry(g7, true);
        menuBanque_->setCurrent(g7, true);
        if (COptionMenu* sousMenu = g7 >= 0 ? menuBanque_->getSubMenu(g7) : nullptr) {
            sousMenu->checkEntry(p, true);
            sousMenu->setCurrent(p, true);
        }
        // Command entries of the bank menu are unmarked by their offsets from the group count n.
        for (int decalage : {decalageRenomme_, decalageEfface_, decalageTri_, decalageExport_, decalageImport_,
                             decalageUsine_})
            menuBanque_->checkEntry(n + decalage, false);
        if (COptionMenu* tri = menuBanque_->getSubMenu(n + decalageTri_)) {
            for (int i = 0; i < static_cast<int>(std::size(kEntreesTri)); ++i) tri->checkEntry(i, false);
            // A criterion outside the table leaves the sort submenu unmarked.
            if (critere >= 0 && critere < static_cast<int>(std::size(kEntreeDuCritere)))
                tri->checkEntry(kEntreeDuCritere[critere], true);
        }
        // "Use Factory" carries the only mark among the command entries.
        if (adaptateur_->RetourneUseFactory()) menuBanque_->checkEntry(n + decalageUsine_, true);
    }
    MiseAJourInfoPresets();
}

void CEditeurQuarvin::MiseAJourInfoPresets() {
    if (!SurThreadFenetre()) return Differe(kDemandeInfoPresets);
    if (!fenetreOuverte_ || !adaptateur_) return;
    // Bank, type, style, author, feeling, project.
    for (int liste : {0, 3, 2, 1, 4, 5}) {
        for (const ListeChamp& l : kListesChamps) {
            if (l.liste != liste) continue;
            const int tag = numeros_.listes[liste];
            // The list's parameter is read as an index, converted with qsys::saturatedInt,
            // selected in the menu and pushed to the list's component.
            const int v = qsys::saturatedInt(adaptateur_->getParameter(tag));
            if (CChoix* menu = this->*l.menu) menu->setCurrent(v, true);
            MiseAjourComposantGraphique(tag, static_cast<float>(v));
        }
    }
    // Both menus drop focus after the selections are moved.
    if (menuPresets_) menuPresets_->looseFocus();
    if (menuBanque_) menuBanque_->looseFocus();
}

// ---------------------------------------------------------------------------------
// The preset menu.

void CEditeurQuarvin::EffacementMenuPresets() {
    if (menuPresets_) menuPresets_->removeAllEntry();
}

void CEditeurQuarvin::ConstructionMenuPresets() {
    if (!menuPresets_ || !adaptateur_) return;
    EffacementMenuPresets();
    const int g7 = adaptateur_->RetourneGroupeCourant(7);
    const int g8 = adaptateur_->RetourneGroupeCourant(8);
    // With no current group, the menu gets a single placeholder entry and no marks are refreshed.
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
    // After the n presets come: n separator, n+1 Information, n+2 separator, n+3 Export.
    for (const char* e : {"-", "Open Preset Information", "-", "Export Preset"}) menuPresets_->AjoutMenu(e, 1);
    // Only a non-factory preset gets the separator and "Delete Preset" (n+4, n+5), titled with the
    // current preset's name.
    if (adaptateur_->RetourneUsineCourant() == 0) {
        groupe[0] = externe[0] = nom[0] = 0;
        adaptateur_->RetourneNomPreset(groupe, externe, nom, g7, g8, adaptateur_->RetournePresetCourant());
        qsys::formatText(titre, "Delete Preset : %s", nom);
        menuPresets_->AjoutMenu("-", 1);
        menuPresets_->AjoutMenu(titre, 1);
    }
    CheckMenuGroupe2();
}

}  // namespace qediteur
