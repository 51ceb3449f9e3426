// The parameter container in the binary and text forms: the bytes of the
// body, round trips of every storable kind through a bag, objects owned by
// the container, and the refusals.
#include "FormyTestowe.h"
#include "PomocTestowModelu.h"
#include "QVParser.h"
#include "ZapisDanych.h"

using qv::Utworz;
using qv::test::MessageOf;

namespace {

class ParametryFormy : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qv::test::RejestrujFormyTestowe(); }
};

QByteArray Cialo(const TArrayOfConst& p_Elementy)
{
    auto k = Utworz<TArrayOfConstObiekt>();
    k->DolaczParam(p_Elementy);
    TMemoryStream s;
    TZapisywaczDanych z;
    k->ZapiszDrzewoWStrumieniu(s, z);
    return s.ToBytes();
}

QByteArray Binarnie(const TObiektBazowy& o)
{
    TMemoryStream s;
    TZapisywaczDanych z;
    o.ZapiszDrzewoWStrumieniu(s, z);
    return s.ToBytes();
}

void Wczytaj(TObiektBazowy& o, const QByteArray& b)
{
    TCustomMemoryStream s;
    s.SetPointer(const_cast<char*>(b.constData()), b.size());
    TOdczytywaczDanych r;
    o.WczytajDrzewoZeStrumienia(s, r);
}

// Every kind the forms can carry back.
TArrayOfConst WszystkieRodzaje()
{
    return {7,
            true,
            false,
            TVarRec::Char('\xA3'),
            2.5L,
            TVarRec::ShortString("kr\xF3tki"),
            TVarRec::PChar("pchar"),
            TVarRec::Class(&TTestPod::Klasa),
            TVarRec::WideChar(u'Ż'),
            TVarRec::PWideChar(u"pwide \"ą\""_qs),
            TVarRec(QByteArray("ansi \xB9")),
            Currency::FromRaw(12345),
            TVarRec::WideString(u"wide"_qs),
            TVarRec(-(1LL << 40)),
            u"unicode ł\r\n"_qs,
            TVarRec(static_cast<TObject*>(nullptr))};
}

}  // namespace

TEST_F(ParametryFormy, BinaryBodyBytes)
{
    EXPECT_EQ(Cialo({5}).toHex(), "010005000000");
    EXPECT_EQ(Cialo({true}).toHex(), "010101");
    EXPECT_EQ(Cialo({u"ab"_qs}).toHex(), "0111026162");
    EXPECT_EQ(Cialo({}).toHex(), "00");
    EXPECT_EQ(Cialo({TVarRec(static_cast<TObject*>(nullptr))}).toHex(), "0107036e696c");
    // An address is stored as 0, never as where this process keeps it.
    int x = 0;
    EXPECT_EQ(Cialo({TVarRec::Pointer(&x)}).toHex(), "010500000000");
    EXPECT_EQ(MessageOf<QVException>([] { Cialo({Variant(1)}); }), u"Brak implementacji ZapiszVariantWStrumieniu"_qs);
    TStringList lista;
    EXPECT_EQ(MessageOf<QVException>([&] { Cialo({static_cast<TObject*>(&lista)}); }),
              u"TMemoryStream.WykonajZapis: błędna klasa "_qs + lista.ClassName());
}

TEST_F(ParametryFormy, EveryKindComesBackFromBothForms)
{
    qv::Licznik<TQVParam> zrodlo(TQVParam::Create(WszystkieRodzaje()));
    const QString tekst = zrodlo->GetJakoString();
    EXPECT_TRUE(tekst.startsWith(u"object TQVParam\r\nobject Parametry\r\nobject\r\nvtInteger=7\r\nend\r\n"_qs))
        << tekst.toStdString();
    EXPECT_TRUE(tekst.contains(u"vtBoolean=T\r\n"_qs));

    auto zTekstu = Utworz<TQVParam>();
    zTekstu->SetJakoString(tekst);
    auto zBajtow = Utworz<TQVParam>();
    Wczytaj(*zBajtow, Binarnie(*zrodlo.get()));
    for (TQVParam* wczytany : {zTekstu.get(), zBajtow.get()}) {
        ASSERT_EQ(wczytany->IleParam(), zrodlo->IleParam());
        for (int32_t i = 0; i < zrodlo->IleParam(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(wczytany->GetParamNr(i).Kind(), zrodlo->GetParamNr(i).Kind());
            EXPECT_TRUE(zrodlo->GetParametry()->RowneElementy(wczytany->GetParamNr(i), zrodlo->GetParamNr(i)));
        }
        EXPECT_EQ(wczytany->Porownaj(zrodlo.get(), nullptr), 0);
    }
}

TEST_F(ParametryFormy, VariantsInTheTextForm)
{
    qv::Licznik<TQVParam> zrodlo(TQVParam::Create(TArrayOfConst{Variant(12), Variant(u"ab"_qs)}));
    const QString tekst = zrodlo->GetJakoString();
    EXPECT_TRUE(tekst.contains(u"object\r\nvtVarType=3\r\nvtVariant=\"12\"\r\nend"_qs)) << tekst.toStdString();
    auto wczytany = Utworz<TQVParam>();
    wczytany->SetJakoString(tekst);
    ASSERT_EQ(wczytany->IleParam(), 2);
    EXPECT_EQ(wczytany->GetParametry()->GetParamVariant(0).VarType(), varInteger);
    EXPECT_EQ(wczytany->GetParametry()->GetParamVariant(1).AsString(), u"ab"_qs);
}

TEST_F(ParametryFormy, ObjectsAreWrittenWithTheirClassAndReadBackOwned)
{
    auto worek = Utworz<TQVParam>();
    auto* pod = static_cast<TTestPod*>(worek->GetParametry()->DopiszObiektOTypie(u"TTestPod"_qs));
    pod->SetKod(u"k"_qs);
    auto* wewn = static_cast<TQVParam*>(worek->GetParametry()->DopiszObiektOTypie(u"TQVParam"_qs));
    wewn->GetParametry()->DolaczParam(TArrayOfConst{3});

    const QString tekst = worek->GetJakoString();
    EXPECT_TRUE(tekst.contains(u"object TTestPod\r\nKod=\"k\"\r\nend"_qs)) << tekst.toStdString();

    auto zTekstu = Utworz<TQVParam>();
    zTekstu->SetJakoString(tekst);
    auto zBajtow = Utworz<TQVParam>();
    Wczytaj(*zBajtow, Binarnie(*worek));
    for (TQVParam* w : {zTekstu.get(), zBajtow.get()}) {
        ASSERT_EQ(w->IleParam(), 2);
        auto* p = dynamic_cast<TTestPod*>(w->GetParamNr(0).AsObject());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetKod(), u"k"_qs);
        EXPECT_EQ(p->GetRodzic(), w->GetParametry());
        auto* b = dynamic_cast<TQVParam*>(w->GetParamNr(1).AsObject());
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->GetRefCount(), 1);
        EXPECT_EQ(b->GetParametry()->GetParamInteger(0), 3);
    }
    // Freed with their owners (the sanitizer's leak check sees the rest).
}

TEST_F(ParametryFormy, ReadingRefusesWhatItCannotMake)
{
    auto w = Utworz<TQVParam>();
    EXPECT_TRUE(MessageOf<EQVParserError>([&] {
                    w->SetJakoString(u"object TQVParam\r\n object Parametry\r\n  object\r\n   vtFoo=1\r\n  end\r\n "
                                     "end\r\nend"_qs);
                }).startsWith(u"Błędny token = vtFoo"_qs));
    EXPECT_EQ(MessageOf<QVException>([&] {
                  w->SetJakoString(u"object TQVParam\r\n object Parametry\r\n  object TNieMa\r\n  end\r\n end\r\nend"_qs);
              }),
              u"TArrayOfConst.DopiszObiektOTypie: błędna klasa TNieMa"_qs);
    // An unknown kind byte in the binary form.
    EXPECT_FALSE(MessageOf<EReadError>([&] { Wczytaj(*w, QByteArray::fromHex("01010112")); }).isEmpty());
}

TEST_F(ParametryFormy, JSONLayoutAndRoundTrips)
{
    qv::Licznik<TQVParam> jeden(TQVParam::Create(TArrayOfConst{5}));
    EXPECT_TRUE(jeden->ZapiszWStringuJSON().contains("\"Parametry\":[{\"vtInteger\":5}]"))
        << jeden->ZapiszWStringuJSON().constData();
    qv::Licznik<TQVParam> dwa(TQVParam::Create(TArrayOfConst{5, true}));
    EXPECT_TRUE(dwa->ZapiszWStringuJSON().contains("\"Parametry\":[\r\n{\"vtInteger\":5},\r\n{\"vtBoolean\":true}\r\n]"))
        << dwa->ZapiszWStringuJSON().constData();

    TArrayOfConst wartosci = WszystkieRodzaje();
    wartosci.push_back(Variant(12));
    qv::Licznik<TQVParam> zrodlo(TQVParam::Create(wartosci));
    auto* pod = static_cast<TTestPod*>(zrodlo->GetParametry()->DopiszObiektOTypie(u"TTestPod"_qs));
    pod->SetKod(u"k"_qs);
    const QByteArray dokument = zrodlo->ZapiszWStringuJSON();
    auto wczytany = Utworz<TQVParam>();
    ASSERT_TRUE(wczytany->WczytajZeStringuJSON(dokument)) << dokument.constData();
    ASSERT_EQ(wczytany->IleParam(), zrodlo->IleParam()) << dokument.constData();
    for (int32_t i = 0; i + 1 < zrodlo->IleParam(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(zrodlo->GetParametry()->RowneElementy(wczytany->GetParamNr(i), zrodlo->GetParamNr(i)));
    }
    EXPECT_EQ(wczytany->GetParametry()->GetParamVariant(zrodlo->IleParam() - 2).VarType(), varInteger);
    auto* podWcz = dynamic_cast<TTestPod*>(wczytany->GetParamNr(zrodlo->IleParam() - 1).AsObject());
    ASSERT_NE(podWcz, nullptr);
    EXPECT_EQ(podWcz->GetKod(), u"k"_qs);

    const QString blad = MessageOf<Exception>(
        [&] { wczytany->WczytajZeStringuJSON("{\"_type_\":\"TQVParam\",\"Parametry\":[{\"vtFoo\":1}]}"); });
    EXPECT_TRUE(blad.contains(u"Błędny token = vtFoo"_qs)) << blad.toStdString();
}
