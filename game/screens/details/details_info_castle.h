// CDetailsInfoCastle: the details panel of one base, a tab control of three pages (Basic,
// Upgrade, Facility) that repeat one header and soldier block and differ below it. Only the
// current page is refreshed; hidden pages keep what they showed last. The page a new panel
// opens on is shared by every base panel, and each page change stores it.
#pragma once

#include <array>
#include <cstdint>

#include "game/ui/pages/details_info_base.h"

class CInfoRowWidget;
class CKyoten;
class bar_frame_widget;
class framed_text_widget;
class gauge_widget;
class image_button;
class picture_widget;

class CDetailsInfoCastle : public CDetailsInfoBase {
 public:
  enum page : std::int32_t { kBasic = 0, kUpgrade = 1, kFacility = 2, kPageCount };
  static constexpr std::int32_t kFigureRows = 5;
  static constexpr std::int32_t kDevelopments = 3;
  static constexpr std::int32_t kSpacePips = 20;
  static constexpr std::int32_t kParts = 7;
  static constexpr std::int32_t kLevelPips = 5;
  static constexpr std::int32_t kFacilitySlots = 10;
  static constexpr std::int32_t kResourceSlots = 5;
  // The data-list button's focus bits.
  static constexpr std::uint32_t kFocusOn = 0x20280;
  static constexpr std::uint32_t kFocusOffCleared = 0x20000;
  static constexpr std::uint32_t kFocusOffSet = 0x280;

  CDetailsInfoCastle(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                     void* base);

  std::int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(std::int32_t id) const override {
    return id == -1 || CDetailsInfoBase::IsKindOf(id);
  }
  // Builds the pages before the widget tree initializes them, then shows the base.
  void Initialize() override;
  // The tab control, its three pages and their widgets, the remembered page selected, then the
  // base shown.
  void Create() override;
  // Nothing before the pages exist; null hides the panel; else the remembered page shows the
  // base.
  void SetRecord(void* base) override;
  void BuildContents() override;

  void SetButtonFocus(std::int32_t index, bool on) override;
  std::int32_t CountFocusButtons() const override { return kPageCount; }
  // The data-list button of page index (null outside, or while no data list is open).
  widget* GetFocusButton(std::int32_t index) const override;
  bool HasItems() const override;
  // Whether the page has items to step through: every page answers yes.
  bool PageHasItems(std::int32_t page) const;

  // The page shared by every base panel (0..2).
  static std::int32_t GetRememberedPage() { return remembered_page_; }
  static void SetRememberedPage(std::int32_t page);

  CKyoten* GetBase() const { return static_cast<CKyoten*>(GetRecord()); }
  widget* GetPage(std::int32_t index) const;

  // The widgets the pages show, for their owners' checks.
  struct header_widgets {
    picture_widget* crest = nullptr;
    framed_text_widget* name = nullptr;
    framed_text_widget* castleKind = nullptr;
    framed_text_widget* clan = nullptr;
    framed_text_widget* province = nullptr;
    framed_text_widget* country = nullptr;
    picture_widget* status = nullptr;
    picture_widget* uprising = nullptr;
    picture_widget* lordFace = nullptr;
    framed_text_widget* lord = nullptr;
    CInfoRowWidget* soldiers = nullptr;
    gauge_widget* soldierGauge = nullptr;
    CInfoRowWidget* maxMilitia = nullptr;
    CInfoRowWidget* maxTroops = nullptr;
    framed_text_widget* hp = nullptr;
    framed_text_widget* maxHp = nullptr;
    CInfoRowWidget* mainRow = nullptr;
    image_button* dataListButton = nullptr;
  };
  struct district_texts {
    framed_text_widget* built = nullptr;
    framed_text_widget* capacity = nullptr;
  };
  struct basic_widgets {
    header_widgets header;
    CInfoRowWidget* overseer = nullptr;
    district_texts districts;
    CInfoRowWidget* population = nullptr;
    framed_text_widget* popularity = nullptr;
    framed_text_widget* popularityLimit = nullptr;
    std::array<framed_text_widget*, kFigureRows> figures{};
    std::array<CInfoRowWidget*, kDevelopments> developments{};
    std::array<gauge_widget*, kDevelopments> developmentGauges{};
  };
  struct upgrade_widgets {
    header_widgets header;
    CInfoRowWidget* blockade = nullptr;
    CInfoRowWidget* storm = nullptr;
    std::array<picture_widget*, kSpacePips> spacePips{};
    std::array<CInfoRowWidget*, kParts> parts{};
    std::array<framed_text_widget*, kParts> designs{};
    std::array<std::array<picture_widget*, kLevelPips>, kParts> levelPips{};
  };
  struct slot_widgets {
    bar_frame_widget* frame = nullptr;
    framed_text_widget* name = nullptr;
    framed_text_widget* count = nullptr;
  };
  struct facility_widgets {
    header_widgets header;
    CInfoRowWidget* overseer = nullptr;
    district_texts districts;
    std::array<slot_widgets, kFacilitySlots> facilities{};
    std::array<slot_widgets, kResourceSlots> resources{};
  };
  const basic_widgets& GetBasic() const { return basic_; }
  const upgrade_widgets& GetUpgrade() const { return upgrade_; }
  const facility_widgets& GetFacility() const { return facility_; }

 private:
  void OnTabChanged();
  header_widgets BuildHeader(widget* page, std::int32_t index);
  void BuildBasic(widget* page);
  void BuildUpgrade(widget* page);
  void BuildFacility(widget* page);
  void RefreshBasic(const CKyoten& base);
  void RefreshUpgrade(const CKyoten& base);
  void RefreshFacility(const CKyoten& base);

  static inline std::int32_t remembered_page_ = kBasic;

  std::array<widget*, kPageCount> pages_{};
  basic_widgets basic_;
  upgrade_widgets upgrade_;
  facility_widgets facility_;
};

// The base's space bar: the designs' sizes installed, planned (a larger pending design counts
// for its part) and the base's capacity.
struct castle_space {
  std::int32_t built = 0;
  std::int32_t planned = 0;
  std::int32_t capacity = 0;
};
castle_space CastleSpaceOf(const CKyoten& base);
// The picture of space pip k (1..20): built, planned or capacity, -1 when hidden.
std::int32_t CastleSpacePipImage(const castle_space& space, std::int32_t k);
