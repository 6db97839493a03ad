// The command executions the planners of the strategy turn act through. The program uses
// the commands' own executions; a test installs recording ones for the time of a scope to
// see the exact sequence of commands a planner issues.
#pragma once

#include <cstdint>

class CBushou;
class CGundan;
class CMeireiKaidou;
struct ChousaArgs;
struct KaidouExtraRoads;
struct KenchikuRequest;
struct MeireiRequest;
struct SetsueiRequest;

struct AiPlanExecutors {
  // The construction command's execution (IssueConstructionOrder; the planners' layer calls
  // it ExecKenchiku). The planners pass report = false: no speech for a computer run.
  void (*construction)(const KenchikuRequest& request, bool report) = nullptr;

  // Stratagems. Secret talks start or end (SetAiMitsudan; ExecMitsudan in the planners'
  // layer); a stratagem of kind 1..3 is made (AiExecuteCollusion; ExecNaitsuu). Both are the
  // computer's own forms, which speak no message.
  void (*mitsudan)(CGundan* corps, CBushou* target, CBushou* agent, bool start) = nullptr;
  bool (*collusion)(CGundan* corps, CBushou* target, std::int32_t kind) = nullptr;

  // The scouting command's execution without the player's report (IssueTeisatsuOrder; the
  // planners' layer calls it CreateTeisatsuOrder): one order of kind 3 for the target.
  void (*scouting)(const ChousaArgs& request) = nullptr;

  // Roads. A new kind-9 order (IssueRoadOrder; the planners' layer calls it
  // CreateKaidouOrder), which the planner issues with fromPanel 0; and the extension of a
  // running road order, which charges the gold and appends the roads (CMeireiKaidou::AddRoads;
  // CKaidouOrder::AddRoad in the planners' layer).
  void (*road)(const MeireiRequest& request, std::int32_t fromPanel) = nullptr;
  void (*roadAppend)(CMeireiKaidou& order, const KaidouExtraRoads& roads) = nullptr;
  // The fortify command's execution (IssueSetsueiOrder; the planners' layer calls it
  // CreateSetsueiOrder): one order of kind 0 for the request's officer and key point. The camp
  // planner passes report = false.
  void (*camp)(const SetsueiRequest& request, bool report) = nullptr;
};

// The executions in force: the commands' own unless a ScopedAiPlanExecutors is alive.
const AiPlanExecutors& GetAiPlanExecutors();

// Installs other executions for its lifetime (tests); a null entry keeps the command's own.
class ScopedAiPlanExecutors {
 public:
  explicit ScopedAiPlanExecutors(const AiPlanExecutors& executors);
  ~ScopedAiPlanExecutors();
  ScopedAiPlanExecutors(const ScopedAiPlanExecutors&) = delete;
  ScopedAiPlanExecutors& operator=(const ScopedAiPlanExecutors&) = delete;

 private:
  AiPlanExecutors previous_;
};
