// The fortress demolition command's tests, figures and execution.
#include "game/command/domestic/tekkyo_command.h"

#include "game/command/command_workers.h"
#include "game/command/corps_base_lists.h"
#include "game/command/order_frame.h"
#include "game/command/personnel/personnel_change_rules.h"
#include "game/command/strategy/command_reports.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/game_rules.h"
#include "game/world/map/map_object.h"
#include "game/world/records/action_log.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/tribes/kokujin_support.h"
#include "game/world/turn/expense_ledger.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "game/world/world_record.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// The first three messages refuse the command as a whole, before a target is picked; those from
// kTekkyoMsgPickGold to kTekkyoMsgBusy refuse one picked object and name it.
constexpr std::int32_t kTekkyoMsgNone = 16795;
constexpr std::int32_t kTekkyoMsgGold = 16811;
constexpr std::int32_t kTekkyoMsgWorkers = 16812;
constexpr std::int32_t kTekkyoMsgPickGold = 17317;
constexpr std::int32_t kTekkyoMsgPickWorkers = 17318;
constexpr std::int32_t kTekkyoMsgOtherClan = 19310;
constexpr std::int32_t kTekkyoMsgOtherCorps = 19311;
constexpr std::int32_t kTekkyoMsgMainCastle = 19239;
constexpr std::int32_t kTekkyoMsgHeadquarters = 19312;
constexpr std::int32_t kTekkyoMsgHostileNear = 19241;
constexpr std::int32_t kTekkyoMsgEngaged = 17313;
constexpr std::int32_t kTekkyoMsgBusy = 17315;
constexpr std::int32_t kTekkyoMsgReport = 16796;
constexpr std::int32_t kTekkyoMsgLog = 19198;
constexpr std::int32_t kTekkyoSe = 22;
constexpr std::int32_t kTekkyoLedgerCategory = 3;
constexpr std::int32_t kTekkyoLogCategory = 4;
// These two bounds limit the figures shown, not what the demolition takes.
constexpr std::int32_t kTekkyoMaxWorkers = 999;
constexpr std::int32_t kTekkyoMaxGold = 10000000;

std::int32_t TekkyoCost() { return GetParam(ParamId::NAISEI_H07_TEKKYO_COMMAND_COST); }
std::int32_t TekkyoWorkers() { return GetCommandWorkerCount(kTekkyoCommand, nullptr, 0); }

// The comparison is by identity, so an object that is not a base is simply not found.
bool TekkyoListed(const GameList<CKyoten*>& list, const CMapObject* object) {
  return std::find(list.begin(), list.end(), object) != list.end();
}

// Everything the tribe trial changes, taken before it and put back when the snapshot goes,
// whichever way the trial ends: each tribe's nearby bases, support table and owner, and the
// tribe counts of every clan (an owner change recounts the old and the new owner's).
class TekkyoTribeSnapshot {
 public:
  // It must be built before the first trial change, and the tribes passed in must not be null.
  // They have to outlive the snapshot, which keeps their pointers.
  explicit TekkyoTribeSnapshot(const std::vector<CKokujin*>& tribes) {
    for (CKokujin* tribe : tribes) {
      TribeState& state = tribes_.emplace_back();
      state.tribe = tribe;
      state.nearby = tribe->NearbyBases();
      for (std::int32_t i = 0; i < CKokujin::kSupportSlots; ++i)
        state.supports[static_cast<std::size_t>(i)] = tribe->GetSupport(i);
      state.owner = tribe->GetOwner();
    }
    const CWorld* world = GetWorld();
    // The counts of all clans are kept, not just the present owner's, because a tribe may go over
    // to any of them during the trial. Without a world there are no counts to keep.
    for (std::int32_t id = 0; world != nullptr && id < CSeiryoku::kCount; ++id) {
      CSeiryoku* clan = world->GetSeiryoku(id);
      if (clan == nullptr) continue;
      ClanCounts& counts = clans_.emplace_back();
      counts.clan = clan;
      for (std::int32_t i = 0; i < kokujin_support::kKindCounts; ++i)
        counts.values[static_cast<std::size_t>(i)] = clan->GetSmallTable(i);
    }
  }
  // The order matters: putting an owner back recounts the clans' tribes, so the saved counts are
  // written last and have the final word.
  ~TekkyoTribeSnapshot() {
    for (TribeState& state : tribes_) {
      state.tribe->NearbyBases() = state.nearby;
      for (std::int32_t i = 0; i < CKokujin::kSupportSlots; ++i)
        state.tribe->SetSupport(i, state.supports[static_cast<std::size_t>(i)]);
      state.tribe->SetOwner(state.owner);
    }
    // Only the counts the trial changed are written back, so that a stored count the setter
    // would clamp stays untouched.
    for (const ClanCounts& counts : clans_)
      for (std::int32_t i = 0; i < kokujin_support::kKindCounts; ++i)
        if (counts.clan->GetSmallTable(i) != counts.values[static_cast<std::size_t>(i)])
          counts.clan->SetSmallTable(i, counts.values[static_cast<std::size_t>(i)]);
  }
  // A copy would put the old state back a second time when it goes, possibly over later changes.
  TekkyoTribeSnapshot(const TekkyoTribeSnapshot&) = delete;
  TekkyoTribeSnapshot& operator=(const TekkyoTribeSnapshot&) = delete;

 private:
  struct TribeState {
    CKokujin* tribe = nullptr;
    GameList<KokujinNearbyBase> nearby;
    std::array<KokujinSupport, CKokujin::kSupportSlots> supports{};
    CSeiryoku* owner = nullptr;
  };
  struct ClanCounts {
    CSeiryoku* clan = nullptr;
    std::array<std::uint8_t, kokujin_support::kKindCounts> values{};
  };
  std::vector<TribeState> tribes_;
  std::vector<ClanCounts> clans_;
};

}  // namespace

void FillTekkyoLists(const CGundan* corps, TekkyoLists& lists) {
  // The lists are emptied first, so nothing of an earlier corps or turn stays in them.
  lists = {};
  ListHaikiKyoten(corps, lists.a, lists.b, lists.c, lists.d);
}

CommandRefusal CheckTekkyoResources(const CGundan* corps, const TekkyoLists& lists) {
  if (corps == nullptr) return {CommandRefusal::kWithoutText, {}};
  // An empty list a means no fortress can be demolished, which is reported before a lack of gold
  // or workers.
  if (lists.a.empty()) return RefuseForCorps(corps, kTekkyoMsgNone);
  if (corps->GetGold() < TekkyoCost())
    return RefuseForCorps(corps, kTekkyoMsgGold, {MsgArg::Number(TekkyoCost())});
  if (corps->GetFreeWorkers() < TekkyoWorkers())
    return RefuseForCorps(corps, kTekkyoMsgWorkers, {MsgArg::Number(TekkyoWorkers())});
  return {};
}

// The lists must have been filled for the same corps. The tests go from the corps' means through
// ownership to the state of the object, and the first that fails gives the reason.
CommandRefusal CheckTekkyoTarget(const CGundan* corps, const TekkyoLists& lists,
                                 const CMapObject* object) {
  if (corps == nullptr || object == nullptr) return {CommandRefusal::kWithoutText, {}};
  const auto refuse = [&](std::int32_t msgId) -> CommandRefusal {
    return {msgId, {MsgArg::Of(object)}};
  };
  // Gold and workers are tested again for each pick, now with a message that names the object
  // rather than the amount.
  if (corps->GetGold() < TekkyoCost()) return refuse(kTekkyoMsgPickGold);
  if (corps->GetFreeWorkers() < TekkyoWorkers()) return refuse(kTekkyoMsgPickWorkers);
  if (object->GetSeiryoku() != corps->GetSeiryoku()) return refuse(kTekkyoMsgOtherClan);
  if (object->GetGundan() != corps) return refuse(kTekkyoMsgOtherCorps);
  // The kind test makes the static_cast valid; an object that is not a base skips the main castle
  // test and goes on to the others.
  const CKyoten* base = object->IsKyoten() ? static_cast<const CKyoten*>(object) : nullptr;
  if (base != nullptr && base->IsHonjou()) return refuse(kTekkyoMsgMainCastle);
  if (object == corps->GetHeadquarters()) return refuse(kTekkyoMsgHeadquarters);
  // Membership of list a is the only way to be accepted. Lists b and c each explain a refusal, and
  // an object in none of the three gets the busy message.
  if (TekkyoListed(lists.a, object)) return {};
  if (TekkyoListed(lists.b, object)) return refuse(kTekkyoMsgHostileNear);
  if (TekkyoListed(lists.c, object)) return refuse(kTekkyoMsgEngaged);
  return refuse(kTekkyoMsgBusy);
}

TekkyoFigures GetTekkyoFigures(const CGundan* corps) {
  TekkyoFigures figures;
  if (corps == nullptr) return figures;
  const std::int32_t workers = corps->GetFreeWorkers();
  const std::int32_t gold = corps->GetGold();
  figures.workersNow = std::clamp(workers, 0, kTekkyoMaxWorkers);
  // The cost is taken off before clamping, not after. With 10,000,500 gold and a cost of 1,000 the
  // display shows 10,000,000 now and 9,999,500 afterwards; 3 workers against a need of 5 show 0.
  figures.workersAfter = std::clamp(workers - TekkyoWorkers(), 0, kTekkyoMaxWorkers);
  figures.goldNow = std::clamp(gold, 0, kTekkyoMaxGold);
  figures.goldAfter = std::clamp(gold - TekkyoCost(), 0, kTekkyoMaxGold);
  return figures;
}

// The answer comes from a trial on the live tribe records: the clan's tribes are saved, their
// nearby bases and support are recomputed for the fortress, and their owners are compared with the
// clan.
bool WouldTribesDefect(const CGundan* corps, const CKyoten* fortress) {
  CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  const CWorld* world = GetWorld();
  if (clan == nullptr || fortress == nullptr || world == nullptr) return false;
  std::vector<CKokujin*> tribes;
  // The tribes are collected before the trial because it may change the very owner they are chosen
  // by.
  for (CKokujin* tribe : world->GetKokujinList())
    if (tribe != nullptr && tribe->GetOwner() == clan) tribes.push_back(tribe);
  if (tribes.empty()) return false;
  // The snapshot needs a name: an unnamed temporary would be destroyed at the end of this line and
  // restore nothing. As a local it puts everything back when the function returns, after the
  // result has been read.
  const TekkyoTribeSnapshot snapshot(tribes);
  // All tribes get their new nearby bases before the first support is recomputed in the loop
  // below.
  for (CKokujin* tribe : tribes) RefreshNearbyBases(tribe, fortress);
  bool defects = false;
  for (CKokujin* tribe : tribes) {
    SupportEntries entries;
    const std::int32_t n = CalcSupportShares(tribe, entries, CKokujin::kSupportSlots);
    WinOverResult none;
    UpdateSupport(tribe, entries, n, none, nullptr, false, true, clan, fortress);
    // Any other owner counts as a defection, including none at all.
    if (tribe->GetOwner() != clan) defects = true;
  }
  return defects;
}

// Only null arguments are turned away here; gold, workers and the target must have passed
// CheckTekkyoTarget beforehand.
void ExecuteTekkyo(CGundan* corps, CKyoten* fortress) {
  if (corps == nullptr || fortress == nullptr) return;
  // The cost is read once, so the gold taken and the ledger entry agree.
  const std::int32_t cost = TekkyoCost();
  SubGundanWorkers(corps, TekkyoWorkers());
  SubGundanKin(corps, cost);
  CSeiryoku* clan = corps->GetSeiryoku();
  if (corps->IsPlayerLordCorps()) {
    // The expense is booked even when the report is suppressed; only the sound and the officer's
    // words depend on that.
    GetKinLedger().AddCategory(kTekkyoLedgerCategory, cost, false);
    if (!IsReportShown(nullptr)) {
      CBushou* officer = PickBestOfficer(corps, nullptr);
      PlayCommandSe(kTekkyoSe);
      SpeakBushou(officer,
                  OrderMsg(kTekkyoMsgReport, {MsgArg::Of(officer), MsgArg::Of(LordOfGundan(corps)),
                                              MsgArg::Of(fortress)}));
    }
  }
  // The log is written for every corps, not just the player's. Like the report above it names the
  // fortress, so both come before the demolition.
  PostActionLog(kTekkyoLogCategory, 1,
                OrderMsg(kTekkyoMsgLog, {MsgArg::Of(clan), MsgArg::Of(fortress)}).c_str(), clan);
  if (IPersonnelChangeRules* rules = GetPersonnelChangeRules(); rules != nullptr)
    rules->DemolishKyoten(fortress);
  // The world is refreshed after the demolition, so that it is brought up to date without the
  // fortress.
  if (IGameRules* gameRules = GetGameRules(); gameRules != nullptr) gameRules->RefreshWorld();
  GetSimPresentation().RemoveFromObjectTray(fortress);
  // The saved jump-list bookmarks forget the fortress in every game: a window's HUD has just
  // cleared its own, a headless game has no HUD to do it.
  if (CGameState* state = GetGameState())
    for (std::int32_t i = 0; i < CGameState::kMapObjectSlots; ++i)
      if (state->MapObjectSlots[i] == fortress) state->SetMapObjectSlot(i, nullptr);
  // The HUD comes last, once the tray and the saved slots have let go of the fortress.
  GetSimPresentation().RefreshHud();
}
