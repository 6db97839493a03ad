/*
 * Shows one design on a single page in two steps. BuildPage creates the frames, the labels and the
 * star gauge from layout tables, and FillPage then writes one design's values into them. FillPage
 * uses the pointers in labels_ and stars_ without checking them, so the page has to be built
 * first. The label indices in dd::label tie the two steps together: they must agree with the order
 * of the slot and caption tables.
 */
#include "game/screens/details/details_info_kaishuu.h"

#include <algorithm>

#include "game/resource/text_format.h"
#include "game/resource/wrap_text.h"
#include "game/screens/details/details_info_bushou_layout.h"
#include "game/screens/details/details_info_castle_layout.h"
#include "game/screens/details/details_info_design_layout.h"
#include "game/screens/details/details_widgets.h"
#include "game/screens/details/star_gauge_widget.h"
#include "game/screens/label_tables.h"
#include "game/ui/controls/text_widget.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace {

namespace dd = design_details;

// The name of the facility kind a design requires: its first link when that names a kind,
// else its second; "" when neither does.
const char* RequiredFacilityName(const CKaishuuDesign& design) {
  const CWorld* world = GetWorld();
  // Without a world the loop body never runs and the result is the empty name.
  for (std::int32_t link = 0; link < 2 && world != nullptr; ++link) {
    const std::int32_t kind = design.GetLinkedKind(link);
    // A negative link means no facility kind, so it is never looked up. The first link that gives
    // a valid record wins, and the second is then not read.
    const CShisetsu* facility = kind >= 0 ? world->GetShisetsu(kind) : nullptr;
    if (IsValidRecord(facility)) return facility->GetName();
  }
  return "";
}

}  // namespace

std::int32_t DesignSpaceStars(std::int32_t space) {
  // With 10 space per star, 34 gives 3 stars because the division drops the remainder; 70 gives 7,
  // cut to 5. A negative space such as -20 is raised to 0.
  return std::clamp(space / dd::kSpacePerStar, 0, dd::kStars);
}

// remembered_tab_ is static, so it is one value for all panels of this class and already exists
// while the base class is being constructed.
CDetailsInfoKaishuu::CDetailsInfoKaishuu(widget* parent, std::int32_t x, std::int32_t y,
                                         std::int32_t w, std::int32_t h, void* design)
    : CDetailsInfoSinglePage(parent, x, y, w, h, design, dd::kDesignPage, remembered_tab_) {}

framed_text_widget* CDetailsInfoKaishuu::GetLabel(std::int32_t index) const {
  // An index in range still yields null until BuildPage has run, since the array starts out
  // zeroed.
  return index >= 0 && index < kLabelCount ? labels_[std::size_t(index)] : nullptr;
}

void CDetailsInfoKaishuu::BuildPage(widget& page) {
  for (const dd::frame_slot& frame : dd::kDesignFrames)
    MakeDetailsFrame(&page, dd::AtOrigin(dd::kDesignOrigin, frame.rect), frame.image);
  // Slot i and caption i describe the same label, so both tables need at least kLabelCount entries
  // in the same order.
  for (std::int32_t i = 0; i < kLabelCount; ++i) {
    const dd::label_slot& slot = dd::kDesignLabelSlots[std::size_t(i)];
    const char* caption = label_tables::kDesignInfoCaptions[std::size_t(i)].text;
    labels_[std::size_t(i)] = MakeDetailsText(
        &page, {{caption, slot.flags, slot.style}, dd::AtOrigin(dd::kDesignOrigin, slot.rect)});
  }
  stars_ =
      new star_gauge_widget(&page, dd::AtOrigin(dd::kDesignOrigin, dd::kFirstStar), dd::kStarImage);
}

void CDetailsInfoKaishuu::FillPage(void* record) {
  // The record is dereferenced at once: callers must pass a design, not null.
  const CKaishuuDesign& design = *static_cast<CKaishuuDesign*>(record);
  labels_[dd::label::kName]->SetText(design.GetName());
  const char* description = design.GetDescription(0);
  labels_[dd::label::kDescription]->SetText(WrapTextToScratch(
      description != nullptr ? description : "", dd::kDescriptionWidth, bushou_details::kWrapSize));
  // The whole wrapped description sits in the first label; the labels after it are emptied so that
  // their build-time captions do not show beneath it.
  for (std::int32_t line = 1; line < dd::kDescriptionLines; ++line)
    labels_[std::size_t(dd::label::kDescription + line)]->SetText("");
  // Used as an index into the caption table, so a category outside it gives an empty text instead
  // of a read past the end.
  const std::int32_t category = design.GetCategory();
  labels_[dd::label::kCategory]->SetText(
      category >= 0 && category < std::int32_t(castle_details::kPartCaptions.size())
          ? castle_details::kPartCaptions[std::size_t(category)]
          : "");
  labels_[dd::label::kCost]->SetText(NumToText(design.GetGoldCost()));
  // The values stand on every second label from kCrops on: c = 0 writes kCrops, c = 1 writes
  // kCrops + 2. The labels in between are not touched here.
  for (std::int32_t c = 0; c < dd::kRequirements; ++c)
    labels_[std::size_t(dd::label::kCrops + 2 * c)]->SetText(NumToText(design.GetExtraValue(c)));
  const char* building = RequiredFacilityName(design);
  // RequiredFacilityName reports "none" as an empty string, so the first character is tested, not
  // the pointer.
  labels_[dd::label::kBuilding]->SetText(*building != '\0' ? building : dd::kNoBuilding);
  // The design's space is its cost in the base's renovation space.
  stars_->SetCount(DesignSpaceStars(design.GetCost()));
}
