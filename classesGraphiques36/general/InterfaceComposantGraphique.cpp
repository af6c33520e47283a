#include "classesGraphiques36/general/InterfaceComposantGraphique.h"

#include "classesGraphiques36/general/ReceptionMiseAJourComposant.h"

CInterfaceComposantGraphique::CInterfaceComposantGraphique(CFrame* frame) : frame_(frame) {}

CInterfaceComposantGraphique::~CInterfaceComposantGraphique() {}

void CInterfaceComposantGraphique::addParameterListener(int tag, CReceptionMiseAJourComposant* receiver) {
    // A multimap inserts after the entries of an equal key: registration order is kept.
    recepteurs_.emplace(tag, receiver);
}

void CInterfaceComposantGraphique::removeParameterListener(int tag, CReceptionMiseAJourComposant* receiver) {
    auto [it, last] = recepteurs_.equal_range(tag);
    while (it != last) it = it->second == receiver ? recepteurs_.erase(it) : std::next(it);
}

void CInterfaceComposantGraphique::MiseAjourComposantGraphique(int tag, float value) {
    pourChaque(tag, [&](CReceptionMiseAJourComposant* r) { r->MiseAJourComposant(tag, value); });
}

void CInterfaceComposantGraphique::ChangementTypeComposantGraphique(int tag, long type) {
    pourChaque(tag, [&](CReceptionMiseAJourComposant* r) { r->ChangementTypeComposant(tag, type); });
}

void CInterfaceComposantGraphique::AddRemoveComposant(int tag, int show) {
    pourChaque(tag, [&](CReceptionMiseAJourComposant* r) { r->AddRemoveComposant(tag, show); });
}

void CInterfaceComposantGraphique::MiseAJourClavier(int tag, int note, int state) {
    pourChaque(tag, [&](CReceptionMiseAJourComposant* r) { r->MiseAJourClavier(tag, note, state); });
}

void CInterfaceComposantGraphique::MiseAJourMenuSousMenu(int tag, float entry, float subEntry) {
    pourChaque(tag, [&](CReceptionMiseAJourComposant* r) { r->MiseAJourMenuSousMenu(tag, entry, subEntry); });
}

void CInterfaceComposantGraphique::MiseAJourEnableMenu(int tag, float entry, int enabled) {
    pourChaque(tag, [&](CReceptionMiseAJourComposant* r) { r->MiseAJourEnableMenu(entry, enabled); });
}

int CInterfaceComposantGraphique::GetIndexVST(int x, int y) {
    for (auto& [tag, receiver] : recepteurs_) {
        const int index = receiver->GetIndexVST(x, y);
        if (index != -1) return index;
    }
    return -1;
}

CTypeBoutonLineaire* CInterfaceComposantGraphique::GetTypeBoutonLineaire(int index) {
    return descripteur<CTypeBoutonLineaire>(index);
}
CTypeBoutonRotatifDouble* CInterfaceComposantGraphique::GetTypeBoutonRotatifDouble(int index) {
    return descripteur<CTypeBoutonRotatifDouble>(index);
}
CTypeBoutonRotatif* CInterfaceComposantGraphique::GetTypeBoutonRotatif(int index) {
    return descripteur<CTypeBoutonRotatif>(index);
}
CTypeSwitch* CInterfaceComposantGraphique::GetTypeSwitch(int index) { return descripteur<CTypeSwitch>(index); }
CTypeSwitchXPos* CInterfaceComposantGraphique::GetTypeSwitchXPos(int index) {
    return descripteur<CTypeSwitchXPos>(index);
}
CTypeLed* CInterfaceComposantGraphique::GetTypeLed(int index) { return descripteur<CTypeLed>(index); }
CTypeKick* CInterfaceComposantGraphique::GetTypeKick(int index) { return descripteur<CTypeKick>(index); }
CTypeComposant2D* CInterfaceComposantGraphique::GetTypeComposant2D(int index) {
    return descripteur<CTypeComposant2D>(index);
}
CTypeAffichageCourbe* CInterfaceComposantGraphique::GetTypeAffichageCourbe(int index) {
    return descripteur<CTypeAffichageCourbe>(index);
}
CTypeAffichageGrid* CInterfaceComposantGraphique::GetTypeAffichageGrid(int index) {
    return descripteur<CTypeAffichageGrid>(index);
}
CTypeChoix* CInterfaceComposantGraphique::GetTypeChoix(int index) { return descripteur<CTypeChoix>(index); }
CTypeAfficheTexte* CInterfaceComposantGraphique::GetTypeAfficheTexte(int index) {
    return descripteur<CTypeAfficheTexte>(index);
}
CTypePopUp* CInterfaceComposantGraphique::GetTypePopUp(int index) { return descripteur<CTypePopUp>(index); }
CTypeClavier* CInterfaceComposantGraphique::GetTypeClavier(int index) { return descripteur<CTypeClavier>(index); }
CTypeClavierNouveau* CInterfaceComposantGraphique::GetTypeClavierNouveau(int index) {
    return descripteur<CTypeClavierNouveau>(index);
}
CTypeMatriceSwitch* CInterfaceComposantGraphique::GetTypeMatriceSwitch(int index) {
    return descripteur<CTypeMatriceSwitch>(index);
}
CTypeVuMetre* CInterfaceComposantGraphique::GetTypeVuMetre(int index) { return descripteur<CTypeVuMetre>(index); }
CTypeVuMetreMulti* CInterfaceComposantGraphique::GetTypeVuMetreMulti(int index) {
    return descripteur<CTypeVuMetreMulti>(index);
}
CTypeVuMetreAiguille* CInterfaceComposantGraphique::GetTypeVuMetreAiguille(int index) {
    return descripteur<CTypeVuMetreAiguille>(index);
}
