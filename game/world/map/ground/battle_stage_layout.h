// The layout file of a battle stage: its placement and area records, one group code per
// object of the stage's object pool, and an outline per area. After a battle stage's objects
// are loaded, the renderer asks it to remove the objects whose group the battle does not
// select, so that one stage shows different object groups from one set of files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// A point of an area's outline, in world x and z.
struct LayoutPoint {
  float x = 0;
  float y = 0;
  bool operator==(const LayoutPoint&) const = default;
};

// Five 32-bit words each, kept as read.
struct LayoutArea {
  std::array<std::uint32_t, 5> words{};
  bool operator==(const LayoutArea&) const = default;
};
struct LayoutPlacement {
  std::array<std::uint32_t, 5> words{};
  bool operator==(const LayoutPlacement&) const = default;
};
struct LayoutExtraRecord {
  std::array<std::uint32_t, 3> words{};
  bool operator==(const LayoutExtraRecord&) const = default;
};

// Group code of an object that belongs to no group and always stays.
inline constexpr std::uint8_t kNoObjectGroup = 255;

// The groups a battle shows: the eight codes 8 x groupBase .. 8 x groupBase + 7, of which
// levelA selects base + 0 .. base + levelA, levelB base + 4 .. base + 4 + levelB (-1 none),
// switchA base + 3 and switchB base + 7.
struct BattleGroupSelection {
  std::int32_t groupBase = 0;
  std::int32_t levelA = -1;
  std::int32_t levelB = -1;
  std::int32_t switchA = 0;
  std::int32_t switchB = 0;
};

// Battle stage n's layout is resource file 726 + 5 n.
inline constexpr std::uint32_t kBattleLayoutFirstFile = 726;
inline constexpr std::uint32_t kBattleLayoutFileStep = 5;
inline constexpr std::uint32_t kBattleStageCount = 5;
constexpr std::uint32_t BattleLayoutFileId(std::uint32_t stage) {
  return kBattleLayoutFirstFile + kBattleLayoutFileStep * stage;
}

// Removes one object of the stage's object pool by its pool index.
using RemoveStageObject = std::function<void(std::uint32_t index)>;

class CBattleStageLayout {
 public:
  // The file's bytes from the resource archives, then Parse; a file that cannot be loaded
  // or parsed leaves the layout as it was.
  bool LoadFromFile(std::uint32_t fileId);
  // Reads placements, areas, group codes (then padding to 4) and outlines. A file with no
  // group codes keeps the earlier codes, one with no areas the earlier outlines, and an
  // outline of no points the earlier points of that entry. A count that reaches past the
  // bytes refuses the whole file, the layout unchanged.
  bool Parse(std::span<const std::uint8_t> bytes);
  // Removes, in ascending pool order, every object whose code is neither 255 nor selected.
  void ApplyGroupFilter(const BattleGroupSelection& selection,
                        const RemoveStageObject& removeObject) const;

  std::size_t AddArea(const LayoutArea& area);
  std::size_t AddPlacement(std::uint32_t a, std::uint32_t b, float x, float y, float z);
  std::size_t AddExtraRecord(const LayoutExtraRecord& record);
  // A copy of the points for that index; an index out of range changes nothing. Returns
  // the number of outlines.
  std::size_t SetAreaOutline(std::size_t index, std::span<const LayoutPoint> points);
  void RemoveArea(std::size_t index);
  void RemovePlacement(std::size_t index);
  void RemoveExtraRecord(std::size_t index);
  void RemoveOutline(std::size_t index);
  void ClearAreas() { areas_.clear(); }
  void ClearPlacements() { placements_.clear(); }
  void ClearExtraRecords() { extras_.clear(); }
  void ClearOutlines() { outlines_.clear(); }
  // The three record lists and the outlines; the group codes stay.
  void Clear();

  std::size_t AreaCount() const { return areas_.size(); }
  std::size_t PlacementCount() const { return placements_.size(); }
  std::size_t ExtraRecordCount() const { return extras_.size(); }
  std::size_t OutlineCount() const { return outlines_.size(); }
  bool IsOutlineIndexValid(std::size_t index) const { return index < outlines_.size(); }
  // The point list of a valid index.
  const std::vector<LayoutPoint>& Outline(std::size_t index) const { return outlines_[index]; }
  const std::vector<LayoutArea>& Areas() const { return areas_; }
  const std::vector<LayoutPlacement>& Placements() const { return placements_; }
  const std::vector<std::uint8_t>& GroupCodes() const { return groupCodes_; }

 private:
  std::vector<LayoutArea> areas_;
  std::vector<LayoutPlacement> placements_;
  std::vector<LayoutExtraRecord> extras_;
  std::vector<std::uint8_t> groupCodes_;
  std::vector<std::vector<LayoutPoint>> outlines_;
};
