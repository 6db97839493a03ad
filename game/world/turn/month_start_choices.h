// Choices the month-start steps delegate: whether a clan lord fathers a fictional princess
// this month (the births step), and the order in which the death pass examines officers
// (maidens first, clan lords last). The resource event's choices are in shigen_events.h.
#pragma once

#include <cstdint>

class CBushou;
class CSeiryoku;

// The fictional-princess slots of the officer table.
inline constexpr std::int32_t kKakuuHimeFirstId = 1960;
inline constexpr std::int32_t kKakuuHimeEndId = 2100;

// The valid officers with ids in [first, last) whose father is the officer.
std::int32_t CountChildrenInRange(std::int32_t first, std::int32_t last, const CBushou* father);
// True when the lord fathers a fictional princess this month: never once he has fathered
// more than H07_KAKUUHIME_BORN_MAX of them, nor unless the fictional-princess setting is 1;
// else 5 % (the player's lord) or 3 %, divided by one more than his princesses so far.
bool DrawKakuuHimeBirth(const CSeiryoku* clan, const CBushou* lord);
// The strict order of the death pass: maidens before everyone else, then officers who do
// not serve, then serving officers by weight (60; a clan lord 44 for the player's clan, 12
// otherwise; -8 for a corps commander, -4 for a castle lord), heavier first.
bool CompareShibouOrder(const CBushou* a, const CBushou* b);
