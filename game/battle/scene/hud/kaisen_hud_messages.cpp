/*
 * Gives battle code plain functions for reaching the HUD, so that it need not know the panel or
 * the tray. Messages go to the panel, placed either by world point or by block number, and officer
 * ids are first turned into records. The face refresh goes to the unit tray instead, and the
 * command screen switch to the HUD switches.
 */
#include "game/battle/scene/hud/kaisen_hud_messages.h"

#include "game/battle/scene/hud/kaisen_hud_panel.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/screens/hud/hud_switches.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/trays/battle_unit_tray.h"
#include "game/world/officers/bushou.h"
#include "game/world/tactics/senpou.h"
#include "game/world/world_accessors.h"

namespace {

// Gives an empty text for a missing officer or name, so the alerts below never pass a null name.
const char* NameOf(const CBushou* officer) {
  return officer != nullptr && officer->GetName() != nullptr ? officer->GetName() : "";
}

}  // namespace

void PostKaisenOfficerMessage(const WorldPoint& at, const CBushou* speaker, const char* text) {
  GetKaisenHudPanel().PostMessage(at, speaker, text);
}

void ShowKaisenTacticName(std::uint16_t block, std::int32_t tacticId) {
  const CSenpou* tactic = GetSenpou(tacticId);
  // The message has no speaker, and an id without a tactic record passes a null text on.
  GetKaisenHudPanel().PostBlockMessage(block, nullptr,
                                       tactic != nullptr ? tactic->GetName() : nullptr);
}

void ShowKaisenPanicMessage(std::uint16_t block, const std::string& text, std::int32_t officerId) {
  GetKaisenHudPanel().PostBlockMessage(block, GetBushou(officerId), text.c_str());
}

void RaiseKaisenPanicAlert(const WorldPoint& at, std::int32_t leaderId) {
  const CBushou* leader = GetBushou(leaderId);
  GetKaisenHudPanel().PostMessage(at, leader, NameOf(leader));
}

void RaiseKaisenDefeatAlert(const WorldPoint& at, std::int32_t officerId) {
  const CBushou* officer = GetBushou(officerId);
  GetKaisenHudPanel().PostMessage(at, officer, NameOf(officer));
}

void RaiseKaisenUnitAlert(std::int32_t officerId, const WorldPoint& at, const char* text) {
  GetKaisenHudPanel().PostMessage(at, GetBushou(officerId), text);
}

void RefreshKaisenOfficerFace(const CBushou* officer) {
  CMainInfoTrayUnitKaisen* tray = GetMainHud().BattleUnitTray();
  if (tray == nullptr || officer == nullptr || tray->Subject() == nullptr) return;
  // A slot below kNoSlot means the officer belongs to the unit on show; for others the tray is
  // left alone.
  if (tray->Subject()->SlotOfOfficer(officer) < kNoSlot) tray->RefreshSubject();
}

void SetKaisenBattleTutorialFlag(bool on) { GetKaisenHudPanel().SetTutorialFlag(on); }

// The switch stores the opposite sense, so enabling passes false.
void SetKaisenCommandScreenEnabled(bool enabled) { SetHudPart4Disabled(!enabled); }
