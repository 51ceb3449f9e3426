/*
 * Gives composite objects their place in a tree: a parent, a sorted list of the fields that refer
 * to them, paths, and shared entry points for comparing, copying, walking and writing them.
 * AfterConstruction enters an object in its parent's list and in the registry of live objects, and
 * BeforeDestruction takes it out of both, so the two have to run as a pair. A comparison or copy
 * called without a context makes one, locks both objects and hands it to the Wykonaj methods,
 * while a nested call passes its context on and takes no lock here. In path lookups a field number
 * of -1 stands for the object itself.
 */
#include "ObiektBazowy.h"

#include "FormaJSON.h"
#include "FormaTekstowa.h"
#include "FormaXML.h"
#include "JadroKlas.h"
#include "Obiekt.h"
#include "PolaLiczbowe.h"
#include "PolaObiektowe.h"
#include "QVFunUTF8.h"
#include "QVFunUzytkowe.h"
#include "SledzeniePamieci.h"
#include "WartosciWgMaski.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <mutex>
#include <vector>

QV_DEFINICJA_KLASY(TObiektBazowy, "TypyPolBazowe");

namespace {

// A set of addresses in one array (open addressing, linear probing): no
// allocation per entry, as every composite made or freed passes through it.
class TZbiorAdresow {
public:
    // The test for an empty table has to come first: Szukaj needs at least one slot, and before
    // the first Powieksz the shift of 64 in Dom would be undefined.
    bool Zawiera(const void* p_Adres) const { return !FSloty.empty() && FSloty[Szukaj(p_Adres)] == p_Adres; }

    void Dodaj(const void* p_Adres)
    {
        // Grows before the table would pass half full, so a search always meets an empty slot and
        // ends. The first entry makes 1024 slots; the 513th gives 513 * 2 = 1026 > 1024 and
        // doubles them to 2048.
        if ((FIle + 1) * 2 > FSloty.size()) Powieksz();
        // Searched only after the possible growth, since growing gives the entries new slots.
        const std::size_t i = Szukaj(p_Adres);
        if (FSloty[i] == p_Adres) return;
        FSloty[i] = p_Adres;
        ++FIle;
    }

    void Usun(const void* p_Adres)
    {
        if (FSloty.empty()) return;
        std::size_t i = Szukaj(p_Adres);
        if (FSloty[i] != p_Adres) return;
        // Entries after the gap that may no longer be found across it move
        // back into it (no tombstones).
        const std::size_t maska = FSloty.size() - 1;
        // Ends at the first empty slot, which the half-full limit guarantees. A run of entries may
        // wrap from the last slot to slot 0, hence the mask.
        for (std::size_t j = (i + 1) & maska; FSloty[j]; j = (j + 1) & maska) {
            // With eight slots and the gap at 6, an entry at 0 whose home is 5 moves into the gap,
            // because a search from 5 would stop there. One at 0 whose home is 7 stays, as its
            // search starts past the gap.
            const std::size_t dom = Dom(FSloty[j]);
            // The entry at j stays when its home lies cyclically in (i, j].
            const bool zostaje = i < j ? (dom > i && dom <= j) : (dom > i || dom <= j);
            if (zostaje) continue;
            FSloty[i] = FSloty[j];
            i = j;
        }
        // By now i is the last slot vacated, not necessarily the one that held p_Adres.
        FSloty[i] = nullptr;
        --FIle;
    }

private:
    std::size_t Dom(const void* p_Adres) const
    {
        // Fibonacci hashing of the address; the low bits are alignment.
        const auto h = (reinterpret_cast<std::uintptr_t>(p_Adres) >> 4) * UINT64_C(0x9E3779B97F4A7C15);
        // Keeps the top bits of the product: with 1024 slots the shift is 54, which leaves ten
        // bits, an index from 0 to 1023 that needs no mask.
        return std::size_t(h >> FPrzesuniecie);
    }
    // The slot holding p_Adres, or the empty slot where it would go.
    std::size_t Szukaj(const void* p_Adres) const
    {
        // Works as a wrap-around mask only because the number of slots is a power of two.
        const std::size_t maska = FSloty.size() - 1;
        std::size_t i = Dom(p_Adres);
        while (FSloty[i] && FSloty[i] != p_Adres) i = (i + 1) & maska;
        return i;
    }
    void Powieksz()
    {
        std::vector<const void*> stare(std::max<std::size_t>(FSloty.size() * 2, 1024), nullptr);
        stare.swap(FSloty);
        // Has to be set before the entries are added again, as Dom reads it to place each of them
        // in the new table.
        FPrzesuniecie = 64 - unsigned(std::countr_zero(FSloty.size()));
        // Dodaj counts every entry again. It does not grow the table a second time, since the old
        // entries fill at most about a quarter of the new slots.
        FIle = 0;
        for (const void* p : stare)
            if (p) Dodaj(p);
    }

    std::vector<const void*> FSloty;  // a power of two of them, at most half full
    std::size_t FIle = 0;
    unsigned FPrzesuniecie = 64;
};

// Every composite between its creation and its free: what lets a pointer
// identity read from data be checked before it is used.
struct TRejestrZywych {
    // Held around each use of Obiekty, because the set does no locking of its own.
    std::mutex Sekcja;
    TZbiorAdresow Obiekty;
};

TRejestrZywych& RejestrZywych()
{
    // Built on the first call, so a composite made during static initialisation also finds the
    // registry ready.
    static TRejestrZywych r;
    return r;
}

// SciezkaDoPola treats a longer path as naming nothing, before it parses any of it.
constexpr int MaksDlugoscSciezki = 32767;

const QString SEPARATOR_NA_EKRANIE = QStringLiteral(" -> ");

[[noreturn]] void BladSciezki(const QString& p_Kod, const QString& p_Sciezka)
{
    // Both texts go into one arg call, which fills the places in a single pass; with two chained
    // calls a path containing "%1" or "%2" could be filled in as well.
    throw QVException(QStringLiteral("%1: Błędna ścieżka : %2").arg(p_Kod, p_Sciezka));
}

bool JestSciezkaSelf(const QString& p_Sciezka) { return qv::SameTextAscii(p_Sciezka, QStringLiteral("Self")); }

}  // namespace

namespace qv {

// Compares the address without reading through it, so a pointer to freed memory may be asked about
// too. The answer holds for the moment of the check: the lock is gone on return, and keeping the
// object alive is up to the caller.
bool JestZywymObiektem(const void* p)
{
    // Null marks a free slot in the set, so looking it up would match an empty slot and report a
    // live object.
    if (!p) return false;
    auto& r = RejestrZywych();
    std::lock_guard lock(r.Sekcja);
    return r.Obiekty.Zawiera(p);
}

Blokada::Blokada(const TObiektBazowy* p_Obiekt)
{
    if (!p_Obiekt) return;
    // An object guarded by its owner's lock may change owners while the
    // lock is awaited: take it again until the owner holds still.
    for (;;) {
        const TObiektBazowy* b = p_Obiekt->ObiektBlokady();
        if (!b) return;
        b->ZablokujObiekt();
        if (p_Obiekt->ObiektBlokady() == b) {
            // Keeps the object whose lock was taken, not p_Obiekt: should the owner change later,
            // the destructor still releases the lock that is really held.
            FZablokowany = b;
            return;
        }
        b->OdblokujObiekt();
    }
}

Blokada::~Blokada()
{
    if (!FZablokowany) return;
    // An exception leaving a destructor would end the program, so it stops here.
    try {
        FZablokowany->OdblokujObiekt();
    } catch (...) {
        // Releasing a held re-entrant lock does not fail; nothing to report.
    }
}

BlokadaDwoch::BlokadaDwoch(const TObiektBazowy* p_Cel, const TObiektBazowy* p_Zrodlo)
{
    for (;;) {
        const TObiektBazowy* a = p_Cel ? p_Cel->ObiektBlokady() : nullptr;
        const TObiektBazowy* b = p_Zrodlo ? p_Zrodlo->ObiektBlokady() : nullptr;
        // Both sides of the later comparison treat a shared lock this way, so FZrodlo stays null
        // and the destructor releases the lock once.
        if (a == b) b = nullptr;  // one lock guards both
        if (a && b) {
            // Target first; a busy source makes the target wait its turn.
            for (;;) {
                // The target is given up before waiting for the source, so this constructor does
                // not block on one of its locks while holding the other. Two threads copying A to
                // B and B to A therefore do not wait for each other for ever.
                a->ZablokujObiekt();
                if (b->SprobujZablokowacObiekt()) break;
                a->OdblokujObiekt();
                // Taking the source and letting it go at once is just a way to sleep until it is
                // free; the next pass tries for the pair again.
                b->ZablokujObiekt();
                b->OdblokujObiekt();
            }
        } else if (a) {
            a->ZablokujObiekt();
        } else if (b) {
            b->ZablokujObiekt();
        }
        // The owners were read before the locks were held, so they are read again now. Only an
        // unchanged pair proves that the right locks were taken.
        const TObiektBazowy* a2 = p_Cel ? p_Cel->ObiektBlokady() : nullptr;
        const TObiektBazowy* b2 = p_Zrodlo ? p_Zrodlo->ObiektBlokady() : nullptr;
        if (a2 == b2) b2 = nullptr;
        if (a2 == a && b2 == b) {
            FCel = a;
            FZrodlo = b;
            return;
        }
        // An owner changed in the meantime, so both locks go back before the new owners are read
        // and the whole attempt starts over.
        if (b) b->OdblokujObiekt();
        if (a) a->OdblokujObiekt();
    }
}

BlokadaDwoch::~BlokadaDwoch()
{
    try {
        if (FZrodlo) FZrodlo->OdblokujObiekt();
        if (FCel) FCel->OdblokujObiekt();
    } catch (...) {
        // As in Blokada.
    }
}

}  // namespace qv

// ---- life

TObiektBazowy::TObiektBazowy(TObiektBazowy* p_RodzicRzekomy) : TPole(p_RodzicRzekomy), FRodzic(p_RodzicRzekomy) {}

Variant TObiektBazowy::PustyVariant() { return Variant(QString()); }

void TObiektBazowy::AfterConstruction()
{
    // Entered in the parent's list so that the parent, when it is freed, can clear FRodzic here
    // through ZerujRefDo.
    if (FRodzic) FRodzic->DodajReferencje(this);
    {
        // The inner block releases the registry before PoUtworzeniu runs. The mutex is not
        // recursive, so a hook that makes or frees another composite on this thread would
        // otherwise block on it.
        auto& r = RejestrZywych();
        std::lock_guard lock(r.Sekcja);
        r.Obiekty.Dodaj(this);
    }
    PoUtworzeniu();
    if (TQVOKMemTracer* t = qv::BiezacyMemTracer()) t->UtworzonoObiekt(this);
}

void TObiektBazowy::BeforeDestruction()
{
    try {
        ZwolnijReferencje();
    } catch (Exception& e) {
        // The text is changed in the caught object itself and "throw;" passes that same object on,
        // so its class is kept for the handlers above.
        e.SetMessage(QStringLiteral("Wyjątek w ZwolnijReferencje w %1.Destroy (%2): %3")
                         .arg(ClassName(), DajSciezkeDoSiebie(), e.Message()));
        throw;
    }
    try {
        ZerujDane();
    } catch (Exception& e) {
        e.SetMessage(QStringLiteral("Wyjątek w ZerujDane w %1.Destroy (%2): %3")
                         .arg(ClassName(), DajSciezkeDoSiebie(), e.Message()));
        throw;
    }
    PrzedZwolnieniem();
    if (TQVOKMemTracer* t = qv::BiezacyMemTracer()) t->ZwolnionoObiekt(this);
    // Taken out last: while references are released, data cleared and the hook runs, the object
    // still counts as live.
    auto& r = RejestrZywych();
    std::lock_guard lock(r.Sekcja);
    r.Obiekty.Usun(this);
}

void TObiektBazowy::ZwolnijReferencje()
{
    while (!FListaRef.empty()) {
        // The entry is removed before the call, so the loop shrinks even if the field does nothing
        // with it. No iterator is held across the call, so the field may change the list.
        TPole* p = FListaRef.back();
        FListaRef.pop_back();
        p->ZerujRefDo(this);
    }
    // Only the parent's entry goes; FRodzic stays set, so the error texts in BeforeDestruction can
    // still ask for the path.
    if (FRodzic) FRodzic->UsunReferencje(this);
}

// ---- parent and references

TObiektBazowy* TObiektBazowy::DajKorzen() const
{
    // An object without a parent is its own root, so the result is not null.
    const TObiektBazowy* o = this;
    while (o->FRodzic) o = o->FRodzic;
    return const_cast<TObiektBazowy*>(o);
}

TObiektBazowy* TObiektBazowy::DajRodzica(const TKlasaPola* p_KlasaRodzica) const
{
    // Starts at the parent, so the object itself does not count even if its class fits; the
    // nearest match upwards wins.
    for (TObiektBazowy* r = FRodzic; r; r = r->FRodzic)
        if (r->InheritsFrom(p_KlasaRodzica)) return r;
    return nullptr;
}

bool TObiektBazowy::DajRodzica(TObiektBazowy*& p_Rodzic, const TKlasaPola* p_KlasaRodzica) const
{
    p_Rodzic = DajRodzica(p_KlasaRodzica);
    return p_Rodzic != nullptr;
}

std::size_t TObiektBazowy::MiejsceReferencji(const TPole* p_Pole) const
{
    // Gives a total order over unrelated addresses, which a plain < on pointers does not promise
    // and the sorted list depends on.
    const std::less<const TPole*> mniejszy;
    // Returns where the field is or would be inserted, not whether it is there. For a list of
    // addresses 10, 20, 30, the address 5 gives 0, both 15 and 20 give 1, and 40 gives 3. The two
    // end tests spare the binary search when fields come in address order.
    if (FListaRef.empty() || mniejszy(p_Pole, FListaRef.front())) return 0;
    if (mniejszy(FListaRef.back(), p_Pole)) return FListaRef.size();
    return static_cast<std::size_t>(std::lower_bound(FListaRef.begin(), FListaRef.end(), p_Pole, mniejszy) -
                                    FListaRef.begin());
}

bool TObiektBazowy::MaRefOd(const TPole* p_Pole) const
{
    const std::size_t i = MiejsceReferencji(p_Pole);
    // The position may equal the size, so the range is tested before the element is read.
    return i < FListaRef.size() && FListaRef[i] == p_Pole;
}

void TObiektBazowy::DodajReferencje(TPole* p_Pole)
{
    const std::size_t i = MiejsceReferencji(p_Pole);
    // A field is listed once however often it is added, so one UsunReferencje drops it completely.
    if (i < FListaRef.size() && FListaRef[i] == p_Pole) return;
    FListaRef.insert(FListaRef.begin() + static_cast<std::ptrdiff_t>(i), p_Pole);
}

bool TObiektBazowy::UsunReferencje(TPole* p_Pole)
{
    const std::size_t i = MiejsceReferencji(p_Pole);
    if (i >= FListaRef.size() || FListaRef[i] != p_Pole) return false;
    FListaRef.erase(FListaRef.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
}

void TObiektBazowy::PrzepnijRefNa(TObiektBazowy* p_Obiekt)
{
    // Handing the references to itself would take them off and put them
    // back for ever.
    if (p_Obiekt == this) return;
    while (!FListaRef.empty()) {
        TPole* p = FListaRef.back();
        FListaRef.pop_back();
        // Each field enters itself in the new object's list. A child composite also calls
        // UsunReferencje on the old one, which finds nothing, as the entry was popped above, and
        // returns false.
        p->PrzepnijRef(this, p_Obiekt);
    }
}

void TObiektBazowy::ZerujRefDo(TObiektBazowy* Obiekt)
{
    // FRodzic is the one reference handled at this level. The caller's list is left alone, since
    // ZwolnijReferencje has already removed the entry.
    if (FRodzic == Obiekt) FRodzic = nullptr;
}

void TObiektBazowy::PrzepnijRef(TObiektBazowy* Stary, TObiektBazowy* Nowy)
{
    // A call about an object that is not the parent is ignored, so neither list changes.
    if (FRodzic != Stary) return;
    Stary->UsunReferencje(this);
    FRodzic = Nowy;
    if (Nowy) Nowy->DodajReferencje(this);
}

// ---- has-value under the lock

bool TObiektBazowy::GetMaWartosc(int16_t p_NrPola) const
{
    qv::Blokada b(this);
    return MaWartoscNr(p_NrPola);
}

void TObiektBazowy::SetMaWartosc(int16_t p_NrPola, bool Ma)
{
    qv::Blokada b(this);
    UstawMaWartoscNr(p_NrPola, Ma);
}

bool TObiektBazowy::SaJakiesDane(int16_t p_NrPola) const
{
    qv::Blokada b(this);
    return MaDaneNr(p_NrPola);
}

// ---- per-field operations of objects with numbered fields

bool TObiektBazowy::MaCecheNr(int16_t, const TVarRec&, TRozmiarLiter, uint32_t) const { return false; }
// Without numbered fields a question about a feature is answered with false, whereas comparing a
// single field throws, because any number returned would pass for an order.
bool TObiektBazowy::MaCecheWgSciezki(const QString&, const TVarRec&, TRozmiarLiter, uint32_t) const { return false; }
int16_t TObiektBazowy::PorownajCecheNr(int16_t, const TVarRec&, TRozmiarLiter, uint32_t) const
{
    throw QVException(QStringLiteral("błędne użycie metody"));
}
int16_t TObiektBazowy::PorownajCecheWgSciezki(const QString&, const TVarRec&, TRozmiarLiter, uint32_t) const
{
    throw QVException(QStringLiteral("błędne użycie metody"));
}
// The clearing and trimming calls do nothing here, so they may be sent to any composite; a path
// that names nothing is not reported.
void TObiektBazowy::ZerujPoleWgSciezki(const QString&) {}
void TObiektBazowy::ZerujDanePol(const TArrayOfConst&) {}
void TObiektBazowy::ZerujDaneOprocz(const TArrayOfConst&) {}
void TObiektBazowy::TrymujPolaTekstowe(bool) {}
void TObiektBazowy::UsunZnakiSterujZPol(bool) {}
bool TObiektBazowy::MaCechy(const TArrayOfConst&, const TArrayOfConst&, TRozmiarLiter, uint32_t) const { return false; }
int16_t TObiektBazowy::PorownajCechy(const TArrayOfConst&, const TArrayOfConst&, TRozmiarLiter, uint32_t) const
{
    // Unlike the comparisons of a single field above, this one does not throw: it gives -1
    // whatever the arguments, even for an empty list of fields.
    return -1;
}

// ---- paths

void TObiektBazowy::PodzielSciezke(const QString& p_Sciezka, QString& p_Glowa, QString& p_Reszta)
{
    // Splits at the first dot or bracket, dropping the dot but keeping the bracket: "Adres.Ulica"
    // gives "Adres" and "Ulica", "Lista[2].Numer" gives "Lista" and "[2].Numer". A path that
    // starts with a bracket gives an empty head and comes back whole as the rest.
    qsizetype i = 0;
    while (i < p_Sciezka.size() && p_Sciezka[i] != u'.' && p_Sciezka[i] != u'[') ++i;
    // Written while p_Sciezka is still needed below, so the caller must not pass the same string
    // as path and head.
    p_Glowa = p_Sciezka.left(i);
    if (i >= p_Sciezka.size())
        p_Reszta.clear();
    else if (p_Sciezka[i] == u'.')
        p_Reszta = p_Sciezka.mid(i + 1);
    else
        p_Reszta = p_Sciezka.mid(i);
}

bool TObiektBazowy::KrokWspolnySciezki(const QString& p_Sciezka, int16_t& p_IDPola, bool p_Tworz,
                                       TObiektBazowy*& p_Wynik)
{
    // The return value says whether the step was recognised, and p_Wynik what it led to; false
    // leaves the path to the caller.
    if (JestSciezkaSelf(p_Sciezka)) {
        p_IDPola = -1;
        p_Wynik = this;
        return true;
    }
    if (!p_Sciezka.startsWith(u'^')) return false;
    qv::Blokada b(this);
    p_Wynik = GetRodzic();
    // Recognised, yet naming nothing: true with a null result, so callers have to test both.
    if (!p_Wynik) return true;
    // A lone "^" names the parent itself; for "^Nazwa" the parent resolves "Nazwa" and sets the
    // field number.
    if (p_Sciezka.size() == 1)
        p_IDPola = -1;
    else
        p_Wynik = p_Wynik->ObiektIPole(p_Sciezka.mid(1), p_IDPola, p_Tworz);
    return true;
}

bool TObiektBazowy::KrokWspolnySciezkiKlasy(const TKlasaPola* p_Klasa, const QString& p_Sciezka, int16_t& p_IDPola,
                                            const TKlasaPola*& p_Wynik)
{
    if (JestSciezkaSelf(p_Sciezka)) {
        p_IDPola = -1;
        p_Wynik = p_Klasa;
        return true;
    }
    // A class alone does not know the parent of some instance, so a step upwards cannot be
    // resolved here and is an error rather than a miss.
    if (p_Sciezka.startsWith(u'^')) BladSciezki(p_Klasa->ClassName() + QStringLiteral(".KIP"), p_Sciezka);
    return false;
}

TObiektBazowy* TObiektBazowy::ObiektIPole(const QString& p_Sciezka, int16_t& p_IDPola, bool)
{
    if (!JestSciezkaSelf(p_Sciezka)) return nullptr;
    p_IDPola = -1;
    return this;
}

const TKlasaPola* TObiektBazowy::KlasaIPole(const QString& p_Sciezka, int16_t& p_IDPola) const
{
    if (!JestSciezkaSelf(p_Sciezka)) return nullptr;
    p_IDPola = -1;
    return ClassType();
}

bool TObiektBazowy::SciezkaIstnieje(const QString& p_Sciezka)
{
    // A path that makes ObiektIPole throw counts as missing, so the caller gets a plain answer for
    // malformed paths too. Creation is switched off, as asking should not add fields.
    try {
        int16_t id = -1;
        return ObiektIPole(p_Sciezka, id, false) != nullptr;
    } catch (...) {
        return false;
    }
}

TPole* TObiektBazowy::PoleONazwie(const QString& p_NazwaPola, bool p_Tworz)
{
    qv::Blokada b(this);
    int16_t id = -1;
    TObiektBazowy* o = ObiektIPole(p_NazwaPola, id, p_Tworz);
    if (!o) return nullptr;
    // The path ended on a composite, which is itself a field and can be returned directly.
    if (id < 0) return o;
    // Field numbers can be looked up only in a TObiekt; a number found in another kind of
    // composite gives null.
    auto* obj = dynamic_cast<TObiekt*>(o);
    if (!obj || !obj->JestPoleNr(id, nullptr, p_Tworz)) return nullptr;
    return obj->DajPoleNr(id);
}

bool TObiektBazowy::DajPoleONazwie(const QString& p_NazwaPola, TPole*& p_Pole, bool p_Tworz)
{
    p_Pole = PoleONazwie(p_NazwaPola, p_Tworz);
    return p_Pole != nullptr;
}

bool TObiektBazowy::DajPoleONazwie(const QString& p_NazwaPola, TPole*& p_Pole, const TKlasaPola* p_KlasaPola)
{
    p_Pole = PoleONazwie(p_NazwaPola, false);
    // On a class mismatch p_Pole is still set to the field found, so callers have to go by the
    // returned value and not by the pointer.
    return p_Pole && p_Pole->InheritsFrom(p_KlasaPola);
}

// Follows the path as far as fields exist: the object and field number it
// names, or none. p_Pusty tells a declared field not made yet (with the
// path check: an empty value rather than a failure).
TObiektBazowy* TObiektBazowy::SciezkaDoPola(QString& p_Sciezka, int16_t& p_IDPola, bool p_Tworz, bool p_SprawdzSciezke,
                                            bool& p_Pusty)
{
    p_Pusty = false;
    TObiektBazowy* cur = this;
    // The walk shortens this copy; the caller's path stays whole.
    QString sciezka = p_Sciezka;
    if (sciezka.size() > MaksDlugoscSciezki) return nullptr;
    if (sciezka.startsWith(u'^')) {
        cur = FRodzic;
        if (!cur) return nullptr;
        sciezka = sciezka.mid(1);
        if (sciezka.isEmpty()) {
            p_IDPola = -1;
            return cur;
        }
    }
    for (;;) {
        // Each object first gets the whole remaining path. Only when it finds nothing does the
        // walk take one field by hand, then offer the rest to the object reached.
        if (TObiektBazowy* o = cur->ObiektIPole(sciezka, p_IDPola, p_Tworz)) return o;
        QString glowa, reszta;
        PodzielSciezke(sciezka, glowa, reszta);
        auto* obj = dynamic_cast<TObiekt*>(cur);
        // Classes here publish no properties beyond their numbered fields.
        if (!obj) return nullptr;
        const int16_t n = obj->ClassType()->NrPolaONazwie(glowa);
        if (n < 0) return nullptr;
        // Creation is off here whatever p_Tworz says: ObiektIPole was given that flag above and
        // has had its chance.
        if (!obj->JestPoleNr(n, nullptr, false)) {
            const TKlasaPola* k = obj->ClassType()->TypPolaNr(n);
            if (!p_SprawdzSciezke || !k) return nullptr;
            // There is no object to walk into, so the rest is checked against the declared class.
            // For "Adres.Ulica" with Adres not made yet, the result is an empty value if that
            // class knows Ulica, and a miss if it does not.
            if (!reszta.isEmpty()) {
                const auto* ko = dynamic_cast<const TObiekt::TKlasa*>(k);
                int16_t id = -1;
                if (!ko || !ko->KlasaIPole(reszta, id)) return nullptr;
            }
            p_Pusty = true;
            return nullptr;
        }
        TPole* pole = obj->DajPoleNr(n);
        TObiektBazowy* dalej = nullptr;
        // A pointer field leads on to the object it points at, while a composite field is the next
        // object itself.
        if (auto* wsk = dynamic_cast<TPoleWskObiektu*>(pole))
            dalej = wsk->GetWartosc();
        else
            dalej = dynamic_cast<TObiektBazowy*>(pole);
        if (!dalej) {
            // A simple field that has no value yet: its own (empty) value.
            if (dynamic_cast<TPoleWskObiektu*>(pole)) return nullptr;
            p_IDPola = n;
            return obj;
        }
        if (reszta.startsWith(u'[')) {
            // Elements of lists are reached through the lists themselves.
            return nullptr;
        }
        cur = dalej;
        sciezka = reszta;
        // The path ended on a composite or on the target of a pointer, so that object is the
        // answer, not a field of it.
        if (sciezka.isEmpty()) {
            p_IDPola = -1;
            return cur;
        }
    }
}

Variant TObiektBazowy::DajTrescWgSciezki(const QString& p_NazwaPola, bool p_PreferujTekst, bool p_SprawdzSciezke)
{
    qv::Blokada b(this);
    QString sciezka = p_NazwaPola;
    int16_t id = -1;
    bool pusty = false;
    TObiektBazowy* o = SciezkaDoPola(sciezka, id, false, p_SprawdzSciezke, pusty);
    if (pusty) return Variant(QString());
    // The two results keep a failed lookup apart from an empty value: Null when the path was
    // checked, EmptyParam when it was not. GetTekstowoWgSciezki relies on the Null and turns it
    // into an empty text.
    if (!o) return p_SprawdzSciezke ? Variant::Null() : Variant::EmptyParam();
    // The path may have led to the parent or through a pointer to another object, which the first
    // lock need not guard.
    qv::Blokada bo(o);
    Variant v;
    if (id < 0) {
        v = o->GetJakoVariant();
    } else {
        // The cast is unchecked: it relies on a field number of 0 or more being given out only
        // together with a TObiekt. An ObiektIPole in a derived class has to keep to that.
        TPole* pole = static_cast<TObiekt*>(o)->DajPoleNr(id);
        // Asks the field for its own text; going through a variant would leave the formatting of
        // the number to VarToStr.
        if (p_PreferujTekst && pole->InheritsFrom(&TPoleExtended::Klasa))
            v = Variant(pole->GetJakoString());
        else
            v = pole->GetJakoVariant();
    }
    if (p_PreferujTekst) v = Variant(VarToStr(v));
    return v;
}

Variant TObiektBazowy::GetVariantowoWgSciezki(const QString& p_Sciezka)
{
    return DajTrescWgSciezki(p_Sciezka, false, false);
}

QString TObiektBazowy::GetTekstowoWgSciezki(const QString& p_Sciezka)
{
    const Variant v = DajTrescWgSciezki(p_Sciezka, true, true);
    return v.IsNull() ? QString() : VarToStr(v);
}

void TObiektBazowy::SetTekstowoWgSciezki(const QString& p_Sciezka, const QString& p_Tresc)
{
    SetVariantowoWgSciezki(p_Sciezka, Variant(p_Tresc));
}

void TObiektBazowy::SetVariantowoWgSciezki(const QString& p_Sciezka, const Variant& p_WartoscPola)
{
    qv::Blokada b(this);
    TObiektBazowy* cur = this;
    QString sciezka = p_Sciezka;
    if (sciezka.startsWith(u'^')) {
        cur = FRodzic;
        sciezka = sciezka.mid(1);
        if (!cur) BladSciezki(QStringLiteral("VWS"), p_Sciezka);
    }
    int16_t id = -1;
    // Creation is on, so writing may make fields that reading would only report as empty. After a
    // lone "^" nothing is left of the path, and the value goes to the parent as a whole.
    TObiektBazowy* o = sciezka.isEmpty() ? cur : cur->ObiektIPole(sciezka, id, true);
    if (!o) BladSciezki(QStringLiteral("VWS"), p_Sciezka);
    qv::Blokada bo(o);
    if (id < 0)
        o->SetJakoVariant(p_WartoscPola);
    else if (auto* obj = dynamic_cast<TObiekt*>(o))
        obj->SetVariantowo(id, p_WartoscPola);
    else
        BladSciezki(QStringLiteral("VWS"), p_Sciezka);
}

QString TObiektBazowy::DajSciezkeDoSiebie(const TObiektBazowy* p_OdObiektu, bool p_NaEkran, int16_t p_NrPodpola,
                                          bool p_TestujPtr, bool p_BezIndeksow) const
{
    // Stored paths count elements from 0 and the screen from 1: index 2 becomes "[2]" or " (3)",
    // and without indexes "[]" or " ()".
    const auto czescListy = [&](int32_t indeks) {
        if (p_NaEkran) return p_BezIndeksow ? QStringLiteral(" ()") : QStringLiteral(" (%1)").arg(indeks + 1);
        return p_BezIndeksow ? QStringLiteral("[]") : QStringLiteral("[%1]").arg(indeks);
    };
    const QString kropka = p_NaEkran ? SEPARATOR_NA_EKRANIE : QStringLiteral(".");
    QString s;
    bool osiagniety = false;
    for (const TObiektBazowy* cur = this;;) {
        // The path is built backwards, from this object up to p_OdObiektu. With a null there the
        // climb ends at the root, which adds no name, so the path of an object without a parent is
        // empty.
        if (cur == p_OdObiektu) {
            osiagniety = true;
            break;
        }
        const TObiektBazowy* rodzic = cur->FRodzic;
        if (!rodzic) break;
        // Tests the parent's address before the first call through it below. A dead one cuts the
        // path at this point, and if p_OdObiektu was given, the result is then empty.
        if (p_TestujPtr && (!qv::JestZywymObiektem(cur) || !qv::JestZywymObiektem(rodzic))) break;
        QString czesc;
        if (rodzic->JestLista()) {
            czesc = czescListy(rodzic->IndeksElementu(cur));
        } else if (const auto* obj = dynamic_cast<const TObiekt*>(rodzic)) {
            const int16_t n = obj->NrTegoPola(cur);
            czesc = p_NaEkran ? obj->NazwaEdycjiPolaNr(n) : obj->ClassType()->NazwaPolaNr(n);
        } else {
            czesc = u'<' + rodzic->ClassName() + u'>';
        }
        // Only what lies below a TObiekt needs a separator; an index is joined straight to its
        // list. For a field Numer of element 2 in Lista the text grows from "Numer" to "[2].Numer"
        // and then "Lista[2].Numer".
        if (!s.isEmpty() && dynamic_cast<const TObiekt*>(cur))
            s = czesc + kropka + s;
        else
            s = czesc + s;
        cur = rodzic;
    }
    // The start given is not among the ancestors, so there is no relative path; a path from the
    // root would mislead the caller.
    if (p_OdObiektu && !osiagniety) return {};
    if (p_NrPodpola >= 0) {
        // p_NrPodpola is read by the kind of this object: a field number in a TObiekt, an element
        // index in anything else.
        if (const auto* obj = dynamic_cast<const TObiekt*>(this)) {
            const QString nazwa = p_NaEkran ? obj->NazwaEdycjiPolaNr(p_NrPodpola)
                                            : obj->ClassType()->NazwaPolaNr(p_NrPodpola);
            s += s.isEmpty() ? nazwa : kropka + nazwa;
        } else {
            s += czescListy(p_NrPodpola);
        }
    }
    return s;
}

QString TObiektBazowy::SciezkaNaEkran(const QString& p_Sciezka) const
{
    // Works from classes alone, so the objects along the path need not exist. "Lista[2].Numer"
    // becomes the edit name of Lista, then " (3) -> Numer": after an index the class is unknown,
    // and names stay as they are written in the path.
    QString wynik;
    QString reszta = p_Sciezka;
    const TKlasaPola* klasa = ClassType();
    while (!reszta.isEmpty()) {
        if (reszta.startsWith(u'[')) {
            const qsizetype koniec = reszta.indexOf(u']');
            // Without a closing bracket the remainder is copied unchanged, which also ends the
            // loop.
            if (koniec < 0) {
                wynik += reszta;
                break;
            }
            bool ok = false;
            const int indeks = reszta.mid(1, koniec - 1).toInt(&ok);
            // An index that is not a number is shown as written, brackets included.
            wynik += ok ? QStringLiteral(" (%1)").arg(indeks + 1) : reszta.left(koniec + 1);
            reszta = reszta.mid(koniec + 1);
            if (reszta.startsWith(u'.')) reszta = reszta.mid(1);
            // The element's class comes from the list's class when it has one.
            klasa = nullptr;
            continue;
        }
        QString glowa, dalej;
        PodzielSciezke(reszta, glowa, dalej);
        QString czesc = glowa;
        if (const auto* ko = dynamic_cast<const TObiekt::TKlasa*>(klasa)) {
            const int16_t n = ko->NrPolaONazwie(glowa);
            if (n >= 0) {
                czesc = ko->NazwaEdycjiPolaNr(n);
                klasa = ko->TypPolaNr(n);
            } else {
                klasa = nullptr;
            }
        } else {
            klasa = nullptr;
        }
        // Added before names only, so an index stays attached to the list it belongs to.
        if (!wynik.isEmpty()) wynik += SEPARATOR_NA_EKRANIE;
        wynik += czesc;
        reszta = dalej;
    }
    return wynik;
}

// ---- compare, copy, clone

bool TObiektBazowy::MoznaPorownywacZ(const TPole* p_Pole, const TPorownywaczDanych* p_Porownywacz) const
{
    // In the mode for ancestor fields the base class's test is skipped, so objects of different
    // classes may be compared.
    return (p_Porownywacz && p_Porownywacz->TrybPorownania == tpdPolaPrzodka) ||
           TPole::MoznaPorownywacZ(p_Pole, p_Porownywacz);
}

int16_t TObiektBazowy::PorownajBezKontekstu(const TPole* p_Pole, const char* p_Metoda, TPorownywaczDanych& p_Kontekst,
                                            const std::function<int16_t(TPorownywaczDanych*)>& p_Cialo) const
{
    SprawdzPorownanie(p_Pole, &p_Kontekst, p_Metoda);
    // A field that is not a composite casts to null, and then only this object is locked.
    qv::BlokadaDwoch b(this, dynamic_cast<const TObiektBazowy*>(p_Pole));
    return p_Cialo(&p_Kontekst);
}

int16_t TObiektBazowy::Porownaj(const TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) const
{
    // Equality with itself is settled before any check or lock.
    if (p_Pole == this) return 0;
    // A context given by the caller is used with its own settings, and no lock is taken here;
    // without one, PorownajZObiektem makes the context and locks both objects.
    if (p_Porownywacz) {
        SprawdzPorownanie(p_Pole, p_Porownywacz, "Porownaj");
        return WykonajPorownanie(p_Pole, p_Porownywacz);
    }
    // Checked before the cast below, which would turn a field that is not a composite into null
    // and lose what was really passed.
    SprawdzPorownanie(p_Pole, nullptr, "Porownaj");
    return PorownajZObiektem(dynamic_cast<const TObiektBazowy*>(p_Pole), rpWszystkiePola, rlRozmLiterNiewazny,
                             LOCALE_DOMYSLNY, tprRefJakoWskazn);
}

int16_t TObiektBazowy::PorownajDanePrzodkow(const TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) const
{
    if (p_Pole == this) return 0;
    if (p_Porownywacz) {
        SprawdzPorownanie(p_Pole, p_Porownywacz, "PorownajDanePrzodkow");
        return WykonajPorownanie(p_Pole, p_Porownywacz);
    }
    TPorownywaczDanych kontekst(this, dynamic_cast<const TObiektBazowy*>(p_Pole), rpWszystkiePola, rlRozmLiterNiewazny,
                                LOCALE_DOMYSLNY, tprRefJakoWskazn);
    // Set before the context is handed on, since MoznaPorownywacZ depends on this mode to let
    // different classes through.
    kontekst.TrybPorownania = tpdPolaPrzodka;
    return PorownajBezKontekstu(p_Pole, "PorownajDanePrzodkow", kontekst,
                                [&](TPorownywaczDanych* k) { return WykonajPorownanie(p_Pole, k); });
}

int16_t TObiektBazowy::PorownajZObiektem(const TObiektBazowy* p_Obiekt, TRodzajPorownPol p_RodzPorownPol,
                                         TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID,
                                         TTrybPorownRef p_TrybPorownRef) const
{
    if (p_Obiekt == this) return 0;
    TPorownywaczDanych kontekst(this, p_Obiekt, p_RodzPorownPol, p_RozmLiter, p_LocaleID, p_TrybPorownRef);
    return PorownajBezKontekstu(p_Obiekt, "Porownaj", kontekst,
                                [&](TPorownywaczDanych* k) { return WykonajPorownanie(p_Obiekt, k); });
}

int16_t TObiektBazowy::PorownajWgPol(const TObiektBazowy* p_Obiekt, const TArrayOfConst& p_JakiePola,
                                     TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID,
                                     TPorownywaczDanych* p_Porownywacz) const
{
    if (p_Obiekt == this) return 0;
    // With a context given, neither SprawdzPorownanie nor the locks come into play here; the call
    // goes straight to the comparison.
    if (p_Porownywacz) return WykonajPorownWgPol(p_Obiekt, p_JakiePola, p_Porownywacz);
    TPorownywaczDanych kontekst(this, p_Obiekt, rpWszystkiePola, p_RozmLiter, p_LocaleID, tprRefJakoWskazn);
    return PorownajBezKontekstu(p_Obiekt, "PorownajWgPol", kontekst,
                                [&](TPorownywaczDanych* k) { return WykonajPorownWgPol(p_Obiekt, p_JakiePola, k); });
}

int16_t TObiektBazowy::PorownajOproczPol(const TObiektBazowy* p_Obiekt, const TArrayOfConst& p_PominPola,
                                         TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID,
                                         TPorownywaczDanych* p_Porownywacz) const
{
    if (p_Obiekt == this) return 0;
    if (p_Porownywacz) return WykonajPorownOproczPol(p_Obiekt, p_PominPola, p_Porownywacz);
    TPorownywaczDanych kontekst(this, p_Obiekt, rpWszystkiePola, p_RozmLiter, p_LocaleID, tprRefJakoWskazn);
    return PorownajBezKontekstu(p_Obiekt, "PorownajOproczPol", kontekst, [&](TPorownywaczDanych* k) {
        return WykonajPorownOproczPol(p_Obiekt, p_PominPola, k);
    });
}

int16_t TObiektBazowy::WykonajPorownWgPol(const TObiektBazowy*, const TArrayOfConst&, TPorownywaczDanych*) const
{
    TObiektBazowy::BledneWywolanie(QStringLiteral("WykonajPorownWgPol"));
}

int16_t TObiektBazowy::WykonajPorownOproczPol(const TObiektBazowy*, const TArrayOfConst&, TPorownywaczDanych*) const
{
    TObiektBazowy::BledneWywolanie(QStringLiteral("WykonajPorownOproczPol"));
}

void TObiektBazowy::KopiujDane(const TPole* Pole, TKopierDanych* Kopier)
{
    if (Pole == this) return;
    if (Kopier) {
        TPole::KopiujDane(Pole, Kopier);
        // The references gathered in the context are left alone here; the outermost call, which
        // made it, reattaches them once for the whole copy.
        WykonajKopiowanie(Pole, Kopier);
        return;
    }
    KopiujBezKontekstu(Pole, tkdDomyslny);
}

void TObiektBazowy::KopiujDanePrzodkow(const TPole* Pole, TKopierDanych* Kopier)
{
    if (Pole == this) return;
    if (Kopier)
        KopiujDane(Pole, Kopier);
    else
        KopiujBezKontekstu(Pole, tkdPolaPrzodka);
}

void TObiektBazowy::KopiujBezKontekstu(const TPole* Pole, TTrybKopiowaniaDanych p_Tryb)
{
    // Stops a null source before locks are taken or data touched.
    QV_ASSERT(Pole, QStringLiteral("Błąd kopiowania w %1:\rbrak danych do skopiowania").arg(ClassName()));
    TKopierDanych kontekst(p_Tryb);
    qv::BlokadaDwoch b(this, dynamic_cast<const TObiektBazowy*>(Pole));
    TPole::KopiujDane(Pole, &kontekst);
    WykonajKopiowanie(Pole, &kontekst);
    // Comes after the whole tree has been copied, when the targets of references inside it exist,
    // and while both locks are still held.
    kontekst.PrzepnijReferencje();
}

TObiektBazowy* TObiektBazowy::TworzInstancje(TObiektBazowy* p_Rodzic) const
{
    // Goes through the class of the object at run time, so a clone made through a base pointer
    // still has the derived class.
    return static_cast<TObiektBazowy*>(ClassType()->Create(p_Rodzic));
}

TObiektBazowy* TObiektBazowy::KlonujObiekt(bool p_ZRodzicem)
{
    // The holder frees a half-filled clone if copying throws; release then passes ownership to the
    // caller. Without p_ZRodzicem the clone starts with no parent.
    qv::Wlasny<TObiektBazowy> klon(TworzInstancje(p_ZRodzicem ? FRodzic : nullptr));
    klon->KopiujDane(this, nullptr);
    return klon.release();
}

bool TObiektBazowy::MoznaCzytacDaneTypu(const QString& p_NazwaTypu) const
{
    const QString klasa = ClassName();
    if (qv::SameTextAscii(p_NazwaTypu, klasa)) return true;
    const auto* obj = dynamic_cast<const TObiekt*>(this);
    if (obj && qv::SameTextAscii(p_NazwaTypu, obj->ClassType()->AliasXMLPolaNr(-1, obj))) return true;
    QString bez = p_NazwaTypu;
    while (bez.size() >= 2 && bez.startsWith(u'_')) bez = bez.mid(1);
    // Underscores in front of the class name are tolerated: "__TKlient" is read as "TKlient". At
    // least one character is kept, so a lone "_" stays as it is.
    if (bez != p_NazwaTypu && qv::SameTextAscii(bez, klasa)) return true;
    const TKlasaPola* znana = nullptr;
    // For a registered name this answer is final: ancestors and descendants of this class are
    // accepted, unrelated classes refused, and the search by name below is not reached.
    if (DajJadroKlas()->JestKlasaONazwie(p_NazwaTypu, znana))
        return ClassType()->InheritsFrom(znana) || znana->InheritsFrom(ClassType());
    // A name the registry does not know can still match an ancestor by its text.
    for (const TKlasaPola* k = ClassType()->ClassParent(); k; k = k->ClassParent())
        if (qv::SameTextAscii(p_NazwaTypu, k->ClassName())) return true;
    return false;
}

// ---- tree walk

bool TObiektBazowy::WykonajFun(const TFunWykonaj& p_FunWykonaj) { return p_FunWykonaj(this); }

void TObiektBazowy::WykonajProc(const TProcWykonaj& p_ProcWykonaj) { p_ProcWykonaj(this); }

bool TObiektBazowy::WykonajWDrzewie(const TFunWykonaj& p_FunWykonaj, const TKlasaPola* p_DlaKlasy, bool p_ReferencjeTez)
{
    qv::Blokada b(this);
    // Used only when references are followed, since these can lead back to an object already seen.
    TListaOdwiedzonych odwiedzone;
    bool juz = false;
    return OdwiedzWDrzewie(p_FunWykonaj, p_DlaKlasy, juz, p_ReferencjeTez ? &odwiedzone : nullptr);
}

bool TObiektBazowy::OdwiedzWDrzewie(const TFunWykonaj& p_FunWykonaj, const TKlasaPola* p_DlaKlasy,
                                    bool& p_JuzOdwiedzony, TListaOdwiedzonych* p_Odwiedzone)
{
    p_JuzOdwiedzony = false;
    if (p_Odwiedzone) {
        // Returns true so that the walk goes on elsewhere; the flag tells the caller that this
        // object was already handled.
        if (std::find(p_Odwiedzone->begin(), p_Odwiedzone->end(), this) != p_Odwiedzone->end()) {
            p_JuzOdwiedzony = true;
            return true;
        }
        // Noted before the function runs, so a cycle leading back here is recognised.
        p_Odwiedzone->push_back(this);
    }
    // An object outside the wanted class is passed over with true, so the filter does not end the
    // walk; otherwise the function's own result is returned.
    if (!p_DlaKlasy || InheritsFrom(p_DlaKlasy)) return p_FunWykonaj(this);
    return true;
}

// ---- texts

namespace {
// The text form of the object, no indentation, with line breaks; nothing
// for an object without a value (or "object <class> end" when asked).
QByteArray TekstObiektu(const TObiektBazowy& o, bool p_ZChwilowymi, bool p_ZawszeNazwaKlasy)
{
    qv::Blokada b(&o);
    // The number -1 asks about the object as a whole, not about one of its fields.
    if (!o.MaWartoscNr(-1)) return p_ZawszeNazwaKlasy ? TekstPustegoObiektu(o.ClassType()).toLatin1() : QByteArray();
    TMemoryStream s;
    TZapisywaczTekstu z(&s, p_ZChwilowymi);
    z.ZapiszObiekt(&o, {});
    return s.ToBytes();
}
}  // namespace

QString TObiektBazowy::GetJakoString() const { return KonwertujPolskiAnsiNaUnicode(TekstObiektu(*this, false, false)); }

void TObiektBazowy::SetJakoString(const QString& p_Wartosc) { WczytajZTekstu(p_Wartosc, nullptr); }

QByteArray TObiektBazowy::GetJakoQVAnsiString() const { return TekstObiektu(*this, false, false); }

void TObiektBazowy::SetJakoQVAnsiString(const QByteArray& p_Wartosc) { WczytajZTekstu(p_Wartosc, nullptr); }

Variant TObiektBazowy::GetJakoVariant() const { return Variant(GetJakoString()); }

void TObiektBazowy::SetJakoVariant(const Variant& p_Wartosc) { SetJakoString(VarToStr(p_Wartosc)); }

QString TObiektBazowy::JakoStringZChwilowymi(bool p_ZawszeNazwaKlasy) const
{
    return KonwertujPolskiAnsiNaUnicode(TekstObiektu(*this, true, p_ZawszeNazwaKlasy));
}

QString TObiektBazowy::DrzewoObiektu(int p_RozmiarAkap, int p_TypZapisu) const
{
    // The formats are 1 for text, 2 for XML and 4 for JSON. Any other number gives an error text
    // instead of an exception, so a caller cannot tell it from a tree by type.
    switch (p_TypZapisu) {
    case 1: {
        TMemoryStream s;
        TZapisywaczTekstu z(&s, true);
        z.PominAkapity = false;
        // A width of 0 or less becomes 2, and 4 stays 4; the value is stored in eight bits, so it
        // has to stay within 255.
        z.RozmAkapitu = static_cast<uint8_t>(p_RozmiarAkap > 0 ? p_RozmiarAkap : 2);
        z.ZapiszObiekt(this, {});
        return QString::fromUtf8(s.ToBytes());
    }
    case 2: {
        const auto z = DefKlasaZapisywaczaXML()(tzxStandard, tkxUTF8, false, true, {});
        z->PominAkapity = false;
        z->RozmAkapitu = static_cast<uint8_t>(p_RozmiarAkap > 0 ? p_RozmiarAkap : 2);
        return QString::fromUtf8(ZapiszWStringuXML(*z));
    }
    case 4: {
        TMemoryStream s;
        TZapisywaczJSON z(&s, true, false);
        z.PominAkapity = false;
        z.RozmAkapitu = static_cast<uint8_t>(p_RozmiarAkap > 0 ? p_RozmiarAkap : 2);
        ZapiszDokumentJSON(z);
        return QString::fromUtf8(s.ToBytes());
    }
    default: return QStringLiteral("błędne użycie metody");
    }
}

QString TObiektBazowy::OpisTekstowy() const { return QStringLiteral("?"); }

// Drops the first letter of the class name, so TKlient gives "Klient", and gives the same name for
// every number, as there are no fields to tell apart here.
QString TObiektBazowy::NazwaEdycjiPolaNr(int16_t) const { return ClassName().mid(1); }

// The mask and format settings have no effect at this level.
QString TObiektBazowy::WartWgMaski(const QString&, const TFormatSettings*) const { return OpisTekstowy(); }

int64_t TObiektBazowy::ZajmowanaPamiec() const
{
    return TPole::ZajmowanaPamiec() + 4 * static_cast<int64_t>(FListaRef.size());
}

void TObiektBazowy::BledneWywolanie(const QString& NazwaMetody) const
{
    // An object without a parent has an empty path, so its class name is used to keep the message
    // meaningful.
    const QString kto = FRodzic ? DajSciezkeDoSiebie() : ClassName();
    // Has to throw in every case: methods returning a number or bool end with this call and have
    // no return after it.
    throw QVException(QStringLiteral("Błędne wywołanie %1.%2").arg(kto, NazwaMetody));
}

// ---- stored forms

void TObiektBazowy::ZapiszXMLowo(TStream& Strumien, TZapisywaczXML& Zapisywacz) const
{
    WykonajZapisXML(Strumien, Zapisywacz, NazwaKlasyAnsi(this));
}
bool TObiektBazowy::WczytajXMLowo(TStream& Strumien, TOdczytywaczXML& Odczytywacz)
{
    // The name expected is the class name without its first letter and any underscores that
    // follow, so TKlient and T_Klient both give "Klient".
    QByteArray nazwa = NazwaKlasyAnsi(this).mid(1);
    while (nazwa.startsWith('_')) nazwa.remove(0, 1);
    return WykonajOdczytXML(Strumien, Odczytywacz, nazwa);
}
void TObiektBazowy::ZapiszJSON(TStream& p_Strumien, TZapisywaczJSON& p_Zapisywacz) const
{
    WykonajZapisJSON(p_Strumien, p_Zapisywacz, false);
}
bool TObiektBazowy::WczytajJSON(TStream& p_Strumien, TOdczytywaczJSON& p_Odczytywacz)
{
    return WykonajOdczytJSON(p_Strumien, p_Odczytywacz, false);
}

void TObiektBazowy::WykonajZapis(TStream&, TZapisywaczDanych&) const
{
    // A class that is stored in this form has to supply its own version, because this one and the
    // three below only report the call as an error.
    TObiektBazowy::BledneWywolanie(QStringLiteral("WykonajZapis"));
}
void TObiektBazowy::WykonajOdczyt(TStream&, TOdczytywaczDanych*)
{
    TObiektBazowy::BledneWywolanie(QStringLiteral("WykonajOdczyt"));
}
void TObiektBazowy::WykonajZapisTekstowy(TStream&, TZapisywaczTekstu&) const
{
    TObiektBazowy::BledneWywolanie(QStringLiteral("WykonajZapisTekstowy"));
}
bool TObiektBazowy::WykonajOdczytTekstowy(TStream&, TOdczytywaczTekstu*)
{
    TObiektBazowy::BledneWywolanie(QStringLiteral("WykonajOdczytTekstowy"));
}
