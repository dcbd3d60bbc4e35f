// Reading and writing the whole of a regular file that someone else may have put in place.
// Opening never blocks and never opens what is not a regular file (a FIFO would block, a device
// may act on being opened); reading stops one byte past its limit. Plain POSIX, no toolkit and
// no shared state: any thread and any program may use these. Failures are results, and errno
// says why (EINVAL for something that is no regular file).
#pragma once

#include <fcntl.h>

#include <cstddef>
#include <string>

namespace Platform
{

enum class FileRead
{
    // The whole content, within the limit.
    Read,
    // Nothing at the name.
    Missing,
    // Something that is no regular file: a folder, FIFO, device, socket, or a dangling or
    // looping link (or any link, with O_NOFOLLOW).
    NotAFile,
    // A regular file of more bytes than the limit.
    TooLarge,
    // A regular file that could not be opened or read: no permission, an input error.
    Unreadable,
};

// Opens `path` (relative to the folder open at `folder`, or AT_FDCWD) with `flags` plus
// O_CLOEXEC and O_NOCTTY, looking first and refusing whatever is not a regular file without
// opening it; O_NOFOLLOW in `flags` refuses a link as well, and O_CREAT makes a missing file
// (mode 0600). The descriptor is in blocking mode. -1 when there is no such file, with `result`
// saying why and errno EINVAL for what is no regular file.
int OpenRegularFile(int folder, const char* path, int flags, FileRead& result);

// The whole content of the regular file open at `fd`, read from its start whatever the
// descriptor's offset. `bytes` is empty unless the result is FileRead::Read.
FileRead ReadOpenFile(int fd, size_t maxSize, std::string& bytes);

// OpenRegularFile for reading, then ReadOpenFile.
FileRead ReadRegularFile(int folder, const char* path, int flags, size_t maxSize,
                         std::string& bytes);

// Writes all of `bytes` at the descriptor's offset, resuming after interruptions and partial
// writes. False at the first failure, with part of `bytes` possibly written.
bool WriteAll(int fd, const std::string& bytes);

} // namespace Platform
