// Operations of objects with numbered fields over sets of fields: clearing,
// has-value tests, trimming and clipping texts, rounding, listing values,
// sums of declared lengths and paths by field numbers.
#include "ListyWartosci.h"
#include "Obiekt.h"

#include "PolaLiczbowe.h"
#include "PolaTekstowe.h"
#include "QVFunBazowe.h"
#include "QVFunUTF8.h"
#include "QVFunUzytkowe.h"
#include "WartosciWgMaski.h"

#include <algorithm>

namespace qv {

// On false p_Sciezka is left as it was, so a caller may go on to test the element for other kinds.
bool SciezkaElementu(const TVarRec& p_Element, QString& p_Sciezka)
{
    switch (p_Element.Kind()) {
    case vtString:
    case vtAnsiString: p_Sciezka = KonwertujPolskiAnsiNaUnicode(p_Element.Bytes()); return true;
    case vtUnicodeString: p_Sciezka = p_Element.Utf16(); return true;
    default: return false;
    }
}

// Handles the character, pointer and wide kinds here and leaves the rest to SciezkaElementu, so
// whatever is accepted as a path is accepted as a text too.
bool TekstElementu(const TVarRec& p_Element, QString& p_Tekst)
{
    switch (p_Element.Kind()) {
    case vtChar:
    case vtPChar: p_Tekst = KonwertujPolskiAnsiNaUnicode(p_Element.Bytes()); return true;
    case vtWideChar:
    case vtPWideChar:
    case vtWideString: p_Tekst = p_Element.Utf16(); return true;
    default: return SciezkaElementu(p_Element, p_Tekst);
    }
}

ListaPominietych::ListaPominietych(const TArrayOfConst& p_Lista, const QString& p_Kod)
{
    for (const TVarRec& e : p_Lista) {
        QString tekst;
        if (e.Kind() == vtInteger) {
            FNumery.push_back(e.AsInteger());
        } else if (SciezkaElementu(e, tekst)) {
            // Looks for the first dot or bracket, since a name here must be a plain field of the
            // object itself. "Adres.Ulica" is refused with "Ulica" in the message, "Lista[2]" with
            // "[2]": the dot is dropped, the bracket kept.
            qsizetype k = 0;
            while (k < tekst.size() && tekst[k] != u'.' && tekst[k] != u'[') ++k;
            if (k < tekst.size())
                throw QVException(
                    QStringLiteral("%1: Błędne podpole = \"%2\"").arg(p_Kod, tekst.mid(tekst[k] == u'.' ? k + 1 : k)));
            FNazwy.push_back(tekst);
        } else {
            BladTypuIndeksu(p_Kod);
        }
    }
}

void BladTypuIndeksu(const QString& p_Kod) { throw QVException(QStringLiteral("%1: Błędny typ indeksu").arg(p_Kod)); }

void BladTypuPola(const QString& p_Kod, const QString& p_Nazwa)
{
    throw QVException(QStringLiteral("%1: Błędny typ pola %2").arg(p_Kod, p_Nazwa));
}

bool ListaPominietych::Pomija(int16_t p_NrPola, const QString& p_NazwaPola) const
{
    // A field is left out when either its number or its name is listed; the names are compared
    // only if no number matched.
    if (std::find(FNumery.begin(), FNumery.end(), p_NrPola) != FNumery.end()) return true;
    return std::any_of(FNazwy.begin(), FNazwy.end(), [&](const QString& t) { return SameTextAscii(t, p_NazwaPola); });
}

}  // namespace qv

namespace {

// A null pointer gives false, as the cast of null is null.
bool ZlozonyWgTypu(const TPole* p) { return dynamic_cast<const TObiektBazowy*>(p) != nullptr; }

// At most p_Max characters, a surrogate pair not split.
QString PierwszeZnaki(const QString& p_Tekst, int p_Max)
{
    // With p_Max = 5 and a high surrogate as the fifth unit the result has 4 units, because half a
    // pair would be invalid text.
    qsizetype n = p_Max;
    if (n > 0 && n < p_Tekst.size() && p_Tekst[n - 1].isHighSurrogate()) --n;
    return p_Tekst.left(n);
}

}  // namespace

// ---- class-level

int32_t TObiekt::TKlasa::DajSumeRozmPol(const std::vector<int16_t>& p_KtorePola, const TObiekt* p_Obiekt) const
{
    int32_t suma = 0;
    // A list holding just -1 stands for the whole class. RozmPolaNr(-1) then serves as the last
    // field number, not as a length, so the loop includes it: for 3 the lengths of fields 0, 1, 2
    // and 3 are added.
    if (p_KtorePola.size() == 1 && p_KtorePola[0] == -1) {
        const int32_t ost = RozmPolaNr(-1);
        // The counter is wider than a field number, so it can pass the highest int16_t value and
        // end the loop.
        for (int32_t n = 0; n <= ost; ++n) suma += RozmPolaNr(static_cast<int16_t>(n), p_Obiekt);
        return suma;
    }
    // A number listed twice is added twice.
    for (int16_t n : p_KtorePola) suma += RozmPolaNr(n, p_Obiekt);
    return suma;
}

QString TObiekt::TKlasa::DajSciezkeWgPol(const std::vector<int16_t>& p_IndeksyPol) const
{
    // Goes down one class per index: klasa is the class in which the current index is looked up,
    // starting from this one. An empty list gives an empty path.
    QStringList nazwy;
    const TKlasa* klasa = this;
    for (std::size_t i = 0; i < p_IndeksyPol.size(); ++i) {
        const int16_t n = p_IndeksyPol[i];
        // Always throws, so the code after a call to it can rely on the tested condition. The
        // message names the starting class and the part of the path resolved so far.
        auto blad = [&] {
            throw QVException(QStringLiteral("błędny indeks pola = %1 w ścieżce %2")
                                  .arg(n)
                                  .arg(ClassName() + u':' + nazwy.join(u'.')));
        };
        const QString nazwa = klasa->NazwaPolaNr(n);
        if (nazwa.isEmpty()) blad();
        nazwy.append(nazwa);
        if (i + 1 < p_IndeksyPol.size()) {
            const TKlasaPola* k = klasa->TypPolaNr(n);
            // Each index except the last must lead to a class with numbered fields, because the
            // next index is looked up in that class. A plain value or a list in the middle of the
            // path is therefore an error, while the last field may be of any type.
            klasa = k && k->InheritsFrom(&TObiekt::Klasa) ? dynamic_cast<const TKlasa*>(k) : nullptr;
            if (!klasa) blad();
        }
    }
    return nazwy.join(u'.');
}

// ---- clearing

void TObiekt::ZerujDanePol(const TArrayOfConst& p_KtorePola)
{
    qv::Blokada b(this);
    // The elements are checked as they are reached, so when one of a wrong kind raises the error,
    // the fields listed before it are already cleared.
    for (const TVarRec& e : p_KtorePola) {
        QString sciezka;
        if (e.Kind() == vtInteger)
            UstawMaWartoscNr(static_cast<int16_t>(e.AsInteger()), false);
        else if (qv::SciezkaElementu(e, sciezka))
            ZerujPoleWgSciezki(sciezka);
        else
            qv::BladTypuIndeksu(QStringLiteral("ZDP"));
    }
}

void TObiekt::ZerujDaneOprocz(const TArrayOfConst& p_PominPola)
{
    qv::Blokada b(this);
    // Built before the loop because its constructor checks the whole list: a wrong element raises
    // the error while the object still has its data.
    const qv::ListaPominietych pominiete(p_PominPola, QStringLiteral("ZDO"));
    for (int16_t j = 0; j <= OstUzywanePole(); ++j)
        if (!pominiete.Pomija(j, ClassType()->NazwaPolaNr(j))) UstawMaWartoscNr(j, false);
}

void TObiekt::ZerujPoleWgSciezki(const QString& Sciezka)
{
    qv::Blokada b(this);
    QString glowa, reszta;
    // Each call deals with one level: the head is looked up in this object, and the rest is passed
    // to the nested object, which does the same.
    PodzielSciezke(Sciezka, glowa, reszta);
    int16_t n = -1;
    // An unknown name is no error here: the method returns and nothing is cleared.
    if (!JestPoleWgNazwy(glowa, n, false)) return;
    if (reszta.isEmpty()) {
        UstawMaWartoscNr(n, false);
        return;
    }
    // A path that goes on needs an object to go into, so a field holding a plain value raises the
    // type error.
    auto* podobiekt = dynamic_cast<TObiektBazowy*>(FPola[static_cast<std::size_t>(n)]);
    if (!podobiekt) qv::BladTypuPola(QStringLiteral("ZP"), ClassType()->NazwaPolaNr(n));
    podobiekt->ZerujPoleWgSciezki(reszta);
}

bool TObiekt::ZerujDanePolZDefWart()
{
    qv::Blokada b(this);
    bool byly = false;
    for (int16_t n = 0; n <= OstUzywanePole(); ++n) {
        const TPole* p = FPola[static_cast<std::size_t>(n)];
        // Only a field that both holds a value and has a default is cleared. One that is already
        // empty is passed over, so the result is true only if this call cleared something.
        if (!p || !MaWartoscNr(n) || !p->MaDefWartosc()) continue;
        UstawMaWartoscNr(n, false);
        byly = true;
    }
    return byly;
}

void TObiekt::ZerujDaneBezZwalniania()
{
    qv::Blokada b(this);
    for (int16_t n = 0; n <= OstUzywanePole(); ++n) UstawMaWartoscNr(n, false);
}

// ---- has-value tests

bool TObiekt::PolaMajaWartosc(const TArrayOfConst& p_KtorePola, TKtorychPolDotyczy p_KtorychDotyczy)
{
    qv::Blokada b(this);
    // An empty list gives false in both modes, also when all fields are asked about. This test
    // comes first, so the mode is not checked for an empty list.
    if (p_KtorePola.empty()) return false;
    if (p_KtorychDotyczy != kpdWszystkie && p_KtorychDotyczy != kpdKtorekolwiek)
        throw QVException(QStringLiteral("błędne użycie metody"));
    // The loops below stop at the first field whose state differs from this flag and return the
    // opposite of the flag; reaching the end returns the flag itself. For a filled field followed
    // by an empty one, "all" stops at the second with false and "any" stops at the first with
    // true.
    const bool wszystkie = p_KtorychDotyczy == kpdWszystkie;
    if (p_KtorePola.size() == 1 && p_KtorePola[0].Kind() == vtInteger && p_KtorePola[0].AsInteger() == -1) {
        // Every declared field (numbers the class leaves out are no fields).
        const int32_t ost = ClassType()->RozmPolaNr(-1);
        // Counts in int32_t so that the counter cannot wrap when the last number is the highest an
        // int16_t holds.
        for (int32_t n = 0; n <= ost; ++n) {
            const auto nr = static_cast<int16_t>(n);
            if (!ClassType()->TypPolaNr(nr)) continue;
            if (MaWartoscNr(nr) != wszystkie) return !wszystkie;
        }
        return wszystkie;
    }
    for (const TVarRec& e : p_KtorePola) {
        TObiektBazowy* obiekt = nullptr;
        int16_t id = -1;
        // An element that leads to no field counts as a field without a value: it makes "all"
        // false and does not help "any".
        const bool ma = DajObiektIPoleWg(obiekt, id, false, e) && obiekt->MaWartoscNr(id);
        if (ma != wszystkie) return !wszystkie;
    }
    return wszystkie;
}

bool TObiekt::PolaPusteOprocz(const std::vector<int16_t>& p_NryPol)
{
    qv::Blokada b(this);
    // The listed fields may be filled or empty without changing the result. With an empty list the
    // question is whether the whole object is empty.
    for (int16_t n = 0; n <= OstUzywanePole(); ++n)
        if (std::find(p_NryPol.begin(), p_NryPol.end(), n) == p_NryPol.end() && MaWartoscNr(n)) return false;
    return true;
}

// ---- text normalisation

void TObiekt::TrymujPola(const TArrayOfConst& p_KtorePola)
{
    qv::Blokada b(this);
    for (const TVarRec& e : p_KtorePola) {
        TObiektBazowy* obiekt = nullptr;
        int16_t id = -1;
        if (!DajObiektIPoleWg(obiekt, id, false, e)) continue;
        // A negative number means that the element selects an object as a whole. Its own text
        // fields are trimmed, but not those of objects nested in it.
        if (id < 0) {
            obiekt->TrymujPolaTekstowe(false);
            continue;
        }
        auto* o = dynamic_cast<TObiekt*>(obiekt);
        if (!o || !o->MaWartoscNr(id)) continue;
        // Only a text that loses blanks is written back: a number or a date
        // read and written as text could lose precision.
        const QString tekst = o->GetTekstowo(id);
        const QString przyciety = TrymujIPrzytnijTekst(tekst, 0);
        // A text of nothing but blanks leaves the field without a value instead of with an empty
        // text.
        if (przyciety.isEmpty())
            o->UstawMaWartoscNr(id, false);
        else if (przyciety != tekst)
            o->SetTekstowo(id, przyciety);
    }
}

void TObiekt::PoprawTekstyPol(bool p_PodobiektyTez, bool p_UsunZnaki)
{
    // The common body of TrymujPolaTekstowe and UsunZnakiSterujZPol; p_UsunZnaki chooses between
    // them, both for the texts here and for the call made on nested objects.
    qv::Blokada b(this);
    for (int16_t n = 0; n <= OstUzywanePole(); ++n) {
        if (!MaWartoscNr(n)) continue;
        TPole* p = FPola[static_cast<std::size_t>(n)];
        if (auto* podobiekt = dynamic_cast<TObiektBazowy*>(p)) {
            if (!p_PodobiektyTez) continue;
            if (p_UsunZnaki)
                podobiekt->UsunZnakiSterujZPol(true);
            else
                podobiekt->TrymujPolaTekstowe(true);
            continue;
        }
        // The two text classes need different setters, so the kind is remembered. Fields of other
        // classes are skipped, which is also what makes the static_cast below valid.
        const bool szeroki = p->InheritsFrom(&TPoleWideString::Klasa);
        if (!szeroki && !p->InheritsFrom(&TPoleString::Klasa)) continue;
        const QString tekst = static_cast<TPoleTekstowe<QString>*>(p)->Wartosc;
        const QString nowy = p_UsunZnaki ? UsunZnakiSterujace(tekst) : TrymujIPrzytnijTekst(tekst, 0);
        // An unchanged text is not written back, so the setter runs only for a real change. A text
        // trimmed to nothing does go through the setter, unlike in TrymujPola, which takes the
        // value away.
        if (nowy == tekst) continue;
        if (szeroki)
            SetWartWideString(n, nowy);
        else
            SetWartString(n, nowy);
    }
}

void TObiekt::TrymujPolaTekstowe(bool p_PodobiektyTez) { PoprawTekstyPol(p_PodobiektyTez, false); }

void TObiekt::UsunZnakiSterujZPol(bool p_PodobiektyTez) { PoprawTekstyPol(p_PodobiektyTez, true); }

// ---- clipping to declared lengths

void TObiekt::PrzytnijJednoPole(int16_t n, bool p_Trymuj, bool p_UsunObceZnaki, bool p_DoLinii,
                                const TProcCoPrzycieto& p_CoPrzycieto)
{
    // Takes no lock itself: both methods that call it do so first. An empty field is left alone
    // and not reported.
    if (!MaWartoscNr(n)) return;
    TPole* p = FPola[static_cast<std::size_t>(n)];
    // A nested object with numbered fields is clipped whole, with the same options and callback.
    // Other objects, such as lists, are left as they are.
    if (ZlozonyWgTypu(p)) {
        if (auto* o = dynamic_cast<TObiekt*>(p))
            o->PrzytnijPolaWgRozm(p_Trymuj, p_UsunObceZnaki, p_DoLinii, p_CoPrzycieto);
        return;
    }
    const bool szeroki = p->InheritsFrom(&TPoleWideString::Klasa);
    if (!szeroki && !p->InheritsFrom(&TPoleString::Klasa)) return;
    // The declared length is asked for with the object passed in. Zero or less means no limit in
    // the tests below.
    const int32_t max = ClassType()->RozmPolaNr(n, this);
    const QString stary = static_cast<TPoleTekstowe<QString>*>(p)->Wartosc;
    // With no clean-up option set, a text that fits needs no work. Any option makes the method go
    // on, since even a short text may then change.
    if (!p_Trymuj && !p_UsunObceZnaki && !p_DoLinii && (max <= 0 || stary.size() <= max)) return;
    QString nowy = stary;
    // Control characters go first, so that they do not use up the length allowed by the later cut.
    if (p_UsunObceZnaki) nowy = UsunZnakiSterujace(nowy);
    // The one-line mode takes precedence over p_Trymuj and trims only when there is a limit. With
    // neither option the text is just cut: "abcdefg" with a limit of 5 becomes "abcde".
    if (p_DoLinii) {
        nowy = NormalizujOdstepy(nowy);
        if (max > 0) nowy = TrymujIPrzytnijTekst(nowy, max);
    } else if (p_Trymuj) {
        nowy = TrymujIPrzytnijTekst(nowy, max);
    } else if (max > 0 && nowy.size() > max) {
        nowy = PierwszeZnaki(nowy, max);
    }
    if (szeroki)
        SetWartWideString(n, nowy);
    else
        SetWartString(n, nowy);
    // Called after the field has been written, so the callback sees the new value in the object,
    // and only when the text differs. For a nested field the object passed is the nested one, not
    // the outermost.
    if (p_CoPrzycieto && nowy != stary) p_CoPrzycieto(this, n, nowy, stary);
}

void TObiekt::PrzytnijPoleWgRozm(int16_t p_NrPola, bool p_Trymuj, bool p_UsunObceZnaki, bool p_DoLinii,
                                 const TProcCoPrzycieto& p_CoPrzycieto)
{
    // The number -1 stands for all fields of the object.
    if (p_NrPola == -1) {
        PrzytnijPolaWgRozm(p_Trymuj, p_UsunObceZnaki, p_DoLinii, p_CoPrzycieto);
        return;
    }
    qv::Blokada b(this);
    PrzytnijJednoPole(p_NrPola, p_Trymuj, p_UsunObceZnaki, p_DoLinii, p_CoPrzycieto);
}

void TObiekt::PrzytnijPolaWgRozm(const TArrayOfConst& p_KtorePola, bool p_Trymuj, bool p_UsunObceZnaki, bool p_DoLinii,
                                 const TProcCoPrzycieto& p_CoPrzycieto)
{
    qv::Blokada b(this);
    for (const TVarRec& e : p_KtorePola) {
        TObiektBazowy* obiekt = nullptr;
        int16_t id = -1;
        // An element that leads nowhere is skipped without an error, and so is an object without
        // numbered fields.
        if (!DajObiektIPoleWg(obiekt, id, false, e)) continue;
        auto* o = dynamic_cast<TObiekt*>(obiekt);
        if (!o) continue;
        if (id < 0)
            o->PrzytnijPolaWgRozm(p_Trymuj, p_UsunObceZnaki, p_DoLinii, p_CoPrzycieto);
        else
            o->PrzytnijPoleWgRozm(id, p_Trymuj, p_UsunObceZnaki, p_DoLinii, p_CoPrzycieto);
    }
}

void TObiekt::PrzytnijPolaWgRozm(bool p_Trymuj, bool p_UsunObceZnaki, bool p_DoLinii,
                                 const TProcCoPrzycieto& p_CoPrzycieto)
{
    qv::Blokada b(this);
    for (int16_t n = 0; n <= OstUzywanePole(); ++n)
        PrzytnijJednoPole(n, p_Trymuj, p_UsunObceZnaki, p_DoLinii, p_CoPrzycieto);
}

// ---- rounding

void TObiekt::ZaokraglPola(const TArrayOfConst& p_KtorePola, uint8_t p_IleMiejscPoPrzecinku)
{
    qv::Blokada b(this);
    for (const TVarRec& e : p_KtorePola) {
        // Only numbers are accepted here, not names or paths. Fields listed before a wrong element
        // stay rounded.
        if (e.Kind() != vtInteger) qv::BladTypuIndeksu(QStringLiteral("ZP"));
        const auto n = static_cast<int16_t>(e.AsInteger());
        // The empty field is passed over before its type is checked, so a field of a wrong type
        // raises the error only when it has a value.
        if (!MaWartoscNr(n)) continue;
        auto* p = dynamic_cast<TPoleZmiennoprzecinkowe*>(FPola[static_cast<std::size_t>(n)]);
        if (!p) qv::BladTypuPola(QStringLiteral("ZP"), ClassType()->NazwaPolaNr(n));
        p->Zaokraglij(p_IleMiejscPoPrzecinku);
    }
}

// ---- listing

bool TObiekt::WpiszDoStrings(TStrings& p_Strings, const TArrayOfConst& p_KtorePola, bool p_ZerujListe,
                             bool p_PominPuste)
{
    p_Strings.BeginUpdate();
    // Ends the update in its destructor, so that BeginUpdate is matched even when a wrong element
    // raises an exception.
    struct KoniecZmian {
        TStrings& l;
        ~KoniecZmian() { l.EndUpdate(); }
    } koniec{p_Strings};
    if (p_ZerujListe) p_Strings.Clear();
    // Counted after the optional clearing, so the result tells whether this call added a line,
    // whatever the list held before.
    const int przed = p_Strings.Count();
    // Declared after koniec and so destroyed before it: EndUpdate runs when this guard is already
    // gone.
    qv::Blokada b(this);
    for (const TVarRec& e : p_KtorePola) {
        QString sciezka;
        TObiektBazowy* obiekt = nullptr;
        int16_t id = -1;
        // A number refers to this object, and a path may lead to a nested one. In both cases a
        // negative id selects the object itself as the value.
        if (e.Kind() == vtInteger) {
            obiekt = this;
            id = static_cast<int16_t>(e.AsInteger());
        } else if (qv::SciezkaElementu(e, sciezka)) {
            obiekt = ObiektIPole(sciezka, id, false);
        } else {
            qv::BladTypuIndeksu(ClassName() + QStringLiteral(".WpiszDoStrings"));
        }
        const TPole* wartosc = nullptr;
        if (obiekt && obiekt->MaWartoscNr(id)) {
            if (id < 0)
                wartosc = obiekt;
            else if (auto* o = dynamic_cast<TObiekt*>(obiekt))
                wartosc = o->FPola[static_cast<std::size_t>(id)];
        }
        // With p_PominPuste off, an empty text still takes a line, which keeps the lines in step
        // with the listed fields as long as none of them is a value list.
        auto dodaj = [&](const QString& p_Linia) {
            if (!p_Linia.isEmpty() || !p_PominPuste) p_Strings.Add(p_Linia);
        };
        if (const auto* lista = dynamic_cast<const TListaWartBazowa*>(wartosc)) {
            // A value list gives a line per element.
            for (int32_t i = 0; i < lista->IleWartosci(); ++i) dodaj(lista->TekstowoElemNr(i));
        } else {
            // A field not found or without a value counts as an empty text here, whereas a value
            // list with no elements adds no line at all.
            dodaj(wartosc ? wartosc->GetJakoString() : QString());
        }
    }
    return p_Strings.Count() > przed;
}
