// The order registry and the order factory.
#include "game/world/orders/meirei_manager.h"

#include "game/command/diplomacy/gaikou_orders.h"
#include "game/command/diplomacy/kaijuu_order.h"
#include "game/command/diplomacy/keiryaku_orders.h"
#include "game/command/domestic/chikujou_order.h"
#include "game/command/domestic/henkou_order.h"
#include "game/command/domestic/kaidou_order.h"
#include "game/command/domestic/kaishuu_order.h"
#include "game/command/domestic/kakuchou_order.h"
#include "game/command/domestic/kenchiku_order.h"
#include "game/command/military/chousa_orders.h"
#include "game/save/archive.h"
#include "game/world/map/relation_cache.h"
#include "game/world/object_handle.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/kinds/officer_moves.h"
#include "game/world/orders/kinds/point_orders.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <bit>
#include <memory>
#include <new>
#include <set>
#include <vector>

namespace {

// The nothrow form turns a failed allocation into null, which CreateMeirei passes on to its
// caller.
template <class T>
CMeirei* MakeMeireiOfKind() {
  return new (std::nothrow) T();
}

using MeireiMaker = CMeirei* (*)();

// The factory table by kind number; kind 2 has no order.
constexpr std::array<MeireiMaker, 18> kMeireiMakers = {
    &MakeMeireiOfKind<CMeireiYousho>,
    &MakeMeireiOfKind<CMeireiShuufuku>,
    nullptr,
    &MakeMeireiOfKind<CMeireiTeisatsu>,
    &MakeMeireiOfKind<CMeireiJunsatsu>,
    &MakeMeireiOfKind<CMeireiKind5>,
    &MakeMeireiOfKind<CMeireiTaiki>,
    &MakeMeireiOfKind<CMeireiIdou>,
    &MakeMeireiOfKind<CMeireiKenchiku>,
    &MakeMeireiOfKind<CMeireiKaidou>,
    &MakeMeireiOfKind<CMeireiKaijuu>,
    &MakeMeireiOfKind<CMeireiGaikouYosan>,
    &MakeMeireiOfKind<CMeireiKakuchou>,
    &MakeMeireiOfKind<CMeireiHenkou>,
    &MakeMeireiOfKind<CMeireiChikujou>,
    &MakeMeireiOfKind<CMeireiKaishuu>,
    &MakeMeireiOfKind<CMeireiKeiryaku>,
    &MakeMeireiOfKind<CMeireiChoutei>,
};

std::unique_ptr<IMeireiRegistry> MakeMeireiManagerRegistry() {
  return std::make_unique<CMeireiManager>();
}

// This also rejects -1, the mark for no id, and 65535, which a stored -1 becomes on loading.
bool IsMeireiIdInRange(std::int32_t id) { return id >= 0 && id < CMeireiManager::kIdCount; }

}  // namespace

// ---- factory ---------------------------------------------------------------------------------

CMeirei* CreateMeirei(std::int32_t kind) {
  // The kind may come straight from a save, so it is checked before it indexes the table. A table
  // entry's position is its kind number; moving one would make existing saves load as other kinds.
  if (kind < 0 || kind >= static_cast<std::int32_t>(kMeireiMakers.size())) return nullptr;
  const MeireiMaker maker = kMeireiMakers[static_cast<std::size_t>(kind)];
  return maker != nullptr ? maker() : nullptr;
}

// On success the registry owns the order and the caller must not delete it.
CMeirei* CreateAndRegisterMeirei(std::int32_t kind) {
  CMeireiManager* manager = GetMeireiManager();
  if (manager == nullptr) return nullptr;
  CMeirei* order = CreateMeirei(kind);
  if (order == nullptr) return nullptr;
  if (!manager->Register(order)) {
    // A refused order is in no list, so nobody else would free it.
    delete order;
    return nullptr;
  }
  return order;
}

// A family id is accepted as well: 28 or 29 passes for the orders of that family.
CMeirei* CastMeirei(CMeirei* order, std::int32_t k) {
  return order != nullptr && order->IsKind(k) ? order : nullptr;
}

CMeireiManager* GetMeireiManager() {
  const CWorld* world = GetWorld();
  // The cast gives null when the world holds a registry of another type.
  return world != nullptr ? dynamic_cast<CMeireiManager*>(world->GetMeireiRegistry()) : nullptr;
}

void InstallMeireiManager() { SetMeireiRegistryFactory(&MakeMeireiManagerRegistry); }

// The installed factory can only be seen through the setter's return value, so it is swapped out
// for a moment and put back at once.
bool IsMeireiManagerInstalled() {
  const MeireiRegistryFactory installed = SetMeireiRegistryFactory(nullptr);
  SetMeireiRegistryFactory(installed);
  return installed == &MakeMeireiManagerRegistry;
}

// ---- the registry ----------------------------------------------------------------------------

CMeireiManager::CMeireiManager() { ResetFreeChain(); }

CMeireiManager::~CMeireiManager() { Clear(); }

// Each free id links to the one below it, and id 0 ends the chain with -1. A fresh registry
// therefore hands out 2280 first, then 2279, and so on downwards.
void CMeireiManager::ResetFreeChain() {
  for (std::int32_t i = 0; i < kIdCount; ++i)
    freeChain_[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i - 1);
  freeHead_ = static_cast<std::int16_t>(kIdCount - 1);
}

// The pointer table, the bit set and the count must change together: lookups use the table and
// walks use the bits. Id 130 sets bit 2 of word 2. Replacing an order in a taken slot leaves the
// count as it is.
void CMeireiManager::PutOrder(std::int32_t id, CMeirei* order) {
  const auto i = static_cast<std::size_t>(id);
  if (orderById_[i] == nullptr) ++orderCount_;
  orderById_[i] = order;
  orderIdBits_[i / 64] |= std::uint64_t{1} << (i % 64);
}

void CMeireiManager::EraseOrder(std::int32_t id) {
  const auto i = static_cast<std::size_t>(id);
  if (orderById_[i] == nullptr) return;
  --orderCount_;
  orderById_[i] = nullptr;
  orderIdBits_[i / 64] &= ~(std::uint64_t{1} << (i % 64));
}

// Only the index is emptied; the orders themselves and the free chain are left to the caller.
void CMeireiManager::ClearOrders() {
  orderById_.fill(nullptr);
  orderIdBits_.fill(0);
  orderCount_ = 0;
}

// Returns the first taken id at or after from, or -1. The mask drops the lower ids of the first
// word: from 130 starts in word 2 without bits 0 and 1. Whole empty words are then skipped, which
// keeps walks over a thinly filled table short.
std::int32_t CMeireiManager::NextOrderId(std::int32_t from) const {
  if (from < 0) from = 0;
  auto word = static_cast<std::size_t>(from) / 64;
  if (word >= kOrderWordCount) return -1;
  std::uint64_t bits =
      orderIdBits_[word] & (~std::uint64_t{0} << (static_cast<std::size_t>(from) % 64));
  while (bits == 0) {
    if (++word == kOrderWordCount) return -1;
    bits = orderIdBits_[word];
  }
  return static_cast<std::int32_t>(word * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
}

CMeirei* CMeireiManager::Find(std::int32_t id) const {
  return IsMeireiIdInRange(id) ? orderById_[static_cast<std::size_t>(id)] : nullptr;
}

std::int32_t CMeireiManager::GetId(const CMeirei* order) const {
  if (order == nullptr) return -1;
  // The slot must hold this very order, so an order that was never registered gives -1 even if its
  // id field has a number in use.
  return Find(order->GetId()) == order ? order->GetId() : -1;
}

// An order registered by a visit is visited in this walk when its id comes later.
void CMeireiManager::ForEach(const std::function<void(CMeirei*)>& visit) const {
  for (std::int32_t id = NextOrderId(0); id >= 0; id = NextOrderId(id + 1))
    visit(orderById_[static_cast<std::size_t>(id)]);
}

// Restores the officers' side of the link from the orders' lists: an in-base officer gets an order
// link, while an away officer gets the order as his location. Finished orders are passed over so
// that they do not claim officers again.
void CMeireiManager::RebindOfficers() {
  for (std::int32_t id = NextOrderId(0); id >= 0; id = NextOrderId(id + 1)) {
    CMeirei* order = orderById_[static_cast<std::size_t>(id)];
    if (order->IsFinished()) continue;
    for (CBushou* officer : order->Officers()) {
      if (officer == nullptr) continue;
      if (order->KeepsOfficersInBase()) {
        officer->SetMeirei(order);
      } else {
        CEntityRef ref;
        ref.SetMeirei(order);
        officer->CopyLocation(ref);
      }
    }
  }
}

// Takes the head of the free chain as the id. When this returns false the order is unchanged and
// still belongs to the caller.
bool CMeireiManager::Register(CMeirei* order) {
  // The head is read as an unsigned 16-bit value: an empty chain (-1) gives no id.
  const std::int32_t id = static_cast<std::uint16_t>(freeHead_);
  if (order == nullptr || !IsMeireiIdInRange(id)) return false;
  freeHead_ = freeChain_[static_cast<std::size_t>(id)];
  PutOrder(id, order);
  meireiList_.push_back(order);
  order->SetId(id);
  return true;
}

// The order is only queued here. It keeps its id and its table slot until the delete pass in
// Update, so a running step or walk can go on using it. Queue an order once only, since each entry
// in the delete list is destroyed.
void CMeireiManager::Delete(CMeirei* order) {
  if (order == nullptr) return;
  deleteList_.push_back(order);
  meireiList_.remove(order);
}

void CMeireiManager::DestroyOrder(CMeirei* order) {
  // Handles are told while the object still exists, so that none is left pointing to freed memory.
  CObjectHandle::NotifyDestroyed(order);
  delete order;
}

void CMeireiManager::Update() {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  if (state == nullptr) return;
  const std::int32_t hour = state->GetCurrentDate().hour;
  // Queued deletions wait for these hours as well, because the delete pass lies below this return.
  if (hour != kMorningHour && hour != kEveningHour) return;

  // Step pass in id order. An order registered meanwhile is stepped in this pass when its
  // id comes later; orders only leave the table in the delete pass, so the next entry is
  // found again after each step.
  for (std::int32_t id = NextOrderId(0); id >= 0; id = NextOrderId(id + 1)) {
    CMeirei* order = orderById_[static_cast<std::size_t>(id)];
    // A step can finish other orders or take their officers, so both conditions are tested when
    // the order's turn comes and not beforehand.
    if (order->GetOfficerCount() > 0 && !order->IsFinished()) order->StepOnce();
  }

  for (CMeirei* order : deleteList_) {
    const std::int32_t id = order->GetId();
    // The slot is emptied only if it holds this order, so that another order under the same id
    // would not be dropped from the table.
    if (IsMeireiIdInRange(id) && orderById_[static_cast<std::size_t>(id)] == order) EraseOrder(id);
    if (IsMeireiIdInRange(id)) {
      // The freed id becomes the new head and is the next one given out: after freeing 5 and then
      // 9, Register hands out 9 first, then 5.
      freeChain_[static_cast<std::size_t>(id)] = freeHead_;
      freeHead_ = static_cast<std::int16_t>(id);
    }
    DestroyOrder(order);
  }
  deleteList_.clear();
  // Bases in the provinces the orders touched are refreshed by the main tick's deferred
  // refresh.
  RelationCache::GetInstance().ProcessKuniRefresh();
}

// Delete moves an order from one list to the other, so each is destroyed once. The free chain is
// not rebuilt here; Serialize reads or resets it after clearing.
void CMeireiManager::Clear() {
  for (CMeirei* order : meireiList_) DestroyOrder(order);
  for (CMeirei* order : deleteList_) DestroyOrder(order);
  ClearOrders();
  meireiList_.clear();
  deleteList_.clear();
}

// The id walk reaches the orders of both lists, and those in the main list are then called again,
// so an AfterLoad must tolerate being run twice.
void CMeireiManager::AfterLoad() {
  for (std::int32_t id = NextOrderId(0); id >= 0; id = NextOrderId(id + 1))
    orderById_[static_cast<std::size_t>(id)]->AfterLoad();
  for (CMeirei* order : meireiList_) order->AfterLoad();
}

bool CMeireiManager::SerializeFreeChain(CArchive& archive) {
  for (std::int16_t& entry : freeChain_) archive.Transfer(entry);
  archive.Transfer(freeHead_);
  return archive.IsHealthy();
}

// Checks the range of each link and of the head, with -1 allowed as the end mark; it does not
// follow the chain.
bool CMeireiManager::IsFreeChainValid() const {
  const auto inChain = [](std::int32_t v) { return v >= -1 && v < kIdCount; };
  for (const std::int16_t entry : freeChain_) {
    if (!inChain(entry)) return false;
  }
  return inChain(freeHead_);
}

// Each list is stored as a count followed by kind and fields per order, the kind first because
// loading needs it to create the object.
bool CMeireiManager::TransferOrderList(CArchive& archive, GameList<CMeirei*>& list) {
  if (!archive.IsLoading()) {
    auto count = static_cast<std::uint32_t>(list.size());
    archive.Transfer(count);
    for (CMeirei* order : list) {
      std::int32_t kind = order->GetKind();
      archive.Transfer(kind);
      order->Serialize(archive);
    }
    return archive.IsHealthy();
  }
  std::uint32_t count = 0;
  archive.Transfer(count);
  if (!archive.IsHealthy()) return false;
  // A count beyond the free slots cannot be genuine and is refused before anything is created.
  // With 2,000 orders loaded from the first list, the second may hold at most 281.
  if (count > static_cast<std::uint32_t>(kIdCount - orderCount_)) {
    archive.CountError();
    return false;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    std::int32_t kind = -1;
    archive.Transfer(kind);
    CMeirei* order = archive.IsHealthy() ? CreateMeirei(kind) : nullptr;
    if (order == nullptr) {
      archive.CountError();
      return false;
    }
    // Held by the list before anything else can fail, so that a failed load frees it.
    list.push_back(order);
    const std::int32_t id = order->Serialize(archive) ? order->GetId() : -1;
    // A repeated id would overwrite another order's slot, so it fails the load just as an id out
    // of range does.
    if (!IsMeireiIdInRange(id) || Find(id) != nullptr) {
      archive.CountError();
      return false;
    }
    PutOrder(id, order);
  }
  return true;
}

// The main list comes before the delete list, and each part is transferred only while the archive
// is healthy, so the first error stops the rest.
bool CMeireiManager::Serialize(CArchive& archive) {
  const bool loading = archive.IsLoading();
  if (loading) Clear();
  SerializeFreeChain(archive);
  if (loading && archive.IsHealthy() && !IsFreeChainValid()) archive.CountError();
  if (archive.IsHealthy()) TransferOrderList(archive, meireiList_);
  if (archive.IsHealthy()) TransferOrderList(archive, deleteList_);
  std::uint32_t marker = kEndMarker;
  if (archive.IsHealthy()) archive.Transfer(marker);
  // A failed load leaves an empty registry that can be used again. The chain has to be reset as
  // well, because it may have been read only in part or may mark ids of discarded orders as taken.
  if (loading && !archive.IsHealthy()) {
    Clear();
    ResetFreeChain();
  }
  return archive.IsHealthy();
}
