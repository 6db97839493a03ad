// od3d_app: the system-information block written to the process log at every start.
#include <sys/sysinfo.h>

#include <cstdio>
#include <string>

#include "lib/owinsys/app/app_messages.h"
#include "lib/owinsys/app/config.h"
#include "lib/owinsys/app/d3d_enumeration.h"
#include "lib/owinsys/app/d3dapp.h"
#include "lib/owinsys/app/dx_error.h"
#include "lib/owinsys/system/path_routines.h"
#include "lib/owinsys/system/process_log.h"
#include "platform/fs/known_folders.h"
#include "platform/shell/shell.h"

namespace win = plat::win;

namespace {

// Writes a report on the host to the process log: folders, memory, processor, display modes, file
// versions and the Direct3D enumeration, in that order. WriteSystemInformation drives it and
// leaves the version lines and the colour-depth wording to two local helpers. Framework messages
// and lines with code page characters pass through FrameworkText before they reach the log. A
// probe that fails loses its line or gets a message in its place, and the report goes on.
constexpr const char* kVersionFiles[] = {
    "KERNEL32.DLL", "NTDLL.DLL",    "SHELL32.DLL", "COMCTL32.DLL",   "GDI32.DLL",
    "USER32.DLL",   "IMM32.DLL",    "DDRAW.DLL",   "D3D8.DLL",       "D3D9.DLL",
    "DSOUND.DLL",   "DSOUND3D.DLL", "QUARTZ.DLL",  "HAZU07_ORG.EXE", "H07ZVLAUNCHER.EXE"};

void WriteFileVersion(const char* name) {
  plat::shell::VersionRecord v;
  char text[512];
  // The failure branch uses application message 10 itself as the format, with the file name as its
  // one argument, so that message may hold a single string conversion and no other.
  if (plat::shell::GetFileVersion(name, &v))
    std::snprintf(text, sizeof text, " %s : Version %d.%d.%d.%d ", name, v.part[0], v.part[1],
                  v.part[2], v.part[3]);
  else
    std::snprintf(text, sizeof text, GetAppMessage(10), name);
  CProcessLog::Instance().PrintString(FrameworkText(text) + "\n");
}

const char* DepthText(uint32_t bits) {
  switch (bits) {
    case 4:
      return "16 colors";
    case 8:
      return "256 colors";
    case 16:
      return " High Color";
    case 24:
      return " True Color(24bit)";
    case 32:
      return " True Color(32bit)";
    default:
      return "";
  }
}

}  // namespace

void od3d_app::WriteSystemInformation() {
  CProcessLog& log = CProcessLog::Instance();
  std::string folder;
  if (plat::fs::GetTempPath(&folder) == plat::fs::SysError::Success)
    log.PrintString("temp folder path = " + PathForLog(folder) + "\n");
  if (plat::fs::GetDocumentsFolder(&folder) == plat::fs::SysError::Success)
    log.PrintString("my doccuments path = " + PathForLog(folder) + "\n");
  struct sysinfo info {};
  // The product is taken in 64 bits before the shift to mebibytes: 2,097,152 units of 4,096 bytes
  // give 8192M.
  if (sysinfo(&info) == 0)
    log.Printf("MEMORY : %ldM\n", long((uint64_t(info.totalram) * info.mem_unit) >> 20));

  int32_t cpuCheck = ReadInt(GetConfigSection(), "CPU_CHECK", 1);
  // Written back at once, so a configuration without the key gains it with the default 1 and can
  // then be edited to turn the processor block off.
  WriteInt(GetConfigSection(), "CPU_CHECK", cpuCheck);
  if (cpuCheck == 1) {
    log.Write("CPU : \n");
    ProcessorInfo cpu;
    if (DetectProcessor(&cpu)) {
      log.PrintString(std::string(cpu.vendor) + "\n" + cpu.name + "\n");
      static constexpr const char* kSets[] = {"MMX ok\n", "SSE ok\n", "SSE2 ok\n", "3DNOW ok\n"};
      // Bit i of supported belongs to kSets[i], so the strings must keep the order of the bits: a
      // value of 5 logs MMX and SSE2.
      for (int i = 0; i < 4; ++i)
        if (cpu.supported & (1u << i)) log.Write(kSets[i]);
      log.Printf("family %02x model %x stepping %x \n", cpu.family, cpu.model, cpu.stepping);
      // The remainder is padded to three digits, or 2400050 kHz would read as 2400.50 instead of
      // 2400.050.
      log.Printf("%d.%03d MHz \n", cpu.clock_khz / 1000, cpu.clock_khz % 1000);
      log.Write("\n");
    } else {
      log.PrintString(FrameworkText(GetAppMessage(12)));
    }
  }
  log.Write(" \n");
  log.PrintString(FrameworkText(GetAppMessage(13)));
  win::DEVMODE current{}, mode{};
  win::GetCurrentDisplaySettings(&current);
  for (uint32_t i = 0; win::EnumDisplaySettings(i, &mode); ++i) {
    // Only size and depth are compared, so modes that differ in something else can each get the
    // mark of the current one.
    bool same = mode.dmPelsWidth == current.dmPelsWidth &&
                mode.dmPelsHeight == current.dmPelsHeight &&
                mode.dmBitsPerPel == current.dmBitsPerPel;
    // The marks 0xC9 and 0xC6 are the framework's own code page 932 characters (half-width
    // katakana); the log takes the line in UTF-8.
    char line[128];
    if (same)
      std::snprintf(line, sizeof line, "\xC9  %4d * %4d%s\n", mode.dmPelsWidth, mode.dmPelsHeight,
                    DepthText(mode.dmBitsPerPel));
    else
      std::snprintf(line, sizeof line, "    %4d\xC6%4d%s\n", mode.dmPelsWidth, mode.dmPelsHeight,
                    DepthText(mode.dmBitsPerPel));
    log.PrintString(FrameworkText(line));
  }
  log.Write(" \n");

  log.Write("DLL System Version \n");
  for (const char* name : kVersionFiles) WriteFileVersion(name);
  log.Write("\n");

  gfx9::IDirect3D9* d3d = gfx9::Direct3DCreate9(gfx9::D3D_SDK_VERSION);
  if (!d3d) {
    log.PrintString(FrameworkText(GetAppMessage(4)));
  } else {
    d3d_enumeration survey;
    survey.SetDirect3D(d3d);
    DxErrorLine("Enumerate error!", survey.Enumerate(), kSrcD3dAppWin, 1672);
    d3d->Release();
  }
  log.Write("\nSoundDevice\n");
  log.Write("\n");
  log.Write("registry infomation \n");
  log.Write("\n");
  log.Flush();
}
