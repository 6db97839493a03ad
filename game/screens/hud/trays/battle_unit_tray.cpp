// The field-battle unit tray.
#include "game/screens/hud/trays/battle_unit_tray.h"

#include "game/army/butai.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/battle/units/kaisen_object.h"
#include "game/battle/units/unit_queries.h"
#include "game/core/param_table.h"
#include "game/resource/text_format.h"
#include "game/save/system_config.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/trays/tray_actions.h"
#include "game/screens/hud/widgets/effect_icon.h"
#include "game/screens/hud/widgets/label_widgets.h"
#include "game/screens/hud/widgets/widget_hint.h"
#include "game/ui/controls/gauge_widgets.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/elements/text_flags.h"
#include "game/ui/elements/text_style.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/tactics/senpou_kouka.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/text/text_buffer_ring.h"

namespace bt = battle_unit_tray;

namespace {

namespace tl = tray_layout;

constexpr std::uint32_t kBattleTrayLeft = text_flag::kAlignLeft;
constexpr std::uint32_t kBattleTrayRight = text_flag::kAlignRight;
constexpr std::int32_t kBattleTrayPortraitSize = 2;
constexpr std::int32_t kBattleTrayRowIcon = 21271;
constexpr std::int32_t kBattleTrayTroopsPerText = 100;
constexpr std::int32_t kBattleTrayIconStep = 32;
constexpr CPoint kBattleTrayFirstIcon = {8, 368};
constexpr std::int32_t kBattleTraySoldierBar[3] = {31005, 31006, 31007};
constexpr CPoint kBattleTrayDeputyRows[bt::kDeputyCount] = {{4, 170}, {4, 212}};
constexpr const char* kBattleTrayConfusionHint = "Confuse";
constexpr std::int32_t kBattleTrayEffectKinds = std::int32_t(kEffectKinds);

// Parts 1 to 14: crest, portrait, separator, the pips of the two ratings, the four state
// icons and the troops icon.
constexpr TrayPictureRow kBattlePictures[] = {
    {{4, 4}, 28783},
    {{4, 48}, 7049, tl::kPortraitStyle},
    {{4, 254}, tl::kSeparator, -1, tl::kSeparatorWidth},
    {{178, 276}, 30354},
    {{188, 276}, 30354},
    {{198, 276}, 30354},
    {{178, 298}, 30354},
    {{188, 298}, 30354},
    {{198, 298}, 30354},
    {{160, 48}, 29440},
    {{160, 72}, 29448},
    {{160, 96}, 29443},
    {{160, 120}, 29446},
    {{4, 256}, 30572},
};

// Value texts 0 to 3 (parts 15 to 18).
constexpr TrayTextRow kBattleTexts[bt::kTextCount] = {
    {{24, 4}, {140, 20}, kBattleTrayLeft},
    {{158, 256}, {50, 20}, kBattleTrayRight},
    {{148, 278}, {30, 20}, kBattleTrayRight},
    {{148, 300}, {30, 20}, kBattleTrayRight},
};

// Parts 19 to 21.
constexpr TrayCaptionRow kBattleCaptions[] = {
    {"LEA/Defense", {4, 278}, {110, 20}, kBattleTrayLeft},
    {"VAL/Attack", {4, 300}, {110, 20}, kBattleTrayLeft},
    {"Target", {4, 322}, {40, 20}, kBattleTrayLeft},
};

constexpr TrayButtonRow kBattleButtons[] = {{{190, 4}, 30210, 17629}};

// A null result is the tray's test for a unit it cannot show: SetSubject then hides the tray and
// RefreshSubject reports false.
const CBushou* BattleTrayLeader(const CKaisenButai& unit) {
  const CBushou* leader = GetSlotBushou(unit, unit.GetLeaderSlot());
  return IsValidRecord(leader) ? leader : nullptr;
}

// The unit's clan's crest; without a clan that of the tribe (or the tribe's clan) whose army
// unit the leader stands in; -1 without either.
std::int32_t BattleTrayCrest(const CKaisenButai& unit, const CBushou& leader) {
  if (const CSeiryoku* clan = unit.Clan(); IsValidRecord(clan)) return clan->GetKamonPictureId(0);
  return TribeUnitCrestPictureId(leader.GetLocation().GetUsableUnit());
}

// panicTime serves twice: any value but zero marks the confusion, and its share of the full
// duration drives the first effect icon.
bool BattleTrayConfused(const CKaisenButai& unit) { return unit.panicTime != 0; }

// A rating as shown against the plain one: divided by 3 while the unit is confused.
std::int32_t BattleTrayEffective(const CKaisenButai& unit, std::int32_t value) {
  // Whole-number division: a rating of 50 shows as 16 while confused.
  return BattleTrayConfused(unit) ? value / 3 : value;
}

std::int32_t BattleTrayHeight(std::int32_t icons) {
  if (icons == 0) return bt::kHeightNoIcons;
  return icons <= bt::kIconsPerRow ? bt::kHeightOneRow : bt::kHeightTwoRows;
}

// The army unit the battle unit stands for while it is on the map; null otherwise.
CButai* BattleTrayArmyUnit(const CKaisenButai& unit) {
  // The type is tested before the cast because armyObject is a general map object. Null here also
  // means that the tray's button has nothing to open.
  CMapObject* army = unit.armyObject;
  return IsActiveMapObject(army) && army->IsButai() ? static_cast<CButai*>(army) : nullptr;
}

}  // namespace

CMainInfoTrayUnitKaisen::CMainInfoTrayUnitKaisen(widget* parent)
    : CMainInfoTrayBase(parent, tray_layout::kHomeY, bt::kWidth, bt::kHeight) {}

void CMainInfoTrayUnitKaisen::Initialize() {
  // The parts, rows and icons are made only on the first call; later calls merely hide the tray
  // again and restore the gauge's and the deputy rows' pictures.
  if (parts_ == nullptr) {
    parts_ = BuildParts(kBattlePictures, kBattleTexts, values_, kBattleCaptions);
    gauge_ = new gauge_widget(this, 54, 260, 100, 12, 0, 100, 0);
    for (std::int32_t k = 0; k < bt::kDeputyCount; ++k)
      deputies_[k] = new IconTextLabel(this, kBattleTrayDeputyRows[k].x, kBattleTrayDeputyRows[k].y,
                                       140, 20, 0, kBattleTrayRowIcon, "", false);
    target_ = new IconTextLabel(this, 60, 322, 150, 20, 0, kBattleTrayRowIcon, "", false);
    for (std::int32_t k = 0; k < bt::kEffectIcons; ++k) {
      // Six icons to a row, 32 px apart: icon 7 stands at x 8 + 32 = 40 and y 368 + 32 = 400.
      icons_[k] = new CTacEffIcon(this, kBattleTrayFirstIcon.x + kBattleTrayIconStep * (k % 6),
                                  kBattleTrayFirstIcon.y + kBattleTrayIconStep * (k / 6), true,
                                  widget_state::kEnabled, false);
      // The callbacks are static, so the tray passes itself as the user pointer and OnEffectHover
      // casts it back; the type given here and the one in that cast must stay the same.
      icons_[k]->SetEnterCallback(&CMainInfoTrayUnitKaisen::OnEffectHover, this);
      icons_[k]->SetLeaveCallback(&CMainInfoTrayUnitKaisen::OnEffectLeave, this);
    }
    BuildButtons(std::span<const TrayButtonRow>(kBattleButtons), std::span<image_button*>(button_),
                 &CMainInfoTrayUnitKaisen::OnButtonClicked);
  }
  // Hidden until SetSubject finds a unit with a valid leader.
  SetDisabled(true);
  widget::Initialize();
  gauge_->SetPartImages(3, kBattleTraySoldierBar[0], kBattleTraySoldierBar[1],
                        kBattleTraySoldierBar[2]);
  for (IconTextLabel* row : deputies_) row->SetIcon(kBattleTrayRowIcon);
}

// Without a valid leader the tray is only hidden and subject_ keeps its value; ForgetSubject is
// what clears it. With one, every part is filled again from the unit, so the same call serves for
// a new subject and for a refresh.
void CMainInfoTrayUnitKaisen::SetSubject(CKaisenButai* unit) {
  const CBushou* leader = unit != nullptr ? BattleTrayLeader(*unit) : nullptr;
  if (leader == nullptr) {
    SetDisabled(true);
    return;
  }
  EnableForSubject();
  if (const std::int32_t crest = BattleTrayCrest(*unit, *leader); crest >= 0)
    ShowPicture(*parts_, bt::kCrestPart, crest);
  ShowPicture(*parts_, bt::kPortraitPart, leader->GetKaoPictureId(kBattleTrayPortraitSize));
  FillTexts(*unit);
  // The gauge's fields are written directly, so Layout must follow them. It takes the full troop
  // number, while the text beside it counts in hundreds.
  gauge_->value3 = 0;
  gauge_->value4 = unit->troops;
  gauge_->range = unit->maxTroops;
  gauge_->Layout();
  FillRows(*unit);
  FillEffects(*unit);
  // State icon i follows bit kFirstStateBit + i of the flags. The shift binds tighter than the &,
  // so the flags are moved first and then cut to one bit; icons and bits must keep the same order.
  for (std::int32_t i = 0; i < bt::kStateParts; ++i)
    parts_->SetPartVisible(bt::kFirstStatePart + i,
                           (unit->flags >> std::uint32_t(bt::kFirstStateBit + i) & 1u) != 0);
  button_[0]->SetDisabled(BattleTrayArmyUnit(*unit) == nullptr);
  subject_ = unit;
}

// The leader is dereferenced unchecked, so this may run only after SetSubject has found one.
void CMainInfoTrayUnitKaisen::FillTexts(const CKaisenButai& unit) {
  const CBushou& leader = *BattleTrayLeader(unit);
  const std::int32_t bonus = GetParam(ParamId::ATTACK_DAMAGE_PARAM);
  // The hex escape ends at the s because that is no hex digit. A letter from a to f in its place
  // would be read as part of the escape, and the literal would have to be split.
  values_[bt::kNameText]->SetText(ScratchPrintf("%s\xD6s Unit", BushouNameOrNewText(leader)));
  // Rounded down: 1250 troops show as 12, and fewer than 100 as 0.
  values_[bt::kTroopsText]->SetText(NumToText(unit.troops / kBattleTrayTroopsPerText));
  SetValueStyle(bt::kTroopsText, unit.IsOutOfPlay() ? bt::kOutOfPlayStyle : 0);
  const std::int32_t defense = unit.defenceBase;
  // Confusion touches only the pips. With defence and base both 60, a confused unit compares 20
  // with 60, while the number below still comes from the plain base less the bonus.
  SetRatingPips(*parts_, 0, BattleTrayEffective(unit, unit.defence), defense);
  values_[bt::kDefenseText]->SetText(NumToText(defense - bonus));
  SetValueStyle(bt::kDefenseText, 0);
  // Attack is the mean of two values, rounded down: 71 and 60 give 65. For the pips the mean is
  // taken first and then divided by 3 under confusion, so a current 71 and 60 would count as 21.
  const std::int32_t attack = (unit.combatBase + unit.mobilityBase) / 2;
  SetRatingPips(*parts_, 1, BattleTrayEffective(unit, (unit.attack + unit.mobility) / 2), attack);
  values_[bt::kAttackText]->SetText(NumToText(attack - bonus));
  SetValueStyle(bt::kAttackText, 0);
}

void CMainInfoTrayUnitKaisen::FillRows(const CKaisenButai& unit) {
  std::array<const CBushou*, bt::kDeputyCount> deputies{};
  std::int32_t collected = 0;
  for (std::int32_t slot = 0; slot < unit.OfficerCount(); ++slot) {
    const CBushou* officer = GetSlotBushou(unit, slot);
    if (!IsValidRecord(officer)) continue;
    // The first valid officer gets no row; the second and third fill rows 0 and 1. Invalid slots
    // are not counted, so with slots 0, 2 and 3 valid the rows show slots 2 and 3.
    if (collected >= 1 && collected <= bt::kDeputyCount) deputies[collected - 1] = officer;
    ++collected;
  }
  // Both rows are written even when no deputy was found, so that a row does not keep an officer of
  // the previous unit.
  for (std::int32_t k = 0; k < bt::kDeputyCount; ++k) FillOfficerRow(*deputies_[k], deputies[k]);
  IconTextLabel& target = *target_;
  target.SetDisabled(false);
  // For a unit whose side is not 0, option 4 withholds the target: the row stays visible but shows
  // a dash without an icon.
  if (unit.side != 0 && CSystemConfig::GetInstance().GetOption4() != 0) {
    target.SetLabelText("-");
    target.ShowIcon(false);
    return;
  }
  const CBushou* officer = nullptr;
  const CKaisenObject* object = unit.CurrentTarget();
  // The kind must be tested first, because the cast itself checks nothing. A target of another
  // kind leaves officer null, and the row is then blank without an icon.
  if (object != nullptr && object->GetKind() == KaisenObjectKind::kUnit)
    officer = BattleTrayLeader(static_cast<const CKaisenButai&>(*object));
  const std::int32_t icon = officer != nullptr ? officer->GetClanCrestPictureId() : -1;
  target.SetLabelText(officer != nullptr ? officer->GetNameTwoLines() : "");
  if (icon >= 0) target.SetIcon(icon);
  target.ShowIcon(icon >= 0);
  target.AlignIconToName(officer);
}

// Icons are filled from the front without gaps: confusion first, then the running effects by
// rising number until the icons run out, so effects with high numbers are the ones dropped.
void CMainInfoTrayUnitKaisen::FillEffects(const CKaisenButai& unit) {
  std::int32_t used = 0;
  if (BattleTrayConfused(unit)) {
    const std::int32_t length = CKaisenButai::PanicDuration();
    // The duration is checked so that a zero length gives an empty ratio instead of a division by
    // zero.
    icons_[0]->SetEffect(bt::kConfusionEffect,
                         length > 0 ? float(unit.panicTime) / float(length) : 0.0f);
    icons_[0]->SetDisabled(false);
    ++used;
  }
  for (std::int32_t effect = 0; effect < kBattleTrayEffectKinds && used < bt::kEffectIcons;
       ++effect) {
    if (unit.effectTotal[effect] <= 0) continue;
    CTacEffIcon& icon = *icons_[std::size_t(used)];
    // When SetEffect refuses, used does not advance, so the same icon is offered to the next
    // effect or switched off by the loop below.
    if (!icon.SetEffect(effect, unit.EffectRemainingRatio(std::uint32_t(effect)))) continue;
    icon.SetDisabled(false);
    ++used;
  }
  // Needed because the previous fill may have used more icons than this one.
  for (std::int32_t k = used; k < bt::kEffectIcons; ++k) icons_[k]->SetDisabled(true);
  usedIcons_ = used;
  const std::int32_t height = BattleTrayHeight(used);
  // The local height hides the member, hence this->height. The tray, its part widget and part 0
  // must all get the new height together, or they would no longer match in size.
  if (height != this->height) {
    SetSizeAndHome(CSize(width, height));
    parts_->height = height;
    parts_->GetPart(0)->SetHeight(height);
  }
}

// False means there is nothing to show, and the tray is not hidden here; that is left to the
// caller.
bool CMainInfoTrayUnitKaisen::RefreshSubject() {
  if (subject_ == nullptr) return false;
  CKaisenButai* unit = subject_;
  if (BattleTrayLeader(*unit) == nullptr) return false;
  SetSubject(unit);
  return true;
}

// subject_ is a plain pointer kept between calls, so this has to run before the unit is destroyed;
// otherwise the next refresh or click would read freed memory.
void CMainInfoTrayUnitKaisen::ForgetSubject() {
  subject_ = nullptr;
  SetDisabled(true);
}

bool CMainInfoTrayUnitKaisen::IsSubject(const CEntityRef& ref) const {
  // The null test comes first so that an empty tray does not match a reference that resolves to
  // null.
  return subject_ != nullptr && subject_ == ref.GetRaw<CKaisenButai>(EntityKind::BattleUnit);
}

text_element* CMainInfoTrayUnitKaisen::Value(std::int32_t index) const {
  return index >= 0 && index < bt::kTextCount ? values_[std::size_t(index)] : nullptr;
}

std::int32_t CMainInfoTrayUnitKaisen::ValueStyle(std::int32_t index) const {
  return index >= 0 && index < bt::kTextCount ? styles_[std::size_t(index)] : 0;
}

IconTextLabel* CMainInfoTrayUnitKaisen::Deputy(std::int32_t index) const {
  return index >= 0 && index < bt::kDeputyCount ? deputies_[std::size_t(index)] : nullptr;
}

CTacEffIcon* CMainInfoTrayUnitKaisen::EffectIcon(std::int32_t index) const {
  return index >= 0 && index < bt::kEffectIcons ? icons_[std::size_t(index)] : nullptr;
}

const char* CMainInfoTrayUnitKaisen::EffectHintText(std::int32_t effect) {
  // Confusion has no tactic record to take a name from, so it is answered before the range check
  // and the lookup. Null tells the hover handler to show no hint.
  if (effect == bt::kConfusionEffect) return kBattleTrayConfusionHint;
  if (effect < 0 || effect >= kBattleTrayEffectKinds) return nullptr;
  const CSenpouKouka* record = GetSenpouKouka(effect);
  return record != nullptr ? record->GetName() : nullptr;
}

void CMainInfoTrayUnitKaisen::OnEffectHover(void* user, widget* icon) {
  // The cast gives null for a null widget or one of another type, and the hover is then ignored.
  const auto* effect = dynamic_cast<CTacEffIcon*>(icon);
  if (effect == nullptr) return;
  if (const char* text = EffectHintText(effect->Effect()))
    ShowWidgetHint(static_cast<CMainInfoTrayUnitKaisen*>(user), icon, text, 0);
}

void CMainInfoTrayUnitKaisen::OnEffectLeave(void*, widget*) { HideWidgetHint(); }

// The index is not checked, so callers must pass one of the value text numbers. styles_ is written
// along with the text so that ValueStyle reports what was last applied.
void CMainInfoTrayUnitKaisen::SetValueStyle(std::int32_t index, std::int32_t style) {
  ApplyTextStyle(values_[std::size_t(index)], style, false);
  styles_[std::size_t(index)] = style;
}

void CMainInfoTrayUnitKaisen::OnButtonClicked(widget* button) {
  // Looked up again at the click, since the army may have left the map after the button was last
  // enabled.
  CButai* army = subject_ != nullptr ? BattleTrayArmyUnit(*subject_) : nullptr;
  if (button == nullptr || army == nullptr) return;
  GetMainHud().TrayActions().OpenList(TrayList::kCategoryData, army, bt::kListMode);
}
