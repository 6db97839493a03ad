// What the officer rules (status, placement, corps and clan changes) ask of rules and
// subsystems that are built elsewhere or later: order re-homing, play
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
class CTokusei;

class IBushouRuleHooks {
 public:
  // ---- officers leaving service, corps and bases (world core and the later rules)
  // The base where an officer who becomes a ronin stays (hint: the clan he leaves in favour
  // of, or null).
  virtual CKyoten* ChooseRoninBase(CBushou* officer, CSeiryoku* hint) = 0;
  // The house code the crest table gives a crest id 0..250; -1 for none.
  virtual std::int32_t GetCrestHouseCode(std::int32_t crest) = 0;
  // The consistency sweep's revalidations of the corps and clan records (the world core's)
  // and of the field battle's formation groups.
  virtual void RevalidateGundan(CGundan* corps) = 0;
  virtual void RevalidateSeiryoku(CSeiryoku* clan) = 0;
  virtual void PruneFormationGroups() = 0;

  // ---- orders
  // The running stratagem orders aimed at the officer are cancelled.
  virtual void CancelStratagemsAgainst(CBushou* officer) = 0;

  // ---- records, top bar and HUD
  // The officer joined a corps of the player's clan: the play records learn of him.
  virtual void RecordPlayerCollections(CBushou* officer) = 0;
  // The top bar refreshes its officer figures.
  virtual void RefreshTopBarOfficers() = 0;
  // An army unit that still has soldiers lost an officer.
  virtual void TellHudUnitChanged(CButai* unit) = 0;

  // ---- bases changing hands
  // Every corps' target is revalidated after a base changed corps.
  virtual void RevalidateGundanTargets() = 0;
  // The army unit gets new computer orders (it left the player's lord corps).
  virtual void ReplanButai(CButai* unit) = 0;
  // The army unit is handed to the player: state 9, goal cleared, order flags reset.
  virtual void HandButaiToPlayer(CButai* unit) = 0;
  // The HUD refreshes the base.
  virtual void RefreshHudKyoten(CKyoten* base) = 0;
  // The HUD adds the unit to the player's jump list (add) or removes it.
  virtual void UpdatePlayerJumpList(CButai* unit, bool add) = 0;
  // The base is marked as seen by the player.
  virtual void MarkKyotenSeenByPlayer(CKyoten* base) = 0;
  // The display model of the base's main building is refreshed.
  virtual void RefreshKyotenBuildingModel(CKyoten* base) = 0;
  // The player's clan holds no base any more: the end-of-game notice.
  virtual void ShowPlayerFallNotice() = 0;
  // The game-end check.
  virtual void CheckGameEnd() = 0;
  // The army units that watch the base refresh themselves.
  virtual void RefreshButaiWatching(CKyoten* base) = 0;
  // Every tribe refreshes its surroundings and the tribes' notice check runs for the
  // officer (may be null) and the base.
  virtual void RefreshKokujinForKyoten(CBushou* officer, CKyoten* base) = 0;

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
