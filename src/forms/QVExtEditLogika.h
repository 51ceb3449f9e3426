// The rules of the extended edit that need no window: where its attached
// parts stand, how a data type reshapes it, how a value is stepped, which
// typed or pasted text it takes, and the texts it writes. The control
// (QVExtEdit.h) applies them.
#pragma once

#include "DateTime.h"
#include "Graphics.h"
#include "QVFunGUIWalidacja.h"
#include "StaleWalidacji.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The attached parts, one bit each (spin button, action button,
// description, comment).
enum TOpcjaQVExtEdit : uint8_t { opPrzyciskWyboru, opPrzyciskAkcji, opOpis, opKomentarz };
using TOpcjeQVExtEdit = uint8_t;
constexpr TOpcjeQVExtEdit Opcja(TOpcjaQVExtEdit o) { return TOpcjeQVExtEdit(1u << o); }
// A button stands right of the field; no other place exists.
enum TPrzyciskPoz { ppPrawo };

namespace qv {

// ---- placement

// One attached part as the placement sees it.
struct CzescPola {
    bool Jest = false;     // the part exists
    bool Widoczna = true;  // and is visible (at design time: not hidden from the designer)
    int Width = 0;
    int Height = 0;
    int Odstep = 4;   // the gap to the field
    int Pozycja = 0;  // TOpisPoz / TKomentarzPoz; buttons: ppPrawo
};

struct WejscieUkladu {
    TRect Pole;                  // the field's bounds
    bool Ramka = true;           // the field has a border
    bool Projektowanie = false;  // the form designer is open
    CzescPola Spin, Akcja, Opis, Komentarz;
    // The comment's line height ("Mg" on its font) and the height of its
    // text (its own height when it sizes itself, else its caption measured
    // in its width).
    int WysokoscLiniiKomentarza = 0;
    int WysokoscTresciKomentarza = 0;
};

// Where each existing part stands; its size is its own.
struct UkladCzesci {
    std::optional<TRect> Spin, Akcja, Opis, Komentarz;
};

UkladCzesci UlozCzesciPola(const WejscieUkladu& p_We);

// The box of the field with its visible parts.
struct ObszarExt {
    int Left = 0, Top = 0, Szerokosc = 0, Wysokosc = 0;
    friend bool operator==(const ObszarExt&, const ObszarExt&) = default;
};
ObszarExt DajObszarExt(const WejscieUkladu& p_We);

// MaxLength × 7 + 8 pixels.
inline int WyliczWidth(int p_MaxLength) { return p_MaxLength * 7 + 8; }
// The description's caption without its "&" and without one trailing ":".
QString DajTrescEtykiety(const QString& p_Opis);

// ---- the data type

// What a data type makes of the field.
struct DostosowanieTypu {
    std::optional<int> MaxLength;            // none: left as it is
    TOpcjeQVExtEdit Dodaj = 0;               // options to add
    TOpcjeQVExtEdit Usun = 0;                // options to remove
    std::optional<QString> Maska;            // none: left as it is
    std::optional<QString> PodpowiedzAkcji;  // the action button's hint
    friend bool operator==(const DostosowanieTypu&, const DostosowanieTypu&) = default;
};
// p_Zwiazane: the field is bound to a model field (it has its edit
// adapter); p_Projektowanie: the designer is open and the form not loading;
// p_DomyslnaDlugosc: the type's maximum length.
DostosowanieTypu DostosujDoTypu(TTypDanych p_Typ, bool p_Zwiazane, bool p_Projektowanie, int32_t p_MinWartosc,
                                int32_t p_MaxWartosc, int p_DomyslnaDlugosc);
inline constexpr const char16_t* MaskaDaty = u"!0000-90-90;1;";
inline constexpr const char16_t* MaskaGodziny = u"!90:00:00;1;";
inline constexpr const char16_t* MaskaDatyCzasu = u"!0000-90-90 90:00:00;1;";

// The field counts as empty: only characters up to 32; for dates and
// times also when nothing is left after removing ":", "-" and "_".
bool CzyPustyTekstWgTypu(TTypDanych p_Typ, const QString& p_Tekst);

// The font colour after the field's own check: none when the text is blank
// or the field is bound and forbidden; else the valid colour or red (a
// read-only field shows valid text green).
std::optional<TColor> KolorPoSprawdzeniu(bool p_Poprawne, bool p_Pusty, bool p_Zwiazane, TOpcjaWymagalnosci p_W,
                                         bool p_TylkoDoOdczytu, TColor p_Kolor);

// ---- input assistance

// What typing, stepping and pasting read of the validation options.
struct TOpcjeWpisu {
    TOpcjeTypuDanych Typ;
    int32_t MinWartosc = 0;  // 0: no bound
    int32_t MaxWartosc = 0;
};

// Stepping an integer: a blank text becomes p_Pusty (the lower bound going
// up, the upper going down); otherwise the value plus or minus p_OIle, put
// through p_Popraw (the bounds), when that differs. Nothing (text
// unchanged) for a text that is not an integer or a result past the
// 32-bit range.
std::optional<QString> KrokInt(const QString& p_Tekst, int32_t p_OIle, bool p_Gora, int32_t p_Pusty,
                               const std::function<int32_t(int32_t)>& p_Popraw);
// A 64-bit integer, no bounds; going down only when negatives are allowed
// or the value is not 0. Nothing past the 64-bit range.
std::optional<QString> KrokInt64(const QString& p_Tekst, int64_t p_OIle, bool p_Gora, bool p_UjemneTez);
// The bounds' rule of the validation options: above a set maximum the
// maximum, below a set minimum the minimum, else negative to 0 unless
// negatives are allowed.
int32_t PoprawWgGranic(int32_t p_Wartosc, int32_t p_Min, int32_t p_Max, bool p_UjemneTez);

// Stepping the part of "yyyy-mm-dd hh:nn:ss" under the caret (0-based),
// or of "hh:nn:ss"; nothing when the part is missing or no number.
std::optional<QString> KrokDaty(const QString& p_Tekst, int p_Kursor, bool p_Gora);
std::optional<QString> KrokCzasu(const QString& p_Tekst, int p_Kursor, bool p_Gora);

// A value against MinWartosc and MaxWartosc (0: no bound), taking the
// leading digits of a value still being typed.
bool CzyWZakresie(long double p_X, int32_t p_Min, int32_t p_Max);
// The rightmost "." or "," as the decimal separator.
QString NormalizujSeparator(const QString& p_Tekst);
// The text of a real-number field while typing.
bool CzyLiczbaWpisywana(const QString& p_Tekst, const TOpcjeWpisu& p_Opcje);
// The text of an integer field while typing.
bool CzyCalkowitaWpisywana(const QString& p_Tekst, const TOpcjeWpisu& p_Opcje);

// The text with the selection replaced, trimmed when asked.
QString TekstPoWstawieniu(const QString& p_Tekst, int p_SelStart, int p_SelLength, const QString& p_Wstaw,
                          bool p_Przytnij);

// The type's key filter, then for numbers the text it would make must pass
// the number check: the key to type, or a null character to drop it.
QChar FiltrujZnakExtEdit(TTypDanych p_Typ, QChar p_Znak, const TStanEdycji& p_Stan, const TOpcjeWpisu& p_Opcje,
                         bool p_KeepTrimmed);

struct WynikWklejenia {
    QString Tekst;
    int Kursor = 0;
    friend bool operator==(const WynikWklejenia&, const WynikWklejenia&) = default;
};
// Pasting p_Schowek over the selection: the new text (cut to MaxLength
// when above 0) and the caret after the pasted text, never past the end;
// nothing when the type refuses the result.
std::optional<WynikWklejenia> WklejWgTypu(TTypDanych p_Typ, const QString& p_Tekst, int p_SelStart, int p_SelLength,
                                          const QString& p_Schowek, const TOpcjeWpisu& p_Opcje, bool p_KeepTrimmed,
                                          int p_MaxLength);

// ---- written values ("yyyy-mm-dd" by the process's date settings)
QString TekstDaty(TDateTime p_Data);
// "hh:nn:ss" when the edit mask holds two ":", else "hh:nn".
QString TekstCzasu(TDateTime p_Czas, const QString& p_Maska);
QString TekstDatyICzasu(TDateTime p_DataCzas, const QString& p_Maska);
// The date and a blank (the first 11 characters, padded) and the time.
QString TekstZDopisanymCzasem(const QString& p_Tekst, TDateTime p_Czas, const QString& p_Maska);

// ---- painting

// The rest of the suggestion drawn after the typed text: when it begins
// with the text (letter case and Polish letters aside); empty otherwise.
QString ResztaSugestii(const QString& p_Tekst, const QString& p_Sugestia);
// The colour of the text hint: none for a forbidden field.
std::optional<TColor> KolorPodpowiedziTekstu(TOpcjaWymagalnosci p_W);

// A "/" over a zero: where, and in what colour.
enum class RodzajKreski { Tekst, Zaznaczenie, Sugestia };
struct KreskaZera {
    int X = 0;
    RodzajKreski Rodzaj = RodzajKreski::Tekst;
    friend bool operator==(const KreskaZera&, const KreskaZera&) = default;
};
// p_Widoczny: the visible text from its first visible character (index
// p_Pierwszy of the typed text, at p_XPierwszego), the rest of the
// suggestion after it; p_DlugoscTekstu: where the suggestion starts in it.
std::vector<KreskaZera> KreskiZer(const QString& p_Widoczny, int p_Pierwszy, int p_XPierwszego, int p_DlugoscTekstu,
                                  int p_SelStart, int p_SelLength, bool p_Fokus,
                                  const std::function<int(const QString&)>& p_Szerokosc);

}  // namespace qv
