#include "NoFollow.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace {

namespace fs = std::filesystem;
using qv::sys::NotRegular;
using qv::sys::UniqueFd;

class NoFollowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/nofollow-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        FFolder = pattern;
        Write(P("secret"), "secret");
        Write(P("file"), "file");
        fs::create_symlink(P("secret"), P("link"));
        fs::create_symlink(P("nothing"), P("dangling"));
        ASSERT_EQ(0, ::mkfifo(P("fifo").c_str(), 0600));
        fs::create_directory(P("folder"));
        FSocket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        P("socket").copy(a.sun_path, sizeof a.sun_path - 1);
        ASSERT_EQ(0, ::bind(FSocket, reinterpret_cast<sockaddr*>(&a), sizeof a));
    }
    void TearDown() override
    {
        ::close(FSocket);
        fs::remove_all(FFolder);
    }

    std::string P(const std::string& name) const { return FFolder + "/" + name; }
    static void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    static std::string Read(const std::string& path)
    {
        std::ostringstream s;
        s << std::ifstream(path).rdbuf();
        return s.str();
    }

    std::string FFolder;
    int FSocket = -1;
};

TEST_F(NoFollowTest, OpensForReadingOnlyARegularFileThatIsNoLink)
{
    const struct {
        const char* name;
        int result;
    } cases[] = {
        {"file", 0},
        {"link", NotRegular},      // would read another file
        {"dangling", NotRegular},
        {"fifo", NotRegular},      // would block the open, or the reads, for good
        {"folder", NotRegular},
        {"socket", NotRegular},
        {"missing", ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UniqueFd fd;
        EXPECT_EQ(c.result, qv::sys::OpenRegularForReading(P(c.name), fd));
        EXPECT_EQ(c.result == 0, bool(fd));
        if (fd) {
            char buf[8] = {};
            EXPECT_EQ(4, ::read(fd.Get(), buf, sizeof buf));
            EXPECT_EQ(0, ::fcntl(fd.Get(), F_GETFL) & O_NONBLOCK) << "reads block as usual";
        }
    }
}

TEST_F(NoFollowTest, CreatesAnewReplacingOnlyOurOwnRegularFile)
{
    const struct {
        const char* name;
        int result;
    } cases[] = {
        {"new", 0},
        {"file", 0},  // our own leftover: replaced
        {"link", EEXIST},
        {"dangling", EEXIST},  // would create the file the link points at
        {"fifo", EEXIST},
        {"folder", EEXIST},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UniqueFd fd;
        EXPECT_EQ(c.result, qv::sys::CreateNew(P(c.name), 0600, fd));
        EXPECT_EQ(c.result == 0, bool(fd));
        if (fd) {
            EXPECT_EQ(3, ::write(fd.Get(), "new", 3));
            fd.Reset();
            EXPECT_EQ("new", Read(P(c.name)));
        }
    }
    EXPECT_EQ("secret", Read(P("secret")));
    EXPECT_FALSE(fs::exists(P("nothing")));
    EXPECT_TRUE(fs::is_symlink(P("link")));
    EXPECT_TRUE(fs::is_fifo(P("fifo")));
}

TEST_F(NoFollowTest, RemovesOnlyOurOwnRegularFile)
{
    EXPECT_EQ(0, qv::sys::RemoveOwnRegular(P("file")));
    EXPECT_FALSE(fs::exists(P("file")));
    EXPECT_EQ(ENOENT, qv::sys::RemoveOwnRegular(P("file")));
    for (const char* name : {"link", "dangling", "fifo", "folder", "socket"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(NotRegular, qv::sys::RemoveOwnRegular(P(name)));
        EXPECT_TRUE(fs::exists(fs::symlink_status(P(name))));
    }
    EXPECT_EQ("secret", Read(P("secret")));
}

TEST_F(NoFollowTest, LeavesAnotherUsersFileAlone)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file away";
    ASSERT_EQ(0, ::chown(P("file").c_str(), 65534, 65534));
    UniqueFd fd;
    EXPECT_EQ(NotRegular, qv::sys::RemoveOwnRegular(P("file")));
    EXPECT_EQ(EEXIST, qv::sys::CreateNew(P("file"), 0600, fd));
    EXPECT_EQ("file", Read(P("file")));
}

}  // namespace
