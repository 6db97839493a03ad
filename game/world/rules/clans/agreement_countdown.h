// The monthly countdown of the dated agreements between clans (alliances, ceasefires and
// aid periods), with the player's notices before one ends and the consequences when it
// runs out, and of the clan's other monthly counters.
#pragma once

#include <vector>

class CKyoten;
class CSeiryoku;

// What the countdown asks of the relation rules that are built elsewhere. While none is
// installed no clan borders another and the aid-period end steps do nothing.
class IAgreementRelationServices {
 public:
  // True when bases of the clan touch bases of the other clan; bases receives the clan's
  // bases that do.
  virtual bool CollectBorderKyoten(const CSeiryoku* clan, const CSeiryoku* other,
                                   std::vector<CKyoten*>& bases) = 0;
  // The broken-border effect on the clan's officers after a tie with the other ended.
  virtual void ApplyBorderBreach(CSeiryoku* clan, CSeiryoku* other) = 0;
  // The two end steps of an aid period of the clan toward the other that ran out.
  virtual void AgreementCExpired(CSeiryoku* clan, CSeiryoku* other) = 0;
  virtual void AgreementCFollowUp(CSeiryoku* clan, CSeiryoku* other) = 0;

 protected:
  ~IAgreementRelationServices() = default;
};
IAgreementRelationServices* GetAgreementRelationServices();
// Installs services (null removes them); returns the previous ones.
IAgreementRelationServices* SetAgreementRelationServices(IAgreementRelationServices* services);

// Once a month, for every clan of the world's clan list in list order: its aid periods,
// ceasefires and alliances count down one month (each two-sided pair once, from its lower
// clan id; an alliance of 361 months never ends), then its grudge counter, its gift months
// (the gift points go when they run out), its scripted-attitude months and its war and
// stance-shift months.
void RunAgreementCountdown();

// The notices and endings of one pair, in either order of the two clans.
void NoticeDoumeiYearLeft(CSeiryoku* a, CSeiryoku* b);
void NoticeDoumeiEnding(CSeiryoku* a, CSeiryoku* b);
void EndDoumeiByExpiry(CSeiryoku* a, CSeiryoku* b);
void NoticeAgreementBEnding(CSeiryoku* a, CSeiryoku* b);
void EndAgreementBByExpiry(CSeiryoku* a, CSeiryoku* b);
// One month before x's aid period toward y ends.
void NoticeAgreementCEnding(CSeiryoku* x, CSeiryoku* y);
