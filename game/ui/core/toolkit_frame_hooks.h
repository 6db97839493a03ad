// The toolkit's answer to the framework's WidgetFrameHooks: the frame passes, the mouse
// position, the input reset, the modal test, the relayout request and whether its drawing
// changed.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "lib/owinsys/app/d3dapp.h"

class CToolkitFrameHooks final : public WidgetFrameHooks {
 public:
  // The root's and the modal windows' drawing (the layer under the top modal window and the
  // top modal window), and the popup windows': their digests are what the frame showed of them.
  void DrawWidgets() override;
  void DrawWidgetsUnderTopModal() override;
  void DrawTopModalWindow() override;
  void UpdatePopupWindows() override;
  void DrawPopupWindows() override;
  plat::win::POINT GetMousePos() override;
  void UpdateWidgets(int32_t flag) override;
  void ResetWidgetInput() override;
  bool HasModalWindow() override;
  void RequestRelayout() override;
  // The root, the modal windows or the popup windows drawn dry give another digest than in
  // the last drawn frame, or the glyph textures were written since; always while a popup
  // window is open (popups step only in drawn frames) or without a device.
  bool HasDrawingChanged() override;
  // Told once a frame, for the render body under a modal window: what lies under the top modal
  // window draws dry as it was last drawn. The frame's HasDrawingChanged tells it when it ran;
  // a frame wanted for another reason (a window message, a redraw request) draws the layer dry
  // here, so that it too may show the picture held of it.
  bool HasUnderTopModalChanged() override;
  // The primitives of the three layers that the last HasDrawingChanged found unlike the last
  // drawn frame's, where they lie; not while a popup window is open or the glyph textures
  // were written.
  bool ChangedArea(gfx9::RectSet* areas) override;

 private:
  // Draws the layer under the top modal window dry and compares it with its last drawing;
  // false when that cannot be told (nothing drawn yet, no device).
  bool MeasureUnderTopModal();
  // What a layer drew in the last drawn frame, and what a dry drawing of it draws now (at
  // the widgets' update count measuredAt).
  struct LayerRecord {
    uint64_t drawnDigest = 0;
    std::vector<obgl::S_DX9_GD_DRAWN> drawn;
    uint64_t measuredDigest = 0;
    std::vector<obgl::S_DX9_GD_DRAWN> measured;
    std::optional<uint64_t> measuredAt;
  };
  // Draws a layer and keeps what it drew. A layer measured since the widgets last stepped
  // draws what the measure found: that record is kept, and the drawing mixes no digest.
  static void DrawRecorded(void (*draw)(), LayerRecord* layer);
  // Draws a layer dry: whether it draws what it drew in the last drawn frame.
  static bool MeasureUnchanged(void (*draw)(), LayerRecord* layer);

  bool drawn_ = false;
  LayerRecord under_;
  LayerRecord top_;
  LayerRecord popups_;
  uint32_t drawnGlyphWrites_ = 0;
  bool underUnchanged_ = false;
  bool underMeasured_ = false;  // underUnchanged_ was found since the layer was last drawn
  // The area the last HasDrawingChanged found, while it holds.
  gfx9::RectSet changedArea_;
  bool changedAreaKnown_ = false;
};

// The program's one instance.
CToolkitFrameHooks& GetToolkitFrameHooks();
