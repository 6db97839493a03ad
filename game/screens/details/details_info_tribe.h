// CDetailsInfoKokujin: the details panel of one tribe, its single Basic page: the tribe's
// name, country and site, its type's icon and description, its boss with his abilities, and
// which clans support it: the three strongest clans with their shares, the independent share
// and the rest, as a legend of four rows and a stacked bar.
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/details/details_info_single_page.h"

class CKokujin;
class CSeiryoku;
class framed_text_widget;
class frame_widget;
class image_button;
class picture_widget;
class stacked_bar_widget;

// The support legend of a tribe: up to four rows (the three strongest clans, then the
// independent share or, with more than three supporting clans, "Other"), the cumulative
// shares of the first three rows and whether the tribe is dominated: one clan alone supports
// it, at 70 % or more.
struct tribe_legend_row {
  bool shown = false;
  CSeiryoku* clan = nullptr;  // null for "Independence" and "Other"
  const char* label = "";     // the caption of a row without a clan
  std::int32_t share = 0;
};
struct tribe_legend {
  std::array<tribe_legend_row, 4> rows{};
  std::array<std::int32_t, 3> thresholds{};
  bool dominated = false;
};
tribe_legend TribeSupportLegend(const CKokujin& tribe);
// A legend share as the page writes it: "%2d%%", " -%" below 0.
const char* TribeShareText(std::int32_t share);

class CDetailsInfoKokujin : public CDetailsInfoSinglePage {
 public:
  static constexpr std::int32_t kLegendRows = 4;
  static constexpr std::int32_t kBossAbilities = 4;

  CDetailsInfoKokujin(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w,
                      std::int32_t h, void* tribe);

  CKokujin* GetTribe() const { return static_cast<CKokujin*>(GetRecord()); }
  static std::int32_t GetRememberedTab() { return remembered_tab_; }

  struct legend_widgets {
    image_button* colour = nullptr;
    framed_text_widget* name = nullptr;
    framed_text_widget* share = nullptr;
    frame_widget* nameFrame = nullptr;
    frame_widget* shareFrame = nullptr;
    picture_widget* crest = nullptr;  // rows 0..2
  };
  struct page_widgets {
    picture_widget* typeIcon = nullptr;
    picture_widget* bossFace = nullptr;
    framed_text_widget* name = nullptr;
    framed_text_widget* country = nullptr;
    framed_text_widget* node = nullptr;
    framed_text_widget* boss = nullptr;
    framed_text_widget* soldiers = nullptr;
    framed_text_widget* ability = nullptr;
    std::array<framed_text_widget*, kBossAbilities> bossAbilities{};
    std::array<framed_text_widget*, 2> descriptions{};
    std::array<legend_widgets, kLegendRows> legend{};
    stacked_bar_widget* bar = nullptr;
    picture_widget* dominance = nullptr;
  };
  const page_widgets& GetWidgets() const { return w_; }

 private:
  void BuildPage(widget& page) override;
  void FillPage(void* record) override;

  static inline std::int32_t remembered_tab_ = 0;
  page_widgets w_;
};
