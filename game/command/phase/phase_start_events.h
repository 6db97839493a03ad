// The events that open the player's command phase, after the phase overlay has gone: the
// emergency conscription offer, four one-shot advices and the alliance renewal offer. Each
// takes the player's corps, speaks through its best officer and asks through the
// presentation seam; a failed gate ends the event silently.
#pragma once

#include <cstdint>

class CGameState;
class CGundan;

// The advice-given flags of the game state, kept in its saved flag bits (word 0 bits 3
// and 4, word 1 bits 9 and 10), so that each advice comes once per game.
enum class PhaseAdvice : std::int32_t {
  kConstruction,
  kPolicy,
  kRenovation,
  kNationalPower,
};
bool IsAdviceGiven(const CGameState& state, PhaseAdvice advice);
void SetAdviceGiven(CGameState& state, PhaseAdvice advice);

namespace phase_event_msg {
inline constexpr std::int32_t kConscriptionIntro = 15902;
inline constexpr std::int32_t kConscriptionQuestion = 17473;
inline constexpr std::int32_t kConscriptionDone = 17474;
inline constexpr std::int32_t kRenewalQuestion = 16254;
inline constexpr std::int32_t kRenewalDone = 16255;
}  // namespace phase_event_msg

// The soldiers one giving base sends, its loyalty cost, and the most bases that give.
inline constexpr std::int32_t kConscriptionPerBase = 500;
inline constexpr std::int32_t kConscriptionLoyaltyCost = 10;
inline constexpr std::int32_t kConscriptionMaxBases = 4;

// The events in the order the phase runs them: the conscription offer, the policy,
// construction, renovation and national power advice, the alliance renewal offer, the
// additional winning-over offers.
void RunPhaseStartEvents(CGundan* corps);

// Up to four bases of the player's lord corps near the lord's base (within
// HYOUJOU_H07_RINJICHOUHEI_KYORI_0, nearest first, ties in base-list order) that hold enough
// soldiers and loyalty offer 500 soldiers each to the lord's base, when it has room and no
// hostile unit stands closer than that range; with two or more the lord is asked (17473).
void OfferEmergencyConscription(CGundan* corps);
// From the sixth month, once: a clan without a policy whose lord corps' monthly balance is
// above JYOGEN_H07_SEISAKU_KINSEN_BORDER_0 and that can adopt one hears of policies.
void AdvisePolicy(CGundan* corps);
// From the fifth month, once: a corps without production facilities above the lowest grade,
// no construction running, the workers and the gold for the dearest facility, hears of
// building production at its first construction site whose crafts or crops are full (no
// advice at all while a candidate site runs a district change).
void AdviseConstruction(CGundan* corps);
// From the seventh month, once: a corps without a renovation running, with the workers and
// the gold for the dearest design, hears of renovating its most populous base off the front
// where an installed design has a successor costing less than the dearest design.
void AdviseRenovation(CGundan* corps);
// From the eighth month, once: when the clan may muster, invite into, join or leave a
// coalition, hears of coalitions (16401), then of its national power: above
// GAIKOU_H07ZV_RENGOU_HYOUTEKI_KOKURYOKU 16402, else under a suzerain 16405, else 16403.
void AdviseNationalPower(CGundan* corps);
// For every clan whose alliance with the player's clan has one month left and whose
// friendship is at least GAIKOU_H07_COMMAND_DOUMEI0, in clan-list order: asked (16254); on
// yes the continuation dialog's term c (0..2: 6, 12, 24 months) renews the alliance of both
// clans for term + 1 months at the friendship cost GAIKOU_H07_COMMAND_DOUMEI<c>.
void OfferAllianceRenewal(CGundan* corps);
// For every tribe, in the world's tribe order, that the player's clan is winning over (an
// officer of the clan in a running order of kind 10 on it), that is not yet paid for this
// month and whose price the clan's first corps can pay: the additional winning-over is
// offered (OfferTsuikaKaijuu). Nothing without a player clan.
void OfferTsuikaKaijuuOnPhaseStart();
