// The tie rules of the month-start and diplomacy rules (alliance, marriage, vassalage,
// break-off, ceasefire, peace, proposal block), the reinforcement start, the clan-contact
// test and the field-battle interruption that the proposal resolution calls. The subsystem
// that owns them installs the implementation; tests install a double. While none is
// installed every call does nothing and answers false.
#pragma once

#include <cstdint>

class CBushou;
class CGameDate;
class CMapObject;
class CSeiryoku;

class IGaikouRules {
 public:
  virtual ~IGaikouRules() = default;
  // A and B become allied for the months.
  virtual void MakeAlliance(CSeiryoku* a, CSeiryoku* b, std::int32_t months) = 0;
  // The woman and the man marry, tying their clans A and B.
  virtual void MakeMarriage(CBushou* bride, CBushou* groom, CSeiryoku* a, CSeiryoku* b) = 0;
  // The vassal serves the suzerain.
  virtual void MakeVassal(CSeiryoku* vassal, CSeiryoku* suzerain) = 0;
  // Every tie between A and B is broken: the alliance first, else the marriage tie, else
  // the vassalage in either direction.
  virtual void BreakTies(CSeiryoku* a, CSeiryoku* b) = 0;
  virtual void MakeCeasefire(CSeiryoku* a, CSeiryoku* b, CSeiryoku* mediator) = 0;
  virtual void MakePeace(CSeiryoku* a, CSeiryoku* b) = 0;
  virtual void MakeMediatedCeasefire(CSeiryoku* a, CSeiryoku* b, CSeiryoku* second) = 0;
  // The clan may send no proposal to the player until the date.
  virtual void BlockProposals(CSeiryoku* clan, const CGameDate& until) = 0;
  virtual void StartReinforcement(CSeiryoku* requester, CSeiryoku* helper, CMapObject* object) = 0;
  virtual bool AreClansInContact(const CSeiryoku* a, const CSeiryoku* b) = 0;
  // The coalition follow-up pass after a founding.
  virtual void RefreshRengouTargets() = 0;
  // The running field battle is interrupted for the reason.
  virtual void InterruptKaisen(std::int32_t reason) = 0;
  // The coalition timing test: enough of the game has passed for coalitions to call.
  virtual bool IsCoalitionPeriod() = 0;
};

// The installed rules, or null.
IGaikouRules* GetGaikouRules();
// Installs the rules (null removes them); returns the previous ones.
IGaikouRules* SetGaikouRules(IGaikouRules* rules);
