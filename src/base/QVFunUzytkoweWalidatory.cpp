/*
 * Checks whether texts are well-formed tax, bank, customs, transport and container numbers,
 * coordinates, addresses, names or decimal numbers. Fixed layouts go through CzyPasujeDoMaski,
 * ranges of characters through the class tests, and the remaining shapes through regular
 * expressions held in one table that is built on first use. Where a check digit exists, the layout
 * is tested first, because the checksum helpers index the text and take digit values without
 * checking. True mostly means accepted, but SprawdzEORI returns true for a text it refuses.
 */
#include "QVFunUzytkoweWalidatory.h"

#include "QVFunUTF8.h"
#include "QVFunUzytkowe.h"
#include "QVFunUzytkoweTekst.h"
#include "SysUtils.h"

// Must be defined before the include: it selects the 16-bit PCRE2 functions, which fit the UTF-16
// units of QString.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <array>
#include <initializer_list>

namespace {

// ---------------------------------------------------------------- patterns

// A compiled PCRE pattern, built once and then only read (any thread may
// match with it).
class TWyrazenie {
public:
    // The length is passed along, so the pattern needs no terminating zero. When compilation fails
    // pcre2_compile returns null, and Pasuje then answers false for every text. PCRE2_UTF makes a
    // surrogate pair count as one character.
    TWyrazenie(QStringView wzor, uint32_t opcje)
    {
        int blad;
        PCRE2_SIZE miejsce;
        FKod = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(wzor.utf16()), static_cast<PCRE2_SIZE>(wzor.size()),
                             opcje | PCRE2_UTF, &blad, &miejsce, nullptr);
    }
    ~TWyrazenie() { pcre2_code_free(FKod); }
    // The object owns the compiled code, and a copy would free it a second time.
    TWyrazenie(const TWyrazenie&) = delete;
    TWyrazenie& operator=(const TWyrazenie&) = delete;

    bool Pasuje(const QString& tekst, uint32_t opcje = 0) const
    {
        if (!FKod) return false;
        // The match data is what a match writes to, so each call makes its own; that lets threads
        // share the compiled code.
        pcre2_match_data* dane = pcre2_match_data_create_from_pattern(FKod, nullptr);
        if (!dane) return false;
        const int wynik = pcre2_match(FKod, reinterpret_cast<PCRE2_SPTR>(tekst.utf16()),
                                      static_cast<PCRE2_SIZE>(tekst.size()), 0, opcje, dane, nullptr);
        pcre2_match_data_free(dane);
        // Negative results cover both "no match" and errors such as malformed UTF-16, so an error
        // counts as no match.
        return wynik >= 0;
    }

private:
    pcre2_code* FKod = nullptr;
};

// The match must begin at the first character and end at the very last, so even a closing line
// break, which "$" alone would let pass, is refused.
constexpr uint32_t CalyTekst = PCRE2_ANCHORED | PCRE2_ENDANCHORED;

// ---------------------------------------------------------------- helpers

int Wartosc(QChar c) { return c.unicode() - u'0'; }

// Weighted sum of the values of the characters from the first on.
int SumaWag(const QString& tekst, std::initializer_list<int> wagi)
{
    // The text must have at least as many characters as there are weights, all of them digits;
    // characters beyond the weights are ignored.
    int suma = 0, i = 0;
    for (int w : wagi) suma += Wartosc(tekst[i++]) * w;
    return suma;
}

// ISO 6346 values: digits their own, letters from 10 skipping multiples of 11.
int WartoscISO6346(QChar c)
{
    if (CzyCyfra(c)) return Wartosc(c);
    const char16_t u = c.toUpper().unicode();
    // -1 marks a character without a value; callers have to test for it before summing.
    if (u < u'A' || u > u'Z') return -1;
    // A is 10 and B is 12, as 11 is skipped; likewise K is 21 and L 23, U is 32 and V 34.
    static constexpr std::array<uint8_t, 26> litery = {10, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 23, 24,
                                                       25, 26, 27, 28, 29, 30, 31, 32, 34, 35, 36, 37, 38};
    return litery[u - u'A'];
}

// The position is 1-based and not checked, so the caller must know the text is long enough.
bool Znak(const QString& t, int poz, QStringView dozwolone) { return dozwolone.contains(t[poz - 1]); }

}  // namespace

// ---------------------------------------------------------------- checksums

bool SprawdzCyfreKontrolnaNIP(const QString& p_Tekst)
{
    if (p_Tekst.size() != 10 || !CzyCyfry(p_Tekst)) return false;
    const int r = SumaWag(p_Tekst, {6, 5, 7, 2, 3, 4, 5, 6, 7}) % 11;
    // A remainder of 10 has no digit and makes the number invalid. Nine ones sum to 45, and 45 %
    // 11 = 1, so the tenth digit must be 1.
    return r != 10 && r == Wartosc(p_Tekst[9]);
}

bool CzyPoprawnyNIP(const QString& p_Tekst)
{
    // The layout is judged on the text as given, since ZostawCyfry below would hide misplaced
    // dashes and stray characters.
    if (!CzyPasujeDoMaski(p_Tekst, u"0000000000"_qs) && !CzyPasujeDoMaski(p_Tekst, u"000-000-00-00"_qs) &&
        !CzyPasujeDoMaski(p_Tekst, u"000-00-00-000"_qs))
        return false;
    return SprawdzCyfreKontrolnaNIP(ZostawCyfry(p_Tekst));
}

bool CzyPoprawnyREGON(const QString& p_Tekst)
{
    // digits only: a letter has no place in the number, whatever its checksum
    if ((p_Tekst.size() != 9 && p_Tekst.size() != 14) || !CzyCyfry(p_Tekst)) return false;
    // Unlike in the NIP, a remainder of 10 counts as 0: the digits 00000003 sum to 21, 21 % 11 =
    // 10, so the ninth digit must be 0.
    if ((SumaWag(p_Tekst, {8, 9, 2, 3, 4, 5, 6, 7}) % 11) % 10 != Wartosc(p_Tekst[8])) return false;
    // The first nine digits are already verified here. A long number ending in five zeros is
    // accepted without the second checksum.
    if (p_Tekst.size() == 9 || p_Tekst.endsWith(u"00000"_qs)) return true;
    return (SumaWag(p_Tekst, {2, 4, 8, 5, 0, 9, 7, 3, 6, 1, 2, 4, 8}) % 11) % 10 == Wartosc(p_Tekst[13]);
}

bool CzyPoprawnyPESEL(const QString& p_Tekst)
{
    if (p_Tekst.size() != 11 || !CzyCyfry(p_Tekst)) return false;
    // The outer % 10 turns 10 into 0: a sum of 57 asks for 3, a sum of 60 for 0. The birth date
    // within the digits is not examined.
    return (10 - SumaWag(p_Tekst, {1, 3, 7, 9, 1, 3, 7, 9, 1, 3}) % 10) % 10 == Wartosc(p_Tekst[10]);
}

bool CzyPoprawnyEAN(const QString& p_Tekst)
{
    const qsizetype n = p_Tekst.size();
    if ((n != 8 && n != 13) || !CzyCyfry(p_Tekst)) return false;
    // weight 3 for the digits at an odd distance from the check digit
    int suma = 0;
    // Counting from the check digit lets one loop serve both lengths: the first digit weighs 3 in
    // an 8-digit code (distance 7) and 1 in a 13-digit one (distance 12).
    for (qsizetype i = 0; i < n - 1; ++i) suma += Wartosc(p_Tekst[i]) * ((n - 1 - i) % 2 == 1 ? 3 : 1);
    return (10 - suma % 10) % 10 == Wartosc(p_Tekst[n - 1]);
}

bool SprawdzNumerKonta(const QString& p_Tekst, bool& p_CzyNRB)
{
    // Cleared first so that early returns leave it false. It describes the shape only and may be
    // true while the checksum fails, so the return value has to be read as well.
    p_CzyNRB = false;
    const QString nr = ZostawLiteryICyfry(p_Tekst);
    if (nr.size() <= 2) return false;
    QString ulozony;
    if (!CzyWielkaLitera(nr[0])) {
        p_CzyNRB = nr.size() == 26 && CzyCyfry(nr);
        // Without a country code the number is taken as Polish: its two check digits move to the
        // end, behind 25 and 21, the values of P and L.
        ulozony = nr.mid(2) + u"2521"_qs + nr.left(2);  // P and L
    } else {
        if (!CzyWielkaLitera(nr[1])) return false;
        // only a Polish IBAN is an NRB: other countries' numbers can have 28 digits too
        p_CzyNRB = nr.size() == 28 && nr.startsWith(u"PL"_qs) && CzyCyfry(nr, 3);
        // The same rearrangement for an IBAN: the account part first, then the country letters as
        // two numbers of two digits, then the check digits.
        ulozony = nr.mid(4) + QString::number(nr[0].unicode() - u'A' + 10) +
                  QString::number(nr[1].unicode() - u'A' + 10) + nr.mid(2, 2);
    }
    // The limit applies to the rearranged text, which is 4 characters longer than a number without
    // a country code and 2 longer than an IBAN; so 30 and 32 characters are the most that pass.
    if (ulozony.size() >= 35) return false;
    // ISO 7064 MOD 97-10; a capital inside the number counts 10 to 35, as the
    // IBAN standard values it
    int reszta = 0;
    // The number is too long for an integer type, so only the remainder is carried on. It stays
    // below 97, and a letter, worth two digits, multiplies it by 100 instead of 10.
    for (QChar c : ulozony) {
        if (CzyWielkaLitera(c))
            reszta = (reszta * 100 + c.unicode() - u'A' + 10) % 97;
        else
            reszta = (reszta * 10 + Wartosc(c)) % 97;
    }
    return reszta == 1;
}

bool CzyPoprawnyNumerKonta(const QString& p_Tekst)
{
    bool nrb;
    // An empty or blank text is accepted, so a required field needs its own check.
    return CzyPustyTekst(p_Tekst) || SprawdzNumerKonta(p_Tekst, nrb);
}

namespace {

bool CyfryDlugosci(const QString& t, std::initializer_list<int> dlugosci)
{
    return std::find(dlugosci.begin(), dlugosci.end(), t.size()) != dlugosci.end() && CzyCyfry(t);
}

bool CzyTINIrlandii(const QString& r)
{
    if (r.size() == 8) {
        // The two forms of 8 characters are judged by layout alone; only the form of 9 has its
        // check letter verified.
        if (CzyCyfry(r, 1, 7) && CzyWielkaLitera(r[7])) return true;
        return CzyCyfra(r[0]) && (CzyWielkaLitera(r[1]) || r[1] == u'*' || r[1] == u'+') && CzyCyfry(r, 3, 7) &&
               CzyWielkaLitera(r[7]);
    }
    if (r.size() != 9 || !CzyCyfry(r, 1, 7)) return false;
    const QChar kontrolna = r[7], ostatnia = r[8];
    if (!(kontrolna >= u'A' && kontrolna <= u'W')) return false;
    if (!((ostatnia >= u'A' && ostatnia <= u'I') || ostatnia == u'W')) return false;
    // W stands for 0 and A to V for 1 to 22, which covers the remainders of 23.
    auto wartosc = [](QChar c) { return CzyCyfra(c) ? Wartosc(c) : (c == u'W' ? 0 : c.unicode() - u'A' + 1); };
    // For 1234567 the weights give 112, and a final A adds 9: 121 % 23 = 6, so the check letter
    // must be F.
    const int suma = SumaWag(r, {8, 7, 6, 5, 4, 3, 2}) + wartosc(ostatnia) * 9;
    return suma % 23 == wartosc(kontrolna);
}

}  // namespace

bool CzyPoprawnyTIN(const QString& p_Tekst)
{
    if (p_Tekst == u"NATURAL PERSON") return true;
    // The first two characters are taken as the country, whatever they are. A Polish number
    // without its prefix is therefore refused: "1111111111" yields the country "11".
    const QString kraj = p_Tekst.left(2), r = p_Tekst.mid(2);
    auto jest = [&](std::initializer_list<const char16_t*> kraje) {
        for (const char16_t* k : kraje)
            if (kraj == QStringView(k)) return true;
        return false;
    };
    if (kraj.isEmpty() || kraj == u"PL") return CzyPoprawnyNIP(r);
    // For this and the other countries that use CyfryDlugosci only the length and the digits
    // count, with no checksum.
    if (jest({u"BE"})) return CyfryDlugosci(r, {9, 10});
    if (jest({u"DK", u"FI", u"LU", u"MT", u"SI", u"HU"})) return CyfryDlugosci(r, {8});
    if (jest({u"EL", u"DE", u"PT", u"EE"})) return CyfryDlugosci(r, {9});
    if (jest({u"IT", u"LV", u"HR"})) return CyfryDlugosci(r, {11});
    if (jest({u"SE"})) return CyfryDlugosci(r, {12});
    if (jest({u"CZ"})) return CyfryDlugosci(r, {8, 9, 10});
    if (jest({u"SK"})) return CyfryDlugosci(r, {9, 10});
    if (jest({u"LT"})) return CyfryDlugosci(r, {9, 12});
    if (jest({u"CY"})) return r.size() == 9 && CzyCyfry(r, 1, 8) && CzyWielkaLitera(r[8]);
    if (jest({u"NL"}))
        return r.size() == 12 && CzyCyfry(r, 1, 9) && r[9] == u'B' && CzyCyfry(r, 11, 12) && r.right(2) != u"00";
    if (jest({u"FR"})) {
        auto znak = [](QChar c) { return CzyCyfra(c) || (CzyWielkaLitera(c) && c != u'I' && c != u'O'); };
        return r.size() == 11 && znak(r[0]) && znak(r[1]) && CzyCyfry(r, 3, 11);
    }
    if (jest({u"ES"})) {
        if (r.size() != 9) return false;
        // Nine characters with a letter at the front, at the end or at both; nine digits alone are
        // refused.
        return (CzyWielkaLitera(r[0]) && CzyCyfry(r, 2, 9)) || (CzyCyfry(r, 1, 8) && CzyWielkaLitera(r[8])) ||
               (CzyWielkaLitera(r[0]) && CzyCyfry(r, 2, 8) && CzyWielkaLitera(r[8]));
    }
    if (jest({u"GB"}))
        return CyfryDlugosci(r, {9, 12}) ||
               (r.size() == 5 && (r.startsWith(u"GD") || r.startsWith(u"HA")) && CzyCyfry(r, 3, 5));
    // For these prefixes the rest of the text isn't looked at.
    if (jest({u"AT", u"RO", u"BG", u"XI"})) return true;
    if (jest({u"IE"})) return CzyTINIrlandii(r);
    return false;
}

// ---------------------------------------------------------------- customs

bool SprawdzEORI(const QString& p_Tekst, bool p_OsobaFizyczna)
{
    // True reports a text that is not acceptable, here and below; this phrase is acceptable only
    // for a natural person.
    if (p_Tekst == u"NATURAL PERSON") return !p_OsobaFizyczna;
    const qsizetype n = p_Tekst.size();
    if (n < 3 || n > 17 || !CzyWielkieLitery(p_Tekst, 1, 2)) return true;
    // The length test above guarantees a third character; without it the range test would give
    // true for an empty rest.
    return !CzyZnakiZeZbioru(p_Tekst, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-"_qs, 3);
}

QChar DajZnakKontrolnyMRN(const QString& p_Tekst, int p_Od, int p_Do)
{
    // A null character signals that no check digit can be computed; it differs from any digit, so
    // comparing with it fails.
    if (p_Od < 1 || p_Do > p_Tekst.size()) return QChar();
    int64_t suma = 0;
    for (int i = p_Od; i <= p_Do; ++i) {
        const int v = WartoscISO6346(p_Tekst[i - 1]);
        if (v < 0) return QChar();
        // Weights are powers of two counted from p_Od, not from the start of the text. For "A1B"
        // the sum is 10*1 + 1*2 + 12*4 = 60, and 60 % 11 = 5.
        suma += int64_t(v) << (i - p_Od);
    }
    // A remainder of 10 becomes 0.
    return QChar(u'0' + static_cast<char16_t>(suma % 11 % 10));
}

bool CzyPoprawnyMRN(const QString& p_Tekst, bool p_Pozwol35, bool p_ZKontrola)
{
    const qsizetype n = p_Tekst.size();
    if (n != 18 && !(n == 35 && p_Pozwol35)) return false;
    if (!CzyCyfry(p_Tekst, 1, 2) || !CzyWielkieLitery(p_Tekst, 3, 4) || !CzyCyfryIWielkieLitery(p_Tekst, 5))
        return false;
    // The form of 35 characters has no check digit to compare, so its layout is enough.
    if (n == 35 || !p_ZKontrola) return true;
    return p_Tekst[17] == DajZnakKontrolnyMRN(p_Tekst, 1, 17);
}

bool CzyMRNLubAwaryjny(const QString& p_Tekst, bool p_Pozwol35)
{
    // The check digit is left out here, so callers who need it must use CzyPoprawnyMRN.
    return CzyPoprawnyMRN(p_Tekst, p_Pozwol35, false) || CzyPasujeDoMaski(p_Tekst, u"A/000000/00/000000"_qs);
}

bool CzyPoprawnyGRN(const QString& p_Tekst)
{
    const QString& t = p_Tekst;
    const qsizetype n = t.size();
    if ((n != 17 && n != 24) || !CzyCyfry(t, 1, 2) || !CzyLitery(t, 3, 4)) return false;
    // In the long form the check digit is character 17, computed over the 16 before it; a letter
    // and six digits follow.
    if (n == 24)
        return CzyCyfry(t, 5, 10) && t[10] == u'T' && CzyCyfryIWielkieLitery(t, 12, 16) && CzyCyfra(t[16]) &&
               t[16] == DajZnakKontrolnyMRN(t, 1, 16) && qv::IsAsciiLetter(t[17]) && CzyCyfry(t, 19, 24);
    if (Znak(t, 9, u"GXYZ")) {
        // Character 9 selects this layout. After X or Z only D may follow, after G or Y also T.
        // The check digit sits at 16, one place earlier than in the other layouts, and 17 may be
        // any digit.
        const QStringView typy = (t[8] == u'X' || t[8] == u'Z') ? u"D" : u"DT";
        return CzyCyfry(t, 5, 8) && typy.contains(t[9]) && CzyCyfry(t, 11, 16) &&
               t[15] == DajZnakKontrolnyMRN(t, 1, 15) && CzyCyfra(t[16]);
    }
    // When characters 5 to 10 are digits, character 11 has no class test of its own, but one
    // without a value makes DajZnakKontrolnyMRN return a null character and the comparison fail.
    return (CzyCyfry(t, 5, 10) || (CzyCyfry(t, 5, 9) && CzyLitery(t, 10, 11))) && CzyCyfry(t, 12, 17) &&
           t[16] == DajZnakKontrolnyMRN(t, 1, 16);
}

bool CzyKodUrzeduCelnego(const QString& p_Tekst) { return CzyPasujeDoMaski(p_Tekst, u"XX000000"_qs); }

bool CzyNumerAkcyzowy(const QString& p_Tekst) { return CzyPasujeDoMaski(p_Tekst, u"XX***********"_qs); }

bool CzyCyfryDlugosci(const QString& p_Tekst, int p_Ile) { return p_Tekst.size() == p_Ile && CzyCyfry(p_Tekst); }

bool CzyKodCN(const QString& p_Tekst, int p_Min, int p_Max)
{
    const qsizetype n = p_Tekst.size();
    // The caller's limits can only narrow the range: lengths outside 2 to 10 and odd ones fail
    // regardless.
    return n >= p_Min && n <= p_Max && n >= 2 && n <= 10 && n % 2 == 0 && CzyCyfry(p_Tekst);
}

bool CzyRokNaKoncuWZakresie(const QString& p_Tekst)
{
    int32_t rok;
    // Text that isn't a number becomes year 0 and so falls outside the range.
    if (!TryStrToInt(p_Tekst.right(4), rok)) rok = 0;
    return rok >= 1970 && rok <= 2037;
}

namespace {

bool CzyNumerDokumentu(const QString& tekst, const QString& rodzaj)
{
    // Both layouts end in four places after the last slash, which are then read as the year.
    return (CzyPasujeDoMaski(tekst, rodzaj + u"/000000/00/000000/0000"_qs) ||
            CzyPasujeDoMaski(tekst, rodzaj + u"/000000/000000/0000"_qs)) &&
           CzyRokNaKoncuWZakresie(tekst);
}

QString Rok(TDateTime data, int cyfry)
{
    int rok, miesiac, dzien;
    DecodeDate(data, rok, miesiac, dzien);
    // Padded to four digits before the cut, so 2016 gives "2016" for 4 and "16" for 2.
    return QString::number(rok).rightJustified(4, u'0').right(cyfry);
}

}  // namespace

bool CzyNumerOGL(const QString& p_Tekst) { return CzyNumerDokumentu(p_Tekst, u"OGL"_qs); }

bool CzyNumerPWD(const QString& p_Tekst) { return CzyNumerDokumentu(p_Tekst, u"PWD"_qs); }

bool CzyNumerWIT(const QString& p_Tekst, TDateTime p_Data)
{
    // Numbers of other countries are checked loosely, and the date plays no part.
    if (!p_Tekst.startsWith(u"PL"))
        return p_Tekst.size() >= 5 && CzyWielkieLitery(p_Tekst, 1, 2) && CzyCyfryIWielkieLitery(p_Tekst, 3);
    // A zero date means that none was given, and the year inside the number is then not compared.
    const bool bezDaty = p_Data == 0;
    // The year follows the prefix directly, at index 5 after "PLWIT" and at index 8 after
    // "PLBTIWIT".
    if (CzyPasujeDoMaski(p_Tekst, u"PLWIT000000000"_qs)) return bezDaty || p_Tekst.mid(5, 4) == Rok(p_Data, 4);
    if (CzyPasujeDoMaski(p_Tekst, u"PLBTIWIT0000000000"_qs)) return bezDaty || p_Tekst.mid(8, 4) == Rok(p_Data, 4);
    return false;
}

bool CzyNumerWIP(const QString& p_Tekst, TDateTime p_Data)
{
    if (!p_Tekst.startsWith(u"PL"))
        return p_Tekst.size() >= 6 && CzyWielkieLitery(p_Tekst, 1, 2) && p_Tekst.mid(2, 3) == u"BOI" &&
               CzyCyfryIWielkieLitery(p_Tekst, 3);
    const bool wzor = CzyPasujeDoMaski(p_Tekst, u"PLBOI440000000000"_qs);
    // Must come before the date comparison, because 0 is also below 42491 and would get the looser
    // rule.
    if (p_Data == 0) return wzor;
    // the present form holds from 1 May 2016
    if (p_Data < 42491) return CzyCyfryIWielkieLitery(p_Tekst);
    // The two digits at index 11 are the year, so a date in 2016 requires "16".
    return wzor && p_Tekst.mid(11, 2) == Rok(p_Data, 2);
}

// ---------------------------------------------------------------- patterns of the validators

namespace {

// The values index the table in Wzor, so a new pattern must be added at the same place in both,
// with LiczbaWzorow kept last as the size.
enum TWzor {
    wSENT,
    wSENTZb,
    wKluczSENT,
    wKluczNadawcy,
    wKluczPrzewoznika,
    wKluczOdbiorcy,
    wUslugaZSL,
    wLokalizator,
    wLokalizatorMobilny,
    wSzerokosc,
    wDlugosc,
    wIPv4,
    LiczbaWzorow
};

// The whole text must match: a valid number inside other text is no valid
// number. Built on first use, then only read.
const TWyrazenie& Wzor(TWzor w)
{
    // C++ initializes a local static once, even when threads arrive together. TWyrazenie can't be
    // copied, so the elements are constructed directly in the returned array.
    static const std::array<TWyrazenie, LiczbaWzorow> wzory = [] {
        // the commas and blanks inside classes are characters of the class
        const QString zsl = u"[A,B,C,E,F,G,H,K,M,N,P,R,S,T,W,X,Y,Z]"_qs;
        // This part always has 11 characters; with the letter put before it the number has 12, the
        // length the locator functions test.
        const QString lokalizator = u"[0-9]{2}-"_qs + zsl + u"{2}[0-9]{2}"_qs + zsl + u"{2}-[0-9]{1}"_qs;
        // Accepts 0 to 255, leading zeros included as long as there are at most three digits:
        // "007" passes, "256" doesn't.
        const QString oktet = u"(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)"_qs;
        // After each point comes either a final "*" or the next octet, so "10.0.*" passes as well
        // as a full address. Each use opens a group, and the three are closed at the end of the
        // address pattern.
        const QString dalej = u"\\.(?:(?=\\*)\\*$|"_qs;
        return std::array<TWyrazenie, LiczbaWzorow>{{
            {u"[S][E][N][T][1234567890]{8}[1234567890]{6}", CalyTekst},
            {u"[S][E][N][T][Z][B][1234567890]{8}[1234567890]{6}", CalyTekst},
            {u"[K][RSD]{1}[-][123456789]{2}[XLANTCYDRUEFZPHMJSKW]{2}", CalyTekst},
            {u"[K][S][-][123456789]{2}[XLANTCYDRUEFZPHMJSKW]{2}", CalyTekst},
            {u"[K][D][-][123456789]{2}[XLANTCYDRUEFZPHMJSKW]{2}", CalyTekst},
            {u"[K][R][-][123456789]{2}[XLANTCYDRUEFZPHMJSKW]{2}", CalyTekst},
            {u"[Z][S][L]-"_qs + zsl + u"{4}-[0-9]{1}"_qs, CalyTekst},
            {u"[Z, A, U, M]"_qs + lokalizator, CalyTekst},
            {u"[A, M, U]"_qs + lokalizator, CalyTekst},
            // the point of 90.00000 and 180.00000 is a point, not any character
            {u"[+-]?([0-8]?[0-9]\\.[0-9]{5,7}|90\\.000000?0?)", CalyTekst},
            {u"[+-]?((0?[0-9]?|1[0-7])[0-9]\\.[0-9]{5,7}|180\\.000000?0?)", CalyTekst},
            {u"^"_qs + oktet + dalej + oktet + dalej + oktet + dalej + oktet + u"$)))"_qs, CalyTekst},
        }};
    }();
    return wzory[w];
}

}  // namespace

bool CzyNumerSENT(const QString& p_Tekst) { return Wzor(wSENT).Pasuje(p_Tekst); }
bool CzyNumerSENTZb(const QString& p_Tekst) { return Wzor(wSENTZb).Pasuje(p_Tekst); }
// Accepts the keys of all three roles, which differ in their second letter: S for Nadawcy, D for
// Przewoznika and R for Odbiorcy.
bool CzyKluczSENT(const QString& p_Tekst) { return Wzor(wKluczSENT).Pasuje(p_Tekst); }
bool CzyKluczSENTNadawcy(const QString& p_Tekst) { return Wzor(wKluczNadawcy).Pasuje(p_Tekst); }
bool CzyKluczSENTPrzewoznika(const QString& p_Tekst) { return Wzor(wKluczPrzewoznika).Pasuje(p_Tekst); }
bool CzyKluczSENTOdbiorcy(const QString& p_Tekst) { return Wzor(wKluczOdbiorcy).Pasuje(p_Tekst); }

bool CzyNumerUslugiZSL(const QString& p_Tekst) { return p_Tekst.size() == 10 && Wzor(wUslugaZSL).Pasuje(p_Tekst); }

bool CzyNumerLokalizatoraSENT(const QString& p_Tekst)
{
    return p_Tekst.size() == 12 && Wzor(wLokalizator).Pasuje(p_Tekst);
}

bool CzyNumerLokalizatoraMobilnegoSENT(const QString& p_Tekst)
{
    return p_Tekst.size() == 12 && Wzor(wLokalizatorMobilny).Pasuje(p_Tekst);
}

// Five to seven decimals after a point are required, so "52.2297" fails and "52.22970" passes; the
// sign is optional.
bool CzySzerokoscGeograficzna(const QString& p_Tekst) { return Wzor(wSzerokosc).Pasuje(p_Tekst); }
bool CzyDlugoscGeograficzna(const QString& p_Tekst) { return Wzor(wDlugosc).Pasuje(p_Tekst); }
bool CzyAdresIPv4(const QString& p_Tekst) { return Wzor(wIPv4).Pasuje(p_Tekst, PCRE2_NOTEMPTY); }

// ---------------------------------------------------------------- other forms

bool CzyPoprawnyNumerKontenera(const QString& p_Tekst)
{
    const QString nr = ZostawLiteryICyfry(p_Tekst);
    // The mask must pass first, because Znak and nr[10] index the text without a length check.
    if (!CzyPasujeDoMaski(nr, u"XXXX0000000"_qs) || !Znak(nr, 4, u"UJZR")) return false;
    return nr[10] == DajZnakKontrolnyMRN(nr, 1, 10);
}

bool CzyPoprawnyAdresEmail(const QString& p_Tekst)
{
    static constexpr QStringView dozwolone = u"!#$%&'*+-/=?^_`{|}~.@";
    for (QChar c : p_Tekst)
        if (!qv::IsAsciiLetter(c) && !CzyCyfra(c) && !dozwolone.contains(c)) return false;
    // Requiring exactly one "@" also refuses an empty text, which passes the loop above.
    return p_Tekst.count(u'@') == 1 && !p_Tekst.endsWith(u'@') && p_Tekst.contains(u'.') && !p_Tekst.contains(u"..") &&
           !p_Tekst.endsWith(u'.');
}

bool CzyPoprawneAdresyEmail(const QString& p_Tekst)
{
    if (p_Tekst.isEmpty()) return false;
    const qsizetype srednik = p_Tekst.indexOf(u';'), przecinek = p_Tekst.indexOf(u',');
    // Only one kind of separator may be used in a list.
    if (srednik >= 0 && przecinek >= 0) return false;
    const QChar separator = srednik >= 0 ? u';' : u',';
    // The parts aren't trimmed, so a blank after a separator makes the list invalid, and so does a
    // separator at the end, which leaves an empty part.
    for (const QString& adres : p_Tekst.split(separator))
        if (!CzyPoprawnyAdresEmail(adres)) return false;
    return true;
}

bool CzyPoprawnaSciezka(const QString& p_Tekst)
{
    static constexpr QStringView zakazane = u"\"*<>?|";
    for (QChar c : p_Tekst)
        if (zakazane.contains(c)) return false;
    // Leaves room for the colon of a drive but doesn't check where it stands; an empty text
    // passes.
    return p_Tekst.count(u':') <= 1;
}

bool SprawdzTekstNazwy(const QString& p_Tekst, int p_MaxDlugosc, QString& p_Komunikat)
{
    // The message stays empty on success; otherwise it describes the first failure met.
    p_Komunikat.clear();
    for (QChar c : p_Tekst) {
        if (c.unicode() < 32 || c == u'"' || c == u'%' || c == u'\'') {
            // A control character can't be displayed, so its code is given instead.
            p_Komunikat = u"- zawiera niedozwolony znak "_qs +
                          (c.unicode() < 32 ? u"o kodzie "_qs + QString::number(c.unicode()) : QString(c));
            return false;
        }
    }
    if (p_Tekst.size() > p_MaxDlugosc) {
        const int64_t nadmiar = p_Tekst.size() - p_MaxDlugosc;
        // The excess is used twice: to choose the Polish plural form and to fill in %1.
        p_Komunikat = u"- "_qs + DajFormeLiczebnika(nadmiar, u"jest za długi o %1 znak"_qs,
                                                    u"jest za długi o %1 znaki"_qs, u"jest za długi o %1 znaków"_qs)
                                     .arg(nadmiar);
        return false;
    }
    bool zastapiono = false;
    // The converted text is dropped; only the flag telling whether something had to be replaced
    // matters.
    KonwertujNaPolskiAnsiZZamiennikiem(p_Tekst, u'?', zastapiono);
    if (zastapiono) {
        p_Komunikat = u" - zawiera niepolskie znaki"_qs;
        return false;
    }
    return true;
}

bool DobryFloat(const QString& p_Float, int p_MaxLiczbaCyfr, int p_Precyzja, bool p_UjemneTez, bool p_TylkoParsowanie)
{
    // long texts in extended precision
    long double wartosc = 0;
    double krotka = 0;
    const bool liczba = p_Float.size() > 15 ? TryStrToFloat(p_Float, wartosc) : TryStrToFloat(p_Float, krotka);
    if (!liczba) return false;
    if (p_Float.size() <= 15) wartosc = krotka;
    if (wartosc < 0 && !p_UjemneTez) return false;
    // The sign has been tested by now, but the limits on digits and decimals are skipped.
    if (p_TylkoParsowanie) return true;
    if (p_MaxLiczbaCyfr < 0) return false;
    // A limit of 0 means none. Digits are counted in the text, leading zeros included, so
    // "0012.50" has 6.
    if (p_MaxLiczbaCyfr > 0 && ZostawCyfry(p_Float).size() > p_MaxLiczbaCyfr) return false;
    if (p_Precyzja != -1) {
        // Point and comma both count as the decimal sign, and the last one is used: "12.345" has 6
        // - 2 - 1 = 3 decimals. A precision of 0 refuses even a bare sign, and -1 skips the test.
        const qsizetype znak = std::max(p_Float.lastIndexOf(u'.'), p_Float.lastIndexOf(u','));
        if (znak >= 0 && (p_Precyzja == 0 || p_Float.size() - znak - 1 > p_Precyzja)) return false;
    }
    return true;
}

bool CzyPasujeDoWyrazenia(const QString& p_Tekst, const QString& p_Wyrazenie)
{
    // Compiled anew on each call, and an invalid pattern gives false. The pattern isn't anchored,
    // so a match anywhere in the text is enough unless it holds "^" and "$" itself.
    const TWyrazenie w(p_Wyrazenie, 0);
    // An empty match doesn't count, so "a*" fails on "bbb".
    return w.Pasuje(p_Tekst, PCRE2_NOTEMPTY);
}
