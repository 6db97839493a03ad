// The commander portrait cards.
#include "game/screens/view/info/info_page_kao.h"

#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/part_widget.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"

namespace kap = kao_page;

// Shows the portrait card of one officer, chosen by the card's mode from the subject base's corps,
// and places it on the map. Refresh stores the officer or hides the card; PlaceNear then takes the
// base's screen point, swaps it for that of the officer's location and moves the card off the
// linked page and the sibling. The mode must be set before the first refresh, because the starting
// mode yields no officer. The factories at the end set the mode and the links.
CInfoPageKao::CInfoPageKao(widget* parent) : CInfoPageBase(parent, kap::kPage) {}

void CInfoPageKao::Initialize() {
  CInfoPageBase::Initialize();
  if (face_ != nullptr) return;
  // The portrait takes over the place of the table's picture 0, which is hidden below, so the
  // layout table still decides where the face goes.
  const layout_rect& rect = kap::kPictureRects[0];
  face_ = new styled_picture_widget(FramePart(), -1, rect.x, rect.y, kap::kFaceStyle);
  face_->Initialize();
  face_->width = rect.width;
  face_->height = rect.height;
  ShowWidget(Picture(0), false);
}

// Every step from base to corps to commander is tested, and the first one that fails gives null,
// which makes Refresh hide the card.
const CBushou* CInfoPageKao::OfficerFor(const CEntityRef& subject) const {
  const CKyoten* base = subject.GetKyotenRaw();
  if (!IsActiveMapObject(base)) return nullptr;
  const CGundan* corps = base->GetGundan();
  if (!IsValidRecord(corps)) return nullptr;
  const CGundan* related = nullptr;
  switch (mode_) {
    case kap::KaoMode::kOwn: {
      const CBushou* commander = corps->GetCommander();
      return IsValidRecord(commander) ? commander : nullptr;
    }
    case kap::KaoMode::kTarget:
      related = corps->GetRivalCorps();
      break;
    case kap::KaoMode::kAssist:
      related = corps->GetCooperatingCorps();
      break;
    default:
      return nullptr;
  }
  if (!IsValidRecord(related)) return nullptr;
  const CBushou* commander = related->GetCommander();
  // A related corps' commander must also stand at an active map object, since AnchorAtLocation
  // places the card there. The own commander needs no such test: that card is anchored at the
  // subject base.
  if (!IsValidRecord(commander) || !IsActiveMapObject(commander->GetLocationObject()))
    return nullptr;
  return commander;
}

void CInfoPageKao::Refresh(const CEntityRef& subject) {
  officer_ = OfficerFor(subject);
  if (officer_ == nullptr) {
    SetHidden(true);
    return;
  }
  const bool own = mode_ == kap::KaoMode::kOwn;
  face_->SetImage(officer_->GetKaoPictureId(own ? kap::kOwnFaceSize : kap::kRelatedFaceSize));
  // A related commander's portrait is put back to the table's 120 by 70 after each image change;
  // the own commander's keeps the size it has after SetImage.
  if (!own) {
    face_->width = kap::kPictureRects[0].width;
    face_->height = kap::kPictureRects[0].height;
  }
  SetLabelText(0, officer_->GetNameTwoLines());
  UpdateLabels();
}

void CInfoPageKao::AnchorAtLocation() {
  if (officer_ == nullptr) return;
  CEntityRef place;
  if (mode_ == kap::KaoMode::kOwn)
    place = Subject();
  else
    place.SetMapObject(officer_->GetLocationObject());
  CPoint at;
  if (!Environment().FindAnchor(place, &at)) return;
  // The flag tells PlaceNear that this point is the final anchor. Without it PlaceNear would call
  // back here and the two would recurse without end.
  atLocation_ = true;
  PlaceNear(at);
  atLocation_ = false;
}

// Runs in two passes. The outer call stores the base's point and hands over to AnchorAtLocation,
// which calls back with the flag set; only that inner call moves the card. If no anchor is found,
// the card stays where it was.
void CInfoPageKao::PlaceNear(CPoint point) {
  if (!atLocation_) {
    basePoint_ = point;
    AnchorAtLocation();
    return;
  }
  anchor_ = point;
  CInfoPageBase::PlaceNear(point);
  if ((state & widget_state::kHidden) != 0) return;
  // A smaller y is higher on the screen, so with the base above the officer's location the card
  // tries the upper side first.
  const bool aboveFirst = basePoint_.y < anchor_.y;
  if (linked_ != nullptr && linked_->IsShown()) MoveClearOf(*linked_, aboveFirst);
  if (sibling_ != nullptr && sibling_->IsShown()) MoveClearOf(*sibling_, aboveFirst);
}

// With the other widget at y 400 and 100 high, and this card 121 high, above means y 400 - 121 -
// 20 = 259 and below means y 520. The x stays the same, and if neither side has room the card does
// not move.
void CInfoPageKao::MoveClearOf(const widget& other, bool aboveFirst) {
  const CPoint at = GetAbsolutePosition();
  if (!Overlaps(other, at.x, at.y)) return;
  const CPoint there = other.GetAbsolutePosition();
  const CPoint above(at.x, there.y - height - kap::kGap);
  const CPoint below(at.x, there.y + other.height + kap::kGap);
  if (aboveFirst) {
    if (FitsAbove(other))
      MoveToScreenPosition(above);
    else if (FitsBelow(other))
      MoveToScreenPosition(below);
  } else if (FitsBelow(other)) {
    MoveToScreenPosition(below);
  } else if (FitsAbove(other)) {
    MoveToScreenPosition(above);
  }
}

bool CInfoPageKao::FitsAbove(const widget& other) const {
  return other.GetAbsolutePosition().y - height - kap::kGap > kap::kTopMargin;
}

// Continuing that example on a screen 768 high, the card would end at 400 + 100 + 121 + 20 = 641,
// which is under 768 - 20 = 748, so it fits.
bool CInfoPageKao::FitsBelow(const widget& other) const {
  const std::int32_t screenBottom = Environment().ScreenFacts().screen.cy;
  return other.GetAbsolutePosition().y + other.height + height + kap::kGap <
         screenBottom - kap::kBottomMargin;
}

// The comparisons are strict, so rectangles that only share an edge do not overlap.
bool CInfoPageKao::Overlaps(const widget& other, std::int32_t x, std::int32_t y) const {
  const CPoint there = other.GetAbsolutePosition();
  return x < there.x + other.width && there.x < x + width && y < there.y + other.height &&
         there.y < y + height;
}

namespace {

// The linked page is read from the array at this moment, so the corps relations page has to be in
// its slot before a card is made.
CInfoPageKao* MakeKaoCard(widget* parent, const InfoPageArray& built, kap::KaoMode mode) {
  auto* card = new CInfoPageKao(parent);
  card->SetMode(mode);
  card->SetLinkedPage(built[std::size_t(InfoPageSlot::kGundanKankei)]);
  return card;
}

}  // namespace

CInfoPageBase* MakeKaoTargetCard(widget* parent, const InfoPageArray& built) {
  return MakeKaoCard(parent, built, kap::KaoMode::kTarget);
}

// The target card must already be in its slot, and the cast requires that slot to hold a
// CInfoPageKao or null. Only this card gets a sibling, so it is the one that gives way.
CInfoPageBase* MakeKaoAssistCard(widget* parent, const InfoPageArray& built) {
  CInfoPageKao* card = MakeKaoCard(parent, built, kap::KaoMode::kAssist);
  card->SetSibling(static_cast<CInfoPageKao*>(built[std::size_t(InfoPageSlot::kKaoTarget)]));
  return card;
}
