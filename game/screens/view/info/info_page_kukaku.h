// The district page (CInfoPageKukaku): one of a base's ten districts at a fixed place on the
// screen, fed by the host's district subject rather than the cursor. It shows the district
// under a kind change or an expansion (the work's kind, bar, days and officer), or the
// district's facility and resource with its three yield lines, or, with the detail value, the
// yield of the district's cell kind against its capacity.
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/view/info/info_page_base.h"

class CBushou;
class CKukaku;
class CKyoten;

namespace kukaku_page {

inline constexpr layout_rect kLabelRects[] = {
    {8, 8, 80, 20},     {8, 32, 40, 20},    {110, 32, 80, 20},  {8, 56, 40, 20},
    {110, 56, 80, 20},  {8, 100, 40, 20},   {110, 100, 20, 20}, {138, 100, 50, 20},
    {8, 124, 40, 20},   {110, 124, 20, 20}, {138, 124, 50, 20}, {8, 148, 40, 20},
    {110, 148, 20, 20}, {138, 148, 50, 20}, {133, 100, 90, 20}, {8, 8, 80, 20},
    {28, 32, 140, 20},  {8, 56, 80, 20},    {294, 56, 70, 20},  {8, 80, 80, 20},
    {176, 80, 120, 20}, {8, 104, 40, 20},   {156, 104, 20, 20}, {184, 104, 50, 20},
};
inline constexpr label_record kLabelRecords[] = {
    {"", 1, 0},           {"Facility", 1, 19}, {"", 1, 0},
    {"Resources", 1, 19}, {"", 1, 0},          {"Crops", 1, 19},
    {"", 1, 0},           {"", 2, 0},          {"Crafts", 1, 19},
    {"", 1, 0},           {"", 2, 0},          {"Conscripts", 1, 19},
    {"", 1, 0},           {"", 2, 0},          {"", 2, 0},
    {"", 1, 22},          {"", 1, 22},         {"Completion", 1, 26},
    {"", 1, 22},          {"Assigned", 1, 26}, {"", 1, 22},
    {"", 1, 26},          {"", 1, 22},         {"", 2, 22},
};
inline constexpr layout_rect kGaugeRects[] = {{156, 60, 130, 12}};
inline constexpr layout_rect kPictureRects[] = {
    {162, 5, 68, 26},  {8, 32, 20, 20},   {316, 5, 68, 26},  {156, 80, 20, 20},
    {110, 76, 20, 20}, {130, 76, 20, 20}, {150, 76, 20, 20},
};
inline constexpr std::int32_t kPictureIds[] = {29940, 29941, 29929, 28783, 30575, 30575, 30575};
inline constexpr InfoPageLayout kPage{{0, 0, 392, 132}, kLabelRects,   kLabelRecords,
                                      kGaugeRects,      kPictureRects, kPictureIds};

// The plain form's labels T0..T14, the work form's T15..T23.
inline constexpr std::int32_t kNameLabel = 0;
inline constexpr std::int32_t kFacilityLabel = 2;
inline constexpr std::int32_t kResourceLabel = 4;
inline constexpr std::int32_t kFirstYieldCaption = 5;  // then grade, yield; three rows of three
inline constexpr std::int32_t kDetailLabel = 14;
inline constexpr std::int32_t kFirstWorkLabel = 15;
inline constexpr std::int32_t kWorkNameLabel = 15;
inline constexpr std::int32_t kWorkKindLabel = 16;
inline constexpr std::int32_t kDaysLabel = 18;
inline constexpr std::int32_t kOfficerLabel = 20;
inline constexpr std::int32_t kWorkYieldCaption = 21;
inline constexpr std::int32_t kWorkGradeLabel = 22;
inline constexpr std::int32_t kWorkYieldLabel = 23;
inline constexpr std::int32_t kLabelCount = 24;
inline constexpr std::int32_t kPlainMark = 0;
inline constexpr std::int32_t kWorkIcon = 1;
inline constexpr std::int32_t kWorkMark = 2;
inline constexpr std::int32_t kOfficerCrest = 3;
inline constexpr std::int32_t kFirstProducerIcon = 4;

inline constexpr std::int32_t kWorkIconImage = 29524;
inline constexpr std::int32_t kChangeMark = 29927;
inline constexpr std::int32_t kExpansionMark = 29929;
// The producer icons by yield kind: the district's own kind, another kind, no production.
struct ProducerIcons {
  std::int32_t ownKind, otherKind, none;
};
inline constexpr std::array<ProducerIcons, 3> kProducerIcons = {{
    {30581, 30575, 30578},
    {30582, 30576, 30579},
    {30580, 30574, 30577},
}};
inline constexpr std::array<const char*, 3> kYieldCaptions = {"Crops", "Crafts", "Conscripts"};

inline constexpr CSize kWorkSize{392, 132};
inline constexpr CSize kDetailSize{276, 128};
inline constexpr CSize kPlainSize{256, 176};
// The page's left edge: half the screen less this, when half the screen is at least this.
inline constexpr std::int32_t kLeftFromCentre = 504;
inline constexpr std::int32_t kBelowCentre = 106;

// The district orders: expansion and kind change.
inline constexpr std::int32_t kExpansionOrder = 12;
inline constexpr std::int32_t kKindChangeOrder = 13;

// The work on the district: the first expansion or kind change of the base for its index.
struct DistrictWork {
  std::int32_t orderKind = -1;
  std::int32_t kind = -1;
  std::int32_t total = 0;
  std::int32_t remaining = 0;
  const CBushou* officer = nullptr;
};
DistrictWork FindDistrictWork(const CKyoten& base, std::int32_t index);
// The point the page is placed at for its size on the screen.
CPoint DistrictPagePoint(CSize page, CSize screen);

}  // namespace kukaku_page

class CInfoPageKukaku : public CInfoPageBase {
 public:
  explicit CInfoPageKukaku(widget* parent);

  // Shows the district of the base (the second subject only tested for null; a detail value
  // selects the detail form); any null hides the page.
  void ShowDistrict(CKukaku* district, const void* second, CKyoten* base, const void* detail);
  // At its fixed place below the screen's centre.
  void PlaceDistrictPage();

  bool IsExpansionShown() const { return expansion_; }
  bool IsKindChangeShown() const { return kindChange_; }

 private:
  void ShowWork(const CKukaku& district, const kukaku_page::DistrictWork& work,
                const std::array<std::int32_t, 3>& yields);
  void ShowPlain(const CKukaku& district, const std::array<std::int32_t, 3>& yields);
  void ShowLabels(std::int32_t first, std::int32_t last, bool shown);
  void Resize(CSize size);

  bool expansion_ = false;
  bool kindChange_ = false;
  const void* detail_ = nullptr;
};
