// CKaidou: the 2,250 roads, each joining two map nodes. The map graph's links carry the
// id of their road; the map display draws a road at its grade and hides closed ones.
#pragma once

#include "game/core/map_point.h"
#include "game/world/world_record.h"

#include <cstdint>

class CMapGraphVertex;
class CMapNode;

class CKaidou : public CBasicRecord {
 public:
  static constexpr int kType = 29;
  // flags: bit 0 a scenario road that the game start closes when it has no usable end,
  // bit 1 closed (repairable), bit 3 set and cleared by the game-start setup, bit 4 closed
  // for good.
  static constexpr std::uint8_t kFlag0 = 1u << 0;
  static constexpr std::uint8_t kClosedFlag = 1u << 1;
  static constexpr std::uint8_t kFlag3 = 1u << 3;
  static constexpr std::uint8_t kClosedForGoodFlag = 1u << 4;
  static constexpr std::int32_t kMaxGrade = 4;

  int GetType() const override { return kType; }
  // Both end nodes are set.
  bool IsValid() const override { return ends[0] != nullptr && ends[1] != nullptr; }
  const char* GetName() const override { return "Road"; }
  // Point, both end node ids, the saved value, grade, flags and road kind; true when the
  // archive has counted no error.
  bool Serialize(CArchive& archive) override;

  // Every field zero, no ends.
  void Reset();
  std::int32_t GetIndex() const;
  // The graph vertex of end 0 or 1; null without a node or a built graph.
  CMapGraphVertex* GetEndVertex(std::int32_t end) const;
  // The name of the node at end 0 or 1; "" without one.
  const char* GetEndName(std::int32_t end) const;

  MapPoint GetPoint() const { return point_; }
  void SetPoint(const MapPoint& point) { point_ = point; }
  std::int32_t GetSavedValue() const { return savedValue_; }
  void SetSavedValue(std::int32_t value) { savedValue_ = value; }
  std::int32_t GetGrade() const { return grade_; }
  // Stores the grade when it is 0..4; any other value is ignored.
  void SetGrade(std::int32_t grade);
  std::uint8_t GetFlags() const { return flags_; }
  bool IsFlag0() const { return (flags_ & kFlag0) != 0; }
  bool IsClosed() const { return (flags_ & kClosedFlag) != 0; }
  bool IsClosedForGood() const { return (flags_ & kClosedForGoodFlag) != 0; }
  void SetClosed() { SetFlagBit(kClosedFlag, true); }
  void ClearClosed() { SetFlagBit(kClosedFlag, false); }
  void SetFlag3(bool on) { SetFlagBit(kFlag3, on); }
  void SetClosedForGood(bool on) { SetFlagBit(kClosedForGoodFlag, on); }
  std::uint8_t GetRoadKind() const { return roadKind_; }
  void SetRoadKind(std::uint8_t kind) { roadKind_ = kind; }
  // Both ends have a graph vertex and either end's vertex is of kind 3 or 4.
  bool TouchesKind3or4Vertex() const;

  CMapNode* ends[2] = {nullptr, nullptr};

 private:
  void SetFlagBit(std::uint8_t bit, bool on) {
    flags_ = static_cast<std::uint8_t>(on ? flags_ | bit : flags_ & ~bit);
    NoteChanged();
  }
  // Tells the world that a road's grade or flags changed.
  static void NoteChanged();

  MapPoint point_;
  std::int32_t savedValue_ = 0;
  std::int32_t grade_ = 0;
  std::uint8_t flags_ = 0;
  std::uint8_t roadKind_ = 0;
};
