// CWorld: the world container, its tables, lists, passes, loads and saves.
#include "game/world/world.h"

#include "game/ai/analysis/march_distances.h"
#include "game/army/butai.h"
#include "game/army/butai_step.h"
#include "game/army/kuni_search.h"
#include "game/army/route_pool.h"
#include "game/army/route_search.h"
#include "game/battle/kaisen_resume_store.h"
#include "game/save/save_manager.h"
#include "game/save/system_config.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_world_sources.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/bases/town_layout.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/corps/gundan_remarks.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/relation_cache.h"
#include "game/world/map/site_history.h"
#include "game/world/meirei_registry.h"
#include "game/world/object_handle.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/group_ability_source.h"
#include "game/world/officers/name_slot.h"
#include "game/world/officers/tokusei.h"
#include "game/world/quest/quest_manager.h"
#include "game/world/records/ending.h"
#include "game/world/records/kahou.h"
#include "game/world/records/kaihatsu_kind.h"
#include "game/world/records/kaimei.h"
#include "game/world/records/koudou_log.h"
#include "game/world/records/quest.h"
#include "game/world/records/seisaku_kind.h"
#include "game/world/rules/lifecycle/portrait_sets.h"
#include "game/world/rules/world_passes.h"
#include "game/world/sim_presentation.h"
#include "game/world/tactics/senpou.h"
#include "game/world/tactics/senpou_group.h"
#include "game/world/tactics/senpou_kouka.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/front_line_refresh.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/march_trails.h"
#include "game/world/turn/world_bookkeeping.h"
#include "game/world/tutorial.h"
#include "game/world/world_misc.h"
#include "game/world/world_services.h"
#include "lib/owinsys/system/memory_poison.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

namespace {

// The record arrays of the world that went, one a table, kept for the next world: a process
// that makes many worlds (a test program makes hundreds) would otherwise map, fault in and
// free some megabytes of fresh pages for each. A block handed out again holds zeros, as fresh
// pages do, so that a world made on it is the world fresh storage makes.
class RecordStorageCache {
 public:
  static RecordStorageCache& Instance() {
    static RecordStorageCache cache;
    return cache;
  }
  RecordStorageCache(const RecordStorageCache&) = delete;
  RecordStorageCache& operator=(const RecordStorageCache&) = delete;
  ~RecordStorageCache() { Release(); }

  // Zeroed storage of the given size for the table's array.
  void* Take(RecordTable table, std::size_t bytes, std::size_t align) {
    void* block = nullptr;
    {
      const std::lock_guard lock(lock_);
      Block& kept = blocks_[static_cast<std::size_t>(table)];
      if (kept.data != nullptr && kept.bytes == bytes && kept.align == align) {
        block = kept.data;
        kept = Block{};
      }
    }
    if (block == nullptr) block = ::operator new (bytes, std::align_val_t{align});
    UnpoisonMemory(block, bytes);
    std::memset(block, 0, bytes);
    return block;
  }

  // Keeps a table's array, its records destroyed, for the next world (or frees it when one
  // is kept already). A kept array is poisoned: a read of a gone world's record is still
  // reported.
  void Give(RecordTable table, void* block, std::size_t bytes, std::size_t align) {
    PoisonMemory(block, bytes);
    Block old{block, bytes, align};
    {
      const std::lock_guard lock(lock_);
      std::swap(old, blocks_[static_cast<std::size_t>(table)]);
    }
    Free(old);
  }

  void Release() {
    std::array<Block, kRecordTableCount> blocks{};
    {
      const std::lock_guard lock(lock_);
      std::swap(blocks, blocks_);
    }
    for (const Block& block : blocks) Free(block);
  }

 private:
  struct Block {
    void* data = nullptr;
    std::size_t bytes = 0;
    std::size_t align = 0;
  };
  RecordStorageCache() = default;
  static void Free(const Block& block) {
    if (block.data == nullptr) return;
    UnpoisonMemory(block.data, block.bytes);
    ::operator delete (block.data, std::align_val_t{block.align});
  }

  std::mutex lock_;
  std::array<Block, kRecordTableCount> blocks_{};
};

// The process-wide objects a world calls while it ends: its Clear resets the route searches,
// the map graph's occupants, the relation cache and the battle stores, and its units' routes
// give their cells back to the road route pool.
void MakeWorldTeardownObjects() {
  GetRoadRoutePool();
  CRouteSearch::GetInstance();
  CKuniSearch::GetInstance();
  CMapGraph::GetInstance();
  RelationCache::GetInstance();
  GetKaisenManager();
  GetResumeStore();
}

// The only owner of a world. The objects its end calls are made before the holder, so that
// they are destroyed after it at exit, whichever the program happened to use first: a world
// left to the holder is released while they still stand.
// The holder keeps gCurrentWorld equal to the world it holds, also while a world left to it is
// deleted at exit (the pointer goes only once the world is gone).
struct WorldHolder {
  WorldHolder() = default;
  WorldHolder(const WorldHolder&) = delete;
  WorldHolder& operator=(const WorldHolder&) = delete;
  ~WorldHolder() {
    delete world.release();
    gCurrentWorld = nullptr;
  }
  std::unique_ptr<CWorld> world;
};

std::unique_ptr<CWorld>& WorldInstance() {
  [[maybe_unused]] static const bool teardownObjectsFirst = (MakeWorldTeardownObjects(), true);
  static WorldHolder holder;
  return holder.world;
}

// The tables of the relink pass, in its order.
constexpr RecordTable kRelinkOrder[] = {
    RecordTable::GundanHoushin,
    RecordTable::MapNode,
    RecordTable::SeisakuKind,
    RecordTable::Shisetsu,
    RecordTable::Kahou,
    RecordTable::Kuni,
    RecordTable::Chihou,
    RecordTable::Kaidou,
    RecordTable::Tokusei,
    RecordTable::TokuseiJouken,
    RecordTable::SenpouGroup,
    RecordTable::Senpou,
    RecordTable::SenpouKouka,
    RecordTable::NameSlot,
    RecordTable::Ending,
    RecordTable::Kaimei,
    RecordTable::KaihatsuKind,
    RecordTable::Kokujin,
    RecordTable::SiteHistory,
    RecordTable::MarchTrail,
    RecordTable::Butai,
    RecordTable::ShisetsuObj,
    RecordTable::Bushou,
    RecordTable::Seiryoku,
    RecordTable::Gundan,
    RecordTable::KyotenName,
    RecordTable::Kyoten,
    RecordTable::Quest,
    RecordTable::Rengou,
    RecordTable::KaishuuDesign,
    RecordTable::GundanHoushinKouka,
};

// The tables that ResetAllRecords empties, in its order. The fixed tables of corps
// policies and their effects, tactic effects, quests, endings, development kinds and
// renovation designs keep their records.
constexpr RecordTable kResetOrder[] = {
    RecordTable::ShisetsuObj,    RecordTable::Bushou,   RecordTable::Kyoten,
    RecordTable::KyotenName,     RecordTable::Seiryoku, RecordTable::Gundan,
    RecordTable::MapNode,        RecordTable::Shisetsu, RecordTable::Kahou,
    RecordTable::Kuni,           RecordTable::Chihou,   RecordTable::Kaidou,
    RecordTable::SenpouGroup,    RecordTable::Senpou,   RecordTable::Seisaku,
    RecordTable::Kaimei,         RecordTable::Tokusei,  RecordTable::TokuseiJouken,
    RecordTable::TokuseiProfile, RecordTable::NameSlot, RecordTable::SiteHistory,
    RecordTable::MarchTrail,     RecordTable::Butai,    RecordTable::SeisakuKind,
    RecordTable::Kokujin,        RecordTable::Rengou,
};

// The tables of the refresh pass, in its order; the others are not refreshed.
constexpr RecordTable kRefreshOrder[] = {
    RecordTable::ShisetsuObj, RecordTable::Bushou,        RecordTable::Seiryoku,
    RecordTable::Gundan,      RecordTable::Kyoten,        RecordTable::KyotenName,
    RecordTable::Butai,       RecordTable::GundanHoushin, RecordTable::SeisakuKind,
    RecordTable::Shisetsu,    RecordTable::Kuni,          RecordTable::Quest,
    RecordTable::Chihou,      RecordTable::Kaimei,        RecordTable::KaihatsuKind,
    RecordTable::Tokusei,     RecordTable::SenpouGroup,   RecordTable::Senpou,
    RecordTable::SenpouKouka, RecordTable::NameSlot,      RecordTable::Seisaku,
    RecordTable::Kokujin,     RecordTable::SiteHistory,   RecordTable::MarchTrail,
};

// Officer categories that may join the unwed list, and the one never listed.
constexpr std::int32_t kUnwedMaidenCategory = 3;
constexpr std::int32_t kUnwedOfficerCategory = 4;
constexpr std::int32_t kUnlistedBushouCategory = 11;
// Clans and corps handed out by allocation: ids 0..119.
constexpr std::int32_t kAllocatableClans = 120;

// Officer statuses that put a valid officer on the officer list.
bool IsListedBushouStatus(const CBushou& b) {
  return b.IsHime() || b.IsGeneral() || b.IsNotFound() || b.IsRonin() || b.IsHostage() ||
         b.IsPrisoner();
}

// The base's main building is missing or no longer linked to a base.
bool HasNoLinkedMainBuilding(const CKyoten& base) {
  const CShisetsuObj* building = base.GetMainBuilding();
  return building == nullptr || building->GetKyoten() == nullptr;
}

// In id order, as a load lists the records: the rules walk these lists, so a loaded game
// must find its records in the order the saving game held them.
template <class T>
void InsertOnceInIdOrder(GameList<T*>& list, T* record) {
  if (std::find(list.begin(), list.end(), record) != list.end()) return;
  const std::int32_t id = record->GetIndex();
  list.insert(std::find_if(list.begin(), list.end(),
                           [id](const T* listed) { return listed->GetIndex() > id; }),
              record);
}

const char* FormatWorldMessage(std::int32_t msgId, std::int32_t code) {
  const MsgArg arg = MsgArg::Number(code);
  return GetSimPresentation().GetMsg(msgId, &arg, 1);
}

bool WorldRandomGameValues(RandomGameValues& values) {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  if (state == nullptr) return false;
  values.gameSeed = state->GameRandomKey;
  values.elapsedDays = state->ElapsedDays;
  values.elapsedTenDays = state->ElapsedTenDays;
  return true;
}

}  // namespace

// ---- life ----------------------------------------------------------------------------------

void CWorld::Create(std::string* notice) {
  std::unique_ptr<CWorld>& world = WorldInstance();
  if (world != nullptr) return;
  world.reset(new CWorld());
  gCurrentWorld = world.get();
  gCurrentRecordTableViews = world->views_.data();
  if (notice != nullptr && !world->mapDataFault_.empty())
    *notice = world->mapDataFault_ + "; the game goes on without a map";
  WorkerThread::Instance().SetFinisher(world.get());
  SetRandomGameValuesSource(&WorldRandomGameValues);
  SetGroupAbilitySource(&WorldGroupAbilitySource());
  SetKyotenSources(&WorldKyotenSources());
  InstallKukakuEntityAccess();
}

void CWorld::CreateCleared(std::string* notice) {
  const bool made = WorldInstance() == nullptr;
  Create(notice);
  WorldInstance()->ClearGame(made ? RecordState::kFresh : RecordState::kUsed);
}

CWorld* gCurrentWorld = nullptr;

void DestroyWorld() {
  std::unique_ptr<CWorld>& world = WorldInstance();
  if (world == nullptr) return;
  GetWorldServices().ResetGameUi();
  SetRandomGameValuesSource(nullptr);
  SetGroupAbilitySource(nullptr);
  SetKyotenSources(nullptr);
  WorkerThread::Instance().SetFinisher(nullptr);
  // The world stops being current before it is torn down (lookups from its end find none).
  gCurrentRecordTableViews = nullptr;
  gCurrentWorld = nullptr;
  world.reset();
}

void ResetWorld() {
  CWorld* world = GetWorld();
  if (world == nullptr) return;
  GetWorldServices().ResetGameUi();
  world->Clear();
}

const RecordTableView* gCurrentRecordTableViews = nullptr;

CWorld::CWorld() { AllocateTables(); }

CWorld::~CWorld() {
  ReleaseTables();
  // A world the holder frees at exit is current until its end.
  if (gCurrentRecordTableViews == views_.data()) gCurrentRecordTableViews = nullptr;
}

template <class T>
void CWorld::AllocateTable(RecordTable table) {
  const std::int32_t count = GetRecordTableCount(table);
  const auto n = static_cast<std::size_t>(count);
  T* records =
      static_cast<T*>(RecordStorageCache::Instance().Take(table, n * sizeof(T), alignof(T)));
  std::uninitialized_default_construct_n(records, n);
  Table& t = tables_[static_cast<std::size_t>(table)];
  views_[static_cast<std::size_t>(table)] = {reinterpret_cast<const std::byte*>(records), sizeof(T),
                                             count};
  // One call a table, over the array itself: a clear resets some 14,000 records.
  t.reset = [](void* array, std::int32_t size) {
    T* first = static_cast<T*>(array);
    for (T* record = first; record != first + size; ++record) record->Reset();
  };
  // The records go last to first, as an array's do; the storage is kept for the next world.
  t.destroy = [](RecordTable id, void* array, std::int32_t size) {
    T* first = static_cast<T*>(array);
    for (T* record = first + size; record != first;) (--record)->~T();
    RecordStorageCache::Instance().Give(id, array, static_cast<std::size_t>(size) * sizeof(T),
                                        alignof(T));
  };
  t.records.resize(n);
  for (std::size_t i = 0; i < n; ++i) t.records[i] = &records[i];
}

void ReleaseKeptRecordStorage() { RecordStorageCache::Instance().Release(); }

void CWorld::AllocateTables() {
  pendingSaveResult_.store(0);
  gameState_ = std::make_unique<CGameState>();
  misc_ = std::make_unique<CWorldMisc>();
  townLayouts_ = std::make_unique<CTownLayouts>();
  remarkBoard_ = std::make_unique<CGundanRemarkBoard>();
  tutorial_ = std::make_unique<CTutorial>(*this);
  // A map-data file that cannot be used leaves the graph unbuilt: it answers no elements,
  // and Create tells why. A graph built already (by a test) is kept.
  mapDataFault_.clear();
  CMapGraph::GetInstance().Build(&mapDataFault_);
  CreateHandleRegistry();
  GetKaisenManager().Initialize();
  AllocateTable<CGundanHoushin>(RecordTable::GundanHoushin);
  AllocateTable<CMapNode>(RecordTable::MapNode);
  AllocateTable<CShisetsuObj>(RecordTable::ShisetsuObj);
  AllocateTable<CShisetsu>(RecordTable::Shisetsu);
  AllocateTable<CBushou>(RecordTable::Bushou);
  AllocateTable<CKyoten>(RecordTable::Kyoten);
  AllocateTable<CKyotenName>(RecordTable::KyotenName);
  AllocateTable<CSeisakuKind>(RecordTable::SeisakuKind);
  AllocateTable<CSeiryoku>(RecordTable::Seiryoku);
  AllocateTable<CGundan>(RecordTable::Gundan);
  AllocateTable<CKahou>(RecordTable::Kahou);
  AllocateTable<CKuni>(RecordTable::Kuni);
  AllocateTable<CQuest>(RecordTable::Quest);
  AllocateTable<CChihou>(RecordTable::Chihou);
  AllocateTable<CKaidou>(RecordTable::Kaidou);
  AllocateTable<CTokusei>(RecordTable::Tokusei);
  AllocateTable<CTokuseiJouken>(RecordTable::TokuseiJouken);
  AllocateTable<CTokuseiProfile>(RecordTable::TokuseiProfile);
  AllocateTable<CSenpouGroup>(RecordTable::SenpouGroup);
  AllocateTable<CSenpou>(RecordTable::Senpou);
  AllocateTable<CSenpouKouka>(RecordTable::SenpouKouka);
  AllocateTable<CNameSlot>(RecordTable::NameSlot);
  AllocateTable<CEnding>(RecordTable::Ending);
  AllocateTable<CGundanHoushinKouka>(RecordTable::GundanHoushinKouka);
  AllocateTable<CSeisaku>(RecordTable::Seisaku);
  AllocateTable<CKaimei>(RecordTable::Kaimei);
  AllocateTable<CKaihatsuKind>(RecordTable::KaihatsuKind);
  AllocateTable<CKokujin>(RecordTable::Kokujin);
  AllocateTable<CSiteHistory>(RecordTable::SiteHistory);
  AllocateTable<CMarchTrail>(RecordTable::MarchTrail);
  AllocateTable<CButai>(RecordTable::Butai);
  AllocateTable<CRengou>(RecordTable::Rengou);
  AllocateTable<CKaishuuDesign>(RecordTable::KaishuuDesign);
  ResetCursors();
  scenarioNo_ = -1;
  const Table& officers = tables_[static_cast<std::size_t>(RecordTable::Bushou)];
  bushouPointers_.clear();
  for (CWorldRecord* record : officers.records)
    bushouPointers_.push_back(static_cast<CBushou*>(record));
}

void CWorld::ReleaseTables() {
  // Resetting some 14,000 records just before they are destroyed was a fifth of the CPU
  // time of a test that makes a world.
  ClearGame(RecordState::kGoing);
  bushouPointers_.clear();
  for (std::size_t t = 0; t < kRecordTableCount; ++t) {
    Table& table = tables_[t];
    table.records.clear();
    if (table.destroy != nullptr)
      table.destroy(static_cast<RecordTable>(t), const_cast<std::byte*>(views_[t].base),
                    views_[t].count);
    table = Table{};
    views_[t] = RecordTableView{};
  }
  gameState_.reset();
  misc_.reset();
  townLayouts_.reset();
  remarkBoard_.reset();
  meireiRegistry_.reset();
  pendingSave_.reset();
  DestroyHandleRegistry();
  ReleaseRouteSearchObjects();
  GetKaisenManager().Shutdown();
  CMapGraph::GetInstance().Release();
}

// ---- access --------------------------------------------------------------------------------

CWorldRecord* CWorld::GetRecord(RecordTable table, std::int32_t id) const {
  const Table& t = tables_[static_cast<std::size_t>(table)];
  return id >= 0 && id < static_cast<std::int32_t>(t.records.size())
             ? t.records[static_cast<std::size_t>(id)]
             : nullptr;
}

CRengou* CWorld::GetFreeRengou(std::int32_t i) const {
  CRengou* rengou = i == 0 || i == 1 ? GetRengou(i) : nullptr;
  return rengou != nullptr && !rengou->IsValid() ? rengou : nullptr;
}

CMeirei* CWorld::FindMeirei(std::int32_t id) const {
  return meireiRegistry_ != nullptr ? meireiRegistry_->Find(id) : nullptr;
}

std::int32_t CWorld::GetMeireiId(const CMeirei* order) const {
  return meireiRegistry_ != nullptr && order != nullptr ? meireiRegistry_->GetId(order) : -1;
}

std::int32_t CWorld::GetBushouCategoryOfId(std::int32_t id) { return GetBushouIdRange(id); }

std::int32_t CWorld::GetBushouCategory(const CBushou* officer) const {
  return GetBushouCategoryOfId(RecordIdOf(officer));
}

CWorld::BushouIterator CWorld::BushouRangeBegin(std::int32_t category) const {
  if (category < 0 || category >= kBushouCategoryCount) return bushouPointers_.end();
  return bushouPointers_.begin() + kBushouIdRanges[category].first;
}

CWorld::BushouIterator CWorld::BushouRangeEnd(std::int32_t category) const {
  if (category < 0 || category >= kBushouCategoryCount) return bushouPointers_.end();
  return bushouPointers_.begin() + kBushouIdRanges[category].end;
}

std::int32_t CWorld::GetLastButai(std::int32_t range) const {
  return range == 0 || range == 1 ? lastButai_[range] : -1;
}

void CWorld::SetLastButai(std::int32_t range, std::int32_t id) {
  if (range == 0 || range == 1) lastButai_[range] = id;
}

// ---- allocation ----------------------------------------------------------------------------

CShisetsuObj* CWorld::AllocShisetsuObj() {
  const std::int32_t count = GetRecordTableCount(RecordTable::ShisetsuObj);
  std::int32_t start = lastShisetsuObj_ + 1;
  if (start < 0 || start >= count) start = 0;
  auto isFree = [&](std::int32_t id) { return !GetShisetsuObj(id)->IsValid(); };
  std::int32_t found = -1;
  for (std::int32_t id = start; id < count && found < 0; ++id)
    if (isFree(id)) found = id;
  for (std::int32_t id = 0; id < start && found < 0; ++id)
    if (isFree(id)) found = id;
  if (found < 0) return nullptr;
  CShisetsuObj* building = GetShisetsuObj(found);
  shisetsuObjList_.push_back(building);
  lastShisetsuObj_ = found;
  building->Reset();
  return building;
}

CBushou* CWorld::FindFreeBushou(std::int32_t category) const {
  for (auto it = BushouRangeBegin(category); it != BushouRangeEnd(category); ++it) {
    if (!(*it)->IsValid()) return *it;
  }
  return nullptr;
}

CKyoten* CWorld::AllocKyoten(const CMapNode* node) {
  auto isFree = [](const CKyoten* base) {
    return !base->IsOnMap() && HasNoLinkedMainBuilding(*base);
  };
  if (node != nullptr) {
    const std::int32_t nodeId = node->GetIndex();
    for (std::int32_t id = CKyoten::kFirstNodeSlot; id < CKyoten::kFirstFreeSlot; ++id) {
      CKyoten* base = GetKyoten(id);
      if (isFree(base) && base->GetNodeIndex() == nodeId) return base;
    }
  }
  std::int32_t start = lastNewKyoten_ + 1;
  if (start < CKyoten::kFirstFreeSlot || start > CKyoten::kLastSlot)
    start = CKyoten::kFirstFreeSlot;
  for (std::int32_t id = start; id <= CKyoten::kLastSlot; ++id) {
    CKyoten* base = GetKyoten(id);
    if (!isFree(base)) continue;
    lastNewKyoten_ = id;
    return base;
  }
  return nullptr;
}

CSeiryoku* CWorld::AllocSeiryoku() {
  for (std::int32_t id = 0; id < kAllocatableClans; ++id) {
    CSeiryoku* clan = GetSeiryoku(id);
    if (clan->IsValid() || clan->GetHouseCode() != -1) continue;
    InsertOnceInIdOrder(seiryokuList_, clan);
    return clan;
  }
  return nullptr;
}

CGundan* CWorld::AllocGundan() {
  for (std::int32_t id = 0; id < kAllocatableClans; ++id) {
    CGundan* corps = GetGundan(id);
    if (corps->IsValid()) continue;
    InsertOnceInIdOrder(gundanList_, corps);
    return corps;
  }
  return nullptr;
}

CButai* CWorld::FindFreeButai(std::int32_t range) {
  if (range != 0 && range != 1) return nullptr;
  const std::int32_t first = CButai::kRangeFirst[range];
  const std::int32_t end = CButai::kRangeFirst[range + 1];
  std::int32_t start = lastButai_[range] + 1;
  if (start < first || start >= end) start = first;
  auto isFree = [&](std::int32_t id) { return !GetButai(id)->IsOnMap(); };
  std::int32_t found = -1;
  for (std::int32_t id = start; id < end && found < 0; ++id)
    if (isFree(id)) found = id;
  for (std::int32_t id = first; id < start && found < 0; ++id)
    if (isFree(id)) found = id;
  if (found < 0) return nullptr;
  lastButai_[range] = found;
  return GetButai(found);
}

// ---- lists ---------------------------------------------------------------------------------

void CWorld::AddBushou(CBushou* officer) {
  if (officer == nullptr) return;
  InsertOnceInIdOrder(bushouList_, officer);
  const std::int32_t category = GetBushouCategory(officer);
  if (category != kUnwedMaidenCategory && category != kUnwedOfficerCategory) return;
  if (officer->HasSpouse()) return;
  if (officer->IsHime() || CSystemConfig::GetInstance().GetOptions().Get(kOptionUnwedWide) != 0)
    InsertOnceInIdOrder(unwedBushouList_, officer);
}

void CWorld::AddUnwedBushou(CBushou* officer) {
  if (officer == nullptr) return;
  const std::int32_t category = GetBushouCategory(officer);
  const bool admitted = (category == kUnwedMaidenCategory && officer->IsHime()) ||
                        (category == kUnwedOfficerCategory && !officer->HasSpouse());
  if (admitted) InsertOnceInIdOrder(unwedBushouList_, officer);
}

void CWorld::RemoveBushou(CBushou* officer) {
  bushouList_.remove(officer);
  const std::int32_t category = GetBushouCategory(officer);
  if (category == kUnwedMaidenCategory || category == kUnwedOfficerCategory)
    unwedBushouList_.remove(officer);
}

void CWorld::AddKyoten(CKyoten* base) {
  if (base == nullptr) return;
  // In id order as InsertOnceInIdOrder keeps the other lists; the names stand beside.
  const std::int32_t id = base->GetIndex();
  auto at = kyotenList_.begin();
  auto name = kyotenNameList_.begin();
  for (; at != kyotenList_.end() && (*at)->GetIndex() <= id; ++at, ++name)
    if (*at == base) return;
  kyotenList_.insert(at, base);
  kyotenNameList_.insert(name, GetKyotenName(id));
}

void CWorld::RemoveKyoten(CKyoten* base) {
  if (base == nullptr) return;
  kyotenList_.remove(base);
  kyotenNameList_.remove(GetKyotenName(base->GetIndex()));
}

void CWorld::AddKokujin(CKokujin* tribe) {
  if (tribe != nullptr) InsertOnceInIdOrder(kokujinList_, tribe);
}

void CWorld::AddButai(CButai* unit) {
  if (unit != nullptr) InsertOnceInIdOrder(butaiList_, unit);
}

void CWorld::AddKahou(CKahou* treasure) {
  if (treasure != nullptr) InsertOnceInIdOrder(kahouList_, treasure);
}
void CWorld::AddSeiryoku(CSeiryoku* clan) {
  if (clan != nullptr) InsertOnceInIdOrder(seiryokuList_, clan);
}
void CWorld::RemoveKahou(CKahou* treasure) { kahouList_.remove(treasure); }
void CWorld::RemoveShisetsuObj(CShisetsuObj* building) { shisetsuObjList_.remove(building); }
void CWorld::RemoveSeiryoku(CSeiryoku* clan) { seiryokuList_.remove(clan); }
void CWorld::RemoveGundan(CGundan* corps) { gundanList_.remove(corps); }
void CWorld::RemoveButai(CButai* unit) { butaiList_.remove(unit); }

// ---- whole-world passes --------------------------------------------------------------------

void CWorld::Clear() { ClearGame(RecordState::kUsed); }

void CWorld::ClearGame(RecordState records) {
  IWorldServices& services = GetWorldServices();
  koudouLog_.reset();
  koudouLog_ = std::make_unique<CKoudouLog>();
  meireiRegistry_.reset();
  for (CButai* unit : butaiList_) unit->UnregisterFromGrid();
  for (CKyoten* base : kyotenList_) base->UnregisterFromGrid();
  ClearLists();
  services.ClearMapObjectLists();
  GetKaisenManager().Reset();
  GetResumeStore().Reset();
  pendingSave_.reset();
  meireiRegistry_ = CreateMeireiRegistry();
  services.ResetPerGameState();
  RelationCache::GetInstance().Reset();
  // The units held at map-graph elements belong to the old game.
  CMapGraph::GetInstance().Occupants().ClearAll();
  SetMapObjectRefreshSuspended(false);
  // Records just constructed are in their empty state already, and records about to be
  // destroyed need no reset: a world's some 14,000 records are reset only between games.
  if (records == RecordState::kUsed) ResetAllRecords();
  // What the records and the game state do not hold: a cleared world hands out ids and runs
  // the tutorial as a new one would, whatever game it held.
  ResetCursors();
  if (tutorial_ != nullptr) tutorial_->Reset();
  ResetRouteSearches();
  ResetMarchDistances();
  loadedObjects_.clear();
}

void CWorld::KeepLoadedObject(void* object, void (*destroy)(void*)) {
  loadedObjects_.emplace_back(object, destroy);
}

void CWorld::ResetAllRecords() {
  for (RecordTable id : kResetOrder) {
    const Table& table = tables_[static_cast<std::size_t>(id)];
    const RecordTableView& view = views_[static_cast<std::size_t>(id)];
    if (table.reset != nullptr) table.reset(const_cast<std::byte*>(view.base), view.count);
  }
  if (gameState_ != nullptr) gameState_->Reset();
  if (misc_ != nullptr) misc_->Reset();
  if (remarkBoard_ != nullptr) remarkBoard_->ClearRemarks();
}

bool CWorld::IsUnwedCandidate(const CBushou* officer, bool wide) const {
  const std::int32_t category = GetBushouCategory(officer);
  if (category != kUnwedMaidenCategory && category != kUnwedOfficerCategory) return false;
  if (officer->HasSpouse()) return false;
  if (officer->IsHime()) return true;
  return wide && (officer->IsGeneral() || officer->IsPrisoner());
}

void CWorld::ClearLists() {
  shisetsuObjList_.clear();
  bushouList_.clear();
  unwedBushouList_.clear();
  seiryokuList_.clear();
  gundanList_.clear();
  kyotenList_.clear();
  kyotenNameList_.clear();
  kahouList_.clear();
  kuniList_.clear();
  kokujinList_.clear();
  butaiList_.clear();
}

// The lists start empty, so that relinking twice lists every record once.
void CWorld::RebuildLists() {
  ClearLists();
  IWorldServices& services = GetWorldServices();
  for (CWorldRecord* record : tables_[static_cast<std::size_t>(RecordTable::ShisetsuObj)].records) {
    auto* building = static_cast<CShisetsuObj*>(record);
    if (!building->IsValid()) continue;
    shisetsuObjList_.push_back(building);
    const std::uint8_t state = building->GetBuildState();
    if (!building->IsBuilt() &&
        (state == CShisetsuObj::kStateStanding || state == CShisetsuObj::kStateRuined))
      services.RegisterConstructionSite(building);
  }
  const bool wide = CSystemConfig::GetInstance().GetOptions().Get(kOptionUnwedWide) != 0;
  for (CBushou* officer : bushouPointers_) {
    if (GetBushouCategory(officer) == kUnlistedBushouCategory) continue;
    if (!officer->IsValid() || !IsListedBushouStatus(*officer)) continue;
    bushouList_.push_back(officer);
    if (IsUnwedCandidate(officer, wide)) unwedBushouList_.push_back(officer);
  }
  for (std::int32_t id = 0; id < GetRecordTableCount(RecordTable::Seiryoku); ++id) {
    if (CSeiryoku* clan = GetSeiryoku(id); clan->IsValid()) seiryokuList_.push_back(clan);
  }
  for (std::int32_t id = 0; id < GetRecordTableCount(RecordTable::Gundan); ++id) {
    CGundan* corps = GetGundan(id);
    if (corps->IsValid() && IsValidRecord(corps->GetSeiryoku())) gundanList_.push_back(corps);
  }
  for (std::int32_t id = 0; id < GetRecordTableCount(RecordTable::Kyoten); ++id) {
    if (CKyoten* base = GetKyoten(id); base->IsOnMap()) AddKyoten(base);
  }
  for (std::int32_t id = 0; id < GetRecordTableCount(RecordTable::Kahou); ++id) {
    if (CKahou* treasure = GetKahou(id); treasure->IsValid()) kahouList_.push_back(treasure);
  }
  for (std::int32_t id = 0; id < GetRecordTableCount(RecordTable::Kuni); ++id) {
    if (CKuni* kuni = GetKuni(id); kuni->IsValid()) kuniList_.push_back(kuni);
  }
  if (meireiRegistry_ != nullptr) meireiRegistry_->RebindOfficers();
  for (std::int32_t id = 0; id < GetRecordTableCount(RecordTable::Kokujin); ++id) {
    if (CKokujin* tribe = GetKokujin(id); tribe->IsOnMap()) kokujinList_.push_back(tribe);
  }
  for (std::int32_t id = 0; id < GetRecordTableCount(RecordTable::Butai); ++id) {
    if (CButai* unit = GetButai(id); unit->IsOnMap()) butaiList_.push_back(unit);
  }
}

void CWorld::RecomputeCursors() {
  lastShisetsuObj_ = -1;
  for (std::int32_t id = GetRecordTableCount(RecordTable::ShisetsuObj) - 1; id >= 0; --id) {
    if (GetShisetsuObj(id)->IsValid()) {
      lastShisetsuObj_ = id;
      break;
    }
  }
  lastNewKyoten_ = CKyoten::kFirstNodeSlot - 1;
  for (std::int32_t id = CKyoten::kLastSlot; id >= CKyoten::kFirstNodeSlot; --id) {
    if (GetKyoten(id)->IsOnMap()) {
      lastNewKyoten_ = id;
      break;
    }
  }
  for (std::int32_t range = 0; range < CButai::kRangeCount; ++range) {
    lastButai_[range] = -1;
    for (std::int32_t id = CButai::kRangeFirst[range + 1] - 1; id >= CButai::kRangeFirst[range];
         --id) {
      if (GetButai(id)->IsOnMap()) {
        lastButai_[range] = id;
        break;
      }
    }
  }
}

void CWorld::ResetCursors() {
  lastShisetsuObj_ = 0;
  lastNewKyoten_ = CKyoten::kFirstNodeSlot;
  lastButai_[0] = lastButai_[1] = 0;
}

void CWorld::RelinkAllRecords() {
  for (RecordTable table : kRelinkOrder) {
    for (CWorldRecord* record : tables_[static_cast<std::size_t>(table)].records) record->Relink();
  }
  RebuildLists();
  RelinkMarchTrails();
  for (CWorldRecord* policy : tables_[static_cast<std::size_t>(RecordTable::Seisaku)].records)
    policy->Relink();
  IWorldServices& services = GetWorldServices();
  for (CKyoten* base : kyotenList_) services.EnsureKyotenAuxObject(base);
  // Each search resets its own working state; resetting the searches here would drop the
  // routes the units just read.
  RelinkKuniNeighbours();
  RecomputeCursors();
}

void CWorld::RefreshAllRecords() {
  for (RecordTable table : kRefreshOrder) {
    for (CWorldRecord* record : tables_[static_cast<std::size_t>(table)].records) record->Refresh();
  }
  if (meireiRegistry_ != nullptr) meireiRegistry_->PostLoadFixUp();
  gameState_->Refresh();
  misc_->Refresh();
}

void CWorld::ReattachMapObjects() {
  IWorldServices& services = GetWorldServices();
  for (CButai* unit : butaiList_) unit->RegisterInGrid();
  for (CKyoten* base : kyotenList_) base->RegisterInGrid();
  services.RebuildMapDisplay();
  CMapGraph& graph = CMapGraph::GetInstance();
  graph.LinkKyotens();
  graph.AssignRoads();
  // The AI's straight-line yardsticks follow the map and its road speeds.
  InitMarchDistances();
  RelationCache& cache = RelationCache::GetInstance();
  cache.RebuildKokujinAreas();
  cache.RebuildNearestKyoten();
  cache.RebuildRoadUnits();
  // With each unit's group lead, which the AI reads between unit steps, as the step that
  // ended before the save left it.
  RearrangeNodeGroups(*this);
  cache.RebuildNearNodeUnits();
  cache.RebuildKuniUnits();
  // Every province's reach over the route search, which nothing saves.
  RecomputeKuniReach();
  // A tribe's marker point and model box are not saved, nor the bases within its reach.
  for (CKokujin* tribe : kokujinList_) tribe->PlaceAtBuilding();
  RefreshKokujinReach();
}

// ---- loading and saving --------------------------------------------------------------------

std::int32_t CWorld::BeginLoad(std::string* fault) {
  GetWorldServices().ResetGameUi();
  Clear();
  const std::unique_ptr<CSaveManager> fixData = CreateSaveManager();
  const std::int32_t result = fixData != nullptr ? fixData->LoadFixData() : kSaveResultUnavailable;
  if (result < 0 && fixData != nullptr) *fault = fixData->GetFaultText();
  ResetRouteSearches();
  return result;
}

bool CWorld::LoadGame(std::int32_t slot, const char* name) {
  std::string fault;
  std::int32_t result = BeginLoad(&fault);
  if (result >= 0) {
    const std::unique_ptr<CSaveManager> manager = CreateSaveManager();
    result = manager != nullptr ? manager->Load(slot, name) : kSaveResultUnavailable;
    if (result < 0 && manager != nullptr) fault = manager->GetFaultText();
  }
  SetLastError(result < 0 ? result : 0, true, fault);
  if (result < 0) return false;
  RelinkAllRecords();
  // The unit-search cursors as the saving game held them, when the save carries them.
  if (const std::int32_t cursors = gameState_->SavedButaiCursors; cursors != 0) {
    lastButai_[0] = (cursors & 0xFFFF) - 1;
    lastButai_[1] = ((cursors >> 16) & 0xFFFF) - 1;
  }
  RefreshAllRecords();
  ReattachMapObjects();
  GetWorldServices().RepairKyotenGundanLinks();
  gameState_->SetJustLoaded(true);
  gameState_->SetResumed(true);
  // The loaded quest states decide which events are listed again.
  LoadQuestScripts();
  return true;
}

bool CWorld::LoadScenario(std::int32_t n) {
  std::string fault;
  std::int32_t result = BeginLoad(&fault);
  if (result >= 0) {
    const std::unique_ptr<CSaveManager> manager = CreateSaveManager();
    result = manager != nullptr ? manager->LoadScenario(n) : kSaveResultUnavailable;
    if (result < 0 && manager != nullptr) fault = manager->GetFaultText();
  }
  SetLastError(result < 0 ? result : 0, true, fault);
  if (result < 0) return false;
  RelinkAllRecords();
  RefreshAllRecords();
  if (n != 1) ApplyKaoAssignFile();
  ReattachMapObjects();
  scenarioNo_ = n;
  return true;
}

CSaveManager* CWorld::SaveGame(std::int32_t slot, const char* name, const char* fileName,
                               CSaveManager* manager) {
  std::unique_ptr<CSaveManager> created;
  if (manager == nullptr) {
    created = CreateSaveManager();
    manager = created.get();
  }
  if (manager != nullptr && manager != pendingSave_.get()) {
    manager->ResetHeader();
    manager->SetFileName(fileName != nullptr ? fileName : "");
  }
  const std::int32_t result =
      manager != nullptr ? manager->Save(slot, name) : kSaveResultUnavailable;
  SetLastError(result < 0 ? result : 0, false);
  if (result >= 0) return created != nullptr ? created.release() : manager;
  if (manager == pendingSave_.get())
    pendingSave_.reset();
  else if (created == nullptr)
    delete manager;
  return nullptr;
}

void CWorld::ApplySaveMarks() {
  if (koudouLog_ != nullptr) koudouLog_->ApplySaveMark();
}

std::int32_t CWorld::FinishSave(CSaveManager* manager) {
  if (manager == nullptr) return kSaveResultUnavailable;
  const std::int32_t result = manager->Finish();
  // The file and the system's reason follow the message of a save that failed.
  SetLastError(result < 0 ? result : 0, false, result < 0 ? manager->GetFaultText() : "");
  if (manager != pendingSave_.get()) {
    manager->Cleanup();
    delete manager;
  }
  return result;
}

void CWorld::FinishPendingSave() {
  WaitWorkerRequests();
  if (pendingSave_ == nullptr) return;
  pendingSave_->Cleanup();
  pendingSave_.reset();
}

bool CWorld::StartAutosave() {
  WaitWorkerRequests();
  CSaveManager* manager = SaveGame(kAutosaveSlot, nullptr, kAutosaveName, pendingSave_.get());
  if (manager != nullptr && manager != pendingSave_.get()) pendingSave_.reset(manager);
  return manager != nullptr;
}

void CWorld::QueueSave(CSaveManager* manager) {
  WorkerThread& worker = WorkerThread::Instance();
  worker.WaitIdle(WorkerThread::kScreenSaveKey);
  worker.Post(WorkerThread::kScreenSaveKey, manager);
}

void CWorld::QueueAutosave() {
  WorkerThread& worker = WorkerThread::Instance();
  worker.WaitIdle(WorkerThread::kAutoSaveKey);
  worker.Post(WorkerThread::kAutoSaveKey, pendingSave_.get());
}

void CWorld::CollectAutosave() {
  WaitWorkerRequests();
  if (pendingSave_ == nullptr) return;
  pendingSave_->Cleanup();
  pendingSave_.reset();
}

void CWorld::WaitWorkerRequests() {
  WorkerThread& worker = WorkerThread::Instance();
  worker.WaitIdle(WorkerThread::kScreenSaveKey);
  worker.WaitIdle(WorkerThread::kAutoSaveKey);
}

void CWorld::ReportPendingSaveResult() {
  const std::int32_t code = pendingSaveResult_.load();
  if (code == 0) return;
  IWorldServices& services = GetWorldServices();
  services.WaitForFader();
  CSystemOptions& options = CSystemConfig::GetInstance().GetOptions();
  const std::int32_t saved = options.Get(kOptionReportedWhileSaving);
  options.Set(kOptionReportedWhileSaving, 0);
  // The message must be copied: the box runs frames whose lookups reuse the scratch text.
  const std::string text = FormatWorldMessage(kMsgBackgroundSaveFailed, code);
  GetSimPresentation().ShowMessageList(text.c_str(), 0);
  options.Set(kOptionReportedWhileSaving, saved);
  // A newer failure reported meanwhile stays pending.
  std::int32_t expected = code;
  pendingSaveResult_.compare_exchange_strong(expected, 0);
}

void CWorld::SetLastError(std::int32_t code, bool isLoad, const std::string& fault) {
  std::string text;
  if (code != 0) text = FormatWorldMessage(isLoad ? kMsgLoadFailed : kMsgSaveFailed, code);
  // The file and the reason follow the message, so that the box says what was refused.
  if (code != 0 && !fault.empty()) text += (text.empty() ? "" : "\n") + fault;
  const std::lock_guard<std::mutex> lock(lastErrorLock_);
  lastErrorText_ = std::move(text);
  lastLoadFault_ = code != 0 ? fault : std::string();
}

std::string CWorld::GetLastErrorText() const {
  const std::lock_guard<std::mutex> lock(lastErrorLock_);
  return lastErrorText_;
}

std::string CWorld::GetLastLoadFault() const {
  const std::lock_guard<std::mutex> lock(lastErrorLock_);
  return lastLoadFault_;
}

CWorld::LastError CWorld::TakeLastError() const {
  const std::lock_guard<std::mutex> lock(lastErrorLock_);
  return {lastErrorText_, lastLoadFault_};
}

void CWorld::RestoreLastError(LastError error) {
  const std::lock_guard<std::mutex> lock(lastErrorLock_);
  lastErrorText_ = std::move(error.text);
  lastLoadFault_ = std::move(error.fault);
}

std::string DescribeWorldTables(const CWorld& world) {
  std::string text = "world tables:";
  for (std::size_t t = 0; t < kRecordTableCount; ++t) {
    const RecordTableInfo& info = kRecordTableInfo[t];
    text += ' ';
    text += info.className;
    text += ' ';
    text += std::to_string(world.GetTableView(static_cast<RecordTable>(t)).count);
  }
  return text;
}
