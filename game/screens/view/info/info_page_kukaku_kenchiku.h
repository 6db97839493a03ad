// The district construction page (CInfoPageKukakuKenchiku): the facility that stands or is
// being built on one district of a base, with its description, and while a construction runs
// its completion bar, days left and officer. It shows as a hover page for a free district part
// under the cursor, and, through ShowForDistrict, anchored at the district a construction
// command chose; the body (CInfoPageKukakuKenchikuBody) draws its own frame.
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/view/info/info_page_base.h"

class CKukaku;
class CKukakuShisetsu;
class CShisetsu;
class frame_widget;
class framed_text_widget;
class gauge_widget;
class picture_widget;

namespace kukaku_kenchiku_page {

inline constexpr layout_rect kBodyRect{0, 0, 376, 124};
inline constexpr std::int32_t kBodyFrame = 30168;
inline constexpr std::array<layout_rect, 12> kLabelRects = {{
    {8, 8, 80, 20},
    {96, 8, 40, 20},
    {138, 8, 50, 20},
    {8, 32, 360, 20},
    {8, 56, 360, 20},
    {28, 32, 80, 20},
    {8, 56, 80, 20},
    {302, 56, 70, 20},
    {8, 80, 80, 20},
    {116, 80, 120, 20},
    {8, 104, 360, 20},
    {8, 128, 360, 20},
}};
inline constexpr std::array<label_record, 12> kLabelRecords = {{
    {"", 1, 0},
    {"Cost", 1, 19},
    {"", 2, 0},
    {"", 1, 0},
    {"", 1, 0},
    {"", 1, 0},
    {"Completion", 1, 19},
    {"", 2, 0},
    {"Assigned", 1, 19},
    {"", 1, 0},
    {"", 1, 0},
    {"", 1, 0},
}};
inline constexpr std::array<layout_rect, 4> kPictureRects = {{
    {98, 5, 68, 26},
    {304, 5, 68, 26},
    {8, 32, 20, 20},
    {96, 80, 20, 20},
}};
inline constexpr std::array<std::int32_t, 4> kPictureIds = {29940, 29931, 30924, -1};
inline constexpr layout_rect kGaugeRect{164, 60, 130, 12};
inline constexpr InfoPageLayout kPage{{0, 0, 376, 174}, {}, {}, {}, {}, {}};

inline constexpr std::int32_t kNameLabel = 0;
inline constexpr std::int32_t kCostCaption = 1;
inline constexpr std::int32_t kCostValue = 2;
inline constexpr std::int32_t kDescriptionLabel = 3;
inline constexpr std::int32_t kSecondLine = 4;
inline constexpr std::int32_t kReplacedLabel = 5;
inline constexpr std::int32_t kCompletionCaption = 6;
inline constexpr std::int32_t kDaysLabel = 7;
inline constexpr std::int32_t kAssignedCaption = 8;
inline constexpr std::int32_t kOfficerLabel = 9;
inline constexpr std::int32_t kWorkDescription = 10;
inline constexpr std::int32_t kWorkSecondLine = 11;
inline constexpr std::int32_t kCostMark = 0;
inline constexpr std::int32_t kConstructionMark = 1;
inline constexpr std::int32_t kReplacementMark = 2;
inline constexpr std::int32_t kOfficerCrest = 3;

inline constexpr CSize kFacilitySize{376, 124};
inline constexpr CSize kConstructionSize{376, 174};
inline constexpr std::int32_t kWrapWidth = 360;
inline constexpr std::int32_t kWrapSize = 18;

// The body's modes: the facility view (0, 2 with an affordable upgrade, 4 for a detached
// district) and the construction view.
inline constexpr std::int32_t kPlainMode = 0;
inline constexpr std::int32_t kUpgradeMode = 2;
inline constexpr std::int32_t kConstructionMode = 3;
inline constexpr std::int32_t kDetachedMode = 4;
// The construction order, and the days shown for an officer of another clan.
inline constexpr std::int32_t kConstructionOrder = 8;
inline constexpr std::int32_t kForeignDays = -2;

}  // namespace kukaku_kenchiku_page

class CInfoPageKukakuKenchikuBody : public widget {
 public:
  explicit CInfoPageKukakuKenchikuBody(widget* parent);
  void Initialize() override;

  // The facility view of the kind in the mode.
  void SetFacilityInfo(const CShisetsu* kind, std::int32_t mode);
  // The construction view of the kind on the district part.
  void SetConstructionInfo(const CShisetsu* kind, const CKukakuShisetsu& part);

  std::int32_t Mode() const { return mode_; }
  framed_text_widget* Label(std::int32_t index) const { return labels_[std::size_t(index)]; }
  picture_widget* Picture(std::int32_t index) const { return pictures_[std::size_t(index)]; }
  gauge_widget* Gauge() const { return gauge_; }
  frame_widget* Frame() const { return frame_; }

 private:
  void ShowLabel(std::int32_t index, bool shown);
  void SetText(std::int32_t index, const char* text);
  void SizeFrame(CSize size);

  frame_widget* frame_ = nullptr;
  std::array<framed_text_widget*, 12> labels_{};
  std::array<picture_widget*, 4> pictures_{};
  gauge_widget* gauge_ = nullptr;
  std::int32_t mode_ = 0;
  std::int32_t gaugeLimit_ = -1;
  std::int32_t gaugeDone_ = -1;
};

class CInfoPageKukakuKenchiku : public CInfoPageBase {
 public:
  explicit CInfoPageKukakuKenchiku(widget* parent);

  // The body, then the base's frame part.
  void Initialize() override;
  // A pending page shows itself and goes to its anchor, once.
  void Update() override;

  // The construction view anchored at the district a construction command chose; null (or a
  // district with nothing being built) hides the page.
  void ShowForDistrict(CKukaku* district);

  CInfoPageKukakuKenchikuBody* Body() const { return body_; }
  bool IsPending() const { return pending_; }
  bool IsPlaced() const { return placed_; }

 protected:
  // The hover view of a free district part (kinds 21 and 22).
  void Refresh(const CEntityRef& subject) override;

 private:
  CInfoPageKukakuKenchikuBody* body_ = nullptr;
  bool pending_ = false;
  bool placed_ = false;
  CPoint anchor_{0, 0};
};
