// CStrategyChikujouCmdCtrl (command 13, toolkit type 235): the castle-building panel. The
// player's corps founds a castle on a free site of the road network, or expands the building
// of its clan that stands there, in three steps:
//
//   step 0  the site is picked on the map (CChikujouMapPicker draws the castle-site markers:
//           refused nodes in style 0, buildable sites in style 1, the hovered buildable one
//           highlighted, and explains a refused site by its reason as guide text);
//   step 1  the builders are chosen (by politics, highest first);
//   step 2  the confirmation page shows the labor, the gold and the term, with the advice of
//           the corps' best officer;
//   3       done (-1 after quitting).
//
// The order is the built IssueChikujouOrder's; "execute and continue" stays open for another
// castle while the command remains available.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "game/command/domestic/chikujou_command.h"
#include "game/command/domestic/chikujou_order.h"
#include "game/screens/command/panels/panel_wizard.h"
#include "game/screens/command/wizard/strategy_wizard_page.h"
#include "game/screens/command/wizard/wizard_map_input.h"

class CMapObjectMarker;
class CStrategyChikujouCmdCtrl;

namespace chikujou_panel {
inline constexpr std::int32_t kCommand = 13;
inline constexpr std::int32_t kTypeId = 235;
// The progress bar: its icon and fields (labor and gold needed, the clan's labor and gold).
inline constexpr std::int32_t kBarIcon = 29137;
inline constexpr std::uint32_t kBarFieldMask = 15;
// The top bar's command state while the command is open.
inline constexpr std::int32_t kTopBarState = 5;
// The guide texts: nothing under the cursor, a buildable site, the officer step.
inline constexpr std::int32_t kGuideNothing = 19227;
inline constexpr std::int32_t kGuideBuildable = 19228;
inline constexpr std::int32_t kGuideOfficers = 19229;
// The caption of the chosen builder (his politics).
inline constexpr std::int32_t kOfficerCaptionMsg = 17323;
// The officer list layout (Main: officer, POL, overseer, term; Sub; traits).
inline constexpr std::int32_t kOfficerListLayout = 12;
inline constexpr std::int32_t kMaxBuilders = 10;
// Sites are picked below this zoom level.
inline constexpr std::int32_t kPickZoomLimit = 5;
// The advice: the renderer knows nothing of the site; an expert fortifier (trait 26); the
// term up to 60 days, up to 90, beyond.
inline constexpr std::int32_t kAdviceUnknownSite = 15889;
inline constexpr std::int32_t kExpertFortifierTrait = 26;
inline constexpr std::int32_t kAdviceExpert = 15867;
inline constexpr std::int32_t kAdviceShort = 15864;
inline constexpr std::int32_t kAdviceMiddle = 15865;
inline constexpr std::int32_t kAdviceLong = 15866;
inline constexpr std::int32_t kShortDays = 60;
inline constexpr std::int32_t kMiddleDays = 90;
inline constexpr const char* kExpandWord = "Expand";
inline constexpr const char* kConstructWord = "Construct";
}  // namespace chikujou_panel

// The marker of a castle site: refused (style 0), buildable (style 1), the hovered buildable
// site highlighted.
enum class ChikujouSiteMarker : std::uint8_t { kRefused, kBuildable, kHovered };

// Adds the frame's castle-site markers: every refused node, then every buildable site (the
// hovered one highlighted). The count of markers added.
std::int32_t DrawChikujouSiteMarkers(CMapObjectMarker& marker,
                                     std::span<const CMapGraphElement* const> refused,
                                     const GameList<CMapGraphElement*>& buildable,
                                     const CMapGraphElement* hovered);

// The advice message of the confirmation (-1 none): for the first builder and the term.
std::int32_t ChikujouAdviceMsg(const CBushou* leader, const CMapGraphElement* site,
                               std::int32_t days);

class CChikujouMapPicker final : public CStrategyWizardMapInput {
 public:
  explicit CChikujouMapPicker(CStrategyChikujouCmdCtrl* panel);

  void OnLButtonUp(const input_event& event) override;
  void Refresh() override;

 private:
  CStrategyChikujouCmdCtrl* panel_;
};

// The confirmation page: the labor, the gold and the term, with the advice.
class CChikujouConfirmPage final : public CStrategyPanelConfirmPage {
 public:
  // The value labels.
  enum Value : std::size_t { kWorkersNow, kWorkersAfter, kGoldNow, kGoldAfter, kTerm };

  CChikujouConfirmPage(widget* parent, CStrategyChikujouCmdCtrl* panel);

  void Fill() override;

 private:
  CStrategyChikujouCmdCtrl* panel_;
};

class CStrategyChikujouCmdCtrl final : public CStrategyPanelWizardCmdCtrl {
 public:
  explicit CStrategyChikujouCmdCtrl(widget* parent);

  int32_t GetTypeId() const override { return chikujou_panel::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == chikujou_panel::kTypeId || CStrategyBaseWizardCmdCtrl::IsKindOf(id);
  }
  void Initialize() override;

  bool CanActivate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  std::int32_t GetCameraMode() override { return 0; }

  // A site picked on the map: the building standing there comes with it; a new site (or any
  // site off the confirmation step) clears the builders chosen.
  void ChooseSite(CMapGraphElement* site);
  void SetOfficers(const GameList<CBushou*>& officers) override;

  const CChikujouRequest& GetRequest() const { return request_; }
  const ChikujouSiteLists& GetSiteLists() const { return lists_; }
  const std::vector<const CMapGraphElement*>& GetRefusedSites() const { return refused_; }
  // The candidate lists and the refused nodes, collected once per activation.
  void CollectSitesOnce();
  std::int32_t GetWorkerCount() const;
  std::int32_t GetCost() const;
  std::int32_t GetTermDays() const;

 protected:
  bool OnWizardFrame() override;
  void OpenTargetStep() override;
  void OpenOfficerStep() override;
  void OpenConfirmPage() override;
  const GameList<CBushou*>& RequestOfficers() const override { return request_.officers; }
  void Execute() override;
  CommandRefusal PrepareNext() override;
  void RefreshBarForNext() override;
  void ClearRequest() override;

 private:
  CChikujouRequest request_;
  CMapGraphElement* confirmedSite_ = nullptr;
  bool sitesCollected_ = false;
  ChikujouSiteLists lists_;
  std::vector<const CMapGraphElement*> refused_;
};
