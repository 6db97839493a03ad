// Officer growth experience: the four single-ability grants, the castle lords' monthly grant
// in all four abilities, the bonus growth of officers holding trait 21, and the batch report
// of traits several officers acquired. Every full hundred of a growth counter is one point
// of effective ability; crossing one reports the rise for the player's officers and lets the
// officer acquire new traits.
#pragma once

#include <cstdint>
#include <vector>

class TokuseiLineIndex;

class CBushou;
class CKyoten;
class CTokusei;

// Growth kinds 0..20 name where experience came from; the castle lords' monthly grant is
// kind 12.
inline constexpr std::int32_t kSeichouKinds = 21;
inline constexpr std::int32_t kJoushuSeichouKind = 12;

// Collects the traits the player's officers acquire: officers and traits at the same
// position. Either may be null. A caller that grows many officers gives the trait index they
// share (built once for the batch instead of once an officer); null builds one each time.
struct LearnedTokuseiLists {
  std::vector<CBushou*>* officers = nullptr;
  std::vector<const CTokusei*>* traits = nullptr;
  const TokuseiLineIndex* index = nullptr;
};

// The single-ability grants (leadership, valour, intelligence, politics): the amount, raised
// by the experience bonus rate and SEICHOU_EXP_EXTRA_CHUUSEI, becomes CalcAbilityExp
// hundredths on the ability's counter (clamped to 0..2000). A rise plays sound 14 (player's
// lord corps, not dated) and runs the bonus growth on the lowest other counter; crossing a
// hundred reports the rise (with report) and runs trait growth. True when a hundred was
// crossed. Nothing (false) for amount <= 0, a kind of 21 or more, or an officer not serving.
//
// report asks for the ability-rise report (the player's lord corps only); dated means the
// grant belongs to the day that just ended (the month-start turn): log entries carry
// yesterday's date and no sound plays.
bool GiveSeichouExpTousotsu(CBushou* officer, std::int32_t amount, std::int32_t kind, bool report,
                            bool dated, LearnedTokuseiLists learned = {});
bool GiveSeichouExpBuyuu(CBushou* officer, std::int32_t amount, std::int32_t kind, bool report,
                         bool dated, LearnedTokuseiLists learned = {});
bool GiveSeichouExp(CBushou* officer, std::int32_t amount, std::int32_t kind, bool report,
                    bool dated, LearnedTokuseiLists learned = {});
bool GiveSeichouExpSeiji(CBushou* officer, std::int32_t amount, std::int32_t kind, bool report,
                         bool dated, LearnedTokuseiLists learned = {});
// The grant of ability 0..3 in that order; false for any other ability.
bool GiveBushouExp(CBushou* officer, std::int32_t ability, std::int32_t amount, std::int32_t kind,
                   bool report, bool dated, LearnedTokuseiLists learned = {});

// The castle lord's grant (kind 12 only): one gain, at least 1, on all four counters. When
// any counter rose: with report, a lord-corps officer who is not the clan lord gets a log
// entry (message 18731) and the month's growth notice; the bonus growth goes to the lowest
// counter; each ability that crossed a hundred is reported for the player's lord corps, and
// trait growth runs. True when any counter rose.
bool GiveJoushuSeichouExp(CBushou* officer, std::int32_t amount, std::int32_t kind, bool report,
                          bool dated, LearnedTokuseiLists learned = {});

// Officers holding trait 21 may grow ability row 0..3 by the trait's value 0 at a keyed
// SEICHOU_EXP_YOROKU_PROB percent; the player's lord corps hears of it (sound 14 unless
// dated, message 18801). Rows outside 0..3 do nothing.
void GiveTokuseiBonusGrowth(CBushou* officer, std::int32_t row, bool dated);

// The batch report of acquired traits (parallel lists of equal, non-zero length): sound 42,
// then below five pairs one speech box (with show) and one log entry per pair; from five
// pairs one speech box by the best officer of the first officer's corps and one titled
// entry per pair. Entries of category 4, dated as dated says.
void ReportLearnedTokusei(const std::vector<CBushou*>& officers,
                          const std::vector<const CTokusei*>& traits, bool dated,
                          const CKyoten* base, bool show);
