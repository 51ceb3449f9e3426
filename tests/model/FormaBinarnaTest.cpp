// The compact binary form: the primitives' bytes, object bodies, links
// resolved by number, the string cache and the CRC stream, and damaged input.
#include "FormyTestowe.h"
#include "PomocTestowModelu.h"
#include "ZapisDanych.h"

using qv::Utworz;
using qv::test::MessageOf;

namespace {

// Fixes the compact binary form of objects byte by byte and checks that it reads back. An object
// body is a bitmap length, a bitmap of the fields present, and then their values in field order;
// links are stored as object numbers. The helper Binarnie writes a tree to bytes and Wczytaj reads
// bytes into an existing object, so many tests write, read and write again to see that the bytes
// settle. The rest covers damaged or hostile-sized input, the CRC stream, the string cache and
// small conversion helpers. The fixture registers the test classes once, before its first test.
class FormaBinarna : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qv::test::RejestrujFormyTestowe(); }
};

QByteArray Hex(const char* h) { return QByteArray::fromHex(h); }

// Uses a new writer for each call, so no object numbers or options carry over from one document to
// the next.
QByteArray Binarnie(const TObiektBazowy& o, int16_t p_Opcje = 0)
{
    TMemoryStream s;
    TZapisywaczDanych z;
    z.OpcjeZapisu = p_Opcje;
    o.ZapiszDrzewoWStrumieniu(s, z);
    return s.ToBytes();
}

// Lays a stream over the bytes of b, which must therefore live until the call ends; the const_cast
// serves only SetPointer's parameter type. The data do not say how their texts are encoded, so
// p_Ansi has to match the option used when writing.
void Wczytaj(TObiektBazowy& o, const QByteArray& b, bool p_Ansi = false)
{
    TCustomMemoryStream s;
    s.SetPointer(const_cast<char*>(b.constData()), b.size());
    TOdczytywaczDanych r;
    r.FOdczytANSI = p_Ansi;
    o.WczytajDrzewoZeStrumienia(s, r);
}

TEST_F(FormaBinarna, PrimitivesHaveTheirWidths)
{
    struct Przypadek {
        void (*Zapisz)(TStream&, int32_t);
        int32_t (*Czytaj)(TStream&);
        int32_t Wartosc;
        const char* Bajty;
    };
    // Short values take fewer bytes, and top bits mark the longer form. The 15-bit form puts the
    // high byte first: 128 becomes 80 80. The 31-bit form writes the high word first, flagged with
    // 8000, each word low byte first: 70000 is 0x11170, giving 01 80 and 70 11. A 30-bit length
    // starts with bits 10 for two bytes and 11 for four, so 16383 is bf ff.
    const Przypadek przypadki[] = {
        {qv::ZapiszLiczbe15, qv::CzytajLiczbe15, 0, "00"},
        {qv::ZapiszLiczbe15, qv::CzytajLiczbe15, 127, "7f"},
        {qv::ZapiszLiczbe15, qv::CzytajLiczbe15, 128, "8080"},
        {qv::ZapiszLiczbe15, qv::CzytajLiczbe15, 32767, "ffff"},
        {qv::ZapiszLiczbe31, qv::CzytajLiczbe31, 32767, "ff7f"},
        {qv::ZapiszLiczbe31, qv::CzytajLiczbe31, 32768, "00800080"},
        {qv::ZapiszLiczbe31, qv::CzytajLiczbe31, 70000, "01807011"},
        {qv::ZapiszDlugosc30, qv::CzytajDlugosc30, 0, "00"},
        {qv::ZapiszDlugosc30, qv::CzytajDlugosc30, 16383, "bfff"},
        {qv::ZapiszDlugosc30, qv::CzytajDlugosc30, 16384, "c0000040"},
        {qv::ZapiszDlugosc30, qv::CzytajDlugosc30, 0x3FFFFFFF, "ffffffff"},
    };
    for (const auto& p : przypadki) {
        TMemoryStream s;
        p.Zapisz(s, p.Wartosc);
        EXPECT_EQ(s.ToBytes().toHex(), QByteArray(p.Bajty)) << p.Wartosc;
        // Writing left the position at the end, so it must go back to the start before reading.
        s.SetPosition(0);
        EXPECT_EQ(p.Czytaj(s), p.Wartosc);
    }
    TMemoryStream s;
    // 0x40000000 is one above the largest length that 30 bits hold, and it is refused instead of
    // being cut.
    EXPECT_EQ(MessageOf<QVException>([&] { qv::ZapiszDlugosc30(s, 0x40000000); }),
              u"przekroczono pojemność formatu: string (1073741824)"_qs);
}

TEST_F(FormaBinarna, AnObjectWritesABitmapAndTheFieldsItHolds)
{
    auto o = Utworz<TTestObiekt>();
    EXPECT_EQ(Binarnie(*o).toHex(), "00");
    o->SetBajt(uint8_t(7));
    // Two bitmap bytes, 00 02, then the value 07: field 9 is bit 1 of the second byte. An object
    // without values is the single byte 00, a bitmap of length zero.
    EXPECT_EQ(Binarnie(*o).toHex(), "02000207");

    auto pod = Utworz<TTestPod>();
    pod->SetKod(QStringLiteral("ab"));
    pod->SetIle(21);
    // Bitmap 03 means fields 0 and 1; then come length 2 with the bytes of "ab", and 21 as four
    // bytes, low byte first.
    EXPECT_EQ(Binarnie(*pod).toHex(), "010302616215000000");
    auto pl = Utworz<TTestPod>();
    pl->SetKod(QStringLiteral("ą"));
    EXPECT_EQ(Binarnie(*pl).toHex(), "010102c485");
    // The length counts bytes, not characters: the same letter takes two in UTF-8 and one with
    // tzNapisyAnsi.
    EXPECT_EQ(Binarnie(*pl, qv::tzNapisyAnsi).toHex(), "010101b9");

    auto wczytany = Utworz<TTestPod>();
    Wczytaj(*wczytany, Hex("010101b9"), true);
    EXPECT_EQ(wczytany->GetKod(), u"ą"_qs);
    EXPECT_FALSE(wczytany->MaWartoscNr(1));
}

TEST_F(FormaBinarna, ATreeReadsBackEqualWithItsLinks)
{
    auto o = qv::test::PelnyObiekt();
    const QByteArray b = Binarnie(*o);
    auto w = Utworz<TTestWszystko>();
    Wczytaj(*w, b);
    EXPECT_TRUE(qv::test::TakieSame(o.get(), w.get()));
    // The transient field is not stored; the links point into the new tree.
    EXPECT_FALSE(w->GetObiekt()->MaWartoscNr(10));
    EXPECT_EQ(w->GetWsk(), w->GetObiekt()->GetPod());
    // A reference read from data must register with its target, just as one set through SetRef
    // does.
    EXPECT_TRUE(w->GetObiekt()->MaRefOd(w->DajPoleNr(18)));
    // Through the default writer and reader too.
    TMemoryStream s;
    o->ZapiszWStrumieniu(s);
    EXPECT_EQ(s.ToBytes(), b);
}

TEST_F(FormaBinarna, ALinkOutsideTheTreeIsLeftOut)
{
    auto o = Utworz<TTestObiekt>();
    auto obcy = Utworz<TTestPod>();
    o->SetWsk(obcy.get());
    o->SetNr(1);
    // The link's bit is missing from the bitmap too: 02 names only field 1. A foreign target is
    // left out without an error.
    EXPECT_EQ(Binarnie(*o).toHex(), "010201000000");
}

TEST_F(FormaBinarna, ASubObjectHoldingOnlyTransientValuesIsLeftOut)
{
    // Written, it would be an empty body that reads back as no value, and
    // the next write would differ.
    auto o = Utworz<TTestWszystko>();
    o->GetObiekt()->SetChwilowe(QStringLiteral("x"));
    EXPECT_EQ(Binarnie(*o).toHex(), "00");
    o->GetObiekt()->SetNr(3);
    // The outer bitmap 00 00 01 has bit 16 set, the sub-object; its own bitmap 02 names field 1,
    // followed by the value 3.
    EXPECT_EQ(Binarnie(*o).toHex(), "03000001010203000000");

    // The fuzzer's input: the sub-object read holds only its transient field.
    auto w = Utworz<TTestWszystko>();
    Wczytaj(*w, Hex("036200110000000000020004000000006000"));
    EXPECT_TRUE(w->GetObiekt()->MaWartoscNr(10));
    const QByteArray raz = Binarnie(*w);
    // The input's bitmap 62 00 11 names fields 1, 5, 6, 16 and 20. The last two are dropped on
    // writing, and the bitmap shrinks to the one byte 62.
    EXPECT_EQ(raz.toHex(), "01620000000000");
    auto znow = Utworz<TTestWszystko>();
    Wczytaj(*znow, raz);
    EXPECT_EQ(Binarnie(*znow), raz);
}

TEST_F(FormaBinarna, ALinkToAnEmptySubObjectKeepsItsTarget)
{
    // An empty sub-object alone is left out; one that a link targets, or
    // that holds the target, is written empty so that the link survives
    // and the next write is the same.
    const struct {
        const char* what;
        std::function<void(TTestWszystko&)> link;
        std::function<bool(TTestWszystko&)> linked;
    } cases[] = {
        {"to an empty sibling", [](TTestWszystko& o) { o.GetObiekt()->SetWsk(o.GetMiara()); },
         [](TTestWszystko& o) { return o.GetObiekt()->GetWsk() == o.GetMiara(); }},
        {"to the empty part of an empty sub-object", [](TTestWszystko& o) { o.SetWsk(o.GetObiekt()->GetPod()); },
         [](TTestWszystko& o) { return o.GetWsk() == o.GetObiekt()->GetPod(); }},
    };
    for (const auto& c : cases) {
        auto o = Utworz<TTestWszystko>();
        // Both getters used here are called on a new object, so the link joins parts that hold no
        // values.
        c.link(*o);
        const QByteArray raz = Binarnie(*o);
        auto w = Utworz<TTestWszystko>();
        Wczytaj(*w, raz);
        // Compares with the parts of the tree just read, so a link that was lost or led elsewhere
        // would fail.
        EXPECT_TRUE(c.linked(*w)) << c.what;
        EXPECT_EQ(Binarnie(*w), raz) << c.what;
    }

    // The fuzzer's input: the sub-object's only value links to the empty
    // list of masks.
    auto w = Utworz<TTestWszystko>();
    Wczytaj(*w, Hex("03620089030203020000190601100400000000000200"));
    const auto* maski = w->DajPoleNr(23);
    EXPECT_EQ(w->GetObiekt()->GetWsk(), maski);
    const QByteArray raz = Binarnie(*w);
    auto znow = Utworz<TTestWszystko>();
    Wczytaj(*znow, raz);
    EXPECT_EQ(znow->GetObiekt()->GetWsk(), znow->DajPoleNr(23));
    EXPECT_EQ(Binarnie(*znow), raz);
}

TEST_F(FormaBinarna, ListsWriteCountsAndNumbers)
{
    auto o = Utworz<TTestWszystko>();
    // DodajObiekt without an argument makes a new element and returns it; on the list of pointers
    // it is given an existing object to point to.
    static_cast<TTestObiekt*>(o->GetLista()->DodajObiekt())->SetNr(1);
    o->GetWskazania()->DodajObiekt(o->GetLista()->GetObiekty(0));
    auto obcy = Utworz<TTestPod>();
    o->GetWskazania()->DodajObiekt(obcy.get());  // not in the document: left out
    // fields 20 and 21; the list: 1 element {Nr=1}; the pointers: 1 number (3)
    EXPECT_EQ(Binarnie(*o).toHex(),
              "03000030"
              "0100"
              "0102"
              "01000000"
              "0100"
              "0300");
    auto w = Utworz<TTestWszystko>();
    Wczytaj(*w, Binarnie(*o));
    EXPECT_EQ(w->GetWskazania()->GetIleObiektow(), 1);
    EXPECT_EQ(w->GetWskazania()->GetObiekty(0), w->GetLista()->GetObiekty(0));
    // A list claiming more elements than the data hold.
    EXPECT_EQ(MessageOf<EReadError>([&] {
                  // The count ff 7f claims 32767 elements, but only one empty element follows, so
                  // reading must stop at the end of the data.
                  Wczytaj(*w, Hex("03000010"
                                  "ff7f"
                                  "00"));
              }),
              u"Stream read error"_qs);
}

TEST_F(FormaBinarna, DamagedDataGiveAReadError)
{
    struct Przypadek {
        const char* Bajty;
        const char* Tresc;
    };
    // In the first row the length ff 3f ff ff means 1061158911 bytes, with one byte present. In
    // the link rows the bitmap 10 00 sets bit 4, the pointer field, and the next two bytes are the
    // object number; 0 is no valid number. In 01 80 the set bit is 7.
    const Przypadek przypadki[] = {
        // a string claiming a gigabyte
        {"0101ff3fffff61", "Stream read error"},
        // a link to object 9 of 2
        {"021000"
         "0900",
         "Nieprawidłowy numer obiektu 9 (obiektów w danych: 1)"},
        // a link without a target (never written)
        {"021000"
         "0000",
         "Nieprawidłowy numer obiektu 0"},
        // a bit for field 7, which the class lacks
        {"0180", "TTestObiekt: w danych jest pole nr 7, którego klasa nie ma"},
        // a bitmap longer than the data
        {"ffff00", "Stream read error"},
    };
    for (const auto& p : przypadki) {
        auto o = Utworz<TTestObiekt>();
        EXPECT_EQ(MessageOf<EReadError>([&] { Wczytaj(*o, Hex(p.Bajty)); }), QString::fromUtf8(p.Tresc)) << p.Bajty;
    }
}

TEST_F(FormaBinarna, NestingHasALimit)
{
    // Each node: field 1 only, a list of one node.
    QByteArray b;
    // Nests 100000 nodes in only 400000 bytes. Reading level by level without a limit could
    // exhaust the stack, so the depth error has to come before the data run out.
    for (int i = 0; i < 100000; ++i)
        b += Hex(
            "0102"
            "0100");
    auto o = Utworz<TTestWezel>();
    EXPECT_TRUE(MessageOf<EReadError>([&] { Wczytaj(*o, b); }).startsWith(u"Zbyt głębokie zagnieżdżenie"_qs));
}

TEST_F(FormaBinarna, EveryPrefixOfADocumentFailsCleanly)
{
    auto o = qv::test::PelnyObiekt();
    const QByteArray b = Binarnie(*o);
    // Starts with no bytes at all and stops one byte short of the whole, so a success would mean
    // that a truncated document passed as complete.
    for (qsizetype n = 0; n < b.size(); ++n) {
        auto w = Utworz<TTestWszystko>();
        EXPECT_THROW(Wczytaj(*w, b.left(n)), Exception) << n;
    }
}

TEST_F(FormaBinarna, CrcStreamKeepsTheRawRegister)
{
    TQVCRCStream s;
    s.WriteBuffer("abc", 3);
    // DataCRC gives the register without the final inversion; inverting it gives the usual CRC-32
    // of "abc". Code comparing with standard CRC values must invert it itself.
    EXPECT_EQ(s.DataCRC(), 0xCADBBE3Du);
    EXPECT_EQ(~s.DataCRC(), 0x352441C2u);
    char c;
    EXPECT_EQ(MessageOf<EReadError>([&] { s.Read(&c, 1); }), u"TQVCRCStream.Read"_qs);

    auto a = qv::test::PelnyObiekt();
    const uint32_t przed = a->DajWyroznikObiektu();
    EXPECT_EQ(a->DajWyroznikObiektu(), przed);
    // The change sits two levels below the object asked, so the value must cover nested objects
    // too.
    a->GetObiekt()->GetPod()->SetIle(1234);
    EXPECT_NE(a->DajWyroznikObiektu(), przed);
}

TEST_F(FormaBinarna, StringCacheTakesShortStringsAndCountsUses)
{
    TStringCache c;
    // 22 characters, kept out of the cache until AkceptujGUIDy is set; the 36-character string
    // below is left out as well.
    QString guid = QStringLiteral("AbCdEfGhIjKlMnOpQrStUv");
    EXPECT_FALSE(c.UseOn(guid));
    EXPECT_EQ(c.Count(), 0);
    QString dlugi(36, QLatin1Char('x'));
    c.UseOn(dlugi);
    EXPECT_EQ(c.Count(), 0);
    // Two separately allocated strings with equal text. UseOn makes the second share the first
    // one's characters, which the pointer comparison shows; constData is used because data could
    // detach a copy.
    QString a = QString::fromLatin1("tak");
    QString b = QString::fromLatin1("tak");
    c.UseOn(a);
    c.UseOn(b);
    EXPECT_EQ(c.Uzycia(QStringLiteral("tak")), 2);
    EXPECT_EQ(b.constData(), a.constData());
    c.AkceptujGUIDy = true;
    c.UseOn(guid);
    EXPECT_EQ(c.Count(), 2);

    TStringCache maly;
    maly.MaxSizeOfCache = 4;
    maly.MinSizeOfCache = 2;
    // Before "e" arrives the cache is full at four entries: a once, b twice, c three times, d
    // once. Pruning down to MinSizeOfCache keeps b and c, and adding "e" makes three.
    for (const char* s : {"a", "b", "b", "c", "c", "c", "d", "e"}) {
        QString t = QString::fromLatin1(s);
        maly.UseOn(t);
    }
    // Pruned to the two most used before "e" came in.
    EXPECT_EQ(maly.Count(), 3);
    EXPECT_EQ(maly.Uzycia(QStringLiteral("c")), 3);
    EXPECT_EQ(maly.Uzycia(QStringLiteral("b")), 2);
    EXPECT_EQ(maly.Uzycia(QStringLiteral("a")), 0);
}

TEST_F(FormaBinarna, HelpersOfTheUnit)
{
    QByteArray t;
    // Setting bit 9 grows the empty array to two bytes. Clearing a bit beyond the end does not
    // grow it, a negative number is ignored, and clearing bit 9 later does not shrink it.
    qv::UstawBitTablicy(t, 9, true);
    EXPECT_EQ(t.toHex(), "0002");
    qv::UstawBitTablicy(t, 30, false);
    qv::UstawBitTablicy(t, -1, true);
    EXPECT_EQ(t.toHex(), "0002");
    qv::UstawBitTablicy(t, 9, false);
    EXPECT_EQ(t.toHex(), "0000");
    // Both arrays have 18 bytes and differ in six of them, so each direction must change some
    // bytes and leave others alone.
    const QByteArray pl1250 = Hex("b9e6eab3f1f39c9fbfa5c6caa3d1d38c8faf");
    const QByteArray pl88592 = Hex("b1e6eab3f1f3b6bcbfa1c6caa3d1d3a6acaf");
    EXPECT_EQ(qv::Konwertuj1250Na88592(pl1250), pl88592);
    EXPECT_EQ(qv::Konwertuj88592Na1250(pl88592), pl1250);
    // Starts from a value so the last check shows that the Variant is set to null even though the
    // call ends in an exception.
    Variant v = 5;
    TMemoryStream s;
    EXPECT_EQ(MessageOf<QVException>([&] { qv::WczytajVariantZeStrumienia(s, v); }),
              u"Brak implementacji WczytajVariantZeStrumienia"_qs);
    EXPECT_TRUE(v.IsNull());
}

}  // namespace
