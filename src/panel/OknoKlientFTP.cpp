#include "OknoKlientFTP.h"

#include "ComCtrls.h"
#include "DefOknoEdycji.h"
#include "EdycjaKonfiguracji.h"
#include "EdycjaListyKonfig.h"
#include "ExtCtrls.h"
#include "Graphics.h"
#include "GuardedConnect.h"
#include "MainThread.h"
#include "Menus.h"
#include "OknaEdycjiListyKonfig.h"
#include "OknoEdycjiKonfigDalkom.h"
#include "OknoKontaIHasla.h"
#include "OknoPostepuPrzesylania.h"
#include "PomocZdalna.h"
#include "ProgramPomocniczy.h"
#include "PrzesylaczPliku.h"
#include "QVDymek.h"
#include "QVFunGUI.h"
#include "QVFunIO.h"
#include "QVFunIOLog.h"
#include "QVFunInternet.h"
#include "QVListaGridZachowanie.h"
#include "QVMemo.h"
#include "QVNaglowek.h"
#include "QVPageControl.h"
#include "QVPodpowiedzi.h"
#include "QVTrescDymku.h"
#include "QVUnicodeCtrls.h"
#include "StaleDalkom.h"
#include "StdCtrls.h"
#include "TypyKonfigDalkom.h"
#include "UslugiKlientaFTP.h"
#include "UslugiSimpleMAPI.h"
#include "UslugiUIOkienne.h"
#include "WysylkaLogow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace qv {

namespace {

bool g_niszczone = false;

// A menu's item under the mouse, open or closed, gives its hint; none
// when the mouse is elsewhere or the menu closes.
class TPodpowiedziMenu : public QObject {
public:
    TPodpowiedziMenu(QObject* p_Rodzic, std::function<void(const QString&)> p_Pokaz)
        : QObject(p_Rodzic), FPokaz(std::move(p_Pokaz))
    {
    }

protected:
    bool eventFilter(QObject* p_Obiekt, QEvent* e) override
    {
        auto* menu = qobject_cast<QMenu*>(p_Obiekt);
        if (!menu) return false;
        switch (e->type()) {
        case QEvent::MouseMove: {
            const QAction* a = menu->actionAt(static_cast<QMouseEvent*>(e)->position().toPoint());
            Pokaz(a ? a->statusTip() : QString());
            break;
        }
        case QEvent::Leave:
        case QEvent::Hide: Pokaz(QString()); break;
        default: break;
        }
        return false;
    }

private:
    void Pokaz(const QString& p_Tekst)
    {
        if (p_Tekst == FOstatni) return;
        FOstatni = p_Tekst;
        qv::Guarded(this, [&] { FPokaz(p_Tekst); });
    }
    std::function<void(const QString&)> FPokaz;
    QString FOstatni;
};

class TTrayWarstwy : public ITrayPanelu {
public:
    explicit TTrayWarstwy(TComponent* p_Wlasciciel) : FIkona(qv::Create<TTrayIcon>(p_Wlasciciel))
    {
        FIkona->SetName(u"Ikona"_qs);
        FIkona->SetIcon(IkonaProgramu());
        FIkona->OnClick = [this](TObject*) {
            if (OnKlik) OnKlik();
        };
        FIkona->OnDblClick = FIkona->OnClick;
        QCoreApplication::instance()->installNativeEventFilter(&FPodModalnym);
    }
    ~TTrayWarstwy() override { QCoreApplication::instance()->removeNativeEventFilter(&FPodModalnym); }
    bool JestTray() override { return QSystemTrayIcon::isSystemTrayAvailable(); }
    void Pokaz() override { FIkona->SetVisible(true); }
    void Ukryj() override { FIkona->SetVisible(false); }
    bool Widoczna() override { return FIkona->GetVisible(); }
    void UstawPodpowiedz(const QString& p_Tekst) override { FIkona->SetHint(p_Tekst); }

private:
    // The X window of Qt's tray icon (the XEmbed kind; a tray over D-Bus
    // reports its clicks without a window).
    static bool JestOknemIkony(uint32_t p_Okno)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qstrcmp(w->metaObject()->className(), "QSystemTrayIconSys") == 0 && w->internalWinId() == p_Okno)
                return true;
        return false;
    }

    TTrayIcon* FIkona;  // owned by the window
    TKlikIkonyPodOknemModalnym FPodModalnym{JestOknemIkony, [this] {
                                                if (OnKlik) OnKlik();
                                            }};
};

}  // namespace

TKlikIkonyPodOknemModalnym::TKlikIkonyPodOknemModalnym(std::function<bool(uint32_t)> p_JestIkona,
                                                       std::function<void()> p_Klik)
    : FJestIkona(std::move(p_JestIkona)), FKlik(std::move(p_Klik))
{
}

std::optional<uint32_t> OknoLewegoPrzycisku(const void* p_Zdarzenie)
{
    const auto* zdarzenie = static_cast<const xcb_generic_event_t*>(p_Zdarzenie);
    const uint8_t typ = zdarzenie->response_type & 0x7f;
    if (typ == XCB_BUTTON_PRESS) {
        const auto* przycisk = static_cast<const xcb_button_press_event_t*>(p_Zdarzenie);
        if (przycisk->detail == XCB_BUTTON_INDEX_1) return przycisk->event;
        return std::nullopt;
    }
    // XInput 2, through which Qt takes the pointer where the server has it:
    // a device event whose type is ButtonPress (4), the button at byte 16,
    // the window at byte 24.
    if (typ == XCB_GE_GENERIC) {
        const auto* bajty = static_cast<const uint8_t*>(p_Zdarzenie);
        uint16_t rodzaj;
        uint32_t przycisk, okno;
        std::memcpy(&rodzaj, bajty + 8, sizeof rodzaj);
        std::memcpy(&przycisk, bajty + 16, sizeof przycisk);
        std::memcpy(&okno, bajty + 24, sizeof okno);
        if (rodzaj == 4 && przycisk == 1) return okno;
    }
    return std::nullopt;
}

bool TKlikIkonyPodOknemModalnym::nativeEventFilter(const QByteArray& p_Typ, void* p_Wiadomosc, qintptr*)
{
    if (p_Typ != "xcb_generic_event_t" || !QApplication::activeModalWidget()) return false;
    const std::optional<uint32_t> okno = OknoLewegoPrzycisku(p_Wiadomosc);
    if (!okno || !FJestIkona(*okno)) return false;
    // After the event: the click restores windows, which is no work for
    // the middle of the X server's event.
    if (FKlik) QTimer::singleShot(0, QCoreApplication::instance(), FKlik);
    return false;
}

QIcon IkonaProgramu()
{
    // The maker's mark in white on the header's navy-to-blue, in the sizes
    // trays and window lists ask for.
    QIcon ikona;
    const QImage znak = LogoFirmy(true);
    for (const int rozmiar : {16, 22, 24, 32, 48, 64}) {
        QImage obraz(rozmiar, rozmiar, QImage::Format_ARGB32_Premultiplied);
        obraz.fill(Qt::transparent);
        QPainter p(&obraz);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QLinearGradient tlo(0, 0, rozmiar, rozmiar);
        tlo.setColorAt(0, QColor(0, 0, 128));
        tlo.setColorAt(1, QColor(16, 132, 208));
        p.setPen(Qt::NoPen);
        p.setBrush(tlo);
        p.drawRoundedRect(QRectF(0, 0, rozmiar, rozmiar), rozmiar / 6.0, rozmiar / 6.0);
        const int margines = std::max(1, rozmiar / 10);
        p.drawImage(QRect(margines, margines, rozmiar - 2 * margines, rozmiar - 2 * margines), znak);
        p.end();
        ikona.addPixmap(QPixmap::fromImage(obraz));
    }
    return ikona;
}

std::unique_ptr<ITrayPanelu> UtworzTrayPanelu(TComponent* p_Wlasciciel)
{
    return std::make_unique<TTrayWarstwy>(p_Wlasciciel);
}

bool OknoGlowneNiszczone() { return g_niszczone; }

}  // namespace qv

TfrmKlientFTP::TfrmKlientFTP(TComponent* AOwner) : TQVForm(AOwner) {}

TfrmKlientFTP::~TfrmKlientFTP() = default;

void TfrmKlientFTP::Build()
{
    TQVForm::Build();
    qv::g_niszczone = false;
    SetName(u"frmKlientFTP"_qs);
    SetCaption(u"Dalkom FTP"_qs);
    SetKeyPreview(true);
    SetClientWidth(760);
    SetClientHeight(520);
    SetPosition(poScreenCenter);

    // The menu bar first, so that it stands above the header.
    mnuGlowne = qv::Create<TQVMainMenu>(this);
    mnuGlowne->SetName(u"mnuGlowne"_qs);
    auto pozycja = [this](TMenuItem* rodzic, TMenuItem*& p, const QString& nazwa, const QString& etykieta,
                          std::function<void()> akcja) {
        p = qv::Create<TMenuItem>(this);
        p->SetName(nazwa);
        p->SetCaption(etykieta);
        if (akcja) p->OnClick = [akcja](TObject*) { akcja(); };
        rodzic->Add(p);
    };
    TMenuItem* korzen = mnuGlowne->Items();
    pozycja(korzen, opcTrybPracy, u"opcTrybPracy"_qs, u"&Tryb pracy"_qs, {});
    pozycja(opcTrybPracy, opcUruchomUsluge, u"opcUruchomUsluge"_qs, u"Uruchom jako &usługę"_qs,
            [this] { opcUruchomUslugeClick(); });
    pozycja(opcTrybPracy, opcZatrzymajUsluge, u"opcZatrzymajUsluge"_qs, u"&Zatrzymaj usługę"_qs,
            [this] { opcZatrzymajUslugeClick(); });
    pozycja(korzen, opcOperacje, u"opcOperacje"_qs, u"&Operacje"_qs, {});
    pozycja(opcOperacje, opcOdinstalujUslug, u"opcOdinstalujUslug"_qs, u"Odinstaluj usługę"_qs,
            [this] { opcOdinstalujUslugClick(); });
    pozycja(opcOperacje, opcKonfiguracja, u"opcKonfiguracja"_qs, u"&Konfiguracja"_qs,
            [this] { opcEdytujKonfigClick(); });
    pozycja(korzen, opcPomoc, u"opcPomoc"_qs, u"Po&moc"_qs, {});
    pozycja(opcPomoc, opcLogi, u"opcLogi"_qs, u"Wyślij pliki logów do Tobra Software"_qs, [this] { opcLogiClick(); });
    pozycja(opcPomoc, opcPomocZdalna, u"opcPomocZdalna"_qs, u"Pomoc zdalna"_qs, [this] { opcPomocZdalnaClick(); });
    pozycja(korzen, opcKoniecPracy, u"opcKoniecPracy"_qs, u"Ko&niec pracy"_qs, [this] { Close(); });
    // The service items show the manager's state of the moment they open.
    qv::Connect(opcTrybPracy->SubMenu(), &QMenu::aboutToShow, this, [this] { opcTrybPracyClick(); });
    qv::Connect(opcOperacje->SubMenu(), &QMenu::aboutToShow, this, [this] { opcOperacjeClick(); });
    opcTrybPracy->SubMenu()->setToolTipsVisible(true);
    opcOperacje->SubMenu()->setToolTipsVisible(true);

    panMenu = qv::Create<TPanel>(this, this);
    panMenu->SetName(u"panMenu"_qs);
    panMenu->setFrameShape(QFrame::NoFrame);
    PasekMenu = mnuGlowne->CreateMenuBar(panMenu);
    auto* uklad = new QVBoxLayout(panMenu);
    uklad->setContentsMargins(0, 0, 0, 0);
    uklad->addWidget(PasekMenu);
    panMenu->SetHeight(PasekMenu->sizeHint().height());
    panMenu->SetAlign(alTop);

    Naglowek = qv::Create<TQVNaglowek>(this, this);
    Naglowek->SetName(u"Naglowek"_qs);
    Naglowek->SetOpcje(LogoFirmy | DaneFirmy);
    Naglowek->SetBezPluginow(true);
    // Below the menu bar: aligned controls keep the order of their tops.
    Naglowek->SetBounds(0, panMenu->GetTop() + panMenu->GetHeight(), GetClientWidth(), 38);
    Naglowek->SetAlign(alTop);

    UtworzLinieStanu();

    panPodklad = qv::Create<TPanel>(this, this);
    panPodklad->SetName(u"panPodklad"_qs);
    panPodklad->setFrameShape(QFrame::NoFrame);
    panPodklad->SetAlign(alClient);
    pcZakladki = qv::Create<TQVPageControl>(this, panPodklad);
    pcZakladki->SetName(u"pcZakladki"_qs);
    pcZakladki->SetAlign(alClient);
    tsRejZdarzen = qv::Create<TTabSheet>(this, pcZakladki);
    tsRejZdarzen->SetName(u"tsRejZdarzen"_qs);
    tsRejZdarzen->SetText(u"&Rejestr zdarzeń"_qs);
    memRejZdarzen = qv::Create<TQVMemo>(this, tsRejZdarzen);
    memRejZdarzen->SetName(u"memRejZdarzen"_qs);
    UstawRejestrZdarzen();

    // The window's hints as balloons.
    Dymek = qv::Create<TDymek>(this);
    Dymek->SetName(u"Dymek"_qs);
    Dymek->SetPause(500);
    Dymek->SetShortPause(0);
    Dymek->SetHidePause(2500);

    ZegarOdswiezania = qv::Create<TTimer>(this);
    ZegarOdswiezania->SetName(u"ZegarOdswiezania"_qs);
    ZegarOdswiezania->SetEnabled(false);
    ZegarOdswiezania->SetInterval(5000);
    ZegarOdswiezania->OnTimer = [this](TObject*) { ZegarOdswiezaniaTimer(); };

    UstawTray(qv::UtworzTrayPanelu(this));
    FKroki = std::make_unique<qv::TKrokiPkexec>();

    // Caption and header: the product and its version.
    const QString tytul = NazwaProduktu + u' ' + WersjaProgramu;
    SetCaption(tytul);
    Naglowek->SetText(tytul);
    UstawDostepnoscKonfiguracji();
}

void TfrmKlientFTP::BeforeDestruction()
{
    qv::g_niszczone = true;
    TQVForm::BeforeDestruction();
}

void TfrmKlientFTP::UstawTray(std::unique_ptr<qv::ITrayPanelu> p_Tray)
{
    FIkona = std::move(p_Tray);
    FIkona->UstawPodpowiedz(NazwaProduktu);
    FIkona->OnKlik = [this] { IkonaClick(); };
}

void TfrmKlientFTP::UstawKrokiAdministratora(std::unique_ptr<qv::IKrokiAdministratora> p_Kroki)
{
    FKroki = std::move(p_Kroki);
    FSterowanie.reset();
}

qv::TSterowanieUsluga& TfrmKlientFTP::Sterowanie()
{
    if (!FSterowanie)
        FSterowanie = std::make_unique<qv::TSterowanieUsluga>(qv::ServiceManager(), *FKroki,
                                                              static_cast<qv::IOknoUslugi&>(*this), nullptr,
                                                              [] { TObslugaFTP::ZamknijKomZFTP(); });
    return *FSterowanie;
}

void TfrmKlientFTP::UstawDostepnoscKonfiguracji()
{
    // Until an editing window exists the entry says why it cannot be used.
    const bool jest = qv::JestEdytorKonfiguracji();
    opcKonfiguracja->SetEnabled(jest);
    const QString podpowiedz = jest ? QString() : qv::PodpowiedzBrakEdytora;
    opcKonfiguracja->SetHint(podpowiedz);
    opcKonfiguracja->Action()->setToolTip(podpowiedz);
}

void TfrmKlientFTP::UstawKoloryNaglowka()
{
    const qv::TKoloryNaglowka k = qv::KoloryNaglowka(TrybPracy);
    Naglowek->SetColor(k.Kolor);
    Naglowek->SetEndColor(k.KolorKoncowy);
}

void TfrmKlientFTP::DoShow()
{
    UstawKoloryNaglowka();
    ZegarOdswiezania->SetEnabled(true);
    // Shown with the log, also where no window manager activates it.
    OdswiezRejestrZdarzen();
    TQVForm::DoShow();
}

void TfrmKlientFTP::Activate()
{
    TQVForm::Activate();
    OdswiezRejestrZdarzen();
}

void TfrmKlientFTP::ZegarOdswiezaniaTimer()
{
    // Neither minimised nor hidden in the tray: nobody would see it.
    if (!isVisible() || isMinimized()) return;
    OdswiezRejestrZdarzen();
}

void TfrmKlientFTP::UstawRejestrZdarzen()
{
    memRejZdarzen->SetReadOnly(true);
    // Long lines wrap, as the memo's do by default: a line's message stays
    // in view however wide the window is.
    memRejZdarzen->SetWordWrap(true);
    memRejZdarzen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memRejZdarzen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Read-only, yet the caret moves with the keys as in any memo
    // (Ctrl+Home, Ctrl+End, the arrows, the pages).
    memRejZdarzen->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    memRejZdarzen->Font().SetName(u"Courier New"_qs);
    memRejZdarzen->Font().SetHeight(-11);
    memRejZdarzen->SetAlign(alClient);
}

void TfrmKlientFTP::UtworzLinieStanu()
{
    sbStan = qv::Create<TStatusBar>(this, this);
    sbStan->SetName(u"sbStan"_qs);
    sbStan->SetSimplePanel(true);
    // A menu's own hints leave closed items out: the item under the mouse
    // is looked at here, open or closed.
    auto* podpowiedzi = new qv::TPodpowiedziMenu(this,
                                                 [this](const QString& p_Tekst) { sbStan->SetSimpleText(p_Tekst); });
    for (TMenuItem* menu : {opcTrybPracy, opcOperacje, opcPomoc}) menu->SubMenu()->installEventFilter(podpowiedzi);
}

void TfrmKlientFTP::OdswiezRejestrZdarzen()
{
    const std::optional<QString> tekst = FOdswiezanie.Odswiez(GetDomyslnyPlikLogu());
    if (!tekst) return;
    memRejZdarzen->setPlainText(*tekst);
    memRejZdarzen->moveCursor(QTextCursor::End);
    memRejZdarzen->ensureCursorVisible();
}

bool TfrmKlientFTP::HandleEvent(QEvent* e)
{
    const bool wynik = TQVForm::HandleEvent(e);
    if (e->type() == QEvent::WindowStateChange && isMinimized() &&
        !(static_cast<QWindowStateChangeEvent*>(e)->oldState() & Qt::WindowMinimized))
        ApplicationEventsMinimize();
    return wynik;
}

void TfrmKlientFTP::ApplicationEventsMinimize()
{
    if (!FIkona->JestTray()) return;
    FGranicePrzedTrayem = normalGeometry();
    hide();
    FIkona->Pokaz();
}

void TfrmKlientFTP::IkonaClick()
{
    if (qv::OknoGlowneNiszczone()) return;
    FIkona->Ukryj();
    showNormal();
    // A window mapped anew is placed by the window manager from what it was
    // told at first: it comes back where it was, not where it began.
    if (FGranicePrzedTrayem.isValid()) setGeometry(FGranicePrzedTrayem);
    raise();
    // A modal window (a message, a dialog) went into the tray with the main
    // window: it comes back above it and takes the input, else nothing
    // could be clicked.
    QWidget* modalne = QApplication::activeModalWidget();
    if (modalne && modalne != this && modalne->isWindow()) {
        modalne->showNormal();
        modalne->raise();
        modalne->activateWindow();
    } else {
        activateWindow();
    }
}

bool TfrmKlientFTP::CloseQuery()
{
    // Closed while it waits for a transfer or a program: the transfer stops,
    // nothing it fetched is run, and the window closes once the wait is over.
    if (qv::OknoCzeka()) {
        QPointer<TfrmKlientFTP> okno(this);
        qv::ZamknijPoOczekiwaniu([okno] {
            if (okno) okno->Close();
        });
        return false;
    }
    return TQVForm::CloseQuery();
}

namespace {

// A closed item says why, as its hint.
void UstawPozycjeUslugi(TMenuItem* p_Pozycja, bool p_Dostepna, const QString& p_Powod)
{
    p_Pozycja->SetEnabled(p_Dostepna);
    p_Pozycja->SetHint(p_Powod);
    p_Pozycja->Action()->setToolTip(p_Powod);
}

}  // namespace

void TfrmKlientFTP::opcTrybPracyClick()
{
    const qv::TStanMenuTrybu s = qv::StanMenuTrybu(UstalTrybPracy(), qv::MozliwosciMenedzera(qv::ServiceManager()));
    opcUruchomUsluge->SetCaption(s.UruchomEtykieta);
    UstawPozycjeUslugi(opcUruchomUsluge, s.UruchomDostepne, s.UruchomPowod);
    UstawPozycjeUslugi(opcZatrzymajUsluge, s.ZatrzymajDostepne, s.ZatrzymajPowod);
}

void TfrmKlientFTP::opcOperacjeClick()
{
    // The mode does not matter: without a service the command says so.
    const qv::TStanMenuTrybu s = qv::StanMenuTrybu(tppNieustalony, qv::MozliwosciMenedzera(qv::ServiceManager()));
    UstawPozycjeUslugi(opcOdinstalujUslug, s.OdinstalujDostepne, s.OdinstalujPowod);
}

void TfrmKlientFTP::opcEdytujKonfigClick()
{
    if (qv::EdycjaKonfiguracjiDozwolona(UstalTrybPracy()))
        EdytujKonfig();
    else
        Komunikat(qv::TekstEdycjaTylkoPoWstrzymaniu, mtInformation);
}

void TfrmKlientFTP::EdytujKonfig()
{
    const QString plik = FPlikKonfiguracji.isEmpty()
                             ? QFileInfo(DajSciezkeModulu()).absolutePath() + u'/' + qv::NazwaPlikuKonfigDalkom
                             : FPlikKonfiguracji;
    qv::EdytujKonfig(
        plik, [](TOpcjeGlowneDalkom& opcje) { return opcje.EdytujDane(false); },
        [this](const QString& tekst, TMsgDlgType typ) { Komunikat(tekst, typ); });
}

void TfrmKlientFTP::opcLogiClick() { WyslijPlikLogowDoPomocy(this); }

void TfrmKlientFTP::opcPomocZdalnaClick() { UruchomPomocZdalna(); }

void TfrmKlientFTP::opcUruchomUslugeClick() { Sterowanie().opcUruchomUslugeClick(); }

void TfrmKlientFTP::opcZatrzymajUslugeClick() { Sterowanie().opcZatrzymajUslugeClick(); }

void TfrmKlientFTP::opcOdinstalujUslugClick() { Sterowanie().opcOdinstalujUslugClick(); }

void TfrmKlientFTP::Komunikat(const QString& p_Tekst, TMsgDlgType p_Typ) { QVMessageDlg(p_Tekst, p_Typ, {mbOK}, 0); }

bool TfrmKlientFTP::PodajKontoUslugi(QString& p_Konto, QString& p_Haslo, const QString& p_NazwaProduktu)
{
    return ::PodajKontoUslugi(p_Konto, p_Haslo, p_NazwaProduktu);
}

void TfrmKlientFTP::OdswiezOkna() { OdswiezWszystkieOkna(); }

void TfrmKlientFTP::KursorOczekiwania(bool p_Czekaj)
{
    if (p_Czekaj == FKursor) return;
    FKursor = p_Czekaj;
    if (p_Czekaj)
        Screen()->PushCursor(crHourGlass);
    else
        Screen()->PopCursor();
}

void TfrmKlientFTP::ZakonczAplikacje() { Application()->Terminate(); }

namespace qv {

QString TekstBrakEkranu(const QString& p_Program)
{
    // As a shell takes it: a path with blanks or quotes pasted as it is
    // would run something else.
    static const QRegularExpression zwykle(QStringLiteral("^[A-Za-z0-9_./+-]+$"));
    QString program = p_Program;
    if (!zwykle.match(program).hasMatch()) program = u'\'' + program.replace(u'\'', QStringLiteral("'\\''")) + u'\'';
    return QStringLiteral(
               "Dalkom: panel sterowania potrzebuje ekranu, a nie ma żadnego (zmienne DISPLAY i WAYLAND_DISPLAY są "
               "puste).\n"
               "Uruchom program w sesji graficznej, na przykład z terminala na pulpicie: %1\n"
               "albo przez ssh z przekazywaniem X11: ssh -X użytkownik@komputer %1\n"
               "Usługę instaluje i usuwa: sudo %1 -INSTALL | -UNINSTALL\n")
        .arg(program);
}

namespace {

// A folder of ours that no one else may enter: Qt's rule for its runtime
// folder, checked without following a link.
bool KatalogTylkoNasz(const QString& p_Katalog)
{
    struct stat st;
    return !p_Katalog.isEmpty() && ::lstat(QFile::encodeName(p_Katalog).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

}  // namespace

TKatalogUruchomieniowy::TKatalogUruchomieniowy(const QString& p_RunUser, const QString& p_Tymczasowy)
{
    FBylPoprzedni = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    FPoprzedni = qgetenv("XDG_RUNTIME_DIR");
    const QString obecny = QFile::decodeName(FPoprzedni);
    if (obecny.startsWith(u'/') && KatalogTylkoNasz(obecny)) {
        FKatalog = obecny;
        return;
    }
    const QString uid = QString::number(::geteuid());
    const QString uzytkownika = p_RunUser + u'/' + uid;
    const QString tymczasowy = p_Tymczasowy.isEmpty() ? QDir::tempPath() : p_Tymczasowy;
    // The account's own folder in the temporary one, kept for the next
    // start, when it is ours alone (another account may have made that name
    // first, or put a link there: then it is not taken).
    const QString staly = tymczasowy + QStringLiteral("/dalkom-runtime-") + uid;
    const QByteArray stalyNazwa = QFile::encodeName(staly);
    if (KatalogTylkoNasz(uzytkownika)) {
        FKatalog = uzytkownika;
    } else if ((::mkdir(stalyNazwa.constData(), 0700) == 0 || errno == EEXIST) && KatalogTylkoNasz(staly)) {
        FKatalog = staly;
    } else {
        // A new name (mkdtemp, mode 0700): nobody can have made it first.
        QByteArray wzor = QFile::encodeName(tymczasowy + QStringLiteral("/dalkom-runtime-XXXXXX"));
        if (!::mkdtemp(wzor.data())) return;
        FKatalog = QFile::decodeName(wzor);
        FUtworzony = true;
    }
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(FKatalog));
    FZmieniony = true;
}

TKatalogUruchomieniowy::~TKatalogUruchomieniowy()
{
    if (FUtworzony) QDir(FKatalog).removeRecursively();
    if (!FZmieniony) return;
    if (FBylPoprzedni)
        qputenv("XDG_RUNTIME_DIR", FPoprzedni);
    else
        qunsetenv("XDG_RUNTIME_DIR");
}

TProgramPanelu::TProgramPanelu(int& argc, char** argv) : FArgc(argc), FArgv(argv)
{
    SetFatalMessageHandler([this](const QString& tekst) { PokazBladKrytycznyWOknie(tekst); });
}

TProgramPanelu::~TProgramPanelu()
{
    SetFatalMessageHandler({});
    // The main window and its grids are gone by now.
    if (FListy) FinalizujQVListaGrid();
    if (FUslugi) {
        OdlaczPocztePanelu();
        FinalizujDefOknoEdycji();
        UninstallWindowServices();
    }
    delete FAplikacja;
}

void TProgramPanelu::PokazBladKrytycznyWOknie(const QString& tekst)
{
    if (!JestEkran()) {
        WriteStdoutLine(tekst);
        return;
    }
    // The start-up checks come before the panel's own preparation.
    if (!QApplication::instance()) FAplikacja = new QApplication(FArgc, FArgv);
    QMessageBox okno(QMessageBox::Critical, u"Błąd"_qs, WithLineFeeds(tekst), QMessageBox::Ok);
    okno.exec();
}

bool TProgramPanelu::Przygotuj()
{
    if (!JestEkran()) {
        std::fputs(TekstBrakEkranu(DajSciezkeModulu()).toLocal8Bit().constData(), stderr);
        return false;
    }
    if (!QApplication::instance()) FAplikacja = new QApplication(FArgc, FArgv);
    // No display name: Qt would add it to every window's title.
    FUslugi = InstallWindowServices();
    if (!FUslugi) return false;
    PodlaczPocztePanelu();
    // Every model class without an editing window of its own is edited in
    // the generic one.
    InicjujDefOknoEdycji();
    QApplication::setWindowIcon(IkonaProgramu());
    // What the programs the panel runs say goes to the day's log.
    SetPanelLog([](const QString& tekst) { DodajWpisDoLogu(tekst); });
    // The panel's downloads: the offline switch, the time-outs, and their windows.
    InicjujUslugiInternetu();
    InicjujPrzesylaczPliku();
    InicjujOknaPrzesylania();
    // The list grid's layout stores.
    InicjujQVListaGrid();
    FListy = true;
    // The configuration windows open for their classes' objects.
    InicjujOknoEdycjiKonfigDalkom();
    RejestrujOknaListyKonfigDalkom();
    return true;
}

int TProgramPanelu::Uruchom()
{
    {
        Owned<TfrmKlientFTP> okno(Application()->CreateForm<TfrmKlientFTP>());
        Application()->Run();
    }
    // A connection test abandoned shortly before may still be ending.
    ZakonczTestyKonfiguracji();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}

void PodlaczPocztePanelu()
{
    SetLetterSender([](const TListZLinku& p_List, QString& p_Blad) {
        TDaneListu list;
        list.AdresAdresata = p_List.Adres;
        list.TematListu = p_List.Temat;
        list.TrescListu = p_List.Tresc;
        for (const QString& plik : p_List.Pliki) list.Zalaczniki.push_back({QFileInfo(plik).fileName(), plik});
        return WyslijListPrzezMAPI(list, p_Blad, true, 0, nullptr);
    });
    SetSupportAddress(QString::fromUtf8(AdresSkrzynkiPomocy));
}

void OdlaczPocztePanelu()
{
    SetLetterSender(TWysylaczListu());
    SetSupportAddress(QString());
}

bool JestEkran()
{
    for (const char* zmienna : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* wartosc = std::getenv(zmienna);
        if (wartosc && *wartosc) return true;
    }
    return false;
}

}  // namespace qv
