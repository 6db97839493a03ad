// CMainInfoTrayDaimyou: the tray of a selected clan: crest, lord, the counts of its bases and
// officers, its rank among the live clans in five totals, and its best officer for each of
// the four abilities; two buttons (no tooltips) open its base and officer lists. It stands
// higher than the other trays and keeps its place during field battles.
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/hud/trays/main_info_tray_base.h"

class CSeiryoku;
class image_button;
class text_element;

namespace clan_tray {
inline constexpr std::int32_t kWidth = 212;
inline constexpr std::int32_t kHeight = 560;
inline constexpr std::int32_t kTextCount = 17;
inline constexpr std::int32_t kButtonCount = 2;
inline constexpr std::int32_t kCrestPart = 3;
inline constexpr std::int32_t kLordPart = 4;
inline constexpr std::int32_t kFirstBestPart = 5;
// Texts: 1 the lord, 2 and 3 the counts, 4..8 the ranked totals, 9..12 the best values,
// 13..16 the best officers' names.
inline constexpr std::int32_t kLordText = 1;
inline constexpr std::int32_t kFirstTotalText = 4;
inline constexpr std::int32_t kFirstBestValue = 9;
inline constexpr std::int32_t kFirstBestName = 13;
inline constexpr std::int32_t kTotals = 5;
}  // namespace clan_tray

// The clan's 1-based place among the live clans by a total, larger first, equal totals by
// the smaller clan id; one past the last for a clan not in the list.
std::int32_t RankClanBy(const CSeiryoku& clan, std::int32_t (*total)(void* record));

class CMainInfoTrayDaimyou final : public CMainInfoTrayBase {
 public:
  explicit CMainInfoTrayDaimyou(widget* parent);

  void Initialize() override;
  // Always at (W - 232, 20).
  void PlaceAtHome() override;
  // A valid clan fills the tray; any other disables it.
  void SetSubject(CSeiryoku* clan);
  bool RefreshSubject() override;
  CWorldRecord* GetSubjectRecord() const override;
  bool IsSubject(const CEntityRef& ref) const override;

  CSeiryoku* Subject() const { return subject_; }
  part_widget* Parts() const { return parts_; }
  text_element* Value(std::int32_t index) const;
  image_button* Button(std::int32_t index) const;

 private:
  void OnButtonClicked(widget* button);

  CSeiryoku* subject_ = nullptr;
  part_widget* parts_ = nullptr;
  std::array<text_element*, clan_tray::kTextCount> values_{};
  std::array<image_button*, clan_tray::kButtonCount> buttons_{};
};
