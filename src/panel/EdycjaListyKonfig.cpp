/*
 * Serves a list of configurations: which commands are enabled, import merged by name, export, and
 * a connection test run directly or on its own thread. Import reads into a separate list and
 * checks the row limit before it touches the target, so a refused file leaves the target as it
 * was. A threaded test stays in a registry until its result reaches the main thread or the closing
 * routine takes it out. The registry has no lock, so starting, delivering and closing belong to
 * the main thread.
 */
#include "EdycjaListyKonfig.h"

#include "Connect.h"
#include "CrashReport.h"
#include "MainThread.h"
#include "TypyKonfigDalkom.h"
#include "UslugiKlientaFTP.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace qv {

// An empty list in a full frame leaves only import on; three rows without a full frame leave the
// four row commands on and import, export and test off.
TStanPolecenListy StanPolecenListy(int p_IleWierszy, bool p_PelnaRamka)
{
    const bool sa = p_IleWierszy > 0;
    TStanPolecenListy s;
    s.Edytuj = s.Usun = s.WGore = s.WDol = sa;
    s.Importuj = p_PelnaRamka;
    s.Eksportuj = s.Testuj = p_PelnaRamka && sa;
    return s;
}

QString TekstZaDuzoKonfiguracji()
{
    return QStringLiteral("Lista może zawierać najwyżej %1 konfiguracji.").arg(MaksLiczbaKonfiguracji);
}

// The scan runs from the end, so the last equal row wins; p_Konf itself is skipped by address,
// which lets a row of the list look for its double.
int32_t ZnajdzRownaKonfig(const TListaKonfigDalkom& p_Lista, const TKonfigDalkom& p_Konf)
{
    for (int32_t i = p_Lista.IleKonfigDalkom() - 1; i >= 0; --i) {
        const TKonfigDalkom* k = p_Lista.GetKonfigDalkom(i);
        if (k != &p_Konf && k->Porownaj(&p_Konf, nullptr) == 0) return i;
    }
    return -1;
}

QString TekstBleduOdczytu(const QString& p_Blad)
{
    // At the end of a line " at 120 / 300 (40%)" becomes " (w bajcie 120 z 300, 40%)"; empty
    // parentheses drop the comma as well.
    static const QRegularExpression miejsce(QStringLiteral(" at (\\d+) / (\\d+) \\(([^)\r\n]*)\\)(?=[\r\n]|$)"));
    QString wynik;
    qsizetype od = 0;
    for (QRegularExpressionMatchIterator i = miejsce.globalMatch(p_Blad); i.hasNext();) {
        const QRegularExpressionMatch m = i.next();
        const QString procent = m.captured(3).trimmed();
        wynik += p_Blad.mid(od, m.capturedStart() - od) +
                 QStringLiteral(" (w bajcie %1 z %2%3)")
                     .arg(m.captured(1), m.captured(2), procent.isEmpty() ? QString() : u", "_qs + procent);
        od = m.capturedEnd();
    }
    return wynik + p_Blad.mid(od);
}

bool ImportujKonfiguracje(TListaKonfigDalkom& p_Dane, const QString& p_Plik, QString& p_Blad, TWynikImportu* p_Wynik)
{
    p_Blad.clear();
    TWynikImportu wynik;
    Wlasny<TListaKonfigDalkom> import = Utworz<TListaKonfigDalkom>();
    try {
        import->WczytajZPlikuXML(p_Plik);
    } catch (const std::exception& e) {
        // What was read before the fault may be a half of a configuration:
        // merged by name it would replace a good one.
        p_Blad = TekstBleduOdczytu(ExceptionMessage(e));
        return false;
    }
    // Names met again (in the list or earlier in the file) add no row.
    QSet<QString> nazwy;
    for (TKonfigDalkom* k : p_Dane) nazwy.insert(k->GetNazwaKonf());
    const qsizetype przed = nazwy.size();
    for (int32_t i = 0; i < import->IleKonfigDalkom(); ++i) nazwy.insert(import->GetKonfigDalkom(i)->GetNazwaKonf());
    // Only new names add rows: with A and B in the list and B, C, C in the file the sum is 2 + 1,
    // since the second C replaces the first.
    if (p_Dane.IleKonfigDalkom() + (nazwy.size() - przed) > MaksLiczbaKonfiguracji) {
        p_Blad = TekstZaDuzoKonfiguracji();
        return false;
    }
    // Each imported configuration leaves the imported list as it is taken
    // over, so the merge never holds one object in two lists.
    while (import->IleKonfigDalkom() > 0) {
        TKonfigDalkom* nowa = import->GetKonfigDalkom(0);
        TKonfigDalkom* obecna = nullptr;
        for (TKonfigDalkom* k : p_Dane)
            if (k->GetNazwaKonf() == nowa->GetNazwaKonf()) {
                obecna = k;
                break;
            }
        if (obecna) {
            // The existing object keeps its row and takes over the data; the imported one must
            // then go, or the loop would meet it at index 0 again.
            obecna->PrzepnijLubKopiuj(nowa, -1, -1);
            import->UsunObiekt(0, true);
            ++wynik.Zastapione;
        } else {
            p_Dane.PrzeniesZListy(import.get(), 0);
            ++wynik.Dodane;
        }
    }
    // The counts are handed over on success only; after a refusal the caller's structure is
    // untouched.
    if (p_Wynik) *p_Wynik = wynik;
    return true;
}

QString TekstPoImporcie(const QString& p_Plik, const TWynikImportu& p_Wynik)
{
    return QStringLiteral("Zaimportowano konfiguracje z pliku %1.\rLiczba konfiguracji: %2 (nowe: %3, zastąpione: %4).")
        .arg(p_Plik)
        .arg(p_Wynik.Razem())
        .arg(p_Wynik.Dodane)
        .arg(p_Wynik.Zastapione);
}

QString TekstPoEksporcie(const QString& p_Plik, int p_Ile)
{
    return QStringLiteral("Wyeksportowano konfiguracje do pliku %1.\rLiczba konfiguracji: %2.").arg(p_Plik).arg(p_Ile);
}

QString TekstFlagiCzesci(bool p_Uruchom) { return p_Uruchom ? QStringLiteral("Tak") : QStringLiteral("Nie"); }

void EksportujKonfiguracje(const std::vector<TKonfigDalkom*>& p_Konfiguracje, const QString& p_Plik)
{
    Wlasny<TListaKonfigDalkom> lista = Utworz<TListaKonfigDalkom>();
    for (const TKonfigDalkom* k : p_Konfiguracje) lista->Dodaj()->KopiujDane(k, nullptr);
    ZapiszXMLZSekretami(*lista, p_Plik);
}

TWynikTestuKonfig TestujKonfiguracje(const TKonfigDalkom& p_Konf)
{
    TWynikTestuKonfig w;
    Wlasny<TKonfigDalkom> kopia = Utworz<TKonfigDalkom>();
    kopia->KopiujDane(&p_Konf, nullptr);
    QString bledy;
    w.Polaczono = TObslugaFTP::TestujKonf(kopia.get(), bledy);
    if (w.Polaczono) {
        w.Tekst = QStringLiteral("Nawiązano połączenie z serwerem FTP.");
        w.Typ = mtInformation;
    } else {
        w.Tekst = QStringLiteral("Błąd połączenia z serwerem FTP:\r\r%1").arg(bledy);
        w.Typ = mtError;
    }
    return w;
}

// ---- the test on a thread of its own

namespace {

// Main thread only: the tests whose thread has not been waited for.
std::vector<std::shared_ptr<TTestKonfiguracji>>& Testy()
{
    static std::vector<std::shared_ptr<TTestKonfiguracji>> testy;
    return testy;
}

}  // namespace

TTestKonfiguracji::TTestKonfiguracji(TGotowe p_Gotowe)
    : FGotowe(std::move(p_Gotowe)), FAnulowanie(std::make_shared<sys::Cancellation>())
{
}

TTestKonfiguracji::~TTestKonfiguracji()
{
    if (!FWatek.joinable()) return;
    FAnulowanie->Cancel();
    // The worker briefly holds a strong reference while posting, so the last one may be dropped on
    // that very thread, which cannot join itself. Destroying a thread still joinable would end the
    // program.
    if (FWatek.get_id() == std::this_thread::get_id())
        FWatek.detach();
    else
        FWatek.join();
}

std::shared_ptr<TTestKonfiguracji> TTestKonfiguracji::Uruchom(const TKonfigDalkom& p_Konf, TGotowe p_Gotowe)
{
    std::shared_ptr<TTestKonfiguracji> test(new TTestKonfiguracji(std::move(p_Gotowe)));
    // The thread gets a copy of its own: the window may change or free the
    // configuration meanwhile.
    auto kopia = std::make_shared<Wlasny<TKonfigDalkom>>(Utworz<TKonfigDalkom>());
    (*kopia)->KopiujDane(&p_Konf, nullptr);
    // A weak reference keeps the worker from prolonging the test's life while it connects.
    const std::weak_ptr<TTestKonfiguracji> slaby = test;
    test->FWatek = std::thread([slaby, kopia, anulowanie = test->FAnulowanie]() mutable {
        TWynikTestuKonfig w;
        {
            sys::CancellationScope zakres(anulowanie);
            w = TestujKonfiguracje(**kopia);
        }
        kopia.reset();
        if (std::shared_ptr<TTestKonfiguracji> test = slaby.lock()) PostToMainThread([test, w] { test->Koniec(w); });
    });
    // Registering after the start is in time: Koniec is posted to the main thread, which is still
    // busy here.
    Testy().push_back(test);
    return test;
}

// Does not wait: the test stays registered until its thread is joined, but its callback will not
// be called.
void TTestKonfiguracji::Porzuc()
{
    FPorzucony = true;
    FAnulowanie->Cancel();
}

void TTestKonfiguracji::Koniec(const TWynikTestuKonfig& p_Wynik)
{
    // Posting is the worker's last step, so this wait is short. After ZakonczTestyKonfiguracji a
    // posted result may still arrive; it then finds the thread joined, no registry entry and the
    // abandoned flag set, and does nothing.
    if (FWatek.joinable()) FWatek.join();
    auto& testy = Testy();
    testy.erase(std::remove_if(testy.begin(), testy.end(), [this](const auto& t) { return t.get() == this; }),
                testy.end());
    // The entry is already gone, so a callback that counts the tests does not see this one.
    if (!FPorzucony && FGotowe) FGotowe(p_Wynik);
}

void ZakonczTestyKonfiguracji()
{
    std::vector<std::shared_ptr<TTestKonfiguracji>> testy;
    testy.swap(Testy());
    // All are cancelled before the first join, so they wind down together instead of one after
    // another.
    for (const auto& t : testy) t->Porzuc();
    for (const auto& t : testy)
        if (t->FWatek.joinable()) t->FWatek.join();
}

int IleTestowKonfiguracji() { return int(Testy().size()); }

}  // namespace qv
