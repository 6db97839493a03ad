// Stand-ins for the stage root's members whose subsystems are built later: the map effect
// manager, the post-effect chain, the cloud-shadow pattern, the sun
// flare, the field battle's map-object store and the map's placed-object store. Each one
// succeeds, records its calls in order and can be told to fail one operation, so the stage's
// start-up and teardown can be driven through every branch.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/camera.h"
#include "game/map/stage/stage_env_table.h"
#include "lib/owinsys/app/device_objects.h"

namespace obgl {
class CDX9GraphicsDevice;
}

// The call record of one stand-in.
class CStageSeamLog {
 public:
  const std::vector<std::string>& Calls() const { return calls_; }
  size_t CountOf(std::string_view call) const;
  void ClearCalls() { calls_.clear(); }
  // The named operation fails from now on (an empty name: none fails).
  void SetFailing(std::string_view call) { failing_ = call; }

 protected:
  // Records the call and answers whether it is to fail.
  bool Record(std::string_view call);

 private:
  std::vector<std::string> calls_;
  std::string failing_;
};

// The map effect manager: initialised once by the stage's start-up, released by its teardown.
class CMapEffectManager : public CStageSeamLog {
 public:
  bool IsInitialized() const { return initialized_; }
  // 0, or -1 when told to fail ("Initialize").
  int32_t Initialize();
  void Release();
  // A started effect's handle (> 0), stopped by handle.
  int32_t StartEffect(int32_t kind);
  void StopEffect(int32_t handle);

 private:
  bool initialized_ = false;
  int32_t nextHandle_ = 1;
};

// The post-effect chain: a device resource, begun every frame with the stage camera.
class CStagePostEffect : public CStageSeamLog, public IDeviceObject {
 public:
  // "BeginFrame"; false when told to fail.
  bool BeginFrame(obgl::CDX9GraphicsDevice* device, const obgl::S_CAMERA& camera,
                  uint32_t clearMask, float depth, uint32_t stencil);
  void SetCaptureMode(int32_t mode);
  int32_t CaptureMode() const { return captureMode_; }
  S_STAGE_TONE_MAPPING& ToneMapping() { return toneMapping_; }
  S_STAGE_COLOUR_GRADING& ColourGrading() { return colourGrading_; }
  // The environment's extra record; kept only as the call.
  void SetEnvironmentExtra(const S_STAGE_ENV_EXTRA& record);
  const obgl::S_CAMERA& LastCamera() const { return lastCamera_; }

  gfx9::HRESULT CreateDeviceObjects() override;
  gfx9::HRESULT RestoreDeviceObjects() override;
  gfx9::HRESULT InvalidateDeviceObjects() override;
  gfx9::HRESULT DeleteDeviceObjects() override;

 private:
  int32_t captureMode_ = 0;
  S_STAGE_TONE_MAPPING toneMapping_{};
  S_STAGE_COLOUR_GRADING colourGrading_{};
  obgl::S_CAMERA lastCamera_{};
};

// The cloud-shadow pattern projected onto the map: four preset parameters and a pulse range.
class CStagePattern : public CStageSeamLog {
 public:
  void Initialize();
  void SetPulseRange(float low, float high);
  void SetPreset(float a, float b, float c, float d);
  void ReleaseTexture();
  // The frame's step of the moving pattern.
  void Update();
  const float* Preset() const { return preset_; }
  float PulseLow() const { return pulse_[0]; }
  float PulseHigh() const { return pulse_[1]; }

 private:
  float preset_[4] = {};
  float pulse_[2] = {};
};

// The sun flare drawn at the end of the frame.
class CSunFlare : public CStageSeamLog {
 public:
  void Initialize();
  void Release();
  void Update();
  void Draw(obgl::CDX9GraphicsDevice* device);
};

// The field battle's map-object store: a 0x340000-byte allocator taken once for the process.
class CBattleMapStore : public CStageSeamLog {
 public:
  static constexpr size_t kArenaBytes = 0x340000;
  // False when told to fail ("Initialize").
  bool Initialize();
  void ReleaseObjects();
  void Teardown();
  // The shadow preparation's casters.
  void RegisterShadowCasters();
  bool IsReady() const { return ready_; }

 private:
  bool ready_ = false;
};

// The map's placed-object store: a 0x40000-byte allocator and 256 object slots.
class CPlacedObjectStore : public CStageSeamLog {
 public:
  static constexpr size_t kArenaBytes = 0x40000;
  static constexpr int32_t kSlots = 256;
  bool Initialize();
  void Release();
  // The frame's three object groups (0..2): prepared, then drawn; group 0 also casts shadows.
  void PrepareGroup(int32_t group);
  void DrawGroup(int32_t group);
  void DrawShadowCasters(int32_t group);
  bool IsReady() const { return ready_; }

 private:
  bool ready_ = false;
};

// The renderer's members the stage root drives: its start preparation, the initialisation of
// its members, its device-resource registration, its layers' release and its frame
// contributions.
class CStageRenderMembers : public CStageSeamLog, public IDeviceObject {
 public:
  void Prepare();
  // False when told to fail ("InitMembers").
  bool InitMembers();
  void ReleaseLayers();
  // One of the renderer's contributions to the frame, named by the frame ("Draw:<part>").
  void Draw(std::string_view part);

  gfx9::HRESULT CreateDeviceObjects() override;
  gfx9::HRESULT RestoreDeviceObjects() override;
  gfx9::HRESULT InvalidateDeviceObjects() override;
  gfx9::HRESULT DeleteDeviceObjects() override;
};
