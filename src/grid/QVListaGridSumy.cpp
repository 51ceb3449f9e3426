/*
 * Turns the rows of a list grid into per-column summaries and turns the results into display text.
 * TWierszSum::AgregujDane walks the rows once per summarised column, fetches a value by path,
 * count or field number, and feeds it to the TAgregatPola at the same index.
 * TAgregatPola::PoAgregowaniu then hands the raw result to the parent's sum row before it computes
 * the final value, so groups have to be finished before the row they belong to. The list of
 * summarised columns and the list of summaries in a sum row are tied by index alone, so a removal
 * has to be made in both. DajTrescAgregatu looks a column's index up and formats the finished
 * value with TekstAgregatu.
 */
#include "QVListaGridSumy.h"

#include "PolaLiczbowe.h"
#include "PolaObiektowe.h"
#include "PolaTekstowe.h"
#include "QVFunUzytkowe.h"
#include "QVListaGridModel.h"
#include "SysUtils.h"
#include "WartosciWgMaski.h"

#include <algorithm>
#include <cmath>
#include <limits>

QV_DEFINICJA_KLASY(TSpecElemDispListy, "QVListaGrid");
QV_DEFINICJA_KLASY(TStopka, "QVListaGrid");
QV_DEFINICJA_KLASY(TKolumnaGrida, "QVListaGrid");
QV_DEFINICJA_KLASY(TListaKolumnGrida, "QVListaGrid", &TKolumnaGrida::Klasa);
QV_DEFINICJA_KLASY(TKolumnaAgregujaca, "QVListaGrid", QV_TABELA_POL(TKolumnaAgregujaca_POLA));
QV_DEFINICJA_KLASY(TListaKolumnAgregujacych, "QVListaGrid", &TKolumnaAgregujaca::Klasa);
QV_DEFINICJA_KLASY(TAgregatPola, "QVListaGrid");
QV_DEFINICJA_KLASY(TListaAgregatowPola, "QVListaGrid", &TAgregatPola::Klasa);
QV_DEFINICJA_KLASY(TWierszSum, "QVListaGrid", QV_TABELA_POL(TWierszSum_POLA));
QV_DEFINICJA_KLASY(TDaneAgregowania, "QVListaGrid", QV_TABELA_POL(TDaneAgregowania_POLA));

namespace {

// Stored as a text in place of a number, so testing a running value with VarIsStr tells whether
// the computation has failed.
const QString BladWartosci = QStringLiteral("###");

// The summary's median: the distinct texts ordered by their counts,
// ascending (ties keep the list's text order), and the one at position
// count div 2. The list itself keeps its text order: the parent's sums are
// added from it.
QString MedianaWartosci(const TStringList& p_Wartosci)
{
    const int n = p_Wartosci.Count();
    if (n == 0) return {};
    std::vector<int> kolejnosc(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) kolejnosc[static_cast<std::size_t>(i)] = i;
    // Only positions are sorted, with equal counts left in text order. With counts a=5, b=1, c=2
    // the order is b, c, a and position 3 div 2 = 1 gives c; with four texts position 2 is taken,
    // the upper of the two middle ones.
    std::stable_sort(kolejnosc.begin(), kolejnosc.end(), [&p_Wartosci](int a, int b) {
        return DajLicznikKodu(p_Wartosci, a) < DajLicznikKodu(p_Wartosci, b);
    });
    return p_Wartosci[kolejnosc[static_cast<std::size_t>(n / 2)]];
}

bool Pusta(const Variant& v) { return v.IsEmpty() || v.IsNull(); }

// Booleans do not count as integers here, so Dodaj refuses to add them.
bool JestCalkowita(const Variant& v)
{
    switch (v.VarType()) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64: return true;
    default: return false;
    }
}

// A text value as a number, or the error text.
Variant LiczbaZTekstu(const Variant& v)
{
    double d = 0;
    if (SprobujTekstNaDouble(v.AsString(), d)) return Variant(d);
    return Variant(BladWartosci);
}

// The sum of two values; raises for kinds that do not add.
Variant Dodaj(const Variant& a, const Variant& b)
{
    if (JestCalkowita(a) && JestCalkowita(b)) {
        const int64_t x = a.AsInt64(), y = b.AsInt64();
        int64_t s = 0;
        // A sum that leaves the 64-bit range goes on as a floating value, at reduced precision,
        // instead of wrapping round.
        if (__builtin_add_overflow(x, y, &s)) return Variant(static_cast<double>(x) + static_cast<double>(y));
        // Two narrow operands give a 32-bit result while it fits: 2000000000 + 2000000000 exceeds
        // the limit and becomes a 64-bit 4000000000. An operand that is already Int64 or LongWord
        // keeps the result at 64 bits, so a running sum does not change back.
        const bool waskie = a.VarType() != varInt64 && b.VarType() != varInt64 && a.VarType() != varLongWord &&
                            b.VarType() != varLongWord;
        if (waskie && s >= std::numeric_limits<int32_t>::min() && s <= std::numeric_limits<int32_t>::max())
            return Variant(static_cast<int32_t>(s));
        return Variant(static_cast<long long>(s));
    }
    // At least one side is a currency here, because two integers have returned above. Adding the
    // raw scaled integers keeps the sum exact; an overflow falls back to floating arithmetic.
    if ((a.VarType() == varCurrency || JestCalkowita(a)) && (b.VarType() == varCurrency || JestCalkowita(b))) {
        Currency ca = a.AsCurrency(), cb = b.AsCurrency();
        int64_t s = 0;
        if (!__builtin_add_overflow(ca.Raw, cb.Raw, &s)) return Variant(Currency::FromRaw(s));
        return Variant(ca.ToDouble() + cb.ToDouble());
    }
    if (VarIsNumeric(a) && VarIsNumeric(b) && a.VarType() != varBoolean && b.VarType() != varBoolean)
        return Variant(a.AsDouble() + b.AsDouble());
    // Agreguj catches this and stores the error text, so one value that cannot be added marks the
    // summary instead of stopping the whole calculation.
    throw EVariantTypeCastError(QStringLiteral("Invalid variant operation"));
}

}  // namespace

// ---- TListaKolumnGrida

bool TListaKolumnGrida::JestKolGrida(const TQVLGColumn* p_KolGrida, int32_t& p_Gdzie) const
{
    // If a column was added twice, the later element is found. On a miss p_Gdzie is set to -1, not
    // left as it was.
    for (int32_t i = GetIleObiektow() - 1; i >= 0; --i)
        if (Element(i)->KolGrida == p_KolGrida) {
            p_Gdzie = i;
            return true;
        }
    p_Gdzie = -1;
    return false;
}

bool TListaKolumnGrida::JestKolGrida(const TQVLGColumn* p_KolGrida) const
{
    int32_t i = 0;
    return JestKolGrida(p_KolGrida, i);
}

TKolumnaGrida* TListaKolumnGrida::DodajKolumne(TQVLGColumn* p_KolGrida, int32_t p_Gdzie)
{
    // A null element is passed and the object that comes back is filled in. The cast relies on the
    // element class registered for the list being TKolumnaGrida or a class derived from it.
    auto* k = static_cast<TKolumnaGrida*>(DodajObiekt(nullptr, p_Gdzie));
    k->KolGrida = p_KolGrida;
    return k;
}

// ---- TAgregatPola

void TAgregatPola::ZerujDane()
{
    inherited::ZerujDane();
    // Null has to be restored, since Agreguj recognises the first value of a new computation by
    // it.
    WartAgregatu = Variant::Null();
    IleWierszy = 0;
    Wartosci.reset();
}

void TAgregatPola::TworzWartosciGdyBrak()
{
    if (Wartosci) return;
    Wartosci = std::make_unique<TStringList>();
    // Texts that differ only in letter case are counted separately. Sorting together with ignored
    // duplicates keeps one entry per text, and its count says how often it came up.
    Wartosci->SetCaseSensitive(true);
    Wartosci->SetDuplicates(dupIgnore);
    Wartosci->SetSorted(true);
}

void TAgregatPola::Agreguj(const Variant& p_Wartosc, TQVLGSummaryType p_SumType, int32_t p_IleWierszy)
{
    // Empty and Null values return before the row count is raised, so an average is divided by the
    // number of filled values and not by the number of rows.
    if (Pusta(p_Wartosc)) return;
    IleWierszy += p_IleWierszy;
    // The first value becomes the result without any operation, so minimum and maximum need no
    // artificial starting value.
    if (WartAgregatu.IsNull()) {
        WartAgregatu = VarIsStr(p_Wartosc) ? LiczbaZTekstu(p_Wartosc) : p_Wartosc;
        return;
    }
    // A text stays: "###" (or "?") poisons the rest of the computation.
    if (VarIsStr(WartAgregatu)) return;
    const Variant v = VarIsStr(p_Wartosc) ? LiczbaZTekstu(p_Wartosc) : p_Wartosc;
    // This also carries a group's failure upwards: its error text arrives as a value, does not
    // convert to a number and replaces the parent's result.
    if (VarIsStr(v)) {
        WartAgregatu = v;
        return;
    }
    try {
        switch (p_SumType) {
        case suSum:
        case suAvg: WartAgregatu = Dodaj(WartAgregatu, v); break;
        case suMin:
            // Only a strictly smaller value replaces the minimum, so equal values keep the one met
            // first; the maximum works the same way with greater.
            if (VarCompareValue(v, WartAgregatu) == TVariantRelationship::vrLessThan) WartAgregatu = v;
            break;
        case suMax:
            if (VarCompareValue(v, WartAgregatu) == TVariantRelationship::vrGreaterThan) WartAgregatu = v;
            break;
        default: break;
        }
    } catch (const Exception&) {
        WartAgregatu = Variant(BladWartosci);
    }
}

// Finishes a summary once. A second call would divide an average again, and for the text kinds the
// collected list is already gone.
void TAgregatPola::PoAgregowaniu(TQVLGSummaryType p_SumType, TAgregatPola* p_SumaRodzica)
{
    switch (p_SumType) {
    case suSum:
    case suMin:
    case suMax:
        if (IleWierszy > 0 && p_SumaRodzica) p_SumaRodzica->Agreguj(WartAgregatu, p_SumType, IleWierszy);
        break;
    case suAvg:
        if (IleWierszy > 0) {
            // The parent receives the undivided sum with its row count. Groups of 10 + 20 and of
            // 60 pass on 30 for 2 rows and 60 for 1, giving 90 / 3 = 30; averaging the group
            // averages 15 and 60 would give 37.5.
            if (p_SumaRodzica) p_SumaRodzica->Agreguj(WartAgregatu, p_SumType, IleWierszy);
            if (!VarIsStr(WartAgregatu)) {
                try {
                    WartAgregatu = Variant(WartAgregatu.AsDouble() / IleWierszy);
                } catch (const Exception&) {
                    WartAgregatu = Variant(BladWartosci);
                }
            }
        }
        break;
    case suNotNull:
    case suNull:
        // These kinds count in IleWierszy alone while the rows are walked and get their value
        // here, so a group with no matching row shows 0 instead of nothing. The parent's count is
        // raised directly, as there is no value for Agreguj to combine.
        WartAgregatu = Variant(IleWierszy);
        if (p_SumaRodzica) p_SumaRodzica->IleWierszy += IleWierszy;
        break;
    case suVariety:
    case suMostFreq:
    case suLeastFreq:
    case suMedian:
        if (Wartosci) {
            switch (p_SumType) {
            case suVariety: WartAgregatu = Variant(static_cast<int32_t>(Wartosci->Count())); break;
            case suMostFreq: WartAgregatu = Variant(DajKodNajczestszy(*Wartosci)); break;
            case suLeastFreq: WartAgregatu = Variant(DajKodNajrzadszy(*Wartosci)); break;
            default: WartAgregatu = Variant(MedianaWartosci(*Wartosci)); break;
            }
            // From here on this is the number of distinct texts, not of rows.
            IleWierszy = Wartosci->Count();
            if (p_SumaRodzica) {
                p_SumaRodzica->TworzWartosciGdyBrak();
                // Texts are passed on with their counts, so the parent chooses from totals: a text
                // found 2 times in one group and 3 times in another weighs 5 there.
                for (int i = 0; i < Wartosci->Count(); ++i)
                    DodajKodDoListy((*Wartosci)[i], *p_SumaRodzica->Wartosci, DajLicznikKodu(*Wartosci, i));
            }
            Wartosci.reset();
        } else if (p_SumType == suVariety) {
            // With no text collected the number of distinct values is a real 0, while the most
            // frequent, least frequent and median stay Null and are shown as empty.
            WartAgregatu = Variant(int32_t{0});
        }
        break;
    case suNone: break;
    }
}

// ---- TWierszSum

TAgregatPola* TWierszSum::Agregat(int32_t p_Ktory) { return GetAgregaty()->Element(p_Ktory); }

// Brings the row to one cleared summary per column. Surplus elements are cut off first, the
// remaining ones are cleared and reused, and new ones are added last. Without summary data the row
// ends up empty.
void TWierszSum::PrzedAgregowaniem(TDaneAgregowania* p_Dane)
{
    const int32_t n = p_Dane ? p_Dane->GetKolumnyAgreguj()->GetIleObiektow() : 0;
    TListaAgregatowPola* a = GetAgregaty();
    if (a->GetIleObiektow() > n) a->SkrocListe(n);
    for (int32_t i = 0; i < a->GetIleObiektow(); ++i) a->Element(i)->ZerujDane();
    while (a->GetIleObiektow() < n) a->DodajObiekt(nullptr);
}

void TWierszSum::UsunAgregat(int32_t p_Ktory)
{
    TListaAgregatowPola* a = GetAgregaty();
    // An index outside the list is ignored. The summaries behind the removed one move down by one,
    // which matches the removal made in the column list.
    if (p_Ktory >= 0 && p_Ktory < a->GetIleObiektow()) a->UsunObiekt(p_Ktory);
}

namespace {

// The value of a numbered field for the arithmetic kinds; p_Elementy is set
// for a list's element count.
Variant WartoscPolaDoSumy(TObiekt* p_Obj, int16_t p_Nr, bool& p_Elementy)
{
    const TKlasaPola* kp = p_Obj->ClassType()->TypPolaNr(p_Nr);
    if (kp && kp->InheritsFrom(&TListaBazowa::Klasa)) {
        // A list field that has no value adds 0 and leaves p_Elementy alone; only a list that is
        // present marks the result as an element count.
        if (!p_Obj->MaWartoscNr(p_Nr)) return Variant(int32_t{0});
        p_Elementy = true;
        return Variant(static_cast<int32_t>(static_cast<TListaBazowa*>(p_Obj->GetPola(p_Nr))->GetIleObiektow()));
    }
    if (!kp) return Variant::Null();
    // The list test above comes first, so a list gives its size. Another object has no numeric
    // value, and this text ends the computation as an error.
    if (kp->InheritsFrom(&TObiektBazowy::Klasa)) return Variant(QStringLiteral("?"));
    return p_Obj->GetVariantowo(p_Nr);
}

// The text of a numbered field for the text kinds (empty: nothing added).
QString TekstPolaDoSumy(TObiekt* p_Obj, int16_t p_Nr)
{
    const TKlasaPola* kp = p_Obj->ClassType()->TypPolaNr(p_Nr);
    if (kp && kp->InheritsFrom(&TListaBazowa::Klasa)) {
        // Unlike in the numeric kinds, a missing list is left out altogether, while a present list
        // with no elements gives the text 0 and is counted.
        if (!p_Obj->MaWartoscNr(p_Nr)) return {};
        return QString::number(static_cast<TListaBazowa*>(p_Obj->GetPola(p_Nr))->GetIleObiektow());
    }
    if (!kp || kp->InheritsFrom(&TObiektBazowy::Klasa)) return {};
    return p_Obj->GetTekstowo(p_Nr);
}

enum class Rodzaj { Brak, Pole, Obiekt };

// The path of a column resolved on a row.
Rodzaj RozwiazSciezke(TObiektBazowy* p_Wiersz, const QString& p_Sciezka, TObiektBazowy*& p_Obj, int16_t& p_Nr)
{
    p_Nr = -1;
    try {
        // A path that raises is treated like one that leads nowhere. The caller then gets Brak and
        // asks WartoscWgSciezki for the value instead. A number of 0 or more names a field of
        // p_Obj; a negative one means that the path ended on the object itself.
        p_Obj = p_Wiersz->ObiektIPole(p_Sciezka, p_Nr, false);
    } catch (const Exception&) {
        p_Obj = nullptr;
    }
    if (!p_Obj) return Rodzaj::Brak;
    return p_Nr >= 0 ? Rodzaj::Pole : Rodzaj::Obiekt;
}

Variant WartoscWgSciezki(TObiektBazowy* p_Wiersz, const QString& p_Sciezka)
{
    // The qualifier is needed: without it the name would resolve to this function and the call
    // would recurse without end.
    return qv::WartoscWgSciezki(p_Wiersz, p_Sciezka);
}

}  // namespace

// Runs each summarised column over the rows and finishes it at once, so TWierszSum::PoAgregowaniu
// must not be called on the same row afterwards. A null row list adds no values, but the summaries
// are still finished.
void TWierszSum::AgregujDane(const TListaBazowa* p_Wiersze, TDaneAgregowania* p_Dane, TWierszSum* p_SumyRodzica)
{
    if (!p_Dane) return;
    TListaKolumnAgregujacych* kolumny = p_Dane->GetKolumnyAgreguj();
    if (kolumny->ListaPusta()) return;
    // The row is prepared here only when its size does not match. If the sizes agree, earlier
    // values stay and the new ones are added to them, so a fresh computation has to start with
    // PrzedAgregowaniem.
    if (GetAgregaty()->GetIleObiektow() != kolumny->GetIleObiektow()) PrzedAgregowaniem(p_Dane);
    qv::ListGridModel* grid = p_Dane->Grid;
    for (int32_t k = 0; k < kolumny->GetIleObiektow(); ++k) {
        TKolumnaAgregujaca* ka = kolumny->Element(k);
        TQVLGColumn* kol = ka->KolGrida;
        TAgregatPola* agr = Agregat(k);
        if (!kol || !agr) continue;
        const TQVLGSummaryType typ = kol->GetSummaryType();
        bool elementy = false;
        if (p_Wiersze) {
            for (TObiektBazowy* w : *p_Wiersze) {
                // Footers, sum rows and other display elements are skipped, otherwise results
                // already calculated would be counted as data.
                if (!w || dynamic_cast<TSpecElemDispListy*>(w)) continue;
                // The handler is asked for each column separately, so one row can be asked about
                // several times in a single pass.
                if (grid && grid->OnCanAggregateObj && !grid->OnCanAggregateObj(grid->Sender(), w)) continue;
                // Determined for each row, because the rows of one list may belong to different
                // classes.
                const TQVFieldType ft = kol->CheckFieldType(w->ClassType());
                auto* obj = dynamic_cast<TObiekt*>(w);
                switch (typ) {
                case suSum:
                case suMin:
                case suMax:
                case suAvg: {
                    Variant v;
                    if (ft == ftVolatile) {
                        TObiektBazowy* o = nullptr;
                        int16_t nr = -1;
                        switch (RozwiazSciezke(w, kol->GetFieldName(), o, nr)) {
                        case Rodzaj::Obiekt:
                            // A path that ends on a list contributes the number of its elements.
                            // For another object v stays empty and Agreguj passes over it.
                            if (auto* l = dynamic_cast<TListaBazowa*>(o)) {
                                v = Variant(static_cast<int32_t>(l->GetIleObiektow()));
                                elementy = true;
                            }
                            break;
                        case Rodzaj::Pole:
                            if (auto* t = dynamic_cast<TObiekt*>(o)) v = WartoscPolaDoSumy(t, nr, elementy);
                            break;
                        case Rodzaj::Brak: v = WartoscWgSciezki(w, kol->GetFieldName()); break;
                        }
                    } else if (ft == ftCount) {
                        v = kol->GetCountForObj(w);
                    } else if (ft == ftNormal && obj) {
                        v = WartoscPolaDoSumy(obj, kol->GetFieldID(), elementy);
                    }
                    agr->Agreguj(v, typ, 1);
                    break;
                }
                case suNotNull:
                case suNull: {
                    bool jest = false;
                    if (ft == ftVolatile) {
                        TObiektBazowy* o = nullptr;
                        int16_t nr = -1;
                        switch (RozwiazSciezke(w, kol->GetFieldName(), o, nr)) {
                        case Rodzaj::Pole: jest = o->MaWartoscNr(nr); break;
                        case Rodzaj::Obiekt: jest = true; break;
                        case Rodzaj::Brak: jest = !Pusta(WartoscWgSciezki(w, kol->GetFieldName())); break;
                        }
                    } else if (ft == ftCount) {
                        jest = !Pusta(kol->GetCountForObj(w));
                    } else if (ft == ftNormal && obj && obj->ClassType()->TypPolaNr(kol->GetFieldID())) {
                        jest = obj->MaWartoscNr(kol->GetFieldID());
                    } else {
                        // This leaves the switch before the count: a row whose class does not have
                        // the field is neither filled nor empty.
                        break;
                    }
                    // One comparison serves both kinds: suNotNull counts rows where jest is true,
                    // suNull those where it is false.
                    if (jest == (typ == suNotNull)) ++agr->IleWierszy;
                    break;
                }
                case suVariety:
                case suMostFreq:
                case suLeastFreq:
                case suMedian: {
                    QString t;
                    if (ft == ftVolatile) {
                        TObiektBazowy* o = nullptr;
                        int16_t nr = -1;
                        switch (RozwiazSciezke(w, kol->GetFieldName(), o, nr)) {
                        case Rodzaj::Pole:
                            if (auto* to = dynamic_cast<TObiekt*>(o)) t = TekstPolaDoSumy(to, nr);
                            break;
                        case Rodzaj::Obiekt: break;
                        case Rodzaj::Brak: t = VarToStrDef(WartoscWgSciezki(w, kol->GetFieldName()), QString()); break;
                        }
                    } else if (ft == ftCount) {
                        t = VarToStrDef(kol->GetCountForObj(w), QString());
                    } else if (ft == ftNormal && obj) {
                        t = TekstPolaDoSumy(obj, kol->GetFieldID());
                    }
                    // Rows with an empty text are not a value of their own, so they do not raise
                    // the number of distinct values. The list is created only when there is
                    // something to put in it.
                    if (!t.isEmpty()) {
                        agr->TworzWartosciGdyBrak();
                        DodajKodDoListy(t, *agr->Wartosci, 1);
                    }
                    break;
                }
                case suNone: break;
                }
            }
        }
        // One row with a list is enough to mark the whole column. The mark is set and not taken
        // back here, so a later group without lists does not remove it.
        if (elementy) ka->SetTypWyniku(uint16_t{1});
        // The parent's summary is taken at the same index, so the parent's row has to be prepared
        // for the same columns beforehand.
        agr->PoAgregowaniu(typ, p_SumyRodzica ? p_SumyRodzica->Agregat(k) : nullptr);
    }
}

// Meant for a row filled by its subgroups' folding, so it reads no rows. The subgroups must be
// finished before it, or their values would arrive after the result was computed.
void TWierszSum::PoAgregowaniu(TDaneAgregowania* p_Dane, TWierszSum* p_SumyRodzica)
{
    if (!p_Dane) return;
    TListaKolumnAgregujacych* kolumny = p_Dane->GetKolumnyAgreguj();
    for (int32_t k = 0; k < kolumny->GetIleObiektow(); ++k) {
        TQVLGColumn* kol = kolumny->Element(k)->KolGrida;
        TAgregatPola* agr = Agregat(k);
        if (!kol || !agr) continue;
        agr->PoAgregowaniu(kol->GetSummaryType(), p_SumyRodzica ? p_SumyRodzica->Agregat(k) : nullptr);
    }
}

// ---- TDaneAgregowania

TWierszSum* TDaneAgregowania::GetSumyWierszy() const
{
    // A row set through SetSumyWierszy takes precedence; otherwise the object's own sum row is
    // given.
    if (auto* w = static_cast<TWierszSum*>(GetRefSumyWierszy())) return w;
    return const_cast<TDaneAgregowania*>(this)->GetWierszSum();
}

void TDaneAgregowania::SetSumyWierszy(TWierszSum* p_Wiersz)
{
    SetRefSumyWierszy(static_cast<TObiektBazowy*>(p_Wiersz));
}

void TDaneAgregowania::PrzedAgregowaniem()
{
    // Dropping the reference makes GetSumyWierszy return the own row again. The result-kind marks
    // of the columns are withdrawn next, so an element mark from the previous computation does not
    // survive.
    SetRefSumyWierszy(static_cast<TObiektBazowy*>(nullptr));
    TListaKolumnAgregujacych* kolumny = GetKolumnyAgreguj();
    for (int32_t k = 0; k < kolumny->GetIleObiektow(); ++k) kolumny->Element(k)->UstawMaWartoscNr(0, false);
    GetWierszSum()->PrzedAgregowaniem(this);
}

bool TDaneAgregowania::JestKolGrida(const TQVLGColumn* p_KolGrida, int32_t& p_Gdzie)
{
    return GetKolumnyAgreguj()->JestKolGrida(p_KolGrida, p_Gdzie);
}

bool TDaneAgregowania::JestKolGrida(const TQVLGColumn* p_KolGrida)
{
    return GetKolumnyAgreguj()->JestKolGrida(p_KolGrida);
}

bool TDaneAgregowania::UsunKolGrida(const TQVLGColumn* p_KolGrida, int32_t& p_Gdzie)
{
    if (!JestKolGrida(p_KolGrida, p_Gdzie)) return false;
    GetKolumnyAgreguj()->UsunObiekt(p_Gdzie);
    GetWierszSum()->UsunAgregat(p_Gdzie);
    // The selection's sums are touched only when that row exists. Each of these rows must lose the
    // same index as the column list, or later columns would show their neighbour's result.
    if (JestPoleNr(2, &TWierszSum::Klasa, false)) GetSumyZaznacz()->UsunAgregat(p_Gdzie);
    return true;
}

QString TDaneAgregowania::DajTrescAgregatu(TWierszSum* p_Wiersz, const TQVLGColumn* p_Kol)
{
    int32_t i = -1;
    if (!p_Kol || !JestKolGrida(p_Kol, i)) return QStringLiteral("???");
    // A missing sum row gives a Null value and so an empty text, which differs from the question
    // marks for a column without a summary.
    TAgregatPola* a = p_Wiersz ? p_Wiersz->Agregat(i) : nullptr;
    const bool elementy = GetKolumnyAgreguj()->Element(i)->GetTypWyniku() == 1;
    return qv::TekstAgregatu(a ? a->WartAgregatu : Variant::Null(), p_Kol->GetSummaryType(), p_Kol->GetMask(),
                             elementy);
}

namespace qv {

QString NazwaAgregatu(TQVLGSummaryType p_Typ)
{
    switch (p_Typ) {
    case suNone: return {};
    case suSum: return QStringLiteral("Suma");
    case suMin: return QStringLiteral("Minimum");
    case suMax: return QStringLiteral("Maksimum");
    case suAvg: return QStringLiteral("Średnia");
    case suNotNull: return QStringLiteral("Ile niepustych");
    case suNull: return QStringLiteral("Ile pustych");
    case suVariety: return QStringLiteral("Ile różnych");
    case suMostFreq: return QStringLiteral("Najczęstszy");
    case suLeastFreq: return QStringLiteral("Najrzadszy");
    case suMedian: return QStringLiteral("Mediana");
    }
    return {};
}

const char* IkonaAgregatu(TQVLGSummaryType p_Typ)
{
    // Indexed by the numeric value of the kind, so the order must follow the enumeration. The
    // first entry is null because suNone has no icon.
    static const char* const nazwy[] = {nullptr,        "LGSUSUM",       "LGSUMIN",   "LGSUMAX",
                                        "LGSUAVG",      "LGSUNOTNULL",   "LGSUNULL",  "LGSUVARIETY",
                                        "LGSUMOSTFREQ", "LGSULEASTFREQ", "LGSUMEDIAN"};
    return p_Typ <= suMedian ? nazwy[p_Typ] : nullptr;
}

QString TekstAgregatu(const Variant& p_Wartosc, TQVLGSummaryType p_Typ, const QString& p_Maska, bool p_Elementy)
{
    const Variant& v = p_Wartosc;
    QString t;
    // These three results are counts of rows or values, so the mask written for the column's own
    // values does not apply.
    const bool bezMaski = p_Maska.isEmpty() || p_Typ == suNotNull || p_Typ == suNull || p_Typ == suVariety;
    if (Pusta(v)) {
        t.clear();
    } else if (bezMaski) {
        if ((p_Typ == suSum || p_Typ == suAvg) &&
            (v.VarType() == varDouble || v.VarType() == varSingle || v.VarType() == varCurrency)) {
            const double d = v.AsDouble();
            // Only fractional results are shortened: 10 / 3 is shown with five decimals, 2.5 with
            // one. Whole numbers, infinities and NaN take the plain conversion.
            if (std::isfinite(d) && d != std::trunc(d))
                t = FormatFloat(QStringLiteral("0.#####"), d);
            else
                t = VarToStrDef(v, QString());
        } else {
            t = VarToStrDef(v, QString());
        }
    } else {
        switch (v.VarType()) {
        case varSmallint:
        case varInteger:
        case varShortInt:
        case varByte:
        case varWord: t = IntegerWgMaski(v.AsInteger(), p_Maska); break;
        case varSingle:
        case varDouble: t = DoubleWgMaski(v.AsDouble(), p_Maska); break;
        case varCurrency:
            // With a mask a currency is rounded to whole units first, halves away from zero: 12.50
            // becomes 13 and 12.49 becomes 12.
            t = CurrencyWgMaski(Currency::FromDouble(std::round(v.AsCurrency().ToDouble())), p_Maska);
            break;
        case varBoolean: t = BooleanWgMaski(v.AsBoolean(), p_Maska); break;
        case varLongWord: t = CardinalWgMaski(v.AsLongWord(), p_Maska); break;
        case varInt64: t = Int64WgMaski(v.AsInt64(), p_Maska); break;
        // Texts, the error text among them, are shown as they are and not pushed through the mask.
        default: t = VarToStrDef(v, QString()); break;
        }
        t = Trim(t);
    }
    if (p_Elementy) t += QStringLiteral(" elem.");
    return t;
}

}  // namespace qv
