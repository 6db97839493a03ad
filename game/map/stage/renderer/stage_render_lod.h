// The sizes of the map renderer's level-of-detail pass and what it asks of the game around it
// without depending on the screens: the game view's camera controller (while a game-view
// screen exists) and the map region under a point. The game view answers the query; until one
// is given the renderer runs as if no game-view screen existed. Beside it the observer that
// hears every block the pass hands to or takes from a mesh member of the renderer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class CMapCameraController;
namespace obgl {
class CCamera;
}

// Levels 0..5 are drawn; 7 is a block in no mesh member.
inline constexpr std::size_t kStageLodLevels = 6;
inline constexpr std::uint8_t kStageBlockCulled = 7;
// The most blocks a terrain has: 48 x 24 on the strategy map, 18 x 12 on the second terrain.
inline constexpr std::uint32_t kStageMaxMainBlocks = 1152;
inline constexpr std::uint32_t kStageMaxSecondBlocks = 216;
// The cell-visibility bit set: one bit per strategy-map cell (1536 x 768), in 32-bit words.
inline constexpr std::size_t kStageVisibleCellWords = 1536 * 768 / 32;
// The most blocks one refresh rebuilds, and releases.
inline constexpr std::size_t kStageLodListCapacity = 1000;

class IStageViewQuery {
 public:
  virtual ~IStageViewQuery() = default;
  // The controller of the game-view screen's camera (on a field battle its active camera);
  // null while no game-view screen exists.
  virtual const CMapCameraController* GameViewCamera() const = 0;
  // The index of the map region under world (x, z).
  virtual std::int32_t RegionAt(float x, float z) const = 0;
};

// The mesh members a terrain block can be in: the full-detail cells (level 0), the reduced
// cells meshed (levels 1..4) or as the flat quad (a block without mesh data), the sheet's
// bit (level 5), and the near-detail (water) layer beside any of them.
enum class StageLodMember : std::uint8_t { kDetail, kReduced, kReducedFlat, kSheet, kNearDetail };

class IStageLodObserver {
 public:
  virtual ~IStageLodObserver() = default;
  // terrain: 0 main, 1 second. `value` is the level for the mesh members and the far flag
  // for the near-detail layer.
  virtual void OnBlockAdded(std::int32_t terrain, StageLodMember member, std::uint32_t column,
                            std::uint32_t row, std::int32_t value) = 0;
  virtual void OnBlockRemoved(std::int32_t terrain, StageLodMember member, std::uint32_t column,
                              std::uint32_t row) = 0;
};
