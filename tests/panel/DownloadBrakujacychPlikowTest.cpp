/*
 * Runs PobierzBrakujacyPlik in a temporary folder, with the question, the transfers and the
 * main-thread check replaced by scripted functions, so neither a network nor a window is needed. A
 * scripted transfer notes its name, address and target in the fixture, then writes a package to
 * the target or returns an error text. One test walks a table of situations and compares the
 * result code, the error, the order of calls and the files left; the other checks the question,
 * the address and the unpacking. The services are global, so they are installed before a download
 * and cleared after each test.
 */
#include "DownloadBrakujacychPlikow.h"

#include "DateTime.h"
#include "PakietTestowy.h"
#include "QVFunIO.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <gtest/gtest.h>

using namespace qv::test;

namespace {

// What a scripted transfer does on one call: "ok" writes a package holding
// the file, "bez" one without it, "zly" bytes that are no package; any
// other text is the transfer's error.
struct Przebieg {
    const char* Nazwa;
    bool Kopia;    // the file is there before
    bool Dzisiaj;  // ... dated today
    // The first three are passed to the function under test, while Tak is the answer that the
    // scripted question gives.
    bool Zawsze, UI, Pytaj, Tak;
    QStringList ZPostepem;  // one entry per call
    // Script of the second-choice transfer: the download window when there is a UI, the cache when
    // there is none.
    QStringList ZapasowePobranie;
    // In the table 0 means fetched, 1 that the copy already there stays in use, 2 refused or
    // aborted, 3 that no file came out of the transfers and 4 that the package could not be
    // unpacked.
    int Kod;
    const char* Blad;  // "" none, "*" the unpack error
    QStringList Wywolania;
    bool JestPlik;
};

class BrakujacyPlik : public TempDirTest {
protected:
    // The installed functions hold a pointer to this fixture, so they must not stay in the global
    // services once it is gone.
    void TearDown() override { qv::SetMissingFileServices({}); }

    QString Katalog() const { return FDir.path(); }
    QString Plik() const { return Path(QStringLiteral("Wertan.exe")); }

    QStringList wywolania, adresy, cele;

    void Zainstaluj(const Przebieg& p)
    {
        auto skrypt = [this](QStringList kolejka, const QString& nazwa) {
            // The queue is shared through a pointer because copying a std::function copies what it
            // captured. With a plain list each copy would start the script from the beginning.
            auto k = std::make_shared<QStringList>(std::move(kolejka));
            return [this, k, nazwa](const QString& adres, const QString& cel) {
                wywolania << nazwa;
                adresy << adres;
                cele << cel;
                // A call beyond the script returns an error instead of taking from an empty list,
                // and its name in wywolania makes the row fail.
                const QString krok = k->isEmpty() ? QStringLiteral("brak skryptu") : k->takeFirst();
                if (krok == u"ok"_qs)
                    WriteFile(cel, Pakiet({{"Wertan.exe", "nowy program"}, {"Wertan.dat", "dane"}}));
                else if (krok == u"bez"_qs)
                    WriteFile(cel, Pakiet({{"Inny.exe", "x"}}));
                else if (krok == u"zly"_qs)
                    WriteFile(cel, "to nie pakiet");
                else
                    return krok;
                return QString();
            };
        };
        qv::TUslugiPobieraniaPliku u;
        // The answer is captured by value, since the scenario may be a temporary that is gone
        // before the question is asked.
        u.Zapytaj = [this, tak = p.Tak](const QString& pytanie) {
            wywolania << u"pytanie"_qs;
            ostatniePytanie = pytanie;
            return tak;
        };
        u.PobierzZPostepem = skrypt(p.ZPostepem, u"postep"_qs);
        const bool ui = p.UI;
        // Only the transfer that fits the UI flag gets the script. The other has an empty queue,
        // so choosing it wrongly gives an error and a wrong list of calls.
        u.PobierzOknem = skrypt(ui ? p.ZapasowePobranie : QStringList(), u"okno"_qs);
        u.PobierzPrzezCache = skrypt(ui ? QStringList() : p.ZapasowePobranie, u"cache"_qs);
        u.WatekGlowny = [ui] { return ui; };
        qv::SetMissingFileServices(u);
    }
    QString ostatniePytanie;
};

TEST_F(BrakujacyPlik, ResultCodesFollowTheTransfersAndTheUnpack)
{
    // This exact text is taken as the user's abort and not as a failed transfer. It ends the work
    // at once with code 2, which is why the rows keep an unused "ok" in the queue. Other errors
    // lead to the second transfer and then to one more round: E1, B1, E2, B2, with B2 reported.
    const QString przerwano = u"przerwano pobieranie"_qs;
    const Przebieg przebiegi[] = {
        // clang-format off
        {"dated today: nothing fetched",   true,  true,  false, true,  true,  true, {}, {}, 1, "", {}, true},
        {"dated today, always: fetched",   true,  true,  true,  true,  true,  true, {u"ok"_qs}, {}, 0, "", {u"postep"_qs}, true},
        {"missing, answer no",             false, false, false, true,  true,  false, {}, {}, 2, "brak zgody użytkownika", {u"pytanie"_qs}, false},
        {"missing, answer yes",            false, false, false, true,  true,  true, {u"ok"_qs}, {}, 0, "", {u"pytanie"_qs, u"postep"_qs}, true},
        {"missing, no UI: no question",    false, false, false, false, true,  false, {u"ok"_qs}, {}, 0, "", {u"postep"_qs}, true},
        {"present, always: no question",   true,  false, true,  true,  true,  false, {u"ok"_qs}, {}, 0, "", {u"postep"_qs}, true},
        {"abort in the progress window",   false, false, false, true,  false, true, {przerwano, u"ok"_qs}, {}, 2, "przerwano pobieranie", {u"postep"_qs}, false},
        {"abort in the download window",   false, false, false, true,  false, true, {u"E404"_qs, u"ok"_qs}, {przerwano}, 2, "przerwano pobieranie", {u"postep"_qs, u"okno"_qs}, false},
        {"fall-back window fetches it",    false, false, false, true,  false, true, {u"E404"_qs}, {u"ok"_qs}, 0, "", {u"postep"_qs, u"okno"_qs}, true},
        {"package without the file",       false, false, false, true,  false, true, {u"bez"_qs, u"ok"_qs}, {}, 3, "", {u"postep"_qs}, false},
        {"404 twice, UI",                  false, false, false, true,  false, true, {u"E1"_qs, u"E2"_qs}, {u"B1"_qs, u"B2"_qs}, 3, "B2", {u"postep"_qs, u"okno"_qs, u"postep"_qs, u"okno"_qs}, false},
        {"404 twice, no UI",               false, false, false, false, false, true, {u"E1"_qs, u"E2"_qs}, {u"B1"_qs, u"B2"_qs}, 3, "B2", {u"postep"_qs, u"cache"_qs, u"postep"_qs, u"cache"_qs}, false},
        {"404 twice with a copy",          true,  false, false, true,  false, true, {u"E1"_qs, u"E2"_qs}, {u"B1"_qs, u"B2"_qs}, 1, "B2", {u"postep"_qs, u"okno"_qs, u"postep"_qs, u"okno"_qs}, true},
        {"bad package twice, no copy",     false, false, false, true,  false, true, {u"zly"_qs, u"zly"_qs}, {}, 4, "*", {u"postep"_qs, u"postep"_qs}, false},
        {"bad package twice with a copy",  true,  false, true,  true,  false, true, {u"zly"_qs, u"zly"_qs}, {}, 1, "*", {u"postep"_qs, u"postep"_qs}, true},
        {"bad package, then a good one",   false, false, false, true,  false, true, {u"zly"_qs, u"ok"_qs}, {}, 0, "", {u"postep"_qs, u"postep"_qs}, true},
        // clang-format on
    };
    for (const Przebieg& p : przebiegi) {
        SCOPED_TRACE(p.Nazwa);
        // All rows share one folder, so the file and the package of the previous row have to go
        // first.
        QFile::remove(Plik());
        QFile::remove(Path(u"Download Wertan.tmp"_qs));
        const QDateTime dawno = QDateTime::currentDateTime().addDays(-3);
        if (p.Kopia) {
            WriteFile(Plik(), "stara kopia");
            // Writing the file dates it now, so its time is set afterwards, and setFileTime needs
            // the file open.
            QFile f(Plik());
            f.open(QIODevice::ReadWrite);
            f.setFileTime(p.Dzisiaj ? QDateTime::currentDateTime() : dawno, QFileDevice::FileModificationTime);
        }
        wywolania.clear();
        adresy.clear();
        cele.clear();
        Zainstaluj(p);
        // The old text shows that a success clears the error and does not merely leave it alone.
        QString blad = u"stary błąd"_qs;
        const uint8_t kod = PobierzBrakujacyPlik(u"Wertan.exe"_qs, blad, Katalog(), u"https://host/instr/"_qs, p.Zawsze,
                                                 p.UI, p.Pytaj, QString(), u"Powód."_qs);
        EXPECT_EQ(kod, p.Kod);
        if (QByteArray(p.Blad) == "*") {
            EXPECT_TRUE(blad.startsWith(u"Błąd rozpakowania pliku"_qs)) << blad.toStdString();
        } else {
            EXPECT_EQ(blad, QString::fromUtf8(p.Blad));
        }
        EXPECT_EQ(wywolania, p.Wywolania);
        EXPECT_EQ(QFileInfo(Plik()).isFile(), p.JestPlik);
        // After a refusal or an abort no package may remain in the folder.
        if (p.Kod == 2) {
            EXPECT_FALSE(QFileInfo::exists(Path(u"Download Wertan.tmp"_qs)));
        }
        // A copy that outlived a failure is not fetched again today; with
        // "always" no date is kept.
        if (p.JestPlik && !p.Zawsze) {
            EXPECT_EQ(DateOf(DajDatePliku(Plik())), Date());
        }
        // Just the row with a bad package twice and a copy comes here: its date must still be the
        // one from three days ago.
        if (p.Kopia && p.Zawsze && p.Kod == 1) {
            EXPECT_EQ(QFileInfo(Plik()).lastModified().date(), dawno.date());
        }
    }
}

TEST_F(BrakujacyPlik, AddressAndQuestionNameThePackageAndTheFolder)
{
    // The file is given below with its full path and an empty folder, so the folder in the
    // question and the place of the package come from that path.
    Zainstaluj({"", false, false, false, true, true, true, {u"ok"_qs}, {}, 0, "", {}, true});
    QString blad;
    ASSERT_EQ(PobierzBrakujacyPlik(Plik(), blad, QString(), u"https://host/instr/"_qs, false, true, true, QString(),
                                   u"Jest on niezbędny do uruchomienia zdalnej pomocy."_qs),
              0);
    EXPECT_EQ(ostatniePytanie,
              u"Brak pliku Wertan.exe\rw katalogu %1.\r\rJest on niezbędny do uruchomienia zdalnej "
              u"pomocy.\r\rCzy chcesz go pobrać z Tobra Software?"_qs.arg(Katalog()));
    ASSERT_EQ(adresy.size(), 1);
    // A fresh query each time, so that no cache on the way answers.
    EXPECT_TRUE(adresy[0].startsWith(u"https://host/instr/wertan.qvz?"_qs)) << adresy[0].toStdString();
    EXPECT_EQ(cele, QStringList{Path(u"Download Wertan.tmp"_qs)});
    // The whole package is unpacked; the package itself is kept for the next HEAD.
    EXPECT_EQ(ReadFile(Path(u"Wertan.dat"_qs)), "dane");
    EXPECT_TRUE(QFileInfo::exists(Path(u"Download Wertan.tmp"_qs)));
    // The identifier's alphabet holds "#" and "@": the query is encoded, so
    // that all of it reaches the server.
    for (int i = 0; i < 50; ++i) {
        const QString adres = i == 0 ? adresy[0] : [&] {
            adresy.clear();
            QString b;
            // The file is dated today by now, so only the "always" flag still forces a transfer.
            // The script is used up and the call fails, but the address is noted before that.
            PobierzBrakujacyPlik(Plik(), b, QString(), u"https://host/instr/"_qs, true, false, false);
            return adresy.value(0);
        }();
        const QUrl url(adres, QUrl::StrictMode);
        ASSERT_TRUE(url.isValid()) << adres.toStdString();
        // A bare "#" would start the fragment and cut the query short. The length is measured
        // after decoding, because an encoded character takes three places.
        EXPECT_FALSE(url.hasFragment()) << adres.toStdString();
        EXPECT_EQ(url.query(QUrl::FullyDecoded).size(), 22) << adres.toStdString();
    }
}

}  // namespace
