// The foreign base, base name and corps relations pages.
#include "game/screens/view/info/info_page_kyoten_other.h"

#include <array>

#include "game/resource/text_format.h"
#include "game/screens/view/info/info_page_values.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/part_widget.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/info/base_info.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/text/text_buffer_ring.h"

namespace kop = kyoten_other_page;
namespace gkp = gundan_kankei_page;

namespace {

// Fills the foreign base, base name and corps relations pages, and places the last of them. Each
// Refresh first resolves the subject to an active base or a valid corps; without one it hides the
// page and returns before it touches a label. Otherwise it sets pictures, texts and gauges and
// ends with UpdateLabels. The corps page resolves its corps through CorpsOf in both Refresh and
// PlaceNear. For placing, the places of the related corps become quadrant bits, StartAwayFrom
// turns those into a starting corner, and PlaceInfoPage has the last word on the position.
CKyoten* ForeignPagesActiveBase(const CEntityRef& subject) {
  CKyoten* base = subject.GetKyotenRaw();
  return IsActiveMapObject(base) ? base : nullptr;
}

std::int32_t RelationsClanCrest(const CSeiryoku* clan) {
  return IsValidRecord(clan) ? clan->GetKamonPictureId(0) : -1;
}

// A picture left without an image, and hidden.
void ClearPagePicture(picture_widget* picture) {
  if (picture == nullptr) return;
  picture->SetImage(-1);
  picture->SetHidden(true);
}

}  // namespace

// ---- base name page

CInfoPageKyotenName::CInfoPageKyotenName(widget* parent)
    : CInfoPageBase(parent, kyoten_name_page::kPage) {}

void CInfoPageKyotenName::Refresh(const CEntityRef& subject) {
  const CKyoten* base = ForeignPagesActiveBase(subject);
  if (base == nullptr) {
    SetHidden(true);
    return;
  }
  // The layout's one picture has an empty rectangle and stays hidden, so the tag is text alone.
  ShowWidget(Picture(0), false);
  SetLabelText(0, base->GetName());
  const CKuni* province = base->GetKuni();
  // A base without a province writes an empty text, so the province of the base shown before does
  // not stay.
  SetLabelText(1, province != nullptr ? province->GetName() : "");
  UpdateLabels();
}

// ---- foreign base page

CInfoPageKyotenOther::CInfoPageKyotenOther(widget* parent) : CInfoPageBase(parent, kop::kPage) {}

void CInfoPageKyotenOther::Refresh(const CEntityRef& subject) {
  CKyoten* base = ForeignPagesActiveBase(subject);
  if (base == nullptr) {
    SetHidden(true);
    return;
  }
  ShowPicture(kop::kCrestPicture, GetMapObjectCrestId(base));
  SetLabelText(kop::kNameLabel, base->GetNameTwoLines());

  // Filled in by GetDisplayedSoldiers; while it stays 0 the number is drawn in the estimate style.
  std::int32_t exact = 0;
  const std::int32_t soldiers = GetDisplayedSoldiers(base, &exact);
  SetLabelText(kop::kSoldiersLabel, NumToText(soldiers));
  SetLabelStyle(kop::kSoldiersLabel, exact != 0 ? kop::kExactStyle : kop::kEstimateStyle);
  const std::int32_t limit = OneIfZero(BaseSoldierLimit(*base));
  // With a limit of 5000 and 3200 soldiers, a known garrison gives the gauge (5000, 3200, 0, 0).
  // An unknown one gives (5000, 0, 5000, 0): the second value fills the whole bar, so its length
  // tells nothing about the strength.
  if (SoldiersKnown(*base))
    SetGauge(kop::kSoldiersGauge, limit, soldiers, 0, 0);
  else
    SetGauge(kop::kSoldiersGauge, limit, 0, limit, 0);

  const BaseDurability durability = DurabilityOf(*base);
  SetLabelText(kop::kDurabilityLabel, ScratchPrintf("%5d", durability.value));
  SetGauge(kop::kDurabilityGauge, durability.maximum, durability.value, 0, 0);

  SetLabelText(kop::kOfficersLabel, OfficerPairText(*base));
  FillPactMarks(*base);
  SetLabelText(kop::kBlockadeLabel, GetDefenceGradeText(base, DefenceKind::Blockade));
  SetLabelText(kop::kStormLabel, GetDefenceGradeText(base, DefenceKind::Storm));

  // The mark stays hidden both for an empty slot and for a slot that holds the plain design.
  const CKaishuuDesign* design = base->GetDesign(kop::kDesignMarkSlot);
  ShowWidget(Picture(kop::kDesignPicture),
             design != nullptr && design->GetIndex() != kop::kPlainDesign);
  UpdateLabels();
}

// PlayerPlotMarks picks the two images. The picture hidden first lies across the rectangles of
// both marks and would overlap them if it were shown.
void CInfoPageKyotenOther::FillPactMarks(const CKyoten& base) {
  ShowWidget(Picture(kop::kUnusedPicture), false);
  const PlotMarks marks = PlayerPlotMarks(base);
  ShowPicture(kop::kFirstPactPicture, marks.first);
  ShowPicture(kop::kSecondPactPicture, marks.second);
}

// ---- corps relations page

std::uint32_t gundan_kankei_page::QuadrantOf(CPoint anchor, CPoint point) {
  // Strict comparisons, so a point equal to the anchor gives kRightBelow: a place on the anchor
  // itself still marks one quadrant.
  const bool left = point.x < anchor.x;
  const bool above = point.y < anchor.y;
  return left ? (above ? kLeftAbove : kLeftBelow) : (above ? kRightAbove : kRightBelow);
}

// Works in two steps: the marks first decide between above and below the anchor, then a sideways
// step follows only if that choice cannot clear them all. The result is the page's top left
// corner. For a 543 by 160 page, anchor (800, 600) and no marks it is (529, 425).
CPoint gundan_kankei_page::StartAwayFrom(CPoint anchor, CSize page, std::uint32_t marks) {
  CPoint start(anchor.x - page.cx / 2, anchor.y - page.cy - 15);
  const bool leftMarks = (marks & (kLeftAbove | kLeftBelow)) != 0;
  const bool rightMarks = (marks & (kRightAbove | kRightBelow)) != 0;
  bool below = false;
  // Marks on one side send the page below as soon as the upper quadrant of that side is marked.
  // With marks on both sides it goes below only if both upper quadrants are marked; a diagonal
  // pair leaves it above.
  if (leftMarks && !rightMarks)
    below = (marks & kLeftAbove) != 0;
  else if (rightMarks && !leftMarks)
    below = (marks & kRightAbove) != 0;
  else if (leftMarks && rightMarks)
    below = (marks & (kLeftAbove | kRightAbove)) == (kLeftAbove | kRightAbove);
  if (below) start.y = anchor.y;

  const bool marksAbove = (marks & (kLeftAbove | kRightAbove)) != 0;
  const bool marksBelow = (marks & (kLeftBelow | kRightBelow)) != 0;
  // Marks only above or only below are already avoided by the vertical choice, so the page stays
  // centred on the anchor.
  if (!marksAbove || !marksBelow) return start;
  // Half the width undoes the centring and kSideStep adds the gap. For width 543 the step is 271 +
  // 15 = 286, which takes the left edge from 529 to 815 for an anchor at x 800.
  const std::int32_t step = page.cx / 2 + kSideStep;
  const auto marked = [marks](std::uint32_t q) { return (marks & q) != 0; };
  // A side marked both above and below can only be left sideways, whatever the vertical choice
  // was. In a diagonal case such as left above with right below, the page stays above and moves
  // right, away from the upper mark.
  if (marked(kLeftAbove) && marked(kLeftBelow))
    start.x += step;
  else if (marked(kRightAbove) && marked(kRightBelow))
    start.x -= step;
  else if (below)
    start.x += marked(kLeftBelow) ? step : marked(kRightBelow) ? -step : 0;
  else
    start.x += marked(kLeftAbove) ? step : marked(kRightAbove) ? -step : 0;
  return start;
}

CInfoPageGundanKankei::CInfoPageGundanKankei(widget* parent) : CInfoPageBase(parent, gkp::kPage) {}

void CInfoPageGundanKankei::Initialize() {
  CInfoPageBase::Initialize();
  // A repeated call must not create a second face widget.
  if (face_ != nullptr) return;
  // The face takes its corner from the table's picture 3, which is hidden below so that the two do
  // not overlap.
  const layout_rect& rect = gkp::kPictureRects[gkp::kFacePicture];
  face_ = new styled_picture_widget(FramePart(), -1, rect.x, rect.y, gkp::kFaceStyle);
  face_->Initialize();
  ShowWidget(Picture(gkp::kFacePicture), false);
}

CGundan* CInfoPageGundanKankei::CorpsOf(const CEntityRef& subject) {
  const CMapObject* object = subject.GetMapObject();
  if (!IsActiveMapObject(object)) return nullptr;
  CGundan* corps = object->GetGundan();
  return IsValidRecord(corps) ? corps : nullptr;
}

void CInfoPageGundanKankei::Refresh(const CEntityRef& subject) {
  const CGundan* corps = CorpsOf(subject);
  if (corps == nullptr) {
    SetHidden(true);
    return;
  }
  // The map object needs no check here: CorpsOf gave a corps, so it has already found the object
  // active.
  ShowPicture(gkp::kCrestPicture, RelationsClanCrest(subject.GetMapObject()->GetSeiryoku()));
  SetLabelText(gkp::kNameLabel, corps->GetName());
  const CBushou* commander = corps->GetCommander();
  // face_ is used without a check, so Initialize has to run before the first Refresh. The -1 drops
  // the previous commander's face when this corps has no valid one.
  face_->SetImage(IsValidRecord(commander) ? commander->GetKaoPictureId(gkp::kFaceSize) : -1);

  SetLabelText(gkp::kBasesLabel, ScratchPrintf("%d", corps->CountKyoten(false)));
  SetLabelText(gkp::kOfficersLabel, ScratchPrintf("%d", corps->CountResidents(0)));
  SetLabelText(gkp::kUnitTotalLabel, ScratchPrintf("%d", corps->SumUnitSoldiers()));

  const CGundan* target = corps->GetRivalCorps();
  if (IsValidRecord(target)) {
    ShowPicture(gkp::kTargetPicture, RelationsClanCrest(target->GetSeiryoku()));
    const CSeiryoku* clan = target->GetSeiryoku();
    SetLabelText(gkp::kTargetLabel, IsValidRecord(clan) ? clan->GetClanCaption() : "");
  } else {
    // Picture and caption are both cleared, or the target of the corps shown before would remain.
    ClearPagePicture(Picture(gkp::kTargetPicture));
    SetLabelText(gkp::kTargetLabel, "");
  }
  const CGundan* assist = corps->GetCooperatingCorps();
  if (IsValidRecord(assist)) {
    const CSeiryoku* clan = assist->GetSeiryoku();
    ShowPicture(gkp::kAssistPicture, RelationsClanCrest(clan));
    // A corps of the player's clan is shown by its own name, since the clan caption would not tell
    // the player's corps apart.
    SetLabelText(gkp::kAssistLabel, assist->IsPlayerClan() ? assist->GetName()
                                    : IsValidRecord(clan)  ? clan->GetClanCaption()
                                                           : "");
  } else {
    ClearPagePicture(Picture(gkp::kAssistPicture));
    SetLabelText(gkp::kAssistLabel, "");
  }
  UpdateLabels();
}

namespace {

// Where the page keeps clear of: the commander of the target corps, and the commander of the
// assisted corps or, when he is a lord of the player's clan, that corps' headquarters.
std::array<const CMapObject*, 2> RelatedPlaces(const CGundan& corps) {
  // Both entries start null and stay so when a corps or its commander is not valid; PlaceNear
  // skips such entries.
  std::array<const CMapObject*, 2> places{};
  if (const CGundan* target = corps.GetRivalCorps(); IsValidRecord(target))
    if (const CBushou* commander = target->GetCommander(); IsValidRecord(commander))
      places[0] = commander->GetLocationObject();
  if (const CGundan* assist = corps.GetCooperatingCorps(); IsValidRecord(assist)) {
    const CBushou* commander = assist->GetCommander();
    if (IsValidRecord(commander) && commander->IsDaimyou() && assist->IsPlayerClan())
      places[1] = assist->GetHeadquarters();
    else if (IsValidRecord(commander))
      places[1] = commander->GetLocationObject();
  }
  return places;
}

}  // namespace

// Works from the page's current subject; without a valid corps the page keeps its position.
void CInfoPageGundanKankei::PlaceNear(CPoint point) {
  const CGundan* corps = CorpsOf(Subject());
  if (corps == nullptr) return;
  const IInfoPageEnvironment& environment = Environment();
  std::uint32_t marks = 0;
  for (const CMapObject* place : RelatedPlaces(*corps)) {
    if (!IsActiveMapObject(place)) continue;
    CEntityRef ref;
    ref.SetMapObject(const_cast<CMapObject*>(place));
    // A place for which no anchor is found adds no mark, and two places in the same quadrant set
    // the same bit, so at most two bits are set.
    if (CPoint at; environment.FindAnchor(ref, &at)) marks |= gkp::QuadrantOf(point, at);
  }
  const CSize size(width, height);
  // Without marks the conversion below restores the anchor: start (529, 425) for a 543 by 160 page
  // gives (529 + 271, 425 + 160 + 15) = (800, 600).
  const CPoint start = gkp::StartAwayFrom(point, size, marks);
  // The base's rules from that start: the point they centre the page above.
  const CPoint centredAt(start.x + size.cx / 2, start.y + size.cy + 15);
  InfoPageScreenFacts screen = environment.ScreenFacts();
  // Changes only this local copy, so the placement is worked out as if no battle were running.
  screen.battleRunning = false;
  const InfoPagePlacement placed =
      PlaceInfoPage(centredAt, size, screen, environment.SubjectFacts(Subject()));
  if (placed.hidden) {
    SetHidden(true);
    return;
  }
  if (GetAbsolutePosition() != placed.position) MoveToScreenPosition(placed.position);
}
