// od3d_config and the processor detection.
#include "lib/owinsys/app/config.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "lib/owinsys/app/d3d_system.h"
#include "lib/owinsys/app/dx_error.h"
#include "lib/owinsys/system/process_log.h"
#include "platform/os/clock.h"
#include "platform/os/cpu.h"
#include "platform/os/thread.h"

// Keeps the display configuration in one object built on the first Instance call, checks its
// texture format against the device, and describes the processor. DetectProcessor fills its record
// from CPUID leaves 0 and 1 and an extended leaf, times the clock, then hands the vendor, family,
// model and brand fields to ProcessorName. ProcessorName searches the constant tables through
// Lookup and joins a model text and a brand text into one name.
od3d_config& od3d_config::Instance() {
  static od3d_config config;
  return config;
}

// The size starts at 0 by 0, so the answer is false until it has been filled in. A false answer
// leaves the outputs as they were, and each pointer may be null when its value is not wanted.
bool od3d_config::GetMode(int32_t* w, int32_t* h, int32_t* depth) const {
  if (width == 0 || height == 0) return false;
  if (w) *w = width;
  if (h) *h = height;
  if (depth) *depth = 32;
  return true;
}

bool od3d_config::CheckTextureFormat() {
  CD3D9System* system = CD3D9System::GetInstance();
  // The check goes through the Direct3D system, so before that is ready the answer is false and no
  // line is logged.
  if (!system || !system->IsReady()) return false;
  constexpr auto kTexture = gfx9::D3DRESOURCETYPE::D3DRTYPE_TEXTURE;
  HRESULT hr = system->CheckCurrentFormat(0, kTexture, texture_format);
  if (hr >= 0) return true;
  if (texture_format == gfx9::D3DFORMAT::D3DFMT_A4R4G4B4 &&
      system->CheckCurrentFormat(0, kTexture, gfx9::D3DFORMAT::D3DFMT_A1R5G5B5) >= 0) {
    // The fallback is stored, so later readers of texture_format get the format that passed.
    texture_format = gfx9::D3DFORMAT::D3DFMT_A1R5G5B5;
    return true;
  }
  // hr still holds the result for the configured format, even when the fallback was tried too.
  DxErrorLine("od3d_config(ChecTextureFormat)", hr, kSrcConfig, 81);
  return false;
}

// ---- Processor ---------------------------------------------------------------------------

namespace {

struct VendorName {
  const char* vendor;
  const char* name;
};
// The trailing blanks in some vendor strings are part of the 12 characters compared.
constexpr VendorName kVendors[] = {
    {"CyrixInstead", "Cyrix"},
    {"CentaurHauls", "Centaur"},
    {"UMC UMC UMC ", "UMC"},
    {"NexGenDriven", "NexGen"},
    {"RiseRiseRise", "Rise Technology"},
    {"SiS SiS SiS ", "SiS"},
    {"GenuineTMx86", "Transmeta"},
    {"Geode by NSC", "National Semiconductor"},
};

// A row covers one family and an inclusive range of values: model numbers in the model tables,
// brand numbers in the brand tables.
struct ModelName {
  uint32_t family;
  uint32_t modelFirst;
  uint32_t modelLast;
  const char* name;
};
constexpr ModelName kIntelModels[] = {
    {4, 0, 1, "INTEL 486DX"},
    {4, 2, 2, "INTEL 486SX"},
    {4, 3, 3, "INTEL 486DX2"},
    {4, 4, 4, "INTEL 486SL"},
    {4, 5, 5, "INTEL 486SX2"},
    {4, 7, 7, "INTEL 486DX2E"},
    {4, 8, 8, "INTEL 486DX4"},
    {5, 1, 3, "INTEL Pentium"},
    {5, 4, 4, "INTEL Pentium-MMX"},
    {6, 1, 1, "INTEL Pentium-Pro"},
    {6, 3, 3, "INTEL Pentium-II"},
    {6, 5, 5, "INTEL Pentium-II"},
    {6, 6, 6, "INTEL Celeron"},
    {6, 7, 8, "INTEL Pentium-III"},
    {6, 10, 10, "INTEL Pentium-III"},
    {15, 0, 1, "INTEL Pentium-4(0.18)"},
    {15, 2, 2, "INTEL Pentium-4(0.13)"},
    {15, 3, 4, "INTEL Pentium-4(0.09)"},
};
// The texts here and in kAmdBrands begin with a blank because they are appended to the model text.
constexpr ModelName kIntelBrands[] = {
    {6, 1, 1, " Celeron"},
    {6, 2, 2, " Pentium III"},
    {6, 3, 3, " Pentium III Xeon or Celeron"},
    {6, 4, 4, " Pentium III"},
    {6, 6, 6, " Pentium III mobile"},
    {6, 7, 7, " Celeron mobile"},
    {15, 8, 8, " Pentium 4 or Celeron 4 mobile"},
    {15, 9, 9, " Pentium 4"},
    {15, 10, 10, " Celeron 4"},
    {15, 11, 11, " Pentium 4 Xeon ro Xeon MP"},
    {15, 12, 12, " Pentium 4 Xeon MP"},
    {15, 14, 14, " Pentium 4 Xeon or mobile"},
    {15, 15, 15, " Pentium 4 or Celeron 4 mobile"},
    {15, 17, 17, " mobile Intel"},
    {15, 21, 21, " mobile Intel"},
    {15, 18, 18, " Celeron M"},
    {15, 19, 19, " mobile Celeron"},
    {15, 23, 23, " mobile Celeron"},
    {15, 20, 20, " Celeron"},
    {15, 22, 22, " Pentium M"},
};
constexpr ModelName kAmdModels[] = {
    {4, 0, 15, "AMD Am486"},
    {5, 0, 3, "AMD K5"},
    {5, 4, 7, "AMD K6"},
    {5, 8, 8, "AMD K6-2"},
    {5, 9, 15, "AMD K6-3"},
    {6, 1, 1, "AMD Athlon(0.25)"},
    {6, 2, 2, "AMD Athlon(0.18)"},
    {6, 3, 3, "AMD Duron(SF)"},
    {6, 4, 4, "AMD Athlon(TB)"},
    {6, 6, 6, "AMD Athlon(PM)"},
    {6, 7, 7, "AMD Athlon(MG)"},
    {6, 8, 8, "AMD Athlon(TH/AP)"},
    {6, 10, 10, "AMD Athlon(BT)"},
    {15, 4, 4, "AMD Athlon 64 FX(754)"},
    {15, 8, 8, "AMD Athlon 64 FX(754)"},
    {15, 12, 12, "AMD Athlon 64 FX(754)"},
    {15, 5, 5, "AMD Athlon 64 FX"},
    {15, 7, 7, "AMD Athlon 64 FX(939)"},
    {15, 11, 11, "AMD Athlon 64 FX(939)"},
    {15, 15, 15, "AMD Athlon 64(939)"},
};
constexpr ModelName kAmdBrands[] = {
    {15, 1, 2, " AMD Athlon 64"},  {15, 3, 3, " AMD Opteron UP"},   {15, 4, 4, " AMD Opteron DP"},
    {15, 5, 5, " AMD Opteron MP"}, {15, 9, 9, " AMD Athlon 64 FX"},
};

// Returns the name of the first row that fits, or null. Family 6 with value 8 in kIntelModels
// falls in the row 7 to 8 and gives "INTEL Pentium-III".
template <size_t N>
const char* Lookup(const ModelName (&table)[N], uint32_t family, uint32_t value) {
  for (const ModelName& m : table)
    if (m.family == family && value >= m.modelFirst && value <= m.modelLast) return m.name;
  return nullptr;
}

}  // namespace

// For Intel and AMD the model text is set first and the brand text added after it. Intel family 6,
// model 8, brand 2 gives "INTEL Pentium-III" plus " Pentium III".
void ProcessorName(const char* vendor, uint32_t family, uint32_t model, uint32_t brandInfo,
                   uint32_t extBrandInfo, char* out, size_t outSize) {
  std::string name;
  for (const VendorName& v : kVendors)
    if (std::strncmp(vendor, v.vendor, 12) == 0) name = v.name;
  if (std::strncmp(vendor, "GenuineIntel", 12) == 0 && family >= 4 && family <= 15) {
    if (const char* n = Lookup(kIntelModels, family, model)) name = n;
    // brandInfo is the whole EBX of leaf 1; its low byte is the brand number.
    if (const char* s = Lookup(kIntelBrands, family, brandInfo & 0xFF)) name += s;
  } else if (std::strncmp(vendor, "AuthenticAMD", 12) == 0 && family >= 4 && family <= 15) {
    if (const char* n = Lookup(kAmdModels, family, model)) name = n;
    // The brand number sits in bits 8 to 11: 0x300 gives 3, which in family 15 is " AMD Opteron
    // UP".
    if (const char* s = Lookup(kAmdBrands, family, (extBrandInfo >> 8) & 0xF)) name += s;
  }
  if (name.empty()) name = "Unknown";
  // A name too long for the buffer is cut to fit and still terminated.
  std::snprintf(out, outSize, "%s", name.c_str());
}

bool HasCpuid() { return plat::os::HasCpuid(); }

bool TryInstructionSet(uint32_t) { return true; }

bool DetectProcessor(ProcessorInfo* info) {
  if (!info) return false;
  *info = ProcessorInfo{};
  // The record has been reset by now, so a processor without CPUID leaves it zeroed, not holding
  // old values.
  if (!HasCpuid()) return false;
  plat::os::CpuidRegisters leaf0 = plat::os::Cpuid(0);
  plat::os::CpuidRegisters leaf1 = plat::os::Cpuid(1);
  plat::os::CpuidRegisters ext{};
  // Leaf 0x80000000 reports the highest extended leaf. When its top bit is clear there are no
  // extended leaves, and ext stays zero, which reads as no 3DNow! and no extended brand.
  if (plat::os::Cpuid(0x80000000u).eax & 0x80000000u) ext = plat::os::Cpuid(0x80000001u);
  struct SetBit {
    bool reported;
    uint32_t bit;
  };
  // Pairs each CPUID feature bit with its InstructionSet value; the 3DNow! bit comes from the
  // extended leaf, the others from leaf 1.
  const SetBit sets[] = {{(leaf1.edx >> 23 & 1) != 0, 1},
                         {(ext.edx >> 31 & 1) != 0, 8},
                         {(leaf1.edx >> 25 & 1) != 0, 2},
                         {(leaf1.edx >> 26 & 1) != 0, 4}};
  // TryInstructionSet answers true for any set, so usable ends equal to supported. MMX and SSE2
  // alone give 1 + 4 = 5 in both.
  for (const SetBit& s : sets) {
    if (!s.reported) continue;
    uint32_t flag = s.bit;
    info->supported |= flag;
    if (TryInstructionSet(s.bit)) info->usable |= flag;
  }
  // Bit 4 of EDX reports the time stamp counter; without it clock_khz stays 0 and a line goes to
  // the log.
  if (leaf1.edx & 0x10) {
    // A short measurement keeps start-up fast; the rate is scaled to the span measured.
    uint64_t startNs = 0, endNs = 0;
    int64_t c0 = 0, c1 = 0;
    // The performance counter is read outside the two time stamp reads, so its span encloses the
    // cycles counted.
    plat::os::QueryPerformanceCounter(&c0);
    uint64_t t0 = plat::os::ReadTimeStampCounter();
    plat::os::Sleep(25);
    uint64_t t1 = plat::os::ReadTimeStampCounter();
    plat::os::QueryPerformanceCounter(&c1);
    // The counter is taken to tick every 100 ns, so a count times 100 is nanoseconds.
    startNs = uint64_t(c0) * 100;
    endNs = uint64_t(c1) * 100;
    uint64_t spanUs = (endNs - startNs) / 1000;
    // Cycles per microsecond times 1000 are kHz: 75,000,000 cycles in 25,000 us give 3,000,000
    // kHz. A span of 0 would divide by zero, so the clock then stays 0.
    if (spanUs > 0) info->clock_khz = uint32_t(((t1 - t0) * 1000) / spanUs);
  } else {
    CProcessLog::Instance().Write("RDTSC命令が使用できない\n");
  }
  uint32_t sig = leaf1.eax;
  info->family = (sig >> 8) & 0xF;
  if (info->family == 15) info->family = ((sig >> 20) & 0xFF) * 16 + 15;
  info->model = (sig >> 4) & 0xF;
  info->stepping = sig & 0xF;
  info->brand_info = leaf1.ebx;
  info->ext_brand_info = ext.ebx;
  // CPUID spreads the vendor string over EBX, EDX and ECX in that order: "Genu", "ineI", "ntel".
  // The rest of the array is zero from the reset, which terminates it.
  std::memcpy(info->vendor, &leaf0.ebx, 4);
  std::memcpy(info->vendor + 4, &leaf0.edx, 4);
  std::memcpy(info->vendor + 8, &leaf0.ecx, 4);
  ProcessorName(info->vendor, info->family, info->model, info->brand_info, info->ext_brand_info,
                info->name, sizeof info->name);
  info->always15 = 15;
  return true;
}
