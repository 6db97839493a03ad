// The strategy turns' sequencer and the month phases' requests.
#include "game/ai/plan/ai_turn_sequencer.h"

#include "game/ai/plan/ai_turn.h"
#include "game/army/ai_corps_order.h"
#include "game/command/trade/merchant_visit.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace {

// Phase 0 sets the corps up: the merchant that visits it with his quantities and
// treasures, and (unless the player chose the lord corps' developments by hand) fresh
// development flags at its bases for the development planner.
void PrepareCorpsTurn(CGundan* corps, const CGameState& state) {
  SetupTradeVisit(corps);
  SetupMerchantTreasures(corps);
  if (corps->IsPlayerLordCorps() && state.IsDevelopmentSetByPlayer()) return;
  for (CKyoten* base : corps->MemberBases())
    if (IsActiveMapObject(base)) base->ClearKaihatsuFlags();
}

// The player's corps take their turns in the order they joined his clan, which the save
// keeps. The world's list would not do: it appends a corps opened in play, but a load
// rebuilds it in id order, so a loaded game would run the clan's corps in another order
// (and another corps would meet the merchant last) than the game it was saved from.
void SortCorpsByJoining(GameList<CGundan*>& list) {
  const auto joined = [](const CGundan* corps) {
    std::int32_t position = 0;
    for (const CGundan* listed : corps->GetSeiryoku()->GetGundanList()) {
      if (listed == corps) break;
      ++position;
    }
    return position;
  };
  // std::list::sort is stable: a corps missing from its clan's list keeps its place among
  // the others missing.
  list.sort([&joined](const CGundan* x, const CGundan* y) { return joined(x) < joined(y); });
}

}  // namespace

CAiTurnSequencer::CAiTurnSequencer(Runner runner) : runner_(runner != nullptr ? runner : &AiTurn) {}

void CAiTurnSequencer::Start(Request request) {
  if (request_ != Request::kNone) return;
  GameList<CGundan*> corps;
  BuildCorpsList(request, corps);
  // A request without a corps to run leaves the sequencer idle at once, so that a phase
  // waiting for it goes on in the same frame.
  if (corps.empty()) return;
  request_ = request;
  position_ = 0;
  phase_ = 0;
  lastWasPlayer_ = false;
  list_.clear();
  for (CGundan* c : corps) list_.push_back({c, c->GetSeiryoku()});
}

void CAiTurnSequencer::Reset() {
  FallIdle();
  hold_ = false;
}

void CAiTurnSequencer::FallIdle() {
  request_ = Request::kNone;
  lastWasPlayer_ = false;
  position_ = 0;
  phase_ = 0;
  list_.clear();
}

void CAiTurnSequencer::BuildCorpsList(Request request, GameList<CGundan*>& out) {
  out.clear();
  const CWorld* world = GetWorld();
  if (world == nullptr || request == Request::kNone) return;
  GameList<CGundan*> computer;
  GameList<CGundan*> playerAll;
  for (CGundan* corps : world->GetGundanList()) {
    if (!IsValidRecord(corps)) continue;
    (corps->IsPlayerClan() ? playerAll : computer).push_back(corps);
  }
  SortCorpsByClanOrder(computer);
  SortCorpsByJoining(playerAll);
  GameList<CGundan*> playerOthers;
  CGundan* playerLord = nullptr;
  for (CGundan* corps : playerAll) {
    if (!corps->IsPlayerLordCorps())
      playerOthers.push_back(corps);
    else if (playerLord == nullptr)
      playerLord = corps;
  }
  const auto append = [&out](const GameList<CGundan*>& list) {
    out.insert(out.end(), list.begin(), list.end());
  };
  switch (request) {
    case Request::kComputerTurns:
      append(computer);
      break;
    case Request::kAllWithDelegatedClan:
      append(computer);
      if (playerLord != nullptr) out.push_back(playerLord);
      append(playerOthers);
      break;
    case Request::kPlayerClanTurns:
      append(playerAll);
      break;
    case Request::kComputerAndPlayerCorps:
      append(computer);
      append(playerOthers);
      break;
    case Request::kDelegatedClanTurns:
      if (playerLord != nullptr) out.push_back(playerLord);
      append(playerOthers);
      break;
    case Request::kNone:
      break;
  }
}

void CAiTurnSequencer::AiTurnSequencerStep(bool modalOpen) {
  if (request_ == Request::kNone || hold_) return;
  if (lastWasPlayer_ && modalOpen) return;
  const CGameState* state = GetGameState();
  if (state == nullptr) return;
  // Entries that died or left their clan since the list was taken are passed over here,
  // in the same frame, so the next corps keeps its turn.
  while (position_ < static_cast<std::int32_t>(list_.size())) {
    const Entry& entry = list_[static_cast<std::size_t>(position_)];
    if (IsValidRecord(entry.corps) && entry.corps->GetSeiryoku() == entry.clan) break;
    ++position_;
    phase_ = 0;
  }
  if (position_ >= static_cast<std::int32_t>(list_.size())) {
    FallIdle();
    return;
  }
  CGundan* corps = list_[static_cast<std::size_t>(position_)].corps;
  const bool playerClan = corps->IsPlayerClan();
  lastWasPlayer_ = playerClan;
  if (phase_ == 0) PrepareCorpsTurn(corps, *state);
  std::int32_t a = 0;
  std::int32_t b = 1;
  if (playerClan &&
      (request_ == Request::kAllWithDelegatedClan || request_ == Request::kDelegatedClanTurns)) {
    a = 1;
    b = 0;
  } else if (request_ == Request::kPlayerClanTurns && corps->IsDaimyouGundan()) {
    b = 0;
  }
  const std::int32_t phase = phase_;
  if (phase_ == 0) {
    phase_ = 1;
  } else {
    phase_ = 0;
    ++position_;
  }
  runner_(corps, phase, a, b);
}

void RequestCommandPhaseAiTurns(CAiTurnSequencer& sequencer, const AiTurnPhaseStart& start) {
  if (start.resume || start.fieldBattle || start.fullDelegation) return;
  sequencer.RequestComputerTurns();
  const CGameState* state = GetGameState();
  if (state != nullptr && IsValidRecord(state->GetPlayerSeiryoku())) sequencer.Hold();
}

void RequestDelegatedPhaseAiTurns(CAiTurnSequencer& sequencer, const AiTurnPhaseStart& start) {
  if (start.fieldBattle && !start.fullDelegation) {
    sequencer.RequestComputerAndPlayerCorps();
  } else if (start.fullDelegation) {
    if (start.strategyStarted)
      sequencer.RequestDelegatedClanTurns();
    else
      sequencer.RequestAllWithDelegatedClan();
  } else {
    const CGameState* state = GetGameState();
    if (state != nullptr && IsValidRecord(state->GetPlayerSeiryoku()))
      sequencer.RequestPlayerClanTurns();
  }
}
