// CDetailsInfoBushou: the details panel of one officer, a tab control of four pages (Basic,
// Character, Traits, Loyalty). Only the current page is refreshed; hidden pages keep what they
// showed last. The page a new panel opens on is shared by every officer panel: each page
// change stores it, and other screens may set it before they make a panel. A panel opened from
// a list of officers opens on Traits and gives the shared page back when it is finalized.
#pragma once

#include <array>
#include <cstdint>

#include "game/ui/pages/details_info_base.h"

class CBushou;
class CInfoRowWidget;
class frame_widget;
class framed_text_widget;
class gauge_widget;
class image_button;
class picture_widget;
class pip_row_widget;
class text_widget;

class CDetailsInfoBushou : public CDetailsInfoBase {
 public:
  enum page : std::int32_t { kBasic = 0, kCharacter = 1, kTraits = 2, kLoyalty = 3, kPageCount };
  static constexpr std::int32_t kAbilityCount = 4;
  static constexpr std::int32_t kTraitButtonCount = 22;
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
  bool HasItems() const override;
  bool BasicHasFocusButton() const { return CountFocusButtons() != 0; }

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
  const basic_widgets& GetBasic() const { return basic_; }
  const character_widgets& GetCharacter() const { return character_; }

 private:
  void OnTabChanged();
  void BuildBasic(widget* page);
  void BuildCharacter(widget* page);
  void RefreshBasic(CBushou& officer);
  void RefreshCharacter(CBushou& officer);

  static inline std::int32_t remembered_page_ = kBasic;
  static inline bool list_mode_ = false;

  std::int32_t saved_page_ = kBasic;
  bool opened_in_list_mode_ = false;
  std::array<widget*, kPageCount> pages_{};
  basic_widgets basic_;
  character_widgets character_;
};
