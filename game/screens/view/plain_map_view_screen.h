// CPlainMapViewScreen (toolkit type 341): the HUD screen that the scenes without strategy
// commands put over the map (scene types 3, 4, 5, 7, 9, 17, 19 and 25): the map with its camera
// and the HUD screen's behaviour, every HUD part hidden, and with the restore flag (scene types
// 3 and 19) the camera where the player left it in the saved options' view state.
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/hud/main_hud_screen.h"

namespace plain_map_view {
inline constexpr std::int32_t kTypeId = 341;
// Every HUD part.
inline constexpr std::uint32_t kAllHudParts = 0xFFFFF;
// A saved view state of a shorter distance holds no camera: the default view at level 5.
inline constexpr float kMinSavedDistance = 1.0f;
inline constexpr std::int32_t kDefaultZoomLevel = 5;
inline constexpr std::int32_t kKeyHookScene = 10;
// The view state's seven values: the target's four, the yaw, the pitch and the distance.
inline constexpr std::size_t kYawValue = 4;
inline constexpr std::size_t kPitchValue = 5;
inline constexpr std::size_t kDistanceValue = 6;
}  // namespace plain_map_view

class CPlainMapViewScreen final : public CMainHudScreen {
 public:
  explicit CPlainMapViewScreen(bool restoreCamera);

  int32_t GetTypeId() const override { return plain_map_view::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == plain_map_view::kTypeId || CMainHudScreen::IsKindOf(id);
  }
  // The HUD screen's, then every HUD part hidden (not in a field battle, nor while the game
  // state holds its start-up), the resume request taken, the zoom-out limited and the
  // information panels hidden.
  void Initialize() override;
  // With the restore flag: the saved view state's camera, or the default view at zoom level 5
  // when it holds none (a game's first view stays over the player's base).
  void ResetCamera() override;
  // With the restore flag: the stage's season brought up to date and the hover target
  // cleared.
  bool OnFirstActivate() override;
  // Only in scene 10 while no field battle is active and the month goes on: the game view's
  // camera keys, then the view marked dirty.
  void HandleCameraKeys(const input_event& event, bool repeat) override;

  bool RestoresCamera() const { return restoreCamera_; }

 private:
  bool restoreCamera_;
};

// The camera's seven values as the saved options keep them.
std::array<float, 7> ViewStateOfCamera(const CMapCameraController& camera);
// The strategy view's camera into the active options' view state (the next save's game
// settings carry it); nothing without a game view.
void StoreStrategyViewSettings();
