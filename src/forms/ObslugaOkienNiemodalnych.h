// The modeless-window registry: the windows that stay open beside the main
// window, those that show a frame class, and those a plug-in library opened,
// so that an application can list them in a window menu, activate one,
// re-enable them after a modal window and close them all.
//
// Windows are held weakly: a window freed while registered leaves the
// registry and its menu entry. Plug-in windows are known by a 64-bit handle
// (the address of a live window of this process); a handle that names no
// live window is never dereferenced, messages to it go nowhere. Main thread
// only.
#pragma once

#include "ObslugaInterfejsow.h"
#include "QVDelegates.h"
#include "TypyPolBazowe.h"

#include <QString>
#include <QUuid>
#include <memory>

class QWidget;
class TForm;
class TMenuItem;

// A window a plug-in library opened.
#define TOknoPluginu_POLA(P, O) \
    P(0, Handle, Int64)         \
    P(1, Plugin, String)        \
    P(2, KlasaOkna, String)     \
    P(3, NazwaOkna, String)     \
    P(4, TytulOkna, String)     \
    P(5, IdentOkna, String)

class TOknoPluginu : public TObiekt {
    QV_KLASA(TOknoPluginu, TObiekt)
public:
    QV_POLA(TOknoPluginu_POLA)
};

class TListaOknoPluginu : public TListaObiektow {
    QV_KLASA(TListaOknoPluginu, TListaObiektow)
public:
    // A new element at p_Gdzie (-1: at the end).
    TOknoPluginu* DodajOknoPluginu(TOknoPluginu* p_NowyElem = nullptr, int32_t p_Gdzie = -1);
    TOknoPluginu* GetOknaPluginow(int32_t p_NrElem) const { return static_cast<TOknoPluginu*>(GetObiekty(p_NrElem)); }
};

// {26AD02FF-99DB-475F-B0C3-EAB97E45ED69}: what a host of plug-in libraries
// offers; looked up through the class kernel, never present in this program.
inline constexpr QUuid IID_IHostPluginow{0x26AD02FF, 0x99DB, 0x475F, 0xB0, 0xC3, 0xEA, 0xB9, 0x7E, 0x45, 0xED, 0x69};

class IHostPluginow {
public:
    virtual ~IHostPluginow() = default;
    // Runs the plug-in procedure of that name ("<plug-in>.OnIdle").
    virtual void WykonajProcedure(const QString& p_Nazwa) = 0;
};

class TObslugaOkienNiemodalnych {
public:
    TObslugaOkienNiemodalnych() = delete;

    // Registering the same window twice is an assertion failure.
    static void RejestrujOkno(TForm* p_Okno, const QString& p_IdentOkna = QString());
    // Under the window's class (one window per class).
    static void RejestrujOknoWgKlasy(TForm* p_Okno, const QString& p_IdentOkna = QString());
    // The window that shows the frame class.
    static void RejestrujRamke(const QString& p_KlasaRamki, TForm* p_Okno, const QString& p_IdentOkna = QString());
    static void RejestrujOknoPluginu(int64_t p_Handle, const QString& p_Plugin, const QString& p_IdentOkna,
                                     const QString& p_TytulOkna, const QString& p_NazwaOkna,
                                     const QString& p_KlasaOkna);

    static void WyrejestrujOkno(TForm* p_Okno);
    static void WyrejestrujOknoWgKlasy(TForm* p_Okno);
    static void WyrejestrujRamke(const QString& p_KlasaRamki);
    // Unknown handles change nothing and call no handler.
    static void WyrejestrujOknoPluginu(int64_t p_Handle);
    // Heard when a plug-in window leaves the registry.
    static std::shared_ptr<IQVDelegate<TWyrejestrujOknoPluginuEvent>> WyrejestrujOknoPluginuEvent();

    static bool ZarejestrowanoOkno(TForm* p_Okno);
    static bool ZarejestrowanoOknoWgKlasy(const QString& p_KlasaOkna, TForm*& p_Okno);
    static bool ZarejestrowanoRamke(const QString& p_KlasaRamki, TForm*& p_Okno);
    static bool ZarejestrowanoOknoPluginuWgKlasy(const QString& p_KlasaOkna, QString& p_IdentOkna);

    // A minimised window comes back to normal, then to the front.
    static void AktywujOkno(TForm* p_Okno);
    // Checks the plug-in window's menu entry.
    static void AktywneOknoPluginu(int64_t p_Handle);
    // Checks the window's menu entry (a modeless window on each activation).
    static void ZaznaczOknoWMenu(TForm* p_Okno);
    // QVM_ENABLEFORM to the frames' windows, the list, the classes' windows
    // and the plug-in windows, in that order.
    static void OdblokujOknaNiemodalne();
    // Closes every registered window. A window that stays registered after
    // its close (it refused) ends the run there: it is left registered and
    // the answer is false.
    static bool ZamknijOkna();
    // For the application's idle event: each plug-in's "<Plugin>.OnIdle"
    // through the plug-in host, when there is one.
    static void ObsluzOnIdle();

    // The menu item under which windows are listed; none: no menu.
    static void SetPozycjaMenuOkien(TMenuItem* p_Pozycja);
    static TMenuItem* GetPozycjaMenuOkien();
    // The window whose entry was checked last (none after a plug-in's).
    static TForm* OstatnioZaznaczone();

    // The handle of a window, and the live window of a handle (nullptr when
    // no window of this process has it).
    static int64_t UchwytOkna(const QWidget* p_Okno);
    static QWidget* OknoUchwytu(int64_t p_Handle);

    // Forgets everything (the finalisation; tests).
    static void Zwolnij();
};
