// CEditKaidouDlg: the in-game edit of the road network. It lies over the live strategy map
// (every input goes on to the map view first, so the map scrolls, zooms and points under
// it); a click on a road raises its working level by one, back to 0 past its maximum, and
// the two "All Roads" buttons raise or lower every road at once. OK writes the working
// levels through the working copy's commit (KaidouEditValues), which ends the road orders
// on changed roads and tells the road layer; Cancel asks first when something changed.
// CEditKaidouPickPanel is the map panel that marks the network's nodes and turns the road
// under the pointer into edits.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/command/edit/kaidou_edit_values.h"
#include "game/screens/map_input_forwarding.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/controls/layout_records.h"
#include "game/ui/dialogs/fade_dialog_base.h"

class CEditKaidouDlg;
class CKaidou;
class framed_text_widget;
class image_button;

namespace edit_kaidou {
inline constexpr std::int32_t kTypeId = 449;
// Buttons (their ids).
inline constexpr std::int32_t kRaiseAll = 0;
inline constexpr std::int32_t kLowerAll = 1;
inline constexpr std::int32_t kOk = 2;
inline constexpr std::int32_t kCancel = 3;
inline constexpr std::int32_t kButtonCount = 4;
inline constexpr std::int32_t kCaptionMsg = 17761;
inline constexpr std::int32_t kCancelQuestionMsg = 17767;
inline constexpr std::int32_t kClickSound = 61;
inline constexpr std::int32_t kCancelSound = 37;
inline constexpr std::int32_t kHoverSound = 57;
inline constexpr std::int32_t kRoadCursor = 0;
inline constexpr std::int32_t kIdleCursor = 14;
inline constexpr std::int32_t kTopBarState = 6;
inline constexpr std::int32_t kCameraMoveMs = 500;
// The edit view: zoom 2 over a clan of one main castle, else 3, looking down at 76 degrees.
inline constexpr std::int32_t kNearZoom = 2;
inline constexpr std::int32_t kFarZoom = 3;
inline constexpr float kCameraPitch = 1.32645f;
}  // namespace edit_kaidou

class CEditKaidouPickPanel final : public CGameViewSubPanel {
 public:
  explicit CEditKaidouPickPanel(CEditKaidouDlg& owner) : owner_(owner) {}

  // Marks the road network's nodes, then tracks the road under the pointer (kept while the
  // pointer is over the dialog's buttons) and the cursor.
  void Refresh() override;
  // A marker over every node with a shown road, in the map's figure list; the number added.
  std::int32_t DrawNodeMarkers() const;
  void OnLButtonUp(const input_event&) override { OnMapClick(); }
  void OnRButtonUp(const input_event&) override { OnMapRightClick(); }

  void OnMapClick();
  void OnMapRightClick();
  CKaidou* GetHovered() const { return hovered_; }
  void ClearHovered() { hovered_ = nullptr; }

 private:
  CEditKaidouDlg& owner_;
  CKaidou* hovered_ = nullptr;
  bool pointerBusy_ = false;
};

class CEditKaidouDlg final : public CMapInputForwardingDlg<fade_dialog_base> {
 public:
  CEditKaidouDlg();
  ~CEditKaidouDlg() override;

  std::int32_t GetTypeId() const override { return edit_kaidou::kTypeId; }
  bool IsKindOf(std::int32_t id) const override {
    return id == edit_kaidou::kTypeId || fade_dialog_base::IsKindOf(id);
  }
  void Initialize() override;
  void Finalize() override;
  // The map view's frame, then the dialog's.
  void Update() override;
  // Over the map the pick panel decides (a cancel while option 43 allows it).
  void OnRButtonUp(const input_event& event) override;

  virtual void OnButtonClick(widget* button);
  virtual void OnButtonEnter(widget* button);
  virtual void OnButtonLeave(widget* button);

  bool IsChanged() const { return values_.IsChanged(); }
  void Commit();
  void CancelWithConfirm();
  // The road a click on the map edits (its working level one up) and the OK state.
  void CycleRoad(CKaidou* road);

  // The dialog open now, or null.
  static CEditKaidouDlg* GetOpen();

  // Where the pick panel reads the road under the pointer and whether the map's pointer is
  // busy (a drag); by default the current game view's hover tracker.
  std::function<CKaidou*()> pointedRoad;
  std::function<bool()> pointerBusy;

  const KaidouEditValues& Values() const { return values_; }
  image_button* GetButton(std::int32_t id) const { return buttons_[std::size_t(id)]; }
  CEditKaidouPickPanel* GetPickPanel() const { return pick_.get(); }
  bool IsHoverSuppressed() const { return hoverSuppressed_; }
  bool IsCameraMoved() const { return cameraMoved_; }
  // The zoom level the edit view went to (-1 before).
  std::int32_t GetCameraZoom() const { return cameraZoom_; }

 private:
  void EnterMapCamera();
  void LeaveMapCamera();
  void RefreshOk();
  void ShowWorkingGrades();
  bool IsOnMap() const override { return pick_ != nullptr; }

  KaidouEditValues values_;
  // The road markers' view of the working levels (entry 29 + road id), kept with each edit.
  std::vector<std::int32_t> markerGrades_;
  std::unique_ptr<CEditKaidouPickPanel> pick_;
  CGameViewSubPanel* previousPanel_ = nullptr;
  std::uint32_t previousSelectionFlags_ = 0;
  bool hoverSuppressed_ = false;
  widget* frame_ = nullptr;
  std::array<image_button*, edit_kaidou::kButtonCount> buttons_{};
  framed_text_widget* caption_ = nullptr;
  bool cameraMoved_ = false;
  std::int32_t cameraZoom_ = -1;
};

// The data edit dialogs' frames: a container at the rectangle with the frame picture filling
// it (the picture itself takes no part in hit tests, the container hands on to its
// children).
widget* MakeDataEditFrame(widget* parent, std::int32_t image, const layout_rect& rect);

// Runs the road edit modally; 1 when it applied a change.
std::int32_t RunEditKaidou();
