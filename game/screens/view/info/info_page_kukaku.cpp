// The district page.
#include "game/screens/view/info/info_page_kukaku.h"

#include "game/command/domestic/kakuchou_order.h"
#include "game/resource/text_format.h"
#include "game/resource/text_tables.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/gauge_widgets.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/info/base_info.h"
#include "game/world/officers/bushou.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/text/text_buffer_ring.h"

namespace kkp = kukaku_page;

namespace {

// Shows one district of a base in one of two forms that share the same widgets: the work form
// while an expansion or kind change runs, otherwise the plain form, which has a detail variant.
// ShowDistrict looks up the work, computes the three yields and passes both to the form's method.
// Each form resizes the page and hides what belongs to the other, so a widget added to one must be
// hidden in the other. The page is placed last, because its position depends on the size the form
// has set.
constexpr std::int32_t kYieldKinds = 3;

const char* DistrictPageName(const CKukaku& district) {
  return GetDistrictName(district.GetIndex(), district.GetUse());
}

}  // namespace

// The away list is searched before the staying list, and the first unfinished expansion or kind
// change for the index wins. With no match the record keeps its defaults, and the order kind of -1
// sends ShowDistrict to the plain form.
kkp::DistrictWork kukaku_page::FindDistrictWork(const CKyoten& base, std::int32_t index) {
  DistrictWork work;
  // District works keep their officers at the base: they stand in its staying list.
  for (const GameList<CMeirei*>* list : {&base.AwayOrders(), &base.StayingOrders()}) {
    for (const CMeirei* order : *list) {
      if (order == nullptr || order->IsFinished()) continue;
      const std::int32_t kind = order->GetKind();
      if (kind != kExpansionOrder && kind != kKindChangeOrder) continue;
      // The cast rests on the kind test above: only the two district orders get this far.
      const auto* district = static_cast<const CMeireiKukakuWork*>(order);
      if (district->GetTargetKukakuIndex() != index) continue;
      work.orderKind = kind;
      work.kind = district->GetDevelopmentKind();
      work.total = district->GetTotalWorkDays();
      work.remaining = district->GetRemainingDays();
      // The first valid officer stands for the whole order. If there is none the pointer stays
      // null, and ShowWork blanks the name and hides the crest.
      for (const CBushou* officer : order->Officers())
        if (IsValidRecord(officer)) {
          work.officer = officer;
          break;
        }
      return work;
    }
  }
  return work;
}

CPoint kukaku_page::DistrictPagePoint(CSize page, CSize screen) {
  const std::int32_t half = screen.cx / 2;
  // On a 1920 by 1080 screen with the 392 by 132 work form, half is 960 and left is 456, giving
  // the point (652, 778). A screen 1000 wide has a half of 500, less than 504, so left becomes
  // 1000 / 40 = 25 instead of going negative.
  const std::int32_t left = half >= kLeftFromCentre ? half - kLeftFromCentre : screen.cx / 40;
  return CPoint(left + page.cx / 2, page.cy + screen.cy / 2 + kBelowCentre);
}

CInfoPageKukaku::CInfoPageKukaku(widget* parent) : CInfoPageBase(parent, kkp::kPage) {}

// The last label is included in the range.
void CInfoPageKukaku::ShowLabels(std::int32_t first, std::int32_t last, bool shown) {
  for (std::int32_t label = first; label <= last; ++label) ShowWidget(Label(label), shown);
}

// The page, its frame part and the drawn frame each hold their own size, so all three have to
// change together.
void CInfoPageKukaku::Resize(CSize size) {
  width = size.cx;
  height = size.cy;
  FramePart()->width = size.cx;
  FramePart()->height = size.cy;
  if (frame_widget* frame = FrameRecord().frame; frame != nullptr)
    frame->SetSize(CPoint(size.cx, size.cy));
}

void CInfoPageKukaku::ShowDistrict(CKukaku* district, const void* second, CKyoten* base,
                                   const void* detail) {
  if (IsPageActive() == 0) return;
  // A null among the first three subjects clears the page's subject; a null detail is allowed and
  // selects the plain variant.
  if (district == nullptr || second == nullptr || base == nullptr) {
    SetSubject(nullptr);
    return;
  }
  if ((state & widget_state::kHidden) != 0) SetHidden(false);
  detail_ = detail;
  expansion_ = false;
  kindChange_ = false;
  const kkp::DistrictWork work = kkp::FindDistrictWork(*base, district->GetIndex());
  expansion_ = work.orderKind == kkp::kExpansionOrder;
  kindChange_ = work.orderKind == kkp::kKindChangeOrder;
  // Each yield comes from the district's grade for that kind and its cell count. Both forms use
  // the same three numbers, indexed by yield kind.
  std::array<std::int32_t, 3> yields{};
  for (std::int32_t k = 0; k < kYieldKinds; ++k)
    yields[std::size_t(k)] = CalcDistrictYield(district->GetYieldGrade(k), district->cellCount);
  if (expansion_ || kindChange_)
    ShowWork(*district, work, yields);
  else
    ShowPlain(*district, yields);
  PlaceDistrictPage();
  PostUpdate();
}

void CInfoPageKukaku::ShowWork(const CKukaku& district, const kkp::DistrictWork& work,
                               const std::array<std::int32_t, 3>& yields) {
  // All work labels are shown first, since the plain form hides them; the yield row may be hidden
  // again further down.
  ShowLabels(kkp::kFirstWorkLabel, kkp::kLabelCount - 1, true);
  Resize(kkp::kWorkSize);
  SetLabelText(kkp::kWorkNameLabel, DistrictPageName(district));
  // Only kinds 0 to 2 have a use name, a caption and a yield. For any other kind, including the
  // default -1, the district's name stands in and the yield row is hidden, which also keeps the
  // array lookups in range.
  const bool ordinary = work.kind >= 0 && work.kind < kYieldKinds;
  SetLabelText(kkp::kWorkKindLabel,
               ordinary ? kDistrictUseNames[std::size_t(work.kind)] : DistrictPageName(district));
  ShowPicture(kkp::kWorkIcon, kkp::kWorkIconImage);
  ShowWidget(Gauge(0), true);
  // The bar shows the days done: a total of 10 with 4 remaining fills 6 of 10. A total of 0
  // becomes a range of 1.
  SetGauge(0, work.total != 0 ? work.total : 1, 0, work.total - work.remaining, 0);
  SetLabelText(kkp::kDaysLabel, DaysText(work.remaining));
  if (work.officer != nullptr) {
    SetLabelText(kkp::kOfficerLabel, work.officer->GetName());
    ShowPicture(kkp::kOfficerCrest, work.officer->GetClanCrestPictureId());
  } else {
    SetLabelText(kkp::kOfficerLabel, "");
    ShowWidget(Picture(kkp::kOfficerCrest), false);
  }
  if (ordinary) {
    const std::size_t k = std::size_t(work.kind);
    SetLabelText(kkp::kWorkYieldCaption, kkp::kYieldCaptions[k]);
    SetLabelText(kkp::kWorkGradeLabel, GetYieldGradeLetter(district.GetYieldGrade(work.kind)));
    SetLabelText(kkp::kWorkYieldLabel, ScratchPrintf("+%d", yields[k]));
  } else {
    ShowLabels(kkp::kWorkYieldCaption, kkp::kWorkYieldLabel, false);
  }
  ShowPicture(kkp::kWorkMark, kindChange_ ? kkp::kChangeMark : kkp::kExpansionMark);
  // From here on the plain form's labels, mark and producer icons are hidden, as they may still be
  // showing from an earlier district.
  ShowLabels(kkp::kNameLabel, kkp::kDetailLabel, false);
  ShowWidget(Picture(kkp::kPlainMark), false);
  for (std::int32_t k = 0; k < kYieldKinds; ++k)
    ShowWidget(Picture(kkp::kFirstProducerIcon + k), false);
}

void CInfoPageKukaku::ShowPlain(const CKukaku& district,
                                const std::array<std::int32_t, 3>& yields) {
  ShowLabels(kkp::kNameLabel, kkp::kDetailLabel, true);
  SetLabelText(kkp::kNameLabel, DistrictPageName(district));
  const CShisetsu* facility =
      district.facility.HasFacility() ? district.facility.GetKindRecord() : nullptr;
  SetLabelText(kkp::kFacilityLabel, facility != nullptr ? facility->GetName() : "---");

  const std::int32_t resourceKind = district.specialKind;
  const bool resource =
      resourceKind >= CShisetsu::kFirstResourceKind && resourceKind <= CShisetsu::kLastResourceKind;
  const bool discovered = district.specialShown != 0;
  // The resource record is looked up only for a kind in the resource range and with a world
  // present; otherwise it stays null and the label reads as dashes.
  const CWorld* world = GetWorld();
  const CShisetsu* resourceRecord =
      resource && world != nullptr ? world->GetShisetsu(resourceKind) : nullptr;
  // An undiscovered resource reads as unknown even when the district has none, so the label does
  // not give that away.
  SetLabelText(kkp::kResourceLabel, !discovered                 ? "Unknown"
                                    : resourceRecord != nullptr ? resourceRecord->GetName()
                                                                : "---");
  const std::int32_t cellKind = district.GetCategory();
  for (std::int32_t k = 0; k < kYieldKinds; ++k) {
    const std::int32_t picture = kkp::kFirstProducerIcon + k;
    if (!discovered || resourceRecord == nullptr) {
      ShowWidget(Picture(picture), false);
      continue;
    }
    const bool produces = k == 0   ? resourceRecord->ProducesCrops()
                          : k == 1 ? resourceRecord->ProducesCrafts()
                                   : resourceRecord->ProducesConscripts();
    const kkp::ProducerIcons& icons = kkp::kProducerIcons[std::size_t(k)];
    // The icon depends on whether the resource produces this kind and whether the district is of
    // that kind. For k = 1 in a district of kind 0, a producing resource gets otherKind, 30576,
    // and a non-producing one gets none, 30579.
    ShowPicture(picture, !produces ? icons.none : cellKind == k ? icons.ownKind : icons.otherKind);
  }

  ShowWidget(Picture(kkp::kPlainMark), false);
  if (detail_ != nullptr) {
    Resize(kkp::kDetailSize);
    // A cell kind outside 0 to 2 falls back to the last yield kind, 2, so the caption and grade
    // lookups stay in range.
    const std::int32_t k = cellKind >= 0 && cellKind < kYieldKinds ? cellKind : kYieldKinds - 1;
    SetLabelText(kkp::kFirstYieldCaption, kkp::kYieldCaptions[std::size_t(k)]);
    SetLabelText(kkp::kFirstYieldCaption + 1, GetYieldGradeLetter(district.GetYieldGrade(k)));
    const CKyoten* base = district.GetOwner();
    SetLabelText(kkp::kDetailLabel,
                 ScratchPrintf("%d/%d", CKukaku::SumCellYield(base, district.GetIndex(), k),
                               district.GetCapacity(k)));
    // The detail form uses only the first caption and grade, so labels 7 to 13 are emptied to
    // remove yields left by the plain form.
    for (std::int32_t label = kkp::kFirstYieldCaption + 2; label < kkp::kDetailLabel; ++label)
      SetLabelText(label, "");
  } else {
    Resize(kkp::kPlainSize);
    for (std::int32_t k = 0; k < kYieldKinds; ++k) {
      // Each row takes three labels, caption, grade and yield, so the rows start at 5, 8 and 11
      // and end at 13, just before the detail label.
      const std::int32_t row = kkp::kFirstYieldCaption + 3 * k;
      SetLabelText(row, kkp::kYieldCaptions[std::size_t(k)]);
      SetLabelText(row + 1, GetYieldGradeLetter(district.GetYieldGrade(k)));
      SetLabelText(row + 2, ScratchPrintf("+%d", yields[std::size_t(k)]));
    }
    // The detail label's rectangle overlaps the first row's yield, so one of the two has to be
    // empty in either variant.
    SetLabelText(kkp::kDetailLabel, "");
  }
  ShowLabels(kkp::kFirstWorkLabel, kkp::kLabelCount - 1, false);
  for (const std::int32_t picture : {kkp::kWorkIcon, kkp::kWorkMark, kkp::kOfficerCrest})
    ShowWidget(Picture(picture), false);
  ShowWidget(Gauge(0), false);
}

void CInfoPageKukaku::PlaceDistrictPage() {
  PlaceNear(kkp::DistrictPagePoint(CSize(width, height), Environment().ScreenFacts().screen));
}
