// Dovrena's component hub: the widget library's hub (CInterfaceComposantGraphique, through
// CInterfaceGUITables, which turns a table into descriptors and holds the GUI type, the
// scale factor and the number hooks) with the editor's descriptor tables, shaped as
// Tembrix's. Each kind's table is constant data (DovrenaInterfaceGUI.cpp), in index order;
// the editor names a widget's look by its index there. The mask grid, the value pop-up and
// the LED have the tables both editors share; a kind's descriptors are made on the first
// request for one of them, each bitmap fetched from the bitmap cache at that moment.
//
// Every switch, 2D pad and mask grid this hub builds is Dovrena's build of the widget
// (VarianteComposants::Dovrena). Also here: the editor's colours. Built and deleted by the
// editor with each window, on the UI thread.
#pragma once

#include "classesGraphiques36/general/TablesDescripteurs.h"

class CFrame;

namespace dovrena {

// The editor's colours.
inline constexpr CColor kColorAffValue{230, 243, 249, 255};  // value text
inline constexpr CColor kColorFondValue{48, 51, 56, 255};    // value background
inline constexpr CColor kCColorNoir{0, 0, 0, 255};
inline constexpr CColor kCColorBlanc{255, 255, 255, 255};

class CDovrenaInterfaceGUI : public CInterfaceGUITables {
public:
    // GUI type 0, scale factor 1, Dovrena's widgets.
    explicit CDovrenaInterfaceGUI(CFrame* frame);
    ~CDovrenaInterfaceGUI() override;

    void CreationTypeBoutonLineaire() override;
    void CreationTypeBoutonRotatif() override;
    void CreationTypeBoutonRotatifDouble() override;
    void CreationTypeSwitch() override;
    void CreationTypeSwitchXPos() override;
    void CreationTypeLed() override;
    void CreationTypeKick() override;
    void CreationTypeComposant2D() override;
    void CreationTypeAffichageGrid() override;
    void CreationTypeChoix() override;
    void CreationTypeAfficheTexte() override;
    void CreationTypePopUp() override;
};

}  // namespace dovrena
