// The 26 music situations the music assignment dialog changes, on two pages: the strategy
// themes of ten clans and the four rank themes, then the battle themes of the ten clans and
// the deployment and blockade themes. Each situation is a music id whose own built-in track
// plays by default; a situation may take any track of its group's built-in list.
#pragma once

#include <array>
#include <cstdint>
#include <span>

struct BgmSituation {
  std::int32_t musicId;
  const char* caption;       // put before the track's title
  const char* defaultTitle;  // the title of the situation's own track
  std::int32_t descriptionMsg;
  std::int32_t picture;  // the own track's picture
};

namespace bgm_situation {
inline constexpr std::int32_t kCount = 26;
inline constexpr std::int32_t kStrategyRows = 14;
inline constexpr std::int32_t kBattleRows = 12;
inline constexpr std::int32_t kStrategyGroup = 0;
inline constexpr std::int32_t kBattleGroup = 1;
// Downloadable items from here on belong to the battle group.
inline constexpr std::int32_t kFirstBattleItem = 200;
}  // namespace bgm_situation

// Row r is situation r; the strategy rows first. The clan captions are family names of ten
// of the game's clans.
inline constexpr std::array<BgmSituation, bgm_situation::kCount> kBgmSituations = {{
    {32, "Oda: ", "Winds of Ambition", 19595, 31753},
    {33, "Takeda: ", "Raise a Prayer", 19596, 31754},
    {34, "Uesugi: ", "Bided Time", 19597, 31755},
    {35, "Hojo: ", "Endless Journey", 19598, 31756},
    {36, "Mori: ", "Eastern Clouds", 19599, 31757},
    {37, "Imagawa: ", "Waning Glory", 19600, 31758},
    {69, "Shimazu: ", "In Search of Light", 19949, 31759},
    {70, "Date: ", "Green Land, Seas of Light", 19950, 31760},
    {71, "Chosokabe: ", "Crimson Obsession", 19951, 31761},
    {72, "Tokugawa: ", "Radiance in the Heavens", 19952, 31762},
    {28, "Warrior: ", "Faint Light", 19601, 31763},
    {29, "Warlord: ", "Heroes at War", 19602, 31764},
    {30, "Daimy\xAA: ", "Fragrant Wind", 19603, 31765},
    {31, "Ruler: ", "Morale Boost", 19604, 31766},
    {3, "Oda: ", "Winds of Hope", 19605, 31753},
    {6, "Takeda: ", "Like a Tornado", 19606, 31754},
    {9, "Uesugi: ", "Black Winds, White Rain", 19607, 31755},
    {12, "Hojo: ", "Sparkling Light", 19608, 31756},
    {15, "Mori: ", "Plotter\xD6s Hand", 19609, 31757},
    {18, "Imagawa: ", "Unshaken Pulse", 19610, 31758},
    {57, "Shimazu: ", "Unseen Shadow", 19953, 31759},
    {60, "Date: ", "Swirling Flames", 19954, 31760},
    {63, "Chosokabe: ", "Rumbling Spirit", 19955, 31761},
    {66, "Tokugawa: ", "Rising Pulse", 19956, 31762},
    {2, "Deploy: ", "Time to March", 19611, 31767},
    {26, "Blockade: ", "Creeping Darkness", 19612, 31768},
}};

// The group of a row: strategy for rows 0..13, battle for 14..25.
constexpr std::int32_t BgmSituationGroup(std::int32_t row) {
  return row >= bgm_situation::kStrategyRows ? bgm_situation::kBattleGroup
                                             : bgm_situation::kStrategyGroup;
}

// The group's built-in tracks in row order (14 strategy or 12 battle music ids).
std::span<const BgmSituation> BgmGroupSituations(std::int32_t group);
std::int32_t BgmGroupTrack(std::int32_t group, std::int32_t position);
std::int32_t BgmGroupTrackCount(std::int32_t group);
// The row of a situation's music id, -1 for none.
std::int32_t FindBgmSituationRow(std::int32_t musicId);
// The title and picture of a built-in track of the groups: the default title and picture of
// the row it is the own track of ("" and -1 for any other id).
const char* BuiltinBgmTitle(std::int32_t musicId);
std::int32_t BuiltinBgmPicture(std::int32_t musicId);
