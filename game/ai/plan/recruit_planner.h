// The recruiting step of a corps' strategy turn: hiring the masterless officers staying at
// the corps' bases, the lord's kin and favourites first, one at a time.
#pragma once

#include <vector>

class CBushou;
class CGundan;

void AiPlanTouyou(CGundan* corps);

// The masterless officers at the corps' bases that are not in an engagement, base by base.
// False, with nothing listed, when a gate fails: the clan, its lord's place (inactive or
// engaged), the clan's monthly turn, or gold (ALGO_H07_TOUYOU_KIN, also with the income).
bool CollectTouyouCandidates(CGundan* corps, std::vector<CBushou*>& candidates);
// Sorts the candidates for the lord and hires them one by one; stops after an officer who is
// not worth keeping (IsValuableOfficer) and, for a corps of domestic style 2, unless a keyed
// draw falls below ALGO_H07_TEKITOU_KAKURITSU.
void ExecAiTouyou(CGundan* corps, std::vector<CBushou*>& candidates);
// The lord's kin first, then his favourites, the higher best ability, the lower id.
bool TouyouGoesFirst(const CBushou* a, const CBushou* b, const CBushou* lord);

// The hiring of one officer: HireRonin unless replaced. Returns the previous one.
using TouyouHireFunction = void (*)(const std::vector<CBushou*>& officers, CGundan* corps);
TouyouHireFunction SetTouyouHireFunction(TouyouHireFunction hire);
