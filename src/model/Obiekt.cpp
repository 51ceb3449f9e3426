/*
 * Keeps each object's fields in FPola, an array of field objects indexed by field number and
 * filled on first access, next to a bit array, FMaWartosc, that marks which plain fields hold a
 * value. A nested object has no mark of its own there: its contents decide. The class descriptor
 * turns names into numbers and numbers into field classes, asking its own table first and then its
 * ancestors. Name, alias and path lookups therefore end in a number, and JestPoleNr finds or makes
 * the field behind it. Comparing, copying and walking the tree loop over the slots and consult the
 * marks before touching a field.
 */
#include "Obiekt.h"
#include "ListyWartosci.h"

#include "JadroKlas.h"
#include "Listy.h"
#include "PolaLiczbowe.h"
#include "PolaObiektowe.h"
#include "PolaTekstowe.h"
#include "QVFunBazowe.h"
#include "QVFunUTF8.h"
#include "QVFunUzytkowe.h"

#include <algorithm>

QV_DEFINICJA_KLASY(TObiekt, "TypyPolBazowe");

namespace {

// Accepts an empty slot and answers false for it, so loops over FPola need no check of their own.
// A true answer is what makes the static_cast to TObiektBazowy in the callers valid.
bool JestZlozonyWgKlasy(const TPole* p)
{
    // A descriptor test: the stored forms ask it of every field.
    return p && p->InheritsFrom(&TObiektBazowy::Klasa);
}

[[noreturn]] void BladSciezkiKlasy(const QString& p_Kod, const QString& p_Sciezka)
{
    throw QVException(QStringLiteral("%1: Błędna ścieżka : %2").arg(p_Kod, p_Sciezka));
}

}  // namespace

// ---- class-level declarations

const TObiekt::TKlasa* TObiekt::TKlasa::PrzodekZPolami() const { return dynamic_cast<const TKlasa*>(ClassParent()); }

const TDeklaracjaPola* TObiekt::TKlasa::Deklaracja(int16_t NrPola) const
{
    for (const TDeklaracjaPola& d : FPola)
        if (d.Nr == NrPola) return &d;
    return nullptr;
}

// The class's own row is found before an ancestor's, so a number declared again lower down hides
// the inherited one. The ancestor is asked through its virtual method, not its table, so a
// descriptor type that overrides TypPolaNr keeps its say.
const TKlasaPola* TObiekt::TKlasa::TypPolaNr(int16_t NrPola) const
{
    if (NrPola < 0) return nullptr;
    if (const TDeklaracjaPola* d = Deklaracja(NrPola)) return d->Klasa;
    const TKlasa* p = PrzodekZPolami();
    return p ? p->TypPolaNr(NrPola) : nullptr;
}

const TKlasaPola* TObiekt::TKlasa::PoprzTypPolaNr(int16_t) const { return nullptr; }

int32_t TObiekt::TKlasa::RozmPolaNr(int16_t NrPola) const
{
    if (NrPola != -1) return 0;
    // The maximum is taken because the rows need not be in rising order. With an ancestor that
    // ends at 3 and own rows 7 and 5 the result is 7; with no fields at all it stays -1, which
    // makes loops up to it run zero times.
    const TKlasa* p = PrzodekZPolami();
    int32_t ost = p ? p->RozmPolaNr(-1) : -1;
    for (const TDeklaracjaPola& d : FPola) ost = std::max<int32_t>(ost, d.Nr);
    return ost;
}

int32_t TObiekt::TKlasa::RozmPolaNr(int16_t NrPola, const TObiekt*) const { return RozmPolaNr(NrPola); }

QString TObiekt::TKlasa::NazwaPolaNr(int16_t NrPola) const
{
    if (NrPola == -1) return ClassName().mid(1);
    if (NrPola < 0) return {};
    if (const TDeklaracjaPola* d = Deklaracja(NrPola)) return QString::fromLatin1(d->Nazwa);
    const TKlasa* p = PrzodekZPolami();
    return p ? p->NazwaPolaNr(NrPola) : QString();
}

QString TObiekt::TKlasa::PoprzNazwaPolaNr(int16_t) const { return {}; }

QString TObiekt::TKlasa::AliasXMLPolaNr(int16_t NrPola, const TObiekt*) const { return NazwaPolaNr(NrPola); }

QString TObiekt::TKlasa::AliasJSONPolaNr(int16_t NrPola, const TObiekt*) const { return NazwaPolaNr(NrPola); }

// Own names win over inherited ones, as with numbers. A result of -1 can be passed on directly:
// TypPolaNr and JestPoleNr both refuse negative numbers.
int16_t TObiekt::TKlasa::NrPolaONazwie(const QString& NazwaPola) const
{
    for (const TDeklaracjaPola& d : FPola)
        if (qv::SameTextAscii(NazwaPola, QLatin1String(d.Nazwa))) return d.Nr;
    const TKlasa* p = PrzodekZPolami();
    return p ? p->NrPolaONazwie(NazwaPola) : int16_t(-1);
}

QString TObiekt::TKlasa::NazwaEdycjiPolaNr(int16_t NrPola) const
{
    return TJadroKlas::NazwaPolaNaEkran(NazwaPolaNr(NrPola));
}

// Resolves a path on declarations alone, one name per call. An unknown name gives none, while a
// path that goes on below a plain value throws. Unlike ObiektIPole, a path ending on a nested
// object gives this class and the field's number, not the nested class and -1.
const TKlasaPola* TObiekt::TKlasa::KlasaIPole(const QString& p_Sciezka, int16_t& p_IDPola) const
{
    const TKlasaPola* wynik = nullptr;
    if (KrokWspolnySciezkiKlasy(this, p_Sciezka, p_IDPola, wynik)) return wynik;
    QString glowa, reszta;
    PodzielSciezke(p_Sciezka, glowa, reszta);
    p_IDPola = NrPolaONazwie(glowa);
    if (p_IDPola < 0) return nullptr;
    if (reszta.isEmpty()) return this;
    const TKlasaPola* k = TypPolaNr(p_IDPola);
    // Only a live object has a pointer to follow, as ObiektIPole does; from the declaration the
    // path cannot go on, so the answer is none and not an error.
    if (k->InheritsFrom(&TPoleWskObiektu::Klasa)) return nullptr;
    if (k->InheritsFrom(&TObiektBazowy::Klasa)) {
        // Lists resolve the rest of the path through a descriptor type of their own, so they are
        // tried before the descriptor of objects with numbered fields.
        if (const auto* kl = dynamic_cast<const TListaBazowa::TKlasa*>(k)) return kl->KlasaIPole(reszta, p_IDPola);
        const auto* ko = dynamic_cast<const TKlasa*>(k);
        return ko ? ko->KlasaIPole(reszta, p_IDPola) : nullptr;
    }
    BladSciezkiKlasy(QStringLiteral("KIP"), p_Sciezka);
}

bool TObiekt::TKlasa::PoleNrJestTypu(int16_t p_NrPola, const TKlasaPola* p_KlasaPola) const
{
    const TKlasaPola* k = TypPolaNr(p_NrPola);
    if (!k) return p_KlasaPola == nullptr;
    return k->InheritsFrom(p_KlasaPola);
}

int16_t TObiekt::TKlasa::OstPoleWspolPrzodka(const TKlasaPola* p_KlasaPola) const
{
    // Climbs from this class until it meets one that p_KlasaPola also descends from. If the shared
    // base declares fields 0 to 4 and each of two sibling classes adds more, the answer is 4. No
    // class given matches nothing and ends in -1.
    for (const TKlasaPola* k = this; k; k = k->ClassParent()) {
        if (!p_KlasaPola || !p_KlasaPola->InheritsFrom(k)) continue;
        const auto* ko = dynamic_cast<const TKlasa*>(k);
        return ko ? static_cast<int16_t>(ko->RozmPolaNr(-1)) : int16_t(-1);
    }
    return -1;
}

bool TObiekt::TKlasa::PoleByloTekstowe(int16_t p_NrPola, bool p_PominNazwe) const
{
    // PoprzTypPolaNr gives none by default, so the answer is false unless a descriptor type
    // overrides it.
    const TKlasaPola* k = PoprzTypPolaNr(p_NrPola);
    if (!k || !(k->InheritsFrom(&TPoleString::Klasa) || k->InheritsFrom(&TPoleStrList::Klasa))) return false;
    if (p_PominNazwe) return true;
    const QString poprz = PoprzNazwaPolaNr(p_NrPola);
    // No former name recorded means that the field was not renamed, so it counts as having kept
    // its name.
    return poprz.isEmpty() || poprz == NazwaPolaNr(p_NrPola);
}

// ---- fields

void TObiekt::BladNumeruPola(int16_t NrPola) const
{
    throw QVException(
        QStringLiteral("%1: Błędny nr pola = %2 w %3").arg(ClassName()).arg(NrPola).arg(DajSciezkeDoSiebie()));
}

bool TObiekt::JestPoleNr(int16_t p_NrPola, const TKlasaPola* p_KlasaPola, bool p_Tworz)
{
    if (p_NrPola < 0) return false;
    const auto n = static_cast<std::size_t>(p_NrPola);
    if (n < FPola.size() && FPola[n]) {
        QV_ASSERT(!p_KlasaPola || FPola[n]->InheritsFrom(p_KlasaPola),
                  QStringLiteral("%1: pole %2 jest typu %3, a nie %4")
                      .arg(ClassName())
                      .arg(p_NrPola)
                      .arg(FPola[n]->ClassName(), p_KlasaPola->ClassName()));
        return true;
    }
    // Without p_Tworz a missing field is a plain false, declared or not; with it, an undeclared
    // number throws.
    if (!p_Tworz) return false;
    const TKlasaPola* k = ClassType()->TypPolaNr(p_NrPola);
    if (!k) BladNumeruPola(p_NrPola);
    // The slot is prepared before the field object is made, so running out of memory here leaves
    // no field without an owner.
    PoszerzPola(p_NrPola);
    TPole* pole = k->Create(nullptr);
    // Class descriptors, not dynamic_cast (which compares type names across
    // libraries): every field of every object read passes here.
    if (pole->InheritsFrom(&TObiektBazowy::Klasa))
        static_cast<TObiektBazowy*>(pole)->UstawRodzica(this);
    else if (pole->InheritsFrom(&TPoleRefObiektu::Klasa))
        static_cast<TPoleRefObiektu*>(pole)->UstawRodzica(this);
    // The field goes into its slot before the hook runs, so PoUtworzeniuPola can already reach it
    // by number. It gets no mark: a freshly made field still counts as having no value.
    FPola[n] = pole;
    PoUtworzeniuPola(p_NrPola);
    return true;
}

// An undeclared number throws from JestPoleNr, so after that call the slot exists and is filled.
// The object keeps ownership of the returned field.
TPole* TObiekt::DajPoleNr(int16_t p_NrPola)
{
    if (p_NrPola < 0) return nullptr;
    JestPoleNr(p_NrPola, nullptr, true);
    return FPola[static_cast<std::size_t>(p_NrPola)];
}

// Only ever grows the array. For field 12 with a capacity of 8, n is 13, room is reserved for
// max(13, 8, 16) = 16 slots and the size becomes 13, so OstUzywanePole then gives 12.
void TObiekt::PoszerzPola(int16_t p_NrPola)
{
    if (p_NrPola < 0) qv::BladZakresu();
    const auto n = static_cast<std::size_t>(p_NrPola) + 1;
    if (n <= FPola.size()) return;
    // Fields are made one by one in rising order: room for a few at once.
    if (n > FPola.capacity()) FPola.reserve(std::max<std::size_t>({n, 8, FPola.capacity() * 2}));
    FPola.resize(n);
}

// With p_ZwolnijStare false the former field is dropped from the slot but not freed, so the caller
// must already hold it. No field given empties the slot and its mark.
void TObiekt::WstawPole(int16_t p_NrPola, TPole* p_Pole, bool p_ZwolnijStare)
{
    if (p_NrPola < 0) qv::BladZakresu();
    // An object put into its own field (or its ancestor's) would own itself
    // and be freed by its own free.
    for (const TObiektBazowy* o = this; o && p_Pole; o = o->GetRodzic())
        QV_ASSERT(o != p_Pole, QStringLiteral("Błąd wstawienia pola %1 w %2: obiekt nie może zawierać siebie")
                                   .arg(p_NrPola)
                                   .arg(ClassName()));
    const auto n = static_cast<std::size_t>(p_NrPola);
    if (n >= FPola.size()) {
        PoszerzPola(p_NrPola);
    } else if (FPola[n] != p_Pole && p_ZwolnijStare && FPola[n]) {
        // The field already in the slot is kept, not freed and stored again.
        TPole* stare = FPola[n];
        // The slot is emptied before the old field is freed, so code that runs during Free and
        // looks into this object does not find a dying field.
        FPola[n] = nullptr;
        stare->Free();
    }
    FPola[n] = p_Pole;
    qv::ZmienionoPole();
    if (!p_Pole) {
        UstawBit(p_NrPola, false);
    } else if (auto* z = dynamic_cast<TObiektBazowy*>(p_Pole)) {
        // The former parent must be read before UstawRodzica replaces it. If it reports that it
        // removed its references to z, this object takes them up in its place.
        TObiektBazowy* stary = z->GetRodzic();
        if (stary != this && stary && stary->UsunReferencje(z)) DodajReferencje(z);
        z->UstawRodzica(this);
    } else if (auto* w = dynamic_cast<TPoleWskObiektu*>(p_Pole)) {
        // A pointer field counts as having a value only when it points at something.
        UstawBit(p_NrPola, w->GetWartosc() != nullptr);
        if (auto* r = dynamic_cast<TPoleRefObiektu*>(p_Pole)) r->UstawRodzica(this);
    } else {
        // Any other field is marked as soon as it is inserted, even when its value is the type's
        // default.
        UstawBit(p_NrPola, true);
    }
}

int16_t TObiekt::NrTegoPola(const TPole* p_Pole) const
{
    // Compares addresses, not values. With no slots, size() - 1 wraps to the largest unsigned
    // value, which the cast turns into -1, so the loop does not run.
    for (auto i = static_cast<int16_t>(FPola.size() - 1); i >= 0; --i)
        if (FPola[static_cast<std::size_t>(i)] == p_Pole) return i;
    return -1;
}

TPole* TObiekt::GetPola(int16_t p_NrPola)
{
    // The lock is needed although this looks like a read: the first access makes the field and may
    // move the storage of FPola.
    qv::Blokada b(this);
    return DajPoleNr(p_NrPola);
}

// ---- has-value

void TObiekt::UstawBit(int16_t NrPola, bool Ma)
{
    // Field 10 lives in byte 1 under mask 4 (bit 2). Setting adds zero bytes up to the one needed;
    // clearing beyond the end does nothing, as a missing byte already reads as unmarked. The
    // number must not be negative, which the callers ensure.
    const auto bajt = static_cast<std::size_t>(NrPola) / 8;
    const auto maska = static_cast<uint8_t>(1u << (NrPola % 8));
    if (Ma) {
        while (static_cast<std::size_t>(FMaWartosc.size()) <= bajt) FMaWartosc.append(0);
        FMaWartosc[qsizetype(bajt)] |= maska;
    } else if (bajt < static_cast<std::size_t>(FMaWartosc.size()) && (FMaWartosc[qsizetype(bajt)] & maska)) {
        FMaWartosc[qsizetype(bajt)] &= static_cast<uint8_t>(~maska);
        qv::ZmienionoPole();
    }
}

bool TObiekt::MaWartoscNr(int16_t NrPola) const
{
    if (NrPola == -1) {
        // The marks are scanned first because they are cheap; nested objects leave no mark, so
        // they must then be asked one by one, each answering for its own contents.
        for (uint8_t b : FMaWartosc)
            if (b) return true;
        for (const TPole* p : FPola)
            if (JestZlozonyWgKlasy(p) && static_cast<const TObiektBazowy*>(p)->MaWartoscNr(-1)) return true;
        return false;
    }
    if (NrPola < 0 || static_cast<std::size_t>(NrPola) >= FPola.size()) return false;
    const TPole* p = FPola[static_cast<std::size_t>(NrPola)];
    if (!p) return false;
    // A nested object that was made but holds nothing counts as no value, so merely accessing it
    // does not change the answer.
    if (JestZlozonyWgKlasy(p)) return static_cast<const TObiektBazowy*>(p)->MaWartoscNr(-1);
    return Bit(NrPola);
}

// Like MaWartoscNr but blind to transient fields. That is why -1 cannot scan the mark bytes here:
// each number has to be put to PoleZapisywane, in nested objects as well.
bool TObiekt::MaDaneNr(int16_t NrPola) const
{
    if (NrPola == -1) {
        for (int16_t n = 0; n <= OstUzywanePole(); ++n)
            if (MaDaneNr(n)) return true;
        return false;
    }
    if (NrPola < 0 || static_cast<std::size_t>(NrPola) >= FPola.size()) return false;
    const TPole* p = FPola[static_cast<std::size_t>(NrPola)];
    if (!p || !ClassType()->PoleZapisywane(NrPola)) return false;
    if (JestZlozonyWgKlasy(p)) return static_cast<const TObiektBazowy*>(p)->MaDaneNr(-1);
    return Bit(NrPola);
}

void TObiekt::UstawMaWartoscNr(int16_t NrPola, bool Ma)
{
    // For the whole object only clearing has an effect; a value cannot be claimed without a field
    // to hold it.
    if (NrPola == -1) {
        if (!Ma) ZerujDane();
        return;
    }
    if (NrPola < 0) return;
    const auto n = static_cast<std::size_t>(NrPola);
    if (Ma) {
        // Every caller makes the field first.
        if (n >= FPola.size()) qv::BladZakresu();
        // A mark on a nested object would outlive its contents and make MaWartoscNr(-1) true for
        // an empty object, so none is set.
        if (!JestZlozonyWgKlasy(FPola[n])) UstawBit(NrPola, true);
        return;
    }
    UstawBit(NrPola, false);
    // The field object stays in its slot and only its value is reset, so pointers to it remain
    // valid, unlike after ZerujDane on this object.
    if (n < FPola.size() && FPola[n]) FPola[n]->ZerujDane();
}

// Frees the field objects themselves, so pointers obtained earlier from DajPoleNr or GetPola are
// dead afterwards. Each slot is emptied before its field is freed, from the highest number down.
void TObiekt::ZerujDane()
{
    qv::Blokada b(this);
    for (std::size_t i = FPola.size(); i-- > 0;) {
        TPole* p = FPola[i];
        FPola[i] = nullptr;
        if (p) p->Free();
    }
    FPola.clear();
    FMaWartosc.clear();
    qv::ZmienionoPole();
}

// ---- lookups

bool TObiekt::JestPoleWgNazwy(const QString& Nazwa, int16_t& IDPola, bool Tworz)
{
    // An unknown name gives -1, which JestPoleNr turns into false even with Tworz, so a wrong name
    // does not throw here as a wrong number would.
    IDPola = ClassType()->NrPolaONazwie(Nazwa);
    return JestPoleNr(IDPola, nullptr, Tworz);
}

bool TObiekt::JestPoleWgPoprzNazwy(const QString& Nazwa, int16_t& IDPola, bool Tworz)
{
    IDPola = ClassType()->NrPolaOPoprzNazwie(Nazwa);
    return JestPoleNr(IDPola, nullptr, Tworz);
}

namespace {

// The name behind an alias: the part after a namespace prefix, "-" as "_".
QString NazwaZAliasu(const QString& p_Alias)
{
    const qsizetype dwukropek = p_Alias.indexOf(u':');
    // Only the first colon separates the prefix: "ns:Kod-Kraju" becomes "Kod_Kraju", while "a:b:c"
    // becomes "b:c".
    QString s = dwukropek < 0 ? p_Alias : p_Alias.mid(dwukropek + 1);
    s.replace(u'-', u'_');
    return s;
}

}  // namespace

bool TObiekt::JestPoleWgAliasu(int16_t p_NrWgAliasu, const QString& Alias, bool& PrzezPoprzNazwe, bool Tworz,
                               int16_t& IDPola)
{
    PrzezPoprzNazwe = false;
    const TKlasa* k = ClassType();
    IDPola = p_NrWgAliasu;
    // The alias is tried as a name unchanged before it is reshaped, so a field whose name matches
    // it exactly wins over one that matches only after the prefix is cut.
    if (IDPola < 0) IDPola = k->NrPolaONazwie(Alias);
    if (IDPola < 0) {
        const QString nazwa = NazwaZAliasu(Alias);
        IDPola = k->NrPolaONazwie(nazwa);
        if (IDPola < 0) {
            IDPola = k->NrPolaOPoprzNazwie(nazwa);
            if (IDPola < 0) return false;
            PrzezPoprzNazwe = true;
        }
    }
    // False can also mean that the field is known but was never made. IDPola then holds its
    // number, whereas an unknown alias leaves it negative.
    return JestPoleNr(IDPola, nullptr, Tworz);
}

bool TObiekt::JestPoleWgAliasuXML(const QString& Alias, bool& PrzezPoprzNazwe, bool Tworz, int16_t& IDPola)
{
    return JestPoleWgAliasu(ClassType()->NrPolaOAliasieXML(Alias, this), Alias, PrzezPoprzNazwe, Tworz, IDPola);
}

bool TObiekt::JestPoleWgAliasuJSON(const QString& Alias, bool& PrzezPoprzNazwe, bool Tworz, int16_t& IDPola)
{
    return JestPoleWgAliasu(ClassType()->NrPolaOAliasieJSON(Alias, this), Alias, PrzezPoprzNazwe, Tworz, IDPola);
}

TObiektBazowy* TObiekt::ObiektIPole(const QString& p_Sciezka, int16_t& p_IDPola, bool p_Tworz)
{
    TObiektBazowy* wynik = nullptr;
    if (KrokWspolnySciezki(p_Sciezka, p_IDPola, p_Tworz, wynik)) return wynik;
    // The lock is held until the return, so the objects along the path are resolved while this one
    // stays locked.
    qv::Blokada b(this);
    QString glowa, reszta;
    PodzielSciezke(p_Sciezka, glowa, reszta);
    int16_t id = -1;
    // When only looking, a field that exists but has no value ends the search. With p_Tworz the
    // missing fields along the path are made on the way.
    if (!JestPoleWgNazwy(glowa, id, p_Tworz) || !(p_Tworz || MaWartoscNr(id))) return nullptr;
    TPole* pole = FPola[static_cast<std::size_t>(id)];
    TObiektBazowy* dalej = nullptr;
    if (auto* w = dynamic_cast<TPoleWskObiektu*>(pole)) {
        dalej = w->GetWartosc();
        // Even with p_Tworz no target is made for an empty pointer, so the path ends here.
        if (!dalej) return nullptr;
    } else {
        dalej = dynamic_cast<TObiektBazowy*>(pole);
    }
    if (dalej) {
        if (reszta.isEmpty()) {
            // A path that ends on an object addresses the whole of it: the object is returned with
            // -1, the number that MaWartoscNr and similar methods read as "everything".
            p_IDPola = -1;
            return dalej;
        }
        return dalej->ObiektIPole(reszta, p_IDPola, p_Tworz);
    }
    p_IDPola = id;
    return this;
}

const TKlasaPola* TObiekt::KlasaIPole(const QString& p_Sciezka, int16_t& p_IDPola) const
{
    return ClassType()->KlasaIPole(p_Sciezka, p_IDPola);
}

bool TObiekt::DajObiektIPoleWg(TObiektBazowy*& Obiekt, int16_t& IDPola, bool Tworz, const TVarRec& Element)
{
    switch (Element.Kind()) {
    case vtInteger:
        // A number is taken as it stands: it is not checked against the class and, even with
        // Tworz, no field is made. That is left to the later access.
        Obiekt = this;
        IDPola = static_cast<int16_t>(Element.AsInteger());
        return true;
    case vtString:
    case vtAnsiString:
    case vtUnicodeString: {
        const QString sciezka = Element.Kind() == vtUnicodeString ? Element.Utf16()
                                                                  : KonwertujPolskiAnsiNaUnicode(Element.Bytes());
        Obiekt = ObiektIPole(sciezka, IDPola, Tworz);
        // A path that leads nowhere is an error only when fields were to be made; otherwise the
        // caller just gets false.
        if (!Obiekt && Tworz)
            throw QVException(
                QStringLiteral("%1: Błędne podpole = \"%2\"").arg(QStringLiteral("DajObiektIPoleWg"), sciezka));
        return Obiekt != nullptr;
    }
    default: throw QVException(QStringLiteral("%1: Błędny typ indeksu").arg(QStringLiteral("DajObiektIPoleWg")));
    }
}

// ---- compare and copy bodies

int16_t TObiekt::WykonajPorownanie(const TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) const
{
    const auto* inny = dynamic_cast<const TObiekt*>(p_Pole);
    QV_ASSERT(inny && p_Porownywacz, QStringLiteral("Błąd porównania w %1.%2:\rbrak danych do porównania")
                                         .arg(ClassName(), QStringLiteral("WykonajPorownanie")));
    const int16_t wspolne = ClassType()->OstPoleWspolPrzodka(inny->ClassType());
    int16_t ost = wspolne;
    // Outside the ancestor mode neither object may have a slot above the last shared field. If the
    // common ancestor ends at 4 and one object has used field 6, the comparison is refused instead
    // of ignoring field 6.
    if (p_Porownywacz->TrybPorownania != tpdPolaPrzodka) {
        ost = std::max(OstUzywanePole(), inny->OstUzywanePole());
        QV_ASSERT(ost <= wspolne, QStringLiteral("Błąd porównania w %1.%2:\rporównywane dane są typu %3")
                                      .arg(ClassName(), QStringLiteral("WykonajPorownanie"), inny->ClassName()));
    }
    for (int16_t n = 0; n <= ost; ++n) {
        if (p_Porownywacz->PominChwilowe && !ClassType()->PoleZapisywane(n)) continue;
        const bool tu = MaWartoscNr(n);
        const bool tam = inny->MaWartoscNr(n);
        const TPole* a = tu ? FPola[static_cast<std::size_t>(n)] : nullptr;
        const TPole* b = tam ? inny->FPola[static_cast<std::size_t>(n)] : nullptr;
        if (a && b) {
            if (const int16_t r = a->Porownaj(b, p_Porownywacz)) return r;
        } else if (a) {
            // A missing value and a default one count as equal, so a stored 0 against no value
            // does not decide. Any other value present on one side only makes that side the
            // greater.
            if (!a->MaDefWartosc()) return 1;
        } else if (b) {
            if (!b->MaDefWartosc()) return -1;
        }
    }
    return 0;
}

void TObiekt::WykonajKopiowanie(const TPole* p_Pole, TKopierDanych* p_Kopier)
{
    const auto* zrodlo = dynamic_cast<const TObiekt*>(p_Pole);
    QV_ASSERT(zrodlo, QStringLiteral("Błąd kopiowania w %1:\rbrak danych do skopiowania").arg(ClassName()));
    const int16_t ost = p_Kopier && p_Kopier->TrybKopiowania == tkdPolaPrzodka
                            ? ClassType()->OstPoleWspolPrzodka(zrodlo->ClassType())
                            : zrodlo->OstUzywanePole();
    for (int16_t n = 0; n <= ost; ++n) {
        // A field is taken over only if the source has a value and this class declares the number;
        // otherwise the field here is cleared, so no old value survives the copy.
        if (zrodlo->MaWartoscNr(n) && ClassType()->TypPolaNr(n)) {
            DajPoleNr(n)->KopiujDane(zrodlo->FPola[static_cast<std::size_t>(n)], p_Kopier);
            // KopiujDane fills the field object, but the mark belongs to this object and has to be
            // set separately.
            UstawMaWartoscNr(n, true);
        } else {
            UstawMaWartoscNr(n, false);
        }
    }
    // Slots beyond the copied range are cleared too, in the ancestor mode as well. If ost is -1,
    // this clears every field.
    for (int16_t n = static_cast<int16_t>(ost + 1); n <= OstUzywanePole(); ++n) UstawMaWartoscNr(n, false);
}

bool TObiekt::OdwiedzWDrzewie(const TFunWykonaj& p_FunWykonaj, const TKlasaPola* p_DlaKlasy, bool& p_JuzOdwiedzony,
                              TListaOdwiedzonych* p_Odwiedzone)
{
    // False means stop and is passed up through every level. An object already visited is not a
    // stop: its fields are skipped and the walk goes on elsewhere.
    if (!TObiektBazowy::OdwiedzWDrzewie(p_FunWykonaj, p_DlaKlasy, p_JuzOdwiedzony, p_Odwiedzone)) return false;
    if (p_JuzOdwiedzony) return true;
    for (int16_t n = 0; n <= OstUzywanePole(); ++n) {
        if (!MaWartoscNr(n)) continue;
        TPole* p = FPola[static_cast<std::size_t>(n)];
        TObiektBazowy* dalej = dynamic_cast<TObiektBazowy*>(p);
        // Pointers are followed only when a list of visited objects is kept, since objects
        // pointing at each other could otherwise be walked without end. Nested objects are entered
        // either way.
        if (!dalej && p_Odwiedzone)
            if (auto* w = dynamic_cast<TPoleWskObiektu*>(p)) dalej = w->GetWartosc();
        bool juz = false;
        if (dalej && !dalej->OdwiedzWDrzewie(p_FunWykonaj, p_DlaKlasy, juz, p_Odwiedzone)) return false;
    }
    return true;
}

QString TObiekt::NazwaEdycjiPolaNr(int16_t NrPola) const { return ClassType()->NazwaEdycjiPolaNr(NrPola); }

int64_t TObiekt::ZajmowanaPamiec() const
{
    qv::Blokada b(this);
    int64_t r = RozmiarBlokuTablicy(4, static_cast<int64_t>(FPola.size())) +
                RozmiarBlokuTablicy(1, static_cast<int64_t>(FMaWartosc.size())) + TObiektBazowy::ZajmowanaPamiec();
    // Fields that were made but hold no value are counted too, because they take up memory until
    // ZerujDane frees them.
    for (const TPole* p : FPola)
        if (p) r += p->ZajmowanaPamiec();
    return r;
}
