/*
 * Runs a castle order from its payment to the finished base. Setup checks the leader, takes the
 * cost and sets the dates; after that Step does one round of work a day at 8:00. Each round starts
 * with Validate, the first one also places the castle, and work is added until the building
 * reaches its maximum durability, when Complete equips the new base. The shared link is building_:
 * it is set from the start for an expansion, and otherwise stays null until PlaceCastle succeeds.
 * Cancel ends finished orders as well as broken ones, and the building's state tells it which case
 * it has.
 */
#include "game/command/domestic/chikujou_order.h"

#include "game/command/domestic/work_rates.h"
#include "game/command/order_frame.h"
#include "game/core/param_table.h"
#include "game/save/achievement_record.h"
#include "game/save/archive.h"
#include "game/save/system_config.h"
#include "game/world/bases/building_work.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/kyoten_setup.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/game_rules.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/record_transfer.h"
#include "game/world/records/action_log.h"
#include "game/world/rules/bases/kyoten_districts.h"
#include "game/world/rules/bases/kyoten_placement.h"
#include "game/world/sim_presentation.h"
#include "game/world/tribes/kokujin_support.h"
#include "game/world/world.h"

#include <algorithm>
#include <string>

namespace {

constexpr std::int32_t kChikujouWorkSe = 68;
constexpr std::int32_t kChikujouSeMode = 3;
constexpr std::int32_t kChikujouStopSe = 17;
constexpr std::int32_t kChikujouJingle = 12;
constexpr std::int32_t kChikujouAchievement = 2;
constexpr std::int32_t kChikujouCollectionItem = 6;
constexpr std::int32_t kChikujouTitleMsg = 19084;
constexpr std::int32_t kChikujouDoneMsg = 19085;
constexpr std::int32_t kChikujouMasterDoneMsg = 19128;
constexpr std::int32_t kChikujouForeignTitleMsg = 19086;
constexpr std::int32_t kChikujouForeignMsg = 19087;
constexpr std::int32_t kChikujouLostTitleMsg = 19250;
constexpr std::int32_t kChikujouLostMsg = 19251;
constexpr std::int32_t kChikujouSeichouKind = 7;
// A leader with this trait gives the new castle its starting level.
constexpr std::int32_t kChikujouMasterTrait = 26;

const char* ChikujouSiteName(const CMapNode* node) {
  return node != nullptr ? node->GetName() : "";
}

// An active base of the player's clan in the province or one of its neighbours.
bool HasPlayerBaseNear(const CKuni* kuni) {
  if (kuni == nullptr) return false;
  const auto holds = [](const CKuni* k) {
    for (const CKyoten* base : k->Bases()) {
      const CSeiryoku* clan = base != nullptr ? base->GetSeiryoku() : nullptr;
      if (IsActiveMapObject(base) && clan != nullptr && clan->IsPlayer()) return true;
    }
    return false;
  };
  if (holds(kuni)) return true;
  return std::any_of(kuni->Neighbours().begin(), kuni->Neighbours().end(),
                     [&](const CKuni* k) { return k != nullptr && holds(k); });
}

}  // namespace

// All tests that can fail come before PayOrderCost, so a false result means that nothing was taken
// from the corps.
bool CMeireiChikujou::Setup(const ChikujouArgs& args) {
  if (args.officers.empty() || args.officers.front() == nullptr) return false;
  CBushou* leader = args.officers.front();
  CKyoten* base = AsKyoten(leader->GetLocationObject());
  if (base == nullptr) return false;
  AddOfficer(leader);
  SetKyoten(base);
  // The order belongs to the corps of the base, not to that of the leader. Validate later demands
  // that the two agree and cancels the order if they do not.
  SetGundan(base->GetGundan());
  PayOrderCost(*this, GetGundan(), kCommand, GetParam(ParamId::CHIKUJOU_COST), kOrderCostCategory);
  SetOrigin(base->GetPosition());
  if (args.site != nullptr) {
    CEntityRef site;
    site.SetMapNetworkElement(args.site);
    AddTarget(site);
  }
  SetValue2(0);
  // Must be set before GetRemainingDays is called below, because the work days depend on the
  // building being expanded.
  building_ = args.building;
  const CGameDate& today = GetTodayDate();
  SetStartDate(today);
  CGameDate finish;
  // On day 1000, with 30 days of work and 4 of travel, the order is due on day 1034. The date is
  // an estimate that Step moves; it does not end the order.
  finish.FromDays(today.ToDays() + GetRemainingDays());
  SetEndDate(finish);
  SetStarted(false);
  if (IGameRules* rules = GetGameRules()) rules->AttachMeirei(this);
  return true;
}

CMapGraphElement* CMeireiChikujou::GetSite() const {
  const CEntityRef* target = GetFirstTarget();
  return target != nullptr ? target->GetNetworkElementRaw() : nullptr;
}

std::int32_t CMeireiChikujou::GetRemainingDays() const {
  return CalcChikujouDays(Officers(), building_) + GetChikujouTravelDays(Officers(), GetKyoten());
}

bool CMeireiChikujou::IsSiteInView(const CShisetsuObj* building) {
  return building != nullptr && GetSimMapView().IsMapCellVisible(building->GetCell());
}

// Without a site the sound is played with no map position.
void CMeireiChikujou::PlayWorkSound() const {
  const CMapGraphElement* site = GetSite();
  if (site == nullptr) {
    PlayOrderWorkSound(kChikujouWorkSe, nullptr);
    return;
  }
  const MapPoint point = site->mapPoint;
  PlayOrderWorkSound(kChikujouWorkSe, &point);
}

// Needs a leader, which Validate has ensured just before in Step. False means that no castle could
// be founded and nothing of the attempt is left on the map.
bool CMeireiChikujou::PlaceCastle() {
  if (building_ != nullptr) {
    // An expansion moves the existing base to the order's corps. A building without a base still
    // returns true here; Step notices the missing base and cancels.
    if (CKyoten* base = building_->GetKyotenIfBaseKind(); base != nullptr) {
      base->SetGundan(GetGundan());
    }
    return true;
  }
  CMapGraphElement* site = GetSite();
  const CBushou* leader = GetLeader();
  CShisetsuObj* building = CreateChikujouSite(site, leader->GetSeiryoku());
  if (building == nullptr) return false;
  if (FoundKyotenForBuilding(GetGundan(), building, site) == nullptr) {
    // Nothing can be founded on it: the site is free again.
    if (CMapNode* node = GetObjectNode(site); IsValidRecord(node)) node->ClearOccupant();
    building->Release();
    if (CWorld* world = GetWorld()) world->RemoveShisetsuObj(building);
    return false;
  }
  // Set after both steps have succeeded. On failure it stays null, and the Cancel that follows has
  // no base to hand over.
  building_ = building;
  return true;
}

std::int32_t CMeireiChikujou::Step() {
  // Returns 1 while the order goes on and 0 once it has ended. At any other hour nothing is
  // checked or built.
  if (GetTodayDate().hour != 8) return 1;
  // True means that Validate has already cancelled the order, so it must not be touched again
  // here.
  if (Validate()) return 0;
  // The castle is placed on the first working step, whatever its day: an order issued
  // after 8:00 would otherwise never place it and lose its cost.
  if (!IsStarted()) {
    SetStarted(true);
    if (!PlaceCastle()) {
      Cancel();
      return 0;
    }
  }
  CKyoten* base = building_ != nullptr ? building_->GetKyotenIfBaseKind() : nullptr;
  if (base == nullptr) {
    Cancel();
    return 0;
  }
  const std::int32_t w = CalcKukakuWorkPoints(Officers(), true);
  PlayWorkSound();
  AddShisetsuObjWork(building_, w, IsPlayerLordCorps() && IsSiteInView(building_));
  // Compared after today's work has been added: with a maximum of 500, a value of 490 moves the
  // end date and waits for the next day, while 500 completes the castle.
  if (building_->GetTaikyuu() < CalcMaxTaikyuu(base)) {
    CGameDate finish;
    finish.FromDays(GetTodayDays() + GetRemainingDays());
    SetEndDate(finish);
    return 1;
  }
  // Complete must come before Cancel. It sets the building to standing, and that state keeps
  // Cancel from handing the new base to the clan's first corps.
  Complete(*base);
  Cancel();
  return 0;
}

void CMeireiChikujou::Complete(CKyoten& base) {
  SetShisetsuObjState(building_, CShisetsuObj::kStateStanding);
  CAchievementRecord& record = CSystemConfig::GetInstance().GetAchievements();
  if (CanUpdateRecords() && !record.IsSuppressed(kChikujouAchievement) && IsPlayerLordCorps()) {
    record.Unlock(kChikujouAchievement);
    // Moves the item from 0 to 1 and leaves any other state as it is, so a repeated castle does
    // not set it back.
    if (record.GetItemState(kChikujouCollectionItem) == 0)
      record.SetItemState(kChikujouCollectionItem, 1);
    record.UnlockCompletion();
  }
  CBushou* leader = GetLeader();
  // Without a leader this is false, and the base then starts at level 0 with the ordinary text.
  const bool master = leader != nullptr && leader->HasTokusei(kChikujouMasterTrait) != 0;
  SetUpKyoten(GetGundan(), &base, master ? GetParam(ParamId::NAISEI_H07_CHIKUJOUMEISYU_LEVEL) : 0,
              false);
  // The new castle lays out its town: its working districts and its starting development
  // (on the population the set-up gave it).
  SetUpNewKyotenDistricts(&base);
  const MapPoint point = base.GetPosition();
  CSeiryoku* clan = base.GetSeiryoku();
  // Any corps of the player's clan gets this notice, while the achievement above needs the
  // player's lord corps. Another clan's castle is reported just when a player base is near.
  if (GetGundan() != nullptr && GetGundan()->IsPlayerClan()) {
    GetSimPresentation().PlaySe(kChikujouJingle, 0, kChikujouSeMode);
    const std::string title = OrderMsg(kChikujouTitleMsg, {MsgArg::Of(&base)});
    const std::string text = OrderMsg(master ? kChikujouMasterDoneMsg : kChikujouDoneMsg,
                                      {MsgArg::Of(leader), MsgArg::Of(&base)});
    PostActionLogNotice(&point, 0, 0, text.c_str(), clan, title.c_str());
  } else if (HasPlayerBaseNear(base.GetKuni())) {
    GetSimPresentation().PlaySe(kChikujouJingle, 0, kChikujouSeMode);
    const std::string title =
        OrderMsg(kChikujouForeignTitleMsg, {MsgArg::Of(clan), MsgArg::Of(&base)});
    const std::string text = OrderMsg(kChikujouForeignMsg, {MsgArg::Of(clan), MsgArg::Of(&base)});
    PostActionLogNotice(&point, 0, 0, text.c_str(), clan, title.c_str());
  }
  if (IGameRules* rules = GetGameRules()) {
    rules->GiveSeichouExpReported(leader, GetParam(ParamId::SEICHOU_EXP_CHIKUJOU),
                                  kChikujouSeichouKind, IsPlayerLordCorps());
  }
  // The tribes around the new base look at it (this may tell the player about them).
  RefreshTribesAfterBaseChange(clan, &base);
  base.RefreshPosition();
}

// More than a test: it cancels the order itself when something is wrong, and true tells the caller
// that this has happened.
bool CMeireiChikujou::Validate() {
  const CKyoten* base = GetKyoten();
  const CBushou* leader = GetLeader();
  // A leader who has left the base or changed corps ends the order without a notice; the site-lost
  // report belongs to the later checks.
  if (base == nullptr || leader == nullptr || leader->GetGundan() != GetGundan() ||
      AsKyoten(leader->GetLocationObject()) != base) {
    Cancel();
    return true;
  }
  bool interrupted = IsCancelled();
  // A new castle has no building before its first working step, so there is nothing to compare
  // with the site yet.
  if (building_ != nullptr && !interrupted) {
    const CKyoten* castle = building_->IsValid() ? building_->GetKyotenIfBaseKind() : nullptr;
    const CMapNode* node = GetObjectNode(GetSite());
    const CEntityRef* occupant = node != nullptr ? &node->GetOccupant() : nullptr;
    // The node may name either the building or the base that stands on it, and both count as still
    // holding the site. Any other occupant, or none, interrupts the order.
    const bool occupies =
        occupant != nullptr && (occupant->GetShisetsuObjRaw() == building_ ||
                                (castle != nullptr && occupant->GetKyotenRaw() == castle));
    interrupted = castle == nullptr || !occupies;
  }
  if (!interrupted) return false;
  // Reported before Cancel because the notice reads leader, site and clan from the order, which
  // Cancel releases.
  if (IsPlayerLordCorps() && GetFirstTarget() != nullptr && GetObjectNode(GetSite()) != nullptr)
    ReportSiteLost();
  Cancel();
  return true;
}

// The caller must have checked that the site exists, since its map point is read here without a
// test.
void CMeireiChikujou::ReportSiteLost() const {
  const CMapGraphElement* site = GetSite();
  const char* name = ChikujouSiteName(GetObjectNode(site));
  const CBushou* leader = GetLeader();
  GetSimPresentation().PlaySe(kChikujouStopSe, 0, kChikujouSeMode);
  const std::string title =
      OrderMsg(kChikujouLostTitleMsg, {MsgArg::Of(leader), MsgArg::Text(name)});
  const std::string text = OrderMsg(kChikujouLostMsg, {MsgArg::Of(leader), MsgArg::Text(name)});
  const MapPoint point = site->mapPoint;
  PostActionLogNotice(&point, 0, 0, text.c_str(), GetClan(), title.c_str());
}

CMeirei* CMeireiChikujou::Cancel() {
  // A castle still under construction does not stay with the order's corps but goes to the clan's
  // corps in slot 0. With no building, or a standing one, the order is just released.
  if (building_ != nullptr && building_->GetBuildState() != CShisetsuObj::kStateStanding) {
    CKyoten* base = building_->GetKyotenIfBaseKind();
    CSeiryoku* clan = GetClan();
    CGundan* first = clan != nullptr ? clan->GetGundan(0) : nullptr;
    if (base != nullptr && first != nullptr) {
      if (IGameRules* rules = GetGameRules()) rules->MoveKyotenToGundan(base, first, true);
    }
  }
  return Release();
}

bool CMeireiChikujou::Serialize(CArchive& archive) {
  // The base part comes first and building_ after it. This order is the saved layout, so changing
  // it would make existing saves unreadable, and after an error the reference is not transferred.
  CMeireiTask::Serialize(archive);
  if (archive.GetErrorCount() == 0) TransferRecordRef(archive, building_);
  return archive.IsHealthy();
}
