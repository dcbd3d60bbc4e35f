// One settings file on disk, by path. Reading never blocks and never reads more than a limit;
// writing replaces the file atomically (a synced temporary file beside it, renamed over it) and
// replaces nothing but a regular file. A write also removes the temporary files that writes cut
// short left beside the file (see LeftoverAgeSeconds). A symlink is written through: its target is
// replaced and the link stays. A file without its owner's write permission is left as it is.
//
// Failures are results, never exceptions; no toolkit use, so any thread may use its own object.
#pragma once

#include <string>

class SettingsFile
{
public:
    enum class State
    {
        // Nothing at the path; a write creates the file (and its folders, private to the user).
        Missing,
        // The bytes of a regular file.
        Read,
        // A regular file whose bytes could not be had: no permission, or more than the limit.
        Unreadable,
        // Anything else: a FIFO, folder, device, socket, or a dangling or looping link. Writes are
        // refused.
        NotAFile,
    };

    // Why a write was refused, for telling the user.
    enum class Failure
    {
        None,
        // No space left on the disk, or the user's quota is used up.
        NoSpace,
        // The file is read-only.
        ReadOnlyFile,
        // The folder, or the whole file system, cannot be written.
        ReadOnlyFolder,
        // Anything else: something other than a regular file at the path, an input/output error.
        Other,
    };

    // A temporary file of this writer's own pattern ("." + the file's name + "." + six letters or
    // digits), a regular file of this user, is taken for a leftover once it is this old.
    static constexpr long LeftoverAgeSeconds = 60;

    explicit SettingsFile(std::string path);

    // `bytes` holds the file's content for State::Read, and is empty otherwise.
    State Read(size_t maxSize, std::string& bytes) const;

    // Replaces the file's content with `bytes`. With `keepAside`, the file being replaced is first
    // renamed to its own name + ".unreadable" (replacing an older one). False, with nothing
    // changed, when the path names something other than a regular file or a link to one, when the
    // file is read-only, or when the folder cannot be created or written; `failure`, when given,
    // then says why (Failure::None on success).
    bool Write(const std::string& bytes, bool keepAside, Failure* failure = nullptr) const;

private:
    bool Replace(const std::string& bytes, bool keepAside, Failure& failure) const;

    std::string m_path;
};
