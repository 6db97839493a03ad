// What the corps logic asks of the AI evaluations, the command candidate lists, the message
// names and the player's answers, which live in other subsystems: the soldier need of a
// corps, the relation income, the rival, front and cooperation candidates, the strike
// evaluations (agreed targets and the attack target test), the innovation data of
// construction orders and clan policies, the corps name as an officer says it, and the
// yes/no questions, notices and first-time help of the corps proposals. Those subsystems
// install the implementation; tests install a double. While none is installed every
// question answers 0, false or an empty list, names are the corps' own and every question
// to the player is answered no.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>
#include <vector>

class CBushou;
class CGundan;
class CKyoten;
class CMapObject;
class CMeirei;
class CSeiryoku;

class IGundanServices {
 public:
  // ---- AI evaluations
  // The soldiers (flag 1) or maximum soldiers (flag 0) of the corps' bases in the provinces
  // of its territory.
  virtual std::int32_t CorpsSoldierNeed(const CGundan* corps, std::int32_t flag) = 0;
  // The player's relation income summed over all other clans.
  virtual std::int32_t SumRelationIncome(const CSeiryoku* player, std::int32_t flag) = 0;
  // Corps of hostile clans that own map objects in or next to the provinces of the clan's
  // bases; appended to out when given; returns their number.
  virtual std::int32_t CollectRivalCandidates(const CGundan* corps, std::vector<CGundan*>* out) = 0;
  // Hostile corps owning map objects in the provinces around the corps' front-line bases.
  virtual std::int32_t CollectFrontRivals(const CGundan* corps, std::vector<CGundan*>* out) = 0;
  // Other corps of non-hostile clans, active or led by a clan lord, owning map objects in
  // or next to the provinces of the corps' bases.
  virtual std::int32_t CollectCooperationCandidates(const CGundan* corps,
                                                    std::vector<CGundan*>* out) = 0;
  // The strike evaluations, as the capture of bases weighs a target: the bases that the
  // clan's help agreements make its agreed targets (out is emptied first), and whether the
  // corps may take the base as an attack target with those agreed targets (the test
  // without the player's grace date and the vassal test).
  virtual void ListAgreementTargetBases(const CSeiryoku* clan, GameList<CKyoten*>& out) = 0;
  virtual bool IsAttackTargetAllowed(const CGundan* corps, const CKyoten* base,
                                     const GameList<CKyoten*>& agreed) = 0;
  // The two objects lie farther apart than the days of travel.
  virtual bool IsFartherThan(const CMapObject* a, const CMapObject* b, std::int32_t days) = 0;

  // ---- data of other subsystems
  // A running construction order: the innovation byte of the facility kind it builds minus
  // that of the facility kind its district holds now; 0 for any other order.
  virtual std::int32_t GetConstructionInnovationChange(const CMeirei* order) = 0;
  // The lower and upper innovation bound of a clan-policy record; false when it has none.
  virtual bool GetPolicyInnovationBounds(std::int32_t policy, std::int32_t& lower,
                                         std::int32_t& upper) = 0;
  // The corps' name as the officer says it.
  virtual const char* GetGundanNameFor(const CBushou* officer, const CGundan* corps) = 0;

  // ---- the player
  // A short notice spoken by the officer.
  virtual void ShowBushouNotice(const char* text, const CBushou* officer) = 0;
  // Help page n, shown the first time only.
  virtual void ShowFirstTimeHelp(std::int32_t page) = 0;
  // A yes/no question, without a speaker or asked by the officer; true for yes.
  virtual bool AskYesNo(const char* text) = 0;
  virtual bool AskBushouYesNo(const char* text, const CBushou* officer) = 0;

 protected:
  ~IGundanServices() = default;
};

// The installed services, or null while there are none.
IGundanServices* GetGundanServices();
// Installs services (null removes them); returns the previous ones.
IGundanServices* SetGundanServices(IGundanServices* services);

// Null-safe forms of the questions above with the answers of the uninstalled state.
std::int32_t CorpsSoldierNeed(const CGundan* corps, std::int32_t flag);
const char* GetGundanNameFor(const CBushou* officer, const CGundan* corps);
