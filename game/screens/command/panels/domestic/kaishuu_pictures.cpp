/*
 * Chooses picture ids and sub-picture counts for a castle from the design index a base has in a
 * category, its appearance class from GetKaishuuAppearance() and, for keep design 6, the base's
 * own index. An overlay request tries a table of design ranges first and goes on to the
 * class-dependent choices only when no row fits. The functions keep no state, so an answer follows
 * from the base as it stands at the call. A null base yields no overlay and no sub-pictures.
 */
#include "game/screens/command/panels/domestic/kaishuu_pictures.h"

#include "game/command/domestic/kaishuu_views.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kyoten.h"

namespace {
namespace kpic = kaishuu_pictures;

constexpr std::int32_t kKeepCategory = 0;
constexpr std::int32_t kNoPicture = -1;
// The second layer of most overlays is the first one's picture 36 ids on.
constexpr std::int32_t kSecondLayerOffset = 36;

// Overlays of fixed pictures by design index range.
struct FixedOverlay {
  // Both ends of a range count. The ranges do not overlap, so the order of the rows does not
  // matter. A layer of kNoPicture is absent: design 6 has only the second layer, 29794.
  std::int32_t first, last;
  std::int32_t a, b;
};
constexpr FixedOverlay kFixedOverlays[] = {
    {0, 5, 29763, 29799},        {6, 6, kNoPicture, 29794}, {8, 12, 29758, 29794},
    {25, 25, 29730, 29766},      {27, 28, 29730, 29766},    {33, 33, 29760, 29796},
    {34, 34, kNoPicture, 29795}, {35, 35, 29761, 29797},    {36, 36, 29762, 29798},
};
// The walls' overlay (designs 16..18) by appearance class.
constexpr std::array<std::int32_t, 16> kWallsOverlayOfClass = {
    29734, 29740, 29737, 29744, 29735,      29741, 29738,      29745,
    29736, 29742, 29739, 29746, kNoPicture, 29743, kNoPicture, 29747};

// Folds a null base and a category without a design into -1, which equals none of the design
// numbers tested below.
std::int32_t DesignIndexAt(const CKyoten* base, std::int32_t category) {
  const CKaishuuDesign* design = base != nullptr ? base->GetDesign(category) : nullptr;
  return design != nullptr ? design->GetIndex() : -1;
}

// The base is one of the three castles with their own pictures (keep design 6), by index.
bool IsNamedCastle(const CKyoten* base, std::int32_t index) {
  return DesignIndexAt(base, kKeepCategory) == kpic::kNamedKeepDesign && base->GetIndex() == index;
}

// The bit of value 2 marks the mountain: class 6 (binary 110) passes, class 5 (101) does not. The
// sentinel is ruled out first, so that its own bits are not read as a site.
bool IsOnKaishuuMountain(std::int32_t appearance) {
  return appearance != kaishuu_views::kNoAppearance && (appearance & 2) != 0;
}

template <std::size_t N>
bool KaishuuClassIn(std::int32_t appearance, const std::int32_t (&classes)[N]) {
  for (const std::int32_t c : classes)
    if (c == appearance) return true;
  return false;
}

// The first layer of the designs whose second layer follows it by 36.
std::int32_t KaishuuShiftedOverlay(const CKyoten* base, std::int32_t design,
                                   std::int32_t appearance) {
  if (design >= 16 && design <= 18)
    return appearance >= 0 && appearance < 16
               ? kWallsOverlayOfClass[static_cast<std::size_t>(appearance)]
               : kNoPicture;
  if (design == 26) {
    // The mountain is tested before the castle, so base 44 with keep design 6 gets 29732 only off
    // the mountain.
    if (IsOnKaishuuMountain(appearance)) return 29730;
    return IsNamedCastle(base, 44) ? 29732 : 29731;
  }
  if (design == 42) {
    if (appearance == kaishuu_views::kNoAppearance) return kNoPicture;
    if (KaishuuClassIn(appearance, {0, 1, 4, 5, 8, 9})) return 29755;
    if (KaishuuClassIn(appearance, {12, 13, 16})) return 29756;
    // Of the classes 0..16 this leaves 2, 3, 6, 7, 10, 11, 14 and 15, the ones with the mountain
    // bit.
    return 29757;
  }
  if (design >= 49 && design <= 58) {
    // The three castles come before the appearance test, so they get a picture even when the base
    // has no appearance class.
    if (IsNamedCastle(base, 44) || IsNamedCastle(base, 17)) return 29750;
    if (IsNamedCastle(base, 38)) return 29751;
    if (appearance == kaishuu_views::kNoAppearance) return kNoPicture;
    if (KaishuuClassIn(appearance, {0, 4, 8, 12, 16})) return 29749;
    if (KaishuuClassIn(appearance, {1, 5, 9, 13})) return 29750;
    return 29751;
  }
  return kNoPicture;
}

}  // namespace

KaishuuOverlay GetKaishuuOverlay(const CKyoten* base, std::int32_t category) {
  const std::int32_t design = DesignIndexAt(base, category);
  if (design < 0) return {};
  for (const FixedOverlay& row : kFixedOverlays)
    if (design >= row.first && design <= row.last) return {row.a, row.b};
  const std::int32_t appearance = GetKaishuuAppearance(base);
  if (design == 41)
    return IsOnKaishuuMountain(appearance) ? KaishuuOverlay{29753, 29789}
                                           : KaishuuOverlay{29752, 29788};
  const std::int32_t a = KaishuuShiftedOverlay(base, design, appearance);
  // The test must precede the addition: -1 + 36 would pass for picture 35. Design 17 with class 3
  // gives 29744 and 29780.
  return a == kNoPicture ? KaishuuOverlay{} : KaishuuOverlay{a, a + kSecondLayerOffset};
}

std::int32_t GetKaishuuSubPictureCount(const CKyoten* base, std::int32_t category) {
  const std::int32_t design = DesignIndexAt(base, category);
  if (category == 3) return design == 26 ? 1 : 0;
  if (category == 5) return design == 42 ? 1 : 0;
  if (category != 4 || base == nullptr) return 0;
  // Turrets: the first count with design 36, the second otherwise.
  const auto pick = [design](std::int32_t with36, std::int32_t other) {
    return design == 36 ? with36 : other;
  };
  // With keep design 6 the base index alone decides, and a base other than 17, 44 and 38 gets 0
  // whatever its class.
  if (DesignIndexAt(base, kKeepCategory) == kpic::kNamedKeepDesign) {
    if (base->GetIndex() == 17 || base->GetIndex() == 44) return pick(2, 7);
    if (base->GetIndex() == 38) return pick(1, 5);
    return 0;
  }
  const std::int32_t appearance = GetKaishuuAppearance(base);
  if (KaishuuClassIn(appearance, {0, 5, 10, 11})) return pick(0, 3);
  if (KaishuuClassIn(appearance, {1, 6, 7})) return pick(0, 2);
  if (KaishuuClassIn(appearance, {2, 3})) return pick(0, 1);
  if (KaishuuClassIn(appearance, {4, 9})) return pick(0, 4);
  // Class 8 gives 1 with design 36 and 5 with another one. Classes 12 and 14 are in none of the
  // lists and end at 0.
  if (KaishuuClassIn(appearance, {8, 13})) return pick(1, 5);
  if (KaishuuClassIn(appearance, {15})) return pick(1, 4);
  return 0;
}

std::int32_t GetKaishuuCastlePicture(const CKyoten* base) {
  const CKaishuuDesign* keep = base != nullptr ? base->GetDesign(kKeepCategory) : nullptr;
  // A non-null keep implies a non-null base, so the loop may read the index. Base 38 gets 29801; a
  // base that is not in the list falls through to its class picture.
  if (keep != nullptr && keep->GetIndex() == kpic::kNamedKeepDesign)
    for (const kpic::NamedCastle& castle : kpic::kNamedCastles)
      if (castle.base == base->GetIndex()) return castle.picture;
  const std::int32_t appearance = GetKaishuuAppearance(base);
  return appearance >= 0 &&
                 appearance < static_cast<std::int32_t>(kpic::kCastlePictureOfClass.size())
             ? kpic::kCastlePictureOfClass[static_cast<std::size_t>(appearance)]
             : kpic::kOtherCastlePicture;
}

std::int32_t GetKaishuuGroundPicture(const CKyoten* base) {
  // Appearance bit 1 is the mountain site.
  const std::int32_t appearance = GetKaishuuAppearance(base);
  return appearance != kaishuu_views::kNoAppearance && (appearance & 2) != 0 ? kpic::kMountainGround
                                                                             : kpic::kPlainGround;
}
