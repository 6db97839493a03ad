// The map renderer's members that later work fills: each is constructed empty here so that
// CStageRender holds every member in its place. The comment on each says which work gives it
// its contents. Beside them, the wrapper that lets a test hear the members being constructed
// and destroyed, and the two process-wide byte tables the renderer clears on construction.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "game/map/stage/stage_castle_model.h"
#include "game/map/stage/stage_facility_model.h"
#include "game/map/stage/stage_grid_object.h"
#include "game/map/stage/stage_marker_model.h"
#include "lib/owinsys/app/device_objects.h"

// The model pools, first among the members, come from their own headers: facility models
// (512 slots), castle models (380), marker models (2,048) and grid objects (5,000).

// The ground patches under the towns; filled by the town ground patch work.
class CTownGroundPatches {};
// The terrain grid-cell mesh layer and the map's sprite and marker entries with their batch;
// filled by the map geometry and marker work.
class CGridCellLayer {};
class CMapMarkerOwner {};
class CMapMarkerBatch {};
// Scenery placement and drawing, town walkers, strongpoint pieces and road-works markers, the
// ambient map sound, the bases' town display and the grass; each filled by its own work.
class CMapSceneryPool {};
class CTownWalkers {};
class CStrongpointPieces {};
class CRoadWorksMarkers {};
class CMapAmbientSound {};
class CMapTownDisplay {};
class CMapGrassField {};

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
