/*
 * Turns the operands of quest commands into changes of the live world, guarding most record
 * arguments first so that an unsuitable operand usually changes nothing. Clan changes build on
 * each other: an absorption lists the officers, has the holdings taken over, then sends each
 * officer through the joining rule. Base conversions and the saved camera view live in a
 * QuestPassState, so one command can queue or save something that a later call runs or restores.
 * Camera helpers block until their move is over, which lets calls follow one another in sequence.
 */
#include "game/world/quest/quest_world_effects.h"

#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/entity_ref.h"
#include "game/world/game_rules.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/quest/quest_world_services.h"
#include "game/world/records/action_log.h"
#include "game/world/records/quest.h"
#include "game/world/rules/bases/kyoten_transfer.h"
#include "game/world/rules/corps/gundan_merge.h"
#include "game/world/rules/corps/meirei_transfer.h"
#include "game/world/rules/officers/bushou_release.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "game/world/turn/front_line_refresh.h"
#include "game/world/world.h"
#include "game/world/world_record.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Rows for the same officer can chain, since one row's new face may be another row's match.
// Officer 298 goes from face 9506 to 6 by row 2, and from 6 to 9507 by row 5. A voice of -1 leaves
// the voice as it is.
const PortraitChangeRow kPortraitChanges[kPortraitChangeRows] = {
    {338, 9500, 0, -1, 1560},  {362, 9504, 4, -1, 1573},  {298, 9506, 6, -1, 1566},
    {453, 9512, 12, -1, 1559}, {515, 9517, 17, -1, 1561}, {298, 6, 9507, -1, 1600},
    {591, 44, 9544, -1, 1600}, {737, 30, 9530, 11, 1593}, {770, 9527, 27, 14, 1550},
    {338, 0, 9501, -1, 1576},
};

namespace {

// Same number as the record count of the CKyoten table, so valid ids are 0..600.
constexpr std::int32_t kQuestKyotenCount = 601;
constexpr std::int32_t kConvertedBase38 = 38;
constexpr std::int32_t kConvertedBase44 = 44;
constexpr std::int32_t kCeasefireMsg = 18282;
constexpr std::int32_t kCeasefireSound = 12;
// Each setting takes two neighbouring bits, so the two starting bits must stay at least two apart
// or writing one would alter the other.
constexpr std::int32_t kSettingABit = 15;
constexpr std::int32_t kSettingBBit = 17;

// The range test also turns the queue's -1 for "none" into null, so callers need only a null
// check.
CKyoten* ActiveQuestKyoten(const CWorld& world, std::int32_t id) {
  if (id < 0 || id >= kQuestKyotenCount) return nullptr;
  CKyoten* base = world.GetKyoten(id);
  return IsActiveMapObject(base) ? base : nullptr;
}

// The announcement of a ceasefire to the player's clan `player` about `other`.
void AnnounceCeasefire(const CSeiryoku* player, const CSeiryoku* other) {
  ISimPresentation& ui = GetSimPresentation();
  ui.PlaySe(kCeasefireSound, 0, 3);
  const MsgArg args[] = {MsgArg::Of(other)};
  PostActionLog(1, GetQuestWorldServices().IsStrategyScene() ? 1 : 0,
                ui.GetMsg(kCeasefireMsg, args, 1), player);
}

// The shift binds tighter than the mask: flags 0x18000 with bit 15 give 3. A null base reads as 0.
std::int32_t GetBaseSetting(const CKyoten* base, std::int32_t bit) {
  if (base == nullptr) return 0;
  return static_cast<std::int32_t>(base->GetFlags() >> bit & 3u);
}

// Writes the low and high bit separately and leaves the other flags alone. Value 2 at bit 15
// clears bit 15 and sets bit 16.
void SetBaseSetting(CKyoten* base, std::int32_t bit, std::int32_t value) {
  if (base == nullptr) return;
  base->SetFlag(bit, value & 1);
  base->SetFlag(bit + 1, value >> 1 & 1);
}

// The current focus of the map camera (the origin while there is no view).
WorldPoint CameraFocus() {
  WorldPoint focus{0.0f, 0.0f, 0.0f, 1.0f};
  // A failed query resets the point, whatever the call may have left in it.
  if (!GetSimMapView().GetCameraTarget(focus)) focus = WorldPoint{0.0f, 0.0f, 0.0f, 1.0f};
  return focus;
}

void WaitQuestCamera(std::int32_t ms) {
  GetSimPresentation().WaitSeconds(static_cast<float>(ms) / 1000.0f);
}

bool IsEmptyOfResidents(const CKyoten* base) { return base->GetResidents().empty(); }

}  // namespace

void ApplyPendingBaseActions(CWorld& world, QuestPassState& pass) {
  // This must be a copy, because the queue itself is emptied before the conversions run.
  const QuestPendingBaseActions pending = pass.pendingBases;
  // Cleared first: a conversion that plays an event must not find the actions again.
  pass.pendingBases.Clear();
  IQuestWorldServices& services = GetQuestWorldServices();
  CKyoten* a = ActiveQuestKyoten(world, pending.pairA);
  CKyoten* b = ActiveQuestKyoten(world, pending.pairB);
  if (a != nullptr && b != nullptr) services.ConvertBasePair(a, b);
  // The single base is looked up only after the pair conversion, so its active state is judged as
  // that conversion left it. Ids other than these two are dropped.
  if (pending.single == kConvertedBase38 || pending.single == kConvertedBase44) {
    if (CKyoten* base = ActiveQuestKyoten(world, pending.single))
      services.ConvertBase(base, pending.single == kConvertedBase38 ? 4 : 5);
  }
}

std::int32_t ResolveQuestClan(const CWorld& world, std::int32_t houseCode) {
  // Both failure results, -2 for no player and -1 for no match, are negative, so callers can test
  // for id >= 0.
  if (houseCode == -2) {
    const CGameState* state = world.GetGameState();
    const CSeiryoku* player =
        state != nullptr && !state->IsWatchMode() ? state->GetPlayerSeiryoku() : nullptr;
    return player != nullptr ? player->GetIndex() : -2;
  }
  // The lowest index wins when several valid clans share a house code.
  for (std::int32_t id = 0; id < CSeiryoku::kCount; ++id) {
    const CSeiryoku* clan = world.GetSeiryoku(id);
    if (IsValidRecord(clan) && clan->GetHouseCode() == houseCode) return id;
  }
  return -1;
}

CSeiryoku* FindQuestClan(const CWorld& world, std::int32_t houseCode) {
  const std::int32_t id = ResolveQuestClan(world, houseCode);
  CSeiryoku* clan = id >= 0 ? world.GetSeiryoku(id) : nullptr;
  // The player branch of ResolveQuestClan returns an index without checking the record, so
  // validity is tested here for both branches.
  return IsValidRecord(clan) ? clan : nullptr;
}

void JoinClanByQuest(CBushou* officer, CSeiryoku* clan) {
  if (!IsValidRecord(officer) || !IsValidRecord(clan)) return;
  if (officer->IsGone() || officer->IsNotBorn() || officer->IsUnderage() || officer->IsDaimyou())
    return;
  CGundan* mainCorps = clan->GetGundan(0);
  if (!IsValidRecord(mainCorps)) return;
  // Stays empty for an officer who already serves the clan; MoveBushou then gets null instead of a
  // place.
  CEntityRef destination;
  if (officer->GetSeiryoku() != clan) {
    const CBushou* lord = clan->GetDaimyou();
    if (!IsValidRecord(lord)) return;
    CMapObject* place = lord->GetLocationObject();
    if (!IsActiveMapObject(place)) return;
    destination = lord->GetLocation();
  }
  // The old corps and his command of it are read before the move, since he belongs to another
  // corps afterwards.
  CGundan* oldCorps = officer->GetGundan();
  const bool commanded = oldCorps != nullptr && oldCorps->GetCommander() == officer;
  MoveBushou(officer, mainCorps, destination.IsEmpty() ? nullptr : &destination, false);
  // The old corps is checked again because the move may have changed its state. A corps he did not
  // command needs no new leader.
  if (!commanded || oldCorps == mainCorps || !IsValidRecord(oldCorps)) return;
  const std::vector<CKyoten*> bases(oldCorps->MemberBases().begin(), oldCorps->MemberBases().end());
  if (PickBestOfficerOfBases(bases, nullptr) != nullptr) {
    ReselectCommander(oldCorps, nullptr);
  } else {
    MergeGundanInto(oldCorps, nullptr);
  }
}

namespace {

// The bases of a clan, corps by corps in its corps list, each corps' member bases in order.
std::vector<CKyoten*> ClanBasesInOrder(const CSeiryoku* clan) {
  // Returns a separate list, so callers can transfer bases while walking it without disturbing the
  // corps' own member lists.
  std::vector<CKyoten*> bases;
  for (const CGundan* corps : clan->GetGundanList()) {
    if (corps == nullptr) continue;
    bases.insert(bases.end(), corps->MemberBases().begin(), corps->MemberBases().end());
  }
  return bases;
}

// The serving officers of a clan, base by base.
std::vector<CBushou*> ClanOfficersInOrder(const CSeiryoku* clan) {
  // A copy for the same reason: releasing officers while iterating the clan's own range could
  // upset the iteration.
  std::vector<CBushou*> officers;
  for (auto it = clan->BushouBegin(0); it != clan->BushouEnd(0); ++it) officers.push_back(*it);
  return officers;
}

}  // namespace

void TakeOverClanHoldings(CSeiryoku* source, CSeiryoku* target, std::int32_t flag) {
  // With source equal to target the clan would release its own officers, so that case is refused.
  if (!IsValidRecord(source) || !IsValidRecord(target) || source == target) return;
  CGundan* targetCorps = target->GetGundan(0);
  if (!IsValidRecord(targetCorps)) return;
  const std::vector<CKyoten*> bases = ClanBasesInOrder(source);
  for (CKyoten* base : bases) {
    // Units, and below them away orders and their officers, are copied before the releases, which
    // can change the lists being walked.
    const std::vector<CButai*> units(base->Units().begin(), base->Units().end());
    for (CButai* unit : units) ReleaseButaiBushou(unit, nullptr);
    const std::vector<CMeirei*> orders(base->AwayOrders().begin(), base->AwayOrders().end());
    for (const CMeirei* order : orders) {
      const std::vector<CBushou*> away(order->Officers().begin(), order->Officers().end());
      for (CBushou* officer : away) ReleaseBushouFromClan(officer);
    }
  }
  // The officers are listed afresh here, after the releases above, so the list reflects what those
  // left in the clan.
  for (CBushou* officer : ClanOfficersInOrder(source)) {
    if (!officer->IsDaimyou()) ReleaseBushouFromClan(officer);
  }
  // Bases change hands only after the officer releases. The list was taken at the start, so it
  // does not depend on the corps' lists during the transfers.
  for (CKyoten* base : bases)
    TransferKyoten(base, targetCorps, nullptr, flag == 0, true, false, false);
  if (IGameRules* rules = GetGameRules()) rules->RefreshWorld();
}

void AbsorbClanByQuest(CSeiryoku* source, CSeiryoku* target, std::int32_t flag) {
  if (!IsValidRecord(source) || !IsValidRecord(target) || source == target) return;
  // Must be taken before the takeover, which releases these officers and would leave few or none
  // to find in the clan.
  const std::vector<CBushou*> officers = ClanOfficersInOrder(source);
  TakeOverClanHoldings(source, target, flag);
  // JoinClanByQuest applies its own tests to each one: an officer who is still a lord is passed
  // over, and released officers need the target's lord to be on the map.
  for (CBushou* officer : officers) JoinClanByQuest(officer, target);
}

void SetCeasefireAtLeast(CSeiryoku* a, CSeiryoku* b, std::int32_t months) {
  if (!IsValidRecord(a) || !IsValidRecord(b)) return;
  // The announcements come before the comparison, so the player hears of the ceasefire even if it
  // lengthens nothing. With 8 months running and 6 asked, the message appears and the 8 stay; with
  // 3 running, both sides become 6.
  if (a->IsPlayer()) AnnounceCeasefire(a, b);
  if (b->IsPlayer()) AnnounceCeasefire(b, a);
  if (a->GetTeisenMonths(b) >= months) return;
  a->SetTeisenMonths(b, months);
  b->SetTeisenMonths(a, months);
  MarkRelatedKyotenForRefresh(a, b, false, true, months, nullptr, nullptr);
}

void ApplyPortraitChange(CWorld& world, std::int32_t row) {
  if (row < 0 || row >= kPortraitChangeRows) return;
  const PortraitChangeRow& change = kPortraitChanges[row];
  CBushou* officer = world.GetBushou(change.officer);
  if (officer == nullptr) return;
  // Row 7 gives officer 737 face 9530 and voice 11 only if his face is 30. With a different face
  // he keeps face and voice, and just the large portrait below changes.
  if (officer->kaoId == change.match) {
    officer->SetKaoId(static_cast<std::int16_t>(change.newFace));
    if (change.voice != -1) officer->SetVoiceType(change.voice);
    GetSimPresentation().RefreshHud();
  }
  officer->SetLargeKaoId(static_cast<std::int16_t>(change.newFace));
}

void SetBushouFlag2(CBushou* officer, std::int32_t value) {
  // Only the lowest bit counts, so 2 clears the flag just as 0 does.
  if (IsValidRecord(officer)) officer->SetKeepsDeathYear(value & 1);
}

void SetBushouDeathYear(CBushou* officer, std::int32_t year) {
  if (IsValidRecord(officer)) officer->SetDeathYear(static_cast<std::int16_t>(year));
}

void SetBushouDeparture(CBushou* officer, std::int32_t value) {
  // Keeps the low two bits: 5 is stored as 1.
  if (IsValidRecord(officer)) officer->SetField45(value & 3);
}

// Both bases must be non-null. Each step decides only when the two differ, so an empty branch
// castle comes before an occupied main castle. Bases of equal rank give false both ways, as a sort
// comparison requires.
bool QuestBaseOrder(const CKyoten* a, const CKyoten* b) {
  const bool emptyMainA = IsEmptyOfResidents(a) && a->IsHonjou();
  const bool emptyMainB = IsEmptyOfResidents(b) && b->IsHonjou();
  if (emptyMainA != emptyMainB) return emptyMainA;
  const bool emptyBranchA = IsEmptyOfResidents(a) && a->IsShijou();
  const bool emptyBranchB = IsEmptyOfResidents(b) && b->IsShijou();
  if (emptyBranchA != emptyBranchB) return emptyBranchA;
  return a->IsHonjou() && !b->IsHonjou();
}

std::int32_t GetQuestBaseSettingA(const CKyoten* base) {
  return GetBaseSetting(base, kSettingABit);
}
std::int32_t GetQuestBaseSettingB(const CKyoten* base) {
  return GetBaseSetting(base, kSettingBBit);
}
void SetQuestBaseSettingA(CKyoten* base, std::int32_t value) {
  SetBaseSetting(base, kSettingABit, value & 3);
}
void SetQuestBaseSettingB(CKyoten* base, std::int32_t value) {
  SetBaseSetting(base, kSettingBBit, value & 3);
}

std::int32_t CameraMoveDuration(const WorldPoint& from, const WorldPoint& to) {
  const float dx = to.x - from.x;
  const float dy = to.y - from.y;
  const float dz = to.z - from.z;
  const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
  // 1000 units take 800 ms; 500 units would take 400 and are raised to 500.
  return std::max(500, static_cast<std::int32_t>(distance * 0.8f));
}

void FlyQuestCamera(const WorldPoint& point) {
  // The time is measured before the move starts, while the focus is still the starting point.
  const std::int32_t ms = CameraMoveDuration(CameraFocus(), point);
  GetSimMapView().MoveCameraTarget(point, ms);
  WaitQuestCamera(ms);
}

void ZoomOutQuestCamera() {
  GetSimPresentation().StartMapCameraZoom(kQuestZoomOutLevel, kQuestZoomOutMs);
  WaitQuestCamera(kQuestZoomOutMs);
}

void SaveQuestCamera(CWorld& world, QuestPassState& pass) {
  CGameState* state = world.GetGameState();
  // A second save in one pass would push two more views than RestoreQuestCamera pops.
  if (pass.cameraSaved || state == nullptr) return;
  state->PushCameraState();
  // Waits until the zoom has ended, so the second push records the settled zoomed-out view.
  ZoomOutQuestCamera();
  pass.savedCamera = state->PushCameraState();
  pass.cameraSaved = true;
}

void RestoreQuestCamera(CWorld& world, QuestPassState& pass) {
  CGameState* state = world.GetGameState();
  if (!pass.cameraSaved || state == nullptr) return;
  pass.cameraSaved = false;
  const CameraRecord& saved = pass.savedCamera;
  const WorldPoint savedFocus{saved.coords[0], saved.coords[1], saved.coords[2], 1.0f};
  // The saved focus serves only to time the move; the view itself comes from the state's own
  // stack.
  const std::int32_t ms = CameraMoveDuration(CameraFocus(), savedFocus);
  // Views come back in reverse order of the pushes: the zoomed-out one first, then the original.
  // Each wait lets one move end before the next begins.
  state->PopCameraState(ms, true);
  WaitQuestCamera(ms);
  state->PopCameraState(kQuestZoomOutMs, true);
  WaitQuestCamera(kQuestZoomOutMs);
}

void AbandonAllQuests(CWorld& world) {
  CGameState* state = world.GetGameState();
  if (state == nullptr) return;
  for (std::int32_t id = 0; id < CGameState::kQuests; ++id) {
    const CQuest* quest = world.GetQuest(id);
    if (!IsValidRecord(quest)) continue;
    // Only quests in state 1 without a parent are set directly; a quest with a parent is left to
    // what SetQuestState does with its parent.
    if (state->GetQuestState(id) == 1 && quest->GetParentQuest() == -1) state->SetQuestState(id, 4);
  }
  // Runs once after the loop, so the targets are rebuilt from the final quest states.
  state->RebuildQuestTargets();
  for (CBushou* officer : world.GetBushouList()) {
    // Only the value 1 is reset in these fields and in the base settings below; other values stay.
    if (officer->GetField47() == 1) officer->SetField47(0);
    if (officer->GetField51() == 1) officer->SetField51(0);
  }
  for (CKyoten* base : world.GetKyotenList()) {
    if (!IsActiveMapObject(base)) continue;
    if (GetQuestBaseSettingA(base) == 1) SetQuestBaseSettingA(base, 0);
    if (GetQuestBaseSettingB(base) == 1) SetQuestBaseSettingB(base, 0);
  }
  for (std::int32_t id = 0; id < CSeiryoku::kCount; ++id) {
    CSeiryoku* clan = world.GetSeiryoku(id);
    if (!IsValidRecord(clan)) continue;
    CGundan* corps = clan->GetGundan(0);
    if (!IsValidRecord(corps)) continue;
    const std::int32_t mode = corps->GetOperationMode();
    // Checks corps 0 of each valid clan, the player's included. Other modes keep their designated
    // bases.
    if (mode != 1 && mode != 2) continue;
    corps->SetOperationMode(0);
    corps->ClearDesignatedBases();
  }
  for (CButai* unit : world.GetButaiList()) {
    if (!IsActiveMapObject(unit)) continue;
    // Masks out one flag and keeps the unit's remaining order flags.
    unit->SetOrderFlags(
        static_cast<std::uint16_t>(unit->GetOrderFlags() & ~CButai::kOrderCorpsPlan));
  }
  GetQuestWorldServices().SetMapDisplaySwitch(false);
}
