// Files in every form: the identifier header, compression and enciphering,
// the safe replace of the old file, resource headers and texts.
#include "FormaJSON.h"
#include "FormyTestowe.h"
#include "PomocTestowModelu.h"
#include "ZLibStreams.h"
#include "ZapisDanych.h"

#include <QDir>

using qv::Utworz;
using qv::test::MessageOf;

namespace {

class PlikiObiektow : public qv::test::TempDirTest {
protected:
    // GoogleTest calls this once, before the first test of the suite, so the form classes are
    // registered a single time and shared by the tests below.
    static void SetUpTestSuite() { qv::test::RejestrujFormyTestowe(); }
};

// Hands the caller an owned object holding just the given Kod. A test may save straight from the
// temporary, which then dies at the end of that statement.
qv::Wlasny<TTestPod> Pod(const QString& kod)
{
    auto p = Utworz<TTestPod>();
    p->SetKod(kod);
    return p;
}

TEST_F(PlikiObiektow, TheIdentifierAndItsMarkComeFirst)
{
    const QString plik = Path(QStringLiteral("p.bin"));
    Pod(QStringLiteral("ą"))->ZapiszWPliku(plik, QStringLiteral("ABC"), qv::tzBinarny);
    // The bytes are the UTF-8 mark EF BB BF, the identifier 41 42 43, then the body. The body ends
    // in C4 85, the UTF-8 form of "ą", and the 02 before it matches those two bytes.
    EXPECT_EQ(qv::test::ReadFile(plik).toHex(),
              "efbbbf414243"
              "010102c485");
    // The second save replaces the first file. The 8-bit form has no mark, so the identifier
    // stands at offset 0, and "ą" is the single code page 1250 byte B9 after a 01.
    Pod(QStringLiteral("ą"))->ZapiszWPliku(plik, QStringLiteral("ABC"), qv::tzNapisyAnsi);
    EXPECT_EQ(qv::test::ReadFile(plik).toHex(),
              "414243"
              "010101b9");
    auto w = Utworz<TTestPod>();
    // The file on disk is now the 8-bit one, yet it is read with tzBinarny. "ą" still comes back,
    // so the caller need not know which of the two encodings was written.
    EXPECT_TRUE(w->WczytajZPliku(plik, QStringLiteral("ABC"), qv::tzBinarny));
    EXPECT_EQ(w->GetKod(), u"ą"_qs);

    // The message quotes the identifier found in the file first and the requested one second. Both
    // are compared as full text, including the carriage return after the path.
    const QString m = MessageOf<EReadError>([&] { w->WczytajZPliku(plik, QStringLiteral("XYZ"), 0); });
    EXPECT_EQ(m, QStringLiteral("Błąd odczytu pliku %1:\rNiewłaściwy typ pliku: \"ABC\" zamiast \"XYZ\"").arg(plik));
}

TEST_F(PlikiObiektow, AShortIdentifierAfterTheMarkReadsBack)
{
    // The mark stands before identifiers of one and two characters too.
    for (const char* id : {"A", "AB"}) {
        const QString plik = Path(QStringLiteral("k.bin"));
        // With "A" the whole header is four bytes, the three of the mark and one letter, so the
        // reader must not expect three letters after the mark.
        Pod(QStringLiteral("ż"))->ZapiszWPliku(plik, QString::fromLatin1(id), qv::tzBinarny);
        auto w = Utworz<TTestPod>();
        EXPECT_TRUE(w->WczytajZPliku(plik, QString::fromLatin1(id), qv::tzBinarny)) << id;
        EXPECT_EQ(w->GetKod(), u"ż"_qs) << id;
    }
}

TEST_F(PlikiObiektow, EveryFormAndOptionReadsBack)
{
    auto o = qv::test::PelnyObiekt();
    const int16_t typy[] = {0, 1, 3, 0x80, 0x40, 0xC0, 0xC1, 0x81, 0x41, 0x1C0, 0xC3};
    for (int16_t typ : typy) {
        // The name carries the option word in decimal, so 0xC1 goes to "f193" and no form can read
        // a file left by another.
        const QString plik = Path(QStringLiteral("f%1").arg(typ));
        o->ZapiszWPliku(plik, QStringLiteral("DALKOM"), typ, {}, QByteArrayLiteral("hasło"));
        auto w = Utworz<TTestWszystko>();
        // The reader gets the same identifier, option word and password as the writer, and a fresh
        // object, so equality can only come from the file.
        EXPECT_TRUE(w->WczytajZPliku(plik, QStringLiteral("DALKOM"), typ, QByteArrayLiteral("hasło"))) << typ;
        EXPECT_TRUE(qv::test::TakieSame(o.get(), w.get())) << typ;
    }
    // Enciphered: the body is not readable text, and another password fails.
    const QString plik = Path(QStringLiteral("tajne"));
    // The identifier is empty here, so no header hides the start of the body, and the check for
    // "object" looks at the body itself.
    o->ZapiszWPliku(plik, {}, 0xC1, {}, QByteArrayLiteral("p"));
    EXPECT_FALSE(qv::test::ReadFile(plik).startsWith("object"));
    auto w = Utworz<TTestWszystko>();
    EXPECT_THROW(w->WczytajZPliku(plik, {}, 0xC1, QByteArrayLiteral("q")), Exception);
}

TEST_F(PlikiObiektow, AWordNamingNoFormWritesTheHeaderAlone)
{
    const QString plik = Path(QStringLiteral("nic"));
    // 0x200 leaves the body out altogether: the "x" never reaches the file, and its content equals
    // the three identifier bytes.
    Pod(QStringLiteral("x"))->ZapiszWPliku(plik, QStringLiteral("ABC"), 0x200);
    EXPECT_EQ(qv::test::ReadFile(plik), "ABC");
    Pod(QStringLiteral("x"))->ZapiszWPliku(plik, QStringLiteral("ABC"), 0x280);
    const QByteArray b = qv::test::ReadFile(plik);
    // With 0x80 added a zlib stream follows the identifier even though there is nothing to store.
    // 78 DA is the usual zlib header for best compression.
    EXPECT_TRUE(b.startsWith("ABC\x78\xDA"));
    TCustomMemoryStream s;
    // The stream starts three bytes in, behind "ABC". The array b is declared before the streams,
    // so its buffer outlives both of them.
    s.SetPointer(const_cast<char*>(b.constData()) + 3, b.size() - 3);
    TZDecompressionStream z(s);
    EXPECT_EQ(z.ReadBytes(), QByteArray());
    auto w = Pod(QStringLiteral("zostaje"));
    // Reading such a file succeeds but brings no values, so the object keeps the Kod it had before
    // the call.
    EXPECT_TRUE(w->WczytajZPliku(plik, QStringLiteral("ABC"), 0x280));
    EXPECT_EQ(w->GetKod(), u"zostaje"_qs);
}

TEST_F(PlikiObiektow, AFailedSaveKeepsTheOldFile)
{
    const QString plik = Path(QStringLiteral("stary.txt"));
    Pod(QStringLiteral("stary"))->ZapiszWPliku(plik, {}, qv::tzTekstowy);
    // The bytes are taken before the failing save, so the later comparison would show even a
    // partial overwrite.
    const QByteArray przed = qv::test::ReadFile(plik);
    // A character code page 1250 lacks cannot be stored as 8-bit text.
    const QString m = MessageOf<Exception>([&] { Pod(QStringLiteral("✓"))->ZapiszWPliku(plik, {}, qv::tzNapisyAnsi); });
    EXPECT_TRUE(m.startsWith(QStringLiteral("Błąd zapisu pliku %1:\r").arg(plik))) << m.toStdString();
    EXPECT_EQ(qv::test::ReadFile(plik), przed);
    // The directory may hold nothing but the old file, so the failed save must also remove
    // whatever it wrote beside it.
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList{QStringLiteral("stary.txt")});

    // The directory "brak" does not exist, so writing fails at creating the file and reading at
    // opening it, each with its own exception class.
    const QString brak = Path(QStringLiteral("brak/x.bin"));
    EXPECT_TRUE(MessageOf<EFCreateError>([&] {
                    Pod(QStringLiteral("a"))->ZapiszWPliku(brak, {}, 0);
                }).startsWith(u"Błąd utworzenia pliku \""_qs));
    EXPECT_TRUE(MessageOf<EFOpenError>([&] {
                    Pod(QStringLiteral("a"))->WczytajZPliku(brak, {}, 0);
                }).startsWith(QStringLiteral("Błąd otwarcia pliku %1:\r").arg(brak)));
}

TEST_F(PlikiObiektow, AResourceFileNamesTheIdentifier)
{
    const QString plik = Path(QStringLiteral("z.res"));
    Pod(QStringLiteral("zasób"))->ZapiszWPliku(plik, QStringLiteral("Stala"), qv::tzZasob);
    const QByteArray b = qv::test::ReadFile(plik);
    // A 32-bit resource file opens with an empty entry: data size 0, header size 0x20, and type
    // and name both given as number 0.
    EXPECT_EQ(b.left(32).toHex(),
              "0000000020000000ffff0000ffff0000"
              "00000000000000000000000000000000");
    // The real entry starts at byte 32, and its two sizes take eight bytes, hence 40. Type 10
    // follows, then the name in capitals as UTF-16 with its end mark: 4 + 10 + 2 = 16 bytes. The
    // explicit length is needed because the literal contains zero bytes.
    EXPECT_EQ(b.mid(40, 16), QByteArray("\xFF\xFF\x0A\x00S\0T\0A\0L\0A\0\0\0", 16));
    EXPECT_EQ(b.size() % 4, 0);
    auto w = Utworz<TTestPod>();
    // The name is stored in capitals, yet the identifier is found as "Stala", while a different
    // name is refused with EReadError.
    EXPECT_TRUE(w->WczytajZPliku(plik, QStringLiteral("Stala"), qv::tzZasob));
    EXPECT_EQ(w->GetKod(), u"zasób"_qs);
    EXPECT_THROW(w->WczytajZPliku(plik, QStringLiteral("Inna"), qv::tzZasob), EReadError);
}

TEST_F(PlikiObiektow, TextsChooseTheirForm)
{
    auto o = Pod(QStringLiteral("x"));
    // An empty text counts as a successful read, and the object that held "x" then answers false
    // for number -1.
    EXPECT_TRUE(o->WczytajZTekstu(QByteArray(), nullptr));
    EXPECT_FALSE(o->MaWartoscNr(-1));
    // The text value holds the UTF-8 bytes of "..." as characters, and reads back.
    auto z = Pod(QStringLiteral("zażółć"));
    EXPECT_TRUE(o->WczytajZTekstu(z->GetJakoString(), true));
    EXPECT_EQ(o->GetKod(), u"zażółć"_qs);
    // A text of characters: one byte each, code page 1250 above 255.
    EXPECT_TRUE(o->WczytajZTekstu(QStringLiteral("object TTestPod Kod='łódź' end"), false));
    EXPECT_EQ(o->GetKod(), u"łódź"_qs);
    // The JSON form once it has registered (its start-up routine).
    qv::InicjujFormeJSON();
    EXPECT_TRUE(o->WczytajZTekstu(QByteArray("{\"Kod\":\"j\"}"), nullptr));
    EXPECT_EQ(o->GetKod(), u"j"_qs);
    EXPECT_EQ(MessageOf<EReadError>([&] { o->WczytajStalaRES(QStringLiteral("BrakTakiejStalej")); }),
              u"Resource BrakTakiejStalej not found"_qs);
}

}  // namespace
