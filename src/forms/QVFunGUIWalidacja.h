// Edits guarded by their data type: while typing, the type's key filter
// drops or changes keys; when the value is checked, the type's check
// cleans the text, runs the base library's validator and picks the text
// colour (the caller's when valid, red when invalid or required and empty).
//
// The rules are pure functions of the text and the options; the two
// functions at the end apply them to a one-line edit.
#pragma once

#include "DateTime.h"
#include "Graphics.h"
#include "StaleWalidacji.h"

#include <QChar>
#include <QString>

class TEdit;

// What the checks and key filters read of an edit's validation options.
struct TOpcjeTypuDanych {
    bool UjemneTez = false;   // negative numbers allowed
    bool Cyfry = true;        // dictionary text: digits allowed
    bool Znaki = true;        // dictionary text: letters allowed
    bool TylkoDuze = true;    // dictionary text: capitals only
    bool PolskieTez = false;  // dictionary text: Polish letters allowed
    QString ZnakiDodatkowe;   // dictionary text: further characters
    int MaxLiczbaCyfr = 0;    // real numbers: digits at most (0 no limit)
    int Precyzja = -1;        // real numbers: decimals at most (-1 no limit)
    TDateTime DataWaznosci = 0;
    int MinLength = 0;
    int MaxLength = 0;  // the control's maximum length
    // The control is an extended edit: real numbers are checked for their
    // digits and decimals, not only parsed.
    bool ExtEdit = false;
    // Word-length limit of a company name (a company-name edit's own).
    int MaxDlugoscNazwy = 20;
};

struct TWynikSprawdzenia {
    bool Poprawny = false;
    TColor Kolor = clRed;    // the text colour to show
    bool ZmienKolor = true;  // false: the type leaves the colour alone
    QString Tekst;           // the text after cleaning (as given when unchanged)
    int Kursor = 0;          // the caret after cleaning
};

// The type's check of a text. p_Kursor is the caret in the text; a text
// that cleaning changes moves it by the change of length (real numbers).
TWynikSprawdzenia SprawdzTekstWgTypu(TTypDanych p_Typ, const QString& p_Tekst, const TOpcjeTypuDanych& p_Opcje,
                                     TColor p_Kolor, bool p_Wymagane, int p_Kursor = 0);

// The edit as the key filter sees it.
struct TStanEdycji {
    QString Tekst;
    int SelStart = 0;  // 0-based caret
    int SelLength = 0;
    bool TylkoDoOdczytu = false;
};

// The type's key filter: the key to type (changed, e.g. upper-cased), or a
// null character to drop it. Control characters are 3 (copy), 8
// (backspace), 13 (Enter), 22 (paste), 24 (cut) and 26 (undo).
QChar FiltrujZnakWgTypu(TTypDanych p_Typ, QChar p_Znak, const TStanEdycji& p_Stan, const TOpcjeTypuDanych& p_Opcje);

// ---- dates and times in masked edits ("____-__-__", "__:__:__",
// "____-__-__ __:__:__")
enum class TRodzajDaty { Data, Godzina, DataCzas };
// Blank: acceptable unless required; the empty mask too when p_PustaMaska;
// else the text must read as a date (from 1899-12-31), a time, or both
// (characters 1-10 and 12-19).
bool CzyPoprawnaDataWTekscie(TRodzajDaty p_Rodzaj, const QString& p_Tekst, bool p_Wymagane, bool p_PustaMaska = false);
QChar FiltrujZnakDatyWgRodzaju(TRodzajDaty p_Rodzaj, QChar p_Znak);

// ---- the edits
// Checks the edit's text: the cleaned text is written back without a
// change event, the caret kept in step, and the text colour set (a
// read-only edit shows valid text green). Whether the text is valid.
bool SprawdzEditWgTypu(TEdit* p_Edit, TTypDanych p_Typ, const TOpcjeTypuDanych& p_Opcje, TColor p_Kolor,
                       bool p_Wymagane);
// The key filter for a key typed into the edit (its OnKeyPress).
void FiltrujZnakEditWgTypu(TEdit* p_Edit, TTypDanych p_Typ, const TOpcjeTypuDanych& p_Opcje, QChar& p_Znak);
