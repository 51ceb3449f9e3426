/*
 * Writes object trees as XML documents and reads them back. A write makes a pass over the tree
 * that numbers the targets of pointers, one that collects namespaces, and then the output pass, in
 * which the virtual WykonajZapisXML sends objects and lists back to the writer. A read walks the
 * tokens, matches names to fields and hands simple values over through FWartosc, with OdczObiekt
 * and OdczPole telling whose value it is. References wait in tables until the root has been read,
 * because a target may come after its pointer. The wrappers at the end bind this to files, streams
 * and strings.
 */
#include "FormaXML.h"

#include "CodePages.h"
#include "JadroKlas.h"
#include "ListyWartosci.h"
#include "PolaDatyCzasu.h"
#include "PolaLiczbowe.h"
#include "PolaObiektowe.h"
#include "PolaTekstowe.h"
#include "QVException.h"
#include "QVFunUTF8.h"
#include "Streams.h"
#include "WartosciWgMaski.h"

#include <QScopeGuard>
#include <limits>
#include <type_traits>

namespace {

// A field of this name holds the element's own text. The writer puts its value between the tags
// with no name around it, and the reader looks the field up when it meets text that has no element
// of its own.
const QString NazwaPolaTekstu = QStringLiteral("_Value_");

using qv::IstniejacePole;
using qv::JestZlozony;

// A value list declared as an attribute that has an attribute form; other
// composites declared so are written as elements, so that nothing is lost.
bool ListaJakoAtrybut(const TObiekt::TKlasa* p_Klasa, int16_t p_NrPola, const TPole* p_Pole)
{
    const auto* lista = dynamic_cast<const TListaWartBazowa*>(p_Pole);
    return lista && lista->MaFormeAtrybutuXML() && p_Klasa->JestAtrybutem(p_NrPola);
}

// The fields in the document's order: the class's own order (numbers beyond
// the last used field left out), else every number up to the last used one.
TTabKolPol KolejnoscPol(const TObiekt& p_Obiekt)
{
    // A class order is a complete list: a field whose number it leaves out is not written by
    // ZapiszElementObiektu. With the order 3, 0, 7 and 5 as the last used field, the result is 3,
    // 0.
    const int16_t ost = p_Obiekt.OstUzywanePole();
    TTabKolPol kolejnosc = p_Obiekt.ClassType()->DajKolejnoscPolXML();
    if (kolejnosc.empty()) {
        for (int16_t n = 0; n <= ost; ++n) kolejnosc.push_back(n);
    } else {
        std::erase_if(kolejnosc, [ost](int16_t n) { return n < 0 || n > ost; });
    }
    return kolejnosc;
}

// The element name of a root of that class: the class name without its first
// letter and leading "_".
QByteArray NazwaElementuKlasy(const TObiektBazowy& p_Obiekt)
{
    // "TZamowienie" gives "Zamowienie" and "T_Pole" gives "Pole". WczytajObiekt does the reverse
    // by trying the root's name with a "T" in front of it.
    QByteArray nazwa = NazwaKlasyAnsi(&p_Obiekt).mid(1);
    while (nazwa.startsWith('_')) nazwa.remove(0, 1);
    return nazwa;
}

// Without a colon indexOf gives -1, so mid starts at 0 and the name comes back whole: "a:ID" and
// "ID" both give "ID".
QString PoDwukropku(const QString& p_Nazwa) { return p_Nazwa.mid(p_Nazwa.indexOf(u':') + 1); }

// "xmlns" or "xmlns:<prefix>": a namespace declaration, no content.
bool DeklaracjaPrzestrzeni(const QString& p_Nazwa) { return p_Nazwa == u"xmlns" || p_Nazwa.startsWith(u"xmlns:"); }

// Codes up to 32 count as blank, and so does an empty text. The cast to uint8_t matters: where
// char is signed, bytes from 128 up would be negative and would pass for blanks.
bool TylkoOdstepy(QByteArrayView p_Tekst)
{
    for (const char c : p_Tekst)
        if (uint8_t(c) > 32) return false;
    return true;
}

// Blanks at the end stay, as they may belong to the value; those at the start come from the line
// break and indentation after a tag.
QByteArray BezOdstepowNaPoczatku(const QByteArray& p_Tekst)
{
    qsizetype i = 0;
    while (i < p_Tekst.size() && uint8_t(p_Tekst[i]) <= 32) ++i;
    return p_Tekst.mid(i);
}

// The name of a tag's text ("a b='1'/" → "a").
QByteArrayView NazwaZnacznika(QByteArrayView p_Znacznik)
{
    // A text that starts with "/" gives an empty name, so a caller holding an end tag has to cut
    // the slash off first, as WczytajTrescPodpola does.
    qsizetype i = 0;
    while (i < p_Znacznik.size() && uint8_t(p_Znacznik[i]) > 32 && p_Znacznik[i] != '/' && p_Znacznik[i] != '>') ++i;
    return p_Znacznik.first(i);
}

// Tag names are matched without regard to case, so an element opened as "Item" may be closed as
// "item".
bool TaSamaNazwa(QByteArrayView a, QByteArrayView b) { return QByteArrayView(a).compare(b, Qt::CaseInsensitive) == 0; }

// Gives the current token in a form fit for an error message: its text for the tokens that have
// one, or the character itself when the token code is a plain character such as "<".
QString ZnakTokenu(TQVXMLParser& p_Parser)
{
    if (p_Parser.Token() == toEOF) return QStringLiteral("EOF");
    if (p_Parser.Token() <= toInt64) return QString::fromLatin1(p_Parser.TokenString());
    return QString(QChar(p_Parser.Token()));
}

}  // namespace

// ================================================================ writer

TZapisywaczXML::TZapisywaczXML(TStream* p_Stream, bool p_ZChwilowymi)
    : TZapisywaczTekstu(p_Stream, p_ZChwilowymi), FPrzestrzNazw(qv::Utworz<TListaPrzestrzNazwXML>())
{
}

// The stream is set later with UstawStrumien. The default encoding is settled here because the
// header has to name a real one. BooleanJako01 is computed from the member TypZapisuXML, not from
// the parameter, so TypZapisuXML has to stay declared before it in the class: members are
// initialized in the order of declaration.
TZapisywaczXML::TZapisywaczXML(TTypZapisuXML p_TypZapisu, TTypKodowaniaXML p_TypKodowania, bool p_BezPolPomijanych,
                               bool p_ZChwilowymi, const QString& p_SzablonXSL,
                               TFunDajPrzestrzenPref p_DajPrzestrzenPref)
    : TZapisywaczTekstu(nullptr, p_ZChwilowymi), SzablonXSL(p_SzablonXSL),
      TypZapisuXML(qv::RzeczywistyTypZapisuXML(p_TypZapisu)),
      KodowanieXML(p_TypKodowania == tkxDomyslny ? tkxUTF8 : p_TypKodowania), BezPomijanych(p_BezPolPomijanych),
      BooleanJako01(qv::JestDialektemCeliny(TypZapisuXML)), FDajPrzestrzenPref(std::move(p_DajPrzestrzenPref)),
      FPrzestrzNazw(qv::Utworz<TListaPrzestrzNazwXML>())
{
}

TZapisywaczXML::~TZapisywaczXML() = default;

// The "%s" is a place for the encoding name, filled in by ZapiszNaglowekPliku; the CR LF at the
// end puts what follows on a line of its own.
QByteArray TZapisywaczXML::DajNaglowekXML() const
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"%s\" ?>\r\n");
}

void TZapisywaczXML::ZapiszNaglowekPliku(const QString& p_SzablonXSL)
{
    QByteArray naglowek = DajNaglowekXML();
    naglowek.replace("%s", NazwaKodowaniaXML(KodowanieXML));
    ZapiszTxt(naglowek);
    ZapiszTxt(qv::LiniaSzablonuXSL(p_SzablonXSL));
}

QByteArray TZapisywaczXML::Przekoduj(const QString& p_Tekst) const
{
    return qv::TekstWKodowaniuXML(p_Tekst, KodowanieXML);
}

namespace {

// XML 1.0 has no way to hold control characters other than TAB, LF and CR
// (not even as references), nor U+FFFE, U+FFFF and unpaired surrogates:
// they are left out, so that any XML parser takes the document.
bool ZnakXML(char16_t c) { return c >= 0x20 ? c < 0xFFFE : c == 9 || c == 10 || c == 13; }

// Most texts need no change, so the first loop looks for the first character that needs a decision
// and returns the text itself when there is none. A surrogate stops it too, because whether it may
// stay depends on its neighbour.
QString BezZnakowSpozaXML(const QString& p_Tekst)
{
    qsizetype i = 0;
    const qsizetype n = p_Tekst.size();
    while (i < n && ZnakXML(p_Tekst[i].unicode()) && !p_Tekst[i].isSurrogate()) ++i;
    if (i == n) return p_Tekst;
    QString wynik = p_Tekst.left(i);
    for (; i < n; ++i) {
        const QChar c = p_Tekst[i];
        // A proper pair is copied as two units and the index moves past the second, which would
        // otherwise be judged alone and dropped. With "A", code 1, an unpaired high surrogate and
        // "B" as input, the result is "AB".
        if (c.isHighSurrogate() && i + 1 < n && p_Tekst[i + 1].isLowSurrogate()) {
            wynik += c;
            wynik += p_Tekst[++i];
        } else if (!c.isSurrogate() && ZnakXML(c.unicode())) {
            wynik += c;
        }
    }
    return wynik;
}

// Works on single bytes before they are recoded. Bytes from 0x20 up, those above 127 included,
// stay as they are; below that TAB, LF and CR remain.
QByteArray BezBajtowSpozaXML(const QByteArray& p_Tekst)
{
    QByteArray wynik = p_Tekst;
    wynik.removeIf([](char c) { return uint8_t(c) < 0x20 && !ZnakXML(uint8_t(c)); });
    return wynik;
}

}  // namespace

// The order of the three steps matters: first the characters XML cannot hold are taken out, then
// the code page text is brought to the document's encoding, and the coding for XML comes last, on
// bytes that are already final in that encoding.
void TZapisywaczXML::ZapiszTekst(const QByteArray& p_Tekst)
{
    ZapiszTxt(KodujTekstXML(qv::AnsiWKodowaniuXML(BezBajtowSpozaXML(p_Tekst), KodowanieXML), Znormalizowany,
                            qv::JestDialektemCeliny(TypZapisuXML)));
}

void TZapisywaczXML::ZapiszTekst(const QString& p_Tekst)
{
    ZapiszTxt(
        KodujTekstXML(Przekoduj(BezZnakowSpozaXML(p_Tekst)), Znormalizowany, qv::JestDialektemCeliny(TypZapisuXML)));
}

void TZapisywaczXML::ZapiszBoolean(bool p_Wartosc)
{
    if (BooleanJako01)
        ZapiszTxt(p_Wartosc ? "1" : "0");
    else
        ZapiszTxt(p_Wartosc ? "true" : "false");
}

// Gives an empty text when the target has no ID. ZapiszElementObiektu leaves such a pointer out
// before it gets this far, so no empty attribute or element appears for it.
void TZapisywaczXML::ZapiszRef(const TPoleWskObiektu* p_Pole) { ZapiszTxt(IDObiektu(p_Pole->GetWartosc())); }

// An empty result means "not to be referred to": it covers a null pointer and a target that got no
// number. The table is filled by PrzygotujIDObiektow, so the answer holds for the document being
// written and not before that call.
QByteArray TZapisywaczXML::IDObiektu(const TObiektBazowy* p_Obiekt) const
{
    return p_Obiekt ? FIDObiektow.value(p_Obiekt) : QByteArray();
}

// A CzyZapisacPole callback decides alone, even about fields without a value. Without it a field
// needs a value first; ZapisWszystkichPol then lifts the class's own choice of written fields, but
// not the rule of BezPomijanych. The passes that number targets and collect namespaces ask the
// same question, so they agree with what is written later.
bool TZapisywaczXML::CzyZapisacPoleObiektu(int16_t p_NrPola, const TObiekt* p_Obiekt) const
{
    if (CzyZapisacPole) return CzyZapisacPole(p_Obiekt, p_NrPola);
    if (!p_Obiekt->MaWartoscNr(p_NrPola)) return false;
    const auto* klasa = p_Obiekt->ClassType();
    if (!ZapisWszystkichPol && !klasa->PoleZapisywane(p_NrPola)) return false;
    return !(BezPomijanych && klasa->PominPoleWXML(p_NrPola, this));
}

// The IDs come first because ZbierzPrzestrzenie asks for them to tell which pointers will be
// written. The rest resets what an earlier document left in the same writer; with
// FPrzestrzZapisana false the next element written is taken for the root again.
void TZapisywaczXML::PrzygotujIDObiektow(const TObiektBazowy& p_Korzen)
{
    FIDObiektow = qv::IDCelowWDrzewie(p_Korzen,
                                      [this](int16_t n, const TObiekt* o) { return CzyZapisacPoleObiektu(n, o); });
    FPrzestrzNazw->ZerujDane();
    FPrefiksyAliasow.clear();
    FPrzestrzAtrybutow.clear();
    FPrzestrzZapisana = false;
    ZbierzPrzestrzenie(p_Korzen);
    DokonczPrzestrzenie(p_Korzen);
}

// ---------------------------------------------------------------- namespaces

namespace {

// Null for lists, which have no class description with namespaces of their own.
const TKlasaTObiekt* KlasaObiektu(const TObiektBazowy& p_Obiekt)
{
    const auto* obiekt = dynamic_cast<const TObiekt*>(&p_Obiekt);
    return obiekt ? obiekt->ClassType() : nullptr;
}

// In XML Schema a form that is not given means unqualified, and the same is assumed here for a
// class that leaves it at the default.
TFormDefaultXML RozstrzygnietaForma(TFormDefaultXML p_Forma)
{
    return p_Forma == fdxDefault ? fdxUnqualified : p_Forma;
}

// "prefix:name" (the prefix replacing one the name holds); the name alone
// for an empty prefix.
QByteArray Kwalifikuj(const QByteArray& p_Prefiks, const QByteArray& p_Nazwa)
{
    // With the prefix "ns" both "a" and "x:a" become "ns:a". With an empty prefix "x:a" stays as
    // it is, which is how an alias that carries its own prefix reaches the document.
    if (p_Prefiks.isEmpty()) return p_Nazwa;
    const qsizetype dwukropek = p_Nazwa.indexOf(':');
    return p_Prefiks + (dwukropek < 0 ? ':' + p_Nazwa : p_Nazwa.mid(dwukropek));
}

}  // namespace

// Tells whether p_Obiekt will write anything and, on the way down, adds the namespaces met to
// FPrzestrzNazw. The answer goes up to the object holding it: a composite field that writes
// nothing must not make its owner look as if it had elements.
bool TZapisywaczXML::ZbierzPrzestrzenie(const TObiektBazowy& p_Obiekt)
{
    if (const auto* lista = dynamic_cast<const TListaBazowa*>(&p_Obiekt)) {
        // A pointer list writes references and not the objects themselves, so its targets are not
        // entered here. One target with an ID is enough for an answer.
        if (dynamic_cast<const TListaWskObiektow*>(lista)) {
            for (const TObiektBazowy* cel : *lista)
                if (!IDObiektu(cel).isEmpty()) return true;
            return false;
        }
        // The answer is known from the list not being empty, yet the elements are still visited,
        // since each may bring a namespace of its own.
        for (const TObiektBazowy* e : *lista)
            if (e) ZbierzPrzestrzenie(*e);
        return !lista->ListaPusta();
    }
    const auto* obiekt = dynamic_cast<const TObiekt*>(&p_Obiekt);
    if (!obiekt) return true;  // a value list: written whenever it has a value
    const auto* klasa = obiekt->ClassType();
    const bool wierszowy = TypZapisuXML == tzxWierszowy;
    // Without a namespace of its own or alias prefixes to find, simple
    // fields only tell whether anything is written: the first one does.
    const bool bezPrzestrzeni = !FDajPrzestrzenPref && klasa->PrzestrzenNazwXML().isEmpty();
    bool atrybuty = false;
    bool elementy = false;
    for (int16_t n = 0; n <= obiekt->OstUzywanePole(); ++n) {
        const TPole* pole = IstniejacePole(*obiekt, n);
        // Once something is known to be written, further simple fields of a class without a
        // namespace cannot change the result. Composite ones are still entered for the namespaces
        // inside them.
        if (!pole || (bezPrzestrzeni && (atrybuty || elementy) && !JestZlozony(pole))) continue;
        if (!CzyZapisacPoleObiektu(n, obiekt)) continue;
        // Outside the tzxWierszowy form simple fields are written as attributes whatever the class
        // says; in that form only the fields declared so are. Composites count as elements below.
        bool atrybut = !wierszowy || klasa->JestAtrybutem(n);
        if (const auto* wsk = JakoWskaznikObiektu(pole)) {
            if (IDObiektu(wsk->GetWartosc()).isEmpty()) continue;
        } else if (JestZlozony(pole)) {
            if (!ZbierzPrzestrzenie(*static_cast<const TObiektBazowy*>(pole))) continue;
            atrybut = false;
        }
        (atrybut ? atrybuty : elementy) = true;
        if (FDajPrzestrzenPref) {
            const QString alias = klasa->AliasXMLPolaNr(n, obiekt);
            const qsizetype dwukropek = alias.indexOf(u':');
            // A colon in first place gives no prefix and is passed over. The prefixes are kept
            // sorted and without repeats, which the binary search relies on and which fixes the
            // order in which DokonczPrzestrzenie adds them.
            if (dwukropek > 0) {
                const QByteArray prefiks = KonwertujNaPolskiAnsi(alias.left(dwukropek));
                const auto it = std::lower_bound(FPrefiksyAliasow.begin(), FPrefiksyAliasow.end(), prefiks);
                if (it == FPrefiksyAliasow.end() || *it != prefiks) FPrefiksyAliasow.insert(it, prefiks);
            }
        }
    }
    if (!atrybuty && !elementy) return false;
    if (bezPrzestrzeni) return true;
    FPrzestrzNazw->DodajPrzestrzen(klasa, atrybuty, elementy);
    // In XML a default namespace does not apply to attributes. The namespaces that have qualified
    // attributes are noted, so that the root's one can be declared a second time under a prefix
    // when it becomes the default.
    if (atrybuty && klasa->AttrFormDefaultXML() == fdxQualified) {
        const QString uri = klasa->PrzestrzenNazwXML();
        if (std::none_of(FPrzestrzAtrybutow.begin(), FPrzestrzAtrybutow.end(),
                         [&](const QString& u) { return u.compare(uri, Qt::CaseInsensitive) == 0; }))
            FPrzestrzAtrybutow.push_back(uri);
    }
    return true;
}

// Turns the collected namespaces into the final list of declarations: adds the root's and those of
// the alias prefixes, drops what needs no declaration, chooses a default and gives the others
// distinct prefixes. The steps build on one another and keep this order.
void TZapisywaczXML::DokonczPrzestrzenie(const TObiektBazowy& p_Korzen)
{
    const TKlasaTObiekt* klasaKorzenia = KlasaObiektu(p_Korzen);
    // A list has no namespace itself, so the class of its elements stands in for it, provided that
    // it descends from TObiekt.
    if (const auto* lista = dynamic_cast<const TListaBazowa*>(&p_Korzen);
        lista && lista->KlasaElementow() && lista->KlasaElementow()->InheritsFrom(&TObiekt::Klasa))
        klasaKorzenia = static_cast<const TKlasaTObiekt*>(lista->KlasaElementow());
    const QString przestrzenKorzenia = klasaKorzenia ? klasaKorzenia->PrzestrzenNazwXML() : QString();
    TListaPrzestrzNazwXML& lista = *FPrzestrzNazw;
    // The list stays empty here, and the methods that look up prefixes take an empty list as "no
    // namespaces in this document".
    if (lista.ListaPusta() && przestrzenKorzenia.isEmpty() && FPrefiksyAliasow.empty()) return;

    bool kwalifikowane = false;
    bool niekwalifikowane = false;
    // Taken before the entries of the alias prefixes come in, because these are marked as
    // qualified whatever the classes use and would distort the choice of a default below.
    for (TObiekt* o : lista)
        (static_cast<TPrzestrzNazwXML*>(o)->GetQualified() ? kwalifikowane : niekwalifikowane) = true;
    TPrzestrzNazwXML* wpisKorzenia = przestrzenKorzenia.isEmpty() ? nullptr : lista.DajPrzestrzen(przestrzenKorzenia);
    if (!przestrzenKorzenia.isEmpty() && !wpisKorzenia) {
        wpisKorzenia = lista.DodajPrzestrzNazwXML(nullptr);
        wpisKorzenia->SetPrzestrzen(przestrzenKorzenia);
        wpisKorzenia->SetPrefiks(KonwertujNaPolskiAnsi(klasaKorzenia->PrefPrzestrzNazwXML()));
    }
    // The entries for alias prefixes go to the front, in order. The aliases already contain these
    // prefixes, so they must keep them, and the numbering loop below favours the earlier entry
    // when two want the same one.
    int32_t gdzieWstawic = 0;
    for (const QByteArray& prefiks : FPrefiksyAliasow) {
        int32_t gdzie = -1;
        // The prefix is declared already; marking the entry as qualified keeps it from being
        // removed in the next loop.
        if (lista.JestTakiPrefiks(prefiks, gdzie)) {
            lista.GetPrzestrzNazwXML(gdzie)->SetQualified(true);
            continue;
        }
        TPrzestrzNazwXML* wpis = lista.DodajPrzestrzNazwXML(nullptr, gdzieWstawic++);
        wpis->SetPrefiks(prefiks);
        wpis->SetQualified(true);
        wpis->SetPrzestrzen(FDajPrzestrzenPref(prefiks));
    }
    // Goes from the end, since a removal shifts the entries after it. The root's entry stays even
    // when it is unqualified, as the root's name takes its namespace's prefix.
    for (int32_t i = lista.IlePrzestrzNazwXML() - 1; i >= 0; --i) {
        TPrzestrzNazwXML* wpis = lista.GetPrzestrzNazwXML(i);
        if (!wpis->GetQualified() && wpis != wpisKorzenia) lista.UsunObiekt(i);
    }
    // The root's namespace becomes the default one only when qualified and unqualified classes are
    // not mixed: a bare "xmlns" would also draw the elements without a prefix into that namespace.
    // When the root's elements are unqualified it keeps a prefix for the same reason.
    const bool domyslna = wpisKorzenia && !(kwalifikowane && niekwalifikowane) &&
                          RozstrzygnietaForma(klasaKorzenia->ElemFormDefaultXML()) != fdxUnqualified;
    if (domyslna) {
        wpisKorzenia->SetPrefiks(QByteArray());
        // Qualified attributes of that namespace need it under a prefix too.
        if (std::any_of(FPrzestrzAtrybutow.begin(), FPrzestrzAtrybutow.end(),
                        [&](const QString& u) { return u.compare(przestrzenKorzenia, Qt::CaseInsensitive) == 0; })) {
            TPrzestrzNazwXML* wpis = lista.DodajPrzestrzNazwXML(nullptr);
            wpis->SetPrzestrzen(przestrzenKorzenia);
            wpis->SetPrefiks(KonwertujNaPolskiAnsi(klasaKorzenia->PrefPrzestrzNazwXML()));
            wpis->SetQualified(true);
        }
    }
    // Every other namespace needs a prefix of its own: a missing one, or one
    // an earlier namespace took, becomes "qv<n>".
    std::vector<QByteArray> uzyte;
    // Prefixes that differ only in case count as the same one here, which is stricter than XML
    // asks.
    auto uzyty = [&](const QByteArray& p) {
        return std::any_of(uzyte.begin(), uzyte.end(),
                           [&](const QByteArray& u) { return u.compare(p, Qt::CaseInsensitive) == 0; });
    };
    int n = 0;
    // With the prefixes "a", "A" and none, in this order, the entries end up as "a", "qv1" and
    // "qv2". The counter runs on over the whole list, and a number that some earlier entry already
    // uses is passed over. The default entry is skipped and keeps its empty prefix.
    for (int32_t i = 0; i < lista.IlePrzestrzNazwXML(); ++i) {
        TPrzestrzNazwXML* wpis = lista.GetPrzestrzNazwXML(i);
        if (wpis == wpisKorzenia && domyslna) continue;
        QByteArray prefiks = wpis->GetPrefiks();
        while (prefiks.isEmpty() || uzyty(prefiks)) prefiks = "qv" + QByteArray::number(++n);
        wpis->SetPrefiks(prefiks);
        uzyte.push_back(prefiks);
    }
}

// The root's namespace can be in the list twice, as the default and under a prefix. For an element
// the first entry will do, even with an empty prefix; p_ZPrefiksem asks for one with a real
// prefix, because an attribute without one belongs to no namespace.
QByteArray TZapisywaczXML::PrefiksPrzestrzeni(const QString& p_Przestrzen, bool p_ZPrefiksem) const
{
    if (p_Przestrzen.isEmpty() || FPrzestrzNazw->ListaPusta()) return {};
    for (TObiekt* o : *FPrzestrzNazw) {
        const auto* wpis = static_cast<const TPrzestrzNazwXML*>(o);
        if (wpis->GetPrzestrzen().compare(p_Przestrzen, Qt::CaseInsensitive) != 0) continue;
        if (!p_ZPrefiksem || !wpis->GetPrefiks().isEmpty()) return wpis->GetPrefiks();
    }
    return {};
}

// An inherited field belongs to the namespace of the class that brought it in. The loop climbs
// while the parent has the same type under the same number and stops at the topmost such class; a
// field given another type further down counts as that lower class's own.
QByteArray TZapisywaczXML::PrefiksElementuPola(const TObiekt& p_Obiekt, int16_t p_NrPola) const
{
    if (FPrzestrzNazw->ListaPusta()) return {};
    const TKlasaTObiekt* klasa = p_Obiekt.ClassType();
    const TKlasaPola* typ = klasa->TypPolaNr(p_NrPola);
    for (const TKlasaPola* przodek = klasa->ClassParent();
         przodek && przodek->InheritsFrom(&TObiekt::Klasa) &&
         static_cast<const TKlasaTObiekt*>(przodek)->TypPolaNr(p_NrPola) == typ;
         przodek = przodek->ClassParent())
        klasa = static_cast<const TKlasaTObiekt*>(przodek);
    if (klasa->ElemFormDefaultXML() != fdxQualified) return {};
    return PrefiksPrzestrzeni(klasa->PrzestrzenNazwXML());
}

// Unlike PrefiksElementuPola this goes by the object's own class and looks at no ancestors, so one
// prefix serves the object's simple fields. For attributes it insists on an entry with a prefix.
QByteArray TZapisywaczXML::PrefiksPol(const TObiekt& p_Obiekt, bool p_Elementy) const
{
    if (FPrzestrzNazw->ListaPusta()) return {};
    const auto* klasa = p_Obiekt.ClassType();
    if ((p_Elementy ? klasa->ElemFormDefaultXML() : klasa->AttrFormDefaultXML()) != fdxQualified) return {};
    return PrefiksPrzestrzeni(klasa->PrzestrzenNazwXML(), !p_Elementy);
}

// Runs once per document. The flag is also how ZapiszElementObiektu tells the root from later
// elements, so it is set even when there is nothing to declare.
void TZapisywaczXML::ZapiszPrzestrzenNazw(const TObiekt* p_Obiekt)
{
    if (FPrzestrzZapisana) return;
    FPrzestrzZapisana = true;
    std::vector<const TPrzestrzNazwXML*> wpisy;
    for (TObiekt* o : *FPrzestrzNazw) wpisy.push_back(static_cast<const TPrzestrzNazwXML*>(o));
    // Sorting by prefix makes the output independent of the order in which the tree was walked;
    // the default declaration, with its empty prefix, comes first.
    std::stable_sort(wpisy.begin(), wpisy.end(), [](const TPrzestrzNazwXML* a, const TPrzestrzNazwXML* b) {
        return a->GetPrefiks() < b->GetPrefiks();
    });
    for (const TPrzestrzNazwXML* wpis : wpisy) {
        const QByteArray prefiks = wpis->GetPrefiks();
        const QByteArray nazwa = prefiks.isEmpty() ? QByteArrayLiteral("xmlns") : "xmlns:" + prefiks;
        // A field of that name written by the object declares it itself.
        bool wPolu = false;
        // An XML element may not carry the same attribute twice, so a declaration is left out when
        // a written field of the root bears its name. For the default one the field's name is
        // compared, for the others the alias. A list root passes null, having no fields.
        if (p_Obiekt) {
            const auto* klasa = p_Obiekt->ClassType();
            for (int16_t n = 0; n <= p_Obiekt->OstUzywanePole() && !wPolu; ++n) {
                const QString nazwaPola = prefiks.isEmpty() ? klasa->NazwaPolaNr(n)
                                                            : klasa->AliasXMLPolaNr(n, p_Obiekt);
                wPolu = nazwaPola == QLatin1StringView(nazwa) && CzyZapisacPoleObiektu(n, p_Obiekt);
            }
        }
        if (wPolu) continue;
        ZapiszTxt(" " + nazwa + "=\"");
        ZapiszTekst(wpis->GetPrzestrzen());
        ZapiszTxt("\"");
    }
}

// Writes a whole document: header, preparation, one root element. The IDs and namespaces must be
// ready before the first tag, since that tag carries the declarations and perhaps an ID.
void TZapisywaczXML::ZapiszObiekt(const TObiektBazowy* p_Korzen, const QByteArray& p_NazwaPola)
{
    const TObiektBazowy& p_Obiekt = *p_Korzen;
    qv::Blokada blokada(&p_Obiekt);
    ZapiszNaglowekPliku(SzablonXSL);
    PrzygotujIDObiektow(p_Obiekt);
    QByteArray nazwa = p_NazwaPola;
    const auto* lista = dynamic_cast<const TListaBazowa*>(&p_Obiekt);
    // The root's name comes from the first source that gives one: the caller, the class alias
    // under number -1, "ArrayOf" and the element class for a list in the tzxWierszowy form, and
    // lastly the class name without its first letter.
    if (nazwa.isEmpty()) {
        if (const auto* obiekt = dynamic_cast<const TObiekt*>(&p_Obiekt))
            nazwa = Przekoduj(obiekt->ClassType()->AliasXMLPolaNr(-1, obiekt));
        else if (lista && TypZapisuXML == tzxWierszowy && lista->KlasaElementow())
            nazwa = "ArrayOf" + NazwaKlasyTypuAnsi(lista->KlasaElementow());
        if (nazwa.isEmpty()) nazwa = NazwaElementuKlasy(p_Obiekt);
    }
    if (lista) {
        ZapiszKorzenListy(*lista, nazwa);
    } else if (dynamic_cast<const TListaWartBazowa*>(&p_Obiekt)) {
        // One root element around the values' elements.
        ZapiszTxt("<" + nazwa + ">");
        ZwiekszAkapit();
        p_Obiekt.WykonajZapisXML(*Strumien, *this, "Item");
        ZmniejszAkapit();
        NowaLinia();
        ZapiszTxt("</" + nazwa + ">");
    } else {
        p_Obiekt.WykonajZapisXML(*Strumien, *this, nazwa);
    }
    // Flushing here lets a write error reach the caller as an exception; left to the destructor it
    // could not be reported.
    Oproznij();
}

// A list has no element around it: each item is an element named after the field, and the reader
// gathers repeated names into the list again.
void TZapisywaczXML::ZapiszListe(const TListaBazowa& p_Lista, const QByteArray& p_Nazwa)
{
    const QByteArray atrybutPozycji = qv::AtrybutPozycjiXML(TypZapisuXML);
    int32_t nr = 0;
    if (dynamic_cast<const TListaWskObiektow*>(&p_Lista)) {
        for (TObiektBazowy* cel : p_Lista) {
            const QByteArray id = IDObiektu(cel);
            // A target without an ID is left out and takes no number: of three pointers with the
            // middle one left out, the others get the numbers 1 and 2.
            if (id.isEmpty()) continue;
            NowaLinia();
            ZapiszTxt("<" + p_Nazwa);
            if (!atrybutPozycji.isEmpty()) ZapiszTxt(" " + atrybutPozycji + "=\"" + QByteArray::number(++nr) + "\"");
            ZapiszTxt(" Ref=\"" + id + "\"/>");
        }
        return;
    }
    for (TObiektBazowy* element : p_Lista) {
        ++nr;
        // The number travels in PozIdObiektu to the next ZapiszElementObiektu, which writes and
        // clears it, so it is set directly before the element. This works only for elements that
        // are TObiekt, hence the check. A class with a field named like the attribute writes its
        // own value instead, as two equal attributes would break the document.
        if (!atrybutPozycji.isEmpty()) {
            const auto* obiekt = dynamic_cast<const TObiekt*>(element);
            QV_ASSERT(obiekt,
                      QStringLiteral("Element listy %1 w zapisie XML z numerami pozycji").arg(p_Lista.ClassName()));
            if (obiekt->ClassType()->NrPolaONazwie(QString::fromLatin1(atrybutPozycji)) < 0)
                PozIdObiektu = " " + atrybutPozycji + "=\"" + QByteArray::number(nr) + "\"";
        }
        NowaLinia();
        element->WykonajZapisXML(*Strumien, *this, p_Nazwa);
    }
}

// A list as the root does get an element around it. The declarations have to go out here, before
// the first item, or that item would take itself for the root and write them.
void TZapisywaczXML::ZapiszKorzenListy(const TListaBazowa& p_Lista, const QByteArray& p_Nazwa)
{
    ZapiszTxt("<" + p_Nazwa);
    ZapiszPrzestrzenNazw(nullptr);
    const QByteArray id = IDObiektu(&p_Lista);
    if (!id.isEmpty()) ZapiszTxt(" ID=\"" + id + "\"");
    ZapiszTxt(">");
    ZwiekszAkapit();
    NowaLinia();
    // Both names are accepted by CzytajKorzenListy, which takes "Item" or the name of the element
    // class.
    const QByteArray nazwaElementu = TypZapisuXML == tzxWierszowy && p_Lista.KlasaElementow()
                                         ? NazwaKlasyTypuAnsi(p_Lista.KlasaElementow())
                                         : QByteArrayLiteral("Item");
    // The line break after the opening tag is already out, so only the later items start with one.
    bool pierwszy = true;
    for (TObiektBazowy* element : p_Lista) {
        if (!pierwszy) NowaLinia();
        pierwszy = false;
        element->WykonajZapisXML(*Strumien, *this, nazwaElementu);
    }
    ZmniejszAkapit();
    NowaLinia();
    ZapiszTxt("</" + p_Nazwa + ">");
}

void TZapisywaczXML::ZapiszPoleZlozone(const TObiektBazowy& p_Pole, const QByteArray& p_Nazwa)
{
    // A list writes its items, each after a line break, itself.
    if (dynamic_cast<const TObiekt*>(&p_Pole)) NowaLinia();
    p_Pole.WykonajZapisXML(*Strumien, *this, p_Nazwa);
}

void TZapisywaczXML::ZapiszElementObiektu(const TObiekt& p_Obiekt, const QByteArray& p_Nazwa)
{
    const TObiekt* poprzObiekt = ZapisObiekt;
    const int16_t poprzPole = ZapisPole;
    // Objects nest: a composite field is written from within this method and sets both members to
    // its own values. Putting them back, on an exception too, keeps the outer object's place
    // right.
    const auto przywroc = qScopeGuard([&] {
        ZapisObiekt = poprzObiekt;
        ZapisPole = poprzPole;
    });
    ZapisObiekt = &p_Obiekt;
    const auto* klasa = p_Obiekt.ClassType();
    const bool wierszowy = TypZapisuXML == tzxWierszowy;

    // The first element of the document is the root: its name takes its
    // own namespace's prefix and the declarations follow it. Later names
    // come qualified from the element holding them.
    const bool pierwszy = !FPrzestrzZapisana;
    const QByteArray nazwa = pierwszy ? Kwalifikuj(PrefiksPrzestrzeni(klasa->PrzestrzenNazwXML()), p_Nazwa) : p_Nazwa;
    ZapiszTxt("<");
    ZapiszTxt(nazwa);
    if (pierwszy) ZapiszPrzestrzenNazw(&p_Obiekt);
    // Cleared before the fields are written, or the first nested object would repeat this
    // element's number.
    if (!PozIdObiektu.isEmpty()) {
        ZapiszTxt(PozIdObiektu);
        PozIdObiektu.clear();
    }
    const QByteArray prefiksAtrybutow = PrefiksPol(p_Obiekt, false);
    // Present only when a written pointer leads to this object. The name "ID" may take a prefix;
    // the reader compares what follows the colon.
    const QByteArray id = IDObiektu(&p_Obiekt);
    if (!id.isEmpty()) {
        ZapiszTxt(" ");
        ZapiszTxt(Kwalifikuj(prefiksAtrybutow, "ID"));
        ZapiszTxt("=\"");
        ZapiszTxt(id);
        ZapiszTxt("\"");
    }

    const TTabKolPol kolejnosc = KolejnoscPol(p_Obiekt);
    // The search by name is done once per class. The number is copied out of the cache because
    // nested objects add their own classes to it while this one is still being written.
    auto it = FPoleTekstu.constFind(klasa);
    if (it == FPoleTekstu.cend()) it = FPoleTekstu.insert(klasa, klasa->NrPolaONazwie(NazwaPolaTekstu));
    const int16_t nrPolaTekstu = *it;
    int16_t poleTekstu = -1;
    // Attributes must be complete before the tag closes, so the fields are gone through twice.
    // This first pass writes the attributes, notes whether a composite field will follow and
    // remembers the text field; the second writes the elements. The tzxWierszowy form assumes
    // elements from the start, since simple fields may be elements there.
    bool saElementy = wierszowy;
    for (const int16_t n : kolejnosc) {
        const bool tekst = n == nrPolaTekstu;
        if (!tekst && wierszowy && !klasa->JestAtrybutem(n)) continue;
        if (!CzyZapisacPoleObiektu(n, &p_Obiekt)) continue;
        const TPole* pole = IstniejacePole(p_Obiekt, n);
        if (!pole) continue;
        if (tekst) {
            poleTekstu = n;
            continue;
        }
        const bool listaAtrybut = ListaJakoAtrybut(klasa, n, pole);
        if (JestZlozony(pole) && !listaAtrybut) {
            saElementy = true;
            continue;
        }
        QByteArray wartoscID;
        // A pointer whose target has no ID is left out together with its name, which keeps the
        // output in step with what ZbierzPrzestrzenie counted.
        if (const auto* wsk = JakoWskaznikObiektu(pole)) {
            wartoscID = IDObiektu(wsk->GetWartosc());
            if (wartoscID.isEmpty()) continue;
        }
        ZapiszTxt(" ");
        ZapiszTxt(Kwalifikuj(prefiksAtrybutow,
                             FNazwy.Nazwa(klasa, n, [&] { return Przekoduj(klasa->AliasXMLPolaNr(n, &p_Obiekt)); })));
        ZapiszTxt("=\"");
        // ZapiszPoleXML looks up the field's mask by this number, so it has to be set before the
        // call.
        ZapisPole = n;
        if (!wartoscID.isEmpty())
            ZapiszTxt(wartoscID);
        else if (listaAtrybut)
            static_cast<const TListaWartBazowa*>(pole)->ZapiszWXMLJakoAtrybut(*this);
        else
            p_Obiekt.ZapiszPoleXML(*pole, *this);
        ZapiszTxt("\"");
    }
    if (!saElementy && poleTekstu < 0) {
        ZapiszTxt("/>");
        return;
    }

    bool otwarty = false;
    // The closing ">" waits for the first child. If the fields expected as elements all drop out,
    // the tag can still end as "/>".
    auto otworz = [&] {
        if (!otwarty) ZapiszTxt(">");
        otwarty = true;
    };
    const QByteArray prefiksElementow = wierszowy ? PrefiksPol(p_Obiekt, true) : QByteArray();
    ZwiekszAkapit();
    for (const int16_t n : kolejnosc) {
        if (n == nrPolaTekstu) continue;
        // Simple fields declared as attributes went out in the first pass. Composite ones declared
        // so still get here, and those with an attribute form are turned away two checks further
        // on.
        if (klasa->JestAtrybutem(n) && !JestZlozony(IstniejacePole(p_Obiekt, n))) continue;
        if (!CzyZapisacPoleObiektu(n, &p_Obiekt)) continue;
        const TPole* pole = IstniejacePole(p_Obiekt, n);
        if (!pole || ListaJakoAtrybut(klasa, n, pole)) continue;
        const QByteArray& aliasPola = FNazwy.Nazwa(klasa, n,
                                                   [&] { return Przekoduj(klasa->AliasXMLPolaNr(n, &p_Obiekt)); });
        if (JestZlozony(pole)) {
            otworz();
            ZapiszPoleZlozone(*static_cast<const TObiektBazowy*>(pole),
                              Kwalifikuj(PrefiksElementuPola(p_Obiekt, n), aliasPola));
            continue;
        }
        // In the other forms the first pass has written the simple fields as attributes.
        if (!wierszowy) continue;
        const QByteArray alias = Kwalifikuj(prefiksElementow, aliasPola);
        QByteArray wartoscID;
        if (const auto* wsk = JakoWskaznikObiektu(pole)) {
            wartoscID = IDObiektu(wsk->GetWartosc());
            if (wartoscID.isEmpty()) continue;
        }
        otworz();
        NowaLinia();
        ZapiszTxt("<");
        ZapiszTxt(alias);
        ZapiszTxt(">");
        ZapisPole = n;
        if (!wartoscID.isEmpty())
            ZapiszTxt(wartoscID);
        else
            p_Obiekt.ZapiszPoleXML(*pole, *this);
        ZapiszTxt("</");
        ZapiszTxt(alias);
        ZapiszTxt(">");
    }
    ZmniejszAkapit();

    // Three endings are possible: after children the end tag goes on a new line, a text alone
    // gives "<a>text</a>" on one line, and nothing at all gives "<a/>". A text that follows
    // children comes after a line break and indentation, which CzytajTresc strips from its start.
    const TPole* tekst = poleTekstu >= 0 ? IstniejacePole(p_Obiekt, poleTekstu) : nullptr;
    if (otwarty) {
        NowaLinia();
    } else if (!tekst) {
        ZapiszTxt("/>");
        return;
    } else {
        ZapiszTxt(">");
    }
    if (tekst) {
        ZapisPole = poleTekstu;
        p_Obiekt.ZapiszPoleXML(*tekst, *this);
    }
    ZapiszTxt("</");
    ZapiszTxt(nazwa);
    ZapiszTxt(">");
}

// ================================================================ reader

TOdczytywaczXML::TOdczytywaczXML(TStream& p_Stream, TTypZapisuXML p_TypZapisu, TTypKodowaniaXML p_TypKodowania,
                                 TBlednyUTF8Event p_OnBlednyUTF8, TStringCache* p_StringCache)
    : TOdczytywaczTekstuZRef(&p_Stream, p_StringCache), TypZapisuXML(qv::RzeczywistyTypZapisuXML(p_TypZapisu)),
      KodowanieXML(p_TypKodowania), OnBlednyUTF8(std::move(p_OnBlednyUTF8))
{
    // A virtual call in a constructor runs this class's version, even when a derived reader is
    // being built. It needs Strumien, which the base constructor has set by then.
    TworzParser();
}

// Parser owns the tokenizer; FParserXML is the same object under its exact type and is valid as
// long as Parser holds it. The pointer is taken before the move, which empties the local one.
void TOdczytywaczXML::TworzParser()
{
    auto parser = std::make_unique<TQVXMLParser>(*Strumien);
    FParserXML = parser.get();
    Parser = std::move(parser);
}

TOdczytywaczXML::~TOdczytywaczXML() = default;

// Does not return: the error leaves as an exception. Callers count on that, going on to use a
// value right after the check that would have ended here.
void TOdczytywaczXML::Blad(const QString& p_Tresc) { FParserXML->Error(p_Tresc); }

QString TOdczytywaczXML::Przekoduj(QByteArrayView p_Bajty)
{
    QString tekst;
    if (qv::TekstZKodowaniaXML(p_Bajty, KodowanieXML, tekst)) return tekst;
    // The event gets the undecodable bytes and may supply a text of its own, setting the flag to
    // accept it. Otherwise the read ends with an error that shows the bytes as read in the Polish
    // code page, which takes single bytes and so can display them.
    bool obsluzone = false;
    if (OnBlednyUTF8) OnBlednyUTF8(*this, p_Bajty.toByteArray(), obsluzone, tekst);
    if (!obsluzone) {
        Blad(QStringLiteral("błędna wartość UTF-8: \"%1\"")
                 .arg(qv::DecodeCodePage(p_Bajty.data(), p_Bajty.size(), qv::CP_POLISH)));
    }
    return tekst;
}

// Takes the raw value that the caller left in FWartosc. The bytes become Unicode first and the XML
// coding is undone after that, on characters and no longer on bytes of some encoding.
QString TOdczytywaczXML::WczytajTekst() { return DekodujTekstXML(Przekoduj(FWartosc)); }

// For wide text the encoding is a matter of the field's past. A field that used to be an ordinary
// text was written in the document's encoding and is decoded by it; otherwise UTF-8 is tried first
// and the Polish code page when that fails. Pure ASCII reads alike in UTF-8 and the code page, so
// the field's past is not looked up for it.
QString TOdczytywaczXML::DekodujTrescXML()
{
    bool ascii = true;
    for (const char c : FWartosc) ascii = ascii && uint8_t(c) < 128;
    QString tekst;
    if (!ascii && OdczObiekt && OdczObiekt->ClassType()->PoleByloTekstowe(OdczPole, false))
        tekst = Przekoduj(FWartosc);
    else if (!qv::DekodujUTF8(FWartosc, tekst))
        tekst = qv::DecodeCodePage(FWartosc, qv::CP_POLISH);
    return DekodujTekstXML(tekst);
}

// When the target has been read already the pointer is set at once. Otherwise the field is
// registered under the ID and gets its object in KorygujReferencje.
void TOdczytywaczXML::WczytajRef(TPoleWskObiektu* p_Pole)
{
    const QByteArray id = FWartosc.trimmed();
    if (TObiektBazowy* cel = DodajIDRef(id))
        p_Pole->UstawWartosc(cel);
    else
        RejestrujIDRef(p_Pole, id);
}

// The count goes up whether or not names are being gathered, because WczytajObiekt turns it into
// its result; CoPominieto is an optional list of what was left out.
void TOdczytywaczXML::Pominieto(const TObiektBazowy& p_Obiekt, const QString& p_Nazwa)
{
    ++PominietoDane;
    if (!CoPominieto) return;
    const QString sciezka = p_Obiekt.GetRodzic() ? p_Obiekt.DajSciezkeDoSiebie() : p_Obiekt.ClassName();
    CoPominieto->Add(sciezka + u'.' + p_Nazwa);
}

// The value has to be read even when it is dropped, so that the parser stands on the next
// attribute. An item number is not counted as skipped: it is kept in FPozListy for
// WczytajElementListy, which moves the item once it has been read.
void TOdczytywaczXML::PominAtrybutXML(TObiektBazowy& p_Obiekt, const QString& p_Podpole)
{
    FParserXML->NextToken();
    const QByteArray wartosc = qv::WczytajWartoscAtrybutu(*FParserXML);
    if (p_Podpole == u"PozId" || p_Podpole == u"ItemId") {
        bool ok = false;
        FPozListy = wartosc.trimmed().toInt(&ok);
        if (!ok) Blad(QStringLiteral("Spodziewana liczba całkowita"));
        return;
    }
    Pominieto(p_Obiekt, p_Podpole);
}

// Fills p_Obiekt, cleared beforehand, from a document with one root. False is not an error: it
// says that something was skipped or the reading was stopped. An exception may leave the object
// partly filled, but the waiting references are dropped.
bool TOdczytywaczXML::WczytajObiekt(TObiektBazowy& p_Obiekt)
{
    qv::Blokada blokada(&p_Obiekt);
    p_Obiekt.ZerujDane();
    try {
        // The declaration in the header can change the encoding, so it is read before the first
        // name is decoded.
        KodowanieXML = qv::WczytajNaglowekXML(*FParserXML, KodowanieXML);
        const QByteArray nazwaB = FParserXML->TokenString();
        const QString nazwa = Przekoduj(nazwaB);
        // The root may be called after the class, with or without its leading "T", or after the
        // class's XML alias. The alias is compared without its prefix and without regard to case,
        // since the document may use a prefix of its own.
        bool znany = p_Obiekt.MoznaCzytacDaneTypu(u'T' + nazwa) || p_Obiekt.MoznaCzytacDaneTypu(nazwa);
        if (const auto* obiekt = dynamic_cast<const TObiekt*>(&p_Obiekt); obiekt && !znany) {
            znany = PoDwukropku(nazwa).compare(PoDwukropku(obiekt->ClassType()->AliasXMLPolaNr(-1, obiekt)),
                                               Qt::CaseInsensitive) == 0;
        }
        if (!znany) throw EQVObcyTypError(nazwa, p_Obiekt.ClassName());
        if (auto* lista = dynamic_cast<TListaBazowa*>(&p_Obiekt))
            CzytajKorzenListy(*lista, nazwaB);
        else if (auto* wartosci = dynamic_cast<TListaWartBazowa*>(&p_Obiekt))
            CzytajKorzenWartosci(*wartosci, nazwaB);
        else
            p_Obiekt.WykonajOdczytXML(*Strumien, *this, nazwaB);
        // Comes last, when the objects of the document exist and have their IDs noted, so that
        // forward references find their targets too.
        KorygujReferencje();
    } catch (...) {
        ZerujReferencje();
        throw;
    }
    return PominietoDane == 0 && !PrzerwijOdczyt;
}

// On entry the current token is the element's name, or what follows it when p_ZaNazwa is false.
// That second way is for WczytajElementListy, which has to look at the first attribute before it
// knows which item to fill.
void TOdczytywaczXML::WczytajElementObiektu(TObiekt& p_Obiekt, const QByteArray& p_Nazwa, bool p_ZaNazwa)
{
    TObiekt* poprzObiekt = OdczObiekt;
    const int16_t poprzPole = OdczPole;
    // A nested element sets both members to its own field. The outer object needs its own back,
    // because decoding and errors go by them.
    const auto przywroc = qScopeGuard([&] {
        OdczObiekt = poprzObiekt;
        OdczPole = poprzPole;
    });
    OdczObiekt = &p_Obiekt;
    if (p_ZaNazwa) FParserXML->NextToken();
    CzytajAtrybuty(p_Obiekt);
    if (PrzerwijOdczyt) return;
    // "<a/>" has attributes only, so there is no content to read and no end tag to look for.
    if (FParserXML->Token() == '/') {
        FParserXML->NextToken();
        FParserXML->CheckToken('>');
        return;
    }
    if (FParserXML->Token() == toEOF) Blad(QStringLiteral("Nieoczekiwany koniec pliku"));
    if (FParserXML->Token() != '>') Blad(QStringLiteral("Błędny token = %1").arg(ZnakTokenu(*FParserXML)));
    CzytajTresc(p_Obiekt, p_Nazwa);
}

void TOdczytywaczXML::WczytajElementListy(TListaObiektow& p_Lista, const QByteArray& p_Nazwa)
{
    // Item numbers from a file may place an item a little way beyond the
    // end (the gap filled with new items), never make a huge list.
    constexpr int32_t NajwiekszaLuka = 1024;
    auto bladPozycji = [this](int64_t p_Nr) {
        Blad(QStringLiteral("Nieprawidłowa pozycja elementu listy = %1").arg(p_Nr));
    };
    FPozListy = 0;
    // Forms without item numbers append. FPozListy is cleared afterwards as well, since a number
    // given in such a document would otherwise remain for a later item.
    if (TypZapisuXML != tzxCelina && TypZapisuXML != tzxOSOZ) {
        p_Lista.DodajObiekt(nullptr)->WykonajOdczytXML(*Strumien, *this, p_Nazwa);
        FPozListy = 0;
        return;
    }
    const QByteArray atrybut = qv::AtrybutPozycjiXML(TypZapisuXML);
    const auto* klasa = dynamic_cast<const TObiekt::TKlasa*>(p_Lista.TypObiektowListy());
    if (!klasa) Blad(QStringLiteral("Nieznany typ zapisu XML"));
    FParserXML->NextToken();
    // A number in first place is known before any data, so the item can be read straight into its
    // final place. If the class has a field of that name, the attribute is that field's value and
    // not a position.
    if (FParserXML->Token() == toSymbol && FParserXML->TokenView() == atrybut &&
        klasa->NrPolaONazwie(QString::fromLatin1(atrybut)) < 0) {
        // The first attribute places the item: n > 0 is item n (the list
        // grown up to it), 0 a new item of an empty list.
        FParserXML->NextToken();
        bool ok = false;
        const int64_t n = qv::WczytajWartoscAtrybutu(*FParserXML).trimmed().toLongLong(&ok);
        if (!ok) Blad(QStringLiteral("Spodziewana liczba całkowita"));
        TObiektBazowy* element = nullptr;
        // In a list of 2 items the number 5 adds items 3 to 5 and reads into the fifth; the number
        // 2 reads into the existing second item. The gap is checked before the list grows and
        // before the number is narrowed to 32 bits.
        if (n > 0) {
            if (n - p_Lista.GetIleObiektow() > NajwiekszaLuka) bladPozycji(n);
            while (p_Lista.GetIleObiektow() < n) p_Lista.DodajObiekt(nullptr);
            element = p_Lista.GetObiekty(int32_t(n - 1));
        } else {
            if (n < 0) bladPozycji(n);
            if (!p_Lista.ListaPusta()) Blad(QStringLiteral("Zero w polu \"%1\"").arg(QString::fromLatin1(atrybut)));
            element = p_Lista.DodajObiekt(nullptr);
        }
        WczytajElementObiektu(*static_cast<TObiekt*>(element), p_Nazwa, false);
        return;
    }
    // Without a number in front the item is appended and read first. A number among its later
    // attributes arrives through PominAtrybutXML.
    TObiektBazowy* element = p_Lista.DodajObiekt(nullptr);
    WczytajElementObiektu(*static_cast<TObiekt*>(element), p_Nazwa, false);
    // Numbers in the document start at 1 and indexes at 0. When no number came, FPozListy is 0 and
    // the index -1, which leaves the item where it is.
    const int32_t pozycja = FPozListy - 1;
    FPozListy = 0;
    int32_t gdzie = p_Lista.IndeksElementu(element);
    if (pozycja < 0 || pozycja == gdzie || gdzie < 0) return;
    // New items put in at the element's own index push it towards the end: from index 2 to
    // position 4 takes two of them.
    if (pozycja > gdzie) {
        if (pozycja - gdzie > NajwiekszaLuka) bladPozycji(int64_t(pozycja) + 1);
        while (gdzie < pozycja) p_Lista.DodajObiekt(nullptr, gdzie++);
        return;
    }
    // Neighbours are swapped one step at a time, so the other items keep their order: moving from
    // index 3 to 1 swaps 3 with 2 and then 2 with 1.
    for (; gdzie > pozycja; --gdzie) p_Lista.ZamienObiekty(gdzie, gdzie - 1);
}

// Notes the ID under its number and leaves the list itself alone until KorygujReferencje. The map
// keeps the entries in the order of their numbers even when the document does not.
void TOdczytywaczXML::WczytajElementListyRef(TListaWskObiektow& p_Lista, const QByteArray& p_Nazwa)
{
    std::map<int64_t, QByteArray>& wpisy = FListyRef[&p_Lista];
    const QByteArray atrybutPozycji = qv::AtrybutPozycjiXML(TypZapisuXML);
    const bool zPozycja = TypZapisuXML == tzxCelina || TypZapisuXML == tzxOSOZ;
    // An entry without a number goes after the highest so far: after 1 and 5 it gets 6.
    int64_t pozycja = wpisy.empty() ? 1 : wpisy.rbegin()->first + 1;
    QByteArray id;
    FParserXML->NextToken();
    while (FParserXML->Token() == toSymbol) {
        const QString nazwa = PoDwukropku(Przekoduj(FParserXML->TokenView()));
        FParserXML->NextToken();
        const QByteArray wartosc = qv::WczytajWartoscAtrybutu(*FParserXML);
        if (nazwa.compare(u"Ref", Qt::CaseInsensitive) == 0) {
            id = wartosc.trimmed();
        } else if (nazwa == u"PozId" || nazwa == u"ItemId") {
            // The entry's number; the dialects without numbers append.
            if (!zPozycja || nazwa != QLatin1StringView(atrybutPozycji)) continue;
            bool ok = false;
            pozycja = wartosc.trimmed().toLongLong(&ok);
            if (!ok) Blad(QStringLiteral("Spodziewana liczba całkowita"));
        } else if (!DeklaracjaPrzestrzeni(nazwa)) {
            Pominieto(p_Lista, nazwa);
        }
    }
    if (FParserXML->Token() == '/') {
        FParserXML->NextToken();
        FParserXML->CheckToken('>');
    } else {
        FParserXML->CheckToken('>');
        // Text inside the element carries no reference and is passed over; an end tag must follow
        // it.
        FParserXML->SkipTextUpTo('<');
        FParserXML->NextToken();
        CzytajZnacznikKonca(p_Nazwa);
    }
    if (pozycja < 1 || pozycja > std::numeric_limits<int32_t>::max())
        Blad(QStringLiteral("Nieprawidłowa pozycja elementu listy = %1").arg(pozycja));
    // A number used twice keeps the later ID. Gaps between numbers do not matter, as only the
    // entries present are handed on.
    wpisy[pozycja] = id;
}

// Hands the collected pointer lists to the base class, which does the resolving. RejestrujListeRef
// opens a new entry at the end of OdczRefWgID, and the IDs go into that last entry, so nothing
// else may be registered in between.
void TOdczytywaczXML::KorygujReferencje()
{
    for (auto& [lista, wpisy] : FListyRef) {
        RejestrujListeRef(lista);
        for (auto& [pozycja, id] : wpisy) OdczRefWgID.back().ID.push_back(std::move(id));
    }
    FListyRef.clear();
    TOdczytywaczTekstuZRef::KorygujReferencje();
}

void TOdczytywaczXML::ZerujReferencje()
{
    FListyRef.clear();
    TOdczytywaczTekstuZRef::ZerujReferencje();
}

void TOdczytywaczXML::CzytajKorzenListy(TListaBazowa& p_Lista, const QByteArray& p_Nazwa)
{
    FParserXML->NextToken();
    while (FParserXML->Token() == toSymbol) {
        const QString nazwa = Przekoduj(FParserXML->TokenView());
        if (PoDwukropku(nazwa).compare(u"ID", Qt::CaseInsensitive) == 0) {
            FParserXML->NextToken();
            // The list is registered under its ID before its items are read, so an item that
            // points back to it finds it at once.
            PrzypiszObiektDoID(&p_Lista, qv::WczytajWartoscAtrybutu(*FParserXML));
        } else if (DeklaracjaPrzestrzeni(nazwa)) {
            FParserXML->NextToken();
            qv::WczytajWartoscAtrybutu(*FParserXML);
        } else {
            PominAtrybutXML(p_Lista, nazwa);
        }
    }
    if (FParserXML->Token() == '/') {
        FParserXML->NextToken();
        FParserXML->CheckToken('>');
        return;
    }
    FParserXML->CheckToken('>');
    auto* obiekty = dynamic_cast<TListaObiektow*>(&p_Lista);
    QByteArray nazwaElementu;
    for (;;) {
        if (PrzerwijOdczyt) return;
        if (KoniecKorzenia(p_Nazwa)) return;
        const QByteArray nazwa = FParserXML->TokenString();
        // The first item settles the name used for the rest. It has to be "Item" or the name of
        // the element class; a later item with another name ends the read as a foreign type.
        if (nazwaElementu.isEmpty()) {
            const QByteArray klasa = p_Lista.KlasaElementow() ? NazwaKlasyTypuAnsi(p_Lista.KlasaElementow())
                                                              : QByteArray();
            if (!TaSamaNazwa(nazwa, "Item") && !TaSamaNazwa(nazwa, klasa))
                throw EQVObcyTypError(Przekoduj(nazwa), QStringLiteral("Item"));
            nazwaElementu = nazwa;
        } else if (!TaSamaNazwa(nazwa, nazwaElementu)) {
            throw EQVObcyTypError(Przekoduj(nazwa), Przekoduj(nazwaElementu));
        }
        if (!obiekty) Blad(QStringLiteral("Błędne wywołanie %1.WykonajOdczytXML").arg(p_Lista.ClassName()));
        WczytajElementListy(*obiekty, nazwa);
    }
}

// Moves to the next tag under the root. On false the current token is the name of an item's start
// tag and the caller goes on from there; on true the root's end tag has been read to its ">".
bool TOdczytywaczXML::KoniecKorzenia(const QByteArray& p_Nazwa)
{
    if (NastepnyZnacznik() != '/') {
        FParserXML->CheckToken(toSymbol);
        return false;
    }
    FParserXML->NextToken();
    if (FParserXML->Token() != toSymbol || !TaSamaNazwa(FParserXML->TokenView(), p_Nazwa))
        Blad(QStringLiteral("Spodziewany symbol %1").arg(Przekoduj(p_Nazwa)));
    FParserXML->NextToken();
    FParserXML->CheckToken('>');
    return true;
}

void TOdczytywaczXML::CzytajKorzenWartosci(TListaWartBazowa& p_Lista, const QByteArray& p_Nazwa)
{
    // Attributes here count as skipped data. The writer puts none on the root of a value list.
    FParserXML->NextToken();
    while (FParserXML->Token() == toSymbol) PominAtrybutXML(p_Lista, Przekoduj(FParserXML->TokenView()));
    if (FParserXML->Token() == '/') {
        FParserXML->NextToken();
        FParserXML->CheckToken('>');
        return;
    }
    FParserXML->CheckToken('>');
    for (;;) {
        if (PrzerwijOdczyt) return;
        if (KoniecKorzenia(p_Nazwa)) return;
        const QByteArray nazwa = FParserXML->TokenString();
        if (!TaSamaNazwa(nazwa, "Item")) throw EQVObcyTypError(Przekoduj(nazwa), QStringLiteral("Item"));
        // The list reads one element per call and stores its value itself; the loop only finds the
        // tags.
        p_Lista.WykonajOdczytXML(*Strumien, *this, nazwa);
    }
}

// Finds the field by its XML alias and leaves in OdczTunel whether it was matched by its previous
// name. A negative number means that the object has no such field.
int16_t TOdczytywaczXML::PoleWgNazwy(TObiekt& p_Obiekt, QByteArrayView p_Nazwa)
{
    const int16_t nr = FNazwy.Pole(p_Obiekt.ClassType(), p_Nazwa, OdczTunel, [&](int16_t& n, bool& t) {
        return p_Obiekt.JestPoleWgAliasuXML(Przekoduj(p_Nazwa), t, true, n);
    });
    if (nr >= 0) p_Obiekt.JestPoleNr(nr, nullptr, true);
    return nr;
}

// Reads attributes until a token that is not a name. Each branch has to consume both name and
// value, or the loop would stay on the same token; an override of NieznanyAtrybutXML is bound by
// this as well.
void TOdczytywaczXML::CzytajAtrybuty(TObiekt& p_Obiekt)
{
    while (FParserXML->Token() == toSymbol && !PrzerwijOdczyt) {
        const int16_t nr = PoleWgNazwy(p_Obiekt, FParserXML->TokenView());
        if (nr >= 0) {
            // Copied because the parser moves on to the value, while the name is still needed to
            // complete the path in an error message.
            const QByteArray nazwaB = FParserXML->TokenString();
            OdczPole = nr;
            FParserXML->NextToken();
            QByteArray wartosc = qv::WczytajWartoscAtrybutu(*FParserXML);
            try {
                CzytajWartoscPola(p_Obiekt, nr, std::move(wartosc));
            } catch (Exception& e) {
                e.SetMessage(KorygujTrescWyjatku(e.Message(), Przekoduj(nazwaB)));
                throw;
            }
            continue;
        }
        const QString nazwa = Przekoduj(FParserXML->TokenView());
        // Fields are looked up first, so a class with a field called "ID" gets the value itself
        // and the object is not registered under it.
        if (PoDwukropku(nazwa).compare(u"ID", Qt::CaseInsensitive) == 0) {
            FParserXML->NextToken();
            PrzypiszObiektDoID(&p_Obiekt, qv::WczytajWartoscAtrybutu(*FParserXML));
        } else if (DeklaracjaPrzestrzeni(nazwa)) {
            FParserXML->NextToken();
            qv::WczytajWartoscAtrybutu(*FParserXML);
        } else {
            p_Obiekt.NieznanyAtrybutXML(*this, nazwa);
        }
    }
}

// Gives the raw value to a field and tells whether the field got one. An empty value marks the
// field as having none, whatever its type.
bool TOdczytywaczXML::CzytajWartoscPola(TObiekt& p_Obiekt, int16_t p_NrPola, QByteArray p_Wartosc)
{
    TPole* pole = p_Obiekt.DajPoleNr(p_NrPola);
    if (p_Wartosc.isEmpty()) {
        p_Obiekt.UstawMaWartoscNr(p_NrPola, false);
        return false;
    }
    if (!JestZlozony(pole)) {
        // WczytajXMLowo has no parameter for the value: it takes it from FWartosc, and
        // DekodujTrescXML asks OdczObiekt and OdczPole how to decode it. All three are set before
        // the call.
        FWartosc = std::move(p_Wartosc);
        OdczObiekt = &p_Obiekt;
        OdczPole = p_NrPola;
        pole->WczytajXMLowo(*Strumien, *this);
        p_Obiekt.UstawMaWartoscNr(p_NrPola, true);
        return true;
    }
    if (auto* wartosci = dynamic_cast<TListaWartBazowa*>(pole); wartosci && wartosci->MaFormeAtrybutuXML()) {
        // The whole list in one value: its lines, or numbers.
        FWartosc = std::move(p_Wartosc);
        OdczObiekt = &p_Obiekt;
        OdczPole = p_NrPola;
        wartosci->WczytajZXMLJakoAtrybut(*this);
        return true;
    }
    // A composite field may arrive as a plain value, for example when a simple field has since
    // become an object. The value then goes to the text field of that object, or of a new item
    // when the field is a list. Without a text field, under its present or previous name, the
    // content is an error.
    TObiekt* pod = dynamic_cast<TObiekt*>(pole);
    if (auto* lista = dynamic_cast<TListaObiektow*>(pole);
        lista && lista->TypObiektowListy() && lista->TypObiektowListy()->InheritsFrom(&TObiekt::Klasa)) {
        pod = static_cast<TObiekt*>(lista->DodajObiekt(nullptr));
    }
    if (pod) {
        int16_t nr = -1;
        if (pod->JestPoleWgNazwy(NazwaPolaTekstu, nr, true) || pod->JestPoleWgPoprzNazwy(NazwaPolaTekstu, nr, true)) {
            TObiekt* poprzObiekt = OdczObiekt;
            const auto przywroc = qScopeGuard([&] { OdczObiekt = poprzObiekt; });
            return CzytajWartoscPola(*pod, nr, std::move(p_Wartosc));
        }
    }
    QString tresc = Przekoduj(p_Wartosc);
    // Limits the content quoted in the message to 255 characters and marks the cut.
    if (tresc.size() > 255) tresc = tresc.left(255) + QStringLiteral("(...)");
    throw QVException(QStringLiteral("Błędna treść \"%1\", spodziewany typ %2").arg(tresc, pole->ClassName()));
}

// Expects "<" as the current token and ends on the ">" of the end tag. Another element in this
// place is an error, so it suits elements that hold text alone.
void TOdczytywaczXML::CzytajZnacznikKonca(const QByteArray& p_Nazwa)
{
    FParserXML->CheckToken('<');
    FParserXML->NextToken();
    FParserXML->CheckToken('/');
    FParserXML->NextToken();
    if (FParserXML->Token() != toSymbol || !TaSamaNazwa(FParserXML->TokenView(), p_Nazwa))
        Blad(QStringLiteral("Spodziewany symbol %1").arg(QString::fromLatin1(p_Nazwa)));
    FParserXML->NextToken();
    FParserXML->CheckToken('>');
}

// Reads the content up to and including the element's end tag. Blanks between child elements are
// layout and are ignored; other text starts the value of the text field.
void TOdczytywaczXML::CzytajTresc(TObiekt& p_Obiekt, const QByteArray& p_Nazwa)
{
    for (;;) {
        if (PrzerwijOdczyt) return;
        const QByteArray tekst = FParserXML->ReadTextUpTo('<');
        if (!TylkoOdstepy(tekst)) {
            // Takes everything up to this element's end tag, nested markup included, as one value.
            // The end tag is consumed with it, hence the return below.
            const QByteArray tresc = WczytajTrescPodpola(p_Nazwa, BezOdstepowNaPoczatku(tekst));
            int16_t nr = -1;
            if (p_Obiekt.JestPoleWgNazwy(NazwaPolaTekstu, nr, true) ||
                p_Obiekt.JestPoleWgPoprzNazwy(NazwaPolaTekstu, nr, true)) {
                CzytajWartoscPola(p_Obiekt, nr, tresc);
            } else {
                Pominieto(p_Obiekt, NazwaPolaTekstu);
            }
            return;
        }
        // This call takes the "<" where the text stopped; the one in the switch gives the token
        // that tells what kind of tag it is.
        FParserXML->NextToken();
        switch (FParserXML->NextToken()) {
        case '!': {
            QByteArray cdata;
            qv::CzytajPoWykrzykniku(*FParserXML, cdata);
            break;
        }
        case '?': qv::WczytajInstrPrzetwarzania(*FParserXML); break;
        case '/':
            FParserXML->NextToken();
            if (FParserXML->Token() != toSymbol || !TaSamaNazwa(FParserXML->TokenView(), p_Nazwa))
                Blad(QStringLiteral("Spodziewany symbol %1").arg(QString::fromLatin1(p_Nazwa)));
            FParserXML->NextToken();
            FParserXML->CheckToken('>');
            return;
        case toSymbol: {
            const QByteArray nazwaB = FParserXML->TokenString();
            const int16_t nr = PoleWgNazwy(p_Obiekt, nazwaB);
            if (nr < 0) {
                // The whole element is passed over, nested ones too, before it is noted, so one
                // unknown element counts as one skipped value however much it holds.
                PominElement();
                Pominieto(p_Obiekt, Przekoduj(nazwaB));
                break;
            }
            try {
                CzytajPodelement(p_Obiekt, nr, nazwaB);
            } catch (Exception& e) {
                e.SetMessage(KorygujTrescWyjatku(e.Message(), Przekoduj(nazwaB)));
                throw;
            }
            break;
        }
        default: Blad(QStringLiteral("Błędny token = %1").arg(ZnakTokenu(*FParserXML)));
        }
    }
}

void TOdczytywaczXML::CzytajPodelement(TObiekt& p_Obiekt, int16_t p_NrPola, const QByteArray& p_Nazwa)
{
    OdczObiekt = &p_Obiekt;
    OdczPole = p_NrPola;
    TPole* pole = p_Obiekt.DajPoleNr(p_NrPola);
    // One element is one item: repeated elements of the same name come here one by one and build
    // up the list.
    if (auto* lista = dynamic_cast<TListaObiektow*>(pole)) {
        WczytajElementListy(*lista, p_Nazwa);
        return;
    }
    if (JestZlozony(pole)) {
        static_cast<TObiektBazowy*>(pole)->WykonajOdczytXML(*Strumien, *this, p_Nazwa);
        return;
    }
    FParserXML->NextToken();
    while (FParserXML->Token() == toSymbol) p_Obiekt.NieznanyAtrybutXML(*this, Przekoduj(FParserXML->TokenView()));
    if (FParserXML->Token() == '/') {
        FParserXML->NextToken();
        FParserXML->CheckToken('>');
        return;
    }
    FParserXML->CheckToken('>');
    QByteArray tresc = FParserXML->ReadTextUpTo('<');
    FParserXML->NextToken();
    // Only text may stand inside a simple field, so the next tag has to be its own end tag.
    CzytajZnacznikKonca(p_Nazwa);
    OdczObiekt = &p_Obiekt;
    OdczPole = p_NrPola;
    if (tresc.isEmpty()) {
        p_Obiekt.UstawMaWartoscNr(p_NrPola, false);
        return;
    }
    // Text fields are kept apart from CzytajWartoscPola, which would replace the value: here a
    // second element of the same name adds a line.
    auto* tekstowe = dynamic_cast<TPoleTekstowe<QString>*>(pole);
    if (!tekstowe) {
        CzytajWartoscPola(p_Obiekt, p_NrPola, std::move(tresc));
        return;
    }
    // Each occurrence is one more line of a text.
    FWartosc = std::move(tresc);
    const QString linia = dynamic_cast<TPoleWideString*>(pole) ? DekodujTrescXML() : WczytajTekst();
    QString& wartosc = tekstowe->Wartosc;
    // With "a", "b" and "c" in turn the value goes from "a" to "a", CR LF, "b", CR LF, and then
    // gets "c" and CR LF added. A single occurrence stays as it was, with no line break at its
    // end.
    if (!p_Obiekt.MaWartoscNr(p_NrPola) || wartosc.isEmpty()) {
        wartosc = linia;
    } else {
        if (!wartosc.endsWith(u"\r\n")) wartosc += u"\r\n";
        wartosc += linia + QStringLiteral("\r\n");
    }
    if (!wartosc.isEmpty()) p_Obiekt.UstawMaWartoscNr(p_NrPola, true);
}

// Gives the token after the next "<" that opens a start or end tag: "/" for an end tag, a name for
// a start tag. Text, processing instructions and sections opening with "!" on the way are dropped.
uint8_t TOdczytywaczXML::NastepnyZnacznik()
{
    for (;;) {
        FParserXML->SkipTextUpTo('<');
        FParserXML->NextToken();
        const uint8_t t = FParserXML->NextToken();
        if (t == '!') {
            QByteArray cdata;
            qv::CzytajPoWykrzykniku(*FParserXML, cdata);
        } else if (t == '?') {
            qv::WczytajInstrPrzetwarzania(*FParserXML);
        } else {
            return t;
        }
    }
}

// Entered with the name of the start tag as the current token, left on the ">" that closes the
// element. The depth counts the open tags, and the names of end tags are not compared.
void TOdczytywaczXML::PominElement()
{
    int glebokosc = 0;
    for (;;) {
        // a start tag, its name current
        FParserXML->NextToken();
        while (FParserXML->Token() == toSymbol) {
            FParserXML->NextToken();
            qv::WczytajWartoscAtrybutu(*FParserXML);
        }
        if (FParserXML->Token() == '/') {
            FParserXML->NextToken();
            FParserXML->CheckToken('>');
            // At depth 0 the empty tag is the whole element to skip. Deeper down it opens nothing:
            // in "<a><b/></a>" the depth is 1 after "a", stays so after "b" and falls to 0 at
            // "</a>".
            if (glebokosc == 0) return;
        } else {
            FParserXML->CheckToken('>');
            ++glebokosc;
        }
        for (;;) {
            if (NastepnyZnacznik() == '/') {
                FParserXML->NextToken();
                FParserXML->CheckToken(toSymbol);
                FParserXML->NextToken();
                FParserXML->CheckToken('>');
                if (--glebokosc == 0) return;
            } else {
                FParserXML->CheckToken(toSymbol);
                break;
            }
        }
    }
}

// Collects raw characters without the tokenizer, starting with p_Poczatek and the "<" where the
// text stopped. Nested tags are copied literally and the content of a CDATA section is added
// without its wrapping.
QByteArray TOdczytywaczXML::WczytajTrescPodpola(const QByteArray& p_NazPola, QByteArray p_Poczatek)
{
    QByteArray wynik = std::move(p_Poczatek);
    int glebokosc = 0;
    for (;;) {
        FParserXML->ReadNextChar();  // "<"
        const uint8_t c = FParserXML->ReadNextChar();
        if (c == '!') {
            QByteArray cdata;
            if (qv::CzytajPoWykrzykniku(*FParserXML, cdata)) wynik += cdata;
        } else {
            QByteArray znacznik = char(c) + FParserXML->ReadTextUpTo('>');
            FParserXML->ReadNextChar();  // ">"
            if (c == '/') {
                // Only tags named like the element itself change the depth, so the right end tag
                // is found when one of that name is nested. For an element "a", the content
                // "x<a>y</a>z" followed by "</a>" comes back whole. The slash is cut off before
                // the name is compared.
                const bool taSama = TaSamaNazwa(NazwaZnacznika(QByteArrayView(znacznik).sliced(1)), p_NazPola);
                if (taSama && glebokosc == 0) return wynik;
                if (taSama) --glebokosc;
            } else if (c != '?' && !znacznik.endsWith('/') && TaSamaNazwa(NazwaZnacznika(znacznik), p_NazPola)) {
                ++glebokosc;
            }
            wynik += '<' + znacznik + '>';
        }
        wynik += FParserXML->ReadTextUpTo('<');
    }
}

// ================================================================ objects

void TObiektBazowy::WykonajZapisXML(TStream&, TZapisywaczXML& p_Zapisywacz, const QByteArray& p_NazwaObiektu) const
{
    // The general version serves lists only; a class that is neither a list nor overrides this
    // ends in the error.
    const auto* lista = dynamic_cast<const TListaBazowa*>(this);
    if (!lista) TObiektBazowy::BledneWywolanie(QStringLiteral("WykonajZapisXML"));
    p_Zapisywacz.ZapiszListe(*lista, p_NazwaObiektu);
}

bool TObiektBazowy::WykonajOdczytXML(TStream&, TOdczytywaczXML& p_Odczytywacz, const QByteArray& p_NazwaObiektu)
{
    // References cannot be put into the list yet, so pointer lists go to the method that gathers
    // their IDs, while other lists read an item right away.
    if (auto* wskazania = dynamic_cast<TListaWskObiektow*>(this)) {
        p_Odczytywacz.WczytajElementListyRef(*wskazania, p_NazwaObiektu);
        return true;
    }
    auto* lista = dynamic_cast<TListaObiektow*>(this);
    if (!lista) TObiektBazowy::BledneWywolanie(QStringLiteral("WykonajOdczytXML"));
    p_Odczytywacz.WczytajElementListy(*lista, p_NazwaObiektu);
    return true;
}

void TObiekt::WykonajZapisXML(TStream&, TZapisywaczXML& p_Zapisywacz, const QByteArray& p_NazwaObiektu) const
{
    p_Zapisywacz.ZapiszElementObiektu(*this, p_NazwaObiektu);
}

bool TObiekt::WykonajOdczytXML(TStream&, TOdczytywaczXML& p_Odczytywacz, const QByteArray& p_NazwaObiektu)
{
    p_Odczytywacz.WczytajElementObiektu(*this, p_NazwaObiektu);
    return true;
}

// The mask belongs to the field number in ZapisPole, which the writer must have set for this
// object. Masked output goes through ZapiszTekst, because a mask may bring in characters that XML
// requires to be coded.
void TObiekt::ZapiszPoleXML(const TPole& Pole, TZapisywaczXML& Zapisywacz) const
{
    const QString maska = ClassType()->MaskaZapisuPolaNr(Zapisywacz.ZapisPole);
    if (maska.isEmpty()) {
        Pole.ZapiszXMLowo(*Zapisywacz.Strumien, Zapisywacz);
        return;
    }
    Zapisywacz.ZapiszTekst(qv::TekstWgMaskiZapisu(*this, Pole, maska));
}

void TObiekt::NieznanyAtrybutXML(TOdczytywaczXML& Odczytywacz, const QString& Nazwa)
{
    Odczytywacz.PominAtrybutXML(*this, Nazwa);
}

void TObiektBazowy::ZapiszDokumentXML(TZapisywaczXML& p_Zapisywacz) const { p_Zapisywacz.ZapiszObiekt(this, {}); }

bool TObiektBazowy::WczytajDokumentXML(TOdczytywaczXML& p_Odczytywacz) { return p_Odczytywacz.WczytajObiekt(*this); }

// ================================================================ values

void TPoleString::ZapiszXMLowo(TStream&, TZapisywaczXML& Zapisywacz) const { Zapisywacz.ZapiszTekst(Wartosc); }
bool TPoleString::WczytajXMLowo(TStream&, TOdczytywaczXML& Odczytywacz)
{
    Wartosc = Odczytywacz.WczytajTekst();
    // Equal strings are shared when the reader was given a cache, which the loading functions
    // below do for large inputs.
    Odczytywacz.UzyjCache(Wartosc);
    return true;
}

void TPoleRawByteString::ZapiszXMLowo(TStream&, TZapisywaczXML& Zapisywacz) const { Zapisywacz.ZapiszTekst(Wartosc); }
bool TPoleRawByteString::WczytajXMLowo(TStream&, TOdczytywaczXML& Odczytywacz)
{
    SetJakoString(Odczytywacz.WczytajTekst());
    return true;
}

void TPoleWideString::ZapiszXMLowo(TStream&, TZapisywaczXML& Zapisywacz) const { Zapisywacz.ZapiszTekst(Wartosc); }
bool TPoleWideString::WczytajXMLowo(TStream&, TOdczytywaczXML& Odczytywacz)
{
    // Wide text does not use WczytajTekst, because its bytes may be in UTF-8 or a code page
    // whatever encoding the document has.
    Wartosc = Odczytywacz.DekodujTrescXML();
    return true;
}

void TPoleBoolean::ZapiszXMLowo(TStream&, TZapisywaczXML& Zapisywacz) const { Zapisywacz.ZapiszBoolean(Wartosc); }
bool TPoleBoolean::WczytajXMLowo(TStream&, TOdczytywaczXML& Odczytywacz)
{
    Wartosc = KonwertujTekstNaBoolean(Odczytywacz.WczytajTekst().trimmed());
    return true;
}

namespace qv {

// An integer of a stored text: decimal, "$" and hexadecimal digits, or the
// first letter of a Boolean word; else a parser error at the reader's place.
int64_t LiczbaCalkowitaXML(TOdczytywaczXML& p_Odczytywacz, const QString& p_Tekst)
{
    // " 12 " gives 12, "$1F" gives 31, "T" gives 1 and "N" gives 0; a small "t" is an error. The
    // letters let a field that used to be Boolean be read as a number. No return follows the last
    // line because Blad throws.
    const QString t = p_Tekst.trimmed();
    bool ok = false;
    int64_t v = t.toLongLong(&ok, 10);
    if (ok) return v;
    if (t.startsWith(u'$')) {
        v = t.mid(1).toLongLong(&ok, 16);
        if (ok) return v;
    }
    if (t == u"T") return 1;
    if (t == u"N") return 0;
    p_Odczytywacz.Blad(QStringLiteral("Spodziewana liczba całkowita"));
}

// A fraction with "." or "," as its decimal mark.
template <class F>
F LiczbaUlamkowaXML(TOdczytywaczXML& p_Odczytywacz, QString p_Tekst)
{
    // The comma is replaced before the kernel's format is applied, so "3,14" and "3.14" give the
    // same value.
    p_Tekst = p_Tekst.trimmed().replace(u',', u'.');
    F v = 0;
    bool ok = false;
    if constexpr (std::is_same_v<F, double>)
        ok = SprobujTekstNaDouble(p_Tekst, v, &FormatKernela());
    else
        ok = SprobujTekstNaExtended(p_Tekst, v, &FormatKernela());
    if (!ok) p_Odczytywacz.Blad(QStringLiteral("Spodziewana liczba ułamkowa"));
    return v;
}

}  // namespace qv

// Digits and a sign need no coding for XML, so the number goes out directly. For uint8_t the
// argument is promoted to int, which gives a number and not a character.
template <class T>
void TPoleCalkowite<T>::ZapiszXMLowo(TStream&, TZapisywaczXML& Zapisywacz) const
{
    Zapisywacz.ZapiszTxt(QByteArray::number(Wartosc));
}

// The text is read as 64 bits whatever T is, and the range of T is checked on the full value, so
// that a number too large is reported at the reader's place instead of being cut down.
template <class T>
bool TPoleCalkowite<T>::WczytajXMLowo(TStream&, TOdczytywaczXML& Odczytywacz)
{
    const int64_t v = qv::LiczbaCalkowitaXML(Odczytywacz, Odczytywacz.WczytajTekst());
    Wartosc = qv::CalkowitaWZakresie<T>(v, *this, [&](const QString& m) { Odczytywacz.Blad(m); });
    return true;
}

template <class T>
void TPoleRzeczywiste<T>::ZapiszXMLowo(TStream&, TZapisywaczXML& Zapisywacz) const
{
    if constexpr (std::is_same_v<T, double>)
        Zapisywacz.ZapiszTxt(DoubleWgKernela(Wartosc).toLatin1());
    else if constexpr (std::is_same_v<T, long double>)
        Zapisywacz.ZapiszTxt(ExtendedWgKernela(Wartosc).toLatin1());
    else
        Zapisywacz.ZapiszTxt(CurrencyWgKernela(Wartosc).toLatin1());
}

template <class T>
bool TPoleRzeczywiste<T>::WczytajXMLowo(TStream&, TOdczytywaczXML& Odczytywacz)
{
    // Currency has a conversion of its own and so does not go through LiczbaUlamkowaXML, which
    // handles the floating types.
    if constexpr (std::is_same_v<T, Currency>) {
        Currency c;
        const QString t = Odczytywacz.WczytajTekst().trimmed().replace(u',', u'.');
        if (!SprobujTekstNaCurrency(t, c, &FormatKernela()))
            Odczytywacz.Blad(QStringLiteral("Spodziewana liczba ułamkowa"));
        Wartosc = c;
    } else {
        Wartosc = qv::LiczbaUlamkowaXML<T>(Odczytywacz, Odczytywacz.WczytajTekst());
    }
    return true;
}

// The bodies of these templates are in this source file, so other files link only against the
// types listed here. A field of a new number type needs its line in the list.
#define QV_FORMA_XML_TYPU(Szablon, T)                                        \
    template void Szablon<T>::ZapiszXMLowo(TStream&, TZapisywaczXML&) const; \
    template bool Szablon<T>::WczytajXMLowo(TStream&, TOdczytywaczXML&);
QV_FORMA_XML_TYPU(TPoleCalkowite, uint8_t)
QV_FORMA_XML_TYPU(TPoleCalkowite, int16_t)
QV_FORMA_XML_TYPU(TPoleCalkowite, uint16_t)
QV_FORMA_XML_TYPU(TPoleCalkowite, int32_t)
QV_FORMA_XML_TYPU(TPoleCalkowite, uint32_t)
QV_FORMA_XML_TYPU(TPoleCalkowite, int64_t)
QV_FORMA_XML_TYPU(TPoleRzeczywiste, double)
QV_FORMA_XML_TYPU(TPoleRzeczywiste, long double)
QV_FORMA_XML_TYPU(TPoleRzeczywiste, Currency)
#undef QV_FORMA_XML_TYPU

void TPoleDateTimeBazowe::ZapiszXMLowo(TStream&, TZapisywaczXML& Zapisywacz) const
{
    QString tekst;
    // The whole part of the value is the day and the fraction the time of day. 100.5 in a date and
    // time field is written as the date, "T" and the time of noon; 100.0 as the date alone, unless
    // ZapisujPustyCzas asks for the empty time.
    if (InheritsFrom(&TPoleTime::Klasa)) {
        tekst = CzasWgKernela(Wartosc);
    } else {
        tekst = DateWgKernela(Wartosc);
        const bool czas = InheritsFrom(&TPoleDateTime::Klasa) &&
                          (Wartosc - std::trunc(Wartosc) != 0 || Zapisywacz.ZapisujPustyCzas);
        if (czas) tekst += u'T' + CzasWgKernela(Wartosc);
    }
    Zapisywacz.ZapiszTxt(tekst.toLatin1());
}

bool TPoleDateTimeBazowe::WczytajXMLowo(TStream&, TOdczytywaczXML& Odczytywacz)
{
    WczytajZTekstu(Odczytywacz.WczytajTekst().trimmed(), nullptr);
    return true;
}

void TPoleWskObiektu::ZapiszXMLowo(TStream&, TZapisywaczXML& Zapisywacz) const { Zapisywacz.ZapiszRef(this); }
bool TPoleWskObiektu::WczytajXMLowo(TStream&, TOdczytywaczXML& Odczytywacz)
{
    Odczytywacz.WczytajRef(this);
    return true;
}

// ================================================================ documents

namespace qv {

// Rewords errors of saving and passes them on with their type unchanged. The handler for
// EFCreateError has to stand first, as the more general one would catch it too.
void ZapiszPlikDokumentu(const QString& p_NazwaPliku, const std::function<void(TStream&)>& p_Zapis, int p_Tryb,
                         bool p_ZachowajWlasciciela)
{
    try {
        qv::SaveFileAtomically(p_NazwaPliku, p_Zapis, p_Tryb, p_ZachowajWlasciciela);
    } catch (EFCreateError& e) {
        // Keeps the part of the message from the first quotation mark on, where the quoted name
        // stands, and puts the Polish wording in front. Without a quotation mark the wording
        // stands alone.
        const qsizetype cudzyslow = e.Message().indexOf(u'"');
        e.SetMessage(QStringLiteral("Błąd utworzenia pliku") +
                     (cudzyslow >= 0 ? u' ' + e.Message().mid(cudzyslow) : QString()));
        throw;
    } catch (Exception& e) {
        e.SetMessage(QStringLiteral("Błąd zapisu pliku %1:\r%2").arg(p_NazwaPliku, e.Message()));
        throw;
    }
}

}  // namespace qv

void TObiektBazowy::ZapiszWPlikuXML(const QString& p_NazwaPliku, const QString& p_SzablonXSL, TTypZapisuXML p_TypZapisu,
                                    TTypKodowaniaXML p_TypKodowania, TStream* p_Strumien, bool p_BezPolPomijanych,
                                    bool p_ZChwilowymi) const
{
    const auto zapisywacz = DefKlasaZapisywaczaXML()(p_TypZapisu, p_TypKodowania, p_BezPolPomijanych, p_ZChwilowymi,
                                                     p_SzablonXSL);
    // A given stream takes precedence and the file name is then not used.
    if (p_Strumien)
        ZapiszWPlikuXML(*p_Strumien, *zapisywacz);
    else
        ZapiszWPlikuXML(p_NazwaPliku, *zapisywacz);
}

TKlasaZapisywaczaXML TObiektBazowy::DefKlasaZapisywaczaXML() const { return &qv::UtworzZapisywaczXML<TZapisywaczXML>; }

void TObiektBazowy::ZapiszWPlikuXML(const QString& p_NazwaPliku, TZapisywaczXML& p_Zapisywacz) const
{
    qv::ZapiszPlikDokumentu(p_NazwaPliku, [&](TStream& s) { ZapiszWPlikuXML(s, p_Zapisywacz); });
}

void TObiektBazowy::ZapiszWPlikuXML(TStream& p_Strumien, TZapisywaczXML& p_Zapisywacz) const
{
    p_Zapisywacz.UstawStrumien(&p_Strumien);
    // The document ends with a flush: on success nothing is left to write
    // here; after a failure the stream is dropped with what it holds.
    const auto odlacz = qScopeGuard([&] {
        // The guard's destructor may run while another exception is on its way, and an exception
        // leaving it would end the program, so a failed flush is swallowed here.
        try {
            p_Zapisywacz.UstawStrumien(nullptr);
        } catch (const Exception&) {
        }
    });
    ZapiszDokumentXML(p_Zapisywacz);
}

QByteArray TObiektBazowy::ZapiszWStringuXML(TTypZapisuXML p_TypZapisu, TTypKodowaniaXML p_TypKodowania,
                                            bool p_BezPolPomijanych, bool p_ZChwilowymi,
                                            const QString& p_SzablonXSL) const
{
    const auto zapisywacz = DefKlasaZapisywaczaXML()(p_TypZapisu, p_TypKodowania, p_BezPolPomijanych, p_ZChwilowymi,
                                                     p_SzablonXSL);
    return ZapiszWStringuXML(*zapisywacz);
}

QByteArray TObiektBazowy::ZapiszWStringuXML(TZapisywaczXML& p_Zapisywacz) const
{
    TMemoryStream strumien;
    // The writer is detached and its output flushed by the time this returns, so the bytes taken
    // next are complete.
    ZapiszWPlikuXML(strumien, p_Zapisywacz);
    return strumien.ToBytes();
}

namespace qv {

// At position 512 of 2048 the text is " at 512 / 2048 (25,0 %)". For an empty stream the
// percentage is left out, which also avoids a division by zero, and the brackets stay empty.
QString MiejsceBledu(TStream& p_Strumien)
{
    const int64_t pozycja = p_Strumien.GetPosition();
    const int64_t rozmiar = p_Strumien.GetSize();
    const QString procent =
        rozmiar > 0 ? QString::number(100.0 * double(pozycja) / double(rozmiar), 'f', 1).replace(u'.', u',') +
                          QStringLiteral(" %")
                    : QString();
    return QStringLiteral(" at %1 / %2 (%3)").arg(pozycja).arg(rozmiar).arg(procent);
}

}  // namespace qv

namespace qv {

namespace {

// Inputs above 30 MiB share their equal strings.
constexpr int64_t ProgCacheNapisow = 31457280;

// An input of exactly the limit still gets no cache. A null result is the normal case, and readers
// take it to mean that strings are not shared.
std::unique_ptr<TStringCache> CacheDla(int64_t p_Rozmiar)
{
    return p_Rozmiar > ProgCacheNapisow ? std::make_unique<TStringCache>() : nullptr;
}

}  // namespace

bool WczytajPlikDokumentu(const QString& p_NazwaPliku, TStream* p_Strumien, const TCzytajDokument& p_Czytaj)
{
    // The temporary cache lives until the end of the statement, so it outlasts the reading but
    // must not be kept by the callback. Errors from a caller's own stream pass unchanged, as there
    // is no file name to add.
    if (p_Strumien) return p_Czytaj(*p_Strumien, CacheDla(p_Strumien->GetSize()).get());
    // Declared outside the try blocks so that the stream is still open when the second handler
    // asks it for the place of the error.
    std::unique_ptr<TFileStream> plik;
    try {
        plik = std::make_unique<TFileStream>(p_NazwaPliku, fmOpenRead | fmShareDenyWrite);
    } catch (Exception& e) {
        e.SetMessage(QStringLiteral("Błąd otwarcia pliku %1:\r%2").arg(p_NazwaPliku, e.Message()));
        throw;
    }
    try {
        return p_Czytaj(*plik, CacheDla(plik->GetSize()).get());
    } catch (Exception& e) {
        e.SetMessage(QStringLiteral("Błąd odczytu pliku %1:\r%2").arg(p_NazwaPliku, e.Message()) + MiejsceBledu(*plik));
        throw;
    }
}

bool WczytajNapisDokumentu(const QByteArray& p_Zawartosc, const QString& p_Forma, const TCzytajDokument& p_Czytaj)
{
    TCustomMemoryStream strumien;
    // The stream takes a plain pointer, hence the cast. The bytes still belong to p_Zawartosc,
    // which outlives the stream here.
    strumien.SetPointer(const_cast<char*>(p_Zawartosc.constData()), p_Zawartosc.size());
    try {
        return p_Czytaj(strumien, CacheDla(p_Zawartosc.size()).get());
    } catch (Exception& e) {
        e.SetMessage(QStringLiteral("Błąd odczytu napisu %1:\r%2").arg(p_Forma, e.Message()) + MiejsceBledu(strumien));
        throw;
    }
}

}  // namespace qv

bool TObiektBazowy::WczytajZPlikuXML(const QString& p_NazwaPliku, TTypZapisuXML p_TypZapisu, TStream* p_Strumien,
                                     TTypKodowaniaXML p_TypKodowania, const TBlednyUTF8Event& p_OnBlednyUTF8,
                                     TKlasaOdczytywaczaXML p_KlasaOdczytywacza)
{
    // Without a factory from the caller the standard reader is used. The reader made in the
    // callback lives until WczytajDokumentXML has returned, which includes resolving the
    // references.
    if (!p_KlasaOdczytywacza) p_KlasaOdczytywacza = &qv::UtworzOdczytywaczXML<TOdczytywaczXML>;
    const bool wynik = qv::WczytajPlikDokumentu(p_NazwaPliku, p_Strumien, [&](TStream& s, TStringCache* c) {
        return WczytajDokumentXML(*p_KlasaOdczytywacza(s, p_TypZapisu, p_TypKodowania, p_OnBlednyUTF8, c));
    });
    // Runs after a completed read, also when the result is false because data were skipped; an
    // exception passes it by.
    PoOdczyciePlikuXML();
    return wynik;
}

bool TObiektBazowy::WczytajZeStringuXML(const QByteArray& p_Zawartosc, TTypZapisuXML p_TypZapisu,
                                        TTypKodowaniaXML p_TypKodowania, const TBlednyUTF8Event& p_OnBlednyUTF8,
                                        TKlasaOdczytywaczaXML p_KlasaOdczytywacza)
{
    if (!p_KlasaOdczytywacza) p_KlasaOdczytywacza = &qv::UtworzOdczytywaczXML<TOdczytywaczXML>;
    // An empty text has no root element and would be an error for the parser. It is taken as an
    // empty object instead: the fields are cleared and the read counts as a success.
    if (p_Zawartosc.isEmpty()) {
        qv::Blokada blokada(this);
        ZerujDane();
        return true;
    }
    const bool wynik = qv::WczytajNapisDokumentu(p_Zawartosc, QStringLiteral("XML"), [&](TStream& s, TStringCache* c) {
        return WczytajDokumentXML(*p_KlasaOdczytywacza(s, p_TypZapisu, p_TypKodowania, p_OnBlednyUTF8, c));
    });
    PoOdczyciePlikuXML();
    return wynik;
}

// ================================================================ IDs

namespace qv {

QString TekstWgMaskiZapisu(const TObiekt& p_Obiekt, const TPole& p_Pole, const QString& p_Maska)
{
    const QString tekst = p_Pole.WartWgMaski(p_Maska, &FormatKernela());
    // A mask that begins with "#" sets the greatest width. If the value 123 comes out as "123"
    // under the mask "##", its three characters exceed the two of the mask and the write fails
    // instead of producing a field that is too wide.
    if (p_Maska.startsWith(u'#') && tekst.size() > p_Maska.size()) {
        throw QVException(
            QStringLiteral("błąd zapisu wg maski: \"%1\" <> \"%2\" w %3")
                .arg(tekst, p_Maska, p_Obiekt.GetRodzic() ? p_Obiekt.DajSciezkeDoSiebie() : p_Obiekt.ClassName()));
    }
    return tekst;
}

namespace {

// Walks the tree as the writer will and gives numbers to the objects that pointers lead to.
// Pointers are registered but not followed, so objects pointing at each other cause no endless
// loop.
void ZbierzCele(const TObiektBazowy& p_Obiekt, const TObiektBazowy& p_Korzen, const TFunCzyZapisacPole& p_CzyZapisac,
                QHash<const TObiektBazowy*, QByteArray>& p_ID)
{
    auto rejestruj = [&](const TObiektBazowy* p_Cel) {
        if (!p_Cel || p_ID.contains(p_Cel)) return;
        // The target must have the root among its owners, or be the root itself. One from outside
        // the tree gets no ID, and its pointer is then left out of the document.
        for (const TObiektBazowy* o = p_Cel; o; o = o->GetRodzic()) {
            if (o == &p_Korzen) {
                // Numbers run from 1 in the order in which the targets are first met; a second
                // pointer to the same object finds it registered and changes nothing.
                p_ID.insert(p_Cel, QByteArray::number(p_ID.size() + 1));
                return;
            }
        }
    };
    if (const auto* lista = dynamic_cast<const TListaBazowa*>(&p_Obiekt)) {
        const bool wskazniki = dynamic_cast<const TListaWskObiektow*>(lista) != nullptr;
        for (TObiektBazowy* e : *lista) {
            if (wskazniki)
                rejestruj(e);
            else if (e)
                ZbierzCele(*e, p_Korzen, p_CzyZapisac, p_ID);
        }
        return;
    }
    const auto* obiekt = dynamic_cast<const TObiekt*>(&p_Obiekt);
    if (!obiekt) return;
    for (int16_t n = 0; n <= obiekt->OstUzywanePole(); ++n) {
        // The same filter as for writing, so a field that will not be written cannot cause an ID
        // attribute that nothing refers to.
        if (!p_CzyZapisac(n, obiekt)) continue;
        const TPole* pole = IstniejacePole(*obiekt, n);
        if (const auto* wsk = JakoWskaznikObiektu(pole))
            rejestruj(wsk->GetWartosc());
        else if (JestZlozony(pole))
            ZbierzCele(*static_cast<const TObiektBazowy*>(pole), p_Korzen, p_CzyZapisac, p_ID);
    }
}

}  // namespace

QHash<const TObiektBazowy*, QByteArray> IDCelowWDrzewie(const TObiektBazowy& p_Korzen,
                                                        const TFunCzyZapisacPole& p_CzyZapisac)
{
    QHash<const TObiektBazowy*, QByteArray> id;
    ZbierzCele(p_Korzen, p_Korzen, p_CzyZapisac, id);
    return id;
}

}  // namespace qv

// ================================================================ start-up

namespace qv {

// Registers the XML form under tzXML, with one function for writing and one for reading, so that
// general code can use it by number. It has to run before such code asks for the form.
void InicjujFormeXML()
{
    TFormaDokumentu forma;
    forma.Zapisz = [](const TObiektBazowy& p_Obiekt, TStream& p_Strumien, int16_t p_TypZapisu,
                      const QString& p_SzablonXSL) {
        // p_TypZapisu is a set of bits: one chooses the tzxWierszowy form and another includes the
        // temporary fields. The object supplies its own kind of writer.
        const auto zapisywacz = p_Obiekt.DefKlasaZapisywaczaXML()(
            (p_TypZapisu & tzXMLWierszowy) ? tzxWierszowy : tzxStandard, tkxDomyslny, false,
            (p_TypZapisu & tzZChwilowymi) != 0, p_SzablonXSL);
        p_Obiekt.ZapiszWPlikuXML(p_Strumien, *zapisywacz);
    };
    forma.Wczytaj = [](TObiektBazowy& p_Obiekt, TStream& p_Strumien, const QString&, TTypKodowaniaXML p_TypKodowania,
                       TStringCache* p_StringCache) {
        // The form need not be told to the reader: it looks for an object's fields among the
        // attributes and among the child elements alike.
        TOdczytywaczXML odczytywacz(p_Strumien, tzxDomyslny, p_TypKodowania, {}, p_StringCache);
        return p_Obiekt.WczytajDokumentXML(odczytywacz);
    };
    RejestrujFormeDokumentu(tzXML, forma);
}

}  // namespace qv

// ---------------------------------------------------------------- string lists

void TZapisywaczXML::ZapiszListeString(const TStringList& p_Lista, const QByteArray& p_NazwaListy)
{
    // The second function lets an empty line be written as "<a/>", which still takes its place in
    // the list, so the line numbers survive.
    ZapiszElementyListy(
        p_Lista.Count(), p_NazwaListy, [&](int32_t i) { ZapiszTekst(p_Lista[i]); },
        [&](int32_t i) { return p_Lista[i].isEmpty(); });
}

// Writes the values of a list as repeated elements. In the first two forms a value is the
// element's text; in the others it stands in the attribute "Txt", after the item number where the
// form has one. The caller's function writes the value at the right moment, since it sends its
// output straight to the stream.
void TZapisywaczXML::ZapiszElementyListy(int32_t p_Ile, const QByteArray& p_Nazwa,
                                         const std::function<void(int32_t)>& p_Wartosc,
                                         const std::function<bool(int32_t)>& p_Pusta)
{
    const QByteArray atrybutPozycji = qv::AtrybutPozycjiXML(TypZapisuXML);
    for (int32_t i = 0; i < p_Ile; ++i) {
        NowaLinia();
        ZapiszTxt("<" + p_Nazwa);
        switch (TypZapisuXML) {
        case tzxWierszowy:
        case tzxStandard:
            // p_Pusta may be missing, and the value is then written between two tags even when it
            // is empty.
            if (p_Pusta && p_Pusta(i)) {
                ZapiszTxt("/>");
            } else {
                ZapiszTxt(">");
                p_Wartosc(i);
                ZapiszTxt("</" + p_Nazwa + ">");
            }
            break;
        case tzxCelina:
        case tzxOSOZ:
        case tzxECS:
            if (!atrybutPozycji.isEmpty()) ZapiszTxt(" " + atrybutPozycji + "=\"" + QByteArray::number(i + 1) + "\"");
            ZapiszTxt(" Txt=\"");
            p_Wartosc(i);
            ZapiszTxt("\"/>");
            break;
        default: throw QVException(QStringLiteral("Nieznany typ zapisu XML"));
        }
    }
}

// Reads one element of a value list, leaves its raw value in FWartosc and its index in p_Pozycja,
// and tells whether the value is not empty. The caller decodes and stores it.
bool TOdczytywaczXML::WczytajElementWartosci(const QByteArray& p_Nazwa, int32_t p_Ile, int32_t& p_Pozycja)
{
    constexpr int32_t NajwiekszaLuka = 1024;
    const QByteArray atrybutPozycji = qv::AtrybutPozycjiXML(TypZapisuXML);
    QByteArray tresc;
    // Without a number the value goes to the end: with 3 values in the list nr is 4 and the index
    // 3.
    int64_t nr = int64_t(p_Ile) + 1;
    FParserXML->NextToken();
    while (FParserXML->Token() == toSymbol) {
        const bool txt = TaSamaNazwa(FParserXML->TokenView(), "Txt");
        const bool pozycja = !atrybutPozycji.isEmpty() && TaSamaNazwa(FParserXML->TokenView(), atrybutPozycji);
        FParserXML->NextToken();
        QByteArray wartosc = qv::WczytajWartoscAtrybutu(*FParserXML);
        if (txt) tresc = std::move(wartosc);
        if (pozycja) {
            bool ok = false;
            nr = wartosc.trimmed().toInt(&ok);
            if (!ok) Blad(QStringLiteral("Spodziewana liczba całkowita"));
            // Limits how far one number can stretch the list. Numbers below 1 are not stopped
            // here: they give a negative index, which the caller has to check, as
            // WczytajListeString does.
            if (nr - p_Ile > NajwiekszaLuka) Blad(QStringLiteral("Nieprawidłowa pozycja elementu listy = %1").arg(nr));
        }
    }
    if (FParserXML->Token() == '/') {
        FParserXML->NextToken();
        FParserXML->CheckToken('>');
    } else {
        FParserXML->CheckToken('>');
        QByteArray tekst = FParserXML->ReadTextUpTo('<');
        FParserXML->NextToken();
        CzytajZnacznikKonca(p_Nazwa);
        // The attribute wins over the element's text, so both ways of writing a value are read
        // whatever form is set.
        if (tresc.isEmpty()) tresc = std::move(tekst);
    }
    p_Pozycja = static_cast<int32_t>(nr - 1);
    FWartosc = std::move(tresc);
    return !FWartosc.isEmpty();
}

void TOdczytywaczXML::WczytajListeString(TStringList& p_Lista, const QByteArray& p_Nazwa, bool p_Wide)
{
    int32_t pozycja = 0;
    const bool jest = WczytajElementWartosci(p_Nazwa, p_Lista.Count(), pozycja);
    // An empty element still gives a line, an empty one, because dropping it would shift the lines
    // after it.
    const QString linia = !jest ? QString() : p_Wide ? DekodujTrescXML() : WczytajTekst();
    if (pozycja < 0) Blad(QStringLiteral("Nieprawidłowa pozycja elementu listy = %1").arg(int64_t(pozycja) + 1));
    // A number within the list replaces that line. With 2 lines present and the index 4, two empty
    // lines are added first and the new one becomes the fifth.
    if (pozycja < p_Lista.Count()) {
        p_Lista.Put(pozycja, linia);
        return;
    }
    // Empty lines up to the item number (counted: a sorted list may refuse them).
    for (int32_t i = p_Lista.Count(); i < pozycja; ++i) p_Lista.Add(QString());
    p_Lista.Add(linia);
}
