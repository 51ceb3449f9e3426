#include "UslugiUIOkienne.h"

#include "GuardedConnect.h"
#include "InsertTipWnd.h"
#include "MainThread.h"
#include "QVDialogiPlikow.h"
#include "QVDymek.h"
#include "QVFunGUI.h"
#include "QVFunGUIDaty.h"
#include "QVKontrolkaEdycjiEdit.h"
#include "QVMemo.h"
#include "QVPodpowiedzi.h"
#include "QVPolaWieloliniowe.h"
#include "QVRichLabel.h"
#include "QVScreenEvents.h"
#include "QVStdCtrls.h"
#include "StdCtrls.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <memory>

namespace {

// "Run this on the main thread" through Qt's event loop. The calls wait in
// a queue under a lock of ours and Qt's loop is only woken, by the method's
// name, to run them: nothing of ours travels through Qt's own queue, whose
// locks a thread checker cannot see.
class TQtDispatcher final : public QObject, public qv::IMainThreadDispatcher {
    Q_OBJECT
public:
    void Post(std::function<void()> call) override
    {
        FKolejka.Post([call = std::move(call)] { qv::Guarded(QCoreApplication::instance(), [&] { call(); }); });
        QMetaObject::invokeMethod(this, "Uruchom", Qt::QueuedConnection);
    }
    Q_INVOKABLE void Uruchom() { FKolejka.ProcessPending(); }

private:
    qv::QueueDispatcher FKolejka;
};

TUslugiUIOkienne* g_uslugi = nullptr;
TQtDispatcher* g_dispatcher = nullptr;
QTranslator* g_tlumaczQt = nullptr;
bool g_zainstalowane = false;

}  // namespace

QString TytulDialogu(TMsgDlgType typ)
{
    switch (typ) {
    case mtWarning: return u"Ostrzeżenie"_qs;
    case mtError: return u"Błąd"_qs;
    case mtInformation: return u"Informacja"_qs;
    case mtConfirmation: return u"Potwierdzenie"_qs;
    default: return Application()->GetTitle();
    }
}

int TUslugiUIOkienne::PokazDialog(const QString& tekst, TMsgDlgType typ) { return QVMessageDlg(tekst, typ, {mbOK}, 0); }

void TUslugiUIOkienne::PokazOknoKomunikatu(const QString& tekst, const QString& tytul, TMsgDlgType ikona)
{
    PokazOknoZTytulem(tekst, tytul, ikona);
}

void TUslugiUIOkienne::PokazBalon(const TPodpowiedz& p)
{
    PokazPodpowiedz(p.Tekst, p.MaksSzerokosc, p.Kod, p.PozycjaPozioma, p.PozycjaPionowa, p.Sekundy,
                    static_cast<int32_t>(p.Flagi), qv::LinkProcedure(p.ProceduraLinku));
}

void TUslugiUIOkienne::Sygnal(int, int) { QApplication::beep(); }

namespace qv {

bool InstallWindowServices()
{
    if (!CanCreateWindows()) return false;
    // Once is enough: a second call changes nothing, and one uninstall
    // undoes the lot.
    if (g_zainstalowane) return true;
    g_zainstalowane = true;
    InitApplication();
    InstallLibraryCursors();
    // Links show the library's pointing finger.
    SetLinkCursor(LibraryCursor(crPalec));
    if (!g_dispatcher) g_dispatcher = new TQtDispatcher();
    SetMainThreadDispatcher(g_dispatcher);
    if (!g_uslugi) g_uslugi = new TUslugiUIOkienne();
    SetUserInterface(g_uslugi);
    InstallQtTranslations();
    // The framework's units that start with the windows.
    InicjujQVDymek();
    InicjujQVScreenEvents();
    RejestrujDialogiPlikow();
    InicjujQVMemo();
    qv::InicjujAdapterMaskEdit();
    // Ctrl+D in a field opens the calendar.
    qv::UstawWyborDaty([](TControl*) -> std::optional<QString> {
        QString data;
        if (WybierzDate(data)) return data;
        return std::nullopt;
    });
    InicjujQVPodpowiedzi();
    return true;
}

void UninstallWindowServices()
{
    // Each step of the install undone, the last first.
    if (g_zainstalowane) {
        g_zainstalowane = false;
        ZakonczQVPodpowiedzi();
        qv::UstawWyborDaty(nullptr);
        SetMaskEditAdapterFactory(nullptr);
        ZakonczQVMemo();
        qv::RejestrujDialogOtwarcia({});
        qv::RejestrujDialogZapisu({});
        ZakonczQVScreenEvents();
        ZakonczQVDymek();
        UninstallQtTranslations();
        ResetLinkCursor();
    }
    SetUserInterface(nullptr);
    SetMainThreadDispatcher(nullptr);
    delete g_uslugi;
    g_uslugi = nullptr;
    delete g_dispatcher;
    g_dispatcher = nullptr;
    DoneApplication();
}

bool InstallQtTranslations()
{
    if (g_tlumaczQt) return true;
    auto tlumacz = std::make_unique<QTranslator>();
    // Qt's base catalogue: its standard dialogs, buttons and the edits'
    // context menus.
    if (!tlumacz->load(QLocale(QLocale::Polish, QLocale::Poland), u"qtbase"_qs, u"_"_qs,
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    if (!QCoreApplication::installTranslator(tlumacz.get())) return false;
    g_tlumaczQt = tlumacz.release();
    return true;
}

void UninstallQtTranslations()
{
    if (!g_tlumaczQt) return;
    QCoreApplication::removeTranslator(g_tlumaczQt);
    delete g_tlumaczQt;
    g_tlumaczQt = nullptr;
}

}  // namespace qv

#include "UslugiUIOkienne.moc"
