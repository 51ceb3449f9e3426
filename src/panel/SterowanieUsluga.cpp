/*
 * Carries out the service commands by joining three helpers: the service manager for queries,
 * start, stop and enabling, the administrator steps for writing and removing the unit, and the
 * window for dialogs. Each command first connects through DajMenageraUslug, then lets a Polaczenie
 * object end the connection, asks StanUslugi whether the unit exists, and acts on the answer. The
 * commands share the global TrybPracy, which changes only after a step has succeeded. Starting
 * also handles the single-instance lock, which is given up before an installation and claimed
 * again if the service does not start.
 */
#include "SterowanieUsluga.h"

#include "ProgramPomocniczy.h"
#include "QVFunIO.h"
#include "StaleDalkom.h"

#include <unistd.h>

namespace qv {

namespace {

// Dialog texts begin with this heading; log lines are written without it.
const QString Uwaga = QStringLiteral("UWAGA!\r");
const QString NieMoznaOtworzycMenedzera = QStringLiteral("Nie można otworzyć Menedżera Usług: ");
const QString BladInstalacji = QStringLiteral("Błąd instalacji usługi: ");
const QString BladStartu = QStringLiteral("Błąd startu usługi: ");
const QString BladStopu = QStringLiteral("Błąd stopu usługi: ");
const QString BladUsuniecia = QStringLiteral("Błąd usunięcia usługi: ");

const QString TekstZablokowana = QStringLiteral(
    "UWAGA!\rNie można uruchomić usługi, ponieważ jest ona zablokowana.\rJeśli masz otwarte systemowe okno podglądu "
    "usług, zamknij je\ri spróbuj jeszcze raz. Jeśli to nie pomoże - zrestartuj komputer.");

const QString TekstUsuwanaPoStarcie = QStringLiteral(
    "Usługa zainstalowana przed chwilą nie uruchomiła się, więc zostanie teraz usunięta.\r");
const QString TekstUsuwanaPoInstalacji = QStringLiteral(
    "Usługa została zainstalowana tylko w części, więc zostanie teraz usunięta.\r");
const QString TekstPonowneUprawnienia = QStringLiteral(
    "Usunięcie wymaga znowu uprawnień administratora: system może jeszcze raz zapytać o hasło.");

QString TekstNieudaneLogowanie(const QString& p_Blad)
{
    return Uwaga + p_Blad + QStringLiteral("\r\r") +
           QStringLiteral("Sprawdź, czy podałeś prawidłową nazwę konta i hasło.\r") +
           QStringLiteral("jeśli tak, to sprawdź, czy podane konto ma prawo\r") +
           QStringLiteral("logowania w trybie usługi\r") +
           QStringLiteral("(Panel Sterowania\\Narzędzia administracyjne\\") + u'\r' +
           QStringLiteral("Zasady zabezpieczeń lokalnych\\Zasady lokalne\\") + u'\r' +
           QStringLiteral("Przypisywanie praw użytkownika\\logowanie w trybie usługi)");
}

// The manager's connection is closed when the command ends, however it ends.
class Polaczenie {
public:
    explicit Polaczenie(IServiceManager& m) : FMenedzer(m) {}
    ~Polaczenie() { FMenedzer.Disconnect(); }

private:
    IServiceManager& FMenedzer;
};

}  // namespace

QString NazwaJednostki() { return NazwaUslugi + QStringLiteral(".service"); }

QString KontoJednostki(const QString& p_KontoZOkna)
{
    const QString konto = p_KontoZOkna.trimmed();
    if (konto.compare(QLatin1String("LocalSystem"), Qt::CaseInsensitive) == 0) return QString();
    if (konto.compare(QLatin1String("NT AUTHORITY\\LocalService"), Qt::CaseInsensitive) == 0 ||
        konto.compare(QLatin1String("NT AUTHORITY\\NetworkService"), Qt::CaseInsensitive) == 0)
        return DomyslneKontoUslugi;
    // Only a local prefix is cut: with NazwaKomputera "PC1", both ".\jan" and "pc1\jan" give
    // "jan", while "FIRMA\jan" is returned whole. The built-in names were matched above because
    // they contain a backslash too.
    const int ukosnik = konto.indexOf(u'\\');
    if (ukosnik >= 0) {
        // This computer's accounts are its local users; another domain's
        // name stays as typed and the installation refuses it.
        const QString domena = konto.left(ukosnik);
        if (domena == QLatin1String(".") || domena.compare(NazwaKomputera, Qt::CaseInsensitive) == 0)
            return konto.mid(ukosnik + 1);
    }
    return konto;
}

// Turns a failed run into one short reason without the operation's heading, because the callers
// put BladInstalacji or BladUsuniecia in front. A last line "Błąd instalacji usługi: brak miejsca"
// therefore comes back as "brak miejsca"; otherwise the heading would show twice. With no text on
// standard error the exit code is the reason.
QString OpisWynikuPkexec(int p_Kod, const QString& p_Stderr)
{
    // Blank lines are passed over, so output ending in spaces or empty lines still yields its last
    // line with text.
    QString ostatnia;
    for (const QString& linia : p_Stderr.split(u'\n', Qt::SkipEmptyParts))
        if (!linia.trimmed().isEmpty()) ostatnia = linia.trimmed();
    if (p_Kod == PkexecOdmowa)
        return QStringLiteral("odmówiono uprawnień administratora albo przerwano pytanie o hasło");
    if (p_Kod == PkexecBrakAutoryzacji)
        return QStringLiteral("nie można uzyskać uprawnień administratora (pkexec)") +
               (ostatnia.isEmpty() ? QString() : QStringLiteral(": ") + ostatnia);
    // The program's own line already names the step.
    for (const QString& przedrostek : {BladInstalacji, BladUsuniecia})
        if (ostatnia.startsWith(przedrostek)) return ostatnia.mid(przedrostek.size());
    if (!ostatnia.isEmpty()) return ostatnia;
    return QStringLiteral("program zakończył się kodem %1").arg(p_Kod);
}

TKrokiPkexec::TKrokiPkexec(const QString& p_Program)
    : FProgram(p_Program.isEmpty() ? DajSciezkeModulu() : p_Program), FJestRoot(::geteuid() == 0)
{
}

QStringList TKrokiPkexec::Polecenie(const QStringList& p_Przelaczniki) const
{
    QStringList polecenie;
    // The order matters: pkexec takes the first argument after it as the program to run and hands
    // on the rest, for example "pkexec /opt/dalkom -UNINSTALL". As root the list starts with the
    // program itself.
    if (!FJestRoot) polecenie << FPkexec;
    polecenie << FProgram << p_Przelaczniki;
    return polecenie;
}

bool TKrokiPkexec::Zainstaluj(const QString& p_Konto, QString& p_Blad)
{
    QStringList przelaczniki{QStringLiteral("-INSTALL")};
    // The account is joined to its switch as one list element, such as "-(KontoUslugi)dalkom", so
    // a name with a space is still a single argument.
    if (!p_Konto.isEmpty()) przelaczniki << QStringLiteral("-(KontoUslugi)") + p_Konto;
    return Uruchom(przelaczniki, p_Blad);
}

bool TKrokiPkexec::Odinstaluj(QString& p_Blad) { return Uruchom({QStringLiteral("-UNINSTALL")}, p_Blad); }

bool TKrokiPkexec::Uruchom(const QStringList& p_Przelaczniki, QString& p_Blad)
{
    QStringList polecenie = Polecenie(p_Przelaczniki);
    // Polecenie puts at least the program in the list, so there is a first element to take; what
    // remains are the arguments.
    const QString program = polecenie.takeFirst();
    // The password prompt is polkit's own window: the wait may be long, and
    // the panel keeps repainting meanwhile.
    const TWynikProgramu w = UruchomProgramPomocniczy(program, polecenie);
    // Three failures are told apart: the program did not start, it ended with a non-zero code, or
    // it was broken off. The exit code is looked at only when Zakonczony is set.
    if (!w.Uruchomiony) {
        p_Blad = QStringLiteral("nie można uruchomić %1: %2").arg(program, w.BladUruchomienia);
        return false;
    }
    if (w.Zakonczony && w.Kod == 0) return true;
    p_Blad = w.Zakonczony ? OpisWynikuPkexec(w.Kod, QString::fromLocal8Bit(w.Stderr))
                          : QStringLiteral("%1 przerwany sygnałem").arg(program);
    return false;
}

// The manager, the steps and the window are held by reference and must outlive this object. An
// empty log function is replaced here, so FLog is called without a test; FZatrzymajSilnik may stay
// empty and is tested before its call.
TSterowanieUsluga::TSterowanieUsluga(IServiceManager& p_Menedzer, IKrokiAdministratora& p_Kroki, IOknoUslugi& p_Okno,
                                     TLog p_Log, std::function<void()> p_ZatrzymajSilnik)
    : FMenedzer(p_Menedzer), FKroki(p_Kroki), FOkno(p_Okno),
      FLog(p_Log ? std::move(p_Log) : TLog([](const QString& t) { DodajWpisDoLogu(t); })),
      FZatrzymajSilnik(std::move(p_ZatrzymajSilnik))
{
}

void TSterowanieUsluga::Ostrzezenie(const QString& p_Tekst)
{
    FLog(p_Tekst);
    FOkno.Komunikat(Uwaga + p_Tekst, mtWarning);
}

bool TSterowanieUsluga::DajMenageraUslug()
{
    QString blad;
    // The connection is tried only when a manager is present. Either way blad ends up in the
    // warning, and on false the caller returns before it creates a Polaczenie.
    if (!FMenedzer.Present())
        blad = QStringLiteral("na tym komputerze nie działa systemd");
    else if (FMenedzer.Connect(blad))
        return true;
    Ostrzezenie(NieMoznaOtworzycMenedzera + blad);
    return false;
}

TSterowanieUsluga::Stan TSterowanieUsluga::StanUslugi(QString& p_Blad)
{
    QString stan;
    if (!FMenedzer.LoadState(NazwaJednostki(), stan, p_Blad)) return Stan::Blad;
    // Any answer other than "not-found" counts as installed, so a masked unit is not installed
    // again but reaches StartUnit, which has its own outcome for it.
    return stan == QLatin1String("not-found") ? Stan::Brak : Stan::Jest;
}

void TSterowanieUsluga::UsunZainstalowana(bool p_PoStarcie)
{
    // The removal asks for root again (a second password prompt): the user
    // is told why before it comes.
    FOkno.Komunikat((p_PoStarcie ? TekstUsuwanaPoStarcie : TekstUsuwanaPoInstalacji) + TekstPonowneUprawnienia,
                    mtInformation);
    QString blad;
    // Not enabled when enabling was what failed: only the file is left.
    FMenedzer.DisableUnit(NazwaJednostki(), blad);
    // The result of disabling was ignored, so the removal is tried in any case and only its
    // failure is reported.
    if (!FKroki.Odinstaluj(blad)) Ostrzezenie(BladUsuniecia + blad);
}

// Installs the unit if there is none, then starts it; an existing unit goes straight to the start.
// E steers the rest: while it is empty the start may proceed, and once it holds an error the lock
// check at the end applies. zainstalowana records that this very call wrote the unit, which alone
// permits removing it after a failure.
void TSterowanieUsluga::opcUruchomUslugeClick()
{
    if (!DajMenageraUslug()) return;
    // Created only after a successful connection, so every return below closes one that was really
    // opened.
    Polaczenie polaczenie(FMenedzer);
    QString E;
    QString blad;
    bool zainstalowana = false;
    bool czeka = false;
    // The cursor is switched on at most once, although a new installation followed by a start
    // calls this twice; one switch-off at the end is then enough.
    const auto czekaj = [&] {
        if (!czeka) FOkno.KursorOczekiwania(true);
        czeka = true;
    };
    const Stan stan = StanUslugi(blad);
    if (stan == Stan::Blad) {
        Ostrzezenie(NieMoznaOtworzycMenedzera + blad);
        return;
    }
    if (stan == Stan::Brak) {
        QString konto, haslo;
        if (!FOkno.PodajKontoUslugi(konto, haslo, NazwaProduktu)) return;
        // systemd runs a unit under its account without a password: the
        // password goes nowhere.
        haslo.fill(u'\0');
        haslo.clear();
        FOkno.OdswiezOkna();
        // The service process must be able to take the single-instance lock.
        CloseMutexHandle(UchwytMutexu);
        czekaj();
        if (!FKroki.Zainstaluj(KontoJednostki(konto), blad)) {
            E = BladInstalacji + blad;
        } else {
            // Set before enabling, so that a unit which was written but could not be enabled is
            // removed again below.
            zainstalowana = true;
            if (!FMenedzer.EnableUnit(NazwaJednostki(), blad)) E = BladInstalacji + blad;
        }
        if (!E.isEmpty()) {
            Ostrzezenie(E);
            // Installed but not enabled is half an installation.
            if (zainstalowana) UsunZainstalowana(false);
        }
    }
    if (E.isEmpty()) {
        czekaj();
        switch (FMenedzer.StartUnit(NazwaJednostki(), blad)) {
        case IServiceManager::StartOutcome::Started:
            // The local engine stops only once the service has started; after a failed start it is
            // left as it was.
            if (FZatrzymajSilnik) FZatrzymajSilnik();
            TrybPracy = tppUslugaDziala;
            FLog(QStringLiteral("Aktywowano usługę"));
            FOkno.Komunikat(QStringLiteral("Usługa została uruchomiona."), mtInformation);
            break;
        case IServiceManager::StartOutcome::Masked:
            // The short reason goes to the log while the dialog shows the longer advice. E must be
            // set even so, or the lock check below would be skipped.
            E = BladStartu + QStringLiteral("usługa zablokowana");
            FLog(E);
            FOkno.Komunikat(TekstZablokowana, mtWarning);
            break;
        case IServiceManager::StartOutcome::LogonFailed:
            E = BladStartu + QStringLiteral("nieudane logowanie");
            FLog(E);
            FOkno.Komunikat(TekstNieudaneLogowanie(E), mtWarning);
            // Only a unit this command installed: one that was there before
            // belongs to whoever installed it.
            if (zainstalowana) UsunZainstalowana(true);
            break;
        case IServiceManager::StartOutcome::Failed:
            E = BladStartu + blad;
            Ostrzezenie(E);
            if (zainstalowana) UsunZainstalowana(true);
            break;
        }
    }
    // A lock given away for the service is taken back when the service did
    // not come.
    if (TrybPracy == tppAplikacja && !E.isEmpty() && UchwytMutexu == BrakUchwytuMutexu &&
        CzyProgramJuzPracuje(NazwaProduktu, UchwytMutexu)) {
        if (czeka) FOkno.KursorOczekiwania(false);
        FOkno.Komunikat(QStringLiteral("Dalkom już pracuje"), mtInformation);
        FOkno.ZakonczAplikacje();
        return;
    }
    if (czeka) FOkno.KursorOczekiwania(false);
}

void TSterowanieUsluga::opcZatrzymajUslugeClick()
{
    if (!DajMenageraUslug()) return;
    Polaczenie polaczenie(FMenedzer);
    QString blad;
    if (StanUslugi(blad) != Stan::Jest) return;
    FOkno.KursorOczekiwania(true);
    if (FMenedzer.StopUnit(NazwaJednostki(), blad)) {
        FLog(QStringLiteral("Zatrzymano usługę"));
        // The mode changes only after StopUnit has succeeded, so a failed stop leaves it as it
        // was.
        TrybPracy = tppUslugaZatrzymana;
        FOkno.KursorOczekiwania(false);
        FOkno.Komunikat(QStringLiteral("Usługa została zatrzymana."), mtInformation);
        return;
    }
    // The cursor goes back to normal before the message on both paths, so no dialog waits for an
    // answer under a busy cursor.
    FOkno.KursorOczekiwania(false);
    Ostrzezenie(BladStopu + blad);
}

void TSterowanieUsluga::opcOdinstalujUslugClick()
{
    if (!DajMenageraUslug()) return;
    Polaczenie polaczenie(FMenedzer);
    QString blad;
    const Stan stan = StanUslugi(blad);
    if (stan == Stan::Blad) {
        Ostrzezenie(NieMoznaOtworzycMenedzera + blad);
        return;
    }
    if (stan == Stan::Brak) {
        FOkno.Komunikat(QStringLiteral("Usługa nie jest zainstalowana."), mtInformation);
        return;
    }
    // Not started at boot first; a refusal there leaves everything as it was.
    if (!FMenedzer.DisableUnit(NazwaJednostki(), blad) || !FKroki.Odinstaluj(blad)) {
        Ostrzezenie(BladUsuniecia + blad);
        return;
    }
    FLog(QStringLiteral("Usunięto usługę"));
    // Set only when both steps have succeeded; from then on the panel counts as a plain
    // application.
    TrybPracy = tppAplikacja;
    FOkno.Komunikat(QStringLiteral("Usługa została usunieta."), mtInformation);
}

}  // namespace qv
