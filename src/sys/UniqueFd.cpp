/*
 * Closes the descriptor early so that a failed close can be reported.
 */
#include "UniqueFd.h"

#include <cerrno>

namespace qv::sys {

int UniqueFd::Close()
{
    const int fd = Release();
    if (fd < 0 || ::close(fd) == 0) return 0;
    return errno;
}

}  // namespace qv::sys
