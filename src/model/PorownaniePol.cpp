// Comparing objects with numbered fields by chosen fields, and matching
// fields against criteria.
#include "Obiekt.h"

#include "KluczeCalkowite.h"
#include "PolaDatyCzasu.h"
#include "PolaObiektowe.h"
#include "PolaTekstowe.h"
#include "PorownanieTekstow.h"
#include "QVFunUTF8.h"
#include "QVFunUzytkowe.h"
#include "WartosciWgMaski.h"

namespace {

// Texts equal in the invariant order, letter case ignored when asked.
bool TekstyRowne(const QString& a, const QString& b, TRozmiarLiter p_RozmLiter)
{
    // The order is fixed because WartoscRownaCesze takes no locale: the same texts match under any
    // user settings.
    return PorownajTeksty(a, b, p_RozmLiter, LOCALE_INVARIANT) == 0;
}

// An 8-bit criterion: letters folded (A-Z) when case is ignored, else the
// text Variant's equality.
bool RownaTekstowiAnsi(const Variant& p_Wartosc, const QString& p_Cecha, TRozmiarLiter p_RozmLiter)
{
    // With case ignored both sides are compared as text, so whatever the value's type, its
    // VarToStr form is what has to match.
    if (p_RozmLiter == rlRozmLiterNiewazny) return qv::SameTextAscii(VarToStr(p_Wartosc), p_Cecha);
    return p_Wartosc == Variant(p_Cecha);
}

// The composite a path goes on into from field p (a nested object, or the
// target of a pointer field); p_Wskaznik tells a pointer field.
TObiektBazowy* DalszyObiekt(TPole* p, bool& p_Wskaznik)
{
    // Set first, so that a null result has two clear meanings for the callers: with true, a
    // pointer field without a target; with false, a field that has nothing below it.
    p_Wskaznik = false;
    if (auto* o = dynamic_cast<TObiektBazowy*>(p)) return o;
    if (auto* w = dynamic_cast<TPoleWskObiektu*>(p)) {
        p_Wskaznik = true;
        return w->GetWartosc();
    }
    return nullptr;
}

}  // namespace

namespace qv {

// Tests equality only, by the criterion's kind. Unlike PorownajCecheZWartoscia it does not put a
// zero in place of an empty value; the Variant's own equality decides.
bool WartoscRownaCesze(const Variant& p_Wartosc, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter)
{
    switch (p_Cecha.Kind()) {
    case vtInteger: return p_Wartosc == Variant(p_Cecha.AsInteger());
    case vtBoolean: return p_Wartosc == Variant(p_Cecha.AsBoolean());
    case vtExtended: return p_Wartosc == Variant(static_cast<double>(p_Cecha.AsExtended()));
    case vtCurrency: return p_Wartosc == Variant(p_Cecha.AsCurrency());
    case vtInt64: return p_Wartosc == Variant(static_cast<long long>(p_Cecha.AsInt64()));
    case vtChar:
    case vtString:
    case vtPChar: return RownaTekstowiAnsi(p_Wartosc, KonwertujPolskiAnsiNaUnicode(p_Cecha.Bytes()), p_RozmLiter);
    case vtPointer:
    case vtObject: return p_Wartosc == Variant(static_cast<long long>(reinterpret_cast<intptr_t>(p_Cecha.AsPointer())));
    case vtWideChar:
    case vtPWideChar:
    case vtWideString: return TekstyRowne(VarToStr(p_Wartosc), p_Cecha.Utf16(), p_RozmLiter);
    case vtAnsiString:
        // A value already held as 8-bit text is compared in its bytes, without decoding either
        // side. With case significant the bytes must be identical.
        if (p_Wartosc.VarType() == varString) {
            const QByteArray w = p_Wartosc.AsAnsiString();
            return p_RozmLiter == rlRozmLiterNiewazny ? PorownajAnsiIgnorujLitery(w, p_Cecha.Bytes()) == 0
                                                      : w == p_Cecha.Bytes();
        }
        return RownaTekstowiAnsi(p_Wartosc, KonwertujPolskiAnsiNaUnicode(p_Cecha.Bytes()), p_RozmLiter);
    case vtVariant: {
        const Variant& c = p_Cecha.AsVariant();
        // Empty and Null count as the same absence of a value here, so a Null criterion matches an
        // Empty value and the reverse.
        if (c.IsEmpty() || c.IsNull()) return p_Wartosc.IsEmpty() || p_Wartosc.IsNull();
        return p_Wartosc == c;
    }
    case vtUnicodeString: {
        TDateTime data = 0;
        bool utc = false;
        // A date is compared as a date when the criterion can be read as one, so the way it is
        // written does not matter. That answer is final; the text compare below serves only other
        // values and texts that are not dates.
        if (p_Wartosc.VarType() == varDate && SprobujTekstNaDateCzas(p_Cecha.Utf16(), data, utc))
            return p_Wartosc.AsDate() == data;
        return TekstyRowne(VarToStr(p_Wartosc), p_Cecha.Utf16(), p_RozmLiter);
    }
    default: throw QVException(QStringLiteral("błędny typ parametru: %1").arg(static_cast<int>(p_Cecha.Kind())));
    }
}

// Tells whether a criterion matches a field that has no value. MaCecheNr relies on it, so 0,
// False, an empty text and a null pointer all find such fields, while 5 does not.
bool CechaPusta(const TVarRec& p_Cecha)
{
    switch (p_Cecha.Kind()) {
    case vtInteger:
    case vtBoolean:
    case vtInt64:
    case vtCurrency: return p_Cecha.AsInt64() == 0;
    case vtExtended: return p_Cecha.AsExtended() == 0;
    // A character has no length to test, so the zero character counts as empty too. The string
    // kinds below are empty only at length zero.
    case vtChar: return p_Cecha.Bytes().isEmpty() || p_Cecha.Bytes()[0] == 0;
    case vtWideChar: return p_Cecha.Utf16().isEmpty() || p_Cecha.Utf16()[0] == QChar(0);
    case vtString:
    case vtPChar:
    case vtAnsiString: return p_Cecha.Bytes().isEmpty();
    case vtPWideChar:
    case vtWideString:
    case vtUnicodeString: return p_Cecha.Utf16().isEmpty();
    case vtPointer:
    case vtObject: return p_Cecha.AsPointer() == nullptr;
    case vtVariant: return p_Cecha.AsVariant().IsEmpty() || p_Cecha.AsVariant().IsNull();
    // An unlisted kind matches no absent field and raises nothing here, whereas WartoscRownaCesze
    // refuses it with an exception.
    default: return false;
    }
}

}  // namespace qv

// ---- single criteria

bool TObiekt::MaCecheNr(int16_t p_NrPola, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID) const
{
    // A negative number is no field and matches nothing, while PorownajCecheNr takes it as the
    // object itself.
    if (p_NrPola < 0) return false;
    // Must come before FPola is indexed: the slot is read only for a field known to have a value.
    if (!MaWartoscNr(p_NrPola)) return qv::CechaPusta(p_Cecha);
    const TPole* pole = FPola[static_cast<std::size_t>(p_NrPola)];
    // The field's own compare goes first; the steps below can only add matches, never take one
    // away.
    if (pole->PorownajZCecha(p_Cecha, p_RozmLiter, p_LocaleID) == 0) return true;
    // Only UTF-16 text gets a second try as a date or a Boolean. An 8-bit text criterion has to
    // match by the compare above.
    if (p_Cecha.Kind() != vtUnicodeString) return false;
    if (const auto* data = dynamic_cast<const TPoleDateTimeBazowe*>(pole)) {
        // Two readings of the text are tried in turn, first the one in WartoscRownaCesze, then the
        // kernel's. Either must give exactly the stored date and time, without tolerance.
        if (qv::WartoscRownaCesze(data->GetJakoVariant(), p_Cecha, p_RozmLiter)) return true;
        TDateTime d = 0;
        return SprobujTekstNaDateCzasWgKernela(p_Cecha.Utf16(), d) && d == data->Wartosc;
    }
    // TPoleBoolean keeps the base compare, which sets the criterion against the Boolean's Variant
    // text. Here the criterion is turned into a Boolean instead, so another spelling of the same
    // value matches.
    if (const auto* b = dynamic_cast<const TPoleBoolean*>(pole))
        return KonwertujTekstNaBoolean(p_Cecha.Utf16()) == b->Wartosc;
    return false;
}

int16_t TObiekt::PorownajCecheNr(int16_t p_NrPola, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter,
                                 uint32_t p_LocaleID) const
{
    // A negative number orders the criterion against the whole object.
    if (p_NrPola < 0) return PorownajZCecha(p_Cecha, p_RozmLiter, p_LocaleID);
    // A whole number against a plain integer field (or one without a value,
    // which orders as 0): the numbers themselves, as their Variants would
    // order them, without making the Variants (binary searches come here
    // many times).
    const bool calkowita = qv::CechaCalkowita(p_Cecha);
    if (MaWartoscNr(p_NrPola)) {
        const TPole* pole = FPola[static_cast<std::size_t>(p_NrPola)];
        int64_t w = 0;
        // The criterion is the first operand, so 3 against a field holding 5 orders first. A field
        // that WartoscCalkowita does not accept goes on to the general compare below.
        if (calkowita && qv::WartoscCalkowita(pole, w)) return qv::PorownajCalkowite(p_Cecha.AsInt64(), w);
        return pole->PorownajZCecha(p_Cecha, p_RozmLiter, p_LocaleID);
    }
    // A missing value stands as 0: criterion 5 orders after it, -2 before it, and 0 is equal.
    if (calkowita) return qv::PorownajCalkowite(p_Cecha.AsInt64(), 0);
    // The empty Variant makes PorownajCecheZWartoscia use the zero of the criterion's kind, such
    // as an empty text for a text criterion.
    return PorownajCecheZWartoscia(p_Cecha, Variant(), p_RozmLiter, p_LocaleID);
}

bool TObiekt::MaCecheWgSciezki(const QString& p_Sciezka, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter,
                               uint32_t p_LocaleID) const
{
    QString glowa, reszta;
    PodzielSciezke(p_Sciezka, glowa, reszta);
    const int16_t n = ClassType()->NrPolaONazwie(glowa);
    // An unknown name matches nothing, not even an empty criterion; a known field without a value
    // does match one.
    if (n < 0) return false;
    if (reszta.isEmpty()) return MaCecheNr(n, p_Cecha, p_RozmLiter, p_LocaleID);
    // A path through a field not made yet makes it.
    bool wskaznik = false;
    // DajPoleNr may add the field, hence the cast: this const query can change the object's set of
    // fields, though not the meaning of its values.
    TObiektBazowy* dalej = DalszyObiekt(const_cast<TObiekt*>(this)->DajPoleNr(n), wskaznik);
    // Only the rest of the path is passed on, and the next object looks the name up in its own
    // class.
    if (dalej) return dalej->MaCecheWgSciezki(reszta, p_Cecha, p_RozmLiter, p_LocaleID);
    if (wskaznik) return false;  // a pointer without a target matches nothing
    // Names are left in the path but the field is neither a composite nor a pointer, so the path
    // itself is wrong and this raises.
    qv::BladTypuPola(QStringLiteral("PMC"), glowa);
}

// Walks the path as MaCecheWgSciezki does, but must answer with an order, so what cannot be found
// is placed as an empty value instead of failing to match.
int16_t TObiekt::PorownajCecheWgSciezki(const QString& p_Sciezka, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter,
                                        uint32_t p_LocaleID) const
{
    QString glowa, reszta;
    PodzielSciezke(p_Sciezka, glowa, reszta);
    const int16_t n = ClassType()->NrPolaONazwie(glowa);
    // With an unknown name criterion 0 gives 0 and criterion 5 gives 1. Here, then, 0 counts as
    // equal where MaCecheWgSciezki answers false.
    if (n < 0) return PorownajCecheZWartoscia(p_Cecha, Variant(), p_RozmLiter, p_LocaleID);
    if (reszta.isEmpty()) return PorownajCecheNr(n, p_Cecha, p_RozmLiter, p_LocaleID);
    bool wskaznik = false;
    TObiektBazowy* dalej = DalszyObiekt(const_cast<TObiekt*>(this)->DajPoleNr(n), wskaznik);
    if (dalej) return dalej->PorownajCecheWgSciezki(reszta, p_Cecha, p_RozmLiter, p_LocaleID);
    // A pointer without a target orders as an empty value.
    if (wskaznik) return PorownajCecheZWartoscia(p_Cecha, Variant(), p_RozmLiter, p_LocaleID);
    qv::BladTypuPola(QStringLiteral("PPONZC"), glowa);
}

// ---- lists of criteria

bool TObiekt::MaCechy(const TArrayOfConst& p_Pola, const TArrayOfConst& p_Cechy, TRozmiarLiter p_RozmLiter,
                      uint32_t p_LocaleID) const
{
    // The lists are read in pairs, and here the lengths must be the same; PorownajCechy accepts
    // surplus criteria and ignores them.
    if (p_Pola.size() != p_Cechy.size()) BledneWywolanie(QStringLiteral("MaCechy"));
    qv::Blokada b(this);
    // All the pairs must match. The first failure ends the loop, so later elements are not even
    // checked for their kind, and two empty lists give true.
    for (std::size_t i = 0; i < p_Pola.size(); ++i) {
        const TVarRec& e = p_Pola[i];
        QString sciezka;
        bool ma = false;
        if (e.Kind() == vtInteger)
            ma = MaCecheNr(static_cast<int16_t>(e.AsInteger()), p_Cechy[i], p_RozmLiter, p_LocaleID);
        else if (qv::TekstElementu(e, sciezka))
            ma = MaCecheWgSciezki(sciezka, p_Cechy[i], p_RozmLiter, p_LocaleID);
        else
            qv::BladTypuIndeksu(QStringLiteral("OMC"));
        if (!ma) return false;
    }
    return true;
}

int16_t TObiekt::PorownajCechy(const TArrayOfConst& p_Pola, const TArrayOfConst& p_Cechy, TRozmiarLiter p_RozmLiter,
                               uint32_t p_LocaleID) const
{
    // A criterion list shorter than the fields would be read past its end.
    if (p_Cechy.size() < p_Pola.size()) BledneWywolanie(QStringLiteral("PorownajCechy"));
    qv::Blokada b(this);
    // Earlier fields weigh more: with fields 2 and 0 and criteria 7 and "a", field 0 is looked at
    // only when field 2 equals 7. A search in a sorted list therefore needs the fields named in
    // the order of the sort.
    for (std::size_t i = 0; i < p_Pola.size(); ++i) {
        const TVarRec& e = p_Pola[i];
        QString sciezka;
        int16_t r = 0;
        if (e.Kind() == vtInteger)
            r = PorownajCecheNr(static_cast<int16_t>(e.AsInteger()), p_Cechy[i], p_RozmLiter, p_LocaleID);
        else if (qv::TekstElementu(e, sciezka))
            r = PorownajCecheWgSciezki(sciezka, p_Cechy[i], p_RozmLiter, p_LocaleID);
        else
            qv::BladTypuIndeksu(QStringLiteral("POC"));
        if (r) return r;
    }
    return 0;
}

// ---- compare by chosen fields

int16_t TObiekt::WykonajPorownWgPol(const TObiektBazowy* p_Obiekt, const TArrayOfConst& p_JakiePola,
                                    TPorownywaczDanych* p_Porownywacz) const
{
    const QString metoda = QStringLiteral("WykonajPorownWgPol");
    QV_ASSERT(p_Obiekt, QStringLiteral("Błąd porównania w %1.%2:\rbrak danych do porównania").arg(ClassName(), metoda));
    // Reads p_Obiekt's class name, so it has to follow the null check.
    const QString bladTypu = QStringLiteral("Błąd porównania w %1.%2:\rporównywane dane są typu %3")
                                 .arg(ClassName(), metoda, p_Obiekt->ClassName());
    // Field numbers exist only in TObiekt, so another kind of composite is refused even though the
    // parameter's type admits it.
    const auto* inny = dynamic_cast<const TObiekt*>(p_Obiekt);
    QV_ASSERT(inny, bladTypu);
    auto* ten = const_cast<TObiekt*>(this);
    auto* tamten = const_cast<TObiekt*>(inny);
    // Unrelated classes: only what their common ancestor has.
    const bool spokrewnione = InheritsFrom(inny->ClassType()) || inny->InheritsFrom(ClassType());
    // Up to this number both classes inherit the same fields. If it is 3 and the classes are
    // unrelated, field 3 may be compared, but 4 is refused, as each class may have given that
    // number to a field of its own.
    const int16_t wspolne = ClassType()->OstPoleWspolPrzodka(inny->ClassType());
    // The whole list is checked before any value is read, so an unsuitable element raises even
    // when an earlier field would already have decided the order.
    for (const TVarRec& e : p_JakiePola) {
        QString sciezka;
        if (e.Kind() == vtInteger) {
            QV_ASSERT(spokrewnione || e.AsInteger() <= wspolne, bladTypu);
        } else if (qv::SciezkaElementu(e, sciezka)) {
            QV_ASSERT(spokrewnione || ten->SciezkaIstnieje(sciezka), bladTypu);
        } else {
            qv::BladTypuIndeksu(QStringLiteral("PWP"));
        }
    }
    for (const TVarRec& e : p_JakiePola) {
        QString sciezka;
        Variant a, b;
        if (e.Kind() == vtInteger) {
            const auto n = static_cast<int16_t>(e.AsInteger());
            a = GetVariantowo(n);
            b = inny->GetVariantowo(n);
        } else {
            // The result can be ignored: the loop above has already refused elements that are
            // neither a number nor a path.
            qv::SciezkaElementu(e, sciezka);
            a = ten->DajJakoVariant(sciezka);
            b = tamten->DajJakoVariant(sciezka);
        }
        // The comparer is read without a test and so must be given, unlike in Porownaj of the text
        // kinds, where none means a default. The first field that differs decides.
        if (const int16_t r = PorownajVarianty(a, b, p_Porownywacz->RozmLiter, p_Porownywacz->LocaleID)) return r;
    }
    return 0;
}

int16_t TObiekt::WykonajPorownOproczPol(const TObiektBazowy* p_Obiekt, const TArrayOfConst& p_PominPola,
                                        TPorownywaczDanych* p_Porownywacz) const
{
    const QString metoda = QStringLiteral("WykonajPorownOproczPol");
    QV_ASSERT(p_Obiekt, QStringLiteral("Błąd porównania w %1.%2:\rbrak danych do porównania").arg(ClassName(), metoda));
    const auto* inny = dynamic_cast<const TObiekt*>(p_Obiekt);
    // One direction only: the other object must be of this class or derived from it. Comparing a
    // derived object with one of its ancestor class raises, while the reverse call is accepted.
    QV_ASSERT(inny && inny->InheritsFrom(ClassType()),
              QStringLiteral("Błąd porównania w %1.%2:\rporównywane dane są typu %3")
                  .arg(ClassName(), metoda, p_Obiekt->ClassName()));
    const qv::ListaPominietych pominiete(p_PominPola, QStringLiteral("POP"));
    // The larger of the two ends, so that surplus fields count. If this object uses fields up to 2
    // and the other up to 5, fields 3 to 5 are still compared.
    const int16_t ost = std::max(OstUzywanePole(), inny->OstUzywanePole());
    for (int16_t n = 0; n <= ost; ++n) {
        // With PominChwilowe set, fields that are not stored cannot make two objects differ.
        if (p_Porownywacz->PominChwilowe && !ClassType()->PoleZapisywane(n)) continue;
        // The name comes from the other object's class, which may be derived and have fields this
        // class lacks. Number and name are both passed, so the list can exclude a field by either.
        if (pominiete.Pomija(n, inny->ClassType()->NazwaPolaNr(n))) continue;
        // Fields are taken in rising number, so the lowest one that differs gives the order.
        if (const int16_t r = PorownajVarianty(GetVariantowo(n), inny->GetVariantowo(n), p_Porownywacz->RozmLiter,
                                               p_Porownywacz->LocaleID))
            return r;
    }
    return 0;
}
