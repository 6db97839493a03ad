// The sides of a field battle at an engagement of the strategy map: which world map objects
// fight on each side, whether the battle is worth fighting (formula 35 over the two sides'
// troops), and, when the player agrees to fight it, the battle setup record prepared from
// the generic records 10, 11 and 12 with the commanders of both sides.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>

class CKaisen;
class CMapObject;

// The formulas of the sides: the fewest participants a side needs, the radius of the
// gathering and the verdict over the two sides' troop sums.
inline constexpr std::int32_t kKaisenMinSideFormula = 33;
inline constexpr std::int32_t kKaisenGatherRadiusFormula = 34;
inline constexpr std::int32_t kKaisenVerdictFormula = 35;
// A radius that asks for the gathering formula's.
inline constexpr std::int32_t kKaisenFormulaRadius = -1;
// The participants a side keeps.
inline constexpr std::int32_t kKaisenSideLimit = 9;

// Fills the two side lists with the engagement's own active participants and the map
// objects within the radius that side with one and oppose the other, cuts both to their
// nine strongest and returns the verdict (0: no battle). Both lists are emptied first.
std::int32_t GatherBattleSides(GameList<CMapObject*>& side0, GameList<CMapObject*>& side1,
                               const CKaisen& kaisen, std::int32_t radius);
// The verdict of the gathering is not 0.
bool CanStartFieldBattle(const CKaisen& kaisen, std::int32_t radius);
// Prepares the battle setup record of the engagement's field battle (12, 11 or 10 by the
// battle site's kind byte) with the commanders of both sides, the side's lead commander
// first. False for an engagement fought over a base, a verdict of 0 or a setup record the
// archives do not hold.
bool PrepareFieldBattle(const CKaisen& kaisen, std::int32_t radius);

// The setup record of an engagement's battle by its battle site's kind byte (-1: no site).
std::int32_t KaisenSetupRecordForSiteKind(std::int32_t kind);
// The kind byte of the engagement's battle site; -1 when it has none.
std::int32_t KaisenBattleSiteKind(const CKaisen& kaisen);

// The order of the participants kept on a side: the strongest first (troops x (leadership
// + valour) of the commander), then those whose second state test fails before the others,
// then those without a valid commander, then those led by a daimyou; stable.
void OrderBattleSide(GameList<CMapObject*>& side);
