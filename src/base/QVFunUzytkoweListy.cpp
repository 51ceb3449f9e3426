/*
 * Works directly on the caller's string lists and keeps no state of its own between calls. A few
 * private helpers decide what counts as a blank line, how two lines compare and how the ends are
 * trimmed, so sorting, searching, cleaning and wrapping agree with one another. The larger
 * operations are built from smaller ones: bulk deletion repeats the single-text deletion, and
 * splitting a delimited text trims a temporary list before appending it. A line's object slot may
 * hold either a real object or a 32-bit counter, and the code that frees objects tells them apart
 * by the slot's value.
 */
#include "QVFunUzytkoweListy.h"

#include "QVFunAutoFree.h"
#include "QVFunBazowe.h"
#include "SysUtils.h"

#include <algorithm>

namespace {

bool JestPusta(const QString& p_Linia, bool p_Niewidoczne)
{
    // Without the flag only length 0 counts. With it, an empty line passes as well, because all_of
    // over no characters is true.
    if (!p_Niewidoczne) return p_Linia.isEmpty();
    return std::all_of(p_Linia.begin(), p_Linia.end(), [](QChar c) { return c.unicode() <= 32; });
}

// Sorting and binary search share this comparison. If only one of them changed, the search would
// walk an order the list does not have.
int Porownaj(const QString& a, const QString& b, bool p_WielkoscLiter)
{
    return StringListTraits<QString>::Compare(a, b, p_WielkoscLiter);
}

// Only A to Z are folded.
QString MaleLiteryAZ(QString p_Tekst)
{
    // The parameter is a copy, so the caller's line stays as it was. Adding 32 turns code 65 (A)
    // into 97 (a); letters such as Ą keep their case.
    for (QChar& c : p_Tekst)
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
    return p_Tekst;
}

QString PrzytnijSterujace(const QString& p_Linia)
{
    // The kept part is the half-open range from od up to doZnaku. For " ab " the loops stop at 1
    // and 3, giving 2 characters. In a line of blanks od reaches the end first, the second loop
    // does not run and the result is empty.
    qsizetype od = 0, doZnaku = p_Linia.size();
    while (od < doZnaku && p_Linia[od].unicode() <= 32) ++od;
    while (doZnaku > od && p_Linia[doZnaku - 1].unicode() <= 32) --doZnaku;
    return p_Linia.mid(od, doZnaku - od);
}

// Deletes the line without freeing its object (a list that owns its objects
// would free it).
void UsunBezObiektu(TStringList& p_Lista, int p_Indeks)
{
    p_Lista.PutObject(p_Indeks, nullptr);
    p_Lista.Delete(p_Indeks);
}

}  // namespace

// ---- sorting and searching

void SortujLinieListy(TStringList& p_Lista, bool p_WielkoscLiter)
{
    p_Lista.CustomSort(
        [p_WielkoscLiter](TStringList& l, int a, int b) { return Porownaj(l[a], l[b], p_WielkoscLiter); });
}

bool ZnajdzWPosortowanej(const TStringList& p_Lista, const QString& p_Tekst, int& p_Indeks, bool p_WielkoscLiter)
{
    // Lines before dol sort below the text and lines after gora sort above it, so on a miss dol is
    // the insertion place. Looking for d in a, c, e: c is smaller, dol becomes 2; e is greater,
    // gora becomes 1, and the answer is 2. An empty list skips the loop and gives 0.
    int dol = 0, gora = p_Lista.Count() - 1;
    while (dol <= gora) {
        const int srodek = (dol + gora) / 2;
        const int c = Porownaj(p_Lista[srodek], p_Tekst, p_WielkoscLiter);
        if (c < 0) {
            dol = srodek + 1;
        } else if (c > 0) {
            gora = srodek - 1;
        } else {
            p_Indeks = srodek;
            return true;
        }
    }
    p_Indeks = dol;
    return false;
}

void PrzygotujListeSortowana(TStringList& p_Lista, bool p_WielkoscLiter)
{
    // Clearing comes first, so the new sorting and case rules never have to be applied to old
    // lines.
    p_Lista.Clear();
    p_Lista.SetSorted(true);
    p_Lista.SetDuplicates(dupIgnore);
    p_Lista.SetCaseSensitive(p_WielkoscLiter);
}

TStringList& UstawSortowanieBezDuplikatow(TStringList& p_Lista, bool p_WielkoscLiter)
{
    PrzygotujListeSortowana(p_Lista, p_WielkoscLiter);
    return p_Lista;
}

bool CzyZawieraLinie(const TStringList& p_Lista, const QString& p_Tekst) { return p_Lista.IndexOf(p_Tekst) >= 0; }

bool CzyZawieraJednaZLinii(const TStringList& p_Lista, const QStringList& p_Teksty)
{
    return std::any_of(p_Teksty.begin(), p_Teksty.end(), [&](const QString& t) { return CzyZawieraLinie(p_Lista, t); });
}

int ZnajdzLinieZawierajaca(const TStringList& p_Lista, const QString& p_Tekst, bool p_IgnorujWielkosc)
{
    // Any line contains an empty text, so without this test the first line would be reported.
    if (p_Tekst.isEmpty()) return -1;
    const QString szukany = p_IgnorujWielkosc ? MaleLiteryAZ(p_Tekst) : p_Tekst;
    for (int i = 0; i < p_Lista.Count(); ++i)
        if ((p_IgnorujWielkosc ? MaleLiteryAZ(p_Lista[i]) : p_Lista[i]).contains(szukany)) return i;
    return -1;
}

QString DajLinieONumerze(const TStringList& p_Lista, int p_Numer)
{
    return p_Numer >= 1 && p_Numer <= p_Lista.Count() ? p_Lista[p_Numer - 1] : QString();
}

// ---- deleting and replacing

bool UsunTekstZListy(TStringList& p_Lista, const QString& p_Tekst)
{
    bool usunieto = false;
    // Going from the end down, a deletion shifts only lines already examined. The test below is
    // exact text equality, not the list's own collation.
    for (int i = p_Lista.Count() - 1; i >= 0; --i) {
        if (p_Lista[i] != p_Tekst) continue;
        p_Lista.Delete(i);
        usunieto = true;
    }
    return usunieto;
}

bool UsunTekstyZListy(TStringList& p_Lista, const TStringList* p_Inna)
{
    if (!p_Inna) return false;
    // Reading the lines to delete from the very list being shortened would skip some, so this case
    // is settled apart. It answers true even when the list was already empty.
    if (p_Inna == &p_Lista) {
        p_Lista.Clear();
        return true;
    }
    bool usunieto = false;
    for (int i = 0; i < p_Inna->Count(); ++i)
        if (UsunTekstZListy(p_Lista, (*p_Inna)[i])) usunieto = true;
    return usunieto;
}

// A negative limit counts as 0 and empties the list.
void ObetnijListe(TStringList& p_Lista, int p_Ile)
{
    while (p_Lista.Count() > std::max(p_Ile, 0)) p_Lista.Delete(p_Lista.Count() - 1);
}

void UsunWszystkieLinie(TStringList& p_Lista) { ObetnijListe(p_Lista, 0); }

void ZastapLinie(TStringList& p_Lista, const TStringList& p_Inna)
{
    UsunWszystkieLinie(p_Lista);
    // Objects are handed over as pointers, not copied, so afterwards both lists refer to the same
    // ones and at most one list may own them.
    for (int i = 0; i < p_Inna.Count(); ++i) p_Lista.AddObject(p_Inna[i], p_Inna.GetObject(i));
}

bool CzyLicznikWSlocie(const TObject* p_Obiekt)
{
    // A counter of -3 is stored sign-extended and reads back here as -3, inside the range. A null
    // slot reads as 0 and so also counts as a counter.
    const auto wartosc = reinterpret_cast<intptr_t>(p_Obiekt);
    return wartosc >= INT32_MIN && wartosc <= INT32_MAX;
}

void WyczyscZObiektami(TStringList& p_Lista)
{
    // Each slot's object is deleted in turn, so an object may stand in one line only.
    for (int i = 0; i < p_Lista.Count(); ++i) {
        TObject* obiekt = p_Lista.GetObject(i);
        p_Lista.PutObject(i, nullptr);  // a list that owns it must not free it again
        if (!CzyLicznikWSlocie(obiekt)) delete obiekt;
    }
    p_Lista.Clear();
}

void WyzerujObiektyLinii(TStringList& p_Lista)
{
    // Only the slots are emptied; the objects are not deleted here, so something else must still
    // hold them.
    for (int i = 0; i < p_Lista.Count(); ++i) p_Lista.PutObject(i, nullptr);
}

bool UsunPusteLinieNaPoczatku(TStringList& p_Lista, bool p_Niewidoczne)
{
    const int przed = p_Lista.Count();
    while (p_Lista.Count() > 0 && JestPusta(p_Lista[0], p_Niewidoczne)) p_Lista.Delete(0);
    return p_Lista.Count() != przed;
}

bool UsunPusteLinieNaKoncu(TStringList& p_Lista, bool p_Niewidoczne)
{
    const int przed = p_Lista.Count();
    while (p_Lista.Count() > 0 && JestPusta(p_Lista[p_Lista.Count() - 1], p_Niewidoczne))
        p_Lista.Delete(p_Lista.Count() - 1);
    return p_Lista.Count() != przed;
}

bool UsunPusteLinie(TStringList& p_Lista, bool p_Niewidoczne)
{
    const int przed = p_Lista.Count();
    for (int i = p_Lista.Count() - 1; i >= 0; --i)
        if (JestPusta(p_Lista[i], p_Niewidoczne)) p_Lista.Delete(i);
    return p_Lista.Count() != przed;
}

bool UsunDuplikatyLinii(TStringList& p_Lista)
{
    bool usunieto = false;
    if (p_Lista.GetSorted()) {
        // Equal lines are neighbours in a sorted list, so comparing each with the one before it is
        // enough. For a, a, b the pass leaves b, then deletes index 1, and the first a remains.
        for (int i = p_Lista.Count() - 1; i >= 1; --i) {
            if (p_Lista.CompareStrings(p_Lista[i], p_Lista[i - 1]) != 0) continue;
            p_Lista.Delete(i);
            usunieto = true;
        }
        return usunieto;
    }
    TStringList widziane;
    // The helper list takes over the case sensitivity, so both lists agree on which texts are
    // equal.
    widziane.SetCaseSensitive(p_Lista.GetCaseSensitive());
    widziane.SetSorted(true);
    widziane.SetDuplicates(dupIgnore);
    // The walk starts at the end, so the last occurrence is the one remembered. For b, a, b it
    // records b, then a, and deletes the b at index 0, leaving a, b.
    for (int i = p_Lista.Count() - 1; i >= 0; --i) {
        int gdzie;
        if (widziane.Find(p_Lista[i], gdzie)) {
            p_Lista.Delete(i);
            usunieto = true;
        } else {
            widziane.Add(p_Lista[i]);
        }
    }
    return usunieto;
}

QString DajOstatniaLinie(const TStringList& p_Lista)
{
    return p_Lista.Count() > 0 ? p_Lista[p_Lista.Count() - 1] : QString();
}

QString ZdejmijOstatniaLinie(TStringList& p_Lista)
{
    if (p_Lista.Count() == 0) return QString();
    const QString linia = DajOstatniaLinie(p_Lista);
    p_Lista.Delete(p_Lista.Count() - 1);
    return linia;
}

void UsunOstatniaLinie(TStringList& p_Lista)
{
    if (p_Lista.Count() > 0) p_Lista.Delete(p_Lista.Count() - 1);
}

void PrzytnijWszystkieLinie(TStringList& p_Lista, bool p_UsunPuste)
{
    const bool posortowana = p_Lista.GetSorted();
    // Trimming changes the text lines are ordered by, so sorting stays off while they are
    // rewritten and the old setting comes back at the end.
    p_Lista.SetSorted(false);
    for (int i = p_Lista.Count() - 1; i >= 0; --i) {
        const QString& linia = p_Lista[i];
        // Lines with nothing to trim are passed over without building a copy. The emptiness test
        // must come first, since front() and back() need at least one character.
        if (!linia.isEmpty() && linia.front().unicode() > 32 && linia.back().unicode() > 32) continue;
        const QString przyciety = PrzytnijSterujace(linia);
        if (przyciety.isEmpty() && p_UsunPuste)
            p_Lista.Delete(i);
        else if (przyciety.size() != linia.size())
            p_Lista.Put(i, przyciety);
    }
    p_Lista.SetSorted(posortowana);
}

bool ObetnijLinieDoDlugosci(TStringList& p_Lista, int p_Dlugosc)
{
    p_Dlugosc = std::max(p_Dlugosc, 0);
    bool zmieniono = false;
    for (int i = 0; i < p_Lista.Count(); ++i) {
        if (p_Lista[i].size() <= p_Dlugosc) continue;
        p_Lista.Put(i, p_Lista[i].left(p_Dlugosc));
        zmieniono = true;
    }
    return zmieniono;
}

// ---- adding

void WstawLinie(TStringList& p_Lista, int p_Indeks, const QString& p_Tekst)
{
    WstawLinieZObiektem(p_Lista, p_Indeks, p_Tekst, nullptr);
}

void WstawLinieZObiektem(TStringList& p_Lista, int p_Indeks, const QString& p_Tekst, TObject* p_Obiekt)
{
    p_Indeks = std::max(p_Indeks, 0);
    if (!p_Lista.GetSorted()) {
        p_Lista.InsertObject(p_Indeks, p_Tekst, p_Obiekt);
        return;
    }
    // A sorted list refuses insertion: the line is added (repeats too) and
    // moved to the index, with the sorting left on.
    if (p_Indeks > p_Lista.Count())
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(p_Indeks));
    // Repeats are accepted for this one addition; otherwise the list's duplicate setting could
    // keep the line out and there would be nothing to move.
    const TDuplicates duplikaty = p_Lista.GetDuplicates();
    p_Lista.SetDuplicates(dupAccept);
    const int dodany = p_Lista.AddObject(p_Tekst, p_Obiekt);
    p_Lista.SetDuplicates(duplikaty);
    // Adding b to a, c, e puts it at index 1; with a requested index of 3 the move gives a, c, e,
    // b. The list is still marked sorted although its order may no longer be.
    p_Lista.Move(dodany, p_Indeks);
}

int DodajJesliBrak(TStringList& p_Lista, const QString& p_Tekst, bool p_PomijajPuste)
{
    if ((p_PomijajPuste && p_Tekst.isEmpty()) || CzyZawieraLinie(p_Lista, p_Tekst)) return -1;
    return p_Lista.Add(p_Tekst);
}

int DodajBrakujaceLinie(TStringList& p_Lista, const TStringList& p_Inna, bool p_PomijajPuste)
{
    // Nothing is added after the line this index belongs to, so it is still right on return, even
    // in a sorted list.
    int ostatni = -1;
    for (int i = 0; i < p_Inna.Count(); ++i) {
        const int indeks = DodajJesliBrak(p_Lista, p_Inna[i], p_PomijajPuste);
        if (indeks >= 0) ostatni = indeks;
    }
    return ostatni;
}

int DodajJesliNiepusty(TStringList& p_Lista, const QString& p_Tekst, bool p_Niewidoczne)
{
    return JestPusta(p_Tekst, p_Niewidoczne) ? -1 : p_Lista.Add(p_Tekst);
}

bool CzyDodanoLinie(TStringList& p_Lista, const QString& p_Tekst)
{
    int indeks;
    return CzyDodanoLinieZIndeksem(p_Lista, p_Tekst, indeks);
}

bool CzyDodanoLinieZIndeksem(TStringList& p_Lista, const QString& p_Tekst, int& p_Indeks)
{
    // The count decides, because the index alone does not tell a new line from a dropped repeat.
    const int przed = p_Lista.Count();
    p_Indeks = p_Lista.Add(p_Tekst);
    return p_Lista.Count() > przed;
}

bool CzyDodanoSformatowana(TStringList& p_Lista, const QString& p_Format, const TArrayOfConst& p_Argumenty)
{
    return CzyDodanoLinie(p_Lista, Format(p_Format, p_Argumenty));
}

bool CzyDodanoSformatowanaZIndeksem(TStringList& p_Lista, const QString& p_Format, const TArrayOfConst& p_Argumenty,
                                    int& p_Indeks)
{
    return CzyDodanoLinieZIndeksem(p_Lista, Format(p_Format, p_Argumenty), p_Indeks);
}

bool DodajTekstRozdzielony(TStringList& p_Lista, const QString& p_Tekst, const QStringList& p_Ograniczniki)
{
    QString tekst = p_Tekst;
    // With ";" the text "a; b;;c" becomes four lines, of which trimming leaves a, b and c. An
    // empty delimiter is skipped because replacing it would put a line break between all
    // characters.
    for (const QString& ogranicznik : p_Ograniczniki)
        if (!ogranicznik.isEmpty()) tekst.replace(ogranicznik, QStringLiteral("\r\n"), Qt::CaseInsensitive);
    auto af = UtworzAutoFree();
    TStringList* linie = af->StringList(tekst);
    PrzytnijWszystkieLinie(*linie, true);
    // If a sorted target drops all the new lines as repeats, the count stays the same and the
    // answer is false.
    const int przed = p_Lista.Count();
    p_Lista.AddStrings(*linie);
    return p_Lista.Count() > przed;
}

void DodajLinieGrupami(TStringList& p_Lista, const TStringList& p_Inna, int p_Ile, const QString& p_Separator)
{
    QString wiersz;
    for (int i = 0; i < p_Inna.Count(); ++i) {
        wiersz += p_Inna[i];
        if (i + 1 < p_Inna.Count()) wiersz += p_Separator;
        // The division requires p_Ile to be other than 0. A full group is added even when its
        // joined text is empty.
        if ((i + 1) % p_Ile == 0) {
            p_Lista.Add(wiersz);
            wiersz.clear();
        }
    }
    // The incomplete last group: a, b, c by 2 with "," leaves "c" here. Nothing is added when that
    // remainder is empty.
    if (!wiersz.isEmpty()) p_Lista.Add(wiersz);
}

void PrzeniesPierwszeLinie(TStringList& p_Lista, TStringList& p_Cel, int p_Ile)
{
    // Index 0 is read each time because every deletion moves the next line up. The loop ends early
    // when the list runs out.
    for (int i = 0; i < p_Ile && p_Lista.Count() > 0; ++i) {
        p_Cel.AddObject(p_Lista[0], p_Lista.GetObject(0));
        // The target now holds the object, so the slot is emptied before the deletion to keep an
        // owning source from freeing it.
        UsunBezObiektu(p_Lista, 0);
    }
}

TStringList& KopiujZListyWide(TStringList& p_Lista, const TStringList& p_Inna)
{
    // This has to precede Clear, which would otherwise empty the source too.
    if (&p_Inna == &p_Lista) return p_Lista;  // its lines replaced by themselves
    p_Lista.BeginUpdate();
    p_Lista.Clear();
    for (int i = 0; i < p_Inna.Count(); ++i) p_Lista.AddObject(p_Inna[i], p_Inna.GetObject(i));
    p_Lista.EndUpdate();
    return p_Lista;
}

int32_t ZwiekszObiektLinii(TStringList& p_Lista, int p_Indeks, int32_t p_Delta)
{
    // The sum is unsigned so that it wraps instead of overflowing: 2147483647 plus 1 gives
    // -2147483648. An empty slot counts as 0.
    const auto stara = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p_Lista.GetObject(p_Indeks)));
    const auto nowa = static_cast<int32_t>(stara + static_cast<uint32_t>(p_Delta));
    // Widening through intptr_t keeps the sign. A -1 widened as unsigned would become 4294967295,
    // which CzyLicznikWSlocie would take for an object.
    p_Lista.PutObject(p_Indeks, reinterpret_cast<TObject*>(static_cast<intptr_t>(nowa)));
    return nowa;
}

// ---- reading the whole list

int DajDlugoscTekstuListy(const TStringList& p_Lista)
{
    qsizetype dlugosc = 0;
    for (const QString& linia : p_Lista) dlugosc += linia.size() + p_Lista.GetLineBreak().size();
    return static_cast<int>(dlugosc);
}

void WyrownajNazwyWartosci(TStringList& p_Lista)
{
    // The first pass finds the column width. A line without "=" counts as 0 and does not widen it.
    // With "a=1" and "bbb=2" the width is 3, giving "a   = 1" and "bbb = 2".
    qsizetype szerokosc = 0;
    for (const QString& linia : p_Lista) szerokosc = std::max(szerokosc, std::max<qsizetype>(linia.indexOf(u'='), 0));
    for (int i = 0; i < p_Lista.Count(); ++i) {
        const QString& linia = p_Lista[i];
        // Only the first "=" divides the line, so any later one stays in the value.
        const qsizetype rowna = linia.indexOf(u'=');
        const QString nazwa = rowna < 0 ? linia : linia.left(rowna);
        const QString wartosc = rowna < 0 ? QString() : linia.mid(rowna + 1);
        p_Lista.Put(i, nazwa.left(szerokosc).leftJustified(szerokosc, u' ') + u" = "_qs + wartosc);
    }
}

QString ZawinTekstListy(const TStringList& p_Lista, int p_Szerokosc, const QString& p_Separator, bool p_Przytnij)
{
    QStringList elementy;
    qsizetype dlugosc = 0;
    for (int i = 0; i < p_Lista.Count(); ++i) {
        QString element = p_Przytnij ? PrzytnijSterujace(p_Lista[i]) : p_Lista[i];
        // The separator becomes part of the item, so it counts towards the row width.
        if (i + 1 < p_Lista.Count()) element += p_Separator;
        // The extra 1 leaves room for a CR before the item.
        dlugosc += element.size() + 1;
        elementy << element;
    }
    QString wynik;
    wynik.reserve(dlugosc);
    qsizetype wWierszu = 0;
    for (const QString& element : elementy) {
        // Items "aa, ", "bb, " and "cc" at width 8 give the rows "aa, bb, " and "cc": 4 + 4 still
        // fits, 8 + 2 does not. The test for a started row prevents an empty row before an
        // overlong item.
        if (wWierszu > 0 && wWierszu + element.size() > p_Szerokosc) {
            wynik += u'\r';
            wWierszu = 0;
        }
        wynik += element;
        wWierszu += element.size();
    }
    return wynik;
}

QString DajListeWApostrofach(const TStringList& p_Lista)
{
    QStringList elementy;
    // The replacement works on a copy, so the list keeps its single apostrophes.
    for (const QString& linia : p_Lista) elementy << u'\'' + QString(linia).replace(u"'"_qs, u"''"_qs) + u'\'';
    return elementy.join(u',');
}

QString ZlaczLinie(const TStringList& p_Lista, const QString& p_Separator, bool p_Przytnij,
                   const QString& p_OstatniSeparator, bool p_PomijajPuste)
{
    return PolaczListe(p_Lista, p_Separator, p_Przytnij, p_OstatniSeparator, p_PomijajPuste);
}

int64_t DajZaoszczedzonaPamiec(const TStringList& p_Lista)
{
    int64_t suma = 0;
    for (int i = 0; i < p_Lista.Count(); ++i) {
        // This copy raises the reference count by one, and the threshold below allows for it. A
        // text with 5 references adds twice its memory size.
        QString czytana = p_Lista[i];  // the reference taken for reading
        const auto* dane = czytana.data_ptr().d_ptr();
        if (!dane) continue;  // a literal's text: not counted
        const int referencje = dane->ref_.loadRelaxed();
        if (referencje > 3) suma += (referencje - 3) * RozmiarPamieciTekstu(czytana);
    }
    return suma;
}

bool CzyWszystkieLiniePuste(const TStringList& p_Lista, bool p_Niewidoczne)
{
    for (const QString& linia : p_Lista)
        if (!JestPusta(linia, p_Niewidoczne)) return false;
    return true;
}

void DlaKazdejLinii(const TStringList& p_Lista, const std::function<void(const QString&)>& p_Procedura)
{
    // The count is read anew on each pass, so lines the procedure appends are visited too.
    for (int i = 0; i < p_Lista.Count(); ++i) p_Procedura(p_Lista[i]);
}

void DlaKazdejLiniiZIndeksem(const TStringList& p_Lista, const std::function<void(const QString&, int)>& p_Procedura)
{
    for (int i = 0; i < p_Lista.Count(); ++i) p_Procedura(p_Lista[i], i);
}

bool CzyWszystkieLinieSpelniaja(const TStringList& p_Lista, const std::function<bool(const QString&)>& p_Warunek)
{
    // The count is fixed here, so the predicate must not shorten the list.
    const int ile = p_Lista.Count();
    for (int i = 0; i < ile; ++i)
        if (!p_Warunek(p_Lista[i])) return false;
    return true;
}

bool CzyJakasLiniaSpelnia(const TStringList& p_Lista, const std::function<bool(const QString&)>& p_Warunek)
{
    // Stops at the first line that satisfies the predicate; an empty list gives false.
    for (int i = 0; i < p_Lista.Count(); ++i)
        if (p_Warunek(p_Lista[i])) return true;
    return false;
}
