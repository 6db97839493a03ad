// gaikou_hentou_dlg: the court's reply to the player about a post or a title. Kind 0 answers
// the player's own petition for a post, kind 1 his recommendation of another clan's lord (the
// player pays the donation either way), kind 2 offers the player's lord a shogunate title. The
// player's lord stands on the left, the messenger on the right, the kind's page below; accept
// (1) or decline (0) are the only ways out. The caller grants the post and takes the donation.
#pragma once

#include <array>
#include <cstdint>

#include "game/ui/dialogs/dialog_base.h"

class CAnimatedPictureWidget;
class CBushou;
class CCommandOptionWidget;
class CSeiryoku;
class CTokusei;
class framed_text_widget;
class gaikou_hentou_dlg;
class part_widget;
class picture_widget;

namespace gaikou_hentou {
inline constexpr std::int32_t kWidth = 768;
inline constexpr std::int32_t kHeight = 564;
inline constexpr std::int32_t kPageWidth = 732;
inline constexpr std::int32_t kPageHeight = 208;
inline constexpr std::int32_t kPageX = 28;
inline constexpr std::int32_t kPageY = 278;
// The headings; byte 0xAA is the letter the game's texts write in these words.
inline constexpr const char* kPostHeading = "Petitioned Post";
inline constexpr const char* kTitleHeading = "Assign Sh\xaagunate Title";
}  // namespace gaikou_hentou

// The gold row of kinds 0 and 1: the lord the post goes to, the corps' gold before and after
// the donation and the donation's line; kind 1 also shows the recommended clan's attitude
// toward the player before and after.
class gaikou_hentou_gold_page final : public widget {
 public:
  enum Label : std::size_t { kLordCaption, kLordName, kGoldCaption, kGold, kGoldAfter, kCost };
  gaikou_hentou_gold_page(widget* parent, gaikou_hentou_dlg* dialog, std::int32_t kind);

  int32_t GetTypeId() const override { return 193; }
  bool IsKindOf(int32_t id) const override { return id == 193 || widget::IsKindOf(id); }
  void Initialize() override;
  void RefreshPage();

  framed_text_widget* GetLabel(Label l) const { return labels_[l]; }
  picture_widget* GetAttitude(std::size_t i) const { return attitudes_[i]; }

 private:
  gaikou_hentou_dlg* dialog_;
  std::int32_t kind_;
  std::array<framed_text_widget*, 6> labels_{};
  picture_widget* crest_ = nullptr;
  std::array<picture_widget*, 2> attitudes_{};
};

// Kind 2: the title with its picture.
class gaikou_hentou_ninmei_page final : public widget {
 public:
  gaikou_hentou_ninmei_page(widget* parent, gaikou_hentou_dlg* dialog);

  int32_t GetTypeId() const override { return 195; }
  bool IsKindOf(int32_t id) const override { return id == 195 || widget::IsKindOf(id); }
  void Initialize() override;
  void RefreshPage();

  framed_text_widget* GetTitleName() const { return name_; }
  picture_widget* GetTitlePicture() const { return picture_; }

 private:
  gaikou_hentou_dlg* dialog_;
  framed_text_widget* name_ = nullptr;
  picture_widget* picture_ = nullptr;
};

class gaikou_hentou_dlg final : public dialog_base {
 public:
  enum Button : std::size_t { kAccept, kDecline, kButtonCount };
  enum Label : std::size_t { kLeftName, kRightName, kMainText, kHeading, kPostName, kLabelCount };
  enum Picture : std::size_t {
    kLeftCrest,
    kRightCrest,
    kLeftFace,
    kRightFace,
    kSeparator,
    kPictureCount
  };

  gaikou_hentou_dlg();

  int32_t GetTypeId() const override { return 193; }
  bool IsKindOf(int32_t id) const override { return id == 193 || dialog_base::IsKindOf(id); }
  // Keeps the question; the player's clan is read here.
  void Setup(std::int32_t kind, CSeiryoku* subject, CBushou* messenger, const CTokusei* post,
             bool noButtons);
  void Initialize() override;
  int32_t DoModal() override;
  // Never cancelled.
  void OnRButtonUp(const input_event&) override {}

  std::int32_t GetKind() const { return kind_; }
  CSeiryoku* GetPlayerClan() const { return player_; }
  CSeiryoku* GetSubjectClan() const { return subject_; }
  const CTokusei* GetPost() const { return post_; }
  CCommandOptionWidget* GetButton(Button b) const { return buttons_[b]; }
  framed_text_widget* GetLabel(Label l) const { return labels_[l]; }
  picture_widget* GetPicture(Picture p) const { return pictures_[p]; }
  // The page of kind 0..2; null for another kind.
  widget* GetPage(std::int32_t kind) const;
  gaikou_hentou_gold_page* GetGoldPage(std::int32_t kind) const;
  gaikou_hentou_ninmei_page* GetTitlePage() const { return title_; }

 private:
  void BuildButtons();
  void PlaceButtons();
  void RefreshInfo();
  void RefreshPortraits();
  void ShowKindPage();
  void OnAnswer(std::int32_t answer);

  std::int32_t kind_ = -1;
  CBushou* messenger_ = nullptr;
  CSeiryoku* player_ = nullptr;
  CSeiryoku* subject_ = nullptr;
  const CTokusei* post_ = nullptr;
  bool noButtons_ = false;
  widget* main_ = nullptr;
  widget* buttonBar_ = nullptr;
  std::array<CCommandOptionWidget*, kButtonCount> buttons_{};
  std::array<framed_text_widget*, kLabelCount> labels_{};
  std::array<picture_widget*, kPictureCount> pictures_{};
  std::array<gaikou_hentou_gold_page*, 2> goldPages_{};
  gaikou_hentou_ninmei_page* title_ = nullptr;
};

// The court's reply of the mode about the post, brought by the messenger: 1 accepts.
std::int32_t RunGaikouHentouDlg(std::int32_t mode, CSeiryoku* subject, CBushou* messenger,
                                const CTokusei* post);
