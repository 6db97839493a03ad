// CEditKyotenKaishuuDlg: the design choice of one renovation category inside the base edit.
// It lists the category's designs, each enabled when the base could take it with the
// working copy's designs and capacity; choosing one writes it into the working copy at once
// (the base dialog puts the saved design back when this dialog is cancelled). Hovering an
// entry explains it in the guide line. Nothing is written to the world here.
#pragma once

#include <cstdint>
#include <vector>

#include "game/ui/dialogs/fade_dialog_base.h"

class CKaishuuCostGauge;
class CKaishuuDesign;
class CKyoten;
class KyotenEditValues;
class framed_text_widget;
class image_button;

namespace edit_kyoten_kaishuu {
// Buttons (their ids): OK, Cancel, then one per listed design from 2.
inline constexpr std::int32_t kOk = 0;
inline constexpr std::int32_t kCancel = 1;
inline constexpr std::int32_t kFirstEntry = 2;
inline constexpr std::int32_t kMaxEntries = 17;
inline constexpr std::int32_t kIdleMsg = 19358;
// The guide of an entry: enabled (with a cost, free), the current design (with a cost,
// free), the clan lacks feature flag A or B, a successor that does not fit, other reasons.
inline constexpr std::int32_t kEnabledMsg = 19359;
inline constexpr std::int32_t kEnabledFreeMsg = 19372;
inline constexpr std::int32_t kCurrentMsg = 19360;
inline constexpr std::int32_t kCurrentFreeMsg = 19373;
inline constexpr std::int32_t kNeedsFlagAMsg = 19361;
inline constexpr std::int32_t kNeedsFlagBMsg = 19362;
inline constexpr std::int32_t kDoesNotFitMsg = 19355;
inline constexpr std::int32_t kOtherMsg = 19363;
inline constexpr std::int32_t kCancelQuestionMsg = 17767;
}  // namespace edit_kyoten_kaishuu

class CEditKyotenKaishuuDlg final : public fade_dialog_base {
 public:
  CEditKyotenKaishuuDlg(KyotenEditValues& values, CKyoten* base, std::int32_t category);

  std::int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(std::int32_t id) const override {
    return id == -1 || fade_dialog_base::IsKindOf(id);
  }
  void Initialize() override;
  // The idle guide once the opening fade is over.
  void Update() override;
  void OnRButtonUp(const input_event& event) override;

  void OnClick(widget* button);
  void OnEnter(widget* button);
  void OnLeave(widget* button);
  void SelectDesign(CKaishuuDesign* design);
  // The guide message the entry of the design shows.
  std::int32_t DescribeDesign(const CKaishuuDesign* design) const;
  void CancelWithConfirm();

  image_button* GetButton(std::int32_t id) const;
  // The listed designs in entry order and whether each is enabled.
  const std::vector<CKaishuuDesign*>& Entries() const { return entries_; }
  std::int32_t EntryOf(const CKaishuuDesign* design) const;
  std::int32_t GetGuideMessage() const { return guideMsg_; }

 private:
  void RefreshList();
  void ShowDesign(const CKaishuuDesign* design);
  void SetGuide(std::int32_t msg);
  CKaishuuDesign* SavedDesign() const;

  KyotenEditValues& values_;
  CKyoten* base_;
  std::int32_t category_;
  widget* frame_ = nullptr;
  image_button* ok_ = nullptr;
  image_button* cancel_ = nullptr;
  std::vector<CKaishuuDesign*> entries_;
  std::vector<image_button*> entryButtons_;
  CKaishuuCostGauge* total_ = nullptr;
  CKaishuuCostGauge* design_ = nullptr;
  framed_text_widget* guide_ = nullptr;
  framed_text_widget* name_ = nullptr;
  framed_text_widget* description_ = nullptr;
  std::int32_t guideMsg_ = edit_kyoten_kaishuu::kIdleMsg;
  bool guideShown_ = false;
};
