#include "ProgramPomocniczy.h"
#include "QVFunInternet.h"
#include "SrodowiskoTestowe.h"
#include "TestSupport.h"
#include "UslugiSimpleMAPI.h"
#include "WysylkaLogow.h"

#include "Exceptions.h"
#include "QVFunIO.h"
#include "QVFunIOLog.h"
#include "SysUtils.h"

#include <QFile>
#include <thread>

using namespace qv::test;

namespace {

// A fake xdg-email first on PATH: it writes each argument on a line of its
// own and exits with the code the test chose.
class FakeXdgEmail : public TempDirTest {
protected:
    ScopedEnv FEnv;
    void SetUp() override
    {
        const QString bin = Path(QStringLiteral("bin"));
        QDir().mkpath(bin);
        WriteFile(bin + QStringLiteral("/xdg-email"),
                  "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$FAKE_XDG_ARGS\"\n"
                  "[ -n \"$FAKE_XDG_NOISE\" ] && printf \"$FAKE_XDG_NOISE\" >&2\n"
                  "exit \"$FAKE_XDG_EXIT\"\n");
        QFile::setPermissions(bin + QStringLiteral("/xdg-email"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        FEnv.Set("PATH", bin + QStringLiteral(":/usr/bin:/bin"));
        FEnv.Set("FAKE_XDG_ARGS", Args());
        Exit(0);
    }
    QString Args() const { return Path(QStringLiteral("args.txt")); }
    void Exit(int code) { FEnv.Set("FAKE_XDG_EXIT", QString::number(code)); }
    QStringList Recorded() const
    {
        if (!QFile::exists(Args())) return {QStringLiteral("(not run)")};
        QStringList l = QString::fromUtf8(ReadFile(Args())).split(u'\n');
        l.removeLast();
        return l;
    }
    static TDaneListu List()
    {
        TDaneListu l;
        l.NazwaAdresata = QStringLiteral("Tobra Software");
        l.AdresAdresata = QStringLiteral("a@x; b@y;");
        l.AdresAdresataDW = QStringLiteral("c@z");
        l.TematListu = QStringLiteral("Plik logów");
        l.Zalaczniki.push_back({QStringLiteral("log.txt"), QStringLiteral("/var/log/ł.txt")});
        return l;
    }
};

TEST_F(FakeXdgEmail, LetterBecomesTheArguments)
{
    QString blad;
    EXPECT_TRUE(WyslijListPrzezMAPI(List(), blad, false, 0, nullptr));
    EXPECT_EQ(blad, QString());
    EXPECT_EQ(Recorded(), (QStringList{"--utf8", "--subject", "Plik logów", "--cc", "c@z", "--attach", "/var/log/ł.txt",
                                       "a@x", "b@y"}));
}

TEST_F(FakeXdgEmail, ExitCodesMapOntoTheMailCodes)
{
    const QString nieWyslano = QStringLiteral("Nie wysłano listu.\r");
    const struct {
        int exit;
        QString blad;
    } przypadki[] = {
        {1, nieWyslano + "One or more unspecified errors occurred.\rNo message was sent."},
        {2, nieWyslano + "The specified attachment was not found.\rNo message was sent."},
        {3, "Nie udało się uruchomić programu pocztowego (xdg-email): brak programu pocztowego użytkownika"},
        {4, nieWyslano + "One or more unspecified errors occurred.\rNo message was sent."},
        {5, nieWyslano + "The specified attachment could not be opened.\rNo message was sent."},
        {77, nieWyslano + "One or more unspecified errors occurred.\rNo message was sent."},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.exit);
        Exit(p.exit);
        QString blad;
        EXPECT_FALSE(WyslijListPrzezMAPI(List(), blad, false, 0, nullptr));
        EXPECT_EQ(blad, p.blad);
    }
}

// The helper's noise goes to the day's log as one line, never to the
// terminal the panel was started from.
TEST_F(FakeXdgEmail, HelpersStandardErrorGoesToTheLogInOneLine)
{
    QStringList log;
    qv::SetPanelLog([&](const QString& t) { log << t; });
    FEnv.Set("FAKE_XDG_NOISE", QStringLiteral("gio: brak programu\n\n  xdg-open: nie ma mailto  \nkoniec\n"));
    Exit(3);
    QString blad;
    EXPECT_FALSE(WyslijListPrzezMAPI(List(), blad, false, 0, nullptr));
    qv::SetPanelLog({});
    EXPECT_EQ(log, QStringList{"xdg-email: gio: brak programu | xdg-open: nie ma mailto | koniec"});
    EXPECT_EQ(blad, QStringLiteral("Nie udało się uruchomić programu pocztowego (xdg-email): brak programu pocztowego "
                                   "użytkownika"));
}

TEST_F(FakeXdgEmail, RefusedBeforeTheProgramRuns)
{
    // An address that xdg-email would read as an option.
    TDaneListu l = List();
    l.AdresAdresataUDW = QStringLiteral("--attach /etc/shadow");
    QString blad;
    EXPECT_FALSE(WyslijListPrzezMAPI(l, blad, false, 0, nullptr));
    EXPECT_EQ(blad, QStringLiteral(
                        "Nie wysłano listu.\rOne or more recipients were invalid or did not resolve to any address."));

    // Off the main thread.
    QString zWatku;
    std::thread([&] {
        zWatku = MessageOf<Exception>([&] { WyslijListPrzezMAPI(List(), blad, false, 0, nullptr); });
    }).join();
    EXPECT_EQ(zWatku, QStringLiteral("Próba wysłania e-maila w wątku!"));
    EXPECT_EQ(Recorded(), QStringList{"(not run)"});

    // No sender installed at all.
    FEnv.Set("PATH", Path(QStringLiteral("empty")));
    EXPECT_FALSE(WyslijListPrzezMAPI(List(), blad, false, 0, nullptr));
    EXPECT_EQ(blad, QStringLiteral(
                        "Nie udało się uruchomić programu pocztowego (xdg-email): nie znaleziono programu xdg-email"));
}

TEST(KodyMAPI, UnknownCode) { EXPECT_EQ(TekstKoduMAPI(99), QStringLiteral("Nieznany błąd MAPI: 99")); }

class WysylkaLogow : public FakeXdgEmail {
protected:
    QString FPoprzedniLog;
    void SetUp() override
    {
        FakeXdgEmail::SetUp();
        FPoprzedniLog = GetDomyslnyPlikLogu();
        NazwaProduktu = QStringLiteral("Dalkom");
        WersjaProgramu = QStringLiteral("1.12");
    }
    void TearDown() override
    {
        SetDomyslnyPlikLogu(FPoprzedniLog);
        NazwaProduktu.clear();
        WersjaProgramu.clear();
    }
};

TEST_F(WysylkaLogow, DayFileGoesToTheSupportMailbox)
{
    const QString log = Path(QStringLiteral("QVLogKlientFTP_20250131.txt"));
    WriteFile(log, "-> line\r\n");
    SetDomyslnyPlikLogu(log);
    CapturedMessages komunikaty;
    WyslijPlikLogowDoPomocy();
    EXPECT_TRUE(komunikaty.lines.isEmpty());
    EXPECT_EQ(Recorded(),
              (QStringList{"--utf8", "--subject", "Plik logów programu Dalkom 1.12 z dnia " + DateToStr(Now()),
                           "--attach", log, QString::fromUtf8(AdresSkrzynkiPomocy)}));

    const TDaneListu l = ListZPlikiemLogow(log, 45688);
    EXPECT_EQ(l.NazwaAdresata, QStringLiteral("Tobra Software"));
    EXPECT_EQ(l.TematListu, "Plik logów programu Dalkom 1.12 z dnia " + DateToStr(45688));
    ASSERT_EQ(l.Zalaczniki.size(), 1u);
    EXPECT_EQ(l.Zalaczniki[0].NazwaPlikuZalacznika, QStringLiteral("QVLogKlientFTP_20250131.txt"));

    // A failure is shown as a warning.
    Exit(1);
    WyslijPlikLogowDoPomocy();
    EXPECT_EQ(komunikaty.lines,
              QStringList{"0|Nie wysłano listu.\rOne or more unspecified errors occurred.\rNo message was sent."});
}

TEST_F(WysylkaLogow, NoDayFileNoLetter)
{
    SetDomyslnyPlikLogu(Path(QStringLiteral("deleted.txt")));
    CapturedMessages komunikaty;
    WyslijPlikLogowDoPomocy();
    EXPECT_EQ(komunikaty.lines, QStringList{"0|Uwaga!\rBrak pliku logów!"});
    EXPECT_EQ(Recorded(), QStringList{"(not run)"});
}

}  // namespace
