#include "MayChange.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace qv::sys {

namespace {

// The kernel's form of an access ACL (linux/posix_acl_xattr.h): a version
// word, then entries of a tag, the rights and an id.
constexpr uint32_t AclVersion = 2;
constexpr uint16_t AclUserObj = 0x01, AclUser = 0x02, AclGroupObj = 0x04, AclGroup = 0x08, AclMask = 0x10,
                   AclOther = 0x20;
constexpr uint16_t AclWrite = 0x02;

struct AclEntry {
    uint16_t tag;
    uint16_t perm;
    uint32_t id;
};

// The entries of the object's access ACL; empty when it has none beyond
// its mode. 0 or the errno.
int ReadAcl(int fd, std::vector<AclEntry>& entries)
{
    // O_PATH descriptors take no xattr calls of their own; the path through
    // the descriptor table reaches the very object.
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    std::vector<char> buffer(512);
    for (;;) {
        const ssize_t n = ::getxattr(path.c_str(), "system.posix_acl_access", buffer.data(), buffer.size());
        if (n >= 0) {
            buffer.resize(size_t(n));
            break;
        }
        if (errno == ENODATA || errno == ENOTSUP || errno == EOPNOTSUPP) return 0;
        if (errno != ERANGE) return errno;
        const ssize_t size = ::getxattr(path.c_str(), "system.posix_acl_access", nullptr, 0);
        if (size < 0) return errno;
        buffer.resize(size_t(size) + 64);
    }
    uint32_t version = 0;
    if (buffer.size() < sizeof version) return EINVAL;
    std::memcpy(&version, buffer.data(), sizeof version);
    if (version != AclVersion || (buffer.size() - sizeof version) % 8 != 0) return EINVAL;
    for (size_t at = sizeof version; at < buffer.size(); at += 8) {
        AclEntry e{};
        std::memcpy(&e.tag, buffer.data() + at, 2);
        std::memcpy(&e.perm, buffer.data() + at + 2, 2);
        std::memcpy(&e.id, buffer.data() + at + 4, 4);
        entries.push_back(e);
    }
    return 0;
}

}  // namespace

int OthersWhoMayChange(int fd, uid_t self, bool honourSticky, std::vector<Changer>& who)
{
    who.clear();
    struct stat st;
    if (::fstat(fd, &st) != 0) return errno;
    const auto trusted = [self](uid_t uid) { return uid == 0 || uid == self; };
    if (!trusted(st.st_uid)) who.push_back({Changer::Owner, unsigned(st.st_uid)});
    if (honourSticky && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) return 0;
    std::vector<AclEntry> acl;
    if (!S_ISLNK(st.st_mode))
        if (const int err = ReadAcl(fd, acl)) return err;
    if (acl.empty()) {
        if (st.st_mode & S_IWGRP) who.push_back({Changer::Group, unsigned(st.st_gid)});
        if (st.st_mode & S_IWOTH) who.push_back({Changer::Others, 0});
        return 0;
    }
    // With an ACL, the group's bits of the mode are its mask: the most any
    // entry but the owner's and others' may give.
    uint16_t mask = 0x7;
    for (const AclEntry& e : acl)
        if (e.tag == AclMask) mask = e.perm;
    for (const AclEntry& e : acl) {
        const bool writes = (e.perm & AclWrite) != 0;
        switch (e.tag) {
        case AclUserObj: break;  // the owner, above
        case AclUser:
            if (writes && (mask & AclWrite) && !trusted(e.id)) who.push_back({Changer::User, e.id});
            break;
        case AclGroupObj:
            if (writes && (mask & AclWrite)) who.push_back({Changer::Group, unsigned(st.st_gid)});
            break;
        case AclGroup:
            if (writes && (mask & AclWrite)) who.push_back({Changer::Group, e.id});
            break;
        case AclOther:
            if (writes) who.push_back({Changer::Others, 0});
            break;
        default: break;
        }
    }
    return 0;
}

}  // namespace qv::sys
