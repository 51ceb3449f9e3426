/*
 * Replaces files through AtomicFile in a real folder under /tmp and checks what is left on disk.
 * Data goes through a descriptor into a hidden temporary file beside the target, and a commit then
 * renames it over the target. The tests follow the order Create, write, commit, or leave out the
 * commit to see the temporary file vanish with its object. Each one compares the target's content,
 * its mode or the number of entries in the folder, where a forgotten temporary file would show.
 */
#include "AtomicFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using qv::sys::AtomicFile;

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An array and not a pointer to a literal, because mkdtemp writes the chosen name into it.
        char pattern[] = "/tmp/atomicfile-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        FFolder = pattern;
        FTarget = FFolder + "/target.txt";
    }
    void TearDown() override { fs::remove_all(FFolder); }

    static void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    static std::string Read(const std::string& path)
    {
        std::ostringstream s;
        // A file that cannot be opened reads as an empty text, the same as an empty file.
        s << std::ifstream(path).rdbuf();
        return s.str();
    }
    static void Put(AtomicFile& f, const std::string& text)
    {
        // Written straight to the descriptor, so no buffer has to be flushed before the commit.
        ASSERT_EQ(::write(f.Fd(), text.data(), text.size()), ssize_t(text.size()));
    }
    // Hidden files are counted too, so a leftover temporary file raises the number.
    size_t Entries() const { return size_t(std::distance(fs::directory_iterator(FFolder), {})); }
    static mode_t Mode(const std::string& path)
    {
        struct stat st {};
        ::stat(path.c_str(), &st);
        // The mask drops the file type and keeps the permission bits. If stat fails, the zeroed
        // structure gives 0.
        return st.st_mode & 07777;
    }

    std::string FFolder;
    std::string FTarget;
};

TEST_F(AtomicFileTest, ReplacesTheTargetAndKeepsItsPermissionsWhenAsked)
{
    // The mask can be read only by setting it, so it is put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    for (const bool keep : {true, false}) {
        Write(FTarget, "old");
        ::chmod(FTarget.c_str(), 0600);
        {
            AtomicFile f;
            // The name is a dot, the target's name, another dot, a varying part and the given
            // suffix.
            ASSERT_EQ(f.Create(FTarget, ".", ".part"), 0);
            EXPECT_EQ(fs::path(f.TempPath()).parent_path(), fs::path(FFolder));
            EXPECT_EQ(fs::path(f.TempPath()).filename().string().rfind(".target.txt.", 0), 0u);
            EXPECT_TRUE(f.TempPath().ends_with(".part"));
            Put(f, "new");
            EXPECT_EQ(Read(FTarget), "old");  // untouched until the commit
            ASSERT_EQ(f.Commit(keep), 0);
        }
        EXPECT_EQ(Read(FTarget), "new");
        // Without keeping, the file gets the mode of any new file: with a mask of 022 that is
        // 0644, which differs from the old 0600.
        EXPECT_EQ(Mode(FTarget), keep ? 0600 : (0666 & ~mask)) << keep;
        EXPECT_EQ(Entries(), 1u);
    }
}

TEST_F(AtomicFileTest, FailureLeavesTheOldFileAndNoTemporary)
{
    Write(FTarget, "old");
    {
        AtomicFile abandoned;  // e.g. the writer threw
        ASSERT_EQ(abandoned.Create(FTarget), 0);
        Put(abandoned, "half");
    }
    EXPECT_EQ(Read(FTarget), "old");
    EXPECT_EQ(Entries(), 1u);

    // A folder in the target's place: the rename fails.
    const std::string folder = FFolder + "/sub";
    // A file cannot be renamed over a folder, so the write succeeds and only the commit fails.
    fs::create_directories(folder + "/inside");
    {
        AtomicFile f;
        ASSERT_EQ(f.Create(folder), 0);
        Put(f, "new");
        EXPECT_NE(f.Commit(), 0);
    }
    EXPECT_TRUE(fs::is_directory(folder + "/inside"));
    // The two entries are target.txt and sub; the failed commit left no third.
    EXPECT_EQ(Entries(), 2u);

    AtomicFile missing;
    EXPECT_EQ(missing.Create(FFolder + "/no/such/file"), ENOENT);
}

// Given an open folder, every step happens in that folder, wherever its
// path leads meanwhile.
TEST_F(AtomicFileTest, AnOpenFolderKeepsTheFileWhereItWasBegun)
{
    fs::create_directories(FFolder + "/here");
    qv::sys::UniqueFd dir(::open((FFolder + "/here").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(dir);
    AtomicFile f;
    // The last argument only supplies the path that TempPath reports; the file itself is made
    // through the descriptor.
    ASSERT_EQ(0, f.Create(dir.Get(), "target.txt", FFolder + "/here/"));
    dir.Reset();  // the file keeps a descriptor of its own
    EXPECT_EQ(0u, f.TempPath().rfind(FFolder + "/here/.target.txt.", 0)) << f.TempPath();
    Put(f, "new");
    fs::rename(FFolder + "/here", FFolder + "/moved");
    // A new folder takes the old path, so a commit that went by path would not reach the moved
    // one.
    fs::create_directories(FFolder + "/here");
    ASSERT_EQ(0, f.CommitWithMode(0640));
    EXPECT_EQ("new", Read(FFolder + "/moved/target.txt"));
    EXPECT_EQ(0640u, Mode(FFolder + "/moved/target.txt"));
    EXPECT_FALSE(fs::exists(FFolder + "/here/target.txt"));
    EXPECT_EQ(1, std::distance(fs::directory_iterator(FFolder + "/moved"), {}));
}

// A target whose name is close to the file system's limit of 255 bytes
// still gets its temporary file: the target's part of that name is cut.
TEST_F(AtomicFileTest, ATargetWithALongNameStillGetsATemporaryFile)
{
    // 2-byte letters, so that a cut in the middle of one would show
    std::string name;
    while (name.size() < 250) name += "\xc5\xbc";  // ż
    const std::string target = FFolder + "/" + name;
    AtomicFile f;
    ASSERT_EQ(0, f.Create(target, ".", ".part"));
    const std::string temp = f.TempPath().substr(FFolder.size() + 1);
    EXPECT_LE(temp.size(), 255u);
    // The 13 bytes are the two dots, six varying characters and .part. With 250 bytes of name the
    // whole would be 263, over the limit, so the name's share has to shrink to 242 or less.
    EXPECT_EQ(0, name.compare(0, temp.size() - 13, temp, 1, temp.size() - 13)) << temp;
    EXPECT_EQ(0u, (temp.size() - 13) % 2) << "no letter cut in two";
    Put(f, "long");
    ASSERT_EQ(0, f.Commit());
    EXPECT_EQ("long", Read(target));
    EXPECT_EQ(1u, Entries());
}

}  // namespace
