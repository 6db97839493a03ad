// The army unit pages.
#include "game/screens/view/info/info_page_butai.h"

#include "game/army/butai.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/battle/units/unit_queries.h"
#include "game/resource/text_format.h"
#include "game/screens/hud/widgets/effect_icon.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/lists/list_cell_elements.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/tribes/kokujin.h"
#include "lib/owinsys/text/text_buffer_ring.h"

namespace bp = butai_page;
namespace kbp = kaisen_butai_page;

namespace {

// The picture of a tribe that is an active map object; -1 otherwise.
std::int32_t ActiveTribePicture(const CKokujin* tribe) {
  return IsActiveMapObject(tribe) ? TribeCrestPictureId(tribe) : -1;
}

// The crest of the unit's clan, else the picture of its tribe; -1 with neither.
std::int32_t ButaiPageCrest(const CButai& unit) {
  // The clan decides first, and the tribe is consulted only when the clan record is not valid. A
  // unit with neither gives -1, which stands for no picture.
  if (const CSeiryoku* clan = unit.GetSeiryoku(); IsValidRecord(clan))
    return clan->GetKamonPictureId(0);
  return unit.IsKokujinButai() ? ActiveTribePicture(unit.GetKokujin()) : -1;
}

// The unit's order states in the state icon's order: holding, storming a base, marching on
// toward its target while neither of the first two holds.
std::int32_t ButaiStateImage(const CButai& unit) {
  if (unit.IsOrderAOn()) return bp::kStateImages[0];
  if (unit.IsOrderBOn()) return bp::kStateImages[1];
  if (unit.CanCancelOrders()) return bp::kStateImages[2];
  return -1;
}

// An invalid leader record becomes null here, so Refresh needs a single test to decide whether the
// page can be shown.
const CBushou* KaisenPageLeader(const CKaisenButai& unit) {
  const CBushou* leader = GetSlotBushou(unit, unit.GetLeaderSlot());
  return IsValidRecord(leader) ? leader : nullptr;
}

}  // namespace

CInfoPageButai::CInfoPageButai(widget* parent) : CInfoPageBase(parent, bp::kPage) {}

// The kind test comes before the unit is fetched, so any other subject takes the same hiding path
// as an inactive unit, and the widgets keep their old contents.
void CInfoPageButai::Refresh(const CEntityRef& subject) {
  CButai* unit = subject.GetKind() == EntityKind::Butai ? subject.GetUsableUnit() : nullptr;
  if (!IsActiveMapObject(unit)) {
    SetHidden(true);
    return;
  }
  ShowWidget(Picture(bp::kSoldiersIcon), true);
  ShowPicture(bp::kCrestPicture, ButaiPageCrest(*unit));

  SetLabelText(bp::kNameLabel, unit->GetName());
  // GetDisplayedSoldiers fills this in while the label text is built, so the style must be chosen
  // after that call.
  std::int32_t exact = 0;
  SetLabelText(bp::kSoldiersLabel, NumToText(GetDisplayedSoldiers(unit, &exact)));
  SetLabelStyle(bp::kSoldiersLabel, exact != 0 ? bp::kExactStyle : bp::kEstimateStyle);

  // The flag counts only for units outside the player's clan; the player's own unit shows its real
  // figures even with the bit set.
  const bool concealed = !unit->IsPlayerClan() && unit->HasFlags(bp::kConcealedFlag);
  // A concealed unit passes the capacity in place of its soldiers, in a different argument, so the
  // real strength never reaches the gauge.
  const std::int32_t capacity = unit->GetInitialSoldiers();
  if (concealed)
    SetGauge(0, capacity, 0, capacity, 0);
  else
    SetGauge(0, capacity, unit->GetSoldiers(), 0, 0);

  // The tribe test precedes the concealment test, so a concealed tribe unit also shows a dash.
  if (unit->IsKokujinButai()) {
    SetLabelText(bp::kProvisionsLabel, "-");
    SetLabelStyle(bp::kProvisionsLabel, bp::kExactStyle);
  } else if (concealed) {
    // This is a fixed text in the estimate style; the real provisions are not read.
    SetLabelText(bp::kProvisionsLabel, "120 Days");
    SetLabelStyle(bp::kProvisionsLabel, bp::kEstimateStyle);
  } else {
    SetLabelText(bp::kProvisionsLabel, ScratchPrintf("%3d days", unit->GetProvisions()));
    SetLabelStyle(bp::kProvisionsLabel, bp::kExactStyle);
  }
  ShowPicture(bp::kStatePicture, ButaiStateImage(*unit));
  UpdateLabels();
}

CInfoPageKaisenButai::CInfoPageKaisenButai(widget* parent) : CInfoPageBase(parent, kbp::kPage) {}

// An index outside 0..11 gives null, and so does a valid one before Initialize has built the
// icons.
CTacEffIcon* CInfoPageKaisenButai::Icon(std::int32_t index) const {
  return index >= 0 && index < kbp::kIconCount ? icons_[std::size_t(index)] : nullptr;
}

void CInfoPageKaisenButai::Initialize() {
  // This must be read before the base call, after which the frame part is used as the icons'
  // parent. Without it a second Initialize would create twelve more icons and overwrite the
  // pointers to the first ones.
  const bool built = FramePart() != nullptr;
  CInfoPageBase::Initialize();
  if (built) return;
  // The index runs along the rows: icon 7 is in column 1 of row 1, at x 8 + 34 = 42 and y 86 + 34
  // = 120.
  for (std::int32_t i = 0; i < kbp::kIconCount; ++i)
    icons_[std::size_t(i)] =
        new CTacEffIcon(FramePart(), kbp::kIconLeft + i % kbp::kIconsPerRow * kbp::kIconPitch,
                        kbp::kIconTop + i / kbp::kIconsPerRow * kbp::kIconPitch, true, 0, false);
  for (CTacEffIcon* icon : icons_) icon->Initialize();
  height = frameHeight_ - kbp::kPlacementInset;
}

void CInfoPageKaisenButai::Refresh(const CEntityRef& subject) {
  CKaisenButai* unit = subject.GetRaw<CKaisenButai>(EntityKind::BattleUnit);
  const CBushou* leader = unit != nullptr ? KaisenPageLeader(*unit) : nullptr;
  if (leader == nullptr) {
    SetHidden(true);
    return;
  }
  // A unit without a valid clan takes the crest of the tribe behind the army its leader is in; if
  // that fails too, the crest stays -1.
  std::int32_t crest = -1;
  if (const CSeiryoku* clan = unit->Clan(); IsValidRecord(clan))
    crest = clan->GetKamonPictureId(0);
  else if (const CButai* army = leader->GetLocation().GetUsableUnit(); army != nullptr)
    crest = ActiveTribePicture(army->GetKokujin());
  ShowPicture(kbp::kCrestPicture, crest);

  // The hex escape ends before the "s", which is not a hex digit, so the text goes on as written.
  SetLabelText(kbp::kNameLabel, ScratchPrintf("%s\xD6s Unit", BushouNameOrNewText(*leader)));
  // The label counts in hundreds, so 1200 troops read 12, while the gauge below takes the raw
  // number.
  SetLabelText(kbp::kStrengthLabel, NumToText(unit->troops / kbp::kStrengthPerText));
  SetLabelStyle(kbp::kStrengthLabel, unit->IsOutOfPlay() ? kbp::kOutOfPlayStyle : 0);

  // The limit is at least 1, so a unit with maxTroops 0 still gives the gauge a range that is not
  // empty.
  const std::int32_t limit = unit->maxTroops < 2 ? 1 : unit->maxTroops;
  if (unit->side != 0 && (unit->flags & kUnitConcealed) != 0)
    SetGauge(0, limit, 0, limit, 0);
  else
    SetGauge(0, limit, unit->troops, 0, 0);
  ShowWidget(Picture(kbp::kStatePicture), false);
  FillIcons(*unit);
  UpdateLabels();
}

void CInfoPageKaisenButai::FillIcons(const CKaisenButai& unit) {
  std::int32_t used = 0;
  // Panic is not one of the counted effects, so it takes the first icon ahead of them and leaves
  // eleven for the loop.
  if (unit.panicTime != 0) {
    const std::int32_t length = CKaisenButai::PanicDuration();
    icons_[0]->SetEffect(effect_icon::kConfusionEffect,
                         length > 0 ? float(unit.panicTime) / float(length) : 0.0f);
    ShowWidget(icons_[0], true);
    ++used;
  }
  // The loop ends when the icons run out, so effects with higher numbers are the ones left off.
  for (std::int32_t effect = 0; effect < std::int32_t(kEffectKinds) && used < kbp::kIconCount;
       ++effect) {
    if (unit.effectTotal[effect] <= 0) continue;
    CTacEffIcon& icon = *icons_[std::size_t(used)];
    // When SetEffect refuses an effect, used does not advance and the next effect takes the same
    // icon, leaving no gap in the row.
    if (!icon.SetEffect(effect, 1.0f - unit.EffectRemainingRatio(std::uint32_t(effect)))) continue;
    ShowWidget(&icon, true);
    ++used;
  }
  // Icons past the count may still show effects from an earlier refresh, so they are hidden each
  // time.
  for (std::int32_t k = used; k < kbp::kIconCount; ++k) ShowWidget(icons_[std::size_t(k)], false);
  shownIcons_ = used;
  ShowWidget(Picture(kbp::kSeparatorPicture), used != 0);
  // No icon gives 126, one to six give 170 and seven to twelve give 204. The frame is resized only
  // when this changes.
  const std::int32_t frameHeight = kbp::FrameHeightFor(used);
  if (frameHeight != frameHeight_) {
    frameHeight_ = frameHeight;
    FramePart()->height = frameHeight;
    if (frame_widget* frame = FrameRecord().frame; frame != nullptr)
      frame->SetSize(CPoint(kbp::kPage.frame.width, frameHeight));
  }
  height = frameHeight_ - kbp::kPlacementInset;
}
