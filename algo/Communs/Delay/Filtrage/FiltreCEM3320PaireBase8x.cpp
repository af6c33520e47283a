// The dynamic filter's pair loop (two filters side by side) at 8x, baseline build.
#include "Communs/Delay/Filtrage/FiltreCEM3320Boucle.h"

template void CFiltreDynamique::BoucleCEM3320PaireJeu<false, 8>(CFiltreDynamique&, float*, CFiltreDynamique&, float*,
                                                                int, int);
