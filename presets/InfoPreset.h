// The metadata record of one preset, as the preset files describe it and as each
// settings zone embeds it. Shared by both plug-ins; its byte layout travels inside the
// hosts' saved chunks, so it is fixed to the byte.
#pragma once

#include <cstddef>

struct InfoPreset {
    char nomPreset[64];
    char nomBanque[64];
    char nomAuteur[64];
    char nomProjet[64];
    char nomGenre[64];  // the editor calls it the style
    char nomType[64];
    char nomFeeling[64];
    int champLibre;  // carried unchanged with the record; 0 in a blank record
    char dateCreation[16];
    char dateModification[16];
    char commentaires[500];  // may hold line ends
    int usine;               // 1 factory preset, 0 user preset
    int numero;              // factory below 1000, user from 1000
};

static_assert(offsetof(InfoPreset, nomPreset) == 0);
static_assert(offsetof(InfoPreset, nomBanque) == 64);
static_assert(offsetof(InfoPreset, nomAuteur) == 128);
static_assert(offsetof(InfoPreset, nomProjet) == 192);
static_assert(offsetof(InfoPreset, nomGenre) == 256);
static_assert(offsetof(InfoPreset, nomType) == 320);
static_assert(offsetof(InfoPreset, nomFeeling) == 384);
static_assert(offsetof(InfoPreset, champLibre) == 448);
static_assert(offsetof(InfoPreset, dateCreation) == 452);
static_assert(offsetof(InfoPreset, dateModification) == 468);
static_assert(offsetof(InfoPreset, commentaires) == 484);
static_assert(offsetof(InfoPreset, usine) == 984);
static_assert(offsetof(InfoPreset, numero) == 988);
static_assert(sizeof(InfoPreset) == 992);
