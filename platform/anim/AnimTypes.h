// The anim module's registrations: Animator by name for templates and scenes, and the loaders
// that turn a template's {"asset": "Anim/DialogFrame"} into an AnimatorController (and
// {"asset": "Anim/Clips/Out"} into an AnimationClip, for fields that hold a clip).
#pragma once

namespace platform::anim {

// Safe to call more than once.
void RegisterTypes();

}  // namespace platform::anim
