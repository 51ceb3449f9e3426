// The control panel's service commands: install (under an account the user
// picks) and start, resume, stop and uninstall the program's service, with
// their messages, log lines and run-mode changes. Queries, start, stop and
// enabling go through the service manager (qv::IServiceManager, polkit
// asks the user where it must); writing and removing the unit file needs
// root and goes through the program's own INSTALL / UNINSTALL switches
// (IKrokiAdministratora). docs/service.md describes the privilege model.
#pragma once

#include "MenedzerUslug.h"
#include "UslugiUI.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace qv {

// What the commands need of the window: messages, the account dialog, the
// cursor, and the end of the application.
class IOknoUslugi {
public:
    virtual ~IOknoUslugi() = default;
    // Information or warning with an OK button ("\r" breaks lines).
    virtual void Komunikat(const QString& p_Tekst, TMsgDlgType p_Typ) = 0;
    // The account dialog; false when the user cancelled.
    virtual bool PodajKontoUslugi(QString& p_Konto, QString& p_Haslo, const QString& p_NazwaProduktu) = 0;
    virtual void OdswiezOkna() {}
    virtual void KursorOczekiwania(bool /*p_Czekaj*/) {}
    // Another instance took the single-instance lock meanwhile.
    virtual void ZakonczAplikacje() = 0;
};

// The steps that need root: the program itself with "-INSTALL" (and
// "-(KontoUslugi)name") or "-UNINSTALL", through pkexec unless the panel
// already runs as root. False with the reason (a refused or cancelled
// password prompt is one).
class IKrokiAdministratora {
public:
    virtual ~IKrokiAdministratora() = default;
    // p_Konto: the unit's account, empty for root.
    virtual bool Zainstaluj(const QString& p_Konto, QString& p_Blad) = 0;
    virtual bool Odinstaluj(QString& p_Blad) = 0;
};

// The real steps: the command line below run and waited for; its last line
// of standard error is the reason of a failure.
class TKrokiPkexec : public IKrokiAdministratora {
public:
    // p_Program: the program's full path; empty: this process's own file.
    explicit TKrokiPkexec(const QString& p_Program = QString());
    bool Zainstaluj(const QString& p_Konto, QString& p_Blad) override;
    bool Odinstaluj(QString& p_Blad) override;
    // The command for the switches: pkexec and the program, or the program
    // alone for root.
    QStringList Polecenie(const QStringList& p_Przelaczniki) const;
    void SetJestRoot(bool v) { FJestRoot = v; }
    // The pkexec program (tests put a stand-in in its place).
    void SetPkexec(const QString& p_Program) { FPkexec = p_Program; }

private:
    bool Uruchom(const QStringList& p_Przelaczniki, QString& p_Blad);
    QString FProgram;
    QString FPkexec = QStringLiteral("pkexec");
    bool FJestRoot;
};

// pkexec's own exit codes: the user refused or dismissed the prompt (126),
// or could not be asked (127).
inline constexpr int PkexecOdmowa = 126;
inline constexpr int PkexecBrakAutoryzacji = 127;
QString OpisWynikuPkexec(int p_Kod, const QString& p_Stderr);

// The dialog's choice as the unit's User=: the built-in accounts of the
// dialog map to root ("LocalSystem") and to the program's own service
// account (DomyslneKontoUslugi) for the other two; a typed account loses a
// "HOST\" or ".\" in front. Empty means root.
inline const QString DomyslneKontoUslugi = QStringLiteral("dalkom");
QString KontoJednostki(const QString& p_KontoZOkna);

class TSterowanieUsluga {
public:
    using TLog = std::function<void(const QString&)>;
    // p_Log: the daily log (DodajWpisDoLogu when empty); p_ZatrzymajSilnik
    // stops a transfer engine of this process once the service runs.
    TSterowanieUsluga(IServiceManager& p_Menedzer, IKrokiAdministratora& p_Kroki, IOknoUslugi& p_Okno, TLog p_Log = {},
                      std::function<void()> p_ZatrzymajSilnik = {});

    // "Uruchom jako usługę" / "Wznów pracę usługi".
    void opcUruchomUslugeClick();
    // "&Zatrzymaj usługę".
    void opcZatrzymajUslugeClick();
    // "Odinstaluj usługę".
    void opcOdinstalujUslugClick();

    // The manager connected, else the message; false then.
    bool DajMenageraUslug();

private:
    enum class Stan { Jest, Brak, Blad };
    Stan StanUslugi(QString& p_Blad);
    void Ostrzezenie(const QString& p_Tekst);
    // Removes a unit this command installed: not started at boot, file
    // removed. The user is told first why (a start or the installation
    // failed), since the removal asks for root again; a failure is
    // reported: the user must know it stayed.
    void UsunZainstalowana(bool p_PoStarcie);

    IServiceManager& FMenedzer;
    IKrokiAdministratora& FKroki;
    IOknoUslugi& FOkno;
    TLog FLog;
    std::function<void()> FZatrzymajSilnik;
};

// The unit of the program's service.
QString NazwaJednostki();

}  // namespace qv
