// Plain integer types and result codes shared by the platform layers, with the widths and
// numeric values the system's own code expects of them.
#pragma once

#include <cstdint>

namespace plat::os {

using DWORD = std::uint32_t;
using HRESULT = std::int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);

// System error codes, with the numeric values of the public error-code list.
enum class SysError : DWORD {
  Success = 0,
  InvalidFunction = 1,
  FileNotFound = 2,
  PathNotFound = 3,
  TooManyOpenFiles = 4,
  AccessDenied = 5,
  InvalidHandle = 6,
  NotEnoughMemory = 8,
  NotSameDevice = 17,
  NoMoreFiles = 18,
  WriteFault = 29,
  ReadFault = 30,
  GenFailure = 31,
  SharingViolation = 32,
  HandleEof = 38,
  NotSupported = 50,
  BadNetpath = 53,
  FileExists = 80,
  InvalidParameter = 87,
  BrokenPipe = 109,
  DiskFull = 112,
  InsufficientBuffer = 122,
  InvalidName = 123,
  NegativeSeek = 131,
  DirNotEmpty = 145,
  BadPathname = 161,
  AlreadyExists = 183,
  FilenameExcedRange = 206,
  Directory = 267,
  NotOwner = 288,
  TooManyPosts = 298,
  OperationAborted = 995,
};

// Maps a POSIX errno value to the system error code callers branch on.
SysError SysErrorFromErrno(int err);

}  // namespace plat::os
