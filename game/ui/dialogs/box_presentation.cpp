// CBoxPresentation: the simulation's messages and questions on the game's message boxes.
#include "game/ui/dialogs/box_presentation.h"

#include <algorithm>
#include <memory>
#include <string>

#include "game/army/butai.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/hud_actions.h"
#include "game/screens/command/panels/domestic/tekkyo_cmd_ctrl.h"
#include "game/screens/dialogs/bushou_select_dlg.h"
#include "game/screens/dialogs/bushou_treat_dlg.h"
#include "game/screens/dialogs/confirm_dlg_base.h"
#include "game/screens/dialogs/input_power_dlg.h"
#include "game/screens/dialogs/quest_notice_dlg.h"
#include "game/screens/dialogs/tokusei_select_dlg.h"
#include "game/screens/dialogs/treat_ikki_dlg.h"
#include "game/screens/diplomacy/doumei_keizoku_dlg.h"
#include "game/screens/diplomacy/gaikou_hentou_dlg.h"
#include "game/screens/diplomacy/koushou_com_dlg.h"
#include "game/screens/guide/image_help_dlg.h"
#include "game/screens/hud/hud_root_layer.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/top_bar/top_bar.h"
#include "game/screens/hud/widgets/gnrc_button.h"
#include "game/screens/view/game_view_companions.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/message_boxes.h"
#include "game/ui/dialogs/screen_layout.h"
#include "game/world/officers/bushou.h"

namespace {

// The static inside the function is made on first use and is the sole owner of the installed
// presentation, which install, remove and get all reach through it.
std::unique_ptr<CBoxPresentation>& InstalledBoxPresentation() {
  static std::unique_ptr<CBoxPresentation> presentation;
  return presentation;
}

// A box that the closing program ended had no answer of the player's.
bool BoxPresentationAnswerGiven() { return !GetUiHost().IsClosing(); }

}  // namespace

// The leading :: picks the free function; without it the method would call itself. The other
// methods that share a name with a free function depend on it too.
void CBoxPresentation::ShowMessage(const char* text) { ::ShowMessage(text); }

void CBoxPresentation::ShowMessageList(const char* text, std::int32_t style) {
  if (style == 0) {
    ::ShowMessageList(text);
    return;
  }
  ::ShowBushouEventMessage(text, style, nullptr, true);
}

// Only when both officer and point are missing is the plain box used; a point alone still goes to
// the speech box. Null text becomes an empty string on the plain path only.
void CBoxPresentation::ShowBushouMessageAt(const char* text, const CBushou* bushou,
                                           const MapPoint* point) {
  // The rules' plain notices come this way without a speaker: no empty portrait for them.
  if (bushou == nullptr && point == nullptr) {
    ::ShowMessageList(text != nullptr ? text : "");
    return;
  }
  ::ShowBushouMessageAt(text, bushou, point);
}

void CBoxPresentation::ShowBushouEventMessage(const char* text, const CBushou* bushou,
                                              std::int32_t picture) {
  ::ShowBushouEventMessage(text, picture, bushou, true);
}

void CBoxPresentation::ShowPictureMessage(const char* text, std::int32_t picture) {
  ::ShowEventPictureMessage(text, picture, nullptr, true);
}

std::int32_t CBoxPresentation::Ask(std::int32_t msgId, std::span<const MsgArg> args,
                                   std::int32_t choices) {
  // A negative count, or more choices than the bar has buttons, cannot be shown here and goes to
  // the presentation behind.
  if (choices < 0 || choices > GnrcButton::kButtonCount) {
    const std::int32_t answer = CForwardingPresentation::Ask(msgId, args, choices);
    // LastQuestionAnswered returns this object's own field, so the inner presentation's state has
    // to be copied after a forwarded question.
    lastAnswered_ = CForwardingPresentation::LastQuestionAnswered();
    return answer;
  }
  // The lookup's buffer is reused by every text the box's frames look up.
  const std::string text = GetMsg(msgId, args.data(), static_cast<std::int32_t>(args.size()));
  // The meaning of 0 depends on the kind of question: with choices 0 it is no and 1 is yes, while
  // on the choice bar it is the first choice.
  std::int32_t answer = 0;
  if (choices == 0)
    answer = AskYesNo(text.c_str()) ? 1 : 0;
  else
    answer = AskChoice(text.c_str(), choices, nullptr);
  // Read after the box has returned, because the program may start closing while the box is open.
  lastAnswered_ = BoxPresentationAnswerGiven();
  return answer;
}

bool CBoxPresentation::AskTextYesNo(const char* text, const CBushou* speaker) {
  // A null text is shown as an empty question, so neither box receives null.
  const char* shown = text != nullptr ? text : "";
  const bool yes = speaker != nullptr ? AskBushouYesNo(shown, speaker) : AskYesNo(shown);
  lastAnswered_ = BoxPresentationAnswerGiven();
  return yes;
}

void CBoxPresentation::RefreshHud() { GetMainHud().RequestRefresh(); }

void CBoxPresentation::RefreshCommandMenu() { GetMainHud().RefreshCommandMenu(true); }

void CBoxPresentation::RemoveFromObjectTray(const CMapObject* object) {
  RemoveObjectFromHudLists(object);
}

void CBoxPresentation::ShowTutorialText(const char* text) {
  if (CTopBar* bar = GetMainHud().TopBar()) bar->SetTutorialText(text);
}

bool CBoxPresentation::HidePanel(SimPanel panel) {
  if (panel != SimPanel::kMainHud) return CForwardingPresentation::HidePanel(panel);
  CHudRootLayer* root = GetMainHud().Root();
  // False means this call hid nothing, because there is no root layer or it is already hidden. A
  // caller can thus pair ShowPanel with a true result and not show a HUD that something else hid.
  if (root == nullptr || root->HasState(widget_state::kHidden)) return false;
  root->SetDisabled(true);
  return true;
}

void CBoxPresentation::ShowPanel(SimPanel panel) {
  if (panel != SimPanel::kMainHud) {
    CForwardingPresentation::ShowPanel(panel);
    return;
  }
  // Enables the root without checking who disabled it, so the caller has to keep the pairing with
  // HidePanel.
  if (CHudRootLayer* root = GetMainHud().Root()) root->SetDisabled(false);
}

void CBoxPresentation::RequestView(ViewRequest kind, const void* record, std::int32_t value) {
  switch (kind) {
    case ViewRequest::kSetCommandTarget:
      // The record arrives as an untyped const pointer and the cast checks nothing: for this kind
      // the caller must pass a CButai that may be modified.
      SetCmdTargetInCurrentScene(static_cast<CButai*>(const_cast<void*>(record)));
      return;
    case ViewRequest::kCloseCommandPanel:
      // Command 0 stands for no panel, so opening it closes the open one.
      OpenCommandInCurrentScene(0);
      return;
    case ViewRequest::kCloseForEnding:
      // The reply windows and the view may both be absent; each is skipped on its own and the HUD
      // parts are hidden regardless.
      if (IReplyWindows* replies = GetGameViewCompanions().replies) replies->CloseAll();
      // The value is a bit mask carried in a signed integer. The conversion keeps all 32 bits, so
      // -1 becomes 0xFFFFFFFF and names every part.
      GetMainHud().HideParts(std::uint32_t(value));
      if (CGameViewScreen* view = CGameViewScreen::Current()) view->SetInfoPanelsVisible(false);
      return;
    default:
      CForwardingPresentation::RequestView(kind, record, value);
      return;
  }
}

std::int32_t CBoxPresentation::AskOfficerTreatment(CBushou* officer, std::int32_t mode) {
  return RunBushouTreatDlg(officer, mode);
}

void CBoxPresentation::CloseHudPopups() {
  // The lists and the balloon close first, then all parts update, so the update already sees them
  // closed.
  CloseHudPopupLists();
  if (IHelpBalloon* balloon = GetHelpBalloon()) balloon->ShowBalloon(false);
  GetMainHud().UpdateParts(main_hud::kAllParts);
}

std::int32_t CBoxPresentation::ShowHimeChoiceDialog(const CBushou* maiden) {
  // Without a maiden the question starts with no name. The string is a local so that its
  // characters stay valid while the box is open.
  const std::string question =
      std::string(maiden != nullptr ? maiden->GetName() : "") + kHimeChoiceQuestion;
  const std::int32_t choice = AskChoice(question.c_str(), 2, kHimeChoiceLabels);
  lastAnswered_ = BoxPresentationAnswerGiven();
  // Every answer other than 0 is folded into 1, so an unexpected value cannot make her an officer.
  return choice == 0 ? 0 : 1;
}

std::vector<std::int32_t> CBoxPresentation::SelectOfficers(std::span<CBushou* const> candidates,
                                                           std::int32_t titleText,
                                                           std::int32_t promptText) {
  OfficerChoiceRequest request;
  // The caller's title number goes into the request's header picture field.
  request.headerPicture = titleText;
  request.promptText = promptText;
  const OfficerChoice choice = RunOfficerSelectDlg(request, candidates, {});
  std::vector<std::int32_t> indices;
  // The dialog returns officers while the caller wants positions. The indices follow the order of
  // the choice: with candidates A, B, C and the choice C, A the result is 2, 0. An officer not
  // among the candidates is left out, one listed twice gives its first position, and no choice
  // gives an empty list.
  for (const CBushou* chosen : choice.officers) {
    const auto at = std::find(candidates.begin(), candidates.end(), chosen);
    if (at != candidates.end())
      indices.push_back(static_cast<std::int32_t>(at - candidates.begin()));
  }
  return indices;
}

OfficerChoice CBoxPresentation::ChooseOfficers(const OfficerChoiceRequest& request,
                                               std::span<CBushou* const> candidates,
                                               std::span<CBushou* const> preselected) {
  return RunOfficerSelectDlg(request, candidates, preselected);
}

bool CBoxPresentation::ConfirmOfficers(std::span<CBushou* const> chosen, const char* question,
                                       std::int32_t titleText, std::int32_t promptText) {
  // The window shows the question; the officers were shown by the selection before it.
  static_cast<void>(chosen);
  static_cast<void>(titleText);
  static_cast<void>(promptText);
  return RunOfficerConfirmDlg(question);
}

bool CBoxPresentation::ConfirmDisposition(const DispositionConfirmation& confirmation) {
  return RunDispositionConfirmDlg(confirmation);
}

std::int32_t CBoxPresentation::AskTreatUprising(const CKyoten* base, const CBushou* officer,
                                                std::int32_t soldiersAfterRepression) {
  return RunTreatIkkiDlg(base, officer, soldiersAfterRepression);
}

bool CBoxPresentation::AskGaikouReply(std::int32_t kind, CSeiryoku* proposer, CSeiryoku* receiver,
                                      const CGaikouProposal* proposal) {
  // The dialog takes the two clans before the kind, unlike this method. Only the result 1 accepts;
  // anything else counts as a refusal.
  const bool accepted = RunKoushouComDlg(proposer, receiver, kind, proposal, false) == 1;
  lastAnswered_ = BoxPresentationAnswerGiven();
  return accepted;
}

bool CBoxPresentation::AskCourtReply(std::int32_t mode, CSeiryoku* clan, CBushou* speaker,
                                     const CTokusei* trait) {
  // As with the negotiation reply, only 1 accepts. A caller that must tell a refusal from a
  // closing program asks LastQuestionAnswered.
  const bool accepted = RunGaikouHentouDlg(mode, clan, speaker, trait) == 1;
  lastAnswered_ = BoxPresentationAnswerGiven();
  return accepted;
}

std::int32_t CBoxPresentation::ChooseAllianceTerm(const CSeiryoku* ally, const CSeiryoku* clan) {
  return RunDoumeiKeizokuDlg(ally, clan);
}

void CBoxPresentation::ShowQuestNotice(std::int32_t quest, std::int32_t kind) {
  RunQuestNoticeDlg(quest, kind);
}

bool CBoxPresentation::AskAcceptQuest(std::int32_t quest) { return RunQuestAcceptDlg(quest); }

std::int32_t CBoxPresentation::ChooseTraitToGiveUp(std::span<const CTokusei* const> traits) {
  return RunGiveUpTraitSelectDlg(traits);
}

std::int32_t CBoxPresentation::AskNumber(std::int32_t minimum, std::int32_t maximum,
                                         std::int32_t initial) {
  // The dialog takes the initial number first: AskNumber(0, 500, 100) becomes
  // RunInputPowerDlg(100, 0, 500). All three are plain integers, so the compiler would not notice
  // a swap.
  return RunInputPowerDlg(initial, minimum, maximum);
}

void CBoxPresentation::ShowFirstTimeHelp(std::int32_t page, widget* owner) {
  ShowHelpPageOver(page, owner);
}

void CBoxPresentation::WaitSeconds(float seconds) {
  // Without a pause function there are no frames to run here, so the wait is left to the
  // presentation behind.
  if (pause_ == nullptr) {
    CForwardingPresentation::WaitSeconds(seconds);
    return;
  }
  pause_(seconds, 0);
}

void CBoxPresentation::FadeOutScreen(std::int32_t paletteColour, float seconds) {
  // The fade function is optional and null by default; the inner presentation then does the fade.
  if (fade_ != nullptr)
    fade_(paletteColour, seconds);
  else
    CForwardingPresentation::FadeOutScreen(paletteColour, seconds);
}

void InstallBoxPresentation(CBoxPresentation::PauseFunction pause,
                            CBoxPresentation::FadeFunction fade) {
  std::unique_ptr<CBoxPresentation>& installed = InstalledBoxPresentation();
  // A second install changes nothing, and its pause and fade functions are ignored. To replace
  // them, remove the presentation first.
  if (installed) return;
  // The current presentation is fetched before the new one is set, so it becomes the inner one;
  // fetched afterwards, the box presentation would forward to itself. It is held by reference and
  // must outlive this layer.
  installed = std::make_unique<CBoxPresentation>(GetSimPresentation(), pause, fade);
  SetSimPresentation(installed.get());
}

void RemoveBoxPresentation() {
  std::unique_ptr<CBoxPresentation>& installed = InstalledBoxPresentation();
  if (!installed) return;
  // Also from under a layer installed since, which then forwards to what was under this one.
  RemoveSimPresentationLayer(*installed);
  // Destroyed only after the layer has been taken out, so that no presentation still forwards to a
  // deleted object.
  installed.reset();
}

// The pointer is good only until RemoveBoxPresentation, so callers should ask again rather than
// keep it.
CBoxPresentation* GetBoxPresentation() { return InstalledBoxPresentation().get(); }
