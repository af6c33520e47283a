// The facade of an editor whose effect keeps settings files: the widgets' facade
// (CInterfaceEffetVst) and, after its operations, those of the effect's extension that both
// plug-ins have (CFonctionsFichiers): the options file, the default-settings file and a
// parameter given as text. Each forwards its arguments to the effect's operation of the same
// name and hands its answer back unchanged. An editor's adapter derives from it with its
// effect's extension (CTembrixFonctions, CDovrenaFonctions) and appends its own operations;
// the order is kept.
#pragma once

#include "classesGraphiques36/general/InterfaceEffetVst.h"
#include "interface/FonctionsVST.h"

template <class Fonctions>
class CInterfaceEffetFichiers : public CInterfaceEffetVst {
public:
    // `effect` is not owned; both interface pointers are the same object (null for null).
    explicit CInterfaceEffetFichiers(Fonctions* effect) : CInterfaceEffetVst(effect), fonctions_(effect) {}
    ~CInterfaceEffetFichiers() override {}

    virtual void EcritureOptions() { fonctions_->EcritureOptions(); }
    virtual void LectureOptions() { fonctions_->LectureOptions(); }
    virtual void setParameterAutomatedTexte(int index, char* text) {
        fonctions_->setParameterAutomatedTexte(index, text);
    }
    // Non-zero when the effect read the file.
    virtual int LectureFichierDefaut() { return fonctions_->LectureFichierDefaut(); }
    virtual void EcritureFichierDefaut() { fonctions_->EcritureFichierDefaut(); }

protected:
    Fonctions* fonctions() const { return fonctions_; }

private:
    Fonctions* fonctions_;
};
