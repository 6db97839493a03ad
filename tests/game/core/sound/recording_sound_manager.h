// The sound manager as tests hear it: CSoundCallLog keeps every sound-effect call the manager
// takes (installed as its call recorder; the manager itself decides every answer), and
// RecordingSoundManager starts the real manager on the offline audio driver over a bank of
// effects that loop until stopped, with such a log installed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/sound/stream_file_builder.h"
#include "fixtures/sound/wave_bank_builder.h"
#include "game/core/sound/sound_manager.h"
#include "platform/audio/driver.h"
#include "platform/audio/offline_backend.h"
#include "sound/se/wave_bank.h"

namespace sound_test {

class CSoundCallLog final : public ISoundCallRecorder {
 public:
  void Heard(const SSoundCall& call) override { calls.push_back(call); }

  // Where the calls made from now on begin.
  std::size_t Mark() const { return calls.size(); }
  // The calls of the kind since the mark.
  std::vector<SSoundCall> Of(ESoundCall kind, std::size_t from = 0) const {
    std::vector<SSoundCall> out;
    for (std::size_t i = from; i < calls.size(); ++i)
      if (calls[i].call == kind) out.push_back(calls[i]);
    return out;
  }
  // The plays (PlaySe, PlaySeAt, PlaySePositional) of the effect since the mark.
  std::vector<SSoundCall> PlaysOf(std::int32_t id, std::size_t from = 0) const {
    std::vector<SSoundCall> out;
    for (std::size_t i = from; i < calls.size(); ++i) {
      const SSoundCall& c = calls[i];
      const bool play = c.call == ESoundCall::kPlaySe || c.call == ESoundCall::kPlaySeAt ||
                        c.call == ESoundCall::kPlaySePositional;
      if (play && c.id == id) out.push_back(c);
    }
    return out;
  }
  // The stops of the channel since the mark.
  std::vector<SSoundCall> StopsOf(std::int32_t channel, std::size_t from = 0) const {
    std::vector<SSoundCall> out;
    for (const SSoundCall& c : Of(ESoundCall::kStopSeChannel, from))
      if (c.channel == channel) out.push_back(c);
    return out;
  }
  // One line a call since the mark, for failure messages and a run's log.
  std::string Describe(std::size_t from = 0) const {
    std::ostringstream out;
    for (std::size_t i = from; i < calls.size(); ++i) out << Line(calls[i]) << '\n';
    return out.str();
  }
  static std::string Line(const SSoundCall& c) {
    std::ostringstream out;
    switch (c.call) {
      case ESoundCall::kPlaySe:
        out << "PlaySe " << c.id << " parameter " << c.parameter << " mode " << c.mode;
        break;
      case ESoundCall::kPlaySeAt:
      case ESoundCall::kPlaySePositional:
        out << (c.call == ESoundCall::kPlaySeAt ? "PlaySeAt " : "PlaySePositional ") << c.id
            << " at (" << c.position.x << ", " << c.position.y << ", " << c.position.z << ")"
            << (c.loop ? " looping" : "") << " mode " << c.mode;
        break;
      case ESoundCall::kStopSeChannel:
        return "StopSeChannel " + std::to_string(c.channel) + " fade " + std::to_string(c.fade_ms) +
               " ms";
      case ESoundCall::kSetAmbientBed:
        return "SetAmbientBed " + std::to_string(c.id);
      case ESoundCall::kStopAmbientBed:
        return "StopAmbientBed (channel " + std::to_string(c.channel) + ")";
      case ESoundCall::kQueueMusic:
        return "QueueMusic " + c.path + " mode " + std::to_string(c.mode) +
               (c.loop ? " looping" : "") + " fade " + std::to_string(c.fade_ms) + " ms -> " +
               std::to_string(c.channel);
      case ESoundCall::kStopMusic:
        return "StopMusic fade " + std::to_string(c.fade_ms) + " ms";
    }
    out << " -> channel " << c.channel;
    return out.str();
  }

  std::vector<SSoundCall> calls;
};

class RecordingSoundManager {
 public:
  // The bank under `folder` (removed again at the end): effects 0..effects - 1, each a quiet
  // tone that loops. With `music` the music stream is on (its files are the test's, under
  // folder/BGM and folder/BGM_ZV).
  explicit RecordingSoundManager(std::filesystem::path folder, std::int32_t effects = 70,
                                 bool music = false)
      : folder_(std::move(folder)) {
    std::filesystem::remove_all(folder_);
    fixtures::WaveBankBuilder bank;
    for (std::int32_t i = 0; i < effects; ++i) {
      fixtures::WaveTrackDesc track;
      track.data = fixtures::ConstantPcm16(480, 2'000);
      track.flags = obsl::impl::se::kTrackLoops;
      fixtures::WaveEntryDesc entry;
      entry.tracks.push_back(track);
      bank.Entry(entry);
    }
    const fixtures::WaveBankImage image = bank.Build();
    if (!fixtures::WriteSoundFixtureFile(folder_ / "SE" / "SE_HEAD.owb", image.header) ||
        !fixtures::WriteSoundFixtureFile(folder_ / "SE" / "SE_DATA.owb", image.data))
      return;
    SSoundSettings settings;
    settings.base_folder = folder_.string() + "/";
    settings.program_folder = settings.base_folder;
    settings.bgm = music;
    settings.voice = false;
    plat::audio::InstallAudioDriver([this] {
      auto backend = std::make_unique<plat::audio::OfflineBackend>(2);
      sink_ = backend.get();
      return backend;
    });
    if (!InitSoundManager(settings)) return;
    GetSoundManager()->SetCallRecorder(&log_);
  }
  ~RecordingSoundManager() {
    if (GetSoundManager() != nullptr) GetSoundManager()->SetCallRecorder(nullptr);
    ShutdownSoundManager();
    plat::audio::InstallAudioDriver(nullptr);
    std::filesystem::remove_all(folder_);
  }
  RecordingSoundManager(const RecordingSoundManager&) = delete;
  RecordingSoundManager& operator=(const RecordingSoundManager&) = delete;

  bool Started() const { return GetSoundManager() != nullptr; }
  CSoundManager& Manager() { return *GetSoundManager(); }
  CSoundCallLog& Log() { return log_; }
  const std::filesystem::path& Folder() const { return folder_; }
  // The manager's game steps over `ms`, 10 ms each with the mixer pass of those 10 ms: the
  // repeat guard's clock moves on and stopped sounds fade out.
  void Step(double ms) {
    for (double left = ms; left > 0.0; left -= 10.0) {
      Manager().Update(10.0);
      if (sink_ != nullptr) sink_->RunPasses(1);
    }
  }

 private:
  std::filesystem::path folder_;
  plat::audio::OfflineBackend* sink_ = nullptr;
  CSoundCallLog log_;
};

}  // namespace sound_test
