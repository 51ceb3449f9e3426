// Values of one field across a list's elements: joined texts, sums and
// extremes over an index range, filling a string list, and writing given
// values into many elements at once.
#include "Listy.h"
#include "PolaLiczbowe.h"

#include <algorithm>

namespace {

// The elements these operations read are objects with numbered fields; any
// other element is the platform's failed "as" cast.
TObiekt* JakoObiekt(TObiektBazowy* p_Element)
{
    // A null element is refused too, since dynamic_cast of a null pointer gives null, so callers
    // use the result without testing it.
    auto* obiekt = dynamic_cast<TObiekt*>(p_Element);
    if (!obiekt) throw EInvalidCast(QStringLiteral("Invalid class typecast"));
    return obiekt;
}

// Gives the field as its concrete class T, so that the caller can read T's own members. A null
// field and a field of another class both throw, so a returned reference is always bound to a real
// field.
template <class T>
const T& PoleKlasy(TObiekt* p_Obiekt, int16_t p_NrPola)
{
    const auto* pole = dynamic_cast<const T*>(p_Obiekt->DajPoleNr(p_NrPola));
    if (!pole) throw EInvalidCast(QStringLiteral("Invalid class typecast"));
    return *pole;
}

// Control characters, tab and line ends among them, count as blanks along with the space; the
// no-break space (160) does not.
bool Blanki(QChar c) { return c.unicode() <= 32; }

QString Trymuj(const QString& p_Tekst)
{
    // The kept range is half open, from od up to but not including doo. The second loop stops at
    // od, so a text made of blanks alone gives an empty text and not a negative length.
    qsizetype od = 0;
    qsizetype doo = p_Tekst.size();
    while (od < doo && Blanki(p_Tekst[od])) ++od;
    while (doo > od && Blanki(p_Tekst[doo - 1])) --doo;
    return p_Tekst.mid(od, doo - od);
}

// True for an empty text as well, because all_of holds on an empty range; PolaczWartosci relies on
// this to drop empty and blank texts with one test.
bool SameBlanki(const QString& p_Tekst) { return std::all_of(p_Tekst.begin(), p_Tekst.end(), Blanki); }

// Brackets a string list's update; the end runs also on failure.
class Aktualizacja {
public:
    explicit Aktualizacja(TStrings& p_Strings) : FStrings(p_Strings) { FStrings.BeginUpdate(); }
    ~Aktualizacja() { FStrings.EndUpdate(); }
    // A copy would call EndUpdate a second time for a single BeginUpdate, so copying is barred.
    Aktualizacja(const Aktualizacja&) = delete;
    Aktualizacja& operator=(const Aktualizacja&) = delete;

private:
    TStrings& FStrings;
};

}  // namespace

// ---- joined texts

namespace {

// Collects the texts of the range in a TStringList, which does the sorting and the duplicate
// check, and then joins them. indeksy runs parallel to that list: indeksy[k] is the element that
// gave teksty[k]. When UstalZakres reports no range, the result is an empty text and p_Tekst is
// not called.
QString PolaczWartosci(const TListaBazowa& p_Lista, const TFunTekstuIndeksu& p_Tekst, const QString& p_Separator,
                       TDuplicates p_Duplikaty, TRozmiarLiter p_RozmLiter, bool p_Trymuj, bool p_PominPuste,
                       bool p_Posortuj, int32_t p_ZacznijOd, int32_t p_ZakonczNa)
{
    int32_t krok = 1;
    if (!p_Lista.UstalZakres(p_ZacznijOd, p_ZakonczNa, krok)) return {};
    // Duplicates are found only in a sorted list, so the list is sorted even when the caller did
    // not ask for it, and the walk order is restored afterwards. With dupIgnore, the texts b, a, b
    // at 0, 1, 2 leave the list a, b with indeksy 1, 0; ordering by index then joins b before a.
    const bool tylkoDlaDuplikatow = p_Duplikaty != dupAccept && !p_Posortuj;
    TStringList teksty;
    teksty.SetCaseSensitive(p_RozmLiter == rlRozmLiterWazny);
    teksty.SetDuplicates(p_Duplikaty);
    teksty.SetSorted(p_Posortuj || p_Duplikaty != dupAccept);
    // The element index of each text, kept in step with the sorted list.
    std::vector<int32_t> indeksy;
    // The end is tested after the body, so p_ZakonczNa is included and a range of one element runs
    // once. The walk ends only by landing exactly on p_ZakonczNa, in whichever direction krok
    // leads.
    for (int32_t i = p_ZacznijOd;; i += krok) {
        QString tekst = p_Tekst(i);
        if (p_Trymuj) tekst = Trymuj(tekst);
        // The test sees the text after trimming, if any. A blank text is dropped even when
        // trimming is off, but a text that is kept then retains its outer blanks.
        if (!(p_PominPuste && SameBlanki(tekst))) {
            // An ignored duplicate makes Add return the place of the text already there without
            // growing the list. Inserting its index as well would shift indeksy against teksty, so
            // the count decides.
            const int przed = teksty.Count();
            const int gdzie = teksty.Add(tekst);
            if (teksty.Count() > przed) indeksy.insert(indeksy.begin() + gdzie, i);
        }
        if (i == p_ZakonczNa) break;
    }
    std::vector<int> kolejnosc(indeksy.size());
    for (std::size_t k = 0; k < kolejnosc.size(); ++k) kolejnosc[k] = static_cast<int>(k);
    // Sorts positions and not the texts themselves, since the list has to stay sorted. A walk with
    // a negative krok met the higher indexes first, hence the reversed comparison.
    if (tylkoDlaDuplikatow)
        std::sort(kolejnosc.begin(), kolejnosc.end(),
                  [&](int a, int b) { return krok > 0 ? indeksy[a] < indeksy[b] : indeksy[a] > indeksy[b]; });
    QString wynik;
    for (std::size_t k = 0; k < kolejnosc.size(); ++k) {
        if (k > 0) wynik += p_Separator;
        wynik += teksty[kolejnosc[k]];
    }
    return wynik;
}

}  // namespace

QString TListaBazowa::DajListeWartPola(int16_t p_NrPola, const QString& p_Separator, TDuplicates p_Duplikaty,
                                       TRozmiarLiter p_RozmLiter, bool p_Trymuj, bool p_PominPuste, bool p_Posortuj,
                                       int32_t p_ZacznijOd, int32_t p_ZakonczNa) const
{
    return PolaczWartosci(
        *this, [&](int32_t i) { return JakoObiekt(GetObiekty(i))->GetTekstowo(p_NrPola); }, p_Separator, p_Duplikaty,
        p_RozmLiter, p_Trymuj, p_PominPuste, p_Posortuj, p_ZacznijOd, p_ZakonczNa);
}

QString TListaBazowa::DajListeWartPola(const QString& p_SciezkaPola, const QString& p_Separator,
                                       TDuplicates p_Duplikaty, TRozmiarLiter p_RozmLiter, bool p_Trymuj,
                                       bool p_PominPuste, bool p_Posortuj, int32_t p_ZacznijOd,
                                       int32_t p_ZakonczNa) const
{
    // The name is looked up once, in the class of the first element, and the number found is then
    // used for the whole range, so the other elements must have the same field under that number.
    // If the first element is no TObiekt or its class does not know the path, each element
    // resolves the path itself, and the elements need not be TObiekt.
    if (const auto* pierwszy = dynamic_cast<const TObiekt*>(GetObiekty(0))) {
        const int16_t nr = pierwszy->ClassType()->NrPolaONazwie(p_SciezkaPola);
        if (nr >= 0)
            return DajListeWartPola(nr, p_Separator, p_Duplikaty, p_RozmLiter, p_Trymuj, p_PominPuste, p_Posortuj,
                                    p_ZacznijOd, p_ZakonczNa);
    }
    return PolaczWartosci(
        *this, [&](int32_t i) { return GetObiekty(i)->GetTekstowoWgSciezki(p_SciezkaPola); }, p_Separator, p_Duplikaty,
        p_RozmLiter, p_Trymuj, p_PominPuste, p_Posortuj, p_ZacznijOd, p_ZakonczNa);
}

// p_Fun receives list indexes, not elements, and its texts are joined untrimmed; p_PominPuste
// still drops those made of blanks alone.
QString TListaBazowa::DajListeWartWgFun(const TFunTekstuIndeksu& p_Fun, const QString& p_Separator,
                                        TDuplicates p_Duplikaty, TRozmiarLiter p_RozmLiter, bool p_PominPuste,
                                        bool p_Posortuj, int32_t p_ZacznijOd, int32_t p_ZakonczNa) const
{
    return PolaczWartosci(*this, p_Fun, p_Separator, p_Duplikaty, p_RozmLiter, false, p_PominPuste, p_Posortuj,
                          p_ZacznijOd, p_ZakonczNa);
}

// ---- sums and extremes

namespace {

// Walks the range over the elements with a value in the field: p_Wartosc
// reads the value (checking the field's class), p_Nastepna gets it with the
// element index. Every element of the range must be a TObiekt.
template <class FunWartosci, class FunNastepnej>
void PrzejdzWartosci(const TListaBazowa& p_Lista, int16_t p_NrPola, int32_t p_ZacznijOd, int32_t p_ZakonczNa,
                     FunWartosci p_Wartosc, FunNastepnej p_Nastepna)
{
    int32_t krok = 1;
    if (!p_Lista.UstalZakres(p_ZacznijOd, p_ZakonczNa, krok)) return;
    for (int32_t i = p_ZacznijOd;; i += krok) {
        TObiekt* obiekt = JakoObiekt(p_Lista.GetObiekty(i));
        // The value test comes before the read, so a field without a value is neither taken as
        // zero nor checked for its class. With the values -5 and none, the maximum is therefore -5
        // and not 0.
        if (obiekt->MaWartoscNr(p_NrPola)) p_Nastepna(p_Wartosc(obiekt), i);
        if (i == p_ZakonczNa) break;
    }
}

double WartoscDouble(TObiekt* p_Obiekt, int16_t p_NrPola)
{
    return PoleKlasy<TPoleNumeryczne>(p_Obiekt, p_NrPola).JakoDouble();
}

// Reads the currency itself and does not pass through double, so the sums and comparisons built on
// it stay exact.
Currency WartoscCurrency(TObiekt* p_Obiekt, int16_t p_NrPola)
{
    return PoleKlasy<TPoleCurrency>(p_Obiekt, p_NrPola).Wartosc;
}

// The first value met in walk order; a later one replaces it only when
// strictly beyond it, so among equal extremes the first one met stays.
template <class T, class FunWartosci>
T Skrajna(const TListaBazowa& p_Lista, int16_t p_NrPola, int32_t p_ZacznijOd, int32_t p_ZakonczNa, bool p_Max,
          FunWartosci p_Wartosc, int32_t* p_Gdzie = nullptr)
{
    // These starting values are also the answer when no element has a value: T's default as the
    // extreme and -1 as its place. Only the place tells such a range from one whose extreme really
    // is zero.
    T wynik{};
    int32_t gdzie = -1;
    PrzejdzWartosci(
        p_Lista, p_NrPola, p_ZacznijOd, p_ZakonczNa, [&](TObiekt* o) { return p_Wartosc(o, p_NrPola); },
        [&](T w, int32_t i) {
            // The first value must be taken without comparing, or the starting zero would win over
            // negative maxima and positive minima. For the maximum of 3, 7, 7 at 0, 1, 2 a forward
            // walk gives place 1 and a backward walk place 2.
            if (gdzie < 0 || (p_Max ? w > wynik : w < wynik)) {
                wynik = w;
                gdzie = i;
            }
        });
    if (p_Gdzie) *p_Gdzie = gdzie;
    return wynik;
}

}  // namespace

// Elements without a value add nothing, and a range with no values at all sums to 0.
double TListaBazowa::DajSumeWartPola(int16_t p_NrPola, int32_t p_ZacznijOd, int32_t p_ZakonczNa) const
{
    double suma = 0;
    PrzejdzWartosci(
        *this, p_NrPola, p_ZacznijOd, p_ZakonczNa, [&](TObiekt* o) { return WartoscDouble(o, p_NrPola); },
        [&](double w, int32_t) { suma += w; });
    return suma;
}

double TListaBazowa::DajMinWartPola(int16_t p_NrPola, int32_t p_ZacznijOd, int32_t p_ZakonczNa) const
{
    return Skrajna<double>(*this, p_NrPola, p_ZacznijOd, p_ZakonczNa, false, WartoscDouble);
}

double TListaBazowa::DajMaxWartPola(int16_t p_NrPola, int32_t p_ZacznijOd, int32_t p_ZakonczNa) const
{
    return Skrajna<double>(*this, p_NrPola, p_ZacznijOd, p_ZakonczNa, true, WartoscDouble);
}

// Returns an index into the whole list, not an offset from p_ZacznijOd, or -1 when no element of
// the range has a value.
int32_t TListaBazowa::GdzieMaxWartPola(int16_t p_NrPola, int32_t p_ZacznijOd, int32_t p_ZakonczNa) const
{
    int32_t gdzie = -1;
    Skrajna<double>(*this, p_NrPola, p_ZacznijOd, p_ZakonczNa, true, WartoscDouble, &gdzie);
    return gdzie;
}

Currency TListaBazowa::DajSumeCurrency(int16_t p_NrPola, int32_t p_ZacznijOd, int32_t p_ZakonczNa) const
{
    // The amounts are added as the whole numbers in Raw, so no binary fraction error builds up:
    // 0.10 and 0.20 give exactly 0.30.
    Currency suma;
    PrzejdzWartosci(
        *this, p_NrPola, p_ZacznijOd, p_ZakonczNa, [&](TObiekt* o) { return WartoscCurrency(o, p_NrPola); },
        [&](Currency w, int32_t) {
            // A sum past the currency's range is an error, not a wrapped amount.
            if (__builtin_add_overflow(suma.Raw, w.Raw, &suma.Raw))
                throw EOverflow(QStringLiteral("Floating point overflow"));
        });
    return suma;
}

Currency TListaBazowa::DajMinCurrency(int16_t p_NrPola, int32_t p_ZacznijOd, int32_t p_ZakonczNa) const
{
    return Skrajna<Currency>(*this, p_NrPola, p_ZacznijOd, p_ZakonczNa, false, WartoscCurrency);
}

Currency TListaBazowa::DajMaxCurrency(int16_t p_NrPola, int32_t p_ZacznijOd, int32_t p_ZakonczNa) const
{
    return Skrajna<Currency>(*this, p_NrPola, p_ZacznijOd, p_ZakonczNa, true, WartoscCurrency);
}

int32_t TListaBazowa::DajMaxDlugPola(int16_t p_NrPola, int32_t p_ZacznijOd, int32_t p_ZakonczNa) const
{
    int32_t krok = 1;
    if (!UstalZakres(p_ZacznijOd, p_ZakonczNa, krok)) return 0;
    int32_t wynik = 0;
    for (int32_t i = p_ZacznijOd;; i += krok) {
        // The length is counted in UTF-16 units, so a character outside the basic plane counts as
        // two. There is no test for a value here: the text of each element in the range is
        // measured.
        wynik = std::max(wynik, static_cast<int32_t>(JakoObiekt(GetObiekty(i))->GetTekstowo(p_NrPola).size()));
        if (i == p_ZakonczNa) break;
    }
    return wynik;
}

// ---- string lists

void TListaBazowa::WpiszDoStrings(TStrings& p_Strings, int16_t p_IDPola, bool p_BezObjects, bool p_ZerujListe,
                                  bool p_PominPuste) const
{
    // Opened before the list is cleared, so that clearing and filling fall within one update. If
    // an element is no TObiekt the exception leaves the texts added so far in place, but the
    // update is still closed.
    Aktualizacja aktualizacja(p_Strings);
    if (p_ZerujListe) {
        p_Strings.Clear();
        p_Strings.SetCapacity(FIleObiektow);
    }
    for (int32_t i = 0; i < FIleObiektow; ++i) {
        TObiekt* obiekt = JakoObiekt(GetObiekty(i));
        const QString tekst = obiekt->GetTekstowo(p_IDPola);
        // Only a text of length zero is skipped here; one made of blanks is added, unlike in the
        // joined texts.
        if (p_PominPuste && tekst.isEmpty()) continue;
        // The object attached to a text is the list's element itself, not a copy.
        p_Strings.AddObject(tekst, p_BezObjects ? nullptr : obiekt);
    }
}

bool TListaBazowa::WpiszDoStrings(TStrings& p_Strings, int16_t p_IDPola, const TArrayOfConst& p_KtorePola,
                                  const TArrayOfConst& p_JakieWartosci, bool p_BezObjects, bool p_ZerujListe) const
{
    Aktualizacja aktualizacja(p_Strings);
    if (p_ZerujListe) p_Strings.Clear();
    // Tells whether this call added anything, not whether p_Strings holds anything: texts kept
    // from before, when p_ZerujListe is false, do not count.
    bool dodano = false;
    for (int32_t i = 0; i < FIleObiektow; ++i) {
        TObiekt* obiekt = JakoObiekt(GetObiekty(i));
        // The features are compared with the same setting that makes the joined texts case
        // sensitive.
        if (!obiekt->MaCechy(p_KtorePola, p_JakieWartosci, rlRozmLiterWazny, LOCALE_DOMYSLNY)) continue;
        p_Strings.AddObject(obiekt->GetTekstowo(p_IDPola), p_BezObjects ? nullptr : obiekt);
        dodano = true;
    }
    return dodano;
}

// ---- writing values into many elements

namespace {

// WpiszDane into each element the test chooses, from the first, with the
// count taken at the start; true when any was written.
template <class FunTestu>
bool WpiszWybranym(TListaBazowa& p_Lista, const TArrayOfConst& p_KtorePola, const TArrayOfConst& p_JakieWartosci,
                   FunTestu p_Test)
{
    bool wpisano = false;
    const int32_t ile = p_Lista.GetIleObiektow();
    for (int32_t i = 0; i < ile; ++i) {
        TObiekt* obiekt = JakoObiekt(p_Lista.GetObiekty(i));
        // Each element is tested just before its own write, not all of them up front, so p_Test
        // already sees the values written into earlier elements. An exception midway leaves those
        // earlier writes in place.
        if (!p_Test(i, obiekt)) continue;
        obiekt->WpiszDane(p_KtorePola, p_JakieWartosci);
        wpisano = true;
    }
    return wpisano;
}

}  // namespace

void TListaBazowa::WpiszDaneDoPol(const TArrayOfConst& p_KtorePola, const TArrayOfConst& p_JakieWartosci)
{
    WpiszWybranym(*this, p_KtorePola, p_JakieWartosci, [](int32_t, TObiekt*) { return true; });
}

bool TListaBazowa::WpiszDoPolObiektowOCechach(const TArrayOfConst& p_DoPol, const TArrayOfConst& p_WpiszWartosci,
                                              const TArrayOfConst& p_PolaCech, const TArrayOfConst& p_WartosciCech,
                                              TRozmiarLiter p_RozmLiter)
{
    // The features are judged before the element is written, so p_DoPol may name the very fields
    // that p_PolaCech tests: a field can be changed from 1 to 2 just where it holds 1.
    return WpiszWybranym(*this, p_DoPol, p_WpiszWartosci, [&](int32_t, TObiekt* o) {
        return o->MaCechy(p_PolaCech, p_WartosciCech, p_RozmLiter, LOCALE_DOMYSLNY);
    });
}

void TListaBazowa::WpiszDaneDoPolWgFun(const TArrayOfConst& p_KtorePola, const TArrayOfConst& p_JakieWartosci,
                                       const TFunIndeksu& p_Funkcja)
{
    WpiszWybranym(*this, p_KtorePola, p_JakieWartosci, [&](int32_t i, TObiekt*) { return p_Funkcja(i); });
}

// p_Funkcja gets the element after the cast to TObiekt, so it is never called with null.
void TListaBazowa::WpiszDaneDoPolWgFun(const TArrayOfConst& p_KtorePola, const TArrayOfConst& p_JakieWartosci,
                                       const TFunElementu& p_Funkcja)
{
    WpiszWybranym(*this, p_KtorePola, p_JakieWartosci, [&](int32_t, TObiekt* o) { return p_Funkcja(o); });
}
