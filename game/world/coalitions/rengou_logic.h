// Coalition logic: when a coalition forms against a dominant clan, who leads it, which clans
// are invited into it and into the target's counter-coalition, and how the AI's corps turn
// on the coalition's target. The month's coalition pass (day 26, hour 20) runs FormRengou,
// then RecruitIntoRengou.
//
// The diplomacy questions and invitations go through IRengouFormationRules, which the
// diplomacy rules install; while none is installed no clan is related to another, none is
// locked, and an invitation does nothing.
//
// The clans' agreements: A is the alliance (months), B the truce, C a running reinforcement
// request, D the war counter.
#pragma once

#include <cstdint>
#include <vector>

class CBushou;
class CSeiryoku;

// A reason a clan gives the player for a proposal, and the officer who brings it.
struct RengouProposalReason {
  std::int32_t reason;
  CBushou* officer;
};

class IRengouFormationRules {
 public:
  // The two clans are related closely enough for one to join a coalition over the other.
  virtual bool IsRengouEligible(const CSeiryoku* clan, const CSeiryoku* other) = 0;
  // The clan's diplomacy is in its excluded state.
  virtual bool IsDiplomacyLocked(const CSeiryoku* clan) = 0;
  // The clan is invited into coalition slot i (the player's clan is asked).
  virtual void InviteIntoRengou(std::int32_t slot, CSeiryoku* clan) = 0;
  // The player's suzerain joined coalition slot i: the player is asked to follow.
  virtual void AskPlayerToJoin(std::int32_t slot, CSeiryoku* suzerain) = 0;
  // The reasons clan has for a proposal to other, given the warnings the month-start turn
  // has shown (shownFlags, RengouWarningShown bits).
  virtual std::vector<RengouProposalReason> GetProposalReasons(const CSeiryoku* clan,
                                                               const CSeiryoku* other,
                                                               std::uint32_t shownFlags) = 0;

 protected:
  ~IRengouFormationRules() = default;
};

IRengouFormationRules* GetRengouFormationRules();
// Installs rules (null removes them); returns the previous ones.
IRengouFormationRules* SetRengouFormationRules(IRengouFormationRules* rules);

// Enough of the game has passed for coalitions (game setting 13 chooses the period).
bool IsCoalitionPeriod();
// A running quest of kind 0 holds formation and recruitment back.
bool IsRengouGateOpen();
// The clan that raises both the running maximum of national power and of soldiers in world
// order, has no suzerain and reaches the two target thresholds (the last such clan); null
// when none.
CSeiryoku* FindRengouTarget();
// The clans that may join a coalition against the target, in world order.
std::vector<CSeiryoku*> CollectRengouCandidates(const CSeiryoku* target);
// The leader among the candidates (power or court rank high enough; of several the best
// score, the first on ties); null when none qualifies.
CSeiryoku* PickRengouLeader(const std::vector<CSeiryoku*>& candidates);
// Adds candidates to members, the weakest first (the candidates, then clans of attitude 1,
// then related clans of attitude 2), until the members' power exceeds the share of the
// target side's power that the difficulty allows; maxRounds limits the additions (0: none).
void SelectRengouJoiners(const CSeiryoku* leader, const CSeiryoku* target,
                         const std::vector<CSeiryoku*>& candidates,
                         std::vector<CSeiryoku*>& members, std::int32_t maxRounds);
// The monthly formation of the anti-coalition and its counter-coalition. True when formed.
bool FormRengou();
// The monthly recruitment into the rival of the player's coalition. The invited clan, or null.
CSeiryoku* RecruitIntoRengou();
// Fills the counter-coalition after a formation.
void RecruitCounterRengou();
// The clan's corps drop their current jobs and turn on the target clan's lord's base and up
// to three more of its bases (computer clans only); ClearCorpsTargets undoes it.
void SetCorpsOnTarget(CSeiryoku* clan, const CSeiryoku* target);
void ClearCorpsTargets(CSeiryoku* clan);
// What the month-start turn's coalition warnings have shown, shared by all members so that
// each kind appears at most once.
enum RengouWarningShown : std::uint32_t { kRengouMapWarningShown = 1, kRengouLogWarningShown = 2 };
// The month-start turn's coalition warning of clan to other: when the player's clan leads its
// coalition, clan has a reason for it and no map warning was shown, the officer of one
// reason (at random) tells the player; otherwise, unless the log warning was posted, clan's
// lord tells the player about coalition 0, with a log entry. Sets the bit of the warning
// shown in shownFlags.
void ProposeToPlayer(CSeiryoku* clan, CSeiryoku* other, std::uint32_t& shownFlags);
// The first clan next to the clan's bases (in the order of its bases) that belongs to the
// rival coalition; null when none (or when the clan is in no coalition).
CSeiryoku* FindRivalRengouNeighbour(const CSeiryoku* clan);
