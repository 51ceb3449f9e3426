/*
 * Gives the value classes their default behaviour: an operation a class does not override is
 * derived from the ones it must supply, or is refused with an exception naming the class and the
 * method. Code-page-1250 text passes through GetJakoString and SetJakoString, and a criterion is
 * matched against GetJakoVariant. KopiujDane and Porownaj hold the shared checks, so an override
 * calls them before it reads the other object's data. The editing routine is searched for from the
 * object's own class towards the root.
 */
#include "Pole.h"

#include "CodePages.h"
#include "JadroKlas.h"
#include "Parametry.h"
#include "PorownanieTekstow.h"
#include "QVFunUTF8.h"

constinit const TKlasaPola TPole::Klasa{"TPole", "TypyPolBazowe", nullptr,
                                        nullptr, sizeof(TPole),   &TPole::PustyVariant};

TPole::TPole(TObiektBazowy*) {}
TPole::~TPole() = default;

void TPole::Free()
{
    // Called here and not from the destructor, so that the virtual call still reaches the override
    // of the object's own class.
    BeforeDestruction();
    delete this;
}

void TPole::BledneWywolanie(const QString& NazwaMetody) const
{
    throw QVException(QStringLiteral("Błędne wywołanie %1.%2").arg(ClassName(), NazwaMetody));
}

void TPole::ZerujRefDo(TObiektBazowy*) {}
void TPole::PrzepnijRef(TObiektBazowy*, TObiektBazowy*) {}

Variant TPole::PustyVariant() { throw QVException(QStringLiteral("Błędne wywołanie TPole.PustyVariant")); }

QByteArray TPole::GetJakoQVAnsiString() const { return KonwertujNaPolskiAnsi(GetJakoString()); }

void TPole::SetJakoQVAnsiString(const QByteArray& p_Wartosc) { SetJakoString(KonwertujPolskiAnsiNaUnicode(p_Wartosc)); }

// Counts the instance only. Text held outside it is not included, so the text kinds override this.
int64_t TPole::ZajmowanaPamiec() const { return ClassType()->InstanceSize(); }

QString TPole::WartWgMaski(const QString&, const TFormatSettings*) const { return GetJakoString(); }

void TPole::KopiujDane(const TPole* Pole, TKopierDanych* Kopier)
{
    // Comes first because the lines below read Pole's class.
    QV_ASSERT(Pole, QStringLiteral("Błąd kopiowania w %1:\rbrak danych do skopiowania").arg(ClassName()));
    const bool przodka = Kopier && Kopier->TrybKopiowania == tkdPolaPrzodka;
    // Either class may be the ancestor of the other. A TPoleString copied into a TPoleWideString
    // is refused, as neither descends from the other. In tkdPolaPrzodka mode the test is skipped,
    // and ZrodloKopii in the override has to catch a wrong type.
    if (!przodka && !InheritsFrom(Pole->ClassType()) && !Pole->InheritsFrom(ClassType()) && !MoznaKopiowacZ(Pole))
        BladTypuKopii(Pole);
    // Overrides call this method first, so the copier is told of the pair while this object still
    // holds its old value.
    if (Kopier) Kopier->KopiowanoDane(Pole, this);
}

void TPole::BladTypuKopii(const TPole* Pole) const
{
    throw EAssertionFailed(
        QStringLiteral("Błąd kopiowania w %1:\rźródło danych jest typu %2").arg(ClassName(), Pole->ClassName()),
        __FILE__, __LINE__);
}

bool TPole::MoznaPorownywacZ(const TPole* p_Pole, const TPorownywaczDanych*) const
{
    return InheritsFrom(p_Pole->ClassType()) || p_Pole->InheritsFrom(ClassType());
}

void TPole::SprawdzPorownanie(const TPole* p_Pole, const TPorownywaczDanych* p_Porownywacz,
                              const char* p_NazwaMetody) const
{
    // The texts are made only on failure: compares run in sorts.
    QV_ASSERT(p_Pole, QStringLiteral("Błąd porównania w %1.%2:\rbrak danych do porównania")
                          .arg(ClassName(), QString::fromLatin1(p_NazwaMetody)));
    // MoznaPorownywacZ reads p_Pole's class, so the null check has to stay ahead of it.
    QV_ASSERT(MoznaPorownywacZ(p_Pole, p_Porownywacz),
              QStringLiteral("Błąd porównania w %1.%2:\rporównywane dane są typu %3")
                  .arg(ClassName(), QString::fromLatin1(p_NazwaMetody), p_Pole->ClassName()));
}

int16_t TPole::Porownaj(const TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) const
{
    SprawdzPorownanie(p_Pole, p_Porownywacz, "Porownaj");
    // The base has no value to order; 0 here means only that the checks passed.
    return 0;
}

int16_t TPole::PorownajZCecha(const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID) const
{
    return PorownajCecheZWartoscia(p_Cecha, GetJakoVariant(), p_RozmLiter, p_LocaleID);
}

int16_t PorownajCecheZWartoscia(const TVarRec& p_Cecha, const Variant& v, TRozmiarLiter p_RozmLiter,
                                uint32_t p_LocaleID)
{
    const bool pusty = v.IsEmpty();
    // The criterion's kind, not the value's, picks the way of comparing. An integer criterion 5
    // against an empty value compares 5 with 0 and gives 1; a text criterion meets an empty text.
    switch (p_Cecha.Kind()) {
    case vtInteger:
    case vtInt64: return PorownajVarianty(Variant(p_Cecha.AsInt64()), pusty ? Variant(0) : v, p_RozmLiter, p_LocaleID);
    case vtBoolean: return qv::PorownajWartosci(p_Cecha.AsBoolean(), pusty ? false : v.AsBoolean());
    case vtChar:
    case vtString:
    case vtPChar:
    case vtAnsiString:
        return PorownajTeksty(KonwertujPolskiAnsiNaUnicode(p_Cecha.Bytes()), pusty ? QString() : VarToStr(v),
                              p_RozmLiter, p_LocaleID);
    case vtExtended:
        return qv::PorownajWartosci(static_cast<long double>(p_Cecha.AsExtended()),
                                    pusty ? 0.0L : static_cast<long double>(v.AsDouble()));
    // Addresses are compared as numbers, so a null criterion equals an empty value.
    case vtPointer:
    case vtObject:
        return qv::PorownajWartosci(static_cast<int64_t>(reinterpret_cast<intptr_t>(p_Cecha.AsPointer())),
                                    pusty ? int64_t(0) : v.AsInt64());
    case vtWideChar:
    case vtPWideChar:
    case vtWideString:
        return PorownajTekstyWide(p_Cecha.Utf16(), pusty ? QString() : VarToStr(v), p_RozmLiter, p_LocaleID);
    case vtCurrency: return qv::PorownajWartosci(p_Cecha.AsCurrency(), pusty ? Currency() : v.AsCurrency());
    // The one kind that gets the value unchanged: an empty value stays empty and PorownajVarianty
    // places it.
    case vtVariant: return PorownajVarianty(p_Cecha.AsVariant(), v, p_RozmLiter, p_LocaleID);
    case vtUnicodeString:
        return PorownajTeksty(p_Cecha.Utf16(), pusty ? QString() : VarToStr(v), p_RozmLiter, p_LocaleID);
    default: throw QVException(QStringLiteral("błędny typ parametru: %1").arg(static_cast<int>(p_Cecha.Kind())));
    }
}

bool TPole::EdytujDane(TObiektBazowy* ParamEdycji, bool Podglad)
{
    // Declared before the search, so the bag is released also when no routine is found and the
    // assertion raises.
    const qv::Licznik<TQVParamBazowy> worek(dynamic_cast<TQVParamBazowy*>(ParamEdycji));
    TFunEdycji fun = nullptr;
    // The loop stops at the first class that sets fun, so a routine of a derived class hides its
    // ancestor's.
    for (const TKlasaPola* k = ClassType(); k && !fun; k = k->ClassParent()) DajJadroKlas()->JestFunEdycji(k, fun);
    if (!fun) fun = DomyslnaFunEdycji;
    QV_ASSERT(fun, QStringLiteral("Brak funkcji edycji typu %1").arg(ClassName()));
    return fun(this, Podglad, ParamEdycji);
}

bool TPole::EdytujDane(const TArrayOfConst& ParamEdycji, bool Podglad)
{
    return EdytujDane(UtworzParametry(ParamEdycji), Podglad);
}

void TPole::ZapiszWStrumieniu(TStream&, TZapisywaczDanych&) const
{
    BledneWywolanie(QStringLiteral("ZapiszWStrumieniu"));
}
void TPole::ZapiszXMLowo(TStream&, TZapisywaczXML&) const { BledneWywolanie(QStringLiteral("ZapiszXMLowo")); }
bool TPole::WczytajXMLowo(TStream&, TOdczytywaczXML&)
{
    BledneWywolanie(QStringLiteral("WczytajXMLowo"));
    // Not reached, since BledneWywolanie does not return.
    return false;
}
void TPole::ZapiszJSON(TStream&, TZapisywaczJSON&) const { BledneWywolanie(QStringLiteral("ZapiszJSON")); }
bool TPole::WczytajJSON(TStream&, TOdczytywaczJSON&)
{
    BledneWywolanie(QStringLiteral("WczytajJSON"));
    return false;
}
