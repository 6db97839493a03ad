/*
 * Shows one trait on the page that the base class provides. BuildPage creates seven labels,
 * captions and values alike, and keeps them by slot index; FillPage later rewrites four of them
 * through the trait_label indices, which must therefore match the slot order. FillPage uses the
 * label pointers unchecked, so the page has to be built first.
 */
#include "game/screens/details/details_info_tokusei.h"

#include "game/resource/wrap_text.h"
#include "game/screens/details/details_info_bushou.h"
#include "game/screens/details/details_info_bushou_layout.h"
#include "game/screens/details/details_info_design_layout.h"
#include "game/screens/details/details_widgets.h"
#include "game/screens/label_tables.h"
#include "game/ui/controls/text_widget.h"
#include "game/world/officers/tokusei.h"

namespace {

namespace dd = design_details;

// The second special category has no caption of its own here and borrows the one of
// kSpecialCategory; other categories pass through unchanged.
const char* TraitPanelCategory(std::int32_t category) {
  return DetailsTraitTypeCaption(category == dd::kSecondSpecialCategory ? dd::kSpecialCategory
                                                                        : category);
}

}  // namespace

// remembered_tab_ here is this class's static, which hides the base's reference of the same name.
CDetailsInfoTokusei::CDetailsInfoTokusei(widget* parent, std::int32_t x, std::int32_t y,
                                         std::int32_t w, std::int32_t h, void* trait)
    : CDetailsInfoSinglePage(parent, x, y, w, h, trait, dd::kTraitPage, remembered_tab_) {}

// Gives null for an index outside 0 to 6, and also before BuildPage has run, since the array
// starts out null.
framed_text_widget* CDetailsInfoTokusei::GetLabel(std::int32_t index) const {
  return index >= 0 && index < kLabelCount ? labels_[std::size_t(index)] : nullptr;
}

void CDetailsInfoTokusei::BuildPage(widget& page) {
  for (const layout_rect& rect : dd::kTraitFrames)
    MakeDetailsFrame(&page, dd::AtOrigin(dd::kTraitOrigin, rect), dd::kTraitFrameImage);
  const auto& captions = label_tables::kDetailKindCaptions;
  for (std::int32_t i = 0; i < kLabelCount; ++i) {
    const dd::label_slot& slot = dd::kTraitLabelSlots[std::size_t(i)];
    // Slots beyond the end of the caption table are still created, with a blank caption.
    const char* caption = std::size_t(i) < captions.size() ? captions[std::size_t(i)].text : "";
    labels_[std::size_t(i)] = MakeDetailsText(
        &page, {{caption, slot.flags, slot.style}, dd::AtOrigin(dd::kTraitOrigin, slot.rect)});
  }
}

void CDetailsInfoTokusei::FillPage(void* record) {
  const auto* trait = static_cast<CTokusei*>(record);
  namespace tl = dd::trait_label;
  // A record that is not null can still be invalid. Blanking the four values keeps the previous
  // trait's texts from staying on the page.
  if (!IsValidRecord(trait)) {
    for (std::int32_t i : {tl::kName, tl::kCategory, tl::kTier, tl::kDescription})
      labels_[std::size_t(i)]->SetText("");
    return;
  }
  labels_[tl::kName]->SetText(trait->GetName());
  labels_[tl::kTier]->SetText(DetailsTierLetter(trait->GetTier()));
  labels_[tl::kCategory]->SetText(TraitPanelCategory(trait->GetCategory()));
  const char* description = trait->GetDescription();
  labels_[tl::kDescription]->SetText(WrapTextToScratch(description != nullptr ? description : "",
                                                       dd::kTraitDescriptionWidth,
                                                       bushou_details::kWrapSize));
}
