// The required-trust panels and the trust icon.
#include "game/ui/shared/shinyou_panels.h"

#include <optional>
#include <string>

#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/gaikou_proposals.h"
#include "game/core/param_table.h"
#include "game/resource/get_msg.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/screen_layout.h"
#include "game/ui/shared/popup_text_window.h"

namespace {

constexpr const char* kTrustText = "Trust";
constexpr const char* kShinyouTitle = "REQ Trust";
constexpr int32_t kShinyouFrame = 30168;
constexpr layout_rect kShinyouTitleRect{7, 8, 100, 20};
// Row i: the icon, the value and the name, 24 pixels apart from y 36.
constexpr int32_t kShinyouRowTop = 36;
// Row 2 starts at 36 + 24 * 2 = 84. With rows 20 pixels high, the last of four ends at 128 in a
// panel of 148, and the last of seven at 200 in a panel of 208.
constexpr int32_t kShinyouRowPitch = 24;
constexpr int32_t kShinyouIconX = 7;
// The y of this rectangle and of the name's is not used; Initialize puts the row's own y in its
// place.
constexpr layout_rect kShinyouValueRect{34, 0, 30, 20};
constexpr layout_rect kShinyouNameRect{64, 0, 180, 20};
constexpr uint32_t kShinyouTextFlags = 1;
constexpr int32_t kShinyouTextColour = 15;
// The panels' place for the commands on the 720-pixel design screen.
constexpr CPoint kShinyouPanelAt{52, 408};
constexpr int32_t kShinyouDesignHeight = 720;
// The width differs from the panel class's kSize, which is what the panel is built with. From the
// rectangle the panel takes the left and top edges alone.
constexpr CSize kRengouPanelRectSize{252, 148};
constexpr CSize kGaikouPanelRectSize{252, 208};

// Where a row's value comes from.
enum class ShinyouSource : uint8_t { kParam, kRequiredTrust, kAllianceCost, kConstant };
// The source decides which of the last two fields counts: param is read for kParam, argument for
// the other three.
struct shinyou_row {
  int32_t message;
  ShinyouSource source;
  ParamId param;
  int32_t argument;  // the kind, the term or the constant
};

// The table's order is the order on the screen, and row i here belongs to row i of the stored
// values.
constexpr std::array<shinyou_row, CRengouShinyouPanel::kRows> kRengouRows = {{
    {18599, ShinyouSource::kParam, ParamId::GAIKOU_H07ZV_COMMAND_RENGOU_3, 0},
    {18600, ShinyouSource::kParam, ParamId::GAIKOU_H07ZV_COMMAND_RENGOU_2, 0},
    {18601, ShinyouSource::kParam, ParamId::GAIKOU_H07ZV_COMMAND_RENGOU_1, 0},
    {18602, ShinyouSource::kParam, ParamId::GAIKOU_H07ZV_COMMAND_RENGOU_0, 0},
}};
// The argument's meaning changes with the source: the 2 of the first row goes to
// GetCommandFriendship, the 2 of the second to GetAllianceCost. The constant 20 is shown as it
// stands.
constexpr std::array<shinyou_row, CGaikouShinyouPanel::kRows> kGaikouRows = {{
    {18078, ShinyouSource::kRequiredTrust, ParamId{}, 2},
    {18079, ShinyouSource::kAllianceCost, ParamId{}, 2},
    {18080, ShinyouSource::kAllianceCost, ParamId{}, 1},
    {18081, ShinyouSource::kAllianceCost, ParamId{}, 0},
    {18082, ShinyouSource::kRequiredTrust, ParamId{}, 0},
    {18083, ShinyouSource::kConstant, ParamId{}, 20},
    {18084, ShinyouSource::kRequiredTrust, ParamId{}, 6},
}};

int32_t ShinyouRowValue(const shinyou_row& row) {
  switch (row.source) {
    case ShinyouSource::kParam:
      return GetParam(row.param);
    case ShinyouSource::kRequiredTrust:
      return GetCommandFriendship(row.argument);
    case ShinyouSource::kAllianceCost:
      return GetAllianceCost(row.argument);
    case ShinyouSource::kConstant:
      return row.argument;
  }
  // Reached only by a source outside the enum, as each named one returns above.
  return 0;
}

// A class's values, read at its first initialisation.
template <std::size_t N>
const std::array<int32_t, N>& ShinyouValues(std::optional<std::array<int32_t, N>>& values,
                                            const std::array<shinyou_row, N>& rows) {
  // The first request for any row reads all rows of the class at once. Later requests answer from
  // the stored array, so a parameter changed in between does not show until ForgetValues empties
  // it.
  if (!values) {
    values.emplace();
    for (std::size_t i = 0; i < N; ++i) (*values)[i] = ShinyouRowValue(rows[i]);
  }
  return *values;
}

// Kept apart from GaikouValues, so filling or forgetting one class's values leaves the other's
// alone.
std::optional<std::array<int32_t, CRengouShinyouPanel::kRows>>& RengouValues() {
  static std::optional<std::array<int32_t, CRengouShinyouPanel::kRows>> values;
  return values;
}

std::optional<std::array<int32_t, CGaikouShinyouPanel::kRows>>& GaikouValues() {
  static std::optional<std::array<int32_t, CGaikouShinyouPanel::kRows>> values;
  return values;
}

CRect ShinyouPanelRect(CSize size) {
  // On a 1080-pixel-high screen y is 1080 - 720 + 408 = 768, on a 720-pixel one it is 408; both
  // leave 312 pixels from the panel's top to the screen's bottom.
  const int32_t y = GetUiHost().GetScreenSize().cy - kShinyouDesignHeight + kShinyouPanelAt.y;
  return CRect(kShinyouPanelAt.x, y, kShinyouPanelAt.x + size.cx, y + size.cy);
}

}  // namespace

// ---- CShinyouHintIcon ----------------------------------------------------------------------

CShinyouHintIcon::CShinyouHintIcon(widget* parentWidget, int32_t px, int32_t py)
    : CShinyouHintIcon(parentWidget, px, py, kSize, kSize) {}

// The other two constructors end here, so popup_ is set however the icon is made.
CShinyouHintIcon::CShinyouHintIcon(widget* parentWidget, int32_t px, int32_t py, int32_t w,
                                   int32_t h)
    : CHintIconBase(parentWidget, px, py, w, h, kImage, ""), popup_(new CPopupTextWindow(this)) {}

CShinyouHintIcon::CShinyouHintIcon(widget* parentWidget, CPoint point)
    : CShinyouHintIcon(parentWidget, point.x, point.y) {}

void CShinyouHintIcon::OnMouseEnter() {
  popup_->SetText(kTrustText, true);
  CPoint at;
  // The pop-up's size is read after SetText, so a change the text makes to it counts in the
  // placement. The pop-up is enabled last, when it already stands at its place.
  PlacePopupNearAnchor(GetAbsolutePosition(), CSize(popup_->width, popup_->height),
                       CSize(width, height), &at);
  popup_->MoveToScreenPosition(at);
  popup_->SetDisabled(false);
  CHintIconBase::OnMouseEnter();
}

void CShinyouHintIcon::OnMouseLeave() {
  // The pop-up is only disabled, not deleted, so the next OnMouseEnter uses the same one again.
  popup_->SetDisabled(true);
  CHintIconBase::OnMouseLeave();
}

// ---- The panels ----------------------------------------------------------------------------

CShinyouPanelBase::CShinyouPanelBase(widget* parentWidget, const CRect& rect, CSize size,
                                     int32_t rows)
    : widget(parentWidget, rect.left, rect.top, size.cx, size.cy, 1), rows_(size_t(rows)) {}

void CShinyouPanelBase::Initialize() {
  // The title doubles as the mark that the children exist, so a repeated Initialize does not build
  // a second set. They are built here and not in the constructor because RowMessage and RowValue
  // are pure virtual there and the derived class's versions cannot be reached yet.
  if (title_ == nullptr) {
    new frame_widget(this, kShinyouFrame, 0, 0, width, height);
    title_ = new text_widget(this, kShinyouTitle, kShinyouTitleRect.x, kShinyouTitleRect.y,
                             kShinyouTitleRect.width, kShinyouTitleRect.height, kShinyouTextFlags,
                             kShinyouTextColour, kNoLabelBackground, kNoLabelIcon);
    for (int32_t i = 0; i < GetRowCount(); ++i) {
      const int32_t y = kShinyouRowTop + kShinyouRowPitch * i;
      row_widgets& row = rows_[size_t(i)];
      row.icon = new CShinyouHintIcon(this, kShinyouIconX, y);
      // The value becomes text once, when the row is built. A panel that already exists keeps its
      // numbers even after ForgetValues.
      row.value =
          new text_widget(this, std::to_string(RowValue(i)), kShinyouValueRect.x, y,
                          kShinyouValueRect.width, kShinyouValueRect.height, kShinyouTextFlags,
                          kShinyouTextColour, kNoLabelBackground, kNoLabelIcon);
      row.name = new text_widget(this, GetMsg(RowMessage(i)), kShinyouNameRect.x, y,
                                 kShinyouNameRect.width, kShinyouNameRect.height, kShinyouTextFlags,
                                 kShinyouTextColour, kNoLabelBackground, kNoLabelIcon);
    }
  }
  widget::Initialize();
}

void CShinyouPanelBase::Reposition() { MoveToScreenPosition(kShinyouPanelAt); }

CRengouShinyouPanel::CRengouShinyouPanel(widget* parentWidget, const CRect& rect)
    : CShinyouPanelBase(parentWidget, rect, kSize, kRows) {}

const std::array<int32_t, CRengouShinyouPanel::kRows>* CRengouShinyouPanel::GetValues() {
  // The pointer leads into the static store, so it must not be used after ForgetValues.
  return RengouValues() ? &*RengouValues() : nullptr;
}

void CRengouShinyouPanel::ForgetValues() { RengouValues().reset(); }

int32_t CRengouShinyouPanel::RowMessage(int32_t row) const {
  // The row is not checked against the table; callers must stay within 0 to kRows - 1, as
  // Initialize does by counting to GetRowCount.
  return kRengouRows[size_t(row)].message;
}

int32_t CRengouShinyouPanel::RowValue(int32_t row) {
  // Asking for one row fills the store for all four, after which GetValues is no longer null.
  return ShinyouValues(RengouValues(), kRengouRows)[size_t(row)];
}

CGaikouShinyouPanel::CGaikouShinyouPanel(widget* parentWidget, const CRect& rect)
    : CShinyouPanelBase(parentWidget, rect, kSize, kRows) {}

const std::array<int32_t, CGaikouShinyouPanel::kRows>* CGaikouShinyouPanel::GetValues() {
  return GaikouValues() ? &*GaikouValues() : nullptr;
}

void CGaikouShinyouPanel::ForgetValues() { GaikouValues().reset(); }

int32_t CGaikouShinyouPanel::RowMessage(int32_t row) const {
  return kGaikouRows[size_t(row)].message;
}

int32_t CGaikouShinyouPanel::RowValue(int32_t row) {
  // Works like the coalition panel's, with the seven negotiation rows and their own store.
  return ShinyouValues(GaikouValues(), kGaikouRows)[size_t(row)];
}

// On a 1080-pixel-high screen this gives left 52, top 768, right 304 and bottom 916.
CRect GetRengouShinyouPanelRect() { return ShinyouPanelRect(kRengouPanelRectSize); }
CRect GetGaikouShinyouPanelRect() { return ShinyouPanelRect(kGaikouPanelRectSize); }
