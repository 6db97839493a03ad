// The photo mode's title panels over the map: the Creation Map's one line ("<clan> Creation
// Map") and the Advance Map's two (the clan, then "Advance Map" with the 180 days it covers).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/ui/core/widget.h"

class CGameState;
class text_widget;

namespace sns_title {
inline constexpr std::int32_t kFrameImage = 31368;
inline constexpr char kCreationMap[] = "Creation Map";
inline constexpr char kAdvanceMap[] = "Advance Map";
// The Advance Map looks back this many hours (180 days), never before the game's start.
inline constexpr std::int32_t kAdvanceWindowHours = 4320;
}  // namespace sns_title

// "<clan> Creation Map"; empty without a player clan.
std::string CreationTitleText(const CGameState* state);
// The clan's name and "Advance Map MMM/YYYY<0xC7>MMM/YYYY"; both empty without a player clan.
std::vector<std::string> AdvanceTitleLines(const CGameState* state);

class CSnsTitlePanel final : public widget {
 public:
  enum class Kind : std::uint8_t { kCreation, kAdvance };
  CSnsTitlePanel(widget* parent, Kind kind);

  void Initialize() override;
  void Refresh() override;

  Kind GetKind() const { return kind_; }
  std::string GetLine(std::size_t i) const;

 private:
  void WriteTexts();

  Kind kind_;
  std::vector<text_widget*> lines_;
};
