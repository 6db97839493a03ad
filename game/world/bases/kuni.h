// CKuni: the 76 provinces of the map. A province groups bases and map nodes, knows its
// region and its neighbouring provinces, keeps the route distances to other provinces,
// carries the condition flags the month turn sets and names itself from the fixed data.
// Every base finds its province through its map node.
#pragma once

#include "game/core/node_pool.h"
#include "game/world/bases/chihou.h"
#include "game/world/world_record.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class CGundan;
class CKyoten;
class CMapNode;
class CSeiryoku;

class CKuni : public CBasicRecord {
 public:
  static constexpr int kType = 14;
  static constexpr std::int32_t kFlagCount = 4;
  // Flags 0 bumper harvest, 1 bad harvest; 2 and 3 further month-turn conditions.
  static constexpr std::int32_t kFlagBumperHarvest = 0;
  static constexpr std::int32_t kFlagBadHarvest = 1;
  static constexpr std::uint8_t kNoCondition = 255;
  // GetDistance of a province with no entry.
  static constexpr std::int32_t kNoDistance = 2147483647;

  using AdjacencyEntry = std::pair<CKuni*, std::int32_t>;

  CKuni() { Reset(); }

  int GetType() const override { return kType; }
  // A name and at least one base.
  bool IsValid() const override { return name[0] != '\0' && !bases_.empty(); }
  // After a load: links to provinces without a main castle are dropped in both directions.
  void Relink() override;
  // Adjacency, flags, bases, region, the closed byte, neighbours, nodes, the condition (not
  // in typed mode), the two event flags and the nine bytes; true when the archive has
  // counted no error.
  bool Serialize(CArchive& archive) override;
  // The 15 name bytes.
  bool SerializeFixed(CArchive& archive) override;
  void Refresh() override {}
  const char* GetName() const override;

  // Every field to the empty province: no links, flags clear, no name, condition 255.
  void Reset();
  std::int32_t GetIndex() const;
  void SetName(const char* text);
  // The name wrapped at width 75, in a scratch text buffer.
  const char* GetWrappedName() const;
  // The name with its long-vowel letters written as plain vowels, in a scratch buffer.
  const char* GetFormattedName() const;

  CChihou* GetChihou() const { return region_; }
  void SetChihou(CChihou* region) { region_ = region; }

  // ---- bases
  // The bases of the province, in insertion order.
  GameList<CKyoten*>& Bases() { return bases_; }
  const GameList<CKyoten*>& Bases() const { return bases_; }
  void AddBase(CKyoten* base) { bases_.push_back(base); }
  GameList<CKyoten*>::iterator FindBase(const CKyoten* base);
  // The first base that is a main castle; null when none.
  CKyoten* GetMainCastle() const;
  CSeiryoku* GetMainCastleClan() const;
  CGundan* GetMainCastleCorps() const;

  // ---- neighbours and distances
  std::vector<AdjacencyEntry>& Adjacency() { return adjacency_; }
  const std::vector<AdjacencyEntry>& Adjacency() const { return adjacency_; }
  GameList<CKuni*>& Neighbours() { return neighbours_; }
  const GameList<CKuni*>& Neighbours() const { return neighbours_; }
  GameList<CMapNode*>& Nodes() { return nodes_; }
  const GameList<CMapNode*>& Nodes() const { return nodes_; }
  // 0 for the province itself; the stored distance; kNoDistance without an entry.
  std::int32_t GetDistance(const CKuni* other) const;
  // The distance map becomes the {province, distance} pairs the route search lists for
  // this province with the option (empty without a route search).
  void RebuildDistances(std::int32_t option);

  // ---- conditions
  // Flag i of 0..3; false outside.
  bool GetFlag(std::int32_t i) const;
  // Sets or clears flag i; any other i does nothing.
  void SetFlag(std::int32_t i, bool on);
  std::uint8_t GetCondition() const { return condition_; }
  void SetCondition(std::uint8_t value) { condition_ = value; }
  std::uint8_t GetEventFlagA() const { return eventFlagA_; }
  std::uint8_t GetEventFlagB() const { return eventFlagB_; }
  void SetEventFlagA(std::uint8_t value) { eventFlagA_ = value; }
  void SetEventFlagB(std::uint8_t value) { eventFlagB_ = value; }
  // The saved byte that closes the province to play (0: open).
  std::uint8_t GetClosedByte() const { return closed_; }
  void SetClosedByte(std::uint8_t value) { closed_ = value; }
  std::uint8_t GetSpareByte(std::int32_t i) const {
    return i >= 0 && i < 9 ? spareBytes_[i] : std::uint8_t{0};
  }
  void SetSpareByte(std::int32_t i, std::uint8_t value) {
    if (i >= 0 && i < 9) spareBytes_[i] = value;
  }
  // The nine bytes are the province's weights of the resource kinds 66..74: 0 when the
  // province has none of that resource; 0 also for another kind.
  std::int32_t GetResourceWeight(std::int32_t kind) const { return GetSpareByte(kind - 66); }

  char name[15] = {};

 private:
  // Removes other from the adjacency vector and the neighbour list.
  void Unlink(const CKuni* other);

  CChihou* region_ = nullptr;
  std::vector<AdjacencyEntry> adjacency_;
  GameList<CKyoten*> bases_;
  std::vector<bool> flags_;
  std::uint8_t closed_ = 0;
  std::uint8_t condition_ = kNoCondition;
  GameList<CKuni*> neighbours_;
  GameList<CMapNode*> nodes_;
  std::uint8_t spareBytes_[9] = {};
  std::uint8_t eventFlagA_ = 0;
  std::uint8_t eventFlagB_ = 0;
  std::map<const CKuni*, std::int32_t> distances_;
};
