// Base abandonment.
#include "game/world/rules/bases/kyoten_abandon.h"

#include "game/world/bases/kukaku.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/bases/shisetsu_obj_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_node.h"
#include "game/world/map/relation_cache.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/rules/corps/meirei_transfer.h"
#include "game/world/rules/officers/bushou_relocation.h"
#include "game/world/rules/officers/bushou_status.h"
#include "game/world/rules/world_passes.h"
#include "game/world/rules/world_small_rules.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/front_line_refresh.h"
#include "game/world/turn/march_trails.h"
#include "game/world/world.h"

#include <vector>

namespace {

constexpr std::int32_t kAbandonRoninCategory = 2;
constexpr std::int32_t kAbandonResidentCategories = 4;

// The clan's officers who still stand at the base go to the headquarters of its lord corps
// (they stay when it has none, or when it is this base).
void AbandonSendClanOfficersHome(CKyoten* base, CSeiryoku* clan) {
  CGundan* lordCorps = clan->GetGundan(0);
  CKyoten* headquarters = lordCorps != nullptr ? lordCorps->GetHeadquarters() : nullptr;
  if (headquarters == nullptr || headquarters == base) return;
  std::vector<CBushou*> staying;
  for (auto it = clan->BushouBegin(0), end = clan->BushouEnd(0); it != end; ++it) {
    CBushou* officer = *it;
    if (officer != nullptr && officer->GetLocationKyoten() == base) staying.push_back(officer);
  }
  for (CBushou* officer : staying) officer->SetLocationKyoten(headquarters);
}

// The ronin staying at the base move to the province's main castle when it stands; they
// stay when it does not, or when the base being given up is that castle itself.
void AbandonMoveRonin(CKyoten* base, CKuni* province) {
  if (province == nullptr) return;
  CKyoten* castle = province->GetMainCastle();
  if (!IsActiveMapObject(castle) || castle == base) return;
  const GameList<CBushou*>* ronin = base->Residents(kAbandonRoninCategory);
  if (ronin == nullptr) return;
  const std::vector<CBushou*> moving(ronin->begin(), ronin->end());
  CEntityRef destination;
  destination.SetKyoten(castle);
  for (CBushou* officer : moving) SetBushouStatus(officer, BushouStatus::Ronin, &destination);
}

// The active base's own work: orders, people, lost-base handling, then it leaves the map,
// the node, its corps, its province and the world's lists.
void AbandonActiveKyoten(CWorld& world, CKyoten* base, CKuni* province) {
  CloseSiteHistory(base, true);
  const std::vector<CMeirei*> orders(base->AwayOrders().begin(), base->AwayOrders().end());
  for (CMeirei* order : orders) {
    if (order == nullptr) continue;
    order->Cancel();
    order->Finish();
  }
  std::vector<CBushou*> residents;
  for (std::int32_t category = 0; category < kAbandonResidentCategories; ++category) {
    if (const GameList<CBushou*>* list = base->Residents(category))
      residents.insert(residents.end(), list->begin(), list->end());
  }
  EvacuateBushouList(residents);
  CSeiryoku* clan = base->GetSeiryoku();
  if (clan != nullptr && clan->IsValid()) AbandonSendClanOfficersHome(base, clan);
  AbandonMoveRonin(base, province);
  EvacuateLostKyoten(base, clan, clan, true, nullptr);

  UnbuildAllDistricts(base, true);
  base->UnregisterFromGrid();
  base->SetDisplay(nullptr);
  ISimPresentation& ui = GetSimPresentation();
  ui.RequestView(ISimPresentation::ViewRequest::kRefreshKyotenDisplay, base, 0);

  if (CMapNode* node = world.GetMapNode(base->GetNodeIndex()); node != nullptr) {
    if (node->GetOccupant().GetKyotenRaw() == base) node->ClearOccupant();
  }
  CGundan* corps = base->GetGundan();
  if (corps != nullptr) corps->RemoveMemberBase(base);
  if (province != nullptr) province->Bases().remove(base);
  world.RemoveKyoten(base);
  ui.RequestView(ISimPresentation::ViewRequest::kRefreshStageNode, base, base->GetNodeIndex());
  if (province != nullptr && corps != nullptr)
    MarkRelatedKyotenForRefresh(corps->GetSeiryoku(), nullptr, false, false, -1, nullptr, province);
}

}  // namespace

void AbandonKyoten(CKyoten* base) {
  CWorld* world = GetWorld();
  if (base == nullptr || world == nullptr) return;
  CKuni* province = base->GetKuni();
  if (base->IsOnMap()) AbandonActiveKyoten(*world, base, province);

  if (CShisetsuObj* building = base->GetMainBuilding(); building != nullptr) {
    building->PlayEffect(kKyotenAbandonEffect);
    ISimMapView& view = GetSimMapView();
    view.PlayPositionalSound(kKyotenAbandonSound, view.MapPointToWorld(building->GetMapPoint()));
    RemoveShisetsuObj(building, base);
  }
  // The site keeps its node so that a base can be founded there again.
  const std::int32_t node = base->GetNodeIndex();
  base->Reset();
  base->SetNodeIndex(node);
  ValidateWorldState();
  // The position follows the corps reference again, as after loading.
  base->SetGundan(base->GetGundan());
  RelinkBuildingsToKyoten();
  RelationCache& cache = RelationCache::GetInstance();
  cache.RebuildNearestKyoten();
  cache.UpdateAllKokujinAlignments(nullptr);
}
