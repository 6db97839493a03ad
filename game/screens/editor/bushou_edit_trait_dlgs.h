// The abilities page's two dialogs: the growth type choice (a list of the growth types, the
// hovered one's traits beside it; a chosen row closes with OK) and the trait choice (a list
// of the ordinary traits checked by the line rules of CEditTraitChoice, with the gauge of the
// 20 trait places). Each works on a copy of the page's record and hands back all of it on OK.
#pragma once

#include <array>
#include <cstdint>

#include "game/save/edit_trait_choice.h"
#include "game/screens/editor/bushou_edit_page.h"

class CTokusei;
class CTokuseiProfile;
class picture_widget;
template <class T>
class CListCtrl;

// A row of 20 segments of 10 units each, up to a maximum: those below the first value show
// the first picture, those below the third the second, the rest the third.
class CSegmentGauge {
 public:
  static constexpr int32_t kSegments = 20;
  static constexpr int32_t kUnit = 10;

  void Build(widget* parent, CPoint at, CSize segment);
  // (held, unused, reach, maximum): the segment pictures follow.
  void Set(int32_t held, int32_t unused, int32_t reach, int32_t maximum);
  int32_t GetSegmentImage(int32_t n) const { return images_[static_cast<std::size_t>(n)]; }

 private:
  std::array<picture_widget*, kSegments> segments_{};
  std::array<int32_t, kSegments> images_{};
};

class CBushouEditSeichouTypeDlg final : public CBushouEditHensyuuBaseDlg {
 public:
  CBushouEditSeichouTypeDlg();

  int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(int32_t id) const override {
    return id == -1 || CBushouEditHensyuuBaseDlg::IsKindOf(id);
  }
  void Initialize() override;
  void Update() override;
  void Finalize() override;
  // The whole record.
  void Commit(CEditBushouData& record) const override;
  void OnButtonClick(image_button*) override {}
  virtual void OnBack();
  // A chosen row: its growth type, and the dialog closes with OK.
  virtual void OnListChoose();
  // The right panel: the growth type's name and the traits it covers (kept when none).
  void ShowDetails(const CTokuseiProfile* profile);

  CListCtrl<CTokuseiProfile>* List() const { return list_; }
  CListCtrl<CTokusei>* Details() const { return details_; }
  const CTokuseiProfile* GetShown() const { return shown_; }
  const char* GetShownName() const;
  image_button* GetBackButton() const { return back_; }

 protected:
  int32_t DefaultGuide() const override { return 19900; }

 private:
  std::vector<CTokuseiProfile*> types_;
  std::vector<CTokusei*> traits_;
  CListCtrl<CTokuseiProfile>* list_ = nullptr;
  CListCtrl<CTokusei>* details_ = nullptr;
  const CTokuseiProfile* shown_ = nullptr;
  framed_text_widget* name_ = nullptr;
  image_button* back_ = nullptr;
  bool chosen_ = false;
};

class CBushouEditTokuseiDlg final : public CBushouEditHensyuuBaseDlg {
 public:
  CBushouEditTokuseiDlg();

  int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(int32_t id) const override {
    return id == -1 || CBushouEditHensyuuBaseDlg::IsKindOf(id);
  }
  void Initialize() override;
  void Finalize() override;
  void OnCancel() override;
  // The whole record.
  void Commit(CEditBushouData& record) const override;
  void OnButtonClick(image_button* button) override;
  // The list's checked rows changed.
  virtual void OnListCheck();

  CListCtrl<CTokusei>* List() const { return list_; }
  const CEditTraitChoice& Choice() const { return choice_; }
  const CSegmentGauge& Gauge() const { return gauge_; }
  image_button* GetButton(int32_t n) const { return buttons_[static_cast<std::size_t>(n)]; }

 protected:
  int32_t DefaultGuide() const override { return 19901; }

 private:
  // The rows' checked and unavailable marks and the gauge from the choice.
  void SyncRows();

  CEditTraitChoice choice_;
  CSegmentGauge gauge_;
  CListCtrl<CTokusei>* list_ = nullptr;
  std::array<image_button*, 2> buttons_{};
  bool syncing_ = false;
};
