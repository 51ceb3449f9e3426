#include "NoFollow.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <utility>
#include <vector>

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
    // A file of the folder open on dirFd, reached through that descriptor.
    static std::string ReadIn(int dirFd, const std::string& name)
    {
        const UniqueFd fd(::openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC));
        std::string text(64, '\0');
        const ssize_t n = fd ? ::read(fd.Get(), text.data(), text.size()) : -1;
        text.resize(n > 0 ? size_t(n) : 0);
        return text;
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
        {"link", NotRegular},  // would read another file
        {"dangling", NotRegular},
        {"fifo", NotRegular},  // would block the open, or the reads, for good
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
        {"new", 0},       {"file", 0},           // our own leftover: replaced
        {"link", EEXIST}, {"dangling", EEXIST},  // would create the file the link points at
        {"fifo", EEXIST}, {"folder", EEXIST},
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

TEST_F(NoFollowTest, RenamesOnlyOntoAFreeNameAndNeverCopies)
{
    const struct {
        const char* target;
        int result;
    } cases[] = {
        {"free", 0},      {"secret", EEXIST},
        {"link", EEXIST}, {"dangling", EEXIST},  // a copy through it would create the file it points at
        {"fifo", EEXIST}, {"folder", EEXIST},
    };
    const UniqueFd dir(::open(FFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        Write(P("source"), "source");
        EXPECT_EQ(c.result, qv::sys::RenameNoReplace(dir.Get(), "source", dir.Get(), c.target));
        EXPECT_EQ(c.result == 0, !fs::exists(P("source")));
    }
    EXPECT_EQ("source", Read(P("free")));
    EXPECT_EQ("secret", Read(P("secret")));
    EXPECT_FALSE(fs::exists(P("nothing")));
    EXPECT_TRUE(fs::is_symlink(P("dangling")));
}

TEST_F(NoFollowTest, TellsWhetherANameStillHoldsTheOpenFile)
{
    const UniqueFd dir(::open(FFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    UniqueFd fd;
    ASSERT_EQ(0, qv::sys::OpenRegularForReading(dir.Get(), "file", fd));
    EXPECT_EQ(0, qv::sys::HoldsFile(dir.Get(), "file", fd.Get()));
    fs::rename(P("file"), P("moved"));
    EXPECT_EQ(ENOENT, qv::sys::HoldsFile(dir.Get(), "file", fd.Get()));
    EXPECT_EQ(0, qv::sys::HoldsFile(dir.Get(), "moved", fd.Get()));
    // A link to the very file is not the file.
    fs::create_symlink(P("moved"), P("file"));
    EXPECT_EQ(NotRegular, qv::sys::HoldsFile(dir.Get(), "file", fd.Get()));
    EXPECT_EQ(NotRegular, qv::sys::HoldsFile(dir.Get(), "secret", fd.Get()));
    // Only the name that holds the file is removed: the link to it is not.
    struct stat held {};
    ASSERT_EQ(0, ::fstat(fd.Get(), &held));
    EXPECT_EQ(NotRegular, qv::sys::RemoveIfHolds(dir.Get(), "file", held));
    EXPECT_EQ(NotRegular, qv::sys::RemoveIfHolds(dir.Get(), "secret", held));
    EXPECT_TRUE(fs::is_symlink(P("file")));
    EXPECT_EQ("secret", Read(P("secret")));
    EXPECT_EQ(0, qv::sys::RemoveIfHolds(dir.Get(), "moved", held));
    EXPECT_FALSE(fs::exists(P("moved")));
    EXPECT_EQ(ENOENT, qv::sys::RemoveIfHolds(dir.Get(), "moved", held));
    // The descriptor reaches the folder after it has moved.
    fs::rename(FFolder, FFolder + "-moved");
    FFolder += "-moved";
    EXPECT_EQ("secret", ReadIn(dir.Get(), "secret"));
}

// A path is walked a name at a time; a link is followed only when it and
// the folder that holds it belong to root or to the caller. Another account
// that can write a folder on the way could otherwise point the path anywhere.
TEST_F(NoFollowTest, OpensAFolderFollowingOnlyTrustedLinks)
{
    const bool root = ::geteuid() == 0;
    const uid_t other = 65534;  // nobody
    fs::create_directories(P("real/inner"));
    Write(P("real/inner/mark"), "inner");
    fs::create_symlink(P("real"), P("own"));          // ours, absolute
    fs::create_symlink("real/inner", P("relative"));  // ours, relative
    fs::create_symlink("own", P("chain"));            // a link to a link
    fs::create_symlink(P("real"), P("foreign"));      // given to another account below
    fs::create_directory(P("theirs"));                // a folder of another account ...
    fs::create_symlink(P("real"), P("theirs/ours"));  // ... holding a link of ours
    fs::create_symlink("loop2", P("loop1"));
    fs::create_symlink("loop1", P("loop2"));
    if (root) {
        ASSERT_EQ(0, ::lchown(P("foreign").c_str(), other, other));
        ASSERT_EQ(0, ::chown(P("theirs").c_str(), other, other));
    }
    const struct {
        const char* path;
        int result;
        bool needsRoot;
        const char* refusedLink;
    } cases[] = {
        {"real/inner", 0, false, ""},
        {"own/inner", 0, false, ""},
        {"relative", 0, false, ""},
        {"chain/inner", 0, false, ""},
        {"real/../real/inner", 0, false, ""},
        {"foreign/inner", qv::sys::NotTrusted, true, "foreign"},
        {"theirs/ours/inner", qv::sys::NotTrusted, true, "theirs/ours"},
        {"file", ENOTDIR, false, ""},
        {"link", ENOTDIR, false, ""},
        {"missing", ENOENT, false, ""},
        {"loop1", ELOOP, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.needsRoot && !root) continue;
        UniqueFd fd;
        qv::sys::UntrustedLink refused;
        EXPECT_EQ(c.result, qv::sys::OpenTrustedFolder(P(c.path), fd, refused));
        EXPECT_EQ(c.result == 0, bool(fd));
        if (fd) {
            EXPECT_EQ("inner", ReadIn(fd.Get(), "mark"));
        }
        if (c.result == qv::sys::NotTrusted) {
            EXPECT_EQ(P(c.refusedLink), refused.path);
            EXPECT_EQ(other, refused.owner);
            EXPECT_EQ(std::string(c.refusedLink) == "theirs/ours", refused.folderOwner);
        }
    }
    if (!root) GTEST_SKIP() << "the links of another account need root to make";
}

// Runs setfacl; false when the tool is missing.
bool SetFacl(const std::string& spec, const std::string& path)
{
    const std::string command = "setfacl -m '" + spec + "' '" + path + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

bool SameChangers(const std::vector<qv::sys::Changer>& a, const std::vector<std::pair<int, unsigned>>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (int(a[i].kind) != b[i].first || a[i].id != b[i].second) return false;
    return true;
}

// Who besides root and a second trusted account can change a folder: its
// owner, the write right of its group and of others, and an ACL's accounts
// and groups as far as the mask lets them; a sticky folder counts its owner
// alone.
TEST_F(NoFollowTest, TellsWhoElseMayChangeAFolder)
{
    if (::geteuid() != 0) GTEST_SKIP() << "folders of another account need root to make";
    using C = qv::sys::Changer;
    const uid_t other = 65534;  // nobody
    const uid_t trusted = 1;    // daemon: the second account trusted
    const gid_t group = ::getgid();
    const struct {
        const char* name;
        mode_t mode;
        uid_t owner;
        const char* acl;  // setfacl's entries, or nullptr
        bool honourSticky;
        std::vector<std::pair<int, unsigned>> expected;
    } cases[] = {
        {"own", 0755, 0, nullptr, true, {}},
        {"group writes", 0775, 0, nullptr, true, {{C::Group, group}}},
        {"all write", 0777, 0, nullptr, true, {{C::Group, group}, {C::Others, 0}}},
        {"sticky", 01777, 0, nullptr, true, {}},
        {"sticky, not honoured", 01777, 0, nullptr, false, {{C::Group, group}, {C::Others, 0}}},
        {"another account's", 0755, other, nullptr, true, {{C::Owner, other}}},
        {"another account's, sticky", 01777, other, nullptr, true, {{C::Owner, other}}},
        {"the trusted account's", 0700, trusted, nullptr, true, {}},
        {"ACL: an account writes", 0755, 0, "u:65534:rwx", true, {{C::User, other}}},
        {"ACL: the mask stops it", 0755, 0, "u:65534:rwx,m::r-x", true, {}},
        {"ACL: the trusted account writes", 0755, 0, "u:1:rwx", true, {}},
        {"ACL: a group writes", 0755, 0, "g:65534:rwx", true, {{C::Group, 65534}}},
        {"ACL: reading only", 0755, 0, "u:65534:r-x", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = P(std::string("judged-") + c.name);
        fs::create_directory(path);
        ASSERT_EQ(0, ::chown(path.c_str(), c.owner, group));
        ASSERT_EQ(0, ::chmod(path.c_str(), c.mode));
        if (c.acl && !SetFacl(c.acl, path)) GTEST_SKIP() << "setfacl is not installed (package acl)";
        const UniqueFd fd(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        std::vector<qv::sys::Changer> who;
        ASSERT_EQ(0, qv::sys::OthersWhoMayChange(fd.Get(), trusted, c.honourSticky, who));
        EXPECT_TRUE(SameChangers(who, c.expected)) << who.size() << " changers";
    }
}

// A folder on the way that another account can change makes what lies
// below it that account's: a folder there opens only when it is that
// account's own, never below a folder that a group or everyone can change,
// or that two accounts share between them.
TEST_F(NoFollowTest, OpensNoFolderBelowAFolderAnotherAccountCanChange)
{
    if (::geteuid() != 0) GTEST_SKIP() << "folders of another account need root to make";
    using C = qv::sys::Changer;
    const uid_t other = 65534;  // nobody
    const uid_t third = 1;      // daemon
    const struct {
        const char* path;
        uid_t owner;
        mode_t mode;
        const char* acl;
    } folders[] = {
        {"area", other, 0755, nullptr},             // another account's
        {"area/in", 0, 0700, nullptr},              // root's, in it
        {"area/theirs", other, 0700, nullptr},      // that account's own
        {"area/sub", 0, 0755, nullptr},             // root's, in it ...
        {"area/sub/theirs", other, 0700, nullptr},  // ... and that account's below
        {"area/third", third, 0755, nullptr},       // a third account's in it
        {"area/third/in", third, 0700, nullptr},
        {"shared", 0, 0777, nullptr},  // everyone writes
        {"shared/in", 0, 0700, nullptr},
        {"tmp", 0, 01777, nullptr},  // sticky, as /tmp
        {"tmp/in", 0, 0700, nullptr},
        {"acl", 0, 0755, "u:65534:rwx"},  // an ACL lets another account write
        {"acl/in", 0, 0700, nullptr},
        {"acl/theirs", other, 0700, nullptr},
    };
    for (const auto& f : folders) {
        fs::create_directory(P(f.path));
        ASSERT_EQ(0, ::chown(P(f.path).c_str(), f.owner, f.owner));
        ASSERT_EQ(0, ::chmod(P(f.path).c_str(), f.mode));
        if (f.acl && !SetFacl(f.acl, P(f.path))) GTEST_SKIP() << "setfacl is not installed (package acl)";
    }
    const struct {
        const char* path;
        const char* refusedFolder;  // empty: opens
        int kind;
        unsigned id;
    } cases[] = {
        {"area/in", "area", C::Owner, other},
        {"area/theirs", "", 0, 0},
        {"area/sub/theirs", "", 0, 0},
        {"area/third/in", "area", C::Owner, other},
        {"shared/in", "shared", C::Group, 0},
        {"tmp/in", "", 0, 0},
        {"acl/in", "acl", C::User, other},
        {"acl/theirs", "", 0, 0},
        // Through a link of root's, the folder it leads to is judged alike.
        {"link-to-area-in", "area", C::Owner, other},
    };
    fs::create_symlink(P("area/in"), P("link-to-area-in"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        UniqueFd fd;
        qv::sys::UntrustedLink refused;
        const int result = qv::sys::OpenTrustedFolder(P(c.path), fd, refused);
        if (!*c.refusedFolder) {
            EXPECT_EQ(0, result);
            EXPECT_TRUE(fd);
            continue;
        }
        EXPECT_EQ(qv::sys::NotTrusted, result);
        EXPECT_FALSE(fd);
        EXPECT_TRUE(refused.folderOnTheWay);
        EXPECT_EQ(P(c.refusedFolder), refused.path);
        EXPECT_EQ(c.kind, int(refused.changer.kind));
        EXPECT_EQ(c.id, refused.changer.id);
    }
}

}  // namespace
