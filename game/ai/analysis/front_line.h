// Front-line flags of bases: a base is on the front line when a clan hostile to its owner
// has an object within a few days' march of it, by road inside the base's own province and
// the provinces next to it, and in a straight line. Kind 0 counts a clan as hostile only
// while no pact with it runs ("hostile now"); any other kind also counts a clan whose pact
// runs out soon ("hostile soon").
//
// The answers are asked for often and cost a route search, so each base caches both in its
// flag word (bit 23 for kind 0, bit 21 for kind 1) with a stale bit (28) that the world
// sets when something they depend on changes; the refresh routines of the month-turn code
// (front_line_refresh.h) recompute them. Also the two straight-line tests that this and the
// other AI evaluations share.
#pragma once

#include <cstdint>

class CEntityRef;
class CKyoten;
class CMapGraphElement;

// The cached answer; a stale base is refreshed first unless refreshing is suspended (then
// the old bits answer). An inactive base answers false without reading its flags.
bool IsFrontLineCached(const CKyoten* base, std::int32_t kind);
// Recomputes one answer without touching the flag word: the nearest object of a hostile
// clan that the shared route search reaches inside the base's area within
// "ALGO_H07_MAX_DISTANCE_DAY" days of march must also lie within that many days in a
// straight line.
bool ComputeFrontLine(const CKyoten* base, std::int32_t kind);
// Both answers, kind 0 first. The kinds differ only for pacts that run out within
// "ALGO_H07_JISSHITSU_TEKITAI_PERIOD" months: for an owner without such a pact (and whose
// suzerain has no such alliance) the second answer is the first, and its search is spared.
struct FrontLineAnswers {
  bool hostileNow = false;
  bool hostileSoon = false;
};
FrontLineAnswers ComputeFrontLines(const CKyoten* base);

// The straight-line distance between the two positions exceeds days of march; false when
// either position cannot be resolved.
bool IsBeyondMarchDays(const CEntityRef& a, const CEntityRef& b, std::int32_t days);
// The straight-line distance between the position and the element's point exceeds spans
// lengths of the longest road link. A negative count means nothing is within reach (true);
// an unresolvable position or a missing element is never beyond (false).
bool IsBeyondLinkSpans(const CEntityRef& position, const CMapGraphElement* element,
                       std::int32_t spans);
