/*
 * Runs a download on a worker thread behind a modal window. The worker's progress goes through
 * Status to the listener, which queues it to the window; Postep there moves the bar or, on the end
 * report, sets the modal result that ends ShowModal. Both threads share the listener PostepOper
 * under SekcjaKryt, and clearing it is the stop signal. The thread has to be joined before the
 * window goes, which Zakoncz does.
 */
#include "OknoPobraniaZInternetu.h"

#include "ComCtrls.h"
#include "QVButtons.h"
#include "StdCtrls.h"

#include <QFile>
#include <QPointer>

namespace {
const QString Przerwano = QStringLiteral("przerwano pobieranie");
}

class TPobieraczZInternetu::Status : public IStatusPobierania {
public:
    explicit Status(TPobieraczZInternetu& p) : FP(p) {}
    bool OnProgress(int64_t postep, int64_t maks) override
    {
        // The listener is called with the lock held, so once Przerwij returns no further report
        // starts. A listener must not call Przerwij itself: the mutex is not recursive.
        std::lock_guard<std::mutex> g(FP.SekcjaKryt);
        if (!FP.PostepOper) return false;
        FP.PostepOper(postep, maks, QString());
        return true;
    }

private:
    TPobieraczZInternetu& FP;
};

TPobieraczZInternetu::TPobieraczZInternetu(const QString& adres, const QString& cel, TSluchacz sluchacz,
                                           TPobranie pobranie)
    : NazwaSkad(adres), NazwaGdzie(cel), PostepOper(std::move(sluchacz)), FStatus(std::make_unique<Status>(*this))
{
    if (!pobranie) pobranie = PobierzPlikPrzezCache;
    // Started in the body, when the lock, the listener and FStatus already exist, because Execute
    // uses them at once.
    FWatek = std::thread([this, pobranie] { Execute(pobranie); });
}

TPobieraczZInternetu::~TPobieraczZInternetu()
{
    // Without the stop request first, the join would last for the whole rest of the download.
    Przerwij();
    if (FWatek.joinable()) FWatek.join();
}

void TPobieraczZInternetu::Przerwij()
{
    std::lock_guard<std::mutex> g(SekcjaKryt);
    PostepOper = nullptr;
}

void TPobieraczZInternetu::Execute(TPobranie pobranie)
{
    QString blad;
    // Runs without the lock, since OnProgress takes it for each report and Przerwij needs it from
    // the other thread.
    pobranie(NazwaSkad, NazwaGdzie, FStatus.get(), blad);
    std::lock_guard<std::mutex> g(SekcjaKryt);
    // A removed listener means an abort, so even a download without an error text then counts as
    // failed and its target is deleted.
    const bool sukces = blad.isEmpty() && PostepOper;
    if (!sukces) QFile::remove(NazwaGdzie);
    if (PostepOper) PostepOper(KoniecPobierania, sukces ? 0 : -1, blad);
}

TOknoPobierzZInternetu::~TOknoPobierzZInternetu() { Zakoncz(); }

void TOknoPobierzZInternetu::Build()
{
    SetName(QStringLiteral("OknoPobierzZInternetu"));
    SetCaption(QStringLiteral("Trwa pobieranie danych z Internetu..."));
    SetBorderStyle(bsDialog);
    SetBorderIcons(0);
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 320, 129);
    gaPasek = qv::Create<TProgressBar>(this, this);
    gaPasek->SetName(QStringLiteral("gaPasek"));
    gaPasek->SetBarColor(clNavy);
    gaPasek->SetBounds(12, 60, 296, 16);
    gaPasek->SetMax(100);
    gaPasek->Hide();
    butPrzerwij = qv::Create<TQVButton>(this, this);
    butPrzerwij->SetName(QStringLiteral("butPrzerwij"));
    butPrzerwij->SetCaption(QStringLiteral("Przerwij"));
    butPrzerwij->SetCancel(true);
    butPrzerwij->SetModalResult(mrCancel);
    butPrzerwij->SetBounds(122, 92, 76, 24);
    butPrzerwij->OnClick = [this](TObject*) {
        FWynikPobierania = Przerwano;
        Przerwij();
    };
}

void TOknoPobierzZInternetu::Rozpocznij(const QString& adres, const QString& cel,
                                        TPobieraczZInternetu::TPobranie pobranie)
{
    QPointer<TOknoPobierzZInternetu> okno(this);
    // Reports come on the download's thread; the window hears them on its own.
    WatekPobierania = std::make_unique<TPobieraczZInternetu>(
        adres, cel,
        [okno](int64_t postep, int64_t maks, const QString& tekst) {
            QMetaObject::invokeMethod(
                okno.data(),
                [okno, postep, maks, tekst] {
                    if (okno) okno->Postep(postep, maks, tekst);
                },
                Qt::QueuedConnection);
        },
        std::move(pobranie));
}

void TOknoPobierzZInternetu::Postep(int64_t postep, int64_t maks, const QString& tekst)
{
    // An abort already decided the result.
    if (!butPrzerwij->isEnabled() || FWynikPobierania == Przerwano) return;
    FWynikPobierania = tekst;
    if (postep == TPobieraczZInternetu::KoniecPobierania) {
        // The disabled button marks the run as finished: later reports are ignored and DoClose no
        // longer records an abort.
        butPrzerwij->SetEnabled(false);
        Przerwij();
        SetModalResult(maks == 0 ? mrOk : mrCancel);
        return;
    }
    if (maks > 0) {
        gaPasek->Show();
        // Capped at the maximum, so 50 of 200 gives 25 and 300 of 200 gives 100.
        gaPasek->SetPosition(int(std::min(postep, maks) * 100 / maks));
    }
}

void TOknoPobierzZInternetu::Przerwij()
{
    if (WatekPobierania) WatekPobierania->Przerwij();
}

void TOknoPobierzZInternetu::Zakoncz() { WatekPobierania.reset(); }

void TOknoPobierzZInternetu::DoClose(TCloseAction& Action)
{
    // Closed while the download runs: it is stopped.
    if (butPrzerwij->isEnabled()) {
        if (FWynikPobierania.isEmpty()) FWynikPobierania = Przerwano;
        Przerwij();
    }
    TQVForm::DoClose(Action);
}

bool PobierzZInternetuZOknem(const QString& adres, const QString& cel, QString& blad, const QString& tytul,
                             const TPobieraczZInternetu::TPobranie& pobranie)
{
    blad.clear();
    if (CzyTrybOffline(false)) return false;
    qv::Owned<TOknoPobierzZInternetu> okno(qv::Create<TOknoPobierzZInternetu>(Application()));
    if (!tytul.isEmpty()) okno->SetCaption(tytul);
    okno->Rozpocznij(adres, cel, pobranie);
    const TModalResult wynik = okno->ShowModal();
    // Joins the worker before returning, so the clean-up of the target in Execute is over when the
    // caller gets the result.
    okno->Zakoncz();
    blad = okno->WynikPobierania();
    if (wynik != mrOk && blad.isEmpty()) blad = Przerwano;
    return wynik == mrOk;
}

bool TOknoPobierania::PobierzZInternetu(const QString& adresPliku, const QString& gdzieZapisac, QString& blad,
                                        const QString& tytul)
{
    return PobierzZInternetuZOknem(adresPliku, gdzieZapisac, blad, tytul);
}
