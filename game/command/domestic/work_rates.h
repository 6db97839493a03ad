// Work rates and durations of the domestic orders: the daily work of a district order, the
// days of a district change or expansion, of a new castle and of road and node works, and
// the daily repair of a base's main building. The command panels, the information lists,
// the planners and the orders themselves all read the same figures from here. Every
// division truncates toward zero unless a ceiling is named.
#pragma once

#include "game/core/node_pool.h"
#include "game/world/entity_ref.h"

#include <cstdint>

class CBushou;
class CKyoten;
class CShisetsuObj;

using OfficerList = GameList<CBushou*>;

// The construction speed-up of the base where the officer stands: the sum over its
// kind-46 districts of "FUSHIN_H07ZV_TANSHUKU_PARAM00" x ("..._PARAM01" / 100)^i in single
// precision, capped at 100; 0 without an officer, off a base or without such districts.
float CalcFushinSpeedUp(const CBushou* officer);

// Daily work of a district order from the list's first officer: 0 for an empty list, else
// at least 3. Without the speed-up flag a speed-up below 100 adds half of it.
std::int32_t CalcKukakuWorkPoints(const OfficerList& officers, bool withoutSpeedUp);
// Days of a district change or expansion: ceil("NAISEI_H07_KUKAKU_KIKAN_POINT" / work);
// 0 for an empty list.
std::int32_t CalcHenkouDays(const OfficerList& officers);
std::int32_t CalcKakuchouDays(const OfficerList& officers);
// Days until a new castle stands from the building's durability (null: none yet) to
// "TAIKYUU_H07_SHIJOU_MAX_LV0"; 0 for an empty list.
std::int32_t CalcChikujouDays(const OfficerList& officers, const CShisetsuObj* building);
// Daily repair work of every officer of the list, at least 5 per officer.
std::int32_t CalcShuufukuPoints(const OfficerList& officers);
// The main building's durability after 30 days of repair, capped at the base's maximum;
// 0 for an inactive base.
std::int32_t CalcShuufukuTaikyuuAfterMonth(const CKyoten* base, const OfficerList& officers);
// One day of repair on an active base's main building, up to its build amount.
void ApplyShuufukuDay(CKyoten* base, const OfficerList& officers);
// Improvement items: the node list when given, else the road list; with trait 23 repeated
// entries count (c + 1) / 2 times. 0 for an invalid officer or without lists.
std::int32_t CalcSeibiItemCount(const CBushou* officer, const GameList<CEntityRef>* nodes,
                                const GameList<CEntityRef>* roads);
// Days of an improvement order: the per-item days at the officer's work (road points when
// the road list leads with a road, else node points) times the item count.
std::int32_t CalcSeibiDays(const CBushou* officer, const GameList<CEntityRef>* nodes,
                           const GameList<CEntityRef>* roads);
// A percentage from the officer's politics and an amount: 0 for no amount, 100 under
// system option 51, else min(100, isqrt(n x 100) x (p x p / 50) / 30).
std::int32_t CalcSeijiPercent(const CBushou* officer, std::int32_t amount);
// Travel days of a castle-building order's officers before the work starts: always 0.
std::int32_t GetChikujouTravelDays(const OfficerList& officers, const CKyoten* base);
