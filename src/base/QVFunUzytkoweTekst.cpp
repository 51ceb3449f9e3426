/*
 * Tests, filters, pads, replaces and escapes texts, cleans file names and cuts fields out of
 * delimited lines. Two templates carry much of it: one applies a character predicate to a range of
 * positions, the other copies the characters a predicate accepts, and the class tests and filters
 * supply the predicate. Nothing is kept between calls, and input texts stay unchanged except in
 * ZamienZnak, which edits in place. For delimited lines one routine finds the byte range, a second
 * cuts it out and a third decodes it.
 */
#include "QVFunUzytkoweTekst.h"

#include "CodePages.h"
#include "QVFunBazowe.h"
#include "QVFunIO.h"
#include "QVFunUzytkowe.h"

#include <algorithm>

namespace {

template <class Pred>
bool CzyZnakiSpelniaja(const QString& tekst, int32_t start, int32_t koniec, Pred pred)
{
    if (tekst.isEmpty() || start < 1) return false;
    const int64_t dlugosc = tekst.size();
    if (koniec == INT32_MAX) {
        // This has to come before the end is set to the length, or the loop would simply get an
        // empty range. Callers that need characters there must check the length themselves.
        if (start > dlugosc) return true;
        koniec = static_cast<int32_t>(dlugosc);
    } else if (koniec < start || koniec > dlugosc) {
        return false;
    }
    // Positions are 1-based and the end is included, so in "AB12" the range 3 to 4 reads indexes 2
    // and 3.
    for (int32_t i = start; i <= koniec; ++i)
        if (!pred(tekst[i - 1])) return false;
    return true;
}

template <class Pred>
QString ZostawGdy(const QString& tekst, Pred pred)
{
    QString wynik;
    // Room for the whole text is taken at once, as the result can't be longer than the input.
    wynik.reserve(tekst.size());
    for (QChar c : tekst)
        if (pred(c)) wynik += c;
    return wynik;
}

// The two tables are paired by index and must keep the same length and order: ł stands at index 3
// here and l at index 3 below.
constexpr QStringView PolskieLitery = u"ąćęłńóśźżĄĆĘŁŃÓŚŹŻ";
constexpr QStringView LiteryBazowe = u"acelnoszzACELNOSZZ";

}  // namespace

// ---------------------------------------------------------------- classes

bool CzyZnakiZeZbioru(const QString& p_Tekst, const QString& p_Zbior, int32_t p_Start, int32_t p_Koniec)
{
    return CzyZnakiSpelniaja(p_Tekst, p_Start, p_Koniec, [&](QChar c) { return p_Zbior.contains(c); });
}

bool CzyCyfry(const QString& p_Tekst, int32_t p_Start, int32_t p_Koniec)
{
    return CzyZnakiSpelniaja(p_Tekst, p_Start, p_Koniec, CzyCyfra);
}

bool CzyLitery(const QString& p_Tekst, int32_t p_Start, int32_t p_Koniec)
{
    return CzyZnakiSpelniaja(p_Tekst, p_Start, p_Koniec, qv::IsAsciiLetter);
}

bool CzyWielkieLitery(const QString& p_Tekst, int32_t p_Start, int32_t p_Koniec)
{
    return CzyZnakiSpelniaja(p_Tekst, p_Start, p_Koniec, CzyWielkaLitera);
}

bool CzyCyfryIWielkieLitery(const QString& p_Tekst, int32_t p_Start, int32_t p_Koniec)
{
    return CzyZnakiSpelniaja(p_Tekst, p_Start, p_Koniec, CzyCyfraLubWielkaLitera);
}

bool CzyZnakiWZbiorzeAnsi(const QString& p_Tekst, int32_t p_Start, int32_t p_Ile, const QByteArray& p_Zbior)
{
    // The sum is made in 64 bits so that a large start plus a large count can't overflow.
    if (p_Tekst.isEmpty() || p_Tekst.size() < int64_t(p_Start) + p_Ile - 1) return false;
    // Tested before the start, so a count below 1 gives true even with a start below 1.
    if (p_Ile < 1) return true;
    if (p_Start < 1) return false;
    for (int32_t i = p_Start; i < p_Start + p_Ile; ++i) {
        const char16_t c = p_Tekst[i - 1].unicode();
        // The upper limit must be tested before the cast: Ł (U+0141) cut to one byte would pass as
        // "A" (0x41). Codes are compared directly, without a code page, so a set byte above 127
        // stands for the Unicode character of the same number.
        if (c > 255 || !p_Zbior.contains(static_cast<char>(c))) return false;
    }
    return true;
}

// ---------------------------------------------------------------- filters

QString ZostawZnaki(const QString& p_Tekst, const QString& p_Zbior)
{
    return ZostawGdy(p_Tekst, [&](QChar c) { return p_Zbior.contains(c); });
}

QString ZostawCyfry(const QString& p_Tekst) { return ZostawGdy(p_Tekst, CzyCyfra); }

QString ZostawLiteryICyfry(const QString& p_Tekst)
{
    return ZostawGdy(p_Tekst, [](QChar c) { return qv::IsAsciiLetter(c) || CzyCyfra(c); });
}

QString UsunZnaki(const QString& p_Tekst, const QString& p_Zbior)
{
    return ZostawGdy(p_Tekst, [&](QChar c) { return !p_Zbior.contains(c); });
}

QString UsunZnak(const QString& p_Tekst, QChar p_Znak)
{
    return ZostawGdy(p_Tekst, [&](QChar c) { return c != p_Znak; });
}

QString UsunZnakiSterujaceWide(const QString& p_Tekst)
{
    return ZostawGdy(p_Tekst, [](QChar c) { return c.unicode() >= 32; });
}

QString PodwojZnak(QChar p_Znak, const QString& p_Tekst)
{
    // A text without the character is returned as it is, with no copying loop.
    if (!p_Tekst.contains(p_Znak)) return p_Tekst;
    QString wynik;
    wynik.reserve(p_Tekst.size() + 8);
    for (QChar c : p_Tekst) {
        wynik += c;
        if (c == p_Znak) wynik += c;
    }
    return wynik;
}

QString UsunZnakZKonca(QChar p_Znak, const QString& p_Tekst)
{
    // One character at most goes: "a;;" becomes "a;".
    return p_Tekst.endsWith(p_Znak) ? p_Tekst.chopped(1) : p_Tekst;
}

QString UsunPolskieZnaki(const QString& p_Tekst)
{
    QString wynik = p_Tekst;
    // Going through the copy by reference changes it in place; QString detaches first, so the
    // caller's text is untouched.
    for (QChar& c : wynik) {
        const qsizetype i = PolskieLitery.indexOf(c);
        if (i >= 0) c = LiteryBazowe[i];
    }
    return wynik;
}

QString ZwinBialeZnaki(const QString& p_Tekst, bool p_ZostawOdstepyWewnatrz)
{
    return NormalizujOdstepy(p_Tekst, p_ZostawOdstepyWewnatrz);
}

// ---------------------------------------------------------------- tests

bool CzyPustyTekst(const QString& p_Tekst, int32_t p_Od, int32_t p_Do)
{
    return CzyPustyZakresTekstu(p_Tekst, p_Od, p_Do);
}

bool CzyPustyTekstWide(const QString& p_Tekst, int32_t p_Od, int32_t p_Do)
{
    return CzyPustyZakresTekstu(p_Tekst, p_Od, p_Do);
}

bool CzyKonczySieNa(const QString& p_Tekst, const QString& p_Koniec, bool p_BezWielkosci, bool p_PolskieLitery,
                    bool p_PomijajOdstepy)
{
    return KonczySieNa(p_Tekst, p_Koniec, p_BezWielkosci, p_PolskieLitery, p_PomijajOdstepy);
}

// The two flags stand in the opposite order to CzyZaczynaSieOd and CzyKonczySieNa: diacritics
// first, case second. Both are bool, so the compiler won't notice a swap.
bool CzyTekstNaPozycji(const QString& p_Tekst, int32_t p_Pozycja, const QString& p_Fragment, bool p_PolskieLitery,
                       bool p_BezWielkosci)
{
    return ZgodnyNaPozycji(p_Tekst, p_Pozycja, p_Fragment, p_PolskieLitery, p_BezWielkosci);
}

bool CzyZaczynaSieOd(const QString& p_Tekst, const QString& p_Poczatek, bool p_BezWielkosci, bool p_PolskieLitery,
                     bool p_PomijajOdstepy)
{
    return ZaczynaSieOd(p_Tekst, p_Poczatek, p_BezWielkosci, p_PolskieLitery, p_PomijajOdstepy);
}

bool ZnajdzFragment(const QString& p_Fragment, const QString& p_Tekst, int32_t& p_Pozycja, bool p_BezWielkosci)
{
    // When case is ignored the position is counted in the upper-cased copy, so it fits the
    // original only as long as upper-casing keeps the length.
    const qsizetype p = p_BezWielkosci ? ZamienNaWielkieLitery(p_Tekst).indexOf(ZamienNaWielkieLitery(p_Fragment))
                                       : p_Tekst.indexOf(p_Fragment);
    // indexOf counts from 0 and gives -1 for no match, so adding 1 yields a 1-based position, or 0
    // when nothing was found.
    p_Pozycja = static_cast<int32_t>(p + 1);
    return p >= 0;
}

bool CzyZawieraFragment(const QString& p_Fragment, const QString& p_Tekst, bool p_BezWielkosci)
{
    // Needs no initial value, since ZnajdzFragment writes it on success and failure alike.
    int32_t pozycja;
    return ZnajdzFragment(p_Fragment, p_Tekst, pozycja, p_BezWielkosci);
}

// ---------------------------------------------------------------- replacement

QString ZamienTekst(const QString& p_Tekst, const QString& p_Stary, const QString& p_Nowy, bool p_Powtarzaj)
{
    // QString::replace with an empty old text would insert the new one between all the characters.
    if (p_Stary.isEmpty()) return p_Tekst;
    // repeating would never end while the new text holds the old one
    const bool powtarzaj = p_Powtarzaj && !p_Nowy.contains(p_Stary);
    QString tekst = p_Tekst;
    do {
        // Repeating matters when a replacement forms the old text again: turning two blanks into
        // one makes 4 blanks 2 in the first pass and 1 in the second.
        tekst.replace(p_Stary, p_Nowy);
    } while (powtarzaj && tekst.contains(p_Stary));
    return tekst;
}

void ZamienZnak(QString& p_Tekst, QChar p_Stary, QChar p_Nowy) { p_Tekst.replace(p_Stary, p_Nowy); }

QString DajSpacje(int16_t p_Ile) { return p_Ile > 0 ? QString(p_Ile, u' ') : QString(); }

QString DopelnijZPrawej(const QString& p_Tekst, int32_t p_Ile, bool p_Obcinaj, QChar p_Znak)
{
    // QString::left returns the whole text for a negative count, hence the lower limit of 0. Past
    // this line p_Ile is greater than the size, so the padding count is positive.
    if (p_Tekst.size() >= p_Ile) return p_Obcinaj ? p_Tekst.left(std::max(p_Ile, 0)) : p_Tekst;
    return p_Tekst + QString(p_Ile - p_Tekst.size(), p_Znak);
}

QString DopelnijZLewej(const QString& p_Tekst, int32_t p_Ile, bool p_Obcinaj, QChar p_Znak)
{
    // Cutting keeps the left end here too: "12345" cut to 3 is "123", while "7" padded to 3 with
    // "0" is "007".
    if (p_Tekst.size() >= p_Ile) return p_Obcinaj ? p_Tekst.left(std::max(p_Ile, 0)) : p_Tekst;
    return QString(p_Ile - p_Tekst.size(), p_Znak) + p_Tekst;
}

// ---------------------------------------------------------------- escaping

QString ZabezpieczZnacznikiFormatu(const QString& p_Tekst)
{
    // Only the beginning of what follows "[" is compared, so anything that starts with one of
    // these counts as a tag.
    static const char16_t* const znaczniki[] = {u"fs", u"cl", u"Name=", u"Size=", u"[", u"]"};
    QString s = p_Tekst;
    for (qsizetype i = s.indexOf(u'['); i >= 0; i = s.indexOf(u'[', i)) {
        // The view points into s and is made anew on each turn, because the insert below may move
        // the buffer.
        const QStringView dalej = QStringView(s).mid(i + 1);
        const bool znacznik = std::any_of(std::begin(znaczniki), std::end(znaczniki),
                                          [&](const char16_t* z) { return dalej.startsWith(QStringView(z)); });
        if (znacznik) {
            i += 1;
        } else {
            // "a[b" becomes "a[[b". The index then steps over both brackets; landing on the second
            // one would find it untagged as well and go on inserting forever.
            s.insert(i + 1, u'[');
            i += 2;
        }
    }
    for (qsizetype i = s.indexOf(u'{'); i >= 0; i = s.indexOf(u'{', i)) {
        // A link needs a "|" before its closing brace: "{a|b}" is skipped whole, while "{ab}"
        // becomes "{{ab}".
        const qsizetype zamkniecie = s.indexOf(u'}', i + 2);
        const qsizetype kreska = s.indexOf(u'|', i + 1);
        if (zamkniecie >= 0 && kreska >= 0 && kreska < zamkniecie) {
            i = zamkniecie + 1;  // a link: {text|target}
        } else {
            s.insert(i, u'{');
            i += 2;
        }
    }
    return s;
}

QString UjmijWCudzyslowCSV(const QString& p_Tekst, QChar p_Separator)
{
    for (QChar c : p_Tekst) {
        if (c == u'\r' || c == u'\n' || c == u'"' || c == p_Separator) {
            QString wynik = p_Tekst;
            // Inner quotes are doubled before the outer pair is added, or the outer ones would be
            // doubled too: a"b gives "a""b".
            wynik.replace(u'"', QStringLiteral("\"\""));
            return u'"' + wynik + u'"';
        }
    }
    return p_Tekst;
}

// ---------------------------------------------------------------- file names

namespace {

QString OczyscCzescNazwy(const QString& czesc, QChar zamiennik, bool tylkoLiteryICyfry)
{
    static constexpr QStringView zakazane = u"\\/:*?\"<>|";
    QString wynik = tylkoLiteryICyfry ? UsunPolskieZnaki(PrzytnijTekst(czesc)) : czesc;
    // Runs from the end so that removing a character doesn't shift those still to be examined.
    for (qsizetype i = wynik.size() - 1; i >= 0; --i) {
        const QChar c = wynik[i];
        const bool zly = zakazane.contains(c) || (tylkoLiteryICyfry && !qv::IsAsciiLetter(c) && !CzyCyfra(c));
        if (!zly) continue;
        if (zamiennik.isNull())
            wynik.remove(i, 1);
        else
            wynik[i] = zamiennik;
    }
    return wynik;
}

}  // namespace

QString PoprawNazwePliku(const QString& p_Nazwa, QChar p_Zamiennik, bool p_TylkoLiteryICyfry)
{
    // Only the last dot separates the extension. Earlier ones belong to the base, where the strict
    // option treats them as bad characters: "a.b.txt" becomes "a_b.txt".
    const qsizetype kropka = p_Nazwa.lastIndexOf(u'.');
    QString baza = OczyscCzescNazwy(kropka >= 0 ? p_Nazwa.left(kropka) : p_Nazwa, p_Zamiennik, p_TylkoLiteryICyfry);
    const QString rozszerzenie = kropka >= 0
                                     ? OczyscCzescNazwy(p_Nazwa.mid(kropka + 1), p_Zamiennik, p_TylkoLiteryICyfry)
                                     : QString();
    // Trimmed again, because the cut may leave blanks at the new end.
    if (baza.size() > 235) baza = PrzytnijTekst(baza.left(235));
    // A long extension takes its room from the base: 100 characters of it leave at most 160. From
    // 260 on the base becomes empty, the limit of 0 keeping the count from going negative.
    if (baza.size() + rozszerzenie.size() > 260) baza.truncate(std::max<qsizetype>(260 - rozszerzenie.size(), 0));
    // Checked after the cuts, which may themselves produce a reserved name. Windows reserves these
    // names with an extension as well, so the base alone is compared.
    if (qv::IsReservedDeviceName(baza)) baza += u'_';
    // An empty extension loses its dot too, so "name." becomes "name".
    return rozszerzenie.isEmpty() ? baza : baza + u'.' + rozszerzenie;
}

// ---------------------------------------------------------------- delimited lines

bool ZnajdzPolaWiersza(const QByteArray& p_Wiersz, int32_t p_N, int32_t& p_Start, char p_Separator, bool p_BezNawiasu,
                       int32_t p_M, int32_t& p_Dlugosc)
{
    // Cleared first, so a failed search leaves 0 and 0.
    p_Start = 0;
    p_Dlugosc = 0;
    if (p_N < 1) return false;
    if (p_M < p_N) p_M = p_N;
    const qsizetype dlugosc = p_Wiersz.size();
    bool wCudzyslowie = false;
    int32_t pole = 1;
    qsizetype i = 0;
    // to the start of field n
    while (pole < p_N) {
        // The line ended before n - 1 separators were met. A separator at the very end still opens
        // an empty field: in "a;" field 2 is found at position 3 with length 0.
        if (i >= dlugosc) return false;
        const char c = p_Wiersz[i++];
        if (c == '"')
            wCudzyslowie = !wCudzyslowie;
        else if (c == p_Separator && !wCudzyslowie)
            ++pole;
    }
    // to the separator that ends field m, or the end of the line
    qsizetype j = i;
    // In a;"b;c";d field 2 starts at position 3 and has length 5: the quoted separator doesn't end
    // it, and the quotes stay in the range. A doubled quote flips the state twice and so changes
    // nothing. If field m doesn't exist, the range runs to the end of the line.
    for (; j < dlugosc; ++j) {
        const char c = p_Wiersz[j];
        if (c == '"') {
            wCudzyslowie = !wCudzyslowie;
        } else if (c == p_Separator && !wCudzyslowie) {
            if (pole == p_M) break;
            ++pole;
        }
    }
    if (p_BezNawiasu && j > i && p_Wiersz[j - 1] == ']') {
        const qsizetype nawias = p_Wiersz.lastIndexOf('[', j - 1);
        // The bracket must lie inside the range, not in an earlier field. Only the last group
        // goes: "a[1][2]" is cut to "a[1]".
        if (nawias >= i) j = nawias;
    }
    p_Start = static_cast<int32_t>(i + 1);
    p_Dlugosc = static_cast<int32_t>(j - i);
    return true;
}

QByteArray DajPolaWierszaAnsi(const QByteArray& p_Wiersz, int32_t p_N, int32_t p_M, char p_Separator, bool p_BezNawiasu)
{
    int32_t start, dlugosc;
    // A missing field and an empty one both come back empty; ZnajdzPolaWiersza can tell them
    // apart.
    if (!ZnajdzPolaWiersza(p_Wiersz, p_N, start, p_Separator, p_BezNawiasu, p_M, dlugosc)) return QByteArray();
    return p_Wiersz.mid(start - 1, dlugosc);
}

QString DajPolaWiersza(const QByteArray& p_Wiersz, int32_t p_N, int32_t p_M, char p_Separator, bool p_BezNawiasu)
{
    // The fields are cut as bytes and decoded afterwards, so the positions stay byte positions.
    return qv::DecodeCodePage(DajPolaWierszaAnsi(p_Wiersz, p_N, p_M, p_Separator, p_BezNawiasu), qv::CP_POLISH);
}
