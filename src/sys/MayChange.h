// Who can change a file or a folder: the one judge of the paths that a
// program run as root (or as its service's account) trusts. A folder that
// another account can change can have anything put in the place of what it
// holds; a file that another account can change says what that account
// wants it to say.
#pragma once

#include <sys/types.h>
#include <vector>

namespace qv::sys {

// An account or a group that can change a file (write to it) or a folder
// (put, rename and remove what it holds).
struct Changer {
    enum Kind : unsigned char {
        Owner,   // the owner (who can always give itself any right)
        User,    // an account named in the ACL
        Group,   // the owning group, or a group named in the ACL
        Others,  // every account
    };
    Kind kind = Owner;
    unsigned id = 0;  // the account (Owner, User) or the group (Group)
};

// Who, besides root and `self` (the second account trusted, 0 when root
// alone), can change the object open on fd (any descriptor, O_PATH
// included): an owner of another account, and whoever the write right
// reaches: the owning group, others, the accounts and groups of a POSIX ACL
// (as far as the ACL's mask lets them). With `honourSticky`, a folder with
// the sticky bit (/tmp) counts its owner only: there nobody else can rename
// or remove what is not theirs. 0 and the list (empty when nobody else), or
// the errno of the look.
int OthersWhoMayChange(int fd, uid_t self, bool honourSticky, std::vector<Changer>& who);

// Whether the changer is the account `uid` itself.
inline bool IsAccount(const Changer& c, uid_t uid)
{
    return (c.kind == Changer::Owner || c.kind == Changer::User) && c.id == uid;
}

}  // namespace qv::sys
