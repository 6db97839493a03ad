// The motion matrices of the soldier figures' animations: 44 tables sampled from the motion
// files of the resource archives at each table's frame rate and scaled for the level that
// shows them, each with twelve copies turned about the vertical axis in steps of 30 degrees.
//
// Motion file: int32 count, then count 4x4 float matrices (64 bytes each, row order),
// sampled at 60 per second.
#pragma once

#include "engine/core/memory_allocator.h"
#include "engine/math/matrix_builders.h"
#include "game/core/pooled_containers.h"
#include "game/units/presentation/resource_file_source.h"

#include <array>
#include <cstdint>

inline constexpr int kFigureMotionCount = 44;
inline constexpr int kFigureMotionRotations = 12;
// Levels of the mask: bit 0 the strategy map, bit 1 the battle.
inline constexpr std::uint32_t kFigureMotionMapLevel = 1;
inline constexpr std::uint32_t kFigureMotionBattleLevel = 2;

struct FigureMotionDescriptor {
  std::uint32_t levels;
  std::int32_t frameRate;
  std::int32_t flag;  // kept for the tables' users
  std::uint32_t fileId;
};

// The descriptor of motion k (0..43).
const FigureMotionDescriptor& FigureMotionDescriptorOf(int k);

class CFigureMotionTables {
 public:
  CFigureMotionTables() = default;
  CFigureMotionTables(const CFigureMotionTables&) = delete;
  CFigureMotionTables& operator=(const CFigureMotionTables&) = delete;
  ~CFigureMotionTables() { Release(); }

  // Loads the motions whose levels share a bit with `levels`, keeping the last matrix of
  // every group of 60 / rate records, scaled by (scale, scale, scale, 1), and builds their
  // turned copies. False when a file cannot be had, is too short for its count, or a table
  // cannot be taken from the allocator.
  bool Init(obgl::IMemoryAllocator* allocator, std::uint32_t levels, float scale,
            IResourceFileSource& files = ArchiveResourceFiles());
  void Release();

  // The matrix to draw of motion k at time t of period T: the last one with `last`; else t
  // wrapped into the period (loop) or held at its end, index trunc(count x t / T). Null for
  // an empty or unknown table.
  const Matrix44* FrameAt(int k, float t, float period, bool loop, bool last);
  const Matrix44* RotatedFrameAt(int k, int rotation, float t, float period, bool loop, bool last);

  std::uint32_t FrameCount(int k) const;

 private:
  bool LoadMotion(int k, obgl::IMemoryAllocator* allocator, float scale,
                  IResourceFileSource& files);
  bool BuildRotations(int k, obgl::IMemoryAllocator* allocator);
  static const Matrix44* FrameOf(FixedArray<Matrix44>& table, float t, float period, bool loop,
                                 bool last);

  std::array<FixedArray<Matrix44>, kFigureMotionCount> motions_{};
  std::array<std::array<FixedArray<Matrix44>, kFigureMotionRotations>, kFigureMotionCount>
      rotated_{};
};
