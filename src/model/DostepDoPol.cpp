// Value access of objects with numbered fields: the typed accessors, the
// generic access by number, lines of text fields, masks and initialisation
// from lists of fields and values.
#include "Obiekt.h"

#include "ListyWartosci.h"
#include "PolaDatyCzasu.h"
#include "PolaLiczbowe.h"
#include "PolaObiektowe.h"
#include "PolaTekstowe.h"
#include "QVFunUTF8.h"
#include "WartosciWgMaski.h"

#include <QStringList>

// Finds a field for reading and returns null when JestPoleNr does not accept number and class.
// That check is what makes the static_cast and the index into FPola valid, so it has to stay
// first.
template <class F>
F* TObiekt::PoleTypu(int16_t NrPola) const
{
    if (!const_cast<TObiekt*>(this)->JestPoleNr(NrPola, &F::Klasa, false)) return nullptr;
    return static_cast<F*>(FPola[static_cast<std::size_t>(NrPola)]);
}

// Counterpart of PoleTypu for writing: DajPoleNr supplies the field object, and a field of another
// class is an error rather than a null result. Descendants of F pass the check too.
template <class F>
F* TObiekt::NowePoleTypu(int16_t NrPola)
{
    TPole* p = DajPoleNr(NrPola);
    QV_ASSERT(p && p->InheritsFrom(&F::Klasa), QStringLiteral("%1: pole %2 jest typu %3, a nie %4")
                                                   .arg(ClassName())
                                                   .arg(NrPola)
                                                   .arg(p ? p->ClassName() : QString(), F::Klasa.ClassName()));
    return static_cast<F*>(p);
}

// Shared path of the typed setters. An empty value only clears the has-value mark and never calls
// p_Wpisz. Otherwise the value is written first and marked second, so an exception from p_Wpisz
// leaves before the mark is set and before PoZmianiePola is called.
template <class F, class W>
void TObiekt::UstawPoleTypu(int16_t NrPola, bool p_Pusty, W p_Wpisz)
{
    qv::Blokada b(this);
    if (p_Pusty) {
        UstawMaWartoscNr(NrPola, false);
    } else {
        p_Wpisz(NowePoleTypu<F>(NrPola));
        UstawMaWartoscNr(NrPola, true);
    }
    PoZmianiePola(NrPola);
}

// Like UstawPoleTypu, but the field's class comes from the class declaration instead of the
// caller, so p_Wpisz gets a plain TPole and relies on its virtual conversions. For a number the
// class does not declare, nothing is written, yet PoZmianiePola is still called.
template <class W>
void TObiekt::UstawPoleWgDeklaracji(int16_t NrPola, bool p_Pusty, W p_Wpisz)
{
    qv::Blokada b(this);
    if (p_Pusty) {
        UstawMaWartoscNr(NrPola, false);
    } else if (const TKlasaPola* k = ClassType()->TypPolaNr(NrPola)) {
        // Passing true matters: the next line uses FPola[NrPola] at once, so the field object has
        // to exist by then. PoleTypu passes false, because reading should not need one.
        JestPoleNr(NrPola, k, true);
        p_Wpisz(FPola[static_cast<std::size_t>(NrPola)]);
        UstawMaWartoscNr(NrPola, true);
    }
    PoZmianiePola(NrPola);
}

// The getter of every typed accessor: the stored value, or the zero.
using TExtended = long double;
// The result is computed under the lock and returned by value. When PoleTypu gives null, Typ()
// yields an empty string, 0 or false, so a caller cannot tell a missing field from a stored zero
// by the result alone.
#define QV_GETTER(Rodzaj, Typ)                           \
    Typ TObiekt::GetWart##Rodzaj(int16_t NrPola) const   \
    {                                                    \
        qv::Blokada b(this);                             \
        const auto* p = PoleTypu<TPole##Rodzaj>(NrPola); \
        return p ? static_cast<Typ>(p->Wartosc) : Typ(); \
    }

// The first argument is pasted into both names: Currency gives GetWartCurrency reading
// TPoleCurrency. A new line here therefore needs a field class and a declared accessor named to
// match.
QV_GETTER(String, QString)
QV_GETTER(WideString, QString)
QV_GETTER(RawByteString, QByteArray)
QV_GETTER(Boolean, bool)
QV_GETTER(Byte, uint8_t)
QV_GETTER(Smallint, int16_t)
QV_GETTER(Word, uint16_t)
QV_GETTER(Integer, int32_t)
QV_GETTER(Cardinal, uint32_t)
QV_GETTER(Int64, int64_t)
QV_GETTER(Double, double)
QV_GETTER(Extended, TExtended)
QV_GETTER(Currency, Currency)
QV_GETTER(Date, TDateTime)
QV_GETTER(Time, TDateTime)
QV_GETTER(DateTime, TDateTime)
#undef QV_GETTER

TObiektBazowy* TObiekt::GetWartWskObiektu(int16_t NrPola) const
{
    // Written out rather than made by the macro because the target is read through GetWartosc, not
    // from a plain member.
    qv::Blokada b(this);
    const auto* p = PoleTypu<TPoleWskObiektu>(NrPola);
    return p ? p->GetWartosc() : nullptr;
}

TObiektBazowy* TObiekt::GetWartRefObiektu(int16_t NrPola) const
{
    qv::Blokada b(this);
    const auto* p = PoleTypu<TPoleRefObiektu>(NrPola);
    return p ? p->GetWartosc() : nullptr;
}

// The setter of every typed accessor that always marks its value.
#define QV_SETTER(Rodzaj, Typ)                                                                        \
    void TObiekt::SetWart##Rodzaj(int16_t NrPola, Typ Wartosc)                                        \
    {                                                                                                 \
        UstawPoleTypu<TPole##Rodzaj>(NrPola, false, [&](TPole##Rodzaj* p) { p->Wartosc = Wartosc; }); \
    }

// Zero counts as a value for these kinds: SetWartInteger(n, 0) leaves the field marked, whereas an
// empty string given to SetWartString clears the mark.
QV_SETTER(Byte, uint8_t)
QV_SETTER(Smallint, int16_t)
QV_SETTER(Word, uint16_t)
QV_SETTER(Integer, int32_t)
QV_SETTER(DateTime, TDateTime)
#undef QV_SETTER

void TObiekt::SetWartBoolean(int16_t NrPola, uint8_t Wartosc)
{
    // The parameter is a byte, not a bool, so that a value such as 2 can still be seen and
    // refused. The check runs before the field is touched, so a refused value changes nothing.
    if (Wartosc > 1) throw QVException(QStringLiteral("błędna wartość boolean = %1").arg(Wartosc));
    UstawPoleTypu<TPoleBoolean>(NrPola, false, [&](TPoleBoolean* p) { p->Wartosc = Wartosc != 0; });
}

void TObiekt::SetWartString(int16_t NrPola, const QString& Wartosc)
{
    // For text, empty and absent are the same thing: an empty string clears the mark instead of
    // being stored.
    UstawPoleTypu<TPoleString>(NrPola, Wartosc.isEmpty(), [&](TPoleString* p) { p->Wartosc = Wartosc; });
}

void TObiekt::SetWartRawByteString(int16_t NrPola, const QByteArray& Wartosc)
{
    UstawPoleTypu<TPoleRawByteString>(NrPola, Wartosc.isEmpty(), [&](TPoleRawByteString* p) { p->Wartosc = Wartosc; });
}

void TObiekt::SetWartWideString(int16_t NrPola, const QString& Wartosc)
{
    // Unlike SetWartString, this writes even an empty string into the field, creating it if
    // needed, and only then sets the mark from whether the text is empty.
    qv::Blokada b(this);
    NowePoleTypu<TPoleWideString>(NrPola)->Wartosc = Wartosc;
    UstawMaWartoscNr(NrPola, !Wartosc.isEmpty());
    PoZmianiePola(NrPola);
}

void TObiekt::SetWartWskObiektu(int16_t NrPola, TObiektBazowy* Wartosc)
{
    // Null means no value. A non-null target goes through UstawWartosc, so the field itself
    // handles the change of target.
    UstawPoleTypu<TPoleWskObiektu>(NrPola, !Wartosc, [&](TPoleWskObiektu* p) { p->UstawWartosc(Wartosc); });
}

void TObiekt::SetWartRefObiektu(int16_t NrPola, TObiektBazowy* Wartosc)
{
    UstawPoleTypu<TPoleRefObiektu>(NrPola, !Wartosc, [&](TPoleRefObiektu* p) { p->UstawWartosc(Wartosc); });
}

// ---- value access by number

QString TObiekt::GetTekstowo(int16_t NrPola) const
{
    qv::Blokada b(this);
    // A negative number is turned away even if MaWartoscNr answers true for it, because it would
    // become a huge index into FPola.
    if (!MaWartoscNr(NrPola) || NrPola < 0) return {};
    return FPola[static_cast<std::size_t>(NrPola)]->GetJakoString();
}

void TObiekt::SetTekstowo(int16_t NrPola, const QString& NowaWartosc)
{
    // The field of the declared class parses the text, so the same call serves numbers, dates and
    // strings. An exception from the parsing passes to the caller; WpiszLubZeruj is the variant
    // that catches it.
    UstawPoleWgDeklaracji(NrPola, NowaWartosc.isEmpty(), [&](TPole* p) { p->SetJakoString(NowaWartosc); });
}

Variant TObiekt::GetVariantowo(int16_t NrPola) const
{
    qv::Blokada b(this);
    if (!MaWartoscNr(NrPola) || NrPola < 0) return {};
    return FPola[static_cast<std::size_t>(NrPola)]->GetJakoVariant();
}

void TObiekt::SetVariantowo(int16_t NrPola, const Variant& NowaWartosc)
{
    // Deref comes first so that a Variant holding a reference is judged by the value it refers to.
    // Empty, Null and an empty string of the three string types all clear the field; 0 and False
    // are stored as values.
    const Variant& v = NowaWartosc.Deref();
    const TVarType t = v.VarType();
    const bool pusty = v.IsEmpty() || v.IsNull() ||
                       ((t == varString || t == varUString || t == varOleStr) && v.AsString().isEmpty());
    UstawPoleWgDeklaracji(NrPola, pusty, [&](TPole* p) { p->SetJakoVariant(v); });
}

QByteArray TObiekt::GetTekstowoAnsi(int16_t p_NrPola) const
{
    qv::Blokada b(this);
    if (p_NrPola < 0 || !MaWartoscNr(p_NrPola)) return {};
    return FPola[static_cast<std::size_t>(p_NrPola)]->GetJakoQVAnsiString();
}

void TObiekt::SetTekstowoAnsi(int16_t p_NrPola, const QByteArray& p_NowaWartosc)
{
    UstawPoleWgDeklaracji(p_NrPola, p_NowaWartosc.isEmpty(), [&](TPole* p) { p->SetJakoQVAnsiString(p_NowaWartosc); });
}

QString TObiekt::GetTekstowoWide(int16_t p_NrPola) const
{
    qv::Blokada b(this);
    if (p_NrPola < 0 || !MaWartoscNr(p_NrPola)) return {};
    const TPole* p = FPola[static_cast<std::size_t>(p_NrPola)];
    // Wide fields hand over their text directly, and a list is joined into one text. Other classes
    // use the general string conversion.
    if (const auto* w = dynamic_cast<const TPoleWideString*>(p)) return w->Wartosc;
    if (const auto* l = dynamic_cast<const TPoleWideStrList*>(p)) return l->Wartosc.GetText();
    return p->GetJakoString();
}

void TObiekt::SetTekstowoWide(int16_t p_NrPola, const QString& p_NowaWartosc)
{
    if (!p_NowaWartosc.isEmpty()) {
        const TKlasaPola* k = ClassType()->TypPolaNr(p_NrPola);
        // Non-empty text for an undeclared number returns with no change and no call to
        // PoZmianiePola. Empty text takes the path at the end of the method, which clears the mark
        // without looking at the class.
        if (!k) return;
        if (k->InheritsFrom(&TPoleWideString::Klasa)) {
            SetWartWideString(p_NrPola, p_NowaWartosc);
            return;
        }
        qv::Blokada b(this);
        TPole* p = DajPoleNr(p_NrPola);
        // A wide list takes the whole text and splits it into its own lines; other fields parse it
        // with SetJakoString. Wide strings have already left through SetWartWideString above.
        if (auto* l = dynamic_cast<TPoleWideStrList*>(p))
            l->Wartosc.SetText(p_NowaWartosc);
        else
            p->SetJakoString(p_NowaWartosc);
        UstawMaWartoscNr(p_NrPola, true);
        PoZmianiePola(p_NrPola);
        return;
    }
    qv::Blokada b(this);
    UstawMaWartoscNr(p_NrPola, false);
    PoZmianiePola(p_NrPola);
}

namespace {

// Lines of a text broken at CR LF, CR or LF.
QStringList Linie(const QString& p_Tekst)
{
    // Empty lines inside the text are kept, and CR LF counts as one break. "A", CR LF, CR LF, "B"
    // gives three lines: "A", an empty one and "B".
    QStringList linie;
    QString biezaca;
    for (qsizetype i = 0; i < p_Tekst.size(); ++i) {
        const QChar c = p_Tekst[i];
        if (c == u'\r' || c == u'\n') {
            linie.append(biezaca);
            biezaca.clear();
            if (c == u'\r' && i + 1 < p_Tekst.size() && p_Tekst[i + 1] == u'\n') ++i;
        } else {
            biezaca += c;
        }
    }
    // The remainder is added only when it has characters, so a closing line break does not produce
    // an extra empty line and an empty text has no lines at all. UstawLinie depends on this, as it
    // ends each line with CR LF.
    if (!biezaca.isEmpty()) linie.append(biezaca);
    return linie;
}

// Line p_Nr (from 1) of a text; empty beyond its lines.
QString Linia(const QString& p_Tekst, int p_Nr)
{
    if (p_Nr < 1) return {};
    const QStringList linie = Linie(p_Tekst);
    return p_Nr <= linie.size() ? linie[p_Nr - 1] : QString();
}

}  // namespace

QString TObiekt::GetLiniaPola(int16_t NrPola, int NrLinii) const
{
    qv::Blokada b(this);
    // A string list answers for one element without building the whole text; its index starts at
    // 0, hence the minus one. Other fields are turned into text and split by Linie.
    if (NrLinii >= 1 && NrPola >= 0 && MaWartoscNr(NrPola))
        if (const auto* l = dynamic_cast<const TPoleStrList*>(FPola[static_cast<std::size_t>(NrPola)]))
            return l->TekstowoElemNr(NrLinii - 1);
    return Linia(GetTekstowo(NrPola), NrLinii);
}

void TObiekt::SetLiniaPola(int16_t NrPola, int NrLinii, const QString& NowaWartosc)
{
    UstawLinie(NrPola, NrLinii, NowaWartosc, false);
}

void TObiekt::UstawLinie(int16_t NrPola, int NrLinii, const QString& NowaWartosc, bool p_Wide)
{
    // Line numbers start at 1. A smaller one is ignored before the field is created or
    // PoZmianiePola is called.
    if (NrLinii < 1) return;
    qv::Blokada b(this);
    TPole* p = DajPoleNr(NrPola);
    // A list field takes the line in place, padded with empty lines (a
    // sorted list adds each empty line once, so the padding is counted).
    auto* lista = dynamic_cast<TListaTekstow*>(p);
    // The list must be of the kind the caller works with. A list of the other kind is handled
    // below as one text.
    if (lista && (p_Wide ? lista->InheritsFrom(&TPoleWideStrList::Klasa) : lista->InheritsFrom(&TPoleStrList::Klasa))) {
        // With two lines present and NrLinii equal to 5, i runs over 2, 3 and 4, so three empty
        // lines are added and Put then writes index 4.
        for (int i = lista->Wartosc.Count(); i < NrLinii; ++i) lista->Wartosc.Add(QString());
        lista->Wartosc.Put(NrLinii - 1, NowaWartosc);
        PoZmianiePola(NrPola);
        return;
    }
    auto* wide = p_Wide ? dynamic_cast<TPoleWideString*>(p) : nullptr;
    // A field marked as having no value starts from an empty text, whatever its object still
    // holds, so old content cannot return with the new line.
    const QString stary = !MaWartoscNr(NrPola) ? QString() : wide ? wide->Wartosc : p->GetJakoString();
    QStringList linie = Linie(stary);
    while (linie.size() < NrLinii) linie.append(QString());
    linie[NrLinii - 1] = NowaWartosc;
    QString tekst;
    for (const QString& l : linie) tekst += l + QStringLiteral("\r\n");
    if (wide)
        wide->Wartosc = tekst;
    else
        p->SetJakoString(tekst);
    // The mark is set even when the new line is empty, since the text still contains the line
    // breaks.
    UstawMaWartoscNr(NrPola, true);
    PoZmianiePola(NrPola);
}

QString TObiekt::GetLiniaPolaWide(int16_t NrPola, int NrLinii) const { return Linia(GetTekstowoWide(NrPola), NrLinii); }

void TObiekt::SetLiniaPolaWide(int16_t NrPola, int NrLinii, const QString& NowaWartosc)
{
    UstawLinie(NrPola, NrLinii, NowaWartosc, true);
}

QString TObiekt::WgMaski(int16_t p_NrPola, const QString& p_Maska, const QString& p_GdyPuste,
                         const TFormatSettings* p_FS) const
{
    qv::Blokada b(this);
    // Three sources are tried in order: the stored value formatted by its field, then the caller's
    // p_GdyPuste, then the third part of a Boolean mask. Each is reached only if the earlier ones
    // do not apply.
    if (p_NrPola >= 0 && MaWartoscNr(p_NrPola))
        return FPola[static_cast<std::size_t>(p_NrPola)]->WartWgMaski(p_Maska, p_FS);
    if (!p_GdyPuste.isEmpty()) return p_GdyPuste;
    const TKlasaPola* k = ClassType()->TypPolaNr(p_NrPola);
    if (k && k->InheritsFrom(&TPoleBoolean::Klasa) && !p_Maska.isEmpty()) {
        // For the mask "?A;B;C" the leading question mark is dropped and the split gives A, B and
        // C, so a Boolean without a value shows C. The mask "A;B" has no third part and gives an
        // empty text.
        const QStringList pozycje = (p_Maska.startsWith(u'?') ? p_Maska.mid(1) : p_Maska).split(u';');
        return pozycje.size() > 2 ? pozycje[2] : QString();
    }
    return {};
}

Variant TObiekt::DajJakoVariant(const QString& p_NazwaPola)
{
    qv::Blokada b(this);
    const TPole* p = PoleONazwie(p_NazwaPola, false);
    if (!p) return {};
    // A composite is represented by its description text, other fields by their own Variant. An
    // unknown name gives an empty Variant, not an error.
    if (const auto* z = dynamic_cast<const TObiektBazowy*>(p)) return Variant(z->OpisTekstowy());
    return p->GetJakoVariant();
}

// ---- initialisation

TObiekt* TObiekt::WpiszDane(const TArrayOfConst& p_KtorePola, const TArrayOfConst& p_JakieWartosci)
{
    // The two arrays are matched by position. Surplus values are allowed and ignored; too few
    // would make the loop read past the end.
    QV_ASSERT(p_JakieWartosci.size() >= p_KtorePola.size(),
              QStringLiteral("%1.WpiszDane: wartości jest mniej niż pól").arg(ClassName()));
    qv::Blokada b(this);
    for (std::size_t i = 0; i < p_KtorePola.size(); ++i) {
        try {
            // The target is looked up afresh for each entry, because a field description may lead
            // to a field of another object. The value is then written through that object, not
            // through this one.
            TObiektBazowy* obj = nullptr;
            int16_t id = -1;
            DajObiektIPoleWg(obj, id, true, p_KtorePola[i]);
            auto* o = dynamic_cast<TObiekt*>(obj);
            QV_ASSERT(o, QStringLiteral("%1.WpiszDane: pole nie należy do obiektu").arg(ClassName()));
            o->WpiszDaneDoPola(id, p_JakieWartosci[i]);
        } catch (Exception& e) {
            // Adds the class and the field to the message, then rethrows the same exception
            // object, so its type is kept. Fields written in earlier rounds stay written.
            e.SetMessage(ClassName() + u'.' + ZamienVarRecNaTekst(p_KtorePola[i]) + u':' + e.Message());
            throw;
        }
    }
    return this;
}

TObiekt* TObiekt::Inicjuj(const TArrayOfConst& p_KtorePola, const TArrayOfConst& p_JakieWartosci)
{
    qv::Blokada b(this);
    // Clearing first gives unlisted fields no leftovers, whereas WpiszDane alone leaves them as
    // they were. The outer lock joins both steps; WpiszDane takes it again, so it must allow
    // nesting in one thread.
    ZerujDane();
    return WpiszDane(p_KtorePola, p_JakieWartosci);
}

// Most kinds are wrapped in a Variant and sent to SetVariantowo, so conversion to the field's type
// and the treatment of empty values stay in one place. Pointers and objects are handled
// separately.
void TObiekt::WpiszDaneDoPola(int16_t p_NrPola, const TVarRec& p_Dane)
{
    switch (p_Dane.Kind()) {
    case vtInteger: SetVariantowo(p_NrPola, Variant(p_Dane.AsInteger())); return;
    case vtBoolean: SetVariantowo(p_NrPola, Variant(p_Dane.AsBoolean())); return;
    case vtExtended: SetVariantowo(p_NrPola, Variant(static_cast<double>(p_Dane.AsExtended()))); return;
    case vtChar:
    case vtString:
    case vtPChar: SetVariantowo(p_NrPola, Variant(KonwertujPolskiAnsiNaUnicode(p_Dane.Bytes()))); return;
    case vtPointer:
        // Only nil is accepted as a bare pointer, and it means "no value". A non-null pointer
        // carries no type to convert from.
        if (p_Dane.AsPointer())
            throw QVException(QStringLiteral("Błąd inicjalizacji w %1:\rźródło danych jest typu %2")
                                  .arg(ClassName(), QStringLiteral("Pointer")));
        SetMaWartosc(p_NrPola, false);
        return;
    case vtObject: {
        // The untyped pointer has to be cast back to TObject before dynamic_cast can inspect it.
        // The result is null both for nil and for an object outside the TObiektBazowy family, and
        // the message below tells the two apart.
        auto* obj = dynamic_cast<TObiektBazowy*>(const_cast<TObject*>(static_cast<const TObject*>(p_Dane.AsPointer())));
        if (!obj) {
            const auto* t = static_cast<const TObject*>(p_Dane.AsPointer());
            throw QVException(
                QStringLiteral("Błąd inicjalizacji w %1:\rpróba wpisania wartości typu %2 do pola %3")
                    .arg(ClassName(), t ? t->ClassName() : QStringLiteral("nil"), ClassType()->NazwaPolaNr(p_NrPola)));
        }
        // Pointer and reference fields are set to the given object itself. Any other field
        // receives a copy of its data through KopiujDane and is marked and reported here, since no
        // setter does it.
        const TKlasaPola* k = ClassType()->TypPolaNr(p_NrPola);
        if (k == &TPoleWskObiektu::Klasa) {
            SetWartWskObiektu(p_NrPola, obj);
        } else if (k == &TPoleRefObiektu::Klasa) {
            SetWartRefObiektu(p_NrPola, obj);
        } else {
            qv::Blokada b(this);
            DajPoleNr(p_NrPola)->KopiujDane(obj, nullptr);
            UstawMaWartoscNr(p_NrPola, true);
            PoZmianiePola(p_NrPola);
        }
        return;
    }
    case vtWideChar:
    case vtPWideChar:
    case vtUnicodeString: SetVariantowo(p_NrPola, Variant(p_Dane.Utf16())); return;
    case vtAnsiString: SetVariantowo(p_NrPola, Variant::FromAnsi(p_Dane.Bytes())); return;
    case vtCurrency: SetVariantowo(p_NrPola, Variant(p_Dane.AsCurrency())); return;
    case vtVariant: SetVariantowo(p_NrPola, p_Dane.AsVariant()); return;
    case vtWideString: SetVariantowo(p_NrPola, Variant::FromOleStr(p_Dane.Utf16())); return;
    case vtInt64: SetVariantowo(p_NrPola, Variant(static_cast<int64_t>(p_Dane.AsInt64()))); return;
    default:
        throw QVException(QStringLiteral("%1: Błędny typ wartości %2")
                              .arg(QStringLiteral("WD"))
                              .arg(static_cast<int>(p_Dane.Kind())));
    }
}

bool TObiekt::WpiszLubZeruj(int16_t p_NrPola, const QString& p_Wartosc)
{
    // Text the field cannot accept clears the field and returns false instead of throwing. Empty
    // text also clears it, but returns true, as SetTekstowo treats that as a normal write.
    try {
        SetTekstowo(p_NrPola, p_Wartosc);
        return true;
    } catch (const Exception&) {
        SetMaWartosc(p_NrPola, false);
        return false;
    }
}

void TObiekt::WpiszTrueLubZeruj(int16_t p_NrPola, bool p_Wartosc)
{
    QV_ASSERT(ClassType()->PoleNrJestTypu(p_NrPola, &TPoleBoolean::Klasa),
              QStringLiteral("%1: pole %2 nie jest typu TPoleBoolean").arg(ClassName()).arg(p_NrPola));
    // False is kept as the absence of a value, not as a stored False.
    if (p_Wartosc)
        SetWartBoolean(p_NrPola, 1);
    else
        SetMaWartosc(p_NrPola, false);
}

TObiekt* TObiekt::TKlasa::Create(const TArrayOfConst& p_KtorePola, const TArrayOfConst& p_JakieWartosci,
                                 TObiektBazowy* p_ObiektRodzic) const
{
    // The new object is owned by the guard until all values are in, so an exception from WpiszDane
    // destroys it. release then hands ownership to the caller.
    qv::Wlasny<TObiekt> o(static_cast<TObiekt*>(Create(p_ObiektRodzic)));
    o->WpiszDane(p_KtorePola, p_JakieWartosci);
    return o.release();
}
