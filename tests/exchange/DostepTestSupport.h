// Helpers of the file-access tests: a fake clock whose pauses can act (a
// server that gets the file between two tries), and the offline answer for
// the length of a scope.
#pragma once

#include "Clock.h"
#include "InterfejsQVFTP.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>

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

    for (const char* plik : {"a.xml", "b.xml", "c.txt"}) dostep.UsunPlikNaFTP(QString::fromLatin1(plik));
    EXPECT_TRUE(QDir(katalog).isEmpty());
    dostep.DajListePlikowFTP(nazwy, QStringLiteral("*.xml"), true);
    EXPECT_EQ(0, nazwy.Count()) << "an empty folder has no files, and that is no error";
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
