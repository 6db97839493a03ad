// The map renderer's members that later work fills: each is constructed empty here so that
// CStageRender holds every member in its place. The comment on each says which work gives it
// its contents. Beside them, the wrapper that lets a test hear the members being constructed
// and destroyed, and the two process-wide byte tables the renderer clears on construction.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "game/map/render/map_ambient_sound.h"
#include "game/map/render/map_grass_field.h"
#include "game/map/render/map_scenery_pool.h"
#include "game/map/render/map_town_display.h"
#include "game/map/render/strongpoint_markers.h"
#include "game/map/render/town_ground_patches.h"
#include "game/map/render/town_walkers.h"
#include "game/map/stage/models/stage_castle_model.h"
#include "game/map/stage/models/stage_facility_model.h"
#include "game/map/stage/models/stage_grid_object.h"
#include "game/map/stage/models/stage_marker_model.h"
#include "lib/owinsys/app/device_objects.h"

// The model pools, first among the members, come from their own headers: facility models
// (512 slots), castle models (380), marker models (2,048) and grid objects (5,000).

class CStageMaterialSet;
class CStageRoot;
class CTerrainHeightField;

// An empty rectangle of blocks (left, top, right, bottom), as the overlay builds take it.
struct StageBlockRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

// The map's overlay of sprite and marker entries and their batch; filled by the marker work.
class CMapMarkerOwner {
 public:
  bool Build(const StageBlockRect&) { return true; }
  void Draw() {}
  void Release() {}
  gfx9::HRESULT CreateDeviceObjects() { return 0; }
  gfx9::HRESULT RestoreDeviceObjects() { return 0; }
  gfx9::HRESULT InvalidateDeviceObjects() { return 0; }
  gfx9::HRESULT DeleteDeviceObjects() { return 0; }
};
class CMapMarkerBatch {
 public:
  bool Build(const StageBlockRect&) { return true; }
  void Update() {}
  void Draw() {}
  void Release() {}
};
// The army units shown on the map. The frame's update (the time since the last one) and the
// render pass with the stage camera go through the field-battle scene to the manager that
// owns the map once the scene is up (the army-unit display, MapObjectDisplay, while no
// battle runs); the queries read that display: the rectangle and presence of a unit's marker, the
// clear that makes the next pass decide every unit's visibility afresh and the rebuild that places
// every marker anew from its unit. Each operation also counts its calls so that callers can be
// checked.
struct MapUnitRect {
  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
};
namespace obgl {
class CScene;
struct S_CAMERA;
}  // namespace obgl
class CMapUnitDisplay {
 public:
  struct Calls {
    std::int32_t build = 0;
    std::int32_t update = 0;
    std::int32_t refresh = 0;
    std::int32_t clear = 0;
    std::int32_t rebuild = 0;
    std::int32_t release = 0;
    std::int32_t render = 0;
  };
  void Build() { ++calls_.build; }
  // The active manager's per-frame update with the time since the previous frame.
  void Update();
  void Refresh(std::int32_t) { ++calls_.refresh; }
  // The active manager's render pass between the battle resources' frame start and their
  // drawing with the scene's shaders (nothing is drawn without a scene), then the number
  // popups drawn and advanced.
  void Render(const obgl::S_CAMERA& camera, obgl::CScene* scene);
  // ClearUnitDisplay: every marker hidden until the next render pass decides again.
  void Clear();
  // RebuildUnitOverlays: every marker placed anew from its unit.
  void Rebuild(std::int32_t);
  void Release() { ++calls_.release; }
  // The unit (by id) has a marker that is shown and not culled.
  bool HasUnit(std::int32_t unit) const;
  // The level of detail of the unit's marker (0 without one).
  std::int32_t Value(std::int32_t unit) const;
  // The world rectangle (x, z) of the unit's marker: its position +- its radius.
  MapUnitRect Rect(std::int32_t unit) const;
  const Calls& CallCounts() const { return calls_; }
  std::int32_t UpdateCount() const { return calls_.update; }
  std::int32_t RefreshCount() const { return calls_.refresh; }
  // The units whose rectangles were asked for, in order.
  const std::vector<std::int32_t>& RectQueries() const { return rectQueries_; }

 private:
  Calls calls_;
  mutable std::vector<std::int32_t> rectQueries_;
  std::uint64_t lastTick_ = 0;
  bool ticking_ = false;
};

// The field battle's scene as the renderer drives it: the terrain height scale and a reset;
// answered by the field-battle work.
class CBattleSceneLink {
 public:
  void ApplyHeightScale(std::int32_t) {}
  void Reset() {}
};

// The map-object effects placed per terrain; answered by the map-object effect work.
class CEffectInstanceMap {
 public:
  void Refresh() {}
  void Clear() {}
  void Draw() {}
};

// Where the renderer's build reads archive files.
class IStageFileSource {
 public:
  virtual ~IStageFileSource() = default;
  // The file's bytes, valid until the next read; empty when it cannot be read.
  virtual std::span<const std::uint8_t> Read(std::uint32_t fileId) = 0;
};
// The resource archives.
class CArchiveStageFileSource final : public IStageFileSource {
 public:
  std::span<const std::uint8_t> Read(std::uint32_t fileId) override;
};

// Hears the renderer's build steps by name ("member.Operation"; "file:<id>" for each archive
// request) and may refuse an allocation (a test of the build's failure path).
class IStageBuildObserver {
 public:
  virtual ~IStageBuildObserver() = default;
  virtual void Step(std::string_view step) = 0;
  // True makes the named allocation fail ("mainBlockStates", "secondBlockStates").
  virtual bool FailAllocation(std::string_view /*what*/) { return false; }
};

// A stage device resource of the renderer whose two sizes follow the shader path: 1,280 and
// 512 with it, 1,024 and 256 without. Its device work belongs to the renderer build.
class CStageRenderModule final : public IDeviceObject {
 public:
  explicit CStageRenderModule(bool shaderPath)
      : sizeA_(shaderPath ? 1280 : 1024), sizeB_(shaderPath ? 512 : 256) {}
  std::int32_t SizeA() const { return sizeA_; }
  std::int32_t SizeB() const { return sizeB_; }
  gfx9::HRESULT CreateDeviceObjects() override { return 0; }
  gfx9::HRESULT RestoreDeviceObjects() override { return 0; }
  gfx9::HRESULT InvalidateDeviceObjects() override { return 0; }
  gfx9::HRESULT DeleteDeviceObjects() override { return 0; }

 private:
  std::int32_t sizeA_;
  std::int32_t sizeB_;
};

// Hears each member of the renderer by name right after it is constructed and right before
// it is destroyed.
class IStageMemberObserver {
 public:
  virtual ~IStageMemberObserver() = default;
  virtual void Constructed(std::string_view member) = 0;
  virtual void Destroyed(std::string_view member) = 0;
};

// A renderer member with its name. The value is constructed before the observer hears of it;
// an observer that throws unwinds the members built so far in reverse order.
template <class T>
class StageMember {
 public:
  template <class... Args>
  StageMember(IStageMemberObserver* observer, const char* name, Args&&... args)
      : value_(static_cast<Args&&>(args)...), observer_(observer), name_(name) {
    if (observer_ != nullptr) observer_->Constructed(name_);
  }
  ~StageMember() {
    if (observer_ != nullptr) observer_->Destroyed(name_);
  }
  StageMember(const StageMember&) = delete;
  StageMember& operator=(const StageMember&) = delete;

  T& operator*() { return value_; }
  const T& operator*() const { return value_; }
  T* operator->() { return &value_; }
  const T* operator->() const { return &value_; }

 private:
  T value_;
  IStageMemberObserver* observer_;
  const char* name_;
};

// The two byte tables the renderer's operations share program-wide (144 and 27 entries),
// cleared by every renderer construction.
std::array<std::uint8_t, 144>& StageRenderByteTableA();
std::array<std::uint8_t, 27>& StageRenderByteTableB();
