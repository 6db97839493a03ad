// CInfoPageBase: the base of the small information pages that float over the strategy map
// beside the object under the mouse (a base, an army unit, a road, a district, ...). A page
// is described by one constexpr layout (its size, label, gauge and picture rectangles, the
// label records and picture ids); the base builds the widgets from it once, the page fills
// them in Refresh, and the base places the page beside its object, inside the screen and
// clear of the HUD.
//
// Where a page goes depends on the screen around it (the HUD's rectangles, the zoom, the
// scene, a running field battle) and on facts of its subject; an IInfoPageEnvironment
// answers both, so the placement rules themselves (PlaceInfoPage) are a plain function of
// those facts. The host hands its pages the environment of its game view; a page without
// one uses the program's (DefaultInfoPageEnvironment).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "game/ui/controls/layout_records.h"
#include "game/ui/core/widget.h"
#include "game/world/entity_ref.h"
#include "lib/owinsys/types/geometry.h"

class framed_text_widget;
class gauge_widget;
class part_widget;
class picture_widget;

namespace info_page {
// The toolkit type id of every information page.
inline constexpr std::int32_t kTypeId = 26;
// The panel frame style every page wears.
inline constexpr std::int32_t kFrameStyle = 12;
// The bar part and images of a gauge that takes the alternative bar images.
inline constexpr std::int32_t kAltBarPart = 3;
inline constexpr std::int32_t kAltBarStart = 31005;
inline constexpr std::int32_t kAltBarMiddle = 31006;
inline constexpr std::int32_t kAltBarEnd = 31007;
// Every gauge is made with this range.
inline constexpr std::int32_t kGaugeRange = 100;
// A picture the page sets later.
inline constexpr std::int32_t kLaterPicture = -1;
// The label format flags and text styles the tables use most.
inline constexpr std::uint32_t kTextFlags = 1;
inline constexpr std::uint32_t kRightValueFlags = 2;
inline constexpr std::int32_t kCaptionStyle = 19;
inline constexpr std::int32_t kValueStyle = 0;
}  // namespace info_page

// A page's description; every span may be empty. The label rectangles and records pair by
// index, as do the picture rectangles and ids. Bit i of altBarGauges: gauge i takes the
// alternative bar images.
struct InfoPageLayout {
  layout_rect frame{0, 0, 100, 200};
  std::span<const layout_rect> labelRects;
  std::span<const label_record> labels;
  std::span<const layout_rect> gaugeRects;
  std::span<const layout_rect> pictureRects;
  std::span<const std::int32_t> pictureIds;
  std::uint32_t altBarGauges = 0;
};

// What the placement reads of the screen around a page.
struct InfoPageScreenFacts {
  CSize screen{1280, 720};
  std::int32_t zoomLevel = 0;
  std::int32_t sceneType = -1;
  // The current mode of the HUD's top command bar.
  std::int32_t topBarMode = 0;
  // A field battle runs: the page goes with its top-left at the point.
  bool battleRunning = false;
  // The battle's selection controller is in its hiding state: no page shows.
  bool battleSelectionHides = false;
  // The hover tracker's last click picked an object (the battle anchor's right limit).
  bool trackerHasPick = false;
  // The HUD's rectangles (empty when it has none) and the window open in front of it.
  CRect hudTop{0, 0, 0, 0};
  CRect hudRight{0, 0, 0, 0};
  CRect hudCommandSide{0, 0, 0, 0};
  std::optional<CRect> hudFront;
};

// What the placement reads of the page's subject.
struct InfoPageSubjectFacts {
  EntityKind kind = EntityKind::Empty;
  // A base in an engagement.
  bool baseInEngagement = false;
  // A base the HUD's base list holds.
  bool baseInHudList = false;
  // The subject is the HUD's selected object, and not the one exception that stays (a base
  // that is its clan lord's location while the top bar is in mode 2 or 3).
  bool hiddenAsHudSelection = false;
  // An army unit's projected height on the screen.
  std::int32_t unitScreenHeight = 0;
};

struct InfoPagePlacement {
  bool hidden = false;
  CPoint position{0, 0};
};

// Where a page of the size goes for an anchor point.
InfoPagePlacement PlaceInfoPage(CPoint point, CSize page, const InfoPageScreenFacts& screen,
                                const InfoPageSubjectFacts& subject);

// The screen and subject facts and the anchor of a subject on the screen.
class IInfoPageEnvironment {
 public:
  virtual ~IInfoPageEnvironment() = default;
  virtual InfoPageScreenFacts ScreenFacts() const = 0;
  virtual InfoPageSubjectFacts SubjectFacts(const CEntityRef& subject) const = 0;
  // The subject's anchor on the screen; false when it has none (the mouse serves).
  virtual bool FindAnchor(const CEntityRef& subject, CPoint* out) const = 0;
  virtual CPoint MousePosition() const = 0;
};

// The program's environment: the root game view's camera, the HUD, the scene and the battle.
const IInfoPageEnvironment& DefaultInfoPageEnvironment();

class CInfoPageBase : public widget {
 public:
  // Hidden until its first subject, at (0, 0) with the layout's size; its events go to the
  // parent. The layout must outlive the page (pages pass their static tables).
  CInfoPageBase(widget* parent, const InfoPageLayout& layout);
  ~CInfoPageBase() override;

  int32_t GetTypeId() const override { return info_page::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == info_page::kTypeId || widget::IsKindOf(id);
  }
  // Builds the frame, labels, gauges and pictures (once), then the widget's own.
  void Initialize() override;
  // Hides or shows the frame part with the page.
  void SetHidden(bool hidden) override;
  // The widget's settings refresh stays beside the page's own Refresh of a subject.
  using widget::Refresh;

  // Shows the page for the object (Refresh, then the placement beside its anchor), or hides
  // it for null or an empty reference; nothing while the page is not active.
  virtual void SetSubject(const CEntityRef* subject);
  // 0 also hides the page; while 0, SetSubject does nothing.
  virtual void SetActive(std::int32_t active);
  // Moves the page beside the anchor point by the placement rules.
  virtual void PlaceNear(CPoint point);

  std::int32_t GetLabelCount() const { return std::int32_t(labels_.size()); }
  std::int32_t GetGaugeCount() const { return std::int32_t(gauges_.size()); }
  std::int32_t GetPictureCount() const { return std::int32_t(pictures_.size()); }
  bool UsesAltBarImages(std::int32_t gauge) const;
  const InfoPageLayout& GetLayout() const { return layout_; }

  const CEntityRef& Subject() const { return subject_; }
  std::int32_t IsPageActive() const { return active_; }
  // Shown: not hidden and built.
  bool IsShown() const;

  // The widgets by table index; null outside the tables or before Initialize.
  framed_text_widget* Label(std::int32_t index) const;
  gauge_widget* Gauge(std::int32_t index) const;
  picture_widget* Picture(std::int32_t index) const;
  part_widget* FramePart() const { return framePart_; }
  const panel_record& FrameRecord() const { return frameRecord_; }

  // The environment the page is placed in; null: the program's.
  void SetEnvironment(const IInfoPageEnvironment* environment) { environment_ = environment; }
  const IInfoPageEnvironment& Environment() const;

 protected:
  // Fills the widgets from the object; a subject that is gone or unusable hides the page.
  virtual void Refresh(const CEntityRef& subject) { (void)subject; }

  // Helpers for the pages' refreshes: a label's text (copied) and style, a picture's image
  // (-1 hides it), a widget shown or hidden, the one-pass label update at the end.
  void SetLabelText(std::int32_t index, const char* text);
  void SetLabelStyle(std::int32_t index, std::int32_t style);
  void ShowPicture(std::int32_t index, std::int32_t imageId);
  void ShowWidget(widget* w, bool shown);
  void UpdateLabels();
  // The gauge's maximum (0 taken as 1), first and second bar values and marker, laid out.
  void SetGauge(std::int32_t index, std::int32_t maximum, std::int32_t first, std::int32_t second,
                std::int32_t marker);

 private:
  const InfoPageLayout& layout_;
  part_widget* framePart_ = nullptr;
  std::vector<framed_text_widget*> labels_;
  std::vector<gauge_widget*> gauges_;
  std::vector<picture_widget*> pictures_;
  panel_record frameRecord_{};
  CEntityRef subject_;
  std::int32_t active_ = 1;
  const IInfoPageEnvironment* environment_ = nullptr;
};
