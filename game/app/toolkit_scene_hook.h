// The widget toolkit's part in the scene manager's update: the root swap, the modal test,
// the UI timers and the shutdown of the widgets.
#pragma once

#include "game/scenes/scene_manager_hook.h"

class CToolkitSceneHook final : public ISceneManagerHook {
 public:
  // The toolkit's root becomes newRoot; oldRoot is finalized when it is not yet and deleted.
  void InstallRootWidget(widget* newRoot, widget* oldRoot) override;
  widget* GetActiveTopWidget() override;
  bool IsModalOpen() override;
  // The image catalogue's on-demand packs that nothing shows are released.
  void ReleaseUnusedImages() override;
  void OnModalClosed() override;
  void TickUiTimers() override;
  void ShutdownWidgets() override;
};
