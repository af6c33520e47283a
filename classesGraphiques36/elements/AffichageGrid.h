// CAffichageGrid: the editor of one mask. A time grid of one to four host bars on which a
// fixed number of locators are laid; a locator is a time window (start and end as fractions
// of the mask), an on flag, a selection flag and one or two levels, all of them effect
// parameters. The widget keeps no locator data of its own beyond their screen layout: it
// rebuilds that layout from the parameters when the effect tells it to, and sends every
// edit through the facade. It also shows where the mask plays and a fading trace of the
// input level.
//
// Coordinates are pixels inside the grid, origin at the background's top-left corner.
// Locator rectangles and the stored mouse point are in model x, before the zoom:
// view x = shift + model x * zoom.
//
// Files: AffichageGrid.cpp holds the layout, the update and the mouse editing;
// AffichageGridDessin.cpp the picture (the two layers, the colours and the play trace).
//
// Dovrena's build (VarianteComposants) never splits the two level bars of a locator (the
// library's puts them side by side when their centres are closer than 3 pixels) and takes a
// press on the body by the first bar, else the second, else the body.
//
// A press on empty space starts a new locator one step long: where the press is, or, when
// snapping is on, on the line of the time grid drawn at or before it, a press on the pixel a
// line is drawn on counting as on that line; the effect is given that line's own position.
// The press then drags its end, from where it is: a press and its release make a locator of
// exactly one step (to the mask's end in a bar that ends in a shorter cell). Snapping, every
// drag (a start, an end, a whole locator) lands on the line whose drawn pixel it is dropped
// on (the nearest line, by the pixels the lines are drawn on), and the effect is given that
// line's position. Zoomed, these are the pixels of the view, where the pointer is and the
// lines are drawn, not the model pixels the view's pixels round to. A whole locator keeps
// its cells between lines, the mask's end counting as a line: pushed against the end, the
// last of them is the bar's shorter one, but for a locator of one cell, which the effect
// keeps a whole step long: that one stays on the last whole cell.
//
// Threads. Everything runs on the UI thread except MiseAJourComposant, which may come from
// the thread that sets parameters: it only asks for a new layout (an atomic flag) and marks
// the widget. The layout is read from the parameters on the UI thread (appliqueMiseAJour),
// at the next drawing and at the end of each mouse handler, so an edit's own echo, which the
// effect sends back while the handler writes, shows as soon as the handler returns.
#pragma once

#include <atomic>
#include <vector>

#include "classesGraphiques36/general/ReceptionMiseAJourComposant.h"
#include "classesGraphiques36/general/VarianteComposants.h"
#include "platform/gui/controls.h"

class CInterfaceEffetVst;
class COffscreenContext;

class CAffichageGrid : public CControl, public CReceptionMiseAJourComposant {
public:
    // Parts of a locator under the pointer (hover part).
    enum Partie { kPartieCorps = 0, kPartieIn = 1, kPartieOut = 2, kPartieNiveau1 = 3, kPartieNiveau2 = 4 };
    // Pointer hints.
    enum Curseur { kCurseurAucun = 0, kCurseurHorizontal = 2, kCurseurVertical = 3, kCurseurMain = 9 };
    // Button-state bits the editing reads.
    static constexpr long kBoutonDroit = 8;
    static constexpr long kBoutonShift = 16;
    static constexpr long kBoutonCommande = 32;
    static constexpr long kModeEffacement = kBoutonDroit | kBoutonShift;
    // Without snap a locator keeps at least this many pixels between IN left and OUT left.
    static constexpr int kLongueurMinimale = 12;
    static constexpr int kNombreImagesPoint = 8;

    // size: the rectangle in frame coordinates; the background bitmap gives W and H.
    // capacity: how many locators the grid can hold; colourSet 0 the first colour set, any
    // other value the second.
    CAffichageGrid(const CRect& size, CControlListener* listener, long tag, CInterfaceEffetVst* facade,
                   CBitmap* background, int capacity, int colourSet,
                   VarianteComposants variante = VarianteComposants::Bibliotheque);
    ~CAffichageGrid() override;

    // CControl
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override;

    // CReceptionMiseAJourComposant. MiseAJourComposant asks for the layout to be read again
    // from the parameters (index and value are not used); any thread.
    void MiseAJourComposant(int tag, float value) override;
    // The tag when (x, y) lies in the size rectangle, all four edges included, else -1.
    int GetIndexVST(int x, int y) override;
    int GetTagVST() override { return static_cast<int>(getTag()); }

    // Binds the next locator to six parameter indices (level2 -1: one level). The last call
    // decides the level mode. Nothing beyond the capacity.
    void AddElement(int in, int out, int on, int select, int level1, int level2);
    // The time grid: bars (1..4), subdivisions of a beat (1..4), the bar in quarter notes
    // that the effect's masks use (3.5 in 7/8: the effect's one figure, so that the lines
    // drawn are where the mask plays), snap 0 or 1. Bars and subdivisions below 1 count as
    // 1; a bar that is not a positive number counts as 4/4, one beyond any metre is held to
    // the effect's limits.
    void SetMesure(int bars, int subdivisions, double beatsPerBar, int snap);
    // zoom at least 1; offset 0 shows the start of the mask, 1 its end.
    void setZoom(float zoom, float offset);
    // Model x to view x and back, each clamped to 0..W.
    int TraiteZoomInH(int modelX) const;
    int TraiteZoomOutH(int viewX) const;
    // Every locator bound to ON index `onIndex` becomes active (non-zero) or inactive.
    void ActifElement(int onIndex, int state);
    // The whole picture is drawn again at the next drawing, without the play marking of a
    // locator and, outside a press, without the hover marking.
    void ReDrawAll();
    // UI thread: reads the layout from the parameters when an update asked for it (or none
    // has come yet), unless a press is creating a locator.
    void appliqueMiseAJour();

    // Drawing (AffichageGridDessin.cpp).
    // mode 0: level bars, no play marker; 1: marker, no level bars; 2: both. trace 0 or 1.
    void setOnlyRefresh(int mode, int trace);
    // Stores a stamp of the trace in slot index (0..7, others ignored) and makes it current.
    void setImagePoint(CBitmap* bitmap, int index);
    // 0, 1 or 2 chooses a colour set; any other value changes nothing.
    void setColorVelmar(int set);
    // The mask's play position (0..1, negative when stopped) and the value to trace.
    void MajPositionCourante(float position, float value);
    // Stamps the trace on a layer.
    void AfficheScope(CDrawContext* layer);
    // The stamping pen.
    void DrawMoveTo(int x, int y);
    void DrawLineTo(int x, int y, float alpha, CDrawContext* layer);
    // What the trace holds: its values and fades (index 0 the newest point, one model pixel
    // apart), and the play position it ends at (model x).
    const std::vector<float>& valeursTrace() const { return valeursTrace_; }
    const std::vector<float>& fondusTrace() const { return fondusTrace_; }
    int positionTrace() const { return historiquePositions_[0]; }

    // Editing (AffichageGrid.cpp).
    // The drag step, from every onMouseMoved.
    void traiteMouse(CPoint& where, const long& buttons);
    // Press tests of locator i, on the stored mouse point (not their point argument):
    // non-zero on a hit.
    int TestMouseLocatorIN(int i, CPoint& point);
    int TestMouseLocatorOUT(int i, CPoint& point);
    int TestMouseLocatorINT(int i, CPoint& point);
    // Hover tests of locator i, on the stored mouse point.
    int TestMouseOverLocatorLevel(int i, CPoint& point);
    int TestMouseOverLocatorINT(int i, CPoint& point);
    int GetIndiqueCurseur() const { return indiqueCurseur_; }

    // What tests and editors may read.
    VarianteComposants variante() const { return variante_; }
    int largeur() const { return W_; }
    int hauteur() const { return H_; }
    int capacite() const { return capacite_; }
    int nombre() const { return nombre_; }
    int locatorSurvole() const { return locatorSurvole_; }
    int partieSurvolee() const { return partieSurvolee_; }
    int locatorCourant() const { return locatorCourant_; }
    int locatorJoue() const { return locatorJoue_; }
    bool estActif(int i) const { return valide(i) && actif_[i] != 0; }
    bool estSelectionne(int i) const { return valide(i) && selectionne_[i] != 0; }
    bool niveauxProches(int i) const { return valide(i) && niveauxProches_[i] != 0; }
    // Rectangles of locator i (empty for an index out of range).
    CRect rectIn(int i) const { return valide(i) ? rectIn_[i] : CRect(); }
    CRect rectOut(int i) const { return valide(i) ? rectOut_[i] : CRect(); }
    CRect rectCorps(int i) const { return valide(i) ? rectCorps_[i] : CRect(); }
    CRect rectNiveau1(int i) const { return valide(i) ? rectNiveau1_[i] : CRect(); }
    CRect rectNiveau2(int i) const { return valide(i) ? rectNiveau2_[i] : CRect(); }
    bool deuxNiveaux() const { return deuxNiveaux_ != 0; }
    int mesures() const { return mesures_; }
    double tempsParMesure() const { return tempsParMesure_; }
    int subdivisions() const { return subdivisions_; }
    int snap() const { return snap_; }
    float pas() const { return pas_; }
    float zoom() const { return zoom_; }
    float decalageZoom() const { return decalageZoom_; }
    int longueurTrace() const { return longueurTrace_; }
    bool aRedessiner() const { return redessine_ != 0; }
    // The drag flags: body, IN, level 1, level 2, OUT.
    int drag(int which) const { return (which >= 0 && which < 5) ? drags_[which] : 0; }

protected:
    // Field by field; the layers and the arrays are the copy's own (newCopy).
    CAffichageGrid(const CAffichageGrid& other) = default;
    // A grid taken out of its window during a press ends the press and its edit.
    bool removed(CView* parent) override;

private:
    // An off-screen layer of W x H (black) that the grid owns; a copied grid gets layers of
    // its own. Used as the context it holds.
    class Couche {
    public:
        Couche(int width, int height);
        Couche(const Couche& other);
        Couche& operator=(const Couche&) = delete;
        ~Couche();
        operator COffscreenContext*() const { return contexte_; }
        COffscreenContext* operator->() const { return contexte_; }

    private:
        COffscreenContext* contexte_;
    };
    // A flag one thread raises and another takes; copied as it stands.
    struct Demande {
        std::atomic<bool> levee{false};
        Demande() = default;
        Demande(const Demande& other) : levee(other.levee.load()) {}
        Demande& operator=(const Demande&) = delete;
    };

    enum Drag { kDragCorps = 0, kDragIn = 1, kDragNiveau1 = 2, kDragNiveau2 = 3, kDragOut = 4 };

    bool valide(int i) const { return i >= 0 && i < nombre_; }
    // Lays out locator i from its start, end and level centres (model pixels).
    void placeLocator(int i, int xIn, int xOut, int y1, int y2);
    // Reads every bound locator from the parameters (the update proper).
    void litParametres();
    // The locator that a press on empty space creates in the first inactive slot.
    void creeLocator();
    // The step as a fraction of the mask, and in pixels (pas_), from the time grid.
    double pasDuMasque() const;
    void calculePas();
    // The lines of the time grid: 0 at the mask's start, one a step, the last at its end or
    // the first past it (a bar of 7/8 ends half a step after its last quarter note's line).
    // How many steps the mask holds (not always whole), and the last line's number.
    double lignesDuMasque() const;
    int derniereLigne() const;
    // Line n's own position as a fraction of the mask (at most its end).
    float positionLigne(int n) const;
    // The one pixel function of the time grid, which the drawing, the new locator and the
    // drags share: the model pixel a position of the grid, in beats, is drawn on; the pixel
    // line n is drawn on (the mask's end, W, for the last).
    int pixelDuTemps(double temps) const;
    int pixelDeLigne(int n) const;
    // The view pixel a model pixel is drawn on, and line n: as TraiteZoomInH, but not held
    // to the view (what lies beyond its edges, beyond them). The line drawn at or before
    // view pixel v, and the line drawn nearest v (half-way: the later one), both of 0..last.
    int vueDuPixel(int modelX) const;
    int vueDeLigne(int n) const { return vueDuPixel(pixelDeLigne(n)); }
    int ligneAuOuAvant(int v) const;
    int ligneProche(int v) const;
    // The pointer's view x in the grid, held to 0..W as its model x is.
    int vueDuPointeur(const CPoint& where) const;
    // The level range, never below 1 (a grid no taller than the bars still divides).
    int plageNiveau() const { return plageNiveau_ > 0 ? plageNiveau_ : 1; }
    // Model x of a point in the widget's parent coordinates.
    CPoint pointModele(const CPoint& where) const;
    // Switches locator i off (delete mode).
    void eteintLocator(int i);
    // Locator i becomes the one being edited; the drags of another end.
    void prendLocator(int i);
    // Whether the mouse point lies on locator i's IN (in) or OUT handle.
    bool surPoignee(int i, bool in) const;
    // The press test of a handle: the handle's drag, or in delete mode the locator off.
    int pressePoignee(int i, bool in);
    // The hover step of a move without a locator being edited.
    void survol(const CPoint& where);
    // A parameter read through the facade, held to 0..1 (0 for no index); a write, to
    // the host as automation or not (nothing for no index).
    float lit(int index) const;
    void ecrit(int index, float value, bool automated);

    // Drawing (AffichageGridDessin.cpp).
    // The colour set the constructor chooses (0: the first, any other: the second).
    void initCouleurs(int colourSet);
    // The trace length by bars, as SetMesure sets it.
    void longueurTraceParMesures(int bars);
    // The static layer drawn anew, and one locator on it.
    void dessineCoucheStatique();
    void dessineLocator(CDrawContext& layer, int i);

    CInterfaceEffetVst* facade_;
    VarianteComposants variante_;
    int W_;
    int H_;
    int left_;
    int top_;
    CBitmap* fond_;
    int plageNiveau_;
    int largeurPoignee_ = 6;
    int demiEpaisseurNiveau_ = 3;
    int demiLargeurPoignee_ = 3;
    int indiqueCurseur_ = kCurseurAucun;
    CBitmap* imagesPoint_[kNombreImagesPoint] = {};
    CBitmap* tampon_ = nullptr;
    int hauteurTampon_ = 0;
    int largeurTampon_ = 0;
    int plumeY_ = 0;
    int plumeX_ = 0;
    int capacite_;
    int nombre_ = 0;
    int gardeCorps_ = 0;
    std::vector<CRect> rectIn_;
    std::vector<CRect> rectOut_;
    std::vector<CRect> rectCorps_;
    std::vector<CRect> rectNiveau1_;
    std::vector<CRect> rectNiveau2_;
    std::vector<int> indexIn_;
    std::vector<int> indexOut_;
    std::vector<int> indexOn_;
    std::vector<int> indexNiveau1_;
    std::vector<int> indexNiveau2_;
    std::vector<int> actif_;
    std::vector<int> indexSelect_;
    std::vector<int> selectionne_;
    std::vector<int> niveauxProches_;
    int locatorSurvole_ = -1;
    int partieSurvolee_ = kPartieCorps;
    CRect rectTaille_;
    int drags_[5] = {};
    int decalageSaisie_ = 0;
    // The grab's offset from the grabbed edge in view pixels, which snapping goes by, and
    // the cells of a whole locator grabbed.
    int decalageVue_ = 0;
    int etendue_ = 0;
    int cellules_ = 1;
    float historiqueValeurs_[3] = {};
    int historiquePositions_[3] = {};
    int locatorJoue_ = -1;
    int redessine_ = 1;
    int traceEffacee_ = 0;
    int misAJour_ = 0;
    int occupe_ = 0;
    int mesures_ = 1;
    double tempsParMesure_ = 4.0;
    int subdivisions_ = 2;
    int snap_ = 0;
    float pas_;
    int modeAffichage_ = 0;
    int traceActive_ = 0;
    Couche coucheTravail_;
    Couche coucheStatique_;
    int deuxNiveaux_ = 0;
    float decalageZoom_ = 0.f;
    float zoom_ = 1.f;
    std::vector<float> valeursTrace_;
    std::vector<float> fondusTrace_;
    int longueurTrace_ = 100;
    // The colour set, by role.
    CColor couleurLocatorVertIn_;
    CColor couleurLocatorVertOut_;
    CColor couleurLocatorVertInSelect_;
    CColor couleurLocatorVertOutSelect_;
    CColor couleurLocatorHorz1_;
    CColor couleurLocatorHorz1Select_;
    CColor couleurLocatorHorz2_;
    CColor couleurLocatorHorz2Select_;
    CColor couleurMesure_;
    CColor couleurBeat_;
    CColor couleurInterBeat_;
    CColor couleurFond_;
    CColor couleurFondActif_;
    CColor couleurFondSelect_;
    CColor couleurFondActifSelect_;
    CColor couleurTravail1_;
    CColor couleurTravail2_;
    long modeEffacement_ = 0;
    CPoint dernierPoint_{-1, -1};  // the last point a drag step used: view x, y
    CPoint pointSouris_;
    int vueSouris_ = 0;  // the view x of the mouse point
    int locatorCourant_ = -1;

    // Raised by MiseAJourComposant (any thread), taken by appliqueMiseAJour (UI thread).
    Demande miseAJourDemandee_;
};
