// Trait acquisition and loss: the eligibility test, learning with the replacement of the
// lower traits of a line, growth over the whole table, and forgetting.
#pragma once

#include <cstdint>
#include <vector>

class CBushou;
class CTokusei;

// The trait whose bonus the castle lord gives every other resident of his base (loyalty
// factor 25).
inline constexpr std::int32_t kCastleLordBonusTokusei = 29;

// When the officer holds the trait, he forgets it. Forgetting the castle-lord bonus trait
// clears factor 25 of every resident of his base but the clan lord; with report, an officer
// of the player's lord corps is reported (sound 16, action-log message 18737). Nothing for
// null arguments.
void ForgetTokusei(CBushou* officer, const CTokusei* trait, bool report);

class CTokuseiProfile;

// What learning a trait depends on beyond the officer, precomputed once over the trait
// table (fixed game data): for every trait, the traits whose side link is it, and the traits
// of its own line category (0..3 and 5) whose lower links reach it. With it, the eligibility
// test reads a few held bits instead of scanning the table and walking every line.
class TokuseiLineIndex {
 public:
  // Built over the current trait table.
  TokuseiLineIndex();

  // The traits whose side link is the trait, in id order.
  const std::vector<std::int32_t>& SideReferrers(std::int32_t id) const;
  // The traits that block relearning the trait: same line category, and the trait lies
  // below them along their lower links. Empty for traits of free categories.
  const std::vector<std::int32_t>& LineBlockers(std::int32_t id) const;
  // The trait with the id when it is valid; null otherwise.
  const CTokusei* ValidTrait(std::int32_t id) const;
  // The number of valid ordinary traits (neither posts nor ranks) the officer holds.
  std::int32_t CountOrdinaryHeld(const CBushou* officer) const;
  // The valid lord posts (category 6) or court ranks (category 7), in id order.
  const std::vector<std::int32_t>& LadderTraits(std::int32_t category) const;

 private:
  std::vector<std::int32_t> ordinary_;
  std::vector<std::int32_t> posts_;
  std::vector<std::int32_t> ranks_;
  std::vector<std::vector<std::int32_t>> sideReferrers_;
  std::vector<std::vector<std::int32_t>> lineBlockers_;
  std::vector<const CTokusei*> validTraits_;
};

// True unless the officer holds a trait of the same line (categories 0..3 and 5) from which
// the trait is reached along lower links; true for null arguments.
bool IsTokuseiLineFree(const CBushou* officer, const CTokusei* trait,
                       const TokuseiLineIndex& index);
// Whether the officer may acquire the trait now: not held; 107 and 108 only for a female
// officer; no held side-linked trait of at least its tier; with useProfile, his growth
// type's requirement for it met by his stored abilities; its line free; a lord post only for
// a clan lord above his post, a court rank only above his rank.
bool CanLearnTokusei(const CBushou* officer, const CTokusei* trait, bool useProfile,
                     const TokuseiLineIndex& index);
bool CanLearnTokusei(const CBushou* officer, const CTokusei* trait, bool useProfile);
// The growth type's rule for the trait accepts an officer of the sex: the rule exists and is
// not for women only when he is a man; with start, the rule grants the trait from the start
// (its four ability minimums are 0). False for a null growth type or trait.
bool TokuseiFitsProfile(const CTokusei* trait, const CTokuseiProfile* profile, bool female,
                        bool start);
// The same for trait and growth-type ids of the world's tables.
bool TokuseiFitsProfile(std::int32_t traitId, std::int32_t growthType, bool female, bool start);
// The held trait that acquiring the trait replaces: its side trait when held and of a lower
// tier, else the first held trait along its lower links; null when none.
const CTokusei* GetTokuseiToReplace(const CBushou* officer, const CTokusei* trait);
// -1 while the officer holds fewer than 20 ordinary traits; otherwise the id of the trait to
// replace, or -2 when there is none (or the officer is null).
std::int32_t GetTokuseiToReplaceIndex(const CBushou* officer, const CTokusei* trait);
// How a learned trait is reported and recorded.
struct LearnTokuseiOptions {
  // A serving officer of the player's clan is reported: speech or a sound, and the log.
  bool report = false;
  // The call replays the day that has just ended (the month-start turn): no speech nor
  // sound, and the log entry carries the previous day's date.
  bool past = false;
  // The action log's quiet flag.
  std::int32_t logFlag = 0;
  // The achievement record's trait collection stays unchanged.
  bool noRecord = false;
};
// The officer acquires the trait: replaced (when given) is forgotten first, then the held
// traits three steps down its lower links and its lower-tier side trait. A castle lord who
// learns the castle-lord bonus trait gives factor 25 to every other resident of his base but
// the clan lord. A serving officer of the player's clan is reported (with report) and his
// trait marked in the trait collection (unless noRecord).
void LearnTokusei(CBushou* officer, const CTokusei* trait, const CTokusei* replaced,
                  const LearnTokuseiOptions& options = {});
// The trait change of the quest scripts: learn false forgets it (reported). Otherwise, when
// the officer may learn it (without his growth type): a post or rank replaces the one he
// holds and is no longer offered; an ordinary trait is learned (replacing one at 20). A
// trait he may not learn goes to his clan's stock instead, unless it is a post or rank.
void ChangeTokusei(CBushou* officer, const CTokusei* trait, bool learn);
// Clears every trait bit of the officer (nothing for null).
void ClearAllTokusei(CBushou* officer);

// The most ordinary traits (neither lord posts nor court ranks) growth leaves an officer.
inline constexpr std::int32_t kMaxOrdinaryTokusei = 20;

struct GrowTokuseiRequest {
  CBushou* officer = nullptr;
  // The player's officers and the traits they learned are appended here when given.
  std::vector<CBushou*>* learnedOfficers = nullptr;
  std::vector<const CTokusei*>* learnedTraits = nullptr;
  bool useProfile = true;
  // Each learned trait is reported (never while learnedOfficers is given: the caller then
  // reports the batch), as LearnTokusei's options say.
  bool report = false;
  bool past = false;
  std::int32_t logFlag = 0;
  // Shared by callers that grow many officers; built for the call when null.
  const TokuseiLineIndex* index = nullptr;
};
// The officer learns, in id order, every trait he qualifies for; at 20 ordinary traits a new
// one only replaces a lower one of its line. Nothing for an invalid officer unless logFlag
// is set.
void GrowTokusei(const GrowTokuseiRequest& request);
