// CToolkitFrameHooks: the framework's calls reach the toolkit's frame passes and router.
#include "game/ui/core/toolkit_frame_hooks.h"

#include "game/ui/core/widget_frame.h"
#include "game/ui/core/widget_input.h"

void CToolkitFrameHooks::DrawWidgets() { ::DrawWidgets(); }
void CToolkitFrameHooks::UpdatePopupWindows() { ::UpdatePopupWindows(); }
void CToolkitFrameHooks::DrawPopupWindows() { ::DrawPopupWindows(); }

plat::win::POINT CToolkitFrameHooks::GetMousePos() {
  const CPoint at = GetMousePosition();
  return {at.x, at.y};
}

void CToolkitFrameHooks::UpdateWidgets(int32_t flag) { ::UpdateWidgets(flag); }
void CToolkitFrameHooks::ResetWidgetInput() { ::ResetWidgetInput(); }
bool CToolkitFrameHooks::HasModalWindow() { return GetTopModalWindow() != nullptr; }
void CToolkitFrameHooks::RequestRelayout() { SetRelayoutFlag(true); }

bool CToolkitFrameHooks::HasWidgets() {
  return GetRootWidget() != nullptr || GetTopModalWindow() != nullptr ||
         GetTopPopupWindow() != nullptr;
}

CToolkitFrameHooks& GetToolkitFrameHooks() {
  static CToolkitFrameHooks hooks;
  return hooks;
}
