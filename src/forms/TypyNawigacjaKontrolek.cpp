/*
 * Finds the neighbour that each arrow direction leads to, from where the controls stand in their
 * window. TGeneratorLinkow walks the chosen containers into a flat list of records, and
 * LinkGeneratorCore scores those records against each other and writes the winners through
 * ILinkStore. Collecting must come first, and the controls must stay alive through the
 * computation, because links are set through their addresses. A search may also offer its own
 * control to the target for the opposite direction, so the order of searches matters.
 */
#include "TypyNawigacjaKontrolek.h"

#include "ComCtrls.h"
#include "Forms.h"
#include "QVPageControl.h"

#include <QTabWidget>
#include <algorithm>
#include <cstdlib>

namespace qv {

// The spans are closed, so two that only touch overlap by 0, which differs from no value: 0 to 100
// against 60 to 160 gives 40, against 100 to 150 gives 0, against 101 to 150 nothing.
std::optional<int> NavOverlap(int sStart, int sEnd, int cStart, int cEnd)
{
    auto in = [](int x, int a, int b) { return x >= a && x <= b; };
    if (in(cStart, sStart, sEnd)) return in(cEnd, sStart, sEnd) ? cEnd - cStart : sEnd - cStart;
    if (in(cEnd, sStart, sEnd)) return cEnd - sStart;
    if (in(sStart, cStart, cEnd)) return sEnd - sStart;
    return std::nullopt;
}

// The smaller score wins: a gap of -5 scores -9995 and beats -50 at -9950, while a gap of 20 with
// edges 30 apart scores 50.
int NavScore(int Gap, int LeadingDistance)
{
    // Overlapping along the direction beats every separated candidate, and
    // a shallow overlap beats a deep one.
    if (Gap < 0) return -10000 - Gap;
    return Gap + LeadingDistance;
}

// FParam takes its size from FKontrolki, so FKontrolki must stay declared before it; the parameter
// has been moved from by then.
LinkGeneratorCore::LinkGeneratorCore(std::vector<NavControl> Controls, ILinkStore& Links)
    : FKontrolki(std::move(Controls)), FParam(FKontrolki.size()), FLinki(Links)
{
    for (size_t i = 0; i < FKontrolki.size(); ++i) FUchwyty.emplace(FKontrolki[i].Id, i);
}

void LinkGeneratorCore::Zeruj(size_t i, int d)
{
    ParamRef(i, d) = NavParam{};
    FLinki.SetLink(FKontrolki[i].Id, d, nullptr);
}

void LinkGeneratorCore::WyznaczOdsylacze(const void* DlaKontrolki)
{
    FWyznaczDla.clear();
    if (!DlaKontrolki) {
        // Everything is cleared before the first search, because ZnajdzSasiada also writes into
        // the records of other controls and a later clearing would wipe those offers.
        for (size_t i = 0; i < FKontrolki.size(); ++i)
            for (int d = sasGora; d <= sasDol; ++d) Zeruj(i, d);
        for (size_t i = 0; i < FKontrolki.size(); ++i)
            for (int d = sasGora; d <= sasDol; ++d) ZnajdzSasiada(i, d);
        return;
    }
    const auto it = FUchwyty.find(DlaKontrolki);
    if (it == FUchwyty.end()) return;
    const size_t s = it->second;
    FWyznaczDla.push_back(s);
    for (int d = sasGora; d <= sasDol; ++d) {
        // The old target has to be read before Zeruj clears the link that names it.
        const void* cel = FLinki.Link(FKontrolki[s].Id, d);
        Zeruj(s, d);
        if (!cel) continue;
        const auto t = FUchwyty.find(cel);
        if (t == FUchwyty.end()) continue;
        for (int k = sasGora; k <= sasDol; ++k) Zeruj(t->second, k);
        FWyznaczDla.push_back(t->second);
    }
    for (size_t i : FWyznaczDla)
        for (int d = sasGora; d <= sasDol; ++d) ZnajdzSasiada(i, d);
}

void LinkGeneratorCore::ZnajdzSasiada(size_t s, int d)
{
    const NavControl& S = FKontrolki[s];
    // The search may start from an offer left by another control's search rather than from an
    // empty record.
    NavParam najlepszy = ParamRef(s, d);
    const bool pionowo = d == sasGora || d == sasDol;
    for (size_t k = FKontrolki.size(); k-- > 0;) {
        // Reaching the offered control with nothing better found ends the walk, so records with
        // lower indexes are not measured.
        if (static_cast<int>(k) == najlepszy.MinCel) break;
        if (k == s) continue;
        const NavControl& C = FKontrolki[k];
        if (C.NaUkrytejZakladce) continue;
        bool wKierunku = false;
        int odstep = 0;
        switch (d) {
        case sasGora:
            // Only the edge on the side of travel must lie further out, so overlapping controls
            // still count, with a negative gap. With S at top 100 and left 10, and C at top 60,
            // bottom 80 and left 30, the gap is 20 and the score 40.
            wKierunku = C.Gorna < S.Gorna;
            odstep = S.Gorna - C.Dolna;
            break;
        case sasLewo:
            wKierunku = C.Lewa < S.Lewa;
            odstep = S.Lewa - C.Prawa;
            break;
        case sasPrawo:
            wKierunku = S.Prawa < C.Prawa;
            odstep = C.Lewa - S.Prawa;
            break;
        default:
            wKierunku = S.Dolna < C.Dolna;
            odstep = C.Gorna - S.Dolna;
            break;
        }
        if (!wKierunku) continue;
        const std::optional<int> wspolne = pionowo ? NavOverlap(S.Lewa, S.Prawa, C.Lewa, C.Prawa)
                                                   : NavOverlap(S.Gorna, S.Dolna, C.Gorna, C.Dolna);
        // Controls that merely touch on the cross axis are not neighbours.
        if (!wspolne || *wspolne == 0) continue;
        const int wynik = NavScore(odstep, pionowo ? std::abs(S.Lewa - C.Lewa) : std::abs(S.Gorna - C.Gorna));

        bool wybierz = false;
        if (wynik < najlepszy.MinOdl) {
            wybierz = true;
        } else if (wynik > najlepszy.MinOdl && C.StronaZakladek && najlepszy.MinCel >= 0 &&
                   FKontrolki[static_cast<size_t>(najlepszy.MinCel)].Rodzic != S.Rodzic) {
            // A page control in between wins over a control inside another
            // container further away.
            const NavControl& B = FKontrolki[static_cast<size_t>(najlepszy.MinCel)];
            // Top or left edges decide here instead of scores; the winner's worse score is then
            // stored, so later records compete against that.
            switch (d) {
            case sasDol: wybierz = C.Gorna < B.Gorna; break;
            case sasGora: wybierz = C.Gorna > B.Gorna; break;
            case sasLewo: wybierz = C.Lewa > B.Lewa; break;
            default: wybierz = C.Lewa < B.Lewa; break;
            }
        } else if (wynik == najlepszy.MinOdl && *wspolne > najlepszy.MinWsp) {
            // On an equal score the larger overlap wins, and on a full tie the candidate already
            // held stays.
            wybierz = true;
        }
        if (wybierz) najlepszy = {wynik, *wspolne, static_cast<int>(k)};
    }
    ParamRef(s, d) = najlepszy;
    if (najlepszy.MinCel < 0) return;
    const size_t t = static_cast<size_t>(najlepszy.MinCel);
    FLinki.SetLink(S.Id, d, FKontrolki[t].Id);
    // The target learns of this control as its candidate the other way;
    // not of a control on a hidden tab sheet, which is never chosen (it
    // would stop the target's own walk at itself).
    if (S.NaUkrytejZakladce) return;
    // If the target's own search is still to come, it starts from this record, so an offer must
    // beat what is already there.
    NavParam& odwrotny = ParamRef(t, PrzeciwnyKierunek(d));
    if (najlepszy.MinOdl < odwrotny.MinOdl ||
        (najlepszy.MinOdl == odwrotny.MinOdl && najlepszy.MinWsp > odwrotny.MinWsp))
        odwrotny = {najlepszy.MinOdl, najlepszy.MinWsp, static_cast<int>(s)};
}

}  // namespace qv

// ======================================================================

namespace {

// The links of real controls, through their IQVKontrolka.
class TLinkiKontrolek : public qv::ILinkStore {
public:
    const void* Link(const void* Id, int Direction) const override
    {
        IQVKontrolka* k = Interfejs(Id);
        return k ? static_cast<const void*>(k->GetSasiad(Direction)) : nullptr;
    }
    void SetLink(const void* Id, int Direction, const void* Target) override
    {
        if (IQVKontrolka* k = Interfejs(Id)) k->SetSasiad(Direction, static_cast<TControl*>(const_cast<void*>(Target)));
    }

private:
    // The address must go back to TControl, the type Klucz took it from, before dynamic_cast can
    // cross to the interface; a control without the interface gives null.
    static IQVKontrolka* Interfejs(const void* Id)
    {
        return dynamic_cast<IQVKontrolka*>(static_cast<TControl*>(const_cast<void*>(Id)));
    }
};

// Converting through TControl gives an object one single key, where pointers to its other bases
// could differ.
const void* Klucz(const TControl* c) { return static_cast<const void*>(c); }

// A tab sheet that is not the page shown.
bool NaUkrytejZakladce(TControl* c)
{
    auto* arkusz = dynamic_cast<TTabSheet*>(c->GetParent());
    if (!arkusz) return false;
    TPageControl* pc = arkusz->GetPageControl();
    return !arkusz->GetVisible() || (pc && pc->GetActivePage() != arkusz);
}

qv::NavControl Rekord(TControl* c)
{
    QWidget* w = c->Widget();
    // Window coordinates make controls of different containers comparable.
    const QPoint p = w->mapTo(w->window(), QPoint(0, 0));
    qv::NavControl r;
    r.Id = Klucz(c);
    r.Lewa = p.x();
    r.Gorna = p.y();
    r.Prawa = p.x() + c->GetWidth();
    // A tab row counts as a line along the control's top.
    r.Dolna = qobject_cast<QTabWidget*>(w) ? r.Gorna : p.y() + c->GetHeight();
    r.Rodzic = Klucz(c->GetParent());
    r.NaUkrytejZakladce = NaUkrytejZakladce(c);
    r.StronaZakladek = dynamic_cast<TQVPageControl*>(c) != nullptr;
    return r;
}

// The container first, then its children from the last to the first, depth
// first; a control hidden, disabled or loading is left out with its children.
// A window counts as shown: its links are computed before it shows.
void Przejdz(TControl* c, TControl* bez, std::vector<qv::NavControl>& out)
{
    const bool okno = c->Widget()->isWindow();
    if ((!okno && !c->GetVisible()) || !c->GetEnabled()) return;
    if (c->GetComponentState() & (csLoading | csDesigning)) return;
    // A container inside another one is walked once more with it: each
    // control is taken once.
    if (dynamic_cast<IQVKontrolka*>(c) && c != bez &&
        std::none_of(out.begin(), out.end(), [c](const qv::NavControl& r) { return r.Id == Klucz(c); }))
        out.push_back(Rekord(c));
    // The control given as bez is itself left out, yet its children are still walked.
    const QObjectList& dzieci = c->ClientWidget()->children();
    for (qsizetype i = dzieci.size(); i-- > 0;) {
        auto* w = qobject_cast<QWidget*>(dzieci[i]);
        if (!w || w->isWindow()) continue;
        if (auto* t = dynamic_cast<TControl*>(w)) Przejdz(t, bez, out);
    }
}

}  // namespace

TGeneratorLinkow::TGeneratorLinkow() = default;
TGeneratorLinkow::~TGeneratorLinkow() = default;

void TGeneratorLinkow::Zbierz(TControl* BiezacaKontrolka, bool bCzyGlobalnie, TControl* BezTejKontrolki)
{
    FKontrolki.clear();
    if (!BiezacaKontrolka) return;
    std::vector<TControl*> kontenery;
    auto dodaj = [&](TControl* c) {
        if (c && std::find(kontenery.begin(), kontenery.end(), c) == kontenery.end()) kontenery.push_back(c);
    };
    if (bCzyGlobalnie) {
        dodaj(GetParentForm(BiezacaKontrolka));
    } else {
        auto* k = dynamic_cast<IQVKontrolka*>(BiezacaKontrolka);
        if (!k) return;
        dodaj(BiezacaKontrolka->GetParent());
        // Reads the links as they stand now, so this must run before the computation clears them.
        for (int d = qv::sasGora; d <= qv::sasDol; ++d)
            if (TControl* s = k->GetSasiad(d)) dodaj(s->GetParent());
    }
    for (TControl* c : kontenery) Przejdz(c, BezTejKontrolki, FKontrolki);
}

// A null control leaves the list empty, so the null passed on, which otherwise means every
// control, changes nothing.
void TGeneratorLinkow::ZnajdzSasiadowDla(TControl* BiezacaKontrolka, bool bCzyGlobalnie, TControl* BezTejKontrolki)
{
    Zbierz(BiezacaKontrolka, bCzyGlobalnie, BezTejKontrolki);
    WyznaczOdsylacze(BiezacaKontrolka);
}

void TGeneratorLinkow::ZnajdzWszystkichSasiadow(TControl* BiezacaKontrolka, bool bCzyGlobalnie,
                                                TControl* BezTejKontrolki)
{
    Zbierz(BiezacaKontrolka, bCzyGlobalnie, BezTejKontrolki);
    WyznaczOdsylacze(nullptr);
}

void TGeneratorLinkow::WyznaczOdsylacze(TControl* DlaKontrolki)
{
    // The core keeps a reference to linki, which therefore has to be declared first and outlive
    // it; FKontrolki is copied and stays readable through Kontrolki().
    TLinkiKontrolek linki;
    qv::LinkGeneratorCore rdzen(FKontrolki, linki);
    rdzen.WyznaczOdsylacze(DlaKontrolki ? Klucz(DlaKontrolki) : nullptr);
}

void WyznaczSasiadow(TControl* BiezacaKontrolka, bool bCzyGlobalnie, TControl* BezTejKontrolki)
{
    TGeneratorLinkow generator;
    generator.ZnajdzWszystkichSasiadow(BiezacaKontrolka, bCzyGlobalnie, BezTejKontrolki);
}
