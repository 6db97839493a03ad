/*
 * Builds the widgets of an officer's four detail pages once, then fills one page at a time from
 * the officer's record. Create makes the tabs and the page contents, and SetRecord picks the page
 * to fill from the shared remembered_page_. A tab change stores the new page first and then
 * submits the same record again, so the newly visible page gets filled. Free functions work out
 * which trait belongs to which button and how the loyalty factors are ordered and summed, and the
 * Refresh methods only put those results into widgets. Widgets that a page leaves out stay null,
 * and the refresh code uses those nulls to know what to skip.
 */
#include "game/screens/details/details_info_bushou.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/resource/get_msg.h"
#include "game/resource/text_format.h"
#include "game/screens/data_list_dlg.h"
#include "game/screens/details/details_info_bushou_layout.h"
#include "game/screens/details/details_widgets.h"
#include "game/screens/details/pip_row_widget.h"
#include "game/screens/label_tables.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/gauge_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/tab_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/columns/seisaku_senpou_columns.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_relations.h"
#include "game/world/officers/tokusei.h"
#include "game/world/tactics/senpou.h"
#include "game/world/world_accessors.h"

namespace {

namespace bd = bushou_details;

// The data list's link the Basic page's button follows: the officer's treasures.
constexpr std::int32_t kOfficerTreasureLink = 3;

// The column is dereferenced without a test, so the id must name a column that GetBushouColumn can
// find.
const char* DetailsOfficerText(std::int32_t id, CBushou& officer) {
  return GetColumnCellText(*GetBushouColumn(id), &officer);
}

// Does for tactics what DetailsOfficerText does for officers, with the same demand that the column
// exists.
const char* DetailsTacticText(std::int32_t id, CSenpou& tactic) {
  return GetColumnCellText(*GetSenpouColumn(id), &tactic);
}

std::string DetailsWrapped(const char* text, std::int32_t width) {
  return WrapDetailsText(text, width, bd::kWrapSize);
}

// Mouse events go on to the page, so a frame laid over an area does not swallow them.
void MakeDetailsAreaFrame(widget* page, const layout_rect& rect) {
  auto* frame =
      new frame_widget(page, bd::kAreaFrameImage, rect.x, rect.y, rect.width, rect.height);
  frame->SetPassEventsToParent(true);
}

// The header every page repeats; pages without some of its texts leave them out.
CDetailsInfoBushou::header_widgets MakeOfficerHeader(widget* page, bool province,
                                                     bool faceAndStation) {
  // Basic and Character ask for the whole header, Traits leaves out the face group, and Loyalty
  // leaves out both groups. Fields of a group that is left out keep their null default, which
  // RefreshOfficerHeader relies on.
  CDetailsInfoBushou::header_widgets h;
  h.crest = CreatePictureWidgetInRect(page, bd::kCrest, 0, true, -1);
  h.name = MakeDetailsText(page, bd::kName);
  h.clan = MakeDetailsText(page, bd::kClan);
  if (province) {
    h.province = MakeDetailsText(page, bd::kProvince);
    h.affiliation = MakeDetailsText(page, bd::kAffiliation);
  }
  if (faceAndStation) {
    h.overseer = MakeDetailsText(page, bd::kOverseer);
    h.station = MakeDetailsText(page, bd::kStation);
    h.face = new styled_picture_widget(page, bd::kFace.image, bd::kFace.rect.x, bd::kFace.rect.y,
                                       bd::kFaceStyle);
    h.face->SetPassEventsToParent(true);
    MakeDetailsDivider(page, bd::kHeaderDivider, bd::kHorizontalDivider);
  }
  return h;
}

// Fills whichever header MakeOfficerHeader built. One pointer is tested per group: province stands
// for affiliation too, and face stands for overseer and station. A widget moved from one group to
// the other must therefore move in both functions.
void RefreshOfficerHeader(const CDetailsInfoBushou::header_widgets& h, CBushou& officer) {
  const std::int32_t crest = officer.GetClanCrestPictureId();
  // A crest id of -1 means there is no picture; the widget is then hidden and SetImage is not
  // called with -1.
  h.crest->SetHidden(crest == -1);
  if (crest != -1) h.crest->SetImage(crest);
  h.name->SetText(DetailsOfficerText(bd::column::kOfficer, officer));
  h.clan->SetText(DetailsOfficerText(bd::column::kClan, officer));
  if (h.province != nullptr) {
    h.province->SetText(DetailsOfficerText(bd::column::kProvince, officer));
    h.affiliation->SetText(DetailsOfficerText(bd::column::kAffiliation, officer));
  }
  if (h.face != nullptr) {
    // The overseer text is set when it is built and is only shown or hidden here, depending on the
    // officer.
    h.overseer->SetHidden(!officer.IsKaihatsuBushou());
    h.station->SetText(DetailsOfficerText(bd::column::kStation, officer));
    h.face->SetImage(officer.GetKaoPictureId(bd::kFaceSize));
  }
}

// The array order must match the ability columns that follow kLea and the rows on the page,
// because callers use one index for all of them. The index is not checked and must be 0 to 3.
std::int32_t OfficerAbilityExperience(const CBushou& officer, std::int32_t ability) {
  const std::int16_t experience[CDetailsInfoBushou::kAbilityCount] = {
      officer.tousotsuExp, officer.buyuuExp, officer.chiryakuExp, officer.seijiExp};
  return experience[ability];
}

}  // namespace

CDetailsInfoBushou::CDetailsInfoBushou(widget* parent, std::int32_t x, std::int32_t y,
                                       std::int32_t w, std::int32_t h, void* officer)
    : CDetailsInfoBase(parent, x, y, w, h, officer) {}

// A page outside 0 to 3 is ignored and the earlier choice stays, so this setter cannot leave an
// index that would run past pages_.
void CDetailsInfoBushou::SetRememberedPage(std::int32_t page) {
  if (page >= kBasic && page < kPageCount) remembered_page_ = page;
}

void CDetailsInfoBushou::Initialize() {
  // Create must run before the base initialization so that the pages and their widgets already
  // exist when the base class initializes.
  Create();
  CDetailsInfoBase::Initialize();
}

void CDetailsInfoBushou::Finalize() {
  // Read before the base call, which may change these state bits. The saved page is then given
  // back only by a finalize that ends a live panel; a repeated one cannot overwrite a page chosen
  // since.
  const bool wasLive = HasState(widget_state::kInitialized) && !HasState(widget_state::kFinalized);
  CDetailsInfoBase::Finalize();
  // Tab changes made inside a list-mode panel also wrote remembered_page_, and this puts back the
  // value from before the panel opened.
  if (wasLive && opened_in_list_mode_) remembered_page_ = saved_page_;
}

void CDetailsInfoBushou::Create() {
  // An existing tab control means the work is done, so a second call neither builds duplicate
  // widgets nor saves the page again.
  if (GetTabs() != nullptr) return;
  // pages_ is handed over here to receive the page widgets; Build comes after it because the page
  // builders need them as parents.
  tab_widget* tabs =
      MakeDetailsTabs(*this, bd::kTabs, bd::kPageRect, bd::kPageImage, bd::kTabHeight, pages_);
  SetTabs(tabs);
  Build();
  // The static list_mode_ is copied into the panel because the host may change it while this panel
  // is open, and Finalize must act on the mode the panel was opened with.
  opened_in_list_mode_ = list_mode_;
  if (opened_in_list_mode_) {
    // The shared page has to be saved before the assignment from GetCurSel below replaces it with
    // Traits.
    saved_page_ = remembered_page_;
    tabs->SelectTab(kTraits);
  } else {
    tabs->SelectTab(remembered_page_);
  }
  // Connected only after the first SelectTab, so the opening selection does not run OnTabChanged
  // before the base Create has shown the officer.
  tabs->SetOnTabChanged(
      [](void* user, widget*) { static_cast<CDetailsInfoBushou*>(user)->OnTabChanged(); }, this);
  // Takes the page the tab control really selected, so that SetRecord fills the page that is
  // visible.
  remembered_page_ = tabs->GetCurSel();
  CDetailsInfoBase::Create();
}

void CDetailsInfoBushou::OnTabChanged() {
  // The page must be stored before the record is set again, since SetRecord chooses what to
  // refresh from remembered_page_. In the other order the old page would be filled and the new one
  // would keep stale contents.
  SetRememberedPage(GetTabs()->GetCurSel());
  SetSubject(GetRecord());
}

void CDetailsInfoBushou::BuildContents() {
  BuildBasic(pages_[kBasic]);
  BuildCharacter(pages_[kCharacter]);
  BuildTraits(pages_[kTraits]);
  BuildLoyalty(pages_[kLoyalty]);
}

void CDetailsInfoBushou::BuildBasic(widget* page) {
  basic_widgets& b = basic_;
  b.header = MakeOfficerHeader(page, true, true);
  b.tenet = MakeDetailsRow(page, bd::kTenetRow);
  b.ideals = MakeDetailsRow(page, bd::kIdealsRow);
  b.serve = MakeDetailsRow(page, bd::kServeRow);
  b.age = MakeDetailsRow(page, bd::kAgeRow);
  // These rows carry the ability captions on this page; the numbers are separate texts in values
  // and bonuses, so they can have their own styles.
  for (std::size_t i = 0; i < b.abilityRows.size(); ++i)
    b.abilityRows[i] = MakeDetailsRow(page, bd::kAbilityRows[i]);
  b.tactic = MakeDetailsRow(page, bd::kTacticRow);
  b.type = MakeDetailsRow(page, bd::kTypeRow);
  b.command = MakeDetailsRow(page, bd::kCommandRow);
  b.order = MakeDetailsRow(page, bd::kOrderRow);
  b.loyaltyRow = MakeDetailsRow(page, bd::kLoyaltyRow);
  b.reqLoyalty = MakeDetailsRow(page, bd::kReqLoyaltyRow);
  // Decided once, when the page is built. Without an open data list, mainRow and dataListButton
  // stay null for the life of the panel, so code that uses them must allow for null.
  const bool dataListOpen = CDataListDlg::GetCurrent() != nullptr;
  if (dataListOpen) b.mainRow = MakeDetailsRow(page, bd::kMainRow);
  for (const layout_rect& rect : bd::kBasicFrames) MakeDetailsAreaFrame(page, rect);
  for (std::int32_t i = 0; i < kAbilityCount; ++i) {
    // The layout constant describes the first ability; a copy is moved down by one step per
    // ability, so the fourth gauge sits three steps below the first. The values and bonuses
    // further down use the same step and stay level with their gauges.
    layout_rect rect = bd::kAbilityGauge;
    rect.y += bd::kAbilityStep * i;
    b.gauges[std::size_t(i)] = new gauge_widget(page, rect, 0, bd::kGaugeRange, 0);
    b.gauges[std::size_t(i)]->SetPassEventsToParent(true);
  }
  if (dataListOpen) {
    b.dataListButton = MakeDetailsDataListButton(page, label_tables::kTreasurePanelTabs[0].label,
                                                 bd::kDataListButton);
    b.dataListButton->sig_click.Connect([](widget*) {
      // The current list is looked up again at the click, because the one that was open when the
      // page was built may be gone by then.
      if (CDataListDlg* list = CDataListDlg::GetCurrent()) list->DrillDown(kOfficerTreasureLink);
    });
  }
  b.inUnitMarker =
      CreatePictureWidgetInRect(page, bd::kInUnitMarker.rect, 0, true, bd::kInUnitMarker.image);
  for (std::int32_t i = 0; i < kAbilityCount; ++i) {
    bd::text_record value = bd::kAbilityValue;
    bd::text_record bonus = bd::kAbilityBonus;
    value.rect.y += bd::kAbilityStep * i;
    bonus.rect.y += bd::kAbilityStep * i;
    b.values[std::size_t(i)] = MakeDetailsText(page, value);
    b.bonuses[std::size_t(i)] = MakeDetailsText(page, bonus);
  }
  b.loyalty = MakeDetailsText(page, bd::kLoyaltyValue);
  b.tacticName = MakeDetailsText(page, bd::kTacticName);
  // The caption never changes, so its pointer is not kept.
  MakeDetailsText(page, bd::kEffectCaption);
  b.effect = MakeDetailsText(page, bd::kEffect);
  b.remark = MakeDetailsText(page, bd::kRemark);
  for (const layout_rect& rect : bd::kBasicHorizontalDividers)
    MakeDetailsDivider(page, rect, bd::kHorizontalDivider);
  MakeDetailsDivider(page, bd::kBasicVerticalDivider, bd::kVerticalDivider);
  b.pips = new pip_row_widget(page, bd::kPipX, bd::kPipY, bd::kPipImage);
}

void CDetailsInfoBushou::BuildCharacter(widget* page) {
  character_widgets& c = character_;
  c.header = MakeOfficerHeader(page, true, true);
  c.age = MakeDetailsRow(page, bd::kCharacterAgeRow);
  c.spouse = MakeDetailsRow(page, bd::kSpouseRow);
  c.gender = MakeDetailsRow(page, bd::kGenderRow);
  c.father = MakeDetailsRow(page, bd::kFatherRow);
  c.fosterFather = MakeDetailsRow(page, bd::kFosterFatherRow);
  // The biography row only supplies its caption; the text itself goes into the separate bio
  // widget, which RefreshCharacter wraps to its width.
  MakeDetailsRow(page, bd::kBioRow);
  MakeDetailsAreaFrame(page, bd::kBioFrame);
  c.spousePicture =
      new styled_picture_widget(page, bd::kSpousePicture.image, bd::kSpousePicture.rect.x,
                                bd::kSpousePicture.rect.y, bd::kSpouseStyle);
  c.spousePicture->SetPassEventsToParent(true);
  c.bio = MakeDetailsText(page, bd::kBio);
  MakeDetailsDivider(page, bd::kCharacterDivider, bd::kHorizontalDivider);
}

widget* CDetailsInfoBushou::GetPage(std::int32_t index) const {
  return index >= 0 && index < kPageCount ? pages_[std::size_t(index)] : nullptr;
}

void CDetailsInfoBushou::SetRecord(void* officer) {
  // The last page is tested as well as the tab control, because the switch below goes straight to
  // page widgets that do not exist until the pages are built.
  if (GetTabs() == nullptr || pages_[kPageCount - 1] == nullptr) return;
  auto* o = static_cast<CBushou*>(officer);
  if (o == nullptr) {
    // The panel is hidden without touching the stored record, so GetOfficer still returns the
    // previous officer after a null.
    SetHidden(true);
    return;
  }
  StoreRecord(o);
  SetHidden(false);
  // Page visibility and the switch below both follow remembered_page_, so the page on show is the
  // one that gets refreshed.
  ShowOnlyDetailsPage(pages_, remembered_page_);
  switch (remembered_page_) {
    case kBasic:
      RefreshBasic(*o);
      break;
    case kCharacter:
      RefreshCharacter(*o);
      break;
    case kTraits:
      RefreshTraits(*o);
      break;
    default:
      RefreshLoyalty(*o);
      break;
  }
}

// Fills the page from top to bottom. The tactic part comes last because it returns early for an
// officer without a tactic; anything added after it would be skipped for such officers.
void CDetailsInfoBushou::RefreshBasic(CBushou& o) {
  const basic_widgets& b = basic_;
  RefreshOfficerHeader(b.header, o);
  b.tenet->SetValueText(DetailsOfficerText(bd::column::kTenet, o));
  b.ideals->SetValueText(DetailsOfficerText(bd::column::kIdeals, o));
  b.serve->SetValueText(DetailsOfficerText(bd::column::kServe, o));
  b.age->SetValueText(DetailsOfficerText(bd::column::kAge, o));
  b.reqLoyalty->SetValueText(DetailsOfficerText(bd::column::kReqLoyalty, o));
  b.order->SetValueText(DetailsOfficerText(bd::column::kOrder, o));

  // Applies to all four ability numbers at once. The growth notice does not count for a daimyou,
  // but the flag bits do.
  const bool marked =
      (o.flags & bd::kMarkedAbilityFlags) != 0 || (o.IsAbilityGrowthNotice() && !o.IsDaimyou());
  for (std::int32_t i = 0; i < kAbilityCount; ++i) {
    const std::int32_t experience = OfficerAbilityExperience(o, i);
    // Each 100 points of experience are one bonus point and the rest fills the gauge: below
    // kGrownExperience, 250 points give "(+ 2)" and a gauge value of 50. From kGrownExperience on,
    // the gauge is pinned to its full range, since the remainder would otherwise drop it back to
    // empty at a round hundred.
    const bool grown = experience >= bd::kGrownExperience;
    framed_text_widget* value = b.values[std::size_t(i)];
    value->SetText(DetailsOfficerText(bd::column::kLea + i, o));
    // The marked style wins over the grown style for the number, while the bonus text beside it
    // only reflects growth.
    value->SetTextStyle(marked ? bd::kStyleMarked : grown ? bd::kStyleFull : bd::kStylePlain);
    char bonus[16];
    std::snprintf(bonus, sizeof bonus, "(+%2d)", static_cast<int>(experience / 100));
    b.bonuses[std::size_t(i)]->SetText(bonus);
    b.bonuses[std::size_t(i)]->SetTextStyle(grown ? bd::kStyleFull : bd::kStylePlain);
    gauge_widget* gauge = b.gauges[std::size_t(i)];
    gauge->value0 = grown ? bd::kGaugeRange : experience % 100;
    // The gauge value is written directly to its field, so the layout has to be run by hand for
    // the bar to follow.
    gauge->Layout();
  }

  b.loyalty->SetText(GetLoyaltyText(&o));
  // The score is compared only when the officer has a loyalty at all; the short-circuit below
  // keeps GetLoyaltyScore from being called otherwise.
  const bool loyaltyApplies = IsValidRecord(&o) && !HasNoLoyalty(&o);
  b.loyalty->SetTextStyle(
      loyaltyApplies && o.GetLoyaltyScore() == bd::kFullLoyalty ? bd::kStyleFull : bd::kStylePlain);

  // Starts empty and is set in any case, so an officer with no remark clears the one left by the
  // officer shown before. A negative message id also means no remark.
  std::string remark;
  if (o.IsPlayerClan() && !o.IsDaimyou()) {
    const std::int32_t message = GetLoyaltyOverviewMessageId(&o);
    if (message >= 0) remark = DetailsWrapped(GetMsg(message), bd::kRemark.rect.width);
  }
  b.remark->SetText(remark);

  // A prisoner gets no marker even if his location leads to a usable unit.
  const bool inUnit = o.location.GetUsableUnit() != nullptr && o.status != BushouStatus::Prisoner;
  b.inUnitMarker->SetHidden(!inUnit);

  CSenpou* tactic = o.GetFirstSenpou();
  // The panel is reused for different officers, so each tactic widget is emptied here; otherwise
  // the previous officer's tactic would stay on screen.
  if (tactic == nullptr) {
    b.tacticName->SetText("");
    b.type->SetValueText("");
    b.command->SetValueText("");
    b.effect->SetText("");
    b.pips->SetCount(0);
    return;
  }
  b.tacticName->SetText(DetailsTacticText(bd::tactic_column::kTactic, *tactic));
  b.type->SetValueText(DetailsTacticText(bd::tactic_column::kType, *tactic));
  b.command->SetValueText("");
  // The cost is shown as pips, not as text, which is why the command row's value stays empty. The
  // division drops any remainder, so a cost below kCommandPerPip shows no pips.
  b.pips->SetCount(tactic->GetCost() / bd::kCommandPerPip);
  b.effect->SetText(DetailsWrapped(tactic->GetDescription(), bd::kEffect.rect.width));
}

void CDetailsInfoBushou::RefreshCharacter(CBushou& o) {
  const character_widgets& c = character_;
  RefreshOfficerHeader(c.header, o);
  c.age->SetValueText(DetailsOfficerText(bd::column::kAge, o));
  c.spouse->SetValueText(DetailsOfficerText(bd::column::kSpouse, o));
  c.gender->SetValueText(DetailsOfficerText(bd::column::kGender, o));
  c.father->SetValueText(DetailsOfficerText(bd::column::kFather, o));
  c.fosterFather->SetValueText(DetailsOfficerText(bd::column::kFosterFather, o));
  c.fosterFather->SetCaptionText(
      DetailsWrapped(bd::kFosterFatherCaption, bd::kFosterFatherCaptionWidth).c_str());
  c.bio->SetText(DetailsWrapped(DetailsOfficerText(bd::column::kBio, o), bd::kBio.rect.width));
  CBushou* spouse = o.spouse;
  // The old picture stays loaded while hidden; it is replaced as soon as an officer with a spouse
  // is shown.
  c.spousePicture->SetHidden(spouse == nullptr);
  if (spouse != nullptr) c.spousePicture->SetImage(spouse->GetKaoPictureId(bd::kSpouseSize));
}

// Also keeps the button's visibility in step with the page. That happens for any index, before the
// index test, and only index 3 goes on to change the focus bits.
void CDetailsInfoBushou::SetButtonFocus(std::int32_t index, bool on) {
  image_button* button = basic_.dataListButton;
  if (button == nullptr) return;
  if (remembered_page_ != kBasic) {
    button->SetHidden(true);
    return;
  }
  button->SetHidden(false);
  if (index != 3) return;
  SetDetailsButtonFocusBits(*button, on);
}

std::int32_t CDetailsInfoBushou::CountFocusButtons() const {
  return IsDetailsButtonLive(basic_.dataListButton) ? 1 : 0;
}

widget* CDetailsInfoBushou::GetFocusButton(std::int32_t index) const {
  return index == 0 ? basic_.dataListButton : nullptr;
}

// Basic answers for its data-list button and Traits for its grid; Character and Loyalty have
// nothing to focus, so they give false.
bool CDetailsInfoBushou::HasItems() const {
  if (remembered_page_ == kBasic) return BasicHasFocusButton();
  return remembered_page_ == kTraits && FirstActiveTraitButton().first;
}

// The pointer comes back as void* made from an image_button*, so a caller must cast it to exactly
// that type. A button is returned even when it is hidden.
void* CDetailsInfoBushou::GetItem(std::int32_t index) const {
  return index >= 0 && index < kTraitButtonCount ? traits_.buttons[std::size_t(index)] : nullptr;
}

std::pair<bool, std::int32_t> CDetailsInfoBushou::FirstActiveTraitButton() const {
  for (std::int32_t i = 0; i < kTraitButtonCount; ++i)
    if (IsDetailsButtonLive(traits_.buttons[std::size_t(i)])) return {true, i};
  return {false, kTraitButtonCount};
}

// Ordinary traits fill the buttons from 0 upward without gaps, so testing button 0 stands for the
// whole ordinary block. The title and post buttons are filled independently of it and are tried
// afterwards.
image_button* CDetailsInfoBushou::DefaultTraitButton() const {
  for (std::int32_t i : {0, bd::kTitleButton, bd::kPostButton})
    if (IsDetailsButtonLive(traits_.buttons[std::size_t(i)]))
      return traits_.buttons[std::size_t(i)];
  return nullptr;
}

// ---- the Traits page -----------------------------------------------------------------------

const std::vector<std::int32_t>& TraitIdsInSortOrder() {
  // Trait data is fixed for a run: the order is sorted once, and again only when another
  // world with other sort bytes is loaded in the same process. -1 marks an invalid trait.
  static std::vector<std::int32_t> order;
  // Static, so the sort lambda can read it without a capture.
  static std::array<std::int32_t, kTokuseiCount> sortedFrom{};
  // Needed besides the comparison: sortedFrom starts as all zeros, and a world whose sort bytes
  // were all zero would match it and get the still empty order back.
  static bool sorted = false;
  // Collected on each call, which costs one pass over the trait table but finds a changed world
  // without being told. The returned reference is to the static list, so its contents change when
  // a later call sorts again.
  std::array<std::int32_t, kTokuseiCount> sortBytes;
  for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
    const CTokusei* trait = GetTokusei(id);
    sortBytes[std::size_t(id)] = IsValidRecord(trait) ? trait->GetSortOrder() : -1;
  }
  if (sorted && sortBytes == sortedFrom) return order;
  sortedFrom = sortBytes;
  order.clear();
  for (std::int32_t id = 0; id < kTokuseiCount; ++id)
    if (sortBytes[std::size_t(id)] >= 0) order.push_back(id);
  // Ids go in ascending and the sort is stable, so traits with equal bytes stay in id order. For
  // example, ids 0 to 3 with bytes 5, -1, 3, 5 give the order 2, 0, 3.
  std::stable_sort(order.begin(), order.end(), [](std::int32_t a, std::int32_t b) {
    return sortedFrom[std::size_t(a)] < sortedFrom[std::size_t(b)];
  });
  sorted = true;
  return order;
}

// The single place that maps traits to buttons. ShowOfficerTraits and DescribeOfficerTrait both
// call it, so the details shown for a button belong to the trait named on it.
officer_trait_slots OfficerTraitButtonSlots(const CBushou& officer) {
  officer_trait_slots slots{};
  std::int32_t next = 0;
  for (std::int32_t id : TraitIdsInSortOrder()) {
    if (officer.HasTokusei(id) == 0) continue;
    CTokusei* trait = GetTokusei(id);
    const std::int32_t category = trait->GetCategory();
    if (category == bd::kTitleCategory || category == bd::kPostCategory) {
      CTokusei*& slot =
          slots[std::size_t(category == bd::kTitleCategory ? bd::kTitleButton : bd::kPostButton)];
      // The list is walked in sort order, so the first title or post found is the one that sorts
      // first; later ones of that category are dropped. They do not use up an ordinary slot
      // either, as next is left alone.
      if (slot == nullptr) slot = trait;
    } else if (next < bd::kOrdinaryTraitSlots) {
      slots[std::size_t(next++)] = trait;
    }
  }
  return slots;
}

const char* DetailsTraitTypeCaption(std::int32_t category) {
  return category >= 0 && category < std::int32_t(bd::kTraitTypeCaptions.size())
             ? bd::kTraitTypeCaptions[std::size_t(category)]
             : "";
}

const char* DetailsTierLetter(std::int32_t tier) {
  return tier >= 0 && tier < std::int32_t(bd::kTierLetters.size())
             ? bd::kTierLetters[std::size_t(tier)]
             : "";
}

void BuildOfficerTraitGrid(widget* page, officer_trait_grid& grid,
                           std::function<void(std::int32_t)> onEnter,
                           std::function<void(std::int32_t)> onLeave) {
  for (std::int32_t k = 0; k < officer_trait_grid::kItems; ++k) {
    const bool ordinary = k < bd::kOrdinaryTraitSlots;
    const layout_rect rect =
        ordinary ? layout_rect{bd::kTraitColumnsX[std::size_t(k % 4)],
                               bd::kTraitLinesY[std::size_t(k / 4)], bd::kTraitButtonWidth,
                               bd::kTraitButtonHeight}
                 : bd::kTitleAndPostButtons[std::size_t(k - bd::kOrdinaryTraitSlots)];
    image_button* button =
        CreateImageButton(page, ordinary ? bd::kTraitButtonImages : bd::kTitleButtonImages, rect);
    button->user_value = k;
    button->SetPassEventsToParent(true);
    // The callback and k are captured by value, because the handlers run long after this
    // function's parameters and loop variable are gone.
    button->sig_enter.Connect([onEnter, k](widget*) { onEnter(k); });
    button->sig_leave.Connect([onLeave, k](widget*) { onLeave(k); });
    grid.buttons[std::size_t(k)] = button;
    const layout_rect name = {rect.x + bd::kTraitNameOffset.x, rect.y + bd::kTraitNameOffset.y,
                              bd::kTraitNameOffset.width, bd::kTraitNameOffset.height};
    grid.names[std::size_t(k)] = MakeDetailsText(page, {bd::kTraitName, name});
  }
  for (const layout_rect& rect : bd::kTraitDetailFrames) MakeDetailsAreaFrame(page, rect);
  for (const bd::text_record& caption : bd::kTraitDetailCaptions) MakeDetailsText(page, caption);
  grid.detailName = MakeDetailsText(page, bd::kTraitDetailName);
  grid.detailType = MakeDetailsText(page, bd::kTraitDetailType);
  grid.detailTier = MakeDetailsText(page, bd::kTraitDetailTier);
  grid.detailExplanation = MakeDetailsText(page, bd::kTraitDetailExplanation);
}

// A null officer yields an all-null slot array, so the same loop hides the whole grid.
void ShowOfficerTraits(const officer_trait_grid& grid, const CBushou* officer) {
  const officer_trait_slots slots =
      officer != nullptr ? OfficerTraitButtonSlots(*officer) : officer_trait_slots{};
  for (std::size_t k = 0; k < slots.size(); ++k) {
    const bool shown = slots[k] != nullptr;
    grid.buttons[k]->SetHidden(!shown);
    grid.names[k]->SetHidden(!shown);
    if (shown) grid.names[k]->SetText(slots[k]->GetName());
  }
}

void DescribeOfficerTrait(const officer_trait_grid& grid, const CBushou* officer,
                          std::int32_t index) {
  // The explanation is the last of the grid's widgets to be built, so when it exists the other
  // three detail texts do too.
  if (grid.detailExplanation == nullptr) return;
  const CTokusei* trait = nullptr;
  // The index is tested before the slots are worked out, because it is used to subscript the array
  // unchecked.
  if (index >= 0 && index < officer_trait_grid::kItems && officer != nullptr)
    trait = OfficerTraitButtonSlots(*officer)[std::size_t(index)];
  if (trait == nullptr) {
    grid.detailExplanation->SetText("");
    return;
  }
  grid.detailName->SetText(trait->GetName());
  grid.detailType->SetText(DetailsTraitTypeCaption(trait->GetCategory()));
  grid.detailTier->SetText(DetailsTierLetter(trait->GetTier()));
  grid.detailExplanation->SetText(
      DetailsWrapped(trait->GetDescription(), bd::kTraitDetailExplanation.rect.width));
}

void ClearOfficerTraitDetails(const officer_trait_grid& grid) {
  if (grid.detailName == nullptr) return;
  for (framed_text_widget* text :
       {grid.detailName, grid.detailType, grid.detailTier, grid.detailExplanation})
    text->SetText("");
}

void CDetailsInfoBushou::BuildTraits(widget* page) {
  traits_widgets& t = traits_;
  t.header = MakeOfficerHeader(page, true, false);
  for (std::size_t i = 0; i < t.abilityRows.size(); ++i)
    t.abilityRows[i] = MakeDetailsRow(page, bd::kTraitAbilityRows[i]);
  // traits_widgets derives from officer_trait_grid, so the shared builder fills its buttons and
  // texts in place. The handlers capture this, and the panel must therefore outlive its buttons'
  // signals.
  BuildOfficerTraitGrid(
      page, t, [this](std::int32_t k) { OnTraitEnter(k); },
      [this](std::int32_t k) { OnTraitLeave(k); });
  MakeDetailsDivider(page, bd::kTraitDivider, bd::kHorizontalDivider);
}

void CDetailsInfoBushou::RefreshTraits(CBushou& o) {
  const traits_widgets& t = traits_;
  RefreshOfficerHeader(t.header, o);
  for (std::int32_t i = 0; i < kAbilityCount; ++i)
    t.abilityRows[std::size_t(i)]->SetValueText(DetailsOfficerText(bd::column::kLea + i, o));
  ShowOfficerTraits(t, &o);
}

void CDetailsInfoBushou::OnTraitEnter(std::int32_t index) {
  DescribeOfficerTrait(traits_, GetOfficer(), index);
}

void CDetailsInfoBushou::OnTraitLeave(std::int32_t index) {
  if (index < kTraitButtonCount) ClearOfficerTraitDetails(traits_);
}

// ---- the Loyalty page ----------------------------------------------------------------------

loyalty_factor_listing ListLoyaltyFactors(const std::int8_t* factors, bool fixed) {
  loyalty_factor_listing listing;
  // Read before the loop, because it changes how factors with a lower index than the special one
  // are summed.
  listing.special = factors[bd::kSpecialFactor] != 0;
  for (std::int32_t i = 0; i < bd::kFactorCount; ++i) {
    // Works as an insertion sort. Say factors 2, 5, 7 and 9 hold 3, -4, 1 and 3: the lines become
    // 7 with 10, 2 with 3, 9 with 3, then 5 with -4. Factor 7 makes the listing special, so -4 is
    // left out of the sum, and 10 + 3 + 3 = 16 is clamped to 10.
    if (factors[i] == 0) continue;
    const std::int32_t value =
        listing.special && i == bd::kSpecialFactor ? bd::kSpecialFactorValue : factors[i];
    // A new entry moves in front of strictly smaller values only.
    const auto end = listing.lines.begin() + listing.count;
    const auto at = std::find_if(listing.lines.begin(), end,
                                 [value](const loyalty_factor_line& l) { return l.value < value; });
    // Shifts the tail one place right, from the back because source and target overlap. It writes
    // one element past the current end, so lines must have room for kFactorCount entries.
    std::move_backward(at, end, end + 1);
    *at = {i, value};
    ++listing.count;
    if (!listing.special || value >= 0) listing.total += value;
  }
  // A fixed loyalty replaces the sum, but the lines have still been collected.
  listing.total =
      fixed ? bd::kTotalLimit : std::clamp(listing.total, -bd::kTotalLimit, bd::kTotalLimit);
  return listing;
}

void CDetailsInfoBushou::BuildLoyalty(widget* page) {
  loyalty_widgets& l = loyalty_;
  l.header = MakeOfficerHeader(page, false, false);
  // Only the caption row is needed here; the loyalty figure is the separate value text below,
  // which takes its own style.
  MakeDetailsRow(page, bd::kLoyaltyPageRow);
  l.reqLoyalty = MakeDetailsRow(page, bd::kLoyaltyPageReqRow);
  auto* frame =
      new frame_widget(page, bd::kModifiersFrameImage, bd::kModifiersFrame.x, bd::kModifiersFrame.y,
                       bd::kModifiersFrame.width, bd::kModifiersFrame.height);
  frame->SetPassEventsToParent(true);
  MakeDetailsText(page, bd::kModifiersCaption);
  l.value = MakeDetailsText(page, bd::kLoyaltyPageValue);
  l.total = MakeDetailsText(page, bd::kLoyaltyTotal);
  for (std::int32_t k = 0; k < kFactorLines; ++k) {
    const std::int32_t dy = bd::kFactorLineStep * k;
    l.frames[std::size_t(k)] =
        new frame_widget(page, bd::kAreaFrameImage, bd::kFactorFrame.x, bd::kFactorFrame.y + dy,
                         bd::kFactorFrame.width, bd::kFactorFrame.height);
    l.frames[std::size_t(k)]->SetPassEventsToParent(true);
    bd::text_record value = bd::kFactorValue;
    bd::text_record sentence = bd::kFactorSentence;
    value.rect.y += dy;
    sentence.rect.y += dy;
    l.values[std::size_t(k)] = MakeDetailsText(page, value);
    l.sentences[std::size_t(k)] = MakeDetailsText(page, sentence);
  }
  MakeDetailsDivider(page, bd::kLoyaltyDivider, bd::kHorizontalDivider);
}

void CDetailsInfoBushou::RefreshLoyalty(CBushou& o) {
  const loyalty_widgets& l = loyalty_;
  RefreshOfficerHeader(l.header, o);
  l.reqLoyalty->SetValueText(DetailsOfficerText(bd::column::kReqLoyalty, o));
  const auto showLine = [&l](std::int32_t line, bool shown) {
    l.frames[std::size_t(line)]->SetHidden(!shown);
    l.values[std::size_t(line)]->SetHidden(!shown);
    l.sentences[std::size_t(line)]->SetHidden(!shown);
  };
  // All lines are hidden first, and the paths below show just those they fill, so lines from an
  // officer with more factors do not remain.
  for (std::int32_t k = 0; k < kFactorLines; ++k) showLine(k, false);
  CSeiryoku* clan = o.GetSeiryoku();
  // These officers have no factors to list, so the page shows a dash and an empty total. A
  // prisoner counts only when he has no clan.
  const bool noFactors = o.IsDaimyou() || o.IsRonin() || o.IsUnderage() ||
                         (o.status == BushouStatus::Prisoner && clan == nullptr);
  if (noFactors) {
    l.total->SetText("");
    l.total->SetTextStyle(bd::kStylePlain);
    l.value->SetText("-");
    l.value->SetTextStyle(bd::kStylePlain);
    return;
  }
  const CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr;
  const bool fixed = o.IsSpouseBound();
  const loyalty_factor_listing listing = ListLoyaltyFactors(o.chuuseiFactors, fixed);
  const std::int32_t style = listing.total == bd::kTotalLimit ? bd::kStyleFull : bd::kStylePlain;
  char text[16];
  // The sign is part of the format, so the absolute value is printed: -5 gives "(- 5)", 10 gives
  // "(+10)" and 0 gives "(+ 0)".
  std::snprintf(text, sizeof text, listing.total < 0 ? "(-%2d)" : "(+%2d)",
                static_cast<int>(std::abs(listing.total)));
  l.total->SetText(text);
  l.total->SetTextStyle(style);
  l.value->SetText(GetLoyaltyText(&o));
  l.value->SetTextStyle(style);

  // A loyalty bound by a spouse is explained by one line carrying the fixed total, so the
  // collected factor lines are not shown.
  if (fixed) {
    showLine(0, true);
    std::snprintf(text, sizeof text, "+%d", static_cast<int>(listing.total));
    l.values[0]->SetText(text);
    l.values[0]->SetTextStyle(bd::kStylePositive);
    if (IsValidRecord(o.spouse)) l.sentences[0]->SetText(GetMsg(bd::kSpouseSentence, o.spouse));
    return;
  }
  // The listing can hold more entries than the page has lines. As it runs from the largest value
  // down, the entries cut off are the lowest ones, though they may still have counted in the
  // total.
  const std::int32_t shown = std::min(listing.count, kFactorLines);
  for (std::int32_t j = 0; j < shown; ++j) {
    const loyalty_factor_line& line = listing.lines[std::size_t(j)];
    // The raw byte decides sign, style and sentence, while line.value is what a positive line
    // prints; the two differ for the special factor, whose value is replaced in the listing.
    const std::int32_t byte = o.chuuseiFactors[line.index];
    showLine(j, true);
    framed_text_widget* value = l.values[std::size_t(j)];
    if (byte > 0) {
      std::snprintf(text, sizeof text, "+%d", static_cast<int>(line.value));
      value->SetText(text);
      value->SetTextStyle(bd::kStylePositive);
    } else {
      value->SetText(NumToText(byte));
      // In a special listing negative factors were left out of the total, and their own style
      // shows that.
      value->SetTextStyle(listing.special ? bd::kStyleNegativeUnsummed : bd::kStyleNegative);
    }
    if (lord == nullptr) continue;
    const bd::factor_messages& messages = bd::kFactorMessages[std::size_t(line.index)];
    // The special factor's positive message takes one more argument than the others, the raw byte
    // and not the replaced value.
    const char* sentence = byte < 0 ? GetMsg(messages.negative, &o, Lord(lord), clan)
                           : listing.special && line.index == bd::kSpecialFactor
                               ? GetMsg(messages.positive, &o, Lord(lord), clan, byte)
                               : GetMsg(messages.positive, &o, Lord(lord), clan);
    l.sentences[std::size_t(j)]->SetText(sentence);
  }
}
