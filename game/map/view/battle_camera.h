// CKaisenCameraController: the camera of the field battle. A map camera with four zoom
// levels, a close-up mode on row 1 of the zoom-distance table with its own pitch band,
// bounds and view tables, a follow point the target glides toward, and a screen-effect
// countdown. The field-battle scene enters and leaves the close-up and sets the follow point
// to the unit the player watches.
#pragma once

#include <cstdint>

#include "game/map/view/map_camera.h"

class CKaisenCameraController : public CMapCameraController {
 public:
  CKaisenCameraController();

  // Unlike the map camera's, a direct change does not end a running move, and the effect
  // countdown runs down by the frame's milliseconds.
  bool Update(obgl::CCamera& camera) override;
  std::int32_t GetZoomLevelCount() const override { return 4; }
  // Saves the view (once: a second call keeps the first save) and switches to the close-up
  // row at distance 128 with its pitch band and the 200..440 bounds.
  void EnterCloseUp() override;
  // Restores the view saved on entering.
  void LeaveCloseUp() override;
  std::int32_t GetZoomRow() const override { return closeUp_ ? 1 : 0; }
  // Once per frame: glides the target toward the follow point, closing 8 x (1, 1, 2 or 4 by
  // the follow-speed option) of the remaining distance per second.
  virtual void UpdateFollow();

  // The continuous zoom level of a distance on the current row: 0 at level 0's distance, -1
  // at distance 0, the last level at or beyond its distance.
  float GetZoomLevelFraction(float distance) const;
  float GetZoomLevelFractionNow() const {
    return GetZoomLevelFraction(static_cast<float>(state_.distance));
  }

  bool IsCloseUp() const { return closeUp_; }
  void SetFollowPoint(const Vector4& point) { followPoint_ = point; }
  const Vector4& GetFollowPoint() const { return followPoint_; }
  void SetFollowActive(bool active) { followActive_ = active ? 1 : 0; }
  bool IsFollowActive() const { return followActive_ != 0; }
  // Milliseconds of a screen effect left; the battle hands countdown / 300 to the stage.
  void SetEffectCountdown(std::int32_t ms) { effectCountdown_ = ms; }
  std::int32_t GetEffectCountdown() const { return effectCountdown_; }

 private:
  bool closeUp_ = false;
  std::int32_t effectCountdown_ = 0;
  std::int32_t followActive_ = 0;
  Vector4 followPoint_{0.0f, 0.0f, 0.0f, 1.0f};
  std::uint32_t lastFollowTime_ = 0;
};
