// The castellan appointment command (command 37) without its screen: the request, the
// command's availability, the base and officer candidate tests, the confirmation questions
// about an officer with a task or a corps of his own, and the execution that the panel, the
// officer-summoning planner and the quest scripts share.
#pragma once

#include "game/command/command_refusal.h"

#include <cstdint>
#include <string>
#include <vector>

class CBushou;
class CGundan;
class CKyoten;
class CMapObject;
class CSeiryoku;

// The appointment: the base, the chosen officers (the first is appointed) and the dissolve
// flag (the officer commands another corps that nobody can take over, and that corps is to
// be merged away).
struct JoushuRequest {
  CKyoten* base = nullptr;
  std::vector<CBushou*> officers;
  bool dissolve = false;

  void Reset() {
    base = nullptr;
    officers.clear();
    dissolve = false;
  }
};

// A serving officer standing at a base (not in a unit or an order) that is not in an
// engagement, not the clan lord; a castellan only when the clan has another base in no
// engagement, neither the lord's location nor one he holds.
bool IsJoushuCandidate(const CBushou* officer, const CSeiryoku* clan,
                       const CMapObject* lordLocation);
// Every officer of the clan's corps that passes IsJoushuCandidate, corps by corps.
void CollectJoushuCandidates(const CSeiryoku* clan, std::vector<CBushou*>& out);

// The availability for the player corps: 0 when an appointment is possible, else the first
// refusal that applies, its text (speaker the corps' best officer, then the clan's lord)
// written to text when given: 16509 every base is the lord's, 16432 the lord's base is in
// an engagement, 16508 every other base is, 16448 no candidate. -1 (no text) without a
// player corps or clan.
CommandRefusal CheckJoushuPossible();

// Whether the base can take a new castellan: 18828 a base of another clan, 18627 in an
// engagement, 18826 the clan lord's location, 18628 the only candidate is its castellan
// already. The refusal text goes to reason when given.
bool IsJoushuBasePickable(const CKyoten* base, std::string* reason);

// The questions before the officer is taken for the base: one standing elsewhere with a
// task is asked about (17324); one who commands a corps other than the base's is asked
// 18811 when another officer could lead it (dissolve cleared) or 18812 when nobody could
// (dissolve set on Yes). False on a No, the request unchanged; otherwise the request's
// officer list is the officer.
bool ConfirmJoushuBushou(JoushuRequest& request, CBushou* officer);

// The officers of the corps' transfers that take them into another corps.
void CollectLeavingOfficers(const CGundan* corps, std::vector<const CBushou*>& out);

// The execution: the first officer becomes the base's castellan. With the player flag and a
// corps of the player's clan: sound 15, his report (16421 already there, else 16495) and the
// log 18630. The castellan-on-arrival flags of the clan's transfers to the base are cleared.
// An officer elsewhere gives up his task, travels there under a kind-6 order, changes into
// the base's corps, and the base he left keeps or re-picks its castellan; his old corps is
// merged away with the dissolve flag (log 17385), else re-selects its commander without the
// officers leaving it.
void IssueJoushuAppointment(const JoushuRequest& request, CGundan* corps, bool playerFlag);
