// CDetailsInfoBushou: the details panel of one officer, a tab control of four pages (Basic,
// Character, Traits, Loyalty). Only the current page is refreshed; hidden pages keep what they
// showed last. The page a new panel opens on is shared by every officer panel: each page
// change stores it, and other screens may set it before they make a panel. A panel opened from
// a list of officers opens on Traits and gives the shared page back when it is finalized.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "game/ui/pages/details_info_base.h"

class CBushou;
class CTokusei;
class CInfoRowWidget;
class frame_widget;
class framed_text_widget;
class gauge_widget;
class image_button;
class picture_widget;
class pip_row_widget;
class text_widget;

// An officer page's trait grid: 20 buttons of ordinary traits, the title and post buttons,
// their names and the hovered trait's details below them.
struct officer_trait_grid {
  static constexpr std::int32_t kItems = 22;
  std::array<image_button*, kItems> buttons{};
  std::array<framed_text_widget*, kItems> names{};
  framed_text_widget* detailName = nullptr;
  framed_text_widget* detailType = nullptr;
  framed_text_widget* detailTier = nullptr;
  framed_text_widget* detailExplanation = nullptr;
};

class CDetailsInfoBushou : public CDetailsInfoBase {
 public:
  enum page : std::int32_t { kBasic = 0, kCharacter = 1, kTraits = 2, kLoyalty = 3, kPageCount };
  static constexpr std::int32_t kAbilityCount = 4;
  static constexpr std::int32_t kTraitButtonCount = officer_trait_grid::kItems;
  // The data-list button's focus bits.
  static constexpr std::uint32_t kFocusOn = 0x20280;
  static constexpr std::uint32_t kFocusOffCleared = 0x20000;
  static constexpr std::uint32_t kFocusOffSet = 0x280;

  CDetailsInfoBushou(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                     void* officer);

  std::int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(std::int32_t id) const override {
    return id == -1 || CDetailsInfoBase::IsKindOf(id);
  }
  // Builds the pages before the widget tree initializes them, then shows the officer.
  void Initialize() override;
  // The widget finalize; a list-mode panel gives the remembered page back.
  void Finalize() override;
  // The tab control, its four pages and their widgets; the remembered page (Traits in list
  // mode) selected; then the officer shown.
  void Create() override;
  // Nothing before the pages exist; null hides the panel; else the remembered page shows the
  // officer.
  void SetRecord(void* officer) override;
  // Every widget of the four pages.
  void BuildContents() override;

  void SetButtonFocus(std::int32_t index, bool on) override;
  std::int32_t CountFocusButtons() const override;
  widget* GetFocusButton(std::int32_t index) const override;
  std::int32_t GetItemCount() const override { return kTraitButtonCount; }
  // Trait button index (0..21), null outside.
  void* GetItem(std::int32_t index) const override;
  bool HasItems() const override;
  bool BasicHasFocusButton() const { return CountFocusButtons() != 0; }
  // The first shown and enabled trait button: (true, index), or (false, 22) when none.
  std::pair<bool, std::int32_t> FirstActiveTraitButton() const;
  // The first of trait buttons 0, 20 and 21 that is shown and enabled; null when none.
  image_button* DefaultTraitButton() const;
  // The mouse over trait button index: its trait described below the buttons; leaving it
  // empties the description.
  void OnTraitEnter(std::int32_t index);
  void OnTraitLeave(std::int32_t index);

  // The page shared by every officer panel (0..3), and the list mode the host sets just
  // before it makes a panel.
  static std::int32_t GetRememberedPage() { return remembered_page_; }
  static void SetRememberedPage(std::int32_t page);
  static bool IsListMode() { return list_mode_; }
  static void SetListMode(bool on) { list_mode_ = on; }

  CBushou* GetOfficer() const { return static_cast<CBushou*>(GetRecord()); }
  widget* GetPage(std::int32_t index) const;
  bool IsListModePanel() const { return opened_in_list_mode_; }

  // The widgets the pages show, for their owners' checks.
  struct header_widgets {
    picture_widget* crest = nullptr;
    framed_text_widget* name = nullptr;
    framed_text_widget* clan = nullptr;
    framed_text_widget* province = nullptr;
    framed_text_widget* affiliation = nullptr;
    framed_text_widget* overseer = nullptr;
    framed_text_widget* station = nullptr;
    picture_widget* face = nullptr;
  };
  struct basic_widgets {
    header_widgets header;
    CInfoRowWidget* tenet = nullptr;
    CInfoRowWidget* ideals = nullptr;
    CInfoRowWidget* serve = nullptr;
    CInfoRowWidget* age = nullptr;
    std::array<CInfoRowWidget*, kAbilityCount> abilityRows{};
    CInfoRowWidget* tactic = nullptr;
    CInfoRowWidget* type = nullptr;
    CInfoRowWidget* command = nullptr;
    CInfoRowWidget* order = nullptr;
    CInfoRowWidget* loyaltyRow = nullptr;
    CInfoRowWidget* reqLoyalty = nullptr;
    CInfoRowWidget* mainRow = nullptr;
    std::array<gauge_widget*, kAbilityCount> gauges{};
    image_button* dataListButton = nullptr;
    picture_widget* inUnitMarker = nullptr;
    std::array<framed_text_widget*, kAbilityCount> values{};
    std::array<framed_text_widget*, kAbilityCount> bonuses{};
    framed_text_widget* loyalty = nullptr;
    framed_text_widget* tacticName = nullptr;
    framed_text_widget* effect = nullptr;
    framed_text_widget* remark = nullptr;
    pip_row_widget* pips = nullptr;
  };
  struct character_widgets {
    header_widgets header;
    CInfoRowWidget* age = nullptr;
    CInfoRowWidget* spouse = nullptr;
    CInfoRowWidget* gender = nullptr;
    CInfoRowWidget* father = nullptr;
    CInfoRowWidget* fosterFather = nullptr;
    picture_widget* spousePicture = nullptr;
    framed_text_widget* bio = nullptr;
  };
  struct traits_widgets : officer_trait_grid {
    header_widgets header;
    std::array<CInfoRowWidget*, kAbilityCount> abilityRows{};
  };
  static constexpr std::int32_t kFactorLines = 16;
  struct loyalty_widgets {
    header_widgets header;
    CInfoRowWidget* reqLoyalty = nullptr;
    framed_text_widget* value = nullptr;
    framed_text_widget* total = nullptr;
    std::array<frame_widget*, kFactorLines> frames{};
    std::array<framed_text_widget*, kFactorLines> values{};
    std::array<framed_text_widget*, kFactorLines> sentences{};
  };
  const basic_widgets& GetBasic() const { return basic_; }
  const character_widgets& GetCharacter() const { return character_; }
  const traits_widgets& GetTraits() const { return traits_; }
  const loyalty_widgets& GetLoyalty() const { return loyalty_; }

 private:
  void OnTabChanged();
  void BuildBasic(widget* page);
  void BuildCharacter(widget* page);
  void BuildTraits(widget* page);
  void BuildLoyalty(widget* page);
  void RefreshBasic(CBushou& officer);
  void RefreshCharacter(CBushou& officer);
  void RefreshTraits(CBushou& officer);
  void RefreshLoyalty(CBushou& officer);

  static inline std::int32_t remembered_page_ = kBasic;
  static inline bool list_mode_ = false;

  std::int32_t saved_page_ = kBasic;
  bool opened_in_list_mode_ = false;
  std::array<widget*, kPageCount> pages_{};
  basic_widgets basic_;
  character_widgets character_;
  traits_widgets traits_;
  loyalty_widgets loyalty_;
};

// The loyalty factors an officer's Loyalty page lists: the non-zero ones, largest value first
// (equal values in index order), and their total clamped to -10..10. With factor 7 non-zero
// it counts as 10 and the negative factors are listed but not summed; a fixed loyalty totals
// 10.
struct loyalty_factor_line {
  std::int32_t index;
  std::int32_t value;  // 10 for factor 7 when it is non-zero, else the factor's byte
};
struct loyalty_factor_listing {
  std::array<loyalty_factor_line, 26> lines{};
  std::int32_t count = 0;
  std::int32_t total = 0;
  bool special = false;  // factor 7 non-zero
};
loyalty_factor_listing ListLoyaltyFactors(const std::int8_t* factors, bool fixed);

// The ids of the world's valid traits in ascending sort order (stable by id). The order is worked
// out once and kept while the trait table's sort bytes stay the same.
const std::vector<std::int32_t>& TraitIdsInSortOrder();

// The trait each of an officer's 22 trait buttons shows: the first title (category 6) on
// button 20, the first post (category 7) on button 21, the other traits on buttons 0..19 in
// sort order, the first 20 of them; null for a button without a trait.
using officer_trait_slots = std::array<CTokusei*, CDetailsInfoBushou::kTraitButtonCount>;
officer_trait_slots OfficerTraitButtonSlots(const CBushou& officer);
// A trait's type caption by its category and its tier letter; "" outside their tables.
const char* DetailsTraitTypeCaption(std::int32_t category);
const char* DetailsTierLetter(std::int32_t tier);

// The grid's buttons (each calling back with its number as the pointer enters and leaves it),
// names, detail frames, captions and texts on the page.
void BuildOfficerTraitGrid(widget* page, officer_trait_grid& grid,
                           std::function<void(std::int32_t)> onEnter,
                           std::function<void(std::int32_t)> onLeave);
// The officer's traits on their buttons, the buttons without a trait hidden with their names;
// every button hidden without an officer.
void ShowOfficerTraits(const officer_trait_grid& grid, const CBushou* officer);
// The trait of button index described (the description emptied when it has none), and the
// four detail texts emptied.
void DescribeOfficerTrait(const officer_trait_grid& grid, const CBushou* officer,
                          std::int32_t index);
void ClearOfficerTraitDetails(const officer_trait_grid& grid);
