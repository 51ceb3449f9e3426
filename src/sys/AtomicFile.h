// Replaces a file all at once: the new content goes into a temporary file in
// the same folder, which is flushed to disk and renamed over the target. Until
// Commit succeeds the target is untouched, and the temporary file is removed
// whatever way the work ends.
#pragma once

#include "UniqueFd.h"

#include <string>

namespace qv::sys {

class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates ".<name><infix>XXXXXX<suffix>" beside target, open for writing,
    // <name> cut short where the whole would be longer than the file system
    // allows. 0 or the errno.
    int Create(const std::string& target, const std::string& infix = ".", const std::string& suffix = std::string());
    // The same for the file `name` of the folder open on dirFd: every step
    // relative to that folder, whatever its path has become (the descriptor
    // is duplicated; the caller's may be closed). `shownAs` is the folder's
    // path for TempPath.
    int Create(int dirFd, const std::string& name, const std::string& shownAs, const std::string& infix = ".",
               const std::string& suffix = std::string());

    int Fd() const { return FFd.Get(); }
    const std::string& TempPath() const { return FTemp; }

    // Gives the file the target's permissions (keepMode and a target exists)
    // or the usual ones of a new file, flushes it, renames it over the target
    // and makes the rename durable. 0 or the errno; on failure the target is
    // as it was.
    int Commit(bool keepMode = true);
    // The same, the file getting exactly `mode` whatever the umask and the
    // target's permissions (files that hold secrets: 0600).
    int CommitWithMode(unsigned mode);
    // For files that hold secrets: a new file gets exactly `mode`; one that
    // replaces a regular file keeps that file's owner and group (where this
    // process may give them) and its permissions for them, never any for
    // others. So a file that root saves for a service account stays
    // readable by the account.
    int CommitKeepingOwner(unsigned mode);

private:
    int Finish(unsigned mode);

    UniqueFd FDir;          // the folder (O_PATH)
    std::string FTarget;    // the target's name in it
    std::string FTempName;  // the temporary file's name in it
    std::string FTemp;      // its path, as shown
    UniqueFd FFd;
    bool FDone = false;
};

}  // namespace qv::sys
