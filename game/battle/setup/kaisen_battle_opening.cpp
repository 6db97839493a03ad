// The moments that bracket a battle's placement: the castle structures laid out again for
// another opening mode, the field rebuilt for a continuation snapshot, and the opening (the
// scene's switch to its running state) with its fanfare, help pages, surprise attack and
// the commander's battle voice.
#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_scene.h"
#include "game/battle/units/kaisen_figure.h"
#include "game/battle/units/kaisen_sub_unit.h"
#include "game/save/first_time_help.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"
#include "game/world/world_record.h"

#include <array>

namespace {

constexpr std::int32_t kOpeningFanfareCue = 128;
constexpr std::int32_t kSurpriseCue = 109;
constexpr std::int32_t kSurpriseBySide0Message = 16719;
constexpr std::int32_t kSurpriseBySide1Message = 16720;
constexpr std::array<std::int32_t, 2> kOpeningHelpPages = {28, 37};
constexpr std::int32_t kCastleHelpPage = 75;
constexpr std::int32_t kSiteHelpPage = 74;
constexpr std::int32_t kSurpriseHelpPage = 76;
// The speech state whose next line is the battle's opening cry.
constexpr std::uint8_t kOpeningSpeechState = 9;
constexpr std::int32_t kVoiceVariants = 2;

}  // namespace

void CKaisenButaiManager::RelayStructures(std::int32_t mode) {
  ReleaseStructures(false);
  openingMode = mode;
  SetupCastleStructures(mode);
  sceneryDirty = 1;
}

void CKaisenButaiManager::ResetForPlacement() {
  // The record log stays: the continuation goes on with the same battle.
  ResetTiming();
  tickCounter_ = 0;
  GetSimBattleView().ClearBattleSelection();
  ledger_.Clear();
  ReleaseUnits(false);
  ReleaseStructures(false);
  SetupCastleStructures(openingMode);
  LoadCellHighBits();
  LoadCellLowBits(secondMode);
  sideRecord = {};
  // The queued restore commands rebuild the units, the gauges and the structures.
  GetKaisenCommandQueue().Dispatch();
  RecomputeSideRecords();
}

bool CKaisenButaiManager::OnBattleOpening() {
  const KaisenSetupBlock& block = GetSetupBlock();
  ISimBattleView& view = GetSimBattleView();
  ISimPresentation& presentation = GetSimPresentation();
  ArrivalsStep(false);
  // A battle resumed after an event whose clock had run opens without the fanfare.
  if (!block.HoldsContinuation() || block.continuationTimeRunning == 0) {
    view.StartLoopingCue(kOpeningFanfareCue);
    view.ShowBattleStartDialog();
  }
  for (const std::int32_t page : kOpeningHelpPages) ShowFirstTimeHelp(page);
  if (castle != nullptr)
    ShowFirstTimeHelp(kCastleHelpPage);
  else if (site != nullptr && conditions.openingValue[std::size_t(castleSide & 1)] != 0)
    ShowFirstTimeHelp(kSiteHelpPage);

  if (initiativeSide == 0 || initiativeSide == 1) {
    const std::int32_t surprised = 1 - initiativeSide;
    for (UnitList::Node* node = unitNodes_.Head(); node != nullptr; node = node->next) {
      CKaisenButai& unit = *node->payload;
      if (unit.side != surprised) continue;
      GetKaisenCommandQueue().PostSetPanic(unit, CKaisenButai::PanicDuration(), true);
      unit.flags &= ~std::uint32_t(kUnitConcealed | kUnitWasConcealed);
    }
    const CBushou* commander = sideRecord[0].commander;
    const CBushou* surprisedCommander = sideRecord[std::size_t(surprised)].commander;
    const CKaisenButai* unit = FindUnitByBushou(surprisedCommander);
    if (commander != nullptr && unit != nullptr) {
      const std::int32_t slot = unit->GetLeaderSlot();
      const CKaisenSubUnit* leader = unit->OfficerSlot(slot);
      if (leader != nullptr) {
        const MsgArg args[] = {MsgArg::Of(commander), MsgArg::Of(sideRecord[0].commanderLord)};
        const char* text = presentation.GetMsg(
            initiativeSide == 0 ? kSurpriseBySide0Message : kSurpriseBySide1Message, args, 2);
        view.ShowPanicMessage(leader->id, text != nullptr ? text : "",
                              surprisedCommander->GetIndex());
        view.StartLoopingCue(kSurpriseCue);
      }
    }
    ShowFirstTimeHelp(kSurpriseHelpPage);
  }

  if (block.HoldsContinuation() || block.IsScripted()) return block.IsScripted();
  const CKaisenButai* unit = FindUnitByBushou(sideRecord[0].commander);
  CKaisenSubUnit* leader = unit != nullptr ? unit->OfficerSlot(unit->GetLeaderSlot()) : nullptr;
  if (leader == nullptr || !IsValidRecord(leader->officer)) return false;
  if (leader->speechCountdown == 0 && leader->speechState > kOpeningSpeechState)
    leader->speechState = kOpeningSpeechState;
  const CKaisenFigure* figure = leader->GetLeadFigure();
  WorldPoint at = figure != nullptr ? figure->world : WorldPoint{};
  at.w = 1.0f;
  // Which of the two lines plays only shows: the view's generator picks it.
  return view.PlayBattleVoice(leader->officer, viewRandom_.Int(kVoiceVariants), at);
}
