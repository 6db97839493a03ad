// The stage's side of the field battle: CStageKaisenStage shows what the battle's ground
// (CKaisenField) holds on the renderer that draws the strategy map. Placement switches the
// renderer to the battle ground (SetupFieldBattle) and the end of the battle switches it
// back (ResetToMap); weather and lighting select the stage's environment entry and apply it;
// the placed objects the battle hides, moves or tints are the scenery pool's elements that
// stand where the field's table put them; the pointer's pick casts the stage's ray through
// the mouse onto the ground it shows. Nothing read here goes back into the battle: the
// simulation keeps its own ground, so a battle is the same whether the stage shows it or
// not. While no stage renderer exists (a headless game) it answers as the recording stage:
// nothing is shown and no point is ever under the pointer.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/battle/kaisen_stage.h"

class CStageRender;

class CStageKaisenStage final : public IKaisenStage {
 public:
  // The battle settings: the first is the stage's field-battle mode.
  static constexpr std::int32_t kBattleSettings = 3;

  // Over the renderer given, or, with none, the stage root's once it is built.
  explicit CStageKaisenStage(CStageRender* stage = nullptr) : fixed_(stage) {}

  // The renderer takes battle ground `battleType` with every layout group the field keeps
  // and the castle of the battle's base, then pairs the field's placed objects with the
  // scenery elements standing at their places.
  void LoadBattleGround(std::int32_t battleType) override;
  // Setting 0 on: the post effect's battle mode. Off while the renderer shows a battle: the
  // post effect leaves it and the renderer goes back to the strategy map.
  void SetBattleSetting(std::int32_t index, bool on) override;
  // The lighting id is the environment kind: it becomes the stage's key and its entry of the
  // current season is selected, cross-faded over `transition`.
  void ApplyWeatherAndLighting(std::int32_t lightingId, std::int32_t weather,
                               float transition) override;
  // The eleven environment apply steps with the selected entry.
  void UpdateEnvironmentTime() override;
  void SetLightDirection(float x, float y, float z) override;
  void SetAmbientColour(float r, float g, float b) override;
  Vector4 LightDirection() const override { return light_; }
  Vector4 AmbientColour() const override { return ambient_; }
  // The post effect's battle radial blend.
  void SetPostEffect(float value) override;
  // The models near the camera are chosen again.
  void RaiseRefresh() override;
  void SetPlacedObjectShown(std::int32_t index, bool shown) override;
  void MovePlacedObject(std::int32_t index, const Vector4& world, float rotation) override;
  void SetPlacedObjectTint(std::int32_t index, const Vector4* tint) override;
  void RefreshPlacedObjects() override;
  // The ground under the mouse on the stage's current view; false off the ground or the
  // viewport.
  bool PickMouseWorldPoint(Vector4* world) override;
  // The camera's height grid takes the field's surface.
  void SampleCameraHeights() override;

  bool BattleSetting(std::int32_t index) const;
  std::int32_t Weather() const { return weather_; }
  // The scenery element of a placed object; -1 when none stands at its place.
  std::int32_t ElementOf(std::int32_t index) const;

 private:
  // The renderer answered over: the fixed one, else the stage root's when it is built.
  CStageRender* Stage() const;

  CStageRender* fixed_ = nullptr;
  std::array<bool, kBattleSettings> settings_{};
  std::int32_t weather_ = 0;
  Vector4 light_{0.0f, -1.0f, 0.0f, 0.0f};
  Vector4 ambient_{0.5f, 0.5f, 0.5f, 1.0f};
  // The scenery element of each placed object of the field's table, by its index.
  std::vector<std::int32_t> elements_;
};

// The field battle's stage of the program and the headless runner, over the stage root's
// renderer (the seam table installs it).
CStageKaisenStage& GetLiveKaisenStage();
// Puts a stage's side over a given renderer in as the field battle's stage (a test's own
// renderer); Remove gives the one before back. Installing again replaces it.
void InstallStageKaisenStage(CStageRender& stage);
void RemoveStageKaisenStage();
bool IsStageKaisenStageInstalled();
