/*
 * Shows one tribe: its texts, its boss and how its support is divided among clans. BuildPage
 * creates the widgets once and stores them in w_; FillPage then rewrites them for each tribe and
 * hides what the new one lacks, so nothing of the last tribe remains. The support part goes
 * through TribeSupportLegend, which turns the tribe's support slots into sorted legend rows, a
 * dominance flag and running sums. FillPage feeds the rows to the legend widgets and the sums to
 * the stacked bar, so both always show the same split.
 */
#include "game/screens/details/details_info_tribe.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/resource/get_msg.h"
#include "game/resource/wrap_text.h"
#include "game/screens/details/details_info_tribe_layout.h"
#include "game/screens/details/details_widgets.h"
#include "game/screens/details/stacked_bar_widget.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/columns/column_desc.h"
#include "game/world/columns/kokujin_columns.h"
#include "game/world/map/map_node.h"
#include "game/world/officers/bushou.h"
#include "game/world/tribes/kokujin.h"
#include "lib/owinsys/text/text_buffer_ring.h"

namespace {

namespace td = tribe_details;

// The cell function takes a non-const record, hence the cast. The column lookup is dereferenced
// unchecked, so the id must be an existing tribe column.
const char* TribeColumnText(std::int32_t id, const CKokujin& tribe) {
  return GetColumnCellText(*GetKokujinColumn(id), const_cast<CKokujin*>(&tribe));
}

frame_widget* MakeTribeFrame(widget& page, const layout_rect& rect) {
  auto* frame = new frame_widget(&page, bushou_details::kAreaFrameImage, rect.x, rect.y, rect.width,
                                 rect.height);
  frame->SetPassEventsToParent(true);
  return frame;
}

picture_widget* MakeTribePicture(widget& page, const layout_rect& rect, std::int32_t image) {
  picture_widget* picture = CreatePictureWidgetInRect(&page, rect, 0, true, image);
  picture->SetPassEventsToParent(true);
  return picture;
}

// Works on a copy, so one rectangle per legend part serves as the template for all rows; row 0
// gets it unchanged and row 2 lies two steps lower.
layout_rect LegendRect(layout_rect rect, std::int32_t row) {
  rect.y += td::kLegendStep * row;
  return rect;
}

// The button serves as a colour swatch: with one image for all three states it looks the same
// whichever state it is in.
void SetLegendColour(image_button& button, std::int32_t image) {
  button.SetStateImages(ButtonRecordStates(button_record{image, image, image}));
}

struct tribe_support_entry {
  std::int32_t share;
  CSeiryoku* clan;
};

}  // namespace

// A negative share means no figure. Its text is three characters wide, like that of a share below
// 100: 5 gives " 5%" and 42 gives "42%".
const char* TribeShareText(std::int32_t share) {
  if (share < 0) return " -%";
  return ScratchPrintf("%2d%%", static_cast<int>(share));
}

// Builds the rows from the largest share down, then one row for what the named clans leave over.
// If kWholeShare is 100, clans at 50 and 30 give rows of 50 and 30, an independence row of 20, and
// running sums of 50 and 80 that stay at 80.
tribe_legend TribeSupportLegend(const CKokujin& tribe) {
  std::vector<tribe_support_entry> entries;
  for (std::int32_t i = 0; i < CKokujin::kSupportSlots; ++i) {
    const KokujinSupport support = tribe.GetSupport(i);
    // A slot without a clan is dropped whatever its rate; its share ends up in the remainder.
    if (support.seiryoku != nullptr) entries.push_back({support.rate, support.seiryoku});
  }
  while (entries.size() < 2) entries.push_back({0, nullptr});
  // Largest share first; among equal shares the clans before the empty entries, then by clan.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const tribe_support_entry& a, const tribe_support_entry& b) {
                     if (a.share != b.share) return a.share > b.share;
                     if ((a.clan == nullptr) != (b.clan == nullptr)) return a.clan != nullptr;
                     // At this point both clans are null or both are set, so testing a alone
                     // protects both dereferences, and two empty entries compare as equal, as the
                     // sort requires.
                     return a.clan != nullptr && a.clan->GetIndex() < b.clan->GetIndex();
                   });

  tribe_legend legend;
  std::int32_t rows = 0;
  std::int32_t total = 0;
  std::int32_t topThree = 0;
  bool others = false;
  for (const tribe_support_entry& e : entries) {
    if (rows < td::kCrestRows) {
      // Empty entries sort behind clans of equal share, so the first one ends the named rows. A
      // tribe without supporters stops here at once and gets a single independence row holding the
      // whole share.
      if (e.clan == nullptr) break;
      total += e.share;
      topThree += e.share;
      // The flag below is assigned again for each named row, so a second clan clears it even with
      // a share of 0.
      legend.rows[std::size_t(rows)] = {true, e.clan, "", e.share};
      // Only a clan that supports the tribe alone dominates it.
      legend.dominated = rows == 0 && e.share >= td::kDominanceShare;
      ++rows;
    } else {
      // Past the crest rows a clan counts only with a positive share; the list is sorted, so the
      // first one without ends the search.
      if (e.share <= 0) break;
      total += e.share;
      others = true;
    }
  }
  // Measured from the named rows alone, not from total, so the leftover row also covers the clans
  // that got no row of their own.
  const std::int32_t rest = td::kWholeShare - topThree;
  if (total < td::kWholeShare)
    legend.rows[std::size_t(rows)] = {true, nullptr, td::kIndependence, rest};
  // Written after the independence row, so when both fall on the last row this one stays, and its
  // share then includes the independent part.
  if (others) legend.rows[td::kLegendRows - 1] = {true, nullptr, td::kOther, rest};
  std::int32_t sum = 0;
  for (std::size_t r = 0; r < legend.thresholds.size(); ++r) {
    // Rows without a clan add nothing, so the sum stays level there and the leftover is the
    // stretch of the bar up to its maximum.
    if (legend.rows[r].clan != nullptr) sum += legend.rows[r].share;
    legend.thresholds[r] = sum;
  }
  return legend;
}

CDetailsInfoKokujin::CDetailsInfoKokujin(widget* parent, std::int32_t x, std::int32_t y,
                                         std::int32_t w, std::int32_t h, void* tribe)
    : CDetailsInfoSinglePage(parent, x, y, w, h, tribe, td::kPage, remembered_tab_) {}

void CDetailsInfoKokujin::BuildPage(widget& page) {
  MakeDetailsRow(&page, td::kSupportRow);
  for (const layout_rect& rect : td::kInfoFrames) MakeTribeFrame(page, rect);
  for (const layout_rect& rect : td::kBossAbilityFrames) MakeTribeFrame(page, rect);
  for (std::int32_t r = 0; r < kLegendRows; ++r) {
    legend_widgets& row = w_.legend[std::size_t(r)];
    row.nameFrame = MakeTribeFrame(page, LegendRect(td::kLegendNameFrame, r));
    row.shareFrame = MakeTribeFrame(page, LegendRect(td::kLegendShareFrame, r));
    const std::int32_t colour = td::kRowColours[std::size_t(r)];
    row.colour =
        CreateImageButton3(&page, {colour, colour, colour}, LegendRect(td::kLegendColour, r));
    row.colour->SetPassEventsToParent(true);
  }
  w_.bar = new stacked_bar_widget(&page, td::kBar, td::kBarRange);
  for (std::int32_t s = 0; s < stacked_bar_widget::kSegmentCount; ++s) {
    const std::int32_t image = td::kSegmentImages[std::size_t(s)];
    w_.bar->SetSegmentImages(s, image, image, image);
  }
  w_.typeIcon = MakeTribePicture(page, td::kTypeIcon, -1);
  w_.bossFace =
      new styled_picture_widget(&page, -1, td::kBossFace.x, td::kBossFace.y, td::kBossFaceStyle);
  w_.bossFace->SetPassEventsToParent(true);
  // Only the first kCrestRows rows get a crest; FillPage skips the crest step for a row whose
  // pointer is null.
  for (std::int32_t r = 0; r < td::kCrestRows; ++r)
    w_.legend[std::size_t(r)].crest = MakeTribePicture(page, LegendRect(td::kLegendCrest, r), -1);
  w_.dominance = MakeTribePicture(page, td::kDominanceMark, td::kDominanceImage);
  w_.name = MakeDetailsText(&page, td::kName);
  w_.country = MakeDetailsText(&page, td::kCountry);
  w_.node = MakeDetailsText(&page, td::kNode);
  MakeDetailsText(&page, td::kBossCaption);
  w_.boss = MakeDetailsText(&page, td::kBoss);
  MakeDetailsText(&page, td::kSoldiersCaption);
  w_.soldiers = MakeDetailsText(&page, td::kSoldiers);
  MakeDetailsText(&page, td::kAbilityCaption);
  w_.ability = MakeDetailsText(&page, td::kAbility);
  for (std::int32_t i = 0; i < kBossAbilities; ++i) {
    MakeDetailsText(&page, td::kBossAbilityCaptions[std::size_t(i)]);
    w_.bossAbilities[std::size_t(i)] =
        MakeDetailsText(&page, td::kBossAbilityValues[std::size_t(i)]);
  }
  for (std::size_t i = 0; i < w_.descriptions.size(); ++i)
    w_.descriptions[i] = MakeDetailsText(&page, td::kDescriptions[i]);
  for (std::int32_t r = 0; r < kLegendRows; ++r) {
    // Copies of the shared records, because each row shifts the rectangle and the last one also
    // changes the text.
    bushou_details::text_record name = td::kLegendName;
    bushou_details::text_record share = td::kLegendShare;
    name.rect = LegendRect(name.rect, r);
    share.rect = LegendRect(share.rect, r);
    if (r == kLegendRows - 1) name.label.text = td::kOther;
    w_.legend[std::size_t(r)].name = MakeDetailsText(&page, name);
    w_.legend[std::size_t(r)].share = MakeDetailsText(&page, share);
  }
  for (const layout_rect& rect : td::kDividers)
    MakeDetailsDivider(&page, rect, bushou_details::kHorizontalDivider);
  MakeDetailsDivider(&page, td::kVerticalDivider, bushou_details::kVerticalDivider);
}

void CDetailsInfoKokujin::FillPage(void* record) {
  // SetRecord returns on a null record before it calls FillPage, so the dereference needs no check
  // of its own.
  const CKokujin& tribe = *static_cast<CKokujin*>(record);
  w_.name->SetText(TribeColumnText(td::column::kTribe, tribe));
  w_.country->SetText(ScratchPrintf("%s", TribeColumnText(td::column::kCountry, tribe)));
  w_.node->SetText(GetElementNodeName(tribe.GetNode()));
  w_.boss->SetText(TribeColumnText(td::column::kBoss, tribe));
  w_.soldiers->SetText(TribeColumnText(td::column::kSoldiers, tribe));
  w_.ability->SetText(TribeColumnText(td::column::kAbility, tribe));

  const std::int32_t type = tribe.GetKind();
  std::string wrapped;
  // Each kind owns two consecutive messages: kind 3 reads kFirstTypeMessage + 6 and + 7. Only the
  // first is wrapped and visible; the widget of the second is kept hidden.
  WrapText(GetMsg(td::kFirstTypeMessage + 2 * type), wrapped, td::kDescriptionWidth,
           bushou_details::kWrapSize);
  w_.descriptions[0]->SetText(wrapped);
  w_.descriptions[1]->SetText(GetMsg(td::kFirstTypeMessage + 2 * type + 1));
  w_.descriptions[1]->SetHidden(true);
  const std::int32_t icon = tribe.GetStatusTextId(0);
  w_.typeIcon->SetHidden(icon == -1);
  if (icon != -1) w_.typeIcon->SetImage(icon);

  // The boss: his face and abilities, nothing of the last tribe's boss without one.
  CBushou* boss = tribe.GetHead();
  // Every call on boss below depends on this flag. Without a valid boss the face becomes -1, the
  // same value that hides the picture when a boss has no image.
  const bool hasBoss = IsValidRecord(boss);
  const std::int32_t face = hasBoss ? boss->GetKaoPictureId(td::kBossFaceSize) : -1;
  w_.bossFace->SetHidden(face == -1);
  if (face != -1) w_.bossFace->SetImage(face);
  // Relies on the ability columns being numbered without gaps from kLea, in the order of the
  // captions.
  for (std::int32_t i = 0; i < kBossAbilities; ++i)
    w_.bossAbilities[std::size_t(i)]->SetText(
        hasBoss ? GetColumnCellText(*GetBushouColumn(bushou_details::column::kLea + i), boss) : "");

  const tribe_legend legend = TribeSupportLegend(tribe);
  for (std::int32_t r = 0; r < kLegendRows; ++r) {
    const legend_widgets& row = w_.legend[std::size_t(r)];
    const tribe_legend_row& shown = legend.rows[std::size_t(r)];
    const char* name = shown.clan != nullptr ? shown.clan->GetName() : shown.label;
    row.name->SetText(shown.shown ? ScratchPrintf("%s", name) : "");
    row.share->SetText(shown.shown ? TribeShareText(shown.share) : "");
    for (widget* w : {static_cast<widget*>(row.colour), static_cast<widget*>(row.nameFrame),
                      static_cast<widget*>(row.shareFrame)})
      w->SetHidden(!shown.shown);
    // Only a visible row without a clan takes the rest colour. The others are set back to their
    // own, since the previous tribe may have left the rest colour on them.
    SetLegendColour(*row.colour, shown.clan != nullptr || !shown.shown
                                     ? td::kRowColours[std::size_t(r)]
                                     : td::kRestColour);
    // Skips the remainder of the loop body, so a step meant for every row has to go above this
    // line.
    if (row.crest == nullptr) continue;
    const std::int32_t crest = shown.clan != nullptr ? shown.clan->GetKamonPictureId(0) : -1;
    row.crest->SetHidden(crest == -1);
    if (crest != -1) row.crest->SetImage(crest);
  }
  w_.dominance->SetHidden(!legend.dominated);
  // The thresholds are cumulative, not single shares, and use the scale set by the maximum below;
  // the redraw comes last, once all values are in place.
  for (std::int32_t t = 0; t < stacked_bar_widget::kThresholdCount; ++t)
    w_.bar->SetThreshold(t, legend.thresholds[std::size_t(t)]);
  w_.bar->SetMaximum(td::kWholeShare);
  w_.bar->Redraw();
}
