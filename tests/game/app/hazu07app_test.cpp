#include "game/app/hazu07app.h"
#include "game/app/nested_frames.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "apps/tool_common/mutex_object.h"
#include "fixtures/dlc/dlc_content_builder.h"
#include "fixtures/gfx/cursor_file_builder.h"
#include "fixtures/gfx/glyph_shape_probe.h"
#include "fixtures/gfx/png/frame_png.h"
#include "fixtures/gfx/ui_font_builder.h"
#include "fixtures/map/demo_stage_data.h"
#include "fixtures/movie/movie_clip_builder.h"
#include "fixtures/msg/demo_messages.h"
#include "fixtures/owinsys/link_archive_builder.h"
#include "fixtures/shader/shader_assembler.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "fixtures/world/map/map_data_files.h"
#include "game/app/app_cursors.h"
#include "game/app/command_line.h"
#include "game/app/message_services.h"
#include "game/core/scene_types.h"
#include "game/core/sound/sound_device_table.h"
#include "game/resource/dlc_file.h"
#include "game/resource/dlc_lookup.h"
#include "game/resource/get_msg.h"
#include "game/save/save_manager.h"
#include "game/save/system_config.h"
#include "game/save/world_file_manager.h"
#include "game/scenes/scene_manager.h"
#include "game/sim_seams.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/window_widget.h"
#include "game/ui/dialogs/box_presentation.h"
#include "game/ui/elements/cursor_picture_element.h"
#include "game/ui/elements/draw_element.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/elements/text_flags.h"
#include "game/ui/map/map_overlay.h"
#include "game/ui/resources/texture_cache.h"
#include "game/ui/resources/ui_font.h"
#include "game/ui/shared/screen_effect_task_manager.h"
#include "game/world/formula_values.h"
#include "game/world/live/live_contracts.h"
#include "game/world/live/live_formula_objects.h"
#include "game/world/live/live_map_contract.h"
#include "game/world/live/live_world_contract.h"
#include "game/world/map_contract.h"
#include "game/world/sim_presentation.h"
#include "game/world/world.h"
#include "game/world/world_contract.h"
#include "game/world/world_msg_args.h"
#include "lib/owinsys/app/app_messages.h"
#include "lib/owinsys/app/config.h"
#include "lib/owinsys/app/screen_info.h"
#include "lib/owinsys/system/process_log.h"
#include "lib/owinsys/system/system_clock.h"
#include "lib/owinsys/tables/option_caption_table.h"
#include "platform/audio/driver.h"
#include "platform/audio/offline_backend.h"
#include "platform/fs/drives.h"
#include "platform/gfx9/direct3d.h"
#include "platform/gfx9/recording_backend.h"
#include "platform/os/clock.h"
#include "platform/os/stop_signals.h"
#include "platform/registry/registry.h"
#include "platform/shell/shell.h"
#include "platform/win/window.h"
#include "tests/game/app/game_start_fixture.h"
#include "tests/platform/gfx9/backends.h"

namespace {

namespace win = plat::win;
using app_test::GameStart;

TEST_F(GameStart, HeadlessStartRunsFramesAndEndsWithExitCodeZero) {
  hazu07app app;
  app.SetDataFolder(DataFolder());
  app.SetQuitAfterFrames(5);
  app.SetIdleSleep(false);
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  EXPECT_EQ(app.MainLoop(), 0);
  EXPECT_EQ(app.DrawnFrames(), 5u);
  std::string log = Log();
  size_t initApp = log.find("od3dapp::InitApp..ok");
  size_t create = log.find("od3dapp::Create..ok");
  ASSERT_NE(initApp, std::string::npos);
  ASSERT_NE(create, std::string::npos);
  EXPECT_LT(log.find("DLL System Version"), initApp);
  EXPECT_LT(initApp, log.find("od3dapp::InitDevice..ok"));
  EXPECT_LT(log.find("od3dapp::InitDevice..ok"), create);
  app.Destroy();
}

// The tools look for the running game by its lock's name, before they save and at start.
TEST_F(GameStart, TheToolsFindTheRunningGameByItsLock) {
  EXPECT_FALSE(h07tool::FindRunningInstance(h07tool::kGameMutexName, h07tool::kGameWindowClass));
  hazu07app app;
  app.SetDataFolder(DataFolder());
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  EXPECT_STREQ(app.GetClassName(), h07tool::kGameWindowClass);
  EXPECT_TRUE(h07tool::FindRunningInstance(h07tool::kGameMutexName, h07tool::kGameWindowClass));
  app.Destroy();
}

// Once the limit's last frame is drawn the window is closing: a frame asked for before the
// close lands (a redraw request, or a close that a loaded machine takes late) is not drawn.
TEST_F(GameStart, NoFrameIsDrawnPastTheFrameLimit) {
  hazu07app app;
  app.SetDataFolder(DataFolder());
  app.SetQuitAfterFrames(2);
  app.SetIdleSleep(false);
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  EXPECT_FALSE(app.FrameLimitReached());
  EXPECT_EQ(app.Render(), 0);
  EXPECT_EQ(app.Render(), 0);
  EXPECT_TRUE(app.FrameLimitReached());
  EXPECT_EQ(app.Render(), 0);
  EXPECT_EQ(app.DrawnFrames(), 2u);
  EXPECT_EQ(app.MainLoop(), 0);
  EXPECT_EQ(app.DrawnFrames(), 2u);
  app.Destroy();
}

TEST_F(GameStart, HeadlessStartBuildsTheScenesRunsTheBootSceneAndClosesThroughTheCloseScene) {
  hazu07app app;
  app.SetDataFolder(DataFolder());
  app.SetIdleSleep(false);
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  CSceneManager& scenes = CSceneManager::Instance();
  ASSERT_TRUE(scenes.IsSceneTableBuilt());
  for (int32_t type = 0; type < scene_type::kCount; ++type) {
    ASSERT_NE(scenes.GetScene(type), nullptr) << type;
    EXPECT_EQ(scenes.GetScene(type)->GetType(), type);
  }
  EXPECT_EQ(scenes.GetScreenWidth(), 1280);
  EXPECT_EQ(scenes.GetScreenHeight(), 720);
  EXPECT_NE(&GetSimSceneRequests(), &GetHeadlessSceneRequests());
  // Not a first boot: the boot scene goes on to the title, not to the first boot's settings.
  CSystemConfig::GetInstance().GetOptions().Set(41, 1);
  // The boot scene is queued; the first game step enters it, the next runs it: the title's
  // opening fade begins and the title stays meanwhile.
  EXPECT_EQ(scenes.GetCurrentScene(), nullptr);
  ASSERT_EQ(scenes.GetPendingRequestCount(), 1);
  EXPECT_EQ(scenes.GetPendingRequests().front().scene->GetType(), scene_type::kBoot);
  app.UpdateGame(16.0);
  ASSERT_NE(scenes.GetCurrentScene(), nullptr);
  EXPECT_EQ(scenes.GetCurrentScene()->GetType(), scene_type::kBoot);
  app.UpdateGame(16.0);
  EXPECT_EQ(scenes.GetCurrentScene()->GetType(), scene_type::kBoot);
  // The close request after the last frame ends the loop through the close scene.
  app.SetQuitAfterFrames(3);
  EXPECT_EQ(app.MainLoop(), 0);
  EXPECT_EQ(app.DrawnFrames(), 3u);
  ASSERT_NE(scenes.GetCurrentScene(), nullptr);
  EXPECT_EQ(scenes.GetCurrentScene()->GetType(), scene_type::kClose);
  app.Destroy();
  EXPECT_FALSE(scenes.IsSceneTableBuilt());
  EXPECT_EQ(scenes.GetCurrentScene(), nullptr);
  EXPECT_EQ(&GetSimSceneRequests(), &GetHeadlessSceneRequests());
}

// With OpenGL on EGL (HZ_GRAPHICS=egl) the device reports shader model 3.0 to the
// framework's check, so no message 5 stops the start, and it creates and draws the 2D
// batch's pixel-mode-5 program.
TEST_F(GameStart, HeadlessOnOpenGlPassesTheShaderModelCheckAndDrawsPixelModeFive) {
  hazu07app app;
  app.SetDataFolder(DataFolder());
  app.SetIdleSleep(false);
  app.SetHeadlessGraphics(plat::DriverKind::kReal);
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  ASSERT_NE(device, nullptr);
  gfx9::IDirect3DDevice9* d3d = device->D3DDevice();
  if (!d3d->GetBackend().Rasterizes()) {
    app.Destroy();
    gfx9::testing::FailIfEglRequired("the program fell back to the recorder");
    GTEST_SKIP() << "no EGL surfaceless context";
  }
  EXPECT_NE(Log().find("od3dapp::InitDevice..ok"), std::string::npos);
  EXPECT_TRUE(win::ShownMessageBoxes().empty());
  gfx9::D3DCAPS9 caps{};
  ASSERT_EQ(d3d->GetDeviceCaps(&caps), gfx9::D3D_OK);
  EXPECT_GE(caps.PixelShaderVersion & 0xFFFF, 0x300u);

  fixtures::ShaderConstantTable table;
  fixtures::ShaderConstant param;
  param.name = "param";
  table.constants.push_back(param);
  const fixtures::AssembledShader assembled = fixtures::AssembleShader(
      "ps_2_0\n"
      "dcl t0.xy\n"
      "dcl v0\n"
      "dcl_2d s0\n"
      "texld r0, t0, s0\n"
      "mul r0, r0, v0\n"
      "mul r0, r0, c0\n"
      "mov oC0, r0\n",
      &table);
  ASSERT_TRUE(assembled.ok()) << assembled.error;
  obgl::CDX9HLPixelShader* shader =
      device->CreatePixelShader(assembled.code.data(), assembled.code.size());
  ASSERT_NE(shader, nullptr);
  // No texture: the sampler reads (0, 0, 0, 1), so the program writes opaque black.
  const float white[4] = {1, 1, 1, 1};
  d3d->SetPixelShaderConstantF(0, white, 1);
  d3d->SetTexture(0, nullptr);
  ASSERT_TRUE(device->BeginFrame(obgl::kClearColour, 0xFF808080u, 1.0f, 0));
  ASSERT_TRUE(device->Begin2D());
  device->Set2DPixelMode(5, shader);
  device->DrawRect2D(0, 0, 16, 16, 0.f, 0.f, 1.f, 1.f, 0xFFFFFFFFu, 0.f);
  device->End2D();
  std::vector<uint8_t> pixels(1280 * 4 * 720);
  EXPECT_EQ(
      device->ReadRenderTarget(pixels.data(), static_cast<uint32_t>(pixels.size()), 0, 1280 * 4),
      pixels.size());
  device->EndFrame();
  device->Set2DPixelMode(0, nullptr);
  const uint8_t* inside = &pixels[(8 * 1280 + 8) * 4];  // B, G, R, A
  const uint8_t* outside = &pixels[(8 * 1280 + 20) * 4];
  EXPECT_EQ(inside[0], 0);
  EXPECT_EQ(inside[1], 0);
  EXPECT_EQ(inside[2], 0);
  EXPECT_EQ(outside[2], 0x80);
  shader->Release();
  app.Destroy();
}

// The game plays a demo movie through slot 16 on OpenGL over EGL: its sound goes to sound
// device 0's engine (whose passes a thread runs here), the movie follows the music option,
// and PlayMovie returns false once the movie has played to its end.
TEST_F(GameStart, HeadlessOnOpenGlPlaysADemoMovieWithItsSoundOnSoundDeviceZero) {
  std::atomic<plat::audio::OfflineBackend*> sink{nullptr};
  plat::audio::InstallAudioDriver([&sink] {
    auto backend = std::make_unique<plat::audio::OfflineBackend>(2);
    sink = backend.get();
    return std::unique_ptr<plat::audio::Backend>(std::move(backend));
  });
  ASSERT_TRUE(fixtures::WriteDemoMovies((root_ / "data").string(), {"MOVIE\\OP.wmv"}));
  hazu07app app;
  app.SetDataFolder(DataFolder());
  app.SetIdleSleep(false);
  app.SetHeadlessGraphics(plat::DriverKind::kReal);
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  ASSERT_NE(device, nullptr);
  if (!device->D3DDevice()->GetBackend().Rasterizes()) {
    app.Destroy();
    plat::audio::InstallAudioDriver(nullptr);
    gfx9::testing::FailIfEglRequired("the program fell back to the recorder");
    GTEST_SKIP() << "no EGL surfaceless context";
  }
  obgl::CSoundDevice* sound = obgl::GetSoundDevice(0);
  ASSERT_NE(sound, nullptr);
  ASSERT_NE(sink.load(), nullptr);
  const plat::movie::MovieAudioOutput output = app.AcquireMovieAudioOutput();
  ASSERT_NE(output.engine, nullptr);
  EXPECT_EQ(output.send, sound->Core().MainOutput());
  output.engine->Release();
  EXPECT_EQ(app.GetMusicVolume(), CSystemConfig::GetInstance().GetBgmVolume());
  app.m_active = true;
  app.m_activated = true;
  sink.load()->TakeOutput();

  std::atomic<bool> done{false};
  std::thread mixer([&] {
    while (!done) {
      sink.load()->RunPasses(1);
      std::this_thread::yield();
    }
  });
  uint8_t flag = 0;
  const bool failed = app.PlayMovie((DataFolder() + "MOVIE\\OP.wmv").c_str(), &flag, nullptr);
  done = true;
  mixer.join();
  EXPECT_FALSE(failed);
  EXPECT_EQ(flag, 0);
  float peak = 0.0f;
  for (float sample : sink.load()->TakeOutput()) peak = std::max(peak, std::abs(sample));
  EXPECT_GT(peak, 0.02f);  // the tone was heard
  app.Destroy();
  plat::audio::InstallAudioDriver(nullptr);
}

// Create returns after the content scan has ended; Destroy forgets what it found.
TEST_F(GameStart, TheContentScanEndsWithinCreateAndDestroyForgetsIt) {
  const std::string data = (root_ / "data").string();
  ASSERT_TRUE(fixtures::WriteDlcContentFile(data, dlc::ContentKind::kMusicStream, 205,
                                            fixtures::DlcBytes(100, 7)));
  ASSERT_TRUE(fixtures::WriteDlcFace(data, 7120, 42));
  hazu07app app;
  app.SetDataFolder(DataFolder());
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  EXPECT_FALSE(dlc::DlcManager::Instance().IsScanRunning());
  EXPECT_TRUE(IsContentPresent(205));
  EXPECT_EQ(GetDlcFaceBushou(7120), 42);
  const std::optional<dlc::ContentFile> music = GetContentFile(dlc::ContentKind::kMusicStream, 205);
  ASSERT_TRUE(music.has_value());
  EXPECT_EQ(music->path, DataFolder() + "DLC_ZV/bgm_205.h07");
  DLCFile file;
  ASSERT_TRUE(file.OpenToRead(music->path, music->key, 0));
  uint8_t bytes[100] = {};
  EXPECT_EQ(file.Read(bytes, 100), 100);
  EXPECT_EQ(bytes[99], 7);
  file.Close();
  app.Destroy();
  EXPECT_FALSE(IsContentPresent(205));
  EXPECT_EQ(GetDlcFaceBushou(7120), -1);
}

// A close asked for before the boot scene has run is not lost when the boot scene changes
// to the next scene in the same update (a stop signal right after start-up).
TEST_F(GameStart, ACloseAskedBeforeTheBootSceneRunsStillEndsTheLoop) {
  hazu07app app;
  app.SetDataFolder(DataFolder());
  app.SetIdleSleep(false);
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  CSceneManager& scenes = CSceneManager::Instance();
  app.UpdateGame(16.0);
  ASSERT_NE(scenes.GetCurrentScene(), nullptr);
  ASSERT_EQ(scenes.GetCurrentScene()->GetType(), scene_type::kBoot);
  app.QueueCloseScene();
  app.UpdateGame(16.0);  // the boot scene changes to the start-up scene
  app.UpdateGame(16.0);
  ASSERT_NE(scenes.GetCurrentScene(), nullptr);
  EXPECT_EQ(scenes.GetCurrentScene()->GetType(), scene_type::kClose);
  EXPECT_FALSE(win::IsWindow(app.m_hwnd));
  app.Destroy();
}
// The framework does not hear a close while the device is not ready; a stop signal taken
// then is kept and closes the window once the device is ready again.
TEST_F(GameStart, AStopSignalWaitsUntilTheDeviceIsReadyThenCloses) {
  hazu07app app;
  app.SetDataFolder(DataFolder());
  app.SetIdleSleep(false);
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  plat::os::InstallStopSignalHandlers();
  plat::os::ResetStopSignalsForTesting();  // an earlier test's stop would make this one fatal
  ASSERT_EQ(raise(SIGINT), 0);
  app.m_ready = false;
  MSG msg{};
  for (int i = 0; i < 5; ++i) app.RunFrame(&msg);
  EXPECT_TRUE(win::IsWindow(app.m_hwnd));
  EXPECT_NE(msg.message, win::WM_QUIT);
  app.m_ready = true;
  EXPECT_EQ(app.MainLoop(), 0);
  EXPECT_NE(Log().find("SIGINT: closing\n"), std::string::npos);
  app.Destroy();
}

// An idle game draws a frame when what it shows changed (the scene, the background colour, a
// scene's redraw request, the window's exposure) and none otherwise; its steps go on.
TEST_F(GameStart, AnIdleGameDrawsOnlyTheFramesWhoseImageChanged) {
  hazu07app app;
  app.SetDataFolder(DataFolder());
  app.SetIdleSleep(false);
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  plat::os::ScopedTestClock clock(plat::os::TestClockMode::Manual, 1000 * 1'000'000ull);
  app.m_last_render_ms = uint32_t(GetTimeMs());
  app.Pacing().lastYieldMs = uint32_t(GetTimeMs());
  CSceneManager& scenes = CSceneManager::Instance();
  // The frames drawn over that many sixteen-millisecond steps.
  auto framesOver = [&](int steps) {
    const uint32_t before = app.DrawnFrames();
    for (int i = 0; i < steps; ++i) {
      plat::os::AdvanceTestClockMs(16);
      app.RunFrame(app.GetMessageRecord());
    }
    return app.DrawnFrames() - before;
  };
  app.RunFrame(app.GetMessageRecord());  // takes the start time
  // A scene without drawing of its own in place of the title shows the same until something
  // changes.
  scenes.ChangeScene(scene_type::kReserved21);
  EXPECT_EQ(framesOver(1), 1u);
  ASSERT_EQ(scenes.GetCurrentScene()->GetType(), scene_type::kReserved21);
  EXPECT_EQ(framesOver(30), 0u);
  app.m_background_colour = 0xFF336699u;
  EXPECT_EQ(framesOver(3), 1u);
  scenes.RequestRedraw();
  EXPECT_EQ(framesOver(3), 1u);
  scenes.ChangeScene(scene_type::kReserved14);
  EXPECT_EQ(framesOver(3), 1u);
  win::PostMessage(app.m_hwnd, win::WM_PAINT, 0, 0);
  EXPECT_EQ(framesOver(3), 1u);
  EXPECT_EQ(framesOver(30), 0u);
  app.Destroy();
}

// A nested frame is the application's frame step, paced as the main loop's: it steps the
// game once its step is due and draws only what changed; after Destroy none reaches the app.
TEST_F(GameStart, ANestedFrameIsTheAppsPacedFrameStepUntilDestroy) {
  hazu07app app;
  app.SetDataFolder(DataFolder());
  app.SetIdleSleep(false);
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  plat::os::ScopedTestClock clock(plat::os::TestClockMode::Manual, 1000 * 1'000'000ull);
  app.m_last_render_ms = uint32_t(GetTimeMs());
  app.Pacing().lastYieldMs = uint32_t(GetTimeMs());
  CSceneManager& scenes = CSceneManager::Instance();
  scenes.ChangeScene(scene_type::kReserved21);
  app.RunFrame(app.GetMessageRecord());  // enters the scene, takes the start time
  const uint32_t steps = app.m_update_count;
  const uint32_t drawn = app.DrawnFrames();
  // Not due yet: the frame waits for its step.
  RunOneFrame(16.0f, 0);
  EXPECT_EQ(app.m_update_count, steps);
  for (int i = 0; i < 10; ++i) {
    plat::os::AdvanceTestClockMs(16);
    RunOneFrame(16.0f, 0);
  }
  EXPECT_EQ(app.m_update_count, steps + 10);
  EXPECT_LE(app.DrawnFrames(), drawn + 1) << "an unchanged frame is not drawn again";
  const uint32_t settled = app.DrawnFrames();
  scenes.RequestRedraw();
  plat::os::AdvanceTestClockMs(16);
  RunOneFrame(16.0f, 0);
  EXPECT_EQ(app.DrawnFrames(), settled + 1);
  app.Destroy();
  // Afterwards nested frames no longer reach the app.
  plat::os::AdvanceTestClockMs(16);
  RunOneFrame(16.0f, 0);
  EXPECT_EQ(app.DrawnFrames(), settled + 1);
}

TEST_F(GameStart, TheWorldLivesFromCreateToDestroyAndNoDoubleIsInstalled) {
  hazu07app app;
  app.SetDataFolder(DataFolder());
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  ASSERT_NE(GetWorld(), nullptr);
  EXPECT_NE(GetWorld()->GetBushou(3621), nullptr);
  EXPECT_NE(Log().find("world tables: CGundanHoushin 16 CMapNode 1500"), std::string::npos);
  // The program answers the world's, the map's and the formulas' questions from its own
  // records; no stand-in is installed.
  EXPECT_EQ(GetWorldContract(), &GetLiveWorldContract());
  EXPECT_EQ(GetMapContract(), &GetLiveMapContract());
  IFormulaObjects* formulaObjects = SetFormulaObjects(nullptr);
  SetFormulaObjects(formulaObjects);
  EXPECT_EQ(formulaObjects, &GetLiveFormulaObjects());
  EXPECT_EQ(GetWorld()->GetMeireiRegistry(), nullptr);
  // Every real seam of the census is answered by its production implementation.
  std::string unwired;
  for (const std::string& line : FindUnwiredSimulationSeams()) unwired += line + "\n";
  EXPECT_EQ(unwired, "");
  // Saves and scenarios go through the world file manager.
  EXPECT_NE(dynamic_cast<CWorldFileManager*>(CreateSaveManager().get()), nullptr);
  app.Destroy();
  EXPECT_EQ(GetWorld(), nullptr);
  EXPECT_EQ(CreateSaveManager(), nullptr);
  // Shut-down takes them away with the world.
  EXPECT_EQ(GetWorldContract(), nullptr);
  EXPECT_EQ(GetMapContract(), nullptr);
  EXPECT_EQ(SetFormulaObjects(nullptr), nullptr);
}

// The screen-effect tasks and the shared UI state live from Create to Destroy: all enable
// bits set at creation, and a task still running at the end is finished before it goes.
TEST_F(GameStart, TheScreenEffectTaskManagerLivesFromCreateToDestroy) {
  class NoteFinish final : public screen_effect_task {
   public:
    explicit NoteFinish(bool& finished) : finished_(finished) {}
    void OnFinish() override { finished_ = true; }

   private:
    bool& finished_;
  };
  hazu07app app;
  app.SetDataFolder(DataFolder());
  EXPECT_FALSE(HasScreenEffectTaskManager());
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  screen_effect_task_manager* manager = GetScreenEffectTaskManager();
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(manager->IsEnabledA(20));
  EXPECT_TRUE(manager->IsEnabledB(53));
  bool finished = false;
  manager->AddTask(new NoteFinish(finished));
  app.Destroy();
  EXPECT_TRUE(finished);
  EXPECT_FALSE(HasScreenEffectTaskManager());
}

// The message data is read from the data folder at start-up; the world's resolver and the
// setting labels serve until Destroy.
TEST_F(GameStart, TheMessageServicesLiveFromCreateToDestroy) {
  hazu07app app;
  app.SetDataFolder(DataFolder());
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  EXPECT_STREQ(GetMsg(10930), "Demo data set");
  EXPECT_EQ(GetMsgArgResolver(), &GetWorldMsgArgResolver());
  // An officer of the real world fills a slot by its record's own test.
  CBushou* officer = GetWorld()->GetBushou(3621);
  EXPECT_STREQ(GetMsg(5202, officer, "LEA", 80), "'s LEA rose to 80.");
  EXPECT_TRUE(GetMsgErrorFlag());
  // The empty name above is the test's own asking.
  app_test::MsgLookupRecord::Clear();
  EXPECT_STREQ(GetOptionCaption(68, 0), "English");
  EXPECT_STREQ(GetOptionCaption(68, 1), "Japanese");
  EXPECT_NE(Log().find("message data: 2 files\n"), std::string::npos);
  app.Destroy();
  EXPECT_EQ(GetMsgArgResolver(), nullptr);
  EXPECT_STREQ(GetMsg(10930), "");
  EXPECT_STREQ(GetOptionCaption(68, 0), "");
}

// The maintainers' message log names each message the game looks up by its id, once, with its
// stored text; the player's text has no number.
TEST_F(GameStart, TheMessageLogWritesEachLookedUpMessageOnceWithItsId) {
  hazu07app app;
  app.SetDataFolder(DataFolder());
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  StartMessageLog();
  EXPECT_STREQ(GetMsg(17388), "Choose what to do.");
  GetMsg(17388);
  GetMsg(16741);
  StopMessageLog();
  GetMsg(10930);
  const std::string log = Log();
  const std::string line = "message 17388: Choose what to do.\n";
  const std::size_t first = log.find(line);
  EXPECT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "logged twice";
  EXPECT_NE(log.find("message 16741: Lord {B2}, our army has met the enemy at {T1}."),
            std::string::npos);
  EXPECT_EQ(log.find("message 10930:"), std::string::npos) << "logged after the stop";
  app.Destroy();
}

// The one map highlight lives from Create to Destroy.
TEST_F(GameStart, TheMapHighlightLivesFromCreateToDestroy) {
  hazu07app app;
  app.SetDataFolder(DataFolder());
  EXPECT_EQ(GetMapHighlight(), nullptr);
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  ASSERT_NE(GetMapHighlight(), nullptr);
  EXPECT_EQ(GetMapHighlight()->Get().GetKind(), EntityKind::Empty);
  app.Destroy();
  EXPECT_EQ(GetMapHighlight(), nullptr);
}

// Without its message data the game starts, tells why, and its texts are empty.
TEST_F(GameStart, MissingMessageDataIsToldAndTheGameStarts) {
  std::filesystem::remove_all(root_ / "data" / "MSG_ZV");
  hazu07app app;
  app.SetDataFolder(DataFolder());
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  const std::string err = ::testing::internal::GetCapturedStderr();
  const std::string line =
      "the message data cannot be read: " + (root_ / "data" / "MSG_ZV" / "H07MsgTag").string() +
      ": missing or unreadable; the game's texts stay empty";
  // Told once (the other lines are the faults of this data's stage shader libraries).
  const std::string told = "HAZU07ZV: " + line + "\n";
  EXPECT_NE(err.find(told), std::string::npos) << err;
  EXPECT_EQ(err.find(told), err.rfind(told)) << err;
  EXPECT_NE(Log().find(line + "\n"), std::string::npos);
  EXPECT_STREQ(GetMsg(10930), "");
  EXPECT_TRUE(win::ShownMessageBoxes().empty());
  app.SetQuitAfterFrames(2);
  app.SetIdleSleep(false);
  EXPECT_EQ(app.MainLoop(), 0);
  app.Destroy();
}

TEST_F(GameStart, MissingArchivesEndCreateWithOne) {
  hazu07app app;
  app.SetDataFolder(plat::fs::ToWindowsPath(root_.string()) + "\\");
  EXPECT_EQ(app.Create(nullptr, 0), 1);
  EXPECT_EQ(app.StartupExitStatus(), kExitStartupFailed);
  const std::string line =
      "the game's data cannot be read: " + (root_ / "RES_ZV" / "res_eff.bin").string() +
      ": missing";
  EXPECT_NE(Log().find(line + "\n"), std::string::npos);
  ASSERT_EQ(win::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(win::ShownMessageBoxes()[0].text, line);
  app.Destroy();
}

// The lock comes before the log: a second instance leaves the running one's log alone.
TEST_F(GameStart, SecondInstanceIsRefusedBeforeItTouchesTheLog) {
  plat::shell::InstanceLock first;
  ASSERT_EQ(first.Acquire("Global\\OB_HAZUMIRAZV_07ZV_MUTEX"),
            plat::shell::InstanceLock::Result::Acquired);
  const std::filesystem::path log =
      root_ / "home" / "Documents" / "BelduOrva" / "HAZU07ZV_EN" / "H07ERROR.TXT";
  std::filesystem::create_directories(log.parent_path());
  std::ofstream(log) << "the running instance's lines\n";
  hazu07app app;
  app.SetDataFolder(DataFolder());
  EXPECT_EQ(app.Create(nullptr, 0), gfx9::E_FAIL);
  EXPECT_EQ(app.StartupExitStatus(), kExitAlreadyRunning);
  app.Destroy();
  EXPECT_EQ(Log(), "the running instance's lines\n");
}

// A lock file that cannot be opened shows the framework's message for another user's lock,
// with the file.
TEST_F(GameStart, ALockFileThatCannotBeOpenedIsToldWithItsPath) {
  std::ofstream(root_ / "plain") << "x";
  plat::shell::SetLockFolder((root_ / "plain").string());
  hazu07app app;
  app.SetDataFolder(DataFolder());
  EXPECT_EQ(app.Create(nullptr, 0), gfx9::E_FAIL);
  EXPECT_EQ(app.StartupExitStatus(), kExitLockUnavailable);
  ASSERT_EQ(win::ShownMessageBoxes().size(), 1u);
  const std::string& text = win::ShownMessageBoxes()[0].text;
  EXPECT_EQ(text.rfind(FrameworkText(GetAppMessage(2)), 0), 0u);
  EXPECT_NE(text.find((root_ / "plain" / "Global_OB_HAZUMIRAZV_07ZV_MUTEX.lock").string() +
                      " cannot be opened: Not a directory"),
            std::string::npos);
  app.Destroy();
}

TEST_F(GameStart, SmallWorkAreaClearsTheWindowBitsOfBothOptionRecords) {
  win::SetNullScreen({0, 0, 1280, 720}, {0, 0, 1280, 680}, {{32, 1280, 720, 60}});
  CSystemConfig& config = CSystemConfig::GetInstance();
  CSystemOptions active = config.GetOptions(), stored = config.GetStoredOptions();
  active.SetFlagWord(active.GetFlagWord() | 0x20);
  stored.SetFlagWord(stored.GetFlagWord() | 0x20 | (uint64_t(0x10000) << 32));
  config.SetOptions(active);
  config.SetStoredOptions(stored);
  hazu07app app;
  app.SetDataFolder(DataFolder());
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  EXPECT_EQ(config.GetOptions().GetFlagWord() & 0x20, 0u);
  EXPECT_EQ(config.GetStoredOptions().GetFlagWord() & (0x20 | (uint64_t(0x10000) << 32)), 0u);
  ASSERT_FALSE(win::ShownMessageBoxes().empty());
  EXPECT_EQ(win::ShownMessageBoxes()[0].text, FrameworkText(GetAppMessage(11)));
  app.Destroy();
}

// ---- The toolkit in the program -------------------------------------------------------------

// Counts the draws and left clicks it gets, and says when it is destroyed.
class CountingWidget : public widget {
 public:
  CountingWidget(widget* parentWidget, bool* destroyed)
      : widget(parentWidget, 100, 100, 50, 50, 1), destroyed_(destroyed) {}
  ~CountingWidget() override { *destroyed_ = true; }
  void Draw() override { ++draws; }
  void OnLButtonUp(const input_event&) override { ++clicks; }
  int draws = 0;
  int clicks = 0;

 private:
  bool* destroyed_;
};

// A root set through the scene manager draws in the next frame, takes a click posted to the
// window and is gone after the scene manager's shutdown; on the recorder and on OpenGL.
class ToolkitInTheProgram : public GameStart,
                            public ::testing::WithParamInterface<plat::DriverKind> {};

TEST_P(ToolkitInTheProgram, ARootDrawsInTheNextFrameTakesAClickAndIsGoneAfterShutdown) {
  hazu07app app;
  app.SetDataFolder(DataFolder());
  app.SetIdleSleep(false);
  app.SetHeadlessGraphics(GetParam());
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  if (GetParam() == plat::DriverKind::kReal &&
      !obgl::CDX9GraphicsDevice::GetDevice()->D3DDevice()->GetBackend().Rasterizes()) {
    app.Destroy();
    gfx9::testing::FailIfEglRequired("the program fell back to the recorder");
    GTEST_SKIP() << "no EGL surfaceless context";
  }
  plat::os::ScopedTestClock clock(plat::os::TestClockMode::Manual, 1000 * 1'000'000ull);
  app.m_last_render_ms = uint32_t(GetTimeMs());
  app.Pacing().lastYieldMs = uint32_t(GetTimeMs());
  auto frames = [&](int steps) {
    for (int i = 0; i < steps; ++i) {
      plat::os::AdvanceTestClockMs(16);
      app.RunFrame(app.GetMessageRecord());
    }
  };
  frames(3);  // the boot scene runs and gives way to the start-up scene
  bool destroyed = false;
  auto* root = new widget(nullptr, 0, 0, 1280, 720, 1);
  auto* counting = new CountingWidget(root, &destroyed);
  CSceneManager::Instance().SetRootWidget(root);
  frames(1);
  EXPECT_EQ(GetRootWidget(), root);
  EXPECT_GE(counting->draws, 1);
  const auto at = LPARAM((120 << 16) | 120);
  win::PostMessage(app.m_hwnd, win::WM_MOUSEMOVE, 0, at);
  win::PostMessage(app.m_hwnd, win::WM_LBUTTONDOWN, win::MK_LBUTTON, at);
  win::PostMessage(app.m_hwnd, win::WM_LBUTTONUP, 0, at);
  frames(1);
  EXPECT_EQ(counting->clicks, 1);
  app.Destroy();
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(GetRootWidget(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Drivers, ToolkitInTheProgram,
                         ::testing::Values(plat::DriverKind::kNull, plat::DriverKind::kReal));

// A box that cancels with -1 and notes whether the window's Close was greyed while it ran.
class CancelBox : public modal_window {
 public:
  explicit CancelBox(HWND window) : modal_window(0, 0, 100, 100, true), window_(window) {
    result = -1;
  }
  void Initialize() override {
    closeGreyed = !win::IsSystemMenuItemEnabled(window_, win::SC_CLOSE);
    modal_window::Initialize();
  }
  bool closeGreyed = false;

 private:
  HWND window_;
};

// Opens the box from its first update.
class OpeningRoot : public widget {
 public:
  OpeningRoot(HWND window, int32_t* result, bool* greyed)
      : widget(nullptr, 0, 0, 1280, 720, 1), window_(window), result_(result), greyed_(greyed) {}
  void Update() override {
    widget::Update();
    if (opened_) return;
    opened_ = true;
    CancelBox box(window_);
    *result_ = box.DoModal();
    *greyed_ = box.closeGreyed;
  }

 private:
  HWND window_;
  int32_t* result_;
  bool* greyed_;
  bool opened_ = false;
};

// The program's own close (the frame limit here; a stop signal takes the same way) first ends
// the open modal loop with its cancel result, then the program with status 0.
TEST_F(GameStart, TheProgramsOwnCloseEndsTheOpenModalLoopWithItsCancelResultAndThenTheProgram) {
  hazu07app app;
  app.SetDataFolder(DataFolder());
  app.SetIdleSleep(false);
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  int32_t result = 0;
  bool greyed = false;
  CSceneManager::Instance().SetRootWidget(new OpeningRoot(app.m_hwnd, &result, &greyed));
  // The box opens before the first frame is drawn; the limit is reached inside its loop.
  app.SetQuitAfterFrames(4);
  EXPECT_EQ(app.MainLoop(), 0);
  EXPECT_EQ(result, -1);
  EXPECT_TRUE(greyed);
  EXPECT_GE(app.DrawnFrames(), 4u);
  EXPECT_EQ(GetTopModalWindow(), nullptr);
  app.Destroy();
}

// A picture pack of the archives that is no pack fails the start with status 1, told once.
TEST_F(GameStart, ADamagedPicturePackEndsTheStartWithOne) {
  ASSERT_TRUE(fixtures::WriteUiResourceArchives(
      (root_ / "data").string(), fixtures::WithDemoStage({{652, std::vector<uint8_t>(64, 0x5A)}})));
  hazu07app app;
  app.SetDataFolder(DataFolder());
  EXPECT_EQ(app.Create(nullptr, 0), gfx9::E_FAIL);
  EXPECT_EQ(app.StartupExitStatus(), kExitStartupFailed);
  EXPECT_NE(Log().find("the interface pictures cannot be read"), std::string::npos);
  app.Destroy();
}

// A catalogue row whose pack is missing: the frame-buffer step shows framework message 9 once
// and fails; over whole archives it succeeds and the application holds the texture cache.
TEST_F(GameStart, AMissingPicturePackShowsTheGraphicsDataMessageOnce) {
  ASSERT_TRUE(fixtures::WriteUiResourceArchives(
      (root_ / "data").string(), fixtures::WithDemoStage({{661, std::vector<uint8_t>{}}})));
  {
    hazu07app app;
    app.SetDataFolder(DataFolder());
    EXPECT_EQ(app.Create(nullptr, 0), gfx9::E_FAIL);
    const std::vector<win::MessageBoxRecord>& boxes = win::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, FrameworkText(GetAppMessage(9)));
    app.Destroy();
  }
  win::ClearShownMessageBoxes();
  ASSERT_TRUE(
      fixtures::WriteUiResourceArchives((root_ / "data").string(), fixtures::WithDemoStage()));
  hazu07app app;
  app.SetDataFolder(DataFolder());
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  EXPECT_TRUE(win::ShownMessageBoxes().empty());
  ASSERT_NE(app.GetTextureCache(), nullptr);
  EXPECT_EQ(GetImageCatalogue(), app.GetTextureCache());
  app.Destroy();
  EXPECT_EQ(app.m_p_image_cache, nullptr);
  EXPECT_EQ(GetImageCatalogue(), nullptr);
}

// The start-up reads font set 644 as the application's font; the toolkit's frame runs its
// glyph pass through the application, and its text measures with the font's fonts.
TEST_F(GameStart, TheFontComesFromFile644AndTheToolkitsFrameRunsItsGlyphPass) {
  hazu07app app;
  app.SetDataFolder(DataFolder());
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  ui_font* font = app.GetGlyphSet();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(GetUiFont(), font);
  EXPECT_NE(font->Writer(), nullptr);
  TextSize size;
  app.MeasureText("AA", &size, 0);
  EXPECT_EQ(size.cx, 2 * fixtures::UiFontAdvance('A', 18));
  // A frame: the pass collects and its end writes the glyphs the frame asked for.
  GetUiHost().BeginGlyphFrame();
  EXPECT_TRUE(font->IsCollecting());
  app.RegisterUsedChars("Ab", true);
  GetUiHost().EndGlyphFrame();
  EXPECT_FALSE(font->IsCollecting());
  EXPECT_NE(font->FindGlyph(1, 'b'), nullptr);
  const uint32_t writes = font->GlyphWrites();
  UpdateWidgets(0);
  EXPECT_EQ(font->GlyphWrites(), writes);
  app.RegisterUsedChars("Z", true);
  EXPECT_FALSE(font->IsCharUsed('Z'));
  EXPECT_FALSE(app.IsTextBatchOpen());
  app.BeginTextBatch();
  EXPECT_TRUE(app.IsTextBatchOpen());
  app.EndTextBatch();
  EXPECT_FALSE(app.IsTextBatchOpen());
  app.Destroy();
  EXPECT_EQ(GetUiFont(), nullptr);
}

// The cursor table's kinds show pictures of the cursor folder, each file read once.
TEST_F(GameStart, CursorKindsShowTheirOwnPicturesEachReadOnce) {
  ASSERT_TRUE(fixtures::WriteAppCursorFiles((root_ / "data").string()));
  hazu07app app;
  app.SetDataFolder(DataFolder());
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  const int32_t kinds[] = {14, 2, 5, 4, 1};
  std::set<const CursorImage*> pictures;
  for (const int32_t kind : kinds) {
    app.SetCursorKind(kind, 0, 0);
    EXPECT_EQ(app.GetCursorKind(), kind);
    ASSERT_NE(app.m_hcursor, nullptr) << kind;
    pictures.insert(app.m_hcursor);
    EXPECT_EQ(app.m_hcursor->colour.pixels[size_t(5 * 32 + 5)], fixtures::AppCursorColour(kind));
    EXPECT_EQ(app.m_hcursor->hotX, 1u);
  }
  EXPECT_EQ(pictures.size(), 5u);
  // The software cursor of mode 2 is the same picture.
  const auto* software = dynamic_cast<const cursor_picture_element*>(app.m_p_cursor_image.get());
  ASSERT_NE(software, nullptr);
  EXPECT_TRUE(software->HasPicture());
  const uint32_t reads = app.GetCursorTable()->FileReads();
  for (int i = 0; i < 100; ++i) app.SelectCursor(kinds[i % 5]);
  EXPECT_EQ(app.GetCursorTable()->FileReads(), reads);
  EXPECT_LE(reads, 5u + 1u);  // and perhaps the modal loops' normal cursor before
  // The system kinds: the wait cursor and none.
  app.SetCursorId(-2, 0, 0);
  EXPECT_EQ(app.GetCursorId(), -2);
  EXPECT_TRUE(app.IsSystemCursor(-2));
  EXPECT_TRUE(win::IsWaitCursor(app.CurrentWindowCursor()));
  app.SetCursorId(-4, 0, 0);
  EXPECT_EQ(app.CurrentWindowCursor(), nullptr);
  // An unknown kind keeps the current cursor.
  app.SetCursorId(14, 0, 0);
  const CursorImage* normal = app.m_hcursor;
  app.SetCursorId(99, 0, 0);
  EXPECT_EQ(app.GetCursorId(), 14);
  EXPECT_EQ(app.m_hcursor, normal);
  app.Destroy();
  EXPECT_NE(Log().find("cursor 99: no such cursor kind"), std::string::npos);
}

// A cursor file cut short keeps the current cursor, told once.
TEST_F(GameStart, ATruncatedCursorFileKeepsTheCurrentCursor) {
  ASSERT_TRUE(fixtures::WriteAppCursorFiles((root_ / "data").string()));
  std::filesystem::resize_file(root_ / "data" / "CURSOR" / "carry.cur", 100);
  hazu07app app;
  app.SetDataFolder(DataFolder());
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  app.SetCursorId(2, 0, 0);
  const CursorImage* pan = app.m_hcursor;
  ASSERT_NE(pan, nullptr);
  for (int i = 0; i < 3; ++i) app.SetCursorId(5, 0, 0);
  EXPECT_EQ(app.GetCursorId(), 2);
  EXPECT_EQ(app.m_hcursor, pan);
  app.Destroy();
  const std::string log = Log();
  const size_t told = log.find("cursor 5: ");
  ASSERT_NE(told, std::string::npos);
  EXPECT_EQ(log.find("cursor 5: ", told + 1), std::string::npos);
}

// ScreenInfo holds the configured resolution from the start and after a change.
TEST_F(GameStart, ScreenInfoFollowsTheResolution) {
  hazu07app app;
  app.SetDataFolder(DataFolder());
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  EXPECT_EQ(ScreenInfo->W, 1280);
  EXPECT_EQ(ScreenInfo->H, 720);
  app.SetScreenSize(1600, 900);
  EXPECT_EQ(ScreenInfo->W, 1600);
  EXPECT_EQ(ScreenInfo->H, 900);
  app.Destroy();
}

// The start-up gives the present downloadable faces their standard rectangles once the scan
// has ended, and a new game's request through the presentation does so again.
TEST_F(GameStart, DownloadableFacesHaveTheirStandardRectangles) {
  ASSERT_TRUE(fixtures::WriteDlcFace((root_ / "data").string(), 7100, -1));
  hazu07app app;
  app.SetDataFolder(DataFolder());
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  CTextureCache* cache = app.GetTextureCache();
  ASSERT_NE(cache, nullptr);
  int32_t width = 0, height = 0;
  ASSERT_TRUE(cache->GetImageSize(34252, &width, &height));
  EXPECT_EQ(width, 422);
  EXPECT_EQ(height, 600);
  ASSERT_TRUE(cache->GetImageSize(34253, &width, &height));  // face 7101: no content
  EXPECT_NE(width, 422);
  cache->SetEntryRect(23252, 0, 0, 1, 1);
  GetSimPresentation().RegisterDlcFaceTextures();
  ASSERT_TRUE(cache->GetImageSize(23252, &width, &height));
  EXPECT_EQ(width, 48);
  EXPECT_EQ(height, 48);
  EXPECT_NE(cache->GetCachedTexture(23252), nullptr);
  app.Destroy();
}

// Without a desktop (the null window driver) nobody could answer a box: the rules' messages
// and questions stay with the recorder and its script.
TEST_F(GameStart, WithoutADesktopTheRulesQuestionsStayWithTheRecorder) {
  hazu07app app;
  app.SetDataFolder(DataFolder());
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  EXPECT_EQ(GetBoxPresentation(), nullptr);
  CRecordingPresentation& recorder = GetHeadlessPresentation();
  recorder.plainMessages.clear();
  GetSimPresentation().ShowMessage("The rice is in.");
  EXPECT_EQ(recorder.plainMessages, std::vector<std::string>{"The rice is in."});
  recorder.plainMessages.clear();
  app.Destroy();
}

// The program on OpenGL over EGL: a label drawn through the text element with the font of file
// 644 shows the font's letters inside its box and nothing outside it.
TEST_F(GameStart, OnOpenGlALabelShowsTheFontsLettersInsideItsBoxOnly) {
  hazu07app app;
  app.SetDataFolder(DataFolder());
  app.SetIdleSleep(false);
  app.SetHeadlessGraphics(plat::DriverKind::kReal);
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  ASSERT_NE(device, nullptr);
  if (!device->D3DDevice()->GetBackend().Rasterizes()) {
    app.Destroy();
    gfx9::testing::FailIfEglRequired("the program fell back to the recorder");
    GTEST_SKIP() << "no EGL surfaceless context";
  }
  ASSERT_NE(app.GetGlyphSet(), nullptr);
  // "Ab" at 18 px, white, in a 60 x 30 box at (40, 50).
  text_element label("Ab", 40, 50, 60, 30, text_flag::kTop, 35);
  label.SetColour(0xFFFFFFFFu);
  GetUiHost().BeginGlyphFrame();
  label.Layout(nullptr);
  GetUiHost().EndGlyphFrame();
  ASSERT_TRUE(device->BeginFrame(obgl::kClearColour | obgl::kClearDepth, 0xFF000000u, 1.f, 0));
  ASSERT_TRUE(device->Begin2D());
  ResetUiRenderStates();
  label.Draw();
  device->End2D();
  const ScreenSizeRecord screen = GetScreenSize();
  std::vector<uint8_t> bgra(size_t(screen.width) * size_t(screen.height) * 4);
  ASSERT_EQ(device->ReadRenderTarget(bgra.data(), uint32_t(bgra.size()), 0, screen.width * 4),
            bgra.size());
  device->EndFrame();
  fixtures::FrameImage image{uint32_t(screen.width), uint32_t(screen.height), bgra};
  fixtures::BgraToRgba(image.rgba, false);
  fixtures::WriteFramePng("program_label_glyphs", image);
  auto lit = [&](int32_t x, int32_t y) {
    const uint8_t* p = &image.rgba[(size_t(y) * size_t(screen.width) + size_t(x)) * 4];
    return p[0] > 0x80 && p[1] > 0x80 && p[2] > 0x80;
  };
  int32_t outside = 0;
  int32_t inked = 0;
  for (int32_t y = 0; y < screen.height; ++y)
    for (int32_t x = 0; x < screen.width; ++x) {
      const bool inBox = x >= 40 && x < 100 && y >= 50 && y < 80;
      outside += !inBox && lit(x, y);
      inked += inBox && lit(x, y);
    }
  EXPECT_EQ(outside, 0);
  EXPECT_GT(inked, 0);
  // Each letter shows its shape where the pen put it: the strokes lit, the counter of "b" and
  // the space between the legs of "A" dark.
  const int32_t advanceA = fixtures::UiFontAdvance('A', 18);
  for (const auto& [byte, left] : {std::pair<uint8_t, int32_t>{'A', 40}, {'b', 40 + advanceA}}) {
    const fixtures::GlyphShapeProbe shape =
        fixtures::ProbeGlyphShape(image, byte, 18, left, 50, 0x80);
    EXPECT_TRUE(shape.Shows()) << char(byte) << ": " << shape.inkBright << " of " << shape.inkPixels
                               << " ink pixels lit, " << shape.clearBright << " of "
                               << shape.clearPixels << " clear pixels lit";
  }
  // Shifted by half a letter the shape no longer matches.
  EXPECT_FALSE(fixtures::ProbeGlyphShape(image, 'A', 18, 40 + advanceA / 2, 50, 0x80).Shows());
  app.Destroy();
}

}  // namespace
