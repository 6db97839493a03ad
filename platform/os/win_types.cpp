// Translation of POSIX errno values into the system error codes.
#include "platform/os/win_types.h"

#include <array>
#include <cerrno>

namespace plat::os {
namespace {

// Turns errno values into system error codes by searching a constant table from the top, with one
// fallback code for the rest.
struct ErrnoMapping {
  int err;
  SysError code;
};

// Several errno values share a code, so the mapping cannot be reversed: EACCES, EPERM, EISDIR and
// EROFS all give AccessDenied (5).
constexpr std::array<ErrnoMapping, 20> kErrnoMap{{
    {0, SysError::Success},
    {ENOENT, SysError::FileNotFound},
    {ENOTDIR, SysError::PathNotFound},
    {EMFILE, SysError::TooManyOpenFiles},
    {ENFILE, SysError::TooManyOpenFiles},
    {EACCES, SysError::AccessDenied},
    {EPERM, SysError::AccessDenied},
    {EISDIR, SysError::AccessDenied},
    {EROFS, SysError::AccessDenied},
    {EBADF, SysError::InvalidHandle},
    {ENOMEM, SysError::NotEnoughMemory},
    {EXDEV, SysError::NotSameDevice},
    {EBUSY, SysError::SharingViolation},
    {EEXIST, SysError::FileExists},
    {EINVAL, SysError::InvalidParameter},
    {EPIPE, SysError::BrokenPipe},
    {ENOSPC, SysError::DiskFull},
    {ENAMETOOLONG, SysError::FilenameExcedRange},
    {ENOTEMPTY, SysError::DirNotEmpty},
    {ENOSYS, SysError::NotSupported},
}};

}  // namespace

SysError SysErrorFromErrno(int err) {
  for (const ErrnoMapping& m : kErrnoMap) {
    if (m.err == err) return m.code;
  }
  // A value without a row, such as EIO, becomes GenFailure (31), so an unknown error never reads
  // as Success.
  return SysError::GenFailure;
}

}  // namespace plat::os
