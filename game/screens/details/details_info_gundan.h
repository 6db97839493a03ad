// CDetailsInfoGundan: the details panel of one corps, a tab control of two pages: Basic (its
// holdings and economy) and Plan (its standing instructions, the player's request and the
// commander's three style levels). Only the current page is refreshed; the page a new panel
// opens on is shared by every corps panel, and each page change stores it.
#pragma once

#include <array>
#include <cstdint>

#include "game/ui/pages/details_info_base.h"

class CGundan;
class CInfoRowWidget;
class framed_text_widget;
class image_button;
class picture_widget;

class CDetailsInfoGundan : public CDetailsInfoBase {
 public:
  enum page : std::int32_t { kBasic = 0, kPlan = 1, kPageCount };
  static constexpr std::int32_t kBasicRows = 15;
  static constexpr std::int32_t kPlanRows = 9;
  static constexpr std::int32_t kStyleLevels = 3;
  static constexpr std::int32_t kDataListButtons = 2;

  CDetailsInfoGundan(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                     void* corps);

  std::int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(std::int32_t id) const override {
    return id == -1 || CDetailsInfoBase::IsKindOf(id);
  }
  // Builds the pages before the widget tree initializes them, then shows the corps.
  void Initialize() override;
  // The tab control, its two pages and their widgets, the remembered page selected, then the
  // corps shown.
  void Create() override;
  // Nothing before the pages exist; null hides the panel; else the remembered page shows the
  // corps.
  void SetRecord(void* corps) override;
  void BuildContents() override;

  // The Basic page's data-list buttons: hidden on the Plan page, else shown with the focus of
  // the one of the index set or cleared.
  void SetButtonFocus(std::int32_t index, bool on) override;
  std::int32_t CountFocusButtons() const override { return kDataListButtons; }
  widget* GetFocusButton(std::int32_t index) const override;
  bool HasItems() const override { return remembered_page_ == kBasic; }

  // The page shared by every corps panel (0..1).
  static std::int32_t GetRememberedPage() { return remembered_page_; }
  static void SetRememberedPage(std::int32_t page);

  CGundan* GetCorps() const { return static_cast<CGundan*>(GetRecord()); }
  widget* GetPage(std::int32_t index) const;

  // The widgets the pages show, for their owners' checks.
  struct header_widgets {
    picture_widget* crest = nullptr;
    picture_widget* colourMark = nullptr;
    picture_widget* face = nullptr;
    framed_text_widget* name = nullptr;
    framed_text_widget* clan = nullptr;
    framed_text_widget* commander = nullptr;
  };
  struct basic_widgets {
    header_widgets header;
    std::array<CInfoRowWidget*, kBasicRows> rows{};
    CInfoRowWidget* mainRow = nullptr;
    std::array<image_button*, kDataListButtons> dataListButtons{};
  };
  struct style_level_widgets {
    framed_text_widget* name = nullptr;
    framed_text_widget* mark = nullptr;
    framed_text_widget* description = nullptr;
  };
  struct plan_widgets {
    header_widgets header;
    std::array<CInfoRowWidget*, kPlanRows> rows{};
    CInfoRowWidget* innovation = nullptr;
    std::array<style_level_widgets, kStyleLevels> levels{};
  };
  const basic_widgets& GetBasic() const { return basic_; }
  const plan_widgets& GetPlan() const { return plan_; }

 private:
  void OnTabChanged();
  void BuildBasic(widget* page);
  void BuildPlan(widget* page);
  void RefreshBasic(CGundan& corps);
  void RefreshPlan(CGundan& corps);

  static inline std::int32_t remembered_page_ = kBasic;

  std::array<widget*, kPageCount> pages_{};
  basic_widgets basic_;
  plan_widgets plan_;
};

// The colour the corps' mark is tinted with (alpha in the top byte): its slot's colour, and
// transparent when the clan's lord leads the corps.
std::uint32_t CorpsMarkColour(const CGundan& corps);
