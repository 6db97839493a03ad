// CDetailsInfoKaishuu: the details panel of one equipment (castle) design, its single Basic
// page: the design's name, category, gold cost, a five-star space rating, its description and
// what it requires (a facility kind, crops, crafts and conscripts).
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/details/details_info_single_page.h"

class CKaishuuDesign;
class framed_text_widget;
class star_gauge_widget;

class CDetailsInfoKaishuu : public CDetailsInfoSinglePage {
 public:
  static constexpr std::int32_t kLabelCount = 18;

  CDetailsInfoKaishuu(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w,
                      std::int32_t h, void* design);

  CKaishuuDesign* GetDesign() const { return static_cast<CKaishuuDesign*>(GetRecord()); }
  framed_text_widget* GetLabel(std::int32_t index) const;
  star_gauge_widget* GetStars() const { return stars_; }

 private:
  void BuildPage(widget& page) override;
  void FillPage(void* record) override;

  static inline std::int32_t remembered_tab_ = 0;
  std::array<framed_text_widget*, kLabelCount> labels_{};
  star_gauge_widget* stars_ = nullptr;
};

// The space rating's stars: one per 10 space, at most five.
std::int32_t DesignSpaceStars(std::int32_t space);
