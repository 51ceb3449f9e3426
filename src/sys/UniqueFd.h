// Owns one file descriptor and closes it when it goes out of scope, unless it
// was handed on with Release().
#pragma once

#include <unistd.h>
#include <utility>

namespace qv::sys {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : FFd(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : FFd(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return FFd; }
    explicit operator bool() const { return FFd >= 0; }

    // The descriptor, no longer owned.
    int Release() { return std::exchange(FFd, -1); }

    // Closes the one held and takes fd.
    void Reset(int fd = -1)
    {
        const int old = std::exchange(FFd, fd);
        if (old >= 0) ::close(old);
    }

    // Closes now, for callers that must see the result (a close may report a
    // delayed write error): 0 or the errno.
    int Close();

private:
    int FFd = -1;
};

}  // namespace qv::sys
