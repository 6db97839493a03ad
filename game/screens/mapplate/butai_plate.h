// CButaiPlate: the plate of an army unit on the strategy map: a relation icon, the clan's
// crest, the soldier number in coloured digit pictures and, for a unit with the detail flag,
// the commander's portrait in a frame whose colour tells the relation, with a quest badge.
// Categories 17 (icon), 18 (crest, digits, portrait with a balloon), 19 (crest, digits,
// portrait), 21 (portrait with a balloon) and 22 (nothing).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/screens/mapplate/map_plate.h"

class CButai;

namespace butai_plate {
enum Element : std::int32_t {
  kBackground,
  kRelationIcon,
  kCrest,
  kPortraitFrame,
  kPortrait,
  kQuestBadge,
  kFirstDigit,
  kElementCount = kFirstDigit + 5,
};
inline constexpr std::int32_t kDigitCount = 5;
inline constexpr std::int32_t kIconOnly = 17;
inline constexpr std::int32_t kDigitsBalloonPortrait = 18;
inline constexpr std::int32_t kDigitsPortrait = 19;
inline constexpr std::int32_t kBalloonPortrait = 21;
inline constexpr std::int32_t kNothing = 22;
// Relation icons: own direct corps, own delegated corps, friendly, hostile.
inline constexpr std::int32_t kIconOwnDirect = 30249;
inline constexpr std::int32_t kIconOwnDelegated = 30248;
inline constexpr std::int32_t kIconFriendly = 30247;
inline constexpr std::int32_t kIconHostile = 30246;
// Digit pictures: + d.
inline constexpr std::int32_t kDigitsHostile = 30950;
inline constexpr std::int32_t kDigitsFriendly = 30960;
inline constexpr std::int32_t kDigitsEstimate = 30970;
inline constexpr std::int32_t kDigitsOwn = 30980;
// Portrait frames.
inline constexpr std::int32_t kFrameHostile = 32237;
inline constexpr std::int32_t kFrameFriendly = 32238;
inline constexpr std::int32_t kFrameOwn = 32239;
inline constexpr std::int32_t kFrameBalloonStep = 3;
inline constexpr std::int32_t kFrameNoClanBalloon = 32241;
inline constexpr std::int32_t kFrameOwnBalloon = 32242;
inline constexpr std::int32_t kPortraitSide = 28;
inline constexpr std::int32_t kBadgeSide = 24;
inline constexpr std::int32_t kTallFrame = 40;
inline constexpr std::int32_t kShortFrame = 32;
inline constexpr std::int32_t kFrameShift = 4;
inline constexpr CPoint kPopupLift{0, -38};
inline constexpr std::uint32_t kPortraitHovered = 0x80FFFFFFu;
inline constexpr std::uint32_t kPortraitPlain = 0x80808080u;
}  // namespace butai_plate

// The pictures of the number's digits from the first picture (first + digit), leading zeros
// skipped; the count of digits (0 for 0).
std::int32_t SoldierDigitPictures(std::int32_t number, std::int32_t first,
                                  std::array<std::int32_t, butai_plate::kDigitCount>& out);

class CButaiPlate final : public CMapPlate {
 public:
  CButaiPlate();
  ~CButaiPlate() override;

  std::int32_t Kind() const override { return map_plate::kUnitKind; }
  bool AcceptsCategory(std::int32_t category) const override {
    return category >= butai_plate::kIconOnly && category <= butai_plate::kNothing;
  }
  void Refresh(CMapPlateManager& manager) override;
  // The detail flag cleared and the portrait group hidden.
  void HidePortraitGroup(bool clearDetail);
  // The unit, or null when the target is none.
  CButai* Unit() const;
  // How many digits the last refresh showed.
  std::int32_t DigitsShown() const { return digitsShown_; }

 protected:
  std::span<PlateElementSlot> SlotStorage() override { return slots_; }
  draw_element* HitElement() const override { return slots_[butai_plate::kPortrait].element; }

 private:
  void ShowRelationIcon(CButai& unit);
  void ShowCrest(CButai& unit);
  void ShowDigits(CButai& unit);
  void ShowPortraitGroup(CMapPlateManager& manager, CButai& unit, bool faded);
  void Centre();

  std::array<std::unique_ptr<draw_element>, butai_plate::kElementCount> elements_;
  std::array<PlateElementSlot, butai_plate::kElementCount> slots_{};
  std::int32_t digitsShown_ = 0;
};
