#include "AtomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace qv::sys {

AtomicFile::~AtomicFile()
{
    FFd.Reset();
    if (!FTemp.empty() && !FDone) ::unlink(FTemp.c_str());
}

int AtomicFile::Create(const std::string& target, const std::string& infix, const std::string& suffix)
{
    FTarget = target;
    const size_t slash = target.rfind('/');
    FFolder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // A target whose name is near the file system's limit still gets a
    // temporary name: its part of the target's name is cut (never inside a
    // UTF-8 character), the random part keeps it unique.
    struct statfs fs;
    const size_t limit = ::statfs(FFolder.empty() ? "." : FFolder.c_str(), &fs) == 0 && fs.f_namelen > 0
                             ? size_t(fs.f_namelen)
                             : 255;
    const size_t decoration = 1 + infix.size() + 6 + suffix.size();
    if (decoration + name.size() > limit && limit > decoration) {
        size_t keep = limit - decoration;
        while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
        name.resize(keep);
    }
    std::string pattern = FFolder + "." + name + infix + "XXXXXX" + suffix;
    const int fd = ::mkostemps(pattern.data(), int(suffix.size()), O_CLOEXEC);
    if (fd < 0) return errno;
    FFd.Reset(fd);
    FTemp = pattern;
    return 0;
}

int AtomicFile::Commit(bool keepMode)
{
    struct stat st;
    mode_t mode;
    if (keepMode && ::stat(FTarget.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    return Finish(mode);
}

int AtomicFile::CommitWithMode(unsigned mode) { return Finish(mode & 07777); }

int AtomicFile::CommitKeepingOwner(unsigned mode)
{
    struct stat st;
    if (::lstat(FTarget.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return Finish(mode & 07777);
    // Another owner only where we may give it (root); a failure leaves the
    // file ours, as it would be without the old one.
    if (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) (void)!::fchown(FFd.Get(), st.st_uid, st.st_gid);
    return Finish(st.st_mode & 0770);
}

int AtomicFile::Finish(unsigned mode)
{
    if (::fchmod(FFd.Get(), mode) != 0) return errno;
    if (::fsync(FFd.Get()) != 0) return errno;
    if (const int err = FFd.Close()) return err;
    if (::rename(FTemp.c_str(), FTarget.c_str()) != 0) return errno;
    FDone = true;
    UniqueFd folder(::open(FFolder.empty() ? "." : FFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder) ::fsync(folder.Get());
    return 0;
}

}  // namespace qv::sys
