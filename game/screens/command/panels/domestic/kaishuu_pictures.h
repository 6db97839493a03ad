// The pictures of a castle on the renovation pages: the castle itself by its appearance class
// (three castles with keep design 6 have pictures of their own) and the ground under it.
#pragma once

#include <array>
#include <cstdint>

class CKyoten;

namespace kaishuu_pictures {
// The keep design that gives three particular castles their own pictures.
inline constexpr std::int32_t kNamedKeepDesign = 6;
struct NamedCastle {
  std::int32_t base;
  std::int32_t picture;
};
inline constexpr std::array<NamedCastle, 3> kNamedCastles = {
    {{44, 29800}, {38, 29801}, {17, 29802}}};
// The castle picture of each appearance class 0..15; the others take kOtherCastlePicture.
inline constexpr std::array<std::int32_t, 16> kCastlePictureOfClass = {
    29803, 29809, 29806, 29813, 29804, 29810, 29807, 29814,
    29805, 29811, 29808, 29815, 29805, 29812, 29808, 29816};
inline constexpr std::int32_t kOtherCastlePicture = 29805;
inline constexpr std::int32_t kPlainGround = 29764;
inline constexpr std::int32_t kMountainGround = 29765;
}  // namespace kaishuu_pictures

// The two overlay pictures of a part's installed design over the castle picture (-1 none): the
// faint first layer and the glowing second one.
struct KaishuuOverlay {
  std::int32_t a = -1;
  std::int32_t b = -1;
};
KaishuuOverlay GetKaishuuOverlay(const CKyoten* base, std::int32_t category);
// How many sub-pictures the part's installed design adds over the castle (0..7).
std::int32_t GetKaishuuSubPictureCount(const CKyoten* base, std::int32_t category);

std::int32_t GetKaishuuCastlePicture(const CKyoten* base);
std::int32_t GetKaishuuGroundPicture(const CKyoten* base);
