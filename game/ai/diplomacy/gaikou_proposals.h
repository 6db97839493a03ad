// The gates of every diplomatic act between two clans: the availability tests that tell,
// with a reason code (0 available), whether clan A may put an act to clan B; the tables of
// thresholds, friendship costs and alliance terms the acts use; the marriage candidate
// lists; and the entry points that put an act to another clan at once, without the
// travelling negotiation.
//
// A pair is "pending" while a used clan-pair slot names the two clans in either order;
// "status" means B stands in an active coalition status record; "severed" means B's
// attitude toward the player is DANZETSU. Every test answers its "not valid" code for null
// or invalid clans and never changes the world.
#pragma once

#include "game/core/node_pool.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <vector>

class CBushou;
class CButai;
class CKyoten;
class CSeiryoku;

// ---- tables
// The reply dialog kind of a proposal kind (0 -> 1, 1 -> 2, 2 -> 7, 3 -> 6, 4 -> 8, 5 -> 9,
// 6 -> 10, 7 -> 11, 8 -> 12, 9 -> 13, anything else -> 1).
std::int32_t GetReplyKind(std::int32_t proposalKind);
// The acceptance threshold of reply dialog kind k (the alliance by term class); 0 outside
// 0..12.
std::int32_t GetAcceptThreshold(std::int32_t replyKind, std::int32_t term);
// Term class t taken modulo 3: 6, 12 or 24 months, costing "GAIKOU_H07_COMMAND_DOUMEI<t>".
std::int32_t GetAllianceTermMonths(std::int32_t term);
std::int32_t GetAllianceCost(std::int32_t term);
// The friendship the player needs from clan C for a coalition act; the invitation variant
// first asks "GAIKOU_H07ZV_COMMAND_RENGOU_3" when both belong to different coalitions.
std::int32_t GetRengouCommandFriendship(const CSeiryoku* c, bool invitation = false);

// ---- availability tests (A proposes, B receives; 0 means available)
std::int32_t CanProposeAlliance(const CSeiryoku* a, const CSeiryoku* b, bool f1, bool f2);
std::int32_t CanProposeMarriage(const CSeiryoku* a, const CSeiryoku* b, const CBushou* o1,
                                const CBushou* o2, bool skipFriendship);
std::int32_t CanProposeSubordination(const CSeiryoku* a, const CSeiryoku* b);
std::int32_t CanProposeBreakOff(const CSeiryoku* a, const CSeiryoku* b);
std::int32_t CanProposeSubmission(const CSeiryoku* a, const CSeiryoku* b);
std::int32_t CanFoundRengou(const CSeiryoku* a, const CSeiryoku* b, const CSeiryoku* t,
                            bool allClans, bool ownSuzerain);
std::int32_t CanTargetRengou(const CSeiryoku* a, const CSeiryoku* t, bool skipPower,
                             bool ownSuzerain);
std::int32_t CanJoinRengou(const CSeiryoku* a, const CSeiryoku* leader, bool noFriendship);
std::int32_t CanInviteToRengou(const CSeiryoku* a, const CSeiryoku* b, bool byCoalition,
                               bool keepSlot, bool skipSuzerain);
std::int32_t CanWithdrawFromRengou(const CSeiryoku* a, const CSeiryoku* b, bool flag);
// One code per live clan in list order (0 a possible mediator of a ceasefire between A and
// its enemy E); true when some clan has code 0. Nothing is listed when A is E.
bool ListCeasefireMediators(const CSeiryoku* a, const CSeiryoku* e,
                            std::vector<std::int32_t>& codes);
// The same codes for A's ceasefires with any enemy E, for callers that ask about several
// enemies at one moment: A's diplomacy targets and each clan's national power are found once
// and kept, so a scan must not outlive a change of the world. Code gives x's code, Visit
// hands each live clan's code in list order to visit until it answers true (true when it
// did), List is ListCeasefireMediators and HasMediator stops at the first code 0.
class CeasefireMediatorScan {
 public:
  explicit CeasefireMediatorScan(const CSeiryoku* a);
  std::int32_t Code(const CSeiryoku* e, const CSeiryoku* x);
  bool Visit(const CSeiryoku* e, const std::function<bool(std::int32_t)>& visit);
  bool List(const CSeiryoku* e, std::vector<std::int32_t>& codes);
  bool HasMediator(const CSeiryoku* e);

 private:
  static constexpr std::int32_t kClans = 120;
  std::int32_t Power(const CSeiryoku* clan);
  bool IsTarget(const CSeiryoku* clan) const;

  const CSeiryoku* a_;
  bool player_;
  std::bitset<kClans> targets_;
  std::bitset<kClans> powerKnown_;
  std::array<std::int32_t, kClans> power_{};
};

// ---- marriage candidates
// C's maidens that are women, unmarried, and maidens or serving officers at an active map
// object.
void ListEngumiBrides(const CSeiryoku* c, std::vector<CBushou*>& out);
// C's serving, unmarried men who are kin of C's lord.
void ListEngumiGrooms(const CSeiryoku* c, std::vector<CBushou*>& out);
// Every officer of C named by a pending negotiation (at least 1 day) in C's records for the
// live clans or in their records for C.
void ListNegotiationBushou(const CSeiryoku* c, std::vector<CBushou*>& out);
// The visiting forms of the three lists, one implementation: each officer goes to visit in
// list order until visit answers true; true when it did (the list forms visit everyone; the
// grooms' list drops repeats).
using BushouVisitor = std::function<bool(CBushou*)>;
bool VisitEngumiBrides(const CSeiryoku* c, const BushouVisitor& visit);
bool VisitEngumiGrooms(const CSeiryoku* c, const BushouVisitor& visit);
bool VisitNegotiationBushou(const CSeiryoku* c, const BushouVisitor& visit);
// The officer is one of C's named by a pending negotiation.
bool IsNegotiationBushou(const CSeiryoku* c, const CBushou* officer);
// Some bride (groom) of C is named by no pending negotiation: whether the list less
// ListNegotiationBushou is not empty, stopping at the first such officer.
bool HasFreeEngumiBride(const CSeiryoku* c);
bool HasFreeEngumiGroom(const CSeiryoku* c);
// Some army unit of A stands within one road node of a base of B; the pairs and the bases
// are listed when the lists are given.
struct ArmyContact {
  CButai* unit;
  CKyoten* base;
};
bool HasArmyContact(const CSeiryoku* a, const CSeiryoku* b, std::vector<ArmyContact>* pairs,
                    std::vector<CKyoten*>* bases);

// With the marriage tie of A and B: 1 when B's tie officer for A is a woman who is O, or a
// man who is kin of O; else 0, and the contact flag (when given) tells whether an army of A
// stands at a base of B. 0 without a complete tie.
std::int32_t IsEngumiKin(const CSeiryoku* a, const CSeiryoku* b, const CBushou* o, bool* contact);

// Whether two officers may be matched in marriage: 2 when either is not valid or they are
// close kin (shared lineage, the woman's father kin of the man, or the woman the man's
// mother); 1 when both are of the same sex; 3 when they are a generation apart (the woman
// the man's grandmother, or the man her mother's father); 0 otherwise.
std::int32_t CheckEngumiPair(const CBushou* o1, const CBushou* o2);

// ---- entry points: the proposal is resolved at once (B receives from A)
void ProposeAlliance(CSeiryoku* a, CSeiryoku* b, std::int32_t term, bool quiet, bool join,
                     std::int32_t months);
void ProposeMarriage(CSeiryoku* a, CSeiryoku* b, CBushou* o1, CBushou* o2, bool quiet, bool join);
void ProposeSubordination(CSeiryoku* a, CSeiryoku* b, bool quiet, bool join);
void ProposeBreakOff(CSeiryoku* a, CSeiryoku* b, bool quiet, bool join);
void ProposeSubmission(CSeiryoku* a, CSeiryoku* b, bool quiet, bool join);
void ProposeRengouFounding(CSeiryoku* a, CSeiryoku* b, CSeiryoku* target, bool skip, bool quiet,
                           bool join);
void ProposeRengouFoundingByProposer(CSeiryoku* a, CSeiryoku* b, CSeiryoku* target, bool skip,
                                     bool quiet, bool join);
// Only while A belongs to a coalition.
void ProposeRengouInvitation(CSeiryoku* a, CSeiryoku* b, bool quiet, bool join);
void NotifyRengouWithdrawal(CSeiryoku* a, CSeiryoku* b, bool quiet, bool join);

// The reinforcement request's availability test (0: A may ask B to defend base K): the
// reinforcement rules' CanProposeReinforcement unless a test installs another (null puts it
// back). Returns the previous test.
using ReinforcementRequestTest = std::int32_t (*)(const CSeiryoku* a, const CSeiryoku* b,
                                                  const CKyoten* base, bool flag);
ReinforcementRequestTest SetReinforcementRequestTest(ReinforcementRequestTest test);
// A asks B to defend base K: a computer B answers at once; the player answers the envoy and
// the reply dialog, and A may not ask again for the ban days ("GAIKOU_H07_USER_KAIKIN_ENGUN"
// plus the reinforcement months after an acceptance, "GAIKOU_H07_USER_KAIKIN" after a
// refusal; the ban date is A's date 1). The quiet flag changes nothing of the request.
void RequestReinforcement(CSeiryoku* a, CSeiryoku* b, CKyoten* base, bool quiet);
// A asks B for a ceasefire with the third clan M, the same way (refusal text 18281, the
// refusal recorded between B and M).
void RequestMediatedCeasefire(CSeiryoku* a, CSeiryoku* b, CSeiryoku* m, bool quiet);
