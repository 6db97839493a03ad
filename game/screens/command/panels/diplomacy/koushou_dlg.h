// CStrategyKoushouDlg: the negotiation command's dialog (its step 1), a 788 x 430 page over
// the game view with the player's lord and the target's lord, the target's friendship toward
// the player, one button per negotiation kind the command offers (Alliance, Marriage,
// Dissolve, Vassal, Submit) with its friendship price, and below them the chosen kind's detail
// widget. Its working state is the rules' KoushouDialog record: every choice goes through the
// rules' selectors, and the panel's execute buttons follow CanExecuteKoushouDialog.
#pragma once

#include <array>
#include <cstdint>

#include "game/command/diplomacy/koushou_dialog.h"
#include "game/screens/command/panels/diplomacy/koushou_widgets.h"
#include "game/screens/command/wizard/strategy_wizard_page.h"

class CBushou;
class CKoushouDoumeiInfoWidget;
class CKoushouEngumiInfoWidget;
class CKoushouJuuzokuInfoWidget;
class CMapObject;
class CSeiryoku;
class CStrategyKoushouCmdCtrl;
class CStrategyKoushouDlg;
class framed_text_widget;
class group_button;
class image_button;
class picture_widget;

namespace koushou_dialog {
inline constexpr std::int32_t kWidth = 788;
inline constexpr std::int32_t kHeight = 430;
inline constexpr std::int32_t kLift = 10;
inline constexpr std::int32_t kKindCount = 14;
// The dialog's rest guide text, and the marriage list's.
inline constexpr std::int32_t kGuideDialog = 18161;
inline constexpr std::int32_t kGuideCandidates = 18213;
// The term widget's descriptions: no term yet, the chosen term's months, a term the
// friendship does not pay for.
inline constexpr std::int32_t kTermNone = 18166;
inline constexpr std::int32_t kTermChosen = 18164;
inline constexpr std::int32_t kTermTooDear = 18165;
// The marriage candidates' officer list (main, sub and the three trait tabs).
inline constexpr std::int32_t kCandidateListLayout = 7;
}  // namespace koushou_dialog

// The detail widgets' common frame: 732 x 223 at the dialog's detail place.
class CKoushouDetailWidget : public widget {
 public:
  explicit CKoushouDetailWidget(CStrategyKoushouDlg* dialog);
  int32_t GetTypeId() const override { return koushou_widgets::kTypeId; }
  void Initialize() override;
  virtual void RefreshInfo() {}

 protected:
  CStrategyKoushouDlg* Dialog() const { return dialog_; }

 private:
  CStrategyKoushouDlg* dialog_;
};

// The alliance's term: three choice buttons (6, 12, 24 months), each enabled while the
// target's friendship pays its price.
class CKoushouKikanWidget final : public CKoushouDetailWidget {
 public:
  using CKoushouDetailWidget::CKoushouDetailWidget;
  void Initialize() override;
  void RefreshInfo() override;
  CKoushouChoiceButton* GetTermButton(std::int32_t term) const;
  const char* Description() const;

 private:
  void OnTermClick(std::int32_t term);
  void OnTermEnter(std::int32_t term);

  std::array<CKoushouChoiceButton*, koushou::kTermCount> terms_{};
  framed_text_widget* description_ = nullptr;
};

// The marriage: each side's partner, picked on an officer list of that clan's candidates, with
// face, crest and name, the pairing mark and the compatibility line.
class CKoushouEngumiWidget final : public CKoushouDetailWidget {
 public:
  using CKoushouDetailWidget::CKoushouDetailWidget;
  void Initialize() override;
  void RefreshInfo() override;
  image_button* GetChooseButton(std::int32_t side) const;
  const char* Compatibility() const;
  bool IsPairingMarkShown() const;

 private:
  std::array<image_button*, 2> choose_{};
  std::array<picture_widget*, 2> faces_{};
  std::array<picture_widget*, 2> crests_{};
  std::array<framed_text_widget*, 2> names_{};
  picture_widget* pairing_ = nullptr;
  framed_text_widget* compatibility_ = nullptr;
};

// Vassal and submit: the description naming the target's lord.
class CKoushouLineWidget final : public CKoushouDetailWidget {
 public:
  CKoushouLineWidget(CStrategyKoushouDlg* dialog, std::int32_t msgId);
  void Initialize() override;
  void RefreshInfo() override;
  const char* Description() const;

 private:
  std::int32_t msgId_;
  framed_text_widget* description_ = nullptr;
};
using CKoushouVassalWidget = CKoushouLineWidget;
using CKoushouSubmitWidget = CKoushouLineWidget;

class CStrategyKoushouDlg final : public CStrategyWizardPage {
 public:
  enum Label : std::size_t {
    kFriendship,
    kFriendshipAfter,
    kProposerName,
    kTargetName,
    kCaption,
    kDays,
    kLabelCount
  };
  enum Picture : std::size_t {
    kProposerCrest,
    kTargetCrest,
    kProposerFace,
    kTargetFace,
    kPriceIcon,
    kPictureCount
  };
  enum class Detail : std::size_t {
    kTerm,
    kMarriage,
    kVassal,
    kSubmit,
    kAllianceInfo,
    kMarriageInfo,
    kVassalInfo,
    kNone
  };

  CStrategyKoushouDlg(widget* parent, CStrategyKoushouCmdCtrl* panel);
  ~CStrategyKoushouDlg() override;

  int32_t GetTypeId() const override { return koushou_widgets::kTypeId; }
  // The rules' dialog for the proposer and the picked object (days, highest term).
  void SetTargets(CMapObject* target, CSeiryoku* proposer);
  void Initialize() override;
  // Values, portraits, then the chosen kind's detail widget.
  void RefreshAll();

  // The player's choices, as the buttons make them; false when refused.
  bool SelectKind(std::int32_t kind);
  bool SelectTerm(std::int32_t term);
  void SetPartner(std::int32_t side, CBushou* officer);
  std::int32_t GetSelectedCost() const { return ::GetSelectedCost(state_); }
  bool CanExecute() const { return CanExecuteKoushouDialog(state_); }

  // The marriage list of a side: the dialog hides while it is open.
  void OpenCandidateList(std::int32_t side);
  std::int32_t GetListSide() const { return listSide_; }
  // The list page's pick (null: closed without one); the dialog shows again.
  void OnCandidateListClosed(CBushou* picked);

  const KoushouDialog& State() const { return state_; }
  CStrategyKoushouCmdCtrl* Panel() const { return panel_; }
  CKoushouChoiceButton* GetKindButton(std::int32_t kind) const;
  CKoushouDetailWidget* GetDetail(Detail detail) const;
  CKoushouTieInfoWidget* GetTieInfo(Detail detail) const;
  // The detail widget shown, kNone for none.
  Detail ShownDetail() const;
  const char* LabelText(Label label) const;
  const picture_widget* GetPicture(Picture picture) const;

 private:
  void BuildKindButtons();
  void RefreshValues();
  void RefreshPortraits();
  void RefreshDetail();
  void OnKindEnter(std::int32_t kind);

  CStrategyKoushouCmdCtrl* panel_;
  KoushouDialog state_;
  CMapObject* targetObject_ = nullptr;
  std::array<framed_text_widget*, kLabelCount> labels_{};
  std::array<picture_widget*, kPictureCount> pictures_{};
  std::array<CKoushouChoiceButton*, koushou_dialog::kKindCount> kinds_{};
  group_button* kindGroup_ = nullptr;
  CKoushouKikanWidget* term_ = nullptr;
  CKoushouEngumiWidget* marriage_ = nullptr;
  CKoushouLineWidget* vassal_ = nullptr;
  CKoushouLineWidget* submit_ = nullptr;
  CKoushouDoumeiInfoWidget* allianceInfo_ = nullptr;
  CKoushouEngumiInfoWidget* marriageInfo_ = nullptr;
  CKoushouJuuzokuInfoWidget* vassalInfo_ = nullptr;
  std::int32_t listSide_ = -1;
};
