// The own base page.
#include "game/screens/view/info/info_page_kyoten.h"

#include <algorithm>

#include "game/resource/text_format.h"
#include "game/save/system_config.h"
#include "game/screens/view/info/info_page_values.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/info/base_info.h"
#include "game/world/officers/bushou.h"
#include "lib/owinsys/text/text_buffer_ring.h"

namespace kp = kyoten_page;

// Only the layout tables go to the base here. The tall frames, marker and faces stay null until
// Initialize.
CInfoPageKyoten::CInfoPageKyoten(widget* parent) : CInfoPageBase(parent, kp::kPage) {}

// Both the flag raised by a running command and the system option must be on. PageHeight,
// ShowFrames and FillResidents all ask this one test, so height, frame and rows switch together.
bool CInfoPageKyoten::InResidentMode() {
  return residentListFlag_ &&
         CSystemConfig::GetInstance().GetOptions().Get(kp::kResidentOption) != 0;
}

std::int32_t CInfoPageKyoten::PageHeight() const {
  // Taller only while the residents are listed: outside that the page wears its standard
  // frame, and a taller height would float it above its base.
  if (base_ == nullptr || !IsActiveMapObject(base_) || !InResidentMode()) return kp::kLayout.height;
  const std::int32_t n = CountResidents(*base_);
  // Two residents share a row, so the index rises by one for every second resident, and the cap
  // keeps it inside the seven heights. With n = 0 the index is 2 and the height 132; n = 3 gives 4
  // and 188; n = 9 would give 7 and is held at 6, which is 236.
  return kp::kResidentHeights[std::size_t(std::min((n + 1) / 2 + 2, 6))];
}

void CInfoPageKyoten::Initialize() {
  for (std::size_t k = 0; k < tallFrames_.size(); ++k) {
    // Frames that already exist are kept, so a repeated call does not build a second set.
    if (tallFrames_[k] != nullptr) continue;
    const std::int32_t height = kp::kTallFrameHeights[k];
    tallFrames_[k] = new part_widget(this, 0, 0, width, height);
    CreatePanelFrame(tallFrames_[k], kStandardPanelKind, 0, 0, kp::kLayout.width, height, nullptr);
  }
  // The marker and faces below are parented to FramePart(), so they are made after the base has
  // been initialized.
  CInfoPageBase::Initialize();
  if (residentMarker_ == nullptr) {
    residentMarker_ =
        CreatePictureWidgetById(FramePart(), kp::kResidentMarkerImage, kp::kResidentMarkerRect);
    residentMarker_->Initialize();
    for (std::int32_t k = 0; k < kp::kResidentSlots; ++k) {
      // A face starts with no image id (-1); FillResidents sets the officer's picture before
      // showing it.
      faces_[std::size_t(k)] = CreatePictureWidgetById(FramePart(), -1, kp::kResidentFaceRects[k]);
      faces_[std::size_t(k)]->Initialize();
    }
  }
  // Hides labels 2 to 5, from "Crops" to "Soldiers"; "HP" and "Officer" are left as they are.
  for (std::int32_t k = 0; k < kp::kIconCaptionCount; ++k)
    ShowWidget(Label(kp::kFirstIconCaption + k), false);
}

// Exactly one of the three frames is shown: the standard one outside resident mode or for 0
// residents, the first tall one for 1 or 2, the second for 3 or more.
void CInfoPageKyoten::ShowFrames(std::int32_t residents) {
  // The standard frame gives way to a taller one; its part keeps carrying the pictures.
  const bool tall = InResidentMode() && residents != 0;
  ShowWidget(FrameRecord().frame, !tall);
  ShowWidget(tallFrames_[0], tall && residents <= 2);
  ShowWidget(tallFrames_[1], tall && residents > 2);
}

void CInfoPageKyoten::Refresh(const CEntityRef& subject) {
  CKyoten* base = subject.GetKyotenRaw();
  if (!IsActiveMapObject(base)) {
    // base_ keeps its earlier value on this path; PageHeight makes its own null and activity
    // checks.
    SetHidden(true);
    return;
  }
  base_ = base;
  ShowFrames(CountResidents(*base));

  ShowPicture(kp::kCrestPicture, GetMapObjectCrestId(base));
  SetLabelText(kp::kNameLabel, base->GetName());
  const CKuni* province = base->GetKuni();
  SetLabelText(kp::kProvinceLabel, province != nullptr ? province->GetName() : "");

  FillDevelopment(*base);
  FillSoldiersAndDurability(*base);
  SetLabelText(kp::kOfficersLabel, OfficerPairText(*base));

  ShowWidget(Picture(kp::kUnusedPicture), false);
  ShowWidget(Picture(kp::kBusyPicture), base->TestFlag(2));
  ShowWidget(Picture(kp::kUprisingPicture), UprisingState(*base) != 0);

  FillResidents(*base);
  // PageHeight reads base_, so this must follow the assignment above.
  height = PageHeight();
  UpdateLabels();
}

void CInfoPageKyoten::FillDevelopment(const CKyoten& base) {
  // Without a built district the three values read "-", but their bars are still set from the
  // base.
  const bool built = CountBuiltDistricts(&base) != 0;
  for (std::int32_t c = 0; c < kDevelopmentKinds; ++c) {
    SetLabelText(kp::kFirstValueLabel + c,
                 built ? ScratchPrintf("%4d", base.GetDevelopment(c)) : "-");
    const DevelopmentBar bar = DevelopmentBarOf(base, c);
    SetGauge(c, bar.limit, bar.main, bar.second, c == kConscriptsKind ? ConscriptMarker(base) : 0);
  }
}

void CInfoPageKyoten::FillSoldiersAndDurability(const CKyoten& base) {
  // When the soldiers are not known, both bars are drawn empty while the labels still carry the
  // numbers.
  const bool known = SoldiersKnown(base);
  const std::int32_t soldiers = GetDisplayedSoldiers(&base, nullptr);
  SetLabelText(kp::kSoldiersLabel, NumToText(soldiers));
  SetGauge(kp::kSoldiersGauge, BaseSoldierLimit(base), known ? soldiers : 0, 0, 0);

  const BaseDurability durability = DurabilityOf(base);
  SetLabelText(kp::kDurabilityLabel, ScratchPrintf("%5d", durability.value));
  SetGauge(kp::kDurabilityGauge, durability.maximum, known ? durability.value : 0, 0, 0);
}

void CInfoPageKyoten::FillResidents(const CKyoten& base) {
  // The first slots' officers; the count goes on past them for the "Other" slot.
  std::array<const CBushou*, kp::kResidentSlots> shown{};
  std::int32_t n = 0;
  // Outside resident mode, or without a list, n stays 0 and the loop below clears all the slots
  // left from an earlier refresh.
  if (const GameList<CBushou*>* list = base.Residents(0); InResidentMode() && list != nullptr) {
    for (const CBushou* officer : *list) {
      if (n < kp::kResidentSlots) shown[std::size_t(n)] = officer;
      ++n;
    }
  }
  ShowWidget(residentMarker_, n != 0);
  for (std::int32_t slot = 0; slot < kp::kResidentSlots; ++slot) {
    const std::int32_t label = kp::kFirstResidentLabel + slot;
    picture_widget* face = faces_[std::size_t(slot)];
    const CBushou* officer = shown[std::size_t(slot)];
    // The last slot becomes a tally only when there are more residents than slots. Four residents
    // all get a face; with six, three are shown and the fourth slot reads "3 Other" (6 - 3), so a
    // tally is never below 2.
    if (slot == kp::kResidentSlots - 1 && n > kp::kResidentSlots) {
      SetLabelText(label, ScratchPrintf("%d Other", n - (kp::kResidentSlots - 1)));
      SetLabelStyle(label, kp::kResidentStyle);
      ShowWidget(face, false);
    } else if (officer != nullptr) {
      face->SetImage(officer->GetKaoPictureId(kp::kResidentFaceSize));
      ShowWidget(face, true);
      SetLabelText(label, officer->GetNameTwoLines());
      const CMapObject* place = officer->GetLocationObject();
      // Any active base counts, not just the one shown; an officer with no location, or one
      // elsewhere, gets the away style.
      const bool atBase = place != nullptr && place->IsKyoten() && IsActiveMapObject(place);
      SetLabelStyle(label, atBase ? kp::kResidentStyle : kp::kResidentAwayStyle);
    } else {
      SetLabelText(label, "");
      ShowWidget(face, false);
    }
  }
}
