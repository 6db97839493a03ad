// The music situations' lookups.
#include "game/screens/extras/change_bgm_situations.h"

namespace bs = bgm_situation;

// Returns a view into the constant table, valid for the whole run. Any group other than battle
// gets the strategy rows 0 to 13.
std::span<const BgmSituation> BgmGroupSituations(std::int32_t group) {
  const std::span<const BgmSituation> all(kBgmSituations);
  return group == bs::kBattleGroup ? all.subspan(bs::kStrategyRows) : all.first(bs::kStrategyRows);
}

// The position counts within the group and is not checked: group 1, position 0 is row 14, music id
// 3.
std::int32_t BgmGroupTrack(std::int32_t group, std::int32_t position) {
  return BgmGroupSituations(group)[std::size_t(position)].musicId;
}

std::int32_t BgmGroupTrackCount(std::int32_t group) {
  return std::int32_t(BgmGroupSituations(group).size());
}

std::int32_t FindBgmSituationRow(std::int32_t musicId) {
  for (std::size_t r = 0; r < kBgmSituations.size(); ++r)
    if (kBgmSituations[r].musicId == musicId) return std::int32_t(r);
  return -1;
}

const char* BuiltinBgmTitle(std::int32_t musicId) {
  const std::int32_t row = FindBgmSituationRow(musicId);
  return row < 0 ? "" : kBgmSituations[std::size_t(row)].defaultTitle;
}

// Here -1 means no picture, which ShowRow tests before fitting the badge.
std::int32_t BuiltinBgmPicture(std::int32_t musicId) {
  const std::int32_t row = FindBgmSituationRow(musicId);
  return row < 0 ? -1 : kBgmSituations[std::size_t(row)].picture;
}
