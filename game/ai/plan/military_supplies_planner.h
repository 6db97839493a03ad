// The military supplies step of a corps' strategy turn: buying war horses or guns for the
// soldiers of the corps' front area.
#pragma once

#include <cstdint>

class CGundan;

// At most one purchase of one kind, through the trade command's execution without messages.
void AiPlanGunbi(CGundan* corps);

// The horses and guns the front area's present soldiers want beyond the corps' stocks;
// true when either need is positive and the corps may plan and afford a purchase this month.
bool CalcGunbiNeeds(const CGundan* corps, std::int32_t* horseNeed, std::int32_t* gunNeed);
// Horses (kind 2) or guns (kind 3), as the clan's adoptable policies lean, and the need of
// the kind chosen.
void ChooseGunbiKind(const CGundan* corps, std::int32_t horseNeed, std::int32_t gunNeed,
                     std::int32_t* amount, std::int32_t* kind);
// The units of the kind the corps buys of the amount wanted: within its budget and what the
// market allows; 0 when the price is not positive.
std::int32_t CalcGunbiAmount(const CGundan* corps, std::int32_t wanted, std::int32_t kind);
