// The validation options of an edit control: what its text means (the data
// type) and the bounds it must keep. The options check the owner's text by
// its type (cleaning it, colouring it valid, red or grey), check the value
// and date ranges and the minimum length, and keep the owner's MaxLength in
// step with the value range. The extended edit owns one as OpcjeWalidacji.
#pragma once

#include "DateTime.h"
#include "Graphics.h"
#include "QVFunGUIWalidacja.h"
#include "QVPolaWieloliniowe.h"
#include "StaleWalidacji.h"

#include <QString>
#include <functional>
#include <optional>

class TComponent;
class TControl;
class TObject;

// Lets a form adjust a file choice before the dialog shows.
using TOnWyborPliku =
    std::function<void(TObject* p_Sender, QString& p_Plik, QString& p_KatStartowy, QString& p_Filtr, QString& p_Tytul)>;

class TWalidacja {
public:
    // The owner is the control whose text is checked.
    explicit TWalidacja(TComponent* AOwner);
    TWalidacja(const TWalidacja&) = delete;
    TWalidacja& operator=(const TWalidacja&) = delete;

    TComponent* Owner() const { return FOwner; }

    // Back to the defaults (through the setters); MinLength and
    // tdBrakBezZmianyKoloru stay as they are.
    void UstawDomyslneOpcjeWalidacji();

    // Checks the owner's text: its type's check (the text cleaned and
    // coloured), then the value range, the date range and the minimum
    // length. Invalid text is no error: false, and the text is red. The
    // owner must be a control (EInvalidCast); p_MaxLength is its limit.
    bool DefSprawdzPoprawnosc(TOpcjaWymagalnosci p_Wymagalnosc, int p_MaxLength);
    // The value clamped to the non-zero bounds; without them a negative
    // value becomes 0 unless negatives are allowed.
    int PoprawWgMinMax(int p_Value) const;
    // Raises "MaxWartosc nie może być mniejsza od MinWartosc" when the
    // maximum is below the minimum; else stores the five values as they are
    // and keeps the owner's MaxLength in step.
    void WpiszOpcjeWalidacji(int p_MinWartosc, int p_MaxWartosc, bool p_UjemneTez, int16_t p_MaxLiczbaCyfr,
                             int16_t p_Precyzja);
    // The text of an empty field of the type: "  :  :  " for tdGodzina,
    // "    -  -     :  :  " for tdDataCzas, else empty.
    QString DajDomyslnaWartosc() const;
    // By a field class ("TPoleByte", "TPoleSmallint", "TPoleWord", any
    // case): an integer type with its length and range; others: nothing.
    void UstawOpcjeWgKlasyPola(const QString& p_KlasaPola);
    // The user picks a folder for the owner's text (starting at it).
    void PobierzKatalog();
    // The user picks a file for the owner's text: the owner's name (or
    // p_Plik) gives the start folder and the name; an empty title becomes
    // "Wybierz plik".
    void PobierzPlik(const QString& p_Plik, const QString& p_Kat_Startowy, const QString& p_Filtr,
                     const QString& p_Tytul);

    // ---- options
    TTypDanych GetTypDanych() const { return FTypDanych; }
    // A new type adjusts the length and reshapes an owner that follows its
    // type (IKontrolkaZWalidacja).
    void SetTypDanych(TTypDanych Value);
    TColor GetKolor() const { return FKolor; }
    void SetKolor(TColor v) { FKolor = v; }
    bool GetUjemneTez() const { return FUjemneTez; }
    void SetUjemneTez(bool v) { FUjemneTez = v; }
    bool GetCyfry() const { return FCyfry; }
    void SetCyfry(bool v) { FCyfry = v; }
    bool GetZnaki() const { return FZnaki; }
    void SetZnaki(bool v) { FZnaki = v; }
    bool GetTylkoDuze() const { return FTylkoDuze; }
    void SetTylkoDuze(bool v) { FTylkoDuze = v; }
    TDateTime GetDataWaznosci() const { return FDataWaznosci; }
    void SetDataWaznosci(TDateTime v) { FDataWaznosci = v; }
    int16_t GetKontekst() const { return FKontekst; }
    void SetKontekst(int16_t v) { FKontekst = v; }
    int GetKodSlownika() const { return FKodSlownika; }
    void SetKodSlownika(int v) { FKodSlownika = v; }
    int16_t GetMaxLiczbaCyfr() const { return FMaxLiczbaCyfr; }
    void SetMaxLiczbaCyfr(int16_t v) { FMaxLiczbaCyfr = v; }
    int16_t GetPrecyzja() const { return FPrecyzja; }
    void SetPrecyzja(int16_t v) { FPrecyzja = v; }
    bool GetPolskieTez() const { return FPolskieTez; }
    void SetPolskieTez(bool v) { FPolskieTez = v; }
    QString GetZnakiDodatkowe() const { return FZnakiDodatkowe; }
    void SetZnakiDodatkowe(const QString& v) { FZnakiDodatkowe = v; }
    // 0: no bound. The setters keep the owner's MaxLength in step.
    int GetMinWartosc() const { return FMinWartosc; }
    void SetMinWartosc(int Value);
    int GetMaxWartosc() const { return FMaxWartosc; }
    void SetMaxWartosc(int Value);
    int GetMinLength() const { return FMinLength; }
    void SetMinLength(int v) { FMinLength = v; }
    // Exclusive bounds of numbers (the length only) and dates (checked).
    std::optional<double> WiekszeOd;
    std::optional<double> MniejszeOd;
    // A valid tdBrak text keeps its colour.
    bool tdBrakBezZmianyKoloru = false;

    // What the type's check and key filter read of these options.
    TOpcjeTypuDanych OpcjeTypu(int p_MaxLength) const;

private:
    // The owner's MaxLength by the value range (integers and reals).
    void DostosujMaxLength();
    void UstawMaxLengthWlasciciela(int p_Dlugosc);
    TControl* WlascicielJakoKontrolka(const char* p_Funkcja) const;

    TComponent* FOwner;
    TTypDanych FTypDanych = tdBrak;
    TColor FKolor = clBlue;
    bool FUjemneTez = false;
    bool FCyfry = true;
    bool FZnaki = true;
    bool FTylkoDuze = true;
    TDateTime FDataWaznosci = 0;
    int16_t FKontekst = 0;
    int FKodSlownika = 0;
    int16_t FMaxLiczbaCyfr = 0;
    int16_t FPrecyzja = -1;
    bool FPolskieTez = false;
    QString FZnakiDodatkowe;
    int FMinWartosc = 0;
    int FMaxWartosc = 0;
    int FMinLength = 0;
};

namespace qv {

// The longest text a field of the type needs (0: no fixed length); only the
// type's value modulo 128 counts.
int MaxDlugoscTypuDanych(int p_TypDanych);

// The maximum length the value range gives a field, or nothing when the
// range sets none: integers need both a lower and an upper bound (the
// exclusive ones first), reals a non-zero bound.
std::optional<int> MaxLengthWgZakresu(TTypDanych p_Typ, int p_MinWartosc, int p_MaxWartosc, bool p_UjemneTez,
                                      int p_Precyzja, std::optional<double> p_WiekszeOd,
                                      std::optional<double> p_MniejszeOd);

// The result of checking a text against the options, without a control.
struct TWynikWalidacji {
    bool Poprawny = false;
    TColor Kolor = clRed;    // the text colour to show
    bool ZmienKolor = true;  // false: the colour stays as it is
    QString Tekst;           // the text after cleaning
    int Kursor = 0;
};
// The whole check of DefSprawdzPoprawnosc on a text.
TWynikWalidacji SprawdzWalidacje(const TWalidacja& p_Opcje, const QString& p_Tekst, TOpcjaWymagalnosci p_Wymagalnosc,
                                 int p_MaxLength, int p_Kursor = 0);

}  // namespace qv
