/*
 * Runs a transfer on the calling thread and shows a progress window once the transfer has lasted
 * longer than a delay. Each report of the transfer reaches PostepPrzesylania, which feeds it to
 * TLogikaPostepuPrzesylania, copies the resulting view to the controls and answers whether to
 * stop. A timer repeats the check between reports. An abort is just a flag in the logic, so it
 * takes effect when the next report is answered. Meanwhile TWylaczenieOkien keeps the other
 * windows disabled and must outlive the transfer but not the final refresh of the screen.
 */
#include "OknoPostepuPrzesylania.h"

#include "ComCtrls.h"
#include "Exceptions.h"
#include "ExtCtrls.h"
#include "OknoPobraniaZInternetu.h"
#include "ProgramPomocniczy.h"
#include "QVButtons.h"
#include "QVFunGUI.h"
#include "QVNaglowek.h"
#include "StdCtrls.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <QWindow>
#include <chrono>
#include <memory>
#include <vector>

namespace {

uint64_t ZegarSystemowy()
{
    return uint64_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

const QString Domyslny = QStringLiteral("błąd pobierania");

// The name of the file moved: an upload's source; a download's name on the
// server, since its target may be a temporary file of another name.
QString NazwaPliku(const TDaneStatusu& s, bool pobieranie)
{
    if (!pobieranie) return QFileInfo(s.Zrodlo).fileName();
    const QUrl adres(s.Zrodlo);
    // Only a source with a scheme is read as an address. One whose path ends in "/" gives no file
    // name, and the target's name is used instead.
    const QString naSerwerze = adres.scheme().isEmpty() ? QString() : adres.fileName();
    return naSerwerze.isEmpty() ? QFileInfo(s.Cel).fileName() : naSerwerze;
}

}  // namespace

TLogikaPostepuPrzesylania::TLogikaPostepuPrzesylania(bool pobieranie, int opoznienieMs, TZegarMs zegar)
    : FPobieranie(pobieranie), FOpoznienie(opoznienieMs), FZegar(zegar ? std::move(zegar) : TZegarMs(ZegarSystemowy))
{
}

// Turns one report into the view's texts and the FPokaz state. It touches no control, so the
// window has to copy the view afterwards.
void TLogikaPostepuPrzesylania::Postep(const TDaneStatusu& s)
{
    FWidok.StatusText = s.StatusText;
    const QString plik = NazwaPliku(s, FPobieranie);
    switch (s.StatusPrzesylacza) {
    case swInicjowany:
        // Each file starts the delay again.
        FPokaz = true;
        FStart = FZegar();
        FPrzerwij = false;
        FWidok.Pliki = plik;
        FWidok.Pasek = 0;
        FWidok.OnWork.clear();
        break;
    case swPrzesyla: {
        const QString przedrostek = (FPobieranie ? QStringLiteral("Pobrano") : QStringLiteral("Wysłano")) +
                                    QStringLiteral(": ");
        FWidok.Pliki = plik;
        // With an unknown size the bar stays where it was, which also avoids a division by zero.
        // 300 of 1200 gives 25.
        if (s.WorkCountMax > 0) FWidok.Pasek = int(s.WorkCount * 100 / s.WorkCountMax);
        FWidok.OnWork = przedrostek + FormatujRozmiarTransferu(s.WorkCount) + QStringLiteral(" z ") +
                        FormatujRozmiarTransferu(s.WorkCountMax);
        FWidok.Transfer = QStringLiteral("Prędkość transferu: ") + FormatujPredkoscTransferu(s.Transfer);
        FWidok.Czas = QStringLiteral("Szacowany czas do końca: ") + FormatujCzasDoKonca(s.CzasDoKonca);
        break;
    }
    case swPrzerwany:
    case swBlad:
    // All three ends only withdraw the window; the file name and the bar keep their last values.
    case swKoniecSukces: FPokaz = false; break;
    }
}

bool TLogikaPostepuPrzesylania::CzyPokazac() const
{
    // FPokaz is tested first because FStart means nothing before a file has started. With a delay
    // of 2000 and a start at 5000 the window is due from 7000 on; a negative delay counts as 0.
    return FPokaz && FZegar() - FStart >= uint64_t(std::max(FOpoznienie, 0));
}

TfrmPostepPrzesylania::TfrmPostepPrzesylania(TComponent* AOwner, bool pobieranie, int opoznienieMs, TZegarMs zegar)
    : TQVForm(AOwner), FLogika(pobieranie, opoznienieMs, std::move(zegar))
{
}

void TfrmPostepPrzesylania::Build()
{
    SetName(QStringLiteral("frmPostepPrzesylania"));
    SetCaption(QStringLiteral("Przesyłanie pliku"));
    SetBorderStyle(bsDialog);
    SetBorderIcons(0);
    SetFormStyle(fsStayOnTop);
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 366, 250);
    Naglowek = qv::Create<TQVNaglowek>(this, this);
    Naglowek->SetName(QStringLiteral("Naglowek"));
    Naglowek->SetAlign(alTop);
    Naglowek->SetCaption(QStringLiteral("Proszę chwilę poczekać ..."));
    auto etykieta = [this](const char* nazwa, const QString& tekst, int top) {
        TLabel* l = qv::Create<TLabel>(this, this);
        l->SetName(QString::fromLatin1(nazwa));
        // File names may contain "&", which would otherwise be taken as an accelerator mark and
        // not drawn.
        l->SetShowAccelChar(false);
        l->SetCaption(tekst);
        l->SetBounds(12, top, 336, 16);
        return l;
    };
    labPrzesylanie = etykieta("labPrzesylanie", QStringLiteral("Przesyłanie pliku:"), 48);
    labPliki = etykieta("labPliki", QString(), 66);
    labPliki->setWordWrap(true);
    labPliki->SetBounds(12, 66, 336, 30);
    gaPasek = qv::Create<TProgressBar>(this, this);
    gaPasek->SetName(QStringLiteral("gaPasek"));
    gaPasek->SetBarColor(clNavy);
    gaPasek->SetBounds(12, 100, 336, 16);
    labOnWork = etykieta("labOnWork", QString(), 120);
    labCzas = etykieta("labCzas", QStringLiteral("Szacowany czas do końca:"), 138);
    labTransfer = etykieta("labTransfer", QStringLiteral("Prędkość transferu:"), 156);
    butPrzerwij = qv::Create<TQVButton>(this, this);
    butPrzerwij->SetName(QStringLiteral("butPrzerwij"));
    butPrzerwij->SetCaption(QStringLiteral("Przerwij"));
    butPrzerwij->SetBounds(142, 178, 76, 24);
    butPrzerwij->OnClick = [this](TObject*) { FLogika.Przerwij(); };
    StatusBar = qv::Create<TStatusBar>(this, this);
    StatusBar->SetName(QStringLiteral("StatusBar"));
    StatusBar->SetSimplePanel(true);
    Timer = qv::Create<TTimer>(this);
    Timer->SetEnabled(false);
    Timer->SetInterval(2000);
    // Lets the window appear when the delay runs out between two reports. It keeps ticking until
    // Odswiez switches it off on showing or hiding the window.
    Timer->OnTimer = [this](TObject*) {
        if (FLogika.CzyPokazac()) Odswiez();
    };
}

void TfrmPostepPrzesylania::UstawNaglowek(const QString& tekst)
{
    Naglowek->SetCaption(tekst);
    // As wide as the header's text needs, never below the design's width.
    SetWidth(std::max(366, qv::TextMeasurer().TextWidth(Naglowek->Font(), tekst) + 40));
    // The labels and the bar span the window, the button stays in the middle.
    const int szerokosc = GetClientWidth() - 24;
    for (TControl* c :
         std::initializer_list<TControl*>{labPrzesylanie, labPliki, gaPasek, labOnWork, labCzas, labTransfer})
        c->SetWidth(szerokosc);
    // A client width of 360 and a button of 76 give 142, the position set in Build.
    butPrzerwij->SetLeft((GetClientWidth() - butPrzerwij->GetWidth()) / 2);
}

bool TfrmPostepPrzesylania::CloseQuery()
{
    // The frame's close button is "Przerwij": the window goes when the
    // transfer has ended.
    FLogika.Przerwij();
    // The refusal keeps the window in place; the abort flag is passed on by the next report.
    return false;
}

// Called for each report and by the timer. After copying the view it takes one of three ways: hide
// after the end, show when due, or keep the timer running while the window is still waiting. A
// visible window in a running transfer only gets the new values.
void TfrmPostepPrzesylania::Odswiez()
{
    const TWidokPostepu& w = FLogika.Widok();
    StatusBar->SetSimpleText(w.StatusText);
    labPliki->SetCaption(w.Pliki);
    gaPasek->SetPosition(w.Pasek);
    labOnWork->SetCaption(w.OnWork);
    // Empty until the first data report; the label then keeps its design text instead of going
    // blank. The same holds for the time left.
    if (!w.Transfer.isEmpty()) labTransfer->SetCaption(w.Transfer);
    if (!w.Czas.isEmpty()) labCzas->SetCaption(w.Czas);
    if (FLogika.CzyUkryc()) {
        Timer->SetEnabled(false);
        if (isVisible()) Hide();
    } else if (FLogika.CzyPokazac() && !isVisible()) {
        Timer->SetEnabled(false);
        Show();
        FBylPokazany = true;
        PomalujOdRazu();
        // Replaces the hourglass pushed by TWylaczenieOkien with the normal cursor, since
        // "Przerwij" can now be clicked. One pop and one push keep the stack's depth, so the
        // single pop in that object's destructor still matches.
        Screen()->PopCursor();
        Screen()->PushCursor(crDefault);
    } else if (!isVisible()) {
        Timer->SetEnabled(true);
    }
}

void TfrmPostepPrzesylania::PomalujOdRazu()
{
    // The transfer's wait lets the loop run once a second: a window left to
    // the next turn would stay blank until then.
    if (QWindow* w = windowHandle()) {
        // Waits in steps of up to 20 ms until the system exposes the window, but about half a
        // second at most, so a window that is never exposed cannot hold up the transfer. User
        // input is left for later, so no click is handled in the middle of this refresh.
        QDeadlineTimer termin(500);
        while (!w->isExposed() && !termin.hasExpired())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    }
    repaint();
}

void TfrmPostepPrzesylania::PostepPrzesylania(const TDaneStatusu& status, bool& Przerwij)
{
    FLogika.Postep(status);
    Odswiez();
    // Runs before the flag is read, so a click on "Przerwij" waiting in the queue already counts
    // in this answer.
    Application()->ProcessMessages();
    // A panel closing meanwhile stops its transfers.
    Przerwij = FLogika.Przerwano() || qv::ZamykanieZamowione();
}

// Creates the window, runs the job under disabled windows and returns its error text, empty for
// success. An Exception from the job becomes the text. An otherwise successful run is still
// reported as interrupted when an abort or a panel closing was requested.
QString PrzeslijZOknemPostepu(const QString& naglowek, bool pobieranie, int opoznienieMs,
                              const TZadaniePrzesylania& zadanie, const TZegarMs& zegar,
                              const std::function<void(TfrmPostepPrzesylania&)>& poUtworzeniu)
{
    // Counted as a wait of the window thread before the window exists, so
    // that only the other windows are disabled.
    qv::TOczekiwanieOkna czekanie;
    qv::Owned<TfrmPostepPrzesylania> okno(
        qv::Create<TfrmPostepPrzesylania>(Application(), pobieranie, opoznienieMs, zegar));
    okno->UstawNaglowek(!naglowek.isEmpty() ? naglowek
                        : pobieranie        ? QStringLiteral("Pobieranie pliku z Internetu")
                                            : QStringLiteral("Wysyłanie pliku do Internetu"));
    // Ticks at the delay's own length, replacing the 2000 ms of Build, so the first check comes
    // about when the window is due. A zero or negative delay becomes 1 ms.
    okno->Timer->SetInterval(std::max(opoznienieMs, 1));
    if (poUtworzeniu) poUtworzeniu(*okno);
    QString wynik = Domyslny;
    {
        // Modal by hand: the transfer runs on this thread's loop, the other
        // windows take no input meanwhile.
        qv::TWylaczenieOkien wylaczenie(okno.get());
        try {
            wynik = zadanie([&okno](const TDaneStatusu& s, bool& przerwij) { okno->PostepPrzesylania(s, przerwij); });
        } catch (const Exception& e) {
            wynik = e.Message();
        }
        // The timer stops before the window is hidden. If the job returned without an end report,
        // the logic still counts the transfer as running, and a late tick would show the window
        // again.
        okno->Timer->SetEnabled(false);
        okno->Hide();
        OdswiezWszystkieOkna();
    }
    // Nothing fetched for a panel that is closing is used.
    if (wynik.isEmpty() && (okno->Logika().Przerwano() || qv::ZamykanieZamowione()))
        wynik = QStringLiteral("przerwano pobieranie");
    return wynik;
}

QString TOknoPostepuPrzesylania::PrzeslijZOknemPostepu(const QString& adres, const QString& cel, bool pobieranie,
                                                       bool kompresja, const QString& login, const QString& haslo,
                                                       const QString& naglowek, bool tylkoGdyNowszy, int opoznienieMs,
                                                       const QString& charset)
{
    // The "::" is needed because this method hides the free function of the same name. The job
    // runs before the call returns, so it can capture the arguments by reference.
    return ::PrzeslijZOknemPostepu(naglowek, pobieranie, opoznienieMs, [&](const TPostepPrzesylacza& postep) {
        TPrzesylaczPlikow p;
        // For an upload the two names change places: the local file comes first and the address
        // second.
        return pobieranie ? p.PobierzPlik(adres, cel, postep, login, haslo, tylkoGdyNowszy, kompresja, charset)
                          : p.WyslijPlik(cel, adres, postep, kompresja, login, haslo);
    });
}

void InicjujOknaPrzesylania()
{
    // Static because the registered pointers are used by transfers long after this function has
    // returned.
    static TOknoPostepuPrzesylania postep;
    static TOknoPobierania pobieranie;
    qv::SetProgressWindow(&postep);
    qv::SetDownloadWindow(&pobieranie);
    // While the panel waits for a program it runs, its windows take no input.
    static std::unique_ptr<qv::TWylaczenieOkien> wylaczenie;
    // With nullptr no window is spared. The object lives from the start of the wait to its end,
    // and its reset restores the windows.
    qv::SetWindowWaitHandlers([] { wylaczenie = std::make_unique<qv::TWylaczenieOkien>(nullptr); },
                              [] { wylaczenie.reset(); });
}

namespace qv {

// The active window is noted before any window is disabled, because disabling may move the
// activation elsewhere.
TWylaczenieOkien::TWylaczenieOkien(TForm* p_Pozostaw) : FAktywne(QApplication::activeWindow())
{
    for (int i = 0; i < Screen()->FormCount(); ++i) {
        TForm* f = Screen()->Forms(i);
        // Only windows that were enabled are recorded. One already disabled, for example by an
        // outer object of this class, therefore stays disabled when this object ends.
        if (f != p_Pozostaw && f->isEnabled()) {
            f->setEnabled(false);
            FWylaczone.emplace_back(f);
        }
    }
    Screen()->PushCursor(crHourGlass);
}

TWylaczenieOkien::~TWylaczenieOkien()
{
    // Windows destroyed in the meantime have become null pointers and are skipped.
    for (const QPointer<TForm>& f : FWylaczone)
        if (f) f->setEnabled(true);
    Screen()->PopCursor();
    // Comes after the enabling, so the window activated can take input again; one closed or hidden
    // meanwhile is left alone.
    if (FAktywne && FAktywne->isVisible()) FAktywne->activateWindow();
}

}  // namespace qv
