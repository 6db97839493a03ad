// The castle structures of the running battle: the pools of fences (256), towers (96),
// castle cores (4) and link nodes (352) taken from the battle heap with the manager's
// other pools, the set-up that pairs the battle ground's placed models with structures,
// and what the units and commands ask of them through IKaisenCastleStructures. The object
// is installed on the unit manager's `castleStructures` while the battle has structures.
#pragma once

#include "game/battle/kaisen_castle_structures.h"
#include "game/battle/siege/kaisen_field_objects.h"
#include "game/battle/siege/kaisen_structures.h"

#include <climits>
#include <cstdint>

// A fixed pool of structure records: taken in one block, every record constructed and
// threaded on the free list in array order; a record taken goes to the end of the live
// list, and the whole live list goes back at once.
template <class T>
class CKaisenStructurePool {
 public:
  CKaisenStructurePool() = default;
  CKaisenStructurePool(const CKaisenStructurePool&) = delete;
  CKaisenStructurePool& operator=(const CKaisenStructurePool&) = delete;
  ~CKaisenStructurePool() { Release(); }

  // Releases what the pool held, then takes `capacity` records; false when the allocator
  // cannot give the block.
  bool Init(std::uint32_t capacity, obgl::IMemoryAllocator* allocator);
  // Every record is destroyed and the block goes back; the pool holds nothing.
  void Release();
  // A free record at the end of the live list; null when the pool is full.
  T* Take();
  // The whole live list back to the free list.
  void ClearLive();

  T* Head() const { return head_; }
  std::uint32_t Count() const { return count_; }
  std::uint32_t Capacity() const { return capacity_; }
  // The record at `index` of the block (0..capacity - 1), in use or not.
  T* Record(std::uint32_t index) const { return index < capacity_ ? &records_[index] : nullptr; }
  // The live record `index` in list order; null past the end.
  T* LiveAt(std::int32_t index) const;

 private:
  obgl::IMemoryAllocator* allocator_ = nullptr;
  T* records_ = nullptr;
  T* head_ = nullptr;
  T* tail_ = nullptr;
  T* freeHead_ = nullptr;
  std::uint32_t count_ = 0;
  std::uint32_t capacity_ = 0;
};

// The layout mode that makes fresh links from every structure model.
inline constexpr std::int32_t kStructureModeFresh = INT_MAX;

class CKaisenSiegeStructures final : public IKaisenCastleStructures {
 public:
  using FencePool = CKaisenStructurePool<CKaisenFence>;
  using TowerPool = CKaisenStructurePool<CKaisenTower>;
  using CorePool = CKaisenStructurePool<CKaisenCastleCore>;

  // ---- pools (the manager's Init and the setup block's Release)
  bool InitPools(obgl::IMemoryAllocator* allocator);
  void ReleasePools();
  FencePool& Fences() { return fences_; }
  TowerPool& Towers() { return towers_; }
  CorePool& Cores() { return cores_; }
  KaisenLinkPool& Links() { return links_; }
  const FencePool& Fences() const { return fences_; }
  const TowerPool& Towers() const { return towers_; }
  const CorePool& Cores() const { return cores_; }
  const KaisenLinkPool& Links() const { return links_; }
  // A layout file's record at the end of the live link list; false when the pool is full.
  bool AppendLink(const KaisenStructureLink& link);
  // A structure's link node back to the pool (nothing for null).
  void ReturnLink(KaisenLinkPool::Node* link);
  // Installs this object on the manager while any pool has live records, else clears the
  // manager's pointer (when it names this object).
  void UpdateInstall();

  // The placed objects the structures are made of: the manager's battle ground unless
  // another table is set (null restores the ground).
  void SetPlacedObjects(IKaisenPlacedObjects* objects) {
    objects_ = objects != nullptr ? objects : &fieldObjects_;
  }
  IKaisenPlacedObjects& PlacedObjects() const { return *objects_; }

  // ---- IKaisenCastleStructures
  std::int32_t CoreCount() const override { return std::int32_t(cores_.Count()); }
  CKaisenObject* CoreAt(std::int32_t index) const override { return cores_.LiveAt(index); }
  CKaisenObject* FindCastleCore(std::int32_t id) override;
  std::int32_t CoreStrength(const CKaisenObject* core) const override;
  std::int32_t CoreSide(const CKaisenObject* core) const override;
  bool SegmentHits(const CKaisenObject* core, battle_math::IntVec from, battle_math::IntVec to,
                   battle_math::IntVec* hit) const override;
  void AddDamage(CKaisenObject* core, std::int32_t damage) override;
  void SettlePendingDamage() override;
  void DefensiveFire() override;
  std::int32_t TowerCount() const override { return std::int32_t(towers_.Count()); }
  std::int32_t FenceCount() const override { return std::int32_t(fences_.Count()); }
  std::int32_t TowerStrength(std::int32_t index) const override;
  std::int32_t FenceStrength(std::int32_t index) const override;
  void SetTowerStrength(std::int32_t index, std::int32_t strength) override;
  void SetFenceStrength(std::int32_t index, std::int32_t strength) override;
  void HideTowerModel(std::int32_t index) override;
  void HideFenceModel(std::int32_t index) override;

  // Every drawn frame: each core's damage number and state marker.
  void UpdateCoreDisplays();
  // The first core whose box holds the screen point; null for none.
  CKaisenCastleCore* PickCore(const Matrix44& viewProjection, float screenX, float screenY) const;

 private:
  void HideObject(std::int32_t object);

  FencePool fences_;
  TowerPool towers_;
  CorePool cores_;
  KaisenLinkPool links_;
  CKaisenFieldObjects fieldObjects_;
  IKaisenPlacedObjects* objects_ = &fieldObjects_;
};

// The battle's structures (one object for the process; its pools live only in a battle).
CKaisenSiegeStructures& GetSiegeStructures();

// The structure pools and the link-node pool from the battle heap (tag 43), every tower's
// and core's target list of 18 nodes; false when a block cannot be had.
bool InitStructurePools(obgl::IMemoryAllocator* allocator);
// Every structure record and target list back to the battle heap; the pools hold nothing.
void ReleaseStructurePools();
// A battlefield layout's link record appended to the live link list; false when full.
bool AppendStructureLink(const KaisenStructureLink& link);
