// The strategy map's view of the field-battle mode: whether a field battle can be set up
// for an engagement, starting one, and what its battle units report back to the world
// units they came from. The field battle installs its implementation; until it does (and
// in tests that install nothing) the default answers that there is no battle: nothing can
// be set up or started, no unit has a counterpart and no battle unit is listed.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class CBushou;
class CButai;
class CKaisen;
class CKaisenButai;

// One active battle unit as the world copies it: the officers of its up to three sub-units
// (empty slots null), its strength in the battle's units of 1/100 soldier, its flags (bit 10
// cavalry, bit 11 guns), its side, the world unit it came from (null for none) and the first
// battle unit of its target list (null for none).
struct FieldBattleUnitInfo {
  static constexpr std::uint32_t kFlagCavalry = 1u << 10;
  static constexpr std::uint32_t kFlagGuns = 1u << 11;

  std::array<CBushou*, 3> slotBushou{};
  std::int32_t strength = 0;
  std::uint32_t flags = 0;
  std::int32_t side = 0;
  CButai* source = nullptr;
  CKaisenButai* firstTarget = nullptr;
};

// The battle unit an officer leads, as the tutorial's checks read it: its strength in 1/100
// soldier, its side and its flag word (bit 0x20 the battle's advance flag).
struct FieldBattleOfficerUnit {
  static constexpr std::uint32_t kFlagAdvancing = 0x20;

  std::int32_t strength = 0;
  std::int32_t side = 0;
  std::uint32_t flags = 0;
};

// An order of a quest script to the battle unit an officer commands: the order code (4 move,
// 11, 12, 15, 19, 20), the commander of the target unit (null for none), the target cell
// (0..255 on each axis, -1 for none), up to two values, and whether it goes through the
// battle's second controller.
struct FieldBattleOrder {
  const CBushou* officer = nullptr;
  std::uint8_t code = 0;
  const CBushou* target = nullptr;
  std::int32_t cellX = -1;
  std::int32_t cellY = -1;
  std::int32_t values[2] = {0, 0};
  bool secondController = false;
};

class IFieldBattle {
 public:
  // Whether the unit placement of a field battle can be built for the engagement (side -1:
  // chosen by the battle).
  virtual bool CanSetUpFieldBattle(const CKaisen* kaisen, std::int32_t side);
  // Starts the field battle of the engagement; false when none starts (always for a siege).
  virtual bool StartFieldBattle(CKaisen* kaisen, std::int32_t side);
  // The battle unit standing for the world unit: its loss value out of 1,024. False when
  // the unit has no counterpart.
  virtual bool GetCounterpartLoss(const CButai* unit, std::int32_t& lossOutOf1024);
  // The active battle units, in the battle's order.
  virtual std::vector<FieldBattleUnitInfo> ListActiveUnits();
  // Whether a field battle is in its running state, the number of the battle being fought
  // (-1 for none) and the unit manager's count of units: what quest conditions test.
  virtual bool IsFieldBattleRunning() { return false; }
  virtual std::int32_t GetBattleNumber() { return -1; }
  virtual std::int32_t CountBattleUnits() { return 0; }
  // Officer b serves in a battle unit of one of the two unit lists of officer a's unit.
  virtual bool IsInUnitListsOf(const CBushou* /*a*/, const CBushou* /*b*/) { return false; }
  // The officer leads a battle unit that stands in the first group of no pairing record.
  virtual bool IsUnpaired(const CBushou* /*officer*/) { return false; }
  // A pairing record of kind 1 holds officer a in its first group and b in its second.
  virtual bool IsPairedAgainst(const CBushou* /*a*/, const CBushou* /*b*/) { return false; }
  // The map cell (position / 1,024) of the officer's battle unit; false when he leads none.
  virtual bool GetOfficerUnitCell(const CBushou* /*officer*/, std::int32_t& /*x*/,
                                  std::int32_t& /*y*/) {
    return false;
  }

  // ---- the tutorial's scripted battle
  // Starts the field battle of a battle setup record without a camera record; false when the
  // record is not found.
  virtual bool StartScriptedBattle(std::int32_t setupRecord);
  // The battle unit the officer leads; false when he leads none.
  virtual bool FindOfficerUnit(const CBushou* officer, FieldBattleOfficerUnit& out);
  // The value of a battle effect on the officer's unit (0 without unit or effect).
  virtual std::int32_t GetOfficerUnitEffect(const CBushou* officer, std::int32_t effect);
  // The officer stands in one of the three officer slots of an entry of the battle's spawn
  // list.
  virtual bool IsInSpawnList(const CBushou* officer);
  // Posts a battle command of a kind with its argument to the officer's unit.
  virtual void PostOfficerUnitCommand(const CBushou* officer, std::int32_t kind,
                                      std::int32_t argument);

  // ---- the quest scripts' hold on a running battle
  // A field battle is in its running state.
  virtual bool IsBattleRunning();
  // Releases the first waiting spawn group that lists the officer; false when none waits.
  virtual bool ReleaseSpawnGroup(const CBushou* officer);
  // Queues the order for the officer's battle unit.
  virtual void SendOrder(const FieldBattleOrder& order);
  // The controller's side-wide order for the side with its two values.
  virtual void SendSideOrder(std::int32_t side, std::int32_t value1, std::int32_t value2);
  // Closes a field battle in progress without a message.
  virtual void CloseBattle();

 protected:
  ~IFieldBattle() = default;
};

// The installed field battle, or the default that reports no battle.
IFieldBattle& GetFieldBattle();
// Installs a field battle (null restores the default); returns the previous one (null for
// the default).
IFieldBattle* SetFieldBattle(IFieldBattle* battle);
