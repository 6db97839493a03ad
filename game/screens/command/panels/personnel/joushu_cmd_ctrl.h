// CStrategyJoushuCmdCtrl (command 37, toolkit type 312): the castellan appointment. Step 0
// picks a base of the player's clan on the map, step 1 the officer who is to hold it (the
// officers standing there first), step 2 confirms on a sheet that shows the present castellan
// and the new one side by side (or the new one alone); IssueJoushuAppointment installs him,
// sending an officer from elsewhere on his way under a kind-6 order.
#pragma once

#include <cstdint>
#include <vector>

#include "game/command/personnel/joushu_command.h"
#include "game/screens/command/panels/base_pick_handler.h"
#include "game/screens/command/panels/personnel_wizard.h"

class CKyoten;
class CStrategyJoushuCmdCtrl;

namespace joushu_panel {
inline constexpr std::int32_t kCommand = 37;
inline constexpr std::int32_t kTypeId = 312;
inline constexpr std::int32_t kHelpText = 312;
inline constexpr std::int32_t kListPageType = 310;
inline constexpr std::int32_t kSheetType = 311;
inline constexpr std::int32_t kBaseStep = 0;
inline constexpr std::int32_t kOfficerStep = 1;
inline constexpr std::int32_t kConfirmStep = 2;
inline constexpr std::int32_t kExitStep = 3;
inline constexpr std::int32_t kBarIcon = 29193;
inline constexpr std::int32_t kBarPageCount = 3;
inline constexpr std::int32_t kTopBarState = 9;
inline constexpr std::int32_t kListLayout = 1;
// Guide texts: no base under the pointer, a pickable base, the officer list.
inline constexpr std::int32_t kGuideNoBase = 18626;
inline constexpr std::int32_t kGuideBase = 18823;
inline constexpr std::int32_t kGuideList = 18629;
// The bar's caption of the chosen officer: his loyalty.
inline constexpr std::int32_t kLoyaltyCaption = 17353;
// The confirmation's button state with execute-and-continue.
inline constexpr std::int32_t kConfirmButtons = 7;
inline constexpr std::int32_t kConfirmAndContinueButtons = 8;

// The sheet's three officer groups: left (the present castellan), right (the new one beside
// him) and middle (the new one alone).
enum SheetGroup : std::size_t { kLeftGroup = 0, kRightGroup = 1, kMiddleGroup = 2 };
inline constexpr std::size_t kGroupCount = 3;
// Per group: labels (name), pictures (face, crest, loyalty mark), rows (loyalty).
inline constexpr std::size_t kNameLabel = 1;  // after the "Lord" caption
inline constexpr std::size_t kPicturesPerGroup = 3;
}  // namespace joushu_panel

// Step 0's base pick.
class CJoushuMapPickHandler final : public CBasePickHandler {
 public:
  explicit CJoushuMapPickHandler(CStrategyJoushuCmdCtrl* panel);

 protected:
  bool Offer(CKyoten* under) override;
  void Pick(CKyoten* base, std::int32_t x, std::int32_t y) override;

 private:
  CStrategyJoushuCmdCtrl* panel_;
};

// The confirmation sheet: the present castellan (left) beside the new one (right) with the
// arrow between them, or the new one alone in the middle; each with his loyalty.
class CJoushuConfirmPage final : public CPersonnelSheet {
 public:
  CJoushuConfirmPage(widget* parent, CStrategyJoushuCmdCtrl* owner);

  void Initialize() override;
  bool IsRequestComplete() const override;
  void RefreshInfo() override;
  bool IsArrowShown() const;

 private:
  void ShowGroup(std::size_t group, const CBushou* officer);

  CStrategyJoushuCmdCtrl* panel_;
  CAnimatedPictureWidget* arrow_ = nullptr;
};

class CStrategyJoushuCmdCtrl final : public CPersonnelWizardCmdCtrl {
 public:
  explicit CStrategyJoushuCmdCtrl(widget* parent);

  void Initialize() override;
  void OnActivate() override;
  void OnDeactivate() override;
  std::int32_t GetButtonState() override;
  std::int32_t GetConfirmStep() override { return joushu_panel::kConfirmStep; }
  std::int32_t GetExitStep() override { return joushu_panel::kExitStep; }
  void OpenStepPage(std::int32_t step) override;
  // On the officer step: the questions about the chosen officer (ConfirmJoushuBushou).
  void OnNext() override;
  void OnExecute() override;
  void OnExecuteAndContinue() override;
  bool IsMapCandidate(const CEntityRef& entity, bool report) override;

  // IsJoushuBasePickable; with show the refusal becomes the guide text.
  bool IsPickableBase(const CKyoten* base, bool show);
  // The map pick's choice: a new base drops the officer chosen for the old one.
  void ChooseBase(CKyoten* base);
  void ShowGuide(std::int32_t msgId, const CKyoten* base = nullptr);

  const JoushuRequest& Request() const { return request_; }
  CKyoten* GetBase() const { return request_.base; }
  bool HasOneOfficer() const { return request_.officers.size() == 1; }
  // The bases the pick lights (IsJoushuBasePickable without text).
  const std::vector<CKyoten*>& Candidates() const { return candidates_; }
  // The officer list of step 1 in its order: the candidates without the base's castellan,
  // those standing at the base first, then by base index, total ability and id.
  std::vector<CBushou*> CollectListedOfficers() const;
  CJoushuMapPickHandler* Picker() const { return picker_; }

 protected:
  CommandRefusal CheckAvailable() override;
  void ClearRequest() override { request_.Reset(); }

 private:
  void Execute();

  JoushuRequest request_;
  CKyoten* previousBase_ = nullptr;
  std::vector<CKyoten*> candidates_;
  CJoushuMapPickHandler* picker_ = nullptr;
  std::int32_t shownStep_ = -1;
};
