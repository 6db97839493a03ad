// The information page base: building a page from its layout, showing it for a subject and
// the placement rules.
#include "game/screens/view/info/info_page_base.h"

#include "game/ui/controls/gauge_widgets.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"

namespace {

namespace ip = info_page;

// The placement's distances.
constexpr std::int32_t kPageScreenMargin = 5;
constexpr std::int32_t kAbovePoint = 15;
constexpr std::int32_t kEngagedBaseLift = 10;
constexpr std::int32_t kEngagedBaseZoom = 4;
constexpr std::int32_t kUnitLift = 50;
constexpr std::int32_t kUnitLiftZoom = 3;
constexpr std::int32_t kFrontWindowWidening = 60;
constexpr std::int32_t kBelowFrontWindow = 65;
constexpr std::int32_t kTopBarWideMode = 15;
constexpr CRect kTopBarWideArea{0, 0, 900, 350};
constexpr std::int32_t kNearZoom = 5;
constexpr std::int32_t kRightRectLowBottom = 500;
constexpr std::int32_t kNearRightPointY = 160;
constexpr std::int32_t kStretchedRightTop = -50;
constexpr std::int32_t kCommandSideRight = 108;
constexpr std::int32_t kCommandSideTop = -100;
constexpr std::int32_t kFlipBelowListedBase = 58;
constexpr std::int32_t kFlipBelowEngagedBase = 48;
constexpr std::int32_t kFlipBelowUnit = 83;
constexpr std::int32_t kFlipBelow = 33;
// The scenes whose pages keep clear of the HUD's command side: the command phase, the
// delegated corps and the time-running scene.
constexpr std::int32_t kCommandSideScenes[] = {6, 8, 10};

// Edges are half-open, so rectangles that only touch do not meet: a page moved to x = 900 clears
// the top bar area whose right is 900.
bool PageRectsMeet(const CRect& a, const CRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// An all-zero rectangle holds no point, so an absent HUD part cannot hide a page here.
bool PageRectHolds(const CRect& r, CPoint p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

bool IsCommandSideScene(std::int32_t scene) {
  for (std::int32_t s : kCommandSideScenes)
    if (s == scene) return true;
  return false;
}

// The flip below the point by the subject.
std::int32_t FlipDistance(CSize page, const InfoPageSubjectFacts& subject) {
  // The list test comes first, so a listed base that is also engaged gets 58, not 48.
  if (subject.kind == EntityKind::Kyoten && subject.baseInHudList)
    return page.cy + kFlipBelowListedBase;
  if (subject.kind == EntityKind::Kyoten && subject.baseInEngagement)
    return page.cy + kFlipBelowEngagedBase;
  // Without the unit lift the page was at point.y - h - 15, so this shift puts its top at point.y
  // - unitScreenHeight + 68, further up for a taller unit.
  if (subject.kind == EntityKind::Butai) return page.cy - subject.unitScreenHeight + kFlipBelowUnit;
  // From the usual y = point.y - h - 15, adding h + 33 leaves the page's top 18 below the point.
  return page.cy + kFlipBelow;
}

}  // namespace

// Works in stages: centre the page above the point, clamp it to the screen, let one HUD branch
// adjust it, then apply at most one flip below. The flips counter gathers votes from these stages,
// and a later stage can cancel an earlier vote.
InfoPagePlacement PlaceInfoPage(CPoint point, CSize page, const InfoPageScreenFacts& screen,
                                const InfoPageSubjectFacts& subject) {
  InfoPagePlacement out;
  if (screen.battleRunning && screen.battleSelectionHides) {
    out.hidden = true;
    return out;
  }
  const std::int32_t w = page.cx;
  const std::int32_t h = page.cy;
  const std::int32_t screenW = screen.screen.cx;
  const std::int32_t screenH = screen.screen.cy;
  std::int32_t x = point.x - w / 2;
  std::int32_t y = point.y - h - kAbovePoint;
  if (subject.kind == EntityKind::Kyoten && subject.baseInEngagement &&
      screen.zoomLevel < kEngagedBaseZoom)
    y -= kEngagedBaseLift;
  if (subject.kind == EntityKind::Butai && screen.zoomLevel < kUnitLiftZoom &&
      (screen.topBarMode == 1 || screen.topBarMode == 3))
    y -= kUnitLift;

  std::int32_t flips = 0;
  // The left clamp runs second and wins for a page too wide for the screen. With a 1280 screen, a
  // 200 wide page and point.x = 1250, x goes from 1150 to 1075.
  if (x + w > screenW) x = screenW - w - kPageScreenMargin;
  if (x < 0) x = kPageScreenMargin;
  // A page clamped at the top would cover its point, hence the flip vote. With h = 200 and point.y
  // = 150, y is -65, becomes 5, and a plain flip later makes it 238.
  if (y < kPageScreenMargin) {
    y = kPageScreenMargin;
    flips = 1;
  }
  // Takes a vote back, since there is no room below. If only this clamp acts, flips is -1, and a
  // single HUD overlap later brings it to 0, which still does not flip.
  if (y + h > screenH - kPageScreenMargin) {
    y = screenH - h - kPageScreenMargin;
    --flips;
  }

  bool flipAllowed = true;
  // Captures x and y by reference, so each call sees the moves made so far; the order of the
  // overlap tests below therefore matters.
  const auto pageRect = [&] { return CRect(x, y, x + w, y + h); };
  // A front window takes precedence: the top bar mode, zoom and other HUD rectangles are not
  // looked at while one is open.
  if (screen.hudFront) {
    const CRect& front = *screen.hudFront;
    const std::int32_t widenedBottom = front.bottom + kFrontWindowWidening;
    // A page ending above the widened bottom goes straight under the window, and flipping is
    // barred because it would push the page down again. One that merely straddles that line votes
    // to flip.
    if (y + h < widenedBottom) {
      y = front.bottom + kBelowFrontWindow;
      flipAllowed = false;
    } else if (y < widenedBottom) {
      ++flips;
    }
  } else if (screen.topBarMode == kTopBarWideMode) {
    if (PageRectsMeet(pageRect(), kTopBarWideArea)) {
      // Only a short page high up moves sideways. With h = 100 the limit is y < 150; with h = 200
      // it is -50, so a page clamped to y = 5 flips instead.
      if (y < kTopBarWideArea.bottom - 2 * h)
        x = kTopBarWideArea.right;
      else
        ++flips;
    }
  } else if (screen.zoomLevel == kNearZoom) {
    CRect top = screen.hudTop;
    top.top = 0;
    if (PageRectHolds(top, point)) {
      out.hidden = true;
      return out;
    }
    if (PageRectsMeet(pageRect(), top)) ++flips;
    const CRect& right = screen.hudRight;
    if (PageRectsMeet(pageRect(), right) && right.bottom > kRightRectLowBottom &&
        point.y > kNearRightPointY)
      x = right.left - kPageScreenMargin - w;
  } else {
    CRect right = screen.hudRight;
    // Stretched above the screen and out to its right edge, so a point beside or just over the
    // panel also counts as inside it.
    right.top = kStretchedRightTop;
    right.right = screenW;
    if (subject.hiddenAsHudSelection ||
        (subject.kind == EntityKind::Kyoten && subject.baseInHudList) ||
        PageRectHolds(right, point)) {
      out.hidden = true;
      return out;
    }
    CRect top = screen.hudTop;
    // Extended upward by the page's height, so a page lying wholly above the bar is caught too.
    top.top -= h;
    if (PageRectsMeet(pageRect(), top)) {
      // The page gets its final height right under the bar, so earlier votes are cleared; a flip
      // from the top clamp would otherwise shift it a second time.
      if (point.y < top.bottom) {
        y = top.bottom + kPageScreenMargin;
        flips = 0;
      } else {
        ++flips;
      }
    }
    if (PageRectsMeet(pageRect(), right)) {
      if (right.bottom > kRightRectLowBottom) {
        x = right.left - kPageScreenMargin - w;
      } else {
        ++flips;
        if (point.y > 0 && point.y < right.bottom && x + w > right.left)
          x = right.left + kPageScreenMargin - w;
      }
    } else if (IsCommandSideScene(screen.sceneType)) {
      const CRect side(0, kCommandSideTop, kCommandSideRight,
                       screen.hudCommandSide.bottom + screenH);
      if (PageRectsMeet(pageRect(), side)) {
        if (point.y < side.bottom)
          x = kCommandSideRight;
        else
          ++flips;
      }
    }
  }

  // The count only decides whether to flip; two or more votes still shift the page once.
  if (flipAllowed && flips >= 1) y += FlipDistance(page, subject);
  // During a battle the computed x and y are dropped, but the branches above have still had their
  // chance to hide the page.
  out.position = screen.battleRunning ? point : CPoint(x, y);
  return out;
}

CInfoPageBase::CInfoPageBase(widget* parent, const InfoPageLayout& layout)
    : widget(parent, 0, 0, layout.frame.width, layout.frame.height, 0), layout_(layout) {
  state |= widget_state::kHidden;
  SetPassEventsToParent(true);
  // Sized now and filled with null, so the counts are right and the index accessors return null
  // until Initialize builds the widgets.
  labels_.assign(layout.labelRects.size(), nullptr);
  gauges_.assign(layout.gaugeRects.size(), nullptr);
  pictures_.assign(layout.pictureRects.size(), nullptr);
}

CInfoPageBase::~CInfoPageBase() = default;

void CInfoPageBase::Initialize() {
  // The frame part doubles as the built-once mark. It is made first because the pictures are its
  // children, while labels and gauges belong to the page itself.
  if (framePart_ == nullptr) {
    framePart_ = new part_widget(this, 0, 0, width, height);
    CreatePanelFrame(framePart_, ip::kFrameStyle, 0, 0, layout_.frame.width, layout_.frame.height,
                     &frameRecord_);
    for (std::size_t i = 0; i < labels_.size(); ++i)
      labels_[i] =
          CreateTextLabel(this, i < layout_.labels.size() ? layout_.labels[i] : label_record{},
                          layout_.labelRects[i]);
    for (std::size_t i = 0; i < gauges_.size(); ++i)
      gauges_[i] = new gauge_widget(this, layout_.gaugeRects[i], 0, ip::kGaugeRange, 0);
    for (std::size_t i = 0; i < pictures_.size(); ++i)
      pictures_[i] = CreatePictureWidgetById(
          framePart_, i < layout_.pictureIds.size() ? layout_.pictureIds[i] : ip::kLaterPicture,
          layout_.pictureRects[i]);
  }
  widget::Initialize();
  for (std::size_t i = 0; i < gauges_.size(); ++i)
    if (UsesAltBarImages(std::int32_t(i)))
      gauges_[i]->SetPartImages(ip::kAltBarPart, ip::kAltBarStart, ip::kAltBarMiddle,
                                ip::kAltBarEnd);
}

// Tolerates a missing frame part, since the page can be hidden or shown before Initialize.
void CInfoPageBase::SetHidden(bool hidden) {
  if (framePart_ != nullptr) framePart_->SetHidden(hidden);
  widget::SetHidden(hidden);
}

bool CInfoPageBase::IsShown() const {
  return (state & widget_state::kHidden) == 0 && (state & widget_state::kInitialized) != 0;
}

void CInfoPageBase::SetSubject(const CEntityRef* subject) {
  if (active_ == 0) return;
  if (subject != nullptr && !subject->IsEmpty()) {
    // Unhidden before Refresh and PlaceNear, because either may hide the page again and that
    // decision must stand.
    if ((state & widget_state::kHidden) != 0) SetHidden(false);
    subject_ = *subject;
    Refresh(subject_);
    const IInfoPageEnvironment& environment = Environment();
    CPoint anchor;
    if (!environment.FindAnchor(subject_, &anchor)) anchor = environment.MousePosition();
    PlaceNear(anchor);
  } else {
    subject_.Release();
    SetHidden(true);
  }
  PostUpdate();
}

// The subject is kept, and activating does not show the page; the next SetSubject does.
void CInfoPageBase::SetActive(std::int32_t active) {
  active_ = active;
  if (active == 0) SetHidden(true);
}

// Reads subject_, so the subject must be set first. It can hide the page but never unhides it, and
// a hidden result leaves the old position.
void CInfoPageBase::PlaceNear(CPoint point) {
  const IInfoPageEnvironment& environment = Environment();
  const InfoPagePlacement placed = PlaceInfoPage(
      point, CSize(width, height), environment.ScreenFacts(), environment.SubjectFacts(subject_));
  if (placed.hidden) {
    SetHidden(true);
    return;
  }
  if (GetAbsolutePosition() != placed.position) MoveToScreenPosition(placed.position);
}

bool CInfoPageBase::UsesAltBarImages(std::int32_t gauge) const {
  // The bound keeps the shift within the mask's 32 bits. A mask of 5 selects gauges 0 and 2.
  return gauge >= 0 && gauge < 32 && (layout_.altBarGauges & (1u << gauge)) != 0;
}

const IInfoPageEnvironment& CInfoPageBase::Environment() const {
  return environment_ != nullptr ? *environment_ : DefaultInfoPageEnvironment();
}

framed_text_widget* CInfoPageBase::Label(std::int32_t index) const {
  return index >= 0 && index < GetLabelCount() ? labels_[std::size_t(index)] : nullptr;
}

gauge_widget* CInfoPageBase::Gauge(std::int32_t index) const {
  return index >= 0 && index < GetGaugeCount() ? gauges_[std::size_t(index)] : nullptr;
}

picture_widget* CInfoPageBase::Picture(std::int32_t index) const {
  return index >= 0 && index < GetPictureCount() ? pictures_[std::size_t(index)] : nullptr;
}

void CInfoPageBase::SetLabelText(std::int32_t index, const char* text) {
  if (framed_text_widget* label = Label(index)) label->SetText(text);
}

void CInfoPageBase::SetLabelStyle(std::int32_t index, std::int32_t style) {
  if (framed_text_widget* label = Label(index)) label->SetTextStyle(style);
}

// Any negative id hides the picture and leaves its previous image in place.
void CInfoPageBase::ShowPicture(std::int32_t index, std::int32_t imageId) {
  picture_widget* picture = Picture(index);
  if (picture == nullptr) return;
  if (imageId >= 0) picture->SetImage(imageId);
  picture->SetHidden(imageId < 0);
}

void CInfoPageBase::ShowWidget(widget* w, bool shown) {
  if (w != nullptr) w->SetHidden(!shown);
}

void CInfoPageBase::UpdateLabels() {
  for (framed_text_widget* label : labels_)
    if (label != nullptr) label->Update();
}

void CInfoPageBase::SetGauge(std::int32_t index, std::int32_t maximum, std::int32_t first,
                             std::int32_t second, std::int32_t marker) {
  gauge_widget* gauge = Gauge(index);
  if (gauge == nullptr) return;
  // Replaces the range of 100 given at creation; only zero is substituted, a negative maximum
  // passes through.
  gauge->range = maximum != 0 ? maximum : 1;
  gauge->value3 = first;
  gauge->value4 = second;
  gauge->value0 = marker;
  // Comes last, so the layout works from all four new values.
  gauge->Layout();
}
