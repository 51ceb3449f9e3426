// The XML form: the writer and the reader of documents that hold a tree of
// model objects ("KonfigDalkom.xml" among them), in the dialects and
// encodings of SkladniaXML.h.
#pragma once

#include "FormaTekstowa.h"
#include "Listy.h"
#include "Obiekt.h"
#include "OpisyKlas.h"
#include "QVParser.h"
#include "SkladniaXML.h"
#include "StringList.h"

#include <QHash>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

class TPoleWskObiektu;
class TListaWartBazowa;

// A namespace prefix → the namespace's URI.
using TFunDajPrzestrzenPref = std::function<QString(const QByteArray& p_Prefiks)>;

namespace qv {

// The fields that names read from documents stand for, and the names written
// for fields, remembered per class: a class's declarations give the same
// answers for the whole run.
class TPamiecNazwPol {
public:
    // The field named p_Nazwa in objects of the class (p_Szukaj(nr, tunel)
    // answers the first time); -1 when none.
    template <class F>
    int16_t Pole(const TKlasaPola* p_Klasa, QByteArrayView p_Nazwa, bool& p_Tunel, F p_Szukaj)
    {
        // Looked up by the bytes in place: no copy of the name per member read.
        auto it = FPola.find(TKluczWidok{p_Klasa, p_Nazwa});
        if (it == FPola.end()) {
            int16_t nr = -1;
            bool tunel = false;
            if (!p_Szukaj(nr, tunel)) nr = -1;
            it = FPola.emplace(TKlucz{p_Klasa, p_Nazwa.toByteArray()}, TWpis{nr, tunel}).first;
        }
        p_Tunel = it->second.Tunel;
        return it->second.Nr;
    }
    // The name written for field p_NrPola (p_Tworz() makes it the first time).
    template <class F>
    const QByteArray& Nazwa(const TKlasaPola* p_Klasa, int16_t p_NrPola, F p_Tworz)
    {
        const auto klucz = std::make_pair(p_Klasa, p_NrPola);
        auto it = FNazwy.constFind(klucz);
        if (it == FNazwy.cend()) it = FNazwy.insert(klucz, p_Tworz());
        return *it;
    }

private:
    struct TWpis {
        int16_t Nr;
        bool Tunel;
    };
    struct TKlucz {
        const TKlasaPola* Klasa;
        QByteArray Nazwa;
    };
    struct TKluczWidok {
        const TKlasaPola* Klasa;
        QByteArrayView Nazwa;
    };
    struct THash {
        using is_transparent = void;
        size_t operator()(const TKluczWidok& k) const { return qHash(k.Nazwa, size_t(quintptr(k.Klasa))); }
        size_t operator()(const TKlucz& k) const { return (*this)(TKluczWidok{k.Klasa, k.Nazwa}); }
    };
    struct TRowne {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const
        {
            return a.Klasa == b.Klasa && QByteArrayView(a.Nazwa) == QByteArrayView(b.Nazwa);
        }
    };
    std::unordered_map<TKlucz, TWpis, THash, TRowne> FPola;
    QHash<std::pair<const TKlasaPola*, int16_t>, QByteArray> FNazwy;
};

}  // namespace qv

class TZapisywaczXML : public TZapisywaczTekstu {
public:
    // Default dialect and encoding.
    TZapisywaczXML(TStream* p_Stream, bool p_ZChwilowymi);
    TZapisywaczXML(TTypZapisuXML p_TypZapisu, TTypKodowaniaXML p_TypKodowania, bool p_BezPolPomijanych,
                   bool p_ZChwilowymi, const QString& p_SzablonXSL = {},
                   TFunDajPrzestrzenPref p_DajPrzestrzenPref = {});
    ~TZapisywaczXML() override;

    // The pattern of the declaration, with %s for the encoding's name.
    virtual QByteArray DajNaglowekXML() const;
    void ZapiszNaglowekPliku(const QString& p_SzablonXSL);
    // Gives every pointer target inside the tree its ID ("1", "2", ... in the
    // order of discovery).
    void PrzygotujIDObiektow(const TObiektBazowy& p_Korzen);
    // The whole document of the object: declaration, stylesheet, root element.
    void ZapiszObiekt(const TObiektBazowy* p_Obiekt, const QByteArray& p_NazwaPola) override;
    // One element of a numbered-field object, under the name given.
    void ZapiszElementObiektu(const TObiekt& p_Obiekt, const QByteArray& p_Nazwa);
    // A list standing as a field: its items (or the IDs of its targets), each
    // an element of the field's name after a line break.
    void ZapiszListe(const TListaBazowa& p_Lista, const QByteArray& p_Nazwa);
    // A string list standing as a field: each line an element of the list's
    // name (after a line break), or the line as an attribute by the dialect.
    void ZapiszListeString(const TStringList& p_Lista, const QByteArray& p_NazwaListy);
    // The elements of a value list standing as a field, one per value, each
    // after a line break: the value as the element's text, or in a "Txt"
    // attribute after the item number, by the dialect. p_Wartosc(i) writes
    // value i; p_Pusta(i), when given, tells an empty one (an empty element).
    void ZapiszElementyListy(int32_t p_Ile, const QByteArray& p_Nazwa, const std::function<void(int32_t)>& p_Wartosc,
                             const std::function<bool(int32_t)>& p_Pusta = {});

    // Values, encoded and escaped.
    QByteArray Przekoduj(const QString& p_Tekst) const;
    void ZapiszTekst(const QByteArray& p_Tekst) override;  // code page 1250 bytes
    void ZapiszTekst(const QString& p_Tekst) override;
    void ZapiszBoolean(bool p_Wartosc) override;
    void ZapiszRef(const TPoleWskObiektu* p_Pole) override;
    // A filter decides alone; else the field needs a value, must be stored
    // (or transient fields be asked for) and, with BezPomijanych, not left
    // out of XML by its class.
    bool CzyZapisacPoleObiektu(int16_t p_NrPola, const TObiekt* p_Obiekt) const override;
    // The object's ID text; empty when it is no registered target.
    QByteArray IDObiektu(const TObiektBazowy* p_Obiekt) const;
    // The namespaces of the document (filled by PrzygotujIDObiektow).
    const TListaPrzestrzNazwXML& PrzestrzNazw() const { return *FPrzestrzNazw; }
    // The namespace declarations on the first element (p_Obiekt: the root,
    // or none for a root list); once per document.
    void ZapiszPrzestrzenNazw(const TObiekt* p_Obiekt);

    QString SzablonXSL;
    TTypZapisuXML TypZapisuXML = tzxStandard;
    TTypKodowaniaXML KodowanieXML = tkxUTF8;
    QByteArray PozIdObiektu;  // written right after the next element's name
    bool Znormalizowany = false;
    bool BezPomijanych = false;
    bool ZapisujPustyCzas = false;
    bool BooleanJako01 = false;

private:
    // A composite field: its element(s), each after a line break.
    void ZapiszPoleZlozone(const TObiektBazowy& p_Pole, const QByteArray& p_Nazwa);
    // A list as the root: wrapped in its own element, the items inside.
    void ZapiszKorzenListy(const TListaBazowa& p_Lista, const QByteArray& p_Nazwa);

    // ---- namespaces
    // Records the namespaces of the classes that write something under the
    // object; true when something of it is written.
    bool ZbierzPrzestrzenie(const TObiektBazowy& p_Obiekt);
    // The declarations' final shape: the root's namespace, the alias
    // prefixes, unqualified entries left out, the default namespace, the
    // generated prefixes.
    void DokonczPrzestrzenie(const TObiektBazowy& p_Korzen);
    // The prefix of the namespace of the URI (empty for the default one or
    // none).
    // p_ZPrefiksem: for attributes, which a default namespace never reaches.
    QByteArray PrefiksPrzestrzeni(const QString& p_Przestrzen, bool p_ZPrefiksem = false) const;
    // The prefix of the element of field p_NrPola of the object: that of
    // the class declaring the field, when its elements are qualified.
    QByteArray PrefiksElementuPola(const TObiekt& p_Obiekt, int16_t p_NrPola) const;
    // The prefix of the object's attributes (p_Elementy: of the child
    // elements of its simple fields) when they are qualified.
    QByteArray PrefiksPol(const TObiekt& p_Obiekt, bool p_Elementy) const;

    TFunDajPrzestrzenPref FDajPrzestrzenPref;
    qv::Wlasny<TListaPrzestrzNazwXML> FPrzestrzNazw;
    std::vector<QByteArray> FPrefiksyAliasow;  // sorted, no duplicates
    bool FPrzestrzZapisana = false;
    std::vector<QString> FPrzestrzAtrybutow;  // namespaces whose attributes are written qualified
    QHash<const TObiektBazowy*, QByteArray> FIDObiektow;
    qv::TPamiecNazwPol FNazwy;
    QHash<const TKlasaPola*, int16_t> FPoleTekstu;  // the class's "_Value_" field, or -1
};

class TOdczytywaczXML : public TOdczytywaczTekstuZRef {
public:
    TOdczytywaczXML(TStream& p_Stream, TTypZapisuXML p_TypZapisu = tzxDomyslny,
                    TTypKodowaniaXML p_TypKodowania = tkxDomyslny, TBlednyUTF8Event p_OnBlednyUTF8 = {},
                    TStringCache* p_StringCache = nullptr);
    ~TOdczytywaczXML() override;

    void TworzParser() override;
    // The whole document into the object (its data cleared first); true when
    // nothing was skipped.
    bool WczytajObiekt(TObiektBazowy& p_Obiekt);
    // One element of a numbered-field object; the start tag's name is the
    // current token (with p_ZaNazwa; else the token after it).
    void WczytajElementObiektu(TObiekt& p_Obiekt, const QByteArray& p_Nazwa, bool p_ZaNazwa = true);
    // One occurrence of a list's element: a new item, read and placed by its
    // item number when it carries one.
    void WczytajElementListy(TListaObiektow& p_Lista, const QByteArray& p_Nazwa);
    // One occurrence of a string list's element (its name current): one more
    // line, from the element's text or its "Txt" attribute. Wide lists decode
    // as the old program's wide-text fields.
    void WczytajListeString(TStringList& p_Lista, const QByteArray& p_Nazwa, bool p_Wide);
    // One occurrence of a value list's element (its name current): the
    // position it takes (its item number - 1 in the dialects that number
    // items, else p_Ile, after the p_Ile values held) and its value, which
    // becomes the value being read. False when the element holds no value.
    // An item number may reach at most 1024 places beyond the end.
    bool WczytajElementWartosci(const QByteArray& p_Nazwa, int32_t p_Ile, int32_t& p_Pozycja);

    // ---- the value of the attribute or element being read
    // The value's bytes as they stand (the document's encoding, escaped).
    QByteArray WczytajTekstAnsi() override { return FWartosc; }
    // Decoded from the document's encoding, entities replaced.
    QString WczytajTekst() override;
    // Decoded as the old program's wide-text fields: from code page 1250 or
    // the document's encoding, entities replaced.
    QString DekodujTrescXML();
    // Bytes of the document to text (the OnBlednyUTF8 hook for bad UTF-8).
    QString Przekoduj(QByteArrayView p_Bajty);
    // Refuses a value at the current place (with line and position).
    [[noreturn]] void Blad(const QString& p_Tresc);
    // The token after the next tag's "<" ("/" or a name); text, comments,
    // CDATA and instructions before it are passed over.
    uint8_t DoNastepnegoZnacznika() { return NastepnyZnacznik(); }

    // An attribute that names no field: its value is passed over and counted
    // ("PozId" and "ItemId" keep their number for the list being read).
    void PominAtrybutXML(TObiektBazowy& p_Obiekt, const QString& p_Podpole);
    // Pointer field: the ID text, resolved at once or when the document ends.
    void WczytajRef(TPoleWskObiektu* p_Pole) override;
    // One occurrence of a pointer list's element (its name current): the
    // entry at its item number (or the next one) gets the target of "Ref"
    // when the document ends.
    void WczytajElementListyRef(TListaWskObiektow& p_Lista, const QByteArray& p_Nazwa);
    // The pointer lists' entries join the other references, then all are
    // resolved.
    void KorygujReferencje() override;
    void ZerujReferencje() override;

    TQVXMLParser& ParserXML() { return *FParserXML; }

    TTypZapisuXML TypZapisuXML;
    TTypKodowaniaXML KodowanieXML;
    TBlednyUTF8Event OnBlednyUTF8;
    TStringList* CoPominieto = nullptr;  // the paths of what was skipped, when given
    int32_t FPozListy = 0;

private:
    // The start tag's name is read: attributes, then content to the end tag.
    void CzytajAtrybuty(TObiekt& p_Obiekt);
    void CzytajTresc(TObiekt& p_Obiekt, const QByteArray& p_Nazwa);
    // A child element that names field p_NrPola of the object.
    void CzytajPodelement(TObiekt& p_Obiekt, int16_t p_NrPola, const QByteArray& p_Nazwa);
    // Passes text, comments, CDATA and instructions up to the next tag: the
    // token after its "<" ("/" or a name).
    uint8_t NastepnyZnacznik();
    // An element's attributes and content skipped (its name is the current
    // token); the current token is then its last ">".
    void PominElement();
    // Text of an element from here to its end tag, nested markup kept.
    QByteArray WczytajTrescPodpola(const QByteArray& p_NazPola, QByteArray p_Poczatek);
    // The end tag of p_Nazwa, "<" already current.
    void CzytajZnacznikKonca(const QByteArray& p_Nazwa);
    // A list as the root: its attributes, then its items up to its end tag.
    void CzytajKorzenListy(TListaBazowa& p_Lista, const QByteArray& p_Nazwa);
    // The next tag inside a root: true when it is the root's end tag (then
    // read), else the child's name is current.
    bool KoniecKorzenia(const QByteArray& p_Nazwa);
    // A value list as the root: its values, each an element "Item".
    void CzytajKorzenWartosci(TListaWartBazowa& p_Lista, const QByteArray& p_Nazwa);
    // Counts a skipped attribute or element and notes its path.
    void Pominieto(const TObiektBazowy& p_Obiekt, const QString& p_Nazwa);
    // A field given the value read; false when it keeps no value.
    bool CzytajWartoscPola(TObiekt& p_Obiekt, int16_t p_NrPola, QByteArray p_Wartosc);

    // The field of the object that the name at the current token stands
    // for, made when found; -1 when none.
    int16_t PoleWgNazwy(TObiekt& p_Obiekt, QByteArrayView p_Nazwa);

    TQVXMLParser* FParserXML = nullptr;  // the base's parser
    QByteArray FWartosc;
    qv::TPamiecNazwPol FNazwy;
    // The IDs of each pointer list's entries by entry number; only their
    // order counts (entries without a target are left out), so a far
    // number costs nothing.
    std::map<TPole*, std::map<int64_t, QByteArray>> FListyRef;
};

namespace qv {

// Shared by the document forms (XML, JSON). Writes a file through a
// temporary one renamed over it; failures become "Błąd utworzenia pliku" and
// the message from its first quote, or "Błąd zapisu pliku <name>:\r<message>".
// p_Tryb: the new file's exact permissions (0600 for files holding secrets);
// -1 keeps an existing file's, else the usual ones of a new file.
// p_ZachowajWlasciciela (files holding secrets): a replaced file keeps its
// owner, group and their permissions, never others' (SaveFileAtomically).
void ZapiszPlikDokumentu(const QString& p_NazwaPliku, const std::function<void(TStream&)>& p_Zapis, int p_Tryb = -1,
                         bool p_ZachowajWlasciciela = false);
// " at <position> / <size> (<percent>)" for the message of a failed read.
QString MiejsceBledu(TStream& p_Strumien);
// Reads the document of the stream (with a string cache for inputs above
// 30 MiB).
using TCzytajDokument = std::function<bool(TStream& p_Strumien, TStringCache* p_StringCache)>;
// Reads a document from the stream, or from the file opened for reading
// ("Błąd otwarcia pliku ...", "Błąd odczytu pliku ..." with the place).
bool WczytajPlikDokumentu(const QString& p_NazwaPliku, TStream* p_Strumien, const TCzytajDokument& p_Czytaj);
// Reads a document from the bytes ("Błąd odczytu napisu <form>:..." with the place).
bool WczytajNapisDokumentu(const QByteArray& p_Zawartosc, const QString& p_Forma, const TCzytajDokument& p_Czytaj);

// Whether a field of an object is written (the writer's field selection).
using TFunCzyZapisacPole = std::function<bool(int16_t p_NrPola, const TObiekt* p_Obiekt)>;
// The IDs of the targets of the pointer fields and pointer lists written in
// the tree ("1", "2", ... in the order of discovery, depth first); targets
// outside the tree get none.
QHash<const TObiektBazowy*, QByteArray> IDCelowWDrzewie(const TObiektBazowy& p_Korzen,
                                                        const TFunCzyZapisacPole& p_CzyZapisac);

// The field's value by the class's save mask; a value longer than a "#" mask
// fails with "błąd zapisu wg maski: ...".
QString TekstWgMaskiZapisu(const TObiekt& p_Obiekt, const TPole& p_Pole, const QString& p_Maska);

// The integer read for a field of type T, or p_Blad's refusal "<class>:
// wartość poza zakresem = <n>" (Cardinal keeps the low 32 bits unchecked).
template <class T, class B>
T CalkowitaWZakresie(int64_t p_Wartosc, const TPole& p_Pole, B p_Blad)
{
    if constexpr (!std::is_same_v<T, uint32_t> && !std::is_same_v<T, int64_t>) {
        if (p_Wartosc < std::numeric_limits<T>::min() || p_Wartosc > std::numeric_limits<T>::max())
            p_Blad(QStringLiteral("%1: wartość poza zakresem = %2").arg(p_Pole.ClassName()).arg(p_Wartosc));
    }
    return static_cast<T>(p_Wartosc);
}

// Class references of writer and reader classes: &UtworzZapisywaczXML<T>
// makes a T (a TZapisywaczXML with the same constructor), and so on.
template <class T>
std::unique_ptr<TZapisywaczXML> UtworzZapisywaczXML(TTypZapisuXML p_TypZapisu, TTypKodowaniaXML p_TypKodowania,
                                                    bool p_BezPolPomijanych, bool p_ZChwilowymi,
                                                    const QString& p_SzablonXSL)
{
    return std::make_unique<T>(p_TypZapisu, p_TypKodowania, p_BezPolPomijanych, p_ZChwilowymi, p_SzablonXSL);
}
template <class T>
std::unique_ptr<TOdczytywaczXML> UtworzOdczytywaczXML(TStream& p_Strumien, TTypZapisuXML p_TypZapisu,
                                                      TTypKodowaniaXML p_TypKodowania,
                                                      const TBlednyUTF8Event& p_OnBlednyUTF8,
                                                      TStringCache* p_StringCache)
{
    return std::make_unique<T>(p_Strumien, p_TypZapisu, p_TypKodowania, p_OnBlednyUTF8, p_StringCache);
}

// Start-up: the XML form joins the file entry points (ZapiszWPliku,
// WczytajZPliku, WczytajZTekstu).
void InicjujFormeXML();

}  // namespace qv
