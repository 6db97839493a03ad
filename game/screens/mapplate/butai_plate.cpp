// The army unit plate.
#include "game/screens/mapplate/butai_plate.h"

#include "game/army/butai.h"
#include "game/screens/mapplate/map_plate_manager.h"
#include "game/screens/mapplate/plate_relations.h"
#include "game/ui/elements/draw_element.h"
#include "game/world/bases/kuni_neighbourhood.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace {

namespace bplate = butai_plate;

// The rows stand in the order of butai_plate::Element, because the elements are addressed by that
// number. The last five rows are the digit places, 8 pixels apart from x = -10 to 22. The array
// has a fixed size, so a forgotten row still compiles and leaves a zeroed one at the end.
constexpr PlateElementDesc kButaiPlateLayout[bplate::kElementCount] = {
    {PlateElementType::kFrame, 30837, 0, 0},
    {PlateElementType::kImage, 30249, 0, 0, 14, 15},
    {PlateElementType::kImage, map_plate::kNoImage, -20, 3, 10, 10},
    {PlateElementType::kImage, map_plate::kNoImage, -13, -47},
    {PlateElementType::kImage, map_plate::kNoImage, -8, -45},
    {PlateElementType::kImage, 31797, 14, -68},
    {PlateElementType::kImage, map_plate::kNoImage, -10, 0},
    {PlateElementType::kImage, map_plate::kNoImage, -2, 0},
    {PlateElementType::kImage, map_plate::kNoImage, 6, 0},
    {PlateElementType::kImage, map_plate::kNoImage, 14, 0},
    {PlateElementType::kImage, map_plate::kNoImage, 22, 0},
};

constexpr std::int32_t kButaiDigitPlaces[bplate::kDigitCount] = {10000, 1000, 100, 10, 1};

bool IsPlateQuestTarget(const CBushou* officer) {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  if (state == nullptr || officer == nullptr) return false;
  const std::int32_t id = officer->GetIndex();
  const std::int32_t* targets = state->GetQuestTargetOfficers();
  // The list ends at the first -1 or after kQuestTargets entries; the bound is tested first so
  // that a full list is not read past its end.
  for (std::int32_t i = 0; i < CGameState::kQuestTargets && targets[i] != -1; ++i)
    if (targets[i] == id) return true;
  return false;
}

}  // namespace

std::int32_t SoldierDigitPictures(std::int32_t number, std::int32_t first,
                                  std::array<std::int32_t, bplate::kDigitCount>& out) {
  std::int32_t count = 0;
  // With first = 30960, the number 305 skips the places 10000 and 1000, then gives 30963, 30960
  // and 30965 and returns 3. The inner 0 stays because count is no longer 0 by then. For 0 nothing
  // is written to out.
  for (const std::int32_t place : kButaiDigitPlaces) {
    // The remainder keeps one digit per place, so just the lowest five decimal digits take part:
    // 123456 gives the pictures of 23456.
    const std::int32_t digit = number / place % 10;
    if (count == 0 && digit == 0) continue;
    out[std::size_t(count++)] = first + digit;
  }
  return count;
}

CButaiPlate::CButaiPlate() { BuildPlateElements(kButaiPlateLayout, elements_, slots_); }

CButaiPlate::~CButaiPlate() = default;

CButai* CButaiPlate::Unit() const {
  CMapObject* target = Target();
  return target != nullptr && target->IsButai() ? static_cast<CButai*>(target) : nullptr;
}

void CButaiPlate::Refresh(CMapPlateManager& manager) {
  const bool faded = ResetElements(manager);
  // Cleared before any early return, so that DigitsShown() and Centre() do not see the number of
  // an earlier refresh.
  digitsShown_ = 0;
  CButai* unit = Unit();
  if (unit == nullptr) return;
  IMapPlateBalloons& balloons = manager.Balloons();
  const bool balloon = balloons.HasBalloon(unit->GetCommander());
  switch (Category()) {
    // The icon form leaves before Centre(); with no digits shown, Centre() would move the icon 16
    // pixels to the right.
    case bplate::kIconOnly:
      ShowRelationIcon(*unit);
      HidePortraitGroup(false);
      return;
    case bplate::kDigitsBalloonPortrait:
    case bplate::kDigitsPortrait:
      ShowCrest(*unit);
      ShowDigits(*unit);
      // Category 19 asks for the portrait in any case, category 18 just while the commander has a
      // balloon. ShowPortraitGroup can still hide the group when the detail flag is off or there
      // is no face.
      if (Category() == bplate::kDigitsPortrait || balloon) {
        ShowPortraitGroup(manager, *unit, faded);
      } else {
        HidePortraitGroup(false);
      }
      break;
    case bplate::kBalloonPortrait:
      if (balloon) {
        ShowPortraitGroup(manager, *unit, faded);
      } else {
        HidePortraitGroup(false);
      }
      break;
    default:
      HidePortraitGroup(false);
      return;
  }
  // Must follow ShowDigits, since the shift is worked out from digitsShown_.
  Centre();
}

// Three cases in order: a unit of the player's clan, a unit of another valid clan, and a unit
// without a valid clan. The icon, the digits and the portrait frame each ask a rule function of
// their own about friendliness, so a change to one rule does not carry over to the other two.
void CButaiPlate::ShowRelationIcon(CButai& unit) {
  std::int32_t icon = bplate::kIconHostile;
  CSeiryoku* player = GetPlayerSeiryoku();
  if (unit.IsPlayerClan()) {
    const CGundan* corps = unit.GetGundan();
    // A unit of the player without a corps counts as directly led.
    icon = corps != nullptr && corps->IsComputerRun() ? bplate::kIconOwnDelegated
                                                      : bplate::kIconOwnDirect;
  } else if (CSeiryoku* clan = TargetClan(); IsValidRecord(clan)) {
    icon = IsFriendlyByIconRule(player, clan) ? bplate::kIconFriendly : bplate::kIconHostile;
  } else {
    // Without a valid clan the unit itself is tested against the player's clan; if there is no
    // valid player clan either, the icon is the friendly one.
    icon = IsValidRecord(player) && IsHostileToClan(&unit, player) ? bplate::kIconHostile
                                                                   : bplate::kIconFriendly;
  }
  ShowImage(bplate::kRelationIcon, icon);
}

void CButaiPlate::ShowCrest(CButai& unit) { ShowImage(bplate::kCrest, PlateCrestPicture(unit)); }

void CButaiPlate::ShowDigits(CButai& unit) {
  std::int32_t exact = 0;
  const std::int32_t soldiers = GetDisplayedSoldiers(&unit, &exact);
  std::int32_t base = bplate::kDigitsEstimate;
  // An exact value of 0 keeps the estimate colour, whoever owns the unit; the relation colours the
  // digits just when the number is exact.
  if (exact != 0) {
    CSeiryoku* clan = TargetClan();
    if (unit.IsPlayerClan()) {
      base = bplate::kDigitsOwn;
    } else if (!IsValidRecord(clan)) {
      base = bplate::kDigitsFriendly;
    } else {
      base = IsFriendlyByDigitRule(GetPlayerSeiryoku(), clan) ? bplate::kDigitsFriendly
                                                              : bplate::kDigitsHostile;
    }
  }
  std::array<std::int32_t, bplate::kDigitCount> pictures{};
  // For 1200 soldiers of the player the base is 30980, the pictures are 30981, 30982, 30980,
  // 30980, and digitsShown_ becomes 4. With 0 soldiers no digit is shown.
  digitsShown_ = SoldierDigitPictures(soldiers, base, pictures);
  for (std::int32_t i = 0; i < digitsShown_; ++i)
    ShowImage(bplate::kFirstDigit + i, pictures[std::size_t(i)]);
}

void CButaiPlate::ShowPortraitGroup(CMapPlateManager& manager, CButai& unit, bool faded) {
  IMapPlateBalloons& balloons = manager.Balloons();
  CBushou* commander = unit.GetCommander();
  const bool loose = commander != nullptr && balloons.HasLooseBalloon(commander);
  // Anchor is called just for a loose balloon, which also ensures that commander is not null. It
  // runs before the face is checked, so it happens even when the group is hidden afterwards.
  const bool tall = loose && balloons.Anchor(commander, Element(bplate::kPortraitFrame));
  const std::int32_t face =
      detail && IsValidRecord(commander) ? commander->GetKaoPictureId(0) : map_plate::kNoImage;
  if (face < 0) {
    HidePortraitGroup(false);
    return;
  }
  ShowImage(bplate::kPortrait, face);
  // HidePortraitGroup shrinks the portrait to 0 by 0, so its size has to be set again each time it
  // is shown.
  Resize(bplate::kPortrait, bplate::kPortraitSide, bplate::kPortraitSide);
  const std::int32_t info = manager.Host().InformationValue();
  if (IsPlateQuestTarget(commander) && info != 0 && info != 2) {
    Resize(bplate::kQuestBadge, bplate::kBadgeSide, bplate::kBadgeSide);
    Show(bplate::kQuestBadge);
  }
  std::int32_t frame = bplate::kFrameFriendly;
  if (unit.IsPlayerClan()) {
    frame = loose ? bplate::kFrameOwnBalloon : bplate::kFrameOwn;
  } else if (CSeiryoku* clan = TargetClan(); IsValidRecord(clan)) {
    frame = IsFriendlyByFrameRule(GetPlayerSeiryoku(), clan) ? bplate::kFrameFriendly
                                                             : bplate::kFrameHostile;
    // The balloon frames lie 3 above the plain ones: hostile 32237 becomes 32240, friendly 32238
    // becomes 32241. The latter is also the frame for a loose balloon without a clan.
    if (loose) frame += bplate::kFrameBalloonStep;
  } else {
    frame = loose ? bplate::kFrameNoClanBalloon : bplate::kFrameFriendly;
  }
  ShowImage(bplate::kPortraitFrame, frame);
  draw_element* frameElement = Element(bplate::kPortraitFrame);
  const std::int32_t height = frameElement->GetHeight();
  // The height changes between 32 and 40 together with a 4 pixel shift, up for the tall frame and
  // down for the short one. A frame that already has the wanted height is left as it is.
  if (tall && height < bplate::kTallFrame) {
    Resize(bplate::kPortraitFrame, frameElement->GetWidth(), bplate::kTallFrame);
    SetExtra(bplate::kPortraitFrame, CPoint(0, -bplate::kFrameShift));
  } else if (!tall && height > bplate::kShortFrame) {
    Resize(bplate::kPortraitFrame, frameElement->GetWidth(), bplate::kShortFrame);
    SetExtra(bplate::kPortraitFrame, CPoint(0, bplate::kFrameShift));
  }
  if (!faded)
    Element(bplate::kPortrait)
        ->SetColour(manager.Host().HoveredObject() == &unit ? bplate::kPortraitHovered
                                                            : bplate::kPortraitPlain);
}

void CButaiPlate::HidePortraitGroup(bool clearDetail) {
  // Refresh passes false and so keeps the flag; with true, later refreshes find no face and keep
  // the group hidden until detail is set again.
  if (clearDetail) detail = false;
  if (ImageOf(bplate::kPortrait) != map_plate::kNoImage)
    ShowImage(bplate::kPortrait, map_plate::kNoImage);
  // The portrait is the plate's HitElement, so it must not keep an area while hidden.
  Element(bplate::kPortrait)->SetSize(0, 0);
  Hide(bplate::kPortrait);
  Hide(bplate::kPortraitFrame);
  Hide(bplate::kQuestBadge);
}

void CButaiPlate::Centre() {
  // Digits are 8 pixels apart, so each one missing from four moves the row right by half of that:
  // 4 digits shift 0, 1 digit shifts 12, 5 digits shift -4. The portrait, its frame and the badge
  // are not moved.
  const CPoint shift((4 - digitsShown_) * 4, 0);
  for (const std::int32_t index :
       {std::int32_t(bplate::kBackground), std::int32_t(bplate::kRelationIcon),
        std::int32_t(bplate::kCrest)})
    SetExtra(index, shift);
  for (std::int32_t i = 0; i < bplate::kDigitCount; ++i) SetExtra(bplate::kFirstDigit + i, shift);
}
