// What the officer rules (status, placement, corps and clan changes) show on the HUD and the
// strategy map, and the two answers that have no code of their own in this program: the
// field battle's formation groups and the crest table, whose 251 house codes are game data
// that no data file of ours carries. The HUD and map install an implementation; tests
// install a double. While none is installed nothing is shown, no formation group is pruned
// and no crest has a house code. Everything else these rules need they call directly.
#pragma once

#include <cstdint>

class CButai;
class CKyoten;

class IBushouRuleHooks {
 public:
  // The house code the crest table gives a crest id 0..250; -1 for none.
  virtual std::int32_t GetCrestHouseCode(std::int32_t crest) = 0;
  // The consistency sweep's last step: the field battle's formation groups drop officers
  // who are no longer valid or have no usable unit.
  virtual void PruneFormationGroups() = 0;

  // ---- top bar and HUD
  // The top bar refreshes its officer figures.
  virtual void RefreshTopBarOfficers() = 0;
  // An army unit that still has soldiers lost an officer.
  virtual void TellHudUnitChanged(CButai* unit) = 0;
  // The HUD refreshes the base.
  virtual void RefreshHudKyoten(CKyoten* base) = 0;
  // The player's unit list (the game state's) took the unit (add) or let it go: the HUD's
  // jump lists redraw.
  virtual void UpdatePlayerJumpList(CButai* unit, bool add) = 0;

  // ---- strategy map
  // The base is shown as seen by the player.
  virtual void MarkKyotenSeenByPlayer(CKyoten* base) = 0;
  // The display model of the base's main building is refreshed.
  virtual void RefreshKyotenBuildingModel(CKyoten* base) = 0;

  // ---- UI selections
  // The game-view screen hides its information panels and the command contexts of scenes
  // 8, 10 and 6 release their selected target.
  virtual void ResetUiSelections() = 0;

 protected:
  ~IBushouRuleHooks() = default;
};

// The installed hooks, or null while there are none.
IBushouRuleHooks* GetBushouRuleHooks();
// Installs hooks (null removes them); returns the previous ones.
IBushouRuleHooks* SetBushouRuleHooks(IBushouRuleHooks* hooks);
