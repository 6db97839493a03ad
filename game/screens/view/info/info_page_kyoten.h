// CInfoPageKyoten: the page beside a base of the player's clan: crest, name and province, the
// three development values with their bars, soldiers, durability, officers and, while a
// command lists a base's residents, up to four of them with their faces.
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/view/info/info_page_base.h"

class CKyoten;

namespace kyoten_page {

inline constexpr layout_rect kLayout{0, 0, 336, 132};
// The frame heights by resident rows (index min((n + 1) / 2 + 2, 6) of the residents n).
inline constexpr std::array<std::int32_t, 7> kResidentHeights = {132, 132, 132, 164, 188, 212, 236};
inline constexpr std::int32_t kTallFrameHeights[2] = {180, 224};

inline constexpr layout_rect kLabelRects[] = {
    {28, 8, 300, 20},   {8, 32, 160, 20},    {8, 56, 40, 20},    {8, 80, 40, 20},
    {8, 104, 40, 20},   {160, 56, 40, 20},   {160, 80, 40, 20},  {160, 104, 40, 20},
    {112, 56, 40, 20},  {112, 80, 40, 20},   {112, 104, 40, 20}, {274, 104, 40, 20},
    {274, 80, 40, 20},  {264, 56, 50, 20},   {38, 134, 120, 40}, {208, 134, 120, 40},
    {38, 178, 120, 40}, {208, 178, 120, 40},
};
inline constexpr label_record kLabelRecords[] = {
    {"", 1, 0},
    {"", 1, 0},
    {"Crops", 1, 19},
    {"Crafts", 1, 19},
    {"Conscripts", 1, 19},
    {"Soldiers", 1, 19},
    {"HP", 1, 19},
    {"Officer", 1, 19},
    {"", 1, 0},
    {"", 1, 0},
    {"", 1, 0},
    {"", 2, 0},
    {"", 2, 0},
    {"", 2, 0},
    {"", 1, 0},
    {"", 1, 0},
    {"", 1, 0},
    {"", 1, 0},
};
inline constexpr layout_rect kGaugeRects[] = {
    {50, 60, 60, 12}, {50, 84, 60, 12}, {50, 108, 60, 12}, {202, 60, 60, 12}, {202, 84, 60, 12}};
inline constexpr layout_rect kPictureRects[] = {
    {8, 8, 20, 20},  {132, 29, 48, 26}, {232, 30, 48, 24}, {282, 30, 48, 24},
    {8, 56, 20, 20}, {8, 80, 20, 20},   {8, 104, 20, 20},  {160, 56, 20, 20},
};
inline constexpr std::int32_t kPictureIds[] = {28783, 29343, 29438, 29439,
                                               30581, 30582, 30580, 30572};
inline constexpr InfoPageLayout kPage{kLayout,     kLabelRects,   kLabelRecords,
                                      kGaugeRects, kPictureRects, kPictureIds};

// Labels.
inline constexpr std::int32_t kNameLabel = 0;
inline constexpr std::int32_t kProvinceLabel = 1;
inline constexpr std::int32_t kFirstIconCaption = 2;  // 2..5 stand behind their icons
inline constexpr std::int32_t kIconCaptionCount = 4;
inline constexpr std::int32_t kFirstValueLabel = 8;  // crops, crafts, conscripts
inline constexpr std::int32_t kOfficersLabel = 11;
inline constexpr std::int32_t kDurabilityLabel = 12;
inline constexpr std::int32_t kSoldiersLabel = 13;
inline constexpr std::int32_t kFirstResidentLabel = 14;
// Gauges: 0..2 the developments, then soldiers and durability.
inline constexpr std::int32_t kSoldiersGauge = 3;
inline constexpr std::int32_t kDurabilityGauge = 4;
// Pictures.
inline constexpr std::int32_t kCrestPicture = 0;
inline constexpr std::int32_t kUnusedPicture = 1;
inline constexpr std::int32_t kBusyPicture = 2;
inline constexpr std::int32_t kUprisingPicture = 3;

inline constexpr std::int32_t kResidentSlots = 4;
inline constexpr layout_rect kResidentMarkerRect{5, 131, 26, 26};
inline constexpr std::int32_t kResidentMarkerImage = 30811;
inline constexpr layout_rect kResidentFaceRects[kResidentSlots] = {
    {8, 134, 20, 20}, {178, 134, 20, 20}, {8, 178, 20, 20}, {178, 178, 20, 20}};
inline constexpr std::int32_t kResidentFaceSize = 0;
inline constexpr std::int32_t kResidentStyle = 0;
inline constexpr std::int32_t kResidentAwayStyle = 18;
// The system option that lets pages list residents.
inline constexpr std::int32_t kResidentOption = 55;

}  // namespace kyoten_page

class CInfoPageKyoten : public CInfoPageBase {
 public:
  explicit CInfoPageKyoten(widget* parent);

  // The two taller frames, the standard one, the tables' widgets, the resident marker and
  // faces; the captions behind the icons stay hidden.
  void Initialize() override;

  // The page's height, which its placement uses: taller by the resident rows while the
  // residents are listed.
  std::int32_t PageHeight() const;

  // The program-wide flag the commands that list a base's residents raise while they run.
  static void SetResidentListFlag(bool on) { residentListFlag_ = on; }
  static bool GetResidentListFlag() { return residentListFlag_; }

  const CKyoten* ShownBase() const { return base_; }
  part_widget* TallFrame(std::int32_t index) const { return tallFrames_[std::size_t(index)]; }
  picture_widget* ResidentMarker() const { return residentMarker_; }
  picture_widget* ResidentFace(std::int32_t slot) const { return faces_[std::size_t(slot)]; }

 protected:
  void Refresh(const CEntityRef& subject) override;

 private:
  static bool InResidentMode();
  void ShowFrames(std::int32_t residents);
  void FillDevelopment(const CKyoten& base);
  void FillSoldiersAndDurability(const CKyoten& base);
  void FillResidents(const CKyoten& base);

  static inline bool residentListFlag_ = false;

  CKyoten* base_ = nullptr;
  std::array<part_widget*, 2> tallFrames_{};
  picture_widget* residentMarker_ = nullptr;
  std::array<picture_widget*, kyoten_page::kResidentSlots> faces_{};
};
