// The value-list base and the string lists.
#include "ListyWartosci.h"

#include "Obiekt.h"
#include "PorownanieTekstow.h"
#include "QVFunBazowe.h"
#include "QVFunUTF8.h"
#include "WartosciWgMaski.h"

QV_DEFINICJA_KLASY(TListaWartBazowa, "TypyPolBazowe");
QV_DEFINICJA_KLASY(TPoleStrList, "TypyPolBazowe");
QV_DEFINICJA_KLASY(TPoleWideStrList, "TypyPolBazowe");

// ------------------------------------------------------------ TListaWartBazowa

bool TListaWartBazowa::MaWartoscNr(int16_t) const { return IleWartosci() > 0; }

// Setting the mark to true changes nothing, because only adding values can give the list a value.
void TListaWartBazowa::UstawMaWartoscNr(int16_t, bool Ma)
{
    if (!Ma) ZerujDane();
}

// Calls TPole by name and so passes over the direct base, TObiektBazowy.
QByteArray TListaWartBazowa::GetJakoQVAnsiString() const { return TPole::GetJakoQVAnsiString(); }

void TListaWartBazowa::SetJakoQVAnsiString(const QByteArray& p_Wartosc) { TPole::SetJakoQVAnsiString(p_Wartosc); }

TPole* TListaWartBazowa::ZrodloWartosci(TObiektBazowy* p_Obiekt, int16_t p_NrPola)
{
    // A result other than p_Obiekt tells the caller that a numbered field was meant. A negative
    // number, or an object without numbered fields, gives p_Obiekt back, and so does null.
    if (auto* o = dynamic_cast<TObiekt*>(p_Obiekt); o && p_NrPola >= 0) return o->GetPola(p_NrPola);
    return p_Obiekt;
}

void TListaWartBazowa::BledneUzycie() { throw QVException(QStringLiteral("błędne użycie metody")); }

bool TListaWartBazowa::DolaczZObiektu(TObiekt* p_Obiekt, const TArrayOfConst& p_KtorePola, bool p_DuplikatyOk,
                                      bool p_Posortowana)
{
    if (!p_Obiekt) return false;
    qv::Blokada b(p_Obiekt);
    bool wynik = false;
    for (const TVarRec& e : p_KtorePola) {
        QString sciezka;
        switch (e.Kind()) {
        case vtInteger: {
            // The range is tested before the cast: 40000 would otherwise wrap to -25536 and ask
            // about another number.
            const int32_t n = e.AsInteger();
            // A number no field can have names no field with a value.
            if (n < INT16_MIN || n > INT16_MAX || !p_Obiekt->MaWartoscNr(static_cast<int16_t>(n))) continue;
            if (DolaczWartosc(p_Obiekt, static_cast<int16_t>(n), p_DuplikatyOk, p_Posortowana)) wynik = true;
            continue;
        }
        case vtString:
        // 8-bit paths are brought to Unicode first, so both kinds of text go through the same path
        // lookup below.
        case vtAnsiString: sciezka = KonwertujPolskiAnsiNaUnicode(e.Bytes()); break;
        case vtUnicodeString: sciezka = e.Utf16(); break;
        // Values appended for earlier entries of p_KtorePola stay in the list when a later entry
        // throws.
        default: throw QVException(QStringLiteral("%1: Błędny typ indeksu").arg(ClassName() + u".DolaczZObiektu"_qs));
        }
        int16_t nr = -1;
        // The path may lead to a deeper object, so the value is taken from obj and nr, not from
        // p_Obiekt. A path that gives no object is skipped like a field without a value.
        TObiektBazowy* obj = p_Obiekt->ObiektIPole(sciezka, nr, false);
        if (obj && obj->GetMaWartosc(nr) && DolaczWartosc(obj, nr, p_DuplikatyOk, p_Posortowana)) wynik = true;
    }
    return wynik;
}

// ---------------------------------------------------------------- TListaTekstow

QString TListaTekstow::TekstowoElemNr(int32_t p_NrElem) const
{
    return p_NrElem >= 0 && p_NrElem < Wartosc.Count() ? Wartosc[p_NrElem] : QString();
}

bool TListaTekstow::DolaczWartosc(TObiektBazowy* p_Obiekt, int16_t p_NrPola, bool p_DuplikatyOk, bool p_Posortowana)
{
    // The flags are only checked, not applied: sorting and filtering are left to the inner list's
    // own settings.
    QV_ASSERT(p_DuplikatyOk == (Wartosc.GetDuplicates() == dupAccept) && p_Posortowana == Wartosc.GetSorted(),
              QStringLiteral("Assertion failure"));
    // Growth is judged by the count, because the inner list may drop a duplicate it is given. Two
    // lines added to three, one of them dropped, give 4 > 3 and so true; both dropped give false.
    const int32_t przed = Wartosc.Count();
    TPole* zrodlo = ZrodloWartosci(p_Obiekt, p_NrPola);
    if (const auto* lista = dynamic_cast<const TListaWartBazowa*>(zrodlo)) {
        // A list gives its values one by one, also when it is a field: its
        // whole text would make one line holding line breaks.
        if (lista == this) return false;
        const int32_t ile = lista->IleWartosci();
        Wartosc.BeginUpdate();
        for (int32_t i = 0; i < ile; ++i) Wartosc.Add(lista->TekstowoElemNr(i));
        Wartosc.EndUpdate();
    } else if (zrodlo != p_Obiekt) {
        // The cast is sound because ZrodloWartosci returns something other than p_Obiekt only
        // after it has found p_Obiekt to be a TObiekt. The value is read through the owner and the
        // field number, not through zrodlo.
        Wartosc.Add(static_cast<TObiekt*>(p_Obiekt)->GetTekstowo(p_NrPola));
    } else if (zrodlo) {
        Wartosc.Add(zrodlo->GetJakoString());
    }
    return Wartosc.Count() > przed;
}

void TListaTekstow::UsunZnakiSterujZPol(bool)
{
    // The cleaned lines are gathered apart first, so a list with nothing to clean is left without
    // any update, and a sorted list can be cleared and still refilled.
    QStringList czyste;
    bool zmiana = false;
    for (const QString& l : Wartosc) {
        czyste.append(UsunZnakiSterujace(l));
        zmiana = zmiana || czyste.back() != l;
    }
    if (!zmiana) return;
    // A sorted list refuses lines put in place: it takes them again, and
    // sorts and filters them itself.
    Wartosc.BeginUpdate();
    if (Wartosc.GetSorted()) {
        Wartosc.Clear();
        // Lines that become equal by the clean-up meet the duplicates setting here, so the list
        // may end up shorter.
        for (const QString& l : czyste) Wartosc.Add(l);
    } else {
        for (int i = 0; i < Wartosc.Count(); ++i)
            if (Wartosc[i] != czyste[i]) Wartosc.Put(i, czyste[i]);
    }
    Wartosc.EndUpdate();
}

int16_t TListaTekstow::WykonajPorownanie(const TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) const
{
    // The cast is unchecked: the caller must pass another TListaTekstow.
    const auto& inna = static_cast<const TListaTekstow*>(p_Pole)->Wartosc;
    if (Wartosc.Count() != inna.Count()) return Wartosc.Count() > inna.Count() ? 1 : -1;
    // p_Porownywacz may be null; the fixed letter-case rule and default locale then apply.
    const TRozmiarLiter rl = p_Porownywacz ? p_Porownywacz->RozmLiter : rlRozmLiterNiewazny;
    const uint32_t locale = p_Porownywacz ? p_Porownywacz->LocaleID : LOCALE_DOMYSLNY;
    for (int i = 0; i < Wartosc.Count(); ++i)
        if (const int16_t r = PorownajLinie(Wartosc[i], inna[i], rl, locale)) return r;
    return 0;
}

void TListaTekstow::WykonajKopiowanie(const TPole* p_Pole, TKopierDanych*)
{
    const TStringList& zrodlo = ZrodloKopii<TListaTekstow>(p_Pole, this).Wartosc;
    Wartosc.BeginUpdate();
    Wartosc.Clear();
    // Lines enter under this list's own sorting and duplicates settings, so their order and number
    // may differ from the source.
    Wartosc.AddStrings(zrodlo);
    Wartosc.EndUpdate();
}

// ---------------------------------------------------------------- TPoleStrList

Variant TPoleStrList::VariantowoElemNr(int32_t p_NrElem) const
{
    // Null marks a number outside the list, which lets a caller tell it from an empty line;
    // TekstowoElemNr gives empty text for both.
    return p_NrElem >= 0 && p_NrElem < Wartosc.Count() ? Variant(Wartosc[p_NrElem]) : Variant::Null();
}

QString TPoleStrList::GetJakoString() const { return Wartosc.GetText(); }

void TPoleStrList::SetJakoString(const QString& p_Wartosc) { Wartosc.SetText(p_Wartosc); }

QString TPoleStrList::OpisTekstowy() const { return PolaczListe(Wartosc, QStringLiteral(", "), true, QString(), true); }

int64_t TPoleStrList::ZajmowanaPamiec() const
{
    return TObiektBazowy::ZajmowanaPamiec() + RozmiarPamieciStringList(&Wartosc);
}

int16_t TPoleStrList::PorownajLinie(const QString& p_A, const QString& p_B, TRozmiarLiter p_RozmLiter,
                                    uint32_t p_LocaleID) const
{
    return PorownajTeksty(p_A, p_B, p_RozmLiter, p_LocaleID);
}

// ------------------------------------------------------------ TPoleWideStrList

Variant TPoleWideStrList::VariantowoElemNr(int32_t p_NrElem) const
{
    return p_NrElem >= 0 && p_NrElem < Wartosc.Count() ? Variant::FromOleStr(Wartosc[p_NrElem]) : Variant::Null();
}

// A line "ą" is C4 85 in UTF-8, and code page 1250 reads these two bytes as "Ä…", which is what
// the caller gets.
QString TPoleWideStrList::GetJakoString() const { return KonwertujPolskiAnsiNaUnicode(Wartosc.GetText().toUtf8()); }

void TPoleWideStrList::SetJakoString(const QString& p_Wartosc)
{
    // The reverse way: "Ä…" becomes the bytes C4 85 and then "ą". The conversion is finished
    // before SetText is called, so a failure there comes before any line is replaced.
    Wartosc.SetText(QString::fromUtf8(KonwertujNaPolskiAnsi(p_Wartosc)));
}

// No recoding here, unlike GetJakoString: text taken from one face must not be written back
// through the other, or letters such as "ą" change.
Variant TPoleWideStrList::GetJakoVariant() const { return Variant::FromOleStr(Wartosc.GetText()); }

void TPoleWideStrList::SetJakoVariant(const Variant& p_Wartosc) { Wartosc.SetText(VarToStr(p_Wartosc)); }

QString TPoleWideStrList::OpisTekstowy() const
{
    QString t = TrymujIPrzytnijTekstWide(Wartosc.GetText(), 0);
    // Each line ends with CR LF; dropping LF and turning CR into a blank gives one blank per line
    // break. The loop below repeats because one pass only halves a run: four blanks become two,
    // then one.
    t.remove(u'\n');
    t.replace(u'\r', u' ');
    while (t.contains(u"  "_qs)) t.replace(u"  "_qs, u" "_qs);
    return t;
}

int64_t TPoleWideStrList::ZajmowanaPamiec() const
{
    return TObiektBazowy::ZajmowanaPamiec() + RozmiarPamieciWideStringList(&Wartosc);
}

int16_t TPoleWideStrList::PorownajLinie(const QString& p_A, const QString& p_B, TRozmiarLiter p_RozmLiter,
                                        uint32_t p_LocaleID) const
{
    return PorownajTekstyWide(p_A, p_B, p_RozmLiter, p_LocaleID);
}
