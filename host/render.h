// Renders the input file through the plug-in into the output file, as the options say.
#pragma once

#include "host/options.h"

namespace qhost {

// Throws HostError on any failure.
void render(const Options& options);

}  // namespace qhost
