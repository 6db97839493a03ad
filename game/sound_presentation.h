// The program's presentation as far as sound goes: the simulation's sound effects and system
// voices reach the sound manager; every other request goes on to the presentation that was
// installed before (the headless recorder while the interface installs none).
#pragma once

#include <cstdint>

#include "game/world/sim_presentation.h"

// Sits as a layer over another presentation and splits the requests: effects, system voices and
// background music end here, while the rest pass unchanged to the inner presentation, whose
// results come back as they are. The inner one does not see the four sound requests, so a recorder
// underneath will not record them. A new operation of the interface needs a decision here too:
// answer it or forward it.
class CSoundPresentation final : public ISimPresentation {
 public:
  // Keeps a reference and copies nothing, so the inner presentation must outlive this object.
  explicit CSoundPresentation(ISimPresentation& inner) : inner_(inner) {}

  const char* GetMsg(std::int32_t msgId, const MsgArg* args, std::int32_t count) override {
    return inner_.GetMsg(msgId, args, count);
  }
  void PlaySe(std::int32_t id, std::int32_t parameter, std::int32_t mode) override;
  void PlaySystemVoice(std::int32_t n) override;
  void ShowBushouMessageAt(const char* text, const CBushou* bushou,
                           const MapPoint* point) override {
    inner_.ShowBushouMessageAt(text, bushou, point);
  }
  const char* ToPlainVowelText(const char* text) override { return inner_.ToPlainVowelText(text); }
  void PlayMapEffect(std::int32_t effectId, MapPoint finePoint) override {
    inner_.PlayMapEffect(effectId, finePoint);
  }
  std::uint32_t PackArgbToned(std::uint32_t argb) override { return inner_.PackArgbToned(argb); }
  void PlayBgm(std::int32_t id, std::int32_t fadeMs) override;
  // Stops the music in either case; sound effects are stopped as well only when alsoSounds is
  // true.
  void StopBgm(std::int32_t fadeMs, bool alsoSounds) override;
  void ShowBushouEventMessage(const char* text, const CBushou* bushou,
                              std::int32_t picture) override {
    inner_.ShowBushouEventMessage(text, bushou, picture);
  }
  void ShowFirstTimeHelp(std::int32_t page) override { inner_.ShowFirstTimeHelp(page); }
  // Although it is a sound by name, this request is forwarded; only the system voice is answered
  // by this class.
  void PlayBushouVoice(const CBushou* bushou, std::int32_t voice) override {
    inner_.PlayBushouVoice(bushou, voice);
  }
  std::int32_t Ask(std::int32_t msgId, std::span<const MsgArg> args,
                   std::int32_t choices) override {
    return inner_.Ask(msgId, args, choices);
  }
  bool AskTextYesNo(const char* text, const CBushou* speaker) override {
    return inner_.AskTextYesNo(text, speaker);
  }
  bool HidePanel(SimPanel panel) override { return inner_.HidePanel(panel); }
  void ShowPanel(SimPanel panel) override { inner_.ShowPanel(panel); }
  void StartMapCameraZoom(std::int32_t level, std::int32_t length) override {
    inner_.StartMapCameraZoom(level, length);
  }
  void WaitSeconds(float seconds) override { inner_.WaitSeconds(seconds); }
  void ShowPictureMessage(const char* text, std::int32_t picture) override {
    inner_.ShowPictureMessage(text, picture);
  }
  void ShowMapObjectEffect(const CMapObject* object, std::int32_t kind) override {
    inner_.ShowMapObjectEffect(object, kind);
  }
  void PlayKyotenEffects(std::int32_t effect, std::span<CKyoten* const> bases) override {
    inner_.PlayKyotenEffects(effect, bases);
  }
  void RefreshHud() override { inner_.RefreshHud(); }

  // Lets RemoveSoundPresentation find what to restore: if A was installed before this layer,
  // Inner() is A and A goes back in.
  ISimPresentation& Inner() { return inner_; }

 private:
  // Not owned, and fixed for the layer's whole life; changing what lies underneath takes a new
  // layer.
  ISimPresentation& inner_;
};

// Puts a sound presentation over the installed one (once), and takes it away again.
void InstallSoundPresentation();
// Does nothing when no layer is held, so a repeated call is harmless.
void RemoveSoundPresentation();
