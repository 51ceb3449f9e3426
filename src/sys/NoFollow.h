// Opening, creating and removing files in folders that other local users can
// write to: a name there may be a symbolic link, a FIFO or a device planted
// to make the service read or write something else, or to block it. No
// symbolic link is ever followed, and a file is judged by the descriptor
// actually opened, never by a look at the name beforehand.
//
// Each operation takes a folder descriptor and a name in it (openat and its
// kin), so that a caller that opened its folder once (OpenTrustedFolder)
// works in that folder whatever happens to the path meanwhile; the forms
// without one take a path, relative to the current folder.
#pragma once

#include "MayChange.h"
#include "UniqueFd.h"

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace qv::sys {

// Returned for a name that is there but is no regular file of its own: a
// symbolic link, a folder, a FIFO, a socket or a device.
constexpr int NotRegular = -1;

// Opens an existing file for reading when it is a regular file and not a
// symbolic link (O_NOFOLLOW|O_NONBLOCK, so a FIFO never blocks the open;
// then fstat on the descriptor). 0 and the descriptor, NotRegular, or the
// errno of the open.
int OpenRegularForReading(int dirFd, const std::string& name, UniqueFd& fd);
int OpenRegularForReading(const std::string& path, UniqueFd& fd);

// Creates the file anew for writing (O_CREAT|O_EXCL|O_NOFOLLOW, `mode` less
// the umask). A name already taken by a regular file of this process's user
// is removed first (RemoveOwnRegular); anything else there is left alone and
// EEXIST returned. 0 and the descriptor, or the errno.
int CreateNew(int dirFd, const std::string& name, unsigned mode, UniqueFd& fd);
int CreateNew(const std::string& path, unsigned mode, UniqueFd& fd);

// Removes the name when it is a regular file, not a link, owned by this
// process's user. 0 when removed, ENOENT when nothing is there, NotRegular
// for anything else (which is left alone), or the errno of the look or the
// removal (ENAMETOOLONG for a name the file system cannot hold).
int RemoveOwnRegular(int dirFd, const std::string& name);
int RemoveOwnRegular(const std::string& path);

// Renames without ever replacing: EEXIST when anything stands under the new
// name, a dangling link included, even when it appears meanwhile
// (renameat2 with RENAME_NOREPLACE; link and unlink on a file system without
// it). Never a copy. 0 or the errno.
int RenameNoReplace(int fromDir, const std::string& from, int toDir, const std::string& to);

// The name in the folder holds the file open on fd (same device and inode;
// a link under the name is the link, not what it points at). 0 when it
// does, NotRegular when it holds something else, or the errno of the look.
int HoldsFile(int dirFd, const std::string& name, int fd);
// The same against what fstat said of the open file once.
int HoldsFile(int dirFd, const std::string& name, const struct stat& held);

// Removes the name only while it holds that file: what another account put
// in its place is left alone. 0 when removed, or what HoldsFile answered, or
// the errno of the removal.
int RemoveIfHolds(int dirFd, const std::string& name, const struct stat& held);

// The most bytes a name in the folder may have (255 where the file system
// does not say).
size_t NameMax(int dirFd);

// Why OpenTrustedFolder refused a link, or a folder, on its way.
struct UntrustedLink {
    std::string path;          // the link, or the folder on the way, as the walk reached it
    uid_t owner = 0;           // the account that made the link untrusted
    bool folderOwner = false;  // true: the folder holding the link; false: the link
    // A folder on the way that `changer` can change, and the folder opened
    // is not that account's: `path` is that folder.
    bool folderOnTheWay = false;
    Changer changer;
};
// Returned by OpenTrustedFolder for a link it will not follow, or a folder
// it will not open.
constexpr int NotTrusted = -2;

// Opens a folder (O_PATH) for the operations above, walking the path a name
// at a time. A symbolic link on the way is followed only when the link and
// the folder holding it belong to root or to this process's user (the rule
// of the kernel's protected links): any other account that can write a
// folder on the way could otherwise point the path at a folder of its
// choosing. Likewise a folder on the way that another account can change
// (OthersWhoMayChange; a sticky folder counts its owner only) makes what
// lies below it that account's: the folder is opened only when it belongs
// to that account itself, and never below a folder that a group, everyone,
// or two accounts can change. 0 and the descriptor; NotTrusted and why in
// `refused`; or the errno (ENOTDIR when the path ends at something that is
// no folder, ELOOP after 40 links).
int OpenTrustedFolder(const std::string& path, UniqueFd& fd, UntrustedLink& refused);

}  // namespace qv::sys
