// The dynamic filter's one-filter loop and single-sample entry at 2x, baseline build.
#include "Communs/Delay/Filtrage/FiltreCEM3320Boucle.h"

template void CFiltreDynamique::BoucleCEM3320Jeu<false, 2>(float*, int, int);
template float CFiltreDynamique::CalculFiltreCEM3320_EchJeu<false, 2>(float, int);
