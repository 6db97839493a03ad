// The fuzz targets: one for each loader of data that comes from outside the program (a file
// a user or a damaged disk can hand it). Each entry function runs one input through its
// loader and through what reads the loaded data afterwards. The libFuzzer programs that
// scripts/fuzz builds and the normal test run's replay of the kept inputs call the same
// entry functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace hzfuzz {

using FuzzBytes = std::vector<uint8_t>;

// The memory a fuzz process may take (libFuzzer's -rss_limit_mb) unless its target needs more.
inline constexpr std::uint32_t kFuzzMemoryMb = 256;

struct FuzzTarget {
  std::string_view name;
  // Runs one input; true when the loader accepted it.
  bool (*run)(std::span<const uint8_t> input);
  // Inputs made by the fixture builders; the loader accepts each of them.
  std::vector<FuzzBytes> (*seeds)();
  // Set-up run once before the fuzzing starts: what is too slow for the first input's time
  // limit (a world built and its files written) or allocates more at once than an input may
  // (the program heap's first block); null when the target needs none.
  void (*prepare)() = nullptr;
  // The memory the target's design needs (MiB) and further libFuzzer options it takes; the
  // table says why. scripts/fuzz reads them through fuzz_seeds --options.
  std::uint32_t memoryMb = kFuzzMemoryMb;
  std::string_view options = {};
};

std::span<const FuzzTarget> AllFuzzTargets();
// Null for an unknown name.
const FuzzTarget* FindFuzzTarget(std::string_view name);

// The entry functions and seeds, one pair per target.
bool RunResourceArchiveInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> ResourceArchiveSeeds();
bool RunCodecInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> CodecSeeds();
bool RunTextureInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> TextureSeeds();
bool RunFontsetInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> FontsetSeeds();
bool RunBitmapInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> BitmapSeeds();
bool RunPositionalParamInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> PositionalParamSeeds();
bool RunKeyedParamInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> KeyedParamSeeds();
bool RunFormulaInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> FormulaSeeds();
bool RunConfigArchiveInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> ConfigArchiveSeeds();
bool RunWorldRecordInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> WorldRecordSeeds();
bool RunRegistryTextInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> RegistryTextSeeds();
bool RunMessageFileInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> MessageFileSeeds();
bool RunMessageTagFileInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> MessageTagFileSeeds();
bool RunDlcFaceFileInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> DlcFaceFileSeeds();
bool RunWaveBankInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> WaveBankSeeds();
bool RunStreamFileInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> StreamFileSeeds();
bool RunWorldSaveInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> WorldSaveSeeds();
bool RunQuestFilesInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> QuestFilesSeeds();
bool RunMapDataInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> MapDataSeeds();
bool RunRegionBorderInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> RegionBorderSeeds();
bool RunLayerStreamInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> LayerStreamSeeds();
bool RunEventFileInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> EventFileSeeds();
bool RunScenarioFilesInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> ScenarioFilesSeeds();
bool RunWorldLoadInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> WorldLoadSeeds();
bool RunEditDataInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> EditDataSeeds();
bool RunMotionFilesInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> MotionFilesSeeds();
bool RunKaoStoreInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> KaoStoreSeeds();
bool RunMsgDataInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> MsgDataSeeds();
bool RunMusicFileInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> MusicFileSeeds();
bool RunShaderConstantsInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> ShaderConstantsSeeds();
bool RunShaderBytecodeInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> ShaderBytecodeSeeds();
bool RunProfileSettingsInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> ProfileSettingsSeeds();
bool RunCommandLineInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> CommandLineSeeds();
bool RunMovieFileInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> MovieFileSeeds();
bool RunModelFileInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> ModelFileSeeds();
bool RunShapeFileInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> ShapeFileSeeds();
bool RunModelMotionInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> ModelMotionSeeds();
bool RunModelMotion2Input(std::span<const uint8_t> input);
std::vector<FuzzBytes> ModelMotion2Seeds();
bool RunShaderLibraryInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> ShaderLibrarySeeds();
bool RunSceneFileInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> SceneFileSeeds();
bool RunBrdfBlockInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> BrdfBlockSeeds();
bool RunExpressionProgramInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> ExpressionProgramSeeds();
bool RunParticleEffectInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> ParticleEffectSeeds();
bool RunTownLayoutInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> TownLayoutSeeds();
bool RunBattleSetupInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> BattleSetupSeeds();
bool RunPostEffectInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> PostEffectSeeds();
bool RunStageTerrainInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> StageTerrainSeeds();
bool RunBattleGroundInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> BattleGroundSeeds();
bool RunFormationTemplateInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> FormationTemplateSeeds();
bool RunEffectMeshInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> EffectMeshSeeds();
bool RunCloudParticlesInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> CloudParticlesSeeds();
bool RunStageEnvInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> StageEnvSeeds();
bool RunSnowCellsInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> SnowCellsSeeds();
bool RunAmbientSoundsInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> AmbientSoundsSeeds();
bool RunMapItemsInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> MapItemsSeeds();
bool RunPicturePacksInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> PicturePacksSeeds();
bool RunCursorFileInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> CursorFileSeeds();
bool RunPhotoFileInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> PhotoFileSeeds();
bool RunToolPictureInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> ToolPictureSeeds();
bool RunToolJpegInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> ToolJpegSeeds();
bool RunPortraitStoreInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> PortraitStoreSeeds();
bool RunPortraitBmpInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> PortraitBmpSeeds();
bool RunWebUrlInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> WebUrlSeeds();
bool RunServiceSettingsInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> ServiceSettingsSeeds();
bool RunLauncherSettingsInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> LauncherSettingsSeeds();
bool RunWebRepliesInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> WebRepliesSeeds();
bool RunScreenshotFilesInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> ScreenshotFilesSeeds();
bool RunKaoCategoriesInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> KaoCategoriesSeeds();
bool RunEventViewTableInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> EventViewTableSeeds();
bool RunPortraitVariantsInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> PortraitVariantsSeeds();
bool RunNameSettingInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> NameSettingSeeds();
bool RunOfficerFileInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> OfficerFileSeeds();
bool RunMapSceneryInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> MapScenerySeeds();
bool RunHistoryBordersInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> HistoryBordersSeeds();
bool RunUserDirsInput(std::span<const uint8_t> input);
std::vector<FuzzBytes> UserDirsSeeds();

// The set-up of the targets that load world files (fuzz_world_files.h); the world load's
// also keeps what each of its inputs starts from.
void PrepareWorldFilesTarget();
void PrepareWorldLoadTarget();
void PrepareScenarioFilesTarget();

}  // namespace hzfuzz
