// The district construction page.
#include "game/screens/view/info/info_page_kukaku_kenchiku.h"

#include <cstring>
#include <string>

#include "game/command/domestic/kenchiku_candidates.h"
#include "game/command/domestic/kenchiku_order.h"
#include "game/resource/get_msg.h"
#include "game/resource/text_format.h"
#include "game/resource/wrap_text.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/gauge_widgets.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/world_accessors.h"

namespace kkk = kukaku_kenchiku_page;

namespace {

// A district's facility slot is being built while its state is 0 or 1.
bool IsUnderConstruction(const CKukakuShisetsu& part) { return part.state == 0 || part.state == 1; }

// A null kind gives an empty string. Callers pass the result's c_str() straight to SetText, and
// that pointer is valid only until the end of the statement.
std::string WrappedDescription(const CShisetsu* kind) {
  std::string wrapped;
  if (kind != nullptr)
    WrapText(GetMsg(kind->GetDescriptionMsg()), wrapped, kkk::kWrapWidth, nullptr, true,
             kkk::kWrapSize);
  return wrapped;
}

// The first running construction on the part's base and district.
const CMeirei* FindConstructionOn(const CKukakuShisetsu& part) {
  // Without an order registry the result is null, the same as when no construction matches.
  const CMeireiManager* registry = GetMeireiManager();
  if (registry == nullptr) return nullptr;
  for (const CMeirei* order : registry->LiveOrders()) {
    if (order == nullptr || order->IsFinished() || order->GetKind() != kkk::kConstructionOrder)
      continue;
    // The cast depends on the kind test above, which lets only construction orders through.
    const auto* construction = static_cast<const CMeireiKenchiku*>(order);
    // Base and district must both match, because a district index only has meaning within its
    // base.
    if (construction->GetKyoten() == part.base &&
        construction->GetTargetKukakuIndex() == part.districtIndex)
      return order;
  }
  return nullptr;
}

}  // namespace

// ---- the body

CInfoPageKukakuKenchikuBody::CInfoPageKukakuKenchikuBody(widget* parent)
    : widget(parent, kkk::kBodyRect.x, kkk::kBodyRect.y, kkk::kBodyRect.width,
             kkk::kBodyRect.height, 0) {}

// The children are created once, guarded by the frame, while widget::Initialize runs on every call
// and after they exist. The two Set methods use the pictures and the gauge without null tests, so
// this must run before them.
void CInfoPageKukakuKenchikuBody::Initialize() {
  if (frame_ == nullptr) {
    frame_ =
        new frame_widget(this, kkk::kBodyFrame, 0, 0, kkk::kBodyRect.width, kkk::kBodyRect.height);
    for (std::size_t i = 0; i < labels_.size(); ++i)
      labels_[i] = CreateTextLabel(this, kkk::kLabelRecords[i], kkk::kLabelRects[i]);
    for (std::size_t i = 0; i < pictures_.size(); ++i) {
      pictures_[i] = CreatePictureWidgetById(this, kkk::kPictureIds[i], kkk::kPictureRects[i]);
      pictures_[i]->SetPassEventsToParent(true);
    }
    gauge_ = new gauge_widget(this, kkk::kGaugeRect, 0, info_page::kGaugeRange, 0);
    gauge_->SetPassEventsToParent(true);
  }
  widget::Initialize();
}

// An index without a label is ignored here and in SetText.
void CInfoPageKukakuKenchikuBody::ShowLabel(std::int32_t index, bool shown) {
  if (widget* label = Label(index)) label->SetHidden(!shown);
}

void CInfoPageKukakuKenchikuBody::SetText(std::int32_t index, const char* text) {
  if (framed_text_widget* label = Label(index)) label->SetText(text);
}

void CInfoPageKukakuKenchikuBody::SizeFrame(CSize size) {
  if (frame_ != nullptr) frame_->SetSize(CPoint(size.cx, size.cy));
}

// Resets the body to the facility form whatever it showed before: the cost, days and officer
// labels, all pictures and the gauge are hidden, and the work texts are emptied.
// SetConstructionInfo shows again what it needs, so a widget added there has to be hidden here
// too.
void CInfoPageKukakuKenchikuBody::SetFacilityInfo(const CShisetsu* kind, std::int32_t mode) {
  mode_ = mode;
  SizeFrame(kkk::kFacilitySize);
  SetText(kkk::kNameLabel, kind != nullptr ? kind->GetName() : "");
  SetText(kkk::kDescriptionLabel, WrappedDescription(kind).c_str());
  ShowLabel(kkk::kDescriptionLabel, true);
  SetText(kkk::kSecondLine, "");
  ShowLabel(kkk::kSecondLine, true);
  for (const std::int32_t label :
       {kkk::kReplacedLabel, kkk::kWorkDescription, kkk::kWorkSecondLine})
    SetText(label, "");
  for (const std::int32_t label : {kkk::kCostCaption, kkk::kCostValue, kkk::kCompletionCaption,
                                   kkk::kDaysLabel, kkk::kAssignedCaption, kkk::kOfficerLabel})
    ShowLabel(label, false);
  for (picture_widget* picture : pictures_) picture->SetHidden(true);
  gauge_->SetHidden(true);
  if (mode == kkk::kDetachedMode) {
    SizeFrame(kkk::kFacilitySize);
    ShowLabel(kkk::kWorkDescription, false);
  }
}

// Fills the body for a facility being built, with the days and the officer taken from the matching
// construction order. It sets the visibility of each widget it uses, since the facility form may
// have hidden them.
void CInfoPageKukakuKenchikuBody::SetConstructionInfo(const CShisetsu* kind,
                                                      const CKukakuShisetsu& part) {
  mode_ = kkk::kConstructionMode;
  SizeFrame(kkk::kConstructionSize);
  ShowLabel(kkk::kCostCaption, false);
  ShowLabel(kkk::kCostValue, false);
  Picture(kkk::kCostMark)->SetHidden(true);
  const char* name = kind != nullptr ? kind->GetName() : "";
  SetText(kkk::kNameLabel, name);
  const CShisetsu* current = part.GetKindRecord();
  // The comparison is by name, not by record, so two records with equal names count as the same
  // facility. With no current record the replacement mark shows but the replaced name stays empty.
  const bool same = current != nullptr && std::strcmp(current->GetName(), name) == 0;
  Picture(kkk::kReplacementMark)->SetHidden(same);
  SetText(kkk::kReplacedLabel, same || current == nullptr ? "" : current->GetName());

  // These defaults stand when no order is found: the officer widgets are hidden, the gauge gets a
  // range of 1 with nothing done, and the days text is made from 0.
  std::int32_t limit = 0;
  std::int32_t remaining = 0;
  const CBushou* officer = nullptr;
  if (const CMeirei* order = FindConstructionOn(part)) {
    limit = order->GetTotalDays();
    for (const CBushou* candidate : order->Officers())
      if (IsValidRecord(candidate)) {
        officer = candidate;
        break;
      }
    // The true remaining days are used only for an officer of the player's clan. Any other officer
    // gets the fixed kForeignDays, which also goes into the bar's done value.
    if (officer != nullptr)
      remaining = officer->IsPlayerClan() ? order->GetRemainingDays() : kkk::kForeignDays;
  }
  ShowLabel(kkk::kAssignedCaption, officer != nullptr);
  ShowLabel(kkk::kOfficerLabel, officer != nullptr);
  Picture(kkk::kOfficerCrest)->SetHidden(officer == nullptr);
  if (officer != nullptr) {
    SetText(kkk::kOfficerLabel, officer->GetName());
    Picture(kkk::kOfficerCrest)->SetImage(officer->GetClanCrestPictureId());
  }
  gauge_->SetHidden(false);
  const std::int32_t done = limit - remaining;
  // With a limit of 10 and 3 days remaining, done is 7. The gauge's fields are written and laid
  // out again only when limit or done has changed, and a limit of 0 becomes a range of 1.
  if (limit != gaugeLimit_ || done != gaugeDone_) {
    gaugeLimit_ = limit;
    gaugeDone_ = done;
    gauge_->range = limit != 0 ? limit : 1;
    gauge_->value3 = done;
    gauge_->value4 = 0;
    gauge_->Layout();
  }
  ShowLabel(kkk::kCompletionCaption, true);
  ShowLabel(kkk::kDaysLabel, true);
  SetText(kkk::kDaysLabel, DaysText(remaining));
  Picture(kkk::kConstructionMark)->SetHidden(false);
  // The description moves to the work form's own labels, so the facility form's pair is hidden;
  // SetFacilityInfo shows that pair again.
  ShowLabel(kkk::kDescriptionLabel, false);
  ShowLabel(kkk::kSecondLine, false);
  ShowLabel(kkk::kWorkDescription, true);
  ShowLabel(kkk::kWorkSecondLine, true);
  SetText(kkk::kWorkDescription, WrappedDescription(kind).c_str());
  SetText(kkk::kWorkSecondLine, "");
}

// ---- the page

CInfoPageKukakuKenchiku::CInfoPageKukakuKenchiku(widget* parent)
    : CInfoPageBase(parent, kkk::kPage) {}

// The body is created and initialized once, before the base class's part runs. Refresh and
// ShowForDistrict use it without a null test, so neither may come first.
void CInfoPageKukakuKenchiku::Initialize() {
  if (body_ == nullptr) {
    body_ = new CInfoPageKukakuKenchikuBody(this);
    body_->Initialize();
  }
  CInfoPageBase::Initialize();
}

void CInfoPageKukakuKenchiku::Update() {
  // Completes what ShowForDistrict prepared: the first update after it shows the page, places it
  // at the stored anchor and turns pending into placed, so this happens once per appearance.
  if (pending_) {
    SetHidden(false);
    // The body draws a frame of its own, so the page's frame part is hidden again each time the
    // page is shown.
    FramePart()->SetHidden(true);
    PlaceNear(anchor_);
    pending_ = false;
    placed_ = true;
  }
  widget::Update();
}

// Accepts either a facility slot of a base or a detached district, whose own facility supplies the
// kind. A subject of neither sort, or one without a kind record, hides the page.
void CInfoPageKukakuKenchiku::Refresh(const CEntityRef& subject) {
  const CKukakuShisetsu* part = subject.GetRaw<CKukakuShisetsu>(EntityKind::KukakuPart);
  const CKukaku* detached = subject.GetRaw<CKukaku>(EntityKind::DetachedKukaku);
  if (part == nullptr && detached == nullptr) {
    SetHidden(true);
    return;
  }
  FramePart()->SetHidden(true);
  const CShisetsu* kind =
      part != nullptr ? part->GetKindRecord() : detached->facility.GetKindRecord();
  bool affordableUpgrade = false;
  if (part != nullptr) {
    const CKukaku* district = GetKukaku(part->base, part->districtIndex);
    if (district == nullptr) return;
    // Upgrades are looked for only on a finished facility. One of them at or below the corps' gold
    // is enough to set the flag.
    if (part->state == CKukakuShisetsu::kStateComplete && kind != nullptr) {
      GameList<CShisetsu*> upgrades;
      ListShisetsuUpgrades(kind, &upgrades, part->base, district);
      const CGundan* corps = part->base->GetGundan();
      // A base without a corps counts as having 0 gold, so only an upgrade that costs nothing
      // would pass.
      const std::int32_t gold = corps != nullptr ? corps->GetGold() : 0;
      for (const CShisetsu* upgrade : upgrades)
        affordableUpgrade = affordableUpgrade || GetShisetsuGoldCost(upgrade) <= gold;
    }
  }
  if (kind == nullptr) {
    SetHidden(true);
    return;
  }
  // Running construction comes before any facility mode. Among those modes an affordable upgrade
  // is tested first, then a detached district, and the plain mode is what remains.
  if (part != nullptr && IsUnderConstruction(*part))
    body_->SetConstructionInfo(kind, *part);
  else
    body_->SetFacilityInfo(kind, affordableUpgrade     ? kkk::kUpgradeMode
                                 : detached != nullptr ? kkk::kDetachedMode
                                                       : kkk::kPlainMode);
}

// Shows a district's running construction without going through Refresh. The first call only fills
// the body and stores an anchor; the next Update makes the page visible.
void CInfoPageKukakuKenchiku::ShowForDistrict(CKukaku* district) {
  const CShisetsu* kind = district != nullptr ? district->facility.GetKindRecord() : nullptr;
  // With nothing being built both flags are cleared along with hiding, so the next construction
  // looks up a new anchor.
  if (kind == nullptr || !IsUnderConstruction(district->facility)) {
    SetHidden(true);
    pending_ = false;
    placed_ = false;
    return;
  }
  body_->SetConstructionInfo(kind, district->facility);
  // While the page is waiting or already placed, a call changes only its contents and visibility;
  // the anchor found first is kept.
  if (pending_ || placed_) {
    SetHidden(false);
    FramePart()->SetHidden(true);
    return;
  }
  CEntityRef ref;
  ref.SetDetachedKukaku(district);
  const IInfoPageEnvironment& environment = Environment();
  // When the district has no anchor on the map, the page goes to the mouse position at the time of
  // this call.
  if (!environment.FindAnchor(ref, &anchor_)) anchor_ = environment.MousePosition();
  // The page stays hidden until Update has placed it, so it does not appear at its old position
  // first.
  SetHidden(true);
  FramePart()->SetHidden(true);
  pending_ = true;
  placed_ = false;
}
