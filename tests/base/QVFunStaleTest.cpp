// The system version record and the maker's hosts.
#include "QVFunStale.h"

#include "TestSupport.h"

#include <sys/utsname.h>

namespace qv::test {
namespace {

TEST(SystemVersionTest, MadeOfKernelAndOsRelease)
{
    // The numbers are taken from the start of the kernel release, so "6.1.0-18-amd64" gives 6, 1
    // and 0. The full name joins the distribution name, an "x64" mark and the kernel text.
    const TOSVer v = MakeOSVersion(
        QStringLiteral("6.1.0-18-amd64"), QStringLiteral("x86_64"),
        QStringLiteral("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
                       "VERSION_ID=\"12\"\n"));
    EXPECT_EQ(v.major, 6u);
    EXPECT_EQ(v.minor, 1u);
    EXPECT_EQ(v.build, 0u);
    EXPECT_EQ(v.VersionAll, "6.1.0");
    EXPECT_EQ(v.OsName, "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(v.spStr, "Linux 6.1.0-18-amd64");
    EXPECT_EQ(v.FullOsName, "Debian GNU/Linux 12 (bookworm) x64 Linux 6.1.0-18-amd64");
    EXPECT_TRUE(v.x64);
    EXPECT_EQ(v.enum_, 22);
    EXPECT_FALSE(v.winNt);
    EXPECT_FALSE(v.win9x);

    // A missing third number counts as 0. Without PRETTY_NAME the name is built from NAME and
    // VERSION_ID, and the x64 mark is absent for aarch64, although it is a 64-bit machine.
    const TOSVer other = MakeOSVersion(QStringLiteral("5.15"), QStringLiteral("aarch64"),
                                       QStringLiteral("NAME=Alpine\nVERSION_ID=3.19\n"));
    EXPECT_EQ(other.VersionAll, "5.15.0");
    EXPECT_EQ(other.FullOsName, "Alpine 3.19 Linux 5.15");
    EXPECT_FALSE(other.x64);
    // With nothing known the version stays empty and the full name shrinks to "Linux", without
    // stray blanks.
    const TOSVer bare = MakeOSVersion(QString(), QString(), QString());
    EXPECT_EQ(bare.VersionAll, "");
    EXPECT_EQ(bare.FullOsName, "Linux");
}

TEST(SystemVersionTest, ThisMachine)
{
    TOSVer v;
    DajWersjeSystemu(v);
    utsname u{};
    ASSERT_EQ(uname(&u), 0);
    // Compares only the first two numbers, since the third may have been filled in.
    EXPECT_TRUE(QString::fromUtf8(u.release).startsWith(v.VersionAll.section(u'.', 0, 1)));
    EXPECT_FALSE(v.FullOsName.isEmpty());
    EXPECT_EQ(NazwySystemow[v.enum_], std::string("Windows NT New"));
}

TEST(MakerHostTest, TestDownloadAddress)
{
    EXPECT_TRUE(CzyAdresStronyProducenta(QStringLiteral("https://WWW.TobraSoftware.pl/pliki/a.qvz")));
    EXPECT_FALSE(CzyAdresStronyProducenta(QStringLiteral("https://example.com/")));
    // The host is matched in any case and replaced by the test host, while the path is kept behind
    // "/download".
    EXPECT_EQ(ZamienNaAdresPobierania(QStringLiteral("https://WWW.TobraSoftware.pl/pliki/a.qvz")),
              "https://test.tobrasoftware.pl/download/pliki/a.qvz");
    EXPECT_FALSE(CzyZaladowanoTlumaczenie());
    EXPECT_EQ(std::string(NazwyUrzadzenZastrzezonych[3]), "CLOCK$");
    EXPECT_EQ(std::string(NazwyRodzajowBOM[static_cast<int>(TRodzajBOM::UTF16LE)]), "UTF16LE");
}

}  // namespace
}  // namespace qv::test
