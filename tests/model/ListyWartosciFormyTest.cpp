// Value lists in the binary and text forms: body bytes, damaged input, and
// round trips of random contents with a deep compare.
#include "FormaTekstowa.h"
#include "ListyTestowe.h"
#include "PomocTestowModelu.h"
#include "Streams.h"
#include "ZapisDanych.h"

#include <random>

using qv::Utworz;
using qv::Wlasny;

namespace {

// Writes just the list's body through WykonajZapis into a fresh stream, so the expected hex below
// covers whatever that one call produces. The options must be set before the write, since they
// decide how a plain string list encodes its lines.
QByteArray Cialo(const TObiektBazowy& p_Lista, int16_t p_Opcje = 0)
{
    TMemoryStream s;
    TZapisywaczDanych z;
    z.OpcjeZapisu = p_Opcje;
    p_Lista.WykonajZapis(s, z);
    return s.ToBytes();
}

// Runs WykonajOdczyt on a list that may already hold values. An exception passes through to the
// caller, and the list keeps what it had read by then, which DamagedBinaryInput relies on.
template <class L>
void CzytajCialo(L& p_Lista, const QByteArray& p_Bajty, bool p_Ansi = false)
{
    TMemoryStream s;
    s.WriteBytes(p_Bajty);
    // Writing leaves the position at the end; without this rewind the read would start behind the
    // data.
    s.SetPosition(0);
    TOdczytywaczDanych r;
    r.FOdczytANSI = p_Ansi;
    p_Lista.WykonajOdczyt(s, &r);
}

QByteArray ZHex(const char* h) { return QByteArray::fromHex(h); }

TEST(FormyListWartosci, BinaryBodies)
{
    // A little-endian 16-bit count, 0200, and then four bytes a value: 01000000 and 02000000.
    EXPECT_EQ(Cialo(*Wlasny<TPoleIntList>(TPoleIntList::CreateAs({1, 2}))).toHex(), "02000100000002000000");
    // An empty list still writes its count.
    EXPECT_EQ(Cialo(*Wlasny<TPoleIntList>(TPoleIntList::CreateAs({}))).toHex(), "0000");
    EXPECT_EQ(Cialo(*Wlasny<TPoleInt64List>(TPoleInt64List::CreateAs({-1}))).toHex(), "0100ffffffffffffffff");
    // 1.5 is 0x3FF8000000000000 as an IEEE double, lowest byte first.
    EXPECT_EQ(Cialo(*Wlasny<TPoleDoubleList>(TPoleDoubleList::CreateAs({1.5}))).toHex(), "0100000000000000f83f");
    // Ten bytes a value: the 64-bit mantissa, then sign and exponent.
    Wlasny<TPoleExtendedList> e(TPoleExtendedList::CreateAs({1.0L, -2.0L}));
    // 1.0 has the mantissa 0x8000000000000000 and the exponent word 0x3FFF. For -2.0 the mantissa
    // is the same, the exponent is one higher, 0x4000, and the sign bit makes it 0xC000.
    EXPECT_EQ(Cialo(*e).toHex(),
              "0200"
              "0000000000000080ff3f"
              "000000000000008000c0");
    Wlasny<TPoleExtendedList> e2(TPoleExtendedList::CreateAs({}));
    CzytajCialo(*e2, Cialo(*e));
    EXPECT_EQ(e2->GetJakoString(), u"1 -2"_qs);

    auto w = Utworz<TPoleWideStrList>();
    w->Wartosc.Add(u"ł"_qs);
    // After the count, a line is its length in bytes and then the bytes: 02 counts the two UTF-8
    // bytes of ł, not its one character.
    EXPECT_EQ(Cialo(*w).toHex(),
              "0100"
              "02c582");
    auto s = Utworz<TPoleStrList>();
    s->Wartosc.Add(u"ł"_qs);
    EXPECT_EQ(Cialo(*s).toHex(),
              "0100"
              "02c582");
    // With tzNapisyAnsi the same letter is the single code page 1250 byte B3, so the length byte
    // falls to 01.
    EXPECT_EQ(Cialo(*s, qv::tzNapisyAnsi).toHex(),
              "0100"
              "01b3");
    // The wide list keeps UTF-8 whatever the writer's options.
    EXPECT_EQ(Cialo(*w, qv::tzNapisyAnsi).toHex(),
              "0100"
              "02c582");

    auto s2 = Utworz<TPoleStrList>();
    CzytajCialo(*s2,
                ZHex("0200"
                     "01b3"
                     "0161"),
                true);
    EXPECT_EQ(s2->GetJakoString(), u"ł\r\na\r\n"_qs);
    // s2 still holds two lines here. The read replaces them, and without the ANSI flag it takes
    // the bytes as UTF-8.
    CzytajCialo(*s2, ZHex("0100"
                          "02c582"));
    EXPECT_EQ(s2->GetJakoString(), u"ł\r\n"_qs);
}

// The count is one 16-bit word up to 32767, two above.
TEST(FormyListWartosci, CountBoundaryOfTheBinaryBody)
{
    // The last count that fits the short form, the first that does not, and one well above it.
    for (int32_t n : {32767, 32768, 40000}) {
        Wlasny<TPoleIntList> l(TPoleIntList::CreateAs({}));
        l->DodajZakres(1, n);
        const QByteArray b = Cialo(*l);
        // 32767 is 0x7FFF, so its top bit is clear and one word is enough. In the two longer heads
        // the first word is 0x8000 and the second holds the low 16 bits of the count: 40000 is
        // 0x9C40, written 409c.
        const QByteArray glowa = n <= 32767 ? ZHex("ff7f") : n == 32768 ? ZHex("00800080") : ZHex("0080409c");
        EXPECT_EQ(b.left(glowa.size()).toHex(), glowa.toHex()) << n;
        EXPECT_EQ(b.size(), glowa.size() + 4 * n);
        // The 9 must be gone after the read; a reader that appended would give n + 1 values.
        Wlasny<TPoleIntList> l2(TPoleIntList::CreateAs({9}));
        CzytajCialo(*l2, b);
        EXPECT_EQ(l2->GetRozmiar(), n);
        // Reading must leave room for exactly the count, with no spare places from growing step by
        // step.
        EXPECT_EQ(l2->GetPojemnosc(), n);
        EXPECT_EQ(l2->GetWartosci(n - 1), n);
    }
}

TEST(FormyListWartosci, DamagedBinaryInput)
{
    // Fewer bytes than the count: a read error, the whole values kept.
    Wlasny<TPoleIntList> l(TPoleIntList::CreateAs({5}));
    // The count says 3, but one whole value and three bytes of the next follow. The old 5 is
    // replaced, 1 is kept and the partial value is dropped.
    EXPECT_THROW(CzytajCialo(*l, ZHex("0300"
                                      "01000000"
                                      "020000")),
                 EReadError);
    EXPECT_EQ(l->GetJakoString(), u"1"_qs);
    // A huge count with nothing behind it allocates nothing large.
    Wlasny<TPoleExtendedList> e(TPoleExtendedList::CreateAs({}));
    EXPECT_THROW(CzytajCialo(*e, ZHex("ffffffff")), EReadError);
    EXPECT_EQ(e->GetRozmiar(), 0);
    // The capacity shows that room is not reserved on the word of the count alone.
    EXPECT_LE(e->GetPojemnosc(), 0);
    auto s = Utworz<TPoleStrList>();
    // One complete line "a" follows the huge count, so the read fails at the second line and the
    // first one stays.
    EXPECT_THROW(CzytajCialo(*s, ZHex("ffffffff"
                                      "0161")),
                 EReadError);
    EXPECT_EQ(s->Wartosc.Count(), 1);
}

TEST(FormyListWartosci, TextFormOfAnObjectWithLists)
{
    auto o = Utworz<TTestListy>();
    o->GetMaski()->Add(u"*.xml"_qs);
    o->GetMaski()->Add(u"Łódź"_qs);
    o->GetNumery()->DodajZakres(1, 3);
    o->GetUlamki()->DodajWartosc(0.5, 0);
    TMemoryStream s;
    o->ZapiszTekstowo(s);
    const QString tekst = QString::fromUtf8(s.ToBytes());
    // A list field is written as a nested object under the field's name.
    EXPECT_TRUE(tekst.contains(u"object Maski\r\n"_qs)) << tekst.toStdString();
    EXPECT_TRUE(tekst.contains(u"\"1 2 3\""_qs)) << tekst.toStdString();
    EXPECT_TRUE(tekst.contains(u"\"0.5\""_qs)) << tekst.toStdString();

    auto o2 = Utworz<TTestListy>();
    s.SetPosition(0);
    EXPECT_TRUE(o2->WczytajTekstowo(s, nullptr));
    EXPECT_EQ(o2->GetMaski()->Get(1), u"Łódź"_qs);
    EXPECT_EQ(o2->GetNumery()->GetJakoString(), u"1 2 3"_qs);
    // The compare covers the fields not looked at above as well, such as the lists left empty in
    // both objects.
    EXPECT_EQ(o->PorownajZObiektem(o2.get(), rpWszystkiePola, rlRozmLiterWazny, LOCALE_DOMYSLNY, tprRefJakoWskazn), 0);

    // An integer list's text may be read in apostrophes too.
    auto o3 = Utworz<TTestListy>();
    EXPECT_TRUE(
        o3->WczytajZTekstu(QByteArray("object TTestListy\r\n object Numery\r\n  '4 5'\r\n end\r\nend"), nullptr));
    EXPECT_EQ(o3->GetNumery()->GetJakoString(), u"4 5"_qs);
}

// Random contents through each form come back equal.
class LosoweListy {
public:
    // The seed fixes the whole sequence, so a seed printed by a failing check can be run again
    // with the same contents.
    explicit LosoweListy(unsigned p_Ziarno) : FLos(p_Ziarno) {}

    // p_Dokladne: floats with few digits, which every text form keeps.
    Wlasny<TTestListy> Obiekt(bool p_Dokladne)
    {
        auto o = Utworz<TTestListy>();
        // Ile() is called once, in the loop's initialiser, so each list draws its own length.
        for (int i = Ile(); i-- > 0;) o->GetMaski()->Add(Linia());
        for (int i = Ile(); i-- > 0;) o->GetLinie()->Add(Linia());
        for (int i = Ile(); i-- > 0;) o->GetNumery()->DodajWartosc(static_cast<int32_t>(FLos()), INT32_MAX);
        // One draw gives 32 bits, so two are joined. The cast comes before the shift because
        // shifting a 32-bit value by 32 is undefined.
        for (int i = Ile(); i-- > 0;)
            o->GetLiczby64()->DodajWartosc(static_cast<int64_t>(uint64_t(FLos()) << 32 | FLos()), INT32_MAX);
        for (int i = Ile(); i-- > 0;) {
            // The remainder is 0 to 20000; it is made signed before the subtraction so that k runs
            // from -10000 to 10000 instead of wrapping.
            const int32_t k = static_cast<int32_t>(FLos() % 20001) - 10000;
            // Eighths need at most three decimals, as 12345 / 8 = 1543.125. Otherwise a 32-bit
            // draw is scaled down by up to 2^59 and takes its sign from k.
            const double d = p_Dokladne ? k / 8.0 : std::ldexp(double(FLos()), -int(FLos() % 60)) * (k < 0 ? -1 : 1);
            o->GetUlamki()->DodajWartosc(d, INT32_MAX);
            // Sixteenths need at most four decimals, as 1 / 16 = 0.0625. Dividing by 3 in long
            // double fills mantissa bits that a double may not have.
            o->GetDokladne()->DodajWartosc(p_Dokladne ? k / 16.0L : (long double)d / 3, INT32_MAX);
        }
        return o;
    }

private:
    // From 0 to 5, so empty lists are tried too.
    int Ile() { return static_cast<int>(FLos() % 6); }
    QString Linia()
    {
        // Quotes, markup signs and a tab test the escaping of the text form. There is no CR or LF,
        // because a list's text is split at them and such a line would come back as two.
        static const QString znaki = u"abcXYZ019 .*?ąćęłńóśźżĄĆĘŁŃÓŚŹŻ&<>\"'\t#+-"_qs;
        QString l;
        for (int n = static_cast<int>(FLos() % 12); n-- > 0;) l += znaki[static_cast<qsizetype>(FLos() % znaki.size())];
        return l;
    }
    // Shared by all the draws: adding, dropping or moving one changes everything a seed produces
    // after it.
    std::mt19937 FLos;
};

TEST(FormyListWartosci, RandomContentsSurviveEveryForm)
{
    for (unsigned ziarno = 1; ziarno <= 40; ++ziarno) {
        LosoweListy los(ziarno);
        {
            // The binary form stores the floats bit by bit, so contents with long fractions can be
            // compared for equality.
            auto o = los.Obiekt(false);
            TMemoryStream s;
            TZapisywaczDanych z;
            o->ZapiszDrzewoWStrumieniu(s, z);
            s.SetPosition(0);
            auto o2 = Utworz<TTestListy>();
            TOdczytywaczDanych r;
            o2->WczytajDrzewoZeStrumienia(s, r);
            EXPECT_EQ(o->PorownajZObiektem(o2.get(), rpWszystkiePola, rlRozmLiterWazny, 127, tprRefJakoWskazn), 0)
                << "binary " << ziarno;
        }
        {
            // Drawn from the same generator after the binary object, so the contents differ from
            // it. The short fractions are needed because digits lost in the text would make the
            // compare fail.
            auto o = los.Obiekt(true);
            TMemoryStream s;
            o->ZapiszTekstowo(s);
            s.SetPosition(0);
            auto o2 = Utworz<TTestListy>();
            o2->WczytajTekstowo(s, nullptr);
            EXPECT_EQ(o->PorownajZObiektem(o2.get(), rpWszystkiePola, rlRozmLiterWazny, 127, tprRefJakoWskazn), 0)
                << "text " << ziarno << "\n"
                << QString::fromUtf8(s.ToBytes()).toStdString();
        }
    }
}

}  // namespace
