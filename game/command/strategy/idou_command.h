// The officer transfer command without its screen: the transfer request, the availability
// check and the base and officer candidate tests the map steps use, the clan spokesman,
// and the execution that the command's execute buttons and the computer clans share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/command/command_refusal.h"

class CBushou;
class CGundan;
class CKyoten;
class CSeiryoku;

// The transfer request: the officers who move, the destination, and the officer marked as
// leader (may be null).
struct IdouRequest {
  std::vector<CBushou*> officers;
  CKyoten* newBase = nullptr;
  CBushou* leader = nullptr;
};

// Carries out a transfer: nothing for a request without officers. The HUD refreshes. With
// lordCorps the leader standing at the new base becomes its castle lord when the post is
// not the clan lord's (action-log entry 18630), only the leader carries the travel-leader
// flag, and with a leader the travel-leader flags of the clan's transfers already bound
// for the base are cleared. Then the kind-7 order is registered.
void IssueIdouOrder(const IdouRequest& request, bool lordCorps);
// The castellan handling of a player transfer or summons: the leader standing at the new
// base becomes its castle lord (log 18630) unless the clan lord holds it, only the leader
// carries the castellan-on-arrival flag, and with a leader the flags of the clan's
// transfers already bound for the base are cleared. Nothing without officers.
void ApplyIdouLeader(const IdouRequest& request);
// The castellan-on-arrival (travel-leader) flag is cleared on the officers of the clan's
// transfers bound for the base; nothing for a base of another clan.
void ClearCastellanOnArrival(const CSeiryoku* clan, const CKyoten* base);
// The execute buttons' transfer: for the player clan's lord corps sound 22, the first
// officer's report 16426 and the action-log entry 18838 (one officer) or 18839; the
// officers' running tasks are cancelled; then IssueIdouOrder.
void ExecuteIdou(const IdouRequest& request, bool lordCorps);

// The availability of the command for the player corps: false without a corps or advisor
// (no text) or with the reason 16449, 16451, 16501 or 16502 in text.
bool CheckIdouPossible(std::string* text);
// The same test as a refusal (without text, or the message with the advisor and the lord).
CommandRefusal CheckIdouAvailable();
// The checks after the officers are chosen for a transfer from oldBase. Officers with a
// running task are asked about (17324 for one, 17455 for several); a No returns false and
// leaves the request as it was. When the old base's corps is not led by the clan lord and
// loses officers to another corps, the officer that corps keeps back (CheckCorpsRelease)
// says 16484 and the choice is refused the same way. Otherwise the chosen officers and the
// leader become the request's.
bool ConfirmIdouOfficers(IdouRequest& request, const CKyoten* oldBase,
                         const std::vector<CBushou*>& chosen, CBushou* leader);
// The candidate tests of the map steps; each writes its reason to reason when given.
bool IsIdouDestination(const CKyoten* base, std::string* reason);
bool IsIdouSource(const CKyoten* newBase, const CKyoten* base, std::string* reason);
bool CheckIdouPair(const CKyoten* newBase, const CKyoten* base, std::string* reason);
// Some other base of the player clan yields at least one officer for the new base.
bool HasIdouSource(const CKyoten* newBase);
// A transfer order of the player clan is bound for the base.
bool IsPlayerIdouTarget(const CKyoten* base);
// The officers present at the old base in their base order, without the clan lord when the
// two bases belong to different corps.
void CollectIdouCandidates(const CKyoten* newBase, const CKyoten* oldBase,
                           std::vector<CBushou*>& out);
// The order of the transfer's officer lists and question: the status order, then the sum of
// leadership, valor, politics and intelligence (highest first), then officer id.
void SortIdouOfficers(std::vector<CBushou*>& officers);
// The corps' generals less its transfers bound for other corps' bases.
std::int32_t CountCorpsGenerals(const CGundan* corps);
// The clan's officer of highest intelligence (the first of equals), clan lords left out
// with excludeLord; officer 2100 (the none record) for an invalid clan or when none
// qualifies.
CBushou* PickClanSpokesman(const CSeiryoku* clan, bool excludeLord);
