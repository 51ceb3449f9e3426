/*
 * Sends letters through a shell script named xdg-email and checks the arguments it received, the
 * text returned for each failure and the lines passed to the panel's log. Tests and script talk
 * through environment variables: FAKE_XDG_ARGS names the file for the arguments, FAKE_XDG_EXIT
 * holds the exit code and FAKE_XDG_NOISE the text for standard error. WysylkaLogow builds on the
 * same fixture to send the day's log file, with the product name, version and log path set
 * globally for the test.
 */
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
        // The noise is used as the format of printf, so a backslash and an n in it become a line
        // break; the arguments go through %s and stay as they are.
        WriteFile(bin + QStringLiteral("/xdg-email"),
                  "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$FAKE_XDG_ARGS\"\n"
                  "[ -n \"$FAKE_XDG_NOISE\" ] && printf \"$FAKE_XDG_NOISE\" >&2\n"
                  "exit \"$FAKE_XDG_EXIT\"\n");
        // Without the execute bit the script could not be started by its name from PATH.
        QFile::setPermissions(bin + QStringLiteral("/xdg-email"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        FEnv.Set("PATH", bin + QStringLiteral(":/usr/bin:/bin"));
        FEnv.Set("FAKE_XDG_ARGS", Args());
        Exit(0);
    }
    QString Args() const { return Path(QStringLiteral("args.txt")); }
    void Exit(int code) { FEnv.Set("FAKE_XDG_EXIT", QString::number(code)); }
    QStringList Recorded() const
    {
        // The script's redirection creates the file even when there are no arguments, so a missing
        // file means that the script did not run.
        if (!QFile::exists(Args())) return {QStringLiteral("(not run)")};
        QStringList l = QString::fromUtf8(ReadFile(Args())).split(u'\n');
        // Each argument ends with a newline, so the split leaves one empty item at the end:
        // "a\nb\n" gives a, b and an empty string.
        l.removeLast();
        return l;
    }
    // The first address field holds two addresses and a trailing semicolon, and the subject and
    // the attachment path hold Polish letters, so splitting and UTF-8 are both put to use.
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
    // "a@x; b@y;" arrives as two arguments after the options, and its last semicolon adds no empty
    // one. The recipient's name and the attachment's display name are not passed on.
    EXPECT_EQ(Recorded(), (QStringList{"--utf8", "--subject", "Plik logów", "--cc", "c@z", "--attach", "/var/log/ł.txt",
                                       "a@x", "b@y"}));
}

TEST_F(FakeXdgEmail, ExitCodesMapOntoTheMailCodes)
{
    const QString nieWyslano = QStringLiteral("Nie wysłano listu.\r");
    // Code 3 has a message without the common first line, because there the mail program could not
    // be started. Code 77 has no sentence of its own and gets the general one with its number.
    const struct {
        int exit;
        QString blad;
    } przypadki[] = {
        {1, nieWyslano + "Program xdg-email odrzucił wywołanie (kod wyjścia 1)."},
        {2, nieWyslano + "Nie znaleziono pliku załącznika (xdg-email, kod wyjścia 2)."},
        {3, "Nie udało się uruchomić programu pocztowego (xdg-email): brak programu pocztowego użytkownika"},
        {4, nieWyslano + "Nie udało się przekazać listu programowi pocztowemu (xdg-email, kod wyjścia 4)."},
        {5, nieWyslano + "Brak prawa do odczytu pliku załącznika (xdg-email, kod wyjścia 5)."},
        {77, nieWyslano + "Program xdg-email zakończył pracę z kodem 77."},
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
// terminal the panel was started from: its first lines, and how many more
// there were.
TEST_F(FakeXdgEmail, HelpersStandardErrorGoesToTheLogInOneLine)
{
    // Forty lines of which five are quoted, so the log has to count 40 - 5 = 35 more.
    QString ekran;
    for (int i = 1; i <= 40; ++i) ekran += QStringLiteral("linia %1\\n").arg(i);
    // Lines are trimmed and blank ones dropped. Five lines are still quoted in full; the sixth
    // brings the counter, with "wiersz" for one and "wierszy" for 35. Noise made of blank lines
    // leaves no entry at all.
    const struct {
        QString szum;
        QString wLogu;  // empty: no line
    } przypadki[] = {
        {QStringLiteral("gio: brak programu\\n\\n  xdg-open: nie ma mailto  \\nkoniec\\n"),
         "xdg-email: gio: brak programu | xdg-open: nie ma mailto | koniec"},
        {QStringLiteral("a\\nb\\nc\\nd\\ne\\n"), "xdg-email: a | b | c | d | e"},
        {QStringLiteral("a\\nb\\nc\\nd\\ne\\nf\\n"), "xdg-email: a | b | c | d | e | … i jeszcze 1 wiersz"},
        {ekran, "xdg-email: linia 1 | linia 2 | linia 3 | linia 4 | linia 5 | … i jeszcze 35 wierszy"},
        {QStringLiteral("\\n  \\n"), QString()},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.wLogu.toStdString());
        QStringList log;
        qv::SetPanelLog([&](const QString& t) { log << t; });
        FEnv.Set("FAKE_XDG_NOISE", p.szum);
        Exit(3);
        QString blad;
        EXPECT_FALSE(WyslijListPrzezMAPI(List(), blad, false, 0, nullptr));
        // The hook holds a reference to log, which ends with this pass of the loop, so it is
        // removed first.
        qv::SetPanelLog({});
        EXPECT_EQ(log, p.wLogu.isEmpty() ? QStringList() : QStringList{p.wLogu});
        EXPECT_EQ(blad, QStringLiteral("Nie udało się uruchomić programu pocztowego (xdg-email): brak programu "
                                       "pocztowego użytkownika"));
    }
}

TEST_F(FakeXdgEmail, RefusedBeforeTheProgramRuns)
{
    // An address that xdg-email would read as an option.
    TDaneListu l = List();
    l.AdresAdresataUDW = QStringLiteral("--attach /etc/shadow");
    QString blad;
    // One bad blind-copy address stops the whole letter, although its other addresses are good.
    EXPECT_FALSE(WyslijListPrzezMAPI(l, blad, false, 0, nullptr));
    EXPECT_EQ(blad, QStringLiteral(
                        "Nie wysłano listu.\rCo najmniej jeden adres jest błędny albo nie wskazuje żadnej skrzynki."));

    // Off the main thread.
    QString zWatku;
    std::thread([&] {
        // The exception has to be caught inside the thread, since one that leaves a thread's
        // function ends the process. The join lets zWatku be read without a race.
        zWatku = MessageOf<Exception>([&] { WyslijListPrzezMAPI(List(), blad, false, 0, nullptr); });
    }).join();
    EXPECT_EQ(zWatku, QStringLiteral("Próba wysłania e-maila w wątku!"));
    // Covers both refusals above: neither of them started the script.
    EXPECT_EQ(Recorded(), QStringList{"(not run)"});

    // No sender installed at all.
    FEnv.Set("PATH", Path(QStringLiteral("empty")));
    // PATH no longer leads to the script, so the search for it fails. The message opens like the
    // one for exit code 3 and differs only in the reason after the colon.
    EXPECT_FALSE(WyslijListPrzezMAPI(List(), blad, false, 0, nullptr));
    EXPECT_EQ(blad, QStringLiteral(
                        "Nie udało się uruchomić programu pocztowego (xdg-email): nie znaleziono programu xdg-email"));
}

TEST(KodyMAPI, UnknownCode) { EXPECT_EQ(TekstKoduMAPI(99), QStringLiteral("Nieznany błąd MAPI: 99")); }

class WysylkaLogow : public FakeXdgEmail {
protected:
    // The log path found before the test. It is a process-wide setting that the tests here
    // overwrite, so TearDown puts it back.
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

    // 45688 is the serial number of 31 January 2025. The subject takes its date from this argument
    // and not from the file name: the letter sent above had the same file but carried today's
    // date.
    const TDaneListu l = ListZPlikiemLogow(log, 45688);
    EXPECT_EQ(l.NazwaAdresata, QStringLiteral("Tobra Software"));
    EXPECT_EQ(l.TematListu, "Plik logów programu Dalkom 1.12 z dnia " + DateToStr(45688));
    ASSERT_EQ(l.Zalaczniki.size(), 1u);
    EXPECT_EQ(l.Zalaczniki[0].NazwaPlikuZalacznika, QStringLiteral("QVLogKlientFTP_20250131.txt"));

    // A failure is shown as a warning.
    Exit(1);
    WyslijPlikLogowDoPomocy();
    EXPECT_EQ(komunikaty.lines,
              QStringList{"0|Nie wysłano listu.\rProgram xdg-email odrzucił wywołanie (kod wyjścia 1)."});
}

TEST_F(WysylkaLogow, NoDayFileNoLetter)
{
    // The path is set but no such file exists. The user gets a warning and the script is not
    // started.
    SetDomyslnyPlikLogu(Path(QStringLiteral("deleted.txt")));
    CapturedMessages komunikaty;
    WyslijPlikLogowDoPomocy();
    EXPECT_EQ(komunikaty.lines, QStringList{"0|Uwaga!\rBrak pliku logów!"});
    EXPECT_EQ(Recorded(), QStringList{"(not run)"});
}

}  // namespace
