// The castle tray.
#include "game/screens/hud/trays/castle_tray.h"

#include <algorithm>

#include "game/ai/diplomacy/vassal_absorption.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/trays/tray_actions.h"
#include "game/ui/controls/gauge_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/elements/text_flags.h"
#include "game/ui/elements/text_style.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/column_text.h"
#include "game/world/columns/kyoten_columns.h"
#include "game/world/entity_ref.h"
#include "game/world/info/base_info.h"
#include "game/world/officers/bushou.h"
#include "game/world/world_accessors.h"

namespace ct = castle_tray;

namespace {

namespace tl = tray_layout;

constexpr std::int32_t kCastleTrayPortraitSize = 2;
// Both alignment flags are used only in the layout tables below, numbers on the right and names
// and captions on the left.
constexpr std::uint32_t kCastleTrayLeft = text_flag::kAlignLeft;
constexpr std::uint32_t kCastleTrayRight = text_flag::kAlignRight;

// Parts 1 to 13: the separators, crest, portrait, relation, class and coalition icons, then
// the icons of the crops, crafts, conscripts, soldiers, population and popularity rows.
constexpr TrayPictureRow kCastlePictures[] = {
    {{4, 290}, tl::kSeparator, -1, tl::kSeparatorWidth},
    {{4, 384}, tl::kSeparator, -1, tl::kSeparatorWidth},
    {{4, 4}, 28783},
    {{4, 76}, 7049, tl::kPortraitStyle},
    {{47, 52}, 29349},
    {{127, 52}, 30583},
    {{87, 52}, 29353},
    {{4, 388}, 30581},
    {{4, 412}, 30582},
    {{4, 436}, 30580},
    {{4, 244}, 30572},
    {{4, 338}, 31719},
    {{118, 362}, 31721},
};

// Value texts 0 to 11 (parts 14 to 25).
constexpr TrayTextRow kCastleTexts[ct::kTextCount] = {
    {{24, 4}, {100, 20}, kCastleTrayLeft},    {{24, 28}, {100, 20}, kCastleTrayLeft},
    {{88, 200}, {120, 40}, kCastleTrayRight}, {{168, 268}, {40, 20}, kCastleTrayRight},
    {{88, 294}, {120, 40}, kCastleTrayRight}, {{158, 338}, {50, 20}, kCastleTrayRight},
    {{58, 362}, {50, 20}, kCastleTrayRight},  {{178, 362}, {30, 20}, kCastleTrayRight},
    {{158, 244}, {50, 20}, kCastleTrayRight}, {{168, 388}, {40, 20}, kCastleTrayRight},
    {{168, 412}, {40, 20}, kCastleTrayRight}, {{168, 436}, {40, 20}, kCastleTrayRight},
};

// Parts 26 to 29.
constexpr TrayCaptionRow kCastleCaptions[] = {
    {"Lord", {4, 200}, {40, 20}, kCastleTrayLeft},
    {"Officer", {4, 268}, {40, 20}, kCastleTrayLeft},
    {"Overseer", {4, 294}, {40, 20}, kCastleTrayLeft},
    {"HP", {4, 362}, {40, 20}, kCastleTrayLeft},
};

// Soldiers, crops, crafts, conscripts; 100 x 12.
constexpr CPoint kCastleGauges[ct::kGaugeCount] = {{54, 248}, {54, 392}, {54, 416}, {54, 440}};
constexpr std::int32_t kCastleTrayGaugeWidth = 100;
constexpr std::int32_t kCastleTrayGaugeHeight = 12;
// Initialize hands these three pictures to gauge 0 only; the other three gauges get no pictures of
// their own here.
constexpr std::int32_t kCastleTraySoldierBar[3] = {31005, 31006, 31007};

// The row order matters: UpdateButtons reaches the jump list button as buttons_[kJumpListButton],
// so that row has to stay third.
constexpr TrayButtonRow kCastleButtons[ct::kButtonCount] = {
    {{76, 268}, 30210, 17631}, {{168, 52}, 30210, 17630}, {{190, 52}, 30206, 17633}};

// The relation icon against the player's clan: the first row that holds.
struct RelationRow {
  // Takes references, so CastleRelationIcon must rule out null clans before it calls a row.
  bool (*holds)(const CSeiryoku& base, const CSeiryoku& player);
  std::int32_t icon;
};

// Holds in both directions with the same icon, so the picture does not tell which of the two clans
// is the vassal.
bool CastleIsSuzerainEitherWay(const CSeiryoku& base, const CSeiryoku& player) {
  return player.GetSuzerain() == &base || base.GetSuzerain() == &player;
}
bool CastleHasMarriageTie(const CSeiryoku& base, const CSeiryoku& player) {
  return IsEngumi(&base, &player);
}
bool CastleHasAlliance(const CSeiryoku& base, const CSeiryoku& player) {
  // A count of 0 months means no alliance; one remaining month is enough to show the icon.
  return player.GetDoumeiMonths(&base) >= 1;
}
bool CastleHasCeasefire(const CSeiryoku& base, const CSeiryoku& player) {
  return player.GetTeisenMonths(&base) >= 1;
}

// The marriage test is symmetric, so its second place in the order never decides.
constexpr RelationRow kRelationRows[] = {
    {CastleIsSuzerainEitherWay, ct::kVassalIcon},
    {CastleHasMarriageTie, ct::kMarriageIcon},
    {CastleHasAlliance, ct::kAllianceIcon},
    {CastleHasCeasefire, ct::kCeasefireIcon},
};

// Returns -1, which hides the part, for a missing clan, for the player's own clan and when no row
// holds. The own clan is recognized by its index, not its address.
std::int32_t CastleRelationIcon(const CSeiryoku* base, const CSeiryoku* player) {
  if (base == nullptr || player == nullptr || base->GetIndex() == player->GetIndex()) return -1;
  // The table order is the priority. A clan with both 6 months of alliance and 3 of ceasefire
  // stops at the alliance row and shows 29349.
  for (const RelationRow& row : kRelationRows)
    if (row.holds(*base, *player)) return row.icon;
  return -1;
}

// The object test runs first, so the clan is only read from a base that passed it. The clan test
// is what lets FillPictures dereference the clan without a check.
bool CastleIsUsableBase(const CKyoten* base) {
  return IsActiveMapObject(base) && IsValidRecord(base->GetSeiryoku());
}

}  // namespace

CMainInfoTrayCastle::CMainInfoTrayCastle(widget* parent)
    : CMainInfoTrayBase(parent, tray_layout::kHomeY, ct::kWidth, ct::kHeight) {}

void CMainInfoTrayCastle::Initialize() {
  // Parts, gauges and buttons are built once; a repeated call skips this block but still disables
  // the tray and runs the base initialization again.
  if (parts_ == nullptr) {
    parts_ = BuildParts(kCastlePictures, kCastleTexts, values_, kCastleCaptions);
    for (std::int32_t i = 0; i < ct::kGaugeCount; ++i)
      gauges_[i] = new gauge_widget(this, kCastleGauges[i].x, kCastleGauges[i].y,
                                    kCastleTrayGaugeWidth, kCastleTrayGaugeHeight, 0, 100, 0);
    BuildButtons(std::span<const TrayButtonRow>(kCastleButtons), std::span<image_button*>(buttons_),
                 &CMainInfoTrayCastle::OnButtonClicked);
  }
  SetDisabled(true);
  widget::Initialize();
  // Stands outside the build guard, after the base initialization, so the soldiers bar gets its
  // pictures on each call.
  gauges_[0]->SetPartImages(3, kCastleTraySoldierBar[0], kCastleTraySoldierBar[1],
                            kCastleTraySoldierBar[2]);
}

// Fills the tray from the base and can be called again for the same one, which is how
// RefreshSubject updates it. With an unusable base it disables the tray and does not assign
// subject_.
void CMainInfoTrayCastle::SetSubject(CKyoten* base) {
  if (!CastleIsUsableBase(base)) {
    SetDisabled(true);
    return;
  }
  EnableForSubject();
  FillPictures(*base);
  FillTexts(*base);
  FillGauges(*base);
  // Must come before UpdateButtons, which reads subject_ and would otherwise judge the former
  // base, or return early when there was none.
  subject_ = base;
  UpdateButtons();
}

// Expects a base that passed CastleIsUsableBase. Each of the five pictures is set on every call,
// with -1 where nothing applies, so none is left over from the former base.
void CMainInfoTrayCastle::FillPictures(const CKyoten& base) {
  if (parts_ == nullptr) return;
  const CSeiryoku* clan = base.GetSeiryoku();
  ShowPicture(ct::kCrestPart, clan->GetKamonPictureId(0));
  const CBushou* lord = base.GetJoushu();
  // A valid lord shows his face, also the blank one of a lord without a picture.
  ShowPicture(ct::kPortraitPart, IsValidRecord(lord)
                                     ? std::max(lord->GetKaoPictureId(kCastleTrayPortraitSize), 0)
                                     : -1);
  ShowPicture(ct::kRelationPart, CastleRelationIcon(clan, GetPlayerSeiryoku()));
  // The main castle test wins over the branch castle test; a base that is neither hides the class
  // icon.
  ShowPicture(ct::kClassPart, base.IsHonjou()   ? ct::kMainCastleIcon
                              : base.IsShijou() ? ct::kBranchCastleIcon
                                                : -1);
  ShowPicture(ct::kCoalitionPart, clan->GetRengou() != nullptr ? GetRengouMarkIdSmall(clan) : -1);
}

// The column getters take an untyped record pointer, which is why the base is not const here.
void CMainInfoTrayCastle::FillTexts(CKyoten& base) {
  void* record = &base;
  const auto& getters = KyotenTrayTexts();
  // Writes all twelve texts and resets their styles to 0 first. The steps below then override
  // single entries, so they have to follow this loop, and no style of the former base survives.
  for (std::int32_t i = 0; i < ct::kTextCount; ++i) {
    values_[i]->SetText(getters[std::size_t(i)](record));
    SetValueStyle(i, 0);
  }
  // Marks the soldier figure as an estimate when the base is not the player's and its soldiers are
  // not known. FillGauges uses the opposite condition for its exact bar.
  if (!base.IsPlayerClan() && !base.TestFlag(CKyoten::kFlagSoldiersKnown))
    SetValueStyle(ct::kSoldiersText, ct::kEstimateStyle);

  // Replaces the officers text from the loop above with two counts: the size of the resident list
  // before the slash and the number of residents walked after it. A null list counts as 0.
  std::int32_t walked = 0;
  for (auto it = base.ResidentsBegin(0), end = base.ResidentsEnd(0); it != end; ++it) ++walked;
  const GameList<CBushou*>* residents = base.Residents(0);
  values_[ct::kOfficersText]->SetText(ComposeColumnText(
      "%d/%d", residents != nullptr ? std::int32_t(residents->size()) : 0, walked));

  // The low test comes first, so 39 gets style 2 even if the limit is 30. With a limit of 80, 60
  // keeps style 0 and 80 gets style 14.
  const std::int32_t popularity = base.GetTamichuu();
  if (popularity < ct::kLowPopularity)
    SetValueStyle(ct::kPopularityText, ct::kLowPopularityStyle);
  else if (popularity >= GetEffectivePopularityLimit(&base))
    SetValueStyle(ct::kPopularityText, ct::kPopularityAtLimitStyle);
}

// Sets the gauge fields directly from the column getters. The amount goes into value3 or value4
// with the other at 0, and a range of 0 is replaced by 1 throughout.
void CMainInfoTrayCastle::FillGauges(CKyoten& base) {
  void* record = &base;
  const auto& pairs = KyotenTrayValues();
  const auto& developing = KyotenTrayFlags();
  const bool exact = base.IsPlayerClan() || base.TestFlag(CKyoten::kFlagSoldiersKnown);
  for (std::int32_t j = 0; j < ct::kGaugeCount; ++j) {
    gauge_widget& gauge = *gauges_[j];
    const std::int32_t v = pairs[std::size_t(j)].current(record);
    const std::int32_t m = pairs[std::size_t(j)].maximum(record);
    // The gauges are reused between bases, so this clears the mark that only the last gauge may
    // set again below.
    gauge.value0 = 0;
    // With exact knowledge the bar shows the current soldiers against the computed maximum, not
    // against the column's own maximum m.
    if (j == 0 && exact) {
      const std::int32_t limit = CKyoten::CalcMaxSoldiers(&base);
      gauge.value3 = 0;
      gauge.value4 = v;
      gauge.range = limit != 0 ? limit : 1;
    } else if (j == 0) {
      // Without exact knowledge the current figure v is left out: value3 equals the range, so m =
      // 4000 gives 4000 of 4000.
      gauge.value3 = m;
      gauge.value4 = 0;
      gauge.range = m != 0 ? m : 1;
    } else {
      // Soldiers have no such flag, so gauge 1 reads flag 0, gauge 2 flag 1 and gauge 3 flag 2.
      // The flag only moves v from value4 to value3; the amount stays the same.
      const bool moved = developing[std::size_t(j - 1)](record) != 0;
      gauge.value3 = moved ? v : 0;
      gauge.value4 = moved ? 0 : v;
      gauge.range = m != 0 ? m : 1;
    }
    // Marks a conscript cap below the maximum. With m = 100, a cap of 60 gives 60, a cap of 100
    // gives 0 for no mark, and a cap of 0 gives 1 so that it differs from no mark.
    if (j == ct::kGaugeCount - 1) {
      const std::int32_t cap = base.GetEffectiveHeishitsuMax();
      gauge.value0 = m != 0 && cap == 0 ? 1 : cap < m ? cap : 0;
    }
    gauge.Layout();
  }
}

// False means the base is no longer active and the tray was left as it is. True only says
// SetSubject ran: it may still have disabled the tray if the clan is no longer valid.
bool CMainInfoTrayCastle::RefreshSubject() {
  if (!IsActiveMapObject(subject_)) return false;
  SetSubject(subject_);
  return true;
}

void CMainInfoTrayCastle::UpdateButtons() {
  image_button* add = buttons_[ct::kJumpListButton];
  if (add == nullptr || !IsActiveMapObject(subject_)) return;
  // Enabling also requests layout and update; disabling clears the enabled bit alone and keeps the
  // other state bits.
  if (GetMainHud().TrayActions().CanAddToJumpList())
    add->state |= widget_state::kEnabled | widget_state::kLayoutPending | widget_state::kUpdated;
  else
    add->state &= ~widget_state::kEnabled;
}

CWorldRecord* CMainInfoTrayCastle::GetSubjectRecord() const { return subject_; }

// Compares addresses only and does not ask whether the base is still active.
bool CMainInfoTrayCastle::IsSubject(const CEntityRef& ref) const {
  return subject_ == ref.GetKyotenRaw();
}

text_element* CMainInfoTrayCastle::Value(std::int32_t index) const {
  return index >= 0 && index < ct::kTextCount ? values_[std::size_t(index)] : nullptr;
}
gauge_widget* CMainInfoTrayCastle::Gauge(std::int32_t index) const {
  return index >= 0 && index < ct::kGaugeCount ? gauges_[std::size_t(index)] : nullptr;
}
image_button* CMainInfoTrayCastle::Button(std::int32_t index) const {
  return index >= 0 && index < ct::kButtonCount ? buttons_[std::size_t(index)] : nullptr;
}
// An index out of range gives 0, the same value as a text in its plain style.
std::int32_t CMainInfoTrayCastle::ValueStyle(std::int32_t index) const {
  return index >= 0 && index < ct::kTextCount ? styles_[std::size_t(index)] : 0;
}

std::int32_t CMainInfoTrayCastle::ShownPicture(std::int32_t part) const {
  return part >= ct::kCrestPart && part <= ct::kCoalitionPart ? shownPictures_[std::size_t(part)]
                                                              : -1;
}

// The base class call is qualified because this two-argument method hides the inherited one of the
// same name. It dereferences parts_, which FillPictures has checked.
void CMainInfoTrayCastle::ShowPicture(std::int32_t part, std::int32_t image) {
  shownPictures_[std::size_t(part)] = image;
  CMainInfoTrayBase::ShowPicture(*parts_, part, image);
}

// Style changes should go through here, as ValueStyle reports the copy in styles_ and not the text
// element's own state. The index is not checked.
void CMainInfoTrayCastle::SetValueStyle(std::int32_t index, std::int32_t style) {
  ApplyTextStyle(values_[std::size_t(index)], style, false);
  styles_[std::size_t(index)] = style;
}

void CMainInfoTrayCastle::OnButtonClicked(widget* button) {
  auto* pressed = static_cast<image_button*>(button);
  // The base is tested again at the click, since it may have become inactive after the tray was
  // filled.
  if (pressed == nullptr || !IsActiveMapObject(subject_)) return;
  ITrayActions& actions = GetMainHud().TrayActions();
  // The button numbers and list modes run crosswise: button 0 opens mode 1 and button 1 opens mode
  // 0.
  switch (pressed->user_value) {
    case ct::kListMode1Button:
      actions.OpenList(TrayList::kCategoryData, subject_, 1);
      break;
    case ct::kListMode0Button:
      actions.OpenList(TrayList::kCategoryData, subject_, 0);
      break;
    case ct::kJumpListButton:
      actions.AddToJumpList(subject_);
      // The new entry may have used the last free place, so the button's state is asked for again.
      UpdateButtons();
      break;
    default:
      break;
  }
}
