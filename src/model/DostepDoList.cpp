// The accessors of value-list fields of objects with numbered fields.
#include "ListyLiczb.h"
#include "Obiekt.h"

namespace {

// Field n made on first access, as the list class F.
template <class F>
F* PoleListy(const TObiekt* p_Obiekt, int16_t NrPola)
{
    // The cast is needed because DajPoleNr may create the field and so is not const, while the
    // const getters below also come through here.
    TPole* p = const_cast<TObiekt*>(p_Obiekt)->DajPoleNr(NrPola);
    QV_ASSERT(p && p->InheritsFrom(&F::Klasa), QStringLiteral("%1: pole %2 jest typu %3, a nie %4")
                                                   .arg(p_Obiekt->ClassName())
                                                   .arg(NrPola)
                                                   .arg(p ? p->ClassName() : QString(), F::Klasa.ClassName()));
    return static_cast<F*>(p);
}

}  // namespace

// Returns the field's own list, not a copy, so changes made through the pointer change the object.
// The lock covers only the lookup.
TStringList* TObiekt::GetWartStrList(int16_t NrPola) const
{
    qv::Blokada b(this);
    return &PoleListy<TPoleStrList>(this, NrPola)->Wartosc;
}

void TObiekt::SetWartStrList(int16_t NrPola, const TStringList* Wartosc)
{
    qv::Blokada b(this);
    TStringList& linie = PoleListy<TPoleStrList>(this, NrPola)->Wartosc;
    // Given the field's own list, Clear would empty the source before it is copied, so that case
    // skips the copy. A null list just leaves the field empty.
    if (Wartosc != &linie) {
        linie.BeginUpdate();
        linie.Clear();
        if (Wartosc) linie.AddStrings(*Wartosc);
        linie.EndUpdate();
    }
    PoZmianiePola(NrPola);
}

TPoleIntList* TObiekt::GetWartIntList(int16_t NrPola) const
{
    qv::Blokada b(this);
    return PoleListy<TPoleIntList>(this, NrPola);
}

void TObiekt::SetWartIntList(int16_t NrPola, const TPoleIntList* Wartosc)
{
    qv::Blokada b(this);
    TPoleIntList* lista = PoleListy<TPoleIntList>(this, NrPola);
    if (Wartosc)
        lista->KopiujDane(Wartosc, nullptr);
    else
        lista->ZerujDane();
    PoZmianiePola(NrPola);
}

TStringList* TObiekt::GetWartWideStrList(int16_t NrPola) const
{
    qv::Blokada b(this);
    return &PoleListy<TPoleWideStrList>(this, NrPola)->Wartosc;
}

void TObiekt::UstawSortowanieStrList(int16_t p_NrPola, TDuplicates p_Duplikaty, TRozmiarLiter p_RozmLiter)
{
    qv::Blokada b(this);
    // The field must already exist: PoleListy would quietly create a missing one. The range test
    // comes first because it guards the index into FPola.
    QV_ASSERT(p_NrPola >= 0 && p_NrPola <= OstUzywanePole() && FPola[static_cast<std::size_t>(p_NrPola)],
              QStringLiteral("%1: brak pola %2 do ustawienia sortowania").arg(ClassName()).arg(p_NrPola));
    TStringList& linie = PoleListy<TPoleStrList>(this, p_NrPola)->Wartosc;
    // Emptied first, so that no existing strings have to meet the new order and duplicate rule.
    linie.Clear();
    linie.SetSorted(true);
    linie.SetDuplicates(p_Duplikaty);
    linie.SetCaseSensitive(p_RozmLiter == rlRozmLiterWazny);
}
