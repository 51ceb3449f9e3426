#include "NoFollow.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::sys {

int OpenRegularForReading(const std::string& path, UniqueFd& fd)
{
    struct stat st;
    fd.Reset(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd) {
        // A link (ELOOP), a socket (ENXIO) and the like say so only by their
        // errors: what stands under the name decides.
        const int err = errno;
        if (err == ELOOP) return NotRegular;
        if (err != ENOENT && ::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return NotRegular;
        return err;
    }
    if (::fstat(fd.Get(), &st) != 0) {
        const int err = errno;
        fd.Reset();
        return err;
    }
    if (!S_ISREG(st.st_mode)) {
        fd.Reset();
        return NotRegular;
    }
    // Reads of a regular file never block anyway; the flag only kept the
    // open from waiting on a FIFO.
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK);
    return 0;
}

int CreateNew(const std::string& path, unsigned mode, UniqueFd& fd)
{
    // A name freed by the removal may be taken again by someone else before
    // the next try: the exclusive create never reaches what they put there.
    for (int attempt = 0; attempt < 3; ++attempt) {
        fd.Reset(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode));
        if (fd) return 0;
        if (errno != EEXIST) return errno;
        const int removed = RemoveOwnRegular(path);
        if (removed != 0 && removed != ENOENT) return EEXIST;
    }
    return EEXIST;
}

int RemoveOwnRegular(const std::string& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return errno;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return NotRegular;
    // Should the name change hands between the look and the removal, unlink
    // takes away only a name, and never follows a link.
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

}  // namespace qv::sys
