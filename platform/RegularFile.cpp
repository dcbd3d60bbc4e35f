/*
 * Opens, reads and writes regular files whose names others may change at any moment. Opening
 * checks the type twice: by name, before anything is opened, and again on the descriptor, because
 * the name may have been replaced in between. Reading then works on the descriptor alone, so the
 * size check and the content concern the same file. Callers get a FileRead result, with errno set
 * where a check here refuses the file.
 */
#include "platform/RegularFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace Platform
{

namespace
{

// What is at `path` before anything opens it.
FileRead Look(int folder, const char* path, int flags)
{
    struct stat info;
    const int follow = (flags & O_NOFOLLOW) ? AT_SYMLINK_NOFOLLOW : 0;
    if (::fstatat(folder, path, &info, follow) != 0)
    {
        // A followed link whose target is gone also gives ENOENT. The second look, at the name
        // itself, then succeeds, so a dangling link ends as NotAFile and O_CREAT never makes a
        // file through it.
        if (errno == ENOENT && ::fstatat(folder, path, &info, AT_SYMLINK_NOFOLLOW) != 0)
            return FileRead::Missing;
        if (errno == EACCES)
            return FileRead::Unreadable;
        errno = EINVAL;
        return FileRead::NotAFile;
    }
    if (!S_ISREG(info.st_mode))
    {
        errno = EINVAL;
        return FileRead::NotAFile;
    }
    return FileRead::Read;
}

} // namespace

int OpenRegularFile(int folder, const char* path, int flags, FileRead& result)
{
    result = Look(folder, path, flags);
    const bool create = result == FileRead::Missing && (flags & O_CREAT);
    if (result != FileRead::Read && !create)
        return -1;
    // Non-blocking, so that a FIFO put in the file's place since the look opens at once.
    const int fd = ::openat(folder, path, flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
    if (fd < 0)
    {
        // ELOOP arises here when a link has taken the name since the look and O_NOFOLLOW is set.
        result = errno == ENOENT  ? FileRead::Missing
                 : errno == ELOOP ? FileRead::NotAFile
                                  : FileRead::Unreadable;
        return -1;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        ::close(fd);
        result = FileRead::NotAFile;
        errno = EINVAL;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    result = FileRead::Read;
    return fd;
}

FileRead ReadOpenFile(int fd, size_t maxSize, std::string& bytes)
{
    bytes.clear();
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return FileRead::Unreadable;
    if (!S_ISREG(info.st_mode))
        return FileRead::NotAFile;
    if (static_cast<unsigned long long>(info.st_size) > maxSize)
        return FileRead::TooLarge;

    // Room for one byte more than the file holds shows the end; the buffer grows only for a file
    // that grows while it is read, and one byte past the limit tells that it grew too far.
    bytes.resize(std::min(static_cast<size_t>(info.st_size), maxSize) + 1);
    size_t done = 0;
    // Goes on at exactly maxSize: with a limit of 10, only an attempt at an eleventh byte tells a
    // file of 10 from a longer one.
    while (done <= maxSize)
    {
        // A file of 100 bytes starts with a buffer of 101, so this is reached only if it grew; the
        // buffer then becomes 202, or maxSize + 1 if that is less.
        if (done == bytes.size())
            bytes.resize(std::min(2 * bytes.size(), maxSize + 1));
        const ssize_t got =
            ::pread(fd, &bytes[done], bytes.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            bytes.clear();
            return FileRead::Unreadable;
        }
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    if (done > maxSize)
    {
        bytes.clear();
        return FileRead::TooLarge;
    }
    bytes.resize(done);
    return FileRead::Read;
}

FileRead ReadRegularFile(int folder, const char* path, int flags, size_t maxSize,
                         std::string& bytes)
{
    bytes.clear();
    FileRead result;
    const int fd = OpenRegularFile(folder, path, flags | O_RDONLY, result);
    if (fd < 0)
        return result;
    result = ReadOpenFile(fd, maxSize, bytes);
    ::close(fd);
    return result;
}

bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes counts as a failure, as the loop could otherwise spin without
        // progress.
        if (put <= 0)
            return false;
        done += static_cast<size_t>(put);
    }
    return true;
}

} // namespace Platform
