// What the stratagem passes ask of subsystems outside the stratagem rules: the map's query
// for hostile clans near an army unit, the field battle's unit of an army unit, and the two
// clans a secret-talks order recorded when it was issued. Those subsystems install an
// implementation; tests install a double. While none is installed no clan is near, no unit
// fights in the field battle and an order recorded no clan.
#pragma once

#include <cstdint>
#include <vector>

class CButai;
class CMeirei;
class CSeiryoku;

class IKeiryakuPassServices {
 public:
  // The hostile clans (to the unit's clan) whose map objects stand within steps network
  // steps of the unit's network element, each once.
  virtual std::vector<CSeiryoku*> ListHostileClansNear(const CButai* unit, std::int32_t steps) = 0;
  // The unit has a unit in the running field battle.
  virtual bool HasBattleUnit(const CButai* unit) = 0;
  // The target's clan the secret-talks order recorded (null when none or not valid), and
  // the clan id it recorded as its second clan (-1 when none).
  virtual CSeiryoku* GetMitsudanTargetClan(const CMeirei* order) = 0;
  virtual std::int32_t GetMitsudanSecondClanId(const CMeirei* order) = 0;

 protected:
  ~IKeiryakuPassServices() = default;
};

IKeiryakuPassServices* GetKeiryakuPassServices();
// Installs services (null removes them); returns the previous ones.
IKeiryakuPassServices* SetKeiryakuPassServices(IKeiryakuPassServices* services);
