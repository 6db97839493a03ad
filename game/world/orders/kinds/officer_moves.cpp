// The officer move orders: kinds 7, 6 and 5.
#include "game/world/orders/kinds/officer_moves.h"

#include "game/command/order_routines.h"
#include "game/save/archive.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/game_rules.h"
#include "game/world/map/map_object.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/map_contract.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/record_transfer.h"
#include "game/world/records/action_log.h"
#include "game/world/rules/corps/meirei_transfer.h"
#include "game/world/rules/officers/ability_reports.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "game/world/sim_presentation.h"
#include "game/world/tactics/senpou_group.h"

#include "lib/owinsys/system/random.h"

#include <initializer_list>

namespace {

// Messages of the move orders.
constexpr std::int32_t kMsgMoveCancelledOne = 18815;
constexpr std::int32_t kMsgMoveCancelledMany = 18816;
constexpr std::int32_t kMsgLordSplitsOff = 18825;
constexpr std::int32_t kMsgStayRetarget = 5185;
constexpr std::int32_t kMsgRecruitHired = 6979;
constexpr std::int32_t kMsgRecruitForeign = 6980;
constexpr std::int32_t kMsgRecruitSuccess = 6956;
constexpr std::int32_t kMsgRecruitPrisonerTaken = 6957;
constexpr std::int32_t kMsgRecruitSpeech = 6958;
constexpr std::int32_t kMsgRecruitFailed = 6968;
// The action-log entry kind of order reports.
constexpr std::int32_t kMoveLogKind = 4;
constexpr std::int32_t kSeRecruited = 15;
constexpr std::int32_t kSeFailed = 17;
// Bit of the officer's flag word that marks a pending arrival.
constexpr int kArrivalMarkBit = 50;
// The stat a successful recruitment raises (politics).
constexpr std::int32_t kRecruitStat = 3;
// A visit's own roll lies in 0..99: a chance of n percent beats n of the hundred rolls.
constexpr std::int32_t kRecruitRollRange = 100;

const char* MovesMsg(std::int32_t id, std::initializer_list<MsgArg> args) {
  // The argument array behind the initializer list lasts only until the end of the caller's full
  // expression.
  return GetSimPresentation().GetMsg(id, args.begin(), static_cast<std::int32_t>(args.size()));
}

// Order reports go to the action log as clan reports of today.
void MovesPostLog(std::int32_t id, std::initializer_list<MsgArg> args, const CSeiryoku* clan) {
  PostActionLog(kMoveLogKind, 0, MovesMsg(id, args), clan);
}

void MovesPlaySe(std::int32_t id) { GetSimPresentation().PlaySe(id, 0, 3); }

CEntityRef MovesBaseRef(CMapObject* place) {
  CEntityRef ref;
  ref.SetMapObject(place);
  return ref;
}

// The active map objects where the officers stand (null for the others), in list order.
std::vector<CMapObject*> MovesRecordPlaces(const std::vector<CBushou*>& officers) {
  std::vector<CMapObject*> places;
  places.reserve(officers.size());
  for (const CBushou* officer : officers) {
    CMapObject* place = GetBushouPlace(officer);
    // Null is stored rather than skipped so that places[i] still belongs to officers[i], which
    // CMeireiIdou::Arrive relies on.
    places.push_back(IsActiveMapObject(place) ? place : nullptr);
  }
  return places;
}

void MovesRefreshPlaces(const std::vector<CMapObject*>& places) {
  IGameRules* rules = GetGameRules();
  if (rules == nullptr) return;
  for (CMapObject* place : places) {
    // Null entries and places that are not bases are passed over. A base that several officers
    // left is refreshed once for each of them.
    if (CKyoten* base = AsKyoten(place); base != nullptr) rules->RefreshKyotenPosts(base);
  }
}

// Category-0 residents over every member base of the corps.
std::int32_t MovesCountCorpsResidents(const CGundan* corps) {
  std::int32_t count = 0;
  for (const CKyoten* base : corps->MemberBases()) {
    if (base == nullptr) continue;
    if (const GameList<CBushou*>* residents = base->Residents(0); residents != nullptr)
      count += static_cast<std::int32_t>(residents->size());
  }
  return count;
}

// A registered staying order that takes the one officer back to where he stands.
void MovesSplitOff(CBushou* officer) {
  auto* staying = static_cast<CMeireiTaiki*>(
      CastMeirei(CreateAndRegisterMeirei(CMeireiTaiki::kKind), CMeireiTaiki::kKind));
  // The null base makes InitFromOfficers use the place where the officer stands. If no order could
  // be created, he simply stays in his present one.
  if (staying != nullptr) staying->InitFromOfficers({officer}, nullptr);
}

std::vector<CBushou*> MovesOfficerCopy(const CMeirei& order) {
  // A copy, because disbanding the order hands its officers over and its own list can't be relied
  // on afterwards.
  return {order.Officers().begin(), order.Officers().end()};
}

std::int32_t MovesHour() { return GetTodayDate().hour; }

}  // namespace

// ---- kind 7 ----------------------------------------------------------------------------------

CMeireiIdou* CreateMoveOrder(const MoveRequest& request, bool announce) {
  auto* order = static_cast<CMeireiIdou*>(
      CastMeirei(CreateAndRegisterMeirei(CMeireiIdou::kKind), CMeireiIdou::kKind));
  if (order == nullptr) return nullptr;
  order->InitMove(&request);
  order->SetAnnounce(announce);
  return order;
}

void CMeireiIdou::InitMove(const MoveRequest* request) {
  if (request == nullptr) return;
  if (!request->officers.empty() && request->officers.front() != nullptr) {
    // Only the first officer's place sets the base, the corps and the origin; the others are added
    // without a check of where they stand. If he is not at a base, corps and origin are left as
    // they were.
    CMapObject* place = GetBushouPlace(request->officers.front());
    SetKyoten(AsKyoten(place));
    if (GetKyoten() != nullptr) {
      SetGundan(GetKyoten()->GetGundan());
      IMapContract* map = GetMapContract();
      if (map != nullptr) SetOrigin(map->GetMapPoint(GetKyoten()));
    }
  }
  ClearOfficers();
  for (CBushou* officer : request->officers) AddOfficer(officer);
  AddTarget(MovesBaseRef(request->destination));
  SetStarted(false);
  // Attached last, when base, corps, officers and target are all filled in.
  if (IGameRules* rules = GetGameRules(); rules != nullptr) rules->AttachMeirei(this);
}

CMeirei* CMeireiIdou::Cancel() {
  // The arrival marks are cleared while the order still has its officers, before it is released.
  for (CBushou* officer : Officers()) {
    if (officer != nullptr) officer->SetFlagField(kArrivalMarkBit, 1, 0);
  }
  return Release();
}

bool CMeireiIdou::Validate() {
  // True means that the order is over and must not be used further; false means that it goes on,
  // perhaps with one officer fewer.
  if (GetOfficerCount() == 0 || GetFirstTarget() == nullptr) {
    Cancel();
    return true;
  }
  CBushou* leader = GetLeader();
  CSeiryoku* leaderClan = leader != nullptr ? leader->GetSeiryoku() : nullptr;
  CMapObject* dest = GetFirstTarget()->GetMapObject();

  bool invalid = IsCancelled();
  // The test for an ownerless destination is needed beside the comparison: a leader without a clan
  // would otherwise match a destination without one.
  if (dest == nullptr || !dest->IsOnMap() || dest->GetSeiryoku() == nullptr ||
      dest->GetSeiryoku() != leaderClan || IsInKaisen(dest))
    invalid = true;

  // The clan's lord may only travel to a base of his own corps; the last such officer
  // counts.
  CBushou* stray = nullptr;
  for (CBushou* officer : Officers()) {
    if (officer == nullptr || !officer->IsDaimyou() || !IsActiveMapObject(dest)) continue;
    if (dest->GetGundan() != officer->GetGundan()) stray = officer;
  }
  // A corps with exactly one category-0 resident over all its bases would be left without any, so
  // the leader is marked to stay behind.
  CBushou* lastResident = nullptr;
  if (leader != nullptr && leader->GetGundan() != nullptr &&
      MovesCountCorpsResidents(leader->GetGundan()) == 1)
    lastResident = leader;

  // The message comes before Cancel, because its wording depends on the officer count and the
  // leader of the live order.
  if (invalid) {
    if (IsPlayerLordCorps()) {
      MovesPostLog(GetOfficerCount() == 1 ? kMsgMoveCancelledOne : kMsgMoveCancelledMany,
                   {MsgArg::Of(leader)}, leaderClan);
    }
    Cancel();
    return true;
  }
  if (stray != nullptr) {
    if (IsPlayerLordCorps()) MovesPostLog(kMsgLordSplitsOff, {MsgArg::Of(stray)}, leaderClan);
    // An officer travelling alone can't be split from his own order, so the whole order ends. With
    // three officers the lord gets a staying order and the other two travel on.
    if (GetOfficerCount() == 1) {
      Cancel();
      return true;
    }
    MovesSplitOff(stray);
    // Returns without looking at lastResident, which was worked out before the split. The next
    // validation judges that case afresh.
    return false;
  }
  // Handled like the lord's case, but without a message in the log.
  if (lastResident != nullptr) {
    if (GetOfficerCount() == 1) {
      Cancel();
      return true;
    }
    MovesSplitOff(lastResident);
    return false;
  }
  return false;
}

// Returns 1 while the order goes on and 0 once it is finished. It acts at two hours of the day:
// the morning starts and checks the journey, the evening can end it.
std::int32_t CMeireiIdou::Step() {
  const std::int32_t hour = MovesHour();
  if (hour == CMeireiManager::kMorningHour) {
    SetStarted(true);
    return Validate() ? 0 : 1;
  }
  if (hour != CMeireiManager::kEveningHour) return 1;
  // The last day counts as the day of arrival: with 2 days left the order waits, with 1 it arrives
  // this evening.
  if (GetRemainingDays() > 1) return 1;
  // Checked again because the destination may have changed hands since the morning. If the check
  // only splits an officer off, the rest still arrive.
  if (Validate()) return 0;
  Arrive();
  return 0;
}

void CMeireiIdou::Arrive() {
  CMapObject* dest = GetFirstTarget() != nullptr ? GetFirstTarget()->GetMapObject() : nullptr;
  // Reported first, while the order still holds its officers and target.
  if (IsPlayerClan()) ReportArrivals(this);

  const std::vector<CBushou*> officers = MovesOfficerCopy(*this);
  // The places must be noted before the disband moves the officers, or the bases they left could
  // no longer be found.
  const std::vector<CMapObject*> places = MovesRecordPlaces(officers);
  // From here on the code works with the copies and dest and no longer reads the order.
  DisbandMeireiAtKyoten(this, AsKyoten(dest));
  MovesRefreshPlaces(places);

  // A corps whose commander left it for a base of another corps gets a new commander from
  // its bases, or is merged into the clan's main corps when none is left.
  IGameRules* rules = GetGameRules();
  CGundan* destCorps = dest != nullptr ? dest->GetGundan() : nullptr;
  for (std::size_t i = 0; i < officers.size(); ++i) {
    CBushou* officer = officers[i];
    CMapObject* place = places[i];
    if (officer == nullptr || place == nullptr || officer->GetSeiryoku() == nullptr) continue;
    // Taken from the recorded place and not from the officer, who may by now belong to the
    // destination's corps.
    CGundan* corps = place->GetGundan();
    // A move within one corps changes nothing, and an officer who did not command the corps he
    // left needs no successor.
    if (corps == nullptr || corps == destCorps || corps->GetCommander() != officer) continue;
    const std::vector<CKyoten*> bases(corps->MemberBases().begin(), corps->MemberBases().end());
    // Used only as a test that some candidate is left; ReselectCommander then makes the choice.
    if (PickBestOfficerOfBases(bases, nullptr) != nullptr) {
      ReselectCommander(corps, nullptr);
    } else if (rules != nullptr) {
      CSeiryoku* clan = corps->GetSeiryoku();
      rules->MergeGundanInto(corps, clan != nullptr ? clan->GetGundan(0) : nullptr);
    }
  }
}

// ---- kind 6 ----------------------------------------------------------------------------------

bool CMeireiTaiki::Serialize(CArchive& archive) {
  // The base class part comes first and the order of the transfers is the saved layout, so
  // changing it would break existing saves.
  CMeireiMove::Serialize(archive);
  if (!archive.IsHealthy()) return false;
  archive.Transfer(soldiers_);
  archive.Transfer(gold_);
  TransferRecordRef(archive, senpouGroup_);
  return archive.IsHealthy();
}

void CMeireiTaiki::TargetBase(CKyoten* base) {
  // A null base clears the corps as well, so the two never disagree after this call.
  SetKyoten(base);
  SetGundan(base != nullptr ? base->GetGundan() : nullptr);
  AddTarget(MovesBaseRef(base));
}

void CMeireiTaiki::InitFromOrder(CMeirei* order) {
  if (order == nullptr) return;
  // Must come before the transfer, which takes the officers out of the other order; its leader
  // supplies the origin, base and corps.
  InitFromOfficer(order->GetLeader());
  if (IGameRules* rules = GetGameRules(); rules != nullptr)
    rules->TransferBushouFromMeirei(order, this);
}

// Sets only where the order stands and aims. The officer is not added here, so the caller has to
// bring him in. The corps is his own, while TargetBase takes the corps of the base.
void CMeireiTaiki::InitFromOfficer(CBushou* officer) {
  if (officer == nullptr) return;
  SetOrigin(officer->GetMapPosition());
  SetKyoten(AsKyoten(GetBushouPlace(officer)));
  SetGundan(officer->GetGundan());
  AddTarget(MovesBaseRef(GetKyoten()));
}

void CMeireiTaiki::InitFromOfficers(const std::vector<CBushou*>& officers, CKyoten* base) {
  if (officers.empty()) return;
  CBushou* first = officers.front();
  if (base == nullptr && first != nullptr) base = AsKyoten(GetBushouPlace(first));
  if (first != nullptr) SetOrigin(first->GetMapPosition());
  TargetBase(base);
  // Assigned last, after the origin and the default base have been read from where the first
  // officer stands.
  AssignBushouListToMeirei(officers, this);
}

void CMeireiTaiki::InitForOfficer(CBushou* officer, MapPoint point, CKyoten* base) {
  // Clears the pending arrival for this new stay. As in InitFromOfficer, he is not added to the
  // order here.
  if (officer != nullptr) officer->SetFlagField(kArrivalMarkBit, 1, 0);
  SetOrigin(point);
  TargetBase(base);
}

bool CMeireiTaiki::Validate() {
  if (GetOfficerCount() == 0) {
    Cancel();
    return true;
  }
  const CEntityRef* first = GetFirstTarget();
  // While the target is still the order's own base nothing needs repair, and no message is posted.
  if (first != nullptr && GetKyoten() != nullptr && first->GetMapObject() == GetKyoten())
    return false;
  CBushou* leader = GetLeader();
  CMapObject* place = GetBushouPlace(leader);
  if (IsPlayerLordCorps()) {
    MovesPostLog(kMsgStayRetarget,
                 {MsgArg::Of(leader), MsgArg::Of(place), MsgArg::Number(GetOfficerCount())},
                 GetClan());
  }
  if (IsActiveMapObject(place)) {
    // The new target is added before the pop, so the list is never empty in between.
    AddTarget(MovesBaseRef(place));
    PopTarget();
  }
  return false;
}

std::int32_t CMeireiTaiki::Step() {
  // Acts in the evening only, so the stay is checked, started and ended at the same hour of the
  // day.
  if (MovesHour() != CMeireiManager::kEveningHour) return 1;
  Validate();
  if (!IsStarted()) SetStarted(true);
  if (GetRemainingDays() > 1) return 1;

  const CGundan* corps = GetGundan();
  // Narrower than for kind 7: a corps of the player's clan that the computer runs arrives without
  // a report.
  if (IsPlayerClan() && corps != nullptr && !corps->IsComputerRun()) ReportArrivals(this);
  const std::vector<CMapObject*> places = MovesRecordPlaces(MovesOfficerCopy(*this));
  // The officers enter the base, which also takes the soldiers and the gold carried.
  DisbandMeireiAtKyoten(this, GetKyoten());
  MovesRefreshPlaces(places);
  return 0;
}

// ---- kind 5 ----------------------------------------------------------------------------------

CMeireiKind5* CreateKind5(bool announce) {
  auto* order = static_cast<CMeireiKind5*>(
      CastMeirei(CreateAndRegisterMeirei(CMeireiKind5::kKind), CMeireiKind5::kKind));
  if (order == nullptr) return nullptr;
  order->SetAnnounce(announce);
  // Rolled once at creation and saved with the order, so loading a game does not roll again. The
  // chance is worked out only when the visit ends.
  order->SetThreshold(RandomInt(kRecruitRollRange));
  return order;
}

bool CMeireiKind5::Serialize(CArchive& archive) {
  CMeireiMove::Serialize(archive);
  if (!archive.IsHealthy()) return false;
  // The roll, the offer and the remaining wait are all saved, since Step needs them to finish a
  // visit begun before the save.
  archive.Transfer(threshold_);
  archive.Transfer(offer_);
  archive.Transfer(waitDays_);
  return archive.IsHealthy();
}

bool CMeireiKind5::Validate() {
  if (GetOfficerCount() == 0 || GetFirstTarget() == nullptr) {
    Cancel();
    return true;
  }
  CBushou* leader = GetLeader();
  CBushou* target = GetFirstTarget()->GetBushou();
  if (leader == nullptr) return true;
  if (target == nullptr) {
    Cancel();
    return true;
  }
  const CMapObject* leaderPlace = GetBushouPlace(leader);
  const CMapObject* targetPlace = GetBushouPlace(target);
  // Only a ronin or a prisoner can be recruited. Once the target is neither, the visit has lost
  // its purpose.
  if (!target->IsRonin() && !target->IsPrisoner()) {
    if (leader->IsInPlayerLordCorps())
      MovesPostLog(kMsgRecruitHired, {MsgArg::Of(leader), MsgArg::Of(target)},
                   leader->GetSeiryoku());
    Cancel();
    return true;
  }
  if (leaderPlace == nullptr || targetPlace == nullptr) {
    Cancel();
    return true;
  }
  const CSeiryoku* clan = leaderPlace->GetSeiryoku();
  // The visit needs both places to belong to the same clan. The null test keeps two ownerless
  // places from passing as a match.
  if (clan != nullptr && clan == targetPlace->GetSeiryoku()) {
    // The cancel flag is looked at only here, after the target checks, so their messages are still
    // posted for a cancelled order.
    if (!IsCancelled()) return false;
    Cancel();
    return true;
  }
  if (leader->IsInPlayerLordCorps())
    MovesPostLog(kMsgRecruitForeign, {MsgArg::Of(leader), MsgArg::Of(target)},
                 leader->GetSeiryoku());
  Cancel();
  return true;
}

std::int32_t CMeireiKind5::Step() {
  if (MovesHour() != CMeireiManager::kMorningHour) return 1;
  SetStarted(true);
  if (Validate()) return 0;
  // Waits until no days remain, while kinds 6 and 7 already finish with 1 day left.
  if (GetRemainingDays() > 0) return 1;
  // Counts one day each morning after the journey. With a wait of 2, two mornings pass and the
  // third decides.
  if (waitDays_ > 0) {
    --waitDays_;
    return 1;
  }
  CBushou* leader = GetLeader();
  // Validate has just confirmed the target and a non-null leader, so neither is tested again.
  CBushou* target = GetFirstTarget()->GetBushou();
  const std::int32_t chance = CalcTouyouChance(leader, target, offer_);
  ISimPresentation& ui = GetSimPresentation();
  // Strictly greater: a chance of 40 succeeds against a roll of 39 and fails against 40, and a
  // chance of 0 never succeeds.
  if (chance > threshold_) {
    if (leader->IsPlayerClan()) {
      MovesPostLog(kMsgRecruitSuccess, {MsgArg::Of(leader), MsgArg::Of(target)},
                   leader->GetSeiryoku());
      MovesPlaySe(kSeRecruited);
    }
    // Has to be asked before MoveBushou, which changes the target's allegiance. This message goes
    // to the clan that loses the prisoner.
    if (target->IsPlayerClan() && target->IsPrisoner()) {
      MovesPostLog(kMsgRecruitPrisonerTaken, {MsgArg::Of(leader), MsgArg::Of(target)},
                   target->GetSeiryoku());
      MovesPlaySe(kSeFailed);
    }
    if (leader->IsInPlayerLordCorps() && GetAnnounce()) {
      const CBushou* lord = leader->GetDaimyou();
      ui.ShowBushouMessageAt(MovesMsg(kMsgRecruitSpeech, {MsgArg::Of(target), MsgArg::Of(lord)}),
                             target, nullptr);
    }
    // The recruited officer joins this order and its corps, then goes on with the leader.
    CEntityRef here;
    // The order itself serves as the place the recruit moves to, so it must not be released before
    // the move.
    here.SetMeirei(this);
    MoveBushou(target, GetGundan(), &here, false);
    ChangeAbilityExperience(leader, kRecruitStat, 1, false, true);
    Release();
    return 0;
  }
  // Failure is reported only for the player lord's own corps, while success is reported for any
  // corps of the player's clan.
  if (leader->IsInPlayerLordCorps()) {
    MovesPostLog(kMsgRecruitFailed, {MsgArg::Of(leader), MsgArg::Of(target)},
                 leader->GetSeiryoku());
    MovesPlaySe(kSeFailed);
  }
  // A failed visit ends the order. There is no second try, as the roll would stay the same.
  Release();
  return 0;
}
