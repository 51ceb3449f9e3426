/*
 * Builds a tree of row groups from the values of the grouping columns and flattens it into the
 * list of lines a grid shows. WyznaczSekcjeGrupow turns the columns into levels, DodajDoGrupowania
 * sends each row down one group per level, and OdswiezDispListe walks the result to write headers,
 * rows and sum rows. Levels must be set before rows are added, and OdswiezIleWierszy must run
 * before a build with continuous numbering, which relies on the stored counts. Most methods
 * recurse in one pattern: a group with subgroups passes the work to them, otherwise it works on
 * its own rows.
 */
#include "QVListaGridGrupy.h"

#include "PolaLiczbowe.h"
#include "PolaObiektowe.h"
#include "PolaTekstowe.h"
#include "QVException.h"

QV_DEFINICJA_KLASY(TKolumnaGrupujaca, "QVListaGrid", QV_TABELA_POL(TKolumnaGrupujaca_POLA));
QV_DEFINICJA_KLASY(TListaKolumnGrupujacych, "QVListaGrid", &TKolumnaGrupujaca::Klasa);
QV_DEFINICJA_KLASY(TListaRefKolGrupuj, "QVListaGrid", &TKolumnaGrupujaca::Klasa);
QV_DEFINICJA_KLASY(TSekcjaGrupow, "QVListaGrid", QV_TABELA_POL(TSekcjaGrupow_POLA));
QV_DEFINICJA_KLASY(TListaSekcjiGrupow, "QVListaGrid", &TSekcjaGrupow::Klasa);
// Only the address of TGrupaWierszy::Klasa is taken here, so it may be named before its own
// definition on the next line.
QV_DEFINICJA_KLASY(TListaGrupWierszy, "QVListaGrid", &TGrupaWierszy::Klasa);
QV_DEFINICJA_KLASY(TGrupaWierszy, "QVListaGrid", QV_TABELA_POL(TGrupaWierszy_POLA));
QV_DEFINICJA_KLASY(TDaneGrupowania, "QVListaGrid", QV_TABELA_POL(TDaneGrupowania_POLA));

namespace {

// Half-open on both axes: with Left 10 and Right 20, x = 10 is inside and x = 20 is not, so two
// rectangles sharing an edge never both claim a point.
bool WProstokacie(const TRect& r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

// A count field: no value for 0.
void UstawLicznik(TGrupaWierszy* g, int16_t nr, int32_t n)
{
    // A negative count clears the field as well, so lowering a count that is already 0 leaves it
    // without a value rather than at -1.
    if (n > 0)
        g->SetWartInteger(nr, n);
    else
        g->UstawMaWartoscNr(nr, false);
}

}  // namespace

// Defined here because the header only forward-declares TSekcjaGrupow at that point, and
// static_cast from a base pointer needs the complete type.
TSekcjaGrupow* TKolumnaGrupujaca::Sekcja() const { return static_cast<TSekcjaGrupow*>(GetRefSekcja()); }

// With buttons at 0-100 and 100-200 the centres are 50 and 150: x = 50 gives 0, x = 51 gives 1,
// and x = 151 passes both and gives the count, which means append.
int32_t TListaKolumnGrupujacych::GdzieWstawicWgPoz(int p_PozX) const
{
    for (int32_t i = 0; i < GetIleObiektow(); ++i) {
        const TRect& r = Element(i)->BtnRect;
        if (r.Left + (r.Right - r.Left) / 2 >= p_PozX) return i;
    }
    return GetIleObiektow();
}

// The first column that tells the objects apart decides. Columns with no KolGrida are skipped, so
// a level with none left finds all objects equal and puts them in one group.
int16_t TSekcjaGrupow::PorownajObiekty(TObiektBazowy* A, TObiektBazowy* B)
{
    TListaRefKolGrupuj* k = GetKolGrupuj();
    for (int32_t i = 0; i < k->GetIleObiektow(); ++i) {
        TQVLGColumn* kol = k->Element(i)->KolGrida;
        if (!kol) continue;
        if (const int16_t c = kol->CompareObjs(A, B)) return c;
    }
    return 0;
}

TGrupaWierszy* TListaGrupWierszy::Element(int32_t i) const { return static_cast<TGrupaWierszy*>(GetObiekty(i)); }

// ---- TGrupaWierszy

TListaGrupWierszy* TGrupaWierszy::DajPodgrupy() const
{
    auto* self = const_cast<TGrupaWierszy*>(this);
    return self->JestPoleNr(0, &TListaGrupWierszy::Klasa, false) ? self->GetPodgrupy() : nullptr;
}

TListaRefObiektow* TGrupaWierszy::DajWiersze() const
{
    auto* self = const_cast<TGrupaWierszy*>(this);
    return self->JestPoleNr(4, &TListaRefObiektow::Klasa, false) ? self->GetWiersze() : nullptr;
}

// A list that exists but is empty counts as no subgroups. The tree walks below make the same test
// to choose between subgroups and rows.
bool TGrupaWierszy::MaPodgrupy() const
{
    TListaGrupWierszy* p = DajPodgrupy();
    return p && !p->ListaPusta();
}

// Gives the row that stands for the group in comparisons. Rows of one group are equal on its
// level's columns, so any of them would do; this takes the first one found, passing over subgroups
// that yield none. The result can be null, and callers check for it.
TObiektBazowy* TGrupaWierszy::DajObiektGrupy() const
{
    if (TListaGrupWierszy* p = DajPodgrupy(); p && !p->ListaPusta()) {
        for (int32_t i = 0; i < p->GetIleObiektow(); ++i)
            if (TObiektBazowy* o = p->Element(i)->DajObiektGrupy()) return o;
        return nullptr;
    }
    TListaRefObiektow* w = DajWiersze();
    return w ? w->GetObiekty(0) : nullptr;
}

TObiektBazowy* TGrupaWierszy::DajOstObiektGrupy() const
{
    if (TListaGrupWierszy* p = DajPodgrupy(); p && !p->ListaPusta()) {
        for (int32_t i = p->GetIleObiektow() - 1; i >= 0; --i)
            if (TObiektBazowy* o = p->Element(i)->DajOstObiektGrupy()) return o;
        return nullptr;
    }
    TListaRefObiektow* w = DajWiersze();
    return w ? w->OstatniObiekt() : nullptr;
}

// Looks among the direct subgroups for the one whose level columns match the object. On true
// p_Gdzie is its index; on false it is the index at which a new group must be inserted to keep the
// order. The subgroups must already be sorted by the same comparison, or the halving search can
// miss a match and a second group with equal keys appears.
bool TGrupaWierszy::ZnajdzPodgrupeDla(TObiektBazowy* p_Obiekt, int32_t& p_Gdzie)
{
    TListaGrupWierszy* p = DajPodgrupy();
    int32_t lo = 0, hi = p ? p->GetIleObiektow() - 1 : -1;
    // Rows that come in group order belong to the last group or after it.
    if (hi >= 0) {
        TGrupaWierszy* g = p->Element(hi);
        TSekcjaGrupow* s = g->Sekcja();
        TObiektBazowy* rep = g->DajObiektGrupy();
        // A group with no level or no row to compare with is treated as lying before the object,
        // so the search goes on to its right.
        const int16_t c = s && rep ? s->PorownajObiekty(p_Obiekt, rep) : 1;
        if (c == 0) {
            p_Gdzie = hi;
            return true;
        }
        if (c > 0) {
            p_Gdzie = hi + 1;
            return false;
        }
        // The object sorts before the last group, which is now ruled out, so the search covers
        // only the ones ahead of it.
        --hi;
    }
    // With keys 10, 20, 30 and an object of 25, the last group is ruled out first, leaving lo = 0
    // and hi = 1. Index 0 (10) moves lo to 1, index 1 (20) moves it to 2, and the loop ends with
    // p_Gdzie = 2, between 20 and 30.
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        TGrupaWierszy* g = p->Element(mid);
        TSekcjaGrupow* s = g->Sekcja();
        TObiektBazowy* rep = g->DajObiektGrupy();
        const int16_t c = s && rep ? s->PorownajObiekty(p_Obiekt, rep) : 1;
        if (c == 0) {
            p_Gdzie = mid;
            return true;
        }
        if (c < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    p_Gdzie = lo;
    return false;
}

// Puts the groups of every level back in order, for instance after a sort direction changes. Group
// order is what ZnajdzPodgrupeDla searches by, so this has to run before more rows are added under
// a changed order.
bool TGrupaWierszy::PosortujGrupy()
{
    TListaGrupWierszy* p = DajPodgrupy();
    if (!p) return false;
    bool zmiana = false;
    // The call stands left of || on purpose: with zmiana first, short-circuiting would leave the
    // remaining subgroups unsorted after the first change.
    for (int32_t i = 0; i < p->GetIleObiektow(); ++i) zmiana = p->Element(i)->PosortujGrupy() || zmiana;
    const bool posortowano = p->PosortujWgFun([](const TObiektBazowy* a, const TObiektBazowy* b) -> int16_t {
        auto* ga = const_cast<TGrupaWierszy*>(static_cast<const TGrupaWierszy*>(a));
        auto* gb = const_cast<TGrupaWierszy*>(static_cast<const TGrupaWierszy*>(b));
        TSekcjaGrupow* s = ga->Sekcja();
        // Siblings must share one level, because the columns of ga's level are used to compare
        // both groups.
        QV_ASSERT(s == gb->Sekcja(), QStringLiteral("QVListaGrid"));
        TObiektBazowy* ra = ga->DajObiektGrupy();
        TObiektBazowy* rb = gb->DajObiektGrupy();
        if (ra && rb) return s ? s->PorownajObiekty(ra, rb) : 0;
        if (!ra && !rb) return 0;
        bool malejaco = false;
        // The direction for empty groups comes from the first column of the level alone; joined
        // columns after it have no say.
        if (s && !s->GetKolGrupuj()->ListaPusta())
            if (TQVLGColumn* k = s->GetKolGrupuj()->Element(0)->KolGrida) malejaco = k->GetSortType() == stDescending;
        // An empty group orders before one with rows (after it, descending).
        const int16_t w = ra ? 1 : -1;
        return malejaco ? static_cast<int16_t>(-w) : w;
    });
    return posortowano || zmiana;
}

// Reorders rows only inside their last-level groups. No row changes group, so the order of the
// groups is unaffected.
bool TGrupaWierszy::PosortujWiersze(const TFunPorownania& p_Porownanie)
{
    bool zmiana = false;
    if (TListaGrupWierszy* p = DajPodgrupy(); p && !p->ListaPusta()) {
        for (int32_t i = 0; i < p->GetIleObiektow(); ++i)
            zmiana = p->Element(i)->PosortujWiersze(p_Porownanie) || zmiana;
        return zmiana;
    }
    if (TListaRefObiektow* w = DajWiersze()) zmiana = w->PosortujWgFun(p_Porownanie);
    return zmiana;
}

// Appends the rows in group order whether the groups are open or closed, without headers or
// numbers.
void TGrupaWierszy::DajGrupowaneObiekty(TListaBazowa* p_Lista) const
{
    if (TListaGrupWierszy* p = DajPodgrupy(); p && !p->ListaPusta()) {
        for (int32_t i = 0; i < p->GetIleObiektow(); ++i) p->Element(i)->DajGrupowaneObiekty(p_Lista);
        return;
    }
    if (TListaRefObiektow* w = DajWiersze())
        for (TObiektBazowy* o : *w) p_Lista->DodajObiekt(o);
}

// Appends the rows that pass the p_Wybrane filter (null lets all through), optionally with group
// headers and row numbers, and tells whether any row was added. Open or closed state plays no
// part. p_NumWierszy must be as long as p_Lista on entry when headers are wanted, since headers
// are inserted into both at the same index.
bool TGrupaWierszy::DajGrupowaneObiekty(TListaBazowa* p_Lista, TPoleIntList* p_NumWierszy, bool p_NumCiagla,
                                        const TListaWskObiektow* p_Wybrane, bool p_ZNaglGrup, int32_t p_OstLp)
{
    bool dodano = false;
    if (TListaGrupWierszy* p = DajPodgrupy(); p && !p->ListaPusta()) {
        int32_t lp = p_OstLp;
        for (int32_t i = 0; i < p->GetIleObiektow(); ++i) {
            TGrupaWierszy* s = p->Element(i);
            const int32_t przed = p_Lista->GetIleObiektow();
            if (s->DajGrupowaneObiekty(p_Lista, p_NumWierszy, p_NumCiagla, p_Wybrane, p_ZNaglGrup, lp)) {
                dodano = true;
                if (p_ZNaglGrup) {
                    // The header goes in after its content is known, so groups without a matching
                    // row get none. If the list held 5 entries and the group added 2 at 5 and 6,
                    // the header is inserted at 5 and the rows move to 6 and 7. Its number is 0.
                    p_Lista->DodajObiekt(s, przed);
                    if (p_NumWierszy) p_NumWierszy->DodajWartosc(0, przed);
                }
            }
            // Advances by all rows of the group, not just those that passed the filter, so numbers
            // agree with the unfiltered list. Without p_NumCiagla each group starts again from
            // p_OstLp.
            if (p_NumCiagla) lp += s->GetIleWierszy();
        }
        return dodano;
    }
    TListaRefObiektow* w = DajWiersze();
    if (!w) return false;
    int32_t lp = p_OstLp;
    for (TObiektBazowy* o : *w) {
        // Counted before the filter: if only the third of three rows is selected, it still gets
        // number 3.
        ++lp;
        if (p_Wybrane && !o->MaRefOd(p_Wybrane)) continue;
        p_Lista->DodajObiekt(o);
        if (p_NumWierszy) p_NumWierszy->DodajWartosc(lp, p_NumWierszy->GetRozmiar());
        dodano = true;
    }
    return dodano;
}

// Opens the groups on the path to the object, from the innermost outwards as the recursion
// returns, and stops at the first branch that holds it. The result says whether the object was
// found; p_Otwarto is only ever set to true, so the caller must clear it first. The group the call
// starts from is not opened itself.
bool TGrupaWierszy::ZnajdzIOtworzGrupy(TObiektBazowy* p_Obj, bool& p_Otwarto)
{
    if (TListaGrupWierszy* p = DajPodgrupy(); p && !p->ListaPusta()) {
        for (int32_t i = 0; i < p->GetIleObiektow(); ++i) {
            TGrupaWierszy* s = p->Element(i);
            if (!s->ZnajdzIOtworzGrupy(p_Obj, p_Otwarto)) continue;
            if (!s->GetOtwarta()) {
                s->SetOtwarta(true);
                p_Otwarto = true;
            }
            return true;
        }
        return false;
    }
    TListaRefObiektow* w = DajWiersze();
    return w && p_Obj && p_Obj->MaRefOd(w);
}

// MaRefOd asks an object whether the given list refers to it, so the loop can run over either
// side. p_Ref allows walking the rows when they are fewer; with false p_Lista is walked however
// long it is. Null entries of p_Lista are skipped.
bool TGrupaWierszy::ZawieraZListy(const TListaBazowa* p_Lista, bool p_Ref) const
{
    TListaRefObiektow* w = DajWiersze();
    if (!w || !p_Lista || w->ListaPusta() || p_Lista->ListaPusta()) return false;
    if (p_Ref && w->GetIleObiektow() < p_Lista->GetIleObiektow()) {
        for (TObiektBazowy* o : *w)
            if (o->MaRefOd(p_Lista)) return true;
        return false;
    }
    for (TObiektBazowy* o : *p_Lista)
        if (o && o->MaRefOd(w)) return true;
    return false;
}

namespace {

// Unlike ZnajdzIOtworzGrupy it does not stop at the first hit, since the listed objects may be
// spread over many branches. The leaf test comes in as a function because ZawieraZListy is
// protected: a lambda written inside a member may call it, this free function may not.
bool OtworzWgListy(TGrupaWierszy* g, const TListaBazowa* p_Lista, bool p_Ref, bool& p_Otwarto,
                   const std::function<bool(TGrupaWierszy*)>& p_Lisc)
{
    TListaGrupWierszy* p = g->DajPodgrupy();
    if (!p || p->ListaPusta()) return p_Lisc(g);
    bool jest = false;
    for (int32_t i = 0; i < p->GetIleObiektow(); ++i) {
        TGrupaWierszy* s = p->Element(i);
        if (!OtworzWgListy(s, p_Lista, p_Ref, p_Otwarto, p_Lisc)) continue;
        jest = true;
        if (!s->GetOtwarta()) {
            s->SetOtwarta(true);
            p_Otwarto = true;
        }
    }
    return jest;
}

}  // namespace

bool TGrupaWierszy::OtworzGrupyWgListyRef(const TListaRefObiektow* p_Lista, bool& p_Otwarto)
{
    return OtworzWgListy(this, p_Lista, true, p_Otwarto,
                         [p_Lista](TGrupaWierszy* g) { return g->ZawieraZListy(p_Lista, true); });
}

bool TGrupaWierszy::OtworzGrupyWgListy(const TListaBazowa* p_Lista, bool& p_Otwarto)
{
    return OtworzWgListy(this, p_Lista, false, p_Otwarto,
                         [p_Lista](TGrupaWierszy* g) { return g->ZawieraZListy(p_Lista, false); });
}

// Goes through the whole subtree, including groups inside closed ones, and returns true only if
// some state really changed.
bool TGrupaWierszy::OtworzZamknijPodgrupy(bool p_Otworz)
{
    TListaGrupWierszy* p = DajPodgrupy();
    if (!p) return false;
    bool zmiana = false;
    for (int32_t i = 0; i < p->GetIleObiektow(); ++i) {
        TGrupaWierszy* s = p->Element(i);
        if (s->GetOtwarta() != p_Otworz) {
            s->SetOtwarta(p_Otworz);
            zmiana = true;
        }
        zmiana = s->OtworzZamknijPodgrupy(p_Otworz) || zmiana;
    }
    return zmiana;
}

// Nested groups count even when their parent is closed, so an open subgroup that is currently
// hidden still gives true. SaZamknieteGrupy looks equally deep.
bool TGrupaWierszy::SaOtwarteGrupy() const
{
    TListaGrupWierszy* p = DajPodgrupy();
    if (!p) return false;
    for (int32_t i = 0; i < p->GetIleObiektow(); ++i)
        if (p->Element(i)->GetOtwarta() || p->Element(i)->SaOtwarteGrupy()) return true;
    return false;
}

bool TGrupaWierszy::SaZamknieteGrupy() const
{
    TListaGrupWierszy* p = DajPodgrupy();
    if (!p) return false;
    for (int32_t i = 0; i < p->GetIleObiektow(); ++i)
        if (!p->Element(i)->GetOtwarta() || p->Element(i)->SaZamknieteGrupy()) return true;
    return false;
}

// Recounts from the leaves up and stores the total in each group on the way. DodajDoGrupowania
// does not maintain this count, while continuous numbering reads it for closed groups, so call
// this after the rows have changed.
int32_t TGrupaWierszy::OdswiezIleWierszy()
{
    int32_t n = 0;
    if (TListaGrupWierszy* p = DajPodgrupy(); p && !p->ListaPusta()) {
        for (int32_t i = 0; i < p->GetIleObiektow(); ++i) n += p->Element(i)->OdswiezIleWierszy();
    } else if (TListaRefObiektow* w = DajWiersze()) {
        n = w->GetIleObiektow();
    }
    UstawLicznik(this, 2, n);
    return n;
}

// Full recount, the counterpart of the step-by-step PoZmianieWybranych. A leaf loops over the
// shorter of its rows and the selection: 10 rows against 1000 selected objects take 10 checks. A
// null or empty selection clears the counts.
int32_t TGrupaWierszy::OdswiezIleWybranych(const TListaWskObiektow* p_Wybrane)
{
    int32_t n = 0;
    if (TListaGrupWierszy* p = DajPodgrupy(); p && !p->ListaPusta()) {
        for (int32_t i = 0; i < p->GetIleObiektow(); ++i) n += p->Element(i)->OdswiezIleWybranych(p_Wybrane);
    } else if (TListaRefObiektow* w = DajWiersze(); w && p_Wybrane && !p_Wybrane->ListaPusta()) {
        if (w->GetIleObiektow() < p_Wybrane->GetIleObiektow()) {
            for (TObiektBazowy* o : *w)
                if (o->MaRefOd(p_Wybrane)) ++n;
        } else {
            for (TObiektBazowy* o : *p_Wybrane)
                if (o && o->MaRefOd(w)) ++n;
        }
    }
    UstawLicznik(this, 3, n);
    return n;
}

// Adjusts this group only; the caller has to repeat it for each group on the path, as
// DodajDoGrupowania does, or the levels disagree.
void TGrupaWierszy::PoZmianieWybranych(bool p_Wybrany)
{
    const int32_t n = GetIleWybranych() + (p_Wybrany ? 1 : -1);
    UstawLicznik(this, 3, n);
}

bool TGrupaWierszy::ZawieraObiekty(const TListaBazowa* p_Lista) const
{
    if (TListaGrupWierszy* p = DajPodgrupy(); p && !p->ListaPusta()) {
        for (int32_t i = 0; i < p->GetIleObiektow(); ++i)
            if (p->Element(i)->ZawieraObiekty(p_Lista)) return true;
        return false;
    }
    return ZawieraZListy(p_Lista, dynamic_cast<const TListaRefObiektow*>(p_Lista) != nullptr);
}

// A closed group counts as 1, and an open one as its content without its header: a closed group of
// 50 rows next to an open one of 3 gives 4.
int32_t TGrupaWierszy::IleWierszyWidac() const
{
    if (TListaGrupWierszy* p = DajPodgrupy(); p && !p->ListaPusta()) {
        int32_t n = 0;
        for (int32_t i = 0; i < p->GetIleObiektow(); ++i) {
            TGrupaWierszy* s = p->Element(i);
            n += s->GetOtwarta() ? s->IleWierszyWidac() : 1;
        }
        return n;
    }
    TListaRefObiektow* w = DajWiersze();
    return w ? w->GetIleObiektow() : 0;
}

// Works only on sum rows that already exist and creates none, but still descends past groups that
// lack one.
void TGrupaWierszy::UsunAgregat(int32_t p_Ktory)
{
    if (JestPoleNr(6, &TWierszSum::Klasa, false)) GetWierszSum()->UsunAgregat(p_Ktory);
    if (TListaGrupWierszy* p = DajPodgrupy())
        for (int32_t i = 0; i < p->GetIleObiektow(); ++i) p->Element(i)->UsunAgregat(p_Ktory);
}

QString TGrupaWierszy::OpisTekstowy() const
{
    QString t;
    if (TListaGrupWierszy* p = DajPodgrupy(); p && !p->ListaPusta())
        t = QStringLiteral("podgrupy=") + QString::number(p->GetIleObiektow());
    if (GetIleWierszy() > 0) {
        if (!t.isEmpty()) t += QStringLiteral(", ");
        t += QStringLiteral("wiersze=") + QString::number(GetIleWierszy());
    }
    if (GetIleWybranych() > 0) t += QStringLiteral(", wybrano=") + QString::number(GetIleWybranych());
    return t;
}

// Follows the same steps as DopiszDoDisplisty without adding lines: prepare the sums, let the
// subgroups add theirs to them, then close them into the parent's. A last-level group takes its
// sums straight from its rows. Skipping this for a closed group would leave its rows out of every
// total above it.
void TGrupaWierszy::AgregujBezListy(TDaneAgregowania* p_DaneAgregow, TWierszSum* p_SumyRodzica)
{
    TWierszSum* sumy = GetWierszSum();
    sumy->PrzedAgregowaniem(p_DaneAgregow);
    if (TListaGrupWierszy* p = DajPodgrupy(); p && !p->ListaPusta()) {
        for (int32_t i = 0; i < p->GetIleObiektow(); ++i) p->Element(i)->AgregujBezListy(p_DaneAgregow, sumy);
        sumy->PoAgregowaniu(p_DaneAgregow, p_SumyRodzica);
    } else {
        sumy->AgregujDane(DajWiersze(), p_DaneAgregow, p_SumyRodzica);
    }
}

namespace {

// The running row number of one build of the display list.
thread_local int32_t t_OstLp = 0;

}  // namespace

// Appends this group's content, its header having been added by the caller, and computes sums in
// the same walk. For example, with continuous numbering, A open with 2 rows, B closed with 3 and C
// open with 1 give: header A 0, rows 1 and 2, header B 5, header C 5, row 6. Without it headers
// get 0 and rows start at 1 in each group.
void TGrupaWierszy::DopiszDoDisplisty(TListaBazowa* p_Lista, TPoleIntList* p_NumWierszy, bool p_NumCiagla,
                                      TDaneAgregowania* p_DaneAgregow, bool p_StopkiGrup, bool p_StopkiZamkGrup,
                                      TWierszSum* p_SumyRodzica)
{
    // Both lists grow together, so entry i of p_NumWierszy is the number of line i.
    auto dopisz = [&](TObiektBazowy* o, int32_t nr) {
        p_Lista->DodajObiekt(o);
        p_NumWierszy->DodajWartosc(nr, p_NumWierszy->GetRozmiar());
    };
    TWierszSum* sumy = nullptr;
    if (p_DaneAgregow) {
        sumy = GetWierszSum();
        sumy->PrzedAgregowaniem(p_DaneAgregow);
    } else if (JestPoleNr(6, &TWierszSum::Klasa, false)) {
        // With aggregation off, sums left from an earlier build are cleared instead of staying
        // behind with old values.
        GetWierszSum()->GetAgregaty()->ZerujDane();
    }
    if (TListaGrupWierszy* p = DajPodgrupy(); p && !p->ListaPusta()) {
        // Below the root, the sum row of a sole closed group is left out, as it would repeat its
        // parent's; directly under the root it is listed even when alone.
        const bool korzen = p_SumyRodzica == nullptr && dynamic_cast<TDaneGrupowania*>(this) != nullptr;
        for (int32_t i = 0; i < p->GetIleObiektow(); ++i) {
            TGrupaWierszy* s = p->Element(i);
            const bool otwarta = s->GetOtwarta();
            int32_t nr = 0;
            if (p_NumCiagla) {
                // A closed group's rows are counted though not listed, so the
                // numbers go on past them and its header shows its last one.
                if (!otwarta) t_OstLp += s->GetIleWierszy();
                nr = t_OstLp;
            }
            dopisz(s, nr);
            if (otwarta) {
                s->DopiszDoDisplisty(p_Lista, p_NumWierszy, p_NumCiagla, p_DaneAgregow, p_StopkiGrup, p_StopkiZamkGrup,
                                     sumy);
            } else if (p_DaneAgregow) {
                s->AgregujBezListy(p_DaneAgregow, sumy);
                if (p_StopkiZamkGrup && (p->GetIleObiektow() > 1 || korzen)) dopisz(s->GetWierszSum(), 0);
            }
        }
        if (p_DaneAgregow) {
            sumy->PoAgregowaniu(p_DaneAgregow, p_SumyRodzica);
            // The root has no parent sums, so its own sum row is never listed here;
            // OdswiezDispListe hands it to p_DaneAgregow instead.
            if (p_StopkiGrup && p_SumyRodzica) dopisz(sumy, 0);
        }
        return;
    }
    TListaRefObiektow* w = DajWiersze();
    int32_t lp = p_NumCiagla ? t_OstLp : 0;
    if (w)
        for (TObiektBazowy* o : *w) dopisz(o, ++lp);
    // Written back so that the next group continues from this group's last row.
    if (p_NumCiagla) t_OstLp = lp;
    if (p_DaneAgregow) {
        sumy->AgregujDane(w, p_DaneAgregow, p_SumyRodzica);
        auto* rodzic = dynamic_cast<TListaGrupWierszy*>(GetRodzic());
        // A last-level group that is the only one in its parent gets no footer, since the parent's
        // sums are the same. A root holding rows directly is not in a group list and does get one.
        if (p_StopkiGrup && (!rodzic || rodzic->GetIleObiektow() > 1)) dopisz(sumy, 0);
    }
}

// ---- TDaneGrupowania

int32_t TDaneGrupowania::IleKolumnGrupuj() const
{
    auto* self = const_cast<TDaneGrupowania*>(this);
    return self->JestPoleNr(7, &TListaKolumnGrupujacych::Klasa, false) ? self->GetKolumnyGrupuj()->GetIleObiektow() : 0;
}

// A column joins the current level if its grid column says so; otherwise it opens a new one.
// Columns A, B (joined) and C give level 0 with A and B, and level 1 with C. The first column
// opens a level whatever its flag, as there is nothing before it. All grouped rows are dropped, so
// they must be added again afterwards.
void TDaneGrupowania::WyznaczSekcjeGrupow()
{
    TListaSekcjiGrupow* sekcje = GetSekcjeGrupow();
    TListaKolumnGrupujacych* kolumny = GetKolumnyGrupuj();
    // Groups point at the levels: the tree goes with them.
    PrzedGrupowaniem();
    sekcje->ZerujDane();
    TSekcjaGrupow* biezaca = nullptr;
    for (int32_t i = 0; i < kolumny->GetIleObiektow(); ++i) {
        TKolumnaGrupujaca* k = kolumny->Element(i);
        const bool dolacz = biezaca && k->KolGrida && k->KolGrida->GetJoinToPrev();
        if (!dolacz) {
            biezaca = static_cast<TSekcjaGrupow*>(sekcje->DodajObiekt(nullptr));
            biezaca->SetNrSekcji(sekcje->GetIleObiektow() - 1);
        }
        biezaca->GetKolGrupuj()->DodajObiekt(k);
        // The reference back lets a column find its level through Sekcja().
        k->SetRefSekcja(static_cast<TObiektBazowy*>(biezaca));
    }
}

// Empties the tree but keeps the grouping columns and the levels, so rows can be added again at
// once.
void TDaneGrupowania::PrzedGrupowaniem()
{
    if (TListaGrupWierszy* p = DajPodgrupy()) p->ZerujDane();
    if (TListaRefObiektow* w = DajWiersze()) w->ZerujDane();
    // By field number: Otwarta, IleWierszy, IleWybranych, WskSekcjaGrupow and DanePrzycOk.
    for (int16_t nr : {int16_t{1}, int16_t{2}, int16_t{3}, int16_t{5}, int16_t{8}}) UstawMaWartoscNr(nr, false);
    if (JestPoleNr(6, &TWierszSum::Klasa, false)) GetWierszSum()->GetAgregaty()->ZerujDane();
    if (JestPoleNr(10, &TPoleIntList::Klasa, false)) GetNumWierszy()->SetRozmiar(0);
}

// Descends one level per step, finding or creating the matching group, and puts the row in the
// last one. With no levels the loop does not run and the row lands in the root itself.
void TDaneGrupowania::DodajDoGrupowania(TObiektBazowy* p_Obj, bool p_Wybrany)
{
    TGrupaWierszy* g = this;
    TListaSekcjiGrupow* sekcje = GetSekcjeGrupow();
    for (int32_t l = 0; l < sekcje->GetIleObiektow(); ++l) {
        int32_t gdzie = 0;
        TGrupaWierszy* s;
        if (g->ZnajdzPodgrupeDla(p_Obj, gdzie)) {
            s = g->GetPodgrupy()->Element(gdzie);
        } else {
            // Inserting at the index given by the failed search keeps the siblings sorted for the
            // next lookup.
            s = static_cast<TGrupaWierszy*>(g->GetPodgrupy()->DodajObiekt(nullptr, gdzie));
            // The level must be set before another row arrives, because ZnajdzPodgrupeDla compares
            // through it.
            s->SetWskSekcjaGrupow(static_cast<TObiektBazowy*>(sekcje->Element(l)));
        }
        if (p_Wybrany) s->PoZmianieWybranych(true);
        g = s;
    }
    g->GetWiersze()->DodajObiekt(p_Obj);
}

// Rebuilds the lines from scratch, replacing what p_Lista and NumWierszy held. A null
// p_DaneAgregow means no sums are computed and no sum rows listed.
void TDaneGrupowania::OdswiezDispListe(TListaBazowa* p_Lista, bool p_NumCiagla, TDaneAgregowania* p_DaneAgregow,
                                       bool p_StopkiGrup, bool p_StopkiZamkGrup)
{
    p_Lista->ZerujDane();
    TPoleIntList* num = GetNumWierszy();
    num->SetRozmiar(0);
    if (p_DaneAgregow) p_DaneAgregow->PrzedAgregowaniem();
    // A handler called during the build may build another grid's list.
    struct Przywroc {
        // Saved before the counter is reset below and put back by the destructor, so an outer
        // build resumes at its own number even if this one ends with an exception.
        int32_t v = t_OstLp;
        ~Przywroc() { t_OstLp = v; }
    } przywroc;
    t_OstLp = 0;
    DopiszDoDisplisty(p_Lista, num, p_NumCiagla, p_DaneAgregow, p_StopkiGrup, p_StopkiZamkGrup, nullptr);
    if (p_DaneAgregow) p_DaneAgregow->SetSumyWierszy(GetWierszSum());
    // Large lists give back spare capacity once filled; smaller ones keep it for the next build.
    if (p_Lista->GetPojemnoscListy() > 5000) p_Lista->SetPojemnoscListy(p_Lista->GetIleObiektow());
    if (num->GetPojemnosc() > 5000) num->SetPojemnosc(num->GetRozmiar());
}

// True only if a group really had to be opened; an object that is missing or already in open
// groups gives false.
bool TDaneGrupowania::OtworzGrupyObiektu(TObiektBazowy* p_Obj)
{
    bool otwarto = false;
    return ZnajdzIOtworzGrupy(p_Obj, otwarto) && otwarto;
}

bool TDaneGrupowania::OtworzGrupyObiektow(const TListaBazowa* p_Lista)
{
    bool otwarto = false;
    if (auto* ref = dynamic_cast<const TListaRefObiektow*>(p_Lista))
        OtworzGrupyWgListyRef(ref, otwarto);
    else
        OtworzGrupyWgListy(p_Lista, otwarto);
    return otwarto;
}

bool TDaneGrupowania::DajKolumne(TKolumnaGrupujaca*& p_KolGru, int p_X, int p_Y)
{
    p_KolGru = nullptr;
    if (IleKolumnGrupuj() == 0) return false;
    TListaKolumnGrupujacych* k = GetKolumnyGrupuj();
    for (int32_t i = 0; i < k->GetIleObiektow(); ++i)
        if (WProstokacie(k->Element(i)->BtnRect, p_X, p_Y)) {
            p_KolGru = k->Element(i);
            return true;
        }
    return false;
}

// Starts at 1 because the first column has no predecessor to join.
bool TDaneGrupowania::DajJoinBox(TKolumnaGrupujaca*& p_KolGru, int p_X, int p_Y)
{
    p_KolGru = nullptr;
    if (IleKolumnGrupuj() == 0) return false;
    TListaKolumnGrupujacych* k = GetKolumnyGrupuj();
    for (int32_t i = 1; i < k->GetIleObiektow(); ++i)
        if (WProstokacie(k->Element(i)->JoinRect, p_X, p_Y)) {
            p_KolGru = k->Element(i);
            return true;
        }
    return false;
}

// p_Gdzie is -1 when there are no grouping columns.
bool TDaneGrupowania::JestKolGrida(const TQVLGColumn* p_KolGrida, int32_t& p_Gdzie)
{
    p_Gdzie = -1;
    return IleKolumnGrupuj() > 0 && GetKolumnyGrupuj()->JestKolGrida(p_KolGrida, p_Gdzie);
}

bool TDaneGrupowania::JestKolGrida(const TQVLGColumn* p_KolGrida)
{
    int32_t i = 0;
    return JestKolGrida(p_KolGrida, i);
}
