/*
 * Runs the unpacker on packages built in memory and checks the files it leaves and the exact
 * messages it fails with. A test writes the package into a temporary folder, unpacks it into a
 * target folder beside it and gets the outcome back as a string, empty on success. The cases go
 * from well-formed packages through malformed and oversized ones to links already present in the
 * target. The last tests put numbered part files next to the package, which the unpacker must join
 * into it before unpacking.
 */
#include "PakietTestowy.h"
#include "Rozpakowarka.h"
#include "TestSupport.h"

#include "Exceptions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/mount.h>
#include <sys/statvfs.h>

using namespace qv::test;

namespace {

class Rozpakowanie : public TempDirTest {
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(Cel())); }
    QString Cel() const { return Path(QStringLiteral("cel")); }
    QString Paczka() const { return Path(QStringLiteral("Download Wertan.tmp")); }

    // The message of the unpack, or "" on success.
    QString Rozpakuj(const QByteArray& pakiet, TRozpakowarka* r = nullptr)
    {
        // The package goes through the disk because the unpacker takes a path; a package left by
        // an earlier call in the same test is replaced.
        WriteFile(Paczka(), pakiet);
        return Rozpakuj(r);
    }
    // Unpacks whatever already lies on the disk, which the part tests need: there the unpacker
    // itself has to produce the package. Pass an unpacker to observe its progress; otherwise a
    // fresh one is used, so no state carries over between calls.
    QString Rozpakuj(TRozpakowarka* r = nullptr)
    {
        TRozpakowarka wlasna;
        try {
            (r ? *r : wlasna).RozpakujPliki(Paczka(), Cel());
        } catch (const Exception& e) {
            // Only Exception is turned into text. Anything else thrown leaves this helper and
            // fails the test.
            return e.Message();
        }
        return {};
    }
    QString Owiniete(const QString& wewnetrzny) const
    {
        // The two-argument form of arg fills both places in one pass, so a percent sign in a path
        // is not taken for another placeholder. The wrapper ends in a carriage return, and the
        // target is shown with a slash added.
        return QStringLiteral("Błąd rozpakowania pliku \"%1\" do katalogu \"%2/\":\r").arg(Paczka(), Cel()) +
               wewnetrzny;
    }
    QStringList Zawartosc(const QString& katalog) const
    {
        // QDir::System also lists broken links and special files, which a plain listing would
        // leave out. Sorting by name lets the result be compared with a literal list.
        return QDir(katalog).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    }
};

TEST_F(Rozpakowanie, WritesFilesWithTheirTimesInBothTableForms)
{
    // The expected moment is built in local time, so the test holds in any time zone as long as
    // the unpacker also reads the stored time as local.
    const int64_t oczekiwany = QDateTime(QDate(2025, 1, 31), QTime(13, 33, 28), Qt::LocalTime).toSecsSinceEpoch();
    for (bool stara : {false, true}) {
        SCOPED_TRACE(stara ? "old form" : "current form");
        // The target is emptied between the two forms, otherwise files from the first pass could
        // satisfy the checks of the second. The folder sub is made beforehand, so this test says
        // nothing about creating folders.
        QDir(Cel()).removeRecursively();
        QDir().mkpath(Cel() + QStringLiteral("/sub"));
        // The old form stores a Polish letter as one byte, the current one as UTF-8. Both must
        // give the same name on disk.
        const QByteArray nazwa = stara ? QByteArray("za\xbf\xf3\xb3\xe6.txt")
                                       : QByteArray("za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87.txt");
        const QByteArray duzy(100000, 'x');  // more than one block of output
        // The backslash in the stored name has to become a folder separator, and an entry without
        // content must still produce a file.
        EXPECT_EQ(Rozpakuj(Pakiet({{nazwa, "abc"}, {"sub\\big.bin", duzy}, {"empty", ""}}, stara)), QString());
        EXPECT_EQ(ReadFile(Cel() + QStringLiteral("/zażółć.txt")), QByteArray("abc"));
        EXPECT_EQ(ReadFile(Cel() + QStringLiteral("/sub/big.bin")), duzy);
        EXPECT_TRUE(QFileInfo(Cel() + QStringLiteral("/empty")).isFile());
        EXPECT_EQ(QFileInfo(Cel() + QStringLiteral("/zażółć.txt")).lastModified().toSecsSinceEpoch(), oczekiwany);
    }
}

TEST_F(Rozpakowanie, EmptyPackageAndShortStreamSucceed)
{
    EXPECT_EQ(Rozpakuj(Pakiet({})), QString());
    EXPECT_TRUE(Zawartosc(Cel()).isEmpty());

    // A stream that holds less than the table announces is written short.
    PlikWPakiecie krotki{"a.txt", "abc"};
    // Only the size in the table changes; the stream still holds 3 bytes. The file ends up 3 bytes
    // long instead of being padded to 1000, and b.txt after it is still found at its place.
    krotki.rozmiar = 1000;
    EXPECT_EQ(Rozpakuj(Pakiet({krotki, {"b.txt", "second"}})), QString());
    EXPECT_EQ(ReadFile(Cel() + QStringLiteral("/a.txt")), QByteArray("abc"));
    EXPECT_EQ(ReadFile(Cel() + QStringLiteral("/b.txt")), QByteArray("second"));
}

TEST_F(Rozpakowanie, ReportsProgressOfTheCurrentFile)
{
    TRozpakowarka r;
    QStringList widziane;
    r.PostepRozpak = [&](TRozpakowarka& n) {
        widziane << QStringLiteral("%1 %2/%3 %4 of %5")
                        .arg(n.AktNazPliku)
                        .arg(n.AktNrPliku)
                        .arg(n.IlePlikow)
                        .arg(n.AktZapisano)
                        .arg(n.AktRozmPliku);
    };
    EXPECT_EQ(Rozpakuj(Pakiet({{"a", QByteArray(40000, 'a')}, {"b", "bb"}}), &r), QString());
    // Progress comes after a block is written, with the running total: 40000 bytes are reported as
    // 32768 and then 40000. The file number counts from zero, so the second of two files shows as
    // 1/2.
    EXPECT_EQ(widziane, (QStringList{"a 0/2 32768 of 40000", "a 0/2 40000 of 40000", "b 1/2 2 of 2"}));
}

// Every malformed package fails with the wrapped message and writes nothing
// beyond the files that came before the fault.
TEST_F(Rozpakowanie, MalformedPackagesAreRefused)
{
    // Works on a copy and swaps bytes for the same number of bytes, so the good package stays
    // intact and later offsets do not move.
    const auto zmien = [](QByteArray p, qsizetype pozycja, QByteArray bajty) {
        p.replace(pozycja, bajty.size(), bajty);
        return p;
    };
    const QByteArray dobry = Pakiet({{"a.txt", "abc"}, {"b.txt", "def"}});
    PlikWPakiecie zepsuty{"b.txt", "def"};
    zepsuty.strumien = QByteArray("\x78\x9c garbage");
    PlikWPakiecie zaDaleko{"a.txt", "abc"};
    zaDaleko.strumien = Zlib("abc");
    // The offset used below is 12 bytes of header, 2 of name length, 5 of "a.txt" and 8 for two
    // numbers, which lands on the stream length. That length decides where the next stream starts,
    // so a.txt still unpacks and the failure comes at b.txt.
    QByteArray poza = Pakiet({{"a.txt", "abc"}, {"b.txt", "def"}});
    // The first entry claims a stream far longer than the package.
    poza = zmien(poza, 12 + 2 + 5 + 8, QByteArray("\xff\xff\xff\x7f", 4));
    QByteArray staraZaDluga = Pakiet({{"a.txt", "abc"}}, true);
    // Byte 12 is the first one after the header and holds the length of the first name in the old
    // form.
    staraZaDluga[12] = char(44);

    struct Przypadek {
        const char* nazwa;
        QByteArray pakiet;
        QString wewnetrzny;  // the inner message, or its start
        QStringList pliki;   // left in the target folder
    };
    // The expected files show the order of the checks. A forbidden name is found only when its
    // entry's turn comes, so a.txt is already there; a damaged stream is found after its file was
    // created, so b.txt stays too. The file count is compared with the bytes left before the cap
    // on files applies, hence the message about the end of data.
    const std::vector<Przypadek> przypadki = {
        {"first marker", zmien(dobry, 0, QByteArray(4, '\0')), "brak ID_QVPak_1", {}},
        {"second marker", zmien(dobry, 4, QByteArray(4, '\0')), "brak ID_QVPak_2", {}},
        {"shorter than a marker", "\x10\x67", "brak ID_QVPak_1", {}},
        {"name of 261 bytes", Pakiet({{QByteArray(261, 'n'), "x"}}), "za długa nazwa pliku =261", {}},
        {"old name longer than its field", staraZaDluga, "za długa nazwa pliku =44", {}},
        {"file count beyond the bytes left",
         zmien(dobry, 8, QByteArray("\xff\xff\xff\xff", 4)),
         "uszkodzony pakiet: nieoczekiwany koniec danych",
         {}},
        {"table cut short", dobry.left(20), "uszkodzony pakiet: nieoczekiwany koniec danych", {}},
        {"stream start beyond the end", poza, "uszkodzony pakiet: nieoczekiwany koniec danych", {"a.txt"}},
        {"damaged stream",
         Pakiet({{"a.txt", "abc"}, zepsuty}),
         "błąd danych spakowanych pliku \"b.txt\"",
         {"a.txt", "b.txt"}},
        {"parent folder",
         Pakiet({{"a.txt", "abc"}, {"../x", "x"}}),
         "niedozwolona nazwa pliku w pakiecie: \"../x\"",
         {"a.txt"}},
        {"parent folder, backslash", Pakiet({{"..\\x", "x"}}), "niedozwolona nazwa pliku w pakiecie", {}},
        {"parent folder inside", Pakiet({{"a/../../x", "x"}}), "niedozwolona nazwa pliku w pakiecie", {}},
        {"rooted", Pakiet({{"/tmp/x", "x"}}), "niedozwolona nazwa pliku w pakiecie", {}},
        {"rooted, backslash", Pakiet({{"\\x", "x"}}), "niedozwolona nazwa pliku w pakiecie", {}},
        {"drive", Pakiet({{"C:x", "x"}}), "niedozwolona nazwa pliku w pakiecie", {}},
        {"empty name", Pakiet({{"", "x"}}), "niedozwolona nazwa pliku w pakiecie", {}},
        {"folder name", Pakiet({{"sub/", "x"}}), "niedozwolona nazwa pliku w pakiecie", {}},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        QDir(Cel()).removeRecursively();
        QDir().mkpath(Cel());
        const QString komunikat = Rozpakuj(p.pakiet);
        EXPECT_TRUE(komunikat.startsWith(Owiniete(p.wewnetrzny))) << komunikat.toStdString();
        EXPECT_EQ(Zawartosc(Cel()), p.pliki);
        // This is where "../x" would land, since the target folder lies directly in the temporary
        // one.
        EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("x"))));
    }
}

// What a package may write is capped before anything is written: a tiny
// stream can announce a gigabyte, a few megabytes of table 200,000 files.
TEST_F(Rozpakowanie, OversizedPackagesAreRefusedBeforeWriting)
{
    PlikWPakiecie bomba{"bomba.bin", QByteArray(1 << 20, '\0')};
    // The table claims 1073741824 bytes while the stream expands to 1 MiB, so the refusal must
    // rest on the table and not on what was decompressed.
    bomba.rozmiar = 1u << 30;
    std::vector<PlikWPakiecie> szesc;
    for (int i = 0; i < 6; ++i) {
        szesc.emplace_back(QByteArray("czesc") + QByteArray::number(i), QByteArray(100, 'c'));
        szesc.back().rozmiar = 100u << 20;  // each below the cap, together above
    }
    // 200,000 empty files in a table of some 4 MB.
    QByteArray mnostwo;
    // The table is written by hand: two markers and the file count, then for each file a two-byte
    // name length with the low byte first, the name and three numbers, the last being the stream
    // length. The names have at most six digits, so the high byte is zero.
    DopiszU32(mnostwo, 0x32FD6710);
    DopiszU32(mnostwo, 0x18630935);
    DopiszU32(mnostwo, 200000);
    const QByteArray pusty = Zlib(QByteArray());
    for (int i = 0; i < 200000; ++i) {
        const QByteArray nazwa = QByteArray::number(i);
        mnostwo.append(char(nazwa.size())).append('\0').append(nazwa);
        DopiszU32(mnostwo, 0);
        DopiszU32(mnostwo, 0);
        DopiszU32(mnostwo, uint32_t(pusty.size()));
    }
    // The streams follow the whole table in the order of its entries. All the files are empty, so
    // one compressed empty stream is repeated.
    mnostwo += pusty.repeated(200000);

    const struct {
        const char* nazwa;
        QByteArray pakiet;
        QString wewnetrzny;
    } przypadki[] = {
        {"a gigabyte from a small stream", Pakiet({bomba}),
         QStringLiteral("za duży pakiet: pliki po rozpakowaniu zajęłyby 1073741824 B, limit ")},
        {"six files of 100 MiB", Pakiet(szesc),
         QStringLiteral("za duży pakiet: pliki po rozpakowaniu zajęłyby 629145600 B, limit ")},
        {"200,000 files", mnostwo, QStringLiteral("za dużo plików w pakiecie: 200000, limit ")},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        const QString komunikat = Rozpakuj(p.pakiet);
        EXPECT_TRUE(komunikat.startsWith(Owiniete(p.wewnetrzny))) << komunikat.toStdString();
        EXPECT_TRUE(komunikat.endsWith(QStringLiteral(")"))) << "the cap is named";
        EXPECT_TRUE(Zawartosc(Cel()).isEmpty());
    }
    EXPECT_LE(MaksRozmiarRozpakowania, uint64_t(629145600));
    // The count tried above must exceed the fixed cap, so that this case is refused however many
    // inodes the disk has free.
    EXPECT_LT(MaksLiczbaPlikowPakietu, 200000u);
}

// A small tmpfs as the target: the caps follow its free space and inodes.
TEST_F(Rozpakowanie, CapsFollowTheFreeSpaceOfTheTargetDisk)
{
    const QByteArray punkt = QFile::encodeName(Cel());
    // Mounting needs privileges an ordinary test run may not have, so a failure skips the test
    // instead of failing it.
    if (::mount("tmpfs", punkt.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,nr_inodes=64,mode=0700") != 0)
        GTEST_SKIP() << "a small tmpfs cannot be mounted here (" << std::strerror(errno) << ")";
    // Created only after the mount succeeded, this guard also unmounts when an ASSERT leaves the
    // test early. MNT_DETACH lets go of the folder even if something still holds it open.
    struct Odmontuj {
        QByteArray p;
        ~Odmontuj() { ::umount2(p.constData(), MNT_DETACH); }
    } odmontuj{punkt};
    struct statvfs sv {};
    ASSERT_EQ(::statvfs(punkt.constData(), &sv), 0);
    // The expected caps are computed from the same figures the unpacker has to respect: the space
    // open to ordinary users and the free inodes, halved with rounding down. With 1048576 bytes
    // free the cap is 524288, and the package of 524289 bytes below is refused.
    const uint64_t polowaMiejsca = uint64_t(sv.f_bavail) * sv.f_frsize / 2;
    const uint64_t polowaWezlow = sv.f_favail / 2;
    // The case with 40 files proves nothing unless 40 is above the inode cap; a disk of 64 inodes
    // gives at most 32.
    ASSERT_LT(polowaWezlow, 40u);

    EXPECT_EQ(Rozpakuj(Pakiet({{"duzy.bin", QByteArray(int(polowaMiejsca) + 1, 'd')}})),
              Owiniete(QStringLiteral("za duży pakiet: pliki po rozpakowaniu zajęłyby %1 B, limit %2 B "
                                      "(połowa wolnego miejsca na dysku docelowym)")
                           .arg(polowaMiejsca + 1)
                           .arg(polowaMiejsca)));
    std::vector<PlikWPakiecie> czterdziesci;
    for (int i = 0; i < 40; ++i) czterdziesci.emplace_back(QByteArray::number(i), QByteArray("x"));
    EXPECT_EQ(
        Rozpakuj(Pakiet(czterdziesci)),
        Owiniete(QStringLiteral("za dużo plików w pakiecie: 40, limit %1 (połowa wolnych i-węzłów dysku docelowego)")
                     .arg(polowaWezlow)));
    // Both refusals must come before any writing. Leftover files would also lower the free space
    // and so the caps for the package that follows.
    EXPECT_TRUE(Zawartosc(Cel()).isEmpty());

    // Within both caps the package unpacks.
    czterdziesci.erase(czterdziesci.begin() + qsizetype(polowaWezlow) - 1, czterdziesci.end());
    // This file brings the count to exactly the cap: with a cap of 31, 30 small files were kept.
    // They hold one byte each, fewer than 40 together, so taking 1000 bytes off the big file keeps
    // the sum below the space cap.
    czterdziesci.emplace_back("duzy.bin", QByteArray(int(polowaMiejsca) - 1000, 'd'));
    EXPECT_EQ(Rozpakuj(Pakiet(czterdziesci)), QString());
    EXPECT_EQ(Zawartosc(Cel()).size(), qsizetype(polowaWezlow));
}

TEST_F(Rozpakowanie, MissingTargetFolder)
{
    WriteFile(Paczka(), Pakiet({{"a", "a"}}));
    TRozpakowarka r;
    const QString brak = Path(QStringLiteral("brak"));
    // The direct call is needed because the helper unpacks into the existing target. The path
    // appears twice, with the added slash in the wrapper and without it in the inner message.
    EXPECT_EQ(MessageOf<Exception>([&] { r.RozpakujPliki(Paczka(), brak); }),
              QStringLiteral("Błąd rozpakowania pliku \"%1\" do katalogu \"%2/\":\rKatalog \"%2\" nie istnieje!")
                  .arg(Paczka(), brak));
}

// Links planted in the target folder are replaced or refused, never followed.
TEST_F(Rozpakowanie, PlantedLinksAreNotFollowed)
{
    const QString obcy = Path(QStringLiteral("obcy"));
    QDir().mkpath(obcy);
    WriteFile(obcy + QStringLiteral("/a.txt"), "keep");
    ASSERT_TRUE(QFile::link(obcy + QStringLiteral("/a.txt"), Cel() + QStringLiteral("/a.txt")));
    // A hard link shares its content with the outside file, so writing into it in place would
    // change that file. The check for "keep" below therefore covers both links: the unpacker has
    // to put a new file under the name.
    ASSERT_EQ(::link(QFile::encodeName(obcy + QStringLiteral("/a.txt")).constData(),
                     QFile::encodeName(Cel() + QStringLiteral("/hard.txt")).constData()),
              0);
    EXPECT_EQ(Rozpakuj(Pakiet({{"a.txt", "new"}, {"hard.txt", "new too"}})), QString());
    EXPECT_EQ(ReadFile(obcy + QStringLiteral("/a.txt")), QByteArray("keep"));
    EXPECT_FALSE(QFileInfo(Cel() + QStringLiteral("/a.txt")).isSymLink());
    EXPECT_EQ(ReadFile(Cel() + QStringLiteral("/a.txt")), QByteArray("new"));
    EXPECT_EQ(ReadFile(Cel() + QStringLiteral("/hard.txt")), QByteArray("new too"));

    // Here the link is a folder on the way to the file. It is not replaced like a linked file; the
    // entry is refused and nothing appears in the folder it points to.
    ASSERT_TRUE(QFile::link(obcy, Cel() + QStringLiteral("/sub")));
    const QString komunikat = Rozpakuj(Pakiet({{"sub/b.txt", "x"}}));
    EXPECT_TRUE(komunikat.startsWith(Owiniete(QStringLiteral("Cannot create file \"sub/b.txt\""))))
        << komunikat.toStdString();
    EXPECT_FALSE(QFileInfo::exists(obcy + QStringLiteral("/b.txt")));
}

class LaczenieCzesci : public Rozpakowanie {
protected:
    void Zapisz(const std::vector<QByteArray>& czesci)
    {
        // Part files are numbered from 1, the vector from 0.
        for (size_t k = 0; k < czesci.size(); ++k)
            WriteFile(Path(QStringLiteral("Download Wertan.%1").arg(k + 1)), czesci[k]);
    }
};

TEST_F(LaczenieCzesci, JoinsPartsOverThePackageAndUnpacks)
{
    const QByteArray pakiet = Pakiet({{"Wertan.exe", QByteArray(5000, 'w')}});
    // An older package is already in place. The parts must win over it, and the joined file has to
    // match the original byte for byte.
    WriteFile(Paczka(), "stale content");
    Zapisz(Czesci(pakiet, 40));
    EXPECT_EQ(Rozpakuj(), QString());
    EXPECT_EQ(ReadFile(Paczka()), pakiet);
    EXPECT_EQ(ReadFile(Cel() + QStringLiteral("/Wertan.exe")), QByteArray(5000, 'w'));
    // Joining leaves the part files where they are.
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("Download Wertan.1"))));
}

TEST_F(LaczenieCzesci, BrokenSetsLeaveNoPackage)
{
    const QByteArray pakiet = Pakiet({{"a", "abc"}});
    const auto czesci = Czesci(pakiet, 13);
    // The cases below rebuild parts 1 to 3, so the number is settled first: 12 bytes of header, 15
    // of table entry and a short stream, cut every 13 bytes, make three parts.
    ASSERT_EQ(czesci.size(), 3u);
    const auto zInnymStemplem = [&] {
        auto c = czesci;
        // Part 2 gets a header that differs from its neighbours in the stamp. A part's own header
        // takes 32 bytes, so mid(32) keeps just its share of the package.
        c[1] = NaglowekCzesci(uint32_t(pakiet.size()), 2, 3, 13, 1.0) + c[1].mid(32);
        return c;
    }();
    const auto zlyRozmiar = [&] {
        std::vector<QByteArray> c;
        // All three headers agree on a total 7 bytes too large, so no single part looks wrong and
        // the shortage shows only after the last one is read.
        for (uint32_t k = 1; k <= 3; ++k)
            c.push_back(NaglowekCzesci(uint32_t(pakiet.size()) + 7, k, 3, 13, 45000.5) + czesci[k - 1].mid(32));
        return c;
    }();
    struct Przypadek {
        const char* nazwa;
        std::vector<QByteArray> czesci;
        QString wewnetrzny;
    };
    const std::vector<Przypadek> przypadki = {
        {"different stamp", zInnymStemplem, "Blad naglowka w " + Path(QStringLiteral("Download Wertan.2"))},
        {"missing part", {czesci[0], czesci[1]}, "Brak pliku " + Path(QStringLiteral("Download Wertan.3"))},
        {"total size", zlyRozmiar, "Pozostalo do odczytu = 7"},
        {"part 1 not a part", {QByteArray(40, 'x')}, "Blad naglowka w " + Path(QStringLiteral("Download Wertan.1"))},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // Parts from the previous case must go, or the case with a missing part would find an old
        // part 3.
        for (int k = 1; k <= 3; ++k) QFile::remove(Path(QStringLiteral("Download Wertan.%1").arg(k)));
        // A valid package is put in place first. It would unpack by itself, so the error and its
        // disappearance show that a broken set of parts does not fall back to it.
        WriteFile(Paczka(), pakiet);
        Zapisz(p.czesci);
        EXPECT_EQ(Rozpakuj(), Owiniete(p.wewnetrzny));
        EXPECT_FALSE(QFileInfo::exists(Paczka()));
    }
}

}  // namespace
