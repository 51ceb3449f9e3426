// Opening, creating and removing files in folders that other local users can
// write to: a name there may be a symbolic link, a FIFO or a device planted
// to make the service read or write something else, or to block it. No
// symbolic link is ever followed, and a file is judged by the descriptor
// actually opened, never by a look at the name beforehand.
#pragma once

#include "UniqueFd.h"

#include <string>

namespace qv::sys {

// Returned for a name that is there but is no regular file of its own: a
// symbolic link, a folder, a FIFO, a socket or a device.
constexpr int NotRegular = -1;

// Opens an existing file for reading when it is a regular file and not a
// symbolic link (O_NOFOLLOW|O_NONBLOCK, so a FIFO never blocks the open;
// then fstat on the descriptor). 0 and the descriptor, NotRegular, or the
// errno of the open.
int OpenRegularForReading(const std::string& path, UniqueFd& fd);

// Creates the file anew for writing (O_CREAT|O_EXCL|O_NOFOLLOW, `mode` less
// the umask). A name already taken by a regular file of this process's user
// is removed first (RemoveOwnRegular); anything else there is left alone and
// EEXIST returned. 0 and the descriptor, or the errno.
int CreateNew(const std::string& path, unsigned mode, UniqueFd& fd);

// Removes the name when it is a regular file, not a link, owned by this
// process's user. 0 when removed, ENOENT when nothing is there, NotRegular
// for anything else (which is left alone), or the errno of the removal.
int RemoveOwnRegular(const std::string& path);

}  // namespace qv::sys
