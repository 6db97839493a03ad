#include "game/screens/command/panels/domestic/kaishuu_pictures.h"

#include "game/command/domestic/kaishuu_views.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kyoten.h"

namespace {
namespace kpic = kaishuu_pictures;

constexpr std::int32_t kKeepCategory = 0;
}  // namespace

std::int32_t GetKaishuuCastlePicture(const CKyoten* base) {
  const CKaishuuDesign* keep = base != nullptr ? base->GetDesign(kKeepCategory) : nullptr;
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
