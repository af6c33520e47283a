// The dynamic filter's pair loop (two filters side by side) at 2x, baseline build.
#include "Communs/Delay/Filtrage/FiltreCEM3320Boucle.h"

template void CFiltreDynamique::BoucleCEM3320PaireJeu<false, 2>(CFiltreDynamique&, float*, CFiltreDynamique&, float*,
                                                                int, int);
