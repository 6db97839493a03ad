// CDetailsInfoDaimyou: the details panel of one clan, seen through its lord, a tab control of
// four pages (Basic, Foreign, Tribe, Policy). Only the current page is refreshed; hidden pages
// keep what they showed last. The page a new panel opens on is shared by every clan panel, and
// each page change stores it.
#pragma once

#include <array>
#include <cstdint>

#include "game/ui/pages/details_info_base.h"

class CInfoRowWidget;
class CSeiryoku;
class bar_frame_widget;
class framed_text_widget;
class image_button;
class picture_widget;

class CDetailsInfoDaimyou : public CDetailsInfoBase {
 public:
  enum page : std::int32_t { kBasic = 0, kForeign = 1, kTribe = 2, kPolicy = 3, kPageCount };
  static constexpr std::int32_t kBasicRows = 16;
  static constexpr std::int32_t kListButtons = 4;
  static constexpr std::int32_t kReasons = 2;
  static constexpr std::int32_t kPlaceholders = 5;
  static constexpr std::int32_t kTribeTypes = 12;
  static constexpr std::int32_t kPolicySlots = 32;
  static constexpr std::int32_t kScalePieces = 3;
  // The navigation items: the tribe-type buttons, then the policy slot buttons.
  static constexpr std::int32_t kItemCount = kTribeTypes + kPolicySlots;

  CDetailsInfoDaimyou(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w,
                      std::int32_t h, void* clan);

  std::int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(std::int32_t id) const override {
    return id == -1 || CDetailsInfoBase::IsKindOf(id);
  }
  // Builds the pages before the widget tree initializes them, then shows the clan.
  void Initialize() override;
  // The tab control, its four pages and their widgets, the remembered page selected, then the
  // clan shown.
  void Create() override;
  // Nothing before the pages exist; null hides the panel; else the remembered page shows the
  // clan.
  void SetRecord(void* clan) override;
  void BuildContents() override;

  // The Basic page's data-list buttons: hidden on the other pages, else shown with the
  // focus of button index set or cleared.
  void SetButtonFocus(std::int32_t index, bool on) override;
  std::int32_t CountFocusButtons() const override;
  widget* GetFocusButton(std::int32_t index) const override;
  std::int32_t GetItemCount() const override { return kItemCount; }
  // Items 0..11 the tribe-type buttons, 12..43 the policy slot buttons; null outside.
  void* GetItem(std::int32_t index) const override;
  bool HasItems() const override;
  std::int32_t GetDefaultItem() const override;

  // The mouse over tribe-type button type: the type described below the buttons; leaving it
  // empties the description.
  void OnTribeEnter(std::int32_t type);
  void OnTribeLeave(std::int32_t type);
  // The mouse over policy slot k (0..31): the policy the slot shows described, with its
  // innovation range on the scale; leaving it empties the description.
  void OnPolicyEnter(std::int32_t slot);
  void OnPolicyLeave(std::int32_t slot);

  // The page shared by every clan panel (0..3).
  static std::int32_t GetRememberedPage() { return remembered_page_; }
  static void SetRememberedPage(std::int32_t page);

  CSeiryoku* GetClan() const { return static_cast<CSeiryoku*>(GetRecord()); }
  widget* GetPage(std::int32_t index) const;

  // The widgets the pages show, for their owners' checks.
  struct header_widgets {
    picture_widget* crest = nullptr;
    framed_text_widget* name = nullptr;
    picture_widget* face = nullptr;
    framed_text_widget* lord = nullptr;
  };
  struct basic_widgets {
    header_widgets header;
    CInfoRowWidget* innovationRow = nullptr;
    std::array<CInfoRowWidget*, kBasicRows> rows{};
    picture_widget* currentBand = nullptr;
    picture_widget* arrow = nullptr;
    picture_widget* targetBand = nullptr;
    framed_text_widget* current = nullptr;
    framed_text_widget* target = nullptr;
    std::array<image_button*, kListButtons> listButtons{};
  };
  struct foreign_widgets {
    header_widgets header;
    CInfoRowWidget* trust = nullptr;
    CInfoRowWidget* allianceTerm = nullptr;
    CInfoRowWidget* truceTerm = nullptr;
    CInfoRowWidget* contractTerm = nullptr;
    CInfoRowWidget* contents = nullptr;
    picture_widget* budget = nullptr;
    picture_widget* attitude = nullptr;
    picture_widget* clientCrest = nullptr;
    picture_widget* liegeCrest = nullptr;
    std::array<framed_text_widget*, kReasons> reasons{};
    framed_text_widget* marriage = nullptr;
    framed_text_widget* client = nullptr;
    framed_text_widget* liege = nullptr;
    std::array<framed_text_widget*, kPlaceholders> placeholders{};
  };
  struct tribe_type_widgets {
    image_button* button = nullptr;
    picture_widget* icon = nullptr;
    framed_text_widget* name = nullptr;
    framed_text_widget* mark = nullptr;
    framed_text_widget* count = nullptr;
  };
  struct tribe_widgets {
    header_widgets header;
    CInfoRowWidget* controlled = nullptr;
    std::array<tribe_type_widgets, kTribeTypes> types{};
    framed_text_widget* hoverName = nullptr;
    std::array<framed_text_widget*, 2> descriptions{};
  };
  struct slot_widgets {
    image_button* button = nullptr;
    picture_widget* icon = nullptr;
    framed_text_widget* name = nullptr;
    // The policy the slot showed at the last refresh; -1 when it shows none.
    std::int32_t policy = -1;
  };
  struct policy_widgets {
    header_widgets header;
    CInfoRowWidget* innovation = nullptr;
    CInfoRowWidget* totalCost = nullptr;
    CInfoRowWidget* maxPopularity = nullptr;
    CInfoRowWidget* cost = nullptr;
    CInfoRowWidget* range = nullptr;
    std::array<bar_frame_widget*, kScalePieces> scale{};
    std::array<slot_widgets, kPolicySlots> slots{};
    picture_widget* band = nullptr;
    picture_widget* marker = nullptr;
    std::array<framed_text_widget*, 3> bandCaptions{};
    framed_text_widget* hoverName = nullptr;
    std::array<framed_text_widget*, 2> merits{};
    std::array<framed_text_widget*, 2> demerits{};
  };
  const basic_widgets& GetBasic() const { return basic_; }
  const foreign_widgets& GetForeign() const { return foreign_; }
  const tribe_widgets& GetTribe() const { return tribe_; }
  const policy_widgets& GetPolicy() const { return policy_; }

 private:
  void OnTabChanged();
  void BuildBasic(widget* page);
  void BuildForeign(widget* page);
  void BuildTribe(widget* page);
  void BuildPolicy(widget* page);
  void RefreshBasic(CSeiryoku& clan);
  void RefreshForeign(CSeiryoku& clan);
  void RefreshTribe(CSeiryoku& clan);
  void RefreshPolicy(CSeiryoku& clan);
  void ShowSlot(std::int32_t slot, std::int32_t policy, bool adopted, bool adoptable);
  void HideSlot(std::int32_t slot);

  static inline std::int32_t remembered_page_ = kBasic;

  std::array<widget*, kPageCount> pages_{};
  basic_widgets basic_;
  foreign_widgets foreign_;
  tribe_widgets tribe_;
  policy_widgets policy_;
};

// The innovation band icon of a value: conservative up to 299 (also the -1 of an invalid clan),
// neutral up to 699, progressive up to 1000; -1 (hidden) above 1000.
std::int32_t InnovationBandImage(std::int32_t innovation);
// The house policy that applies to the clan (its house code's, a house-44 clan's by its
// lord's lineage when that is 44 or 46); -1 when none does.
std::int32_t ApplyingHousePolicy(const CSeiryoku& clan);
