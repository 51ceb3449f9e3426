#include "NoFollow.h"

#include <cerrno>
#include <climits>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace qv::sys {

int OpenRegularForReading(int dirFd, const std::string& name, UniqueFd& fd)
{
    struct stat st;
    fd.Reset(::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd) {
        // A link (ELOOP), a socket (ENXIO) and the like say so only by their
        // errors: what stands under the name decides.
        const int err = errno;
        if (err == ELOOP) return NotRegular;
        if (err != ENOENT && ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode))
            return NotRegular;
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

int OpenRegularForReading(const std::string& path, UniqueFd& fd) { return OpenRegularForReading(AT_FDCWD, path, fd); }

int CreateNew(int dirFd, const std::string& name, unsigned mode, UniqueFd& fd)
{
    // A name freed by the removal may be taken again by someone else before
    // the next try: the exclusive create never reaches what they put there.
    for (int attempt = 0; attempt < 3; ++attempt) {
        fd.Reset(::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode));
        if (fd) return 0;
        if (errno != EEXIST) return errno;
        const int removed = RemoveOwnRegular(dirFd, name);
        if (removed != 0 && removed != ENOENT) return EEXIST;
    }
    return EEXIST;
}

int CreateNew(const std::string& path, unsigned mode, UniqueFd& fd) { return CreateNew(AT_FDCWD, path, mode, fd); }

int RemoveOwnRegular(int dirFd, const std::string& name)
{
    struct stat st;
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return NotRegular;
    // Should the name change hands between the look and the removal, unlink
    // takes away only a name, and never follows a link.
    return ::unlinkat(dirFd, name.c_str(), 0) == 0 ? 0 : errno;
}

int RemoveOwnRegular(const std::string& path) { return RemoveOwnRegular(AT_FDCWD, path); }

int RenameNoReplace(int fromDir, const std::string& from, int toDir, const std::string& to)
{
    if (::renameat2(fromDir, from.c_str(), toDir, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // link fails on any name that is taken, and follows no link of the old name.
    if (::linkat(fromDir, from.c_str(), toDir, to.c_str(), 0) != 0) return errno;
    ::unlinkat(fromDir, from.c_str(), 0);
    return 0;
}

int HoldsFile(int dirFd, const std::string& name, int fd)
{
    struct stat held;
    if (::fstat(fd, &held) != 0) return errno;
    return HoldsFile(dirFd, name, held);
}

int HoldsFile(int dirFd, const std::string& name, const struct stat& held)
{
    struct stat named;
    if (::fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino ? 0 : NotRegular;
}

int RemoveIfHolds(int dirFd, const std::string& name, const struct stat& held)
{
    // Should the name change hands between the look and the removal, unlink
    // takes away only a name, and never follows a link.
    if (const int holds = HoldsFile(dirFd, name, held)) return holds;
    return ::unlinkat(dirFd, name.c_str(), 0) == 0 ? 0 : errno;
}

size_t NameMax(int dirFd)
{
    struct statfs fs;
    if (::fstatfs(dirFd, &fs) == 0 && fs.f_namelen > 0) return size_t(fs.f_namelen);
    return NAME_MAX;
}

namespace {

bool Trusted(uid_t owner) { return owner == 0 || owner == ::geteuid(); }

// The names of a path, in order; empty ones and "." dropped.
void PushNames(const std::string& path, std::deque<std::string>& names)
{
    std::deque<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        std::string part = path.substr(start, end - start);
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    names.insert(names.begin(), parts.begin(), parts.end());
}

std::string Joined(const std::string& folder, const std::string& name)
{
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

int OpenTrustedFolder(const std::string& path, UniqueFd& fd, UntrustedLink& refused)
{
    constexpr int KMaxLinks = 40;
    const int flags = O_PATH | O_CLOEXEC;
    const bool absolute = !path.empty() && path[0] == '/';
    UniqueFd current(::open(absolute ? "/" : ".", flags | O_DIRECTORY));
    if (!current) return errno;
    // Where the walk stands, for naming a refused link.
    std::string where = absolute ? "/" : "";
    std::deque<std::string> names;
    PushNames(path, names);
    int links = 0;
    // The folders on the way that others can change, with who can: judged
    // once the owner of the folder reached is known.
    std::vector<std::pair<std::string, std::vector<Changer>>> changeable;
    while (!names.empty()) {
        const std::string name = names.front();
        names.pop_front();
        if (name != "..") {
            // Whoever can change this folder can put anything under the name.
            std::vector<Changer> who;
            if (const int err = OthersWhoMayChange(current.Get(), ::geteuid(), true, who)) return err;
            if (!who.empty()) changeable.emplace_back(where.empty() ? std::string(".") : where, std::move(who));
        }
        if (name == "..") {
            UniqueFd parent(::openat(current.Get(), "..", flags | O_DIRECTORY));
            if (!parent) return errno;
            current = std::move(parent);
            const size_t slash = where.find_last_of('/', where.size() > 1 ? where.size() - 2 : 0);
            where = slash == std::string::npos ? std::string() : where.substr(0, slash + 1);
            continue;
        }
        // O_PATH with O_NOFOLLOW opens a link itself: judged by that descriptor.
        UniqueFd next(::openat(current.Get(), name.c_str(), flags | O_NOFOLLOW));
        if (!next) return errno;
        struct stat st;
        if (::fstat(next.Get(), &st) != 0) return errno;
        const std::string reached = Joined(where, name);
        if (S_ISLNK(st.st_mode)) {
            struct stat folder;
            if (::fstat(current.Get(), &folder) != 0) return errno;
            if (!Trusted(st.st_uid) || !Trusted(folder.st_uid)) {
                refused.path = reached;
                refused.folderOwner = Trusted(st.st_uid);
                refused.owner = refused.folderOwner ? folder.st_uid : st.st_uid;
                return NotTrusted;
            }
            if (++links > KMaxLinks) return ELOOP;
            std::string target(PATH_MAX, '\0');
            const ssize_t n = ::readlinkat(next.Get(), "", target.data(), target.size());
            if (n < 0) return errno;
            if (size_t(n) >= target.size()) return ENAMETOOLONG;
            target.resize(size_t(n));
            if (!target.empty() && target[0] == '/') {
                UniqueFd root(::open("/", flags | O_DIRECTORY));
                if (!root) return errno;
                current = std::move(root);
                where.assign(1, '/');  // not = "/": GCC 12 at -O3 warns falsely (-Wrestrict)
            }
            PushNames(target, names);
            continue;
        }
        if (!S_ISDIR(st.st_mode)) return ENOTDIR;
        current = std::move(next);
        where = reached + "/";
    }
    struct stat reached;
    if (::fstat(current.Get(), &reached) != 0) return errno;
    for (const auto& [folder, who] : changeable)
        for (const Changer& c : who)
            if (!IsAccount(c, reached.st_uid)) {
                refused.path = folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
                refused.folderOnTheWay = true;
                refused.changer = c;
                return NotTrusted;
            }
    fd = std::move(current);
    return 0;
}

}  // namespace qv::sys
