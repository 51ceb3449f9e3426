#include "UslugiUIOkienne.h"

#include "GuardedConnect.h"
#include "InsertTipWnd.h"
#include "MainThread.h"
#include "QVDialogiPlikow.h"
#include "QVFunGUI.h"
#include "QVDymek.h"
#include "QVRichLabel.h"
#include "QVScreenEvents.h"
#include "StdCtrls.h"

#include <QApplication>
#include <QTimer>

namespace {

class TOknoBalonu : public TForm {
public:
    TOknoBalonu(TComponent* AOwner, const TPodpowiedz& p) : TForm(AOwner), FPodpowiedz(p) {}
    void Build() override
    {
        SetName(u"OknoBalonu"_qs);
        SetBorderStyle(bsNone);
        SetFormStyle(fsStayOnTop);
        SetColor(clInfoBk);
        TLabel* tekst = qv::Create<TLabel>(this, this);
        tekst->SetName(u"Tekst"_qs);
        tekst->setWordWrap(true);
        tekst->SetText(qv::WithLineFeeds(FPodpowiedz.Tekst));
        const int width = FPodpowiedz.MaksSzerokosc > 0 ? FPodpowiedz.MaksSzerokosc : 300;
        tekst->setFixedWidth(width);
        tekst->adjustSize();
        tekst->SetBounds(8, 8, width, tekst->height());
        SetBounds(0, 0, width + 16, tekst->height() + 16);
        if (FPodpowiedz.PozycjaPionowa == PP_SRODEK && FPodpowiedz.PozycjaPozioma == PP_SRODEK)
            SetPosition(poScreenCenter);
        else
            SetBounds(FPodpowiedz.PozycjaPozioma, FPodpowiedz.PozycjaPionowa, GetWidth(), GetHeight());
        OnClose = [](TObject*, TCloseAction& a) { a = caFree; };
        auto* timer = new QTimer(this);
        timer->setObjectName(u"Zamkniecie"_qs);
        timer->setSingleShot(true);
        timer->setInterval(std::max(1, FPodpowiedz.Sekundy) * 1000);
        qv::Connect(timer, &QTimer::timeout, this, [this] { Close(); });
        timer->start();
    }

protected:
    // A tool window that stays on top and leaves the activation where it
    // is: a balloon must not take the keys from the window being worked in.
    void CreateParams(TCreateParams& Params) override
    {
        Params.WindowFlags = (Params.WindowFlags & ~Qt::WindowType_Mask) | Qt::Tool | Qt::WindowStaysOnTopHint;
        Params.ShowWithoutActivating = true;
    }

private:
    TPodpowiedz FPodpowiedz;
};

// "Run this on the main thread" through Qt's event loop.
class TQtDispatcher final : public qv::IMainThreadDispatcher {
public:
    void Post(std::function<void()> call) override
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [call = std::move(call)] { qv::Guarded(QCoreApplication::instance(), [&] { call(); }); },
            Qt::QueuedConnection);
    }
};

TUslugiUIOkienne* g_uslugi = nullptr;
TQtDispatcher* g_dispatcher = nullptr;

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

int TUslugiUIOkienne::PokazDialog(const QString& tekst, TMsgDlgType typ)
{
    return QVMessageDlg(tekst, typ, {mbOK}, 0);
}

void TUslugiUIOkienne::PokazOknoKomunikatu(const QString& tekst, const QString& tytul, TMsgDlgType ikona)
{
    PokazOknoZTytulem(tekst, tytul, ikona);
}

void TUslugiUIOkienne::PokazBalon(const TPodpowiedz& podpowiedz)
{
    TOknoBalonu* balon = qv::Create<TOknoBalonu>(nullptr, podpowiedz);
    balon->Show();
}

void TUslugiUIOkienne::Sygnal(int, int) { QApplication::beep(); }

namespace qv {

bool InstallWindowServices()
{
    if (!CanCreateWindows()) return false;
    InitApplication();
    InstallLibraryCursors();
    // Links show the library's pointing finger.
    SetLinkCursor(LibraryCursor(crPalec));
    if (!g_dispatcher) g_dispatcher = new TQtDispatcher();
    SetMainThreadDispatcher(g_dispatcher);
    if (!g_uslugi) g_uslugi = new TUslugiUIOkienne();
    SetUserInterface(g_uslugi);
    // The framework's units that start with the windows.
    InicjujQVDymek();
    InicjujQVScreenEvents();
    RejestrujDialogiPlikow();
    return true;
}

void UninstallWindowServices()
{
    qv::RejestrujDialogOtwarcia({});
    qv::RejestrujDialogZapisu({});
    ZakonczQVScreenEvents();
    ZakonczQVDymek();
    SetUserInterface(nullptr);
    SetMainThreadDispatcher(nullptr);
    delete g_uslugi;
    g_uslugi = nullptr;
    delete g_dispatcher;
    g_dispatcher = nullptr;
    DoneApplication();
}

}  // namespace qv
