// The seam census: one row per process-wide installer of the game's code.
#include "game/sim_seams.h"

#include "game/ai/analysis/ai_evaluation_peers.h"
#include "game/ai/diplomacy/allied_supplies.h"
#include "game/ai/diplomacy/gaikou_proposals.h"
#include "game/ai/diplomacy/gaikou_rules.h"
#include "game/ai/plan/absorption_planner.h"
#include "game/ai/plan/ai_turn.h"
#include "game/ai/plan/loyalty_planner.h"
#include "game/ai/plan/recruit_planner.h"
#include "game/ai/plan/summon_planner.h"
#include "game/ai/think/kouryaku_rice_observer.h"
#include "game/app/nested_frames.h"
#include "game/army/ai_think_queue.h"
#include "game/army/butai_hooks.h"
#include "game/army/butai_services.h"
#include "game/army/route_search_queries.h"
#include "game/army/unit_reports.h"
#include "game/battle/field_battle.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_field_battle.h"
#include "game/battle/kaisen_record_log.h"
#include "game/battle/kaisen_scene.h"
#include "game/battle/kaisen_stage.h"
#include "game/battle/scene/kaisen_map_view.h"
#include "game/battle/scene/kaisen_stage_answers.h"
#include "game/command/diplomacy/rengou_command.h"
#include "game/command/domestic/chikujou_sites.h"
#include "game/command/edit/data_edit_stage.h"
#include "game/command/military/butai_column_texts.h"
#include "game/command/order_frame.h"
#include "game/command/personnel/personnel_change_rules.h"
#include "game/command/phase/command_phase_rules.h"
#include "game/command/trade/baibai_command.h"
#include "game/map/geometry/map_queries.h"
#include "game/map/stage/models/part_model_pool.h"
#include "game/map/stage/models/stage_scenery_part_models.h"
#include "game/map/stage/renderer/stage_terrain_ground.h"
#include "game/map/terrain/base_display_rect.h"
#include "game/map/terrain/terrain_height_field.h"
#include "game/month/main_game_callees.h"
#include "game/month/run_scene_answers.h"
#include "game/resource/msg_args.h"
#include "game/resource/msg_column_source.h"
#include "game/save/local_clock.h"
#include "game/save/save_log.h"
#include "game/save/world_file_manager.h"
#include "game/scenes/extras_scenes.h"
#include "game/scenes/play_begin.h"
#include "game/scenes/scene_requests.h"
#include "game/scenes/stage_play_begin.h"
#include "game/scenes/startup_flow_seams.h"
#include "game/scenes/startup_scene.h"
#include "game/screens/battle/kaisen_help_sel_dlg.h"
#include "game/screens/battle/kaisen_status_bar.h"
#include "game/screens/command/panels/military/military_plan_cmd_ctrl.h"
#include "game/screens/details/details_data_list_seams.h"
#include "game/screens/dialogs/details_info_dlg.h"
#include "game/screens/guide/shortcut_keys.h"
#include "game/screens/hud/hud_seam_answers.h"
#include "game/screens/hud/menu/command_advice.h"
#include "game/ui/dialogs/text_input_window.h"
#include "game/ui/social/web_social_service.h"
#include "game/ui/text_entry/text_edit_window.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/bases/kyoten_siege.h"
#include "game/world/bases/kyoten_sources.h"
#include "game/world/bases/kyoten_world_sources.h"
#include "game/world/bases/town_display.h"
#include "game/world/bases/town_layout.h"
#include "game/world/bases/town_sites.h"
#include "game/world/coalitions/rengou_logic.h"
#include "game/world/columns/msg_column_tables.h"
#include "game/world/columns/seiryoku_column_values.h"
#include "game/world/corps/gundan_services.h"
#include "game/world/formula_values.h"
#include "game/world/game_rules.h"
#include "game/world/kaisen/kaisen_services.h"
#include "game/world/live/live_butai_services.h"
#include "game/world/live/live_contracts.h"
#include "game/world/live/live_formula_objects.h"
#include "game/world/live/live_gaikou_rules.h"
#include "game/world/live/live_game_rules.h"
#include "game/world/live/live_gundan_services.h"
#include "game/world/live/live_hand_over.h"
#include "game/world/live/live_kokujin_services.h"
#include "game/world/live/live_kyoten_services.h"
#include "game/world/live/live_map_contract.h"
#include "game/world/live/live_marriage_ties.h"
#include "game/world/live/live_personnel_change_rules.h"
#include "game/world/live/live_quest_services.h"
#include "game/world/live/live_rengou_rules.h"
#include "game/world/live/live_rule_hooks.h"
#include "game/world/live/live_siege_services.h"
#include "game/world/live/live_stratagem_services.h"
#include "game/world/live/live_trade_market.h"
#include "game/world/live/live_world_contract.h"
#include "game/world/map/map_conversions.h"
#include "game/world/map/map_route_queries.h"
#include "game/world/map_contract.h"
#include "game/world/map_managers.h"
#include "game/world/meirei_registry.h"
#include "game/world/officers/bushou_group_ability.h"
#include "game/world/officers/group_ability_source.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/presentation/battle_view.h"
#include "game/world/presentation/map_view.h"
#include "game/world/presentation/presentation.h"
#include "game/world/presentation/scene_requests.h"
#include "game/world/quest/quest_info_table.h"
#include "game/world/quest/quest_world_services.h"
#include "game/world/records/quest.h"
#include "game/world/rules/bases/kaisen_end.h"
#include "game/world/rules/clans/hand_over.h"
#include "game/world/rules/clans/quest_failure.h"
#include "game/world/rules/lifecycle/death_rules.h"
#include "game/world/rules/lifecycle/officer_death.h"
#include "game/world/rules/officers/bushou_creation.h"
#include "game/world/rules/officers/bushou_rule_hooks.h"
#include "game/world/rules/people/life_steps.h"
#include "game/world/rules/world_rule_hooks.h"
#include "game/world/saved_reference_observer.h"
#include "game/world/stratagems/disloyal_offer.h"
#include "game/world/stratagems/keiryaku_pass_services.h"
#include "game/world/stratagems/negaeri.h"
#include "game/world/tribes/kokujin_services.h"
#include "game/world/turn/command_phase_upkeep.h"
#include "game/world/turn/front_line_refresh.h"
#include "game/world/turn/game_clock.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/month_turn_services.h"
#include "game/world/turn/player_view.h"
#include "game/world/world_contract.h"
#include "game/world/world_msg_args.h"
#include "game/world/world_services.h"
#include "lib/owinsys/tables/advice_condition.h"

#include <array>

namespace {

// What an installer holds now: every installer answers the previous value, so setting null
// and putting that value back reads it without changing anything.
template <auto Set>
auto SeamInstalled() {
  // Setting null hands back the present value, and the seam stays empty until the next line.
  // Nothing that asks this seam may run between the two calls, or it would meet the default
  // instead of the installed answer. The return type is deduced, so one helper serves seams of
  // object pointers and seams of function pointers alike.
  auto installed = Set(nullptr);
  // Puts the value back, so that the read leaves the seam as it was. This second call answers too,
  // with what null left behind; that is of no use here, but SeamHoldsDefault builds its test on
  // it.
  Set(installed);
  return installed;
}

// Whether the installer holds its own default: installing null puts the default in (or
// nothing, for a seam whose default is none), and the value that replaces it is that default.
template <auto Set>
bool SeamHoldsDefault() {
  // Example: a seam with default D holds a replacement R. This call answers R and puts D in, the
  // next answers D and puts R back, and R differs from D, so the result is false. While the seam
  // holds D, both calls answer D and the result is true.
  auto installed = Set(nullptr);
  // For a seam whose default is none, null leaves null, so fallback is null and the row passes
  // only while the seam is empty. The call also restores the seam, so it must run whatever the
  // comparison then gives.
  auto fallback = Set(installed);
  return installed == fallback;
}

// A real seam answered by one live object of the simulation, which the table installs.
template <auto Set, auto Live>
constexpr SimSeam LiveSeam(std::string_view installer, std::string_view answeredBy) {
  // The values follow SimSeam's order: installer, state, answer, install, remove, check. Set and
  // Live are template arguments and not function parameters, so the three lambdas capture nothing
  // and turn into plain function pointers, which the constexpr table can hold. A runtime parameter
  // in their place would need a capture and would not convert.
  return {installer,
          SeamState::kReal,
          answeredBy,
          [] { Set(&Live()); },
          [] {
            // Tests the present holder first: an object that somebody else has put in since then
            // stays installed, and only this row's own answer is taken out. The check in the last
            // lambda makes the same comparison of addresses, so Live must hand out the same object
            // on every call.
            if (SeamInstalled<Set>() == &Live()) Set(nullptr);
          },
          [] { return SeamInstalled<Set>() == &Live(); }};
}

// A real seam whose own default is the production answer: nothing to install, and it is
// whole while nothing replaces the default.
template <auto Set>
constexpr SimSeam DefaultSeam(std::string_view installer, std::string_view answeredBy) {
  // Without install and remove functions the loops over the table pass this row by, so a
  // replacement put in elsewhere is not undone by RemoveSimulationSeams. It shows up in the check
  // instead: with another log in place of SetSaveLog's default, SeamHoldsDefault is false and the
  // row is listed as unwired.
  return {installer, SeamState::kReal, answeredBy, nullptr, nullptr, &SeamHoldsDefault<Set>};
}

// A real seam that its owner installs (the world while it lives, the world's maker its order
// registry and file manager, each runner its own frame host): the table only checks it.
constexpr SimSeam OwnedSeam(std::string_view installer, std::string_view answeredBy,
                            bool (*answersProduction)()) {
  // The caller must give a check, because FindUnwiredSimulationSeams counts a real row with a null
  // check as unwired. A check such as SomeFrameHostAnswers is false until an owner has installed
  // something, so the result depends on when it is asked. The SetMsgLookupObserver row passes a
  // check that is true in either case, as having no observer is allowed there.
  return {installer, SeamState::kReal, answeredBy, nullptr, nullptr, answersProduction};
}

// program may be left out, which gives a value-initialised entry that names no interface and no
// layers.
constexpr SimSeam UiSeam(std::string_view installer, std::string_view answeredBy,
                         SeamProgramLayers program = {}) {
  // The kUiOnly state is what keeps such a row out of the report: it has no check, and a real row
  // without a check would be listed as unwired. Install and remove are null as well, so the passes
  // over the table leave the seam to whoever sets it.
  return {installer, SeamState::kUiOnly, answeredBy, nullptr, nullptr, nullptr, program};
}

constexpr SeamProgramLayers Layers(std::string_view interfaceName, std::string_view layers,
                                   std::string_view needNoAnswer = {}) {
  // All three are views, so they must be given texts that last as long as the table, as string
  // literals do. In the rows, layers holds one or more class names parted by spaces, and
  // needNoAnswer names operations left without an answer together with the reason; when left out
  // it is empty.
  return {interfaceName, layers, needNoAnswer};
}

// ---- rows that need more than one call

void InstallLiveHandOver() {
  // The services and their AI turn runner make up one wired state, set here in two steps. A row
  // that set only the services would leave the live object without a runner, and
  // LiveHandOverAnswers would then be false.
  SetHandOverServices(&GetLiveHandOverServices());
  // The runner passes the corps, the phase and the two flags on to AiTurn unchanged and in the
  // same order, so a change in AiTurn's parameters has to be followed here and in the runner's
  // type.
  GetLiveHandOverServices().SetAiTurnRunner(
      [](CGundan* corps, std::int32_t phase, bool a, bool b) { AiTurn(corps, phase, a, b); });
}

void RemoveLiveHandOver() {
  // With another object installed nothing is touched, not even the live object's runner: the two
  // halves are taken out together or not at all.
  if (SeamInstalled<&SetHandOverServices>() != &GetLiveHandOverServices()) return;
  // The runner is cleared while the services are still installed, the reverse of the order in
  // which the two were set.
  GetLiveHandOverServices().SetAiTurnRunner(nullptr);
  SetHandOverServices(nullptr);
}

bool LiveHandOverAnswers() {
  CLiveHandOverServices& live = GetLiveHandOverServices();
  // Reads the runner by the same swap as SeamInstalled: null goes in, the present runner comes
  // back, and the next line restores it. Between the two lines the live object has no runner, so
  // no hand-over may run there.
  const CLiveHandOverServices::AiTurnRunner runner = live.SetAiTurnRunner(nullptr);
  live.SetAiTurnRunner(runner);
  // Both halves count. With the services installed but the runner null the answer is false, which
  // the plain comparison of addresses in a LiveSeam row would miss. The runner is only tested for
  // being there, not for being the one InstallLiveHandOver sets.
  return SeamInstalled<&SetHandOverServices>() == &live && runner != nullptr;
}

// The game view's layer goes over the data list's answers, so that the check looks under it.
void InstallDetailsDataList() { SetDataListSeams(&GetDetailsDataListSeams()); }

// Looks only at the object the installer holds itself. With a layer installed over the details
// answers the comparison fails and the layer stays, so layers have to come off first if this call
// is to take the details answers out.
void RemoveDetailsDataList() {
  if (SeamInstalled<&SetDataListSeams>() == &GetDetailsDataListSeams()) SetDataListSeams(nullptr);
}

// This seam takes a function and not an object, so LiveSeam does not fit: it would set the address
// of what Live returns. The function's own address serves as the mark by which removal and check
// recognise the answer.
void InstallProgramSceneType() { SetSceneTypeSource(&CurrentProgramSceneType); }
void RemoveProgramSceneType() {
  if (SeamInstalled<&SetSceneTypeSource>() == &CurrentProgramSceneType) SetSceneTypeSource(nullptr);
}
bool ProgramSceneTypeAnswers() {
  return SeamInstalled<&SetSceneTypeSource>() == &CurrentProgramSceneType;
}

// This seam and the column source below have getters, so their holder is read directly instead of
// by setting null and putting the value back. The check therefore leaves the resolver in place the
// whole time.
void InstallWorldMsgArgs() { SetMsgArgResolver(&GetWorldMsgArgResolver()); }
// Clears the seam only while the world's resolver is the one in it, so a resolver put in later by
// someone else stays.
void RemoveWorldMsgArgs() {
  if (GetMsgArgResolver() == &GetWorldMsgArgResolver()) SetMsgArgResolver(nullptr);
}
bool WorldMsgArgsAnswer() { return GetMsgArgResolver() == &GetWorldMsgArgResolver(); }

void InstallWorldMsgColumns() { SetMsgColumnSource(&GetWorldMsgColumnSource()); }
void RemoveWorldMsgColumns() {
  if (GetMsgColumnSource() == &GetWorldMsgColumnSource()) SetMsgColumnSource(nullptr);
}
// The comparison is of addresses: a different source that gives the same columns still counts as
// not wired.
bool WorldMsgColumnsAnswer() { return GetMsgColumnSource() == &GetWorldMsgColumnSource(); }

// A check without an install of its own, as the world puts this source in. Asking it sets the seam
// to null and back, so it must not run while group abilities are being looked up.
bool WorldGroupAbilityAnswers() {
  return SeamInstalled<&SetGroupAbilitySource>() == &WorldGroupAbilitySource();
}
bool WorldKyotenSourcesAnswer() {
  return SeamInstalled<&SetKyotenSources>() == &WorldKyotenSources();
}
bool QuestDescriptionsAnswer() {
  const CQuestInfoTable* table = CQuestInfoTable::Instance();
  // The null test is needed: with no table and nothing installed, both sides of the comparison
  // would be null and an empty seam would count as answered. With the test, the row is unwired
  // until the table exists and is the one installed.
  return table != nullptr && SeamInstalled<&SetQuestData>() == table;
}
bool StartupSceneAnswersSetupOverride() {
  const CStartupScene* startup = GetStartupScene();
  // As with the quest table, a missing scene must not match an empty seam. A start-up scene that
  // exists but is not the installed override gives false too.
  return startup != nullptr && SeamInstalled<&SetClanSetupOverride>() == startup;
}
// Any host will do, because the program and the headless runner each install their own. The check
// therefore cannot tell which one is at work, only that the seam is not empty.
bool SomeFrameHostAnswers() { return SeamInstalled<&SetNestedFrameHost>() != nullptr; }

// Turns the member call into a plain function whose address the seam can hold. The field comes
// from whoever asks, so the function keeps no state and does not depend on which terrain is
// loaded.
float TerrainFieldHeight(const CTerrainHeightField& field, float x, float z) {
  return field.GetHeightAt(x, z);
}
void InstallTerrainFieldHeight() { SetTerrainHeightQuery(&TerrainFieldHeight); }
void RemoveTerrainFieldHeight() {
  // Compares function addresses, so another height query installed in the meantime stays.
  if (SeamInstalled<&SetTerrainHeightQuery>() == &TerrainFieldHeight)
    SetTerrainHeightQuery(nullptr);
}
bool TerrainFieldHeightAnswers() {
  return SeamInstalled<&SetTerrainHeightQuery>() == &TerrainFieldHeight;
}

// The town bounds take the grid of the ground the simulation loads, so that a headless and a
// windowed game bound their towns alike.
bool MapGroundTownGrid(STownTerrainGrid* out) {
  // The ground is asked for at each query and no pointer to it is kept, so the answer follows a
  // ground that is loaded, replaced or taken away after the seam was installed.
  const CMapGroundData* ground = GetMapGround();
  // Both cases answer false and leave out as it was, so a caller must look at the result before
  // using the grid. The null test has to stand first, since IsLoaded is called through the
  // pointer.
  if (ground == nullptr || !ground->IsLoaded()) return false;
  // The four values go into the grid by position: origin x, origin z, cell size x, cell size z.
  // Reordering the members of STownTerrainGrid would therefore mix them up without a word here.
  // The grid is written without a null test, so the caller must pass a real one.
  const CTerrainHeightField& field = ground->Terrain();
  *out = {field.GetOriginX(), field.GetOriginZ(), field.GetCellSizeX(), field.GetCellSizeZ()};
  return true;
}
// Only the function's address goes in. No terrain is read until a grid is asked for, so this step
// does not need the map's ground to be loaded first.
void InstallMapGroundTownGrid() { SetTownTerrainGridQuery(&MapGroundTownGrid); }
void RemoveMapGroundTownGrid() {
  if (SeamInstalled<&SetTownTerrainGridQuery>() == &MapGroundTownGrid)
    SetTownTerrainGridQuery(nullptr);
}
// True says only that the query is in place. It can be true while MapGroundTownGrid itself still
// answers false for want of a loaded ground.
bool MapGroundTownGridAnswers() {
  return SeamInstalled<&SetTownTerrainGridQuery>() == &MapGroundTownGrid;
}

// The castle and facility picks test the boxes of the models the scenery library draws.
bool SceneryPartModelsAnswer() {
  // The lookup is held in a std::function, which cannot be compared with a function directly. Its
  // target call gives a pointer to the stored callable only if the type is exactly the one named
  // here, and null when the lookup is empty or holds something else, such as a lambda.
  const auto* held = GetPartModelLookup().target<obgl::CModelData* (*)(std::uint32_t)>();
  // The null test covers the empty lookup and foreign callables; after it the stored function
  // pointer itself is compared. A change in ProgramSceneryPartModel's signature must be carried
  // into the type named above, or target finds nothing and the row counts as unwired.
  return held != nullptr && *held == &ProgramSceneryPartModel;
}
// The bare function is stored and not a lambda around it: a wrapped call would give the picks the
// same models, but the check could not recognise it.
void InstallSceneryPartModels() { SetPartModelLookup(&ProgramSceneryPartModel); }
// Uses the check itself, so removal and check cannot disagree on what counts as the program's
// lookup. A lookup set by someone else stays.
void RemoveSceneryPartModels() {
  if (SceneryPartModelsAnswer()) SetPartModelLookup(nullptr);
}

// The coalition command's advice asks the command's own muster test: 0 while the player's clan
// may muster a coalition, with the refusal's message otherwise.
std::int32_t CoalitionMusterCheck(std::int32_t* messageId) {
  // A new refusal for each ask, so that no message of an earlier test can carry over into this
  // one.
  CommandRefusal refusal;
  // Has to run before the message is read below, as the test is given the refusal to fill.
  const std::int32_t code = CanMusterRengou(&refusal);
  // The message is optional: a caller who wants only the code passes null. It is also written when
  // the code is 0, so the caller goes by the code, and not by the message, to tell whether a
  // coalition may be mustered.
  if (messageId != nullptr) *messageId = refusal.msgId;
  return code;
}
void InstallCoalitionMusterCheck() { SetCoalitionCheck(&CoalitionMusterCheck); }
void RemoveCoalitionMusterCheck() {
  if (SeamInstalled<&SetCoalitionCheck>() == &CoalitionMusterCheck) SetCoalitionCheck(nullptr);
}
// Compares the installed function only and does not run the muster test, so the result says
// nothing about whether a coalition is possible now.
bool CoalitionMusterCheckAnswers() {
  return SeamInstalled<&SetCoalitionCheck>() == &CoalitionMusterCheck;
}

// Rows in the order of the installers' names.
constexpr std::array kSimSeams = {
    DefaultSeam<&SetAiClanAnalysisBuilder>("SetAiClanAnalysisBuilder",
                                           "the clan alert analysis (BuildClanAlertAnalysis)"),
    DefaultSeam<&SetAiEvaluationPeers>("SetAiEvaluationPeers", "the live evaluation peers"),
    DefaultSeam<&SetAiThinkModules>("SetAiThinkModules", "the program's think modules"),
    DefaultSeam<&SetBaseDisplayRectQuery>("SetBaseDisplayRectQuery",
                                          "the world's town bounds (GetTownBoundsOf)"),
    LiveSeam<&SetBattleUnitLeaders, &GetUnitManager>(
        "SetBattleUnitLeaders", "the battle unit manager (CKaisenButaiManager)"),
    LiveSeam<&SetBushouRuleHooks, &GetHudBushouRuleHooks>(
        "SetBushouRuleHooks",
        "CHudBushouRuleHooks: the selection reset reaches the HUD; the crest table and the field "
        "battle's formation groups keep their no-hooks answers"),
    LiveSeam<&SetButaiHooks, &GetKaisenMapView>(
        "SetButaiHooks",
        "CKaisenMapView: a unit's dispatch balloon on its display object (nothing without a "
        "display, headless)"),
    UiSeam("SetButaiReportView",
           "the army units' display on the strategy map (the speech balloons, made at start-up, "
           "show the reports as their speakers' balloons)",
           Layers("IButaiReportView", "CBalloonUnitReports")),
    LiveSeam<&SetButaiServices, &GetLiveButaiServices>("SetButaiServices", "CLiveButaiServices"),
    SimSeam{"SetCastleSiteEntrySource", SeamState::kReal,
            "the sites of the stage's town layout file (HasTownSite), read alike in the "
            "program and headless",
            &InstallTownSites, &RemoveTownSites, &TownSiteEntryAnswers},
    SimSeam{"SetChikujouSiteValueSource", SeamState::kReal,
            "the plots of each site's first town layout in the stage's town layout file "
            "(TownSiteValue), read alike in the program and headless",
            &InstallTownSites, &RemoveTownSites, &TownSiteValueAnswers},
    OwnedSeam("SetClanSetupOverride",
              "the start-up scene (scene 2) of the scene table, from its set-up record",
              &StartupSceneAnswersSetupOverride),
    DefaultSeam<&SetChildBushouChoices>("SetChildBushouChoices", "CRuleChildBushouChoices"),
    DefaultSeam<&SetChuuseiTradeFunction>("SetChuuseiTradeFunction", "ExecuteBaibai"),
    LiveSeam<&SetCommandPhaseUpkeepServices, &GetLiveUpkeepServices>(
        "SetCommandPhaseUpkeepServices", "CLiveUpkeepServices"),
    DefaultSeam<&SetCommandPhaseWorld>("SetCommandPhaseWorld", "the game's command-phase rules"),
    UiSeam("SetCommonBarActions",
           "the common bar's dialog buttons: the quest information dialog, the data-list "
           "browser and the system menu",
           Layers("ICommonBarActions", "CCommonBarActions")),
    UiSeam("SetDataEditStage",
           "the strategy map's road layer (CStageDataEdit, put in by the program once its stage "
           "is loaded)",
           Layers("IDataEditStage", "CStageDataEdit")),
    SimSeam{"SetDataListSeams", SeamState::kReal,
            "CDetailsDataListSeams: the details panel host and the action-log page of the "
            "data-list browser; the main HUD's disabling and refresh, the map highlight (the "
            "display mode's subjects) and the strategy-map view are the game view's layer over "
            "it (CGameViewDataListSeams, put in with the program's map parts)",
            &InstallDetailsDataList, &RemoveDetailsDataList, &DetailsDataListSeamsAnswer,
            Layers("IDataListSeams", "CDetailsDataListSeams CGameViewDataListSeams",
                   "ClearDetailsContext: the program's details panels take their record from "
                   "the list they show and keep no context to empty; GetMapSelectionFlags, "
                   "SetMapSelectionFlags: nothing reads the view's selection flags, the map "
                   "pick's handler decides what it takes")},
    LiveSeam<&SetDayChangeListener, &GetLiveQuestDayListener>("SetDayChangeListener",
                                                              "CLiveQuestDayListener"),
    LiveSeam<&SetDeathRules, &GetLiveDeathRules>("SetDeathRules", "CDeathRules"),
    UiSeam("SetDialogSeams",
           "the fader answered by the application's fades (CFaderDialogSeams, a start-up hook); "
           "the field-battle scene (CKaisenDialogSeams) and the main game screen's camera "
           "(CGameViewDialogSeams), put in with the program's map parts; the tutorial, for the "
           "dialogs",
           Layers("IDialogSeams",
                  "CFaderDialogSeams CKaisenDialogSeams CGameViewDialogSeams CProgramDialogSeams",
                  "IsBlockingSoundPlaying, IsMainWindowMinimised: the recorder answers them "
                  "from the sound manager and the application's window unless a test sets its "
                  "fields")),
    LiveSeam<&SetDisloyalOfferServices, &GetLiveDisloyalOfferServices>(
        "SetDisloyalOfferServices", "CLiveDisloyalOfferServices"),
    DefaultSeam<&SetExtrasSceneDialogs>(
        "SetExtrasSceneDialogs",
        "the historical-data menu (CShijitsuEditMenuDlg) and the play configuration "
        "(CPlayConfigDlg)"),
    LiveSeam<&SetFieldBattle, &GetLiveFieldBattle>("SetFieldBattle", "CKaisenFieldBattle"),
    LiveSeam<&SetFieldBattleDeaths, &GetRecordLog>("SetFieldBattleDeaths",
                                                   "the battle record log (CKaisenRecordLog)"),
    LiveSeam<&SetFormulaObjects, &GetLiveFormulaObjects>("SetFormulaObjects",
                                                         "CLiveFormulaObjects"),
    DefaultSeam<&SetFrontLineTest>("SetFrontLineTest", "ComputeFrontLine and ComputeFrontLines"),
    LiveSeam<&SetGaikouRules, &GetLiveGaikouRules>("SetGaikouRules", "CLiveGaikouRules"),
    LiveSeam<&SetGameRules, &GetLiveGameRules>("SetGameRules", "CLiveGameRules"),
    OwnedSeam("SetGroupAbilitySource", "the world's group ability source (CWorld::Create)",
              &WorldGroupAbilityAnswers),
    LiveSeam<&SetGundanServices, &GetLiveGundanServices>("SetGundanServices",
                                                         "CLiveGundanServices"),
    SimSeam{"SetHandOverServices", SeamState::kReal, "CLiveHandOverServices with the AI turn",
            &InstallLiveHandOver, &RemoveLiveHandOver, &LiveHandOverAnswers},
    LiveSeam<&SetHelpBalloon, &GetGameViewHelpBalloon>(
        "SetHelpBalloon", "CGameViewHelpBalloon: the current game view's tooltip"),
    LiveSeam<&SetInfoListDialogs, &GetProgramInfoListDialogs>(
        "SetInfoListDialogs",
        "CProgramInfoListDialogs: the details dialog (CDetailsInfoDlg) and the trait sort "
        "settings dialog (CTokuseiSortSettingDlg), for the information lists"),
    LiveSeam<&SetKaisenEndHooks, &GetLiveKaisenEndHooks>(
        "SetKaisenEndHooks", "the field-battle scene: EndKaisen concludes the battle at once"),
    DefaultSeam<&SetKaisenHelpRunner>("SetKaisenHelpRunner",
                                      "the main help dialog on the battle help menu's topic group"),
    LiveSeam<&SetKaisenServices, &GetKaisenMapView>(
        "SetKaisenServices",
        "CKaisenMapView: the strategy map's view of the engagements over the root game view's "
        "camera, the units' display, the map effects, the sound emitters, the number popups "
        "and the speech balloons; without a game view nothing is on screen"),
    LiveSeam<&SetKaisenStage, &GetLiveKaisenStage>(
        "SetKaisenStage",
        "the field battle's stage over the stage root's renderer (CStageKaisenStage: the battle "
        "ground, its environment, placed objects and the pointer's pick); while no renderer is "
        "built it answers as the recording stage: a flat open field, no pick"),
    DefaultSeam<&SetKaisenStatusBarActions>(
        "SetKaisenStatusBarActions",
        "the battle status bar's unit list (the category data list over the battle's units), "
        "quest information and battle help menu"),
    UiSeam("SetKaisenUnitPanels",
           "the battle HUD's unit panels and command window for the battle's selection "
           "controller: CKaisenHudPanel's KaisenUnitPanels while the battle's switch keeps the "
           "panel built; without a panel the default shows nothing",
           Layers("IKaisenUnitPanels", "KaisenUnitPanels")),
    LiveSeam<&SetKeiryakuPassServices, &GetLiveKeiryakuPassServices>("SetKeiryakuPassServices",
                                                                     "CLiveKeiryakuPassServices"),
    LiveSeam<&SetKokujinServices, &GetLiveKokujinServices>("SetKokujinServices",
                                                           "CLiveKokujinServices"),
    DefaultSeam<&SetKouryakuRiceObserver>(
        "SetKouryakuRiceObserver",
        "none: only the campaign's census installs one, while it plays a game"),
    LiveSeam<&SetKyotenRuleServices, &GetLiveKyotenServices>("SetKyotenRuleServices",
                                                             "CLiveKyotenServices"),
    OwnedSeam("SetKyotenSources", "the world's base sources (CWorld::Create)",
              &WorldKyotenSourcesAnswer),
    DefaultSeam<&SetLocalClockSource>("SetLocalClockSource", "the system clock"),
    DefaultSeam<&SetMainGameCallees>("SetMainGameCallees", "the program's main-game callees"),
    UiSeam("SetMapCamera",
           "the root game view's camera (CMapViewCamera, put in by the program once its stage is "
           "loaded)",
           Layers("IMapCamera", "CMapViewCamera")),
    LiveSeam<&SetMapContract, &GetLiveMapContract>("SetMapContract", "CLiveMapContract"),
    SimSeam{"SetMapGroundHeightQuery", SeamState::kReal,
            "the strategy map's terrain file, loaded whether or not a stage draws it "
            "(MapGroundSurfaceHeight)",
            &InstallMapGround, &RemoveMapGround, &MapGroundAnswers},
    LiveSeam<&SetMapRouteSearch, &GetRouteSearchQueries>("SetMapRouteSearch",
                                                         "the route search queries"),
    UiSeam("SetMapSceneManagers",
           "the presentation's managers of the map and battle levels (unit display, figures, "
           "battle resources, popups, effects, sounds, projectiles)",
           Layers("IMapSceneManagers", "CMapSceneManagers")),
    UiSeam("SetMapUiSeams",
           "the top bar's and the command menu's positions and the map models, for the map's "
           "hover panels, overlays and highlight; the game view, its camera, the hover targets, "
           "the HUD's modal state and the input lock, the base panel's quick command (the "
           "sortie menu), the pending unit order (one army-unit command slot) and the war "
           "council's selection and order notes are "
           "CGameViewMapUiSeams's, put in with the program's map parts",
           Layers("IMapUiSeams", "CGameViewMapUiSeams CProgramMapUiSeams",
                  "ClearHudHoverText, NotifyHudHoverPin: the HUD keeps no hover text and no "
                  "pin state, it is only told; IsDrawEverything: nothing sets the game "
                  "state's draw-everything flag the overlays read; ReserveMapEffect, "
                  "SetCastleModelHighlight, SetFacilityModelHighlight, "
                  "SelectedFacilityPassesPlateTest: asked by the map overlays and the map "
                  "highlight only, which the program does not show yet")),
    LiveSeam<&SetMapViewHooks, &GetMainScreenMapViewHooks>(
        "SetMapViewHooks",
        "CMainScreenMapViewHooks: the scale label, the overview's parts, the selections, the "
        "command-panel test, the time-running scene's view flags and the stage camera"),
    LiveSeam<&SetMarriageTieRules, &GetLiveMarriageTieRules>("SetMarriageTieRules",
                                                             "CLiveMarriageTieRules"),
    OwnedSeam("SetMeireiRegistryFactory", "CMeireiManager, installed by the world's maker",
              &IsMeireiManagerInstalled),
    UiSeam("SetMovieDialogServices",
           "PlayMovieById installs the game's movie table (game/app_movies.h) for its call when "
           "none is installed",
           Layers("IMovieDialogServices", "CApplicationMovieServices")),
    UiSeam("SetMonthTurnServices",
           "the program's map parts: the map's season with its season-change sequence, the "
           "sound's channels, the game view's display mode and the strategy view's settings",
           Layers("IMonthTurnServices", "CAppMonthTurnServices")),
    SimSeam{"SetMsgArgResolver", SeamState::kReal, "the world's message arguments",
            &InstallWorldMsgArgs, &RemoveWorldMsgArgs, &WorldMsgArgsAnswer},
    OwnedSeam("SetMsgLookupObserver",
              "the maintainers' message log (HZ_MESSAGE_LOG) when asked for, else none",
              [] { return true; }),
    SimSeam{"SetMsgColumnSource", SeamState::kReal, "the column tables of the information lists",
            &InstallWorldMsgColumns, &RemoveWorldMsgColumns, &WorldMsgColumnsAnswer},
    LiveSeam<&SetNegaeriServices, &GetLiveNegaeriServices>("SetNegaeriServices",
                                                           "CLiveNegaeriServices"),
    OwnedSeam("SetNestedFrameHost", "the program's frame loop or the headless runner",
              &SomeFrameHostAnswers),
    UiSeam("SetNewGameSetupScene",
           "the start-up scene (scene 2) while it is current, for the start-up screens' set-up "
           "record, scenario records and reported steps",
           Layers("INewGameSetupScene", "CStartupScene")),
    SimSeam{"SetPartModelLookup", SeamState::kReal,
            "the program's scenery model library (ProgramSceneryPartModel; none headless)",
            &InstallSceneryPartModels, &RemoveSceneryPartModels, &SceneryPartModelsAnswer},
    LiveSeam<&SetPersonnelChangeRules, &GetLivePersonnelChangeRules>("SetPersonnelChangeRules",
                                                                     "CLivePersonnelChangeRules"),
    LiveSeam<&SetPlayBeginSteps, &GetStagePlayBeginSteps>(
        "SetPlayBeginSteps",
        "CStagePlayBeginSteps: the stage's reload, the castle towns on the town display and the "
        "HUD's build (a game without a screen runs none of the map steps)"),
    LiveSeam<&SetPlayerViewHud, &GetHudPlayerView>(
        "SetPlayerViewHud", "CHudPlayerView: the top bar's state and the player's lists"),
    OwnedSeam("SetQuestData", "the quest descriptions (CQuestInfoTable)", &QuestDescriptionsAnswer),
    LiveSeam<&SetQuestFailureServices, &GetLiveQuestFailureServices>("SetQuestFailureServices",
                                                                     "CLiveQuestFailureServices"),
    DefaultSeam<&SetQuestWorldServices>(
        "SetQuestWorldServices",
        "the quest commands' world rules (retirement, dismissal, coming of age, conversions, "
        "switches, the fixed scripts' clan names, the scene flow's scene, the relation code's "
        "reinforcement and mediated ceasefire requests)"),
    DefaultSeam<&SetReinforcementRequestTest>("SetReinforcementRequestTest",
                                              "CanProposeReinforcement"),
    LiveSeam<&SetRengouFormationRules, &GetLiveRengouFormationRules>("SetRengouFormationRules",
                                                                     "CLiveRengouFormationRules"),
    LiveSeam<&SetRunSceneSeams, &GetRunSceneAnswers>("SetRunSceneSeams", "CRunSceneAnswers"),
    UiSeam("SetSaveLoadServices",
           "the save and load screens' hand-over of a chosen save to the data-load scene and "
           "their save on the save progress window; the program's answer is a start-up hook",
           Layers("ISaveLoadServices", "CProgramSaveLoadServices")),
    DefaultSeam<&SetSaveLog>("SetSaveLog", "the program's process and diagnostic logs"),
    OwnedSeam("SetSaveManagerFactory", "CWorldFileManager, installed by the world's maker",
              &IsWorldFileManagerInstalled),
    DefaultSeam<&SetSavedReferenceObserver>(
        "SetSavedReferenceObserver",
        "none: only tools that check references install one, while they save"),
    UiSeam("SetSceneScreenSeams",
           "the play-record dialog and the photo pages (the program's CProgramSceneScreens "
           "makes the strategy, start-up and time-running screens)",
           Layers("ISceneScreenSeams", "CProgramSceneScreens")),
    SimSeam{"SetSceneTypeSource", SeamState::kReal, "the program's scene manager",
            &InstallProgramSceneType, &RemoveProgramSceneType, &ProgramSceneTypeAnswers},
    DefaultSeam<&SetShortcutDialogs>("SetShortcutDialogs",
                                     "the help browser, the close question and the game's "
                                     "close that the strategy screens' keys open"),
    LiveSeam<&SetSiegeServices, &GetLiveSiegeServices>("SetSiegeServices", "CLiveSiegeServices"),
    UiSeam("SetSimBattleView",
           "the field battle's 3D view (effects, positional sounds, fall motions) and the "
           "field-battle scene's transitions (CStageBattleView, put in with CStageMapView, "
           "answers the strategy camera from the root game view and the marked unit from the "
           "army units' display); over it CKaisenProgramBattleView, put in with the program's "
           "map parts, answers the battle camera, the battle's question box and the officers' "
           "battle voices, the HUD's switches and refresh word through the HUD, the officers' "
           "message line, faces and tutorial flag through the battle HUD panel "
           "(CKaisenHudPanel), and the unit commands' route picks through the march-route "
           "overlay while it serves a game view; headless its recorder answers, cameras arrive "
           "at once and nothing is visible (the program's view opens the battle's banners, "
           "question box and cut-ins as modal windows, which a headless game has none of)",
           Layers("ISimBattleView", "CStageBattleView CKaisenProgramBattleView",
                  "SetBattleTransition, SetSceneFade, SetBattleTerrainShown: the stage reads no "
                  "battle words (it changes its ground with the battle's set-up under the full "
                  "veil the scene draws itself); "
                  "BeginSceneFrame: the program's waits (its cameras' moves, the HUD's refresh "
                  "word) keep their own time, only the recorder counts them in frames; "
                  "ReleaseBattleScreenEffects, ReleaseBattleDisplayObjects: the battle's set-up "
                  "clears its screen effect and display node and nothing makes one, and the "
                  "battle's figures go with its units (ReleaseUnits)")),
    UiSeam("SetSimMapView",
           "the strategy map's stage (CStageMapView, put in by the program once its stage is "
           "loaded; it answers as the recorder while no map is built)",
           Layers("ISimMapView", "CStageMapView")),
    UiSeam("SetSimPresentation",
           "the dialogs, the HUD and the map (the program puts the sound in front of the "
           "recorder and, in a window, the message boxes in front of the sound, which also "
           "answer the HUD's refresh, command menu and hiding and the command panels' "
           "requests; while the stage exists its tone presentation answers the packed "
           "colours, and the treatment dialog answers the officer treatment question); the rest "
           "of the HUD's and the map's requests wait for their screens",
           Layers("ISimPresentation",
                  "CSoundPresentation CBoxPresentation CMapPresentation "
                  "CStageTonePresentation CTexturePresentation",
                  "GetMsg: every presentation answers with the message table's lookup "
                  "(GetMsgOfArgs); RegisterUiMapObject, UnregisterUiMapObject: the interface "
                  "keeps no map-object list of its own, the program's lists (the HUD's jump "
                  "lists, the map's unit display) read the world's units")),
    SimSeam{"SetSimSceneRequests", SeamState::kReal, "the program's scene manager",
            &InstallSimSceneRequests, &RemoveSimSceneRequests, &AreSimSceneRequestsInstalled},
    LiveSeam<&SetSocialService, &GetWebSocialService>(
        "SetSocialService",
        "CWebSocialService: the web library's social-network service (\"not linked\" without "
        "usable service settings)"),
    UiSeam("SetStartupFlowSeams",
           "the first-boot settings and the editor's dialogs; CProgramStartupFlow in the "
           "program answers with the fader, movies and music, the title dialog, the settings "
           "menu (CVariousSettingMenuDlg), the start-up screen with its panels, zoom and cancel, "
           "the loading window, the blank window and the history screen",
           Layers("IStartupFlowSeams", "CProgramStartupFlow")),
    DefaultSeam<&SetTorikomiExecFunction>("SetTorikomiExecFunction", "ExecuteKokujinTorikomi"),
    DefaultSeam<&SetTouyouHireFunction>("SetTouyouHireFunction", "HireRonin"),
    UiSeam("SetSystemMenuServices",
           "the save and load screens, the options dialog, the play records and the version "
           "dialog the system menu opens; the program's answer (a start-up hook) returns to the "
           "main menu through the save writer, the fader, the sound manager and the scenes",
           Layers("ISystemMenuServices", "CProgramSystemMenuServices")),
    SimSeam{"SetTerrainHeightQuery", SeamState::kReal,
            "the height field's triangle plane (CTerrainHeightField::GetHeightAt)",
            &InstallTerrainFieldHeight, &RemoveTerrainFieldHeight, &TerrainFieldHeightAnswers},
    LiveSeam<&SetTextInputWindowFactory, &GetTextEditWindowFactory>(
        "SetTextInputWindowFactory",
        "the text entry (text_edit_window, made by CTextEditWindowFactory) for the text fields"),
    UiSeam("SetTownDisplay", "the castle towns on the strategy map",
           Layers("ITownDisplay", "CMapTownDisplay")),
    SimSeam{"SetTownTerrainGridQuery", SeamState::kReal,
            "the grid of the strategy map's terrain file the simulation loads (GetMapGround)",
            &InstallMapGroundTownGrid, &RemoveMapGroundTownGrid, &MapGroundTownGridAnswers},
    LiveSeam<&SetTradeMarket, &GetLiveTradeMarket>("SetTradeMarket", "CLiveTradeMarket"),
    UiSeam("SetUiHost",
           "the application's toolkit host (modal depth, cursor, sounds, main-loop step, the "
           "wait frames of a blocking step); the toolkit's own default headless",
           Layers("IUiHost", "CAppUiHost",
                  "GetModalDepth, GetScreenSize, IsBusyCursor, NowMs: the toolkit host's own "
                  "answers (the depth it counts, its screen, the busy cursor kinds, the clock) "
                  "are the program's")),
    LiveSeam<&SetWorldContract, &GetLiveWorldContract>("SetWorldContract", "CLiveWorldContract"),
    LiveSeam<&SetWorldRuleHooks, &GetLiveWorldRuleHooks>("SetWorldRuleHooks",
                                                         "CLiveWorldRuleHooks"),
    UiSeam("SetWorldServices",
           "the UI state, the map's lists and displays, the fader and the message box; the field "
           "battle's counters",
           Layers("IWorldServices", "CStageWorldServices")),
    DefaultSeam<&SetYobiyoseIssueFunction>("SetYobiyoseIssueFunction", "IssueSummonOrders"),
    LiveSeam<&SetAdviceConditions, &GetAdviceRules>(
        "SetAdviceConditions",
        "CAdviceRules: the advice conditions of game/command/advice (1..29 but 18, which the "
        "command menu asks of AdviseCoalitionCommand)"),
    SimSeam{"SetCoalitionCheck", SeamState::kReal,
            "the coalition command's muster test (CanMusterRengou), for the coalition advice",
            &InstallCoalitionMusterCheck, &RemoveCoalitionMusterCheck,
            &CoalitionMusterCheckAnswers},
    DefaultSeam<&SetPlanRouteDisplay>(
        "SetPlanRouteDisplay",
        "the march-route overlay (CRouteOverlay), which shows the war council's and the corps "
        "instructions' planned routes and tells whether a route pick runs"),
};

}  // namespace

// The span looks straight into the table, which is constant and lives as long as the program, so
// callers may keep it without copying the rows. The rows can be read through it but not changed.
std::span<const SimSeam> GetSimSeams() { return kSimSeams; }

// Default, owned and user-interface rows have no install function and are passed over; their
// answers come from the seam itself, its owner or the program. The two town-site rows share
// InstallTownSites, which therefore runs twice in one pass and has to bear that.
void InstallSimulationSeams() {
  // Rows run from first to last, and a live row sets its object without looking at what the seam
  // holds. An answer that is to lie over one of these, such as the game view's data-list layer,
  // has to be installed after this call, or it is replaced.
  for (const SimSeam& seam : kSimSeams)
    if (seam.install != nullptr) seam.install();
}

// Rows without a remove function keep what they hold, so replaced defaults and the owners' answers
// are still in place afterwards. A live row lets go only of its own object, so a replacement stays
// there too.
void RemoveSimulationSeams() {
  // Walks the table backwards, so what was installed last comes out first. As with the installing
  // pass, the shared RemoveTownSites is called once for each of its two rows.
  for (auto seam = kSimSeams.rbegin(); seam != kSimSeams.rend(); ++seam)
    if (seam->remove != nullptr) seam->remove();
}

// To be asked once InstallSimulationSeams has run and the owners have installed theirs, since
// before that their rows are listed. Many checks set a seam to null for a moment, so no game step
// may run alongside. An empty list means that each real row passed.
std::vector<std::string> FindUnwiredSimulationSeams() {
  std::vector<std::string> unwired;
  for (const SimSeam& seam : kSimSeams) {
    // A user-interface row has no check, so without this line the test below would list each of
    // them, and the list could not come out empty.
    if (seam.state != SeamState::kReal) continue;
    // A real row with no check counts as unwired, so a forgotten check is noticed and not taken
    // for a pass; testing for null first also keeps the call from going through a null pointer.
    // Example: with the runner missing, the entry reads "SetHandOverServices: not answered by
    // CLiveHandOverServices with the AI turn".
    if (seam.answersProduction == nullptr || !seam.answersProduction())
      unwired.push_back(std::string(seam.installer) + ": not answered by " +
                        std::string(seam.answeredBy));
  }
  // The entries stand in table order and own their text, so they do not depend on the table's
  // views.
  return unwired;
}
