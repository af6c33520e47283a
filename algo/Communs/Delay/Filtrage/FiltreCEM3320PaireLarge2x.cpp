// The dynamic filter's pair loop (two filters side by side) at 2x, AVX2 with FMA build (x86-64 only).
#include "Communs/Delay/Filtrage/FiltreCEM3320Boucle.h"

#if defined(__x86_64__)
template void CFiltreDynamique::BoucleCEM3320PaireJeu<true, 2>(CFiltreDynamique&, float*, CFiltreDynamique&, float*,
                                                               int, int);
#endif
