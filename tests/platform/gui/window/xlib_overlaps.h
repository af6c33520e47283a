// The Xlib calls that change the process's locale and input-method state (not safe on two
// threads at once), watched: a test program that links this file defines them, so that the
// kit's calls (and, with the names exported from the program, a loaded bundle's) come here
// first and go on to libX11's.
#pragma once

namespace wintest {

// How many of those calls began while another thread was inside one of them.
int xlibOverlaps();

}  // namespace wintest
