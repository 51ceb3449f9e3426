/*
 * Implements the text kinds and the Boolean kind. The text kinds share clearing, the emptiness
 * test and mask formatting through a template, and differ in storage, in the conversion made on
 * reading and writing, and in the comparison routine. One keeps UTF-16 text as given, one keeps
 * bytes in the Polish ANSI code page, and the wide one keeps UTF-16 but exchanges plain text in a
 * re-encoded form. Comparisons take letter case and, for the UTF-16 kinds, locale from the
 * comparer, with defaults when there is none.
 */
#include "PolaTekstowe.h"

#include "PorownanieTekstow.h"
#include "QVFunUTF8.h"
#include "WartosciWgMaski.h"

QV_DEFINICJA_KLASY(TPoleString, "TypyPolBazowe");
QV_DEFINICJA_KLASY(TPoleRawByteString, "TypyPolBazowe");
QV_DEFINICJA_KLASY(TPoleWideString, "TypyPolBazowe");
QV_DEFINICJA_KLASY(TPoleBoolean, "TypyPolBazowe");

namespace {

// Extra memory of a text beside the instance: its length prefix and characters.
int64_t PamiecTekstu(qsizetype p_Dlugosc, int64_t p_Naglowek, int64_t p_NaZnak)
{
    // An empty text adds nothing, not even the prefix. Three characters add 14 + 2 * 3 = 20 in a
    // TPoleString, 13 + 3 = 16 in a TPoleRawByteString and 6 + 2 * 3 = 12 in a TPoleWideString.
    return p_Dlugosc > 0 ? p_Naglowek + p_NaZnak * p_Dlugosc : 0;
}

// Without a comparer, letter case is ignored.
TRozmiarLiter RozmLiter(const TPorownywaczDanych* p) { return p ? p->RozmLiter : rlRozmLiterNiewazny; }

// A criterion of a text kind as UTF-16, or false for other kinds.
bool KryteriumTekstowe(const TVarRec& p_Cecha, QString& p_Tekst)
{
    // Byte kinds are decoded from the Polish ANSI code page, while wide kinds are taken as UTF-16
    // already. On false p_Tekst is left untouched, and the callers fall back to the base
    // comparison.
    switch (p_Cecha.Kind()) {
    case vtChar:
    case vtString:
    case vtPChar:
    case vtAnsiString: p_Tekst = KonwertujPolskiAnsiNaUnicode(p_Cecha.Bytes()); return true;
    case vtWideChar:
    case vtPWideChar:
    case vtWideString:
    case vtUnicodeString: p_Tekst = p_Cecha.Utf16(); return true;
    default: return false;
    }
}

}  // namespace

// ---------------------------------------------------------------- text kinds

template <class T>
void TPoleTekstowe<T>::ZerujDane()
{
    Wartosc.clear();
}

template <class T>
bool TPoleTekstowe<T>::MaDefWartosc() const
{
    return Wartosc.isEmpty();
}

template <class T>
QString TPoleTekstowe<T>::WartWgMaski(const QString& p_Maska, const TFormatSettings* p_FS) const
{
    // Formats what GetJakoString returns, so a byte field is decoded before the mask is applied.
    return qv::TekstWgMaski(GetJakoString(), p_Maska, p_FS);
}

template class TPoleTekstowe<QString>;
template class TPoleTekstowe<QByteArray>;

// ---------------------------------------------------------------- TPoleString

Variant TPoleString::PustyVariant() { return Variant(QString()); }
Variant TPoleString::GetJakoVariant() const { return Variant(Wartosc); }
void TPoleString::SetJakoVariant(const Variant& p_Wartosc) { Wartosc = p_Wartosc.AsString(); }
QString TPoleString::GetJakoString() const { return Wartosc; }
void TPoleString::SetJakoString(const QString& p_Wartosc) { Wartosc = p_Wartosc; }

int64_t TPoleString::ZajmowanaPamiec() const { return TPole::ZajmowanaPamiec() + PamiecTekstu(Wartosc.size(), 14, 2); }

void TPoleString::KopiujDane(const TPole* Pole, TKopierDanych* Kopier)
{
    TPole::KopiujDane(Pole, Kopier);
    Wartosc = ZrodloKopii<TPoleString>(Pole, this).Wartosc;
}

int16_t TPoleString::Porownaj(const TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) const
{
    TPole::Porownaj(p_Pole, p_Porownywacz);
    // The locale used without a comparer is CP1250 here, but LOCALE_DOMYSLNY in TPoleWideString,
    // so the two kinds need not order the same texts alike.
    return PorownajTeksty(Wartosc, static_cast<const TPoleString*>(p_Pole)->Wartosc, RozmLiter(p_Porownywacz),
                          p_Porownywacz ? p_Porownywacz->LocaleID : LOCALE_CP1250);
}

int16_t TPoleString::PorownajZCecha(const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID) const
{
    QString kryterium;
    if (!KryteriumTekstowe(p_Cecha, kryterium)) return TPole::PorownajZCecha(p_Cecha, p_RozmLiter, p_LocaleID);
    // The criterion goes first and the field second, the reverse of Porownaj, so the sign of the
    // result is read from the criterion's side. Swapping them would turn round any search that
    // relies on it.
    return PorownajTeksty(kryterium, Wartosc, p_RozmLiter, p_LocaleID);
}

// ---------------------------------------------------------------- TPoleRawByteString

Variant TPoleRawByteString::PustyVariant() { return Variant::FromAnsi(QByteArray()); }
Variant TPoleRawByteString::GetJakoVariant() const { return Variant::FromAnsi(Wartosc); }
void TPoleRawByteString::SetJakoVariant(const Variant& p_Wartosc) { Wartosc = p_Wartosc.AsAnsiString(); }
QString TPoleRawByteString::GetJakoString() const { return KonwertujPolskiAnsiNaUnicode(Wartosc); }

void TPoleRawByteString::SetJakoString(const QString& p_Wartosc)
{
    // The converter reports here whether it replaced anything, and the answer is not used: a
    // character outside the code page is stored as "?" without an error, and the original cannot
    // be read back.
    bool zamieniono = false;
    Wartosc = KonwertujNaPolskiAnsiZZamiennikiem(p_Wartosc, QLatin1Char('?'), zamieniono);
}

// This pair passes the stored bytes as they are, with no code page conversion either way.
QByteArray TPoleRawByteString::GetJakoQVAnsiString() const { return Wartosc; }
void TPoleRawByteString::SetJakoQVAnsiString(const QByteArray& p_Wartosc) { Wartosc = p_Wartosc; }

int64_t TPoleRawByteString::ZajmowanaPamiec() const
{
    return TPole::ZajmowanaPamiec() + PamiecTekstu(Wartosc.size(), 13, 1);
}

void TPoleRawByteString::KopiujDane(const TPole* Pole, TKopierDanych* Kopier)
{
    TPole::KopiujDane(Pole, Kopier);
    Wartosc = ZrodloKopii<TPoleRawByteString>(Pole, this).Wartosc;
}

int16_t TPoleRawByteString::Porownaj(const TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) const
{
    TPole::Porownaj(p_Pole, p_Porownywacz);
    const QByteArray& inna = static_cast<const TPoleRawByteString*>(p_Pole)->Wartosc;
    // Any mode other than rlRozmLiterNiewazny compares with letter case. The comparer's locale
    // plays no part for this kind.
    return RozmLiter(p_Porownywacz) == rlRozmLiterNiewazny ? PorownajAnsiIgnorujLitery(Wartosc, inna)
                                                           : PorownajAnsi(Wartosc, inna);
}

// ---------------------------------------------------------------- TPoleWideString

Variant TPoleWideString::PustyVariant() { return Variant::FromOleStr(QString()); }
Variant TPoleWideString::GetJakoVariant() const { return Variant::FromOleStr(Wartosc); }
void TPoleWideString::SetJakoVariant(const Variant& p_Wartosc) { Wartosc = p_Wartosc.AsString(); }

// The value's UTF-8 bytes are read as ANSI characters, so plain ASCII is unchanged but a stored
// "ą" (bytes C4 85) comes out as the two characters "Ä…". The Variant methods hand over the UTF-16
// text without this step.
QString TPoleWideString::GetJakoString() const { return KonwertujPolskiAnsiNaUnicode(Wartosc.toUtf8()); }

// The inverse of GetJakoString: the text becomes ANSI bytes, which are then decoded as UTF-8, so
// "Ä…" is stored as "ą". The two must change together, or text read from a field would not restore
// it.
void TPoleWideString::SetJakoString(const QString& p_Wartosc)
{
    Wartosc = QString::fromUtf8(KonwertujNaPolskiAnsi(p_Wartosc));
}

int64_t TPoleWideString::ZajmowanaPamiec() const
{
    return TPole::ZajmowanaPamiec() + PamiecTekstu(Wartosc.size(), 6, 2);
}

void TPoleWideString::KopiujDane(const TPole* Pole, TKopierDanych* Kopier)
{
    TPole::KopiujDane(Pole, Kopier);
    Wartosc = ZrodloKopii<TPoleWideString>(Pole, this).Wartosc;
}

int16_t TPoleWideString::Porownaj(const TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) const
{
    TPole::Porownaj(p_Pole, p_Porownywacz);
    return PorownajTekstyWide(Wartosc, static_cast<const TPoleWideString*>(p_Pole)->Wartosc, RozmLiter(p_Porownywacz),
                              p_Porownywacz ? p_Porownywacz->LocaleID : LOCALE_DOMYSLNY);
}

int16_t TPoleWideString::PorownajZCecha(const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID) const
{
    QString kryterium;
    if (!KryteriumTekstowe(p_Cecha, kryterium)) return TPole::PorownajZCecha(p_Cecha, p_RozmLiter, p_LocaleID);
    // As in TPoleString, the criterion is the first operand, so the sign is opposite in sense to
    // that of Porownaj.
    return PorownajTekstyWide(kryterium, Wartosc, p_RozmLiter, p_LocaleID);
}

// ---------------------------------------------------------------- TPoleBoolean

Variant TPoleBoolean::PustyVariant() { return Variant(false); }
Variant TPoleBoolean::GetJakoVariant() const { return Variant(Wartosc); }

void TPoleBoolean::SetJakoVariant(const Variant& p_Wartosc)
{
    const Variant& v = p_Wartosc.Deref();
    // Every kind other than Boolean, numbers included, is turned into text first, so
    // KonwertujTekstNaBoolean decides what counts as true. Text set through SetJakoString follows
    // the same rule.
    Wartosc = v.VarType() == varBoolean ? v.AsBoolean() : KonwertujTekstNaBoolean(v.AsString());
}

QString TPoleBoolean::GetJakoString() const { return QString::fromLatin1(LiteraBoolean(Wartosc)); }
void TPoleBoolean::SetJakoString(const QString& p_Wartosc) { Wartosc = KonwertujTekstNaBoolean(p_Wartosc); }
void TPoleBoolean::ZerujDane() { Wartosc = false; }
bool TPoleBoolean::MaDefWartosc() const { return !Wartosc; }

// The format settings are left unnamed because a Boolean mask is applied without them.
QString TPoleBoolean::WartWgMaski(const QString& p_Maska, const TFormatSettings*) const
{
    return BooleanWgMaski(Wartosc, p_Maska);
}

void TPoleBoolean::KopiujDane(const TPole* Pole, TKopierDanych* Kopier)
{
    TPole::KopiujDane(Pole, Kopier);
    Wartosc = ZrodloKopii<TPoleBoolean>(Pole, this).Wartosc;
}

int16_t TPoleBoolean::Porownaj(const TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) const
{
    // Run for the base step alone, as its result is dropped. The comparer's letter case and locale
    // do not affect the Boolean values compared next.
    TPole::Porownaj(p_Pole, p_Porownywacz);
    return PorownajWartosci(Wartosc, static_cast<const TPoleBoolean*>(p_Pole)->Wartosc);
}
