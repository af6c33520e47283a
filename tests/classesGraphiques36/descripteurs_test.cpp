// Widget descriptors: sizes taken from their first bitmap, the -1 defaults, the fields in
// the order the widgets read them, and bounded copies.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "classesGraphiques36/general/TypesComposants.h"
#include "platform/gui/bitmap.h"

namespace {

// Each descriptor that takes a strip divides the strip's height by its frame count. A count below
// one is stored as one, so the height is never divided by zero or a negative number.
TEST(Descripteurs, FrameHeightIsTheStripsHeightOverItsFrames) {
    struct Cas {
        int hauteur, frames, hauteurFrame, framesGardees;
    };
    // Worked cases: 650 / 64 gives 10 and drops the remainder of 10. A count of 0 or -3 is kept as
    // 1, so the frame is the whole 650. With 9 / 10 the frame height is 0 but the count of 10 is
    // still kept.
    const Cas cas[] = {
        {650, 65, 10, 65}, {650, 64, 10, 64},  // integer division
        {650, 1, 650, 1},  {650, 0, 650, 1},   // no frame count counts as one frame
        {650, -3, 650, 1}, {9, 10, 0, 10},
    };
    for (const Cas& c : cas) {
        CBitmap strip(41, c.hauteur);
        const CTypeBoutonRotatif knob(&strip, nullptr, c.frames, true, -1, -1, -1, -1, 20.0f);
        const CTypeSwitch sw(&strip, nullptr, c.frames, 0, 1, nullptr, nullptr, nullptr);
        const CTypeSwitchXPos pos(&strip, nullptr, c.frames, 0, 1, -1, -1, 1, 0);
        const CTypeLed led(&strip, nullptr, c.frames, 3, false, nullptr);
        // The concentric knob takes one count per strip; passing the same strip twice must give
        // the same result for the outer and the inner ring.
        const CTypeBoutonRotatifDouble dual(&strip, &strip, c.frames, c.frames, true, -1, -1, 5, -1, -1, 0, 1, 2);
        for (int h : {knob.hauteurFrame, sw.hauteurFrame, pos.hauteurFrame, led.hauteurFrame,
                      dual.hauteurFrameExterieur, dual.hauteurFrameInterieur})
            EXPECT_EQ(h, c.hauteurFrame) << c.hauteur << " / " << c.frames;
        for (int f : {knob.nbrFrames, sw.nbrFrames, pos.nbrFrames, led.nbrFrames, dual.nbrFramesExterieur,
                      dual.nbrFramesInterieur})
            EXPECT_EQ(f, c.framesGardees) << c.frames;
        // The width is the first bitmap's width as it is, with no division.
        EXPECT_EQ(knob.largeur, 41);
    }
}

// With -1 for the zone and centre, each becomes half of the strip's width or of one frame's
// height: 41 wide and 650 / 65 = 10 high give 41 / 2 = 20 and 10 / 2 = 5 by integer division.
TEST(Descripteurs, MinusOneMeansTheMiddle) {
    CBitmap strip(41, 650);  // 65 frames of 10
    const CTypeBoutonRotatif knob(&strip, nullptr, 65, true, -1, -1, -1, -1, 20.0f);
    EXPECT_EQ(knob.demiLargeurZone, 20);
    EXPECT_EQ(knob.demiHauteurZone, 5);
    EXPECT_EQ(knob.centreX, 20);
    EXPECT_EQ(knob.centreY, 5);
    // Explicit values are stored unchanged, including 0 and negatives other than -1.
    const CTypeBoutonRotatif given(&strip, nullptr, 65, false, 17, 0, 27, -2, 20.0f);
    EXPECT_EQ(given.demiLargeurZone, 17);
    EXPECT_EQ(given.demiHauteurZone, 0);
    EXPECT_EQ(given.centreX, 27);
    EXPECT_EQ(given.centreY, -2);  // only -1 stands for the middle

    // The switch with positions defaults the same way from its own frame count. Five frames of 650
    // / 5 = 130 give a half height of 65.
    const CTypeSwitchXPos pos(&strip, nullptr, 5, 0, 1, -1, -1, 0, 1);
    EXPECT_EQ(pos.demiLargeurZone, 20);
    EXPECT_EQ(pos.demiHauteurZone, 65);

    // The concentric knob: the ring's zone defaults, its centre keeps negative values (the
    // widget takes them as the middle).
    CBitmap disc(30, 650);
    // The ring's zone defaults from the outer strip (20, 5). The inner width comes from the disc
    // bitmap, and the radius, reserve, inverse flag and fine factor are taken from the arguments
    // as given.
    const CTypeBoutonRotatifDouble dual(&strip, &disc, 65, 65, true, -1, -1, 20, -1, -7, 9, 1, 20.0f);
    EXPECT_EQ(dual.demiLargeurZone, 20);
    EXPECT_EQ(dual.demiHauteurZone, 5);
    EXPECT_EQ(dual.centreX, -1);
    EXPECT_EQ(dual.centreY, -7);
    EXPECT_EQ(dual.largeurInterieur, 30);
    EXPECT_EQ(dual.rayonInterieur, 20);
    EXPECT_EQ(dual.reserve, 9);
    EXPECT_EQ(dual.inverse, 1);
    EXPECT_EQ(dual.facteurFin, 20.0f);
}

// The travel runs along the track's height when the last argument is 0 and along its width when it
// is 1. It is inset at each end by half the handle in that direction.
TEST(Descripteurs, FaderTravelIsAlongItsAxis) {
    CBitmap handle(16, 20), track(30, 200);
    // Vertical: 20 / 2 = 10 and 200 - 10 = 190. The third argument is stored as the x offset.
    const CTypeBoutonLineaire vertical(&handle, &track, 3, 0, 0, true, nullptr, 10.0f, 0);
    EXPECT_EQ(vertical.positionMin, 10);
    EXPECT_EQ(vertical.positionMax, 190);
    EXPECT_EQ(vertical.decalageX, 3);
    // Horizontal: 16 / 2 = 8 and 30 - 8 = 22.
    const CTypeBoutonLineaire horizontal(&handle, &track, 0, 0, 0, true, nullptr, 10.0f, 1);
    EXPECT_EQ(horizontal.positionMin, 8);
    EXPECT_EQ(horizontal.positionMax, 22);
    // With margins of 5 and 7: 7 + 10 = 17 and 200 - 5 - 10 = 185. The fifth argument counts at
    // the start and the fourth at the end.
    const CTypeBoutonLineaire margins(&handle, &track, 0, 5, 7, false, nullptr, 10.0f, 0);
    EXPECT_EQ(margins.positionMin, 17);   // start margin + half the handle
    EXPECT_EQ(margins.positionMax, 185);  // track - end margin - half the handle
}

// The menu's size comes only from its background bitmap, the sixth argument. The eighth argument,
// the pressed look, is stored as bitmapType0.
TEST(Descripteurs, MenuWithoutBackgroundHasNoSize) {
    const CColor rouge = MakeCColor(255, 0, 0), vert = MakeCColor(0, 255, 0);
    const CTypeChoix sans(nullptr, 4, 8, rouge, vert, nullptr, nullptr, nullptr);
    EXPECT_EQ(sans.largeur, 0);
    EXPECT_EQ(sans.hauteur, 0);
    CBitmap fond(120, 18), presse(120, 18);
    const CTypeChoix avec(nullptr, 4, 8, rouge, vert, &fond, nullptr, &presse);
    EXPECT_EQ(avec.largeur, 120);
    EXPECT_EQ(avec.hauteur, 18);
    EXPECT_EQ(avec.couleurTexte, rouge);
    EXPECT_EQ(avec.couleur2, vert);
    EXPECT_EQ(avec.bitmapType0, &presse);
    EXPECT_EQ(avec.reserve, 4);
    EXPECT_EQ(avec.style, 8);
}

// The prefix is copied into the descriptor's own array. A null prefix gives an empty string.
TEST(Descripteurs, TextPrefixIsCopiedWithinItsBuffer) {
    CBitmap fond(80, 14);
    const CColor noir = kBlackCColor, blanc = kWhiteCColor;
    const CTypeAfficheTexte sans(&fond, 2, nullptr, noir, blanc, nullptr);
    EXPECT_STREQ(sans.prefixe, "");
    EXPECT_EQ(sans.largeur, 80);
    EXPECT_EQ(sans.hauteur, 14);
    EXPECT_EQ(sans.couleurPolice, noir);
    EXPECT_EQ(sans.couleurFond, blanc);

    char prefix[] = "Cut: ";
    const CTypeAfficheTexte court(&fond, 2, nullptr, noir, blanc, prefix);
    prefix[0] = 'X';  // a copy, not the caller's buffer
    EXPECT_STREQ(court.prefixe, "Cut: ");

    // Lengths around the limit: at most 255 characters are kept, and the array's last byte is
    // always zero.
    for (std::size_t n : {254u, 255u, 256u, 1000u}) {
        const std::string longue(n, 'p');
        const CTypeAfficheTexte t(&fond, 0, nullptr, noir, blanc, longue.c_str());
        EXPECT_EQ(std::strlen(t.prefixe), std::min<std::size_t>(n, 255)) << n;
        EXPECT_EQ(t.prefixe[sizeof t.prefixe - 1], '\0');
    }
}

// A kick is read through the switch's type and has the same size, so code written for switches can
// read either.
TEST(Descripteurs, SwitchAndKickShareTheirLayout) {
    CBitmap s0(24, 72), s1(24, 72), s2(24, 72), s3(24, 72), spare(1, 1);
    // Argument order: strips 0 and 1, the frame count, two flags, the spare bitmap, then strips 2
    // and 3. The frame height is 72 / 3 = 24; reserve is not an argument and stays 0.
    const CTypeSwitch sw(&s0, &s1, 3, 1, 1, &spare, &s2, &s3);
    const CTypeKick kick(&s0, &s1, 3, 1, 1, &spare, &s2, &s3);
    for (const CTypeSwitch* d : {&sw, static_cast<const CTypeSwitch*>(&kick)}) {
        EXPECT_EQ(d->bitmap0, &s0);
        EXPECT_EQ(d->bitmap1, &s1);
        EXPECT_EQ(d->bitmap2, &s2);
        EXPECT_EQ(d->bitmap3, &s3);
        EXPECT_EQ(d->bitmapReserve, &spare);
        EXPECT_EQ(d->largeur, 24);
        EXPECT_EQ(d->hauteurFrame, 24);
        EXPECT_EQ(d->inverse, 1);
        EXPECT_EQ(d->survol, 1);
        EXPECT_EQ(d->reserve, 0);
    }
    EXPECT_EQ(sizeof(CTypeKick), sizeof(CTypeSwitch));
}

// These records copy their bitmap's size and keep their remaining arguments; a true flag is stored
// as 1.
TEST(Descripteurs, OtherRecordsKeepTheirValues) {
    CBitmap fond(200, 100);
    const CTypeComposant2D pad(&fond, 6, true);
    EXPECT_EQ(pad.largeur, 200);
    EXPECT_EQ(pad.hauteur, 100);
    EXPECT_EQ(pad.nbrMaxElements, 6);
    EXPECT_EQ(pad.drapeau, 1);
    const CTypeAffichageGrid grid(&fond, 16, 0);
    EXPECT_EQ(grid.largeur, 200);
    EXPECT_EQ(grid.nbrMaxLocators, 16);
    EXPECT_EQ(grid.jeuCouleurs, 0);
    CBitmap b1(10, 10), b2(11, 11), b3(12, 12), b4(13, 13);
    const CTypePopUp pop(&b1, &b2, &b3, &b4);
    EXPECT_EQ(pop.bitmaps[0], &b1);
    EXPECT_EQ(pop.bitmaps[3], &b4);
    const CTypeLed led(&b1, &b2, 2, 42, true, &b3);
    EXPECT_EQ(led.valeur, 42);
    EXPECT_EQ(led.bitmap2, &b3);
}

// Building the curve descriptor changes the bitmap passed in: green with zero alpha becomes its
// transparent colour. Any other widget sharing that bitmap sees the change.
TEST(Descripteurs, CurveDisplayKeysItsSharedBackgroundOnGreen) {
    CBitmap fond(150, 60);
    const CTypeAffichageCourbe courbe(&fond, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
    EXPECT_EQ(fond.getTransparentColor(), MakeCColor(0, 255, 0, 0));
    EXPECT_EQ(courbe.largeur, 150L);
    EXPECT_EQ(courbe.hauteur, 60L);
    const int valeurs[] = {courbe.c1, courbe.c2, courbe.c3, courbe.c4, courbe.c5,
                           courbe.c6, courbe.c7, courbe.c8, courbe.c9, courbe.c10};
    // The ten integers come back in argument order even though the storage order differs.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(valeurs[i], i + 1);
    // Declared c1, c3, c2: the third argument is stored before the second.
    EXPECT_LT(offsetof(CTypeAffichageCourbe, c3), offsetof(CTypeAffichageCourbe, c2));
}

// Values are read by name, so they match their arguments whatever the layout. The offset checks
// pin the layout itself: i3 lies after i7.
TEST(Descripteurs, MetersAndMatrixStoreTheirIntegersInTheirDeclaredOrder) {
    CBitmap b(10, 10);
    const CTypeVuMetre vu(&b, &b, &b, &b, &b, 1, 2, 3, 4, 5, 6, 7, true);
    const int valeurs[] = {vu.i1, vu.i2, vu.i3, vu.i4, vu.i5, vu.i6, vu.i7};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(valeurs[i], i + 1) << i;
    EXPECT_GT(offsetof(CTypeVuMetre, i3), offsetof(CTypeVuMetre, i7));  // declared last

    CBitmap* bitmaps[12];
    for (auto*& p : bitmaps) p = &b;
    const int entiers[14] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    // The matrix stores its 14 integers in layout order. Inputs 3 and 4 move to slots 8 and 9, and
    // inputs 5 to 10 move up to slots 2 to 7.
    const CTypeMatriceSwitch matrice(bitmaps, entiers, false);
    const int ordre[14] = {1, 2, 5, 6, 7, 8, 9, 10, 3, 4, 11, 12, 13, 14};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(matrice.entiers[i], ordre[i]) << i;

    const CTypeVuMetreMulti multi(&b, &b, &b, &b, &b, 8, 9, true);
    EXPECT_EQ(multi.i1, 8);
    EXPECT_EQ(multi.i2, 9);
}

// The keyboard's eight bitmaps are stored in this order: background, second, the three bitmaps of
// the groups of eight, the two of the groups of six, then the last one.
TEST(Descripteurs, KeyboardsLayTheirArgumentsOutAsTheWidgetReadsThem) {
    CBitmap fond(300, 80), second(1, 1), last(2, 2);
    CBitmap g[5] = {CBitmap(3, 3), CBitmap(4, 4), CBitmap(5, 5), CBitmap(6, 6), CBitmap(7, 7)};
    const CTypeClavier::Groupe8 groupes8[3] = {{&g[0], {10, 11, 12, 13, 14, 15, 16, 17}},
                                               {&g[1], {20, 21, 22, 23, 24, 25, 26, 27}},
                                               {&g[2], {30, 31, 32, 33, 34, 35, 36, 37}}};
    const CTypeClavier::Groupe6 groupes6[2] = {{&g[3], {40, 41, 42, 43, 44, 45}}, {&g[4], {50, 51, 52, 53, 54, 55}}};
    const CTypeClavier clavier(&fond, &second, {3, 4, 5, 6}, groupes8, groupes6, &last,
                               {49, 50, 51, 52, 53, 54, 55, 56, 57, 58}, true);
    const CBitmap* bitmaps[8] = {&fond, &second, &g[0], &g[1], &g[2], &g[3], &g[4], &last};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(clavier.bitmaps[i], bitmaps[i]) << i;
    // Of the final ten integers (49 to 58), items 4 and 5 go to entiersDernier56 and items 6 to 9
    // go to entiersComposant.
    EXPECT_EQ(clavier.entiersDernier56[0], 53);
    EXPECT_EQ(clavier.entiersDernier56[1], 54);
    // In the leading list and in each group, the first two integers are stored swapped and the
    // rest keep their order.
    EXPECT_EQ(clavier.entiers[0], 4);
    EXPECT_EQ(clavier.entiers[1], 3);
    EXPECT_EQ(clavier.entiersGroupes8[1][0], 21);
    EXPECT_EQ(clavier.entiersGroupes8[1][1], 20);
    EXPECT_EQ(clavier.entiersGroupes8[1][7], 27);
    EXPECT_EQ(clavier.entiersGroupes6[1][0], 51);
    EXPECT_EQ(clavier.entiersGroupes6[1][1], 50);
    EXPECT_EQ(clavier.largeur, 300);
    EXPECT_EQ(clavier.hauteur, 80);
    EXPECT_EQ(clavier.entiersComposant[0], 55);
    EXPECT_EQ(clavier.entiersComposant[3], 58);
    EXPECT_TRUE(clavier.drapeau);

    // Thirteen groups of eleven integers. The descriptor stores them by column: kK[g] holds group
    // g's k[K], so k10[12] = 100 * 12 + 10 = 1210.
    CTypeClavierNouveau::Groupe groupes[13];
    for (int gi = 0; gi < 13; ++gi) {
        groupes[gi].bitmap = &g[gi % 5];
        for (int k = 0; k < 11; ++k) groupes[gi].k[k] = 100 * gi + k;
    }
    const CTypeClavierNouveau nouveau(&fond, groupes, {1, 2, 3, 4, 5, 6}, false);
    EXPECT_EQ(nouveau.bitmapFond, &fond);
    // The bitmap of group 12 is g[12 % 5], which is g[2].
    EXPECT_EQ(nouveau.bitmaps[12], &g[2]);
    EXPECT_EQ(nouveau.k0[7], 700);
    EXPECT_EQ(nouveau.k4[7], 704);
    EXPECT_EQ(nouveau.k10[12], 1210);
    // Declared k0, bitmaps, then k4, k2, k1, k3, k5 ...
    EXPECT_LT(offsetof(CTypeClavierNouveau, k0), offsetof(CTypeClavierNouveau, bitmaps));
    EXPECT_LT(offsetof(CTypeClavierNouveau, k4), offsetof(CTypeClavierNouveau, k2));
    EXPECT_LT(offsetof(CTypeClavierNouveau, k1), offsetof(CTypeClavierNouveau, k3));
    // Of the six trailing integers, the first two go to entiersDebut and the last four (3 to 6) go
    // to entiersComposant.
    EXPECT_EQ(nouveau.entiersDebut[1], 2);
    EXPECT_EQ(nouveau.largeur, 300);
    EXPECT_EQ(nouveau.entiersComposant[0], 3);
    EXPECT_EQ(nouveau.entiersComposant[3], 6);
}

// Copying a descriptor copies the bitmap pointers and leaves the bitmap's reference count
// unchanged.
TEST(Descripteurs, CopiesShareTheBitmapsAndTakeNoReference) {
    CBitmap strip(41, 650);
    const int avant = strip.getNbReference();
    const CTypeBoutonRotatif knob(&strip, &strip, 65, true, -1, -1, -1, -1, 20.0f);
    CTypeBoutonRotatif copie = knob;
    EXPECT_EQ(copie.bitmap, &strip);
    EXPECT_EQ(copie.hauteurFrame, 10);
    EXPECT_EQ(strip.getNbReference(), avant);
}

// A null first bitmap gives a size of zero, and a fader's travel ends at 0.
TEST(Descripteurs, ANullFirstBitmapGivesNoSize) {
    const CTypeBoutonRotatif knob(nullptr, nullptr, 65, true, -1, -1, -1, -1, 20.0f);
    EXPECT_EQ(knob.largeur, 0);
    EXPECT_EQ(knob.hauteurFrame, 0);
    const CTypeBoutonLineaire fader(nullptr, nullptr, 0, 0, 0, true, nullptr, 1.0f, 0);
    EXPECT_EQ(fader.positionMax, 0);
}

}  // namespace
