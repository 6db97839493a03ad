// CDetailsInfoTokusei: the details panel of one trait, its single Basic page: the trait's
// name, category, tier letter and description.
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/details/details_info_single_page.h"

class CTokusei;
class framed_text_widget;

class CDetailsInfoTokusei : public CDetailsInfoSinglePage {
 public:
  static constexpr std::int32_t kLabelCount = 7;

  CDetailsInfoTokusei(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w,
                      std::int32_t h, void* trait);

  CTokusei* GetTrait() const { return static_cast<CTokusei*>(GetRecord()); }
  framed_text_widget* GetLabel(std::int32_t index) const;

 private:
  void BuildPage(widget& page) override;
  void FillPage(void* record) override;

  static inline std::int32_t remembered_tab_ = 0;
  std::array<framed_text_widget*, kLabelCount> labels_{};
};
