// The marker models: small one-part stage objects of 13 kinds that the map's decoration
// presets place cell by cell, each on 2 x 2 spatial cells at a height its level byte gives
// relative to the terrain (128 = on it); and their pool of 2,048 in the map renderer.
#pragma once

#include <array>
#include <cstdint>

#include "game/map/stage/models/stage_object.h"

inline constexpr std::int32_t kMarkerKindCount = 13;
inline constexpr std::int32_t kMarkerPoolCapacity = 2048;
inline constexpr std::int32_t kMarkerModelId = 47;
inline constexpr std::int32_t kMarkerFootprint = 2;
// The level byte of a marker standing on the terrain.
inline constexpr std::uint8_t kMarkerGroundLevel = 128;

class CStageMarkerModel final : public CStagePlacedObject {
 public:
  std::int32_t GetKindCount() const override { return kMarkerKindCount; }
  std::int32_t GetMainModelId(std::int32_t /*variant*/) const override { return kMarkerModelId; }
  // The block centre at the terrain triangle's height + 0.03, raised by (level - 128)
  // height steps, facing its direction.
  void Build(CStageRender* stage) override;
  std::int32_t GetFootprintX() const override { return kMarkerFootprint; }
  std::int32_t GetFootprintZ() const override { return kMarkerFootprint; }
  std::int32_t GetPartCount() const override { return 1; }
  Matrix44* GetPartMatrix(std::int32_t /*part*/) override { return &transform_; }
  const Matrix44* GetPartMatrix(std::int32_t /*part*/) const override { return &transform_; }
  void SetPartMatrix(const Matrix44& matrix, std::int32_t /*part*/) override {
    transform_ = matrix;
  }
  // CopyFrom, then the transform and the level.
  void Assign(const CStageMarkerModel& other);
  std::uint8_t Level() const { return level_; }
  void SetLevel(std::uint8_t level) { level_ = level; }

 private:
  Matrix44 transform_ = IdentityMatrix44();
  std::uint8_t level_ = kMarkerGroundLevel;
};

class CStageMarkerModelPool final : public CStageObjectPoolOf<CStageMarkerModel> {
 public:
  CStageMarkerModelPool() : CStageObjectPoolOf(kMarkerPoolCapacity) {}
  // Nothing while the markers are hidden; otherwise the common culling.
  bool CollectVisible(std::int32_t index, std::int32_t variant,
                      const obgl::S_CAMERA& camera) override;
  std::array<std::int32_t, 2> GetFootprintOfKind(std::int32_t /*kind*/) const override {
    return {kMarkerFootprint, kMarkerFootprint};
  }
  // The stage's marker-model switch: set hides every marker.
  void SetMarkersHidden(bool hidden) { markersHidden_ = hidden; }
  bool MarkersHidden() const { return markersHidden_; }
  // The placement reset: releases the visible list, begins a frame (emptying the deferred
  // list); true.
  bool Reset() { return ReleaseFrame(); }

 private:
  bool markersHidden_ = false;
};
