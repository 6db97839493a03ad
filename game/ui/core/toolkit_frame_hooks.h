// The toolkit's answer to the framework's WidgetFrameHooks: the frame passes, the mouse
// position, the input reset, the modal test and the relayout request.
#pragma once

#include "lib/owinsys/app/d3dapp.h"

class CToolkitFrameHooks final : public WidgetFrameHooks {
 public:
  void DrawWidgets() override;
  void UpdatePopupWindows() override;
  void DrawPopupWindows() override;
  plat::win::POINT GetMousePos() override;
  void UpdateWidgets(int32_t flag) override;
  void ResetWidgetInput() override;
  bool HasModalWindow() override;
  void RequestRelayout() override;
  // A root or an open modal or popup window.
  bool HasWidgets() override;
};

// The program's one instance.
CToolkitFrameHooks& GetToolkitFrameHooks();
