// CToolkitSceneHook: the scene manager's calls reach the toolkit.
#include "game/app/toolkit_scene_hook.h"

#include "game/ui/core/ui_timers.h"
#include "game/ui/core/widget.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/resources/image_catalogue.h"

// The new root goes in before the old one is torn down, so the toolkit's root is not a widget
// being deleted.
void CToolkitSceneHook::InstallRootWidget(widget* newRoot, widget* oldRoot) {
  ::SetRootWidget(newRoot);
  // When both are the same widget, deleting the old one would destroy the root just installed.
  if (oldRoot == nullptr || oldRoot == newRoot) return;
  // A root that was finalized earlier must not go through Finalize a second time.
  if ((oldRoot->state & widget_state::kFinalized) == 0) oldRoot->Finalize();
  delete oldRoot;
}

widget* CToolkitSceneHook::GetActiveTopWidget() { return ::GetActiveTopWidget(); }
bool CToolkitSceneHook::IsModalOpen() { return GetTopModalWindow() != nullptr; }
void CToolkitSceneHook::ReleaseUnusedImages() {
  if (image_catalogue* catalogue = GetImageCatalogue()) catalogue->ReleaseUnusedPacks();
}

// A closed modal may have been the last user of its images, so this is a moment to let packs go.
void CToolkitSceneHook::OnModalClosed() { ReleaseUnusedImages(); }

void CToolkitSceneHook::TickUiTimers() { ::TickUiTimers(); }
void CToolkitSceneHook::ShutdownWidgets() { ::ShutdownWidgets(); }
