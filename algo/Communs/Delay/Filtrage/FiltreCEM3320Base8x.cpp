// The dynamic filter's one-filter loop and single-sample entry at 8x, baseline build.
#include "Communs/Delay/Filtrage/FiltreCEM3320Boucle.h"

template void CFiltreDynamique::BoucleCEM3320Jeu<false, 8>(float*, int, int);
template float CFiltreDynamique::CalculFiltreCEM3320_EchJeu<false, 8>(float, int);
