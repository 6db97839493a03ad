// The simulation's presentation in a window: the rules' messages, officer speeches, event
// pictures and questions appear as the game's message boxes and are answered there, the
// first-time help pages in the image help dialog; the month cycle's pauses run as timed pauses
// of nested frames; the HUD's refresh, its command menu, its hiding around a pause and the
// command panels' requests reach the HUD and the game view; the officer choices open the
// officer selection. Every other request (sound, map effects) goes on, unchanged, to the
// presentation installed before it, the screen fades too unless the application gives its
// fade.
//
// What a question decides is the rule's to write after the answer, so a game answered on
// these boxes and one answered by the headless script leave the same world.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "game/world/sim_presentation.h"

// The maiden dialog's question (after her name) and its two choices.
inline constexpr const char* kHimeChoiceQuestion = " has come of age. What shall she do?";
inline constexpr const char* kHimeChoiceLabels[2] = {"Serve as an officer", "Remain a maiden"};

class CBoxPresentation final : public CForwardingPresentation {
 public:
  // A timed pause of nested frames (the month cycle's ModalPause); the presentation has no
  // frames of its own to run.
  using PauseFunction = void (*)(float seconds, std::int32_t flag);
  // A fade of the whole screen to a palette colour, waited for (the application's fader).
  using FadeFunction = void (*)(std::int32_t paletteColour, float seconds);

  CBoxPresentation(ISimPresentation& inner, PauseFunction pause, FadeFunction fade = nullptr)
      : CForwardingPresentation(inner), pause_(pause), fade_(fade) {}

  // The plain box that waits for a click.
  void ShowMessage(const char* text) override;
  // Style 0 is the plain box that also closes after the message wait; any other style is
  // the event picture of that number, shown full screen with the text.
  void ShowMessageList(const char* text, std::int32_t style) override;
  // The officer's speech box, the camera at the point while it is open; without an officer
  // and a point, the plain box that also closes after the message wait.
  void ShowBushouMessageAt(const char* text, const CBushou* bushou, const MapPoint* point) override;
  // The full-screen event message, the officer on the left.
  void ShowBushouEventMessage(const char* text, const CBushou* bushou,
                              std::int32_t picture) override;
  // The full-screen event message with the picture's animation, without an officer.
  void ShowPictureMessage(const char* text, std::int32_t picture) override;
  // Yes or no on the question box (choices 0), else one of the choices on the choice bar,
  // which has room for nine: a question of more goes on to the presentation behind.
  std::int32_t Ask(std::int32_t msgId, std::span<const MsgArg> args, std::int32_t choices) override;
  // The officer question box, or the question box without a speaker.
  bool AskTextYesNo(const char* text, const CBushou* speaker) override;
  // False when the last box was ended by the closing program rather than answered.
  bool LastQuestionAnswered() override { return lastAnswered_; }
  // The officer treatment dialog in the mode: the chosen button's index.
  std::int32_t AskOfficerTreatment(CBushou* officer, std::int32_t mode) override;
  // The HUD's pop-up lists and the view's tooltip close, and every HUD part shows the
  // current values.
  void CloseHudPopups() override;
  // The maiden's choice on the choice bar: 0 she serves as an officer (kHimeChoiceLabels[0]),
  // 1 she remains a maiden; a box the closing program ends keeps her a maiden.
  std::int32_t ShowHimeChoiceDialog(const CBushou* maiden) override;
  // The officer selection over the candidates (the plain step, any number, no Back): the
  // indices of the chosen officers.
  std::vector<std::int32_t> SelectOfficers(std::span<CBushou* const> candidates,
                                           std::int32_t titleText,
                                           std::int32_t promptText) override;
  // The officer selection step of the request's variant.
  OfficerChoice ChooseOfficers(const OfficerChoiceRequest& request,
                               std::span<CBushou* const> candidates,
                               std::span<CBushou* const> preselected) override;
  // The confirmation window over the chosen officers, with the question as its message:
  // true for Confirm.
  bool ConfirmOfficers(std::span<CBushou* const> chosen, const char* question,
                       std::int32_t titleText, std::int32_t promptText) override;
  // The disposition's confirmation window of its kind: true for Confirm.
  bool ConfirmDisposition(const DispositionConfirmation& confirmation) override;
  // The uprising treatment dialog: 1 to repress, 0 to persuade.
  std::int32_t AskTreatUprising(const CKyoten* base, const CBushou* officer,
                                std::int32_t soldiersAfterRepression) override;
  // The negotiation reply dialog of the computer clan's proposal: true to accept.
  bool AskGaikouReply(std::int32_t kind, CSeiryoku* proposer, CSeiryoku* receiver,
                      const CGaikouProposal* proposal) override;
  // The court's post and title reply dialog: true to accept.
  bool AskCourtReply(std::int32_t mode, CSeiryoku* clan, CBushou* speaker,
                     const CTokusei* trait) override;
  // The alliance continuation dialog: the chosen term after a confirm, -1 after a decline.
  std::int32_t ChooseAllianceTerm(const CSeiryoku* ally, const CSeiryoku* clan) override;
  // The quest banner of the quest's change, closing by itself.
  void ShowQuestNotice(std::int32_t quest, std::int32_t kind) override;
  // The quest accept question: true when the player takes the quest on.
  bool AskAcceptQuest(std::int32_t quest) override;
  // The trait selection of the trait to give up: its index, -1 after Back.
  std::int32_t ChooseTraitToGiveUp(std::span<const CTokusei* const> traits) override;
  // The soldier count entry: the entered number, -1 when the player goes back.
  std::int32_t AskNumber(std::int32_t minimum, std::int32_t maximum, std::int32_t initial) override;
  // The help page in the image help dialog, its owner disabled meanwhile.
  void ShowFirstTimeHelp(std::int32_t page, widget* owner) override;
  void WaitSeconds(float seconds) override;
  // Through the application's fade when there is one.
  void FadeOutScreen(std::int32_t paletteColour, float seconds) override;

  // ---- the HUD and the game view
  // The HUD's refresh request is raised.
  void RefreshHud() override;
  // The HUD's command menu refreshes (forced).
  void RefreshCommandMenu() override;
  // The base or unit leaves the HUD's jump lists.
  void RemoveFromObjectTray(const CMapObject* object) override;
  // The top bar's tutorial line; nothing without a top bar.
  void ShowTutorialText(const char* text) override;
  // The main HUD's root layer hidden while it is shown (true then), and shown again; the
  // wait screen goes on to the presentation behind.
  bool HidePanel(SimPanel panel) override;
  void ShowPanel(SimPanel panel) override;
  // The command target (the unit in `record`), the close of the open command panel and the
  // ending's freeze (the reply windows close, the HUD parts of mask `value` and the
  // information panels hide); every other kind goes on.
  void RequestView(ViewRequest kind, const void* record, std::int32_t value) override;

 private:
  PauseFunction pause_;
  FadeFunction fade_;
  bool lastAnswered_ = false;
};

// Puts a box presentation over the installed one (once), and takes it away again.
void InstallBoxPresentation(CBoxPresentation::PauseFunction pause,
                            CBoxPresentation::FadeFunction fade = nullptr);
void RemoveBoxPresentation();
// The installed box presentation; null while none is.
CBoxPresentation* GetBoxPresentation();
