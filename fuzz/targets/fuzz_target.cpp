// The table of fuzz targets.
#include "fuzz/targets/fuzz_target.h"

#include <algorithm>
#include <array>

#include "lib/owinsys/system/game_heap.h"

namespace hzfuzz {
namespace {

// Every fuzz program holds the whole game instrumented and starts at some 110 to 150 MiB;
// AddressSanitizer's quarantine (64 MiB under scripts/fuzz) and the allocator's caches come on
// top once inputs take and give back memory. Targets whose inputs take and give back much
// settle at 225 to 280 MiB within five minutes: those fuzz with kFuzzSettledMb. Targets that
// keep more fuzz with kFuzzLargeMb. libFuzzer holds its whole corpus in memory (every worker
// reads the others' inputs too): the targets of whole saves, whose inputs run to hundreds of
// KiB, hold 180 to 320 MiB of it after a first five minutes and fuzz with kFuzzCorpusMb.
constexpr std::uint32_t kFuzzSettledMb = 384;
constexpr std::uint32_t kFuzzLargeMb = 512;
constexpr std::uint32_t kFuzzCorpusMb = 768;

// The targets whose loaders allocate from the program heap take it before the fuzzing starts,
// as the program does at its start: its first block is one allocation of 256 MiB (mostly never
// touched), and libFuzzer, which watches single allocations from its first input on, would
// take the input that happened to use the heap first for one asking that much. The others
// never pay for the block's shadow (32 MiB).
void TakeProgramHeap() { GameHeap::Instance(); }

constexpr std::array kFuzzTargets = {
    FuzzTarget{"resource_archive", RunResourceArchiveInput, ResourceArchiveSeeds, TakeProgramHeap},
    FuzzTarget{"codec", RunCodecInput, CodecSeeds},
    FuzzTarget{"texture", RunTextureInput, TextureSeeds},
    // Each input's glyph pages.
    FuzzTarget{"fontset", RunFontsetInput, FontsetSeeds, nullptr, kFuzzSettledMb},
    FuzzTarget{"bitmap", RunBitmapInput, BitmapSeeds},
    FuzzTarget{"param_positional", RunPositionalParamInput, PositionalParamSeeds},
    FuzzTarget{"param_keyed", RunKeyedParamInput, KeyedParamSeeds},
    FuzzTarget{"formula", RunFormulaInput, FormulaSeeds},
    // Small inputs, but some two million of them in five minutes: libFuzzer's feature tables
    // take it past the default.
    FuzzTarget{"config_archive", RunConfigArchiveInput, ConfigArchiveSeeds, nullptr,
               kFuzzSettledMb},
    FuzzTarget{"world_record", RunWorldRecordInput, WorldRecordSeeds},
    FuzzTarget{"registry_text", RunRegistryTextInput, RegistryTextSeeds},
    FuzzTarget{"message_file", RunMessageFileInput, MessageFileSeeds},
    FuzzTarget{"message_tag_file", RunMessageTagFileInput, MessageTagFileSeeds},
    FuzzTarget{"dlc_face_file", RunDlcFaceFileInput, DlcFaceFileSeeds},
    FuzzTarget{"wave_bank", RunWaveBankInput, WaveBankSeeds},
    FuzzTarget{"stream_file", RunStreamFileInput, StreamFileSeeds},
    // A whole world save: the test world's tables (about 30 MiB) and the corpus need room;
    // inputs are cut to the first 256 KiB (the plain seed is 5 MiB).
    FuzzTarget{"world_save", RunWorldSaveInput, WorldSaveSeeds, nullptr, kFuzzCorpusMb,
               "-max_len=262144"},
    FuzzTarget{"quest_files", RunQuestFilesInput, QuestFilesSeeds},
    FuzzTarget{"map_data", RunMapDataInput, MapDataSeeds},
    FuzzTarget{"region_border", RunRegionBorderInput, RegionBorderSeeds},
    FuzzTarget{"layer_stream", RunLayerStreamInput, LayerStreamSeeds, TakeProgramHeap},
    FuzzTarget{"event_file", RunEventFileInput, EventFileSeeds},
    // The world's files: a scenario, the fixed data and an edit-data store (830 KiB) are
    // large inputs beside the world.
    FuzzTarget{"scenario_files", RunScenarioFilesInput, ScenarioFilesSeeds,
               PrepareScenarioFilesTarget, kFuzzLargeMb},
    // The world load's cut-down seed is 450 KiB. Its world keeps what a load made until the
    // next one clears it, so nearly every input ends with more blocks than it began with;
    // libFuzzer's leak check would then scan the whole heap each time and halve its speed.
    FuzzTarget{"world_load", RunWorldLoadInput, WorldLoadSeeds, PrepareWorldLoadTarget,
               kFuzzCorpusMb, "-max_len=524288 -detect_leaks=0"},
    FuzzTarget{"edit_data", RunEditDataInput, EditDataSeeds, nullptr, kFuzzLargeMb},
    // The motion files' tables stay with the animation allocator.
    FuzzTarget{"motion_files", RunMotionFilesInput, MotionFilesSeeds, nullptr, kFuzzLargeMb},
    FuzzTarget{"kao_store", RunKaoStoreInput, KaoStoreSeeds},
    FuzzTarget{"msg_data", RunMsgDataInput, MsgDataSeeds, TakeProgramHeap},
    FuzzTarget{"music_file", RunMusicFileInput, MusicFileSeeds},
    // Each input's constant tables and shaders on the recording device.
    FuzzTarget{"shader_constants", RunShaderConstantsInput, ShaderConstantsSeeds, nullptr,
               kFuzzSettledMb},
    // Each input's shader translated and made on the recording device.
    FuzzTarget{"shader_bytecode", RunShaderBytecodeInput, ShaderBytecodeSeeds, nullptr,
               kFuzzSettledMb},
    // The whole file read key by key and written again an input.
    FuzzTarget{"profile_settings", RunProfileSettingsInput, ProfileSettingsSeeds, nullptr,
               kFuzzSettledMb},
    FuzzTarget{"command_line", RunCommandLineInput, CommandLineSeeds},
    // A movie's decoder frames and the pictures read ahead take up to 64 MiB an input.
    FuzzTarget{"movie_file", RunMovieFileInput, MovieFileSeeds, nullptr, kFuzzLargeMb},
    // Each input's model made and drawn on the recording device.
    FuzzTarget{"model_file", RunModelFileInput, ModelFileSeeds, nullptr, kFuzzSettledMb},
    FuzzTarget{"shape_file", RunShapeFileInput, ShapeFileSeeds},
    FuzzTarget{"model_motion", RunModelMotionInput, ModelMotionSeeds},
    FuzzTarget{"model_motion2", RunModelMotion2Input, ModelMotion2Seeds},
    FuzzTarget{"shader_library", RunShaderLibraryInput, ShaderLibrarySeeds},
    FuzzTarget{"scene_file", RunSceneFileInput, SceneFileSeeds},
    FuzzTarget{"brdf_block", RunBrdfBlockInput, BrdfBlockSeeds},
    FuzzTarget{"expression_program", RunExpressionProgramInput, ExpressionProgramSeeds},
    // An effect's pools take up to the map effect arena's 9 MiB an input.
    FuzzTarget{"particle_effect", RunParticleEffectInput, ParticleEffectSeeds, nullptr,
               kFuzzLargeMb},
    // Every entry laid onto a base of the world, its cells and geometry, an input.
    FuzzTarget{"town_layout", RunTownLayoutInput, TownLayoutSeeds, nullptr, kFuzzSettledMb},
    FuzzTarget{"battle_setup", RunBattleSetupInput, BattleSetupSeeds},
    // Each input's textures and shaders on the recording device.
    FuzzTarget{"post_effect", RunPostEffectInput, PostEffectSeeds, nullptr, kFuzzSettledMb},
    FuzzTarget{"stage_terrain", RunStageTerrainInput, StageTerrainSeeds},
    FuzzTarget{"battle_ground", RunBattleGroundInput, BattleGroundSeeds},
    FuzzTarget{"formation_template", RunFormationTemplateInput, FormationTemplateSeeds},
    FuzzTarget{"effect_mesh", RunEffectMeshInput, EffectMeshSeeds},
    // Each input's cloud pieces with their textures on the recording device.
    FuzzTarget{"cloud_particles", RunCloudParticlesInput, CloudParticlesSeeds, nullptr,
               kFuzzSettledMb},
    // Inputs of some 120 KiB each, the tables' images.
    FuzzTarget{"stage_env", RunStageEnvInput, StageEnvSeeds, nullptr, kFuzzSettledMb},
    FuzzTarget{"snow_cells", RunSnowCellsInput, SnowCellsSeeds, TakeProgramHeap},
    FuzzTarget{"ambient_sounds", RunAmbientSoundsInput, AmbientSoundsSeeds},
    FuzzTarget{"map_items", RunMapItemsInput, MapItemsSeeds},
    // Each input's texture sets through the texture cache.
    FuzzTarget{"picture_packs", RunPicturePacksInput, PicturePacksSeeds, TakeProgramHeap,
               kFuzzSettledMb},
    FuzzTarget{"cursor_file", RunCursorFileInput, CursorFileSeeds},
    // A photo's rows take up to 192 MiB, and a file of a few hundred bytes may ask the
    // instrumented decoder for half a second's work on them.
    FuzzTarget{"photo_file", RunPhotoFileInput, PhotoFileSeeds, nullptr, kFuzzLargeMb,
               "-timeout=3"},
    // Pictures of up to 4 MiB of rows an input.
    FuzzTarget{"tool_picture", RunToolPictureInput, ToolPictureSeeds, nullptr, kFuzzSettledMb},
    // Pictures of up to a megapixel decoded an input.
    FuzzTarget{"tool_jpeg", RunToolJpegInput, ToolJpegSeeds, nullptr, kFuzzSettledMb},
    // The store's slot files of some 16 KiB a record, written and read an input.
    FuzzTarget{"portrait_store", RunPortraitStoreInput, PortraitStoreSeeds, nullptr,
               kFuzzSettledMb},
    // Pictures of up to 1 M pixels an input.
    FuzzTarget{"portrait_bmp", RunPortraitBmpInput, PortraitBmpSeeds, nullptr, kFuzzSettledMb},
    FuzzTarget{"web_url", RunWebUrlInput, WebUrlSeeds},
    FuzzTarget{"service_settings", RunServiceSettingsInput, ServiceSettingsSeeds},
    // The registry read and written whole, with the dialog's texts, in small blocks an input.
    FuzzTarget{"launcher_settings", RunLauncherSettingsInput, LauncherSettingsSeeds, nullptr,
               kFuzzSettledMb},
    FuzzTarget{"web_replies", RunWebRepliesInput, WebRepliesSeeds},
    FuzzTarget{"screenshot_files", RunScreenshotFilesInput, ScreenshotFilesSeeds},
    FuzzTarget{"kao_categories", RunKaoCategoriesInput, KaoCategoriesSeeds},
    FuzzTarget{"event_view_table", RunEventViewTableInput, EventViewTableSeeds, TakeProgramHeap},
    FuzzTarget{"portrait_variants", RunPortraitVariantsInput, PortraitVariantsSeeds,
               TakeProgramHeap},
    FuzzTarget{"name_setting", RunNameSettingInput, NameSettingSeeds},
    // Two stores of 1,000 officers an input.
    FuzzTarget{"officer_file", RunOfficerFileInput, OfficerFileSeeds, nullptr, kFuzzSettledMb},
    FuzzTarget{"map_scenery", RunMapSceneryInput, MapScenerySeeds, TakeProgramHeap},
    // The rings of up to four records and their ribbons an input.
    FuzzTarget{"history_borders", RunHistoryBordersInput, HistoryBordersSeeds, nullptr,
               kFuzzSettledMb},
    // A file of every size written and read an input.
    FuzzTarget{"user_dirs", RunUserDirsInput, UserDirsSeeds, nullptr, kFuzzSettledMb},
};

}  // namespace

std::span<const FuzzTarget> AllFuzzTargets() { return kFuzzTargets; }

const FuzzTarget* FindFuzzTarget(std::string_view name) {
  const auto it = std::find_if(kFuzzTargets.begin(), kFuzzTargets.end(),
                               [name](const FuzzTarget& t) { return t.name == name; });
  return it == kFuzzTargets.end() ? nullptr : &*it;
}

}  // namespace hzfuzz
