// The version dialog.
#include "game/screens/extras/version_dlg.h"

#include <cstdio>
#include <memory>

#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/elements/shape_element.h"
#include "lib/owinsys/app/d3dapp.h"
#include "lib/owinsys/app/palette.h"

namespace {

namespace vd = version_dlg;

// Builds a cancelable dialog from a backdrop over the whole screen and a container at the panel's
// origin, which holds the frame, the pictures, the Close button and the version label. The label
// is filled once, during Initialize, and only if the application exists and its version record can
// be read. The Close button and the right release play the same sound by different routes: the
// button through its click sound, the release through its own handler.
constexpr std::int32_t kVdFrameImage = 30168;
constexpr layout_rect kVdRule{14, 41, 384, 2};
struct VersionPicture {
  std::int32_t image;
  layout_rect rect;
};
// These places are relative to the container, which shares its origin with the frame.
constexpr VersionPicture kVdPictures[] = {
    {29294, {90, 91, 232, 128}},
    {29292, {70, 296, 272, 16}},
    {29172, {90, 9, 232, 32}},
    {29295, {141, 60, 80, 20}},
};
// Centred on the panel, as 154 + 52 is half of 412, but its top at 429 lies below the frame's
// height of 336. It is therefore a child of the container, which is as large as the screen, and
// not of the frame.
constexpr layout_rect kVdClose{154, 429, 104, 48};
constexpr layout_rect kVdLabel{225, 60, 150, 20};
constexpr std::int32_t kVdLabelStyle = 1;
constexpr std::int32_t kVdLabelColour = 0;
constexpr std::int32_t kVdRowStep = 192;
constexpr std::int32_t kVdRowRise = 154;

}  // namespace

// The division comes before the multiplication on purpose: it drops the remainder, so the height
// moves in whole steps. On 1024 x 768 the origin is (306, 154), because 384 - 168 = 216 holds one
// step of 192; at a height of 1200, 432 holds two and gives 308. Below a height of 720 the result
// is 0, and a screen shorter than the panel gives 0 too, since the negative difference never
// reaches a full step.
CPoint VersionPanelOrigin(CSize screen) {
  return {screen.cx / 2 - vd::kPanel.cx / 2,
          (screen.cy / 2 - vd::kPanel.cy / 2) / kVdRowStep * kVdRowRise};
}

std::string FormatVersionRecord(const plat::shell::VersionRecord& record) {
  // Four parts of up to five digits need 23 characters and the terminator; anything longer than 31
  // characters is cut instead of overrunning the buffer.
  char text[32];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", record.part[0], record.part[1], record.part[2],
                record.part[3]);
  return text;
}

CVersionDlg::CVersionDlg()
    : dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, true) {
  cancelable = true;
  // The right release plays the close sound itself.
  cancel_silent = true;
}

void CVersionDlg::Initialize() {
  dialog_base::Initialize();
  const CSize screen = GetUiHost().GetScreenSize();
  auto* backdrop = new part_widget(this, 0, 0, screen.cx, screen.cy);
  backdrop->AddPart(new shape_element(CPoint(0, 0), shape_kind::triangle_strip, 0, 0, screen.cx,
                                      screen.cy, GetPaletteColor(vd::kBackdropColour)),
                    nullptr, true, true);
  // Events over the backdrop go on to the dialog, which handles the right release.
  backdrop->SetPassEventsToParent(true);
  backdrop_ = backdrop;
  const CPoint origin = VersionPanelOrigin(screen);
  auto* container = new part_widget(this, origin.x, origin.y, screen.cx, screen.cy);
  // It takes the pointer (its children's clicks reach them through it) and passes the rest on.
  container->state |= widget_state::kInput;
  container->SetPassEventsToParent(true);
  container_ = container;
  auto* frame = new frame_widget(container, kVdFrameImage, 0, 0, vd::kPanel.cx, vd::kPanel.cy);
  frame->SetPassEventsToParent(true);
  CreatePictureWidgetInRect(frame, kVdRule, 1, true, -1);
  // A picture that could not be made is skipped, and the others still appear.
  for (const VersionPicture& picture : kVdPictures)
    if (picture_widget* made = CreatePictureWidgetById(container, picture.image, picture.rect))
      made->SetPassEventsToParent(true);
  const button_record closeRecord{31023, 31024, 31025, 31026, 31026, ""};
  close_ = CreateImageButton3(container, closeRecord, kVdClose);
  if (close_ != nullptr) {
    close_->SetTextOffset({0, -2});
    close_->user_value = 0;
    close_->click_sound = vd::kCloseSound;
    close_->state |= widget_state::kRectangleHit;
    // The handler captures the dialog, so the button must not outlive it; it is built into the
    // dialog's own container.
    close_->sig_click.Connect([this](widget*) {
      result = 0;
      EndModal(0);
    });
  }
  label_ = CreateTextLabel(container, {"", 0, kVdLabelStyle}, kVdLabel);
  label_->SetTextColour(kVdLabelColour);
  // The record is read only after GetFileVersion has succeeded; otherwise the label keeps its
  // empty text.
  plat::shell::VersionRecord record;
  od3d_app* app = od3d_app::GetInstance();
  if (app != nullptr && plat::shell::GetFileVersion(app->GetTitleName(), &record))
    label_->SetText(FormatVersionRecord(record));
}

void CVersionDlg::Update() {
  // Done every frame, so the backdrop stays at the screen's corner even if the dialog itself is
  // moved.
  if (backdrop_ != nullptr) backdrop_->MoveToScreenPosition({0, 0});
  dialog_base::Update();
}

void CVersionDlg::OnRButtonUp(const input_event& event) {
  // The dialog is set to cancel silently, so without this call a right release would make no close
  // sound.
  GetUiHost().PlaySe(vd::kCloseSound, 0, 3);
  dialog_base::OnRButtonUp(event);
}
