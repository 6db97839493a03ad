// CDetailsInfoUnit: the details panel of one army unit, a tab control of five tabs over three
// pages: Basic (the unit, its target, soldiers, abilities, gear and its three officers with
// their tactics), Tactic (each officer's tactic with its type, level stars and explanation)
// and the officer page that the Leader, Adjutant 1 and Adjutant 2 tabs share (one officer's
// abilities and traits, the hovered trait described). Only the current page is refreshed.
// The tab a new panel opens on is shared by every unit panel; each tab change stores it.
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/details/details_info_bushou.h"
#include "game/ui/pages/details_info_base.h"

class CButai;
class CBushou;
class CInfoRowWidget;
class framed_text_widget;
class image_button;
class picture_widget;
class star_gauge_widget;

class CDetailsInfoUnit : public CDetailsInfoBase {
 public:
  enum tab : std::int32_t {
    kBasic = 0,
    kTactic = 1,
    kLeader = 2,
    kAdjutant1 = 3,
    kAdjutant2 = 4,
    kTabCount
  };
  static constexpr std::int32_t kPageCount = 3;
  static constexpr std::int32_t kOfficerSlots = 3;
  static constexpr std::int32_t kItemCount = officer_trait_grid::kItems;

  CDetailsInfoUnit(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                   void* unit);

  std::int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(std::int32_t id) const override {
    return id == -1 || CDetailsInfoBase::IsKindOf(id);
  }
  // Builds the pages before the widget tree initializes them, then shows the unit.
  void Initialize() override;
  // The tab control, its pages and their widgets, the remembered tab selected, then the unit
  // shown.
  void Create() override;
  // Nothing before the pages exist; null hides the panel; else the remembered tab's page shows
  // the unit (the officer page the officer of the tab's slot).
  void SetRecord(void* unit) override;
  void BuildContents() override;

  std::int32_t GetItemCount() const override { return kItemCount; }
  // The officer page's trait button index (0..21), null outside.
  void* GetItem(std::int32_t index) const override;
  // On the officer tabs: whether a trait button is shown and enabled.
  bool HasItems() const override;
  bool AnyItemShown() const;
  // The first of trait buttons 0, 20 and 21 that is shown and enabled; null when none.
  image_button* FirstShownItem() const;
  // The pointer over trait button index on an officer tab: its trait described; leaving it
  // empties the description.
  void OnItemEnter(std::int32_t index);
  void OnItemLeave(std::int32_t index);

  // The tab shared by every unit panel (0..4).
  static std::int32_t GetRememberedTab() { return remembered_tab_; }
  static void SetRememberedTab(std::int32_t tab);

  CButai* GetUnit() const { return static_cast<CButai*>(GetRecord()); }
  widget* GetPage(std::int32_t index) const;
  // The officer the officer page shows: the unit's officer in the current officer tab's slot;
  // null off the officer tabs or without one.
  CBushou* GetPageOfficer() const;

  // The widgets the pages show, for their owners' checks.
  struct heading_widgets {
    picture_widget* crest = nullptr;
    std::array<framed_text_widget*, 4> texts{};
  };
  struct basic_widgets {
    heading_widgets heading;
    CInfoRowWidget* leader = nullptr;
    CInfoRowWidget* soldiers = nullptr;
    CInfoRowWidget* prisoner = nullptr;
    CInfoRowWidget* provisions = nullptr;
    std::array<CInfoRowWidget*, 3> abilities{};
    picture_widget* targetCrest = nullptr;
    framed_text_widget* target = nullptr;
    std::array<picture_widget*, 2> gear{};
    std::array<picture_widget*, kOfficerSlots> faces{};
    std::array<framed_text_widget*, kOfficerSlots> slotCaptions{};
    std::array<framed_text_widget*, kOfficerSlots> names{};
    std::array<framed_text_widget*, kOfficerSlots> tactics{};
    std::array<framed_text_widget*, kOfficerSlots> explanations{};
  };
  struct tactic_row {
    framed_text_widget* name = nullptr;
    CInfoRowWidget* type = nullptr;
    CInfoRowWidget* command = nullptr;
    framed_text_widget* explanation = nullptr;
    star_gauge_widget* stars = nullptr;
  };
  struct tactic_widgets {
    heading_widgets heading;
    std::array<tactic_row, kOfficerSlots> rows{};
  };
  struct officer_widgets : officer_trait_grid {
    heading_widgets heading;
    std::array<CInfoRowWidget*, 4> abilities{};
  };
  const basic_widgets& GetBasic() const { return basic_; }
  const tactic_widgets& GetTacticPage() const { return tactic_; }
  const officer_widgets& GetOfficerPage() const { return officer_; }

 private:
  void OnTabChanged();
  void BuildBasic(widget* page);
  void BuildTactic(widget* page);
  void BuildOfficer(widget* page);
  void RefreshBasic(CButai& unit);
  void RefreshTactic(CButai& unit);
  void RefreshOfficer(CButai& unit, CBushou* officer);
  bool OnOfficerTab() const;

  static inline std::int32_t remembered_tab_ = kBasic;

  std::array<widget*, kPageCount> pages_{};
  basic_widgets basic_;
  tactic_widgets tactic_;
  officer_widgets officer_;
};
