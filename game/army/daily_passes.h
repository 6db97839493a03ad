// The daily passes of the army units and the bases, run at the 2 o'clock step: temporary
// traits expire and count down and daily traits fire; units eat, rest, resupply and
// starve; besieged bases lose morale and unsettle their officers.
#pragma once

#include <cstdint>

class CKyoten;
class CMapObject;

// The clans' diplomatic records credited with a besieger's share of a day's siege effect:
// the progress of a reinforcement request and the contribution to a coalition. The
// diplomatic records install them; while none are installed nothing is credited.
class ISiegeCreditRecords {
 public:
  virtual void AddReinforcementProgress(CMapObject* participant, CKyoten* base,
                                        std::int32_t amount) = 0;
  virtual void AddCoalitionContribution(CMapObject* participant, CKyoten* base,
                                        std::int32_t amount) = 0;

 protected:
  ~ISiegeCreditRecords() = default;
};
ISiegeCreditRecords* GetSiegeCreditRecords();
// Installs the records (null removes them); returns the previous ones.
ISiegeCreditRecords* SetSiegeCreditRecords(ISiegeCreditRecords* records);

void UpdateButaiDailyTraits();
void UpdateDailySupplyAndSiege();
