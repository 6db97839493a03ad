// CKyotenPlate: the plate of a base on the strategy map: the owning clan's crest in a frame
// that tells the relation, the base's name, its soldiers and officers, its development
// state, the clan's friendship and attitude toward the player, its corps, and the highlight
// frames and pulsing ring through which command panels point at candidate bases. The
// category from the mode table chooses the sections and the background's width.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/screens/mapplate/map_plate.h"

class CKyoten;

namespace kyoten_plate {
enum Element : std::int32_t {
  kBackground,
  kHoverFrame,
  kCrestFrame,
  kCandidateFrame,
  kMarkedFrame,
  kStrongFrame,
  kRing,
  kName,
  kCrest,
  kSoldiers,
  kSoldierIcon,
  kOfficers,
  kOfficerIcon,
  kDevelopment,
  kFriendshipIcon,
  kFriendship,
  kAgreementIcon,
  kSecondAgreementIcon,
  kCoalitionEmblem,
  kAttitude,
  kCoalitionMember,
  kGaugeCaption,
  kSecondGaugeCaption,
  kHoverGlow,
  kFlaggedMarker,
  kCorpsName,
  kCorpsMark,
  kMarkerA,
  kMarkerB,
  kMarkerC,
  kStateMark,
  kCoalitionStripe,
  kElementCount,
};
inline constexpr std::int32_t kOwnCrestFrame = 30811;
inline constexpr std::int32_t kOtherCrestFrame = 30812;
inline constexpr std::int32_t kLordCrestFrame = 30916;
inline constexpr std::int32_t kAttitudeFirst = 29369;
inline constexpr std::int32_t kDevelopmentIcons[3] = {30570, 30573, 30569};
inline constexpr std::uint32_t kPlainTint = 0x80808080u;
inline constexpr std::uint32_t kDimTint = 0x80101010u;
inline constexpr std::uint32_t kHoverGlowColour = 0x40008080u;
inline constexpr std::uint32_t kHoverCrestColour = 0x80FFFFFFu;
inline constexpr std::uint32_t kRingCommandRgb = 0x2040FFu;
inline constexpr std::uint32_t kRingPlainRgb = 0x808080u;
inline constexpr std::int32_t kTextStyle = 22;
inline constexpr std::int32_t kDimTextStyle = 27;
// The pulse: a cycle of 1,000 ms advanced at most every 15 ms.
inline constexpr std::uint32_t kPulseCycleMs = 1000;
inline constexpr std::uint32_t kPulseStepMs = 15;
inline constexpr std::uint8_t kPulseAlpha = 96;
inline constexpr std::int32_t kNoPlateCategory = -1;
// The marker categories: markers after the crest, and after the crest and the name.
inline constexpr std::int32_t kMarkerCategory = 29;
inline constexpr std::int32_t kNamedMarkerCategory = 30;
inline constexpr std::int32_t kNamedMarkerShift = 106;
// Secret-talks records of these kinds mark a base's resident (markers B and C).
inline constexpr std::int32_t kMarkerBTalks = 2;
inline constexpr std::int32_t kMarkerCTalks = 1;
}  // namespace kyoten_plate

// The ring's pulse, shared by every base plate: size delta d, offsets and alpha.
struct BasePlatePulse {
  std::uint32_t start = 0;
  std::uint32_t lastAdvance = 0;
  bool running = false;
  float delta = -14.0f;
  float x = 7.0f;
  float y = 9.0f;
  std::uint8_t alpha = kyoten_plate::kPulseAlpha;

  // Advances when 15 ms passed since the last advance; a new cycle at 1,000 ms.
  void Advance(std::uint32_t now);
};

class CKyotenPlate final : public CMapPlate {
 public:
  CKyotenPlate();
  ~CKyotenPlate() override;

  std::int32_t Kind() const override { return map_plate::kBaseKind; }
  bool AcceptsCategory(std::int32_t category) const override;
  void Refresh(CMapPlateManager& manager) override;
  CKyoten* Base() const;

 protected:
  std::span<PlateElementSlot> SlotStorage() override { return slots_; }
  draw_element* HitElement() const override { return slots_[kyoten_plate::kBackground].element; }

 private:
  struct Frame;
  void RunSections(Frame& frame, std::uint32_t sections);
  void Ring(Frame& frame);
  void Crest(Frame& frame);
  void Highlight(Frame& frame);
  void Name(Frame& frame, bool clanName);
  void Soldiers(Frame& frame);
  void Officers(Frame& frame);
  void Development(Frame& frame);
  void Friendship(Frame& frame);
  void CorpsName(Frame& frame);
  // Markers A, B and C from the running row; the background's extra width they need.
  std::int32_t Markers(Frame& frame, std::int32_t shift);
  void Background(Frame& frame, std::int32_t extraWidth, std::int32_t height);
  // While the new-game clan choice is open: the marked frame around the bases it selects,
  // no other frame and no ring.
  void SelectionFrame(Frame& frame);
  void HoverFrame(Frame& frame);
  void Flagged(Frame& frame);
  void Tint(Frame& frame);
  void ShowText(std::int32_t index, const char* text, Frame& frame);

  std::array<std::unique_ptr<draw_element>, kyoten_plate::kElementCount> elements_;
  std::array<PlateElementSlot, kyoten_plate::kElementCount> slots_{};
};
