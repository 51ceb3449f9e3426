/*
 * Checks the text of an edit control against a data type and a set of bounds, and derives the
 * control's length limit from those bounds. The check itself works on plain values: it takes text
 * and options, cleans and judges the text step by step, and returns a verdict with a colour, text
 * and cursor, which the class then writes back to its owner. The options reach the owner through
 * casts, so an owner of another kind is skipped or, where a control is essential, raises. Changing
 * the type or an inclusive bound through its setter recomputes the length at once.
 */
#include "QVWalidacja.h"

#include "Mask.h"
#include "QVCzesciPola.h"
#include "QVFunGUI.h"
#include "QVFunGUIPodglad.h"
#include "QVFunUzytkoweTekst.h"
#include "StdCtrls.h"
#include "SysUtils.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QSignalBlocker>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Indexed by the numeric value of TTypDanych, so the order must follow the enum. A list shorter
// than LiczbaTypowDanych would still build, with its tail filled with zeros, which read as "no
// fixed length".
constexpr std::array<uint8_t, LiczbaTypowDanych> DlugosciTypow{
    0,  0,  0,  0,  0,  0, 13, 17, 14, 11, 13, 2, 0, 10, 8,  0,  17, 0, 0,  8, 13, 3,  34, 25, 25, 25,
    25, 24, 35, 35, 18, 7, 7,  7,  7,  20, 0,  0, 0, 0,  19, 20, 0,  0, 15, 0, 5,  11, 10, 17, 17};

// These masks are compared character for character, so the number of blanks matters.
const QString PustaGodzina = QStringLiteral("  :  :  ");
const QString PustaDataCzas = QStringLiteral("    -  -     :  :  ");
const QString PustaData = QStringLiteral("    -  -  ");

// Counts digits without the sign: -250 gives 3 and 0 gives 1. The 64-bit parameter lets the lowest
// int be negated without overflow.
int CyfryLiczby(int64_t v) { return int(QString::number(v < 0 ? -v : v).size()); }

// Cuts towards zero. The clamp stays far enough inside the 64-bit range for the caller to add or
// subtract 1 without overflow.
int64_t Obetnij(double v)
{
    // A bound far outside the integers cannot be converted as it stands.
    return int64_t(std::trunc(std::clamp(v, -9.0e18, 9.0e18)));
}

// A date, time or date-time field that shows only its mask (blank or "_"
// positions and the separators).
bool SamaMaska(TTypDanych p_Typ, const QString& p_Tekst)
{
    // Edit masks may show "_" for an unfilled position; "__:__:__" becomes "  :  :  " and then
    // matches.
    QString t = p_Tekst;
    t.replace(u'_', u' ');
    switch (p_Typ) {
    case tdData: return t == PustaData;
    case tdGodzina: return t == PustaGodzina;
    case tdDataCzas: return t == PustaDataCzas;
    default: return false;
    }
}

bool CzytajDate(TTypDanych p_Typ, const QString& p_Tekst, TDateTime& p_Wartosc)
{
    switch (p_Typ) {
    case tdData: return TryStrToDate(p_Tekst.trimmed(), p_Wartosc);
    case tdGodzina: return TryStrToTime(p_Tekst.trimmed(), p_Wartosc);
    case tdDataCzas: return TryStrToDateTime(p_Tekst.trimmed(), p_Wartosc);
    default: return false;
    }
}

IKontrolkaZWalidacja* ZWalidacja(TComponent* p_Owner) { return dynamic_cast<IKontrolkaZWalidacja*>(p_Owner); }

}  // namespace

namespace qv {

int MaxDlugoscTypuDanych(int p_TypDanych)
{
    // The remainder of a negative number is negative in C++, so 128 is added and the remainder
    // taken again: -1 gives 127, 130 gives 2. Results past the table's end answer 0.
    const int typ = ((p_TypDanych % 128) + 128) % 128;
    return typ < LiczbaTypowDanych ? DlugosciTypow[size_t(typ)] : 0;
}

std::optional<int> MaxLengthWgZakresu(TTypDanych p_Typ, int p_MinWartosc, int p_MaxWartosc, bool p_UjemneTez,
                                      int p_Precyzja, std::optional<double> p_WiekszeOd,
                                      std::optional<double> p_MniejszeOd)
{
    switch (p_Typ) {
    case tdInt:
    case tdInt64: {
        // Zero means "no bound" here, so a range starting at 0 gives no length unless an exclusive
        // lower bound is set.
        const bool dolna = p_MinWartosc != 0 || p_WiekszeOd;
        const bool gorna = p_MaxWartosc != 0 || p_MniejszeOd;
        if (!dolna || !gorna) return std::nullopt;
        // An exclusive bound replaces the inclusive one and moves by one to the nearest allowed
        // integer: above 0 and below 100 becomes 1 to 99, so 2 characters. The sign counts as a
        // character: -50 to 7 gives 3.
        const int64_t od = p_WiekszeOd ? Obetnij(*p_WiekszeOd) + 1 : p_MinWartosc;
        const int64_t doo = p_MniejszeOd ? Obetnij(*p_MniejszeOd) - 1 : p_MaxWartosc;
        return int(std::max(QString::number(od).size(), QString::number(doo).size()));
    }
    case tdFloat: {
        if (p_MinWartosc == 0 && p_MaxWartosc == 0) return std::nullopt;
        // The decimals and their separator take precision + 1 characters; a precision of 0 or less
        // adds nothing. With precision 2 and a range of 1 to 1000 the result is 3 + 4 = 7, as in
        // "1000.00"; when negatives are allowed, one more for the sign makes 8.
        int n = p_Precyzja <= 0 ? 0 : p_Precyzja + 1;
        if (p_MinWartosc != 0 && p_MaxWartosc != 0) {
            if (p_UjemneTez)
                n += std::max(CyfryLiczby(p_MinWartosc), CyfryLiczby(p_MaxWartosc)) + 1;
            else if (p_MaxWartosc > 0)
                n += CyfryLiczby(p_MaxWartosc);
            return n;
        }
        // With a single bound, a length follows only from a positive maximum without negatives;
        // otherwise the open side could be arbitrarily long.
        if (p_MaxWartosc > 0 && !p_UjemneTez) return n + CyfryLiczby(p_MaxWartosc);
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

TWynikWalidacji SprawdzWalidacje(const TWalidacja& p_Opcje, const QString& p_Tekst, TOpcjaWymagalnosci p_Wymagalnosc,
                                 int p_MaxLength, int p_Kursor)
{
    const TTypDanych typ = p_Opcje.GetTypDanych();
    const TColor kolor = p_Wymagalnosc == wZabronione ? clGray : p_Opcje.GetKolor();
    const bool wymagane = p_Wymagalnosc == wWymagane;
    // The checks of these two keep their lengths in 8 bits.
    if (typ == tdPIN && p_MaxLength > 255) throw ERangeError(QStringLiteral("Range check error"));
    if (typ == tdKodCN && p_Opcje.GetMinLength() > 255) throw ERangeError(QStringLiteral("Range check error"));

    TWynikWalidacji r;
    r.Tekst = p_Tekst;
    r.Kursor = p_Kursor;
    if (typ == tdGodzina && (p_Tekst == p_Opcje.DajDomyslnaWartosc() || SamaMaska(typ, p_Tekst))) {
        // An hour not given yet is no error, even in a required field.
        r.Poprawny = true;
        r.Kolor = kolor;
    } else if ((typ == tdData || typ == tdDataCzas) && SamaMaska(typ, p_Tekst)) {
        // The mask alone is an empty date: acceptable unless required.
        r.Poprawny = !wymagane;
        r.Kolor = r.Poprawny ? kolor : clRed;
    } else {
        // The later checks read r.Tekst, the text as the type's check left it, and not the text
        // passed in. They run only while r.Poprawny holds, so a failure here is final.
        const TWynikSprawdzenia w = SprawdzTekstWgTypu(typ, p_Tekst, p_Opcje.OpcjeTypu(p_MaxLength), kolor, wymagane,
                                                       p_Kursor);
        r.Poprawny = w.Poprawny;
        r.Kolor = w.Kolor;
        r.ZmienKolor = w.ZmienKolor;
        r.Tekst = w.Tekst;
        r.Kursor = w.Kursor;
        // A valid tdBrak text is coloured below, when it is to be.
        if (typ == tdBrak && r.Poprawny) r.ZmienKolor = false;
    }
    // The colour change is forced because the type's check, or the tdBrak rule above, may have
    // switched it off, and the red would then not show.
    auto niepoprawny = [&r] {
        r.Poprawny = false;
        r.Kolor = clRed;
        r.ZmienKolor = true;
    };

    // The value range.
    if ((typ == tdFloat || typ == tdInt || typ == tdInt64 || typ == tdNumerBDO) && r.Poprawny &&
        !CzyPustyTekst(r.Tekst) && (p_Opcje.GetMinWartosc() != 0 || p_Opcje.GetMaxWartosc() != 0)) {
        // Each bound is tested only when it is not 0: with minimum 5 and maximum 0, "3" fails and
        // "1000" passes. The exclusive bounds play no part for numbers here.
        double x = 0;
        const bool liczba = TryStrToFloat(r.Tekst.trimmed(), x);
        if (!liczba || (p_Opcje.GetMinWartosc() != 0 && x < p_Opcje.GetMinWartosc()) ||
            (p_Opcje.GetMaxWartosc() != 0 && x > p_Opcje.GetMaxWartosc()))
            niepoprawny();
    }
    // The date range: both bounds exclusive. A text that is only a mask is
    // no date, so it fails here.
    if ((typ == tdData || typ == tdGodzina || typ == tdDataCzas) && r.Poprawny && !CzyPustyTekst(r.Tekst) &&
        (p_Opcje.WiekszeOd || p_Opcje.MniejszeOd)) {
        TDateTime x = 0;
        if (!CzytajDate(typ, r.Tekst, x) || (p_Opcje.WiekszeOd && !(x > *p_Opcje.WiekszeOd)) ||
            (p_Opcje.MniejszeOd && !(x < *p_Opcje.MniejszeOd)))
            niepoprawny();
    }
    // The minimum length holds for an empty optional field too.
    if (r.Poprawny && p_Opcje.GetMinLength() > 0 && r.Tekst.size() < p_Opcje.GetMinLength())
        niepoprawny();
    else if (r.Poprawny && typ == tdBrak && !p_Opcje.tdBrakBezZmianyKoloru) {
        // The colour request of a valid tdBrak text was dropped earlier, so it is made here, once
        // the length has passed too.
        r.Kolor = kolor;
        r.ZmienKolor = true;
    }
    return r;
}

}  // namespace qv

// ---- TWalidacja

TWalidacja::TWalidacja(TComponent* AOwner) : FOwner(AOwner) { UstawDomyslneOpcjeWalidacji(); }

void TWalidacja::UstawDomyslneOpcjeWalidacji()
{
    // A new object already has this type and zero bounds, so the setters return at once and the
    // constructor does not touch its owner. On a later reset tdBrak yields no length, so the owner
    // keeps its last MaxLength.
    SetTypDanych(tdBrak);
    FKolor = clBlue;
    FUjemneTez = false;
    FCyfry = true;
    FZnaki = true;
    FTylkoDuze = true;
    FDataWaznosci = 0;
    FKontekst = 0;
    FKodSlownika = 0;
    FMaxLiczbaCyfr = 0;
    FPrecyzja = -1;
    FPolskieTez = false;
    FZnakiDodatkowe.clear();
    SetMinWartosc(0);
    SetMaxWartosc(0);
    WiekszeOd.reset();
    MniejszeOd.reset();
}

TOpcjeTypuDanych TWalidacja::OpcjeTypu(int p_MaxLength) const
{
    // The value range, the exclusive bounds and the colour are not copied; SprawdzWalidacje reads
    // them from the options object.
    TOpcjeTypuDanych o;
    o.UjemneTez = FUjemneTez;
    o.Cyfry = FCyfry;
    o.Znaki = FZnaki;
    o.TylkoDuze = FTylkoDuze;
    o.PolskieTez = FPolskieTez;
    o.ZnakiDodatkowe = FZnakiDodatkowe;
    o.MaxLiczbaCyfr = FMaxLiczbaCyfr;
    o.Precyzja = FPrecyzja;
    o.DataWaznosci = FDataWaznosci;
    o.MinLength = FMinLength;
    o.MaxLength = p_MaxLength;
    o.ExtEdit = true;
    return o;
}

TControl* TWalidacja::WlascicielJakoKontrolka(const char* p_Funkcja) const
{
    // A null owner fails this cast as well, and raises the same exception with the calling
    // method's name in it.
    auto* k = dynamic_cast<TControl*>(FOwner);
    if (!k)
        throw EInvalidCast(
            QStringLiteral("Invalid class typecast (TWalidacja.%1)").arg(QString::fromLatin1(p_Funkcja)));
    return k;
}

bool TWalidacja::DefSprawdzPoprawnosc(TOpcjaWymagalnosci p_Wymagalnosc, int p_MaxLength)
{
    TControl* k = WlascicielJakoKontrolka("DefSprawdzPoprawnosc");
    const QString tekst = DajTekstKontrolki(k);
    auto* linia = dynamic_cast<QLineEdit*>(k);
    const qv::TWynikWalidacji r = qv::SprawdzWalidacje(*this, tekst, p_Wymagalnosc, p_MaxLength,
                                                       linia ? linia->cursorPosition() : 0);
    if (r.Tekst != tekst) {
        // The cleaned text goes back without a change of its own.
        const QSignalBlocker cisza(k->Widget());
        // Setting the text of a QLineEdit moves its cursor to the end, so the cursor has to be
        // placed afterwards.
        UstawTekstKontrolki(k, r.Tekst);
        if (linia) linia->setCursorPosition(r.Kursor);
    }
    if (r.ZmienKolor) UstawKolorCzcionki(k, r.Kolor);
    return r.Poprawny;
}

int TWalidacja::PoprawWgMinMax(int p_Value) const
{
    // The first rule that applies returns: with bounds 5 and 10, 12 gives 10 and 3 gives 5. The
    // sign is looked at only for a value that neither bound has changed.
    if (FMaxWartosc != 0 && p_Value > FMaxWartosc) return FMaxWartosc;
    if (FMinWartosc != 0 && p_Value < FMinWartosc) return FMinWartosc;
    if (p_Value < 0 && !FUjemneTez) return 0;
    return p_Value;
}

void TWalidacja::WpiszOpcjeWalidacji(int p_MinWartosc, int p_MaxWartosc, bool p_UjemneTez, int16_t p_MaxLiczbaCyfr,
                                     int16_t p_Precyzja)
{
    // Checked before anything is stored, so a raise leaves the options as they were. Zero is
    // compared as a plain number here: minimum 5 with maximum 0 raises.
    if (p_MaxWartosc < p_MinWartosc) throw Exception(QStringLiteral("MaxWartosc nie może być mniejsza od MinWartosc"));
    // The fields are written directly, not through the setters, so that the length is computed
    // once from the complete set and not from a half-changed range.
    FMinWartosc = p_MinWartosc;
    FMaxWartosc = p_MaxWartosc;
    FUjemneTez = p_UjemneTez;
    FMaxLiczbaCyfr = p_MaxLiczbaCyfr;
    FPrecyzja = p_Precyzja;
    DostosujMaxLength();
}

QString TWalidacja::DajDomyslnaWartosc() const
{
    switch (FTypDanych) {
    case tdGodzina: return PustaGodzina;
    case tdDataCzas: return PustaDataCzas;
    default: return QString();
    }
}

void TWalidacja::UstawOpcjeWgKlasyPola(const QString& p_KlasaPola)
{
    struct Klasa {
        const char16_t* Nazwa;
        int Dlugosc, Min, Max;
        bool Ujemne;
    };
    static constexpr Klasa Klasy[] = {
        {u"TPoleByte", 3, 0, 255, false},
        {u"TPoleSmallint", 5, -32768, 32767, true},
        {u"TPoleWord", 5, 0, 65535, false},
    };
    for (const Klasa& k : Klasy) {
        if (p_KlasaPola.compare(QString::fromUtf16(k.Nazwa), Qt::CaseInsensitive) != 0) continue;
        // The order matters, as both the type and the bounds may set a length of their own. From
        // unset bounds, "TPoleSmallint" first gets 5, then SetMaxWartosc raises it to 6 for
        // "-32768". The other two have a zero minimum, so without an exclusive lower bound their 3
        // and 5 stay.
        SetTypDanych(tdInt);
        UstawMaxLengthWlasciciela(k.Dlugosc);
        if (k.Ujemne) FUjemneTez = true;
        SetMinWartosc(k.Min);
        SetMaxWartosc(k.Max);
        return;
    }
}

void TWalidacja::SetTypDanych(TTypDanych Value)
{
    if (Value == FTypDanych) return;
    // The type and length are stored before the owner is called, so its methods already read the
    // new values. The default look is restored before the owner adapts, or it could undo the
    // adapting, and Change comes last, when the control is finished. While the owner is loading,
    // both the restoring and Change are left out.
    FTypDanych = Value;
    DostosujMaxLength();
    if (auto* z = ZWalidacja(FOwner)) {
        const bool wczytywanie = FOwner->IsLoading();
        if (!wczytywanie) z->PrzywrocWygladDomyslny();
        z->DostosujDoTypuDanych(Value);
        z->UstawIkonkePrzycisku();
        if (!wczytywanie) z->Change();
    }
}

// No designer builds forms here, so an inverted range never raises from the
// setters (WpiszOpcjeWalidacji checks it).
void TWalidacja::SetMinWartosc(int Value)
{
    // Setting the same value again leaves the owner's MaxLength alone, even one set by hand.
    if (Value == FMinWartosc) return;
    FMinWartosc = Value;
    DostosujMaxLength();
}

void TWalidacja::SetMaxWartosc(int Value)
{
    if (Value == FMaxWartosc) return;
    FMaxWartosc = Value;
    DostosujMaxLength();
}

void TWalidacja::DostosujMaxLength()
{
    // WiekszeOd and MniejszeOd are plain fields: assigning them does not lead here, and they count
    // from the next recomputation. When the range gives no length, the owner keeps the limit it
    // has.
    if (const std::optional<int> n = qv::MaxLengthWgZakresu(FTypDanych, FMinWartosc, FMaxWartosc, FUjemneTez, FPrecyzja,
                                                            WiekszeOd, MniejszeOd))
        UstawMaxLengthWlasciciela(*n);
}

void TWalidacja::UstawMaxLengthWlasciciela(int p_Dlugosc)
{
    // Owners without a length limit are left alone.
    if (auto* e = dynamic_cast<TMaskEdit*>(FOwner))
        e->SetMaxLength(p_Dlugosc);
    else if (auto* t = dynamic_cast<TEdit*>(FOwner))
        t->SetMaxLength(p_Dlugosc);
    else if (auto* m = dynamic_cast<TMemo*>(FOwner))
        m->SetMaxLength(p_Dlugosc);
}

void TWalidacja::PobierzKatalog()
{
    // The owner is checked first, so a wrong one raises even when dialogs are answered at once; in
    // that mode the text stays unchanged.
    TControl* k = WlascicielJakoKontrolka("PobierzKatalog");
    if (qv::DialogsAnswerAtOnce()) return;
    QString start = DajTekstKontrolki(k);
    // A root keeps its separator ("/", "C:\").
    while (start.size() > 1 && (start.endsWith(u'/') || start.endsWith(u'\\')) &&
           !(start.size() == 3 && start[1] == u':'))
        start.chop(1);
    // "Wybierz katalog:" asks what to do, inside the dialog, above the
    // folders; a title names the window and ends with no colon.
    QFileDialog d(QApplication::activeWindow(), QStringLiteral("Wybierz katalog"));
    d.setObjectName(QStringLiteral("DialogKatalogu"));
    // Set before the other properties, since it decides which dialog they apply to. A platform's
    // own dialog may ignore the label text given below.
    d.setOption(QFileDialog::DontUseNativeDialog, true);
    d.setLabelText(QFileDialog::LookIn, QStringLiteral("Wybierz katalog:"));
    d.setOption(QFileDialog::ShowDirsOnly, true);
    d.setFileMode(QFileDialog::Directory);
    if (!start.isEmpty()) d.setDirectory(start);
    // The dialog is modal: the field (and these options with it) may be
    // gone when it ends.
    const QPointer<QWidget> zywa(k->Widget());
    // The guard is tested after the dialog has closed, and k may be used only if it still holds.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty() || !zywa) return;
    UstawTekstKontrolki(k, QDir::toNativeSeparators(d.selectedFiles().constFirst()));
}

void TWalidacja::PobierzPlik(const QString& p_Plik, const QString& p_Kat_Startowy, const QString& p_Filtr,
                             const QString& p_Tytul)
{
    TControl* k = WlascicielJakoKontrolka("PobierzPlik");
    QString nazwa = DajTekstKontrolki(k);
    if (nazwa.isEmpty()) nazwa = p_Plik;
    QString katalog = p_Kat_Startowy;
    if (!nazwa.isEmpty()) {
        // Either separator counts, whichever comes last: "C:\Dane\a.txt" splits into the folder
        // "C:\Dane\" and the name "a.txt". A bare name has none, so the start folder passed in
        // remains.
        const qsizetype slash = std::max(nazwa.lastIndexOf(u'/'), nazwa.lastIndexOf(u'\\'));
        if (slash >= 0) {
            katalog = nazwa.left(slash + 1);
            nazwa = nazwa.mid(slash + 1);
        }
    }
    const QString tytul = p_Tytul.isEmpty() ? QStringLiteral("Wybierz plik") : p_Tytul;
    const QPointer<QWidget> zywa(k->Widget());
    // The left side runs first, so the guard is read only once the dialog is over; the text
    // written is nazwa as the call left it.
    if (WybierzPlikDoOtwarcia(nazwa, QString(), katalog, p_Filtr, tytul) && zywa) UstawTekstKontrolki(k, nazwa);
}
