// TParameters: the framework's string list with typed name=value access
// and the list utilities of the base library as methods. Window placements
// and grid layouts are kept in it.
//
// Values are texts: integers in decimal, Booleans "true"/"false", reals as
// FloatToStr writes them under the fixed Polish settings ("1,5"), so a value
// reads back the same on every machine.
//
// An object slot may hold a 32-bit counter instead of an object
// (IncrementObjects); ClearWithObjects frees only real objects.
#pragma once

#include "QVFunUzytkoweListy.h"
#include "StringList.h"
#include "VarRec.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class TParameters : public TStringList {
public:
    using TBasicStringList<QString>::TBasicStringList;
    using TStringList::AddStrings;

    // ---- typed values
    void SetInteger(const QString& nazwa, int32_t value);
    void SetDouble(const QString& nazwa, double value);
    void SetBoolean(const QString& nazwa, bool value);
    // The default when the name is missing or its value is no number.
    int32_t GetInteger(const QString& Nazwa, int32_t DefWartosc) const;
    double GetDouble(const QString& Nazwa, double DefWartosc) const;
    // "true" / "false" in any case; anything else gives the default.
    bool GetBoolean(const QString& Nazwa, bool DefWartosc) const;
    // Whether the value reads as an integer; the integer when it does.
    bool Odczytano(const QString& Nazwa, int32_t& Wartosc) const;

    // ---- inserting, also into a sorted list (a negative index counts as 0)
    void DoInsert(int p_Index, const QString& p_S) { WstawLinie(*this, p_Index, p_S); }
    void DoInsertObject(int p_Index, const QString& p_S, TObject* p_Object)
    {
        WstawLinieZObiektem(*this, p_Index, p_S, p_Object);
    }

    // ---- objects
    void ClearWithObjects() { WyczyscZObiektami(*this); }
    void NilAllObjects() { WyzerujObiektyLinii(*this); }
    // Adds to the counter kept in the line's object slot; the new value.
    int32_t IncrementObjects(int p_ObjectsIndex, int32_t p_IncrementBy)
    {
        return ZwiekszObiektLinii(*this, p_ObjectsIndex, p_IncrementBy);
    }

    // ---- empty lines and duplicates
    bool RemoveFirstEmptyStrings(bool p_Trimmed) { return UsunPusteLinieNaPoczatku(*this, p_Trimmed); }
    bool RemoveLastEmptyStrings(bool p_Trimmed) { return UsunPusteLinieNaKoncu(*this, p_Trimmed); }
    bool RemoveEmptyStrings(bool p_Trimmed) { return UsunPusteLinie(*this, p_Trimmed); }
    bool AllStringsEmpty(bool p_Trimmed) const { return CzyWszystkieLiniePuste(*this, p_Trimmed); }
    // Sorted: the first of equal lines stays; unsorted: the last occurrence.
    bool RemoveDuplicates() { return UsunDuplikatyLinii(*this); }

    // ---- the last line
    QString LastLine() const { return DajOstatniaLinie(*this); }
    QString ExtractLastLine() { return ZdejmijOstatniaLinie(*this); }
    void DeleteLastLine() { UsunOstatniaLinie(*this); }

    void TrimAllStrings(bool p_RemoveEmptyLines) { PrzytnijWszystkieLinie(*this, p_RemoveEmptyLines); }
    void AddWideStrings(const TStringList& p_WideStrings) { KopiujZListyWide(*this, p_WideStrings); }

    // ---- adding; whether the count grew
    bool Added(const QString& p_String) { return CzyDodanoLinie(*this, p_String); }
    bool Added(const QString& p_String, int& p_Index) { return CzyDodanoLinieZIndeksem(*this, p_String, p_Index); }
    bool Added(const QString& p_String, const TArrayOfConst& p_Args)
    {
        return CzyDodanoSformatowana(*this, p_String, p_Args);
    }
    bool Added(const QString& p_String, const TArrayOfConst& p_Args, int& p_Index)
    {
        return CzyDodanoSformatowanaZIndeksem(*this, p_String, p_Args, p_Index);
    }
    bool AddDelimitedText(const QString& p_Text, const QStringList& p_Delimiters)
    {
        return DodajTekstRozdzielony(*this, p_Text, p_Delimiters);
    }
    // The other list's lines joined with the separator, at most n per line.
    void AddStrings(const TStringList& p_Strings, int p_MaxItemsPerLine, const QString& p_Separator)
    {
        DodajLinieGrupami(*this, p_Strings, p_MaxItemsPerLine, p_Separator);
    }
    // The new index or -1.
    int AddIfMissing(const QString& p_String, bool p_IfNotEmpty)
    {
        return DodajJesliBrak(*this, p_String, p_IfNotEmpty);
    }
    int AddIfMissing(const TStringList& p_Strings, bool p_IfNotEmpty)
    {
        return DodajBrakujaceLinie(*this, p_Strings, p_IfNotEmpty);
    }
    int AddIfNotEmpty(const QString& p_String, bool p_TestTrimmed)
    {
        return DodajJesliNiepusty(*this, p_String, p_TestTrimmed);
    }

    // Cleared, sorted, ignoring duplicates.
    TParameters& SetSortedDupIgnore(bool p_CaseSensitive)
    {
        UstawSortowanieBezDuplikatow(*this, p_CaseSensitive);
        return *this;
    }
    int64_t SavedMemory() const { return DajZaoszczedzonaPamiec(*this); }

    // ---- walking the lines
    void ForEach(const std::function<void(const QString&)>& p_Action) const { DlaKazdejLinii(*this, p_Action); }
    void ForEach(const std::function<void(const QString&, int)>& p_Action) const
    {
        DlaKazdejLiniiZIndeksem(*this, p_Action);
    }
    // Until the predicate answers false; true when it never did.
    bool DoWhile(const std::function<bool(const QString&)>& p_Predicate) const
    {
        return CzyWszystkieLinieSpelniaja(*this, p_Predicate);
    }
    bool Any(const std::function<bool(const QString&)>& p_Predicate) const
    {
        return CzyJakasLiniaSpelnia(*this, p_Predicate);
    }

    // ---- searching and sorting
    bool Contains(const QString& p_Value) const { return CzyZawieraLinie(*this, p_Value); }
    bool ContainsOneOf(const QStringList& p_Tablica) const { return CzyZawieraJednaZLinii(*this, p_Tablica); }
    void SortStrings(bool p_CaseSensitive) { SortujLinieListy(*this, p_CaseSensitive); }
    bool FindString(const QString& p_S, int& p_Index, bool p_CaseSensitive) const
    {
        return ZnajdzWPosortowanej(*this, p_S, p_Index, p_CaseSensitive);
    }
    int IndexOfLineContaining(const QString& p_Text, bool p_CaseInsensitive) const
    {
        return ZnajdzLinieZawierajaca(*this, p_Text, p_CaseInsensitive);
    }

    // ---- deleting and replacing
    bool DeleteString(const QString& p_String) { return UsunTekstZListy(*this, p_String); }
    bool DeleteStrings(const TStringList* p_Strings) { return UsunTekstyZListy(*this, p_Strings); }
    void ShrinkToSize(int p_Size) { ObetnijListe(*this, p_Size); }
    void RemoveAllStrings() { UsunWszystkieLinie(*this); }
    void AssignStrings(const TStringList& p_Strings) { ZastapLinie(*this, p_Strings); }
    bool TrimToLength(int p_Length) { return ObetnijLinieDoDlugosci(*this, p_Length); }
    // Moves the first n lines with their objects to the end of the other list.
    void MoveStrings(TStringList& p_Strings, int p_Ile) { PrzeniesPierwszeLinie(*this, p_Strings, p_Ile); }

    // ---- whole-list texts
    int TextLength() const { return DajDlugoscTekstuListy(*this); }
    void AlignNames() { WyrownajNazwyWartosci(*this); }
    QString WrappedText(int p_Width, const QString& p_Separator, bool p_Trim) const
    {
        return ZawinTekstListy(*this, p_Width, p_Separator, p_Trim);
    }
    QString GetApostrophedList() const { return DajListeWApostrofach(*this); }
};
