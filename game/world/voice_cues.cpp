// The voice cues' line sets and draws.
#include "game/world/voice_cues.h"

#include <array>
#include <cstddef>

#include "game/world/officers/bushou.h"
#include "game/world/record_table.h"
#include "game/world/turn/game_state.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/random.h"

namespace {

// A cue's set is `count` lines from its first; for officers 338 and 453 the extra lines
// follow, making four (a cue without extras has extraCount 0).
struct VoiceCueSet {
  // Doubles as the lookup key: it must equal the enumerator's value and be unique within its
  // table, because FindVoiceCueSet returns the first match.
  std::int32_t first;
  std::int32_t count;
  // At most 2, the size of extra; slots at or beyond this count are padding that no draw reaches.
  std::int32_t extraCount;
  std::array<std::int32_t, 2> extra;
};

// The order of the rows does not matter for the lookup, except that the front row is its fallback.
// Each row with extras has at least two ordinary lines, so whether a random number is drawn
// depends on the cue and not on the officer.
constexpr std::array<VoiceCueSet, 43> kBushouVoiceCueSets = {{
    {0, 2, 0, {}},        {2, 2, 0, {}},        {4, 2, 0, {}},          {6, 2, 0, {}},
    {8, 4, 0, {}},        {12, 2, 2, {82, 83}}, {14, 2, 0, {}},         {16, 2, 2, {86, 87}},
    {18, 2, 2, {84, 85}}, {20, 2, 0, {}},       {22, 2, 0, {}},         {24, 3, 1, {88, 0}},
    {27, 3, 1, {89, 0}},  {30, 3, 1, {90, 0}},  {33, 3, 1, {91, 0}},    {36, 2, 2, {92, 93}},
    {38, 2, 2, {94, 95}}, {40, 3, 1, {96, 0}},  {43, 3, 0, {}},         {46, 1, 0, {}},
    {47, 2, 0, {}},       {49, 2, 0, {}},       {51, 2, 2, {99, 100}},  {53, 2, 0, {}},
    {55, 1, 0, {}},       {56, 2, 0, {}},       {58, 2, 2, {101, 102}}, {60, 2, 0, {}},
    {62, 2, 0, {}},       {64, 2, 0, {}},       {66, 1, 0, {}},         {67, 1, 0, {}},
    {68, 1, 0, {}},       {69, 1, 0, {}},       {70, 2, 0, {}},         {72, 2, 0, {}},
    {74, 1, 0, {}},       {75, 1, 0, {}},       {76, 1, 0, {}},         {77, 1, 0, {}},
    {78, 1, 0, {}},       {79, 1, 0, {}},       {80, 2, 0, {}},
}};

// The system cues' sets: their first line and their size (one or two lines).
constexpr std::array<VoiceCueSet, 20> kSystemVoiceCueSets = {{
    {0, 2, 0, {}},  {2, 2, 0, {}},  {4, 2, 0, {}},  {6, 2, 0, {}},  {8, 2, 0, {}},
    {10, 2, 0, {}}, {12, 2, 0, {}}, {14, 2, 0, {}}, {16, 2, 0, {}}, {18, 2, 0, {}},
    {20, 2, 0, {}}, {22, 2, 0, {}}, {24, 1, 0, {}}, {25, 1, 0, {}}, {26, 1, 0, {}},
    {27, 1, 0, {}}, {28, 2, 0, {}}, {30, 2, 0, {}}, {32, 2, 0, {}}, {34, 2, 0, {}},
}};

// The battle cry of officers 338 and 453.
constexpr std::int32_t kVoiceCueBattleCryFirst = 103;
constexpr std::int32_t kVoiceCueBattleCryLines = 3;
// The officers' own field-battle voices are voice ids 1..110.
constexpr std::int32_t kVoiceCueFirstBattleVoice = 1;
constexpr std::int32_t kVoiceCueLastBattleVoice = 110;

// The second pack's pairs, by cue variant.
constexpr std::array<std::int32_t, 3> kSystemVoice2EvenLines = {0, 2, 4};

bool IsVoiceCueOfficer(std::int32_t officerId) {
  return officerId == kVoiceCueOfficerA || officerId == kVoiceCueOfficerB;
}

// Returns a reference into the table passed in. Both tables have static storage, so callers may
// hold it; a temporary array would leave it dangling.
template <std::size_t N>
const VoiceCueSet& FindVoiceCueSet(const std::array<VoiceCueSet, N>& sets, std::int32_t first) {
  for (const VoiceCueSet& set : sets)
    if (set.first == first) return set;
  return sets.front();  // every enumerator names a set; the compiler cannot see it
}

std::int32_t DrawVoiceCueSetLine(const VoiceCueSet& set, bool withExtras) {
  const std::int32_t size = set.count + (withExtras ? set.extraCount : 0);
  // A single-line set must return before RandomInt, since a needless draw would shift every later
  // number of the game's sequence.
  if (size <= 1) return set.first;
  const std::int32_t i = RandomInt(size);
  return i < set.count ? set.first + i : set.extra[static_cast<std::size_t>(i - set.count)];
}

// The -1 matches neither special officer, so a cue without a speaker draws from the ordinary lines
// only.
std::int32_t VoiceCueOfficerId(const CBushou* officer) {
  return officer != nullptr ? RecordIdOf(officer) : -1;
}

}  // namespace

std::int32_t DrawBushouVoiceCueLine(BushouVoiceCue cue, std::int32_t officerId) {
  const VoiceCueSet& set = FindVoiceCueSet(kBushouVoiceCueSets, static_cast<std::int32_t>(cue));
  return DrawVoiceCueSetLine(set, IsVoiceCueOfficer(officerId));
}

// No system set has extra lines, so the flag is fixed to false.
std::int32_t DrawSystemVoiceCueLine(SystemVoiceCue cue) {
  return DrawVoiceCueSetLine(FindVoiceCueSet(kSystemVoiceCueSets, static_cast<std::int32_t>(cue)),
                             false);
}

void PlayBushouVoiceCue(BushouVoiceCue cue, const CBushou* officer) {
  const std::int32_t line = DrawBushouVoiceCueLine(cue, VoiceCueOfficerId(officer));
  GetSimPresentation().PlayBushouVoice(officer, line);
}

void PlayBushouVoiceCueAt(BushouVoiceCue cue, const CBushou* officer, const WorldPoint& at) {
  const std::int32_t line = DrawBushouVoiceCueLine(cue, VoiceCueOfficerId(officer));
  GetSimPresentation().PlayBushouVoiceAt(officer, line, at);
}

void PlaySystemVoiceCue(SystemVoiceCue cue) {
  GetSimPresentation().PlaySystemVoice(DrawSystemVoiceCueLine(cue));
}

std::int32_t SystemVoice2CueEvenLine(std::int32_t variant) {
  return variant >= 0 && variant < static_cast<std::int32_t>(kSystemVoice2EvenLines.size())
             ? kSystemVoice2EvenLines[static_cast<std::size_t>(variant)]
             : kSystemVoice2EvenLines[0];
}

// Inherits the fallback of the even line: variant 2 gives 5, and an unknown variant gives 1.
std::int32_t SystemVoice2CueOddLine(std::int32_t variant) {
  return SystemVoice2CueEvenLine(variant) + 1;
}

void PlaySystemVoice2CueOdd() {
  const CGameState* state = GetGameState();
  // The variant alone picks the line and no random number is used, so skipping this without a game
  // state leaves the sequence unchanged.
  if (state != nullptr)
    GetSimPresentation().PlaySystemVoice2(SystemVoice2CueOddLine(state->GetCueVariant()));
}

void PlaySystemVoice2CueEven() {
  const CGameState* state = GetGameState();
  if (state != nullptr)
    GetSimPresentation().PlaySystemVoice2(SystemVoice2CueEvenLine(state->GetCueVariant()));
}

void PlayMapVoiceCue(ISimMapView& view, BushouVoiceCue cue, const CBushou* officer,
                     const WorldPoint& at) {
  // The view gets the address of the caller's point, which is valid for the duration of this call.
  view.PlayVoice(officer, DrawBushouVoiceCueLine(cue, VoiceCueOfficerId(officer)), &at);
}

void PlayMapSystemVoiceCue(ISimMapView& view, SystemVoiceCue cue) {
  view.PlayVoice(nullptr, DrawSystemVoiceCueLine(cue), nullptr);
}

std::int32_t DrawBushouBattleVoiceLine(const CBushou* officer) {
  if (officer == nullptr) return -1;
  // Only this branch draws a number, so here, unlike with the cues, the random sequence does
  // depend on who the officer is.
  if (IsVoiceCueOfficer(RecordIdOf(officer)))
    return kVoiceCueBattleCryFirst + RandomInt(kVoiceCueBattleCryLines);
  const std::int32_t voice = officer->GetBattleVoice();
  // Both bounds are inclusive: 110 is returned as it is, while 0 and 111 become -1.
  return voice >= kVoiceCueFirstBattleVoice && voice <= kVoiceCueLastBattleVoice ? voice : -1;
}
