// The render options: loading from the graphics settings and the registry, lowering to the
// device's capabilities with the report in the process log, and the published record.
#include "game/map/stage/render_options.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/map/stage/renderer/stage_render.h"
#include "game/save/registry_settings.h"
#include "game/save/system_options.h"
#include "lib/owinsys/system/process_log.h"
#include "platform/gfx9/types.h"
#include "platform/registry/registry.h"

namespace {

namespace reg = plat::registry;

constexpr uint32_t kRenderMiB = 1024u * 1024u;

// What one case feeds the record: the player's settings, the device and the registry.
struct RenderOptionInputs {
  CSystemOptions options;
  gfx9::D3DCAPS9 caps{};
  // Well above the 50 MiB limit, so texture memory lowers nothing unless a case changes it.
  uint32_t textureMemory = 256u * kRenderMiB;
  // Value names with their raw bytes. Left empty, the record keeps the values Load uses without a
  // registry entry, such as scroll speed 10 and billboard scale 0.1.
  std::vector<std::pair<const char*, std::vector<uint8_t>>> registry;
};

// Copies the bit pattern unchanged, so infinity and NaN reach the registry as they are.
std::vector<uint8_t> RenderFloatBytes(float value) {
  std::vector<uint8_t> bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}

// Gives eight bytes, the wrong length for a setting that is read as a four-byte float.
std::vector<uint8_t> RenderDoubleBytes(double value) {
  std::vector<uint8_t> bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}

std::vector<uint8_t> RenderDwordBytes(uint32_t value) {
  std::vector<uint8_t> bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}

// A pixel-shader-3 device that can do everything, and settings at their top: "ItemLOD" and
// "CameraFar" 2 (a = b = 0.5), "OtherGraph" 2, effects, post effects and shadows on.
RenderOptionInputs FullRenderInputs() {
  RenderOptionInputs in;
  // This flag works the other way round from its neighbours: set means half-size textures, so the
  // top setting is false.
  in.options.SetFlag(option_flag::kTextures, false);
  in.options.SetFlag(option_flag::kEffects, true);
  in.options.SetFlag(option_flag::kPostEffects, true);
  in.options.SetFlag(option_flag::kShadows, true);
  // Settings 18 and 19 are "ItemLOD" and "CameraFar", and 24 is "OtherGraph". The first two run
  // from 0 to 4 and are divided by 4, so 2 gives the weight 0.5.
  in.options.Set(18, 2);
  in.options.Set(19, 2);
  in.options.Set(24, 2);
  in.caps.MaxTextureWidth = 4096;
  in.caps.PixelShaderVersion = gfx9::D3DPS_VERSION(3, 0);
  in.caps.MaxVertexBlendMatrices = 4;
  in.caps.TextureOpCaps = gfx9::D3DTEXOPCAPS_MODULATE | gfx9::D3DTEXOPCAPS_MODULATE2X;
  in.caps.DeclTypes = gfx9::D3DDTCAPS_UBYTE4 | gfx9::D3DDTCAPS_UBYTE4N;
  in.caps.MaxVertexIndex = 0x00FFFFFFu;
  return in;
}

// What the full inputs give, written out field by field.
CRenderOptions FullRenderExpected() {
  // Starts from the constructor's values, but Load replaces several of them: billboardScale goes
  // from 0.12 to 0.1 and constantB from 30 to 3. A field that Load changes therefore has to be
  // written here too.
  CRenderOptions e;
  std::memset(e.featureSwitch, 1, sizeof e.featureSwitch);
  e.fogType = 2;
  e.reducedOtherGraphics = 0;
  e.shadow = 1;
  e.postEffectType = 1;
  e.useShaders = 1;
  e.scrollSpeed = 10.0f;
  e.instancing = 1;
  e.topOtherGraphics = 1;
  e.effect = 1;
  // ItemLOD alone sets the weight a here: 15 x (1 - a) + 55 x a.
  e.itemNearDistance = 35.0f;         // 0.5 x 15 + 0.5 x 55
  // With weights a from ItemLOD and b from CameraFar this is (1 - a) x ((1 - b) x 80 + b x 65) + a
  // x 90. At a = 1 CameraFar no longer matters, and at a = 0 it alone chooses between 80 and 65.
  e.itemFarDistance = 81.25f;         // 0.5 x (0.5 x 80 + 0.5 x 65) + 0.5 x 90
  e.itemNearDistance2 = 2.41666667f;  // 0.5 x 100 x 290 / 6000
  e.itemFarDistance2 = 5.55f;
  e.constantA = 40.0f;
  e.billboardScale = 0.1f;
  e.constantB = 3.0f;
  e.viewFarDistance = 6000.0f;
  e.fullSizeTextures = 1;
  e.otherGraphicsLevel = 2;
  // The base-2 logarithm of the maximum texture width: 4096 gives 12, 2048 gives 11 and 1 gives 0.
  e.textureSizeLevels = 12;
  e.limitedDevice = 0;
  e.lowTextureMemory = 0;
  e.capabilitiesChecked = 1;
  return e;
}

// One row of the table: arrange changes the full inputs, and expect makes the matching changes to
// the full expected record. A row names only what differs, so a side effect on any other compared
// field fails the test. Both are plain function pointers, so the lambdas cannot capture.
struct RenderCase {
  const char* what;
  void (*arrange)(RenderOptionInputs&);
  void (*expect)(CRenderOptions&);
};

void RenderInputsAsTheyAre(RenderOptionInputs&) {}
void RenderExpectedAsTheyAre(CRenderOptions&) {}

// Some rows come in pairs that pin a limit from both sides. A MaxVertexIndex of 0xFFFF turns
// instancing off and 0x10000 keeps it; 40 MiB of texture memory counts as low and exactly 50 MiB
// does not.
const RenderCase kRenderCases[] = {
    {"pixel shader 3.0, everything available", RenderInputsAsTheyAre, RenderExpectedAsTheyAre},
    {"pixel shader 2.0",
     [](RenderOptionInputs& in) { in.caps.PixelShaderVersion = gfx9::D3DPS_VERSION(2, 0); },
     [](CRenderOptions& e) {
       // Shader model 2 keeps the shader path and the post effects, but counts as a limited device
       // and holds the other-graphics level at 1 although the player chose 2.
       e.reducedOtherGraphics = 1;
       e.fogType = 1;
       e.topOtherGraphics = 0;
       e.shadow = 0;
       e.instancing = 0;
       e.otherGraphicsLevel = 1;
       e.limitedDevice = 1;
       e.featureSwitch[5] = 0;
       e.featureSwitch[7] = 0;
       e.featureSwitch[9] = 0;
       e.featureSwitch[12] = 0;
     }},
    {"pixel shader 1.1",
     [](RenderOptionInputs& in) { in.caps.PixelShaderVersion = gfx9::D3DPS_VERSION(1, 1); },
     [](CRenderOptions& e) {
       // Below shader model 2 the whole shader path goes, and with it post effects and switch 11.
       // limitedDevice stays 0 here, so it must not be read as "weak device" without looking at
       // useShaders too.
       e.useShaders = 0;
       e.instancing = 0;
       e.fogType = 1;
       e.topOtherGraphics = 0;
       e.reducedOtherGraphics = 1;
       e.shadow = 0;
       e.otherGraphicsLevel = 0;
       e.postEffectType = 0;
       for (int s : {5, 7, 9, 11, 12}) e.featureSwitch[s] = 0;
     }},
    {"MaxVertexIndex 0xFFFF", [](RenderOptionInputs& in) { in.caps.MaxVertexIndex = 0xFFFFu; },
     [](CRenderOptions& e) { e.instancing = 0; }},
    {"MaxVertexIndex 0x10000", [](RenderOptionInputs& in) { in.caps.MaxVertexIndex = 0x10000u; },
     RenderExpectedAsTheyAre},
    {"no UBYTE4N declarations",
     [](RenderOptionInputs& in) { in.caps.DeclTypes = gfx9::D3DDTCAPS_UBYTE4; },
     [](CRenderOptions& e) {
       // A missing vertex capability marks the device as limited even with pixel shader 3.0.
       // Unlike the shader 2.0 case, the other-graphics fields and switches 5 and 12 stay as they
       // were.
       e.limitedDevice = 1;
       e.shadow = 0;
       e.instancing = 0;
       e.fogType = 1;
       e.featureSwitch[7] = 0;
       e.featureSwitch[9] = 0;
     }},
    {"three blend matrices", [](RenderOptionInputs& in) { in.caps.MaxVertexBlendMatrices = 3; },
     [](CRenderOptions& e) {
       // Four blend matrices are needed; three have the same result as missing UBYTE4N
       // declarations.
       e.limitedDevice = 1;
       e.shadow = 0;
       e.instancing = 0;
       e.fogType = 1;
       e.featureSwitch[7] = 0;
       e.featureSwitch[9] = 0;
     }},
    {"40 MiB of texture memory",
     [](RenderOptionInputs& in) { in.textureMemory = 40u * kRenderMiB; },
     [](CRenderOptions& e) {
       // Low memory costs only the post effects and switch 5; shadows and instancing stay on.
       e.lowTextureMemory = 1;
       e.postEffectType = 0;
       e.featureSwitch[5] = 0;
     }},
    {"exactly 50 MiB of texture memory",
     [](RenderOptionInputs& in) { in.textureMemory = 50u * kRenderMiB; }, RenderExpectedAsTheyAre},
    {"ItemLOD and CameraFar -1",
     [](RenderOptionInputs& in) {
       // Negative settings count as 0, so a = b = 0: the near distance is 15 and the far distance
       // 80.
       in.options.Set(18, -1);
       in.options.Set(19, -1);
     },
     [](CRenderOptions& e) {
       e.itemNearDistance = 15.0f;
       e.itemFarDistance = 80.0f;
       e.itemNearDistance2 = 0.0f;
     }},
    {"ItemLOD and CameraFar 9 count as 4",
     [](RenderOptionInputs& in) {
       // 9 is cut to 4, which makes both weights 1.
       in.options.Set(18, 9);
       in.options.Set(19, 9);
     },
     [](CRenderOptions& e) {
       e.itemNearDistance = 55.0f;
       e.itemFarDistance = 90.0f;
       e.itemNearDistance2 = 4.83333349f;  // 100 x 290 / 6000
     }},
    {"ItemLOD 0 and CameraFar 9",
     [](RenderOptionInputs& in) {
       // The two settings differ here, which shows which distance follows which: near stays at its
       // ItemLOD 0 value of 15, while CameraFar moves far from 80 to 65.
       in.options.Set(18, 0);
       in.options.Set(19, 9);
     },
     [](CRenderOptions& e) {
       e.itemNearDistance = 15.0f;
       e.itemFarDistance = 65.0f;
       e.itemNearDistance2 = 0.0f;
     }},
    {"a 4-byte ScrollSpeed",
     [](RenderOptionInputs& in) {
       in.registry.push_back({"ScrollSpeed", RenderFloatBytes(17.5f)});
     },
     [](CRenderOptions& e) { e.scrollSpeed = 17.5f; }},
    {"an 8-byte ScrollSpeed",
     [](RenderOptionInputs& in) {
       // The size does not match a float, so the value is ignored and the speed stays at 10.
       in.registry.push_back({"ScrollSpeed", RenderDoubleBytes(17.5)});
     },
     RenderExpectedAsTheyAre},
    {"an infinite ScrollSpeed",
     [](RenderOptionInputs& in) {
       // The size is right, but a value that is not finite is refused and the speed stays at 10.
       in.registry.push_back(
           {"ScrollSpeed", RenderFloatBytes(std::numeric_limits<float>::infinity())});
     },
     RenderExpectedAsTheyAre},
    {"a NaN BillboardScale",
     [](RenderOptionInputs& in) {
       in.registry.push_back(
           {"BillboardScale", RenderFloatBytes(std::numeric_limits<float>::quiet_NaN())});
     },
     RenderExpectedAsTheyAre},
    {"a 4-byte BillboardScale",
     [](RenderOptionInputs& in) {
       in.registry.push_back({"BillboardScale", RenderFloatBytes(0.25f)});
     },
     [](CRenderOptions& e) { e.billboardScale = 0.25f; }},
    {"UseInstansing 0",
     [](RenderOptionInputs& in) {
       // The registry may turn instancing off on a device that supports it; the next case shows
       // that it cannot turn it on where the index range is too small.
       in.registry.push_back({"UseInstansing", RenderDwordBytes(0)});
     },
     [](CRenderOptions& e) { e.instancing = 0; }},
    {"UseInstansing 1 on a small-index device",
     [](RenderOptionInputs& in) {
       in.registry.push_back({"UseInstansing", RenderDwordBytes(1)});
       in.caps.MaxVertexIndex = 0xFFFFu;
     },
     [](CRenderOptions& e) { e.instancing = 0; }},
    {"OtherGraph 1", [](RenderOptionInputs& in) { in.options.Set(24, 1); },
     [](CRenderOptions& e) {
       // Any level below 2 clears topOtherGraphics and sets reducedOtherGraphics; only
       // otherGraphicsLevel tells 1 and 0 apart.
       e.topOtherGraphics = 0;
       e.reducedOtherGraphics = 1;
       e.otherGraphicsLevel = 1;
     }},
    {"OtherGraph 0", [](RenderOptionInputs& in) { in.options.Set(24, 0); },
     [](CRenderOptions& e) {
       e.topOtherGraphics = 0;
       e.reducedOtherGraphics = 1;
       e.otherGraphicsLevel = 0;
     }},
    {"half-size textures, no effects, no post effects, no shadows",
     [](RenderOptionInputs& in) {
       in.options.SetFlag(option_flag::kTextures, true);
       in.options.SetFlag(option_flag::kEffects, false);
       in.options.SetFlag(option_flag::kPostEffects, false);
       in.options.SetFlag(option_flag::kShadows, false);
     },
     [](CRenderOptions& e) {
       // Turning the player's flags off clears these fields but no feature switch: all of them are
       // still expected to be 1.
       e.fullSizeTextures = 0;
       e.effect = 0;
       e.postEffectType = 0;
       e.shadow = 0;
     }},
    {"maximum texture width 1", [](RenderOptionInputs& in) { in.caps.MaxTextureWidth = 1; },
     [](CRenderOptions& e) { e.textureSizeLevels = 0; }},
    {"maximum texture width 2048", [](RenderOptionInputs& in) { in.caps.MaxTextureWidth = 2048; },
     [](CRenderOptions& e) { e.textureSizeLevels = 11; }},
};

// Compares the actual record a with the expected record e. Floats are compared with a small
// tolerance because the distances are computed from weights. A field added to the record needs a
// line here, or the table will not notice it.
void ExpectSameRenderOptions(const CRenderOptions& a, const CRenderOptions& e, const char* what) {
  for (int s = 0; s < CRenderOptions::kFeatureSwitchCount; ++s)
    EXPECT_EQ(a.featureSwitch[s], e.featureSwitch[s]) << what << ", switch " << s;
  EXPECT_EQ(a.fogType, e.fogType) << what;
  EXPECT_EQ(a.reducedOtherGraphics, e.reducedOtherGraphics) << what;
  EXPECT_EQ(a.shadow, e.shadow) << what;
  EXPECT_EQ(a.postEffectType, e.postEffectType) << what;
  EXPECT_EQ(a.useShaders, e.useShaders) << what;
  EXPECT_FLOAT_EQ(a.scrollSpeed, e.scrollSpeed) << what;
  EXPECT_EQ(a.instancing, e.instancing) << what;
  // reserved0, cleared and reserved1 are compared with 0 and not with e, so no case can expect
  // anything else in them.
  EXPECT_EQ(a.reserved0, 0) << what;
  EXPECT_EQ(a.cleared, 0) << what;
  EXPECT_EQ(a.topOtherGraphics, e.topOtherGraphics) << what;
  EXPECT_EQ(a.effect, e.effect) << what;
  EXPECT_FLOAT_EQ(a.itemNearDistance, e.itemNearDistance) << what;
  EXPECT_FLOAT_EQ(a.itemFarDistance, e.itemFarDistance) << what;
  EXPECT_FLOAT_EQ(a.itemNearDistance2, e.itemNearDistance2) << what;
  EXPECT_FLOAT_EQ(a.itemFarDistance2, e.itemFarDistance2) << what;
  EXPECT_FLOAT_EQ(a.constantA, e.constantA) << what;
  EXPECT_FLOAT_EQ(a.billboardScale, e.billboardScale) << what;
  EXPECT_FLOAT_EQ(a.constantB, e.constantB) << what;
  EXPECT_FLOAT_EQ(a.viewFarDistance, e.viewFarDistance) << what;
  EXPECT_EQ(a.fullSizeTextures, e.fullSizeTextures) << what;
  EXPECT_EQ(a.otherGraphicsLevel, e.otherGraphicsLevel) << what;
  EXPECT_EQ(a.textureSizeLevels, e.textureSizeLevels) << what;
  EXPECT_EQ(a.limitedDevice, e.limitedDevice) << what;
  EXPECT_EQ(a.lowTextureMemory, e.lowTextureMemory) << what;
  EXPECT_EQ(a.capabilitiesChecked, e.capabilitiesChecked) << what;
  EXPECT_EQ(a.reserved1, 0) << what;
}

// The report the check writes for these inputs, line by line.
std::string ExpectedCapsReport(const RenderOptionInputs& in) {
  // The whole log text is compared with this string, so the order of lines and the line ends
  // matter. Capability flags appear as the masked bits, not as 0 or 1, and the memory is given in
  // bytes.
  std::ostringstream s;
  s << "MaxTextureWidth [" << in.caps.MaxTextureWidth << "]\n"
    << "AvailableTextureMem [" << in.textureMemory << "]\n"
    << "MaxVertexBlendMatrices [" << in.caps.MaxVertexBlendMatrices << "]\n"
    << "D3DTEXOPCAPS_MODULATE2X [" << (in.caps.TextureOpCaps & gfx9::D3DTEXOPCAPS_MODULATE2X)
    << "]\n"
    << "D3DDTCAPS_UBYTE4 [" << (in.caps.DeclTypes & gfx9::D3DDTCAPS_UBYTE4) << "]\n"
    << "D3DDTCAPS_UBYTE4N [" << (in.caps.DeclTypes & gfx9::D3DDTCAPS_UBYTE4N) << "]\n"
    << "MaxVertexIndex [" << in.caps.MaxVertexIndex << "]\n";
  return s.str();
}

// The registry in a temporary file and the process log in another, for one test.
class RenderOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test name keep the directories of tests running side by side apart.
    root_ = std::filesystem::temp_directory_path() /
            ("hz_render_options_" + std::to_string(getpid()) + "_" + info->name());
    std::filesystem::create_directories(root_);
    reg::SetStorePath(reg::Root::CurrentUser, (root_ / "user.reg").string());
    CProcessLog::Instance().Flush();
  }
  void TearDown() override {
    // The log file and the registry store both lie under root_, so both are let go before the
    // directory is removed.
    CProcessLog::Instance().Close();
    reg::SetStorePath(reg::Root::CurrentUser, "");
    std::filesystem::remove_all(root_);
    ResetRenderOptionsForTest();
  }
  std::string GameOptionKey() const {
    return std::string(kRegistryProductKey) + "\\" + kSectionGameOption;
  }
  void WriteRegistry(const RenderOptionInputs& in) {
    // All cases run in one test and share the key, so the values of the case before have to go.
    // Otherwise a ScrollSpeed of 17.5 would still be there for the next case.
    reg::DeleteKey(reg::Root::CurrentUser, GameOptionKey());
    // Only a four-byte UseInstansing is stored as a Dword; the floats are stored as Binary,
    // whatever their length.
    for (const auto& [name, bytes] : in.registry)
      ASSERT_TRUE(reg::SetValue(reg::Root::CurrentUser, GameOptionKey(), name,
                                reg::Value{bytes.size() == 4 && std::string(name) == "UseInstansing"
                                               ? reg::ValueType::Dword
                                               : reg::ValueType::Binary,
                                           bytes}));
  }
  // Opens the log afresh; LogText then answers what was written since.
  void StartLog() { CProcessLog::Instance().Open(LogPath()); }
  std::string LogText() const {
    // The file is read through a second stream, so what the log still holds in memory has to be
    // written out first.
    CProcessLog::Instance().Flush();
    std::ifstream in(LogPath(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string LogPath() const { return (root_ / "H07ERROR.TXT").string(); }

  std::filesystem::path root_;
};

TEST_F(RenderOptionsTest, LoadThenCheckGivesEveryFieldAndTheReportPerCase) {
  for (const RenderCase& c : kRenderCases) {
    // Each case gets fresh inputs and a fresh expected record, so no change carries over into the
    // next row.
    RenderOptionInputs in = FullRenderInputs();
    c.arrange(in);
    WriteRegistry(in);
    CRenderOptions expected = FullRenderExpected();
    c.expect(expected);

    StartLog();
    CRenderOptions options;
    // The constructor leaves this at 0, and the check would then turn the shader features off in
    // every case. CreateRenderOptions sets it to 1 in the same way.
    options.useShaders = 1;  // as published
    // Load reads the registry itself, which is why WriteRegistry comes first. It also runs the
    // capability check, so the report is in the log once it returns.
    options.Load(in.options, in.caps, in.textureMemory);
    ExpectSameRenderOptions(options, expected, c.what);
    EXPECT_EQ(LogText(), ExpectedCapsReport(in)) << c.what;
  }
}

TEST_F(RenderOptionsTest, TheReportShowsTheFreshTextureMemoryAndTheCheckTheCachedOne) {
  RenderOptionInputs in = FullRenderInputs();
  StartLog();
  CRenderOptions options;
  options.useShaders = 1;
  // The second argument is the cached amount that the check decides by, the third the fresh one
  // that is only reported. Here 40 MiB lowers the options while the log shows 300 x 1048576 =
  // 314572800.
  options.CheckCaps(in.caps, 40u * kRenderMiB, 300u * kRenderMiB);
  EXPECT_EQ(options.lowTextureMemory, 1);
  EXPECT_EQ(options.postEffectType, 0);
  EXPECT_NE(LogText().find("AvailableTextureMem [314572800]\n"), std::string::npos);
}

TEST_F(RenderOptionsTest, CheckWithoutTheShaderPathTurnsShaderFeaturesOff) {
  // An unpublished record keeps the shader path off whatever the device offers.
  RenderOptionInputs in = FullRenderInputs();
  StartLog();
  CRenderOptions options;
  options.CheckCaps(in.caps, in.textureMemory);
  EXPECT_EQ(options.useShaders, 0);
  EXPECT_EQ(options.postEffectType, 0);
  // Shadow and instancing are 1 after construction, so the zeros come from the check and not from
  // the defaults.
  EXPECT_EQ(options.shadow, 0);
  EXPECT_EQ(options.instancing, 0);
  EXPECT_EQ(options.limitedDevice, 0);
  EXPECT_EQ(options.featureSwitch[11], 0);
  EXPECT_EQ(options.featureSwitch[12], 0);
  // The constructor leaves all switches at 0, so the 1 shows that the check turns on those it does
  // not rule out.
  EXPECT_EQ(options.featureSwitch[0], 1);
}

TEST_F(RenderOptionsTest, CheckKeepsTheDistancesInTheirBounds) {
  // The input distances, followed by the values wanted after the check. viewFar is held between
  // 3500 and 6000, and each near distance is lowered to its far distance: 50 with far 40 becomes
  // 40, and 9 with far 5.55 becomes 5.55. The last row sits on the limits and must not change.
  struct Bounds {
    float viewFar, itemNear, itemFar, itemNear2, itemFar2;
    float wantViewFar, wantItemNear, wantItemNear2;
  };
  constexpr Bounds kCases[] = {
      {1000.0f, 50.0f, 40.0f, 9.0f, 5.55f, 3500.0f, 40.0f, 5.55f},
      {9000.0f, 10.0f, 40.0f, 2.0f, 5.55f, 6000.0f, 10.0f, 2.0f},
      {4200.0f, 40.0f, 40.0f, 5.55f, 5.55f, 4200.0f, 40.0f, 5.55f},
  };
  RenderOptionInputs in = FullRenderInputs();
  for (const Bounds& b : kCases) {
    StartLog();
    CRenderOptions options;
    options.useShaders = 1;
    options.viewFarDistance = b.viewFar;
    options.itemNearDistance = b.itemNear;
    options.itemFarDistance = b.itemFar;
    options.itemNearDistance2 = b.itemNear2;
    options.itemFarDistance2 = b.itemFar2;
    // Any value but 0 will do here; the check has to set the field back to 0.
    options.cleared = 5;
    options.CheckCaps(in.caps, in.textureMemory);
    EXPECT_FLOAT_EQ(options.viewFarDistance, b.wantViewFar);
    EXPECT_FLOAT_EQ(options.itemNearDistance, b.wantItemNear);
    EXPECT_FLOAT_EQ(options.itemNearDistance2, b.wantItemNear2);
    EXPECT_EQ(options.cleared, 0);
  }
}

TEST_F(RenderOptionsTest, ConstructionGivesTheDefaults) {
  const CRenderOptions o;
  for (uint8_t s : o.featureSwitch) EXPECT_EQ(s, 0);
  EXPECT_EQ(o.fogType, 1);
  EXPECT_EQ(o.shadow, 1);
  EXPECT_EQ(o.postEffectType, 1);
  // The shader path is off until CreateRenderOptions publishes the record.
  EXPECT_EQ(o.useShaders, 0);
  EXPECT_FLOAT_EQ(o.scrollSpeed, 10.0f);
  EXPECT_EQ(o.instancing, 1);
  EXPECT_EQ(o.topOtherGraphics, 1);
  EXPECT_EQ(o.effect, 1);
  EXPECT_FLOAT_EQ(o.itemNearDistance, 25.0f);
  EXPECT_FLOAT_EQ(o.itemFarDistance, 40.0f);
  // Both pairs of distances start out the same; Load later gives the second pair its own, much
  // smaller values.
  EXPECT_FLOAT_EQ(o.itemNearDistance2, 25.0f);
  EXPECT_FLOAT_EQ(o.itemFarDistance2, 40.0f);
  EXPECT_FLOAT_EQ(o.constantA, 0.0f);
  EXPECT_FLOAT_EQ(o.billboardScale, 0.12f);
  EXPECT_FLOAT_EQ(o.constantB, 30.0f);
  EXPECT_FLOAT_EQ(o.viewFarDistance, 3500.0f);
  EXPECT_EQ(o.fullSizeTextures, 0);
  EXPECT_EQ(o.otherGraphicsLevel, 1);
  EXPECT_EQ(o.textureSizeLevels, 0);
  EXPECT_EQ(o.limitedDevice, 0);
  EXPECT_EQ(o.lowTextureMemory, 0);
  EXPECT_EQ(o.capabilitiesChecked, 0);
}

TEST_F(RenderOptionsTest, CreatePublishesOneRecordWithTheShaderPathAndResetsTheGrid) {
  // Drops any record published before, so that the null check below holds.
  ResetRenderOptionsForTest();
  EXPECT_EQ(GetRenderOptions(), nullptr);
  StageMapConstants& grid = MapConstants();
  // The grid constants are shared with the rest of the process, so they are copied here and put
  // back at the end.
  const StageMapConstants saved = grid;
  // Values that differ from the defaults, so that the reset to 2.5 and 1536 can be seen.
  grid.cellSize = 7.0f;
  grid.mapCellsX = 12;
  CRenderOptions* first = CreateRenderOptions();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetRenderOptions(), first);
  EXPECT_EQ(first->useShaders, 1);
  EXPECT_FLOAT_EQ(grid.cellSize, 2.5f);
  EXPECT_EQ(grid.mapCellsX, 1536);
  // A second call returns the same record and does not construct it again: it sets useShaders back
  // to 1 but keeps the scroll speed of 3. Pointers to the record stay good across calls.
  first->useShaders = 0;
  first->scrollSpeed = 3.0f;
  CRenderOptions* second = CreateRenderOptions();
  EXPECT_EQ(second, first);
  EXPECT_EQ(second->useShaders, 1);
  EXPECT_FLOAT_EQ(second->scrollSpeed, 3.0f);
  grid = saved;
}

}  // namespace
