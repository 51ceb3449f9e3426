// Objects with numbered fields: the record type of the whole system. A class
// declares its fields once, in one table (number, name, value class); the
// field objects are made on first access. docs/model.md shows a declaration.
#pragma once

#include "Currency.h"
#include "DateTime.h"
#include "ObiektBazowy.h"
#include "OperacjePol.h"
#include "StringList.h"

#include <QStringList>
#include <QVarLengthArray>

#include <array>
#include <span>

// One row of a class's field table.
struct TDeklaracjaPola {
    int16_t Nr;
    const char* Nazwa;
    const TKlasaPola* Klasa;
};

// Order of fields in XML: field numbers.
using TTabKolPol = std::vector<int16_t>;
enum TFormDefaultXML : uint8_t { fdxUnknown, fdxDefault, fdxQualified, fdxUnqualified };

class TPoleIntList;

class TObiekt : public TObiektBazowy {
public:
    // The class reference of objects with numbered fields: the class-level
    // declarations. The defaults answer from the class's field table and
    // then its parent's; classes with special rules override them in a
    // descriptor type of their own.
    class TKlasa : public TKlasaPola {
    public:
        constexpr TKlasa(const char* p_Nazwa, const char* p_Modul, const TKlasaPola* p_Przodek, TFabryka p_Fabryka,
                         std::size_t p_Rozmiar, TPustyVariant p_PustyVariant,
                         std::span<const TDeklaracjaPola> p_Pola = {})
            : TKlasaPola(p_Nazwa, p_Modul, p_Przodek, p_Fabryka, p_Rozmiar, p_PustyVariant), FPola(p_Pola)
        {
            // A number declared twice stops the build (the table is constant).
            for (std::size_t i = 0; i < p_Pola.size(); ++i) {
                if (p_Pola[i].Nr < 0) throw "Błąd dodania właściwości";
                for (std::size_t j = 0; j < i; ++j)
                    if (p_Pola[j].Nr == p_Pola[i].Nr) throw "Błąd dodania właściwości";
            }
        }

        // The class of field NrPola; none: the class has no such field.
        virtual const TKlasaPola* TypPolaNr(int16_t NrPola) const;
        // The field's class in an earlier version of the class.
        virtual const TKlasaPola* PoprzTypPolaNr(int16_t NrPola) const;
        // -1: the last declared field number; otherwise the maximum length
        // of a text field in characters, 0 = unlimited.
        virtual int32_t RozmPolaNr(int16_t NrPola) const;
        virtual int32_t RozmPolaNr(int16_t NrPola, const TObiekt* Obiekt) const;
        // The stored name; -1: the class name without its first letter.
        virtual QString NazwaPolaNr(int16_t NrPola) const;
        virtual QString PoprzNazwaPolaNr(int16_t NrPola) const;
        virtual QString AliasXMLPolaNr(int16_t NrPola, const TObiekt* Obiekt) const;
        virtual QString AliasJSONPolaNr(int16_t NrPola, const TObiekt* Obiekt) const;
        virtual QString PrzestrzenNazwXML() const { return {}; }
        virtual QString PrefPrzestrzNazwXML() const { return {}; }
        virtual TFormDefaultXML ElemFormDefaultXML() const { return fdxDefault; }
        virtual TFormDefaultXML AttrFormDefaultXML() const { return fdxDefault; }
        virtual QString MaskaZapisuPolaNr(int16_t) const { return {}; }
        // Letter case ignored (A-Z); -1 when none.
        virtual int16_t NrPolaONazwie(const QString& NazwaPola) const;
        virtual int16_t NrPolaOPoprzNazwie(const QString&) const { return -1; }
        virtual int16_t NrPolaOAliasieXML(const QString&, const TObiekt*) const { return -1; }
        virtual int16_t NrPolaOAliasieJSON(const QString&, const TObiekt*) const { return -1; }
        // False: a transient field, which the stored forms leave out.
        virtual bool PoleZapisywane(int16_t) const { return true; }
        // True: the field holds a secret (a login password); diagnostics
        // (the memory tracer's report) show it masked.
        virtual bool PoleTajne(int16_t) const { return false; }
        virtual bool JestWymagane(int16_t) const { return false; }
        virtual bool PominPoleWXML(int16_t, const TZapisywaczXML*) const { return false; }
        virtual bool JestAtrybutem(int16_t) const { return false; }
        // Empty: ascending field numbers.
        virtual TTabKolPol DajKolejnoscPolXML() const { return {}; }
        virtual QString NazwaTypuFiltra() const { return {}; }
        // The caption of a field for editors and on-screen paths.
        virtual QString NazwaEdycjiPolaNr(int16_t NrPola) const;
        // An enumerated field: the names of its values 0, 1, 2 ..., which
        // editors offer as its choices. Empty: the field is no enumeration.
        virtual QStringList NazwyWartosciPolaNr(int16_t) const { return {}; }
        // The class path resolution ("Self", dotted names into nested classes).
        virtual const TKlasaPola* KlasaIPole(const QString& p_Sciezka, int16_t& p_IDPola) const;

        // The declared class of the field is p_KlasaPola or descends from it
        // (an undeclared field: exactly when p_KlasaPola is none).
        bool PoleNrJestTypu(int16_t p_NrPola, const TKlasaPola* p_KlasaPola) const;
        // The last declared field of the nearest common ancestor with
        // p_KlasaPola; -1 when that ancestor has no numbered fields.
        int16_t OstPoleWspolPrzodka(const TKlasaPola* p_KlasaPola) const;
        // The field was a text field in an earlier version of the class (and,
        // unless p_PominNazwe, kept its name).
        bool PoleByloTekstowe(int16_t p_NrPola, bool p_PominNazwe) const;

        // A new object of the class under p_ObiektRodzic, filled by WpiszDane.
        TObiekt* Create(const TArrayOfConst& p_KtorePola, const TArrayOfConst& p_JakieWartosci,
                        TObiektBazowy* p_ObiektRodzic = nullptr) const;
        using TKlasaPola::Create;

        // The sum of the declared lengths of the listed fields ({-1}: every
        // declared field).
        int32_t DajSumeRozmPol(const std::vector<int16_t>& p_KtorePola, const TObiekt* p_Obiekt) const;
        // The dotted path of names that the numbers address through nested
        // object classes.
        QString DajSciezkeWgPol(const std::vector<int16_t>& p_IndeksyPol) const;

        // The nearest ancestor descriptor with numbered fields, or none.
        const TKlasa* PrzodekZPolami() const;
        std::span<const TDeklaracjaPola> WlasnePola() const { return FPola; }

    private:
        const TDeklaracjaPola* Deklaracja(int16_t NrPola) const;

        std::span<const TDeklaracjaPola> FPola;
    };

    QV_KLASA(TObiekt, TObiektBazowy)
public:
    // ---- fields (no lock: callers hold it)
    // The field exists, after creating it with p_Tworz; a field object of
    // another class than p_KlasaPola is a contract break.
    bool JestPoleNr(int16_t p_NrPola, const TKlasaPola* p_KlasaPola, bool p_Tworz);
    // The field, made on first access; none for a negative number.
    TPole* DajPoleNr(int16_t p_NrPola);
    void PoszerzPola(int16_t p_NrPola);
    // Puts p_Pole into slot p_NrPola, freeing the old field with
    // p_ZwolnijStare. The object takes p_Pole over.
    void WstawPole(int16_t p_NrPola, TPole* p_Pole, bool p_ZwolnijStare);
    // The highest slot (-1 when none).
    int16_t OstUzywanePole() const { return static_cast<int16_t>(FPola.size()) - 1; }
    // The slot holding exactly this field object, or -1.
    int16_t NrTegoPola(const TPole* p_Pole) const;
    // DajPoleNr under the lock.
    TPole* GetPola(int16_t p_NrPola);

    // ---- has-value
    bool MaWartoscNr(int16_t NrPola) const override;
    // The field in slot NrPola (none when never made) and its has-value
    // mark, read without a call: for loops over many objects that check the
    // field's class themselves (for a field that is no composite,
    // MaWartoscNr is both together).
    const TPole* PoleWSlocie(int16_t NrPola) const
    {
        return NrPola >= 0 && static_cast<std::size_t>(NrPola) < FPola.size() ? FPola[static_cast<std::size_t>(NrPola)]
                                                                              : nullptr;
    }
    bool Bit(int16_t NrPola) const
    {
        const auto bajt = static_cast<std::size_t>(NrPola) / 8;
        return bajt < static_cast<std::size_t>(FMaWartosc.size()) &&
               (FMaWartosc[qsizetype(bajt)] >> (NrPola % 8) & 1) != 0;
    }
    bool MaDaneNr(int16_t NrPola) const override;
    void UstawMaWartoscNr(int16_t NrPola, bool Ma) override;
    void ZerujDane() override;

    // ---- lookups
    virtual bool JestPoleWgNazwy(const QString& Nazwa, int16_t& IDPola, bool Tworz);
    virtual bool JestPoleWgPoprzNazwy(const QString& Nazwa, int16_t& IDPola, bool Tworz);
    // The XML (JSON) alias, then the name, then the part after a namespace
    // prefix with "-" read as "_", then the former name (which sets
    // PrzezPoprzNazwe).
    virtual bool JestPoleWgAliasuXML(const QString& Alias, bool& PrzezPoprzNazwe, bool Tworz, int16_t& IDPola);
    virtual bool JestPoleWgAliasuJSON(const QString& Alias, bool& PrzezPoprzNazwe, bool Tworz, int16_t& IDPola);
    TObiektBazowy* ObiektIPole(const QString& p_Sciezka, int16_t& p_IDPola, bool p_Tworz) override;
    const TKlasaPola* KlasaIPole(const QString& p_Sciezka, int16_t& p_IDPola) const override;
    // One element of a field selector list: a number (this object) or a path.
    bool DajObiektIPoleWg(TObiektBazowy*& Obiekt, int16_t& IDPola, bool Tworz, const TVarRec& Element);

    // ---- typed accessors. A getter never makes the field and gives the
    // type's zero when there is none; a setter makes it, stores the value
    // and marks it (empty texts and objects clear the field instead), then
    // calls PoZmianiePola. All run under the object's lock.
    QString GetWartString(int16_t NrPola) const;
    QString GetWartTekst(int16_t NrPola) const { return GetWartString(NrPola); }
    void SetWartString(int16_t NrPola, const QString& Wartosc);
    QString GetWartWideString(int16_t NrPola) const;
    // Always makes the field; marks it only for a non-empty text.
    void SetWartWideString(int16_t NrPola, const QString& Wartosc);
    QByteArray GetWartRawByteString(int16_t NrPola) const;
    void SetWartRawByteString(int16_t NrPola, const QByteArray& Wartosc);
    bool GetWartBoolean(int16_t NrPola) const;
    // A byte above 1 is "błędna wartość boolean = <n>", nothing changed.
    void SetWartBoolean(int16_t NrPola, uint8_t Wartosc);
    uint8_t GetWartByte(int16_t NrPola) const;
    void SetWartByte(int16_t NrPola, uint8_t Wartosc);
    int16_t GetWartSmallint(int16_t NrPola) const;
    void SetWartSmallint(int16_t NrPola, int16_t Wartosc);
    uint16_t GetWartWord(int16_t NrPola) const;
    void SetWartWord(int16_t NrPola, uint16_t Wartosc);
    int32_t GetWartInteger(int16_t NrPola) const;
    void SetWartInteger(int16_t NrPola, int32_t Wartosc);
    uint32_t GetWartCardinal(int16_t NrPola) const;
    int64_t GetWartInt64(int16_t NrPola) const;
    double GetWartDouble(int16_t NrPola) const;
    long double GetWartExtended(int16_t NrPola) const;
    Currency GetWartCurrency(int16_t NrPola) const;
    TDateTime GetWartDate(int16_t NrPola) const;
    TDateTime GetWartTime(int16_t NrPola) const;
    TDateTime GetWartDateTime(int16_t NrPola) const;
    void SetWartDateTime(int16_t NrPola, TDateTime Wartosc);
    TObiektBazowy* GetWartWskObiektu(int16_t NrPola) const;
    void SetWartWskObiektu(int16_t NrPola, TObiektBazowy* Wartosc);
    TObiektBazowy* GetWartRefObiektu(int16_t NrPola) const;
    // Stores through the reference's UstawWartosc (it registers on the target).
    void SetWartRefObiektu(int16_t NrPola, TObiektBazowy* Wartosc);
    // Value lists: the getters make the field and give the list (the inner
    // string list of a string-list field); the setters store without a mark.
    TStringList* GetWartStrList(int16_t NrPola) const;
    // Clears the lines, then adds the given ones (none for no list).
    void SetWartStrList(int16_t NrPola, const TStringList* Wartosc);
    TPoleIntList* GetWartIntList(int16_t NrPola) const;
    // Copies the given list into the field, or clears it for no list.
    void SetWartIntList(int16_t NrPola, const TPoleIntList* Wartosc);
    TStringList* GetWartWideStrList(int16_t NrPola) const;
    // Clears the existing string-list field and makes it sorted with the
    // duplicates rule, case-sensitive for rlRozmLiterWazny.
    void UstawSortowanieStrList(int16_t p_NrPola, TDuplicates p_Duplikaty, TRozmiarLiter p_RozmLiter);

    // ---- generic access by number
    // The field's text when it has a value; never creates the field.
    QString GetTekstowo(int16_t NrPola) const;
    // Parses the text into the field (created) and marks it; an empty text
    // clears it; an undeclared number stores nothing.
    void SetTekstowo(int16_t NrPola, const QString& NowaWartosc);
    QByteArray GetTekstowoAnsi(int16_t p_NrPola) const;
    void SetTekstowoAnsi(int16_t p_NrPola, const QByteArray& p_NowaWartosc);
    QString GetTekstowoWide(int16_t p_NrPola) const;
    void SetTekstowoWide(int16_t p_NrPola, const QString& p_NowaWartosc);
    Variant GetVariantowo(int16_t NrPola) const;
    virtual void SetVariantowo(int16_t NrPola, const Variant& NowaWartosc);
    // Line NrLinii (from 1) of the field's text; writing pads with empty lines.
    QString GetLiniaPola(int16_t NrPola, int NrLinii) const;
    void SetLiniaPola(int16_t NrPola, int NrLinii, const QString& NowaWartosc);
    QString GetLiniaPolaWide(int16_t NrPola, int NrLinii) const;
    void SetLiniaPolaWide(int16_t NrPola, int NrLinii, const QString& NowaWartosc);
    // The field by a mask; p_GdyPuste (or a Boolean mask's third item) when
    // it has no value.
    virtual QString WgMaski(int16_t p_NrPola, const QString& p_Maska, const QString& p_GdyPuste,
                            const TFormatSettings* p_FS) const;
    // The value the path names: a composite's description, a field's Variant.
    Variant DajJakoVariant(const QString& p_NazwaPola);

    // ---- initialisation from two parallel lists (fields, values)
    TObiekt* WpiszDane(const TArrayOfConst& p_KtorePola, const TArrayOfConst& p_JakieWartosci);
    // Clears every field first.
    TObiekt* Inicjuj(const TArrayOfConst& p_KtorePola, const TArrayOfConst& p_JakieWartosci);
    virtual void WpiszDaneDoPola(int16_t p_NrPola, const TVarRec& p_Dane);
    // SetTekstowo; a value the field refuses clears it and gives false.
    bool WpiszLubZeruj(int16_t p_NrPola, const QString& p_Wartosc);
    // True is stored, False clears the (Boolean) field.
    void WpiszTrueLubZeruj(int16_t p_NrPola, bool p_Wartosc);
    // Hooks after a field is created and after a setter ran (empty here).
    virtual void PoUtworzeniuPola(int16_t) {}
    virtual void PoZmianiePola(int16_t) {}

    // ---- compare and copy bodies (field by field)
    int16_t WykonajPorownanie(const TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) const override;
    void WykonajKopiowanie(const TPole* p_Pole, TKopierDanych* p_Kopier) override;
    bool OdwiedzWDrzewie(const TFunWykonaj& p_FunWykonaj, const TKlasaPola* p_DlaKlasy, bool& p_JuzOdwiedzony,
                         TListaOdwiedzonych* p_Odwiedzone) override;

    QString NazwaEdycjiPolaNr(int16_t NrPola) const override;
    int64_t ZajmowanaPamiec() const override;

    // ---- binary form (FormaBinarna.cpp)
    void DajObiektyDoZapisu(TZapisywaczDanych& p_Zapisywacz) const override;
    void WykonajZapis(TStream& p_Strumien, TZapisywaczDanych& p_Zapisywacz) const override;
    void WykonajOdczyt(TStream& p_Strumien, TOdczytywaczDanych* p_Odczytywacz) override;
    // ---- text form (FormaTekstowa.cpp)
    void WykonajZapisTekstowy(TStream& p_Strumien, TZapisywaczTekstu& p_Zapisywacz) const override;
    bool WykonajOdczytTekstowy(TStream& p_Strumien, TOdczytywaczTekstu* p_Odczytywacz) override;
    // ---- XML form (FormaXML.cpp)
    void WykonajZapisXML(TStream& p_Strumien, TZapisywaczXML& p_Zapisywacz,
                         const QByteArray& p_NazwaObiektu) const override;
    bool WykonajOdczytXML(TStream& p_Strumien, TOdczytywaczXML& p_Odczytywacz,
                          const QByteArray& p_NazwaObiektu) override;
    // The value of the writer's current field (by the class's mask when it gives one).
    virtual void ZapiszPoleXML(const TPole& Pole, TZapisywaczXML& Zapisywacz) const;
    // An attribute that names no field: skipped and counted here.
    virtual void NieznanyAtrybutXML(TOdczytywaczXML& Odczytywacz, const QString& Nazwa);
    // ---- JSON form (FormaJSON.cpp)
    void WykonajZapisJSON(TStream& p_Strumien, TZapisywaczJSON& p_Zapisywacz, bool p_ZapisanoTyp) const override;
    bool WykonajOdczytJSON(TStream& p_Strumien, TOdczytywaczJSON& p_Odczytywacz, bool p_OdczytanoTyp) override;
    // The value of the writer's current field (by the class's mask when it gives one).
    virtual void ZapiszPoleJSON(const TPole& Pole, TZapisywaczJSON& Zapisywacz) const;
    // ---- operations over sets of fields (OperacjeNaPolach.cpp)
    // Whether all (any) of the listed fields have a value; the single number
    // -1 asks about every declared field.
    bool PolaMajaWartosc(const TArrayOfConst& p_KtorePola, TKtorychPolDotyczy p_KtorychDotyczy);
    // No field outside the listed numbers has a value.
    bool PolaPusteOprocz(const std::vector<int16_t>& p_NryPol);
    // Clearing keeps the field objects (only ZerujDane frees them).
    void ZerujDanePol(const TArrayOfConst& p_KtorePola) override;
    void ZerujDaneOprocz(const TArrayOfConst& p_PominPola) override;
    void ZerujPoleWgSciezki(const QString& Sciezka) override;
    // Clears the fields holding their type's default; true when there was one.
    bool ZerujDanePolZDefWart();
    void ZerujDaneBezZwalniania();
    // Blanks (codes up to 32) off both ends of the listed fields' texts.
    void TrymujPola(const TArrayOfConst& p_KtorePola);
    void TrymujPolaTekstowe(bool p_PodobiektyTez) override;
    void UsunZnakiSterujZPol(bool p_PodobiektyTez) override;
    // Clips a text field to its declared length (-1: every field).
    void PrzytnijPoleWgRozm(int16_t p_NrPola, bool p_Trymuj, bool p_UsunObceZnaki, bool p_DoLinii,
                            const TProcCoPrzycieto& p_CoPrzycieto = {});
    void PrzytnijPolaWgRozm(const TArrayOfConst& p_KtorePola, bool p_Trymuj, bool p_UsunObceZnaki, bool p_DoLinii,
                            const TProcCoPrzycieto& p_CoPrzycieto = {});
    virtual void PrzytnijPolaWgRozm(bool p_Trymuj, bool p_UsunObceZnaki, bool p_DoLinii,
                                    const TProcCoPrzycieto& p_CoPrzycieto = {});
    void ZaokraglPola(const TArrayOfConst& p_KtorePola, uint8_t p_IleMiejscPoPrzecinku);
    // Appends the values of the listed fields as lines; true when the list grew.
    bool WpiszDoStrings(TStrings& p_Strings, const TArrayOfConst& p_KtorePola, bool p_ZerujListe, bool p_PominPuste);

    // ---- copying and moving fields (KopiowaniePol.cpp); the source is
    // locked after this object
    using TObiektBazowy::KopiujDane;
    void KopiujDane(const TObiektBazowy* p_Pole, TTrybKopiowaniaPol p_TrybKopiowania,
                    TTrybObslugiPodob p_TrybPodobiektow);
    // Every field but the excluded ones (numbers, names, "Name.sub-path");
    // p_Kopier none: a context is made and references re-pointed at the end.
    void KopiujDaneOprocz(const TObiektBazowy* p_Pole, const TArrayOfConst& p_PominPola,
                          TTrybKopiowaniaPol p_TrybKopiowania, TTrybObslugiPodob p_TrybPodobiektow,
                          TKopierDanych* p_Kopier = nullptr);
    // The listed fields and paths.
    void KopiujDanePol(const TObiektBazowy* p_Pole, const TArrayOfConst& p_KtorePola,
                       TTrybKopiowaniaPol p_TrybKopiowania = tkpZawsze,
                       TTrybObslugiPodob p_TrybPodobiektow = topPodobiektyJakoCalosc);
    // The fields each listed class itself declares, always copied.
    void KopiujDaneKlas(const TObiektBazowy* p_Pole, const std::vector<const TKlasa*>& p_KtoreKlasy);
    // Pairs: element i of p_ZPol in the source into element i of p_DoPol
    // here, converting between field classes (not to narrower integers).
    void PrzepiszDane(const TObiektBazowy* p_Obiekt, const TArrayOfConst& p_ZPol, const TArrayOfConst& p_DoPol,
                      TTrybKopiowaniaPol p_TrybKopiowania);
    // Moves the field object from the source (same class), else copies the
    // value and clears the source; -1 is the whole object.
    void PrzepnijLubKopiuj(TObiekt* p_ObiektZrodlowy, int16_t p_IDPolaSkad, int16_t p_IDPolaGdzie);
    void PrzepnijLubKopiuj(TObiekt* p_ObiektZrodlowy, const TArrayOfConst& p_KtorePola);

    // ---- comparing and criteria (PorownaniePol.cpp)
    bool MaCecheNr(int16_t p_NrPola, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter,
                   uint32_t p_LocaleID) const override;
    bool MaCecheWgSciezki(const QString& p_Sciezka, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter,
                          uint32_t p_LocaleID) const override;
    // The criterion against the field (-1 when the criterion orders first).
    int16_t PorownajCecheNr(int16_t p_NrPola, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter,
                            uint32_t p_LocaleID) const override;
    int16_t PorownajCecheWgSciezki(const QString& p_Sciezka, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter,
                                   uint32_t p_LocaleID) const override;
    bool MaCechy(const TArrayOfConst& p_Pola, const TArrayOfConst& p_Cechy, TRozmiarLiter p_RozmLiter,
                 uint32_t p_LocaleID) const override;
    int16_t PorownajCechy(const TArrayOfConst& p_Pola, const TArrayOfConst& p_Cechy, TRozmiarLiter p_RozmLiter,
                          uint32_t p_LocaleID) const override;
    // Compares the listed fields and paths (all but the listed fields) as
    // Variants, empty values first.
    int16_t WykonajPorownWgPol(const TObiektBazowy* p_Obiekt, const TArrayOfConst& p_JakiePola,
                               TPorownywaczDanych* p_Porownywacz) const override;
    int16_t WykonajPorownOproczPol(const TObiektBazowy* p_Obiekt, const TArrayOfConst& p_PominPola,
                                   TPorownywaczDanych* p_Porownywacz) const override;

    // ---- plugged fields, descriptions and partial texts (WpinaniePol.cpp).
    // Plugging takes no lock: callers sharing the object hold it.
    // Puts p_Pole into slot p_NrPola; p_PoprzRodzic gets its former parent
    // (owner of a reference field). The slot's former field is returned, or
    // freed with p_ZwolnijCel.
    TPole* WepnijPole(int16_t p_NrPola, TPole* p_Pole, bool p_ZwolnijCel, TObiektBazowy*& p_PoprzRodzic);
    // Puts p_PoprzPole back and returns the plugged field, its parent (owner)
    // and the slot's mark as they were.
    TPole* WypnijPole(int16_t p_NrPola, TObiektBazowy* p_RodzicPola, bool p_PoprzMaWartosc, TPole* p_PoprzPole);
    // Runs p_Proc with p_CoWpiac in field p_WKtorePole; the caller keeps
    // owning p_CoWpiac.
    void WykonajPoWpieciu(int16_t p_WKtorePole, TPole* p_CoWpiac, const TProcPoWpieciu& p_Proc);
    void WykonajPoWpieciu(const std::vector<int16_t>& p_PodKtorePola, const std::vector<TPole*>& p_CoWpiac,
                          const TProcPoWpieciu& p_Proc);
    // Runs p_Proc with the field taken out, then puts it back.
    void WykonajPoWypieciu(int16_t p_KtoregoPola, const TProcPoWpieciu& p_Proc);
    void WykonajPoWypieciu(const std::vector<int16_t>& p_KtorychPol, const TProcPoWpieciu& p_Proc);
    QString JakoStringPoWpieciu(int16_t p_WKtorePole, TPole* p_CoWpiac, bool p_ZChwilowymi);
    QString JakoStringPoWpieciu(const std::vector<int16_t>& p_PodKtorePola, const std::vector<TPole*>& p_CoWpiac,
                                bool p_ZChwilowymi);
    QByteArray JakoQVAnsiStringPoWpieciu(int16_t p_WKtorePole, TPole* p_CoWpiac, bool p_ZChwilowymi);
    QByteArray JakoQVAnsiStringPoWpieciu(const std::vector<int16_t>& p_PodKtorePola,
                                         const std::vector<TPole*>& p_CoWpiac, bool p_ZChwilowymi);
    QByteArray ZapiszWStringuXMLPoWpieciu(int16_t p_WKtorePole, TPole* p_CoWpiac,
                                          TTypZapisuXML p_TypZapisu = tzxDomyslny,
                                          TTypKodowaniaXML p_TypKodowania = tkxDomyslny,
                                          bool p_BezPolPomijanych = false, bool p_ZChwilowymi = false,
                                          const QString& p_SzablonXSL = {});
    QByteArray ZapiszWStringuXMLPoWpieciu(const std::vector<int16_t>& p_PodKtorePola,
                                          const std::vector<TPole*>& p_CoWpiac, TTypZapisuXML p_TypZapisu = tzxDomyslny,
                                          TTypKodowaniaXML p_TypKodowania = tkxDomyslny,
                                          bool p_BezPolPomijanych = false, bool p_ZChwilowymi = false,
                                          const QString& p_SzablonXSL = {});
    QByteArray ZapiszWStringuJSONPoWpieciu(int16_t p_WKtorePole, TPole* p_CoWpiac, bool p_ZChwilowymi = false,
                                           bool p_PominZapisTypu = false, const TFunCzyZapisac& p_CzyZapisacPole = {});
    QByteArray ZapiszWStringuJSONPoWpieciu(const std::vector<int16_t>& p_PodKtorePola,
                                           const std::vector<TPole*>& p_CoWpiac, bool p_ZChwilowymi = false,
                                           bool p_PominZapisTypu = false, const TFunCzyZapisac& p_CzyZapisacPole = {});
    // The text value (fingerprint of the binary form) with only the listed
    // fields of this object, or all but them.
    QByteArray JakoQVAnsiStringPol(const TArrayOfConst& p_KtorePola) const;
    QByteArray JakoQVAnsiStringOprocz(const TArrayOfConst& p_KtorePola) const;
    QString JakoStringPol(const TArrayOfConst& p_KtorePola) const;
    QString JakoStringOprocz(const TArrayOfConst& p_KtorePola) const;
    uint32_t DajWyroznikPol(const TArrayOfConst& p_KtorePola) const;
    uint32_t DajWyroznikOprocz(const TArrayOfConst& p_KtorePola) const;
    // "Caption: value" of the fields with values, joined by "; ".
    QString OpisTekstowy() const override;
    virtual QString OpisTekstowyPol(const std::vector<int16_t>& p_KtorePola) const;
    virtual QString OpisTekstowyOprocz(const std::vector<int16_t>& p_PominPola) const;

private:
    // Appends "caption: value" of field n when it has a value.
    void OpiszPole(int16_t n, QString& p_Opis) const;
    // Which fields of this object the partial text and fingerprint write.
    TFunCzyZapisac FiltrPol(const TArrayOfConst& p_KtorePola, bool p_Wymienione) const;
    QByteArray TekstWgFiltra(const TFunCzyZapisac& p_CzyZapisacPole) const;
    uint32_t WyroznikWgFiltra(const TFunCzyZapisac& p_CzyZapisacPole) const;
    // Trims (or strips control characters from) every text field with a value.
    void PoprawTekstyPol(bool p_PodobiektyTez, bool p_UsunZnaki);
    // Clips field n when it has a value.
    void PrzytnijJednoPole(int16_t n, bool p_Trymuj, bool p_UsunObceZnaki, bool p_DoLinii,
                           const TProcCoPrzycieto& p_CoPrzycieto);
    // The copy of one field n from p_Zrodlo by the copy modes.
    void KopiujPole(const TObiekt* p_Zrodlo, int16_t n, TTrybKopiowaniaPol p_Tryb, TTrybObslugiPodob p_Podob,
                    TKopierDanych* p_Kopier);
    // The nested object of field n copies the source's nested object field by
    // field, all but p_Podwykluczenia.
    void KopiujPodobiekt(const TObiekt* p_Zrodlo, int16_t n, TTrybKopiowaniaPol p_Tryb, TTrybObslugiPodob p_Podob,
                         TKopierDanych* p_Kopier, const TArrayOfConst& p_Podwykluczenia);
    // The body of KopiujDanePol, inside its locks and context.
    void KopiujDanePolWKontekscie(const TObiektBazowy* p_Zrodlo, const TArrayOfConst& p_KtorePola,
                                  TTrybKopiowaniaPol p_Tryb, TTrybObslugiPodob p_Podob, TKopierDanych* p_Kopier);

    // The existing field n as an F (contract break for another class), or none.
    template <class F>
    F* PoleTypu(int16_t NrPola) const;
    // Makes field n and gives it as an F.
    template <class F>
    F* NowePoleTypu(int16_t NrPola);
    // The body of the typed setters: an empty value clears the field, any
    // other is written into the field (made as an F) and marked; then the
    // change is reported.
    template <class F, class W>
    void UstawPoleTypu(int16_t NrPola, bool p_Pusty, W p_Wpisz);
    // The same for the generic setters: the field is made of its declared
    // class; an undeclared number stores nothing.
    template <class W>
    void UstawPoleWgDeklaracji(int16_t NrPola, bool p_Pusty, W p_Wpisz);
    // Replaces line NrLinii of the field's text (of a wide text field's value).
    void UstawLinie(int16_t NrPola, int NrLinii, const QString& NowaWartosc, bool p_Wide);
    // The alias lookup after the class's own alias answer p_NrWgAliasu.
    bool JestPoleWgAliasu(int16_t p_NrWgAliasu, const QString& Alias, bool& PrzezPoprzNazwe, bool Tworz,
                          int16_t& IDPola);
    void UstawBit(int16_t NrPola, bool Ma);
    [[noreturn]] void BladNumeruPola(int16_t NrPola) const;

    // Index = field number; none = never made. In pooled storage, as the
    // objects themselves.
    std::vector<TPole*, qv::pula::Alokator<TPole*>> FPola;
    // Bit n%8 of byte n/8, least significant first; kept in the object up to
    // 64 fields (no allocation per object read).
    QVarLengthArray<uint8_t, 8> FMaWartosc;
};

// In a class body: the typed accessors of the fields of a field list macro,
// Get<Name>() and Set<Name>(v) (a setter compiles only where the accessor
// family has one), and Get<Name>() giving a nested object.
#define QV_AKCESORY_POLA(Nr, Nazwa, Rodzaj)                    \
    auto Get##Nazwa() const { return GetWart##Rodzaj(Nr); }    \
    template <class V, class O = TObiekt>                      \
    void Set##Nazwa(const V& p_Wartosc)                        \
    {                                                          \
        static_cast<O*>(this)->SetWart##Rodzaj(Nr, p_Wartosc); \
    }
#define QV_AKCESORY_OBIEKTU(Nr, Nazwa, KlasaPola) \
    KlasaPola* Get##Nazwa() { return static_cast<KlasaPola*>(GetPola(Nr)); }
#define QV_POLA(LISTA) LISTA(QV_AKCESORY_POLA, QV_AKCESORY_OBIEKTU)

// The class reference of objects with numbered fields.
using TKlasaTObiekt = TObiekt::TKlasa;

namespace qv {

// A field table with static storage, made from a lambda's result.
template <class F>
struct TabelaPol {
    static constexpr auto Wiersze = F{}();
};

}  // namespace qv

// The rows of a field list macro: P(n, Name, Kind) a value of class
// TPole<Kind>, O(n, Name, Class) a composite (or any field class named in full).
#define QV_WIERSZ_POLA(Nr, Nazwa, Rodzaj) TDeklaracjaPola{Nr, #Nazwa, &TPole##Rodzaj::Klasa},
#define QV_WIERSZ_OBIEKTU(Nr, Nazwa, KlasaPola) TDeklaracjaPola{Nr, #Nazwa, &KlasaPola::Klasa},
// The field table of a field list macro, for QV_DEFINICJA_KLASY.
#define QV_TABELA_POL(LISTA)          \
    std::span<const TDeklaracjaPola>( \
        qv::TabelaPol<decltype([] { return std::array{LISTA(QV_WIERSZ_POLA, QV_WIERSZ_OBIEKTU)}; })>::Wiersze)
