// The value contract: compare and copy preconditions, criterion match,
// editing, memory.
#include "PomocTestowModelu.h"
#include "TestSupport.h"
#include "TypyPolBazowe.h"

// Adds nothing to TPoleInteger but a class identity of its own, so the tests below can tell a rule
// about descent from a rule about exact type. An instance carries the same integer value as its
// ancestor.
class TPoleIntegerPochodne : public TPoleInteger {
    QV_KLASA(TPoleIntegerPochodne, TPoleInteger)
};
QV_DEFINICJA_KLASY(TPoleIntegerPochodne, "Testy");

namespace {

using qv::test::Asercja;
using qv::test::DT;
using qv::test::MessageOf;

// Fills the field through its text form, so one helper serves number and text classes alike. The
// caller owns the result; where a test writes Pole<...>(...).get() inside a call, the field lives
// until the end of that full expression, long enough for the call.
template <class T>
qv::Wlasny<T> Pole(const QString& p_Tekst)
{
    auto p = qv::Utworz<T>();
    p->SetJakoString(p_Tekst);
    return p;
}

TEST(Porownaj, ChecksItsPrecondition)
{
    auto s = Pole<TPoleString>(u"a"_qs);
    auto i = Pole<TPoleInteger>(u"1"_qs);
    // A missing operand is a contract break with its own message, not a result such as "unequal".
    // Asercja cuts the source location off the end, so the expected text holds the message alone.
    EXPECT_EQ(Asercja([&] { s->Porownaj(nullptr, nullptr); }),
              u"Błąd porównania w TPoleString.Porownaj:\rbrak danych do porównania"_qs);
    // The message names the class of the argument, TPoleInteger, after the receiver's class in the
    // heading.
    EXPECT_EQ(Asercja([&] { s->Porownaj(i.get(), nullptr); }),
              u"Błąd porównania w TPoleString.Porownaj:\rporównywane dane są typu TPoleInteger"_qs);
}

TEST(Porownaj, AllowsADescendantClassInEitherDirection)
{
    auto i = Pole<TPoleInteger>(u"5"_qs);
    auto d = Pole<TPoleIntegerPochodne>(u"7"_qs);
    // The sign follows receiver against argument: 5 before 7 gives -1, and the swapped call gives
    // 1. Different values are used so that passing the class check alone cannot satisfy the test.
    EXPECT_EQ(i->Porownaj(d.get(), nullptr), -1);
    EXPECT_EQ(d->Porownaj(i.get(), nullptr), 1);
    // Both are whole-number fields, yet neither class descends from the other, so the answer is
    // false. This method reports the mismatch as a result, where Porownaj raises.
    EXPECT_FALSE(i->MoznaPorownywacZ(Pole<TPoleSmallint>(u"1"_qs).get(), nullptr));
}

TEST(KopiujDane, ChecksTheClasses)
{
    auto c = qv::Utworz<TPoleCurrency>();
    auto d = Pole<TPoleDouble>(u"1.5"_qs);
    EXPECT_EQ(Asercja([&] { c->KopiujDane(d.get(), nullptr); }),
              u"Błąd kopiowania w TPoleCurrency:\rźródło danych jest typu TPoleDouble"_qs);
    EXPECT_EQ(Asercja([&] { c->KopiujDane(nullptr, nullptr); }),
              u"Błąd kopiowania w TPoleCurrency:\rbrak danych do skopiowania"_qs);
    // Copying an ancestor's fields skips the class check of the base ...
    TKopierDanych przodka(tkdPolaPrzodka);
    // The qualified name runs the TPole version itself, without the steps that TPoleCurrency adds
    // for its value.
    EXPECT_NO_THROW(c->TPole::KopiujDane(d.get(), &przodka));
    // ... but a value is never read as another type.
    EXPECT_THROW(c->KopiujDane(d.get(), &przodka), EAssertionFailed);
    // The refused copies must leave the target as it was. Raw counts ten-thousandths, so a copied
    // 1.5 would show here as 15000.
    EXPECT_EQ(c->Wartosc.Raw, 0);

    auto i = qv::Utworz<TPoleIntegerPochodne>();
    // A source of the ancestor class is accepted by a descendant, even with no copying context.
    i->KopiujDane(Pole<TPoleInteger>(u"42"_qs).get(), nullptr);
    EXPECT_EQ(i->Wartosc, 42);
}

TEST(PorownajZCecha, PutsTheCriterionFirst)
{
    auto i = qv::Utworz<TPoleInteger>();
    struct Przypadek {
        int wartosc;
        int wynik;
    };
    // The criterion 5 is the left operand, so a field holding 7 gives -1, one holding 3 gives 1,
    // and 5 gives 0. The same result must come from an int, a 64-bit, a floating and a Variant
    // criterion.
    for (const Przypadek& p : {Przypadek{7, -1}, Przypadek{3, 1}, Przypadek{5, 0}}) {
        i->Wartosc = p.wartosc;
        EXPECT_EQ(i->PorownajZCecha(TVarRec(5), rlRozmLiterNiewazny, 0), p.wynik) << p.wartosc;
        EXPECT_EQ(i->PorownajZCecha(TVarRec(5LL), rlRozmLiterNiewazny, 0), p.wynik);
        EXPECT_EQ(i->PorownajZCecha(TVarRec(5.0), rlRozmLiterNiewazny, 0), p.wynik);
        EXPECT_EQ(i->PorownajZCecha(TVarRec(Variant(5)), rlRozmLiterNiewazny, 0), p.wynik);
    }
    const TVarRec klasa = TVarRec::Class(&TPoleInteger::Klasa);
    // A class reference has no order against a number, so the call raises rather than returning
    // some result a sort would accept.
    EXPECT_EQ(MessageOf<QVException>([&] { i->PorownajZCecha(klasa, rlRozmLiterNiewazny, 0); }),
              u"błędny typ parametru: 8"_qs);
}

TEST(PorownajZCecha, ComparesByTheCriterionsKind)
{
    auto b = qv::Utworz<TPoleBoolean>();
    // True on the left orders after the value of a freshly created Boolean field, hence 1.
    EXPECT_EQ(b->PorownajZCecha(TVarRec(true), rlRozmLiterNiewazny, 0), 1);
    auto s = Pole<TPoleString>(u"Łódź"_qs);
    // With locale 0 only ASCII letters fold, so ł (byte 179) stays after Ł (163) and gives 1.
    // Locale 1045 folds the Polish letters too, and the next call gives 0.
    EXPECT_EQ(s->PorownajZCecha(TVarRec(u"łódź"_qs), rlRozmLiterNiewazny, 0), 1);
    EXPECT_EQ(s->PorownajZCecha(TVarRec(u"łódź"_qs), rlRozmLiterNiewazny, 1045), 0);
    // The bytes are the code-page-1250 form of the same word and must be decoded before they can
    // match. The d is written as \x64 because a plain d after \xF3 would be read as a further hex
    // digit.
    EXPECT_EQ(s->PorownajZCecha(TVarRec(QByteArray("\xA3\xF3\x64\x9F")), rlRozmLiterWazny, 0), 0);
    auto w = Pole<TPoleWideString>(u"b"_qs);
    EXPECT_EQ(w->PorownajZCecha(TVarRec::WideString(u"A"_qs), rlRozmLiterNiewazny, 0), -1);
    // A text criterion against a number field compares texts.
    auto r = Pole<TPoleRawByteString>(u"abc"_qs);
    EXPECT_EQ(r->PorownajZCecha(TVarRec(u"ABC"_qs), rlRozmLiterNiewazny, 0), 0);
    auto c = Pole<TPoleCurrency>(u"1.25"_qs);
    EXPECT_EQ(c->PorownajZCecha(TVarRec(Currency::FromRaw(12500)), rlRozmLiterNiewazny, 0), 0);
}

TEST(ZajmowanaPamiec, AddsTheTextsOfTextFields)
{
    struct Przypadek {
        const TKlasaPola* klasa;
        int64_t dodatek;
    };
    for (const Przypadek& p : {Przypadek{&TPoleString::Klasa, 20}, Przypadek{&TPoleRawByteString::Klasa, 16},
                               Przypadek{&TPoleWideString::Klasa, 12}, Przypadek{&TPoleInteger::Klasa, 0}}) {
        qv::Wlasny<TPole> pusty(p.klasa->Create());
        qv::Wlasny<TPole> abc(p.klasa->Create());
        // An integer field needs digits, so the row that expects no extra memory gets "123"
        // instead of "abc". Both texts have three characters.
        abc->SetJakoString(p.dodatek ? u"abc"_qs : u"123"_qs);
        // Subtracting an empty field of the same class cancels the size of the object itself and
        // leaves only what the text adds.
        EXPECT_EQ(abc->ZajmowanaPamiec() - pusty->ZajmowanaPamiec(), p.dodatek) << p.klasa->ClassName().toStdString();
    }
}

// Both the text written and the result depend on p_Podglad, so the test sees that EdytujDane
// passes the flag on and hands the routine's answer back.
bool EdycjaPola(TPole* p_Pole, bool p_Podglad, TObiektBazowy*)
{
    p_Pole->SetJakoString(p_Podglad ? u"podgląd"_qs : u"edycja"_qs);
    return !p_Podglad;
}

bool EdycjaLiczby(TPole* p_Pole, bool, TObiektBazowy*)
{
    p_Pole->SetJakoString(u"7"_qs);
    return true;
}

bool EdycjaDomyslna(TPole* p_Pole, bool, TObiektBazowy*)
{
    p_Pole->SetJakoString(u"domyślna"_qs);
    return true;
}

TEST(EdytujDane, UsesTheNearestClassWithARoutineThenTheDefault)
{
    auto i = qv::Utworz<TPoleIntegerPochodne>();
    auto s = qv::Utworz<TPoleString>();
    // This check has to come before the registrations below, as it needs neither a routine for the
    // class nor a default one.
    EXPECT_EQ(Asercja([&] { s->EdytujDane(false); }), u"Brak funkcji edycji typu TPoleString"_qs);

    DajJadroKlas()->RejestrujFunEdycji(&TPoleString::Klasa, EdycjaPola, false);
    EXPECT_TRUE(s->EdytujDane(false));
    EXPECT_EQ(s->Wartosc, u"edycja"_qs);
    EXPECT_FALSE(s->EdytujDane(true));
    EXPECT_EQ(s->Wartosc, u"podgląd"_qs);

    // The routine of an ancestor class serves a descendant.
    DajJadroKlas()->RejestrujFunEdycji(&TPoleNumeryczne::Klasa, EdycjaLiczby, false);
    EXPECT_TRUE(i->EdytujDane(false));
    EXPECT_EQ(i->Wartosc, 7);
    // Registering nullptr withdraws the routine. The registry outlives the test, so an entry left
    // behind would change the outcome of later ones.
    DajJadroKlas()->RejestrujFunEdycji(&TPoleNumeryczne::Klasa, nullptr, false);

    // The routine for TPoleString is still registered here, so the default text in r shows that
    // the routine does not serve TPoleRawByteString.
    DomyslnaFunEdycji = EdycjaDomyslna;
    auto r = qv::Utworz<TPoleRawByteString>();
    EXPECT_TRUE(r->EdytujDane(false));
    EXPECT_EQ(r->GetJakoString(), u"domyślna"_qs);
    DomyslnaFunEdycji = nullptr;
    DajJadroKlas()->RejestrujFunEdycji(&TPoleString::Klasa, nullptr, false);
}

TEST(Zaokraglij, IsRefusedByDateTimeFields)
{
    auto d = qv::Utworz<TPoleDateTime>();
    // The refusal is a QVException, not the EAssertionFailed that the comparison and copy
    // preconditions raise.
    EXPECT_EQ(MessageOf<QVException>([&] { d->Zaokraglij(2); }), u"błędne użycie metody"_qs);
}

TEST(BledneWywolanie, NamesTheClassAndTheOperation)
{
    auto s = qv::Utworz<TPoleString>();
    try {
        s->BledneWywolanie(u"Cokolwiek"_qs);
    } catch (const QVException& e) {
        EXPECT_EQ(e.Message(), u"Błędne wywołanie TPoleString.Cokolwiek"_qs);
    }
}

TEST(JakoQVAnsiString, IsTheStrictCodePage1250FormOfTheText)
{
    auto s = Pole<TPoleString>(u"Łódź"_qs);
    EXPECT_EQ(s->GetJakoQVAnsiString(), QByteArray("\xA3\xF3\x64\x9F"));
    // The opposite direction: byte 0xB9 is ą in code page 1250, while a Latin-1 reading would give
    // a superscript one.
    s->SetJakoQVAnsiString(QByteArray("\xB9"));
    EXPECT_EQ(s->Wartosc, u"ą"_qs);
    // The Cyrillic letter has no byte in code page 1250. Strict conversion raises instead of
    // putting a replacement character in its place.
    s->Wartosc = u"Ж"_qs;
    EXPECT_THROW(s->GetJakoQVAnsiString(), Exception);
}

}  // namespace
