// The details pages of the negotiation reply dialog (koushou_com_dlg), one per kind of matter:
// the reinforcement request's target, the alliance term, the marriage's couple, the ceasefire
// and the two vassalage lines, and the coalition act's two clans. The dialog makes them all,
// hidden, and shows the one of its kind; values set before a page is built are shown when it
// is.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "game/ui/controls/layout_records.h"
#include "game/ui/core/widget.h"

class CAnimatedPictureWidget;
class CBushou;
class CMapObject;
class CSeiryoku;
class framed_text_widget;
class image_button;
class koushou_com_dlg;
class part_widget;
class picture_widget;

namespace koushou_reply {
inline constexpr std::int32_t kTypeId = 193;
inline constexpr std::int32_t kPageWidth = 732;
inline constexpr std::int32_t kPageHeight = 223;
inline constexpr std::int32_t kPageX = 28;
inline constexpr std::int32_t kPageY = 263;
inline constexpr std::int32_t kFrameImage = 31368;
}  // namespace koushou_reply

// The pages' common build: a part of the page's size with the page frame, the page's frame
// table, its label table, then its own parts; then the refresh.
class CKoushouReplyPage : public widget {
 public:
  struct PageLabel {
    layout_rect rect;
    label_record look;
  };

  CKoushouReplyPage(widget* parent, CSeiryoku* computer);

  int32_t GetTypeId() const override { return koushou_reply::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == koushou_reply::kTypeId || widget::IsKindOf(id);
  }
  void Initialize() override;

  framed_text_widget* GetLabel(std::size_t i) const;
  bool IsBuilt() const { return part_ != nullptr; }

 protected:
  virtual std::span<const layout_rect> Frames() const = 0;
  virtual std::span<const PageLabel> Labels() const = 0;
  virtual void BuildParts() {}
  // Shows the values held; nothing before the page is built.
  virtual void RefreshPage() {}
  part_widget* Part() const { return part_; }
  CSeiryoku* Computer() const { return computer_; }

 private:
  CSeiryoku* computer_;
  part_widget* part_ = nullptr;
  std::array<framed_text_widget*, 5> labels_{};
};

// Kind 0: the base the computer clan asks the player to defend or to attack, with its owner's
// crest, and the map button that shows it.
class CHentouEngunWidget final : public CKoushouReplyPage {
 public:
  enum Label : std::size_t { kCaption, kTargetLine, kNote };
  CHentouEngunWidget(widget* parent, koushou_com_dlg* owner, CSeiryoku* computer);
  void SetTarget(CMapObject* target);
  picture_widget* GetCrest() const { return crest_; }
  image_button* GetMapButton() const { return mapButton_; }

 protected:
  std::span<const layout_rect> Frames() const override;
  std::span<const PageLabel> Labels() const override;
  void BuildParts() override;
  void RefreshPage() override;

 private:
  koushou_com_dlg* owner_;
  CMapObject* target_ = nullptr;
  picture_widget* crest_ = nullptr;
  image_button* mapButton_ = nullptr;
};

// Kind 1: the alliance's term.
class koushou_doumei_page final : public CKoushouReplyPage {
 public:
  enum Label : std::size_t { kCaption, kTerm, kNote };
  using CKoushouReplyPage::CKoushouReplyPage;
  void SetMonths(std::int32_t months);
  std::int32_t GetMonths() const { return months_; }

 protected:
  std::span<const layout_rect> Frames() const override;
  std::span<const PageLabel> Labels() const override;
  void RefreshPage() override;

 private:
  std::int32_t months_ = 0;
};

// Kind 2: the couple of the marriage tie, the player's officer first.
class koushou_engumi_page final : public CKoushouReplyPage {
 public:
  enum Label : std::size_t { kCaption, kName1, kName2, kNote };
  using CKoushouReplyPage::CKoushouReplyPage;
  void SetOfficers(CBushou* first, CBushou* second);
  picture_widget* GetPortrait(std::size_t side) const { return portraits_[side]; }
  CAnimatedPictureWidget* GetPairing() const { return pairing_; }

 protected:
  std::span<const layout_rect> Frames() const override;
  std::span<const PageLabel> Labels() const override;
  void BuildParts() override;
  void RefreshPage() override;

 private:
  std::array<CBushou*, 2> officers_{};
  std::array<picture_widget*, 2> portraits_{};
  std::array<picture_widget*, 2> crests_{};
  CAnimatedPictureWidget* pairing_ = nullptr;
};

// Kinds 3, 7 and 8: one line naming the clan.
class CKoushouReplyLinePage : public CKoushouReplyPage {
 public:
  enum Label : std::size_t { kCaption, kNote };
  CKoushouReplyLinePage(widget* parent, CSeiryoku* computer, std::int32_t msgId);
  void SetClan(CSeiryoku* clan);

 protected:
  std::span<const layout_rect> Frames() const override;
  std::span<const PageLabel> Labels() const override;
  void RefreshPage() override;

 private:
  std::int32_t msgId_;
  CSeiryoku* clan_ = nullptr;
};

class koushou_teisen_page final : public CKoushouReplyLinePage {
 public:
  koushou_teisen_page(widget* parent, CSeiryoku* computer)
      : CKoushouReplyLinePage(parent, computer, 18075) {}
};
class koushou_shinjuu_page final : public CKoushouReplyLinePage {
 public:
  koushou_shinjuu_page(widget* parent, CSeiryoku* computer)
      : CKoushouReplyLinePage(parent, computer, 18300) {}
};
class koushou_juuzoku_page final : public CKoushouReplyLinePage {
 public:
  koushou_juuzoku_page(widget* parent, CSeiryoku* computer)
      : CKoushouReplyLinePage(parent, computer, 18571) {}
};

// Kinds 9 to 11: the coalition's target clan (left) and leading clan (right), each with its
// lord and a map button to his place.
class CHentouKanyuuWidget final : public CKoushouReplyPage {
 public:
  enum Label : std::size_t { kTargetCaption, kLeaderCaption, kTargetName, kLeaderName, kNote };
  CHentouKanyuuWidget(widget* parent, koushou_com_dlg* owner);
  void SetClans(CSeiryoku* leader, CSeiryoku* target);
  CSeiryoku* GetLeader() const { return leader_; }
  CSeiryoku* GetTarget() const { return target_; }
  image_button* GetMapButton(std::size_t side) const { return mapButtons_[side]; }

 protected:
  std::span<const layout_rect> Frames() const override;
  std::span<const PageLabel> Labels() const override;
  void BuildParts() override;
  void RefreshPage() override;

 private:
  void OnMapButton(std::size_t side);

  koushou_com_dlg* owner_;
  CSeiryoku* leader_ = nullptr;
  CSeiryoku* target_ = nullptr;
  std::array<image_button*, 2> mapButtons_{};
  std::array<picture_widget*, 2> portraits_{};
  std::array<picture_widget*, 2> crests_{};
};
