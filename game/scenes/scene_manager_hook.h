// ISceneManagerHook: how the subsystems above the scene flow (the widget toolkit with its
// root, modal stack, image catalogue and timers; the AI turn sequencer) take part in the
// scene manager's per-frame update. Each call has a default that does nothing, so a hook
// overrides only its own.
//
// One update calls the hooks in this fixed order (each step on every installed hook, in
// the order they were added):
//   1. InstallRootWidget, when a scene asked for another root since the last update;
//   2. IsModalOpen; the current scene's update runs only when no hook reports a modal
//      window;
//   3. (the scene manager carries out one queued scene request)
//   4. StepAiTurnSequencer (the manager's own hook, first, steps its AI turn sequencer);
//   5. ReleaseUnusedImages;
//   6. when a modal window was closed since the last time: IsModalOpen, and OnModalClosed
//      when none is open any more;
//   7. TickUiTimers, last.
#pragma once

class widget;

class ISceneManagerHook {
 public:
  // The toolkit's root becomes newRoot; the toolkit finalizes oldRoot when it is not yet
  // finalized and deletes it.
  virtual void InstallRootWidget(widget* /*newRoot*/, widget* /*oldRoot*/) {}
  // The enabled top popup window, else the enabled top modal window, else the root; null
  // when the hook keeps no widgets.
  virtual widget* GetActiveTopWidget() { return nullptr; }
  // True while a modal window is open (the top of the modal window stack is not null).
  virtual bool IsModalOpen() { return false; }
  virtual void StepAiTurnSequencer() {}
  // The image catalogue's once-per-frame release of packs nothing uses.
  virtual void ReleaseUnusedImages() {}
  // After a modal window closed: releases the on-demand UI images and restores the cursor
  // kind saved when the window opened.
  virtual void OnModalClosed() {}
  virtual void TickUiTimers() {}
  // The scene manager shuts down: the toolkit shuts its widgets down.
  virtual void ShutdownWidgets() {}

 protected:
  ~ISceneManagerHook() = default;
};
