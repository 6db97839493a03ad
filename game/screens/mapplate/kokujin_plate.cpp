// The tribe plate.
#include "game/screens/mapplate/kokujin_plate.h"

#include <cstdio>
#include <cstring>

#include "game/resource/label_tables.h"
#include "game/screens/mapplate/map_plate_manager.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/elements/text_style.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/world_accessors.h"

namespace {

namespace tplate = kokujin_plate;
using KokujinEl = PlateElementType;

// Rows follow kokujin_plate::Element. The background's 188 pixels reach to the end of the support
// mark, 140 + 48; Refresh starts its width sum from this number.
constexpr PlateElementDesc kKokujinPlateLayout[tplate::kElementCount] = {
    {KokujinEl::kFrame, 30784, 0, 0, 188, 24},
    {KokujinEl::kFrame, 30813, -1, -1, 28, 28},
    {KokujinEl::kImage, map_plate::kNoImage, 2, 2, 20, 20},
    {KokujinEl::kText, map_plate::kNoImage, 24, 2, 70, 20, tplate::kCaptionStyle, 19},
    {KokujinEl::kText, map_plate::kNoImage, 93, 2, 40, 20, tplate::kTextStyle, 15},
    {KokujinEl::kImage, 29346, 140, 0, 48, 24},
};
constexpr CPoint kTribeSmallKindAt{2, 2};
constexpr CPoint kTribeDetailedKindAt{0, 2};
constexpr std::int32_t kTribePercentageWidth = 40;
constexpr std::int32_t kTribeMarkWidth = 48;

}  // namespace

std::int32_t TribeSupportFor(const CKokujin& tribe, const CSeiryoku* clan) {
  // Returning here keeps a null clan from matching a support entry whose own clan is null. In the
  // search below the first matching entry decides.
  if (clan == nullptr) return 0;
  for (std::int32_t i = 0; i < CKokujin::kSupportSlots; ++i) {
    const KokujinSupport entry = tribe.GetSupport(i);
    if (entry.seiryoku == clan) return entry.rate;
  }
  return 0;
}

CKokujinPlate::CKokujinPlate() {
  BuildPlateElements(kKokujinPlateLayout, elements_, slots_);
  // The caption's text does not change, so it is set once; Refresh just styles and shows it.
  static_cast<text_element*>(Element(tplate::kCaption))->SetText(GetUiText(tplate::kCaptionText));
}

CKokujinPlate::~CKokujinPlate() = default;

CKokujin* CKokujinPlate::Tribe() const {
  CMapObject* target = Target();
  return IsKokujinProper(target) ? static_cast<CKokujin*>(target) : nullptr;
}

const char* CKokujinPlate::PercentageText() const {
  return static_cast<const text_element*>(Element(tplate::kPercentage))->GetText();
}

void CKokujinPlate::Refresh(CMapPlateManager& manager) {
  // Cleared up front, so that KeepsAlpha answers false after any early return.
  keepMarkAlpha_ = false;
  const bool faded = ResetElements(manager);
  CKokujin* tribe = Tribe();
  if (tribe == nullptr) return;
  // The plate is drawn plain unless a command is active and this tribe is no candidate for it;
  // then picture, texts and mark are dimmed.
  const bool plain = !manager.IsCommandActive() || candidate;
  const bool detailed = Category() == tplate::kDetailed;
  // Category 24 is accepted by AcceptsCategory but leaves here, without a picture or a background.
  if (Category() != tplate::kSmall && !detailed) return;
  ShowImage(tplate::kKindPicture, TribeKindPicture(tribe));
  Place(tplate::kKindPicture, detailed ? kTribeDetailedKindAt : kTribeSmallKindAt);
  if (!faded)
    Element(tplate::kKindPicture)->SetColour(plain ? tplate::kPlainColour : tplate::kDimColour);
  std::int32_t width = 24;
  if (detailed) {
    CSeiryoku* player = GetPlayerSeiryoku();
    char text[16];
    std::snprintf(text, sizeof text, "%d%%", TribeSupportFor(*tribe, player));
    auto* percentage = static_cast<text_element*>(Element(tplate::kPercentage));
    // The text is replaced and the slot marked as changed just when the number differs from what
    // is shown.
    if (std::strcmp(percentage->GetText(), text) != 0) {
      percentage->SetText(text);
      Slots()[tplate::kPercentage].changed = true;
    }
    ApplyTextStyle(static_cast<text_element*>(Element(tplate::kCaption)),
                   plain ? tplate::kCaptionStyle : tplate::kDimTextStyle, true);
    ApplyTextStyle(percentage, plain ? tplate::kTextStyle : tplate::kDimTextStyle, true);
    Show(tplate::kCaption);
    Show(tplate::kPercentage);
    // The percentage's fixed 40 pixels are replaced by 9 per character. For "57%" that is 188 + 27
    // - 40 = 175, or 127 once the unused mark's 48 are taken off.
    width = 188 + 9 * std::int32_t(std::strlen(text)) - kTribePercentageWidth;
    if (tribe->IsOnMap() && IsValidRecord(player) && tribe->GetOwner() == player) {
      Show(tplate::kSupportMark);
      // True exactly when the mark is dimmed; KeepsAlpha then reports it, so that its alpha of 80
      // is kept.
      keepMarkAlpha_ = manager.IsCommandActive() && !candidate;
      Element(tplate::kSupportMark)->SetAlpha(plain ? tplate::kMarkAlpha : tplate::kDimMarkAlpha);
    } else {
      width -= kTribeMarkWidth;
    }
  }
  Show(tplate::kBackground);
  // Sized last, because the width is known only after the detailed part; the hover frame is 4
  // pixels larger both ways.
  Resize(tplate::kBackground, width, 24);
  if (manager.Host().HoveredObject() == tribe) {
    Show(tplate::kHoverFrame);
    Resize(tplate::kHoverFrame, width + 4, 28);
  }
}
