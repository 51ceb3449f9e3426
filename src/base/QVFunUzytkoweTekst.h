// Text utilities of the general-purpose unit: character classes and filters,
// replacement and padding, escaping for the rich label and CSV, Polish
// diacritics, file-name clean-up and the fields of a delimited line.
// Positions are 1-based; a blank is a character of code 32 or below; letters
// and digits mean the ASCII ones only.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// ---- character classes
inline bool CzyCyfra(QChar c) { return c >= u'0' && c <= u'9'; }
inline bool CzyWielkaLitera(QChar c) { return c >= u'A' && c <= u'Z'; }
inline bool CzyCyfraLubWielkaLitera(QChar c) { return CzyCyfra(c) || CzyWielkaLitera(c); }
namespace qv {
inline bool IsAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || CzyWielkaLitera(c); }
}  // namespace qv
// Whether every character from start to end occurs in the set. False for an
// empty text or a start below 1; an end of INT32_MAX means the end of the
// text (a start past it then gives true); another end below the start or past
// the length gives false.
bool CzyZnakiZeZbioru(const QString& p_Tekst, const QString& p_Zbior, int32_t p_Start = 1,
                      int32_t p_Koniec = INT32_MAX);
bool CzyCyfry(const QString& p_Tekst, int32_t p_Start = 1, int32_t p_Koniec = INT32_MAX);
bool CzyLitery(const QString& p_Tekst, int32_t p_Start = 1, int32_t p_Koniec = INT32_MAX);
bool CzyWielkieLitery(const QString& p_Tekst, int32_t p_Start = 1, int32_t p_Koniec = INT32_MAX);
bool CzyCyfryIWielkieLitery(const QString& p_Tekst, int32_t p_Start = 1, int32_t p_Koniec = INT32_MAX);
// Whether the n characters from start all have codes up to 255 that are bytes
// of the set. False for an empty text or one shorter than start + n - 1;
// otherwise true for n below 1.
bool CzyZnakiWZbiorzeAnsi(const QString& p_Tekst, int32_t p_Start, int32_t p_Ile, const QByteArray& p_Zbior);

// ---- filters
QString ZostawZnaki(const QString& p_Tekst, const QString& p_Zbior);
QString ZostawCyfry(const QString& p_Tekst);
QString ZostawLiteryICyfry(const QString& p_Tekst);
QString UsunZnaki(const QString& p_Tekst, const QString& p_Zbior);
QString UsunZnak(const QString& p_Tekst, QChar p_Znak);
// Without the characters of code below 32 (TAB, CR and LF too).
QString UsunZnakiSterujaceWide(const QString& p_Tekst);
QString PodwojZnak(QChar p_Znak, const QString& p_Tekst);
// Without its last character when that is the given one.
QString UsunZnakZKonca(QChar p_Znak, const QString& p_Tekst);
// ą ć ę ł ń ó ś ź ż and their capitals become their base letters.
QString UsunPolskieZnaki(const QString& p_Tekst);

// Collapses blanks and line breaks (NormalizujOdstepy).
QString ZwinBialeZnaki(const QString& p_Tekst, bool p_ZostawOdstepyWewnatrz = false);

// ---- tests
// Whether every character from `from` to `to` is a blank; true for an empty
// text or range.
bool CzyPustyTekst(const QString& p_Tekst, int32_t p_Od = 1, int32_t p_Do = INT32_MAX);
bool CzyPustyTekstWide(const QString& p_Tekst, int32_t p_Od = 1, int32_t p_Do = INT32_MAX);
inline bool CzyNiepustyTekst(const QString& p_Tekst, int32_t p_Od = 1, int32_t p_Do = INT32_MAX)
{
    return !CzyPustyTekst(p_Tekst, p_Od, p_Do);
}
inline bool CzyNiepustyTekstWide(const QString& p_Tekst, int32_t p_Od = 1, int32_t p_Do = INT32_MAX)
{
    return !CzyPustyTekstWide(p_Tekst, p_Od, p_Do);
}
bool CzyKonczySieNa(const QString& p_Tekst, const QString& p_Koniec, bool p_BezWielkosci = false,
                    bool p_PolskieLitery = false, bool p_PomijajOdstepy = false);
bool CzyTekstNaPozycji(const QString& p_Tekst, int32_t p_Pozycja, const QString& p_Fragment,
                       bool p_PolskieLitery = false, bool p_BezWielkosci = false);
bool CzyZaczynaSieOd(const QString& p_Tekst, const QString& p_Poczatek, bool p_BezWielkosci = false,
                     bool p_PolskieLitery = false, bool p_PomijajOdstepy = false);
// The position of the first occurrence, ignoring case when asked (both texts
// upper-cased); whether found.
bool ZnajdzFragment(const QString& p_Fragment, const QString& p_Tekst, int32_t& p_Pozycja, bool p_BezWielkosci = false);
bool CzyZawieraFragment(const QString& p_Fragment, const QString& p_Tekst, bool p_BezWielkosci = false);

// ---- replacement and padding
// Every occurrence of old replaced, case-sensitive, the scan going on after
// each replacement. With repeat, passes run until one finds nothing; when the
// new text holds the old one that would never end, so one pass is made.
QString ZamienTekst(const QString& p_Tekst, const QString& p_Stary, const QString& p_Nowy, bool p_Powtarzaj = false);
void ZamienZnak(QString& p_Tekst, QChar p_Stary, QChar p_Nowy);
QString DajSpacje(int16_t p_Ile);
// Padded to n characters with the character; a longer text stays whole, or
// with cut keeps its first n.
QString DopelnijZPrawej(const QString& p_Tekst, int32_t p_Ile, bool p_Obcinaj = false, QChar p_Znak = u' ');
QString DopelnijZLewej(const QString& p_Tekst, int32_t p_Ile, bool p_Obcinaj = false, QChar p_Znak = u' ');

// ---- escaping
// A plain text for the rich label: a "[" that opens no tag and a "{" that
// opens no link are doubled.
QString ZabezpieczZnacznikiFormatu(const QString& p_Tekst);
// In double quotes (inner ones doubled) when it holds CR, LF, a double quote
// or the separator.
QString UjmijWCudzyslowCSV(const QString& p_Tekst, QChar p_Separator);

// ---- file names
// A name usable for a file: base and extension cleaned apart (characters
// that names may not hold replaced, or dropped for a zero replacement; with
// the option also everything but ASCII letters and digits, after trimming and
// removing Polish diacritics), the length limited, and "_" after a reserved
// device name.
QString PoprawNazwePliku(const QString& p_Nazwa, QChar p_Zamiennik = u'_', bool p_TylkoLiteryICyfry = false);

// ---- fields of a delimited 8-bit line; double quotes enclose separators
// Finds fields n to m (m = n or -1: field n alone): their start and length.
// False when the line has fewer than n fields. With the bracket option a
// range that ends in a group "[...]" ends before it.
bool ZnajdzPolaWiersza(const QByteArray& p_Wiersz, int32_t p_N, int32_t& p_Start, char p_Separator, bool p_BezNawiasu,
                       int32_t p_M, int32_t& p_Dlugosc);
QByteArray DajPolaWierszaAnsi(const QByteArray& p_Wiersz, int32_t p_N, int32_t p_M, char p_Separator,
                              bool p_BezNawiasu = false);
// The same, from code page 1250.
QString DajPolaWiersza(const QByteArray& p_Wiersz, int32_t p_N, int32_t p_M, char p_Separator,
                       bool p_BezNawiasu = false);
