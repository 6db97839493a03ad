/*
 * Keeps working road levels apart from the world until Commit writes them. The levels sit in an
 * array indexed by road id, and the list filled by CollectRoads decides which entries count. Until
 * CollectRoads has run, setters ignore their road and Commit returns at once. The road pointers
 * belong to the world, so they must stay valid as long as this object is used.
 */
#include "game/command/edit/kaidou_edit_values.h"

#include "game/command/domestic/kaidou_order.h"
#include "game/command/edit/data_edit_stage.h"
#include "game/command/edit/edit_order_release.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/meirei_registry.h"
#include "game/world/turn/front_line_refresh.h"
#include "game/world/world.h"

#include <algorithm>

namespace {

// Closed roads (bit 1) and roads closed for good (bit 4) are not the player's to change.
constexpr std::uint8_t kKaidouEditLockedFlags = 0x12;
constexpr std::int32_t kKaidouEditShortKind = 1;

bool IsKaidouEditable(const CKaidou& road) {
  if (!road.IsValid()) return false;
  if (IsElementKind3or4(road.GetEndVertex(0)) || IsElementKind3or4(road.GetEndVertex(1)))
    return false;
  if ((road.GetFlags() & kKaidouEditLockedFlags) != 0) return false;
  return road.GetRoadKind() != 3 && road.GetRoadKind() != 4;
}

}  // namespace

void KaidouEditValues::CollectRoads(const CWorld& world) {
  // levels_ is not cleared: an entry is used only for a road in roads_, and each of those gets a
  // fresh level below.
  roads_.clear();
  for (std::int32_t id = 0; id < kRoadCount; ++id) {
    CKaidou* road = world.GetKaidou(id);
    if (road == nullptr || !IsKaidouEditable(*road)) continue;
    levels_[static_cast<std::size_t>(id)] = road->GetGrade();
    roads_.push_back(road);
  }
}

std::int32_t KaidouEditValues::MaxLevel(const CKaidou* road) {
  return road != nullptr && road->GetRoadKind() == kKaidouEditShortKind ? 2 : CKaidou::kMaxGrade;
}

// Searches by pointer, which also guards the array: GetLevel and SetLevel index levels_ only after
// the road is found here.
bool KaidouEditValues::IsEdited(const CKaidou* road) const {
  return road != nullptr && std::find(roads_.begin(), roads_.end(), road) != roads_.end();
}

std::int32_t KaidouEditValues::GetLevel(const CKaidou* road) const {
  return IsEdited(road) ? levels_[static_cast<std::size_t>(road->GetIndex())] : 0;
}

void KaidouEditValues::SetLevel(const CKaidou* road, std::int32_t level) {
  if (IsEdited(road)) levels_[static_cast<std::size_t>(road->GetIndex())] = level;
}

// A road of kind 1 goes 0, 1, 2, 0. SetLevel stores any number, so a negative result is also
// turned into 0.
void KaidouEditValues::CycleLevel(const CKaidou* road) {
  const std::int32_t next = GetLevel(road) + 1;
  SetLevel(road, next > MaxLevel(road) || next < 0 ? 0 : next);
}

void KaidouEditValues::RaiseAll() {
  for (const CKaidou* road : roads_) {
    std::int32_t& level = levels_[static_cast<std::size_t>(road->GetIndex())];
    // A level above the maximum is pulled down even when raising: 4 on a kind 1 road gives min(5,
    // 2) = 2.
    level = std::max(0, std::min(level + 1, MaxLevel(road)));
  }
}

void KaidouEditValues::LowerAll() {
  for (const CKaidou* road : roads_) {
    std::int32_t& level = levels_[static_cast<std::size_t>(road->GetIndex())];
    level = std::max(0, std::min(level - 1, MaxLevel(road)));
  }
}

bool KaidouEditValues::IsChanged() const {
  return std::any_of(roads_.begin(), roads_.end(), [this](const CKaidou* road) {
    return levels_[static_cast<std::size_t>(road->GetIndex())] != road->GetGrade();
  });
}

// Orders are picked before any SetGrade, because the test compares the road's grade with its
// working level and the two would match afterwards. Collecting them first also keeps the releases
// out of the registry walk.
void KaidouEditValues::Commit(const CWorld& world) const {
  if (!IsChanged()) return;
  // Road orders whose road targets include one the player changed.
  std::vector<CMeirei*> ended;
  if (const IMeireiRegistry* registry = world.GetMeireiRegistry()) {
    registry->ForEach([&](CMeirei* order) {
      if (order->IsOver() || order->GetKind() != CMeireiKaidou::kKind) return;
      for (const CEntityRef& target : order->Targets()) {
        const CKaidou* road = target.GetRaw<CKaidou>(EntityKind::Kaidou);
        if (road != nullptr && IsEdited(road) && road->GetGrade() != GetLevel(road)) {
          ended.push_back(order);
          // Leaves the callback at the first changed road, so an order with several changed
          // targets is listed once.
          return;
        }
      }
    });
  }
  ReleaseEditedOrders(ended);
  for (CKaidou* road : roads_) {
    const std::int32_t level = levels_[static_cast<std::size_t>(road->GetIndex())];
    road->SetGrade(level);
    GetDataEditStage().SetRoadLevel(road->GetIndex(), level);
  }
  MarkRelatedKyotenForRefresh(nullptr, nullptr, false, false, 0, nullptr, nullptr);
}
