#pragma once
// The test hooks a command-line host (ours) hands a plug-in: an image to draw the editor in
// instead of a window, a script of events to play in it (editor_script.h), the answer of the
// file selector, the page the editor shows once open.
// A plug-in asks its host for them (audioMasterVendorSpecific, index kTestHookIndex, value
// the hook, ptr a buffer of `opt` bytes); a host that has the hook writes it there as a
// terminated text that fits and answers kTestHookIndex. Any other answer (every other host
// answers 0) means no hook: the plug-in then behaves as it does in any host. Nothing reads
// these from the environment.
// What an editor drawn into an image has to tell such a host it reports back the same way
// (index kTestReportIndex, value the report, ptr a terminated text of at most kTestHookSize
// bytes with its terminator); a host may leave a report unheard. An editor reports only what
// the hooks asked of it: a page (editorPage, a script's page line), the menus of an editor
// drawn into an image (editorPng), a script's line that could not be played (editorScript).

#include "platform/vst2/vst2_abi.h"

namespace vst2 {

// 'QtsH': an index no other vendor-specific request uses.
inline constexpr VstInt32 kTestHookIndex = 0x51747348;
// The longest text a hook holds, its terminator included; the file selector's answer may
// be longer (a path longer than the system takes, handed on whole so that the editor
// refuses it as such): it is asked with a buffer of kTestHookAnswerSize bytes.
inline constexpr int kTestHookSize = 4096;
inline constexpr int kTestHookAnswerSize = 1 << 16;

enum class TestHook : VstIntPtr {
    editorPng = 1,           // the PNG file the editor is drawn into
    editorScript = 2,        // the script of events played in it
    fileSelectorAnswer = 3,  // the file selector's answer (empty: cancelled)
    editorPage = 4,          // the page the editor shows once open, a decimal number from 0
};

// 'QtsR'.
inline constexpr VstInt32 kTestReportIndex = 0x51747352;

enum class TestReport : VstIntPtr {
    // A page asked (the hook editorPage, a script's page line) that the editor does not
    // have: the text says which and names the pages there are. The editor stays as it was.
    pageRefused = 1,
    // A pop-up menu opened: its tag and entries, as COffscreenPresenter::menuLog writes them.
    menuOpened = 2,
    // A line of the editor script (editorScript) that parsed but could not be played: the
    // text gives its number and why ("line 4: ..."). The lines after it were not played.
    scriptFailed = 3,
};

}  // namespace vst2
