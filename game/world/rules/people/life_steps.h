// The life steps of the month-start turn: deaths of old age and illness, the January births
// of the scenario's unborn officers, and the monthly coming of age of children. The field
// battle takes the deaths of officers who are fighting in it through a small seam.
#pragma once

#include <array>
#include <cstdint>

class CBushou;
class CKyoten;

// The year the officer's life ends: the lower of birth + 109 and the higher of his stored
// death year and (birth + 70, or his birth year with a fixed lifespan), with the long-life
// bonus added under lifespan setting 2.
std::int32_t CalcShibouYear(const CBushou* officer);
// Whether the officer dies this month (maidens leave unmarried past 38 or at their death
// year; anybody else once ill in or after his death year, on a keyed draw or past 109).
bool IsShibouCandidate(const CBushou* officer);
// The officer's death event: the scene the game state's script pairs keep under his id, -1
// when none or above 1023.
std::int32_t GetShibouEventId(const CBushou* officer);
// Announces and carries out one death (a death event plays its scene, marked seen, in place
// of the death sounds and messages); sets *stopRequested when the death cost the player
// his clan.
void ProcessShibou(CBushou* officer, std::uint8_t* stopRequested);

// The field battle's view of the deaths: whether the officer leads a unit that fights in
// the running battle, and the queue of deaths it announces later. Without one installed
// the test reads the unit's battle participation and a queued death waits for a later
// month.
class IFieldBattleDeaths {
 public:
  virtual bool IsFighting(const CBushou* officer) = 0;
  // False when the battle's deferred event queue is full (the death is dropped).
  virtual bool QueueDeath(CBushou* officer) = 0;

 protected:
  ~IFieldBattleDeaths() = default;
};
// Installs the battle's side (null removes it); returns the previous one.
IFieldBattleDeaths* SetFieldBattleDeaths(IFieldBattleDeaths* deaths);

// The parent a newborn is placed with: for id range 3 the second, else the first parent
// when that parent is kin of his clan's lord and of the child; for the other ranges the
// second, else the first parent while serving. Null when none qualifies.
CBushou* GetTanjouParent(const CBushou* child);

// Whether the clan lord may father a fictional princess this year: not a barred or
// placeholder record, not female, 29..59 years old, or in play modes 7 and 25 at least 29
// in one of the four scheduled years after the game's start.
bool MayFatherKakuuHime(const CBushou* lord);
// The princess pass of the coming-of-age step: every clan lord who may and wins the draw
// fathers a princess, who joins his clan.
void FatherKakuuHime();

// The growth type of a new officer from his four abilities and the special flag.
std::int32_t ChooseSeichouType(const std::array<std::int32_t, 4>& abilities, bool special);

// A child of age starts serving at the base FindSeijinKyoten gives, or becomes a ronin.
void ComeOfAge(CBushou* officer);
// The base a child of age serves at: his clan's main base, or where a parent is held or
// serves (the second parent wins); null when none.
CKyoten* FindSeijinKyoten(const CBushou* officer);
