// Two month-start steps about the clans' standing: every clan's innovation drifts toward
// the value its lord and officers favour, the player hearing of his own clan's stance
// (step 15); and the standing of the player's clan raises the friendship of the other clans
// toward it, while a coalition's clan effect makes the clans outside it cool (step 52).
#pragma once

#include <cstdint>

class CBushou;
class CSeiryoku;
class MonthTurn;

// A lord post or court rank an officer holds: its level byte (0 the lowest rung).
struct HeldTitle {
  bool held = false;
  std::int32_t level = 0;
};

// What the steps ask of rules with their own work. While none is installed a clan's target
// innovation is its own value, nobody holds a post or a rank, and no clan is in reach.
class ITrustServices {
 public:
  // The innovation 0..1000 the clan's lord and officers favour (its own when fixed).
  virtual std::int32_t CalcTargetInnovation(const CSeiryoku* clan) = 0;
  virtual HeldTitle GetLordPost(const CBushou* officer) = 0;
  virtual HeldTitle GetCourtRank(const CBushou* officer) = 0;
  // The clan is the one whose lord holds lord post 94.
  virtual bool IsYakushoku94Seiryoku(const CSeiryoku* clan) = 0;
  // The player's clan can reach the other: its clan effect 32, or a base of the other
  // within GAIKOU_H07_TAISHOUSEIRYOKU_KYORI of one of its own.
  virtual bool IsInGaikouReach(const CSeiryoku* player, const CSeiryoku* other) = 0;

 protected:
  ~ITrustServices() = default;
};
ITrustServices* GetTrustServices();
// Installs services (null removes them); returns the previous ones.
ITrustServices* SetTrustServices(ITrustServices* services);

// The friendship after a post bonus: (GAIKOU_H07ZV_SHINYOU_BONUS_BASE_YAKUSHOKU + the
// square root of the post's level) x the stance rate / 10 added, up to the cap of the
// attitude; never lower than before.
std::int32_t CalcShinyouBonus(const HeldTitle& post, std::int32_t attitude, std::int32_t stance,
                              std::int32_t friendship);
// The friendship cap of an attitude 0..7 toward the player.
std::int32_t GetShinyouCap(std::int32_t attitude);

// Step 15 (gate: month start): each clan's innovation moves TURN_H07_SOUZOUSEI_SUII toward
// its target; the player's clan reports a changed stance (16859) or a pull toward another
// (16860). Returns true.
bool MonthStepInnovationDrift(MonthTurn& turn);
// Step 52 (gate: month start): the post, court-rank and coalition bonuses toward the player,
// then the coalition coolness. Returns true.
bool MonthStepGaikouShinyou(MonthTurn& turn);
