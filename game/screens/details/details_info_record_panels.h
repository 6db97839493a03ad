// Six single-page details panels about one record each: an officer's family, a policy, a
// treasure, a tactic, a facility kind and a resource site (a facility kind known by its name
// and effect text).
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/details/details_info_single_page.h"

class CInfoRowWidget;
class CKahou;
class framed_text_widget;
class picture_widget;
class star_gauge_widget;

// The six panels' frame: the single page's, and a null subject that empties the page's values
// before the panel hides.
class CDetailsInfoRecordPage : public CDetailsInfoSinglePage {
 public:
  void SetRecord(void* record) override;

 protected:
  using CDetailsInfoSinglePage::CDetailsInfoSinglePage;
  // Fills the page from the subject; null empties the values.
  void FillPage(void* subject) override = 0;
};

// Kind 5: an officer's affiliation, age and fathers.
class CDetailsInfoFamily final : public CDetailsInfoRecordPage {
 public:
  static constexpr std::int32_t kRows = 4;
  CDetailsInfoFamily(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                     void* officer);

  struct page_widgets {
    picture_widget* crest = nullptr;
    picture_widget* face = nullptr;
    framed_text_widget* name = nullptr;
    std::array<CInfoRowWidget*, kRows> rows{};
  };
  const page_widgets& GetWidgets() const { return widgets_; }

 private:
  void BuildPage(widget& page) override;
  void FillPage(void* subject) override;
  static inline std::int32_t remembered_tab_ = 0;
  page_widgets widgets_;
};

// Kind 7: a treasure, its holder and the description.
class CDetailsInfoKahou final : public CDetailsInfoRecordPage {
 public:
  CDetailsInfoKahou(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                    void* treasure);

  struct page_widgets {
    CInfoRowWidget* type = nullptr;
    CInfoRowWidget* grade = nullptr;
    CInfoRowWidget* source = nullptr;
    CInfoRowWidget* influence = nullptr;
    CInfoRowWidget* clan = nullptr;
    picture_widget* crest = nullptr;
    picture_widget* picture = nullptr;
    picture_widget* holderFace = nullptr;
    framed_text_widget* name = nullptr;
    framed_text_widget* description = nullptr;
    framed_text_widget* holder = nullptr;
    framed_text_widget* loyalty = nullptr;
    framed_text_widget* loyaltyInfluence = nullptr;
  };
  const page_widgets& GetWidgets() const { return widgets_; }

 private:
  void BuildPage(widget& page) override;
  void FillPage(void* subject) override;
  static inline std::int32_t remembered_tab_ = 0;
  page_widgets widgets_;
};

// The crest a treasure panel shows: the owner clan's when the clan is valid, else the
// holder's clan crest, else -1 (hidden).
std::int32_t KahouCrestPictureId(const CKahou& treasure);

// Kind 14: a facility kind's cost, effect and required resource.
class CDetailsInfoShisetsu final : public CDetailsInfoRecordPage {
 public:
  CDetailsInfoShisetsu(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w,
                       std::int32_t h, void* kind);

  struct page_widgets {
    framed_text_widget* name = nullptr;
    framed_text_widget* cost = nullptr;
    std::array<framed_text_widget*, 2> effect{};
    framed_text_widget* resource = nullptr;
  };
  const page_widgets& GetWidgets() const { return widgets_; }

 private:
  void BuildPage(widget& page) override;
  void FillPage(void* subject) override;
  static inline std::int32_t remembered_tab_ = 0;
  page_widgets widgets_;
};

// Kind 20: a resource site's name and effect text.
class CDetailsInfoNamed final : public CDetailsInfoRecordPage {
 public:
  CDetailsInfoNamed(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                    void* kind);

  struct page_widgets {
    framed_text_widget* name = nullptr;
    std::array<framed_text_widget*, 3> effect{};
  };
  const page_widgets& GetWidgets() const { return widgets_; }

 private:
  void BuildPage(widget& page) override;
  void FillPage(void* subject) override;
  static inline std::int32_t remembered_tab_ = 0;
  page_widgets widgets_;
};

// Kind 6: a policy's tenet, innovation range, cost, popularity effect, merit and demerit.
class CDetailsInfoSeisaku final : public CDetailsInfoRecordPage {
 public:
  CDetailsInfoSeisaku(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w,
                      std::int32_t h, void* policy);

  struct page_widgets {
    framed_text_widget* name = nullptr;
    framed_text_widget* tenet = nullptr;
    framed_text_widget* innovation = nullptr;
    framed_text_widget* cost = nullptr;
    framed_text_widget* popularity = nullptr;
    std::array<framed_text_widget*, 2> merit{};
    std::array<framed_text_widget*, 2> demerit{};
  };
  const page_widgets& GetWidgets() const { return widgets_; }

 private:
  void BuildPage(widget& page) override;
  void FillPage(void* subject) override;
  static inline std::int32_t remembered_tab_ = 0;
  page_widgets widgets_;
};

// Kind 9: a tactic's type, explanation and command value in stars.
class CDetailsInfoTactic final : public CDetailsInfoRecordPage {
 public:
  CDetailsInfoTactic(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                     void* tactic);

  struct page_widgets {
    CInfoRowWidget* type = nullptr;
    CInfoRowWidget* command = nullptr;
    framed_text_widget* name = nullptr;
    framed_text_widget* explanation = nullptr;
    star_gauge_widget* stars = nullptr;
  };
  const page_widgets& GetWidgets() const { return widgets_; }

 private:
  void BuildPage(widget& page) override;
  void FillPage(void* subject) override;
  static inline std::int32_t remembered_tab_ = 0;
  page_widgets widgets_;
};
