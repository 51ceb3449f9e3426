// The text form: the exact text of objects and literals, reading back every
// kind, skipped names, foreign classes, simple values for objects, and
// damaged input.
#include "FormaTekstowa.h"
#include "FormyTestowe.h"
#include "PomocTestowModelu.h"

using qv::Utworz;
using qv::test::MessageOf;

namespace {

// Writes test objects as text, compares the exact bytes, and reads such text into fresh objects.
// SetUpTestSuite registers the form classes once, before the first test. The helpers below carry
// the traffic: Tekstowo turns an object into bytes, WczytajTekst feeds bytes to the reader, and
// Wartosc cuts a single literal out of a written object.
class FormaTekstowa : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qv::test::RejestrujFormyTestowe(); }
};

QByteArray Tekstowo(const TObiektBazowy& o, bool p_Akapity = false)
{
    TMemoryStream s;
    TZapisywaczTekstu z(&s, false);
    // The parameter asks for indentation while the writer's switch turns it off, hence the
    // negation. With the default, lines start at the margin, which the exact texts in these tests
    // rely on.
    z.PominAkapity = !p_Akapity;
    z.ZapiszObiekt(&o, {});
    return s.ToBytes();
}

bool WczytajTekst(TObiektBazowy& o, const QByteArray& b, TStringCache* p_Cache = nullptr)
{
    TCustomMemoryStream s;
    // The stream is given the address and length of b, so b has to outlive the reading; it does,
    // because WczytajDokument finishes before this function returns.
    s.SetPointer(const_cast<char*>(b.constData()), b.size());
    TOdczytywaczTekstu r(&s, p_Cache);
    // The result is false when the document was read but something in it was skipped; damaged
    // input throws instead.
    return r.WczytajDokument(o);
}

// One field of TTestWszystko written alone: the text after "=".
QByteArray Wartosc(const std::function<void(TTestWszystko*)>& p_Ustaw, bool p_BezLinii = false)
{
    auto o = Utworz<TTestWszystko>();
    p_Ustaw(o.get());
    TMemoryStream s;
    TZapisywaczTekstu z(&s, false);
    z.PominKonceLinii = p_BezLinii;
    z.ZapiszObiekt(o.get(), {});
    QByteArray b = s.ToBytes();
    // The first '=' ends the field name, as the header line has none. For "object
    // TTestWszystko\r\nFlaga='N'\r\nend" this leaves "'N'\r\nend", and the next line cuts it to
    // "'N'". This works for one simple field set by p_Ustaw; with more, the later fields would
    // stay in the result.
    b = b.mid(b.indexOf('=') + 1);
    // Searching from the back finds the closing word even if the literal itself contains "end".
    // Without line breaks the word follows the literal directly, so there is no CRLF to cut.
    return b.left(b.lastIndexOf(p_BezLinii ? "end" : "\r\nend"));
}

TEST_F(FormaTekstowa, AnObjectIsABlockOfNamedValues)
{
    auto pod = Utworz<TTestPod>();
    pod->SetKod(QStringLiteral("host"));
    pod->SetIle(21);
    EXPECT_EQ(Tekstowo(*pod), "object TTestPod\r\nKod=\"host\"\r\nIle=21\r\nend");
    EXPECT_EQ(pod->GetJakoString(), u"object TTestPod\r\nKod=\"host\"\r\nIle=21\r\nend"_qs);

    auto o = Utworz<TTestObiekt>();
    // An object without values gives an empty string here, while JakoStringZChwilowymi still
    // writes the empty block; its argument true puts it on one line.
    EXPECT_EQ(o->GetJakoString(), QString());
    EXPECT_EQ(o->JakoStringZChwilowymi(true), u"object TTestObiekt end"_qs);
    o->GetPod()->SetIle(1);
    o->SetFlaga(true);
    o->SetChwilowe(QStringLiteral("x"));
    o->SetWsk(o->GetPod());
    // Pointers are written as the target's number in document order: the root is 1 and Pod is 2,
    // hence Wsk=2. Chwilowe is set but left out here; the two calls below do write it.
    EXPECT_EQ(Tekstowo(*o), "object TTestObiekt\r\nFlaga='T'\r\nobject Pod\r\nIle=1\r\nend\r\nWsk=2\r\nend");
    EXPECT_EQ(o->JakoStringZChwilowymi(false),
              u"object TTestObiekt\r\nFlaga='T'\r\nobject Pod\r\nIle=1\r\nend\r\nWsk=2\r\nChwilowe=\"x\"\r\nend"_qs);
    EXPECT_EQ(
        o->DrzewoObiektu(0, 1),
        u"object TTestObiekt\r\n  Flaga='T'\r\n  object Pod\r\n    Ile=1\r\n  end\r\n  Wsk=2\r\n  Chwilowe=\"x\"\r\nend"_qs);
}

TEST_F(FormaTekstowa, LiteralsQuoteRunsAndCodeTheRest)
{
    struct Przypadek {
        std::function<void(TTestWszystko*)> Ustaw;
        QByteArray Tekst;
    };
    // Printable runs go in quotes and other characters as # with the decimal code, so CR LF
    // becomes #13#10. A quote inside its own kind of literal is coded too: 34 in double quotes, 39
    // in single ones. Text uses double quotes and UTF-8, raw bytes use single quotes and keep B9
    // as it is. Empty values need UstawPole and still write a pair of quotes. Currency holds
    // ten-thousandths, so raw 12345 is 1.2345.
    const Przypadek przypadki[] = {
        {[](auto* o) { o->SetTekst(QStringLiteral("a\r\nb")); }, "\"a\"#13#10\"b\""},
        {[](auto* o) { o->SetTekst(QStringLiteral("\r\n")); }, "#13#10"},
        {[](auto* o) { o->SetTekst(QStringLiteral("it\"s")); }, "\"it\"#34\"s\""},
        {[](auto* o) { o->SetTekst(QStringLiteral("ą")); }, "\"\xC4\x85\""},
        {[](auto* o) { o->SetSurowy(QByteArray("it's \xB9")); }, "'it'#39's \xB9'"},
        {[](auto* o) { qv::test::UstawPole<TPoleString>(o, 0, QString()); }, "\"\""},
        {[](auto* o) { qv::test::UstawPole<TPoleRawByteString>(o, 1, QByteArray()); }, "''"},
        {[](auto* o) { o->SetFlaga(false); }, "'N'"},
        {[](auto* o) { qv::test::UstawPole<TPoleCardinal>(o, 8, 4294967295u); }, "4294967295"},
        {[](auto* o) { qv::test::UstawPole<TPoleDouble>(o, 10, 0.1); }, "0.1"},
        {[](auto* o) { qv::test::UstawPole<TPoleCurrency>(o, 12, Currency::FromRaw(12345)); }, "1.2345"},
        {[](auto* o) { qv::test::UstawPole<TPoleDate>(o, 13, qv::test::DT(2024, 3, 15)); }, "\"2024-03-15\""},
        {[](auto* o) { qv::test::UstawPole<TPoleTime>(o, 14, qv::test::DT(1899, 12, 30, 14, 5, 9)); }, "\"14:05:09\""},
        {[](auto* o) { o->SetChwila(qv::test::DT(2024, 3, 15)); }, "\"2024-03-15 00:00:00\""},
    };
    for (const auto& p : przypadki) EXPECT_EQ(Wartosc(p.Ustaw), p.Tekst);

    const QString x5000(5000, QLatin1Char('x'));
    // A long literal is cut after 4096 bytes, so 5000 characters give pieces of 4096 and 904. The
    // pieces are joined by " +", and the first one starts on a new line after the '='.
    EXPECT_EQ(Wartosc([&](auto* o) { o->SetTekst(x5000); }),
              "\r\n\"" + QByteArray(4096, 'x') + "\" +\r\n\"" + QByteArray(904, 'x') + "\"");
    // Without line breaks nothing is split.
    EXPECT_EQ(Wartosc([&](auto* o) { o->SetTekst(x5000); }, true), "\"" + QByteArray(5000, 'x') + "\"");
}

TEST_F(FormaTekstowa, ATreeReadsBackEqualWithItsLinks)
{
    auto o = qv::test::PelnyObiekt();
    // Indentation must not change what is read, so the same tree goes through both layouts.
    for (bool akapity : {false, true}) {
        const QByteArray t = Tekstowo(*o, akapity);
        auto w = Utworz<TTestWszystko>();
        EXPECT_TRUE(WczytajTekst(*w, t)) << t.constData();
        EXPECT_TRUE(qv::test::TakieSame(o.get(), w.get())) << t.constData();
        // The link must lead to the Pod inside the copy, not to the one in the source tree. Field
        // 18 must also be known to its target, which MaRefOd checks from the other end.
        EXPECT_EQ(w->GetWsk(), w->GetObiekt()->GetPod());
        EXPECT_TRUE(w->GetObiekt()->MaRefOd(w->DajPoleNr(18)));
    }
    // The text value sets the object back.
    auto w = Utworz<TTestWszystko>();
    w->SetJakoString(o->GetJakoString());
    EXPECT_TRUE(qv::test::TakieSame(o.get(), w.get()));
}

TEST_F(FormaTekstowa, ReadingTakesTheWaysValuesMayBeWritten)
{
    auto o = Utworz<TTestWszystko>();
    EXPECT_TRUE(WczytajTekst(*o,
                             "object TTestWszystko\r\n"
                             "Tekst=\"\xC4\x85\" +\r\n \"\xC4\" + \"\x85\"\r\n"  // a character cut between pieces
                             "Surowy=\"\xC4\x85\"\r\n"
                             "Flaga=Tak Bajt='T' Calk=N\r\n"
                             "Podw=12,5 Kwota=1,23456\r\n"
                             "Chwila='2024-03-15 14:05:09'\r\n"
                             "object Obiekt Numer=5 end\r\n"  // a former name
                             "end"));
    // The pieces are joined as bytes before decoding: C4 and 85 come from separate literals and
    // still form the second "ą". Decoding piece by piece would see two broken characters.
    EXPECT_EQ(o->GetTekst(), u"ąą"_qs);
    // A double-quoted literal is UTF-8 even for a raw byte field, so C4 85 is recoded to B9, the
    // windows-1250 byte for "ą".
    EXPECT_EQ(o->GetSurowy(), QByteArray("\xB9"));
    EXPECT_TRUE(o->GetFlaga());
    // Yes and no words also work for numbers: 'T' gives 1 and N gives 0. That zero is a real
    // value, so field 7 counts as set.
    EXPECT_EQ(o->GetBajt(), 1);
    EXPECT_EQ(o->GetCalk(), 0);
    EXPECT_TRUE(o->MaWartoscNr(7));
    EXPECT_EQ(o->GetPodw(), 12.5);
    // A decimal comma is accepted, and digits past the fourth are rounded: 1.23456 is 12345.6
    // ten-thousandths, which becomes 12346.
    EXPECT_EQ(o->GetKwota().Raw, 12346);
    EXPECT_EQ(o->GetChwila(), qv::test::DT(2024, 3, 15, 14, 5, 9));
    EXPECT_EQ(o->GetObiekt()->GetNr(), 5);

    // An empty text is no value.
    EXPECT_TRUE(WczytajTekst(*o, "object TTestWszystko Tekst='' end"));
    EXPECT_FALSE(o->MaWartoscNr(0));
}

TEST_F(FormaTekstowa, UnknownNamesAreSkippedAndReported)
{
    auto o = Utworz<TTestObiekt>();
    // False reports the skipped parts, yet the known fields around them are read. Skipping has to
    // take a whole value: both sides of a '+', a bracketed list, or a block with its nested
    // blocks. If it stopped early, Nr=1 from a foreign block would replace the 3, or the Flaga
    // that follows would be lost.
    EXPECT_FALSE(WczytajTekst(*o,
                              "object TTestObiekt\r\n"
                              "Obce='x' + 'y'\r\n"
                              "Nr=3\r\n"
                              "object Inny Nr=1 object Glebiej end end\r\n"
                              "object Nazwa Nr=1 end\r\n"  // a block for a simple field
                              "Lista=(1,2)\r\n"
                              "Flaga='T'\r\n"
                              "end"));
    EXPECT_EQ(o->GetNr(), 3);
    EXPECT_TRUE(o->GetFlaga());
    EXPECT_FALSE(o->MaWartoscNr(0));
}

TEST_F(FormaTekstowa, ErrorsNameTheProblem)
{
    struct Przypadek {
        QByteArray Tekst;
        QString Tresc;
    };
    // The expected texts are beginnings, since a message may go on with the position. Wsk=7 fails
    // because the document holds one object, the root, so 1 is the highest valid number. Bajt=256
    // is one past the largest byte.
    const Przypadek przypadki[] = {
        {"object TInna\r\nend", u"Obcy typ TInna, spodziewany TTestObiekt"_qs},
        {"object TTestObiekt Bajt=256 end", u"Bajt: TPoleByte: wartość poza zakresem = 256"_qs},
        {"object TTestObiekt Nr=x end", u"Nr: Spodziewana liczba całkowita"_qs},
        {"object TTestObiekt Pod=1 end", u"Pod: próba odczytu pola prostego obiektem"_qs},
        {"object TTestObiekt Wsk=7 end", u"Nieprawidłowy numer obiektu 7 (obiektów w danych: 1)"_qs},
        {"object TTestObiekt Nr=1", u"Nieoczekiwany koniec pliku"_qs},
        {"obiekt TTestObiekt end", u"Spodziewany symbol object"_qs},
    };
    for (const auto& p : przypadki) {
        auto o = Utworz<TTestObiekt>();
        const QString m = MessageOf<Exception>([&] { WczytajTekst(*o, p.Tekst); });
        EXPECT_TRUE(m.startsWith(p.Tresc)) << m.toStdString();
    }
    auto o = Utworz<TTestObiekt>();
    // The loop catches by the base class, so the exact type thrown for a foreign class is checked
    // separately here.
    EXPECT_THROW(WczytajTekst(*o, "object TInna end"), EQVObcyTypError);
}

TEST_F(FormaTekstowa, ListsWriteTheirElementsAndNumbers)
{
    auto o = Utworz<TTestWszystko>();
    static_cast<TTestObiekt*>(o->GetLista()->DodajObiekt())->SetNr(1);
    auto* drugi = static_cast<TTestObiekt*>(o->GetLista()->DodajObiekt());
    drugi->SetNr(2);
    o->GetWskazania()->DodajObiekt(drugi);
    o->GetWskazania()->DodajObiekt(o.get());
    // The list takes a number of its own: root 1, Lista 2, its elements 3 and 4. Wskazania refers
    // to objects that stand elsewhere, so it writes numbers instead of blocks, here (4,1) for the
    // second element and the root.
    EXPECT_EQ(Tekstowo(*o),
              "object TTestWszystko\r\n"
              "object Lista\r\nobject\r\nNr=1\r\nend\r\nobject\r\nNr=2\r\nend\r\nend\r\n"
              "object Wskazania\r\n(4,1)\r\nend\r\nend");

    // One element may stand without its block; it takes the list's place.
    auto w = Utworz<TTestWszystko>();
    // Lista gives up its number to the element written in its place, so that element is 2 and (2)
    // points to it. With a block of its own it would have been 3.
    EXPECT_TRUE(WczytajTekst(*w, "object TTestWszystko object Lista Nr=7 end object Wskazania (2) end end"));
    ASSERT_EQ(w->GetLista()->GetIleObiektow(), 1);
    EXPECT_EQ(w->GetLista()->Element(0)->GetVariantowo(1).AsInteger(), 7);
    EXPECT_EQ(w->GetWskazania()->GetObiekty(0), w->GetLista()->Element(0));
    // This document has no Lista, so it counts two objects, the root and Wskazania. The 1 is valid
    // and the 99 is refused.
    EXPECT_EQ(MessageOf<EReadError>([&] { WczytajTekst(*w, "object TTestWszystko object Wskazania (1, 99) end end"); }),
              u"Nieprawidłowy numer obiektu 99 (obiektów w danych: 2)"_qs);
    EXPECT_TRUE(MessageOf<EQVParserError>([&] {
                    WczytajTekst(*w, "object TTestWszystko Lista=5 end");
                }).startsWith(u"Lista: próba odczytu pola prostego obiektem"_qs));
}

TEST_F(FormaTekstowa, AListMetTwiceKeepsTheItemsOfBoth)
{
    // The first block's item holds a pointer that waits for the end of the
    // document: the second block must not free the item (it did, and the
    // pointer was then written into freed memory).
    auto o = Utworz<TTestWszystko>();
    // Numbers run on across both blocks: root 1, first Lista 2, its item 3. So Wsk=1 is the root
    // and Wsk=3 in the second block is the first item, which must still be alive when pointers are
    // set.
    EXPECT_TRUE(WczytajTekst(*o,
                             "object TTestWszystko object Lista object Nr=1 Wsk=1 end end "
                             "object Lista object Nr=2 Wsk=3 end end end"));
    ASSERT_EQ(o->GetLista()->GetIleObiektow(), 2);
    const auto* pierwszy = static_cast<TTestObiekt*>(o->GetLista()->Element(0));
    const auto* drugi = static_cast<TTestObiekt*>(o->GetLista()->Element(1));
    EXPECT_EQ(pierwszy->GetNr(), 1);
    EXPECT_EQ(pierwszy->GetWsk(), o.get());
    EXPECT_EQ(drugi->GetNr(), 2);
    EXPECT_EQ(drugi->GetWsk(), pierwszy);
    // The fuzzer's input: an item without its block, then the list again.
    auto w = Utworz<TTestWszystko>();
    // The root is 1 and the item without a block is 2, so Wsk=3 can be resolved only because the
    // second Lista block is counted. The class name also works without its T, and a lone CR or LF
    // separates words.
    EXPECT_TRUE(WczytajTekst(*w, "object TestWszystko object Lista\rWsk=3\nend\robject Lista\rend\nend"));
    EXPECT_EQ(w->GetLista()->GetIleObiektow(), 1);
}

TEST_F(FormaTekstowa, ASimpleValueForAnObjectGoesToItsValueField)
{
    auto o = Utworz<TTestWszystko>();
    EXPECT_TRUE(WczytajTekst(*o, "object TTestWszystko Miara='12 kg' end"));
    EXPECT_EQ(o->GetMiara()->Get_Value_(), u"12 kg"_qs);
    EXPECT_TRUE(o->MaWartoscNr(19));
    // Without such a field the value cannot be read.
    EXPECT_EQ(MessageOf<Exception>([&] {
                  // The position is cut off at " w linii", which leaves the bare message for an
                  // exact comparison.
                  WczytajTekst(*o, "object TTestWszystko Obiekt=1 end");
              }).section(u" w linii"_qs, 0, 0),
              u"Obiekt: próba odczytu pola prostego obiektem"_qs);
}

TEST_F(FormaTekstowa, NestingHasALimit)
{
    // A chain of nodes: each one the only element of its parent's list.
    auto Lancuch = [](int p_Glebokosc) {
        QByteArray t = "object TTestWezel ";
        for (int i = 0; i < p_Glebokosc; ++i) t += "object Dzieci object ";
        for (int i = 0; i < p_Glebokosc; ++i) t += "end end ";
        return t + "end";
    };
    auto o = Utworz<TTestWezel>();
    EXPECT_TRUE(WczytajTekst(*o, Lancuch(300)));
    EXPECT_TRUE(MessageOf<EReadError>([&] {
                    WczytajTekst(*o, Lancuch(100000));
                }).startsWith(u"Zbyt głębokie zagnieżdżenie"_qs));
}

TEST_F(FormaTekstowa, EveryPrefixOfADocumentFailsCleanly)
{
    auto o = qv::test::PelnyObiekt();
    const QByteArray t = Tekstowo(*o, true);
    // The full length is left out because the whole document is valid. The text ends with the
    // root's "end", so any shorter piece leaves the root block open and has to throw.
    for (qsizetype n = 0; n < t.size(); ++n) {
        auto w = Utworz<TTestWszystko>();
        try {
            WczytajTekst(*w, t.left(n));
            ADD_FAILURE() << "read without error: " << n;
        } catch (const Exception&) {
        }
    }
}

TEST_F(FormaTekstowa, WriteBufferFlushesInOrder)
{
    TMemoryStream cel;
    {
        TBuforZapisu b(cel, 8);
        b.WriteBuffer("abc", 3);
        // Three bytes fit in the buffer of eight, so nothing has reached the target yet.
        EXPECT_EQ(cel.GetSize(), 0);
        b.WriteBuffer("defgh", 5);
        // The eight waiting bytes must go out before these ten, or the order in the target would
        // change.
        b.WriteBuffer("0123456789", 10);  // larger than the buffer: straight through
        EXPECT_EQ(cel.ToBytes(), "abcdefgh0123456789");
        b.WriteBuffer("z", 1);
        char c;
        EXPECT_EQ(MessageOf<EStreamError>([&] { b.Read(&c, 1); }), u"Unexpected call to Read method"_qs);
        EXPECT_EQ(MessageOf<EStreamError>([&] { b.Seek(0, soBeginning); }), u"Unexpected call to Seek method"_qs);
    }
    // The "z" was still in the buffer when the scope closed, so the destructor has to write it
    // out.
    EXPECT_EQ(cel.ToBytes(), "abcdefgh0123456789z");
}

TEST_F(FormaTekstowa, ReferencesByIdResolveAfterTheDocument)
{
    TMemoryStream s;
    TOdczytywaczTekstuZRef r(&s, nullptr);
    auto a = Utworz<TTestObiekt>();
    auto cel = Utworz<TTestPod>();
    auto* wsk = static_cast<TPoleWskObiektu*>(a->DajPoleNr(4));
    auto* ref = static_cast<TPoleWskObiektu*>(a->DajPoleNr(12));
    // Both fields ask for "p1" before an object has that ID, so the reader keeps the requests
    // until KorygujReferencje. The stream stays empty, as the ID table is filled by direct calls.
    r.RejestrujIDRef(wsk, "p1");
    r.RejestrujIDRef(ref, "p1");
    r.PrzypiszObiektDoID(cel.get(), "p1");
    // A repeated ID throws and leaves the first owner in place: the fields resolve to cel below,
    // not to a.
    EXPECT_EQ(MessageOf<QVException>([&] { r.PrzypiszObiektDoID(a.get(), "p1"); }), u"zdublowany ID=\"p1\""_qs);
    r.KorygujReferencje();
    EXPECT_EQ(wsk->GetWartosc(), cel.get());
    EXPECT_TRUE(cel->MaRefOd(ref));

    EXPECT_EQ(TOdczytywaczTekstuZRef::KorygujTrescWyjatku(u"zła liczba"_qs, u"Pod"_qs),
              u"zła liczba podczas odczytu pola \"Pod\""_qs);
    // The field path grows from the inside out. An error that already names "Ile" gets the outer
    // name put in front, giving "Pod.Ile", instead of a second "podczas odczytu pola".
    EXPECT_EQ(TOdczytywaczTekstuZRef::KorygujTrescWyjatku(u"zła liczba podczas odczytu pola \"Ile\""_qs, u"Pod"_qs),
              u"zła liczba podczas odczytu pola \"Pod.Ile\""_qs);
}

}  // namespace
