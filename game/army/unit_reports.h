// Unit reports: what an army unit's officers say over the unit on the strategy map. Each
// unit holds one pending report; a more urgent (smaller) kind replaces a less urgent one
// and a countdown spaces the reports out (CButai::PostReport and CButai::TickReport).
//
// The speech bubble and the voice line are shown through the report view seam; without
// one installed no unit is on screen and nothing is shown.
#pragma once

#include "game/world/entity_ref.h"

#include <array>
#include <cstdint>

class CBushou;
class CButai;

// Report kinds the unit posts itself.
inline constexpr std::uint8_t kReportLowProvisions = 20;
inline constexpr std::uint8_t kReportNearMarkedTarget = 7;
// Provisions below this make a player's unit report.
inline constexpr std::uint8_t kLowProvisions = 30;
// The countdown after a report is shown, and the value below which it is dropped.
inline constexpr std::uint8_t kReportShownCountdown = 120;
inline constexpr std::uint8_t kReportDropCountdown = 36;

// The message id of each report kind 0..24.
inline constexpr std::array<std::int32_t, 25> kReportMessageIds = {
    16596, 16747, 16661, 16662, 16618, 16616, 16617, 16671, 16597, 16599, 16601, 16673, 16605,
    16607, 16672, 16740, 16663, 16664, 16665, 16666, 16670, 16595, 16643, 16658, 16659};

class IButaiReportView {
 public:
  virtual ~IButaiReportView() = default;
  // The unit's display object exists, is visible and not hidden.
  virtual bool IsShownOnMap(const CButai& unit) = 0;
  // Shows the report text of the kind (message id) for the speaker over the unit, with
  // the voice line where the kind has one.
  virtual void ShowReport(const CButai& unit, std::uint8_t kind, std::int32_t messageId,
                          CBushou* speaker, const CEntityRef& subject) = 0;
};

IButaiReportView* GetButaiReportView();
// Installs a view (null removes it); returns the previous one.
IButaiReportView* SetButaiReportView(IButaiReportView* view);
