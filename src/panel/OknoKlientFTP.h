// The control panel's main window: the day's log, the service commands by
// run mode, the configuration, and the tray while minimised.
#pragma once

#include "QVForm.h"
#include "StanPanelu.h"
#include "SterowanieUsluga.h"

#include <QAbstractNativeEventFilter>
#include <QIcon>
#include <QRect>
#include <functional>
#include <memory>
#include <optional>

class TDymek;
class TMenuItem;
class TPanel;
class TQVMainMenu;
class TQVMemo;
class TQVNaglowek;
class TQVPageControl;
class TStatusBar;
class TTabSheet;
class TTimer;
class TTrayIcon;
class QApplication;
class QMenuBar;

namespace qv {

// The tray icon as the window uses it. Where no tray exists (a desktop
// without one, the offscreen platform) the window is not hidden on
// minimise: it could not be reached again.
class ITrayPanelu {
public:
    virtual ~ITrayPanelu() = default;
    virtual bool JestTray() = 0;
    virtual void Pokaz() = 0;
    virtual void Ukryj() = 0;
    virtual bool Widoczna() = 0;
    virtual void UstawPodpowiedz(const QString& p_Tekst) = 0;
    // A click or double click on the icon.
    std::function<void()> OnKlik;
};

// Clicks on the tray icon while a modal window is open: Qt drops them (the
// icon's window is blocked like any other), so that a window minimised
// into the tray with a message open could never come back. This filter of
// the X server's events sees the left button pressed on the icon's window
// and reports it; with no modal window Qt reports the click itself.
class TKlikIkonyPodOknemModalnym : public QAbstractNativeEventFilter {
public:
    // p_JestIkona: whether an X window is the tray icon's.
    TKlikIkonyPodOknemModalnym(std::function<bool(uint32_t)> p_JestIkona, std::function<void()> p_Klik);
    bool nativeEventFilter(const QByteArray& p_Typ, void* p_Wiadomosc, qintptr* p_Wynik) override;

private:
    std::function<bool(uint32_t)> FJestIkona;
    std::function<void()> FKlik;
};

// The window a press of the left button went to, from an event of the X
// server: the core event, or XInput 2's (Qt's xcb takes the pointer that
// way where the server offers it); nothing for any other event.
std::optional<uint32_t> OknoLewegoPrzycisku(const void* p_Zdarzenie);

// The tray icon of the window layer, with the program's icon.
std::unique_ptr<ITrayPanelu> UtworzTrayPanelu(TComponent* p_Wlasciciel);
// The program's own icon (windows and the tray).
QIcon IkonaProgramu();

}  // namespace qv

class TfrmKlientFTP : public TQVForm, private qv::IOknoUslugi {
    Q_OBJECT
public:
    explicit TfrmKlientFTP(TComponent* AOwner);
    ~TfrmKlientFTP() override;
    void Build() override;
    void BeforeDestruction() override;

    // ---- seams (tests): the tray and the steps run as root.
    void UstawTray(std::unique_ptr<qv::ITrayPanelu> p_Tray);
    void UstawKrokiAdministratora(std::unique_ptr<qv::IKrokiAdministratora> p_Kroki);
    // The configuration file; default: the program folder's.
    void UstawPlikKonfiguracji(const QString& p_Plik) { FPlikKonfiguracji = p_Plik; }

    TQVNaglowek* Naglowek = nullptr;
    TPanel* panMenu = nullptr;
    TPanel* panPodklad = nullptr;
    TQVPageControl* pcZakladki = nullptr;
    TTabSheet* tsRejZdarzen = nullptr;
    TQVMemo* memRejZdarzen = nullptr;
    // The status line: the hint of the menu item under the mouse (a closed
    // service item says there why it is closed).
    TStatusBar* sbStan = nullptr;
    TQVMainMenu* mnuGlowne = nullptr;
    QMenuBar* PasekMenu = nullptr;
    TDymek* Dymek = nullptr;
    TTimer* ZegarOdswiezania = nullptr;
    TMenuItem* opcTrybPracy = nullptr;
    TMenuItem* opcUruchomUsluge = nullptr;
    TMenuItem* opcZatrzymajUsluge = nullptr;
    TMenuItem* opcOperacje = nullptr;
    TMenuItem* opcOdinstalujUslug = nullptr;
    TMenuItem* opcKonfiguracja = nullptr;
    TMenuItem* opcPomoc = nullptr;
    TMenuItem* opcLogi = nullptr;
    TMenuItem* opcPomocZdalna = nullptr;
    TMenuItem* opcKoniecPracy = nullptr;

    qv::ITrayPanelu* Ikona() const { return FIkona.get(); }

    void UstawKoloryNaglowka();
    void OdswiezRejestrZdarzen();
    void EdytujKonfig();
    // As "&Tryb pracy" opens: its items by what the service manager says now.
    void opcTrybPracyClick();
    // As "&Operacje" opens: "Odinstaluj usługę" by the service manager.
    void opcOperacjeClick();
    void opcEdytujKonfigClick();
    void opcUruchomUslugeClick();
    void opcZatrzymajUslugeClick();
    void opcOdinstalujUslugClick();
    // The day's log to the support mailbox through the user's mail program.
    void opcLogiClick();
    void opcPomocZdalnaClick();
    void ZegarOdswiezaniaTimer();
    void ApplicationEventsMinimize();
    void IkonaClick();

    bool HandleEvent(QEvent* e) override;
    // During a wait (a transfer, the mail program, pkexec) the close stops
    // the transfer and comes when the wait is over.
    bool CloseQuery() override;

protected:
    void DoShow() override;
    void Activate() override;

private:
    // IOknoUslugi
    void Komunikat(const QString& p_Tekst, TMsgDlgType p_Typ) override;
    bool PodajKontoUslugi(QString& p_Konto, QString& p_Haslo, const QString& p_NazwaProduktu) override;
    void OdswiezOkna() override;
    void KursorOczekiwania(bool p_Czekaj) override;
    void ZakonczAplikacje() override;

    qv::TSterowanieUsluga& Sterowanie();
    void UstawDostepnoscKonfiguracji();
    // The log view: read-only, wrapped, moved through with the keys.
    void UstawRejestrZdarzen();
    void UtworzLinieStanu();

    std::unique_ptr<qv::ITrayPanelu> FIkona;
    std::unique_ptr<qv::IKrokiAdministratora> FKroki;
    std::unique_ptr<qv::TSterowanieUsluga> FSterowanie;
    qv::TOdswiezanieLogu FOdswiezanie;
    QString FPlikKonfiguracji;
    bool FKursor = false;
    // Where the window stood when it went into the tray.
    QRect FGranicePrzedTrayem;
};

namespace qv {

// The window is being destroyed: the tray's clicks are ignored from then on.
bool OknoGlowneNiszczone();

// The desktop application. Przygotuj, before anything is shown: without a
// display it says how to start the panel (standard error) and answers
// false; else the Qt application and the window services. Uruchom: the main
// window and the message loop; answers the exit code. The end frees both.
// The folder Qt keeps its runtime files in ($XDG_RUNTIME_DIR), for the
// life of the object. A panel started through sudo or pkexec has none (or
// its user's, which it may not use): Qt would then say so on the terminal
// and fall back to a folder of a name others can take first. When the one
// set is not ours, the user's own "/run/user/<uid>" is taken (a folder of
// ours, closed to others), else "dalkom-runtime-<uid>" in the temporary
// folder when it is such a folder or can be made one, else a new private
// folder there, removed at the end.
class TKatalogUruchomieniowy {
public:
    explicit TKatalogUruchomieniowy(const QString& p_RunUser = QStringLiteral("/run/user"),
                                    const QString& p_Tymczasowy = QString());
    ~TKatalogUruchomieniowy();
    TKatalogUruchomieniowy(const TKatalogUruchomieniowy&) = delete;
    TKatalogUruchomieniowy& operator=(const TKatalogUruchomieniowy&) = delete;
    // The folder in $XDG_RUNTIME_DIR now; empty when none could be had.
    QString Katalog() const { return FKatalog; }

private:
    QString FKatalog;
    bool FUtworzony = false;
    bool FZmieniony = false;
    QByteArray FPoprzedni;
    bool FBylPoprzedni = false;
};

// From its making on, a fatal error of the program shows a window captioned
// "Błąd" (a line on standard output without a display).
class TProgramPanelu {
public:
    TProgramPanelu(int& argc, char** argv);
    ~TProgramPanelu();
    TProgramPanelu(const TProgramPanelu&) = delete;
    TProgramPanelu& operator=(const TProgramPanelu&) = delete;
    bool Przygotuj();
    int Uruchom();

private:
    void PokazBladKrytycznyWOknie(const QString& tekst);

    int& FArgc;
    char** FArgv;
    // Before Qt's application is made, gone after it.
    TKatalogUruchomieniowy FKatalogUruchomieniowy;
    QApplication* FAplikacja = nullptr;
    bool FUslugi = false;
    bool FListy = false;
};
// Whether a display can be reached: an X or Wayland display named in the
// environment, or a Qt platform chosen explicitly.
bool JestEkran();
// What a start without a display prints: how to start the panel, naming
// the program as it lies (p_Program, its full path).
QString TekstBrakEkranu(const QString& p_Program);
// The letters of the framework's links ("mailto" in balloons) go through
// the panel's e-mail sender with their attachments, and the report link of
// a worker's balloon is addressed to the maker's support mailbox; the end
// puts the framework's defaults back. Przygotuj and the end of the program
// call these.
void PodlaczPocztePanelu();
void OdlaczPocztePanelu();

}  // namespace qv
