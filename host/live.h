// quarvin-host --editor: the plug-in's editor in a window of the host's own while the input
// plays through the plug-in in real time.
#pragma once

#include "host/options.h"
#include "host/plugin.h"

namespace qhost {

// Loads the plug-in (from the state of --load-chunk when given), opens its editor in a
// top-level X11 window sized to effEditGetRect and idles it at about 30 Hz, while a thread of
// its own renders the input (our demo loop when none is given), looped, block by block at the
// pace of the clock (or of the sound device), with the transport playing at the options' tempo;
// the output goes to the default ALSA device when one opens and to the output file when one is
// given. Ends when the window is closed, on SIGINT, SIGTERM or SIGHUP, or when the X server goes
// away: effEditClose, the render stopped, the output file put in place, the state saved to
// --save-chunk. The recording is put in place too when a signal finds the editor in a call that
// does not come back (a menu's loop) or the process exits inside one (Xlib's exit), the state
// then unsaved. `host` holds the test hooks already. Answers the exit code.
int runEditorWindow(const Options& options, HostState& host);

}  // namespace qhost
