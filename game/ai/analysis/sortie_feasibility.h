// Whether an AI base may send soldiers out, and why not: to a base of its own side
// (reinforcement) or against a target of any owner (sortie), with the route length in days
// and the soldiers it can send; and the list of a clan's bases that could reinforce one
// of its bases.
#pragma once

#include "game/army/ai_think_queue.h"
#include "game/core/node_pool.h"

#include <cstdint>
#include <map>

class CEntityRef;
class CGundan;
class CKyoten;
class CSeiryoku;

// The reason codes of the checks.
enum class SortieCheckReason : std::int32_t {
  Possible = 0,
  BadArgument = 1,   // missing, the same base, or not the corps' (or its clan's)
  TooFar = 2,        // a province is invalid or too many province steps apart
  NoRoute = 3,       // no route within the day budget
  RouteTooLong = 4,  // the route is longer than the day budget
  TooFewGenerals = 5,
  NoSoldiers = 6,  // nothing to send (sortie: also units already stationed there)
  UnderAlert = 7,
};

// Source base B of corps K sends soldiers to destination D of its own side. A non-zero
// route mode skips the room test and, for the player's clan, the general and alert tests.
// With K's clan alert tables the alert level is read from them, else B is judged alone.
bool CanSendReinforcement(const CKyoten* destination, const CGundan* corps, const CKyoten* source,
                          std::int32_t routeMode, SortieCheckReason* reason, std::int32_t* days,
                          std::int32_t* troops, const AiClanAnalysis* alerts,
                          GameList<CEntityRef>* blocked);
bool IsReinforcementRouteOk(const CKyoten* destination, const CGundan* corps, const CKyoten* source,
                            std::int32_t routeMode, SortieCheckReason* reason, std::int32_t* days,
                            GameList<CEntityRef>* blocked);
// Source base B of corps K sends soldiers against target S; with the wide flag farther
// provinces and any route found are accepted.
bool CanSendSortie(const CGundan* corps, const CKyoten* target, const CKyoten* source,
                   std::int32_t* days, SortieCheckReason* reason, std::int32_t* troops,
                   GameList<CEntityRef>* blocked, const AiClanAnalysis* alerts, bool wide);
bool IsSortieRouteOk(const CGundan* corps, const CKyoten* target, const CKyoten* source,
                     std::int32_t* days, SortieCheckReason* reason, GameList<CEntityRef>* blocked,
                     bool wide);
// The answers CanSendReinforcement (route mode 0) and CanSendSortie (not wide, no blockers
// kept) give when their reason is asked, for a caller that needs only the answer: the same
// tests with the route search last, so that a base a cheaper test turns down costs none.
// days and troops hold the route's days and the soldiers to send only when it is yes.
bool IsReinforcementPossible(const CKyoten* destination, const CGundan* corps,
                             const CKyoten* source, std::int32_t* days, std::int32_t* troops,
                             const AiClanAnalysis* alerts);
bool IsSortiePossible(const CGundan* corps, const CKyoten* target, const CKyoten* source);
// The bases of the destination's clan that could reinforce it, in the order of the clan's
// corps and their base lists.
void ListReinforcingBases(const CKyoten* destination, GameList<CKyoten*>& out);

// The clan alerts ListReinforcingBases builds, kept per clan for a caller that asks about
// several bases while the world stands still (a think run weighing one target after the
// other). The owner drops them after anything that may move, raise or remove a unit, or
// change a base's soldiers or owner, since the alerts read all of these.
class ReinforcementAlertCache {
 public:
  void Drop() { alerts_.clear(); }

 private:
  friend class ReinforcementAlertScope;
  std::map<const CSeiryoku*, AiClanAnalysis> alerts_;
};

// While it lives, ListReinforcingBases reads and fills the given cache instead of building
// the alerts for every call. Scopes do not nest.
class ReinforcementAlertScope {
 public:
  explicit ReinforcementAlertScope(ReinforcementAlertCache& cache);
  ~ReinforcementAlertScope();
  ReinforcementAlertScope(const ReinforcementAlertScope&) = delete;
  ReinforcementAlertScope& operator=(const ReinforcementAlertScope&) = delete;

  // The clan's alerts from the installed cache (built on the first request), or built
  // into local when no cache is installed.
  static const AiClanAnalysis& AlertsOf(const CSeiryoku* clan, AiClanAnalysis& local);

 private:
  static ReinforcementAlertCache* installed_;
};
