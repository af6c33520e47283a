#pragma once
// What a test's own host answers an editor's request for a test hook (test_hooks.h) as the
// command-line host does: the image to draw into, the script to play, the file selector's
// answer.
#include <cstddef>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/vst2/test_hooks.h"
#include "platform/vst2/vst2_abi.h"
#include "tests/support/test_host.h"

namespace editor_hooks {

struct Hooks {
    std::string png, script, fileAnswer;

    // Hook `value` written into ptr's `opt` bytes: kTestHookIndex; 0 for another hook, or a
    // text that does not fit.
    vst2::VstIntPtr answer(vst2::VstIntPtr value, void* ptr, float opt) const {
        if (!ptr || opt < 1.0f) return 0;
        const std::string* texte = value == static_cast<vst2::VstIntPtr>(vst2::TestHook::editorPng)      ? &png
                                   : value == static_cast<vst2::VstIntPtr>(vst2::TestHook::editorScript) ? &script
                                   : value == static_cast<vst2::VstIntPtr>(vst2::TestHook::fileSelectorAnswer)
                                       ? &fileAnswer
                                       : nullptr;
        if (!texte || texte->size() + 1 > static_cast<std::size_t>(opt)) return 0;
        std::memcpy(ptr, texte->c_str(), texte->size() + 1);
        return vst2::kTestHookIndex;
    }
};

// The instance's editor opened on an image, `script` played in it (at its second idle, the
// first having ticked the effect's timer), closed (the image written then): the script and
// the image are files in `folder`. False when the editor did not open.
inline bool playEditor(quarvin_test::HostedInstance& i, Hooks& hooks, const std::string& folder,
                       const std::string& script) {
    hooks.png = folder + "/closed.png";
    hooks.script = folder + "/script.txt";
    std::ofstream(hooks.script) << script;
    const bool opened = i.call(vst2::effEditOpen) == 1;
    i.call(vst2::effEditIdle);
    i.call(vst2::effEditIdle);
    i.call(vst2::effEditClose);
    return opened;
}

}  // namespace editor_hooks
