// The compact binary form: the root entry points of composites, the body of
// an object with numbered fields (a bitmap of the fields that follow), and
// each value type's bytes.
#include "Listy.h"
#include "Obiekt.h"
#include "PolaDatyCzasu.h"
#include "PolaLiczbowe.h"
#include "PolaObiektowe.h"
#include "PolaTekstowe.h"
#include "QVFunUTF8.h"
#include "ZapisDanych.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using qv::CzytajSurowo;
using qv::JestZlozony;
using qv::ZapiszSurowo;

}  // namespace

// ---- composites: whole trees

void TObiektBazowy::DajObiektyDoZapisu(TZapisywaczDanych& p_Zapisywacz) const { p_Zapisywacz.DodajObiekt(this); }

// The list of objects must be complete and sorted before the first byte is written: a pointer is
// stored as its target's number, and the target may come later in the stream than the pointer.
void TObiektBazowy::ZapiszDrzewoWStrumieniu(TStream& p_Strumien, TZapisywaczDanych& p_Zapisywacz) const
{
    qv::Blokada b(this);
    DajObiektyDoZapisu(p_Zapisywacz);
    p_Zapisywacz.SortujListe();
    WykonajZapis(p_Strumien, p_Zapisywacz);
}

void TObiektBazowy::ZapiszWStrumieniu(TStream& Strumien) const
{
    TZapisywaczDanych z;
    ZapiszDrzewoWStrumieniu(Strumien, z);
}

// Reads a whole document into this object. The root is reported to the reader by hand because
// WykonajOdczyt is called directly, past the method that reports nested objects. References are
// resolved only after everything is read; on failure the reader drops them before the exception
// goes on.
void TObiektBazowy::WczytajDrzewoZeStrumienia(TStream& p_Strumien, TOdczytywaczDanych& p_Odczytywacz)
{
    qv::Blokada b(this);
    try {
        ZerujDane();
        p_Odczytywacz.OdczytywanoPole(this);
        WykonajOdczyt(p_Strumien, &p_Odczytywacz);
        p_Odczytywacz.KorygujReferencje();
    } catch (...) {
        p_Odczytywacz.ZerujReferencje();
        throw;
    }
}

// Runs the normal save into a stream that only computes a CRC, so the result depends on exactly
// the bytes a save with the same field filter would produce.
uint32_t TObiektBazowy::DajWyroznikObiektu(const TFunCzyZapisac& p_CzyZapisacPole) const
{
    TQVCRCStream crc;
    TZapisywaczDanych z;
    z.CzyZapisacPole = p_CzyZapisacPole;
    ZapiszDrzewoWStrumieniu(crc, z);
    return crc.DataCRC();
}

// ---- TObiekt

void TObiekt::DajObiektyDoZapisu(TZapisywaczDanych& p_Zapisywacz) const
{
    p_Zapisywacz.DodajObiekt(this);
    // Uses the same field filter as WykonajZapis. If the two differed, an object left out of the
    // stream could still get a number, and pointers to it would be written without a target.
    for (int16_t i = 0; i <= OstUzywanePole(); ++i) {
        const TPole* p = FPola[std::size_t(i)];
        if (JestZlozony(p) && p_Zapisywacz.CzyZapisacPoleObiektu(i, this))
            static_cast<const TObiektBazowy*>(p)->DajObiektyDoZapisu(p_Zapisywacz);
    }
}

namespace {
// A pointer whose target this document does not hold is left out.
bool WskaznikPozaZapisem(const TPole* p, const TZapisywaczDanych& z)
{
    // Fields that are not pointers give null here and are never left out by this test. Number 0
    // stands for an object that is not in the writer's list.
    const TPoleWskObiektu* wsk = JakoWskaznikObiektu(p);
    return wsk && z.NumerObiektu(wsk->GetWartosc()) == 0;
}
}  // namespace

void TObiekt::WykonajZapis(TStream& p_Strumien, TZapisywaczDanych& p_Zapisywacz) const
{
    // Bit i % 8 of byte i / 8 stands for field i, lowest bit first: fields 0 and 9 give the two
    // bytes 0x01 and 0x02. An object with nothing to save is written as the length 0 alone.
    QByteArray mapa;
    for (int16_t i = 0; i <= OstUzywanePole(); ++i) {
        const TPole* p = FPola[std::size_t(i)];
        if (p && p_Zapisywacz.CzyZapisacPoleObiektu(i, this) && !WskaznikPozaZapisem(p, p_Zapisywacz))
            qv::UstawBitTablicy(mapa, i, true);
    }
    qv::ZapiszLiczbe15(p_Strumien, int32_t(mapa.size()));
    if (mapa.isEmpty()) return;
    p_Strumien.WriteBuffer(mapa.constData(), mapa.size());
    // Follows the finished map instead of testing the fields again, so the map and the values
    // cannot disagree. A set bit also guarantees that the field pointer is not null.
    for (int i = 0; i < mapa.size() * 8; ++i)
        if (uint8_t(mapa[i / 8]) & (1 << (i % 8))) FPola[std::size_t(i)]->ZapiszWStrumieniu(p_Strumien, p_Zapisywacz);
}

void TObiekt::WykonajOdczyt(TStream& p_Strumien, TOdczytywaczDanych* p_Odczytywacz)
{
    ZerujDane();
    // At most 32767 bytes: field numbers are 16-bit.
    const int32_t n = qv::CzytajLiczbe15(p_Strumien);
    // On the stack for the usual few bytes: one allocation less per object.
    QVarLengthArray<char, 32> mapa(std::max(n, 0));
    // A length of 0 means no fields follow, and the loop below then does nothing.
    if (n > 0) p_Strumien.ReadBuffer(mapa.data(), n);
    for (int i = 0; i < mapa.size() * 8; ++i) {
        if (!(uint8_t(mapa[i / 8]) & (1 << (i % 8)))) continue;
        const auto nr = static_cast<int16_t>(i);
        // The form cannot skip a field it does not know: refuse the rest.
        if (!ClassType()->TypPolaNr(nr))
            qv::BladDanych(
                QStringLiteral("%1: w danych jest pole nr %2, którego klasa nie ma").arg(ClassName()).arg(i));
        // Values carry no type of their own; DajPoleNr picks the class from the number. Changing
        // the declared type of a number therefore changes how existing data is read.
        DajPoleNr(nr)->WczytajZeStrumienia(p_Strumien, p_Odczytywacz);
        // The bit in the map is what separates a stored zero or False from no value, so simple
        // fields are marked here. Composites are not marked by this loop.
        if (!JestZlozony(FPola[std::size_t(i)])) UstawMaWartoscNr(nr, true);
    }
}

// ---- the base of every value: report the field to the reader

void TPole::WczytajZeStrumienia(TStream&, TOdczytywaczDanych* Odczytywacz)
{
    // A null reader is allowed for a simple field read on its own. The overrides call this before
    // taking their bytes.
    if (Odczytywacz) Odczytywacz->OdczytywanoPole(this);
}

void TObiektBazowy::ZapiszWStrumieniu(TStream& Strumien, TZapisywaczDanych& Zapisywacz) const
{
    WykonajZapis(Strumien, Zapisywacz);
}

void TObiektBazowy::WczytajZeStrumienia(TStream& Strumien, TOdczytywaczDanych* Odczytywacz)
{
    // Without a reader this object is the root of its own document, so a local reader is made and
    // references are resolved before returning. With one it is a nested part: it only reports
    // itself and reads its body, leaving references to the root.
    if (!Odczytywacz) {
        TOdczytywaczDanych o;
        WczytajDrzewoZeStrumienia(Strumien, o);
        return;
    }
    TOdczytywaczDanych::Poziom poziom(*Odczytywacz);
    TPole::WczytajZeStrumienia(Strumien, Odczytywacz);
    WykonajOdczyt(Strumien, Odczytywacz);
}

// ---- text kinds and Boolean

void TPoleString::ZapiszWStrumieniu(TStream& Strumien, TZapisywaczDanych& Zapisywacz) const
{
    qv::ZapiszNapis(Strumien, Wartosc, Zapisywacz);
}
void TPoleString::WczytajZeStrumienia(TStream& Strumien, TOdczytywaczDanych* Odczytywacz)
{
    TPole::WczytajZeStrumienia(Strumien, Odczytywacz);
    Wartosc = qv::CzytajNapis(Strumien, Odczytywacz);
}

void TPoleRawByteString::ZapiszWStrumieniu(TStream& Strumien, TZapisywaczDanych&) const
{
    qv::ZapiszNapisBajty(Strumien, Wartosc);
}
void TPoleRawByteString::WczytajZeStrumienia(TStream& Strumien, TOdczytywaczDanych* Odczytywacz)
{
    TPole::WczytajZeStrumienia(Strumien, Odczytywacz);
    Wartosc = qv::CzytajNapisBajty(Strumien);
}

void TPoleWideString::ZapiszWStrumieniu(TStream& Strumien, TZapisywaczDanych& Zapisywacz) const
{
    // The text passes through the writer's Normalizuj first, so the bytes can differ from the
    // value in memory.
    qv::ZapiszNapisUTF8(Strumien, Zapisywacz.Normalizuj(Wartosc));
}
void TPoleWideString::WczytajZeStrumienia(TStream& Strumien, TOdczytywaczDanych* Odczytywacz)
{
    TPole::WczytajZeStrumienia(Strumien, Odczytywacz);
    Wartosc = qv::CzytajNapisUTF8(Strumien);
}

void TPoleBoolean::ZapiszWStrumieniu(TStream& Strumien, TZapisywaczDanych&) const
{
    ZapiszSurowo<uint8_t>(Strumien, Wartosc ? 1 : 0);
}
void TPoleBoolean::WczytajZeStrumienia(TStream& Strumien, TOdczytywaczDanych* Odczytywacz)
{
    TPole::WczytajZeStrumienia(Strumien, Odczytywacz);
    // Written as 1 or 0, but any non-zero byte is read as true.
    Wartosc = CzytajSurowo<uint8_t>(Strumien) != 0;
}

// ---- numbers

template <class T>
void TPoleCalkowite<T>::ZapiszWStrumieniu(TStream& Strumien, TZapisywaczDanych&) const
{
    // The number takes exactly the width of T, with no length or type before it, so writing and
    // reading must use the same T.
    ZapiszSurowo(Strumien, T(Wartosc));
}
template <class T>
void TPoleCalkowite<T>::WczytajZeStrumienia(TStream& Strumien, TOdczytywaczDanych* Odczytywacz)
{
    TPole::WczytajZeStrumienia(Strumien, Odczytywacz);
    Wartosc = CzytajSurowo<T>(Strumien);
}

namespace {
using qv::RozmiarExtended;
// The size of long double differs between platforms, so its stored size is a fixed constant
// instead of sizeof.
template <class T>
constexpr int64_t RozmiarBinarny()
{
    if constexpr (std::is_same_v<T, long double>)
        return RozmiarExtended;
    else if constexpr (std::is_same_v<T, Currency>)
        return sizeof(int64_t);
    else
        return sizeof(T);
}
}  // namespace

template <class T>
void TPoleRzeczywiste<T>::ZapiszWStrumieniu(TStream& Strumien, TZapisywaczDanych&) const
{
    // Currency is stored as its raw 64-bit integer, which keeps the amount exact, with no pass
    // through floating point.
    if constexpr (std::is_same_v<T, Currency>)
        ZapiszSurowo(Strumien, Wartosc.Raw);
    else
        ZapiszSurowo(Strumien, Wartosc, RozmiarBinarny<T>());
}
template <class T>
void TPoleRzeczywiste<T>::WczytajZeStrumienia(TStream& Strumien, TOdczytywaczDanych* Odczytywacz)
{
    TPole::WczytajZeStrumienia(Strumien, Odczytywacz);
    if constexpr (std::is_same_v<T, Currency>)
        Wartosc = Currency::FromRaw(CzytajSurowo<int64_t>(Strumien));
    else
        Wartosc = CzytajSurowo<T>(Strumien, RozmiarBinarny<T>());
}

#define QV_BINARNE_SZABLONU(Szablon, T)                                              \
    template void Szablon<T>::ZapiszWStrumieniu(TStream&, TZapisywaczDanych&) const; \
    template void Szablon<T>::WczytajZeStrumienia(TStream&, TOdczytywaczDanych*);
// The template bodies exist only in this source file, so each numeric type has to be instantiated
// here for other files to link.
QV_SZABLONY_LICZBOWE(QV_BINARNE_SZABLONU)

// ---- dates

void TPoleDateTimeBazowe::ZapiszWStrumieniu(TStream& Strumien, TZapisywaczDanych&) const
{
    ZapiszSurowo(Strumien, Wartosc);
}
void TPoleDateTimeBazowe::WczytajZeStrumienia(TStream& Strumien, TOdczytywaczDanych* Odczytywacz)
{
    TPole::WczytajZeStrumienia(Strumien, Odczytywacz);
    TDateTime v = CzytajSurowo<TDateTime>(Strumien);
    // The day is the whole part and the time the fraction: 45000.75 becomes 45000 in a date field
    // and 0.75 in a time field, while other classes keep it as read.
    if (InheritsFrom(&TPoleDate::Klasa))
        v = std::trunc(v);
    else if (InheritsFrom(&TPoleTime::Klasa))
        v = v - std::trunc(v);
    Wartosc = v;
}

// ---- pointers: the target's number, resolved once the document is read

void TPoleWskObiektu::ZapiszWStrumieniu(TStream& Strumien, TZapisywaczDanych& Zapisywacz) const
{
    qv::ZapiszLiczbe31(Strumien, Zapisywacz.NumerObiektu(Wartosc));
}
void TPoleWskObiektu::WczytajZeStrumienia(TStream& Strumien, TOdczytywaczDanych* Odczytywacz)
{
    TPole::WczytajZeStrumienia(Strumien, Odczytywacz);
    // The number is read even without a reader, to keep the stream in step; it is then dropped.
    // With a reader, the target is set later by KorygujReferencje.
    const int32_t n = qv::CzytajLiczbe31(Strumien);
    if (Odczytywacz) Odczytywacz->DodajNumerRef(this, n);
}

// ---- lists

void TListaZObiektami::DajObiektyDoZapisu(TZapisywaczDanych& p_Zapisywacz) const
{
    p_Zapisywacz.DodajObiekt(this);
    // The list comes before its elements, and the elements keep their order in the list.
    for (TObiektBazowy* e : *this) e->DajObiektyDoZapisu(p_Zapisywacz);
}

void TListaZObiektami::WykonajZapis(TStream& p_Strumien, TZapisywaczDanych& p_Zapisywacz) const
{
    qv::ZapiszLiczbe31(p_Strumien, GetIleObiektow());
    for (TObiektBazowy* e : *this) e->ZapiszWStrumieniu(p_Strumien, p_Zapisywacz);
}

void TListaObiektow::WykonajOdczyt(TStream& p_Strumien, TOdczytywaczDanych* p_Odczytywacz)
{
    ZerujDane();
    // The count does not reserve: elements come as their bytes arrive.
    const int32_t ile = qv::CzytajLiczbe31(p_Strumien);
    // Null is passed because there is no object to add yet: the list supplies the element, which
    // then reads its own bytes.
    for (int32_t i = 0; i < ile; ++i) DodajObiekt(nullptr)->WczytajZeStrumienia(p_Strumien, p_Odczytywacz);
}

void TListaWskObiektow::WykonajZapis(TStream& p_Strumien, TZapisywaczDanych& p_Zapisywacz) const
{
    // The numbers are gathered first because the count precedes them and targets outside the
    // document are skipped. Three pointers with one target outside give the count 2 and two
    // numbers.
    std::vector<int32_t> numery;
    for (TObiektBazowy* e : *this)
        if (const int32_t n = p_Zapisywacz.NumerObiektu(e)) numery.push_back(n);
    qv::ZapiszLiczbe31(p_Strumien, int32_t(numery.size()));
    for (int32_t n : numery) qv::ZapiszLiczbe31(p_Strumien, n);
}

void TListaWskObiektow::WykonajOdczyt(TStream& p_Strumien, TOdczytywaczDanych* p_Odczytywacz)
{
    ZerujDane();
    const int32_t ile = qv::CzytajLiczbe31(p_Strumien);
    for (int32_t i = 0; i < ile; ++i) {
        // Nothing is added to the list here. Each number is registered against the list itself, in
        // stored order, and waits until the references are resolved.
        const int32_t n = qv::CzytajLiczbe31(p_Strumien);
        if (p_Odczytywacz) p_Odczytywacz->DodajNumerRef(this, n);
    }
}
