/*
 * Builds descriptions of classes from their field tables and gathers the XML namespaces that
 * classes declare. A request for a description first tries the entry chosen last, then a search by
 * class name and unit, and only then builds a new one, adds it to the list and registers the class
 * with the core. A request by name asks the core for the class and continues the same way. The
 * namespace list keeps one entry per URI, which later classes can extend, and answers queries
 * about prefixes from it.
 */
#include "OpisyKlas.h"

#include "JadroKlas.h"
#include "PolaLiczbowe.h"
#include "PolaTekstowe.h"
#include "QVFunUTF8.h"
#include "QVFunUzytkowe.h"

QV_DEFINICJA_KLASY(TWlasciwosc, "TypyPolBazowe", QV_TABELA_POL(TWlasciwosc_POLA));
// A list is defined with the class of its elements, where a class with fields is defined with its
// field table.
QV_DEFINICJA_KLASY(TListaWlasciwosci, "TypyPolBazowe", &TWlasciwosc::Klasa);
QV_DEFINICJA_KLASY(TOpisKlasy, "TypyPolBazowe", QV_TABELA_POL(TOpisKlasy_POLA));
QV_DEFINICJA_KLASY(TListaOpisowKlas, "TypyPolBazowe", &TOpisKlasy::Klasa);
QV_DEFINICJA_KLASY(TPrzestrzNazwXML, "TypyPolBazowe", QV_TABELA_POL(TPrzestrzNazwXML_POLA));
QV_DEFINICJA_KLASY(TListaPrzestrzNazwXML, "TypyPolBazowe", &TPrzestrzNazwXML::Klasa);

// ---- descriptions

const TKlasaPola* TWlasciwosc::GetTyp() const
{
    // Turns the number stored by SetTyp back into the pointer; it has a meaning only within the
    // running process.
    return reinterpret_cast<const TKlasaPola*>(static_cast<intptr_t>(GetReferencjaTypu()));
}

void TWlasciwosc::SetTyp(const TKlasaPola* p_Typ)
{
    // A class reference is an address: 64 bits here.
    static_cast<TPoleInt64*>(DajPoleNr(1))->Wartosc = static_cast<int64_t>(reinterpret_cast<intptr_t>(p_Typ));
    // The value was written straight into the field, so the has-value mark is set separately. A
    // null class leaves the field empty.
    UstawMaWartoscNr(1, p_Typ != nullptr);
}

bool TListaWlasciwosci::JestPoleONazwie(const QString& NazwaPola, int16_t& Gdzie) const
{
    // Stays -1 when nothing is found. Otherwise it is the position in the list, which for lists
    // filled by UstawWlasciwosc equals the field number.
    Gdzie = -1;
    if (NazwaPola.isEmpty()) return false;
    for (int32_t i = 0; i < GetIleObiektow(); ++i) {
        const TWlasciwosc* w = GetWlasciwosc(i);
        // Positions for numbers that the class does not use hold null and are skipped.
        if (w && qv::SameTextAscii(w->GetNazwa(), NazwaPola)) {
            Gdzie = static_cast<int16_t>(i);
            return true;
        }
    }
    return false;
}

void TListaWlasciwosci::UstawWlasciwosc(int32_t p_Nr, TWlasciwosc* p_Wlasciwosc)
{
    // The position is the field number, so a taken one means that a number was declared twice.
    // Number 3 put into an empty list first makes four null entries, 0 to 3, and then fills the
    // last. The check comes before the element is touched, so on this error it still belongs to
    // the caller.
    if (p_Nr < 0 || GetObiekty(p_Nr)) throw QVException(QStringLiteral("Błąd dodania właściwości"));
    while (GetIleObiektow() <= p_Nr) TListaBazowa::DodajObiekt(nullptr, KONIEC_LISTY);
    // The slot is empty: the element takes it over.
    p_Wlasciwosc->UstawRodzica(this);
    UstawWpis(p_Nr, p_Wlasciwosc);
}

void TListaWlasciwosci::ZerujDane()
{
    // Takes out the null entries left by unused numbers before the base class clears the list.
    UsunObiektyNil(true);
    TListaObiektow::ZerujDane();
}

TOpisKlasy* TListaOpisowKlas::GetOpisKlasy(const TKlasaPola* p_Klasa)
{
    if (!p_Klasa) return nullptr;
    // Repeated requests for one class are answered without a search. The class is compared because
    // the remembered position may now hold another description.
    if (auto* o = GetOpisWgNru(FOstatnioWybieranaKlasa); o && o->FKlasa == p_Klasa) return o;
    const TArrayOfConst pola{0, 1};
    if (WyszukajWgPol(pola, {p_Klasa->ClassName(), p_Klasa->UnitName()}, FOstatnioWybieranaKlasa, rlRozmLiterNiewazny,
                      rsRosnaco, LOCALE_DOMYSLNY))
        return GetOpisWgNru(FOstatnioWybieranaKlasa);
    auto opis = qv::Utworz<TOpisKlasy>();
    opis->FKlasa = p_Klasa;
    opis->SetNazwa(p_Klasa->ClassName());
    opis->SetModul(p_Klasa->UnitName());
    // The field table is the declaration: the class's own rows and its
    // ancestors', each number once.
    QString pole;
    try {
        TListaWlasciwosci* lista = opis->GetListaWlasciwosci();
        // Starts with the class's own rows and goes up through the ancestors that have fields. A
        // class without numbered fields makes the cast null and gets an empty property list.
        for (const auto* k = dynamic_cast<const TObiekt::TKlasa*>(p_Klasa); k; k = k->PrzodekZPolami()) {
            for (const TDeklaracjaPola& d : k->WlasnePola()) {
                // Kept outside the try block so that the handler can name the field at which the
                // work stopped.
                pole = QString::fromLatin1(d.Nazwa);
                auto w = qv::Utworz<TWlasciwosc>();
                w->SetNazwa(pole);
                w->SetTyp(d.Klasa);
                lista->UstawWlasciwosc(d.Nr, w.get());
                // Given up only after the list has taken the element over; if the number is
                // refused, w still frees it.
                w.release();
            }
        }
    } catch (Exception& e) {
        // Adds the class and field to the message and rethrows the same exception, so its type is
        // kept. The unfinished description is freed and never enters the list.
        e.SetMessage(QStringLiteral("Błąd generowania opisu klasy %1 dla pola %2: %3")
                         .arg(p_Klasa->ClassName(), pole, e.Message()));
        throw;
    }
    DodajObiekt(opis.get(), FOstatnioWybieranaKlasa);
    DajJadroKlas()->RejestrujKlase(p_Klasa);
    return static_cast<TOpisKlasy*>(opis.release());
}

TOpisKlasy* TListaOpisowKlas::GetOpisWgNazwy(const QString& NazwaKlasy)
{
    const TKlasaPola* k = nullptr;
    // A class known to the core gets its description built on first request; an unknown name gives
    // null.
    return DajJadroKlas()->JestKlasaONazwie(NazwaKlasy, k) ? GetOpisKlasy(k) : nullptr;
}

// ---- XML namespaces

void TListaPrzestrzNazwXML::DodajPrzestrzen(const TKlasaTObiekt* p_Klasa, bool p_ZapisAttr, bool p_ZapisElem)
{
    if (!p_Klasa) return;
    const QString uri = p_Klasa->PrzestrzenNazwXML();
    // A class without a namespace adds no entry.
    if (uri.isEmpty()) return;
    int32_t gdzie = 0;
    TPrzestrzNazwXML* p = nullptr;
    const TArrayOfConst pola{0};
    if (WyszukajWgPol(pola, {uri}, gdzie, rlRozmLiterNiewazny, rsRosnaco, LOCALE_DOMYSLNY)) {
        // The URI is already listed, perhaps in other letter case, so this entry is extended. The
        // qualified mark can only be switched on: a later class with the unqualified form does not
        // take it back.
        p = GetPrzestrzNazwXML(gdzie);
    } else {
        p = DodajPrzestrzNazwXML(nullptr, gdzie);
        p->SetPrzestrzen(uri);
    }
    // The default form is the unqualified one.
    if (!p->GetQualified() && ((p_ZapisElem && p_Klasa->ElemFormDefaultXML() == fdxQualified) ||
                               (p_ZapisAttr && p_Klasa->AttrFormDefaultXML() == fdxQualified)))
        p->SetQualified(true);
    const QString prefiks = p_Klasa->PrefPrzestrzNazwXML();
    // The last class with a prefix decides, and a class without one keeps the prefix set before.
    if (!prefiks.isEmpty()) p->SetPrefiks(KonwertujNaPolskiAnsi(prefiks));
}

TPrzestrzNazwXML* TListaPrzestrzNazwXML::DajPrzestrzen(const QString& p_Przestrzen) const
{
    if (p_Przestrzen.isEmpty()) return nullptr;
    int32_t gdzie = 0;
    const TArrayOfConst pola{0};
    if (!WyszukajWgPol(pola, {p_Przestrzen}, gdzie, rlRozmLiterNiewazny, rsRosnaco, LOCALE_DOMYSLNY)) return nullptr;
    return GetPrzestrzNazwXML(gdzie);
}

QByteArray TListaPrzestrzNazwXML::DajPrefiksPrzestrzNazw(const QString& p_Przestrzen) const
{
    const TPrzestrzNazwXML* p = DajPrzestrzen(p_Przestrzen);
    // An unknown namespace gives an empty prefix, not an error.
    return p ? p->GetPrefiks() : QByteArray();
}

bool TListaPrzestrzNazwXML::JestTakiPrefiks(const QByteArray& p_Prefiks, int32_t& p_Gdzie, int32_t p_ZacznijOd) const
{
    // Field 1 holds the prefix. Letter case is ignored, and the search runs from the end of the
    // list.
    return JestObiekt({1}, {p_Prefiks}, p_Gdzie, rlRozmLiterNiewazny, rwOdKonca, p_ZacznijOd);
}
