// CStrategyDiplomacyRequestCmdCtrl (command 24, toolkit type 34): the reinforcement request.
// The player picks the clan to ask by its lord's residence on the map (step 0), then the base
// its troops are to reach (step 1), and sees on the confirmation page (step 2) the asked
// clan's friendship toward the player now and after the request's price; confirming hands
// the request to the relation code at once. There is no repeat.
//
// The candidates are the relation code's: ListReinforcementSupporters gives each clan its
// reason code (0: may be asked), ListReinforcementTargets each base (0: may be named); the
// picker explains a refused residence or base by its code while it is hovered.
#pragma once

#include <cstdint>
#include <vector>

#include "game/command/command_refusal.h"
#include "game/command/diplomacy/gaikou_requests.h"
#include "game/core/node_pool.h"
#include "game/screens/command/panels/diplomacy/clan_pick_wizard.h"
#include "game/screens/command/panels/diplomacy/lord_plate.h"

class CMapObject;
class CStrategyDiplomacyRequestCmdCtrl;

namespace diplomacy_request_panel {
inline constexpr std::int32_t kCommand = 24;
inline constexpr std::int32_t kTypeId = 34;
inline constexpr std::int32_t kNoHelpText = -1;
inline constexpr std::int32_t kBarIcon = 29146;
inline constexpr std::int32_t kCameraMode = 3;
// The top bar's command state at the clan step and at the destination step.
inline constexpr std::int32_t kClanStepTopBar = 2;
inline constexpr std::int32_t kDestinationStepTopBar = 1;
// Step 1 looks at the destinations from this zoom level.
inline constexpr std::int32_t kDestinationZoomLevel = 2;
// The refusals: no clan can be asked because none has a base to name, and any other.
inline constexpr std::int32_t kNoDestinationAnywhere = 15983;
inline constexpr std::int32_t kNobodyToAsk = 15982;
// The clan code "no base may be named".
inline constexpr std::int32_t kNoDestinationCode = 7;
// The speaker of a refusal when the player has no corps.
inline constexpr std::int32_t kFallbackSpeaker = 2328;
// The progress bar's captions: the asked clan's friendship, the destination's clan.
inline constexpr std::int32_t kFriendshipCaption = 17327;
inline constexpr std::int32_t kDestinationCaption = 17373;
// The guide texts: a candidate residence (its clan) or nothing under the cursor; the same for
// a destination (the base).
inline constexpr std::int32_t kClanGuidePicked = 18033;
inline constexpr std::int32_t kClanGuideNothing = 18026;
inline constexpr std::int32_t kBaseGuidePicked = 18047;
inline constexpr std::int32_t kBaseGuideNothing = 18035;
// The confirmation page's stock lines: the request complete, and not.
inline constexpr std::int32_t kCompleteLine = 4;
inline constexpr std::int32_t kIncompleteLine = 5;

// A reason code's guide text; withAskedClan: the asked clan is its argument.
struct ReasonGuide {
  std::int32_t code;
  std::int32_t msgId;
  bool withAskedClan = false;
};
inline constexpr ReasonGuide kClanReasons[] = {
    {1, 18027}, {2, 18034}, {3, 18030}, {4, 18029},  {5, 18032},
    {6, 18028}, {7, 18031}, {9, 18298}, {10, 18538},
};
inline constexpr ReasonGuide kBaseReasons[] = {
    {1, 18038, true}, {2, 18036},  {3, 18037},  {5, 18039, true},  {6, 18040},        {7, 18041},
    {8, 18042},       {9, 18043},  {10, 18044}, {11, 18045, true}, {12, 18046, true}, {13, 18048},
    {14, 18299},      {15, 18539}, {16, 18540}, {17, 18541},
};
}  // namespace diplomacy_request_panel

// The map picker of both steps: pick mode 0 the residences of the clans that may be asked,
// 1 the destinations.
class CDiplomacyRequestMapPicker final : public CClanPickMapPicker {
 public:
  explicit CDiplomacyRequestMapPicker(CStrategyDiplomacyRequestCmdCtrl* panel);

  // Every frame while picking: the candidates marked, the hovered object tested and
  // explained.
  void Refresh() override;

 protected:
  void Take(CMapObject* object) override;

 private:
  CStrategyDiplomacyRequestCmdCtrl* panel_;
};

class CStrategyDiplomacyRequestCmdCtrl final : public CStrategyClanPickWizardCmdCtrl {
 public:
  // The relation code's reason code of a clan or a base (0: a candidate).
  template <class T>
  struct Entry {
    T* record;
    std::int32_t code;
  };

  explicit CStrategyDiplomacyRequestCmdCtrl(widget* parent);

  int32_t GetTypeId() const override { return diplomacy_request_panel::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == diplomacy_request_panel::kTypeId || CStrategyBaseWizardCmdCtrl::IsKindOf(id);
  }
  void Initialize() override;
  void OnActivate() override;
  void OnDeactivate() override;
  std::int32_t GetCameraMode() override { return diplomacy_request_panel::kCameraMode; }

  // ---- the steps' results
  // Step 0: the clan whose lord stands at the object. On the confirmation step the
  // destination stays only when the same clan is picked again.
  void SetAskedClan(CMapObject* object);
  // Step 1: the destination base.
  void SetDestination(CMapObject* object);
  // The steps' candidates and the relation code's entries.
  const GameList<CMapObject*>& GetCandidateResidences() const { return residences_; }
  const GameList<CMapObject*>& GetDestinations() const { return destinations_; }
  const std::vector<Entry<CSeiryoku>>& GetClanEntries() const { return clanEntries_; }
  const std::vector<Entry<CKyoten>>& GetBaseEntries() const { return baseEntries_; }
  const DiplomacyRequest& GetRequest() const { return request_; }
  bool IsZoomPushed() const { return zoomPushed_; }

 protected:
  void OpenTargetStep() override;
  // The destination step (the plan's second step).
  void OpenOfficerStep() override;
  void OpenConfirmPage() override;
  void Execute() override;
  void ClearRequest() override;
  CommandRefusal CheckAvailable() override;

 private:
  // The clans that may be asked and their lords' residences, afresh.
  void RefreshCandidates();
  // The bases the asked clan's troops may be sent to, afresh.
  void CollectDestinations();
  // A camera state pushed by the destination step goes back (unless option 32).
  void PopZoom();
  void ShowFriendshipCaption();

  DiplomacyRequest request_;
  CSeiryoku* previousClan_ = nullptr;
  GameList<CMapObject*> residences_;
  std::vector<Entry<CSeiryoku>> clanEntries_;
  GameList<CMapObject*> destinations_;
  std::vector<Entry<CKyoten>> baseEntries_;
  GameList<CSeiryoku*> targets_;
  bool zoomPushed_ = false;
  bool noDestinationSeen_ = false;
};

// The confirmation page: the asked clan's lord (face, crest and name) and the friendship now
// and after the request, with the advisor's stock line.
class CDiplomacyRequestConfirmPage final : public CStrategyPanelConfirmPage {
 public:
  enum Value : std::size_t { kFriendshipNow, kFriendshipAfter };

  CDiplomacyRequestConfirmPage(widget* parent, CStrategyDiplomacyRequestCmdCtrl* panel);

  int32_t GetTypeId() const override { return diplomacy_request_panel::kTypeId; }
  void Fill() override;
  const CLordPlate& Lord() const { return lord_; }

 protected:
  void BuildOwnWidgets() override;

 private:
  CStrategyDiplomacyRequestCmdCtrl* panel_;
  CLordPlate lord_;
};
