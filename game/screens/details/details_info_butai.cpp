/*
 * Shows one unit in a tabbed panel with a Basic page, a Tactic page and a single officer page that
 * the officer tabs share. Create makes the widgets once; after that SetRecord stores a unit, shows
 * the page that remembered_tab_ calls for and refreshes that page alone. Changing the tab updates
 * remembered_tab_ and submits the stored record again, so a page is filled when it comes into
 * view. The widgets are reused from unit to unit, which is why each refresh also has to clear or
 * hide what an empty officer slot leaves behind.
 */
#include "game/screens/details/details_info_butai.h"

#include <algorithm>
#include <string>

#include "game/army/butai.h"
#include "game/army/combat_formulas.h"
#include "game/resource/text_format.h"
#include "game/resource/wrap_text.h"
#include "game/screens/details/details_info_butai_layout.h"
#include "game/screens/details/details_widgets.h"
#include "game/screens/details/star_gauge_widget.h"
#include "game/screens/label_tables.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/tab_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/lists/list_cell_elements.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/columns/butai_columns.h"
#include "game/world/columns/seisaku_senpou_columns.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/tactics/senpou.h"

namespace {

namespace ud = butai_details;
namespace bd = bushou_details;

// The id must name an existing column, because the lookup's result is dereferenced at once. The
// unit is taken as non-const since its address goes to the column code as a plain pointer.
const char* UnitColumnText(std::int32_t id, CButai& unit) {
  return GetColumnCellText(*GetButaiColumn(id), &unit);
}

const char* UnitTacticText(std::int32_t id, CSenpou& tactic) {
  return GetColumnCellText(*GetSenpouColumn(id), &tactic);
}

// A null text is wrapped as an empty one. Callers hand the result straight to SetText and do not
// keep the pointer.
const char* UnitWrapped(const char* text, std::int32_t width) {
  return WrapTextToScratch(text != nullptr ? text : "", width, bd::kWrapSize);
}

// Starts with image -1, the value ShowUnitPicture treats as no picture, and passes its events on
// so that the page beneath still gets them.
picture_widget* MakeUnitPicture(widget* page, const layout_rect& rect) {
  picture_widget* picture = CreatePictureWidgetInRect(page, rect, 0, true, -1);
  picture->SetPassEventsToParent(true);
  return picture;
}

// -1 hides the picture and is not handed to SetImage; the widget keeps its former image, which
// stays out of sight until a real one is set.
void ShowUnitPicture(picture_widget& picture, std::int32_t image) {
  picture.SetHidden(image == -1);
  if (image != -1) picture.SetImage(image);
}

// Each page calls this for a heading of its own, so refreshing one page's heading leaves the
// others as they were.
CDetailsInfoUnit::heading_widgets MakeUnitHeading(widget* page) {
  CDetailsInfoUnit::heading_widgets h;
  h.crest = MakeUnitPicture(page, ud::kCrest);
  for (std::size_t i = 0; i < h.texts.size(); ++i)
    h.texts[i] = MakeDetailsText(page, ud::kHeadings[i]);
  return h;
}

// Text i shows column kHeadingColumns[i] at the place kHeadings[i], so the two tables have to keep
// the same order.
void RefreshUnitHeading(const CDetailsInfoUnit::heading_widgets& h, CButai& unit) {
  for (std::size_t i = 0; i < h.texts.size(); ++i)
    h.texts[i]->SetText(UnitColumnText(ud::kHeadingColumns[i], unit));
  // The crest comes from the officer in slot 0, not from the unit. Without a valid record there,
  // -1 hides it.
  const CBushou* leader = unit.GetBushouAt(0);
  ShowUnitPicture(*h.crest, IsValidRecord(leader) ? leader->GetClanCrestPictureId() : -1);
}

// Leaves out invalid records, so a position in the group is not a slot number, and the group can
// be empty.
BushouGroup UnitOfficerGroup(const CButai& unit) {
  BushouGroup officers;
  for (const CBushou* officer : unit.Officers())
    if (IsValidRecord(officer)) officers.push_back(officer);
  return officers;
}

// Turns an invalid record into null, so callers need a single null test to recognise an empty
// slot.
CBushou* UnitOfficerInSlot(const CButai& unit, std::int32_t slot) {
  CBushou* officer = unit.GetBushouAt(slot);
  return IsValidRecord(officer) ? officer : nullptr;
}

}  // namespace

CDetailsInfoUnit::CDetailsInfoUnit(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w,
                                   std::int32_t h, void* unit)
    : CDetailsInfoBase(parent, x, y, w, h, unit) {}

// A tab out of range is ignored, not clamped: -1 leaves the earlier choice in place.
void CDetailsInfoUnit::SetRememberedTab(std::int32_t tab) {
  if (tab >= kBasic && tab < kTabCount) remembered_tab_ = tab;
}

void CDetailsInfoUnit::Initialize() {
  Create();
  CDetailsInfoBase::Initialize();
}

void CDetailsInfoUnit::Create() {
  // Existing tabs mean the panel is already built; without this return a second call would make
  // another set of widgets.
  if (GetTabs() != nullptr) return;
  auto* control = new tab_widget(this, 0, 0, width, height, 1);
  for (widget*& page : pages_)
    page = new frame_widget(control, ud::kPageImage, ud::kPageRect.x, ud::kPageRect.y,
                            ud::kPageRect.width, ud::kPageRect.height);
  // The three officer tabs show the one officer page.
  for (std::size_t t = 0; t < ud::kTabs.size(); ++t)
    AddStandardTab(*control, pages_[std::min<std::size_t>(t, kLeader)], ud::kTabs[t].caption,
                   ud::kTabs[t].width, ud::kTabHeight);
  // The pages exist by now, as they must: the builders take them from pages_ as parents for their
  // widgets.
  SetTabs(control);
  Build();
  // Selected before the callback is registered, so restoring the tab does not run OnTabChanged
  // during construction.
  control->SelectTab(remembered_tab_);
  // The lambda captures nothing and gets the panel back through the user pointer, so the pointer
  // registered here must be a CDetailsInfoUnit.
  control->SetOnTabChanged(
      [](void* user, widget*) { static_cast<CDetailsInfoUnit*>(user)->OnTabChanged(); }, this);
  CDetailsInfoBase::Create();
}

// The tab is remembered first, because SetRecord picks the page from remembered_tab_ and does not
// ask the tab control.
void CDetailsInfoUnit::OnTabChanged() {
  SetRememberedTab(GetTabs()->GetCurSel());
  SetSubject(GetRecord());
}

widget* CDetailsInfoUnit::GetPage(std::int32_t index) const {
  return index >= 0 && index < kPageCount ? pages_[std::size_t(index)] : nullptr;
}

bool CDetailsInfoUnit::OnOfficerTab() const { return remembered_tab_ >= kLeader; }

// The slot is the tab's distance from kLeader: kLeader itself gives slot 0, the next tab slot 1.
// The result is null without a unit, on the other tabs and for an empty slot.
CBushou* CDetailsInfoUnit::GetPageOfficer() const {
  const CButai* unit = GetUnit();
  return unit != nullptr && OnOfficerTab() ? UnitOfficerInSlot(*unit, remembered_tab_ - kLeader)
                                           : nullptr;
}

// The pointer is cast unseen, so it must point to a CButai. Null hides the panel and returns
// before anything is stored or refreshed.
void CDetailsInfoUnit::SetRecord(void* record) {
  // Until the tabs and every page exist there is nothing to fill, so an early call leaves no
  // trace, not even a stored record.
  if (GetTabs() == nullptr || std::count(pages_.begin(), pages_.end(), nullptr) != 0) return;
  auto* unit = static_cast<CButai*>(record);
  if (unit == nullptr) {
    SetHidden(true);
    return;
  }
  // Stored before the refresh, because GetPageOfficer asks GetUnit for the unit and not this
  // parameter.
  StoreRecord(unit);
  SetHidden(false);
  // Tabs beyond kLeader fall back to kLeader's page; which officer it shows is settled separately
  // by GetPageOfficer.
  ShowOnlyDetailsPage(pages_, std::min<std::int32_t>(remembered_tab_, kLeader));
  if (remembered_tab_ == kBasic)
    RefreshBasic(*unit);
  else if (remembered_tab_ == kTactic)
    RefreshTactic(*unit);
  else
    RefreshOfficer(*unit, GetPageOfficer());
}

void CDetailsInfoUnit::BuildContents() {
  BuildBasic(pages_[kBasic]);
  BuildTactic(pages_[kTactic]);
  BuildOfficer(pages_[kLeader]);
}

// ---- the Basic page ------------------------------------------------------------------------

void CDetailsInfoUnit::BuildBasic(widget* page) {
  basic_widgets& b = basic_;
  b.leader = MakeDetailsRow(page, ud::kLeaderRow);
  // The row is not kept because no refresh touches it: the target's text and crest are separate
  // widgets. The gear and tactic rows below work the same way.
  MakeDetailsRow(page, ud::kTargetRow);
  b.soldiers = MakeDetailsRow(page, ud::kSoldiersRow);
  for (std::size_t j = 0; j < b.abilities.size(); ++j)
    b.abilities[j] = MakeDetailsRow(page, ud::kAbilityRows[j]);
  b.prisoner = MakeDetailsRow(page, ud::kPrisonerRow);
  b.provisions = MakeDetailsRow(page, ud::kProvisionsRow);
  MakeDetailsRow(page, ud::kGearRow);
  MakeDetailsRow(page, ud::kTacticRow);
  MakeDetailsFrame(page, ud::kTacticFrame, bd::kAreaFrameImage);
  b.heading = MakeUnitHeading(page);
  for (std::size_t k = 0; k < b.faces.size(); ++k) {
    b.faces[k] =
        new styled_picture_widget(page, -1, ud::kFaces[k].x, ud::kFaces[k].y, ud::kFaceStyle);
    b.faces[k]->SetPassEventsToParent(true);
  }
  b.targetCrest = MakeUnitPicture(page, ud::kTargetCrest);
  for (std::size_t g = 0; g < b.gear.size(); ++g)
    b.gear[g] = MakeUnitPicture(page, ud::kGearIcons[g]);
  for (std::size_t k = 0; k < ud::kOfficerSlots; ++k) {
    b.slotCaptions[k] = MakeDetailsText(page, ud::kSlotCaptions[k]);
    b.names[k] = MakeDetailsText(page, ud::kSlotNames[k]);
  }
  b.target = MakeDetailsText(page, ud::kTargetText);
  for (std::size_t k = 0; k < ud::kOfficerSlots; ++k) {
    b.tactics[k] = MakeDetailsText(page, ud::kTacticNames[k]);
    b.explanations[k] = MakeDetailsText(page, ud::kTacticExplanations[k]);
  }
  MakeDetailsDivider(page, ud::kHeadingDivider, bd::kHorizontalDivider);
  for (const layout_rect& rect : ud::kBasicDividers)
    MakeDetailsDivider(page, rect, bd::kHorizontalDivider);
  MakeDetailsDivider(page, ud::kBasicVerticalDivider, bd::kVerticalDivider);
}

void CDetailsInfoUnit::RefreshBasic(CButai& unit) {
  const basic_widgets& b = basic_;
  RefreshUnitHeading(b.heading, unit);
  b.target->SetText(UnitColumnText(ud::column::kTarget, unit));
  ShowUnitPicture(*b.targetCrest, UnitTargetCrest(unit));
  b.leader->SetValueText(UnitColumnText(ud::column::kOfficer, unit));

  std::int32_t exact = 0;
  // exact comes back as a second result; zero means the number is an estimate and gets the
  // estimate style.
  const std::int32_t soldiers = GetDisplayedSoldiers(&unit, &exact);
  b.soldiers->SetValueText(NumToText(soldiers));
  b.soldiers->SetValueStyle(exact != 0 ? ud::kStylePlain : ud::kStyleEstimate);

  // Each ability: the best of the unit's officers, marked when the unit's own value is lower.
  const BushouGroup officers = UnitOfficerGroup(unit);
  for (std::int32_t j = 0; j < std::int32_t(b.abilities.size()); ++j) {
    const std::int32_t best = SelectBestBushou(officers, j, {});
    // Read as a number, not as cell text, for the comparison below. The unit's ability columns
    // must follow kLea in the same order as the ability indices given to SelectBestBushou.
    const std::int32_t own = GetButaiColumn(ud::column::kLea + j)->value_getter(&unit);
    b.abilities[std::size_t(j)]->SetValueText(NumToText(best));
    // With a best of 90 and an own value of 75 the row shows 90 in the marked style; with 90 and
    // 90 it stays plain.
    b.abilities[std::size_t(j)]->SetValueStyle(own < best ? ud::kStyleAbilityAbove
                                                          : ud::kStylePlain);
  }
  b.prisoner->SetValueText(UnitColumnText(ud::column::kPrisoner, unit));
  b.provisions->SetValueText(UnitColumnText(ud::column::kProvisions, unit));
  // Both conditions are needed: a unit of the player's clan stays plain even with the flag set.
  // Only the style depends on this, not the text.
  const bool concealed = !unit.IsPlayerClan() && unit.HasFlags(ud::kConcealedFlag);
  b.provisions->SetValueStyle(concealed ? ud::kStyleEstimate : ud::kStylePlain);

  for (std::int32_t k = 0; k < kOfficerSlots; ++k) {
    const auto slot = std::size_t(k);
    CBushou* officer = UnitOfficerInSlot(unit, k);
    const bool present = officer != nullptr;
    b.faces[slot]->SetHidden(!present);
    b.slotCaptions[slot]->SetHidden(!present);
    // The widgets still hold the previous unit's officer, so an empty slot has its texts wiped;
    // the face is merely hidden and keeps its old image.
    if (!present) {
      b.tactics[slot]->SetText("");
      b.explanations[slot]->SetText("");
      b.names[slot]->SetText("");
      continue;
    }
    b.faces[slot]->SetImage(officer->GetKaoPictureId(ud::kFaceSize));
    // The name comes from the unit's table, where the slots' columns must follow kTactic1 in
    // order, while the explanation below comes from the officer's own first tactic.
    b.tactics[slot]->SetText(UnitColumnText(ud::column::kTactic1 + k, unit));
    CSenpou* tactic = officer->GetFirstSenpou();
    b.explanations[slot]->SetText(
        tactic != nullptr ? UnitWrapped(UnitTacticText(bd::tactic_column::kExplanation, *tactic),
                                        ud::kBasicExplanationWidth)
                          : "");
    b.names[slot]->SetText(officer->GetNameTwoLines());
  }
  // Gear the unit lacks is not hidden but gets its "without" image. Entry g of kGear belongs to
  // icon g of kGearIcons.
  for (std::size_t g = 0; g < b.gear.size(); ++g)
    b.gear[g]->SetImage(unit.HasFlags(ud::kGear[g].flag) ? ud::kGear[g].with
                                                         : ud::kGear[g].without);
}

// ---- the Tactic page -----------------------------------------------------------------------

void CDetailsInfoUnit::BuildTactic(widget* page) {
  tactic_widgets& t = tactic_;
  for (std::int32_t k = 0; k < kOfficerSlots; ++k) {
    // The layout constants describe slot 0. Each slot moves its own copies down by this much, so
    // slot 2 lies two steps below.
    const std::int32_t dy = ud::kTacticStep * k;
    tactic_row& row = t.rows[std::size_t(k)];
    info_row_layout type = ud::kTypeRow;
    info_row_layout command = ud::kCommandRow;
    type.y += dy;
    command.y += dy;
    type.captionText = label_tables::kDetailPanelCaptions[0];
    command.captionText = label_tables::kDetailPanelCaptions[1];
    row.type = MakeDetailsRow(page, type);
    row.command = MakeDetailsRow(page, command);
    layout_rect frame = ud::kExplanationFrame;
    frame.y += dy;
    MakeDetailsFrame(page, frame, bd::kAreaFrameImage);
  }
  t.heading = MakeUnitHeading(page);
  for (std::int32_t k = 0; k < kOfficerSlots; ++k) {
    const std::int32_t dy = ud::kTacticStep * k;
    tactic_row& row = t.rows[std::size_t(k)];
    bd::text_record name = ud::kTacticPageName;
    bd::text_record caption = ud::kExplanationCaption;
    bd::text_record explanation = ud::kExplanation;
    name.rect.y += dy;
    caption.rect.y += dy;
    explanation.rect.y += dy;
    row.name = MakeDetailsText(page, name);
    MakeDetailsText(page, caption);
    row.explanation = MakeDetailsText(page, explanation);
    layout_rect stars = ud::kStars;
    stars.y += dy;
    row.stars = new star_gauge_widget(page, stars, ud::kStarImage);
  }
  for (const layout_rect& rect : ud::kTacticDividers)
    MakeDetailsDivider(page, rect, bd::kHorizontalDivider);
}

void CDetailsInfoUnit::RefreshTactic(CButai& unit) {
  RefreshUnitHeading(tactic_.heading, unit);
  for (std::int32_t k = 0; k < kOfficerSlots; ++k) {
    const tactic_row& row = tactic_.rows[std::size_t(k)];
    const CBushou* officer = UnitOfficerInSlot(unit, k);
    // An empty slot and an officer without a tactic both end as null and are cleared alike below.
    CSenpou* tactic = officer != nullptr ? officer->GetFirstSenpou() : nullptr;
    row.command->SetValueText("");
    if (tactic == nullptr) {
      row.name->SetText("");
      row.type->SetValueText("");
      row.explanation->SetText("");
      row.stars->SetCount(0);
      continue;
    }
    row.name->SetText(UnitTacticText(bd::tactic_column::kTactic, *tactic));
    row.type->SetValueText(UnitTacticText(bd::tactic_column::kType, *tactic));
    // Integer division drops the remainder: a cost one short of twice kLevelPerStar still gives
    // one star.
    row.stars->SetCount(tactic->GetCost() / ud::kLevelPerStar);
    row.explanation->SetText(UnitWrapped(UnitTacticText(bd::tactic_column::kExplanation, *tactic),
                                         ud::kTacticExplanationWidth));
  }
}

// ---- the officer page ----------------------------------------------------------------------

void CDetailsInfoUnit::BuildOfficer(widget* page) {
  officer_widgets& o = officer_;
  for (std::size_t i = 0; i < o.abilities.size(); ++i)
    o.abilities[i] = MakeDetailsRow(page, ud::kOfficerAbilityRows[i]);
  // The callbacks capture this, so the buttons must not call them after the panel is gone. k is
  // the button index that OnItemEnter and OnItemLeave expect.
  BuildOfficerTraitGrid(
      page, o, [this](std::int32_t k) { OnItemEnter(k); },
      [this](std::int32_t k) { OnItemLeave(k); });
  o.heading = MakeUnitHeading(page);
  MakeDetailsDivider(page, ud::kOfficerDivider, bd::kHorizontalDivider);
}

void CDetailsInfoUnit::RefreshOfficer(CButai& unit, CBushou* officer) {
  const officer_widgets& o = officer_;
  // Called before the null test, so that the trait grid is updated for an empty slot as well.
  ShowOfficerTraits(o, officer);
  if (officer == nullptr) {
    for (framed_text_widget* text : o.heading.texts) text->SetText("");
    for (CInfoRowWidget* row : o.abilities) row->SetValueText("");
    o.heading.crest->SetHidden(true);
    return;
  }
  // Unlike on the other pages, the first two texts describe the officer himself; province and
  // affiliation still come from the unit.
  o.heading.texts[0]->SetText(GetColumnCellText(*GetBushouColumn(bd::column::kOfficer), officer));
  const CSeiryoku* clan = officer->GetSeiryoku();
  o.heading.texts[1]->SetText(clan != nullptr ? clan->GetName() : "");
  o.heading.texts[2]->SetText(UnitColumnText(ud::column::kProvince, unit));
  o.heading.texts[3]->SetText(UnitColumnText(ud::column::kAffiliation, unit));
  // Matched to kOfficerAbilityRows by position. The list has four values, so o.abilities must not
  // grow without another one here.
  const std::int32_t abilities[] = {officer->GetTousotsu(), officer->GetBuyuu(),
                                    officer->GetChiryaku(), officer->GetSeiji()};
  for (std::size_t i = 0; i < o.abilities.size(); ++i)
    o.abilities[i]->SetValueText(NumToText(abilities[i]));
  ShowUnitPicture(*o.heading.crest, officer->GetClanCrestPictureId());
}

void* CDetailsInfoUnit::GetItem(std::int32_t index) const {
  return index >= 0 && index < kItemCount ? officer_.buttons[std::size_t(index)] : nullptr;
}

bool CDetailsInfoUnit::AnyItemShown() const {
  return std::any_of(officer_.buttons.begin(), officer_.buttons.end(),
                     [](const image_button* b) { return IsDetailsButtonLive(b); });
}

// The buttons keep their state while another page is open, so the tab has to be tested as well.
bool CDetailsInfoUnit::HasItems() const { return OnOfficerTab() && AnyItemShown(); }

// Tries slot 0, then the title, then the post. Slot 0 stands for the whole ordinary grid, which
// relies on ordinary traits filling it from the front.
image_button* CDetailsInfoUnit::FirstShownItem() const {
  for (std::size_t i :
       {std::size_t(0), std::size_t(bd::kTitleButton), std::size_t(bd::kPostButton)})
    if (IsDetailsButtonLive(officer_.buttons[i])) return officer_.buttons[i];
  return nullptr;
}

// Does nothing off the officer tabs, where GetPageOfficer would give null.
void CDetailsInfoUnit::OnItemEnter(std::int32_t index) {
  if (OnOfficerTab()) DescribeOfficerTrait(officer_, GetPageOfficer(), index);
}

void CDetailsInfoUnit::OnItemLeave(std::int32_t index) {
  if (index < kItemCount) ClearOfficerTraitDetails(officer_);
}
