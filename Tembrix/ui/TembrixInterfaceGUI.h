// Tembrix's component hub: the widget library's hub (CInterfaceComposantGraphique, through
// CInterfaceGUITables, which turns a table into descriptors and holds the GUI type, the
// scale factor and the number hooks) with the editor's descriptor tables. Each kind's table
// is constant data (TembrixInterfaceGUI.cpp), in index order; the page and dialog builders
// name a widget's look by its index there. A kind's descriptors are made on the first
// request for one of them, each bitmap fetched from the bitmap cache at that moment (its
// number through gestionFullReduced).
//
// Also here: the editor's colours and its own small font. Built and deleted by the editor
// with each window, on the UI thread.
#pragma once

#include "classesGraphiques36/general/TablesDescripteurs.h"
#include "platform/gui/color.h"
#include "platform/gui/font.h"

class CFrame;

namespace tembrix {

// The editor's colours.
inline constexpr CColor kColorAffValue{255, 255, 255, 255};          // value text
inline constexpr CColor kColorFondValue{0, 0, 0, 255};               // value background
inline constexpr CColor kColorAffValueMenuMod{0, 0, 0, 255};         // text of the modulation menus
inline constexpr CColor kColorFondValueMenuMod{255, 255, 255, 255};  // background of the modulation menus
inline constexpr CColor kCColorBlanc{255, 255, 255, 255};

// "Arial Narrow", 9 pixels, style 0 (the modulation menus), built with the module and kept
// for as long as it is loaded. A face the system lacks is replaced as the kit's fonts are.
extern const CFontRef gNormalFontVeryVerySmall;

class CTembrixInterfaceGUI : public CInterfaceGUITables {
public:
    // GUI type 0, scale factor 1.
    explicit CTembrixInterfaceGUI(CFrame* frame);
    ~CTembrixInterfaceGUI() override;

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

}  // namespace tembrix
