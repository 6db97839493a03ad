// RelationCache: the strategy map's bookkeeping of which clan is hostile to which and
// which unit is where.
//
// It caches clan-pair hostility answers (thrown away whenever a relation changes), keeps
// each tribe's aligned and reinforcement clan, the units on every road, at and near every
// map node and in every province, the running orders per node and road, the base nearest
// to every road, and two queues of deferred work (incursion reports and province
// refreshes). At a node it arranges the standing units into facing groups, each with one
// lead unit. All storage is allocated once by Init from the map allocator.
//
// Army units are the map objects of the map contract; their road, vertices, near-node
// list, flag word and node slot are read and written through it.
#pragma once

#include "game/core/map_point.h"
#include "game/core/pooled_containers.h"
#include "game/world/clans/seiryoku.h"

#include <cstdint>

class CKaidou;
class CKuni;
class CMapGraphElement;
class CMapGraphVertex;
class CMapObject;
class CMeirei;

// A tribe's alignment: the clan it leans to, the clan it would reinforce, and the
// support slot remembered from the last scan (-1 none).
struct KokujinAlignment {
  CSeiryoku* aligned;
  CSeiryoku* reinforcement;
  std::int32_t slot;
};

class RelationCache {
 public:
  static constexpr std::uint32_t kKokujinCount = 256;
  static constexpr std::uint32_t kKaidouCount = 2250;
  static constexpr std::uint32_t kNodeCount = 1500;
  static constexpr std::uint32_t kKuniCount = 76;
  static constexpr std::uint32_t kClanCount = 120;
  // Two bits per ordered clan pair (non-strict and strict): 28,800 bits in 900 words.
  static constexpr std::uint32_t kPairWords = (kClanCount * kClanCount * 2 + 31) / 32;
  static constexpr std::int32_t kIncursionBases = 4;
  static constexpr std::int32_t kNodeGroupMax = 500;
  // Squared radius of a node's neighbourhood: 2,048 map units.
  static constexpr std::int64_t kNodeRadiusSquared = 4194304;
  // Units not hostile to each other that may stand near one node.
  static constexpr std::int32_t kNearNodeLimit = 3;
  // Officer who reports an incursion at a base without castle lord.
  static constexpr std::int32_t kDefaultReporter = 2328;

  // Inline: the hostility test and the unit bookkeeping ask for it millions of times a year.
  static RelationCache& GetInstance() {
    static RelationCache instance;
    return instance;
  }

  RelationCache() = default;
  virtual ~RelationCache();
  RelationCache(const RelationCache&) = delete;
  RelationCache& operator=(const RelationCache&) = delete;

  // Allocates every container from the allocator; 1, or 0 on the first failure.
  virtual int Init(obgl::IMemoryAllocator* allocator);
  // Releases everything Init allocated, in reverse order.
  virtual void Release();
  // New game or load: forgets every cached pair, empties both queues (the incursion
  // groups' unit lists included) and the order, unit and area lists.
  void Reset();

  // ---- clan pairs
  // 1 when A may treat B as hostile, else 0; 0 for null or equal clans. A known answer
  // costs two bit tests; the rule runs only on a miss or after the pairs went stale.
  int IsHostileCached(const CSeiryoku* a, const CSeiryoku* b, bool strict) {
    if (a == nullptr || b == nullptr || a == b) return 0;
    if (pairsStale_ == 0 && knownWords_ != nullptr) {
      const std::uint32_t ia = static_cast<std::uint32_t>(a->GetIndex());
      const std::uint32_t ib = static_cast<std::uint32_t>(b->GetIndex());
      if (ia < kClanCount && ib < kClanCount) {
        const std::uint32_t k = (ia * kClanCount + ib) * 2 + (strict ? 1u : 0u);
        const std::uint32_t mask = 1u << (k % 32);
        if ((knownWords_[k / 32] & mask) != 0) return (valueWords_[k / 32] & mask) != 0 ? 1 : 0;
      }
    }
    return LookUpPair(a, b, strict);
  }
  void MarkPairsStale() { pairsStale_ = 1; }

  // ---- tribes
  void RebuildKokujinAreas();
  void UpdateKokujinAlignment(CMapObject* tribe);
  // Every active tribe, or those whose node lies in the province when one is given.
  void UpdateAllKokujinAlignments(const CKuni* kuni);
  KokujinAlignment GetKokujinAlignment(std::uint32_t index) const {
    return kokujinAlignment_.At(index);
  }
  const KeyedListStore& KokujinAreas() const { return kokujinAreas_; }

  // ---- roads
  void RebuildNearestKyoten();
  CMapObject* GetNearestKyoten(std::uint32_t road) const { return nearestKyoten_.At(road); }

  // ---- unit presence
  const KeyedListStore& RoadUnits() const { return roadUnits_; }
  const KeyedListStore& NodeUnits() const { return nodeUnits_; }
  const KeyedListStore& NearNodeUnits() const { return nearNodeUnits_; }
  const KeyedListStore& KuniUnits() const { return kuniUnits_; }
  // The unit bookkeeping of the army units adds and removes through these.
  KeyedListStore& MutableRoadUnits() { return roadUnits_; }
  KeyedListStore& MutableNodeUnits() { return nodeUnits_; }

  void RebuildRoadUnits();
  void RebuildNodeUnits();
  void ArrangeNode(std::uint32_t node);
  CMapObject* GetGroupLeader(CMapObject* unit);
  std::int32_t CountGroupAtNode(CMapObject* unit, std::uint32_t node);
  // Into an array of room for kNodeGroupMax units; returns the count.
  std::int32_t CollectGroupAtNode(CMapObject* unit, CMapObject** out);
  void RebuildNearNodeUnits();
  void RegisterNearNodes(CMapObject* unit, bool check);
  void UnregisterNearNodes(CMapObject* unit);
  bool KyotenHasRoom(CMapObject* base);
  CMapGraphVertex* FindFullNearNode(CMapObject* unit, const MapPoint& point);
  void RebuildKuniUnits();
  void AddToKuni(CMapObject* unit, const CKuni* kuni);
  void RemoveFromKuni(CMapObject* unit);
  void MoveToKuni(CMapObject* unit, const CKuni* target);

  // ---- orders
  void MarkMeireiIndexesDirty() { meireiDirty_ = 1; }
  void RefreshMeireiIndexes();
  void InterruptRoadMeirei(CMapObject* unit, CKaidou* road);
  void InterruptNodeMeirei(CMapObject* unit, CMapGraphVertex* vertex);

  // ---- deferred work
  void QueueIncursion(CMapObject* base, CMapObject* unit);
  void ReportIncursions();
  void QueueKuniRefresh(const CKuni* kuni);
  void ProcessKuniRefresh();
  // Per queued base (the key) the units queued against it (the values).
  const PooledGroupList& Incursions() const { return incursions_; }
  std::int32_t GetIncursionCount() const { return incursions_.Count(); }
  const PooledList& KuniRefreshQueue() const { return kuniRefresh_; }

 private:
  void ReportIncursion(const PooledGroupList::GroupNode& group);
  void ForgetPairs();
  int LookUpPair(const CSeiryoku* a, const CSeiryoku* b, bool strict);
  void AddNearNode(CMapObject* unit, CMapGraphVertex* vertex);
  void InterruptMeirei(CMapObject* unit, KeyedListStore& orders, std::uint32_t key,
                       std::int32_t titleMsg, std::int32_t bodyMsg, const MapPoint& point,
                       const CKaidou* road, const CMapGraphVertex* vertex);

  KeyedListStore kokujinAreas_;
  FixedArray<KokujinAlignment> kokujinAlignment_;
  FixedArray<CMapObject*> nearestKyoten_;
  KeyedListStore roadUnits_;
  KeyedListStore nodeUnits_;
  KeyedListStore nearNodeUnits_;
  KeyedListStore kuniUnits_;
  KeyedListStore nodeOrders_;
  KeyedListStore roadOrders_;
  std::int32_t meireiDirty_ = 0;
  PooledList kuniRefresh_;
  PooledGroupList incursions_;
  FixedArray<std::uint32_t> pairValues_;
  FixedArray<std::uint32_t> pairKnown_;
  std::int32_t pairsStale_ = 0;
  // The two pair tables' words while they are allocated, else null.
  const std::uint32_t* knownWords_ = nullptr;
  const std::uint32_t* valueWords_ = nullptr;
};

// Whether a map point lies within 2,048 map units of a vertex.
bool IsWithinNodeRadius(const MapPoint& point, const CMapGraphVertex* vertex);
// Fewer than three units near the vertex's node that are not hostile to the unit.
bool NodeHasRoom(CMapObject* unit, const CMapGraphVertex* vertex);
