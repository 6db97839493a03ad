// The resource icon.
#include "game/ui/shared/resource_icon_widget.h"

#include <array>

#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/tooltip_box.h"
#include "game/ui/shared/popup_text_window.h"

namespace {

// Maps a resource kind to its picture and name, and shows the name in a pop-up child while the
// pointer is over the icon. The kind is the index into the table, so the order of the rows
// matters.
struct resource_icon_kind {
  int32_t picture;
  const char* name;
};
constexpr std::array<resource_icon_kind, 4> kResourceIconKinds = {{
    {30121, "Gold"},
    {30126, "Horses"},
    {30122, "Supplies"},
    {30113, "Muskets"},
}};

}  // namespace

int32_t CResourceIconWidget::PictureOf(uint32_t kind) {
  // A kind of 4 or more gets the first row's picture but an empty name, so its icon shows no
  // tooltip.
  return kind < kResourceIconKinds.size() ? kResourceIconKinds[kind].picture
                                          : kResourceIconKinds[0].picture;
}

const char* CResourceIconWidget::NameOf(uint32_t kind) {
  return kind < kResourceIconKinds.size() ? kResourceIconKinds[kind].name : "";
}

CResourceIconWidget::CResourceIconWidget(widget* parentWidget, uint32_t kind, CPoint point)
    : CHintIconBase(parentWidget, point.x, point.y, kSize, kSize, PictureOf(kind), NameOf(kind)),
      tooltip_(new CPopupTextWindow(this)),
      kind_(kind) {
  // The disabled flag is what switches the pop-up on and off; leaving the icon does not hide it
  // again.
  tooltip_->SetDisabled(true);
}

void CResourceIconWidget::OnMouseEnter() {
  const char* name = NameOf(kind_);
  if (name[0] != '\0') {
    // The text has to be set before placing, because it gives the pop-up the width and height the
    // placement uses.
    tooltip_->SetText(name, true);
    const CPoint at =
        PlaceGameTooltip(GetAbsolutePosition(), CSize(width, height),
                         CSize(tooltip_->width, tooltip_->height), GetUiHost().GetScreenSize());
    tooltip_->MoveToScreenPosition(at);
    tooltip_->SetDisabled(false);
  }
  CHintIconBase::OnMouseEnter();
}

void CResourceIconWidget::OnMouseLeave() {
  tooltip_->SetDisabled(true);
  CHintIconBase::OnMouseLeave();
}
