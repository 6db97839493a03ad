// The presentation seam: its default answers, the headless recorder and the installed chain.
#include "game/world/presentation/presentation.h"

#include "game/ai/diplomacy/court_missions.h"
#include "game/ai/diplomacy/gaikou_resolution.h"
#include "game/resource/get_msg.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/decisions/uprising_choice.h"
#include "game/world/officers/tokusei.h"
#include "game/world/presentation/forwarding_presentation.h"
#include "game/world/presentation/recording_presentation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace {

// The one slot for the installed presentation, kept in a function-local static so that it is ready
// at the first call, even from another static's initialiser. It returns a reference to the pointer
// because SetSimPresentation and RemoveSimPresentationLayer assign through it. Null means that the
// recorder answers.
ISimPresentation*& Installed() {
  static ISimPresentation* presentation = nullptr;
  return presentation;
}

}  // namespace

// Expands the message in two steps: the filler takes the arguments in array order, then GetText
// expands the message. The kind of each argument must match the real type of its record, since the
// cast picks the Add overload without a check. The text returned is in a scratch buffer, so a
// caller that keeps it must copy it.
const char* GetMsgOfArgs(std::int32_t msgId, const MsgArg* args, std::int32_t count) {
  ResetMsgArgs();
  MsgArgFiller filler;
  for (std::int32_t i = 0; i < count; ++i) {
    const MsgArg& arg = args[i];
    switch (arg.kind) {
      case MsgArg::Kind::Bushou:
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

// Copies the arguments so that a record outlives the call. Text arguments point at the caller's
// memory, often a local string, so each text is copied into recordedTexts_ and the recorded
// pointer is turned to the copy. Elements of recordedTexts_ must therefore stay where they are
// while it grows, and be dropped only together with the records that point to them.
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
  // A negative count becomes 0 here, since the cast to size_t below would turn -1 into an enormous
  // span.
  count = count > 0 ? count : 0;
  messages.push_back({msgId, RecordArgs({args, static_cast<std::size_t>(count)})});
  return GetMsgOfArgs(msgId, args, count);
}

// The point is stored by value beside a flag that says whether there was one, because the caller's
// pointer may not outlive the call. A null text is recorded as an empty string.
void CRecordingPresentation::ShowBushouMessageAt(const char* text, const CBushou* bushou,
                                                 const MapPoint* point) {
  messageBoxes.push_back({text != nullptr ? text : "", bushou, point != nullptr,
                          point != nullptr ? *point : MapPoint{}});
}

void CRecordingPresentation::ShowBushouEventMessage(const char* text, const CBushou* bushou,
                                                    std::int32_t picture) {
  eventMessages.push_back({text != nullptr ? text : "", bushou, picture});
}

// Drops the unused script answers as well as the records, so a test must write its script after
// this call. Messages and questions go together with recordedTexts_, because their text arguments
// point into it. Shown panels are forgotten too: HidePanel then answers false until the next
// ShowPanel.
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

// The question is recorded before the script is looked at, so a test sees it even when no answer
// was scripted. Without a script the answer is an empty pick, as in the base class. The front
// answer is moved out before pop_front destroys it.
std::vector<std::int32_t> CRecordingPresentation::SelectOfficers(
    std::span<CBushou* const> candidates, std::int32_t titleText, std::int32_t promptText) {
  officerQuestions.push_back(
      {false, {candidates.begin(), candidates.end()}, titleText, promptText});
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
  // Marking by position removes duplicates and brings the picks into list order. With candidates
  // A, B, C, D and indices 3, 1, 1 the result is B, D. Indices out of range and null candidates
  // are skipped.
  std::vector<bool> picked(candidates.size(), false);
  for (const std::int32_t i : indices)
    if (i >= 0 && static_cast<std::size_t>(i) < candidates.size() &&
        candidates[static_cast<std::size_t>(i)] != nullptr)
      picked[static_cast<std::size_t>(i)] = true;
  // A single choice overrides selectLimit, and a limit of 0 leaves all candidates selectable. When
  // more are picked than allowed, those earliest in the list stay: B and D under a limit of 1 give
  // B. The request's minSelection is not enforced here.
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

// Turns preselected officers into candidate positions, in ascending order. A preselected officer
// who is not among the candidates is dropped.
std::vector<std::int32_t> PreselectedChoiceIndices(std::span<CBushou* const> candidates,
                                                   std::span<CBushou* const> preselected) {
  std::vector<std::int32_t> indices;
  for (std::size_t i = 0; i < candidates.size(); ++i)
    if (std::find(preselected.begin(), preselected.end(), candidates[i]) != preselected.end())
      indices.push_back(static_cast<std::int32_t>(i));
  return indices;
}

}  // namespace

// A missing base, clan or lord ends as a null lord argument instead of a null dereference. The
// question goes through the virtual Ask, so whichever presentation overrides that gives the
// answer: 0, 1, or -1 for none.
std::int32_t ISimPresentation::AskTreatUprising(const CKyoten* base, const CBushou* officer,
                                                std::int32_t soldiersAfterRepression) {
  static_cast<void>(soldiersAfterRepression);  // the question's text does not show it
  const CSeiryoku* clan = base != nullptr ? base->GetSeiryoku() : nullptr;
  const CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr;
  const std::array<MsgArg, 2> args = {MsgArg::Of(officer), MsgArg::Of(lord)};
  return Ask(kUprisingQuestionMsg, args, 2);
}

bool ISimPresentation::AskGaikouReply(std::int32_t kind, CSeiryoku* proposer, CSeiryoku* receiver,
                                      const CGaikouProposal* proposal) {
  static_cast<void>(proposal);  // the generic question names the two clans only
  const std::array<MsgArg, 2> args = {MsgArg::Of(proposer), MsgArg::Of(receiver)};
  // Each kind has its own message id, counted downward from the base: kind 3 asks message base -
  // 3. The 0 makes it a yes/no question, where only 1 accepts.
  return Ask(kGaikouReplyQuestionBase - kind, args, 0) == 1;
}

bool ISimPresentation::AskCourtReply(std::int32_t mode, CSeiryoku* clan, CBushou* speaker,
                                     const CTokusei* trait) {
  // The name is copied: a trait's name lives in a scratch buffer.
  const std::string name = trait != nullptr && trait->GetName() != nullptr ? trait->GetName() : "";
  // The text argument holds only a pointer into name, so name has to live until Ask has returned.
  const std::array<MsgArg, 3> args = {MsgArg::Of(clan), MsgArg::Of(speaker),
                                      MsgArg::Text(name.c_str())};
  return Ask(kCourtReplyQuestionBase - mode, args, 0) == 1;
}

std::int32_t ISimPresentation::ChooseTraitToGiveUp(std::span<const CTokusei* const> traits) {
  // Names are copied: a trait's name lives in a scratch buffer.
  std::vector<std::string> names;
  // All names are stored before the first c_str() is taken below. Growing the vector could move
  // the strings and leave earlier pointers dangling, so the two loops must not be merged.
  names.reserve(traits.size());
  for (const CTokusei* t : traits) names.emplace_back(t != nullptr ? t->GetName() : "");
  std::vector<MsgArg> args;
  args.reserve(names.size());
  for (const std::string& name : names) args.push_back(MsgArg::Text(name.c_str()));
  // Each trait, a null one included, contributes exactly one name, so the answer is directly an
  // index into traits: three traits allow 0..2, or -1 for none.
  return Ask(kGiveUpTraitQuestionMsg, args, static_cast<std::int32_t>(traits.size()));
}

// Confirms even when nobody is preselected. The request's limits still apply: three preselected
// officers under a selectLimit of 2 give the first two in candidate order.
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
  if (scriptedChoices.empty()) {
    // The qualified name calls the base version directly; an unqualified call would dispatch back
    // to this override and recurse without end.
    answer = ISimPresentation::ChooseOfficers(request, candidates, preselected);
  } else {
    ScriptedOfficerChoice scripted = std::move(scriptedChoices.front());
    scriptedChoices.pop_front();
    // A scripted back leaves the officers empty, whatever indices the script holds.
    answer.confirmed = scripted.confirmed;
    if (scripted.confirmed)
      answer.officers = OfficerChoiceOfIndices(request, candidates, scripted.indices);
  }
  // Recorded last, unlike the simpler questions, because the record includes the answer.
  officerChoices.push_back({request,
                            {candidates.begin(), candidates.end()},
                            {preselected.begin(), preselected.end()},
                            answer});
  return answer;
}

std::int32_t CRecordingPresentation::ShowHimeChoiceDialog(const CBushou* maiden) {
  himeChoiceDialogs.push_back(maiden);
  if (scriptedHimeChoices.empty()) return 0;
  const std::int32_t choice = scriptedHimeChoices.front();
  scriptedHimeChoices.pop_front();
  return choice;
}

// With no script the dialog counts as closed without a choice, which is -1; 0 would already be the
// first term.
std::int32_t CRecordingPresentation::ChooseAllianceTerm(const CSeiryoku* ally,
                                                        const CSeiryoku* clan) {
  allianceTermDialogs.push_back({ally, clan});
  if (scriptedAllianceTerms.empty()) return -1;
  const std::int32_t term = scriptedAllianceTerms.front();
  scriptedAllianceTerms.pop_front();
  return term;
}

bool CRecordingPresentation::ConfirmDisposition(const DispositionConfirmation& confirmation) {
  dispositionConfirmations.push_back(confirmation);
  if (scriptedDispositionAnswers.empty()) return true;
  const bool answer = scriptedDispositionAnswers.front();
  scriptedDispositionAnswers.pop_front();
  return answer;
}

// Shares officerQuestions with SelectOfficers, so the order of both dialogs is kept; the leading
// true marks a confirmation. The question text is not recorded.
bool CRecordingPresentation::ConfirmOfficers(std::span<CBushou* const> chosen, const char*,
                                             std::int32_t titleText, std::int32_t promptText) {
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

// Looks for an entry of this message id first, then for a kAnyQuestion entry. If neither can
// answer, or the answer is out of range, the result is a refusal (0 for yes/no, -1 for choices)
// and a line is added to questionFailures. The question itself is recorded in every case.
std::int32_t CRecordingPresentation::Ask(std::int32_t msgId, std::span<const MsgArg> args,
                                         std::int32_t choices) {
  const std::int32_t refusal = choices == 0 ? 0 : -1;
  std::int32_t answer = refusal;
  std::string failure;
  bool scripted = false;
  // Also sets scripted when an entry for the id exists but is used up, which selects the failure
  // text below. Used-up entries are passed over, so two entries for one id with times 1 and
  // answers 1 and 0 answer the first asking with 1 and the second with 0.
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
    // The use is spent even if the answer turns out to be out of range.
    --entry->times;
    const std::int32_t low = choices == 0 ? 0 : -1;
    // With three choices the valid answers are -1..2, with a yes/no question 0..1. The general yes
    // (1) becomes choice 0 and the general no (0) becomes -1, so both fit any number of choices
    // from 1 up.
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

// Matches on the whole text, since there is no message id. Texts without a usable entry fall back
// to the kAnyQuestion entries of questionScript and spend the same counters as Ask.
bool CRecordingPresentation::AskTextYesNo(const char* text, const CBushou* speaker) {
  const std::string asked = text != nullptr ? text : "";
  bool scripted = false;
  // Points at the counter rather than the entry, because the two scripts have different entry
  // types.
  std::int32_t* answersLeft = nullptr;
  std::int32_t scriptedAnswer = 0;
  for (ScriptedTextAnswer& candidate : textQuestionScript) {
    if (candidate.text != asked) continue;
    scripted = true;
    if (candidate.times > 0) {
      answersLeft = &candidate.times;
      scriptedAnswer = candidate.answer;
      break;
    }
  }
  if (answersLeft == nullptr) {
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

// A missing script gives -1, a cancel, and records a failure; lastQuestionAnswered_ is left alone,
// as it speaks of yes/no questions.
std::int32_t CRecordingPresentation::AskNumber(std::int32_t minimum, std::int32_t maximum,
                                               std::int32_t initial) {
  std::int32_t answer = -1;
  if (scriptedNumbers.empty()) {
    questionFailures.push_back("number entry " + std::to_string(minimum) + ".." +
                               std::to_string(maximum) + ": not scripted");
  } else {
    answer = scriptedNumbers.front();
    scriptedNumbers.pop_front();
    // A negative scripted number stays as the cancel. Others are brought into range: 250 for
    // 1..100 gives 100. The inner max keeps the upper bound from falling below the lower one,
    // which std::clamp requires.
    if (answer >= 0) answer = std::clamp(answer, minimum, std::max(minimum, maximum));
  }
  numberEntries.push_back({minimum, maximum, initial, answer});
  return answer;
}

// Hiding a panel that is not shown leaves no event, so each recorded hide stands for a real
// change.
bool CRecordingPresentation::HidePanel(SimPanel panel) {
  const auto shown = std::find(shownPanels.begin(), shownPanels.end(), panel);
  if (shown == shownPanels.end()) return false;
  shownPanels.erase(shown);
  panelEvents.push_back({panel, false});
  return true;
}

// The panel is listed at most once, which is why a single erase in HidePanel is enough. The event
// is recorded even if the panel was already shown.
void CRecordingPresentation::ShowPanel(SimPanel panel) {
  if (std::find(shownPanels.begin(), shownPanels.end(), panel) == shownPanels.end())
    shownPanels.push_back(panel);
  panelEvents.push_back({panel, true});
}

CRecordingPresentation& GetHeadlessPresentation() {
  static CRecordingPresentation recorder;
  return recorder;
}

ISimPresentation& GetSimPresentation() {
  ISimPresentation* p = Installed();
  return p != nullptr ? *p : GetHeadlessPresentation();
}

// Ownership does not change hands: the slot holds a plain pointer, so the installed object must
// outlive its installation. The returned pointer is null if the recorder was answering, and
// passing it back restores that state.
ISimPresentation* SetSimPresentation(ISimPresentation* presentation) {
  ISimPresentation* previous = Installed();
  Installed() = presentation;
  return previous;
}

// Takes one layer out of the chain linked by inner_, wherever it sits. With A over B over the
// recorder, removing A installs B, while removing B links A to the recorder.
void RemoveSimPresentationLayer(CForwardingPresentation& layer) {
  ISimPresentation* below = layer.inner_;
  if (Installed() == &layer) {
    // The recorder is stored as null, the slot's own sign for it, so that SetSimPresentation keeps
    // returning null for "none installed".
    Installed() = below == &GetHeadlessPresentation() ? nullptr : below;
    return;
  }
  for (ISimPresentation* p = Installed(); p != nullptr;) {
    auto* forwarding = dynamic_cast<CForwardingPresentation*>(p);
    // Only forwarding layers have something below them, so the search ends at the first other
    // presentation. A layer that is not in the chain changes nothing.
    if (forwarding == nullptr) return;
    if (forwarding->inner_ == &layer) {
      forwarding->inner_ = below;
      return;
    }
    p = forwarding->inner_;
  }
}
