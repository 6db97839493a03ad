// The presentation seam of the simulation and its headless recorder.
#include "game/world/sim_presentation.h"

#include "game/ai/diplomacy/court_missions.h"
#include "game/ai/diplomacy/gaikou_resolution.h"
#include "game/resource/get_msg.h"
#include "game/save/archive.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/decisions/uprising_choice.h"
#include "game/world/officers/tokusei.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace {

// Returns the static pointer by reference so that SetSimPresentation can assign through it. Null
// means that the headless recorder answers. The scene requests, the map view and the battle view
// use the same arrangement.
ISimPresentation*& Installed() {
  static ISimPresentation* presentation = nullptr;
  return presentation;
}

}  // namespace

// Resets the message arguments, adds the given ones in order and only then fetches the text, so
// arguments left from an earlier message take no part in this one.
const char* GetMsgOfArgs(std::int32_t msgId, const MsgArg* args, std::int32_t count) {
  ResetMsgArgs();
  MsgArgFiller filler;
  for (std::int32_t i = 0; i < count; ++i) {
    const MsgArg& arg = args[i];
    switch (arg.kind) {
      case MsgArg::Kind::Bushou:
        // The casts rest on the kind alone: it must name the type the record pointer was made
        // from.
        filler.Add(static_cast<const CBushou*>(arg.record));
        break;
      case MsgArg::Kind::Seiryoku:
        filler.Add(static_cast<const CSeiryoku*>(arg.record));
        break;
      case MsgArg::Kind::MapObject:
        filler.Add(static_cast<const CMapObject*>(arg.record));
        break;
      case MsgArg::Kind::Number:
        filler.Add(arg.number);
        break;
      case MsgArg::Kind::Text:
        filler.Add(arg.text);
        break;
    }
  }
  return CMsgData::Instance().GetText(msgId);
}

// Makes a copy of the arguments that can outlive the call. Each non-null text is copied into
// recordedTexts_ and the argument is pointed at the copy; records such as officers stay plain
// pointers. The earlier c_str pointers are kept, so recordedTexts_ must be a container that does
// not move its strings when it grows.
std::vector<MsgArg> CRecordingPresentation::RecordArgs(std::span<const MsgArg> args) {
  std::vector<MsgArg> recorded(args.begin(), args.end());
  for (MsgArg& arg : recorded) {
    if (arg.kind != MsgArg::Kind::Text || arg.text == nullptr) continue;
    arg.text = recordedTexts_.emplace_back(arg.text).c_str();
  }
  return recorded;
}

const char* CRecordingPresentation::GetMsg(std::int32_t msgId, const MsgArg* args,
                                           std::int32_t count) {
  // A negative count would turn into a huge size in the cast below, so it is treated as no
  // arguments.
  count = count > 0 ? count : 0;
  messages.push_back({msgId, RecordArgs({args, static_cast<std::size_t>(count)})});
  return GetMsgOfArgs(msgId, args, count);
}

void CRecordingPresentation::ShowBushouMessageAt(const char* text, const CBushou* bushou,
                                                 const MapPoint* point) {
  // Null inputs are made recordable: a missing text becomes an empty string, and a missing point
  // becomes a false flag with a default point beside it.
  messageBoxes.push_back({text != nullptr ? text : "", bushou, point != nullptr,
                          point != nullptr ? *point : MapPoint{}});
}

void CRecordingPresentation::ShowBushouEventMessage(const char* text, const CBushou* bushou,
                                                    std::int32_t picture) {
  eventMessages.push_back({text != nullptr ? text : "", bushou, picture});
}

// Drops the scripted answers along with the recorded calls, so a test has to script again after
// this. Recorded messages and questions hold pointers into recordedTexts_, which is why they must
// be emptied whenever it is. A new list or counter needs its own line here.
void CRecordingPresentation::Clear() {
  music.clear();
  eventMessages.clear();
  messageLists.clear();
  helpPages.clear();
  movies.clear();
  eventScenes.clear();
  bushouVoices.clear();
  bushouVoicesAt.clear();
  systemVoices2.clear();
  messages.clear();
  sounds.clear();
  voices.clear();
  messageBoxes.clear();
  effects.clear();
  recordedTexts_.clear();
  officerQuestions.clear();
  scriptedSelections.clear();
  scriptedConfirmations.clear();
  treatmentQuestions.clear();
  scriptedTreatments.clear();
  scriptedChoices.clear();
  officerChoices.clear();
  scriptedDispositionAnswers.clear();
  scriptedHimeChoices.clear();
  himeChoiceDialogs.clear();
  scriptedAllianceTerms.clear();
  allianceTermDialogs.clear();
  dispositionConfirmations.clear();
  questionScript.clear();
  questions.clear();
  questionFailures.clear();
  textQuestionScript.clear();
  textQuestions.clear();
  lastQuestionAnswered_ = false;
  scriptedNumbers.clear();
  numberEntries.clear();
  shownPanels.clear();
  panelEvents.clear();
  cameraZooms.clear();
  waits.clear();
  pictureMessages.clear();
  objectEffects.clear();
  kyotenEffects.clear();
  hudRefreshes = 0;
  plainMessages.clear();
  questNotices.clear();
  acceptQuestions.clear();
  acceptAnswers.clear();
  merchantVoices.clear();
  trayRemovals.clear();
  stoppedChannels.clear();
  cameraFocus.clear();
  viewRequests.clear();
  roadStates.clear();
  roadLayerCommits = 0;
  tutorialTexts.clear();
  commandMenuRefreshes = 0;
  soundSilences = 0;
  hudPopupCloses = 0;
  dlcFaceTextureRegistrations = 0;
  screenFades.clear();
}

std::vector<std::int32_t> CRecordingPresentation::SelectOfficers(
    std::span<CBushou* const> candidates, std::int32_t titleText, std::int32_t promptText) {
  officerQuestions.push_back(
      {false, {candidates.begin(), candidates.end()}, titleText, promptText});
  // Running out of scripted answers counts as choosing nobody. Each call uses up one answer, the
  // oldest first, and the question is recorded in either case.
  if (scriptedSelections.empty()) return {};
  std::vector<std::int32_t> answer = std::move(scriptedSelections.front());
  scriptedSelections.pop_front();
  return answer;
}

namespace {

// The candidates at the indices, in list order, once each, kept to the request's limits.
std::vector<CBushou*> OfficerChoiceOfIndices(const OfficerChoiceRequest& request,
                                             std::span<CBushou* const> candidates,
                                             std::span<const std::int32_t> indices) {
  // One flag per candidate removes duplicates and restores list order. With five non-null
  // candidates and the indices 3, 1, 3, 9, flags 1 and 3 are set and 9 is dropped, so the result
  // is candidate 1, then candidate 3.
  std::vector<bool> picked(candidates.size(), false);
  for (const std::int32_t i : indices)
    if (i >= 0 && static_cast<std::size_t>(i) < candidates.size() &&
        candidates[static_cast<std::size_t>(i)] != nullptr)
      picked[static_cast<std::size_t>(i)] = true;
  // A single choice overrides the select limit, and a select limit of 0 or less means no limit
  // beyond the candidates. A single choice from indices 3 and 1 yields candidate 1: the lowest
  // index wins, not the first one named.
  std::size_t limit = candidates.size();
  if (request.singleChoice)
    limit = 1;
  else if (request.selectLimit > 0)
    limit = std::min(limit, static_cast<std::size_t>(request.selectLimit));
  std::vector<CBushou*> officers;
  for (std::size_t i = 0; i < candidates.size() && officers.size() < limit; ++i)
    if (picked[i]) officers.push_back(candidates[i]);
  return officers;
}

// Walks the candidates and not the preselection, so a preselected officer who is not a candidate
// drops out without notice.
std::vector<std::int32_t> PreselectedChoiceIndices(std::span<CBushou* const> candidates,
                                                   std::span<CBushou* const> preselected) {
  std::vector<std::int32_t> indices;
  for (std::size_t i = 0; i < candidates.size(); ++i)
    if (std::find(preselected.begin(), preselected.end(), candidates[i]) != preselected.end())
      indices.push_back(static_cast<std::int32_t>(i));
  return indices;
}

}  // namespace

std::int32_t ISimPresentation::AskTreatUprising(const CKyoten* base, const CBushou* officer,
                                                std::int32_t soldiersAfterRepression) {
  static_cast<void>(soldiersAfterRepression);  // the question's text does not show it
  // A missing base or clan leaves the lord null, and the question is asked all the same.
  const CSeiryoku* clan = base != nullptr ? base->GetSeiryoku() : nullptr;
  const CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr;
  const std::array<MsgArg, 2> args = {MsgArg::Of(officer), MsgArg::Of(lord)};
  return Ask(kUprisingQuestionMsg, args, 2);
}

bool ISimPresentation::AskGaikouReply(std::int32_t kind, CSeiryoku* proposer, CSeiryoku* receiver,
                                      const CGaikouProposal* proposal) {
  static_cast<void>(proposal);  // the generic question names the two clans only
  const std::array<MsgArg, 2> args = {MsgArg::Of(proposer), MsgArg::Of(receiver)};
  // The message ids run downwards from the base id: kind 0 asks the base message, kind 2 the one
  // two below it. Zero choices makes it a yes or no question, where 1 is yes and any other answer
  // counts as a refusal.
  return Ask(kGaikouReplyQuestionBase - kind, args, 0) == 1;
}

bool ISimPresentation::AskCourtReply(std::int32_t mode, CSeiryoku* clan, CBushou* speaker,
                                     const CTokusei* trait) {
  // The name is copied: a trait's name lives in a scratch buffer.
  const std::string name = trait != nullptr && trait->GetName() != nullptr ? trait->GetName() : "";
  // The argument holds a pointer into name, so name has to live until Ask has returned.
  const std::array<MsgArg, 3> args = {MsgArg::Of(clan), MsgArg::Of(speaker),
                                      MsgArg::Text(name.c_str())};
  return Ask(kCourtReplyQuestionBase - mode, args, 0) == 1;
}

std::int32_t ISimPresentation::ChooseTraitToGiveUp(std::span<const CTokusei* const> traits) {
  // Names are copied: a trait's name lives in a scratch buffer.
  std::vector<std::string> names;
  // The name list is completed before any pointer into it is taken. Adding a name later could move
  // the strings and leave the arguments pointing at freed memory.
  names.reserve(traits.size());
  for (const CTokusei* t : traits) names.emplace_back(t != nullptr ? t->GetName() : "");
  std::vector<MsgArg> args;
  args.reserve(names.size());
  for (const std::string& name : names) args.push_back(MsgArg::Text(name.c_str()));
  // The number of choices is the number of traits, so an answer from 0 upwards is an index into
  // the caller's span.
  return Ask(kGiveUpTraitQuestionMsg, args, static_cast<std::int32_t>(traits.size()));
}

// Confirms at once with the preselected candidates, cut to the request's limits. A presentation
// that does not override this behaves like a player who accepts the proposal unchanged.
OfficerChoice ISimPresentation::ChooseOfficers(const OfficerChoiceRequest& request,
                                               std::span<CBushou* const> candidates,
                                               std::span<CBushou* const> preselected) {
  const std::vector<std::int32_t> indices = PreselectedChoiceIndices(candidates, preselected);
  return {true, OfficerChoiceOfIndices(request, candidates, indices)};
}

OfficerChoice CRecordingPresentation::ChooseOfficers(const OfficerChoiceRequest& request,
                                                     std::span<CBushou* const> candidates,
                                                     std::span<CBushou* const> preselected) {
  OfficerChoice answer;
  // Without a scripted choice the base class answers, so the preselection is accepted. A scripted
  // choice goes through the same limits, and a scripted cancel returns no officers, whatever
  // indices it carries.
  if (scriptedChoices.empty()) {
    answer = ISimPresentation::ChooseOfficers(request, candidates, preselected);
  } else {
    ScriptedOfficerChoice scripted = std::move(scriptedChoices.front());
    scriptedChoices.pop_front();
    answer.confirmed = scripted.confirmed;
    if (scripted.confirmed)
      answer.officers = OfficerChoiceOfIndices(request, candidates, scripted.indices);
  }
  // Recorded after the answer is known, so that one entry holds both question and result. The
  // spans are copied because they only view the caller's arrays.
  officerChoices.push_back({request,
                            {candidates.begin(), candidates.end()},
                            {preselected.begin(), preselected.end()},
                            answer});
  return answer;
}

std::int32_t CRecordingPresentation::ShowHimeChoiceDialog(const CBushou* maiden) {
  himeChoiceDialogs.push_back(maiden);
  // An unscripted maiden choice is answered with 0, while an unscripted alliance term below is
  // answered with -1.
  if (scriptedHimeChoices.empty()) return 0;
  const std::int32_t choice = scriptedHimeChoices.front();
  scriptedHimeChoices.pop_front();
  return choice;
}

std::int32_t CRecordingPresentation::ChooseAllianceTerm(const CSeiryoku* ally,
                                                        const CSeiryoku* clan) {
  allianceTermDialogs.push_back({ally, clan});
  if (scriptedAllianceTerms.empty()) return -1;
  const std::int32_t term = scriptedAllianceTerms.front();
  scriptedAllianceTerms.pop_front();
  return term;
}

// An unscripted confirmation counts as yes, as it does in ConfirmOfficers, so a headless run
// carries on with what the game proposed.
bool CRecordingPresentation::ConfirmDisposition(const DispositionConfirmation& confirmation) {
  dispositionConfirmations.push_back(confirmation);
  if (scriptedDispositionAnswers.empty()) return true;
  const bool answer = scriptedDispositionAnswers.front();
  scriptedDispositionAnswers.pop_front();
  return answer;
}

bool CRecordingPresentation::ConfirmOfficers(std::span<CBushou* const> chosen, const char*,
                                             std::int32_t titleText, std::int32_t promptText) {
  // Shares its list with SelectOfficers; the leading true marks the entry as a confirmation. The
  // text passed as the second parameter is not recorded.
  officerQuestions.push_back({true, {chosen.begin(), chosen.end()}, titleText, promptText});
  if (scriptedConfirmations.empty()) return true;
  const bool answer = scriptedConfirmations.front();
  scriptedConfirmations.pop_front();
  return answer;
}

std::int32_t CRecordingPresentation::AskOfficerTreatment(CBushou* officer, std::int32_t mode) {
  treatmentQuestions.push_back({officer, mode});
  if (scriptedTreatments.empty()) return kOfficerTreatmentAccepted;
  const std::int32_t answer = scriptedTreatments.front();
  scriptedTreatments.pop_front();
  return answer;
}

// Answers from the script: first an entry for this very message with uses left, then a
// kAnyQuestion entry. When neither fits, or the answer is out of range, the failure is noted as
// text and the question is refused: 0 for a yes or no question, -1 for a choice. The question is
// recorded in every case, so a test can examine the failures afterwards.
std::int32_t CRecordingPresentation::Ask(std::int32_t msgId, std::span<const MsgArg> args,
                                         std::int32_t choices) {
  const std::int32_t refusal = choices == 0 ? 0 : -1;
  std::int32_t answer = refusal;
  std::string failure;
  bool scripted = false;
  // Finds the first entry of an id with uses left, passing over spent ones, so several entries for
  // one message are used in script order. It also notes that an entry existed at all, which later
  // separates a question asked too often from one that was not scripted.
  const auto entryOf = [&](std::int32_t id) -> ScriptedAnswer* {
    for (ScriptedAnswer& candidate : questionScript) {
      if (candidate.msgId != id) continue;
      scripted = true;
      if (candidate.times > 0) return &candidate;
    }
    return nullptr;
  };
  ScriptedAnswer* entry = entryOf(msgId);
  std::int32_t scriptedAnswer = entry != nullptr ? entry->answer : refusal;
  if (entry == nullptr && msgId != kAnyQuestion) {
    entry = entryOf(kAnyQuestion);
    // A yes to every question takes the first choice of a choice question.
    if (entry != nullptr) scriptedAnswer = choices == 0 ? entry->answer : entry->answer - 1;
  }
  if (entry == nullptr) {
    failure = scripted ? "asked more often than scripted" : "not scripted";
  } else {
    // The use is spent even when the answer then proves to be out of range.
    --entry->times;
    // Three choices allow -1 to 2, where -1 declines; a yes or no question allows 0 and 1. A
    // catch-all answer of 1 becomes choice 0 for a choice question, and a catch-all 0 becomes -1,
    // so a general no declines there too.
    const std::int32_t low = choices == 0 ? 0 : -1;
    const std::int32_t high = choices == 0 ? 1 : choices - 1;
    if (choices < 0 || scriptedAnswer < low || scriptedAnswer > high)
      failure = "scripted answer " + std::to_string(scriptedAnswer) + " out of range";
    else
      answer = scriptedAnswer;
  }
  if (!failure.empty())
    questionFailures.push_back("question " + std::to_string(msgId) + ": " + failure);
  lastQuestionAnswered_ = failure.empty();
  questions.push_back({msgId, RecordArgs(args), choices, answer});
  return answer;
}

// Works like Ask for questions known only by their wording. The text must match a scripted one
// exactly, and a null text is compared as an empty one.
bool CRecordingPresentation::AskTextYesNo(const char* text, const CBushou* speaker) {
  const std::string asked = text != nullptr ? text : "";
  bool scripted = false;
  std::int32_t* answersLeft = nullptr;
  std::int32_t scriptedAnswer = 0;
  for (ScriptedTextAnswer& candidate : textQuestionScript) {
    if (candidate.text != asked) continue;
    scripted = true;
    if (candidate.times > 0) {
      // The loop keeps a pointer to the counter and not to the entry, because the two scripts hold
      // different entry types and the countdown below serves both.
      answersLeft = &candidate.times;
      scriptedAnswer = candidate.answer;
      break;
    }
  }
  if (answersLeft == nullptr) {
    // The catch-all entries are the same ones Ask uses, so text questions and message questions
    // draw on one shared count of uses.
    for (ScriptedAnswer& candidate : questionScript) {
      if (candidate.msgId != kAnyQuestion || candidate.times <= 0) continue;
      answersLeft = &candidate.times;
      scriptedAnswer = candidate.answer;
      break;
    }
  }
  std::string failure;
  bool answer = false;
  if (answersLeft == nullptr) {
    failure = scripted ? "asked more often than scripted" : "not scripted";
  } else {
    --*answersLeft;
    if (scriptedAnswer != 0 && scriptedAnswer != 1)
      failure = "scripted answer " + std::to_string(scriptedAnswer) + " out of range";
    else
      answer = scriptedAnswer == 1;
  }
  if (!failure.empty()) questionFailures.push_back("text question \"" + asked + "\": " + failure);
  lastQuestionAnswered_ = failure.empty();
  textQuestions.push_back({asked, speaker, answer});
  return answer;
}

std::int32_t CRecordingPresentation::AskNumber(std::int32_t minimum, std::int32_t maximum,
                                               std::int32_t initial) {
  // An unscripted number entry answers -1, the same as a cancelled one, and leaves a failure note
  // to tell the two apart.
  std::int32_t answer = -1;
  if (scriptedNumbers.empty()) {
    questionFailures.push_back("number entry " + std::to_string(minimum) + ".." +
                               std::to_string(maximum) + ": not scripted");
  } else {
    answer = scriptedNumbers.front();
    scriptedNumbers.pop_front();
    // A negative answer stands for cancelling and passes through unclamped. The inner max keeps
    // the bounds in order, since std::clamp is undefined when the low bound exceeds the high one.
    // In the range 0 to 30 an answer of 50 becomes 30; with minimum 10 and maximum 5 the result is
    // 10.
    if (answer >= 0) answer = std::clamp(answer, minimum, std::max(minimum, maximum));
  }
  numberEntries.push_back({minimum, maximum, initial, answer});
  return answer;
}

bool CRecordingPresentation::HidePanel(SimPanel panel) {
  const auto shown = std::find(shownPanels.begin(), shownPanels.end(), panel);
  // Hiding a panel that is not shown records no event; the false return tells the caller that
  // nothing was hidden.
  if (shown == shownPanels.end()) return false;
  shownPanels.erase(shown);
  panelEvents.push_back({panel, false});
  return true;
}

void CRecordingPresentation::ShowPanel(SimPanel panel) {
  // A panel stands in the list once at most, so one HidePanel removes it however often it was
  // shown. The event below is recorded for each call.
  if (std::find(shownPanels.begin(), shownPanels.end(), panel) == shownPanels.end())
    shownPanels.push_back(panel);
  panelEvents.push_back({panel, true});
}

CRecordingPresentation& GetHeadlessPresentation() {
  static CRecordingPresentation recorder;
  return recorder;
}

// Returns a usable presentation in every case, so callers need no null test.
ISimPresentation& GetSimPresentation() {
  ISimPresentation* p = Installed();
  return p != nullptr ? *p : GetHeadlessPresentation();
}

// The pointer is borrowed, so the caller must keep the object alive while it is installed. Passing
// the returned pointer back later restores the former state, including null for the headless
// recorder.
ISimPresentation* SetSimPresentation(ISimPresentation* presentation) {
  ISimPresentation* previous = Installed();
  Installed() = presentation;
  return previous;
}

// Takes a layer out from wherever it stands in the chain, so layers need not be removed in the
// reverse order of their installation. With A over B over C, removing B makes A forward to C, and
// removing A installs B.
void RemoveSimPresentationLayer(CForwardingPresentation& layer) {
  ISimPresentation* below = layer.inner_;
  if (Installed() == &layer) {
    // An empty slot stands for the headless recorder, so a layer that forwarded to it leaves null
    // behind and not a pointer to the recorder.
    Installed() = below == &GetHeadlessPresentation() ? nullptr : below;
    return;
  }
  for (ISimPresentation* p = Installed(); p != nullptr;) {
    auto* forwarding = dynamic_cast<CForwardingPresentation*>(p);
    // The chain ends at the first presentation that does not forward. Reaching it means the layer
    // is not installed, and nothing is changed.
    if (forwarding == nullptr) return;
    if (forwarding->inner_ == &layer) {
      forwarding->inner_ = below;
      return;
    }
    p = forwarding->inner_;
  }
}

// ---- Scene requests ----------------------------------------------------------------------

namespace {

ISimSceneRequests*& InstalledSceneRequests() {
  static ISimSceneRequests* requests = nullptr;
  return requests;
}

}  // namespace

// Writes two zero counts, scenes and pending requests. On load both must read as zero, because
// this recorder has no scenes to rebuild; any other value counts as an archive error. Once the
// archive is unhealthy the second count is not transferred.
bool CRecordingSceneRequests::SerializeSceneSection(CArchive& archive) {
  std::int32_t scenes = 0;
  std::int32_t pending = 0;
  archive.Transfer(scenes);
  if (archive.IsLoading() && archive.IsHealthy() && scenes != 0) archive.CountError();
  if (archive.IsHealthy()) archive.Transfer(pending);
  if (archive.IsLoading() && archive.IsHealthy() && pending != 0) archive.CountError();
  return archive.IsHealthy();
}

CRecordingSceneRequests& GetHeadlessSceneRequests() {
  static CRecordingSceneRequests recorder;
  return recorder;
}

ISimSceneRequests& GetSimSceneRequests() {
  ISimSceneRequests* r = InstalledSceneRequests();
  return r != nullptr ? *r : GetHeadlessSceneRequests();
}

// As with the presentation, the caller keeps ownership and null brings the headless recorder back.
ISimSceneRequests* SetSimSceneRequests(ISimSceneRequests* requests) {
  ISimSceneRequests* previous = InstalledSceneRequests();
  InstalledSceneRequests() = requests;
  return previous;
}

// ---- The strategy map's view --------------------------------------------------------------

namespace {

ISimMapView*& InstalledMapView() {
  static ISimMapView* view = nullptr;
  return view;
}

CRecordingMapView::Played RecordedPlay(std::int32_t id, const WorldPoint& at,
                                       const float* direction, bool friendly) {
  // A null direction is recorded as a false flag with a zero vector, which keeps it distinct from
  // a zero direction that was really given. A non-null direction must point to at least two
  // floats.
  CRecordingMapView::Played p{id, at, direction != nullptr, {0.0f, 0.0f}, friendly};
  if (direction != nullptr) {
    p.direction[0] = direction[0];
    p.direction[1] = direction[1];
  }
  return p;
}

}  // namespace

WorldPoint CRecordingMapView::MapPointToWorld(MapPoint point) {
  // The map's y becomes the world's z, the height is 0 and one map unit is one world unit: map
  // point 12, 7 becomes 12, 0, 7.
  return {static_cast<float>(point.x), 0.0f, static_cast<float>(point.y), 1.0f};
}

bool CRecordingMapView::IsMapCellVisible(MapPoint cell) {
  // The allVisible switch overrides the list, so a test need not name each cell.
  return allVisible ||
         std::find(visibleCells.begin(), visibleCells.end(), cell) != visibleCells.end();
}

// The straight-line distance in all three axes: with the camera at the origin, a point at 3, 0, 4
// is 5 away.
float CRecordingMapView::GetCameraDistance(const WorldPoint& point) {
  const float dx = point.x - camera.x;
  const float dy = point.y - camera.y;
  const float dz = point.z - camera.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool CRecordingMapView::GetCameraTarget(WorldPoint& target) {
  // The caller's target is written only when there is one; on false it keeps its former value.
  if (hasCameraTarget) target = cameraTarget;
  return hasCameraTarget;
}

bool CRecordingMapView::GetBuildingModel(const CShisetsuObj* building, BuildingModelInfo& out) {
  for (const auto& [b, info] : buildingModels) {
    if (b != building) continue;
    // The first entry for the building wins, and the output stays untouched when none is found.
    out = info;
    return true;
  }
  return false;
}

bool CRecordingMapView::IsButaiDisplayed(const CMapObject* unit) {
  for (const UnitDisplay& d : unitDisplays)
    if (d.unit == unit) return d.shown;
  return false;
}

float CRecordingMapView::GetButaiCameraDistance(const CMapObject* unit) {
  for (const UnitDisplay& d : unitDisplays)
    if (d.unit == unit) return d.cameraDistance;
  // A unit without a display entry counts as the greatest distance a float can hold, so a test for
  // nearness fails for it.
  return std::numeric_limits<float>::max();
}

bool CRecordingMapView::GetButaiDisplayPosition(const CMapObject* unit, WorldPoint& out) {
  for (const UnitDisplay& d : unitDisplays) {
    if (d.unit != unit) continue;
    out = d.position;
    return true;
  }
  return false;
}

void CRecordingMapView::PlayEffect(std::int32_t effect, const WorldPoint& at,
                                   const float* direction, float scale) {
  Played played = RecordedPlay(effect, at, direction, false);
  played.scale = scale;
  effects.push_back(played);
}

void CRecordingMapView::PlaySound(std::int32_t sound, const WorldPoint& at, bool friendly) {
  sounds.push_back(RecordedPlay(sound, at, nullptr, friendly));
}

void CRecordingMapView::PlayPositionalSound(std::int32_t sound, const WorldPoint& at) {
  positionalSounds.push_back(RecordedPlay(sound, at, nullptr, false));
}

void CRecordingMapView::PlayVoice(const CBushou* officer, std::int32_t line, const WorldPoint* at) {
  voices.push_back({officer, line, at != nullptr, at != nullptr ? *at : WorldPoint{}});
}

// Replaces the whole object with a new one, so settings made by a test, such as the camera, also
// return to their defaults. A new field is covered without a line here.
void CRecordingMapView::Clear() { *this = CRecordingMapView{}; }

CRecordingMapView& GetHeadlessMapView() {
  static CRecordingMapView recorder;
  return recorder;
}

ISimMapView& GetSimMapView() {
  ISimMapView* v = InstalledMapView();
  return v != nullptr ? *v : GetHeadlessMapView();
}

ISimMapView* SetSimMapView(ISimMapView* view) {
  ISimMapView* previous = InstalledMapView();
  InstalledMapView() = view;
  return previous;
}

// ---- The field battle's view --------------------------------------------------------------

namespace {

ISimBattleView*& InstalledBattleView() {
  static ISimBattleView* view = nullptr;
  return view;
}

// The translation stands in row 3 of the matrix, as for row vectors; the fourth component is set
// to 1 to mark a point.
WorldPoint TranslationOf(const Matrix44& m) { return {m(3, 0), m(3, 1), m(3, 2), 1.0f}; }

}  // namespace

// The returned pointer leads into the vector, so it must not be kept past the next addition to
// that list.
CRecordingBattleView::Running* CRecordingBattleView::Find(std::vector<Running>& list,
                                                          BattleViewHandle handle) {
  for (Running& r : list)
    if (r.handle == handle) return &r;
  return nullptr;
}

// One counter numbers effects, sounds and looping cues alike, so a handle from one list does not
// match an entry in another. The entry and the caller receive the same number, and the counter
// moves on afterwards.
BattleViewHandle CRecordingBattleView::PlayEffect(std::int32_t effect, const Matrix44& transform) {
  effects.push_back({nextHandle_, effect, TranslationOf(transform), true});
  return nextHandle_++;
}

void CRecordingBattleView::PlayEffectAtPoint(std::int32_t effect, const WorldPoint& at) {
  oneShotEffects.emplace_back(effect, at);
}

void CRecordingBattleView::MoveEffect(BattleViewHandle effect, const Matrix44& transform) {
  // An unknown handle is ignored and not counted as a move.
  if (Running* r = Find(effects, effect)) {
    r->at = TranslationOf(transform);
    ++effectMoves;
  }
}

// Finishing is decided by the test, which lists the handles in finishedEffects. Releasing an
// effect does not add it there.
bool CRecordingBattleView::IsEffectFinished(BattleViewHandle effect) {
  return std::find(finishedEffects.begin(), finishedEffects.end(), effect) != finishedEffects.end();
}

std::int32_t CRecordingBattleView::EffectId(BattleViewHandle effect) {
  const Running* r = Find(effects, effect);
  return r != nullptr ? r->id : -1;
}

void CRecordingBattleView::ReleaseEffect(BattleViewHandle effect) {
  // The entry stays in the list and is merely marked as stopped, so a test can still see what was
  // played and where. EffectId therefore keeps answering for a released effect.
  if (Running* r = Find(effects, effect)) r->running = false;
}

BattleViewHandle CRecordingBattleView::StartSound(std::int32_t sound, const WorldPoint& at) {
  sounds.push_back({nextHandle_, sound, at, true});
  return nextHandle_++;
}

bool CRecordingBattleView::IsSoundPlaying(BattleViewHandle sound) {
  const Running* r = Find(sounds, sound);
  return r != nullptr && r->running;
}

void CRecordingBattleView::MoveSound(BattleViewHandle sound, const WorldPoint& at) {
  if (Running* r = Find(sounds, sound)) {
    r->at = at;
    ++soundMoves;
  }
}

void CRecordingBattleView::StopSound(BattleViewHandle sound) {
  if (Running* r = Find(sounds, sound)) r->running = false;
}

// ---- the units' defeat, side switch and status
void CRecordingBattleView::RaiseDefeatAlert(const WorldPoint& at, std::int32_t officerId) {
  defeatAlerts.push_back({at, officerId});
}

void CRecordingBattleView::PostOfficerMessage(const WorldPoint& at, const CBushou* speaker,
                                              const char* text) {
  officerMessages.push_back({at, speaker, text != nullptr ? text : ""});
}

void CRecordingBattleView::ShowCasualtyNumber(std::int32_t number, const WorldPoint& at,
                                              bool side0) {
  casualtyNumbers.push_back({number, at, side0});
}

void CRecordingBattleView::RefreshOfficerFace(const CBushou* officer, std::int32_t colourClass,
                                              bool leaderMark, bool commander) {
  officerFaces.push_back({officer, colourClass, leaderMark, commander});
}

// ---- the units' update and combat

void CRecordingBattleView::RaiseUnitAlert(std::int32_t officerId, const WorldPoint& at,
                                          const char* text) {
  unitAlerts.push_back({officerId, at, text != nullptr ? text : ""});
}

void CRecordingBattleView::SetMiniMapMarker(const WorldPoint& at, std::int32_t marker) {
  miniMapMarkers.push_back({at, marker});
}

void CRecordingBattleView::ShowSpeechBalloon(const char* text, const CBushou* officer,
                                             const CMapObject*) {
  // Both a text and an officer are needed; otherwise nothing is recorded, not even a spoken line.
  if (text == nullptr || officer == nullptr) return;
  spokenLines.push_back({text, officer});
  // An officer has one balloon at most: a new line replaces the text in his own, even while all
  // balloons are taken.
  for (Balloon& b : balloons) {
    if (b.officer == officer) {
      b.text = text;
      return;
    }
  }
  // An officer without a balloon gets none once the limit is reached, but his line has already
  // been added to spokenLines.
  if (balloons.size() < kSpeechBalloons) balloons.push_back({text, officer});
}

// ---- the battle's setup and camera
BattleViewHandle CRecordingBattleView::CreateBattleCamera() {
  // A refused camera is handle 0, the value the reset and delete calls ignore.
  if (refuseCamera) return 0;
  ++camerasCreated;
  // The running count doubles as the handle, so the first camera is 1 and a deleted camera's
  // number is not given out again before Clear. Creating a second camera makes it the current one,
  // and the first handle no longer resets or deletes anything.
  battleCamera = static_cast<BattleViewHandle>(camerasCreated);
  return battleCamera;
}

void CRecordingBattleView::ResetBattleCamera(BattleViewHandle camera) {
  // The zero test is needed because battleCamera is also 0 while there is no camera, and the two
  // would match.
  if (camera != 0 && camera == battleCamera) ++cameraResets;
}

void CRecordingBattleView::AimBattleCamera(BattleViewHandle camera, const WorldPoint& target,
                                           double yaw) {
  cameraAims.push_back({camera, target, yaw});
}

void CRecordingBattleView::RestoreBattleCamera(BattleViewHandle camera, const WorldPoint& target,
                                               double yaw, double, float) {
  cameraRestores.push_back({camera, target, yaw});
}

void CRecordingBattleView::DeleteBattleCamera(BattleViewHandle camera) {
  if (camera == 0 || camera != battleCamera) return;
  ++camerasDeleted;
  battleCamera = 0;
}

bool CRecordingBattleView::StartBattleSelection(const WorldPoint& aim) {
  selectionStarts.push_back(aim);
  return !refuseSelection;
}

// ---- the battle's course: ambient sound, lighting drift, arrivals and the end
BattleViewHandle CRecordingBattleView::StartLoopingCue(std::int32_t cue) {
  // A test clears cueNodesFree to act out a shortage of cue nodes; the caller then gets 0 in place
  // of a handle.
  if (!cueNodesFree) return 0;
  cues.push_back({nextHandle_, cue, WorldPoint{0.0f, 0.0f, 0.0f, 1.0f}, true});
  return nextHandle_++;
}

bool CRecordingBattleView::IsCuePlaying(BattleViewHandle cue) {
  const Running* node = Find(cues, cue);
  return node != nullptr && node->running;
}

std::int32_t CRecordingBattleView::CueId(BattleViewHandle cue) {
  const Running* node = Find(cues, cue);
  // A stopped cue answers 0, as an unknown one does, whereas EffectId keeps the id after a release
  // and answers -1 for an unknown handle.
  return node != nullptr && node->running ? node->id : 0;
}

void CRecordingBattleView::StopCue(BattleViewHandle cue) {
  if (Running* node = Find(cues, cue)) node->running = false;
}

// ---- the setup block and the opening

bool CRecordingBattleView::PlayBattleVoice(const CBushou* officer, std::int32_t variant,
                                           const WorldPoint& at) {
  battleVoices.push_back({officer, variant, at});
  return voiceAnswer;
}

// ---- the army unit commands

void CRecordingBattleView::StartPicking(CButai* unit, std::int32_t kind) {
  startedPickings.emplace_back(unit, kind);
  pickingActive = true;
  pickingMode = 1;
  pickingKind = kind;
}

// The kind of the last picking is left in place, so only pickingActive and pickingMode tell that
// it is over. EndPicking does the same but records the unit.
void CRecordingBattleView::CancelPicking() {
  ++cancelledPickings;
  pickingActive = false;
  pickingMode = 0;
}

void CRecordingBattleView::ReadPicked(CEntityRef& target, std::vector<CEntityRef>& vias) {
  target = pickedTarget;
  // At most eight way points are handed over, and they replace what the caller's list held: of
  // eleven picked ones, the first eight arrive.
  vias.assign(pickedVias.begin(),
              pickedVias.begin() +
                  static_cast<std::ptrdiff_t>(std::min<std::size_t>(pickedVias.size(), 8)));
}

void CRecordingBattleView::EndPicking(CButai* unit) {
  endedPickings.push_back(unit);
  pickingActive = false;
  pickingMode = 0;
}

// ---- outcome and cut-ins

std::uint8_t CRecordingBattleView::SetBlockDisplayMode(const CKaisenSubUnit* block,
                                                       std::uint8_t mode) {
  // Returns the mode the block had before, so the caller can put it back. A block not seen yet
  // counts as mode 0: setting 2 and then 5 returns 0 and then 2.
  for (auto& [shown, current] : displayModes)
    if (shown == block) return std::exchange(current, mode);
  displayModes.emplace_back(block, mode);
  return 0;
}

void CRecordingBattleView::RunCutInDialog(std::int32_t kind, const CKaisenSubUnit* block,
                                          const CBushou* officer, const char* text,
                                          BattleViewHandle camera) {
  // Records the block's display mode as it stands when the dialog opens, with the same default of
  // 0 for an unknown block.
  std::uint8_t mode = 0;
  for (const auto& [shown, current] : displayModes)
    if (shown == block) mode = current;
  cutInDialogs.push_back({kind, block, officer, text != nullptr ? text : "", camera, mode});
  // The callback runs in place of the time the dialog would be open. The dialog is already
  // recorded by then, so the callback can look at it.
  if (whileCutIn) whileCutIn();
}

// ---- the scene's transitions

bool CRecordingBattleView::GetSceneCamera(SceneCamera camera, WorldPoint& position,
                                          float& distance) {
  const SceneCameraModel& model = Camera(camera);
  position = model.position;
  distance = model.distance;
  return true;
}

void CRecordingBattleView::StopSceneCameraMove(SceneCamera camera) {
  cameraCalls.push_back({camera, CameraOp::kStop, Camera(camera).position, -1.0f, 0});
  // Just the countdown is ended. The position needs no change, because a move puts the model at
  // its target at once.
  Camera(camera).framesLeft = 0;
}

// The model jumps to the target immediately, while framesLeft alone acts out the duration. The
// milliseconds are recorded, but the length of the move comes from cameraMoveFrames, so a test
// controls it by frames.
void CRecordingBattleView::MoveSceneCamera(SceneCamera camera, const WorldPoint& target,
                                           std::int32_t ms, float distance) {
  cameraCalls.push_back({camera, CameraOp::kMove, target, distance, ms});
  SceneCameraModel& model = Camera(camera);
  model.position = target;
  // A negative distance means that the present distance is kept.
  if (distance >= 0.0f) model.distance = distance;
  model.framesLeft = model.frames = cameraMoveFrames;
}

void CRecordingBattleView::ZoomSceneCamera(SceneCamera camera, float distance, std::int32_t ms) {
  SceneCameraModel& model = Camera(camera);
  cameraCalls.push_back({camera, CameraOp::kZoom, model.position, distance, ms});
  model.distance = distance;
  model.framesLeft = model.frames = cameraMoveFrames;
}

void CRecordingBattleView::SetSceneCameraDistance(SceneCamera camera, float distance) {
  SceneCameraModel& model = Camera(camera);
  cameraCalls.push_back({camera, CameraOp::kSetDistance, model.position, distance, 0});
  // Unlike a zoom, this starts no countdown, and one that is already running goes on.
  model.distance = distance;
}

bool CRecordingBattleView::IsSceneCameraMoving(SceneCamera camera) {
  return Camera(camera).framesLeft > 0;
}

float CRecordingBattleView::SceneCameraMoveProgress(SceneCamera camera) {
  const SceneCameraModel& model = Camera(camera);
  // No move in progress counts as a finished one, which also avoids dividing by zero. Of 10 frames
  // with 7 left, the result is 0.3.
  if (model.framesLeft <= 0 || model.frames <= 0) return 1.0f;
  return static_cast<float>(model.frames - model.framesLeft) / static_cast<float>(model.frames);
}

ISimBattleView::SceneCameraState CRecordingBattleView::CopySceneCameraState(SceneCamera camera) {
  const SceneCameraModel& model = Camera(camera);
  return {model.yaw, model.pitch, model.distance, model.position};
}

void CRecordingBattleView::RestoreSceneCameraState(SceneCamera camera,
                                                   const SceneCameraState& state) {
  cameraCalls.push_back({camera, CameraOp::kRestore, state.target, state.distance, 0});
  SceneCameraModel& model = Camera(camera);
  model.yaw = state.yaw;
  model.pitch = state.pitch;
  model.distance = state.distance;
  model.position = state.target;
  // A restore also ends a running move, so the camera reports itself as standing still afterwards.
  model.framesLeft = 0;
}

float CRecordingBattleView::SceneCameraZoomLevelDistance(SceneCamera camera, std::int32_t level) {
  const std::array<float, 6>& levels = Camera(camera).zoomLevels;
  // Levels outside 0 to 5 are pulled to the nearest end, so the level 6 that SceneCameraZoomLevel
  // can return gives the last distance.
  return levels[static_cast<std::size_t>(std::clamp(level, 0, 5))];
}

// Takes effect at once and waits for nothing; the duration is just recorded, and the frame
// countdown is left as it was.
void CRecordingBattleView::RestoreMapCameraModal(std::int32_t ms, float distance,
                                                 const WorldPoint& position) {
  cameraCalls.push_back({SceneCamera::kStrategy, CameraOp::kModal, position, distance, ms});
  SceneCameraModel& model = Camera(SceneCamera::kStrategy);
  model.position = position;
  model.distance = distance;
}

void CRecordingBattleView::RequestHudRefresh() {
  ++hudRefreshRequests;
  // Taking the greater value means that a second request cannot shorten a refresh already pending.
  hudPendingFrames = std::max(hudPendingFrames, hudRefreshFrames);
}

bool CRecordingBattleView::AskKaisenQuestion(const CBushou* speaker, std::int32_t question,
                                             const std::function<void()>& whileOpen) {
  questions.push_back({speaker, question});
  // Calls whileOpen questionTicks times to act out the frames the question stays on screen. An
  // empty function ends the loop at once.
  for (std::int32_t tick = 0; tick < questionTicks && whileOpen; ++tick) whileOpen();
  return questionAnswer;
}

// This is the clock of the recorder: camera moves and the pending display refresh advance here and
// nowhere else. Code that waits for a camera must keep calling it, or the move does not end.
void CRecordingBattleView::BeginSceneFrame() {
  ++sceneFrames;
  for (SceneCameraModel& model : sceneCameras)
    if (model.framesLeft > 0) --model.framesLeft;
  if (hudPendingFrames > 0) --hudPendingFrames;
}

std::int32_t CRecordingBattleView::SceneCameraZoomLevel(SceneCamera camera) {
  // A forced level of 0 or more replaces the calculation; a negative one leaves it to the
  // distance.
  const std::int32_t forced = zoomLevelOverride[static_cast<std::size_t>(camera)];
  if (forced >= 0) return forced;
  const SceneCameraModel& model = Camera(camera);
  std::int32_t level = 0;
  // Counts past every level whose distance is less than the camera's, which takes the distances to
  // be in rising order. With levels 10, 20, 30, 40, 50, 60, a distance of 25 gives 2, exactly 20
  // gives 1, and 70 gives 6, one past the last index.
  while (level < static_cast<std::int32_t>(model.zoomLevels.size()) &&
         model.distance > model.zoomLevels[static_cast<std::size_t>(level)])
    ++level;
  return level;
}

ISimBattleView::BattleCameraValues CRecordingBattleView::ReadBattleCamera() {
  // Values that a test marked as valid win unchanged. Otherwise they are built from the battle
  // camera's model, and only while a camera exists; without one the result stays invalid.
  if (cameraValues.valid) return cameraValues;
  BattleCameraValues values = cameraValues;
  values.valid = battleCamera != 0;
  if (!values.valid) return values;
  const SceneCameraModel& model = Camera(SceneCamera::kBattle);
  values.distance = model.distance;
  values.target = model.position;
  values.moving = model.framesLeft > 0;
  values.zoomLevel = static_cast<float>(SceneCameraZoomLevel(SceneCamera::kBattle));
  return values;
}

bool CRecordingBattleView::BattleCursor(float& x, float& y) {
  // The output coordinates are left untouched while the cursor is hidden.
  if (!cursorShown) return false;
  x = cursorX;
  y = cursorY;
  return true;
}

void CRecordingBattleView::ClearBattleFigures() {
  ++figureClears;
  figuresCounted.clear();
  figuresDrawn.clear();
}

// The handle counter restarts as well, so a handle kept from before this call may later name a
// different effect, sound or cue.
void CRecordingBattleView::Clear() { *this = CRecordingBattleView{}; }

CRecordingBattleView& GetHeadlessBattleView() {
  static CRecordingBattleView recorder;
  return recorder;
}

ISimBattleView& GetSimBattleView() {
  ISimBattleView* v = InstalledBattleView();
  return v != nullptr ? *v : GetHeadlessBattleView();
}

ISimBattleView* SetSimBattleView(ISimBattleView* view) {
  ISimBattleView* previous = InstalledBattleView();
  InstalledBattleView() = view;
  return previous;
}
