/*
 * Checks on real pipe ends that a UniqueFd closes its descriptor when it leaves scope, is reset or
 * is assigned over, and leaves a released one open.
 */
#include "UniqueFd.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>

namespace {

// F_GETFD fails on a closed number, but one that has been handed out again counts as open, so ask
// before opening anything else.
bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

struct Pipe {
    int out = -1, in = -1;
    Pipe()
    {
        int p[2];
        EXPECT_EQ(::pipe2(p, O_CLOEXEC), 0);
        out = p[0];
        in = p[1];
    }
};

TEST(UniqueFd, ClosesWhatItStillOwns)
{
    Pipe p;
    {
        qv::sys::UniqueFd owned(p.out);
        qv::sys::UniqueFd handedOn(p.in);
        EXPECT_EQ(handedOn.Release(), p.in);
        EXPECT_FALSE(handedOn);
    }
    EXPECT_FALSE(IsOpen(p.out));
    EXPECT_TRUE(IsOpen(p.in));
    ::close(p.in);
}

TEST(UniqueFd, MoveAndResetCloseExactlyOnce)
{
    Pipe p;
    qv::sys::UniqueFd a(p.out);
    qv::sys::UniqueFd b(std::move(a));
    EXPECT_FALSE(a);
    EXPECT_EQ(b.Get(), p.out);
    qv::sys::UniqueFd c(p.in);
    b = std::move(c);  // b's old descriptor goes
    EXPECT_FALSE(IsOpen(p.out));
    EXPECT_EQ(b.Get(), p.in);
    b.Reset();
    EXPECT_FALSE(IsOpen(p.in));
    EXPECT_EQ(b.Close(), 0);  // nothing left to close
}

}  // namespace
