// The table of fuzz targets.
#include "fuzz/targets/fuzz_target.h"

#include <algorithm>
#include <array>

namespace hzfuzz {
namespace {

constexpr std::array kFuzzTargets = {
    FuzzTarget{"resource_archive", RunResourceArchiveInput, ResourceArchiveSeeds},
    FuzzTarget{"codec", RunCodecInput, CodecSeeds},
    FuzzTarget{"texture", RunTextureInput, TextureSeeds},
    FuzzTarget{"fontset", RunFontsetInput, FontsetSeeds},
    FuzzTarget{"bitmap", RunBitmapInput, BitmapSeeds},
    FuzzTarget{"param_positional", RunPositionalParamInput, PositionalParamSeeds},
    FuzzTarget{"param_keyed", RunKeyedParamInput, KeyedParamSeeds},
    FuzzTarget{"formula", RunFormulaInput, FormulaSeeds},
    FuzzTarget{"config_archive", RunConfigArchiveInput, ConfigArchiveSeeds},
    FuzzTarget{"world_record", RunWorldRecordInput, WorldRecordSeeds},
    FuzzTarget{"registry_text", RunRegistryTextInput, RegistryTextSeeds},
    FuzzTarget{"message_file", RunMessageFileInput, MessageFileSeeds},
    FuzzTarget{"message_tag_file", RunMessageTagFileInput, MessageTagFileSeeds},
    FuzzTarget{"dlc_face_file", RunDlcFaceFileInput, DlcFaceFileSeeds},
    FuzzTarget{"wave_bank", RunWaveBankInput, WaveBankSeeds},
    FuzzTarget{"stream_file", RunStreamFileInput, StreamFileSeeds},
    FuzzTarget{"world_save", RunWorldSaveInput, WorldSaveSeeds},
    FuzzTarget{"quest_files", RunQuestFilesInput, QuestFilesSeeds},
    FuzzTarget{"map_data", RunMapDataInput, MapDataSeeds},
    FuzzTarget{"region_border", RunRegionBorderInput, RegionBorderSeeds},
    FuzzTarget{"layer_stream", RunLayerStreamInput, LayerStreamSeeds},
    FuzzTarget{"event_file", RunEventFileInput, EventFileSeeds},
    FuzzTarget{"scenario_files", RunScenarioFilesInput, ScenarioFilesSeeds,
               PrepareScenarioFilesTarget},
    FuzzTarget{"world_load", RunWorldLoadInput, WorldLoadSeeds, PrepareWorldLoadTarget},
    FuzzTarget{"edit_data", RunEditDataInput, EditDataSeeds},
    FuzzTarget{"motion_files", RunMotionFilesInput, MotionFilesSeeds},
    FuzzTarget{"kao_store", RunKaoStoreInput, KaoStoreSeeds},
    FuzzTarget{"msg_data", RunMsgDataInput, MsgDataSeeds},
    FuzzTarget{"music_file", RunMusicFileInput, MusicFileSeeds},
    FuzzTarget{"shader_constants", RunShaderConstantsInput, ShaderConstantsSeeds},
    FuzzTarget{"shader_bytecode", RunShaderBytecodeInput, ShaderBytecodeSeeds},
    FuzzTarget{"profile_settings", RunProfileSettingsInput, ProfileSettingsSeeds},
    FuzzTarget{"command_line", RunCommandLineInput, CommandLineSeeds},
    FuzzTarget{"movie_file", RunMovieFileInput, MovieFileSeeds},
    FuzzTarget{"model_file", RunModelFileInput, ModelFileSeeds},
    FuzzTarget{"shape_file", RunShapeFileInput, ShapeFileSeeds},
    FuzzTarget{"model_motion", RunModelMotionInput, ModelMotionSeeds},
    FuzzTarget{"model_motion2", RunModelMotion2Input, ModelMotion2Seeds},
    FuzzTarget{"shader_library", RunShaderLibraryInput, ShaderLibrarySeeds},
    FuzzTarget{"scene_file", RunSceneFileInput, SceneFileSeeds},
    FuzzTarget{"brdf_block", RunBrdfBlockInput, BrdfBlockSeeds},
    FuzzTarget{"expression_program", RunExpressionProgramInput, ExpressionProgramSeeds},
    FuzzTarget{"particle_effect", RunParticleEffectInput, ParticleEffectSeeds},
    FuzzTarget{"town_layout", RunTownLayoutInput, TownLayoutSeeds},
    FuzzTarget{"battle_setup", RunBattleSetupInput, BattleSetupSeeds},
    FuzzTarget{"post_effect", RunPostEffectInput, PostEffectSeeds},
    FuzzTarget{"stage_terrain", RunStageTerrainInput, StageTerrainSeeds},
    FuzzTarget{"battle_ground", RunBattleGroundInput, BattleGroundSeeds},
    FuzzTarget{"formation_template", RunFormationTemplateInput, FormationTemplateSeeds},
    FuzzTarget{"effect_mesh", RunEffectMeshInput, EffectMeshSeeds},
    FuzzTarget{"cloud_particles", RunCloudParticlesInput, CloudParticlesSeeds},
    FuzzTarget{"stage_env", RunStageEnvInput, StageEnvSeeds},
    FuzzTarget{"snow_cells", RunSnowCellsInput, SnowCellsSeeds},
    FuzzTarget{"ambient_sounds", RunAmbientSoundsInput, AmbientSoundsSeeds},
    FuzzTarget{"map_items", RunMapItemsInput, MapItemsSeeds},
    FuzzTarget{"picture_packs", RunPicturePacksInput, PicturePacksSeeds},
    FuzzTarget{"cursor_file", RunCursorFileInput, CursorFileSeeds},
    FuzzTarget{"photo_file", RunPhotoFileInput, PhotoFileSeeds},
    FuzzTarget{"tool_picture", RunToolPictureInput, ToolPictureSeeds},
    FuzzTarget{"tool_jpeg", RunToolJpegInput, ToolJpegSeeds},
    FuzzTarget{"portrait_store", RunPortraitStoreInput, PortraitStoreSeeds},
    FuzzTarget{"portrait_bmp", RunPortraitBmpInput, PortraitBmpSeeds},
    FuzzTarget{"web_url", RunWebUrlInput, WebUrlSeeds},
    FuzzTarget{"service_settings", RunServiceSettingsInput, ServiceSettingsSeeds},
};

}  // namespace

std::span<const FuzzTarget> AllFuzzTargets() { return kFuzzTargets; }

const FuzzTarget* FindFuzzTarget(std::string_view name) {
  const auto it = std::find_if(kFuzzTargets.begin(), kFuzzTargets.end(),
                               [name](const FuzzTarget& t) { return t.name == name; });
  return it == kFuzzTargets.end() ? nullptr : &*it;
}

}  // namespace hzfuzz
