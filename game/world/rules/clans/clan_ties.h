// The formal ties between two clans and between two officers: alliances, marriage ties,
// marriages, the acts that break them, and the two-sided agreement entries that accepted
// proposals (military aid, brokered ceasefire, reconciliation) write. Each keeps both clans'
// records symmetric and marks the bases of both clans for the deferred refresh.
#pragma once

#include <cstdint>

class CBushou;
class CSeiryoku;

// Grudge months a computer clan keeps after the player broke a tie with it.
inline constexpr std::int32_t kTieGrudgeMonths = 6;

// ---- alliances and marriage ties (each does nothing for a null clan)
// Both clans hold the alliance for months; months -1 takes 6, 12 or 24 by kind modulo 3.
void ConcludeDoumei(CSeiryoku* a, CSeiryoku* b, std::int32_t kind, std::int32_t months);
// Both alliance entries are removed; unless silent the computer side facing the player holds
// a grudge.
void CancelDoumei(CSeiryoku* a, CSeiryoku* b, bool silent);
// A marriage tie through the marriage of bride and groom; it replaces an alliance. Nothing
// unless all four are given and the bride has a clan.
void ConcludeEngumi(CSeiryoku* a, CSeiryoku* b, CBushou* bride, CBushou* groom);
// Both relation records lose their tie officer; nothing without a tie officer on each side.
void BreakEngumi(CSeiryoku* a, CSeiryoku* b, bool silent);
// The first tie that exists (alliance, marriage tie, A over B, B over A) breaks and is
// recorded as a clan-pair event; aid periods end with a report to the players concerned.
void BreakAllTies(CSeiryoku* a, CSeiryoku* b);

// ---- marriages of officers
void MarryBushou(CBushou* husband, CBushou* wife);
// For a husband whose spouse is a maiden: both spouse fields clear and the maiden leaves.
void DissolveMarriage(CBushou* husband);

// ---- agreement results
// Military aid accepted: the aiding clan's aid period and the requester's ceasefire, envoys,
// favour and friendship. Nothing unless all three are given.
void ApplyEngunResult(CSeiryoku* requester, CSeiryoku* aiding, CBushou* envoy);
// The same without an envoy (the envoy slots are left alone): the aid period, the ceasefire,
// favour and friendship. Nothing unless both are given.
void StartEngun(CSeiryoku* requester, CSeiryoku* aiding);
// A ceasefire brokered by a computer clan (a player broker does nothing).
void ApplyTeisenResult(CSeiryoku* a, CSeiryoku* b, CSeiryoku* broker);
// Reconciliation: a ceasefire of at least 6 months and a's diplomacy points spent.
void ApplyWakaiResult(CSeiryoku* a, CSeiryoku* b);
// The clan's aid entries and envoy slots toward the other are cleared.
void ClearEngunTies(CSeiryoku* clan, CSeiryoku* other);
void SetAgreementBBoth(CSeiryoku* a, CSeiryoku* b, std::int32_t months);
void EndAgreementBBoth(CSeiryoku* a, CSeiryoku* b);
void SetAllianceBoth(CSeiryoku* a, CSeiryoku* b, std::int32_t months);
// The clan's diplomacy lock date becomes today plus the days.
void SetDiplomacyLockDate(CSeiryoku* clan, std::int32_t days);

// ---- vassals
// V submits to S with its own vassals; its ties to third clans end and it follows S's
// coalition. Nothing unless both are given.
void SubmitAsVassal(CSeiryoku* suzerain, CSeiryoku* vassal);
// V is free of S; negative vassal loyalty modifiers of V's officers return to 0.
void ReleaseVassal(CSeiryoku* suzerain, CSeiryoku* vassal);
