// Which zone word each parameter index of Dovrena reads, and which word of the default
// table holds its default: read from the parameter table (DovrenaTable.h). The store,
// the read-back and the default table are written over them.
#pragma once

#include "Dovrena/DovrenaTable.h"

namespace dovrena {

// The zone word that index reads, -1 for an index that reads none.
constexpr int MotDuParametre(int index) { return LigneDe(index).mot; }

// The default table's word of index, -1 for an index without a default: the sound
// settings, the menus and switches of the settings page, the locators, the high-quality
// filter and the right side; not the requests, the fixed tempo or the editor's state.
constexpr int MotDeValeurDefaut(int index) { return LigneDe(index).aDefaut ? LigneDe(index).mot : -1; }

}  // namespace dovrena
