// Object lists: duplicates, and element-wise operations on chosen fields.
#include "Listy.h"

namespace {

// An object none of whose listed fields has a value (only objects with
// numbered fields can be empty so).
bool PolaPuste(TObiektBazowy* p_Obiekt, const TArrayOfConst& p_JakiePola)
{
    auto* o = dynamic_cast<TObiekt*>(p_Obiekt);
    return o && !o->PolaMajaWartosc(p_JakiePola, kpdKtorekolwiek);
}

}  // namespace

bool TListaBazowa::UsunDuplikaty(const TArrayOfConst& p_JakiePola, TRozmiarLiter p_RozmLiter, bool p_TylkoBezRef,
                                 bool p_IgnorujPuste)
{
    bool wynik = false;
    // The scan runs from the end, so of equal objects the earliest one stays. With A, B, A, A the
    // entry at 3 equals the one at 2 and goes, then the one at 2 equals the one at 0 and goes,
    // which leaves A, B.
    for (int32_t k = FIleObiektow - 1; k >= 1; --k) {
        TObiektBazowy* kandydat = GetObiekty(k);
        if (!kandydat) continue;
        if (p_TylkoBezRef && kandydat->MaJakiesRef()) continue;
        if (p_IgnorujPuste && PolaPuste(kandydat, p_JakiePola)) continue;
        for (int32_t j = k - 1; j >= 0; --j) {
            const TObiektBazowy* wczesniejszy = GetObiekty(j);
            if (!wczesniejszy) continue;
            // With no fields named, whole objects are compared and p_RozmLiter plays no part.
            const int16_t r = p_JakiePola.empty()
                                  ? kandydat->Porownaj(wczesniejszy, nullptr)
                                  : kandydat->PorownajWgPol(wczesniejszy, p_JakiePola, p_RozmLiter, LOCALE_DOMYSLNY);
            if (r != 0) continue;
            // The entry is only emptied here, so k and j keep their meaning during the scan. It
            // must be empty before PoUsunieciuWpisu, because a registering list looks there
            // whether it still holds the object. kandydat is not touched after that call.
            UstawWpis(k, nullptr);
            PoUsunieciuWpisu(kandydat, true);
            wynik = true;
            break;
        }
    }
    if (wynik) UsunObiektyNil(false);
    return wynik;
}

bool TListaBazowa::SaDuplikaty(const TArrayOfConst& p_JakiePola, int32_t& p_Gdzie, TRozmiarLiter p_RozmLiter,
                               bool p_IgnorujPuste, uint32_t p_LocaleID) const
{
    // A helper list of pointers kept in field order: a failed search gives the place where the
    // object has to go in, so the next search finds the list sorted.
    auto posortowane = qv::Utworz<TListaWskObiektow>();
    for (int32_t i = 0; i < FIleObiektow; ++i) {
        TObiektBazowy* e = GetObiekty(i);
        if (!e || (p_IgnorujPuste && PolaPuste(e, p_JakiePola))) continue;
        int32_t gdzie = 0;
        if (posortowane->WyszukajWgPol(e, p_JakiePola, gdzie, p_RozmLiter, rsRosnaco, p_LocaleID)) {
            // This is the later object of the first pair met: for A, B, C, B it is 3.
            p_Gdzie = i;
            return true;
        }
        posortowane->DodajObiekt(e, gdzie);
    }
    p_Gdzie = -1;
    return false;
}

bool TListaBazowa::SaDuplikaty(const TArrayOfConst& p_JakiePola, TRozmiarLiter p_RozmLiter, bool p_IgnorujPuste,
                               uint32_t p_LocaleID) const
{
    int32_t gdzie = -1;
    return SaDuplikaty(p_JakiePola, gdzie, p_RozmLiter, p_IgnorujPuste, p_LocaleID);
}

void TListaBazowa::PrzytnijPolaWgRozm(bool p_Trymuj, bool p_UsunObceZnaki, bool p_DoLinii,
                                      const TProcCoPrzycieto& p_CoPrzycieto)
{
    for (int32_t i = 0; i < FIleObiektow; ++i) {
        TObiektBazowy* e = GetObiekty(i);
        // Nested lists are entered recursively; a nil entry fails both casts and is passed over.
        if (auto* o = dynamic_cast<TObiekt*>(e))
            o->PrzytnijPolaWgRozm(p_Trymuj, p_UsunObceZnaki, p_DoLinii, p_CoPrzycieto);
        else if (auto* l = dynamic_cast<TListaBazowa*>(e))
            l->PrzytnijPolaWgRozm(p_Trymuj, p_UsunObceZnaki, p_DoLinii, p_CoPrzycieto);
    }
}
