/*
 * Writes a file's replacement under a random temporary name and moves it into place. Create has to
 * succeed first; the caller then writes through Fd, and one of the Commit methods chooses the
 * permissions and leaves the flush, close and rename to Finish. Create, Finish and the destructor
 * all work relative to FDir, so they agree on the folder even if it is moved meanwhile.
 */
#include "AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace qv::sys {

AtomicFile::~AtomicFile()
{
    FFd.Reset();
    // After the rename the temporary name is no longer ours, so FDone keeps it from being
    // unlinked. An empty FTempName means that Create made no file.
    if (!FTempName.empty() && !FDone) ::unlinkat(FDir.Get(), FTempName.c_str(), 0);
}

int AtomicFile::Create(const std::string& target, const std::string& infix, const std::string& suffix)
{
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const UniqueFd dir(::open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!dir) return errno;
    return Create(dir.Get(), slash == std::string::npos ? target : target.substr(slash + 1), folder, infix, suffix);
}

int AtomicFile::Create(int dirFd, const std::string& name, const std::string& shownAs, const std::string& infix,
                       const std::string& suffix)
{
    FDir.Reset(::fcntl(dirFd, F_DUPFD_CLOEXEC, 0));
    if (!FDir) return errno;
    FTarget = name;
    std::string part = name;
    // A target whose name is near the file system's limit still gets a
    // temporary name: its part of the target's name is cut (never inside a
    // UTF-8 character), the random part keeps it unique.
    struct statfs fs;
    const size_t limit = ::fstatfs(FDir.Get(), &fs) == 0 && fs.f_namelen > 0 ? size_t(fs.f_namelen) : 255;
    const size_t decoration = 1 + infix.size() + 6 + suffix.size();
    if (decoration + part.size() > limit && limit > decoration) {
        // part[keep] is the first byte cut off; while it continues a character, the cut moves
        // back. With a limit of 255, the infix "." and no suffix, the decoration takes 8 bytes and
        // leaves 247 for the name.
        size_t keep = limit - decoration;
        while (keep > 0 && (static_cast<unsigned char>(part[keep]) & 0xC0) == 0x80) --keep;
        part.resize(keep);
    }
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[6];
        if (::getrandom(random, sizeof random, 0) != ssize_t(sizeof random)) return errno ? errno : EIO;
        std::string temp = "." + part + infix;
        for (const unsigned char r : random) temp += letters[r % (sizeof letters - 1)];
        temp += suffix;
        // O_EXCL creates the file or fails with EEXIST, which leads to another random name. Mode
        // 0600 keeps the content from other users until Finish sets the final permissions.
        const int fd = ::openat(FDir.Get(), temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                                0600);
        if (fd >= 0) {
            FFd.Reset(fd);
            FTempName = temp;
            FTemp = shownAs + temp;
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

int AtomicFile::Commit(bool keepMode)
{
    struct stat st;
    mode_t mode;
    if (keepMode && ::fstatat(FDir.Get(), FTarget.c_str(), &st, 0) == 0) {
        mode = st.st_mode & 07777;
    } else {
        // umask tells the old mask only by setting a new one, so it is put back at once. With 022
        // a new file gets 0644.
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
    if (::fstatat(FDir.Get(), FTarget.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        return Finish(mode & 07777);
    // Another owner only where we may give it (root); a failure leaves the
    // file ours, as it would be without the old one.
    if (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) (void)!::fchown(FFd.Get(), st.st_uid, st.st_gid);
    // The old file's permissions win over mode here: 0644 becomes 0640.
    return Finish(st.st_mode & 0770);
}

// The order matters: permissions and content are flushed before the rename shows them under the
// target's name, and an error in any earlier step leaves the old file in place.
int AtomicFile::Finish(unsigned mode)
{
    if (::fchmod(FFd.Get(), mode) != 0) return errno;
    if (::fsync(FFd.Get()) != 0) return errno;
    if (const int err = FFd.Close()) return err;
    if (::renameat(FDir.Get(), FTempName.c_str(), FDir.Get(), FTarget.c_str()) != 0) return errno;
    FDone = true;
    // FDir may be an O_PATH descriptor, which fsync refuses, so the folder is opened again for
    // reading.
    const UniqueFd folder(::openat(FDir.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder) ::fsync(folder.Get());
    return 0;
}

}  // namespace qv::sys
