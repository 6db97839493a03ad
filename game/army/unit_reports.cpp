// Unit reports: posting, the per-step tick and the report view seam.
#include "game/army/unit_reports.h"

#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"

#include <utility>

namespace {

IButaiReportView* gButaiReportView = nullptr;

// The base flag that marks a target for the player's reports.
constexpr std::int32_t kKyotenMarkedBit = 26;
// The top action's counter above which a marked target is reported.
constexpr std::uint16_t kMarkedTargetCounter = 12;

bool IsPlayerDirectUnit(const CButai& unit) {
  const CGundan* corps = unit.GetGundan();
  return corps != nullptr && corps->IsPlayerLordCorps();
}

// The base a unit assaults or holds: a base target of an action of kind 6 or 7.
const CKyoten* TargetKyotenOf(const CButai& unit) {
  const CButaiAction& top = unit.Actions().Top();
  if (top.GetKind() != 6 && top.GetKind() != 7) return nullptr;
  return top.Target().GetKyotenRaw();
}

}  // namespace

IButaiReportView* GetButaiReportView() { return gButaiReportView; }

IButaiReportView* SetButaiReportView(IButaiReportView* view) {
  return std::exchange(gButaiReportView, view);
}

std::uint8_t CButai::PostReport(std::uint8_t kind, CBushou* speaker, const CEntityRef* subject,
                                bool showNow) {
  if (reportKind_ != kNoReport && IsOwnOfficer(reportSpeaker_) && kind >= reportKind_) {
    return reportKind_;
  }
  reportKind_ = kind;
  reportSpeaker_ = speaker;
  if (subject != nullptr && !subject->IsEmpty()) reportSubject_ = *subject;
  if (showNow) {
    reportCountdown_ = 0;
    TickReport();
  }
  return reportKind_;
}

void CButai::TickReport() {
  if (reportCountdown_ > 0) {
    --reportCountdown_;
    if (reportCountdown_ == kReportDropCountdown) {
      reportKind_ = kNoReport;
      reportSpeaker_ = nullptr;
    }
    if (reportCountdown_ > 0) return;
  }
  if (IsPlayerDirectUnit(*this)) {
    if (provisions_ < kLowProvisions && !HasFlags(kFlagFixed))
      PostReport(kReportLowProvisions, GetCommander(), nullptr, false);
    const CKyoten* target = TargetKyotenOf(*this);
    if (HasFlags(kFlagGroupHead) && target != nullptr && target->TestFlag(kKyotenMarkedBit) &&
        actions_.Top().GetCounter() > kMarkedTargetCounter) {
      PostReport(kReportNearMarkedTarget, GetCommander(), nullptr, false);
    }
  }
  IButaiReportView* view = GetButaiReportView();
  if (view != nullptr && view->IsShownOnMap(*this) && reportKind_ != kNoReport &&
      IsOwnOfficer(reportSpeaker_) && reportKind_ < kReportMessageIds.size()) {
    view->ShowReport(*this, reportKind_, kReportMessageIds[reportKind_], reportSpeaker_,
                     reportSubject_);
  }
  reportCountdown_ = kReportShownCountdown;
  reportSubject_.Release();
}
