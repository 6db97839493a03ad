// A clan's fall: the announcement, every tie dissolved, its officers freed, its map objects
// and treasures handed on, its corps disbanded and its record reset; then the game-over
// sequence or the end-of-game check.
#include "game/world/rules/clans/clan_fall.h"

#include "game/ai/diplomacy/clan_relations.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/tenka_status.h"
#include "game/world/coalitions/rengou_membership.h"
#include "game/world/coalitions/rengou_war.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/map/map_node.h"
#include "game/world/meirei_registry.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_relations.h"
#include "game/world/officers/tokusei.h"
#include "game/world/orders/meirei.h"
#include "game/world/records/action_log.h"
#include "game/world/records/kahou.h"
#include "game/world/rules/bases/kyoten_transfer.h"
#include "game/world/rules/clans/clan_ties.h"
#include "game/world/rules/lifecycle/officer_death.h"
#include "game/world/rules/officers/bushou_placement.h"
#include "game/world/rules/officers/bushou_status.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "game/world/rules/officers/tokusei_rules.h"
#include "game/world/sim_presentation.h"
#include "game/world/stratagems/keiryaku.h"
#include "game/world/tribes/kokujin_support.h"
#include "game/world/turn/front_line_refresh.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/territory_snapshot.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kFallTitleMsg = 17355;    // (lord D)
constexpr std::int32_t kFallTextMsg = 17356;     // (lord D, lord W)
constexpr std::int32_t kFallEventMsg = 17357;    // (lord D, lord W, month, year)
constexpr std::int32_t kFallAidLostMsg = 18223;  // (lord D)
constexpr std::int32_t kFallPlayerDefeatMsg = 17358;
constexpr std::int32_t kFallEventPicture = 14097;
constexpr std::int32_t kFallSound = 48;
constexpr std::int32_t kFallAidSound = 12;
constexpr std::int32_t kFallSeChannels = 60;
constexpr std::int32_t kFallSeFadeMs = 500;
constexpr std::int32_t kFallSoundFadeMs = 1000;
constexpr std::int32_t kFallStratagemRecords = 250;
constexpr std::int32_t kFallOrderKindGaikou = 11;
constexpr std::int32_t kFallAchievement = 7;
constexpr std::int32_t kFallCollectionItem = 11;
constexpr std::int32_t kFallTutorialMode = 1;
constexpr std::uint8_t kNoClanByte = 255;
// A coalition record's marker for a clan that is no member.
constexpr std::int32_t kFallNoMemberMarker = 120;
// The rising court-rank line keeps its stock in the fallen record until the reset.
constexpr std::array<std::int32_t, 3> kFallKeptTraits = {95, 96, 97};

CGameState* FallGameState() {
  const CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState() : nullptr;
}

std::vector<CSeiryoku*> FallClanList() {
  const CWorld* world = GetWorld();
  if (world == nullptr) return {};
  return {world->GetSeiryokuList().begin(), world->GetSeiryokuList().end()};
}

// The tie-ending calls change the table whose clans are being visited, so its keys are gathered
// beforehand.
std::vector<CSeiryoku*> FallKeys(const SeiryokuAgreementMap& map) {
  std::vector<CSeiryoku*> keys;
  for (const auto& [clan, value] : map) keys.push_back(clan);
  return keys;
}

// The officer gives up his first lordship post and court rank; both become available.
void FallForgetLordTraits(CBushou* officer) {
  CGameState* state = FallGameState();
  if (CTokusei* post = FindTokuseiOfCategory6(officer)) {
    ForgetTokusei(officer, post, false);
    if (state != nullptr) state->SetTraitValueA(post->GetIndex(), 1);
  }
  if (CTokusei* rank = CBushou::FindTokuseiOfCategory7(officer)) {
    ForgetTokusei(officer, rank, false);
    if (state != nullptr) state->SetTraitValueB(rank->GetIndex(), 1);
  }
}

void FallKillMaiden(CBushou* maiden) {
  KillBushouRequest request;
  request.officer = maiden;
  KillBushou(request);
}

void FallAnnounce(CSeiryoku* d, CSeiryoku* w, CKyoten* base) {
  ISimPresentation& ui = GetSimPresentation();
  for (std::int32_t ch = 0; ch < kFallSeChannels; ++ch) ui.StopSeChannel(ch, kFallSeFadeMs);
  const CSeiryoku* player = GetPlayerSeiryoku();
  const bool conquerorIsPlayer = player != nullptr && player == w;
  // The sound plays only when the player's clan is the conqueror; -1 stands for no channel, and
  // the stop at the end is under the same condition. It is started after all channels were told to
  // fade, or it would be silenced with them.
  const std::int32_t channel = conquerorIsPlayer ? ui.PlaySeOnChannel(kFallSound, 0, 3) : -1;
  CBushou* lordD = d->GetDaimyou();
  CBushou* lordW = w->GetDaimyou();
  const MsgArg titleArgs[] = {MsgArg::Of(lordD)};
  const std::string title = ui.GetMsg(kFallTitleMsg, titleArgs, 1);
  const MsgArg textArgs[] = {MsgArg::Of(lordD), MsgArg::Of(lordW)};
  const std::string text = ui.GetMsg(kFallTextMsg, textArgs, 2);
  // Without a base the log entry gets the point (-1, -1) in place of a map position.
  const MapPoint at = base != nullptr ? base->GetPosition() : MapPoint{-1, -1};
  PostActionLogNoticeDetail(&at, 4, 0, text.c_str(), d, lordD, title.c_str());
  const CGameDate today = FallGameState()->GetCurrentDate();
  const MsgArg eventArgs[] = {MsgArg::Of(lordD), MsgArg::Of(lordW), MsgArg::Number(today.month),
                              MsgArg::Number(today.year)};
  ui.ShowBushouEventMessage(ui.GetMsg(kFallEventMsg, eventArgs, 4), lordD, kFallEventPicture);
  if (conquerorIsPlayer) ui.StopSeChannel(channel, kFallSoundFadeMs);
}

// Steps 3 to 7: every diplomatic tie of the fallen clan ends.
void FallEndTies(CSeiryoku* d) {
  for (CSeiryoku* x : FallKeys(d->GetEngunTable())) ClearEngunTies(x, d);
  // Aid is stored on one side only, so the fallen clan's own table does not show who has a period
  // running toward it; the whole clan list has to be asked.
  for (CSeiryoku* x : FallClanList()) {
    if (x->GetEngunMonths(d) <= 0) continue;
    if (x->IsPlayer()) {
      ISimPresentation& ui = GetSimPresentation();
      const MsgArg args[] = {MsgArg::Of(d->GetDaimyou())};
      PostActionLog(1, 0, ui.GetMsg(kFallAidLostMsg, args, 1), x);
      ui.PlaySe(kFallAidSound, 0, 3);
    }
    ClearEngunTies(x, d);
  }
  for (CSeiryoku* x : FallKeys(d->GetTeisenTable())) {
    SetAgreementBBoth(x, d, 0);
    MarkRelatedKyotenForRefresh(x, d, true, false, -1, nullptr, nullptr);
  }
  for (CSeiryoku* x : FallKeys(d->GetDoumeiTable())) {
    SetAllianceBoth(x, d, 0);
    // The grudge goes to the side that is not the player. If the player's clan falls, x carries
    // the counter; if x is the player, it lands on the fallen clan, whose record is reset later in
    // the fall.
    if (x->IsPlayer() || d->IsPlayer()) (x->IsPlayer() ? d : x)->SetCountdown(kTieGrudgeMonths);
    MarkRelatedKyotenForRefresh(d, x, true, false, -1, nullptr, nullptr);
  }
  for (CSeiryoku* x : FallClanList()) {
    if (x == d) continue;
    if (IsEngumi(d, x)) BreakEngumi(d, x, false);
    // ReleaseVassal takes the suzerain first and the vassal second, so each direction needs its
    // own test.
    if (x->GetSuzerain() == d) ReleaseVassal(d, x);
    if (d->GetSuzerain() == x) ReleaseVassal(x, d);
    SetFavour(d, x, 0);
    // The others' months of war and of policy shift and their aid count toward the clan end
    // with it (its own go with its record): its record may be taken by a clan founded later.
    x->SetKousenMonths(d, 0);
    x->SetShiseiIkouMonths(d, 0);
    x->SetEngunCounter(d, 0);
  }
}

// Steps 9 to 12: the map, the corps targets, the trait stock and the stratagem records
// forget the clan.
void FallForgetClan(CWorld& world, CSeiryoku* d) {
  ISimPresentation& ui = GetSimPresentation();
  for (std::int32_t id = 0; id < GetRecordTableCount(RecordTable::MapNode); ++id) {
    CMapNode* node = world.GetMapNode(id);
    if (node == nullptr || node->GetFortClan() != d) continue;
    // Owner and level are both cleared before the view is asked to redraw the node, so it does not
    // show a fort that belongs to nobody.
    node->SetFortClan(nullptr);
    node->SetFortLevel(0);
    ui.RequestView(ISimPresentation::ViewRequest::kRefreshStageNode, nullptr, id);
  }
  for (std::int32_t id = 0; id < GetRecordTableCount(RecordTable::Gundan); ++id) {
    CGundan* corps = world.GetGundan(id);
    if (corps != nullptr && corps->GetOperationClan() == d) corps->SetOperationClan(nullptr);
  }
  CGameState* state = world.GetGameState();
  for (std::int32_t trait = 0; trait < CSeiryoku::kTokuseiCount; ++trait) {
    if (std::find(kFallKeptTraits.begin(), kFallKeptTraits.end(), trait) != kFallKeptTraits.end())
      continue;
    const std::int32_t held = d->GetTokuseiValue(trait);
    if (held < 1) continue;
    // The stock is brought to exactly zero and the trait marked available once, whatever the
    // amount: with 2 held, -2 is added and the world's value becomes 1.
    d->AddTokuseiValue(trait, -held);
    state->SetTraitValueB(trait, 1);
  }
  // The stratagem records keep their target clan as one byte, so the index is narrowed to match.
  // The value 255 is shut out below, so it never counts as a match.
  const auto clanByte = static_cast<std::uint8_t>(d->GetIndex());
  for (std::int32_t i = 0; i < kFallStratagemRecords; ++i) {
    const CKeiryakuSlot* slot = state->GetPactSlot(i);
    if (slot != nullptr && slot->targetClan == clanByte && clanByte != kNoClanByte)
      ClearKeiryakuSlotAt(i);
  }
}

// Steps 13 to 16: its maidens leave, its corps empty, its captives and officers go free.
void FallReleaseOfficers(CWorld& world, CSeiryoku* d) {
  const std::vector<CBushou*> maidens(d->GetHime().begin(), d->GetHime().end());
  for (CBushou* maiden : maidens) {
    // The list is copied because a death may change it, and the status is checked again for each
    // entry so that nobody who is no longer a maiden is killed.
    if (maiden->IsHime()) FallKillMaiden(maiden);
  }
  // Only the corps' lists are emptied here. The officers themselves are released by the id loop at
  // the end, which recognises them by the clan they still name.
  for (CGundan* corps : d->GetGundanList()) {
    const std::vector<CBushou*> members(corps->Officers().begin(), corps->Officers().end());
    for (CBushou* officer : members) corps->Officers().remove(officer);
  }
  for (CSeiryoku* x : FallClanList()) {
    if (x == d) continue;
    for (CGundan* corps : x->GetGundanList()) {
      for (CKyoten* base : corps->MemberBases()) {
        const std::vector<CBushou*> held(base->Residents(1)->begin(), base->Residents(1)->end());
        for (CBushou* officer : held) {
          if (officer->GetSeiryoku() == d) FallForgetLordTraits(officer);
        }
      }
    }
  }
  // Goes through every officer id because the corps lists have just been emptied, and captives
  // held elsewhere would not be found through them. ReleaseSeiryokuBushou passes over everyone who
  // is not of the fallen clan.
  for (std::int32_t id = 0; id < kBushouCount; ++id) ReleaseSeiryokuBushou(d, world.GetBushou(id));
}

void FallLeaveCoalition(CSeiryoku* d) {
  CRengou* rengou = d->GetRengou();
  if (rengou == nullptr) return;
  if (rengou->GetLeader() == d) {
    // The fall of a coalition's leader ends the coalition war, told to nobody: both coalitions
    // are dissolved, the other side the winner. The anti-coalition named its leader as its
    // target, and kept the fallen clan there.
    CGameState* state = FallGameState();
    if (BothRengouValid() && state != nullptr) {
      // The lock is set before the war is ended, since the ending is what would otherwise produce
      // the messages.
      state->CoalitionMessageLock = 1;
      EndRengouWar(false, d);
    } else {
      DissolveRengou(rengou->GetIndex());
    }
  } else {
    RemoveRengouMember(*rengou, d, false);
    const std::int32_t slot = rengou->GetIndex();
    const std::int32_t id = d->GetIndex();
    CGameState* state = FallGameState();
    // Both indexes are checked before they address the markers array; a plain member's marker is
    // reset, while the coalition itself goes on under its leader.
    if (state != nullptr && slot >= 0 && slot < CGameState::kCoalitionRecords && id >= 0 &&
        id < CGameState::kClans)
      state->GetCoalitionRecord(slot).markers[id] = kFallNoMemberMarker;
  }
  d->SetRengou(nullptr);
}

// Gathers the unfinished orders of this kind without finishing any inside the walk, so the
// registry is not changed while ForEach goes through it. The result is empty when there is no
// registry.
std::vector<CMeirei*> FallDiplomaticOrders(const CWorld& world, const CSeiryoku* d) {
  std::vector<CMeirei*> orders;
  if (const IMeireiRegistry* registry = world.GetMeireiRegistry()) {
    registry->ForEach([&](CMeirei* order) {
      if (order->IsKind(kFallOrderKindGaikou) && !order->IsFinished() && order->GetClan() == d)
        orders.push_back(order);
    });
  }
  return orders;
}

void FallAchievement(CGundan* corps, const CSeiryoku* d) {
  const CGameState* state = FallGameState();
  if (corps == nullptr || state == nullptr || !CanUpdateRecords() ||
      state->GetPlayMode() == kFallTutorialMode || !corps->IsPlayerLordCorps())
    return;
  const CSeiryoku* w = corps->GetSeiryoku();
  const bool fallenWasPlayer = d != nullptr && d->IsPlayer();
  // Exactly one of the two clans must be a player's. Since the corps has to be the player's lord
  // corps, a win over another player clan does not count.
  if (w == nullptr || w->IsPlayer() == fallenWasPlayer) return;
  CAchievementRecord& record = CSystemConfig::GetInstance().GetAchievements();
  record.Unlock(kFallAchievement);
  // Only state 0 is raised to 1, so an item that has already moved on to another state is not set
  // back.
  if (record.GetItemState(kFallCollectionItem) == 0) record.SetItemState(kFallCollectionItem, 1);
  record.UnlockCompletion();
}

}  // namespace

void CDeathRules::DestroySeiryoku(CSeiryoku* clan, CGundan* corps, CKyoten* base, CBushou* officer,
                                  bool show) {
  // Handing over bases goes through TransferKyoten, and the consequences of a capture include the
  // old clan's fall, so a clan may arrive here again while its own steps are running. The inner
  // call returns at once; without this the steps would run again on a half-dissolved clan.
  if (std::find(falling_.begin(), falling_.end(), clan) != falling_.end()) return;
  if (clan != nullptr && corps != nullptr) {
    // The list works as a stack: the fall of a different clan may nest inside this one and removes
    // its own entry before returning, so pop_back takes off the right clan.
    falling_.push_back(clan);
    FallSteps(clan, corps, base, officer, show);
    falling_.pop_back();
  } else {
    CheckTenkaToitsu();
  }
  FallAchievement(corps, clan);
}

// The order of the steps matters. Whatever reads the clan's lord, bases or territory comes before
// the step that takes them away, the record is reset only when nothing else has to find the clan
// through it, and the end-of-game decision is last. Here d is the fallen clan, g the corps that
// receives its bases and w that corps' clan, which may be null.
void CDeathRules::FallSteps(CSeiryoku* d, CGundan* g, CKyoten* k, CBushou* lord, bool show) {
  CWorld* world = GetWorld();
  if (world == nullptr) return;
  CGameState* state = world->GetGameState();
  CSeiryoku* w = g->GetSeiryoku();
  // Read now because the record is reset before the value is used for the second time.
  const bool historical = d->GetSignedValue() == 1;
  // The snapshot needs the clan's territory intact, so it is taken before any base changes hands.
  // It is made only for a conquest by the player with a known base and a headquarters in the
  // player's main corps.
  if (historical && w != nullptr && w->IsPlayer() && k != nullptr) {
    const CGundan* main = w->GetGundan(0);
    if (main != nullptr && main->GetHeadquarters() != nullptr)
      RecordTerritorySnapshot(d, k->GetPosition(), main->GetHeadquarters()->GetPosition(), 0);
  }
  // Comes before the officers are freed, as the texts name the lord through the fallen clan.
  if (show && w != nullptr) FallAnnounce(d, w, k);
  FallEndTies(d);
  // The tribes weigh the clans around them anew; the player hears of any change.
  UpdateTribesAfterBaseChange(d, nullptr);
  FallForgetClan(*world, d);
  // Has to precede the handing over of the bases: a base that changes corps takes its stationed
  // officers along, and the fallen clan's officers are to go free instead of passing to the
  // conqueror.
  FallReleaseOfficers(*world, d);

  // Every base of the world is offered and HandOverFallenKyoten picks out the fallen clan's; the
  // copy keeps the walk independent of what a transfer does to the list.
  const std::vector<CKyoten*> bases(world->GetKyotenList().begin(), world->GetKyotenList().end());
  for (CKyoten* base : bases) HandOverFallenKyoten(d, base, g);
  // Must follow FallReleaseOfficers, which clears the holder of each officer it releases. The loop
  // below leaves this entry alone because it clears only holders that are the fallen clan.
  if (lord != nullptr) {
    lord->SetLeaveDate(state->GetCurrentDate());
    lord->SetHolderSeiryoku(w);
  }
  // The lords this clan once conquered, free or held, forget their conqueror with its record,
  // which is reset below; a hostage's holder is the clan he is held by and stays as it is.
  for (std::int32_t id = 0; id < kBushouCount; ++id) {
    CBushou* officer = world->GetBushou(id);
    if (officer != nullptr && officer->GetHolderSeiryoku() == d && !officer->IsHostage())
      officer->SetHolderSeiryoku(nullptr);
  }
  const std::vector<CKahou*> treasures(d->GetKahouList().begin(), d->GetKahouList().end());
  for (CKahou* treasure : treasures) ClearFallenKahou(d, treasure);
  // A treasure an officer brought along when he was won over names his new clan without
  // entering its stock: it too forgets the fallen clan, or it would name a reused record.
  for (std::int32_t id = 0; id < GetRecordTableCount(RecordTable::Kahou); ++id)
    if (CKahou* treasure = world->GetKahou(id); treasure->GetOwnerClan() == d)
      ClearFallenKahou(d, treasure);
  FallLeaveCoalition(d);
  state->SeiryokuRefList.remove(d);

  bool defeated = false;
  if (d->IsPlayer()) {
    const std::vector<CSeiryoku*> clans = FallClanList();
    // The fallen clan is still in the list at this point and still a player's, so it is left out
    // by hand. If another player clan remains, the game goes on and the player's corps is not
    // cleared.
    const bool othersLeft = std::any_of(
        clans.begin(), clans.end(), [d](const CSeiryoku* x) { return x != d && x->IsPlayer(); });
    if (!othersLeft) {
      state->SetPlayerGundan(nullptr);
      ISimPresentation& ui = GetSimPresentation();
      ui.ShowBushouMessageAt(ui.GetMsg(kFallPlayerDefeatMsg, nullptr, 0), nullptr, nullptr);
      defeated = true;
    }
  }
  // The orders are gathered while they still name the fallen clan; once its corps are dissolved
  // and the record is reset they could no longer be found this way. They are finished further
  // down, after the reset.
  const std::vector<CMeirei*> orders = FallDiplomaticOrders(*world, d);
  const std::vector<CGundan*> corpsList(d->GetGundanList().begin(), d->GetGundanList().end());
  for (CGundan* corps : corpsList) DissolveGundan(corps, g);
  world->RemoveSeiryoku(d);
  // Both are saved as values before the reset, the name as a copy of its text, so that a
  // historical clan gets them back on its otherwise cleared record.
  const std::int32_t kamon = d->GetKamon();
  const std::string name = d->GetRawName();
  d->Reset();
  if (historical) {
    d->SetKamon(kamon);
    d->SetName(name.c_str());
  }
  for (CMeirei* order : orders) order->Finish();
  // Runs after the clan has left the world's list, so the end-of-game check sees only the clans
  // that remain.
  if (defeated) {
    RunGameOver();
  } else {
    CheckTenkaToitsu();
  }
}

// Turns an officer of the fallen clan into one without a corps, dropping what tied him to it.
// Officers not yet born or already gone are left as they are, even if they still name the clan.
void ReleaseSeiryokuBushou(CSeiryoku* fallen, CBushou* officer) {
  if (officer == nullptr || fallen == nullptr || officer->GetSeiryoku() != fallen ||
      officer->IsNotBorn() || officer->IsGone())
    return;
  ClearKeiryakuSlot(officer);
  FallForgetLordTraits(officer);
  officer->SetHeir(0);
  officer->ClearChuuseiFactors();
  officer->SetCaptureDate(CGameDate{}.Set(0, 1, 1, 0));
  officer->SetFlag22(1);
  officer->SetHolderSeiryoku(nullptr);
  // Last, because the clan he names is what the test at the top goes by; after this call he no
  // longer has a corps.
  MoveBushouToGundan(officer, nullptr);
}

void HandOverFallenKyoten(CSeiryoku* fallen, CKyoten* base, CGundan* corps) {
  if (fallen == nullptr) return;
  // No release list is passed, so no officer is made a ronin through the transfer, and quiet is
  // false, so the tribes are refreshed for each base.
  if (base != nullptr && base->GetSeiryoku() == fallen)
    TransferKyoten(base, corps, nullptr, true, true, false, false);
  // Runs on every call, also when the base belongs to another clan or is null. The list is copied
  // because settling a hostage changes his status and may take him off it.
  const std::vector<CBushou*> hostages(fallen->HostagesGiven().begin(),
                                       fallen->HostagesGiven().end());
  for (CBushou* officer : hostages) SettleFallenCaptive(fallen, officer);
}

void SettleFallenCaptive(CSeiryoku* fallen, CBushou* officer) {
  if (officer == nullptr || fallen == nullptr || officer->GetSeiryoku() != fallen) return;
  if (officer->IsHostage()) {
    // A hostage becomes a prisoner at the base where he is already staying, so his location is
    // passed along with the new status. Maidens die instead, and officers of any other standing
    // are not touched.
    CEntityRef at;
    at.SetKyoten(officer->GetLocationKyoten());
    SetBushouStatus(officer, BushouStatus::Prisoner, &at);
  } else if (officer->IsHime()) {
    FallKillMaiden(officer);
  }
}

void ClearFallenKahou(CSeiryoku* /*fallen*/, CKahou* treasure) {
  if (treasure == nullptr) return;
  treasure->SetOwnerClan(nullptr);
  // A treasure in an officer's hands loses only its owning clan and keeps its state; one without a
  // holder also becomes unowned.
  if (treasure->GetHolder() == nullptr) treasure->SetState(CKahou::kStateUnowned);
}
