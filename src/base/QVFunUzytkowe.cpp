/*
 * Small independent helpers used across the program: text lookup, Polish plural forms, short
 * identifiers, error reports, code counters, character shifting, time and recoding of Polish
 * letters. Most work on their arguments alone. DajCzasMs64 keeps a wrap count under a lock, and
 * the recoding map has a shared default buffer. The code counters keep their numbers in the object
 * slots of a TStringList, so the functions that read them expect lists filled that way.
 */
#include "QVFunUzytkowe.h"

#include "Clock.h"
#include "CrashReport.h"
#include "Exceptions.h"
#include "MainThread.h"
#include "QVFunBazowe.h"
#include "QVFunIO.h"
#include "QVFunStale.h"
#include "SysUtils.h"

#include <QUuid>
#include <mutex>

namespace {

[[noreturn]] void RangeError() { throw ERangeError(QStringLiteral("Range check error")); }

}  // namespace

namespace qv {

bool SameTextAscii(const QString& a, const QString& b)
{
    // Equal lengths let one index serve both texts.
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    return true;
}

}  // namespace qv

// ---- membership

bool CzyTekstWTablicy(const QString& tekst, const QStringList& tablica, bool ignorujWielkosc)
{
    for (const QString& element : tablica)
        if (ignorujWielkosc ? qv::SameTextAscii(tekst, element) : tekst == element) return true;
    return false;
}

// The fragment comes first. An empty fragment is found in every text.
bool CzyZawieraTekst(const QString& fragment, const QString& tekst) { return tekst.contains(fragment); }

bool CzyLiczbaWTablicy(int32_t liczba, const std::vector<int32_t>& tablica)
{
    return std::find(tablica.begin(), tablica.end(), liczba) != tablica.end();
}

int16_t DajIndeksTekstuWTablicy(const QString& tekst, const QStringList& tablica, int32_t domyslny,
                                bool ignorujWielkosc)
{
    // 32768 entries make 32767 the highest index, the limit of int16_t. The default is checked
    // even when the text would be found.
    if (tablica.size() > 32768 || domyslny < INT16_MIN || domyslny > INT16_MAX) RangeError();
    // Searching from the end makes the last duplicate win: "A" in {"A", "B", "A"} gives 2.
    for (qsizetype i = tablica.size() - 1; i >= 0; --i)
        if (ignorujWielkosc ? qv::SameTextAscii(tekst, tablica[i]) : tekst == tablica[i])
            return static_cast<int16_t>(i);
    return static_cast<int16_t>(domyslny);
}

// ---- plural forms

QString DajFormeLiczebnika(int64_t n, const QString& forma1, const QString& forma2do4, const QString& forma5,
                           bool tylkoBezTlumaczenia)
{
    if (tylkoBezTlumaczenia && CzyZaladowanoTlumaczenie()) return QString();
    // Negating as unsigned also covers INT64_MIN, whose positive value does not fit int64_t.
    const uint64_t m = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    if (m == 1) return forma1;
    const uint64_t last = m % 10, lastTwo = m % 100;
    // 22 takes the 2-4 form, but 12 and 112 do not, because their last two digits lie in 12-14. 0
    // and 5 fall through to the third form.
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) return forma2do4;
    return forma5;
}

QString DajFormeLiczebnikaZTablicy(int64_t n, const QStringList& formy, bool tylkoBezTlumaczenia)
{
    QV_ASSERT(formy.size() == 2 || formy.size() == 3, QStringLiteral("DajFormeLiczebnikaZTablicy: 2 lub 3 formy"));
    // With two forms, last() is formy[1], which then serves both 2-4 and the rest.
    return DajFormeLiczebnika(n, formy[0], formy[1], formy.last(), tylkoBezTlumaczenia);
}

// ---- small helpers

int32_t OdejmijLiczby(int32_t a, int32_t b)
{
    // Unsigned arithmetic wraps, where signed overflow would be undefined: INT32_MIN - 1 gives
    // INT32_MAX.
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

bool SprobujTekstNaWord(const QString& tekst, uint16_t& wartosc)
{
    int32_t n;
    // On failure wartosc keeps its old value; -1 and 65536 are both refused.
    if (!TryStrToInt(tekst, n) || n < 0 || n > 65535) return false;
    wartosc = static_cast<uint16_t>(n);
    return true;
}

bool CzyWatekGlowny() { return qv::IsMainThread(); }

QString KonwertujWersjeNaTekst(int32_t n)
{
    // 1205 gives "12.05". The remainder of a negative number is negative too, so abs keeps a
    // second minus sign out: -1205 gives "-12.05".
    return QString::number(n / 100) + u'.' + QStringLiteral("%1").arg(std::abs(n % 100), 2, 10, QChar(u'0'));
}

QString DajTekstPrzedKreska(const QString& tekst)
{
    const qsizetype kreska = tekst.indexOf(u'|');
    // Without a bar the whole text is the answer.
    return kreska < 0 ? tekst : tekst.left(kreska);
}

bool CzyKlasaPochodnaONazwie(const std::type_info& klasa, const QString& nazwa)
{
    return KlasaDziedziczyZNazwy(klasa, nazwa);
}

QChar ZamienNaWielkaLitere(QChar znak) { return znak.toUpper(); }

QString ZamienNaWielkieLitery(const QString& tekst) { return tekst.toUpper(); }

QString ZamienNaMaleLitery(const QString& tekst) { return tekst.toLower(); }

// ---- identifiers

QString KodujBajtyAlfabetem(const uint8_t (&bajty)[16], QStringView alfabet, int najwyzszyIndeks)
{
    // An index of 0 would give a width of 0 bits, and no group would ever fill.
    QV_ASSERT(najwyzszyIndeks > 0 && najwyzszyIndeks < alfabet.size(),
              QStringLiteral("KodujBajtyAlfabetem: indeks poza alfabetem"));
    // The number of bits needed for the highest index: 63 gives 6.
    int width = 0;
    while ((najwyzszyIndeks >> width) != 0) ++width;
    QString out;
    unsigned group = 0;
    int bits = 0;
    // Runs from the last byte to the first, high bit first, so the array is read as one
    // little-endian 128-bit number.
    for (int i = 15; i >= 0; --i) {
        for (int bit = 7; bit >= 0; --bit) {
            group = (group << 1) | ((bajty[i] >> bit) & 1u);
            if (++bits == width) {
                // A highest index that is not a power of two minus one leaves groups above it:
                // with 61, the groups 62 and 63 also become 61, so different bytes can give the
                // same text.
                out += alfabet[std::min<int>(static_cast<int>(group), najwyzszyIndeks)];
                group = 0;
                bits = 0;
            }
        }
    }
    // Leftover bits are padded with zeros on the right. At width 6, 128 bits make 21 groups and 2
    // spare bits; spare bits 11 become 110000, index 48.
    if (bits > 0) out += alfabet[std::min<int>(static_cast<int>(group << (width - bits)), najwyzszyIndeks)];
    return out;
}

QString DajKrotkiGUID()
{
    const QUuid guid = QUuid::createUuid();
    if (guid.isNull()) return QString();
    // The GUID's memory order: three little-endian fields, then eight bytes.
    uint8_t bytes[16];
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(guid.data1 >> (8 * i));
    for (int i = 0; i < 2; ++i) bytes[4 + i] = static_cast<uint8_t>(guid.data2 >> (8 * i));
    for (int i = 0; i < 2; ++i) bytes[6 + i] = static_cast<uint8_t>(guid.data3 >> (8 * i));
    for (int i = 0; i < 8; ++i) bytes[8 + i] = guid.data4[i];
    // 63 means 6 bits for each character, so the result has 22 characters.
    return KodujBajtyAlfabetem(bytes, AlfabetKrotkiegoGUID, 63);
}

// ---- reports

void RaportujWyjatek(const std::exception& wyjatek) { qv::ReportException(wyjatek, qv::CaptureCallStack(1)); }

// The message is wrapped in an Exception that is not thrown, so it takes the same reporting path
// as a real one.
void RaportujBlad(const QString& komunikat) { qv::ReportException(Exception(komunikat), qv::CaptureCallStack(1)); }

// In the mask '*' stands for a digit or a capital, '0' for a digit and 'X' for a capital, A-Z
// only; other characters stand for themselves. "X0-*" accepts "B7-Q" and refuses "b7-Q". Those
// three signs cannot be required literally, and the lengths must be equal.
bool CzyPasujeDoMaski(const QString& tekst, const QString& maska)
{
    if (tekst.size() != maska.size()) return false;
    for (qsizetype i = 0; i < tekst.size(); ++i) {
        const QChar c = tekst[i];
        const bool digit = c >= u'0' && c <= u'9';
        const bool capital = c >= u'A' && c <= u'Z';
        switch (maska[i].unicode()) {
        case u'*':
            if (!digit && !capital) return false;
            break;
        case u'0':
            if (!digit) return false;
            break;
        case u'X':
            if (!capital) return false;
            break;
        default:
            if (c != maska[i]) return false;
        }
    }
    return true;
}

// ---- code counters

namespace {

// The counter is stored as the pointer's value. It points to no object and must never be
// dereferenced or deleted.
TObject* CounterAsObject(int32_t n) { return reinterpret_cast<TObject*>(static_cast<intptr_t>(n)); }

QString ExtremeCode(const TStringList& lista, bool highest)
{
    if (lista.Count() == 0) return QString();
    int best = 0;
    for (int i = 1; i < lista.Count(); ++i) {
        // On a tie the earlier entry stays, unless its text is empty: with "" and "B" both at 3,
        // "B" wins.
        const int32_t c = DajLicznikKodu(lista, i), b = DajLicznikKodu(lista, best);
        if ((highest ? c > b : c < b) || (c == b && lista[best].isEmpty())) best = i;
    }
    return lista[best];
}

}  // namespace

void DodajKodDoListy(const QString& kod, TStringList& lista, int32_t delta, bool pomijajPuste)
{
    // A sorted list that ignores duplicates gives back the existing entry's index from Add, so
    // repeated codes add to one counter. An owning list would try to delete the counters as
    // objects.
    QV_ASSERT(lista.GetSorted() && lista.GetDuplicates() == dupIgnore && !lista.GetOwnsObjects(),
              QStringLiteral("DodajKodDoListy"));
    // Trim serves only this test; the code is stored with its blanks.
    if (pomijajPuste && Trim(kod).isEmpty()) return;
    const int i = lista.Add(kod);
    // A new entry starts from a null object, which reads as 0. The sum wraps on overflow, and an
    // entry whose counter returns to 0 stays in the list.
    lista.PutObject(i, CounterAsObject(static_cast<int32_t>(static_cast<uint32_t>(DajLicznikKodu(lista, i)) +
                                                            static_cast<uint32_t>(delta))));
}

int32_t DajLicznikKodu(const TStringList& lista, int indeks)
{
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(lista.GetObject(indeks)));
}

QString DajKodNajczestszy(const TStringList& lista) { return ExtremeCode(lista, true); }

QString DajKodNajrzadszy(const TStringList& lista) { return ExtremeCode(lista, false); }

int PorownajLicznikiKodow(TStringList& lista, int indeks1, int indeks2)
{
    // Widened to 64 bits, as the difference of two extreme counters does not fit 32.
    const int64_t d = int64_t{DajLicznikKodu(lista, indeks1)} - DajLicznikKodu(lista, indeks2);
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

// An unsorted list is left reordered by ascending counter for the caller. A list that suits
// DodajKodDoListy is sorted, so there the middle is taken by text, not by counter.
QString DajKodSrodkowy(TStringList& lista)
{
    if (lista.Count() == 0) return QString();
    if (lista.Count() == 1) return lista[0];
    // a sorted list keeps its text order
    if (!lista.GetSorted()) lista.CustomSort(PorownajLicznikiKodow);
    // An even count gives the upper of the two middle entries: index 2 of 4.
    return lista[lista.Count() / 2];
}

// ---- keys

namespace qv {

// The parameter is looked up on each call. A missing, unreadable or out-of-range value quietly
// gives the default.
int PrzesuniecieZnakow()
{
    QString text;
    int32_t value;
    if (DajWartoscParametru(QStringLiteral("PrzesuniecieZnakow"), text) && TryStrToInt(Trim(text), value) &&
        value >= 1 && value <= 255)
        return value;
    return DomyslnePrzesuniecieZnakow;
}

}  // namespace qv

QString PrzesunZnakiWstecz(const QString& tekst)
{
    // The limit counts UTF-16 units, not visible characters.
    if (tekst.size() > 255) RangeError();
    const int shift = qv::PrzesuniecieZnakow();
    QString out = tekst;
    // With a shift of 3, 'D' becomes 'A'. Codes below the shift wrap to the top of the 16-bit
    // range.
    for (QChar& c : out) c = QChar(static_cast<char16_t>(c.unicode() - shift));
    return out;
}

QByteArray PrzesunZnakiWsteczAnsi(const QByteArray& tekst)
{
    if (tekst.size() > 255) RangeError();
    const int shift = qv::PrzesuniecieZnakow();
    QByteArray out = tekst;
    // Taken as unsigned first, so the result wraps within one byte: 2 shifted by 3 gives 255.
    for (char& c : out) c = static_cast<char>(static_cast<uint8_t>(c) - shift);
    return out;
}

// ---- time

namespace {

// Guards the two values below, which have to change together.
std::mutex GTickLock;
uint32_t GLastTick = 0;
uint32_t GTickWraps = 0;

}  // namespace

uint64_t DajCzasMs64()
{
    std::lock_guard lock(GTickLock);
    // Read under the lock: otherwise a thread with an older tick could store it after a newer one,
    // and that would count as a wrap.
    const auto tick = static_cast<uint32_t>(qv::Clock().TickMs());
    // A 32-bit millisecond tick wraps after about 49.7 days. A wrap is seen only as a smaller
    // value than last time, so calls must come at least once in each such period.
    if (tick < GLastTick) ++GTickWraps;
    GLastTick = tick;
    return (uint64_t{GTickWraps} << 32) | tick;
}

TDateTime DajNtyDzienTygodniaMiesiaca(int rok, int miesiac, int n, int dzienTygodnia)
{
    TDateTime first;
    // 0 means failure to the callers. Weekdays run from 1, Sunday, to 7, as DayOfWeek counts them.
    if (n < 1 || n > 5 || dzienTygodnia < 1 || dzienTygodnia > 7 || !TryEncodeDate(rok, miesiac, 1, first)) return 0;
    // Adding 7 keeps the remainder from going negative. In a 30-day month starting on Friday (6),
    // the fifth Sunday (1) gives 1 + 2 + 28 = 31, and the loop below brings it back to 24.
    int day = 1 + (dzienTygodnia - DayOfWeek(first) + 7) % 7 + 7 * (n - 1);
    const int days = DaysInAMonth(rok, miesiac);
    while (day > days) day -= 7;  // n = 5: the last one
    return first + (day - 1);
}

TDateTime DajDateZmianyCzasu(const TSystemTime& regula, int rok)
{
    // Month 0 marks a zone without this change.
    if (regula.wMonth == 0) return 0;
    TDateTime time;
    if (!TryEncodeTime(regula.wHour, regula.wMinute, regula.wSecond, regula.wMilliseconds, time)) return 0;
    // Year 0 marks a rule repeated every year: wDay is then which occurrence of the weekday, 5 for
    // the last, and wDayOfWeek counts from 0, hence the + 1.
    if (regula.wYear == 0) {
        const TDateTime day = DajNtyDzienTygodniaMiesiaca(rok, regula.wMonth, regula.wDay, regula.wDayOfWeek + 1);
        return day == 0 ? 0 : day + time;
    }
    TDateTime date;
    // A rule with a full date holds for its own year only.
    if (regula.wYear != rok || !TryEncodeDate(regula.wYear, regula.wMonth, regula.wDay, date)) return 0;
    return date + time;
}

TDateTime KonwertujCzasLokalnyNaUTC(TDateTime czas) { return LocalToUTC(czas); }

TDateTime KonwertujCzasLokalnyNaUTC(TDateTime czas, const TTimeZoneInformation& strefa)
{
    const auto plusMinutes = [](TDateTime t, int64_t minutes) { return IncMilliSecond(t, minutes * 60000); };
    // Both change dates are needed to tell the seasons apart; without them the standard offset
    // applies all year.
    if (strefa.DaylightDate.wMonth == 0 || strefa.StandardDate.wMonth == 0)
        return plusMinutes(czas, int64_t{strefa.Bias} + strefa.StandardBias);
    int year, month, day;
    DecodeDate(czas, year, month, day);
    const TDateTime daylight = DajDateZmianyCzasu(strefa.DaylightDate, year);
    const TDateTime standard = DajDateZmianyCzasu(strefa.StandardDate, year);
    const TDateTime u = plusMinutes(czas, strefa.Bias);
    // The biases are minutes added to local time. With Bias -60 and DaylightBias -60, 12:00 in the
    // daylight period becomes 11:00 and then 10:00.
    return plusMinutes(u, daylight <= u && u < standard ? strefa.DaylightBias : strefa.StandardBias);
}

// ---- recoding

const uint8_t TabliceKodowPolskichLiter[8][18] = {
    {0x61, 0x63, 0x65, 0x6C, 0x6E, 0x6F, 0x73, 0x7A, 0x7A, 0x41, 0x43, 0x45, 0x4C, 0x4E, 0x4F, 0x53, 0x5A, 0x5A},
    {0xB9, 0xE6, 0xEA, 0xB3, 0xF1, 0xF3, 0x9C, 0x9F, 0xBF, 0xA5, 0xC6, 0xCA, 0xA3, 0xD1, 0xD3, 0x8C, 0x8F, 0xAF},
    {0x86, 0x8D, 0x91, 0x92, 0xA4, 0xA2, 0x9E, 0xA6, 0xA7, 0x8F, 0x95, 0x90, 0x9C, 0xA5, 0xA3, 0x98, 0xA0, 0xA1},
    {0xA5, 0x86, 0xA9, 0x88, 0xE4, 0xA2, 0x98, 0xAB, 0xBE, 0xA4, 0x8F, 0xA8, 0x9D, 0xE3, 0xE0, 0x97, 0x8D, 0xBD},
    {0xB1, 0xE6, 0xEA, 0xB3, 0xF1, 0xF3, 0xB6, 0xBC, 0xBF, 0xA1, 0xC6, 0xCA, 0xA3, 0xD1, 0xD3, 0xA6, 0xAC, 0xAF},
    {0xC6, 0xA5, 0xA6, 0xBF, 0xC0, 0xF3, 0xBA, 0xDE, 0xD5, 0xD2, 0xB1, 0xB3, 0xE5, 0xE6, 0xD3, 0xC8, 0xE3, 0xD9},
    {0xB5, 0xF1, 0xEA, 0xAA, 0xBA, 0xF3, 0xAB, 0xBC, 0xA5, 0xA3, 0xD1, 0xCA, 0xAC, 0x7C, 0xD3, 0xA1, 0xBE, 0xA9},
    {0xE6, 0x8F, 0xC5, 0xE5, 0xA5, 0xF3, 0xD7, 0x8E, 0x9E, 0xC6, 0xBC, 0xC9, 0x9D, 0xB9, 0xFA, 0x9C, 0xE1, 0xED},
};

namespace {
// Rewritten by each call that passes no buffer, so a caller that keeps a map while others are made
// must supply its own 256 bytes.
uint8_t GMapaKodowania[256];
}

const uint8_t* UtworzMapeKodowaniaPolskichLiter(int zrodlo, int cel, uint8_t* bufor)
{
    QV_ASSERT(zrodlo >= 0 && zrodlo < 8 && cel >= 0 && cel < 8,
              QStringLiteral("UtworzMapeKodowaniaPolskichLiter: tablica poza zakresem"));
    uint8_t* map = bufor ? bufor : GMapaKodowania;
    // Starting from the identity lets bytes that are not in the source row pass unchanged.
    for (int i = 0; i < 256; ++i) map[i] = static_cast<uint8_t>(i);
    // Row 0 holds repeated values, so it can serve as a target but not be mapped back; as a source
    // it leaves the identity.
    if (zrodlo == 0 || zrodlo == cel) return map;
    // A column means the same letter in both rows, so the rows must keep one common order.
    for (int letter = 0; letter < 18; ++letter)
        map[TabliceKodowPolskichLiter[zrodlo][letter]] = TabliceKodowPolskichLiter[cel][letter];
    return map;
}
