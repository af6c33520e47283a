// The dynamic filter's one-filter loop and single-sample entry at 2x, AVX2 with FMA build (x86-64 only).
#include "Communs/Delay/Filtrage/FiltreCEM3320Boucle.h"

#if defined(__x86_64__)
template void CFiltreDynamique::BoucleCEM3320Jeu<true, 2>(float*, int, int);
template float CFiltreDynamique::CalculFiltreCEM3320_EchJeu<true, 2>(float, int);
#endif
