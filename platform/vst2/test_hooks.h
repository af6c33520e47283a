#pragma once
// The test hooks a command-line host (ours) hands a plug-in: an image to draw the editor in
// instead of a window, a script of events to play in it, the answer of the file selector,
// the page the editor shows once open.
// A plug-in asks its host for them (audioMasterVendorSpecific, index kTestHookIndex, value
// the hook, ptr a buffer of `opt` bytes); a host that has the hook writes it there as a
// terminated text that fits and answers kTestHookIndex. Any other answer (every other host
// answers 0) means no hook: the plug-in then behaves as it does in any host. Nothing reads
// these from the environment.

#include "platform/vst2/vst2_abi.h"

namespace vst2 {

// 'QtsH': an index no other vendor-specific request uses.
inline constexpr VstInt32 kTestHookIndex = 0x51747348;
// The longest text a hook holds, its terminator included.
inline constexpr int kTestHookSize = 4096;

enum class TestHook : VstIntPtr {
    editorPng = 1,           // the PNG file the editor is drawn into
    editorScript = 2,        // the script of events played in it
    fileSelectorAnswer = 3,  // the file selector's answer (empty: cancelled)
    editorPage = 4,          // the page the editor shows once open, a decimal number from 0
};

}  // namespace vst2
