// Object lists: duplicates, and element-wise operations on chosen fields.
#include "Listy.h"

namespace {

QString NazwaKlasy(const TKlasaPola* p_Klasa)
{
    return p_Klasa ? p_Klasa->ClassName() : QStringLiteral("nil");
}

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
    for (int32_t k = FIleObiektow - 1; k >= 1; --k) {
        TObiektBazowy* kandydat = GetObiekty(k);
        if (!kandydat) continue;
        if (p_TylkoBezRef && kandydat->MaJakiesRef()) continue;
        if (p_IgnorujPuste && PolaPuste(kandydat, p_JakiePola)) continue;
        for (int32_t j = k - 1; j >= 0; --j) {
            const TObiektBazowy* wczesniejszy = GetObiekty(j);
            if (!wczesniejszy) continue;
            const int16_t r = p_JakiePola.empty()
                                  ? kandydat->Porownaj(wczesniejszy, nullptr)
                                  : kandydat->PorownajWgPol(wczesniejszy, p_JakiePola, p_RozmLiter, LOCALE_DOMYSLNY);
            if (r != 0) continue;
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
    auto posortowane = qv::Utworz<TListaWskObiektow>();
    for (int32_t i = 0; i < FIleObiektow; ++i) {
        TObiektBazowy* e = GetObiekty(i);
        if (!e || (p_IgnorujPuste && PolaPuste(e, p_JakiePola))) continue;
        int32_t gdzie = 0;
        if (posortowane->WyszukajWgPol(e, p_JakiePola, gdzie, p_RozmLiter, rsRosnaco, p_LocaleID)) {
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
        if (auto* o = dynamic_cast<TObiekt*>(e))
            o->PrzytnijPolaWgRozm(p_Trymuj, p_UsunObceZnaki, p_DoLinii, p_CoPrzycieto);
        else if (auto* l = dynamic_cast<TListaBazowa*>(e))
            l->PrzytnijPolaWgRozm(p_Trymuj, p_UsunObceZnaki, p_DoLinii, p_CoPrzycieto);
    }
}

// ---- element-wise copies of typed lists

bool TListaObiektow::SprawdzZrodloKopii(const TListaBazowa* p_Zrodlo, bool p_DowolnaLista, bool p_Pokrewne) const
{
    if (p_Zrodlo == this) return false;
    QV_ASSERT(p_Zrodlo, QStringLiteral("Błąd kopiowania w %1:\rbrak danych do skopiowania").arg(ClassName()));
    const auto* lista = dynamic_cast<const TListaObiektow*>(p_Zrodlo);
    QV_ASSERT(lista || p_DowolnaLista, QStringLiteral("Błąd kopiowania w %1:\rźródło danych jest typu %2")
                                           .arg(ClassName(), p_Zrodlo->ClassName()));
    if (!lista) return true;
    const TKlasaPola* moja = TypObiektowListy();
    const TKlasaPola* jej = lista->TypObiektowListy();
    QV_ASSERT(moja && jej && moja->InheritsFrom(&TObiekt::Klasa) && jej->InheritsFrom(&TObiekt::Klasa),
              QStringLiteral("Błąd kopiowania w %1:\rtyp %2 lub %3 nie dziedziczy po TObiekt")
                  .arg(ClassName(), NazwaKlasy(moja), NazwaKlasy(jej)));
    QV_ASSERT(!p_Pokrewne || moja->InheritsFrom(jej) || jej->InheritsFrom(moja),
              QStringLiteral("Błąd kopiowania w %1:\rniezgodne typy danych %2 i %3")
                  .arg(ClassName(), moja->ClassName(), jej->ClassName()));
    return true;
}

void TListaObiektow::KopiujDanePol(const TListaBazowa* p_Pole, const TArrayOfConst& p_KtorePola,
                                   bool p_ZerujPozostale, TTrybKopiowaniaPol p_TrybKopiowania,
                                   TTrybObslugiPodob p_TrybPodobiektow)
{
    if (!SprawdzZrodloKopii(p_Pole, true, true)) return;
    WyrownajDoListy(p_Pole, false);
    for (int32_t i = 0; i < GetIleObiektow(); ++i) {
        auto* e = static_cast<TObiekt*>(GetObiekty(i));
        if (p_ZerujPozostale) {
            try {
                e->ZerujDaneOprocz(p_KtorePola);
            } catch (const Exception&) {
                // A list of paths the clearing cannot take: the whole element
                // is cleared instead and the copy goes on.
                e->ZerujDane();
            }
        }
        if (const TObiektBazowy* z = p_Pole->GetObiekty(i))
            e->KopiujDanePol(z, p_KtorePola, p_TrybKopiowania, p_TrybPodobiektow);
    }
}

void TListaObiektow::KopiujDaneOprocz(const TListaBazowa* p_Pole, const TArrayOfConst& p_PominPola,
                                      TTrybKopiowaniaPol p_TrybKopiowania, TTrybObslugiPodob p_TrybPodobiektow)
{
    if (!SprawdzZrodloKopii(p_Pole, false, true)) return;
    WyrownajDoListy(p_Pole, false);
    for (int32_t i = 0; i < GetIleObiektow(); ++i)
        if (const TObiektBazowy* z = p_Pole->GetObiekty(i))
            static_cast<TObiekt*>(GetObiekty(i))->KopiujDaneOprocz(z, p_PominPola, p_TrybKopiowania, p_TrybPodobiektow);
}

void TListaObiektow::KopiujDaneKlas(const TListaBazowa* Pole, const std::vector<const TObiekt::TKlasa*>& KtoreKlasy,
                                    bool ZerujPozostale)
{
    if (!SprawdzZrodloKopii(Pole, false, false)) return;
    WyrownajDoListy(Pole, false);
    for (int32_t i = 0; i < GetIleObiektow(); ++i) {
        auto* e = static_cast<TObiekt*>(GetObiekty(i));
        if (ZerujPozostale) e->ZerujDane();
        if (const TObiektBazowy* z = Pole->GetObiekty(i)) e->KopiujDaneKlas(z, KtoreKlasy);
    }
}
