// The rules behind the death-and-succession seam (death_rules.h): an officer leaving the
// game for good, the choice and installation of a lord's successor, and the fall of a clan
// that lost its last base. The program installs one CDeathRules; so do the tests of these
// rules.
#pragma once

#include "game/world/rules/lifecycle/death_rules.h"

#include <cstdint>
#include <vector>

class CBushou;
class CGundan;
class CKyoten;
class CSeiryoku;

// The 2-bit death cause of an officer (bits 51..52 of his flag word).
inline constexpr std::int32_t kDeathCauseNatural = 1;
inline constexpr std::int32_t kDeathCauseUnreported = 2;

class CDeathRules final : public IDeathRules {
 public:
  void KillBushou(const KillBushouRequest& request) override;
  CBushou* ChooseSuccessor(CBushou* formerLord, CBushou* heir) override;
  // A nested call for a clan that is already falling (its last map objects changing hands
  // re-enter the capture rule) does nothing, so the fall runs once.
  void DestroySeiryoku(CSeiryoku* clan, CGundan* corps, CKyoten* base, CBushou* officer,
                       bool show) override;

 private:
  void FallSteps(CSeiryoku* clan, CGundan* corps, CKyoten* base, CBushou* officer, bool show);

  std::vector<const CSeiryoku*> falling_;
};

// The program's rules.
CDeathRules& GetLiveDeathRules();

// ---- officer death
// Death cause 1, then KillBushou (officer, hint, 0, 1, 0, none, report).
void KillBushouNaturally(CBushou* officer, CBushou* successorHint, bool report);
// The spouse clean-up of a dying officer: a maiden wife's marriage is dissolved, any other
// spouse loses the link and the marriage (and, when not the lord's kin, the kin) bonus.
void ClearSpouse(CBushou* officer);
// Every link that remembers the officer beyond his death (the kin and spouse of every
// officer, their likes and dislikes, a clan's founder and the officers of its ties and
// negotiations, a tribe's heads, a treasure's holder, the action log's entries about him) is
// cleared: his wiped record may be taken by an officer created later, whom the links would
// then name.
void ForgetWipedBushou(CBushou* officer);
// Off every march trail, forgotten by every link and the record wiped (nothing for an invalid
// record).
void ClearBushouRecord(CBushou* officer);

// ---- lord succession
// The officers who may succeed him, in succession order: with kin only his kin in the clan
// (children included), otherwise every officer of his clan; never himself.
std::vector<CBushou*> CollectSuccessionCandidates(CBushou* lord, bool kin);
// The player picks the heir among the candidates and confirms; asked again until confirmed.
// A no that the headless recorder gives to a question its script lacks, also through a
// presentation in front of it, lets the pick stand.
CBushou* ChoosePlayerSuccessor(const std::vector<CBushou*>& candidates, CGundan* corps);
// The heir becomes the clan's lord with what hangs on the post; report is passed to the
// learning of the court rank, reportPost to that of the lord post (a lord's death always
// reports it; a succession without player messages reports neither).
void InstallSuccessor(CBushou* formerLord, CBushou* heir, bool report, bool reportPost = true);
// The traits an officer who leaves passes on to his successor, his clan or the stocks.
void InheritTraits(CBushou* formerLord, CBushou* receiverSide, CBushou* heir, bool past);
