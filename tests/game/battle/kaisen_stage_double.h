// A stage that draws a battle otherwise than the recording one: another light direction and
// ambient colour, no refresh, and a pick that always finds a point. A battle fought once with
// it and once with the recording stage must come out the same, since nothing the battle
// reads comes from a stage. It counts the calls it was given.
#pragma once

#include <cstddef>

#include "game/battle/kaisen_stage.h"

class COtherKaisenStage final : public IKaisenStage {
 public:
  void LoadBattleGround(std::int32_t) override { ++calls; }
  void SetBattleSetting(std::int32_t, bool) override { ++calls; }
  void ApplyWeatherAndLighting(std::int32_t, std::int32_t, float) override { ++calls; }
  void UpdateEnvironmentTime() override { ++calls; }
  // Whatever it is told, it lights from low in the west with a warm ambient.
  void SetLightDirection(float, float, float) override { ++calls; }
  void SetAmbientColour(float, float, float) override { ++calls; }
  Vector4 LightDirection() const override { return {-0.9f, -0.2f, 0.1f, 0.0f}; }
  Vector4 AmbientColour() const override { return {0.9f, 0.6f, 0.3f, 1.0f}; }
  void SetPostEffect(float) override { ++calls; }
  // Never refreshes.
  void RaiseRefresh() override { ++calls; }
  void SetPlacedObjectShown(std::int32_t, bool) override { ++calls; }
  void MovePlacedObject(std::int32_t, const Vector4&, float) override { ++calls; }
  void SetPlacedObjectTint(std::int32_t, const Vector4*) override { ++calls; }
  void RefreshPlacedObjects() override { ++calls; }
  bool PickMouseWorldPoint(Vector4* world) override {
    ++calls;
    *world = {300.0f, 25.0f, 300.0f, 1.0f};
    return true;
  }
  void SampleCameraHeights() override { ++calls; }

  std::size_t calls = 0;
};
