// The fortification and roadwork pages.
#include "game/screens/view/info/info_page_works.h"

#include <algorithm>
#include <array>

#include "game/resource/text_format.h"
#include "game/resource/text_measure.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/gauge_widgets.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/text/text_buffer_ring.h"

namespace wp = works_pages;
namespace ysp = yousho_page;
namespace kdp = kaidou_page;

namespace {

// Element kinds whose works reach only level 1.
constexpr std::uint8_t kLowPointKinds[] = {3, 4};
constexpr std::int32_t kPointMaximum = 3;
// The text size the page's labels measure at.
constexpr std::int32_t kWorksTextSize = 18;
// Added to the measured name width. The narrowest name that widens the frame measures 95 and gives
// 111, one more than the fixed 110, so the width grows without a jump.
constexpr std::int32_t kNamePadding = 16;
constexpr std::int32_t kOwnerPadding = 24;

// An invalid clan gives -1 in place of a crest picture.
std::int32_t WorksClanCrest(const CSeiryoku* clan) {
  return IsValidRecord(clan) ? clan->GetKamonPictureId(0) : -1;
}

const char* LevelText(std::int32_t level, std::int32_t maximum) {
  return ScratchPrintf("%d/%d", level, maximum);
}

// Takes the officers in the order's own sequence and returns null when none of them is a valid
// record.
const CBushou* FirstValidOfficer(const CMeirei& order) {
  for (const CBushou* officer : order.Officers())
    if (IsValidRecord(officer)) return officer;
  return nullptr;
}

// The running fortification orders on the node: the last one's days, the first valid
// officer of the orders, and the levels the work adds (one and one more for each of their
// officers with the works trait).
struct PointWork {
  bool running = false;
  const CBushou* officer = nullptr;
  // Starts at 1 for the work itself. Each matching order can add one more, through its first valid
  // officer alone.
  std::int32_t step = 1;
  std::int32_t total = 0;
  std::int32_t remaining = 0;
};
// Goes through every live order without stopping at the first match, so the fields come from
// different orders. With two orders on the node, of which only the first is led by an officer with
// the trait, step is 2, the officer is the first order's and the days are the second's.
PointWork FindPointWork(const CMapNode* node) {
  PointWork work;
  const CMeireiManager* registry = GetMeireiManager();
  if (node == nullptr || registry == nullptr) return work;
  for (const CMeirei* order : registry->LiveOrders()) {
    if (order == nullptr || order->IsFinished() || order->GetKind() != wp::kFortifyOrder) continue;
    const CEntityRef* target = order->GetFirstTarget();
    // Orders are matched by node, not by map element: the target's element is resolved to its node
    // and the pointers are compared.
    if (target == nullptr || GetObjectNode(target->GetNetworkElementRaw()) != node) continue;
    work.running = true;
    if (const CBushou* officer = FirstValidOfficer(*order)) {
      // The first officer found is kept, while the days below are overwritten by each later match.
      if (work.officer == nullptr) work.officer = officer;
      if (officer->HasTokusei(wp::kWorksTrait) != 0) ++work.step;
    }
    work.total = order->GetTotalDays();
    work.remaining = order->GetRemainingDays();
  }
  return work;
}

}  // namespace

// ---- the rules

std::int32_t works_pages::PointMaximum(const CMapGraphElement& element) {
  return std::find(std::begin(kLowPointKinds), std::end(kLowPointKinds), element.kind) !=
                 std::end(kLowPointKinds)
             ? 1
             : kPointMaximum;
}

// The road type is the index into the table, so the rows must keep their order. A type outside 0
// to 4 gets maximum 1 and no picture.
wp::RoadType works_pages::RoadTypeOf(std::int32_t type) {
  constexpr std::array<RoadType, 5> kTypes = {{
      {5, 30832},
      {3, 30834},
      {5, 30832},
      {5, 30833},
      {1, 30831},
  }};
  return type >= 0 && type < std::int32_t(kTypes.size()) ? kTypes[std::size_t(type)]
                                                         : RoadType{1, -1};
}

std::int32_t works_pages::LevelAfter(std::int32_t level, std::int32_t step, std::int32_t maximum) {
  // The stored level counts from 0 and the shown one from 1, hence the extra 1. Level 0 with step
  // 2 of 3 gives 3; level 2 with step 1 gives 4, cut to 3. The inner max keeps the upper bound
  // from falling below 1, which std::clamp requires.
  return std::clamp(level + 1 + step, 1, std::max(maximum, 1));
}

// ---- the shared part

void CInfoPageWorksBase::ShowOfficer(const CBushou* officer, std::int32_t caption,
                                     std::int32_t name, std::int32_t crest) {
  ShowWidget(Label(caption), officer != nullptr);
  ShowWidget(Label(name), officer != nullptr);
  // Without an officer the crest is hidden too, and the method leaves before it reads the name.
  if (officer == nullptr) {
    ShowWidget(Picture(crest), false);
    return;
  }
  SetLabelText(name, officer->GetName());
  ShowPicture(crest, officer->GetClanCrestPictureId());
}

void CInfoPageWorksBase::ShowCompletion(std::int32_t total, std::int32_t remaining,
                                        std::int32_t caption, std::int32_t days) {
  // The short form hides the gauge, so it is shown again on every call, even when its values
  // haven't changed.
  ShowWidget(Gauge(0), true);
  const std::int32_t done = total - remaining;
  // The gauge is set only when the total or the days done differ from the last call. A total of 10
  // with 4 remaining is 6 done; the same pair on the next refresh leaves the gauge alone. The
  // stored values start at -1, so the first real pair gets through.
  if (total != gaugeTotal_ || done != gaugeDone_) {
    gaugeTotal_ = total;
    gaugeDone_ = done;
    SetGauge(0, total, 0, done, 0);
  }
  ShowWidget(Label(caption), true);
  ShowWidget(Label(days), true);
  SetLabelText(days, DaysText(remaining));
}

// The size is held in three places, the page, its frame part and the frame widget if there is one,
// and all must change together for the border to fit the page.
void CInfoPageWorksBase::Resize(CSize size) {
  width = size.cx;
  height = size.cy;
  FramePart()->width = size.cx;
  FramePart()->height = size.cy;
  if (frame_widget* frame = FrameRecord().frame; frame != nullptr)
    frame->SetSize(CPoint(size.cx, size.cy));
}

// ---- fortification page

CInfoPageYousho::CInfoPageYousho(widget* parent) : CInfoPageWorksBase(parent, ysp::kPage) {}

// Looks up the node and its running work, then fills either the long or the short form. Each form
// also hides the widgets that belong only to the other, because the same page object switches
// between them from one refresh to the next.
void CInfoPageYousho::Refresh(const CEntityRef& subject) {
  const CMapGraphElement* element = subject.GetNetworkElementRaw();
  const CMapNode* node = GetObjectNode(element);
  // Both flags are cleared before the early returns, so a page hidden for want of a node doesn't
  // report the state of its previous subject.
  inProgress_ = false;
  compact_ = false;
  if (node == nullptr || !node->IsValid()) {
    SetHidden(true);
    return;
  }
  const PointWork work = FindPointWork(node);
  inProgress_ = work.running;
  // This comes after inProgress_ is set, so the host can still read the right answer from a page
  // hidden here.
  if (inProgressOnly_ && !inProgress_) {
    SetHidden(true);
    return;
  }
  const char* name = GetElementNodeName(element);
  SetLabelText(ysp::kNameLabel, name);
  const std::int32_t level = node->GetFortLevel();
  const std::int32_t maximum = wp::PointMaximum(*element);
  const CSeiryoku* owner = node->GetFortClan();
  const bool hasOwner = IsValidRecord(owner);

  for (const std::int32_t picture : {ysp::kWorkIcon, ysp::kArrowPicture})
    ShowWidget(Picture(picture), inProgress_);
  ShowWidget(Label(ysp::kWorkCaption), inProgress_);
  ShowWidget(Label(ysp::kBeforeLabel), inProgress_);
  ShowWidget(Label(ysp::kAfterLabel), inProgress_);
  if (inProgress_) {
    Resize(ysp::kWorkSize);
    // The level before the work is the stored one plus 1. A stored 0 with step 1 and maximum 3
    // shows "1/3" before and "2/3" after.
    SetLabelText(ysp::kBeforeLabel, LevelText(level + 1, maximum));
    SetLabelText(ysp::kAfterLabel, LevelText(wp::LevelAfter(level, work.step, maximum), maximum));
    ShowWidget(Label(ysp::kWorkOwnerLabel), hasOwner);
    // The owner is read only when its record is valid; a point without an owner hides both the
    // name and the crest.
    if (hasOwner) {
      SetLabelText(ysp::kWorkOwnerLabel, owner->GetName());
      ShowPicture(ysp::kWorkOwnerCrest, WorksClanCrest(owner));
    } else {
      ShowWidget(Picture(ysp::kWorkOwnerCrest), false);
    }
    ShowCompletion(work.total, work.remaining, ysp::kCompletionCaption, ysp::kDaysLabel);
    ShowOfficer(work.officer, ysp::kAssignedCaption, ysp::kOfficerLabel, ysp::kOfficerCrest);
    for (const std::int32_t label : {ysp::kOwnerLabel, ysp::kLevelLabel, ysp::kFortifyCaption})
      ShowWidget(Label(label), false);
    ShowWidget(Picture(ysp::kOwnerCrest), false);
  } else {
    ShowWidget(Label(ysp::kFortifyCaption), true);
    ShowWidget(Label(ysp::kLevelLabel), true);
    SetLabelText(ysp::kLevelLabel, LevelText(level + 1, maximum));
    // The short form fits its width to the name. A name up to 94 wide keeps the fixed 110, and one
    // of 120 gives 136.
    const std::int32_t nameWidth = MeasureTextBlock(name, kWorksTextSize);
    std::int32_t frameWidth =
        nameWidth <= ysp::kNarrowNameWidth ? ysp::kShortWidth : nameWidth + kNamePadding;
    // A point with a maximum of 1 gets the lower frame, and its owner's name doesn't widen it.
    compact_ = maximum == 1;
    if (!compact_ && hasOwner)
      frameWidth =
          std::max(frameWidth, MeasureTextBlock(owner->GetName(), kWorksTextSize) + kOwnerPadding);
    Resize(CSize(frameWidth, compact_ ? ysp::kCompactHeight : ysp::kShortHeight));
    ShowWidget(Label(ysp::kOwnerLabel), hasOwner);
    if (hasOwner) {
      SetLabelText(ysp::kOwnerLabel, owner->GetName());
      ShowPicture(ysp::kOwnerCrest, WorksClanCrest(owner));
    } else {
      ShowWidget(Picture(ysp::kOwnerCrest), false);
    }
    ShowWidget(Gauge(0), false);
    for (const std::int32_t picture : {ysp::kOfficerCrest, ysp::kWorkOwnerCrest})
      ShowWidget(Picture(picture), false);
    // Hides labels 4 to 12 as one run, so a label of the long form has to be numbered within that
    // range.
    for (std::int32_t label = ysp::kFirstWorkLabel; label <= ysp::kWorkOwnerLabel; ++label)
      ShowWidget(Label(label), false);
  }
  // Comes last, once the texts and visibility of the chosen form are set.
  UpdateLabels();
}

// ---- roadwork page

CInfoPageKaidou::CInfoPageKaidou(widget* parent) : CInfoPageWorksBase(parent, kdp::kPage) {}

// Finds the road's running order, then fills the long or the short form in the way the
// fortification page does, with a fixed size for each.
void CInfoPageKaidou::Refresh(const CEntityRef& subject) {
  const CKaidou* road = subject.GetRaw<CKaidou>(EntityKind::Kaidou);
  inProgress_ = false;
  if (road == nullptr) {
    SetHidden(true);
    return;
  }
  const CMeirei* order = nullptr;
  if (const CMeireiManager* registry = GetMeireiManager()) {
    for (const CMeirei* candidate : registry->LiveOrders()) {
      if (candidate == nullptr || candidate->IsFinished() || candidate->GetKind() != wp::kRoadOrder)
        continue;
      const CEntityRef* target = candidate->GetFirstTarget();
      // The first live order on this very road wins and ends the search, whereas the fortification
      // search adds up every match.
      if (target != nullptr && target->GetRaw<CKaidou>(EntityKind::Kaidou) == road) {
        order = candidate;
        break;
      }
    }
  }
  inProgress_ = order != nullptr;
  if (inProgressOnly_ && !inProgress_) {
    SetHidden(true);
    return;
  }
  SetLabelText(kdp::kFromLabel, ScratchPrintf("%s", road->GetEndName(0)));
  SetLabelText(kdp::kToLabel, ScratchPrintf("\xC7 %s", road->GetEndName(1)));
  const std::int32_t level = road->GetGrade();
  // The kind gives both the maximum level and the picture; the two forms show that picture in
  // different widgets, each hiding the other's.
  const wp::RoadType type = wp::RoadTypeOf(road->GetRoadKind());

  ShowWidget(Picture(kdp::kWorkIcon), inProgress_);
  ShowWidget(Picture(kdp::kArrowPicture), inProgress_);
  for (const std::int32_t label : {kdp::kWorkCaption, kdp::kBeforeLabel, kdp::kAfterLabel})
    ShowWidget(Label(label), inProgress_);
  ShowWidget(Label(kdp::kRoadworkCaption), !inProgress_);
  ShowWidget(Label(kdp::kLevelLabel), !inProgress_);
  if (inProgress_) {
    Resize(kdp::kWorkSize);
    ShowPicture(kdp::kWorkTypePicture, type.image);
    ShowWidget(Picture(kdp::kShortTypePicture), false);
    // The order can't be null here, since inProgress_ was set from it above.
    const CBushou* officer = FirstValidOfficer(*order);
    // Only the first valid officer's trait counts, so the step is 1 or 2 however many officers the
    // order has. Grade 0 on a road of maximum 5 goes from "1/5" to "3/5" with the trait and to
    // "2/5" without.
    const std::int32_t step =
        officer != nullptr && officer->HasTokusei(wp::kWorksTrait) != 0 ? 2 : 1;
    SetLabelText(kdp::kBeforeLabel, LevelText(level + 1, type.maximum));
    SetLabelText(kdp::kAfterLabel,
                 LevelText(wp::LevelAfter(level, step, type.maximum), type.maximum));
    ShowCompletion(order->GetTotalDays(), order->GetRemainingDays(), kdp::kCompletionCaption,
                   kdp::kDaysLabel);
    ShowOfficer(officer, kdp::kAssignedCaption, kdp::kOfficerLabel, kdp::kOfficerCrest);
  } else {
    Resize(kdp::kShortSize);
    ShowPicture(kdp::kShortTypePicture, type.image);
    SetLabelText(kdp::kLevelLabel, LevelText(level + 1, type.maximum));
    ShowWidget(Gauge(0), false);
    for (const std::int32_t picture : {kdp::kWorkTypePicture, kdp::kOfficerCrest})
      ShowWidget(Picture(picture), false);
    // Labels 4 to 11 form the long form's run here. The work captions among them are already
    // hidden above.
    for (std::int32_t label = kdp::kFirstWorkLabel; label <= kdp::kAfterLabel; ++label)
      ShowWidget(Label(label), false);
  }
  UpdateLabels();
}
