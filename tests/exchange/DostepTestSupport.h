// Helpers of the file-access tests: a fake clock whose pauses can act (a
// server that gets the file between two tries), and the offline answer for
// the length of a scope.
#pragma once

#include "Clock.h"
#include "InterfejsQVFTP.h"
#include "NoFollow.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace qv::test {

// The lines of a list, to compare at once.
inline QStringList Nazwy(const TStringList& lista)
{
    QStringList wynik;
    for (int i = 0; i < lista.Count(); ++i) wynik << lista[i];
    return wynik;
}

// Lines, line ends of both kinds and bytes above 127: the ASCII transfer
// type must not change a byte of them.
inline const QByteArray KTresc = QByteArray("<a>\r\nżółw\n\x80\xff\r\r\n</a>", 21);

// The road of one session as the engine takes it, once the session has
// changed to `katalog` (that folder on the server's disk, holding a.xml,
// b.xml and c.txt): a file sent under a temporary name and renamed over the
// older a.xml, listings by two masks, a download over a local file (in the
// local folder `lokalny`), every file deleted and the empty folder listed.
inline void PrzejdzSesje(IQVFTP& dostep, const QString& katalog, const QString& lokalny)
{
    const QString wyslany = lokalny + QStringLiteral("/a.xml");
    WriteFile(wyslany, KTresc);
    dostep.WyslijNaFTP(wyslany, QStringLiteral("a.tmp"), ftASCII);
    dostep.ZmienNazweNaFTP(QStringLiteral("a.tmp"), QStringLiteral("a.xml"));
    EXPECT_EQ(KTresc, ReadFile(katalog + QStringLiteral("/a.xml")));
    EXPECT_FALSE(QFile::exists(katalog + QStringLiteral("/a.tmp")));

    // Two masks that match one file list it twice; the list is appended to.
    TStringList nazwy;
    nazwy.Add(QStringLiteral("przed"));
    dostep.DajListePlikowFTP(nazwy, QStringLiteral("*.xml"), false);
    dostep.DajListePlikowFTP(nazwy, QStringLiteral("a.*"), false);
    QStringList lista = Nazwy(nazwy);
    if (lista.size() == 4) std::sort(lista.begin() + 1, lista.begin() + 3);  // servers list in any order
    EXPECT_EQ((QStringList{"przed", "a.xml", "b.xml", "a.xml"}), lista);
    dostep.DajListePlikowFTP(nazwy, QStringLiteral("*.txt"), true);
    EXPECT_EQ(QStringList{"c.txt"}, Nazwy(nazwy));

    // Received over a local file of the same name.
    const QString cel = lokalny + QStringLiteral("/pobrany.xml");
    WriteFile(cel, "lokalny, starszy i dłuższy niż plik z serwera");
    dostep.PobierzZFTP(QStringLiteral("a.xml"), cel, ftASCII);
    EXPECT_EQ(KTresc, ReadFile(cel));

    // The engine's forms: a new file of a folder open on a descriptor, handed
    // back open and complete; an upload read from an open file, whatever its
    // name has become.
    {
        const sys::UniqueFd folder(::open(QFile::encodeName(lokalny).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        sys::UniqueFd plik;
        dostep.PobierzZFTP(
            QStringLiteral("a.xml"),
            TPlikWFolderze{folder.Get(), QStringLiteral("nowy.xml"), lokalny + QStringLiteral("/nowy.xml")}, ftASCII,
            plik);
        ASSERT_TRUE(plik);
        EXPECT_EQ(0, sys::HoldsFile(folder.Get(), "nowy.xml", plik.Get()));
        EXPECT_EQ(KTresc, ReadFile(lokalny + QStringLiteral("/nowy.xml")));
        ASSERT_TRUE(QFile::rename(lokalny + QStringLiteral("/nowy.xml"), lokalny + QStringLiteral("/inny.xml")));
        const sys::UniqueFd doWyslania(
            ::open(QFile::encodeName(lokalny + QStringLiteral("/inny.xml")).constData(), O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(5, ::lseek(doWyslania.Get(), 5, SEEK_SET));
        dostep.WyslijNaFTP(doWyslania.Get(), lokalny + QStringLiteral("/inny.xml"), QStringLiteral("d.xml"), ftASCII);
        EXPECT_EQ(KTresc, ReadFile(katalog + QStringLiteral("/d.xml"))) << "sent whole, from its start";
        QFile::remove(lokalny + QStringLiteral("/inny.xml"));
    }

    for (const char* plik : {"a.xml", "b.xml", "c.txt", "d.xml"}) dostep.UsunPlikNaFTP(QString::fromLatin1(plik));
    EXPECT_TRUE(QDir(katalog).isEmpty());
    dostep.DajListePlikowFTP(nazwy, QStringLiteral("*.xml"), true);
    EXPECT_EQ(0, nazwy.Count()) << "an empty folder has no files, and that is no error";
}

// Keeps a test of a FIFO from hanging: while the scope lasts, whatever is
// still blocked opening the FIFO for reading after a generous while gets a
// writer that closes at once (the reader sees an empty file), and the test
// fails on what follows instead of hanging.
class StrazFIFO {
public:
    explicit StrazFIFO(const QString& p_Fifo)
        : FFifo(QFile::encodeName(p_Fifo)), FWatek([this] {
              std::unique_lock l(FBlokada);
              while (!FKoniec.wait_for(l, std::chrono::seconds(30), [this] { return FGotowe; })) {
                  const int fd = ::open(FFifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (fd >= 0) ::close(fd);
              }
          })
    {
    }
    ~StrazFIFO()
    {
        {
            std::lock_guard l(FBlokada);
            FGotowe = true;
        }
        FKoniec.notify_all();
        FWatek.join();
    }
    StrazFIFO(const StrazFIFO&) = delete;
    StrazFIFO& operator=(const StrazFIFO&) = delete;

private:
    QByteArray FFifo;
    std::mutex FBlokada;
    std::condition_variable FKoniec;
    bool FGotowe = false;
    std::thread FWatek;
};

// Files planted in a local folder that other users can write to: a link to
// a file the service may read and a FIFO are never sent (and the FIFO blocks
// nothing), and a download never writes through a link standing under its
// target's name. `katalog` is the session's folder on the server's disk,
// `lokalny` the local folder.
inline void OdrzucaPodstawionePliki(IQVFTP& dostep, const QString& katalog, const QString& lokalny)
{
    const QString tajny = lokalny + QStringLiteral("/tajny.txt");
    WriteFile(tajny, "tajne");
    ASSERT_TRUE(QFile::link(tajny, lokalny + QStringLiteral("/s.xml")));
    ASSERT_EQ(0, ::mkfifo(QFile::encodeName(lokalny + QStringLiteral("/f.xml")).constData(), 0600));
    StrazFIFO straz(lokalny + QStringLiteral("/f.xml"));
    for (const char* nazwa : {"s.xml", "f.xml"}) {
        SCOPED_TRACE(nazwa);
        const QString plik = QString::fromLatin1(nazwa);
        EXPECT_THROW(dostep.WyslijNaFTP(lokalny + u'/' + plik, plik, ftASCII), std::exception);
        EXPECT_FALSE(QFile::exists(katalog + u'/' + plik));
    }

    WriteFile(katalog + QStringLiteral("/z.xml"), "z serwera");
    const QString cel = lokalny + QStringLiteral("/cel.xml");
    ASSERT_TRUE(QFile::link(tajny, cel));
    try {
        dostep.PobierzZFTP(QStringLiteral("z.xml"), cel, ftASCII);
    } catch (const std::exception&) {
        // refusing the name is as good as replacing the link
    }
    EXPECT_EQ(QByteArray("tajne"), ReadFile(tajny));

    // The engine's form creates its file only anew: the link is a name taken.
    ASSERT_TRUE(QFile::link(tajny, lokalny + QStringLiteral("/cel2.xml")));
    const sys::UniqueFd folder(::open(QFile::encodeName(lokalny).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    sys::UniqueFd plik;
    EXPECT_THROW(dostep.PobierzZFTP(
                     QStringLiteral("z.xml"),
                     TPlikWFolderze{folder.Get(), QStringLiteral("cel2.xml"), lokalny + QStringLiteral("/cel2.xml")},
                     ftASCII, plik),
                 EFCreateError);
    EXPECT_FALSE(plik);
    EXPECT_TRUE(QFileInfo(lokalny + QStringLiteral("/cel2.xml")).isSymLink());
    EXPECT_EQ(QByteArray("tajne"), ReadFile(tajny));
}

// Pauses return at once; after each one the hook runs with the number of
// pauses so far.
class ZegarPrzerw : public qv::FakeClock {
public:
    void Sleep(uint32_t ms) override
    {
        FakeClock::Sleep(ms);
        const int n = ++FPrzerwy;
        if (PoPrzerwie) PoPrzerwie(n);
    }
    int Przerwy() const { return FPrzerwy.load(); }

    std::function<void(int)> PoPrzerwie;

private:
    std::atomic<int> FPrzerwy{0};
};

// The engine's download form, tried three times like the other: a file
// that is not there leaves nothing behind; one that `naSerwerze` puts on the
// server during the second pause arrives whole on the third try, in the
// very file made for the first, handed over open.
inline void PonawiaPobieranieDoFolderu(IQVFTP& dostep, ZegarPrzerw& zegar, const std::function<void()>& naSerwerze,
                                       const QString& lokalny)
{
    const sys::UniqueFd folder(::open(QFile::encodeName(lokalny).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    const auto w = [&](const char* nazwa) {
        return TPlikWFolderze{folder.Get(), QString::fromLatin1(nazwa), lokalny + u'/' + QString::fromLatin1(nazwa)};
    };
    const uint64_t przed = zegar.TotalSlept();
    sys::UniqueFd plik;
    EXPECT_THROW(dostep.PobierzZFTP(QStringLiteral("brak.xml"), w("brak.xml"), ftASCII, plik), std::exception);
    EXPECT_EQ(przed + 4000, zegar.TotalSlept());
    EXPECT_FALSE(plik);
    EXPECT_FALSE(QFile::exists(lokalny + QStringLiteral("/brak.xml"))) << "a failed download leaves nothing";

    int przerwy = 0;
    zegar.PoPrzerwie = [&](int) {
        if (++przerwy == 2) naSerwerze();
    };
    dostep.PobierzZFTP(QStringLiteral("pozny.xml"), w("pozny.xml"), ftASCII, plik);
    zegar.PoPrzerwie = nullptr;
    EXPECT_EQ(przed + 8000, zegar.TotalSlept());
    ASSERT_TRUE(plik);
    EXPECT_EQ(0, sys::HoldsFile(folder.Get(), "pozny.xml", plik.Get()));
    EXPECT_EQ(KTresc, ReadFile(lokalny + QStringLiteral("/pozny.xml")));
}

// The offline check answers `offline` (and counts its questions) until the
// scope ends.
class ZakresOffline {
public:
    explicit ZakresOffline(bool offline)
    {
        qv::UstawSprawdzenieOffline([this, offline](bool komunikat) {
            ++Pytania;
            Komunikat = komunikat;
            return offline;
        });
    }
    ~ZakresOffline() { qv::UstawSprawdzenieOffline(nullptr); }
    ZakresOffline(const ZakresOffline&) = delete;
    ZakresOffline& operator=(const ZakresOffline&) = delete;

    int Pytania = 0;
    bool Komunikat = false;
};

}  // namespace qv::test
