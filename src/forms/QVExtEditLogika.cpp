/*
 * Computes the layout, input and display rules of an edit field as free functions that take plain
 * values and return results, so the caller does the applying. Placement turns the bounds of the
 * field and its attached parts into rectangles and one enclosing box. Typed and pasted input takes
 * a common path: the text that would result is built first and then judged as a number still being
 * typed. Stepping and date editing work on the text itself, with date parts found by fixed
 * columns, which the date writers also produce. An empty optional means that there is nothing to
 * set, so the caller leaves the present text, colour or option alone.
 */
#include "QVExtEditLogika.h"

#include "QVCzesciPola.h"
#include "QVFunBazowe.h"
#include "QVFunGUIPodglad.h"
#include "QVFunUzytkoweTekst.h"
#include "QVFunUzytkoweWalidatory.h"
#include "SysUtils.h"

#include <algorithm>

namespace qv {

namespace {

// Both flags count, because Widoczna is true by default even for a part that does not exist.
bool Widoczna(const CzescPola& c) { return c.Jest && c.Widoczna; }

// The part of the buttons right of the field: the spin button's place
// and the action button's.
int PrzesuniecieSpin(const WejscieUkladu& we) { return Widoczna(we.Spin) ? we.Spin.Width + we.Spin.Odstep : 0; }
// A visible button 20 wide with a gap of 4 pushes what stands right of it by 24; a hidden or
// absent one pushes by 0.
int PrzesuniecieAkcji(const WejscieUkladu& we) { return Widoczna(we.Akcja) ? we.Akcja.Width + we.Akcja.Odstep : 0; }

// TRect takes right and bottom edges, so the part's size is added to its corner.
TRect Prostokat(int left, int top, const CzescPola& c) { return TRect(left, top, left + c.Width, top + c.Height); }

}  // namespace

// Every part that exists gets a rectangle, even a hidden one, while only visible buttons push
// their neighbours to the right. A hidden spin button therefore has a place of its own, but the
// action button stands as if it were not there. Parts that do not exist keep an empty optional.
UkladCzesci UlozCzesciPola(const WejscieUkladu& we)
{
    const TRect& p = we.Pole;
    const int prawa = p.Left + p.Width();
    UkladCzesci u;
    // Centred on the field's height. A part taller than the field gets a negative offset and
    // sticks out on both sides: field 21, button 25 gives (21 - 25) / 2 = -2.
    if (we.Spin.Jest) u.Spin = Prostokat(prawa + we.Spin.Odstep, p.Top + (p.Height() - we.Spin.Height) / 2, we.Spin);
    if (we.Akcja.Jest)
        u.Akcja = Prostokat(prawa + we.Akcja.Odstep + PrzesuniecieSpin(we), p.Top + (p.Height() - we.Akcja.Height) / 2,
                            we.Akcja);
    if (we.Opis.Jest) {
        if (we.Opis.Pozycja == opGora) {
            u.Opis = Prostokat(p.Left, p.Top - we.Opis.Height - we.Opis.Odstep, we.Opis);
        } else {
            // A description on the left is centred and then raised by one pixel, and by 3 or 4
            // more when the field has no border.
            const int b = we.Ramka ? 0 : (we.Projektowanie ? 3 : 4);
            u.Opis = Prostokat(p.Left - we.Opis.Width - we.Opis.Odstep,
                               p.Top + (p.Height() - we.Opis.Height) / 2 - b - 1, we.Opis);
        }
    }
    if (we.Komentarz.Jest) {
        if (we.Komentarz.Pozycja == kpDol) {
            u.Komentarz = Prostokat(p.Left, p.Top + p.Height() + we.Komentarz.Odstep, we.Komentarz);
        } else {
            const int h = we.WysokoscLiniiKomentarza;
            const int H = we.WysokoscTresciKomentarza;
            // A line height of 0 (no font yet) reads as one line.
            const bool jednaLinia = h <= 0 || (H + h / 2) / h < 2;
            // The text height is rounded to whole lines: with h = 13, a height of 19 gives (19 +
            // 6) / 13 = 1 line, and 20 gives 2. A single line is centred by its line height, not
            // by the part's own height; longer text starts one pixel above the field's top and
            // runs down. The h <= 0 test must stay first, since it keeps the division from running
            // with 0.
            const int top = jednaLinia ? p.Top + (p.Height() - h) / 2 : p.Top - 1;
            u.Komentarz = Prostokat(prawa + we.Komentarz.Odstep + PrzesuniecieSpin(we) + PrzesuniecieAkcji(we), top,
                                    we.Komentarz);
        }
    }
    return u;
}

// Unlike UlozCzesciPola, this counts visible parts only. A field at Left 50, 100 wide, with a
// description of 40 and a gap of 4 on its left gives Left 6 and width 144.
ObszarExt DajObszarExt(const WejscieUkladu& we)
{
    const TRect& p = we.Pole;
    const bool opisLewo = Widoczna(we.Opis) && we.Opis.Pozycja == opLewo;
    const bool opisGora = Widoczna(we.Opis) && we.Opis.Pozycja == opGora;
    const bool komPrawo = Widoczna(we.Komentarz) && we.Komentarz.Pozycja == kpPrawo;
    const bool komDol = Widoczna(we.Komentarz) && we.Komentarz.Pozycja == kpDol;
    ObszarExt o;
    o.Left = opisLewo ? p.Left - (we.Opis.Width + we.Opis.Odstep) : p.Left;
    o.Top = opisGora ? p.Top - (we.Opis.Height + we.Opis.Odstep) : p.Top;

    // The gap belongs to the width only when the part stands beside the field; above or below, it
    // goes into the height instead.
    const int dW = Widoczna(we.Opis) ? we.Opis.Width + (opisLewo ? we.Opis.Odstep : 0) : 0;
    const int eW = Widoczna(we.Komentarz) ? we.Komentarz.Width + (komPrawo ? we.Komentarz.Odstep : 0) : 0;
    const int W = p.Width() + PrzesuniecieAkcji(we) + PrzesuniecieSpin(we) + (opisLewo ? dW : 0) + (komPrawo ? eW : 0);
    // Parts above or below the field do not add to the row's width, but one wider than the whole
    // row still widens the box.
    o.Szerokosc = std::max({W, dW, eW});

    const int dH = Widoczna(we.Opis) ? we.Opis.Height + (opisGora ? we.Opis.Odstep : 0) : 0;
    const int eH = Widoczna(we.Komentarz) ? we.Komentarz.Height + (komDol ? we.Komentarz.Odstep : 0) : 0;
    const int H = p.Height() + (opisGora ? dH : 0) + (komDol ? eH : 0);
    // Parts beside the field compete by height, while those above or below have already been added
    // into H.
    o.Wysokosc = std::max(
        {H, Widoczna(we.Akcja) ? we.Akcja.Height : 0, Widoczna(we.Spin) ? we.Spin.Height : 0, dH, eH});
    return o;
}

QString DajTrescEtykiety(const QString& p_Opis)
{
    QString t = p_Opis;
    // Every "&" goes before the colon is looked for, so a colon followed only by "&" is still
    // found at the end.
    t.remove(u'&');
    if (t.endsWith(u':')) t.chop(1);
    return t;
}

// ---- the data type

DostosowanieTypu DostosujDoTypu(TTypDanych p_Typ, bool p_Zwiazane, bool p_Projektowanie, int32_t p_MinWartosc,
                                int32_t p_MaxWartosc, int p_DomyslnaDlugosc)
{
    // One bit for each option, so that several can be joined with | in Dodaj and Usun. Options in
    // neither set are left to the caller as they are.
    const TOpcjeQVExtEdit spin = Opcja(opPrzyciskWyboru);
    const TOpcjeQVExtEdit akcja = Opcja(opPrzyciskAkcji);
    const TOpcjeQVExtEdit opis = Opcja(opOpis);
    const bool wiazeLubProjekt = p_Zwiazane || p_Projektowanie;
    static const QString kPodpData =
        u"wciśnij przycisk z klawiszem Shift lub użyj Ctrl + D, aby ustawić bieżącą datę"_qs;
    static const QString kPodpCzas =
        u"wciśnij przycisk z klawiszem Shift lub użyj Ctrl + D, aby ustawić bieżący czas"_qs;
    DostosowanieTypu d;
    switch (p_Typ) {
    case tdInt:
    case tdInt64:
    case tdNumerBDO:
    case tdNrKontenera:
        // Two zeros mean that no bounds are set; MaxLength then stays empty and the field keeps
        // its present length.
        if (p_MinWartosc != 0 || p_MaxWartosc != 0)
            d.MaxLength = std::max(LiczbaCyfr(p_MinWartosc), LiczbaCyfr(p_MaxWartosc));
        break;
    case tdNIP:
    case tdNIPBezKresek:
        d.MaxLength = p_DomyslnaDlugosc;
        if (wiazeLubProjekt) d.Usun = spin | akcja;
        break;
    case tdTIN:
    case tdPESEL:
    case tdNrAkcyz:
    case tdKodKraju:
    case tdEORI:
    case tdUC:
    case tdFirma:
    case tdUNLOCODE:
        d.MaxLength = p_DomyslnaDlugosc;
        if (wiazeLubProjekt) d.Usun = spin;
        break;
    case tdData:
        d.MaxLength = p_DomyslnaDlugosc;
        // Binding is tested before design mode, so a bound date field gets the spin button and the
        // mask even in the designer. An unbound one in the designer loses the spin button, and an
        // unbound one at run time keeps its options.
        if (p_Zwiazane) {
            d.Dodaj = spin | akcja | opis;
            d.Maska = QString::fromUtf16(MaskaDaty);
        } else if (p_Projektowanie) {
            d.Dodaj = akcja | opis;
            d.Usun = spin;
        }
        if (!p_Projektowanie) d.PodpowiedzAkcji = kPodpData;
        break;
    case tdGodzina:
    case tdDataCzas:
        d.MaxLength = p_DomyslnaDlugosc;
        // Unlike tdData, these types get the spin button and the mask in the designer too, bound
        // or not.
        if (wiazeLubProjekt) {
            d.Dodaj = spin | akcja | opis;
            d.Maska = QString::fromUtf16(p_Typ == tdGodzina ? MaskaGodziny : MaskaDatyCzasu);
        }
        if (!p_Projektowanie) d.PodpowiedzAkcji = kPodpCzas;
        break;
    case tdKatalog:
    case tdPlik:
        // Zero stands for no limit; WklejWgTypu, too, cuts only when the maximum is above 0.
        d.MaxLength = 0;
        if (wiazeLubProjekt) {
            d.Dodaj = akcja | opis;
            d.Usun = spin;
        }
        break;
    case tdSENTZb:
    case tdIPv4:
    case tdSzerGeogr:
    case tdDlugGeogr: d.MaxLength = p_DomyslnaDlugosc; break;
    default:
        // This relies on the declaration order of TTypDanych: a new type placed between these two
        // gets the default length here unless it has a case above.
        if (p_Typ >= tdEAN && p_Typ <= tdSENTKeyRecipient) d.MaxLength = p_DomyslnaDlugosc;
        break;
    }
    return d;
}

bool CzyPustyTekstWgTypu(TTypDanych p_Typ, const QString& p_Tekst)
{
    // Also true for a text of no characters, since all_of holds for an empty range.
    auto pusty = [](const QString& t) {
        return std::all_of(t.begin(), t.end(), [](QChar c) { return c.unicode() <= 32; });
    };
    if (pusty(p_Tekst)) return true;
    if (p_Typ != tdData && p_Typ != tdGodzina && p_Typ != tdDataCzas) return false;
    QString t = p_Tekst;
    // An unfilled mask such as "____-__-__" leaves nothing and counts as empty, whereas
    // "0000-00-00" leaves zeros and does not.
    t.remove(u':').remove(u'-').remove(u'_');
    return pusty(t);
}

std::optional<TColor> KolorPoSprawdzeniu(bool p_Poprawne, bool p_Pusty, bool p_Zwiazane, TOpcjaWymagalnosci p_W,
                                         bool p_TylkoDoOdczytu, TColor p_Kolor)
{
    // The forbidden rule applies to bound fields only; an unbound one is coloured whatever p_W
    // says.
    if (p_Pusty || (p_Zwiazane && p_W == wZabronione)) return std::nullopt;
    return FontColourRule(p_TylkoDoOdczytu, p_Poprawne ? p_Kolor : clRed);
}

// ---- stepping

std::optional<QString> KrokInt(const QString& p_Tekst, int32_t p_OIle, bool p_Gora, int32_t p_Pusty,
                               const std::function<int32_t(int32_t)>& p_Popraw)
{
    // p_Pusty is written as it is, without p_Popraw, so the caller must pass a value that already
    // fits the bounds.
    if (p_Tekst.trimmed().isEmpty()) return IntToStr(p_Pusty);
    int32_t v = 0;
    if (!TryStrToInt(p_Tekst.trimmed(), v)) return std::nullopt;
    int32_t wynik = 0;
    // Past the range the text stays: the sum has no value to write.
    if (p_Gora ? __builtin_add_overflow(v, p_OIle, &wynik) : __builtin_sub_overflow(v, p_OIle, &wynik))
        return std::nullopt;
    // p_Popraw may be an empty function, in which case the sum is taken unchanged.
    const int32_t nowa = p_Popraw ? p_Popraw(wynik) : wynik;
    // Compared after the correction: at a maximum of 100, a step up from 100 gives 101, is
    // corrected back to 100 and changes nothing. A text of 500 stepped down by 1 gives 499, which
    // is corrected to 100 and written.
    if (nowa == v) return std::nullopt;
    return IntToStr(nowa);
}

std::optional<QString> KrokInt64(const QString& p_Tekst, int64_t p_OIle, bool p_Gora, bool p_UjemneTez)
{
    int64_t v = 0;
    if (!TryStrToInt64(p_Tekst.trimmed(), v)) return std::nullopt;
    // With negatives not allowed, a step down from 0 is refused before the subtraction.
    if (!p_Gora && !p_UjemneTez && v == 0) return std::nullopt;
    int64_t wynik = 0;
    if (p_Gora ? __builtin_add_overflow(v, p_OIle, &wynik) : __builtin_sub_overflow(v, p_OIle, &wynik))
        return std::nullopt;
    return IntToStr(wynik);
}

int32_t PoprawWgGranic(int32_t p_Wartosc, int32_t p_Min, int32_t p_Max, bool p_UjemneTez)
{
    // The set bounds come first and the sign rule last. With a minimum of -10 and negatives not
    // allowed, -20 becomes -10, while -5 passes the minimum and becomes 0.
    if (p_Max != 0 && p_Wartosc > p_Max) return p_Max;
    if (p_Min != 0 && p_Wartosc < p_Min) return p_Min;
    if (p_Wartosc < 0 && !p_UjemneTez) return 0;
    return p_Wartosc;
}

namespace {

// A part is found by its column alone, so the text must keep leading zeros for the later parts to
// stay in place.
struct CzescDaty {
    int Start;  // 0-based
    int Dlugosc;
};

// The part's number, or nothing when the text is too short or it is no number.
std::optional<int> LiczbaCzesci(const QString& t, CzescDaty c)
{
    // Without this test, mid would return a shortened piece, and half a part could be read as a
    // whole number.
    if (t.size() < c.Start + c.Dlugosc) return std::nullopt;
    int v = 0;
    if (!TryStrToInt(t.mid(c.Start, c.Dlugosc), v)) return std::nullopt;
    return v;
}

// Padding with zeros keeps the text's length and the columns after it: 10 stepped down is written
// as "09". The value must not have more digits than the part, which the limits in KrokDaty and
// KrokCzasu ensure.
QString ZCzescia(const QString& t, CzescDaty c, int v)
{
    QString r = t;
    r.replace(c.Start, c.Dlugosc, QString::number(v).rightJustified(c.Dlugosc, u'0'));
    return r;
}

// Up: past the top back to the bottom; down: below the bottom to the top.
int Zawin(int v, bool gora, int dol, int gorny)
{
    // The comparisons also catch values outside the range: for months, 12 and 45 going up both
    // give 1, and 0 going down gives 12. A value above the top going down just loses one, so 45
    // gives 44.
    return gora ? (v >= gorny ? dol : v + 1) : (v <= dol ? gorny : v - 1);
}

}  // namespace

std::optional<QString> KrokDaty(const QString& p_Tekst, int p_Kursor, bool p_Gora)
{
    // In "2024-02-29 13:05:00" the separators stand at 4, 7, 10, 13 and 16. A caret right before a
    // separator still belongs to the part on its left, hence the <= tests; past 16 it is the
    // seconds.
    constexpr CzescDaty rok{0, 4}, miesiac{5, 2}, dzien{8, 2}, godzina{11, 2}, minuta{14, 2}, sekunda{17, 2};
    if (p_Kursor <= 4) {
        const std::optional<int> y = LiczbaCzesci(p_Tekst, rok);
        if (!y) return std::nullopt;
        // The year does not wrap: it stops at 9999 going up and at 1 going down, which also keeps
        // it within four digits.
        if (p_Gora ? *y > 9998 : *y <= 1) return std::nullopt;
        return ZCzescia(p_Tekst, rok, *y + (p_Gora ? 1 : -1));
    }
    if (p_Kursor <= 7) {
        const std::optional<int> m = LiczbaCzesci(p_Tekst, miesiac);
        if (!m) return std::nullopt;
        return ZCzescia(p_Tekst, miesiac, Zawin(*m, p_Gora, 1, 12));
    }
    if (p_Kursor <= 10) {
        const std::optional<int> d = LiczbaCzesci(p_Tekst, dzien);
        if (!d) return std::nullopt;
        // The last day of the month the text holds; 31 when it holds no date.
        int ostatni = 31;
        const std::optional<int> y = LiczbaCzesci(p_Tekst, rok);
        const std::optional<int> m = LiczbaCzesci(p_Tekst, miesiac);
        TDateTime data = 0;
        // DaysInAMonth is asked only once the date is known to be valid, so a month such as 13
        // does not reach it. From 2024-02-29 a step up gives day 01, and from 2024-02-01 a step
        // down gives 29.
        if (y && m && TryEncodeDate(*y, *m, *d, data)) ostatni = DaysInAMonth(*y, *m);
        return ZCzescia(p_Tekst, dzien, Zawin(*d, p_Gora, 1, ostatni));
    }
    const CzescDaty c = p_Kursor <= 13 ? godzina : p_Kursor <= 16 ? minuta : sekunda;
    const std::optional<int> v = LiczbaCzesci(p_Tekst, c);
    if (!v) return std::nullopt;
    // Column 11 marks the hour, which runs from 0 to 23; minutes and seconds run to 59. A wrap
    // does not carry into the next part, so 23 going up gives 00 on the same day.
    return ZCzescia(p_Tekst, c, Zawin(*v, p_Gora, 0, c.Start == 11 ? 23 : 59));
}

std::optional<QString> KrokCzasu(const QString& p_Tekst, int p_Kursor, bool p_Gora)
{
    // The same caret rule as in KrokDaty, with the columns of a text that starts at the hour.
    const CzescDaty c = p_Kursor <= 2 ? CzescDaty{0, 2} : p_Kursor <= 5 ? CzescDaty{3, 2} : CzescDaty{6, 2};
    const std::optional<int> v = LiczbaCzesci(p_Tekst, c);
    if (!v) return std::nullopt;
    return ZCzescia(p_Tekst, c, Zawin(*v, p_Gora, 0, c.Start == 0 ? 23 : 59));
}

// ---- checks

bool CzyWZakresie(long double p_X, int32_t p_Min, int32_t p_Max)
{
    // The leading digits of a value between two bounds of two digits or more.
    if (p_Min >= 10 && p_Max >= 10 && p_X > 0 && p_X < p_Min) return true;
    // The mirror case for negative bounds: with -50 and -10, a typed -5 must pass, because it may
    // become -50. Likewise 5 passes for bounds 10 and 50. A true result therefore does not prove
    // that a finished value lies within the bounds.
    if (p_Min <= -10 && p_Max <= -10 && p_X > p_Max && p_X < 0) return true;
    return (p_Min == 0 || p_X >= p_Min) && (p_Max == 0 || p_X <= p_Max);
}

QString NormalizujSeparator(const QString& p_Tekst)
{
    // lastIndexOf gives -1 for a missing character, so the larger result is the rightmost
    // separator, or -1 when there is none. Earlier separators stay as they are.
    const qsizetype i = std::max(p_Tekst.lastIndexOf(u'.'), p_Tekst.lastIndexOf(u','));
    if (i < 0) return p_Tekst;
    QString t = p_Tekst;
    t[i] = DefaultFormatSettings().DecimalSeparator;
    return t;
}

bool CzyLiczbaWpisywana(const QString& p_Tekst, const TOpcjeWpisu& p_Opcje)
{
    const QString t = NormalizujSeparator(p_Tekst);
    // A lone sign or separator is no number yet, but it must pass or the user could not begin with
    // it.
    if (t == u"-"_qs) return p_Opcje.Typ.UjemneTez;
    if (t == QString(DefaultFormatSettings().DecimalSeparator)) return true;
    long double x = 0;
    if (!TryStrToFloat(t, x)) return false;
    if (!CzyWZakresie(x, p_Opcje.MinWartosc, p_Opcje.MaxWartosc)) return false;
    return DobryFloat(t, p_Opcje.Typ.MaxLiczbaCyfr, p_Opcje.Typ.Precyzja, p_Opcje.Typ.UjemneTez);
}

bool CzyCalkowitaWpisywana(const QString& p_Tekst, const TOpcjeWpisu& p_Opcje)
{
    if (p_Tekst == u"-"_qs) return p_Opcje.Typ.UjemneTez;
    int64_t v = 0;
    if (!TryStrToInt64(p_Tekst, v)) return false;
    // The conversion cannot change the outcome: the bounds are 32-bit values that long double
    // holds exactly, and rounding a large number does not move it across them.
    return CzyWZakresie(static_cast<long double>(v), p_Opcje.MinWartosc, p_Opcje.MaxWartosc);
}

QString TekstPoWstawieniu(const QString& p_Tekst, int p_SelStart, int p_SelLength, const QString& p_Wstaw,
                          bool p_Przytnij)
{
    // A selection outside the text is pulled into it, start first, because the longest allowed
    // length depends on the start. "12345" with start 1, length 2 and "9" inserted gives "1945".
    const int start = std::clamp(p_SelStart, 0, int(p_Tekst.size()));
    const int dl = std::clamp(p_SelLength, 0, int(p_Tekst.size()) - start);
    QString t = p_Tekst.left(start) + p_Wstaw + p_Tekst.mid(start + dl);
    return p_Przytnij ? t.trimmed() : t;
}

QChar FiltrujZnakExtEdit(TTypDanych p_Typ, QChar p_Znak, const TStanEdycji& p_Stan, const TOpcjeWpisu& p_Opcje,
                         bool p_KeepTrimmed)
{
    // The type's filter may return a different character from the one typed, so everything below
    // works with k.
    const QChar k = FiltrujZnakWgTypu(p_Typ, p_Znak, p_Stan, p_Opcje.Typ);
    if (k.isNull()) return k;
    auto poWpisaniu = [&] {
        return TekstPoWstawieniu(p_Stan.Tekst, p_Stan.SelStart, p_Stan.SelLength, QString(k), p_KeepTrimmed);
    };
    // Only these characters, and the separators for tdFloat, can build a number. Others that the
    // type's filter let through are returned without checking the text.
    const bool cyfraLubMinus = k.isDigit() || k == u'-';
    switch (p_Typ) {
    case tdFloat:
        if (cyfraLubMinus || k == u',' || k == u'.') return CzyLiczbaWpisywana(poWpisaniu(), p_Opcje) ? k : QChar();
        return k;
    case tdInt:
    case tdInt64:
        if (cyfraLubMinus) return CzyCalkowitaWpisywana(poWpisaniu(), p_Opcje) ? k : QChar();
        return k;
    default: return k;
    }
}

std::optional<WynikWklejenia> WklejWgTypu(TTypDanych p_Typ, const QString& p_Tekst, int p_SelStart, int p_SelLength,
                                          const QString& p_Schowek, const TOpcjeWpisu& p_Opcje, bool p_KeepTrimmed,
                                          int p_MaxLength)
{
    // For tdKodCN the clipboard text goes through ZostawCyfry before it is inserted, so the caret
    // and the length cut count only what is left of it.
    QString t = p_Typ == tdKodCN ? ZostawCyfry(p_Schowek) : p_Schowek;
    QString nowy;
    switch (p_Typ) {
    case tdFloat:
        nowy = TekstPoWstawieniu(p_Tekst, p_SelStart, p_SelLength, NormalizujSeparator(t), p_KeepTrimmed);
        if (!CzyLiczbaWpisywana(nowy, p_Opcje)) return std::nullopt;
        break;
    case tdInt:
    case tdInt64:
        nowy = TekstPoWstawieniu(p_Tekst, p_SelStart, p_SelLength, t.trimmed(), p_KeepTrimmed);
        if (!CzyCalkowitaWpisywana(nowy, p_Opcje)) return std::nullopt;
        break;
    default:
        nowy = TekstPoWstawieniu(p_Tekst, p_SelStart, p_SelLength, t, p_KeepTrimmed);
        // An empty result is refused, so pasting nothing over a full selection does not clear the
        // field.
        if (nowy.isEmpty()) return std::nullopt;
        break;
    }
    const int staraDl = int(p_Tekst.size());
    // The pasted length is worked out from the change in size: "12345" with 2 characters selected
    // at 1 and "999" pasted has 6 characters, so the caret goes to 1 + (6 - 5 + 2) = 4.
    const int selDl = std::clamp(p_SelLength, 0, staraDl);
    WynikWklejenia w;
    w.Tekst = p_MaxLength > 0 ? nowy.left(p_MaxLength) : nowy;
    // After the pasted text; the length cut may leave less text than that.
    w.Kursor = std::clamp(p_SelStart + (int(nowy.size()) - staraDl + selDl), 0, int(w.Tekst.size()));
    return w;
}

// ---- written values

namespace {
// The mask decides about seconds: MaskaGodziny holds two colons and gives "hh:nn:ss", while a mask
// with one gives "hh:nn". Minutes are "nn" because "mm" is the month in these patterns.
bool DwaDwukropki(const QString& maska) { return maska.count(u':') >= 2; }
QString WzorCzasu(const QString& maska) { return DwaDwukropki(maska) ? u"hh:nn:ss"_qs : u"hh:nn"_qs; }
}  // namespace

// FormatDateTime writes the date separator of the settings in place of "/".
QString TekstDaty(TDateTime p_Data) { return FormatDateTime(u"yyyy/mm/dd"_qs, p_Data); }

QString TekstCzasu(TDateTime p_Czas, const QString& p_Maska) { return FormatDateTime(WzorCzasu(p_Maska), p_Czas); }

QString TekstDatyICzasu(TDateTime p_DataCzas, const QString& p_Maska)
{
    // The date and its blank take 11 characters, which puts the hour at the column where KrokDaty
    // looks for it.
    return FormatDateTime(u"yyyy/mm/dd "_qs + WzorCzasu(p_Maska), p_DataCzas);
}

// A time already in the text is dropped, not kept beside the new one: of "2024-05-06 10:00" only
// the first 11 characters remain before the new time is added.
QString TekstZDopisanymCzasem(const QString& p_Tekst, TDateTime p_Czas, const QString& p_Maska)
{
    // A date without its blank still gets one before the time.
    return p_Tekst.left(11).leftJustified(11, u' ') + TekstCzasu(p_Czas, p_Maska);
}

// ---- painting

QString ResztaSugestii(const QString& p_Tekst, const QString& p_Sugestia)
{
    // Without this, an empty text with a suggestion of blanks would return those blanks. An empty
    // text with a real suggestion gets all of it.
    if (p_Tekst.trimmed().isEmpty() && p_Sugestia.trimmed().isEmpty()) return QString();
    if (p_Sugestia.size() < p_Tekst.size()) return QString();
    // Both sides are folded in the same way, but the result is cut from the suggestion as written:
    // "lod" against "Łódź" leaves "ź".
    const QString poczatek = UsunPolskieZnaki(p_Sugestia.left(p_Tekst.size()));
    if (poczatek.compare(UsunPolskieZnaki(p_Tekst), Qt::CaseInsensitive) != 0) return QString();
    return p_Sugestia.mid(p_Tekst.size());
}

std::optional<TColor> KolorPodpowiedziTekstu(TOpcjaWymagalnosci p_W)
{
    if (p_W == wZabronione) return std::nullopt;
    return p_W == wWymagane ? DajKolorWymaganegoCiemny() : clSilver;
}

std::vector<KreskaZera> KreskiZer(const QString& p_Widoczny, int p_Pierwszy, int p_XPierwszego, int p_DlugoscTekstu,
                                  int p_SelStart, int p_SelLength, bool p_Fokus,
                                  const std::function<int(const QString&)>& p_Szerokosc)
{
    std::vector<KreskaZera> kreski;
    // Centres the slash on the zero: with a zero 7 wide and a slash 4 wide it moves right by (7 -
    // 4) / 2 = 1.
    const int przesuniecie = (p_Szerokosc(u"0"_qs) - p_Szerokosc(u"/"_qs)) / 2;
    for (qsizetype i = 0; i < p_Widoczny.size(); ++i) {
        if (p_Widoczny[i] != u'0') continue;
        const int indeks = p_Pierwszy + int(i);  // in the typed text and the suggestion after it
        KreskaZera k;
        // The text before the zero is measured as one piece rather than added up character by
        // character, so the position follows the width the font gives that whole piece.
        k.X = p_XPierwszego + przesuniecie + p_Szerokosc(p_Widoczny.left(i));
        // The suggestion is tested first, so a zero in it is not marked as selected even if the
        // selection reaches that far. Without focus, a selected zero keeps the default Tekst.
        if (indeks >= p_DlugoscTekstu)
            k.Rodzaj = RodzajKreski::Sugestia;
        else if (p_Fokus && indeks >= p_SelStart && indeks < p_SelStart + p_SelLength)
            k.Rodzaj = RodzajKreski::Zaznaczenie;
        kreski.push_back(k);
    }
    return kreski;
}

}  // namespace qv
