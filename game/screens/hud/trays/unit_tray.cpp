// The army-unit tray.
#include "game/screens/hud/trays/unit_tray.h"

#include <vector>

#include "game/army/butai.h"
#include "game/army/combat_formulas.h"
#include "game/resource/get_msg.h"
#include "game/resource/text_format.h"
#include "game/save/system_config.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/trays/tray_actions.h"
#include "game/screens/hud/widgets/label_widgets.h"
#include "game/screens/hud/widgets/widget_hint.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/gauge_widgets.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/elements/text_flags.h"
#include "game/ui/elements/text_style.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/butai_columns.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/group_ability_source.h"
#include "lib/owinsys/text/text_buffer_ring.h"

namespace ut = unit_tray;

namespace {

namespace tl = tray_layout;

// Shows one army unit in a fixed set of widgets that are built once and refilled for each subject.
// Initialize must run before SetSubject, because the fill steps use the parts, texts, gauge, rows
// and indicators without null checks. SetSubject decides once whether the unit is concealed and
// hands that answer to the text, gauge and row steps, so they agree. RefreshSubject runs the same
// path again for the stored unit. The styles and pictures applied last are also kept in arrays,
// which the accessors read back.
constexpr std::uint32_t kUnitTrayLeft = text_flag::kAlignLeft;
constexpr std::uint32_t kUnitTrayRight = text_flag::kAlignRight;
constexpr std::int32_t kUnitTrayPortraitSize = 2;
// Not enough by itself: UnitIsConcealed ignores this bit on units of the player's clan.
constexpr std::uint32_t kUnitConcealedFlag = 1u << 8;
// A provisions value of 255 is shown as "-" and not as a number of days.
constexpr std::uint8_t kUnitNoProvisions = 255;
constexpr std::int32_t kUnitTrayRowIcon = 21271;
constexpr std::int32_t kUnitTrait74 = 74;
constexpr std::int32_t kUnitTrait75 = 75;
// The unit list's LEA, VAL and INT columns: the unit's own ratings now.
constexpr std::int32_t kUnitRatingColumns[3] = {6, 7, 8};

// Parts 1 to 17: crest, portrait, separator, the pips of the three ratings, the state icons
// and the soldiers icon.
constexpr TrayPictureRow kUnitPictures[] = {
    {{4, 4}, 28783},
    {{4, 48}, 7049, tl::kPortraitStyle},
    {{4, 254}, tl::kSeparator, -1, tl::kSeparatorWidth},
    {{178, 300}, 30354},
    {{188, 300}, 30354},
    {{198, 300}, 30354},
    {{178, 322}, 30354},
    {{188, 322}, 30354},
    {{198, 322}, 30354},
    {{178, 344}, 30354},
    {{188, 344}, 30354},
    {{198, 344}, 30354},
    {{4, 48}, 29440},
    {{4, 72}, 29448},
    {{4, 96}, 29443},
    {{4, 120}, 29446},
    {{4, 256}, 30572},
};

// Value texts 0 to 6 (parts 18 to 24).
constexpr TrayTextRow kUnitTexts[ut::kTextCount] = {
    {{24, 4}, {140, 20}, kUnitTrayLeft},     {{158, 256}, {50, 20}, kUnitTrayRight},
    {{128, 278}, {80, 20}, kUnitTrayRight},  {{148, 300}, {30, 20}, kUnitTrayRight},
    {{148, 322}, {30, 20}, kUnitTrayRight},  {{148, 344}, {30, 20}, kUnitTrayRight},
    {{108, 386}, {100, 20}, kUnitTrayRight},
};

// Parts 25 to 30.
constexpr TrayCaptionRow kUnitCaptions[] = {
    {"Provisions", {4, 278}, {60, 20}, kUnitTrayLeft},
    {"LEA/Defense", {4, 300}, {110, 20}, kUnitTrayLeft},
    {"VAL/Attack", {4, 322}, {110, 20}, kUnitTrayLeft},
    {"INT/Blockade", {4, 344}, {110, 20}, kUnitTrayLeft},
    {"Affiliation", {4, 366}, {40, 20}, kUnitTrayLeft},
    {"Target", {4, 408}, {40, 20}, kUnitTrayLeft},
};

constexpr std::int32_t kUnitTraySoldierBar[3] = {31005, 31006, 31007};
// Row k shows the officer at place k + 1, so place 0 has no row here.
constexpr CPoint kUnitDeputyRows[ut::kDeputyCount] = {{4, 170}, {4, 212}};

// Place and starting picture of one indicator; the row's index is the number by which
// FillIndicators and the hint table address it.
struct UnitIndicatorRow {
  CPoint at;
  std::int32_t image;
};
// The rows are 24 apart, the height of an indicator, so the rectangles touch without overlapping
// (48 + 24 = 72). With a width of 29 they end at 208, 4 short of the tray's width of 212.
constexpr UnitIndicatorRow kUnitIndicators[ut::kIndicatorCount] = {{{179, 48}, 30330},
                                                                   {{179, 72}, 30332},
                                                                   {{179, 96}, 30334},
                                                                   {{179, 120}, 30336},
                                                                   {{179, 144}, 30337}};
// Indicators 0 and 1: the leader's own valor / leadership against the group's with the
// effect kind; the first picture when the leader's is below, the second when not.
struct UnitAbilityIndicator {
  // Numbered as in UnitLeaderAbility, and used for both the leader's own value and the group's, so
  // the two can be compared.
  std::int32_t ability;
  std::int32_t effectKind;
  std::int32_t belowImage;
  std::int32_t atLeastImage;
};
// The row order is the indicator number: indicator 0 compares ability 1, indicator 1 compares
// ability 0.
constexpr UnitAbilityIndicator kUnitAbilityIndicators[] = {{1, 4, 30330, 30331},
                                                           {0, 5, 30332, 30333}};
constexpr std::int32_t kUnitTraitEffectKind = 6;
constexpr std::int32_t kUnitTraitUpImage = 30334;
constexpr std::int32_t kUnitTraitDownImage = 30335;
constexpr std::uint32_t kUnitIndicator3Flags = 1u << 4;
constexpr std::uint32_t kUnitIndicator4Flags = (1u << 5) | (1u << 22);
constexpr std::int32_t kUnitIndicatorWidth = 29;
constexpr std::int32_t kUnitIndicatorHeight = 24;

// The hint of each indicator: the first message while it shows its first picture, else the
// second.
struct UnitIndicatorHint {
  std::int32_t firstImage;
  std::int32_t firstMessage;
  std::int32_t otherMessage;
};
// The first image of each row must equal the starting image in kUnitIndicators, or the hint would
// choose the wrong message. Indicators 3 and 4 keep one picture, so both of their messages are the
// same.
constexpr UnitIndicatorHint kUnitIndicatorHints[ut::kIndicatorCount] = {{30330, 18941, 18973},
                                                                        {30332, 18942, 18975},
                                                                        {30334, 18982, 18983},
                                                                        {30336, 18971, 18971},
                                                                        {30337, 18970, 18970}};

constexpr TrayButtonRow kUnitButtons[] = {{{190, 4}, 30210, 17629}};

// Drops the entries that fail IsValidRecord, so later loops can use each officer without a check
// of their own. The group can be empty.
BushouGroup UnitOfficers(const CButai& unit) {
  BushouGroup officers;
  for (const CBushou* officer : unit.Officers())
    if (IsValidRecord(officer)) officers.push_back(officer);
  return officers;
}

// 0 gives GetTousotsu, 1 gives GetBuyuu and any other number GetChiryaku. A null leader counts as
// 0.
std::int32_t UnitLeaderAbility(const CBushou* leader, std::int32_t ability) {
  if (leader == nullptr) return 0;
  return ability == 0   ? leader->GetTousotsu()
         : ability == 1 ? leader->GetBuyuu()
                        : leader->GetChiryaku();
}

// Units of the player's clan are shown in full even when they carry the flag.
bool UnitIsConcealed(const CButai& unit) {
  return !unit.IsPlayerClan() && unit.HasFlags(kUnitConcealedFlag);
}

// The crest of the unit's clan, or of its tribe's clan, or of its tribe; -1 without one.
std::int32_t UnitCrestPictureId(const CButai& unit) {
  if (const CSeiryoku* clan = unit.GetSeiryoku(); IsValidRecord(clan))
    return clan->GetKamonPictureId(0);
  return TribeUnitCrestPictureId(&unit);
}

// A rating with the effects that act on the unit; plain without a clan.
std::int32_t UnitRatingWithEffects(const CButai& unit, const BushouGroup& officers,
                                   std::int32_t rating) {
  const CSeiryoku* clan = unit.GetSeiryoku();
  // Empty lists give the same call as the plain rating in FillTexts, so both values passed to the
  // pips come from the same inputs.
  if (!IsValidRecord(clan)) return SelectBestBushou(officers, rating, {});
  AbilityLists lists;
  if (rating == 0) {
    lists.effectKinds = {5};
  } else if (rating == 2) {
    lists.effectKinds = {8};
    lists.extra3 = {41, 42};
  } else {
    // Only rating 1 depends on the clan's flags and on the unit having cavalry or guns. For
    // example, a unit with cavalry but no guns, whose clan has flags 1 and 38, gets extra1 = {38,
    // 39}, extra2 = {23, 31} and extra3 = {20}.
    const bool cavalry = unit.HasFlags(CButai::kFlagCavalry);
    const bool guns = unit.HasFlags(CButai::kFlagGuns);
    const auto any = [clan](std::initializer_list<std::int32_t> flags) {
      for (std::int32_t n : flags)
        if (clan->TestFlag(n)) return true;
      return false;
    };
    std::vector<std::int32_t>& a = lists.extra1;
    // Keeps each kind at most once in extra1, whichever conditions lead to it.
    const auto add = [&a](std::int32_t kind) {
      for (std::int32_t k : a)
        if (k == kind) return;
      a.push_back(kind);
    };
    // Kind 37 needs cavalry and guns together; with one or neither of them the flag gives 38.
    if (clan->TestFlag(1)) add(cavalry && guns ? 37 : 38);
    if (cavalry && any({4, 15, 38})) add(39);
    if (guns && any({9, 15, 25, 11, 10, 18})) add(41);
    // Flag 38 counts for both sorts of unit: it gives 39 with cavalry and 40 without.
    if (!cavalry && clan->TestFlag(38)) add(40);
    // Flags 25 and 11 likewise give 41 to a unit with guns and 42 to one without.
    if (!guns && any({25, 11})) add(42);
    lists.effectKinds = {4};
    lists.extra2 = {23};
    if (cavalry) lists.extra2.push_back(31);
    if (guns) lists.extra2.push_back(32);
    lists.extra3 = {20};
  }
  return SelectBestBushou(officers, rating, lists);
}

// Stops at the first officer with the trait; an empty group gives false. The officers are used
// unchecked, so pass a group made by UnitOfficers.
bool UnitHasOfficerWithTrait(const BushouGroup& officers, std::int32_t trait) {
  for (const CBushou* officer : officers)
    if (officer->HasTokusei(trait) != 0) return true;
  return false;
}

}  // namespace

CUnitTrayIndicator::CUnitTrayIndicator(widget* parent, std::int32_t number, CPoint at,
                                       std::int32_t imageId)
    : hover_picture_widget(
          {parent, imageId, at.x, at.y, kUnitIndicatorWidth, kUnitIndicatorHeight, nullptr}),
      number_(number) {
  // The whole rectangle answers the pointer, also where the picture is clear.
  state |= widget_state::kRectangleHit;
}

// Does nothing without an element or when the picture is already shown, so a refresh with
// unchanged data does not mark the widget dirty.
void CUnitTrayIndicator::SetImage(std::int32_t imageId) {
  if (!element_ || element_->GetImageId() == imageId) return;
  element_->SetImage(imageId);
  MarkDirty();
}

// Without an element the result is -1, which matches no first image, so the hint lookup falls to
// the second message.
std::int32_t CUnitTrayIndicator::GetImageId() const {
  return element_ ? element_->GetImageId() : -1;
}

// Sets only place and size; the child widgets are created in Initialize.
CMainInfoTrayUnit::CMainInfoTrayUnit(widget* parent)
    : CMainInfoTrayBase(parent, tray_layout::kHomeY, ut::kWidth, ut::kHeight) {}

void CMainInfoTrayUnit::Initialize() {
  // The children are built only once; a repeated call skips this block but still runs the steps
  // after it.
  if (parts_ == nullptr) {
    parts_ = BuildParts(kUnitPictures, kUnitTexts, values_, kUnitCaptions);
    gauge_ = new gauge_widget(this, 54, 260, 100, 12, 0, 100, 0);
    for (std::int32_t k = 0; k < ut::kDeputyCount; ++k)
      deputies_[k] = new IconTextLabel(this, kUnitDeputyRows[k].x, kUnitDeputyRows[k].y, 140, 20, 0,
                                       kUnitTrayRowIcon, "", false);
    target_ = new IconTextLabel(this, 4, 430, 204, 40, 0, kUnitTrayRowIcon, "", false);
    target_->SetWrap(true);
    for (std::int32_t i = 0; i < ut::kIndicatorCount; ++i) {
      auto* indicator =
          new CUnitTrayIndicator(this, i, kUnitIndicators[i].at, kUnitIndicators[i].image);
      // The hint is shown through the tray, which needs its own pointer; hiding it needs no
      // object, so that handler captures nothing.
      indicator->sig_enter.Connect([this](widget* w) { OnIndicatorHover(w); });
      indicator->sig_leave.Connect([](widget*) { HideWidgetHint(); });
      indicators_[i] = indicator;
    }
    BuildButtons(std::span<const TrayButtonRow>(kUnitButtons), std::span<image_button*>(button_),
                 &CMainInfoTrayUnit::OnButtonClicked);
  }
  // The tray stays disabled until SetSubject receives an active unit.
  SetDisabled(true);
  widget::Initialize();
  gauge_->SetPartImages(3, kUnitTraySoldierBar[0], kUnitTraySoldierBar[1], kUnitTraySoldierBar[2]);
  for (IconTextLabel* row : deputies_) row->SetIcon(kUnitTrayRowIcon);
}

// A unit that is not an active map object only disables the tray: subject_ and the widgets'
// contents stay as they were. The tray is enabled before anything is filled.
void CMainInfoTrayUnit::SetSubject(CButai* unit) {
  if (!IsActiveMapObject(unit)) {
    SetDisabled(true);
    return;
  }
  EnableForSubject();
  subject_ = unit;
  const bool concealed = UnitIsConcealed(*unit);
  ShowPicture(ut::kCrestPart, UnitCrestPictureId(*unit));
  if (const CBushou* leader = unit->GetCommander(); IsValidRecord(leader))
    ShowPicture(ut::kPortraitPart, leader->GetKaoPictureId(kUnitTrayPortraitSize));
  FillTexts(*unit, concealed);
  FillGauge(*unit, concealed);
  FillRows(*unit, concealed);
  FillIndicators(*unit);
}

void CMainInfoTrayUnit::FillTexts(CButai& unit, bool concealed) {
  // Clears what the previous subject left behind; otherwise an estimate or short-rating style
  // would remain on texts that no longer call for it.
  for (std::int32_t i = 0; i < ut::kTextCount; ++i) SetValueStyle(i, 0);
  values_[ut::kNameText]->SetText(unit.GetNameTwoLines());
  values_[ut::kSoldiersText]->SetText(NumToText(GetDisplayedSoldiers(&unit, nullptr)));
  if (concealed) SetValueStyle(ut::kSoldiersText, ut::kEstimateStyle);
  // A fixed text stands in for the real provisions, so the tray does not reveal them. This case
  // comes first, so it also covers tribe units and the 255 value.
  if (concealed) {
    values_[ut::kProvisionsText]->SetText("120 Days");
    SetValueStyle(ut::kProvisionsText, ut::kEstimateStyle);
  } else if (unit.IsKokujinButai() || unit.GetProvisions() == kUnitNoProvisions) {
    values_[ut::kProvisionsText]->SetText("-");
  } else {
    // The number is padded to four places, so 30 gives two spaces before "30 days".
    values_[ut::kProvisionsText]->SetText(ScratchPrintf("%4d days", unit.GetProvisions()));
  }
  const BushouGroup officers = UnitOfficers(unit);
  for (std::int32_t r = 0; r < 3; ++r) {
    // p is the group's rating without effects and m the one with them. The text shows p, while the
    // pips receive both.
    const std::int32_t p = SelectBestBushou(officers, r, {});
    const std::int32_t m = UnitRatingWithEffects(unit, officers, r);
    SetRatingPips(*parts_, r, m, p);
    values_[ut::kFirstRatingText + r]->SetText(NumToText(p));
    const column_desc* column = GetButaiColumn(kUnitRatingColumns[r]);
    // Compares the unit's rating now with p: at p = 80 and a column value of 72 the text still
    // reads 80 but takes the short style. An equal or higher value keeps style 0.
    if (column->value_getter(&unit) < p)
      SetValueStyle(ut::kFirstRatingText + r, ut::kShortRatingStyle);
  }
  const CKyoten* home = unit.GetHomeKyoten();
  values_[ut::kAffiliationText]->SetText(IsActiveMapObject(home) ? home->GetName() : "");
}

// Exactly one of the two values is used. With 5000 initial and 3200 present soldiers, a visible
// unit gets range 5000 and value4 = 3200; a concealed one gets value3 = 5000 and value4 = 0, a
// full bar that tells nothing of its losses. Layout comes last so that it works on the new
// numbers.
void CMainInfoTrayUnit::FillGauge(const CButai& unit, bool concealed) {
  const std::int32_t maximum = unit.GetInitialSoldiers();
  gauge_->range = maximum;
  gauge_->value3 = concealed ? maximum : 0;
  gauge_->value4 = concealed ? 0 : unit.GetSoldiers();
  gauge_->Layout();
}

void CMainInfoTrayUnit::FillRows(const CButai& unit, bool concealed) {
  for (std::int32_t k = 0; k < ut::kDeputyCount; ++k)
    FillOfficerRow(*deputies_[k], unit.GetBushouAt(k + 1));
  IconTextLabel& target = *target_;
  // Enabled again at each fill, before the early return, so the "-" of a hidden target is shown
  // too.
  target.SetDisabled(false);
  // Concealment hides the target only while option 4 is not 0; otherwise the destination is shown
  // as for any other unit.
  if (concealed && CSystemConfig::GetInstance().GetOption4() != 0) {
    target.SetLabelText("-");
    target.ShowIcon(false);
    return;
  }
  // A requested destination takes precedence; the unit's goal is used only when no request is set.
  const CEntityRef& destination =
      unit.RequestedDestination().IsEmpty() ? unit.UnitGoal() : unit.RequestedDestination();
  // -1 means no icon. With an empty destination both defaults remain, giving a blank row without
  // an icon.
  std::int32_t icon = -1;
  const char* text = "";
  if (!destination.IsEmpty()) {
    const EntityKind kind = destination.GetKind();
    // Bases and units have a clan crest and a two-line name; other kinds show only their plain
    // name, without an icon.
    if (kind == EntityKind::Kyoten || kind == EntityKind::Butai) {
      const CSeiryoku* clan = destination.GetSeiryoku();
      icon = IsValidRecord(clan) ? clan->GetKamonPictureId(0) : -1;
      text = kind == EntityKind::Butai ? destination.GetButaiRaw()->GetNameTwoLines()
                                       : destination.GetKyotenRaw()->GetNameTwoLines();
    } else {
      text = destination.GetName();
    }
  }
  target.SetLabelText(text != nullptr ? text : "");
  // The icon is replaced only by a real picture id; without one the old picture stays set but is
  // hidden by the next line. Aligning comes last, once text and icon are settled.
  if (icon >= 0) target.SetIcon(icon);
  target.ShowIcon(icon >= 0);
  target.AlignIconToText();
}

void CMainInfoTrayUnit::FillIndicators(const CButai& unit) {
  const BushouGroup officers = UnitOfficers(unit);
  // An invalid commander becomes null, which makes the leader's own values 0 in the comparisons
  // below.
  const CBushou* leader = IsValidRecord(unit.GetCommander()) ? unit.GetCommander() : nullptr;
  for (std::size_t i = 0; i < std::size(kUnitAbilityIndicators); ++i) {
    const UnitAbilityIndicator& row = kUnitAbilityIndicators[i];
    AbilityLists lists;
    lists.effectKinds = {row.effectKind};
    const std::int32_t group = SelectBestBushou(officers, row.ability, lists);
    const std::int32_t own = UnitLeaderAbility(leader, row.ability);
    // Equal values hide the indicator and leave its picture alone. For indicator 0, an own value
    // of 70 against a group value of 85 shows 30330, and 85 against 70 shows 30331.
    indicators_[i]->SetDisabled(group == own);
    if (group != own) indicators_[i]->SetImage(own >= group ? row.atLeastImage : row.belowImage);
  }
  // Indicator 2: the officers' trait effect 6 in sum, shown when not 0.
  std::int32_t traitSum = 0;
  // Effects of opposite sign cancel out: +2 and -2 give 0 and hide the indicator. A positive sum
  // shows the up picture, a negative one the down picture.
  for (const CBushou* officer : officers)
    traitSum += WorldGroupAbilitySource().SumTokuseiEffect(officer, kUnitTraitEffectKind);
  indicators_[2]->SetDisabled(traitSum == 0);
  if (traitSum != 0)
    indicators_[2]->SetImage(traitSum >= 1 ? kUnitTraitUpImage : kUnitTraitDownImage);
  // These two only appear or disappear; their pictures stay as built.
  indicators_[3]->SetDisabled(!unit.HasFlags(kUnitIndicator3Flags));
  indicators_[4]->SetDisabled(!unit.HasFlags(kUnitIndicator4Flags));
  parts_->SetPartVisible(ut::kCavalryPart, unit.HasFlags(CButai::kFlagCavalry));
  parts_->SetPartVisible(ut::kGunsPart, unit.HasFlags(CButai::kFlagGuns));
  parts_->SetPartVisible(ut::kTrait74Part, UnitHasOfficerWithTrait(officers, kUnitTrait74));
  parts_->SetPartVisible(ut::kTrait75Part, UnitHasOfficerWithTrait(officers, kUnitTrait75));
}

// Returns false without touching the tray when the stored unit is no longer active; otherwise
// everything is filled again, not just what changed.
bool CMainInfoTrayUnit::RefreshSubject() {
  if (!IsActiveMapObject(subject_)) return false;
  SetSubject(subject_);
  return true;
}

// Null until SetSubject has accepted a unit.
CWorldRecord* CMainInfoTrayUnit::GetSubjectRecord() const { return subject_; }

bool CMainInfoTrayUnit::IsSubject(const CEntityRef& ref) const {
  // The null test comes first so that a tray without a subject does not match a reference that
  // also yields null.
  return subject_ != nullptr && subject_ == ref.GetButaiRaw();
}

// Null for an index out of range, and also before Initialize has built the texts.
text_element* CMainInfoTrayUnit::Value(std::int32_t index) const {
  return index >= 0 && index < ut::kTextCount ? values_[std::size_t(index)] : nullptr;
}

std::int32_t CMainInfoTrayUnit::ValueStyle(std::int32_t index) const {
  return index >= 0 && index < ut::kTextCount ? styles_[std::size_t(index)] : 0;
}

// Part numbers index the array directly, so slot 0 is unused and only parts 1 and 2 are answered.
std::int32_t CMainInfoTrayUnit::ShownPicture(std::int32_t part) const {
  return part >= ut::kCrestPart && part <= ut::kPortraitPart ? shownPictures_[std::size_t(part)]
                                                             : -1;
}

IconTextLabel* CMainInfoTrayUnit::Deputy(std::int32_t index) const {
  return index >= 0 && index < ut::kDeputyCount ? deputies_[std::size_t(index)] : nullptr;
}

CUnitTrayIndicator* CMainInfoTrayUnit::Indicator(std::int32_t index) const {
  return index >= 0 && index < ut::kIndicatorCount ? indicators_[std::size_t(index)] : nullptr;
}

// Records the image for ShownPicture and then lets the base class show it. The base call must be
// qualified, since this overload hides the base name. The part must be 1 or 2, as the array has no
// slot beyond them.
void CMainInfoTrayUnit::ShowPicture(std::int32_t part, std::int32_t image) {
  shownPictures_[std::size_t(part)] = image;
  CMainInfoTrayBase::ShowPicture(*parts_, part, image);
}

// The index is not checked here. Styles should be changed through this method, or ValueStyle would
// report an outdated one.
void CMainInfoTrayUnit::SetValueStyle(std::int32_t index, std::int32_t style) {
  ApplyTextStyle(values_[std::size_t(index)], style, false);
  styles_[std::size_t(index)] = style;
}

// For number 0, image 30330 gives message 18941 and any other image 18973; number 5 is out of
// range and gives -1.
std::int32_t CMainInfoTrayUnit::IndicatorHintMessage(std::int32_t number, std::int32_t imageId) {
  if (number < 0 || number >= ut::kIndicatorCount) return -1;
  const UnitIndicatorHint& hint = kUnitIndicatorHints[std::size_t(number)];
  return imageId == hint.firstImage ? hint.firstMessage : hint.otherMessage;
}

void CMainInfoTrayUnit::OnIndicatorHover(widget* w) {
  // The cast holds because Initialize connects this handler only to indicators.
  auto* indicator = static_cast<CUnitTrayIndicator*>(w);
  if (indicator == nullptr) return;
  const std::int32_t message = IndicatorHintMessage(indicator->Number(), indicator->GetImageId());
  if (message >= 0) ShowWidgetHint(this, indicator, GetMsg(message), 0);
}

void CMainInfoTrayUnit::OnButtonClicked(widget* button) {
  // The unit is tested again at the click, since it may have ceased to be active after the last
  // fill.
  if (button == nullptr || !IsActiveMapObject(subject_)) return;
  GetMainHud().TrayActions().OpenList(TrayList::kCategoryData, subject_, ut::kListMode);
}
