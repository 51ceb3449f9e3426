// Objects with numbered fields seen from outside their content: a foreign
// field plugged in (or a field taken out) for one action, descriptions of the
// fields, and texts and fingerprints of some fields only.
#include "FormaTekstowa.h"
#include "Obiekt.h"

#include "PolaLiczbowe.h"
#include "PolaObiektowe.h"
#include "QVFunUTF8.h"

#include <algorithm>

namespace {

// A reference to the object that empties itself when the object is freed:
// how an action learns that it freed the object it ran on.
class StrazObiektu {
public:
    // The reference is created without a parent, so it belongs to no object's field list and this
    // guard alone must free it.
    explicit StrazObiektu(TObiektBazowy* p_Obiekt)
        : FRef(static_cast<TPoleRefObiektu*>(TPoleRefObiektu::Klasa.Create(nullptr)))
    {
        FRef->UstawWartosc(p_Obiekt);
    }
    ~StrazObiektu() { FRef->Free(); }
    // Copying is barred because two guards with the same FRef would both free it.
    StrazObiektu(const StrazObiektu&) = delete;
    StrazObiektu& operator=(const StrazObiektu&) = delete;
    bool Zyje() const { return FRef->GetWartosc() != nullptr; }

private:
    TPoleRefObiektu* FRef;
};

// A field object nobody can reach any more (its object was freed while it
// was taken out): its links to the freed object go, then the field itself.
void ZwolnijOsierocone(TPole* p_Pole)
{
    // Null entries are accepted and ignored. The parent link is cleared before Free because it
    // still points to an object that no longer exists.
    if (!p_Pole) return;
    if (auto* o = dynamic_cast<TObiektBazowy*>(p_Pole))
        o->UstawRodzica(nullptr);
    else if (auto* r = dynamic_cast<TPoleRefObiektu*>(p_Pole))
        r->UstawRodzica(nullptr);
    p_Pole->Free();
}

// Runs the action; when it freed the object, the fields taken out are freed
// and the error names the operation and the object's path (an error of the
// action itself is replaced). Otherwise p_Przywroc puts everything back and
// an error of the action passes on.
template <class P>
void WykonajIPrzywroc(TObiektBazowy* p_Obiekt, const char* p_Operacja, const TProcPoWpieciu& p_Proc,
                      const std::vector<TPole*>& p_Wyjete, P p_Przywroc)
{
    // The path is taken before the action, since the object may be gone when the error message
    // needs it.
    const QString sciezka = p_Obiekt->DajSciezkeDoSiebie();
    StrazObiektu straz(p_Obiekt);
    std::exception_ptr blad;
    try {
        p_Proc();
    } catch (...) {
        // The error is kept and not passed on at once, because two things come first: finding out
        // whether the object still exists and, if it does, putting the fields back.
        blad = std::current_exception();
    }
    // With the object gone p_Przywroc must not run, as it would write into freed memory. The
    // fields in p_Wyjete were in no slot at that moment, so nobody else would free them.
    if (!straz.Zyje()) {
        for (TPole* p : p_Wyjete) ZwolnijOsierocone(p);
        throw QVException(
            QStringLiteral("Błędne użycie %1: zwolniono obiekt %2").arg(QString::fromLatin1(p_Operacja), sciezka));
    }
    p_Przywroc();
    // Rethrown only after restoring, so a caller that catches the error finds the object with its
    // own fields again.
    if (blad) std::rethrow_exception(blad);
}

}  // namespace

// ---- plugging primitives

TPole* TObiekt::WepnijPole(int16_t p_NrPola, TPole* p_Pole, bool p_ZwolnijCel, TObiektBazowy*& p_PoprzRodzic)
{
    // The former parent is handed out because WypnijPole needs it to give the plugged field back.
    // It stays null for plain fields, which have no parent link here.
    p_PoprzRodzic = nullptr;
    if (auto* o = dynamic_cast<TObiektBazowy*>(p_Pole))
        p_PoprzRodzic = o->GetRodzic();
    else if (auto* r = dynamic_cast<TPoleRefObiektu*>(p_Pole))
        p_PoprzRodzic = r->GetRodzic();
    const auto n = static_cast<std::size_t>(p_NrPola);
    TPole* stare = p_NrPola >= 0 && n < FPola.size() ? FPola[n] : nullptr;
    // The field is already in this slot, so nothing is inserted. Returning it as the old field
    // lets a later WypnijPole put the same pointer back.
    if (stare == p_Pole) return p_ZwolnijCel ? nullptr : stare;
    WstawPole(p_NrPola, p_Pole, p_ZwolnijCel);
    return p_ZwolnijCel ? nullptr : stare;
}

// Undoes WepnijPole: the slot gets p_PoprzPole again, the plugged field gets its former parent,
// and the value bits on both sides are brought up to date. The result is the field that was
// plugged in; a number outside FPola gives null and changes nothing.
TPole* TObiekt::WypnijPole(int16_t p_NrPola, TObiektBazowy* p_RodzicPola, bool p_PoprzMaWartosc, TPole* p_PoprzPole)
{
    const auto n = static_cast<std::size_t>(p_NrPola);
    if (p_NrPola < 0 || n >= FPola.size()) return nullptr;
    TPole* wpiete = FPola[n];
    // The slot is written directly and not through WstawPole, so ZmienionoPole has to be called
    // here by hand.
    FPola[n] = p_PoprzPole;
    qv::ZmienionoPole();
    if (auto* o = dynamic_cast<TObiektBazowy*>(wpiete)) {
        o->UstawRodzica(p_RodzicPola);
        // Plugging moved its registration from its parent to this object;
        // left here, it would outlive the plugged object when that is freed first.
        if (p_RodzicPola && p_RodzicPola != this && UsunReferencje(o)) p_RodzicPola->DodajReferencje(o);
        // An object field is finished at this point; the value bits below concern slots and owners
        // of the other kinds of field.
        return wpiete;
    }
    // The bit of this slot follows the field that came back. For a pointer field it is worked out
    // from its present target, which the action may have changed; for others, and for an empty
    // slot, the flag remembered before plugging is used.
    if (!dynamic_cast<TObiektBazowy*>(p_PoprzPole)) {
        if (auto* w = dynamic_cast<TPoleWskObiektu*>(p_PoprzPole))
            UstawBit(p_NrPola, w->GetWartosc() != nullptr);
        else
            UstawBit(p_NrPola, p_PoprzMaWartosc);
    }
    // A pointer field may have got or lost its target while plugged in here, so its real owner's
    // bit is set anew. A negative number from NrTegoPola means the owner does not hold the field,
    // and no bit is touched.
    if (auto* w = dynamic_cast<TPoleWskObiektu*>(wpiete)) {
        if (auto* r = dynamic_cast<TPoleRefObiektu*>(w)) r->UstawRodzica(dynamic_cast<TObiekt*>(p_RodzicPola));
        if (auto* wlasciciel = dynamic_cast<TObiekt*>(p_RodzicPola)) {
            const int16_t nr = wlasciciel->NrTegoPola(w);
            if (nr >= 0) wlasciciel->UstawBit(nr, w->GetWartosc() != nullptr);
        }
    }
    return wpiete;
}

// ---- running with a plugged or unplugged field

void TObiekt::WykonajPoWpieciu(int16_t p_WKtorePole, TPole* p_CoWpiac, const TProcPoWpieciu& p_Proc)
{
    WykonajPoWpieciu(std::vector<int16_t>{p_WKtorePole}, std::vector<TPole*>{p_CoWpiac}, p_Proc);
}

// Plugs p_CoWpiac[i] in under the number p_PodKtorePola[i], runs the action and undoes each step
// from the state remembered in wpiecia. The single-field form and the XML and JSON methods below
// come through here, so they share its restoring and its check for a freed object.
void TObiekt::WykonajPoWpieciu(const std::vector<int16_t>& p_PodKtorePola, const std::vector<TPole*>& p_CoWpiac,
                               const TProcPoWpieciu& p_Proc)
{
    // Both lists are read with one index, so they must have the same length.
    QV_ASSERT(p_PodKtorePola.size() == p_CoWpiac.size(),
              QStringLiteral("Błąd JakoStringPoWpieciu w %1:\rróżna liczba pól").arg(ClassName()));
    struct Wpiecie {
        bool ma;
        TObiektBazowy* rodzic;
        TPole* stare;
    };
    std::vector<Wpiecie> wpiecia;
    std::vector<TPole*> wyjete;
    for (std::size_t i = 0; i < p_PodKtorePola.size(); ++i) {
        // The value flag is read before WepnijPole, because afterwards it would describe the
        // plugged field.
        Wpiecie w{MaWartoscNr(p_PodKtorePola[i]), nullptr, nullptr};
        w.stare = WepnijPole(p_PodKtorePola[i], p_CoWpiac[i], false, w.rodzic);
        wpiecia.push_back(w);
        // Only fields really displaced are listed, as these are the ones to free if the object
        // dies. An empty slot gives null, and a field plugged into its own slot is still held by
        // the object.
        if (w.stare && w.stare != p_CoWpiac[i]) wyjete.push_back(w.stare);
    }
    WykonajIPrzywroc(this, "WykonajPoWpieciu", p_Proc, wyjete, [&] {
        for (std::size_t i = 0; i < p_PodKtorePola.size(); ++i)
            WypnijPole(p_PodKtorePola[i], wpiecia[i].rodzic, wpiecia[i].ma, wpiecia[i].stare);
    });
}

void TObiekt::WykonajPoWypieciu(int16_t p_KtoregoPola, const TProcPoWpieciu& p_Proc)
{
    // Without a field object under this number the action runs directly, with no guard and nothing
    // to restore. The list form differs: for an empty slot it takes away the value after the
    // action.
    const auto n = static_cast<std::size_t>(p_KtoregoPola);
    if (p_KtoregoPola < 0 || n >= FPola.size() || !FPola[n]) {
        p_Proc();
        return;
    }
    WykonajPoWypieciu(std::vector<int16_t>{p_KtoregoPola}, p_Proc);
}

// Takes the listed fields out of their slots, runs the action and puts the same field objects
// back. Slots that were empty are remembered too, with a null pole, so that whatever the action
// creates there loses its value afterwards.
void TObiekt::WykonajPoWypieciu(const std::vector<int16_t>& p_KtorychPol, const TProcPoWpieciu& p_Proc)
{
    struct Wypiecie {
        int16_t nr;
        TPole* pole;
        bool ma;
    };
    std::vector<Wypiecie> wypiecia;
    std::vector<TPole*> wyjete;
    for (int16_t n : p_KtorychPol) {
        TPole* pole = n >= 0 && static_cast<std::size_t>(n) < FPola.size() ? FPola[static_cast<std::size_t>(n)]
                                                                           : nullptr;
        wypiecia.push_back({n, pole, pole && Bit(n)});
        if (!pole) continue;
        wyjete.push_back(pole);
        // Called with false so that the field taken out survives; until it is put back, only
        // wypiecia and wyjete hold it.
        WstawPole(n, nullptr, false);
    }
    WykonajIPrzywroc(this, "WykonajPoWypieciu", p_Proc, wyjete, [&] {
        for (const Wypiecie& w : wypiecia) {
            if (!w.pole) {
                // A field made by the action does not keep its value.
                if (w.nr >= 0) UstawMaWartoscNr(w.nr, false);
                continue;
            }
            // Called with true, unlike the call that took the field out: a field the action made
            // in this slot meanwhile is not needed any more.
            WstawPole(w.nr, w.pole, true);
            // The remembered bit is put back for plain fields only. Objects and pointer fields may
            // have changed during the action, so an older flag could contradict what they hold
            // now.
            if (!dynamic_cast<TObiektBazowy*>(w.pole) && !dynamic_cast<TPoleWskObiektu*>(w.pole)) UstawBit(w.nr, w.ma);
        }
    });
}

// ---- stored texts with a plugged field

QString TObiekt::JakoStringPoWpieciu(int16_t p_WKtorePole, TPole* p_CoWpiac, bool p_ZChwilowymi)
{
    // This form does without WykonajPoWpieciu, as it runs no foreign action, only the making of
    // the text. The value flag must be read before plugging.
    const bool ma = MaWartoscNr(p_WKtorePole);
    TObiektBazowy* rodzic = nullptr;
    TPole* stare = WepnijPole(p_WKtorePole, p_CoWpiac, false, rodzic);
    struct Wypnij {
        TObiekt* o;
        int16_t n;
        TObiektBazowy* rodzic;
        bool ma;
        TPole* stare;
        // Unplugging sits in a destructor so that it also happens when making the text throws. The
        // returned text is complete before the destructor runs, so it contains the plugged field.
        ~Wypnij() { o->WypnijPole(n, rodzic, ma, stare); }
    } wypnij{this, p_WKtorePole, rodzic, ma, stare};
    return p_ZChwilowymi ? JakoStringZChwilowymi(false) : GetJakoString();
}

// The text is assigned inside the action, while the fields are plugged in, and returned after they
// are back. If the action throws, the error reaches the caller instead of a partial text.
QString TObiekt::JakoStringPoWpieciu(const std::vector<int16_t>& p_PodKtorePola, const std::vector<TPole*>& p_CoWpiac,
                                     bool p_ZChwilowymi)
{
    QString wynik;
    WykonajPoWpieciu(p_PodKtorePola, p_CoWpiac,
                     [&] { wynik = p_ZChwilowymi ? JakoStringZChwilowymi(false) : GetJakoString(); });
    return wynik;
}

QByteArray TObiekt::JakoQVAnsiStringPoWpieciu(int16_t p_WKtorePole, TPole* p_CoWpiac, bool p_ZChwilowymi)
{
    // The conversion runs on the finished text, when the field is already unplugged.
    return KonwertujNaPolskiAnsi(JakoStringPoWpieciu(p_WKtorePole, p_CoWpiac, p_ZChwilowymi));
}

QByteArray TObiekt::JakoQVAnsiStringPoWpieciu(const std::vector<int16_t>& p_PodKtorePola,
                                              const std::vector<TPole*>& p_CoWpiac, bool p_ZChwilowymi)
{
    return KonwertujNaPolskiAnsi(JakoStringPoWpieciu(p_PodKtorePola, p_CoWpiac, p_ZChwilowymi));
}

QByteArray TObiekt::ZapiszWStringuXMLPoWpieciu(int16_t p_WKtorePole, TPole* p_CoWpiac, TTypZapisuXML p_TypZapisu,
                                               TTypKodowaniaXML p_TypKodowania, bool p_BezPolPomijanych,
                                               bool p_ZChwilowymi, const QString& p_SzablonXSL)
{
    return ZapiszWStringuXMLPoWpieciu(std::vector<int16_t>{p_WKtorePole}, std::vector<TPole*>{p_CoWpiac}, p_TypZapisu,
                                      p_TypKodowania, p_BezPolPomijanych, p_ZChwilowymi, p_SzablonXSL);
}

// The result is filled inside the action, because after WykonajPoWpieciu returns the object has
// its own fields again and would give a different document.
QByteArray TObiekt::ZapiszWStringuXMLPoWpieciu(const std::vector<int16_t>& p_PodKtorePola,
                                               const std::vector<TPole*>& p_CoWpiac, TTypZapisuXML p_TypZapisu,
                                               TTypKodowaniaXML p_TypKodowania, bool p_BezPolPomijanych,
                                               bool p_ZChwilowymi, const QString& p_SzablonXSL)
{
    QByteArray wynik;
    WykonajPoWpieciu(p_PodKtorePola, p_CoWpiac, [&] {
        wynik = ZapiszWStringuXML(p_TypZapisu, p_TypKodowania, p_BezPolPomijanych, p_ZChwilowymi, p_SzablonXSL);
    });
    return wynik;
}

QByteArray TObiekt::ZapiszWStringuJSONPoWpieciu(int16_t p_WKtorePole, TPole* p_CoWpiac, bool p_ZChwilowymi,
                                                bool p_PominZapisTypu, const TFunCzyZapisac& p_CzyZapisacPole)
{
    return ZapiszWStringuJSONPoWpieciu(std::vector<int16_t>{p_WKtorePole}, std::vector<TPole*>{p_CoWpiac},
                                       p_ZChwilowymi, p_PominZapisTypu, p_CzyZapisacPole);
}

// As with XML, the writing must happen inside the action; p_CzyZapisacPole is therefore asked
// about the plugged fields, not the displaced ones.
QByteArray TObiekt::ZapiszWStringuJSONPoWpieciu(const std::vector<int16_t>& p_PodKtorePola,
                                                const std::vector<TPole*>& p_CoWpiac, bool p_ZChwilowymi,
                                                bool p_PominZapisTypu, const TFunCzyZapisac& p_CzyZapisacPole)
{
    QByteArray wynik;
    WykonajPoWpieciu(p_PodKtorePola, p_CoWpiac,
                     [&] { wynik = ZapiszWStringuJSON(p_ZChwilowymi, p_PominZapisTypu, p_CzyZapisacPole); });
    return wynik;
}

// ---- partial texts and fingerprints

TFunCzyZapisac TObiekt::FiltrPol(const TArrayOfConst& p_KtorePola, bool p_Wymienione) const
{
    // The set is made once: the listed fields that have a value now.
    std::vector<int16_t> zbior;
    for (const TVarRec& e : p_KtorePola) {
        // Only integer elements can name a field; other kinds go to BladTypuIndeksu.
        if (e.Kind() != vtInteger) qv::BladTypuIndeksu(QStringLiteral("OBW"));
        const auto n = static_cast<int16_t>(e.AsInteger());
        if (MaWartoscNr(n)) zbior.push_back(n);
    }
    // Sorting is required by the binary_search in the filter. For a list of 5 and 2 where field 5
    // has no value, the set is {2}: with p_Wymienione true field 2 passes and 7 does not, with
    // false it is the other way round.
    std::sort(zbior.begin(), zbior.end());
    // The filter replaces the writer's own rule, so transient fields are
    // left out here, in nested objects too.
    return [this, zbior, p_Wymienione](const TObiektBazowy* p_Obiekt, int16_t p_NrPola) {
        const auto* o = dynamic_cast<const TObiekt*>(p_Obiekt);
        if (o && !o->ClassType()->PoleZapisywane(p_NrPola)) return false;
        return p_Obiekt != this || std::binary_search(zbior.begin(), zbior.end(), p_NrPola) == p_Wymienione;
    };
}

QByteArray TObiekt::TekstWgFiltra(const TFunCzyZapisac& p_CzyZapisacPole) const
{
    qv::Blokada b(this);
    // An object without a value gives empty bytes, not the text of an empty object.
    if (!MaWartoscNr(-1)) return {};
    TMemoryStream s;
    TZapisywaczTekstu z(&s, false);
    // The filter has to be in place before ZapiszObiekt starts, since it decides about each field
    // during the writing.
    z.CzyZapisacPole = p_CzyZapisacPole;
    z.ZapiszObiekt(this, {});
    return s.ToBytes();
}

uint32_t TObiekt::WyroznikWgFiltra(const TFunCzyZapisac& p_CzyZapisacPole) const
{
    return DajWyroznikObiektu(p_CzyZapisacPole);
}

QByteArray TObiekt::JakoQVAnsiStringPol(const TArrayOfConst& p_KtorePola) const
{
    // True keeps the listed fields; JakoQVAnsiStringOprocz passes false to the same filter and
    // keeps the others.
    return TekstWgFiltra(FiltrPol(p_KtorePola, true));
}

QByteArray TObiekt::JakoQVAnsiStringOprocz(const TArrayOfConst& p_KtorePola) const
{
    return TekstWgFiltra(FiltrPol(p_KtorePola, false));
}

QString TObiekt::JakoStringPol(const TArrayOfConst& p_KtorePola) const
{
    // Here the bytes come first and are decoded to Unicode, the opposite direction to
    // JakoQVAnsiStringPoWpieciu.
    return KonwertujPolskiAnsiNaUnicode(JakoQVAnsiStringPol(p_KtorePola));
}

QString TObiekt::JakoStringOprocz(const TArrayOfConst& p_KtorePola) const
{
    return KonwertujPolskiAnsiNaUnicode(JakoQVAnsiStringOprocz(p_KtorePola));
}

uint32_t TObiekt::DajWyroznikPol(const TArrayOfConst& p_KtorePola) const
{
    // Uses the same filter as JakoQVAnsiStringPol, so the fingerprint and the partial text cover
    // the same choice of fields.
    return WyroznikWgFiltra(FiltrPol(p_KtorePola, true));
}

uint32_t TObiekt::DajWyroznikOprocz(const TArrayOfConst& p_KtorePola) const
{
    return WyroznikWgFiltra(FiltrPol(p_KtorePola, false));
}

// ---- descriptions

void TObiekt::OpiszPole(int16_t n, QString& p_Opis) const
{
    // A field without a value adds neither a name nor a separator. The number must be 0 or more:
    // MaWartoscNr also accepts -1, which cannot index FPola.
    if (!MaWartoscNr(n)) return;
    QString nazwa = NazwaEdycjiPolaNr(n);
    // The class's own field name stands in when there is no editing name, so an entry does not
    // start with a bare colon for lack of one.
    if (nazwa.isEmpty()) nazwa = ClassType()->NazwaPolaNr(n);
    // The separator goes before every entry but the first, giving for example "A: 1; B: 2" with
    // none at the end.
    if (!p_Opis.isEmpty()) p_Opis += QStringLiteral("; ");
    const TPole* p = FPola[static_cast<std::size_t>(n)];
    const auto* o = dynamic_cast<const TObiektBazowy*>(p);
    // A sub-object describes itself, which may go down further levels; other fields give their
    // value as text.
    p_Opis += nazwa + QStringLiteral(": ") + (o ? o->OpisTekstowy() : GetTekstowo(n));
}

QString TObiekt::OpisTekstowy() const
{
    qv::Blokada b(this);
    QString opis;
    // Sub-objects are recognised by the field object actually in the slot. An empty slot passes
    // this test, and OpiszPole then decides by the value.
    for (int16_t n = 0; n <= OstUzywanePole(); ++n)
        if (!dynamic_cast<const TObiektBazowy*>(FPola[static_cast<std::size_t>(n)])) OpiszPole(n, opis);
    return opis;
}

QString TObiekt::OpisTekstowyPol(const std::vector<int16_t>& p_KtorePola) const
{
    qv::Blokada b(this);
    QString opis;
    // The entries follow the order of the list, and a listed sub-object is described too, unlike
    // in OpisTekstowy.
    for (int16_t n : p_KtorePola) OpiszPole(n, opis);
    return opis;
}

QString TObiekt::OpisTekstowyOprocz(const std::vector<int16_t>& p_PominPola) const
{
    qv::Blokada b(this);
    QString opis;
    for (int16_t n = 0; n <= OstUzywanePole(); ++n) {
        // Here sub-objects are left out by the declared type of the field, whatever the slot
        // holds; a number without a declared type is not skipped.
        const TKlasaPola* k = ClassType()->TypPolaNr(n);
        if (k && k->InheritsFrom(&TObiektBazowy::Klasa)) continue;
        // A plain search is used, so p_PominPola may come in any order; the description still runs
        // by rising field number.
        if (std::find(p_PominPola.begin(), p_PominPola.end(), n) == p_PominPola.end()) OpiszPole(n, opis);
    }
    return opis;
}
