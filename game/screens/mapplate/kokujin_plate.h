// CKokujinPlate: the plate of a tribe on the strategy map: the tribe's kind picture and, in
// the detailed form (category 25), its support for the player's clan as a percentage and a
// mark when the tribe stands by the player's clan; category 23 is the small form.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/screens/mapplate/map_plate.h"

class CKokujin;

namespace kokujin_plate {
enum Element : std::int32_t {
  kBackground,
  kHoverFrame,
  kKindPicture,
  kCaption,
  kPercentage,
  kSupportMark,
  kElementCount,
};
inline constexpr std::int32_t kSmall = 23;
inline constexpr std::int32_t kDetailed = 25;
inline constexpr std::uint32_t kPlainColour = 0xFF808080u;
inline constexpr std::uint32_t kDimColour = 0x50505050u;
inline constexpr std::int32_t kCaptionText = 5;
inline constexpr std::int32_t kTextStyle = 22;
inline constexpr std::int32_t kCaptionStyle = 26;
inline constexpr std::int32_t kDimTextStyle = 27;
inline constexpr std::uint8_t kMarkAlpha = 255;
inline constexpr std::uint8_t kDimMarkAlpha = 80;
}  // namespace kokujin_plate

// The tribe's support value for the clan (its entry's rate); 0 without an entry.
std::int32_t TribeSupportFor(const CKokujin& tribe, const CSeiryoku* clan);

class CKokujinPlate final : public CMapPlate {
 public:
  CKokujinPlate();
  ~CKokujinPlate() override;

  std::int32_t Kind() const override { return map_plate::kTribeKind; }
  bool AcceptsCategory(std::int32_t category) const override {
    return category >= kokujin_plate::kSmall && category <= kokujin_plate::kDetailed;
  }
  void Refresh(CMapPlateManager& manager) override;
  CKokujin* Tribe() const;
  const char* PercentageText() const;

 protected:
  std::span<PlateElementSlot> SlotStorage() override { return slots_; }
  draw_element* HitElement() const override { return slots_[kokujin_plate::kBackground].element; }
  bool KeepsAlpha(std::int32_t index) const override {
    return index == kokujin_plate::kSupportMark && keepMarkAlpha_;
  }

 private:
  std::array<std::unique_ptr<draw_element>, kokujin_plate::kElementCount> elements_;
  std::array<PlateElementSlot, kokujin_plate::kElementCount> slots_{};
  bool keepMarkAlpha_ = false;
};
