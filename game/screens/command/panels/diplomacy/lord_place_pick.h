// CLordPlaceMapPick: the map step of the diplomacy commands that send something to another
// clan's lord (a gift, a title). Every frame the bases the command accepts are marked, the
// hovered base is explained by the command's guide line and the cursor shows whether it may
// be picked; a click takes it (61) or is refused (41). The command answers through
// ILordPlaceCommand.
#pragma once

#include <cstdint>
#include <string>

#include "game/screens/command/wizard/wizard_map_input.h"

struct PickGuide;

class CMapObject;

class ILordPlaceCommand {
 public:
  // The command's code of the base as a target: 0 accepted.
  virtual std::int32_t CheckTarget(const CMapObject* object) const = 0;
  // The guide line of the hovered object (null: nothing under the cursor) and its code.
  virtual std::string GuideOf(std::int32_t code, const CMapObject* object) const = 0;
  virtual void OnTargetPicked(CMapObject* object) = 0;

 protected:
  ~ILordPlaceCommand() = default;
};

class CLordPlaceMapPick final : public CStrategyWizardMapInput {
 public:
  CLordPlaceMapPick(CStrategyBaseWizardCmdCtrl* panel, ILordPlaceCommand* command);

  void OnLButtonUp(const input_event& event) override;
  void Refresh() override;

 private:
  CStrategyBaseWizardCmdCtrl* panel_;
  ILordPlaceCommand* command_;
  CMapObject* hovered_ = nullptr;
};

// Picks are ignored at this zoom level (the click's sound still plays).
inline constexpr std::int32_t kLordPlaceNoPickZoomLevel = 5;
bool IsLordPlacePickIgnored();

// The text of a pick test's guide (empty for none).
const char* PickGuideText(const PickGuide& guide);
