// The daily passes of the army units and the bases, run at the 2 o'clock step: temporary
// traits expire and count down and daily traits fire; units eat, rest, resupply and
// starve; besieged bases lose morale and unsettle their officers.
#pragma once

#include <cstdint>

void UpdateButaiDailyTraits();
void UpdateDailySupplyAndSiege();
