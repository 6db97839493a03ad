// Recruitment of the disloyal after a base fall: officers of a clan that lost a base who
// lean towards the player offer him their service, and the player picks whom to take in.
#pragma once

#include <cstdint>
#include <vector>

class CBushou;
class CGundan;
class CKyoten;
class CSeiryoku;

// What the recruitment asks of the officer and record rules.
class IDisloyalOfferServices {
 public:
  // The officer joins the corps with the base as his destination.
  virtual void MoveBushouTo(CBushou* officer, CGundan* corps, CKyoten* destination) = 0;
  // His service term becomes 0 and his rank that of a newly joined officer.
  virtual void SetNewlyJoined(CBushou* officer) = 0;
  // The game's records after treasures changed hands.
  virtual void UpdateTreasureRecords() = 0;

 protected:
  ~IDisloyalOfferServices() = default;
};

IDisloyalOfferServices* GetDisloyalOfferServices();
// Installs the services (null removes them); returns the previous ones.
IDisloyalOfferServices* SetDisloyalOfferServices(IDisloyalOfferServices* services);

// The listed officers that may offer themselves to the player: not their clan's lord, a
// positive disloyalty, the player clan's stance or the player's lord's temperament, and a
// disloyalty at least a keyed random 0..99 (keys: his id and his clan's id).
std::vector<CBushou*> CollectDisloyalCandidates(const std::vector<CBushou*>& officers);
// The offer after a fall: nothing for an empty list or when the officers' clan (that of
// the first listed) or otherClan is the player's; otherwise the player chooses among the
// candidates, the accepted join his first corps and bring their treasures along.
void OfferDisloyalOfficers(const std::vector<CBushou*>& officers, const CSeiryoku* otherClan);
