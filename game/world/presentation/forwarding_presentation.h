// The base of the program's presentation layers: a presentation that answers a few requests
// itself and hands the rest to the one it was installed over.
#pragma once

#include "game/world/presentation/presentation.h"

// A presentation that hands every request to another one: the base of the program's layers
// that answer a few requests themselves (the sound) and pass the rest on, so that what they
// do not answer reaches the presentation behind them exactly as without them.
class CForwardingPresentation : public ISimPresentation {
 public:
  // Keeps only the address of `inner`, so the layer does not own the presentation behind it, and
  // that one must outlive the layer or be taken out of the chain first. Taking a reference rather
  // than a pointer is what lets the methods below call through `inner_` without a null test.
  explicit CForwardingPresentation(ISimPresentation& inner) : inner_(&inner) {}

  // The returned pointer is the inner presentation's own, passed back without a copy, so the text
  // lives as long as that presentation keeps it and no longer.
  const char* GetMsg(std::int32_t msgId, const MsgArg* args, std::int32_t count) override {
    return inner_->GetMsg(msgId, args, count);
  }
  // A layer that takes over only some ids overrides this and calls `Inner().PlaySe` with the same
  // three values for the rest; an id it neither answers nor passes on is lost to the whole chain
  // behind it.
  void PlaySe(std::int32_t id, std::int32_t parameter, std::int32_t mode) override {
    inner_->PlaySe(id, parameter, mode);
  }
  void PlaySystemVoice(std::int32_t n) override { inner_->PlaySystemVoice(n); }
  // Both pointers pass through untested, so a null `bushou` or `point` reaches the inner
  // presentation as null and is for that one to handle.
  void ShowBushouMessageAt(const char* text, const CBushou* bushou,
                           const MapPoint* point) override {
    inner_->ShowBushouMessageAt(text, bushou, point);
  }
  void PlayMapEffect(std::int32_t effectId, MapPoint finePoint) override {
    inner_->PlayMapEffect(effectId, finePoint);
  }
  // The colour comes back just as the inner presentation gave it. Nothing is toned here, so
  // stacking several layers that do not override this cannot tone a colour twice.
  std::uint32_t PackArgbToned(std::uint32_t argb) override { return inner_->PackArgbToned(argb); }
  void PlayBgm(std::int32_t id, std::int32_t fadeMs) override { inner_->PlayBgm(id, fadeMs); }
  // `alsoSounds` reaches only what the inner presentation started. A layer that plays sounds
  // itself has to override this and look at the flag, since the presentations behind it never
  // heard of those sounds.
  void StopBgm(std::int32_t fadeMs, bool alsoSounds) override {
    inner_->StopBgm(fadeMs, alsoSounds);
  }
  void ShowBushouEventMessage(const char* text, const CBushou* bushou,
                              std::int32_t picture) override {
    inner_->ShowBushouEventMessage(text, bushou, picture);
  }
  void ShowMessageList(const char* text, std::int32_t style) override {
    inner_->ShowMessageList(text, style);
  }
  void ShowFirstTimeHelp(std::int32_t page, widget* owner) override {
    inner_->ShowFirstTimeHelp(page, owner);
  }
  void PlayMovie(std::int32_t movie) override { inner_->PlayMovie(movie); }
  void PlayEventScene(std::int32_t scene) override { inner_->PlayEventScene(scene); }
  void PlayBushouVoice(const CBushou* bushou, std::int32_t voice) override {
    inner_->PlayBushouVoice(bushou, voice);
  }
  void PlayBushouVoiceAt(const CBushou* bushou, std::int32_t line, const WorldPoint& at) override {
    inner_->PlayBushouVoiceAt(bushou, line, at);
  }
  void PlaySystemVoice2(std::int32_t line) override { inner_->PlaySystemVoice2(line); }
  void ShowQuestNotice(std::int32_t quest, std::int32_t kind) override {
    inner_->ShowQuestNotice(quest, kind);
  }
  void StartMapCameraZoom(std::int32_t level, std::int32_t length) override {
    inner_->StartMapCameraZoom(level, length);
  }
  void FocusMapCamera(const CMapObject* object) override { inner_->FocusMapCamera(object); }
  // The call returns when the inner one does, so a wait or a modal question behind the layer holds
  // up the caller just as long as it would without the layer.
  void WaitSeconds(float seconds) override { inner_->WaitSeconds(seconds); }
  void ShowPictureMessage(const char* text, std::int32_t picture) override {
    inner_->ShowPictureMessage(text, picture);
  }
  void ShowMapObjectEffect(const CMapObject* object, std::int32_t kind) override {
    inner_->ShowMapObjectEffect(object, kind);
  }
  // Passing the span on copies a pointer and a length, not the bases. The caller's array must stay
  // alive during the call, and a layer that wants the list afterwards has to copy it.
  void PlayKyotenEffects(std::int32_t effect, std::span<CKyoten* const> bases) override {
    inner_->PlayKyotenEffects(effect, bases);
  }
  void RefreshHud() override { inner_->RefreshHud(); }
  void ShowMessage(const char* text) override { inner_->ShowMessage(text); }
  void MerchantVoice(std::int32_t line) override { inner_->MerchantVoice(line); }
  void RemoveFromObjectTray(const CMapObject* object) override {
    inner_->RemoveFromObjectTray(object);
  }
  void RegisterUiMapObject(const CMapObject* unit) override { inner_->RegisterUiMapObject(unit); }
  void UnregisterUiMapObject(const CMapObject* unit) override {
    inner_->UnregisterUiMapObject(unit);
  }
  // The number returned is the one the inner presentation chose. A layer that answers this itself
  // gives out its own numbers, so it must take over `StopSeChannel` as well; otherwise such a
  // number would be sent to a presentation that never issued it.
  std::int32_t PlaySeOnChannel(std::int32_t id, std::int32_t parameter,
                               std::int32_t mode) override {
    return inner_->PlaySeOnChannel(id, parameter, mode);
  }
  void StopSeChannel(std::int32_t channel, std::int32_t fadeMs) override {
    inner_->StopSeChannel(channel, fadeMs);
  }
  // `record` has lost its type here and is passed on unread. An override that wants to look into
  // it must know the real type for the `kind` at hand before casting.
  void RequestView(ViewRequest kind, const void* record, std::int32_t value) override {
    inner_->RequestView(kind, record, value);
  }
  // Each road goes through at once, with no buffering, so the roads drawn before a
  // `CommitRoadLayer` also arrive before it. A layer that holds them back must send them on before
  // it forwards the commit.
  void DrawRoadState(const CKaidou* road, bool closed, std::int32_t grade) override {
    inner_->DrawRoadState(road, closed, grade);
  }
  void CommitRoadLayer() override { inner_->CommitRoadLayer(); }
  void ShowTutorialText(const char* text) override { inner_->ShowTutorialText(text); }
  void RefreshCommandMenu() override { inner_->RefreshCommandMenu(); }
  // As with `StopBgm`, this silences only what lies behind the layer; a layer with sounds of its
  // own has to stop them here and then still forward the call.
  void SilenceSounds() override { inner_->SilenceSounds(); }
  void CloseHudPopups() override { inner_->CloseHudPopups(); }
  void RegisterDlcFaceTextures() override { inner_->RegisterDlcFaceTextures(); }
  void FadeOutScreen(std::int32_t paletteColour, float seconds) override {
    inner_->FadeOutScreen(paletteColour, seconds);
  }
  // The vector is returned by value straight from the inner call, so the caller owns the result
  // and no layer keeps a share in it.
  std::vector<std::int32_t> SelectOfficers(std::span<CBushou* const> candidates,
                                           std::int32_t titleText,
                                           std::int32_t promptText) override {
    return inner_->SelectOfficers(candidates, titleText, promptText);
  }
  bool ConfirmOfficers(std::span<CBushou* const> chosen, const char* question,
                       std::int32_t titleText, std::int32_t promptText) override {
    return inner_->ConfirmOfficers(chosen, question, titleText, promptText);
  }
  // `candidates` and `preselected` have the same type, so swapping them in an override would still
  // compile; keep the order when passing them on.
  OfficerChoice ChooseOfficers(const OfficerChoiceRequest& request,
                               std::span<CBushou* const> candidates,
                               std::span<CBushou* const> preselected) override {
    return inner_->ChooseOfficers(request, candidates, preselected);
  }
  bool ConfirmDisposition(const DispositionConfirmation& confirmation) override {
    return inner_->ConfirmDisposition(confirmation);
  }
  std::int32_t ShowHimeChoiceDialog(const CBushou* maiden) override {
    return inner_->ShowHimeChoiceDialog(maiden);
  }
  std::int32_t AskOfficerTreatment(CBushou* officer, std::int32_t mode) override {
    return inner_->AskOfficerTreatment(officer, mode);
  }
  bool AskAcceptQuest(std::int32_t quest) override { return inner_->AskAcceptQuest(quest); }
  std::int32_t ChooseAllianceTerm(const CSeiryoku* ally, const CSeiryoku* clan) override {
    return inner_->ChooseAllianceTerm(ally, clan);
  }
  // `proposer` and `receiver` also share a type, and only their position tells the two clans
  // apart.
  bool AskGaikouReply(std::int32_t kind, CSeiryoku* proposer, CSeiryoku* receiver,
                      const CGaikouProposal* proposal) override {
    return inner_->AskGaikouReply(kind, proposer, receiver, proposal);
  }
  bool AskCourtReply(std::int32_t mode, CSeiryoku* clan, CBushou* speaker,
                     const CTokusei* trait) override {
    return inner_->AskCourtReply(mode, clan, speaker, trait);
  }
  // A layer that answers questions itself should override this together with
  // `LastQuestionAnswered`, because the inner presentation does not learn of a question that was
  // not forwarded.
  std::int32_t Ask(std::int32_t msgId, std::span<const MsgArg> args,
                   std::int32_t choices) override {
    return inner_->Ask(msgId, args, choices);
  }
  bool AskTextYesNo(const char* text, const CBushou* speaker) override {
    return inner_->AskTextYesNo(text, speaker);
  }
  // The layer keeps no record of questions; this reports what the inner presentation knows, which
  // covers only the questions that reached it.
  bool LastQuestionAnswered() override { return inner_->LastQuestionAnswered(); }
  std::int32_t AskTreatUprising(const CKyoten* base, const CBushou* officer,
                                std::int32_t soldiersAfterRepression) override {
    return inner_->AskTreatUprising(base, officer, soldiersAfterRepression);
  }
  std::int32_t ChooseTraitToGiveUp(std::span<const CTokusei* const> traits) override {
    return inner_->ChooseTraitToGiveUp(traits);
  }
  // The limits are not enforced here: with a minimum of 0, a maximum of 10 and an initial value of
  // 20, the 20 is passed on as it is, and the answer is not clamped either.
  std::int32_t AskNumber(std::int32_t minimum, std::int32_t maximum,
                         std::int32_t initial) override {
    return inner_->AskNumber(minimum, maximum, initial);
  }
  // The result belongs to the inner presentation. A layer that overrides this should look at
  // `ShowPanel` too, so that hiding and showing a panel are handled by the same presentation.
  bool HidePanel(SimPanel panel) override { return inner_->HidePanel(panel); }
  void ShowPanel(SimPanel panel) override { inner_->ShowPanel(panel); }

  // Reads `inner_` afresh on each call. Do not keep the reference, because removing a layer can
  // point this one at a different presentation.
  ISimPresentation& Inner() { return *inner_; }

 private:
  // `inner_` has no setter, so the removal needs friendship to relink a neighbour. With A over B
  // over C, removing B makes A's `inner_` point to C.
  friend void RemoveSimPresentationLayer(CForwardingPresentation& layer);
  // A pointer rather than a reference, since a reference could not be pointed elsewhere when the
  // layer behind this one is removed. Not owned.
  ISimPresentation* inner_;
};

// Takes a layer out of the installed chain, wherever it lies in it: a layer installed over it
// forwards to what it forwarded to, so that the layer can go (its owner removes it) while the
// others stay. The recorder is installed again when the chain ends up empty.
void RemoveSimPresentationLayer(CForwardingPresentation& layer);
