// The effective ability of a group of officers led by its first member, its delay value,
// the per-officer ability classes and grades, the gold an officer costs for a command,
// and the ability sums the battle code uses.
#pragma once

#include <cstdint>
#include <vector>

class CBushou;
class CGundan;
class CMapObject;
class CSeiryoku;
class CTokusei;

// 0 leadership, 1 valour, 2 intelligence, 3 politics; other values give 0.
std::int32_t GetBushouAbility(const CBushou* bushou, std::int32_t type);

// The engagement of the leader's unit split into sides.
struct GroupSides {
  bool found = false;
  std::int32_t ownMeasure = 0;    // supporting-unit measure of the leader's side
  std::int32_t otherMeasure = 0;  // of the other side
  std::int32_t ownCount = 0;      // participants on the leader's side
  std::int32_t ownIdleUnits = 0;  // of those, army units whose mode value is 0
};

// What the group ability reads of the traits, clans, corps, bases, units and engagements,
// which their own records provide; tests install doubles. Without an installed source
// every such term is 0 and only the leader and the deputies count.
class IGroupAbilitySource {
 public:
  virtual std::int32_t SumTokuseiEffect(const CBushou* bushou, std::int32_t kind) = 0;
  // A trait's effect value and cumulative value; the trait of an id.
  virtual const CTokusei* GetTokusei(std::int32_t id) = 0;
  virtual std::int32_t GetTokuseiEffect(const CTokusei* tokusei, std::int32_t index) = 0;
  virtual std::int32_t GetTokuseiCumulativeValue(const CTokusei* tokusei) = 0;
  virtual std::int32_t GetClanEffect(const CSeiryoku* clan, std::int32_t index) = 0;
  virtual std::int32_t GetGundanEffect(const CGundan* corps, std::int32_t index) = 0;
  // Bases: the active test of a location object, its design-stat sum and district count.
  virtual bool IsActiveBase(const CMapObject* object) = 0;
  virtual std::int32_t SumDesignStat(const CMapObject* base, std::int32_t stat) = 0;
  virtual std::int32_t CountDistrictsOfKind(const CMapObject* base, std::int32_t kind) = 0;
  virtual std::int32_t GetFacilityDistrictBonus(std::int32_t kind) = 0;
  // Camp: the camp byte of the node under the officer's unit when he commands it there
  // (false when it does not count); the officer's active unit (null for none) and that
  // unit's clan-plus-corps effect 49 (false for a unit without a clan).
  virtual bool GetCampByte(const CBushou* bushou, std::int32_t& value) = 0;
  virtual const void* GetActiveUnit(const CBushou* bushou) = 0;
  virtual bool GetUnitCampEffect(const void* unit, std::int32_t& value) = 0;
  virtual GroupSides GetSides(const CBushou* leader) = 0;

 protected:
  ~IGroupAbilitySource() = default;
};
IGroupAbilitySource* SetGroupAbilitySource(IGroupAbilitySource* source);

struct GroupAbilityLists {
  std::vector<std::int32_t> officerEffects;  // trait effect kinds 0..31
  std::vector<std::int32_t> clanEffects;     // clan and corps effect indices 0..63
  std::vector<std::int32_t> designStats;     // base design-stat indices 0..40
  std::vector<std::int32_t> facilityKinds;   // facility-kind ids
};

// Non-negative; 0 for an empty group. Missing members (null) count for nothing.
std::int32_t CalcGroupAbility(const std::vector<const CBushou*>& group, std::int32_t type,
                              const GroupAbilityLists& lists, bool withDeputies, bool withCamp,
                              bool withPincer, bool withSideScale);
std::int32_t CalcGroupDelay(std::int32_t percent, const std::vector<const CBushou*>& group);

std::int32_t GetDominantAbilityClass(const CBushou* bushou);
std::int32_t GetDominantAbilityIconId(const CBushou* bushou, std::int32_t baseId);
std::int32_t GetAbilityGrade(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);
std::int32_t GetBushouAbilityGrade(const CBushou* bushou);
std::int32_t GetGiriClass(std::int32_t value);
// Text style of an ability read-out: 2 for the name label of an officer in poor condition
// or in his growth-notice period (not a lord), else 0, or 14 once the growth points reach
// 2000.
std::int32_t GetAbilityTextStyle(const CBushou* bushou, std::int32_t growthPoints, bool label);
std::int32_t GetBushouGiriClass(const CBushou* bushou);

// Gold for employing an officer in a command: 100, plus 100 per grade step (flag bits 19
// to 21), plus 50 when an effective ability is above 90, plus 50 when he holds more than
// four traits. 0 for an invalid officer.
std::int32_t CalcBushouGoldCost(const CBushou* bushou);
// The sum of the costs of a list.
std::int32_t SumBushouGoldCost(const std::vector<const CBushou*>& list);
// Effect value 0 of the trait when the officer holds it (its bit is set); 0 otherwise.
std::int32_t GetTokuseiValueIfHeld(const CBushou* bushou, std::int32_t tokuseiId);
// The sum of the officer's four effective abilities as the officer information list
// shows them, or with the aptitudes flag of his four stored abilities; 0 for an invalid
// officer.
std::int32_t SumAbilityColumns(const CBushou* bushou, bool aptitudes);
