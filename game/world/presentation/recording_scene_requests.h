// The headless answer of the scene requests: a recorder.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "game/world/presentation/scene_requests.h"

// The headless scene requests: records every request in order. Its section is the one of
// a manager without scenes: an empty stack and no requests (two int32 zeros); reading
// accepts only that.
class CRecordingSceneRequests final : public ISimSceneRequests {
 public:
  enum class Kind { Push, Pop, Change, EndCommandPhase };
  struct Request {
    Kind kind;
    std::int32_t type;  // -1 for a pop and the end of the command phase
    std::vector<std::uint8_t> arguments;
  };

  void PushScene(std::int32_t type, std::span<const std::uint8_t> arguments) override {
    requests.push_back({Kind::Push, type, {arguments.begin(), arguments.end()}});
  }
  void PopScene() override { requests.push_back({Kind::Pop, -1, {}}); }
  void ChangeScene(std::int32_t type, std::span<const std::uint8_t> arguments) override {
    requests.push_back({Kind::Change, type, {arguments.begin(), arguments.end()}});
  }
  void EndCommandPhase() override { requests.push_back({Kind::EndCommandPhase, -1, {}}); }
  bool SerializeSceneSection(CArchive& archive) override;

  std::vector<Request> requests;
};

// The process-wide headless recorder of scene requests.
CRecordingSceneRequests& GetHeadlessSceneRequests();
