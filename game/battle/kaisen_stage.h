// What a field battle asks of whatever draws it: the battle ground shown by the renderer,
// the battle settings, weather and lighting, the post effect, the refresh of the placed
// objects' display and the pointer's pick. Every call only shows; nothing the simulation
// reads comes back from it (the battle's heights, placed objects, unit scale and weather
// are CKaisenField's). Headless, and until a screen installs its own, the recording stage
// answers: it keeps every call in order for tests to read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math/matrix_builders.h"

class IKaisenStage {
 public:
  virtual ~IKaisenStage() = default;

  // Shows the ground of battle type 0..4.
  virtual void LoadBattleGround(std::int32_t battleType) = 0;
  // The three battle settings (index 0..2) switched on at placement; the first goes off at
  // the end.
  virtual void SetBattleSetting(std::int32_t index, bool on) = 0;
  // Applies a lighting id and a weather state to the map, the stage and the environment
  // time, blending over `transition`.
  virtual void ApplyWeatherAndLighting(std::int32_t lightingId, std::int32_t weather,
                                       float transition) = 0;
  virtual void UpdateEnvironmentTime() = 0;
  virtual void SetLightDirection(float x, float y, float z) = 0;
  virtual void SetAmbientColour(float r, float g, float b) = 0;
  // What the view tints its figures with: the stage's light direction and ambient colour.
  virtual Vector4 LightDirection() const = 0;
  virtual Vector4 AmbientColour() const = 0;
  virtual void SetPostEffect(float value) = 0;
  // Raised when the structures or the scenery changed.
  virtual void RaiseRefresh() = 0;
  // The display of placed object `index` (CKaisenField's table).
  virtual void SetPlacedObjectShown(std::int32_t index, bool shown) = 0;
  virtual void MovePlacedObject(std::int32_t index, const Vector4& world, float rotation) = 0;
  // The colour a placed object is drawn with (null: its own), kept by the caller.
  virtual void SetPlacedObjectTint(std::int32_t index, const Vector4* tint) = 0;
  virtual void RefreshPlacedObjects() = 0;
  // The world point under the pointer when it lies on the battle ground.
  virtual bool PickMouseWorldPoint(Vector4* world) = 0;
  // The battle camera's height table samples the shown ground.
  virtual void SampleCameraHeights() = 0;
};

enum class KaisenStageCall : std::uint8_t {
  kLoadBattleGround,
  kSetBattleSetting,
  kApplyWeatherAndLighting,
  kUpdateEnvironmentTime,
  kSetLightDirection,
  kSetAmbientColour,
  kSetPostEffect,
  kRaiseRefresh,
  kSetPlacedObjectShown,
  kMovePlacedObject,
  kSetPlacedObjectTint,
  kRefreshPlacedObjects,
  kPickMouseWorldPoint,
  kSampleCameraHeights,
};

// One recorded call: its integer arguments in a and b (a bool as 0 or 1), its float
// arguments in v (a moved object's rotation in v.w).
struct KaisenStageRecord {
  KaisenStageCall call;
  std::int32_t a = 0;
  std::int32_t b = 0;
  Vector4 v{};
};

class CRecordingKaisenStage : public IKaisenStage {
 public:
  void LoadBattleGround(std::int32_t battleType) override;
  void SetBattleSetting(std::int32_t index, bool on) override;
  void ApplyWeatherAndLighting(std::int32_t lightingId, std::int32_t weather,
                               float transition) override;
  void UpdateEnvironmentTime() override;
  void SetLightDirection(float x, float y, float z) override;
  void SetAmbientColour(float r, float g, float b) override;
  // The last values set; straight down and mid grey before any.
  Vector4 LightDirection() const override { return light_; }
  Vector4 AmbientColour() const override { return ambient_; }
  void SetPostEffect(float value) override;
  void RaiseRefresh() override;
  void SetPlacedObjectShown(std::int32_t index, bool shown) override;
  void MovePlacedObject(std::int32_t index, const Vector4& world, float rotation) override;
  // Recorded with the tint's colour (zeros for none).
  void SetPlacedObjectTint(std::int32_t index, const Vector4* tint) override;
  void RefreshPlacedObjects() override;
  // Recorded; no point is ever under the pointer.
  bool PickMouseWorldPoint(Vector4* world) override;
  void SampleCameraHeights() override;

  const std::vector<KaisenStageRecord>& Calls() const { return calls_; }
  std::size_t Count(KaisenStageCall call) const;
  void Clear() { calls_.clear(); }

 private:
  void Record(KaisenStageCall call, std::int32_t a = 0, std::int32_t b = 0, Vector4 v = {});

  std::vector<KaisenStageRecord> calls_;
  Vector4 light_{0.0f, -1.0f, 0.0f, 0.0f};
  Vector4 ambient_{0.5f, 0.5f, 0.5f, 1.0f};
};

// The installed stage: a process-wide recording one until SetKaisenStage installs another.
IKaisenStage& GetKaisenStage();
// Installs `stage` and returns the one installed before (null for the default); null
// installs the default again.
IKaisenStage* SetKaisenStage(IKaisenStage* stage);
// The default recording stage, whether or not it is installed.
CRecordingKaisenStage& DefaultKaisenStage();
