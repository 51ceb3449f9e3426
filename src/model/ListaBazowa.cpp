#include "Listy.h"

#include "PorownanieTekstow.h"
#include "QVFunBazowe.h"
#include "QVFunUzytkowe.h"
#include "WartosciWgMaski.h"

#include <algorithm>
#include <cstring>

QV_DEFINICJA_KLASY(TListaBazowa, "TypyPolBazowe");

namespace {

[[noreturn]] void BladSciezkiListy(const QString& p_Kod, const QString& p_Sciezka)
{
    throw QVException(QStringLiteral("%1: Błędna ścieżka : %2").arg(p_Kod, p_Sciezka));
}

}  // namespace

// ---- enumerators

bool TEnumListaBazowa::MoveNext()
{
    if (FKtory >= FLista->GetIleObiektow() - 1) return false;
    ++FKtory;
    return true;
}

TObiektBazowy* TEnumListaBazowa::Current() const { return FLista->GetObiekty(FKtory); }

TObiekt* TEnumListaObiektow::Current() const { return static_cast<TObiekt*>(FLista->GetObiekty(FKtory)); }

TEnumListaBazowaOdKonca::TEnumListaBazowaOdKonca(const TListaBazowa* p_Lista)
    : FLista(p_Lista), FKtory(p_Lista->GetIleObiektow())
{
}

bool TEnumListaBazowaOdKonca::MoveNext()
{
    const int32_t ile = FLista->GetIleObiektow();
    if (FKtory <= 0 || ile == 0) return false;
    if (ile > FKtory)
        --FKtory;
    else
        FKtory = ile - 1;
    return true;
}

TObiektBazowy* TEnumListaBazowaOdKonca::Current() const { return FLista->GetObiekty(FKtory); }

// ---- the class reference

const TKlasaPola* TListaBazowa::TKlasa::KlasaObiektowListy() const
{
    if (FKlasaElementow) return FKlasaElementow;
    const auto* przodek = dynamic_cast<const TKlasa*>(ClassParent());
    return przodek ? przodek->KlasaObiektowListy() : nullptr;
}

const TKlasaPola* TListaBazowa::TKlasa::KlasaIPole(const QString& p_Sciezka, int16_t& p_IDPola) const
{
    const TKlasaPola* wynik = nullptr;
    if (KrokWspolnySciezkiKlasy(this, p_Sciezka, p_IDPola, wynik)) return wynik;
    if (!p_Sciezka.startsWith(u'[')) return nullptr;
    const TKlasaPola* elem = KlasaObiektowListy();
    if (!InheritsFrom(&TListaObiektow::Klasa) || !elem)
        BladSciezkiListy(ClassName() + QStringLiteral(".KIP"), p_Sciezka);
    const qsizetype koniec = TListaBazowa::KoniecSelektora(p_Sciezka);
    QString reszta = koniec < 0 ? QString() : p_Sciezka.mid(koniec + 1);
    if (reszta.startsWith(u'.')) reszta = reszta.mid(1);
    if (reszta.isEmpty()) {
        p_IDPola = -1;
        return elem;
    }
    if (const auto* ko = dynamic_cast<const TObiekt::TKlasa*>(elem)) return ko->KlasaIPole(reszta, p_IDPola);
    if (const auto* kl = dynamic_cast<const TKlasa*>(elem)) return kl->KlasaIPole(reszta, p_IDPola);
    return nullptr;
}

// ---- the element array

void TListaBazowa::ZmienPojemnosc(int32_t p_Nowa)
{
    if (p_Nowa == FPojemnosc) return;
    QV_ASSERT(p_Nowa >= FIleObiektow && p_Nowa <= MAKS_POJEMNOSC_LISTY, QStringLiteral("Błąd zmiany pojemności listy"));
    if (p_Nowa == 0) {
        std::vector<TObiektBazowy*>().swap(FObiekty);
    } else {
        std::vector<TObiektBazowy*> nowe(static_cast<std::size_t>(p_Nowa), nullptr);
        if (FIleObiektow > 0)
            std::memcpy(nowe.data(), FObiekty.data(), sizeof(TObiektBazowy*) * static_cast<std::size_t>(FIleObiektow));
        FObiekty.swap(nowe);
    }
    FPojemnosc = p_Nowa;
}

void TListaBazowa::SetPojemnoscListy(int32_t Value)
{
    QV_ASSERT(Value >= FIleObiektow, QStringLiteral("Błąd zmiany pojemności listy"));
    ZmienPojemnosc(Value);
}

void TListaBazowa::PowiekszPojemnosc()
{
    int32_t przyrost;
    if (FPojemnosc <= 8)
        przyrost = 4;
    else if (FPojemnosc <= 128)
        przyrost = 16;
    else
        przyrost = FPojemnosc / 8;
    ZmienPojemnosc(std::min(FPojemnosc + przyrost, std::max(MAKS_POJEMNOSC_LISTY, FPojemnosc + 1)));
}

void TListaBazowa::DopiszWpis(TObiektBazowy* p_Obiekt)
{
    ZmienionoWpisy();
    if (FIleObiektow == FPojemnosc) PowiekszPojemnosc();
    FObiekty[static_cast<std::size_t>(FIleObiektow++)] = p_Obiekt;
}

bool TListaBazowa::Zawiera(const TObiektBazowy* p_Obiekt, int32_t p_Od, int32_t p_Do) const
{
    p_Do = std::min(p_Do, FIleObiektow - 1);
    for (int32_t i = std::max(p_Od, 0); i <= p_Do; ++i)
        if (FObiekty[static_cast<std::size_t>(i)] == p_Obiekt) return true;
    return false;
}

int32_t TListaBazowa::IndeksElementu(const TObiektBazowy* p_Obiekt) const { return ZnajdzObiekt(p_Obiekt); }

// ---- locks: a list shares its holder's lock

const TObiektBazowy* TListaBazowa::ObiektBlokady() const
{
    const TObiektBazowy* r = GetRodzic();
    return r ? r->ObiektBlokady() : nullptr;
}

void TListaBazowa::ZablokujObiekt() const
{
    if (const TObiektBazowy* r = GetRodzic()) r->ZablokujObiekt();
}

void TListaBazowa::OdblokujObiekt() const
{
    if (const TObiektBazowy* r = GetRodzic()) r->OdblokujObiekt();
}

bool TListaBazowa::SprobujZablokowacObiekt() const
{
    const TObiektBazowy* r = GetRodzic();
    return !r || r->SprobujZablokowacObiekt();
}

// ---- texts and size

int64_t TListaBazowa::ZajmowanaPamiec() const
{
    return TObiektBazowy::ZajmowanaPamiec() + RozmiarBlokuPamieci(4 * static_cast<int64_t>(FPojemnosc));
}

QString TListaBazowa::OpisTekstowy() const { return QStringLiteral("%1 elem.").arg(FIleObiektow); }

QString TListaBazowa::WartWgMaski(const QString& p_Maska, const TFormatSettings*) const
{
    if (p_Maska == QStringLiteral("*")) return QString::number(FIleObiektow);
    return OpisTekstowy();
}

void TListaBazowa::ZerujDane()
{
    ZmienionoWpisy();
    FIleObiektow = 0;
    ZmienPojemnosc(0);
}

// ---- single insertion and removal

TObiektBazowy* TListaBazowa::DodajObiekt(TObiektBazowy* p_NowyObiekt, int32_t p_Gdzie)
{
    ZmienionoWpisy();
    p_Gdzie = std::clamp(p_Gdzie, 0, FIleObiektow);
    if (FIleObiektow == FPojemnosc) PowiekszPojemnosc();
    TObiektBazowy** t = FObiekty.data();
    if (p_Gdzie < FIleObiektow)
        std::memmove(t + p_Gdzie + 1, t + p_Gdzie,
                     sizeof(TObiektBazowy*) * static_cast<std::size_t>(FIleObiektow - p_Gdzie));
    t[p_Gdzie] = p_NowyObiekt;
    ++FIleObiektow;
    return p_NowyObiekt;
}

TObiektBazowy* TListaBazowa::DopiszObiekt(TObiektBazowy* p_NowyObiekt, int32_t p_Gdzie)
{
    return DodajObiekt(p_NowyObiekt, p_Gdzie);
}

TObiektBazowy* TListaBazowa::DodajPrzeniesiony(TObiektBazowy* p_Obiekt, int32_t p_Gdzie)
{
    return DodajObiekt(p_Obiekt, p_Gdzie);
}

TObiektBazowy* TListaBazowa::DopiszObiektGdyBrak(TObiektBazowy* p_NowyObiekt, const TArrayOfConst& p_JakiePola,
                                                 bool& p_Dodano, TRozmiarLiter p_RozmLiter)
{
    int32_t gdzie = -1;
    p_Dodano = false;
    if (JestObiektTakiJak(p_NowyObiekt, p_JakiePola, gdzie, p_RozmLiter, rwOdKonca, KONIEC_LISTY))
        return GetObiekty(gdzie);
    p_Dodano = true;
    return DopiszObiekt(p_NowyObiekt, KONIEC_LISTY);
}

TObiektBazowy* TListaBazowa::DopiszObiektGdyBrak(TObiektBazowy* p_NowyObiekt, const TArrayOfConst& p_JakiePola,
                                                 TRozmiarLiter p_RozmLiter)
{
    bool dodano = false;
    return DopiszObiektGdyBrak(p_NowyObiekt, p_JakiePola, dodano, p_RozmLiter);
}

void TListaBazowa::PoUsunieciuWpisu(TObiektBazowy* p_Obiekt, bool p_Zwolnij)
{
    if (p_Zwolnij && p_Obiekt) p_Obiekt->Free();
}

TObiektBazowy* TListaBazowa::UsunObiekt(int32_t p_NrObiektu, bool p_Zwolnij, bool p_ZachowajPojemnosc)
{
    if (p_NrObiektu < 0 || p_NrObiektu >= FIleObiektow) return nullptr;
    ZmienionoWpisy();
    TObiektBazowy** t = FObiekty.data();
    TObiektBazowy* obj = t[p_NrObiektu];
    --FIleObiektow;
    if (p_NrObiektu < FIleObiektow)
        std::memmove(t + p_NrObiektu, t + p_NrObiektu + 1,
                     sizeof(TObiektBazowy*) * static_cast<std::size_t>(FIleObiektow - p_NrObiektu));
    if (!p_ZachowajPojemnosc && FPojemnosc > 32 && FPojemnosc - FIleObiektow > FPojemnosc / 4)
        ZmienPojemnosc(FIleObiektow + FIleObiektow / 8);
    PoUsunieciuWpisu(obj, p_Zwolnij);
    return p_Zwolnij ? nullptr : obj;
}

TObiektBazowy* TListaBazowa::UsunTenObiekt(TObiektBazowy* p_Obiekt, bool p_Zwolnij)
{
    const int32_t i = ZnajdzObiekt(p_Obiekt);
    return i < 0 ? nullptr : UsunObiekt(i, p_Zwolnij, false);
}

TObiektBazowy* TListaBazowa::UsunTakiObiekt(TObiektBazowy* p_Obiekt, bool p_Zwolnij)
{
    int32_t i = -1;
    if (!JestTakiObiekt(p_Obiekt, i, rwOdKonca, KONIEC_LISTY, nullptr)) return nullptr;
    return UsunObiekt(i, p_Zwolnij, false);
}

void TListaBazowa::UsunObiektyNil(bool p_ZachowajPojemnosc)
{
    ZmienionoWpisy();
    TObiektBazowy** t = FObiekty.data();
    int32_t wolne = 0;
    while (wolne < FIleObiektow && t[wolne]) ++wolne;
    for (int32_t i = wolne + 1; i < FIleObiektow; ++i)
        if (t[i]) t[wolne++] = t[i];
    if (wolne < FIleObiektow) FIleObiektow = wolne;
    if (!p_ZachowajPojemnosc) ZmienPojemnosc(FIleObiektow);
}

void TListaBazowa::SkrocListe(int32_t p_NowyRozm, bool p_ZachowajPojemnosc)
{
    ZmienionoWpisy();
    p_NowyRozm = std::max(p_NowyRozm, 0);
    if (p_NowyRozm < FIleObiektow) FIleObiektow = p_NowyRozm;
    if (!p_ZachowajPojemnosc) ZmienPojemnosc(p_NowyRozm);
}

bool TListaBazowa::PrzeniesObiekt(int32_t p_NrObiektu, int32_t p_Gdzie)
{
    if (p_NrObiektu == p_Gdzie || p_NrObiektu < 0 || p_NrObiektu >= FIleObiektow || p_Gdzie < 0 ||
        p_Gdzie >= FIleObiektow)
        return false;
    ZmienionoWpisy();
    auto poczatek = FObiekty.begin();
    if (p_NrObiektu < p_Gdzie)
        std::rotate(poczatek + p_NrObiektu, poczatek + p_NrObiektu + 1, poczatek + p_Gdzie + 1);
    else
        std::rotate(poczatek + p_Gdzie, poczatek + p_NrObiektu, poczatek + p_NrObiektu + 1);
    return true;
}

void TListaBazowa::ZamienObiekty(int32_t p_Poz1, int32_t p_Poz2)
{
    for (const int32_t p : {p_Poz1, p_Poz2})
        if (p < 0 || p >= FIleObiektow)
            throw QVException(QStringLiteral("%1.%2: indeks %3 poza zakresem 0..%4")
                                  .arg(ClassName(), QStringLiteral("ZamienObiekty"))
                                  .arg(p)
                                  .arg(FIleObiektow - 1));
    ZmienionoWpisy();
    std::swap(FObiekty[static_cast<std::size_t>(p_Poz1)], FObiekty[static_cast<std::size_t>(p_Poz2)]);
}

// ---- appending from another list

bool TListaBazowa::DopiszDane(const TListaBazowa* p_Dane)
{
    if (!p_Dane || p_Dane->ListaPusta()) return false;
    // Read once: appending a list to itself doubles it once.
    const int32_t n = p_Dane->GetIleObiektow();
    if (FPojemnosc < FIleObiektow + n) SetPojemnoscListy(FIleObiektow + n);
    for (int32_t i = 0; i < n; ++i) DopiszObiekt(p_Dane->GetObiekty(i), KONIEC_LISTY);
    return true;
}

bool TListaBazowa::DopiszObiektyWgCech(const TListaBazowa* p_Dane, const TArrayOfConst& p_JakiePola, bool p_Oczekiwany,
                                       TRozmiarLiter p_RozmLiter, const TArrayOfConst& p_JakieWartosci)
{
    if (!p_Dane) return false;
    bool wynik = false;
    const int32_t n = p_Dane->GetIleObiektow();
    for (int32_t i = 0; i < n; ++i) {
        TObiektBazowy* e = p_Dane->GetObiekty(i);
        if (!e || e->MaCechy(p_JakiePola, p_JakieWartosci, p_RozmLiter, LOCALE_DOMYSLNY) != p_Oczekiwany) continue;
        DopiszObiekt(e, KONIEC_LISTY);
        wynik = true;
    }
    return wynik;
}

bool TListaBazowa::DopiszObiektyOCechach(const TListaBazowa* p_Dane, const TArrayOfConst& p_JakiePola,
                                         const TArrayOfConst& p_JakieWartosci, TRozmiarLiter p_RozmLiter)
{
    return DopiszObiektyWgCech(p_Dane, p_JakiePola, true, p_RozmLiter, p_JakieWartosci);
}

bool TListaBazowa::DopiszObiektyOprocz(const TListaBazowa* p_Dane, const TArrayOfConst& p_JakiePola,
                                       const TArrayOfConst& p_JakieWartosci, TRozmiarLiter p_RozmLiter)
{
    return DopiszObiektyWgCech(p_Dane, p_JakiePola, false, p_RozmLiter, p_JakieWartosci);
}

bool TListaBazowa::KopiujObiektyOCechach(const TListaBazowa* p_Dane, const TArrayOfConst& p_JakiePola,
                                         const TArrayOfConst& p_JakieWartosci, TRozmiarLiter p_RozmLiter)
{
    if (TaSamaLista(p_Dane)) {
        // Clearing first would clear the source: keep the matching ones instead.
        UsunObiektyOprocz(p_JakiePola, p_JakieWartosci, p_RozmLiter);
        return !ListaPusta();
    }
    ZerujDane();
    return DopiszObiektyOCechach(p_Dane, p_JakiePola, p_JakieWartosci, p_RozmLiter);
}

bool TListaBazowa::DopiszObiektyGdyBrak(const TListaBazowa* p_Dane, const TArrayOfConst& p_JakiePola,
                                        TRozmiarLiter p_RozmLiter)
{
    if (!p_Dane) return false;
    bool wynik = false;
    const int32_t n = p_Dane->GetIleObiektow();
    for (int32_t i = 0; i < n; ++i) {
        TObiektBazowy* e = p_Dane->GetObiekty(i);
        if (!e) continue;
        const bool jest = p_JakiePola.empty() ? JestTakiObiekt(e, rwOdKonca, KONIEC_LISTY, nullptr)
                                              : JestObiektTakiJak(e, p_JakiePola, p_RozmLiter, rwOdKonca, KONIEC_LISTY);
        if (jest) continue;
        DopiszObiekt(e, KONIEC_LISTY);
        wynik = true;
    }
    return wynik;
}

// ---- moving from another list

bool TListaBazowa::PrzeniesObiektyWgCech(TListaBazowa* p_Dane, const TArrayOfConst& p_JakiePola, bool p_Oczekiwany,
                                         TRozmiarLiter p_RozmLiter, const TArrayOfConst& p_JakieWartosci)
{
    if (p_JakiePola.size() != p_JakieWartosci.size()) BledneWywolanie(QStringLiteral("PrzeniesObiektyWgCech"));
    if (!p_Dane || TaSamaLista(p_Dane)) return false;
    bool wynik = false;
    const int32_t n = p_Dane->GetIleObiektow();
    for (int32_t i = 0; i < n; ++i) {
        TObiektBazowy* e = p_Dane->GetObiekty(i);
        if (!e || e->MaCechy(p_JakiePola, p_JakieWartosci, p_RozmLiter, LOCALE_DOMYSLNY) != p_Oczekiwany) continue;
        DodajPrzeniesiony(e, KONIEC_LISTY);
        p_Dane->UstawWpis(i, nullptr);
        wynik = true;
    }
    p_Dane->UsunObiektyNil(false);
    return wynik;
}

bool TListaBazowa::PrzeniesObiektyOCechach(TListaBazowa* p_Dane, const TArrayOfConst& p_JakiePola,
                                           const TArrayOfConst& p_JakieWartosci, TRozmiarLiter p_RozmLiter)
{
    return PrzeniesObiektyWgCech(p_Dane, p_JakiePola, true, p_RozmLiter, p_JakieWartosci);
}

bool TListaBazowa::PrzeniesObiektyOprocz(TListaBazowa* p_Dane, const TArrayOfConst& p_JakiePola,
                                         const TArrayOfConst& p_JakieWartosci, TRozmiarLiter p_RozmLiter)
{
    return PrzeniesObiektyWgCech(p_Dane, p_JakiePola, false, p_RozmLiter, p_JakieWartosci);
}

bool TListaBazowa::PrzeniesObiektyGdyBrak(TListaBazowa* p_Dane, const TArrayOfConst& p_JakiePola,
                                          TRozmiarLiter p_RozmLiter, bool p_Posortowana,
                                          const TFunElementu& p_CzyPrzeniesc)
{
    if (!p_Dane || TaSamaLista(p_Dane)) return false;
    bool wynik = false;
    const int32_t n = p_Dane->GetIleObiektow();
    for (int32_t i = 0; i < n; ++i) {
        TObiektBazowy* e = p_Dane->GetObiekty(i);
        if (!e) continue;
        int32_t gdzie = KONIEC_LISTY;
        if (p_JakiePola.empty()) {
            if (JestTakiObiekt(e, rwOdKonca, KONIEC_LISTY, nullptr)) continue;
        } else if (p_Posortowana) {
            if (WyszukajWgPol(e, p_JakiePola, gdzie, p_RozmLiter, rsRosnaco, LOCALE_DOMYSLNY)) continue;
        } else if (JestObiektTakiJak(e, p_JakiePola, p_RozmLiter, rwOdKonca, KONIEC_LISTY)) {
            continue;
        }
        if (p_CzyPrzeniesc && !p_CzyPrzeniesc(e)) continue;
        DodajPrzeniesiony(e, gdzie);
        p_Dane->UstawWpis(i, nullptr);
        wynik = true;
    }
    if (wynik) p_Dane->UsunObiektyNil(false);
    return wynik;
}

bool TListaBazowa::PrzeniesObiektyWgFun(TListaBazowa* p_Dane, const TFunIndeksu& p_Funkcja, bool p_ZachowajPojemnosc)
{
    if (!p_Dane || TaSamaLista(p_Dane)) return false;
    bool wynik = false;
    const int32_t n = p_Dane->GetIleObiektow();
    for (int32_t i = 0; i < n; ++i) {
        if (!p_Funkcja(i)) continue;
        TObiektBazowy* e = p_Dane->GetObiekty(i);
        if (!e) continue;
        DodajPrzeniesiony(e, KONIEC_LISTY);
        p_Dane->UstawWpis(i, nullptr);
        wynik = true;
    }
    if (wynik) p_Dane->UsunObiektyNil(p_ZachowajPojemnosc);
    return wynik;
}

TObiektBazowy* TListaBazowa::PrzeniesZListy(TListaBazowa* p_Lista, int32_t p_NrObiektu, int32_t p_Gdzie)
{
    // An index outside the source moves nothing (and puts nothing here).
    if (!p_Lista || p_NrObiektu < 0 || p_NrObiektu >= p_Lista->GetIleObiektow()) return nullptr;
    TObiektBazowy* e = p_Lista->UsunObiekt(p_NrObiektu, false, false);
    return DodajObiekt(e, p_Gdzie);
}

bool TListaBazowa::PrzeniesDane(TListaBazowa* p_Dane, bool p_ZachowajPojemnosc, int32_t p_Gdzie)
{
    // A list moved into itself would lose its entries.
    if (!p_Dane || p_Dane->ListaPusta() || TaSamaLista(p_Dane)) return false;
    const int32_t n = p_Dane->FIleObiektow;
    ZmienionoWpisy();
    p_Dane->ZmienionoWpisy();
    if (FPojemnosc < FIleObiektow + n) SetPojemnoscListy(FIleObiektow + n);
    p_Gdzie = std::clamp(p_Gdzie, 0, FIleObiektow);
    TObiektBazowy** t = FObiekty.data();
    if (p_Gdzie < FIleObiektow)
        std::memmove(t + p_Gdzie + n, t + p_Gdzie,
                     sizeof(TObiektBazowy*) * static_cast<std::size_t>(FIleObiektow - p_Gdzie));
    std::memcpy(t + p_Gdzie, p_Dane->FObiekty.data(), sizeof(TObiektBazowy*) * static_cast<std::size_t>(n));
    p_Dane->FIleObiektow = 0;
    if (!p_ZachowajPojemnosc) p_Dane->ZmienPojemnosc(0);
    FIleObiektow += n;
    PoPrzeniesieniuDanych(p_Dane, p_Gdzie, n);
    return true;
}

// ---- removing by a rule

bool TListaBazowa::UsunWgCech(const TArrayOfConst& p_JakiePola, const TArrayOfConst& p_JakieWartosci,
                              TRozmiarLiter p_RozmLiter, bool p_Oczekiwany, bool p_Zwolnij)
{
    bool wynik = false;
    for (int32_t i = FIleObiektow - 1; i >= 0; --i) {
        TObiektBazowy* e = GetObiekty(i);
        if (!e || e->MaCechy(p_JakiePola, p_JakieWartosci, p_RozmLiter, LOCALE_DOMYSLNY) != p_Oczekiwany) continue;
        UstawWpis(i, nullptr);
        PoUsunieciuWpisu(e, p_Zwolnij);
        wynik = true;
    }
    UsunObiektyNil(false);
    return wynik;
}

bool TListaBazowa::UsunObiektyWgFun(const TFunIndeksu& p_Funkcja, bool p_ZachowajPojemnosc)
{
    bool wynik = false;
    for (int32_t i = FIleObiektow - 1; i >= 0; --i) {
        if (i >= FIleObiektow || !p_Funkcja(i)) continue;
        UsunObiekt(i, true, true);
        wynik = true;
    }
    if (wynik && !p_ZachowajPojemnosc && FPojemnosc > FIleObiektow) ZmienPojemnosc(FIleObiektow);
    return wynik;
}

// ---- other

void TListaBazowa::WyrownajDoListy(const TListaBazowa*, bool)
{
    throw QVException(QStringLiteral("Brak wyrównania do listy w %1").arg(ClassName()));
}

int16_t TListaBazowa::PorownajObiekty(const TObiektBazowy* p_ObiektA, const TObiektBazowy* p_ObiektB) const
{
    return p_ObiektA->Porownaj(p_ObiektB, nullptr);
}

bool TListaBazowa::WykonajFun(const TFunWykonaj& p_FunWykonaj)
{
    const int32_t n = FIleObiektow;
    for (int32_t i = 0; i < n; ++i) {
        TObiektBazowy* e = GetObiekty(i);
        if (e && !p_FunWykonaj(e)) return false;
    }
    return true;
}

void TListaBazowa::WykonajProc(const TProcWykonaj& p_ProcWykonaj)
{
    const int32_t n = FIleObiektow;
    for (int32_t i = 0; i < n; ++i)
        if (TObiektBazowy* e = GetObiekty(i)) p_ProcWykonaj(e);
}

int16_t TListaBazowa::WykonajPorownanie(const TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) const
{
    const auto* inna = dynamic_cast<const TListaBazowa*>(p_Pole);
    QV_ASSERT(inna, QStringLiteral("Błąd porównania w %1.%2:\rbrak danych do porównania")
                        .arg(ClassName(), QStringLiteral("WykonajPorownanie")));
    return PorownajElementy(
        *inna, [&](const TObiektBazowy* a, const TObiektBazowy* b) { return a->Porownaj(b, p_Porownywacz); });
}

void TListaBazowa::WykonajKopiowanie(const TPole*, TKopierDanych*)
{
    BledneWywolanie(QStringLiteral("WykonajKopiowanie"));
}

bool TListaBazowa::MoznaKopiowacZ(const TPole* p_Pole) const
{
    const auto* zrodlo = dynamic_cast<const TListaBazowa*>(p_Pole);
    if (!zrodlo) return false;
    if (dynamic_cast<const TListaWskObiektow*>(this) || dynamic_cast<const TListaWskObiektow*>(zrodlo)) return true;
    const auto* cel = dynamic_cast<const TListaObiektow*>(this);
    return cel && dynamic_cast<const TListaObiektow*>(zrodlo) && cel->MoznaKopiowacZListy(zrodlo);
}

// ---- index ranges

bool TListaBazowa::UstalZakres(int32_t& p_ZacznijOd, int32_t& p_ZakonczNa, int32_t& p_Krok) const
{
    if (FIleObiektow == 0) return false;
    if (p_ZakonczNa < p_ZacznijOd) {
        if (!(p_ZakonczNa < FIleObiektow && p_ZacznijOd >= 0)) return false;
        p_ZacznijOd = std::min(p_ZacznijOd, FIleObiektow - 1);
        p_ZakonczNa = std::max(p_ZakonczNa, 0);
        p_Krok = -1;
    } else {
        if (!(p_ZacznijOd < FIleObiektow && p_ZakonczNa >= 0)) return false;
        p_ZakonczNa = std::min(p_ZakonczNa, FIleObiektow - 1);
        p_ZacznijOd = std::max(p_ZacznijOd, 0);
        p_Krok = 1;
    }
    return true;
}

// ---- answers to the per-field operations

bool TListaBazowa::MaWartoscNr(int16_t NrPola) const
{
    if (NrPola == -1) return FIleObiektow > 0;
    for (int32_t i = 0; i < FIleObiektow; ++i)
        if (const TObiektBazowy* e = GetObiekty(i); e && e->MaWartoscNr(NrPola)) return true;
    return false;
}

bool TListaBazowa::MaDaneNr(int16_t NrPola) const
{
    if (NrPola == -1) return FIleObiektow > 0;
    const TObiektBazowy* e = GetObiekty(NrPola);
    return e && e->MaDaneNr(-1);
}

void TListaBazowa::UstawMaWartoscNr(int16_t NrPola, bool Ma)
{
    if (Ma) return;
    if (NrPola == -1)
        ZerujDane();
    else
        UsunObiekt(NrPola, true, false);
}

bool TListaBazowa::MaCecheNr(int16_t p_NrPola, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter,
                             uint32_t p_LocaleID) const
{
    for (int32_t i = 0; i < FIleObiektow; ++i)
        if (const TObiektBazowy* e = GetObiekty(i); e && e->MaCecheNr(p_NrPola, p_Cecha, p_RozmLiter, p_LocaleID))
            return true;
    return false;
}

int16_t TListaBazowa::PorownajCecheNr(int16_t p_NrPola, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter,
                                      uint32_t p_LocaleID) const
{
    if (FIleObiektow == 0) return PorownajVarianty(Variant(), ZamienVarRecNaVariant(p_Cecha), p_RozmLiter, p_LocaleID);
    for (int32_t i = 0; i < FIleObiektow; ++i)
        if (const TObiektBazowy* e = GetObiekty(i))
            if (const int16_t r = e->PorownajCecheNr(p_NrPola, p_Cecha, p_RozmLiter, p_LocaleID)) return r;
    return 0;
}

qsizetype TListaBazowa::KoniecSelektora(const QString& p_Sciezka)
{
    bool apostrof = false, procent = false;
    for (qsizetype i = 1; i < p_Sciezka.size(); ++i) {
        const QChar c = p_Sciezka[i];
        if (c == u'\'' && !procent)
            apostrof = !apostrof;
        else if (c == u'%' && !apostrof)
            procent = !procent;
        else if (c == u']' && !apostrof && !procent)
            return i;
    }
    return -1;
}

bool TListaBazowa::ElementSelektora(const QString& p_Sciezka, const char* p_Kod, QString& p_Reszta, bool& p_Wszystkie,
                                    int32_t& p_Nr) const
{
    const qsizetype koniec = p_Sciezka.startsWith(u'[') ? KoniecSelektora(p_Sciezka) : -1;
    if (koniec < 0) BladSciezkiListy(QString::fromLatin1(p_Kod), p_Sciezka);
    const QString selektor = p_Sciezka.mid(1, koniec - 1);
    p_Reszta = p_Sciezka.mid(koniec + 1);
    if (p_Reszta.startsWith(u'.')) p_Reszta = p_Reszta.mid(1);
    p_Wszystkie = selektor == QStringLiteral("?");
    if (p_Wszystkie)
        p_Nr = -1;
    else if (qv::SameTextAscii(selektor, QStringLiteral("Max")))
        p_Nr = FIleObiektow - 1;
    else
        p_Nr = StrToInt(selektor);
    return true;
}

bool TListaBazowa::MaCecheWgSciezki(const QString& p_Sciezka, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter,
                                    uint32_t p_LocaleID) const
{
    QString reszta;
    bool wszystkie = false;
    int32_t nr = -1;
    ElementSelektora(p_Sciezka, "PMC", reszta, wszystkie, nr);
    if (wszystkie) {
        for (int32_t i = 0; i < FIleObiektow; ++i)
            if (const TObiektBazowy* e = GetObiekty(i);
                e && e->MaCecheWgSciezki(reszta, p_Cecha, p_RozmLiter, p_LocaleID))
                return true;
        return false;
    }
    const TObiektBazowy* e = GetObiekty(nr);
    return e && e->MaCecheWgSciezki(reszta, p_Cecha, p_RozmLiter, p_LocaleID);
}

int16_t TListaBazowa::PorownajCecheWgSciezki(const QString& p_Sciezka, const TVarRec& p_Cecha,
                                             TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID) const
{
    QString reszta;
    bool wszystkie = false;
    int32_t nr = -1;
    ElementSelektora(p_Sciezka, "PPONZC", reszta, wszystkie, nr);
    if (wszystkie) {
        for (int32_t i = 0; i < FIleObiektow; ++i)
            if (const TObiektBazowy* e = GetObiekty(i))
                if (const int16_t r = e->PorownajCecheWgSciezki(reszta, p_Cecha, p_RozmLiter, p_LocaleID)) return r;
        return 0;
    }
    if (const TObiektBazowy* e = GetObiekty(nr))
        return e->PorownajCecheWgSciezki(reszta, p_Cecha, p_RozmLiter, p_LocaleID);
    return PorownajVarianty(Variant(), ZamienVarRecNaVariant(p_Cecha), p_RozmLiter, p_LocaleID);
}

void TListaBazowa::ZerujPoleWgSciezki(const QString& Sciezka)
{
    QString reszta;
    bool wszystkie = false;
    int32_t nr = -1;
    ElementSelektora(Sciezka, "ZP", reszta, wszystkie, nr);
    if (wszystkie) {
        for (int32_t i = 0; i < FIleObiektow; ++i)
            if (TObiektBazowy* e = GetObiekty(i)) e->ZerujPoleWgSciezki(reszta);
        return;
    }
    if (TObiektBazowy* e = GetObiekty(nr)) e->ZerujPoleWgSciezki(reszta);
}

void TListaBazowa::ZerujDanePol(const TArrayOfConst& p_KtorePola)
{
    for (int32_t i = FIleObiektow - 1; i >= 0; --i)
        if (TObiektBazowy* e = GetObiekty(i)) e->ZerujDanePol(p_KtorePola);
}

void TListaBazowa::ZerujDaneOprocz(const TArrayOfConst& p_PominPola)
{
    for (int32_t i = FIleObiektow - 1; i >= 0; --i)
        if (TObiektBazowy* e = GetObiekty(i)) e->ZerujDaneOprocz(p_PominPola);
}

void TListaBazowa::TrymujPolaTekstowe(bool p_PodobiektyTez)
{
    for (int32_t i = FIleObiektow - 1; i >= 0; --i)
        if (TObiektBazowy* e = GetObiekty(i)) e->TrymujPolaTekstowe(p_PodobiektyTez);
}

void TListaBazowa::UsunZnakiSterujZPol(bool p_PodobiektyTez)
{
    for (int32_t i = FIleObiektow - 1; i >= 0; --i)
        if (TObiektBazowy* e = GetObiekty(i)) e->UsunZnakiSterujZPol(p_PodobiektyTez);
}

int16_t TListaBazowa::PorownajElementy(
    const TListaBazowa& p_Inna,
    const std::function<int16_t(const TObiektBazowy*, const TObiektBazowy*)>& p_Porownaj) const
{
    if (p_Inna.FIleObiektow < FIleObiektow) return 1;
    if (p_Inna.FIleObiektow > FIleObiektow) return -1;
    for (int32_t i = 0; i < FIleObiektow; ++i) {
        const TObiektBazowy* a = GetObiekty(i);
        const TObiektBazowy* b = p_Inna.GetObiekty(i);
        if (!a || !b) {
            if (a != b) return a ? 1 : -1;
            continue;
        }
        if (const int16_t r = p_Porownaj(a, b)) return r;
    }
    return 0;
}

int16_t TListaBazowa::WykonajPorownWgPol(const TObiektBazowy* p_Obiekt, const TArrayOfConst& p_JakiePola,
                                         TPorownywaczDanych* p_Porownywacz) const
{
    QV_ASSERT(p_Obiekt, QStringLiteral("Błąd porównania w %1.%2:\rbrak danych do porównania")
                            .arg(ClassName(), QStringLiteral("WykonajPorownWgPol")));
    const auto* inna = dynamic_cast<const TListaBazowa*>(p_Obiekt);
    QV_ASSERT(inna, QStringLiteral("Błąd porównania w %1.%2:\rporównywane dane są typu %3")
                        .arg(ClassName(), QStringLiteral("WykonajPorownWgPol"), p_Obiekt->ClassName()));
    return PorownajElementy(*inna, [&](const TObiektBazowy* a, const TObiektBazowy* b) {
        return a->WykonajPorownWgPol(b, p_JakiePola, p_Porownywacz);
    });
}

int16_t TListaBazowa::WykonajPorownOproczPol(const TObiektBazowy* p_Obiekt, const TArrayOfConst& p_PominPola,
                                             TPorownywaczDanych* p_Porownywacz) const
{
    const auto* inna = dynamic_cast<const TListaBazowa*>(p_Obiekt);
    // Without the checks, but never through a missing list.
    if (!inna) return FIleObiektow > 0 ? 1 : 0;
    return PorownajElementy(*inna, [&](const TObiektBazowy* a, const TObiektBazowy* b) {
        return a->WykonajPorownOproczPol(b, p_PominPola, p_Porownywacz);
    });
}

bool TListaBazowa::OdwiedzWDrzewie(const TFunWykonaj& p_FunWykonaj, const TKlasaPola* p_DlaKlasy, bool& p_JuzOdwiedzony,
                                   TListaOdwiedzonych* p_Odwiedzone)
{
    if (!TObiektBazowy::OdwiedzWDrzewie(p_FunWykonaj, p_DlaKlasy, p_JuzOdwiedzony, p_Odwiedzone)) return false;
    if (p_JuzOdwiedzony) return true;
    for (int32_t i = 0; i < FIleObiektow; ++i) {
        TObiektBazowy* e = GetObiekty(i);
        bool juz = false;
        if (e && !e->OdwiedzWDrzewie(p_FunWykonaj, p_DlaKlasy, juz, p_Odwiedzone)) return false;
    }
    return true;
}

// ---- paths

TObiektBazowy* TListaBazowa::ElementWgPar(const QString& p_Selektor, bool p_Tworz)
{
    TArrayOfConst nazwy, wartosci;
    qsizetype i = 0;
    const qsizetype n = p_Selektor.size();
    while (i < n) {
        const qsizetype rowna = p_Selektor.indexOf(u'=', i);
        if (rowna < 0) break;  // text without "=" after the last pair
        const QString nazwa = p_Selektor.mid(i, rowna - i);
        if (nazwa.isEmpty() || rowna == n - 1) return nullptr;
        QString wartosc;
        qsizetype dalej;
        if (p_Selektor[rowna + 1] == u'\'') {
            const qsizetype zamk = p_Selektor.indexOf(u'\'', rowna + 2);
            if (zamk < 0) return nullptr;
            wartosc = p_Selektor.mid(rowna + 2, zamk - rowna - 2);
            dalej = zamk + 1;
            if (dalej < n && p_Selektor[dalej] != u';') return nullptr;
        } else {
            dalej = p_Selektor.indexOf(u';', rowna + 1);
            if (dalej < 0) dalej = n;
            wartosc = p_Selektor.mid(rowna + 1, dalej - rowna - 1);
        }
        nazwy.emplace_back(nazwa);
        wartosci.emplace_back(wartosc);
        i = dalej + 1;
    }
    if (nazwy.empty()) return nullptr;
    int32_t gdzie = -1;
    if (JestObiekt(nazwy, wartosci, gdzie, rlRozmLiterWazny, rwOdKonca, KONIEC_LISTY)) return GetObiekty(gdzie);
    if (!p_Tworz) return nullptr;
    auto* lista = dynamic_cast<TListaObiektow*>(this);
    if (!lista) return nullptr;
    auto* nowy = static_cast<TObiekt*>(lista->DodajObiekt(nullptr, KONIEC_LISTY));
    nowy->WpiszDane(nazwy, wartosci);
    return nowy;
}

TObiektBazowy* TListaBazowa::ObiektIPole(const QString& p_Sciezka, int16_t& p_IDPola, bool p_Tworz)
{
    TObiektBazowy* wynik = nullptr;
    if (KrokWspolnySciezki(p_Sciezka, p_IDPola, p_Tworz, wynik)) return wynik;
    if (!p_Sciezka.startsWith(u'[')) return nullptr;
    const qsizetype koniec = KoniecSelektora(p_Sciezka);
    if (koniec < 0) return nullptr;
    const QString selektor = p_Sciezka.mid(1, koniec - 1);
    QString reszta = p_Sciezka.mid(koniec + 1);
    if (reszta.startsWith(u'.')) reszta = reszta.mid(1);
    TObiektBazowy* e = nullptr;
    bool liczba = false;
    const int nr = selektor.toInt(&liczba, 10);
    if (qv::SameTextAscii(selektor, QStringLiteral("Max"))) {
        e = OstatniObiekt();
    } else if (liczba && !selektor.startsWith(u'+')) {
        if (p_Tworz && nr >= 0)
            while (FIleObiektow <= nr) DodajObiekt(nullptr, KONIEC_LISTY);
        e = GetObiekty(nr);
    } else {
        e = ElementWgPar(selektor, p_Tworz);
    }
    if (!e) return nullptr;
    if (reszta.isEmpty()) {
        p_IDPola = -1;
        return e;
    }
    return e->ObiektIPole(reszta, p_IDPola, p_Tworz);
}

const TKlasaPola* TListaBazowa::KlasaIPole(const QString& p_Sciezka, int16_t& p_IDPola) const
{
    return ClassType()->KlasaIPole(p_Sciezka, p_IDPola);
}
