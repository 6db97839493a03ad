// What the officer rules (status, placement, corps and clan changes) ask of rules and
// subsystems that are built elsewhere or later: kin following an officer, order re-homing, play
// records and achievements, stratagem orders, the top bar and HUD, and the strategy UI's
// selections. The owners install an implementation as they exist; tests install a double. While
// none is installed, every call does nothing and answers 0.
#pragma once

#include <cstdint>

class CBushou;
class CButai;
class CGundan;
class CKyoten;
class CMeirei;
class CSeiryoku;

class IBushouRuleHooks {
 public:
  // ---- officer standing
  // The officer's kin follow him into the corps (report: the family report is shown).
  virtual void MoveKinAlong(CBushou* officer, CGundan* corps, bool report) = 0;
  // The clan's power standard score.
  virtual std::int32_t GetSeiryokuPowerScore(const CSeiryoku* clan) = 0;
  // Loyalty factor 16: the officer's compatibility with the corps' commander.
  virtual std::int32_t GetCommanderCompatibility(const CBushou* officer, const CGundan* corps) = 0;

  // ---- orders
  // The order is moved to the base (its officers follow it there).
  virtual void RehomeMeirei(CMeirei* order, CKyoten* base) = 0;
  // The running stratagem orders aimed at the officer are cancelled.
  virtual void CancelStratagemsAgainst(CBushou* officer) = 0;

  // ---- records, top bar and HUD
  // The officer joined a corps of the player's clan: the play records learn of him.
  virtual void RecordPlayerCollections(CBushou* officer) = 0;
  // The officer joined the player's lord corps: the officer-collection achievement check
  // runs when records may be updated.
  virtual void CheckOfficerCollection(CBushou* officer) = 0;
  // The top bar refreshes its officer figures.
  virtual void RefreshTopBarOfficers() = 0;
  // An army unit that still has soldiers lost an officer.
  virtual void TellHudUnitChanged(CButai* unit) = 0;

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
