// Golden pictures of the two keyboards (golden/element_clavier.png and
// golden/element_clavier_nouveau.png), built by the hub from the test descriptors
// (claviers_essai.h) and drawn through the offscreen presenter, one cell a state: at rest; a
// chord with a black key and the last C lit; keys lit side by side, which the newer
// keyboard's frames follow (D after a lit C sharp, E two keys after a lit D, F joined to a lit
// E, A unlit between lit G and G sharp).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "classesGraphiques36/general/InterfaceEffetVst.h"
#include "platform/gui/controls.h"
#include "platform/gui/frame.h"
#include "platform/gui/offscreen_presenter.h"
#include "tests/classesGraphiques36/claviers_essai.h"
#include "tests/classesGraphiques36/effet_enregistreur.h"
#include "tests/classesGraphiques36/image_doree.h"

namespace {

constexpr int kTag = 9;
constexpr long kW = 188, kH = 104;

const std::vector<std::vector<int>> kEtats = {
    {},
    {48, 52, 54, 55, 60},
    {49, 50, 52, 53, 55, 56},
};

class Ecouteur : public CControlListener {
public:
    void valueChanged(CControl*) override {}
};

void planche(bool nouveau, const char* fichier) {
    claviers::Images images;
    Ecouteur ecouteur;
    const long n = static_cast<long>(kEtats.size());
    COffscreenContext sortie(kW * n, kH);
    for (long i = 0; i < n; ++i) {
        EffetEnregistreur effet;
        CInterfaceEffetVst facade(&effet);
        CFrame* frame = new CFrame(CRect(0, 0, kW, kH), nullptr, nullptr);
        {
            COffscreenPresenter presenter(frame, CColor{40, 40, 40, 255});
            claviers::Hub hub(frame, images);
            hub.setInterfaceEffetVst(&facade);
            CControl* k = nouveau ? hub.InitClavierNouveau(4, 4, kTag, 0, &ecouteur, nullptr)
                                  : hub.InitClavier(4, 4, kTag, 0, &ecouteur, nullptr);
            ASSERT_NE(k, nullptr);
            presenter.update();
            for (int note : kEtats[static_cast<std::size_t>(i)]) hub.MiseAJourClavier(kTag, note, 1);
            presenter.idle();
            presenter.update();
            presenter.image().copyFrom(&sortie, CRect(i * kW, 0, i * kW + kW, kH));
        }
        frame->forget();
    }
    doree::compare(sortie, kW * n, kH, fichier);
}

TEST(ClaviersImages, TheOlderKeyboardMatchesItsGoldenPicture) { planche(false, "element_clavier.png"); }
TEST(ClaviersImages, TheNewerKeyboardMatchesItsGoldenPicture) { planche(true, "element_clavier_nouveau.png"); }

}  // namespace
