// CKaisenBannerDlg: the field battle's banner, a picture over the screen that zooms in, holds
// and fades out: kind 0 when a battle starts, kind 1 when side 0 won it and kind 2 when it
// was lost. While it runs the HUD's status bar and battle mini map and the battle's marker
// overlay are hidden; they show again when it ends. CKaisenBannerWidget is the picture with
// its steps.
#pragma once

#include <array>
#include <cstdint>

#include "game/ui/controls/transition_widget.h"
#include "game/ui/dialogs/message_box.h"

class battle_marker_layer;
class picture_widget;

namespace kaisen_banner {
inline constexpr std::int32_t kWidgetTypeId = 34;
inline constexpr std::int32_t kDialogTypeId = 37;
inline constexpr std::int32_t kStartKind = 0;
// The picture of each kind and its size, centred on the screen.
inline constexpr std::array<std::int32_t, 3> kPictures = {32253, 32254, 32252};
inline constexpr CSize kStartSize{752, 232};
inline constexpr CSize kEndSize{635, 314};
// The steps: zoom in from 3.0 (250 ms); hold 1,250 ms, the start's zoom going on to 2.0 and
// fading (725 ms); fade out (500 ms); finished.
inline constexpr float kZoomInFrom = 3.0f;
inline constexpr std::int32_t kZoomInMs = 250;
inline constexpr float kZoomOnTo = 2.0f;
inline constexpr std::int32_t kZoomOnMs = 725;
inline constexpr std::int32_t kHoldMs = 1250;
inline constexpr std::int32_t kFadeOutMs = 500;
inline constexpr std::int32_t kFinished = 3;
// The hold: a timed transition that changes nothing on the screen.
inline constexpr std::int32_t kHoldKind = 1;
}  // namespace kaisen_banner

class CKaisenBannerWidget final : public transition_widget {
 public:
  CKaisenBannerWidget(widget* parent, std::int32_t kind);

  std::int32_t GetTypeId() const override { return kaisen_banner::kWidgetTypeId; }
  bool IsKindOf(std::int32_t id) const override {
    return id == kaisen_banner::kWidgetTypeId || transition_widget::IsKindOf(id);
  }
  void Initialize() override;
  // The toolkit's transitions first, then the next step once none runs.
  void Update() override;

  std::int32_t Kind() const { return kind_; }
  std::int32_t Step() const { return step_; }
  std::int32_t PictureId() const;
  picture_widget* Picture() const { return picture_; }
  transition_widget* Zoom() const { return zoom_; }

 private:
  std::int32_t kind_;
  std::int32_t step_ = 0;
  picture_widget* picture_ = nullptr;
  transition_widget* zoom_ = nullptr;
};

class CKaisenBannerDlg final : public message_box {
 public:
  // The marker overlay may be null (a battle without one).
  explicit CKaisenBannerDlg(std::int32_t kind, battle_marker_layer* overlay = nullptr);

  std::int32_t GetTypeId() const override { return kaisen_banner::kDialogTypeId; }
  bool IsKindOf(std::int32_t id) const override {
    return id == kaisen_banner::kDialogTypeId || message_box::IsKindOf(id);
  }
  // The banner widget; the HUD's parts and the overlay hidden.
  void Initialize() override;
  // Ends once the banner has finished.
  void Update() override;
  // The HUD's parts and the overlay shown again.
  void Finalize() override;

  CKaisenBannerWidget* Banner() const { return banner_; }

 private:
  void ShowBattleParts(bool show);

  std::int32_t kind_;
  battle_marker_layer* overlay_;
  CKaisenBannerWidget* banner_ = nullptr;
  // The parts the banner hid, to show again.
  std::array<widget*, 2> hidden_{};
  bool overlayHidden_ = false;
};
