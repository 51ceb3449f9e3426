/*
 * Helpers for text, numbers, memory-size estimates and run-time class tests; none of them keeps
 * state between calls. Text positions passed in and out count from 1, with 0 for a character not
 * found, while QString is indexed from 0 inside. The prefix, position and suffix tests share
 * FragmentOd, the trimming functions share UstalGraniceBezOdstepow, and the QString splitters take
 * their place from ZnajdzZnakPozaCudzyslowem. All rounding goes through one template, and the
 * class tests walk the base records that Bazy reads.
 */
#include "QVFunBazowe.h"

#include "Exceptions.h"
#include "Object.h"
#include "VarRec.h"
#include "Variant.h"

#include <algorithm>
#include <cmath>
#include <cxxabi.h>
#include <functional>

namespace {

// Control characters and the zero character count as blanks here; the no-break space does not.
bool CzyOdstep(QChar c) { return c.unicode() <= 32; }

// Clearing the bit 0x20 turns 'a' (0x61) into 'A' (0x41); characters outside a to z come back
// unchanged.
char16_t ZlozAZ(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c ^ 0x20) : c; }

// Above 127 the Unicode upper case is used, so 'ą' and 'Ą' become equal here but stay different in
// ZlozAZ.
char16_t ZlozPolskie(char16_t c) { return c > 127 ? static_cast<char16_t>(QChar::toUpper(c)) : ZlozAZ(c); }

// Whether the fragment stands at the 0-based index: at most its length,
// stopping at a zero character; past its end the text reads as zeros.
bool FragmentOd(const QString& tekst, qsizetype od, const QString& fragment, bool bezWielkosci, bool polskie)
{
    for (qsizetype k = 0; k < fragment.size(); ++k) {
        char16_t a = od + k < tekst.size() ? tekst[od + k].unicode() : 0;
        char16_t b = fragment[k].unicode();
        if (bezWielkosci) {
            a = polskie ? ZlozPolskie(a) : ZlozAZ(a);
            b = polskie ? ZlozPolskie(b) : ZlozAZ(b);
        }
        if (a != b) return false;
        // Both characters are zero at this point. A text that is merely too short fails one line
        // earlier: "AB" against "ABC" compares 0 with 'C'.
        if (a == 0) return true;
    }
    return true;
}

QString Przytnij(const QString& s, bool przytnij) { return przytnij ? Trim(s) : s; }

}  // namespace

// ---------------------------------------------------------------- comparison and tests

int32_t PorownajZnakiBezWielkosci(const QString& p_A, const QString& p_B, int32_t p_Ile)
{
    // A missing character reads as zero, so the shorter text sorts first: "ab" and "ABC" with
    // p_Ile 3 give 0 - 67 = -67, and with p_Ile 2 they give 0. A p_Ile of zero or less finds them
    // equal.
    for (int32_t i = 0; i < p_Ile; ++i) {
        const char16_t a = ZlozPolskie(i < p_A.size() ? p_A[i].unicode() : 0);
        const char16_t b = ZlozPolskie(i < p_B.size() ? p_B[i].unicode() : 0);
        if (a != b) return static_cast<int32_t>(a) - static_cast<int32_t>(b);
        if (a == 0) return 0;
    }
    return 0;
}

bool CzyPustyZakresTekstu(const QString& p_Tekst, int32_t p_Od, int32_t p_Do)
{
    // The range is clipped to the text, and a range left empty counts as blank. For "ab  " with 3
    // to 10 only positions 3 and 4 are looked at, giving true.
    const qsizetype od = p_Od < 2 ? 1 : p_Od;
    const qsizetype doK = std::min<qsizetype>(p_Do, p_Tekst.size());
    for (qsizetype i = od; i <= doK; ++i)
        if (!CzyOdstep(p_Tekst[i - 1])) return false;
    return true;
}

bool ZaczynaSieOd(const QString& p_Tekst, const QString& p_Poczatek, bool p_BezWielkosci, bool p_PolskieLitery,
                  bool p_PomijajOdstepy)
{
    // Only the blanks of the text are skipped; those at the front of p_Poczatek still have to
    // match. An empty p_Poczatek matches everywhere.
    qsizetype od = 0;
    if (p_PomijajOdstepy)
        while (od < p_Tekst.size() && CzyOdstep(p_Tekst[od])) ++od;
    return FragmentOd(p_Tekst, od, p_Poczatek, p_BezWielkosci, p_PolskieLitery);
}

bool ZgodnyNaPozycji(const QString& p_Tekst, int32_t p_Pozycja, const QString& p_Fragment, bool p_PolskieLitery,
                     bool p_BezWielkosci)
{
    // A position outside the text is refused even for an empty fragment, which FragmentOd alone
    // would accept.
    if (p_Pozycja < 1 || p_Pozycja > p_Tekst.size()) return false;
    return FragmentOd(p_Tekst, p_Pozycja - 1, p_Fragment, p_BezWielkosci, p_PolskieLitery);
}

bool KonczySieNa(const QString& p_Tekst, const QString& p_Koniec, bool p_BezWielkosci, bool p_PolskieLitery,
                 bool p_PomijajOdstepy)
{
    qsizetype dl = p_Tekst.size();
    if (p_PomijajOdstepy)
        while (dl > 0 && CzyOdstep(p_Tekst[dl - 1])) --dl;
    // Keeps the start index passed below from going negative, as FragmentOd guards only the far
    // end of the text.
    if (dl < p_Koniec.size()) return false;
    return FragmentOd(p_Tekst.left(dl), dl - p_Koniec.size(), p_Koniec, p_BezWielkosci, p_PolskieLitery);
}

// ---------------------------------------------------------------- shaping text

QString NormalizujOdstepy(const QString& p_Tekst, bool p_ZostawOdstepyWewnatrz)
{
    // Unlike CzyOdstep, this leaves out the zero character, which is thus copied like a letter.
    const auto odstep = [](QChar c) { return c.unicode() >= 1 && c.unicode() <= 32; };
    const auto koniecLinii = [](QChar c) { return c == u'\r' || c == u'\n'; };
    QString wynik;
    wynik.reserve(p_Tekst.size());
    bool bylaLinia = false;
    if (!p_ZostawOdstepyWewnatrz) {
        bool spacja = false;
        for (QChar c : p_Tekst) {
            if (odstep(c)) {
                bylaLinia = bylaLinia || koniecLinii(c);
                // The run is only noted; its space is written when another character follows.
                // Blanks at both ends vanish that way: "  a  b " gives "a b".
                spacja = !wynik.isEmpty();
            } else {
                if (spacja) wynik += u' ';
                spacja = false;
                wynik += c;
            }
        }
    } else {
        QString czekajace;  // blanks after a word, kept if a word follows
        bool poczatekLinii = true;
        for (qsizetype i = 0; i < p_Tekst.size(); ++i) {
            const QChar c = p_Tekst[i];
            if (koniecLinii(c)) {
                // one run of CR and LF, with the blanks before it, is one blank
                while (i + 1 < p_Tekst.size() && koniecLinii(p_Tekst[i + 1])) ++i;
                bylaLinia = true;
                // Assigned, not appended, so the blanks collected before the break are dropped,
                // and those after it are skipped by the line-start flag. "a  b", a blank, CR LF,
                // two blanks and "c" give "a  b c".
                czekajace = wynik.isEmpty() ? QString() : QStringLiteral(" ");
                poczatekLinii = true;
            } else if (odstep(c)) {
                if (!poczatekLinii) czekajace += c;
            } else {
                wynik += czekajace;
                czekajace.clear();
                wynik += c;
                poczatekLinii = false;
            }
        }
    }
    // Length alone can't show that a break was replaced: a single LF between two words becomes one
    // space and the length stays the same.
    if (wynik.size() == p_Tekst.size() && !bylaLinia) return p_Tekst;
    return wynik;
}

QString PolaczListe(const QStringList& p_Lista, const QString& p_Separator, bool p_Przytnij,
                    const QString& p_OstatniSeparator, bool p_PomijajPuste)
{
    QStringList elementy;
    for (const QString& element : p_Lista) {
        // Trimming comes before the test for emptiness, so an element of blanks alone is left out
        // too when both options are set.
        QString s = p_Przytnij ? PrzytnijTekst(element) : element;
        if (!p_PomijajPuste || !s.isEmpty()) elementy << s;
    }
    // The last separator needs at least two elements. With ", " and " i " the list a, b, c gives
    // "a, b i c".
    if (p_OstatniSeparator.isEmpty() || elementy.size() < 2) return elementy.join(p_Separator);
    const QString ostatni = elementy.takeLast();
    return elementy.join(p_Separator) + p_OstatniSeparator + ostatni;
}

QString PolaczListe(const TStringList& p_Lista, const QString& p_Separator, bool p_Przytnij,
                    const QString& p_OstatniSeparator, bool p_PomijajPuste)
{
    QStringList elementy;
    for (const QString& element : p_Lista) elementy << element;
    return PolaczListe(elementy, p_Separator, p_Przytnij, p_OstatniSeparator, p_PomijajPuste);
}

QString UsunZnakiSterujace(const QString& p_Tekst)
{
    QString wynik;
    wynik.reserve(p_Tekst.size());
    // Code 127 and the controls above it stay, since only codes below 32 are tested.
    for (QChar c : p_Tekst)
        if (c.unicode() >= 32 || c == u'\t' || c == u'\n' || c == u'\r') wynik += c;
    return wynik;
}

// Sets the 1-based bounds of the trimmed text and returns whether they differ from the whole text.
// For "  abc  " with p_Ile 2 the first is 3 and the last falls from 7 to 4, which is "ab". A text
// of three blanks gives 4 and 3, a length of 0; an empty one gives 1 and 0 and returns false.
bool UstalGraniceBezOdstepow(const QString& p_Tekst, int32_t p_Ile, int32_t& p_Pierwszy, int32_t& p_Ostatni)
{
    const int32_t dl = static_cast<int32_t>(p_Tekst.size());
    p_Pierwszy = 1;
    p_Ostatni = dl;
    if (dl == 0) return false;
    while (p_Pierwszy <= dl && CzyOdstep(p_Tekst[p_Pierwszy - 1])) ++p_Pierwszy;
    // The limit counts from the first character that is not a blank, and the sum is made in 64
    // bits so that a huge p_Ile can't overflow. Trailing blanks are cut only afterwards: "ab cd"
    // limited to 3 ends as "ab".
    if (p_Ile > 0 && static_cast<int64_t>(p_Pierwszy) + p_Ile - 1 < p_Ostatni) p_Ostatni = p_Pierwszy + p_Ile - 1;
    while (p_Ostatni > p_Pierwszy && CzyOdstep(p_Tekst[p_Ostatni - 1])) --p_Ostatni;
    return p_Pierwszy != 1 || p_Ostatni != dl;
}

int32_t DlugoscPrzycietegoTekstu(const QString& p_Tekst, int32_t p_Ile)
{
    int32_t pierwszy, ostatni;
    // False means there is nothing to cut, so the full length is the answer.
    if (!UstalGraniceBezOdstepow(p_Tekst, p_Ile, pierwszy, ostatni)) return static_cast<int32_t>(p_Tekst.size());
    return ostatni - pierwszy + 1;
}

QString PrzytnijTekst(const QString& p_Tekst, int32_t p_Ile)
{
    int32_t pierwszy, ostatni;
    if (!UstalGraniceBezOdstepow(p_Tekst, p_Ile, pierwszy, ostatni)) return p_Tekst;
    return p_Tekst.mid(pierwszy - 1, ostatni - pierwszy + 1);
}

// ---------------------------------------------------------------- separators

int32_t ZnajdzZnakPozaCudzyslowem(QChar p_Znak, const QString& p_Tekst, bool p_Wstecz, int32_t p_Start,
                                  const QString& p_Cudzyslowy)
{
    const int32_t dl = static_cast<int32_t>(p_Tekst.size());
    if (dl == 0) return 0;
    if (p_Cudzyslowy.isEmpty()) {
        if (p_Wstecz) {
            const int32_t start = p_Start < 1 || p_Start > dl ? dl : p_Start;
            // Qt's -1 for a missing character turns into 0 and an index into a position by the
            // same addition.
            return static_cast<int32_t>(p_Tekst.lastIndexOf(p_Znak, start - 1)) + 1;
        }
        const int32_t start = p_Start < 1 ? 1 : p_Start;
        return start > dl ? 0 : static_cast<int32_t>(p_Tekst.indexOf(p_Znak, start - 1)) + 1;
    }
    int32_t i = p_Start >= 1 && p_Start <= dl ? p_Start : (p_Wstecz ? dl : 1);
    const int32_t krok = p_Wstecz ? -1 : 1;
    // The start is taken to lie outside quotes. A stretch ends only at the character that opened
    // it, so other quote marks inside are plain text, and an unclosed quote hides the rest. In
    // "a;b";c with the double quotes present, the search for a semicolon passes position 3 and
    // returns 6.
    QChar otwarty;  // the quote character of the stretch we are in
    for (; i >= 1 && i <= dl; i += krok) {
        const QChar c = p_Tekst[i - 1];
        if (!otwarty.isNull()) {
            if (c == otwarty) otwarty = QChar();
        } else if (p_Cudzyslowy.contains(c)) {
            otwarty = c;
        } else if (c == p_Znak) {
            return i;
        }
    }
    return 0;
}

QString TekstPrzedZnakiem(const QString& p_Tekst, QChar p_Znak, bool p_Przytnij, bool p_Wstecz)
{
    const int32_t p = ZnajdzZnakPozaCudzyslowem(p_Znak, p_Tekst, p_Wstecz);
    // Without the separator the result is empty, whereas TekstZaZnakiem then returns the whole
    // text.
    return p == 0 ? QString() : Przytnij(p_Tekst.left(p - 1), p_Przytnij);
}

QString TekstZaZnakiem(const QString& p_Tekst, QChar p_Znak, bool p_Przytnij, bool p_Wstecz)
{
    const int32_t p = ZnajdzZnakPozaCudzyslowem(p_Znak, p_Tekst, p_Wstecz);
    // The 1-based position of the separator is also the 0-based index of the character after it:
    // in "ab;cd" it is 3, and mid(3) is "cd".
    return Przytnij(p == 0 ? p_Tekst : p_Tekst.mid(p), p_Przytnij);
}

QByteArray TekstAnsiZaZnakiem(const QByteArray& p_Tekst, char p_Znak, bool p_Przytnij, bool p_Wstecz)
{
    // Quotes have no meaning in this byte variant; the plain first or last occurrence counts.
    const qsizetype p = p_Wstecz ? p_Tekst.lastIndexOf(p_Znak) : p_Tekst.indexOf(p_Znak);
    QByteArray wynik = p < 0 ? p_Tekst : p_Tekst.mid(p + 1);
    if (p_Przytnij) {
        // Bytes are compared as unsigned below, since a signed char would make those above 127
        // negative and cut them as blanks.
        qsizetype a = 0, b = wynik.size();
        while (a < b && static_cast<uint8_t>(wynik[a]) <= 32) ++a;
        while (b > a && static_cast<uint8_t>(wynik[b - 1]) <= 32) --b;
        wynik = wynik.mid(a, b - a);
    }
    return wynik;
}

void PodzielWgZnaku(const QString& p_Tekst, QChar p_Znak, QString& p_Przed, bool p_Wstecz, bool p_Przytnij,
                    QString& p_Za)
{
    const int32_t p = ZnajdzZnakPozaCudzyslowem(p_Znak, p_Tekst, p_Wstecz);
    // p_Tekst is read again after this assignment, so p_Przed must not be the same variable as
    // p_Tekst. Without the separator the whole text goes here and p_Za becomes empty.
    p_Przed = Przytnij(p == 0 ? p_Tekst : p_Tekst.left(p - 1), p_Przytnij);
    p_Za = p == 0 ? QString() : Przytnij(p_Tekst.mid(p), p_Przytnij);
}

// ---------------------------------------------------------------- numbers

int32_t LiczbaCyfr(int32_t p_Liczba) { return LiczbaCyfrInt64(p_Liczba); }

int32_t LiczbaCyfrInt64(int64_t p_Liczba)
{
    // Subtracting in unsigned arithmetic gives the magnitude of the lowest int64_t too, whose
    // negation doesn't fit the signed type. The minus sign counts in the result: -120 gives 4, and
    // 0 gives 1.
    uint64_t m = p_Liczba < 0 ? 0 - static_cast<uint64_t>(p_Liczba) : static_cast<uint64_t>(p_Liczba);
    int32_t n = 1;
    while (m >= 10) {
        m /= 10;
        ++n;
    }
    return n + (p_Liczba < 0 ? 1 : 0);
}

QString NormalizujTekstLiczby(const QString& p_Tekst, const TFormatSettings& p_FS)
{
    // The no-break space that the Polish settings group digits with counts as a blank.
    const auto spacja = [](QChar c) { return c == u' ' || c.unicode() == 0x00A0; };
    bool linie = false, spacje = false;
    QChar dziesietny, grupujacy;
    qsizetype pozycjaDziesietnego = -1;
    // Read from the right, so the first mark met is the decimal one and a different mark further
    // left is the grouping one. With '.' as the decimal separator "1.234,56" becomes "1234.56".
    for (qsizetype i = p_Tekst.size() - 1; i >= 0; --i) {
        const QChar c = p_Tekst[i];
        if (c == u'\r' || c == u'\n') {
            linie = true;
        } else if (spacja(c)) {
            spacje = true;
        } else if (c == u'.' || c == u',') {
            if (dziesietny.isNull()) {
                dziesietny = c;
                pozycjaDziesietnego = i;
            } else if (grupujacy.isNull()) {
                grupujacy = c;
            } else if (c != grupujacy) {
                // The decimal mark turned up again to the left of a grouping mark, as in
                // "1,234.5,6"; such a text is returned untouched.
                return p_Tekst;
            }
        }
    }
    // One mark repeated (1.234.567) could be either.
    if (!dziesietny.isNull() && grupujacy == dziesietny) return p_Tekst;
    // A mark that stands alone is taken as decimal even before three digits: "1,234" becomes
    // "1.234" where the separator is '.'.
    const bool zamien = !dziesietny.isNull() && dziesietny != p_FS.DecimalSeparator;
    if (!spacje && !linie && grupujacy.isNull() && !zamien) return p_Tekst;

    qsizetype a = 0, b = p_Tekst.size();
    // Only breaks at the ends are cut; one between digits stays in the result.
    if (linie) {
        while (a < b && (p_Tekst[a] == u'\r' || p_Tekst[a] == u'\n')) ++a;
        while (b > a && (p_Tekst[b - 1] == u'\r' || p_Tekst[b - 1] == u'\n')) --b;
    }
    QString wynik;
    wynik.reserve(b - a);
    for (qsizetype i = a; i < b; ++i) {
        const QChar c = p_Tekst[i];
        if (spacja(c) || (!grupujacy.isNull() && c == grupujacy)) continue;
        // The index still refers to p_Tekst, so the decimal mark is recognised whatever was cut or
        // skipped before it.
        wynik += i == pozycjaDziesietnego ? p_FS.DecimalSeparator : c;
    }
    return wynik;
}

bool SprobujTekstNaLiczbe(const QString& p_Tekst, long double& p_Wartosc, const TFormatSettings& p_FS)
{
    return TryStrToFloat(NormalizujTekstLiczby(p_Tekst, p_FS), p_Wartosc, p_FS);
}

QString LiczbaNaTekstPelny(long double p_Wartosc, const TFormatSettings& p_FS)
{
    return FloatToStrF(p_Wartosc, ffGeneral, 18, 0, p_FS);
}

QString FormatujRozmiar(int64_t p_Bajty, bool p_Krotko)
{
    const QString dokladnie = Trim(FormatFloat(QStringLiteral("### ### ### ##0"), p_Bajty));
    // Small and negative sizes have no unit form, so p_Krotko makes no difference to them. From
    // here on units are powers of 1024: 1536 gives 1.5 and kB.
    if (p_Bajty < 1024) return dokladnie;
    long double ile;
    const char* jednostka;
    if (p_Bajty < 1048576) {
        ile = p_Bajty / 1024.0L;
        jednostka = " kB";
    } else if (p_Bajty < 1073741824) {
        ile = p_Bajty / 1048576.0L;
        jednostka = " MB";
    } else {
        ile = p_Bajty / 1073741824.0L;
        jednostka = " GB";
    }
    const QString krotko = FormatFloat(QStringLiteral("0.#"), ile) + QLatin1String(jednostka);
    return p_Krotko ? krotko : dokladnie + QStringLiteral(" (") + krotko + u')';
}

namespace {
// The rounding of all three variants in the precision of F.
template <class F>
F Zaokraglij(uint8_t miejsca, F wartosc)
{
    // Scales the magnitude by a power of ten, rounds it to a whole number and scales it back. The
    // double 1.005 lies just below its written value; with 2 places (1.005 + 0.00000001) * 100 is
    // about 100.500001, the fraction reaches a half, and 101 / 100 gives 1.01.
    F p = 1;
    for (int k = 0; k < miejsca; ++k) p *= 10;
    const F m = std::fabs(wartosc);
    // The small addend lifts values that a binary fraction keeps just below a half.
    F a = miejsca <= 2 ? (m + static_cast<F>(0.00000001L)) * p : m * p + static_cast<F>(0.00000001L);
    // Written as a negation so that NaN is refused as well; past this limit the cast to int64_t
    // below would be undefined.
    if (!(a < static_cast<F>(9223372036854775807.0L)))
        throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
    if (a - std::trunc(a) >= static_cast<F>(0.5)) a += 1;
    const F r = static_cast<F>(static_cast<int64_t>(a)) / p;
    // The sign returns only now, so halves move away from zero: -2.5 with 0 places gives -3.
    return wartosc < 0 ? -r : r;
}
}  // namespace

double ZaokraglijLiczbe(uint8_t p_Miejsca, double p_Wartosc) { return Zaokraglij<double>(p_Miejsca, p_Wartosc); }

long double ZaokraglijExtended(uint8_t p_Miejsca, long double p_Wartosc)
{
    return Zaokraglij<long double>(p_Miejsca, p_Wartosc);
}

Currency ZaokraglijCurrency(uint8_t p_Miejsca, Currency p_Wartosc)
{
    const long double r = ZaokraglijExtended(p_Miejsca, static_cast<long double>(p_Wartosc.Raw) / Currency::Scale);
    // The product can miss a whole number by a binary fraction; rounding to the nearest keeps the
    // cast from cutting off a unit.
    const long double surowa = std::nearbyint(r * Currency::Scale);
    if (!(surowa >= -9223372036854775808.0L && surowa < 9223372036854775808.0L))
        throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
    return Currency::FromRaw(static_cast<int64_t>(surowa));
}

// ---------------------------------------------------------------- memory-size estimates

int64_t RozmiarBlokuPamieci(int64_t p_Rozmiar) { return std::max<int64_t>((p_Rozmiar + 3) / 4 * 4 + 4, 16); }

int64_t RozmiarBlokuTablicy(int64_t p_RozmiarElementu, int64_t p_Ile)
{
    // An empty array takes no block at all. Three elements of 4 bytes need 12 + 8 = 20, and the
    // block estimate makes that 24.
    return p_Ile == 0 ? 0 : RozmiarBlokuPamieci(p_RozmiarElementu * p_Ile + 8);
}

int64_t RozmiarPamieciTekstu(const QString& p_Tekst)
{
    // Length is in UTF-16 units of two bytes: "abc" gives 6 + 14 = 20 and a block of 24.
    return p_Tekst.isEmpty() ? 0 : RozmiarBlokuPamieci(2 * p_Tekst.size() + 14);
}

int64_t RozmiarPamieciWideString(const QString& p_Tekst)
{
    return p_Tekst.isEmpty() ? 0 : RozmiarBlokuPamieci(2 * p_Tekst.size() + 6);
}

int64_t RozmiarPamieciAnsiString(const QByteArray& p_Tekst)
{
    return p_Tekst.isEmpty() ? 0 : RozmiarBlokuPamieci(p_Tekst.size() + 13);
}

// Counts up to the first zero, so the text has to end with one; the two bytes added are that
// terminator. No block overhead is included.
int64_t RozmiarPamieciPWideChar(const char16_t* p_Tekst)
{
    if (!p_Tekst) return 0;
    int64_t n = 0;
    while (p_Tekst[n]) ++n;
    return 2 * n + 2;
}

namespace {
int64_t RozmiarListy(const TStringList* lista, int64_t (*tekst)(const QString&))
{
    if (!lista) return 0;
    // Capacity is used rather than Count, since reserved slots take memory as well. The texts are
    // added one by one with the measure the caller chose.
    int64_t r = RozmiarPamieciObiektu(lista) + RozmiarBlokuTablicy(8, lista->GetCapacity());
    for (int i = 0; i < lista->Count(); ++i) r += tekst((*lista)[i]);
    return r;
}
}  // namespace

int64_t RozmiarPamieciStringList(const TStringList* p_Lista) { return RozmiarListy(p_Lista, RozmiarPamieciTekstu); }

int64_t RozmiarPamieciWideStringList(const TStringList* p_Lista)
{
    return RozmiarListy(p_Lista, RozmiarPamieciWideString);
}

int64_t RozmiarPamieciWariantu(const Variant& p_Wartosc)
{
    // Counts only what the value holds outside the variant itself; kinds not named here, arrays
    // among them, give 0.
    switch (p_Wartosc.VarType()) {
    case varUString: return RozmiarPamieciTekstu(p_Wartosc.AsString());
    case varString: return RozmiarPamieciAnsiString(p_Wartosc.AsAnsiString());
    case varOleStr: return RozmiarPamieciWideString(p_Wartosc.AsString());
    default: return 0;
    }
}

int64_t RozmiarPamieciVarRec(const TVarRec& p_Wartosc)
{
    switch (p_Wartosc.Kind()) {
    case vtExtended: return RozmiarBlokuPamieci(10);
    case vtString: return 256;
    case vtPChar: return p_Wartosc.Bytes().size() + 1;
    case vtPWideChar: return 2 * p_Wartosc.Utf16().size() + 2;
    case vtAnsiString: return RozmiarPamieciAnsiString(p_Wartosc.Bytes());
    case vtWideString: return RozmiarPamieciWideString(p_Wartosc.Utf16());
    case vtUnicodeString: return RozmiarPamieciTekstu(p_Wartosc.Utf16());
    case vtCurrency:
    case vtInt64: return RozmiarBlokuPamieci(8);
    // The block of the variant and the text it holds are both counted.
    case vtVariant: return RozmiarBlokuPamieci(16) + RozmiarPamieciWariantu(p_Wartosc.AsVariant());
    default: return 0;
    }
}

// ---------------------------------------------------------------- class tests

namespace {
// The direct bases of a class record (none for a root or a non-class type).
std::vector<const std::type_info*> Bazy(const std::type_info& klasa)
{
    // The C++ ABI of GCC and Clang keeps a single plain base in one kind of record and several or
    // virtual bases in another. A root class has neither, so its list stays empty.
    if (const auto* si = dynamic_cast<const abi::__si_class_type_info*>(&klasa)) return {si->__base_type};
    std::vector<const std::type_info*> bazy;
    if (const auto* vmi = dynamic_cast<const abi::__vmi_class_type_info*>(&klasa))
        for (unsigned k = 0; k < vmi->__base_count; ++k) bazy.push_back(vmi->__base_info[k].__base_type);
    return bazy;
}

// Goes depth-first through all bases and tests the class itself first, so a class counts as
// inheriting from itself.
bool Szukaj(const std::type_info& klasa, const std::function<bool(const std::type_info&)>& pasuje, int glebokosc = 0)
{
    if (pasuje(klasa)) return true;
    // Bounds the recursion: a class 100 levels up is still tested, but its bases are not.
    if (glebokosc >= 100) return false;
    for (const std::type_info* b : Bazy(klasa))
        if (Szukaj(*b, pasuje, glebokosc + 1)) return true;
    return false;
}

QString NazwaKlasy(const std::type_info& klasa) { return qv::Demangle(klasa.name()); }
}  // namespace

bool CzyPoprawnaKlasa(const std::type_info* p_Klasa)
{
    // The cast succeeds only for records of class types, so the record of int, for example, is
    // refused.
    if (!p_Klasa || !dynamic_cast<const abi::__class_type_info*>(p_Klasa)) return false;
    const std::type_info* k = p_Klasa;
    for (int krok = 0; krok < 100; ++krok) {
        const std::vector<const std::type_info*> bazy = Bazy(*k);
        if (bazy.empty()) return true;
        // Only the first base is followed; the class passes when that chain reaches a root within
        // 100 steps.
        k = bazy.front();
    }
    return false;
}

// typeid on the dereferenced pointer reads the object's own run-time type, so the pointer has to
// be null or point to a live object.
bool CzyPoprawnyObiekt(const TObject* p_Obiekt) { return p_Obiekt && CzyPoprawnaKlasa(&typeid(*p_Obiekt)); }

bool KlasaDziedziczyZ(const std::type_info& p_Klasa, const std::type_info& p_Przodek)
{
    return Szukaj(p_Klasa, [&](const std::type_info& k) { return k == p_Przodek; });
}

bool KlasaDziedziczyZNazwy(const std::type_info& p_Klasa, const QString& p_Nazwa)
{
    // Names are compared without letter case at every level; a name that no ancestor bears gives
    // false, not an error.
    return Szukaj(p_Klasa,
                  [&](const std::type_info& k) { return NazwaKlasy(k).compare(p_Nazwa, Qt::CaseInsensitive) == 0; });
}
