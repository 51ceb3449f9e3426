// The value lists in the binary and text forms.
#include "FormaTekstowa.h"
#include "ListyLiczb.h"
#include "QVFunUTF8.h"
#include "QVParser.h"
#include "Streams.h"
#include "ZapisDanych.h"

#include <bit>
#include <cstring>

// Number values are copied byte for byte between memory and stream, with no swapping. The narrower
// forms also copy only the leading bytes of a value, which are its low bytes in this byte order
// alone.
static_assert(std::endian::native == std::endian::little, "the binary forms hold values as little-endian memory");

namespace {

// Room made ahead of lines read: what a damaged count asks is not trusted.
constexpr int32_t PojemnoscNaPoczatek = 1 << 16;

}  // namespace

// ---------------------------------------------------------------- string lists

void TListaTekstow::WykonajZapisTekstowy(TStream&, TZapisywaczTekstu& p_Zapisywacz) const
{
    p_Zapisywacz.ZwiekszAkapit();
    p_Zapisywacz.NowaLinia();
    p_Zapisywacz.ZapiszTekst(Wartosc.GetText());
    p_Zapisywacz.ZmniejszAkapit();
}

// The count goes first because no mark closes the list: the reader takes exactly that many
// strings.
void TPoleStrList::WykonajZapis(TStream& p_Strumien, TZapisywaczDanych& p_Zapisywacz) const
{
    qv::ZapiszLiczbe31(p_Strumien, Wartosc.Count());
    for (const QString& l : Wartosc) qv::ZapiszNapis(p_Strumien, l, p_Zapisywacz);
}

void TPoleStrList::WykonajOdczyt(TStream& p_Strumien, TOdczytywaczDanych* p_Odczytywacz)
{
    Wartosc.Clear();
    const int32_t n = qv::CzytajLiczbe31(p_Strumien);
    // A count of 10 reserves 10 places, while 1,000,000 reserves 65,536 and the list grows as
    // lines are added. The loop still runs to the full count.
    Wartosc.SetCapacity(std::min(n, PojemnoscNaPoczatek));
    for (int32_t i = 0; i < n; ++i) Wartosc.Add(qv::CzytajNapis(p_Strumien, p_Odczytywacz));
}

bool TPoleStrList::WykonajOdczytTekstowy(TStream&, TOdczytywaczTekstu* p_Odczytywacz)
{
    // The token kind picks the decoding and is looked at before the text is taken: the bytes of a
    // toWString token are UTF-8, and other text is left to WczytajTekst.
    const bool utf8 = p_Odczytywacz->Parser->Token() == toWString;
    Wartosc.SetText(utf8 ? QString::fromUtf8(p_Odczytywacz->WczytajTekstAnsi()) : p_Odczytywacz->WczytajTekst());
    if (!Wartosc.GetSorted()) p_Odczytywacz->UzyjCache(Wartosc);
    return Wartosc.Count() > 0;
}

void TPoleWideStrList::WykonajZapis(TStream& p_Strumien, TZapisywaczDanych&) const
{
    qv::ZapiszLiczbe31(p_Strumien, Wartosc.Count());
    for (const QString& l : Wartosc) qv::ZapiszNapisUTF8(p_Strumien, l);
}

void TPoleWideStrList::WykonajOdczyt(TStream& p_Strumien, TOdczytywaczDanych*)
{
    Wartosc.Clear();
    const int32_t n = qv::CzytajLiczbe31(p_Strumien);
    Wartosc.SetCapacity(std::min(n, PojemnoscNaPoczatek));
    for (int32_t i = 0; i < n; ++i) Wartosc.Add(qv::CzytajNapisUTF8(p_Strumien));
}

bool TPoleWideStrList::WykonajOdczytTekstowy(TStream&, TOdczytywaczTekstu* p_Odczytywacz)
{
    // Text held in apostrophes by a field that was a plain text field once
    // is code page 1250; anything else is UTF-8.
    const TOdczytywaczTekstu& o = *p_Odczytywacz;
    // The owner and the field number are tested before ClassType() is called, so a value read
    // without an owning object falls to the UTF-8 decoding.
    const bool ansi = o.Parser->Token() == toString && o.OdczObiekt && o.OdczPole >= 0 &&
                      o.OdczObiekt->ClassType()->PoleByloTekstowe(o.OdczPole, false);
    const QByteArray b = p_Odczytywacz->WczytajTekstAnsi();
    Wartosc.SetText(ansi ? KonwertujPolskiAnsiNaUnicode(b) : TOdczytywaczTekstu::DekodujTrescUTF8(b));
    return Wartosc.Count() > 0;
}

// ---------------------------------------------------------------- number lists

template <class T>
void TListaLiczb<T>::WykonajZapis(TStream& p_Strumien, TZapisywaczDanych&) const
{
    qv::ZapiszLiczbe31(p_Strumien, FRozmiar);
    // At full width the array is already in its stored layout and goes out in one block. The
    // product is taken in 64 bits: 300,000,000 values of 8 bytes make 2,400,000,000 bytes, more
    // than an int32_t holds.
    if constexpr (SzerokoscElementu == sizeof(T)) {
        p_Strumien.WriteBuffer(FWartosci, int64_t(FRozmiar) * SzerokoscElementu);
    } else {
        // Narrower values are packed without gaps. With a width of 10 and a 16-byte T, value 3
        // starts at byte 48 of the array but at byte 30 here.
        QByteArray bajty(qsizetype(FRozmiar) * SzerokoscElementu, '\0');
        for (int32_t i = 0; i < FRozmiar; ++i)
            std::memcpy(bajty.data() + qsizetype(i) * SzerokoscElementu, FWartosci + i, SzerokoscElementu);
        p_Strumien.WriteBytes(bajty);
    }
}

template <class T>
void TListaLiczb<T>::WykonajOdczyt(TStream& p_Strumien, TOdczytywaczDanych*)
{
    // The loop below counts from FRozmiar up to n, so the list has to be emptied first, or old
    // values would be counted among those to read.
    ZerujDane();
    const int32_t n = qv::CzytajLiczbe31(p_Strumien);
    // The storage grows with the values that really arrive, a step at a
    // time, ending at exactly n: a damaged count cannot make a huge
    // allocation. A short stream keeps the values read whole before it.
    constexpr int32_t Krok = (1 << 20) / SzerokoscElementu;
    QByteArray bufor;
    while (FRozmiar < n) {
        // With 8-byte values Krok is 131,072, so a count of 300,000 is read in steps of 131,072,
        // 131,072 and 37,856.
        const int32_t ile = std::min(n - FRozmiar, Krok);
        bufor.resize(qsizetype(ile) * SzerokoscElementu);
        int64_t przeczytane = 0;
        // A stream may give fewer bytes than asked without being at its end, so reading goes on
        // until the step is full or nothing more comes.
        while (przeczytane < bufor.size()) {
            const int64_t r = p_Strumien.Read(bufor.data() + przeczytane, bufor.size() - przeczytane);
            if (r <= 0) break;
            przeczytane += r;
        }
        // A value cut by the end of the stream is dropped: 20 bytes of 8-byte values give 2
        // values, and the last 4 bytes are ignored.
        const int32_t cale = static_cast<int32_t>(przeczytane / SzerokoscElementu);
        Przydziel(cale < ile ? FRozmiar + cale : std::min(n, FRozmiar + ile));
        for (int32_t i = 0; i < cale; ++i) {
            // The value starts as zeros because a width below sizeof(T) leaves its remaining bytes
            // unwritten by the copy.
            T v{};
            std::memcpy(&v, bufor.constData() + qsizetype(i) * SzerokoscElementu, SzerokoscElementu);
            FWartosci[FRozmiar + i] = v;
        }
        // The size is raised before the error is thrown, so the values already copied belong to
        // the list when a caller catches it.
        FRozmiar += cale;
        if (cale < ile) throw EReadError(QStringLiteral("Stream read error"));
    }
}

template <class T>
void TListaLiczb<T>::WykonajZapisTekstowy(TStream&, TZapisywaczTekstu& p_Zapisywacz) const
{
    p_Zapisywacz.NowaLinia();
    // The whole list is one string here, and the text reader hands it to SetJakoString; the two
    // conversions have to stay each other's reverse.
    p_Zapisywacz.ZapiszTekst(GetJakoString());
}

template <class T>
bool TListaLiczb<T>::WykonajOdczytTekstowy(TStream&, TOdczytywaczTekstu* p_Odczytywacz)
{
    SetJakoString(KonwertujPolskiAnsiNaUnicode(p_Odczytywacz->WczytajTekstAnsi()));
    return FRozmiar > 0;
}

#define QV_FORMY_LISTY(T)                                                                   \
    template void TListaLiczb<T>::WykonajZapis(TStream&, TZapisywaczDanych&) const;         \
    template void TListaLiczb<T>::WykonajOdczyt(TStream&, TOdczytywaczDanych*);             \
    template void TListaLiczb<T>::WykonajZapisTekstowy(TStream&, TZapisywaczTekstu&) const; \
    template bool TListaLiczb<T>::WykonajOdczytTekstowy(TStream&, TOdczytywaczTekstu*);
// The template bodies stand in this source file, so other sources can link only to the element
// types instantiated here. A new element type needs a line here and one in the matching list of
// the XML and JSON forms.
QV_FORMY_LISTY(int32_t)
QV_FORMY_LISTY(int64_t)
QV_FORMY_LISTY(double)
QV_FORMY_LISTY(long double)
#undef QV_FORMY_LISTY
