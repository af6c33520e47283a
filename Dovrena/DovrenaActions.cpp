// What a gesture means beyond storing its value, and the refresh that pushes a write to
// the editor with the widgets that depend on it.
#include "Dovrena/DovrenaActions.h"

namespace dovrena {

void CDovrenaActions::ActionParticuliereGUIParametre(int /*index*/, float /*value*/) {}

void CDovrenaActions::MajGUIParametre(int index, float value) {
    if (!CoteUI()) {
        DiffereRafraichissement(index, value);
        return;
    }
    if (CDovrenaEditeur* ed = Editeur()) RafraichissementEditeur(*ed, index, value);
}

void CDovrenaActions::RafraichissementEditeur(CDovrenaEditeur& /*ed*/, int /*index*/, float /*value*/) {}

}  // namespace dovrena
