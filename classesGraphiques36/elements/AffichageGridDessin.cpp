// The picture of the mask grid: the two layers, the colours and the play trace.
#include "classesGraphiques36/elements/AffichageGrid.h"

#include "platform/gui/bitmap.h"
#include "platform/gui/draw_context.h"

void CAffichageGrid::initCouleurs(int /*colourSet*/) {}

void CAffichageGrid::longueurTraceParMesures(int /*bars*/) {}

void CAffichageGrid::setOnlyRefresh(int mode, int trace) {
    modeAffichage_ = mode;
    traceActive_ = trace;
}

void CAffichageGrid::setImagePoint(CBitmap* bitmap, int index) {
    if (index < 0 || index >= kNombreImagesPoint) return;
    imagesPoint_[index] = bitmap;
    tampon_ = bitmap;
}

void CAffichageGrid::setColorVelmar(int /*set*/) {}

void CAffichageGrid::MajPositionCourante(float /*position*/, float /*value*/) {}

void CAffichageGrid::AfficheScope(CDrawContext* /*layer*/) {}

void CAffichageGrid::DrawMoveTo(int x, int y) {
    plumeX_ = x;
    plumeY_ = y;
}

void CAffichageGrid::DrawLineTo(int x, int y, float /*alpha*/, CDrawContext* /*layer*/) {
    plumeX_ = x;
    plumeY_ = y;
}

void CAffichageGrid::draw(CDrawContext* context) {
    appliqueMiseAJour();
    if (fond_ && context) fond_->draw(context, getViewSize());
    redessine_ = 0;
    setDirty(false);
}
