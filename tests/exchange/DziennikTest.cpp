// The daily log: the line's shape, the day file by local date, logging off
// without a folder, the size limits, the balloon and many threads at once.
#include "Clock.h"
#include "ExchangeTestEnv.h"
#include "MainThread.h"
#include "QVFunIOLog.h"
#include "QVFunStale.h"
#include "StaleDalkom.h"
#include "UslugiUI.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace qv::test;

namespace {

QDateTime Utc(int y, int mo, int d, int h, int mi, int s, int ms)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// Each test starts with an empty log folder and initialised globals from DalkomTest::SetUp, so a
// test may change KatalogLogow, TrybPracy or the limits without putting them back.
class DziennikTest : public DalkomTest {};

TEST_F(DziennikTest, LineHasStampsSystemVersionAndProgramVersion)
{
    // January is UTC+1 in Warsaw, so 10:00:00.123 UTC must show as 11:00:00.123 in the local
    // stamp.
    qv::FakeClock clock(Utc(2026, 1, 15, 10, 0, 0, 123));
    qv::ScopedClock scoped(clock);
    DodajWpisDoLogu(QStringLiteral("Start usługi"));
    // ReadFile goes straight to the disk, so the test has to flush by itself; Entries and
    // TodaysEntries do it on their own.
    qv::FlushExceptionLog();

    TOSVer os;
    DajWersjeSystemu(os);
    const QString file = KatalogLogow + QStringLiteral("QVLogKlientFTP_20260115.txt");
    // UTF-8 with a byte-order mark.
    EXPECT_EQ(ReadFile(file),
              QByteArray("\xEF\xBB\xBF") +
                  QStringLiteral("-> 2026-01-15 11:00:00.123\tUTC: 2026-01-15 10:00:00.123\tV %1\t%2 Start usługi\r\n")
                      .arg(os.VersionAll, WersjaProgramu)
                      .toUtf8());
    // The expected line is built from the same global, so an empty version would match above; this
    // rules it out.
    EXPECT_FALSE(WersjaProgramu.isEmpty());
    // Other units' exception lines follow it into the same file.
    EXPECT_EQ(GetDomyslnyPlikLogu(), file);
}

// The log names files, folders and servers: the owner's alone, whatever
// the umask.
TEST_F(DziennikTest, TheDayFileIsReadableByItsOwnerOnly)
{
    // With no mask the mode seen is the one the writer asked for. Under a umask of 077 even a
    // request for 0666 would come out as 0600 and prove nothing.
    const mode_t old = ::umask(0);
    DodajWpisDoLogu(QStringLiteral("Start usługi"));
    // The umask belongs to the whole process, so the flush must come before it is restored, or the
    // file could be created under the old one.
    qv::FlushExceptionLog();
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(DajPlikLoguDnia(Date())).constData(), &st), 0);
    // 07777 drops the file type but keeps the setuid, setgid and sticky bits, so those must be
    // clear too.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(DziennikTest, NothingIsWrittenWithoutALogFolder)
{
    const QString folder = KatalogLogow;
    const QString before = GetDomyslnyPlikLogu();
    // Blanks, tabs and line ends alone count as no folder, just like an empty string.
    for (const QString& katalog : {QString(), QStringLiteral("   "), QStringLiteral("\t\r\n")}) {
        KatalogLogow = katalog;
        DodajWpisDoLogu(QStringLiteral("nic"));
    }
    qv::FlushExceptionLog();
    // `folder` is the fixture's log folder, copied before the loop overwrote the global.
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_EQ(GetDomyslnyPlikLogu(), before);
}

TEST_F(DziennikTest, TheFirstEntryAfterLocalMidnightStartsTheNextDayFile)
{
    // 23:59:59.900 in Warsaw is 22:59:59.900 UTC: the UTC date is not the one.
    qv::FakeClock clock(Utc(2026, 1, 15, 22, 59, 59, 900));
    qv::ScopedClock scoped(clock);
    DodajWpisDoLogu(QStringLiteral("przed północą"));
    const QString day1 = KatalogLogow + QStringLiteral("QVLogKlientFTP_20260115.txt");
    qv::FlushExceptionLog();
    // Taken after the flush, so it holds the whole first day to compare byte for byte later.
    const QByteArray before = ReadFile(day1);
    // 23:59:59.900 plus 200 ms is 00:00:00.100 on 16 January in Warsaw.
    clock.Advance(200);
    DodajWpisDoLogu(QStringLiteral("po północy"));

    // Entries flushes first, so by the raw read on the next line the second entry would already
    // show if it had gone to the wrong file.
    EXPECT_EQ(Entries(day1), QStringList{QStringLiteral("przed północą")});
    EXPECT_EQ(ReadFile(day1), before);
    EXPECT_EQ(Entries(KatalogLogow + QStringLiteral("QVLogKlientFTP_20260116.txt")),
              QStringList{QStringLiteral("po północy")});
}

TEST_F(DziennikTest, AnEntryWithCarriageReturnsStaysOneEntry)
{
    // LogEntries cuts entries at "-> " and takes only the final CR LF off, so the carriage returns
    // inside must come back unchanged.
    DodajWpisDoLogu(QStringLiteral("K1: Błąd pobiernia plików z FTP: ftp://x\rBłąd: brak\rstos"));
    DodajWpisDoLogu(QStringLiteral("K1: Koniec - Pobrano: 0 / Wysłano: 0"));
    EXPECT_EQ(TodaysEntries(),
              (QStringList{QStringLiteral("K1: Błąd pobiernia plików z FTP: ftp://x\rBłąd: brak\rstos"),
                           QStringLiteral("K1: Koniec - Pobrano: 0 / Wysłano: 0")}));
}

TEST_F(DziennikTest, InitialisationSetsTheLimitsAndTheBareDayFile)
{
    // The fixture's initialisation ran before the folder was known.
    EXPECT_EQ(GetDomyslnyMaksRozmiarLogu(), 4194304);
    EXPECT_EQ(GetDomyslnyCelRozmiaruLogu(), 1048576);
    // Ends the initialisation made by SetUp, so that the next one really runs, under the fake
    // clock, and names the file after 2 March.
    FinalizujStaleDalkom();
    qv::FakeClock clock(Utc(2026, 3, 2, 12, 0, 0, 0));
    qv::ScopedClock scoped(clock);
    InicjujStaleDalkom();
    EXPECT_EQ(GetDomyslnyPlikLogu(), QStringLiteral("QVLogKlientFTP_20260302.txt"));
    // The writer places that bare name in the data folder.
    ZapiszWyjatekWLogu(QStringLiteral("przed katalogiem logów"), QString(), 0, -1, false);
    qv::FlushExceptionLog();
    EXPECT_TRUE(QFileInfo::exists(DajKatalogDanych() + QStringLiteral("QVLogKlientFTP_20260302.txt")));
    EXPECT_EQ(NazwaUslugi, QStringLiteral("DalkomService"));
    EXPECT_EQ(NazwaWyswietlanaUslugi, QStringLiteral("Dalkom - usługa"));
    EXPECT_FALSE(NazwaKomputera.isEmpty());
    // A second initialisation changes nothing, and needs its own end.
    InicjujStaleDalkom();
    // Balances the second initialisation only; the first stays open for TearDown to end, so the
    // names must still be there.
    FinalizujStaleDalkom();
    EXPECT_EQ(NazwaUslugi, QStringLiteral("DalkomService"));
}

TEST_F(DziennikTest, AFileAboveFourMegabytesIsCutToOneAtTheNextEntry)
{
    const QString file = DajPlikLoguDnia(Date());
    QByteArray big;
    // 99 characters and CR LF make 101 bytes a line; the loop ends at 41538 lines, 4195338 bytes,
    // just above the limit.
    const QByteArray line(99, 'x');
    while (big.size() <= 4194304 + 1000) big += line + "\r\n";
    WriteFile(file, big);
    // Makes the last size check look 700 seconds old, so that the next entry checks again. The
    // cast keeps the low 32 bits of the tick count, the width the setter takes.
    qv::SetLastLogTrimCheck(static_cast<uint32_t>(qv::Clock().TickMs() - 700000));
    DodajWpisDoLogu(QStringLiteral("po przycięciu"));
    qv::FlushExceptionLog();
    // The 200 bytes either way leave room for the new entry and for a cut that does not fall
    // exactly on the target.
    EXPECT_LE(QFileInfo(file).size(), 1048576 + 200);
    EXPECT_GT(QFileInfo(file).size(), 1048576 - 200);
    // The filler has no "-> " and comes out as one leading piece, so only the last entry says
    // anything.
    EXPECT_EQ(TodaysEntries().last(), QStringLiteral("po przycięciu"));
}

TEST_F(DziennikTest, TheBalloonIsShownOutsideTheServiceOnly)
{
    // Keeps the balloons and answers the other calls with nothing or mrOk. It is registered by
    // address, so it must be unregistered before the test's scope ends.
    struct Recorder : IUslugiUI {
        std::vector<TPodpowiedz> balloons;
        int PokazDialog(const QString&, TMsgDlgType) override { return mrOk; }
        void PokazOknoKomunikatu(const QString&, const QString&, TMsgDlgType) override {}
        void PokazBalon(const TPodpowiedz& p) override { balloons.push_back(p); }
        void Sygnal(int, int) override {}
    } ui;
    qv::SetNoUserInterface(false);
    qv::SetUserInterface(&ui);
    TrybPracy = tppUsluga;
    // The second argument asks for a balloon; in service mode the request must be ignored.
    DodajWpisDoLogu(QStringLiteral("w usłudze"), true);
    TrybPracy = tppAplikacja;
    DodajWpisDoLogu(QStringLiteral("bez dymka"), false);
    DodajWpisDoLogu(QStringLiteral("w aplikacji"), true);
    qv::SetUserInterface(nullptr);
    qv::SetNoUserInterface(true);

    // Of the three entries only the last both asks for a balloon and is made by the application.
    // The assertion stops the test before balloons[0] is read from an empty list.
    ASSERT_EQ(ui.balloons.size(), 1u);
    EXPECT_EQ(ui.balloons[0].Tekst, QStringLiteral("w aplikacji"));
    EXPECT_EQ(ui.balloons[0].MaksSzerokosc, 600);
    EXPECT_EQ(ui.balloons[0].Flagi, 0x20000000u);
    EXPECT_EQ(ui.balloons[0].Sekundy, INT32_MAX);
    EXPECT_EQ(ui.balloons[0].PozycjaPionowa, -2);
    EXPECT_EQ(ui.balloons[0].PozycjaPozioma, -2);
    // Every entry is logged, balloon or not.
    EXPECT_EQ(TodaysEntries().size(), 3);
}

TEST_F(DziennikTest, LinesFromManyThreadsAllArriveWhole)
{
    constexpr int Threads = 4, Lines = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < Lines; ++i) DodajWpisDoLogu(QStringLiteral("wątek %1 wpis %2").arg(t).arg(i));
        });
    // The main thread writes its own lines before joining, while the others may still be running.
    for (int i = 0; i < Lines; ++i) DodajWpisDoLogu(QStringLiteral("główny wpis %1").arg(i));
    for (auto& t : threads) t.join();

    QStringList entries = TodaysEntries();
    // Four threads and the main one with 50 lines each make 250 entries; a lost, split or merged
    // line would change the count.
    ASSERT_EQ(entries.size(), (Threads + 1) * Lines);
    for (int t = 0; t < Threads; ++t) {
        // The space after the number keeps thread 1 from matching a thread 10, should Threads
        // grow.
        QStringList own = entries.filter(QStringLiteral("wątek %1 ").arg(t));
        ASSERT_EQ(own.size(), Lines);
        // One thread's lines keep their order.
        for (int i = 0; i < Lines; ++i) EXPECT_EQ(own[i], QStringLiteral("wątek %1 wpis %2").arg(t).arg(i));
    }
}

}  // namespace
