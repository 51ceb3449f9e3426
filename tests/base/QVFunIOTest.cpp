// The switch grammar and the registry helpers of the environment, in process.
#include "EnvFixture.h"
#include "QVFunIO.h"
#include "QVFunUzytkowe.h"

#include <QFile>
#include <QFileInfo>

namespace qv::test {
namespace {

// Tests here drive the switch parser through a real start-up: Start builds an argument list,
// restarts the environment with it, and the test then asks the lookup functions about what was
// parsed.
class SwitchTest : public EnvTest {
protected:
    // The real start-up with the arguments and a data folder of the test.
    void Start(QStringList args, const QByteArray& ini = QByteArray())
    {
        // A null array means no ini file at all, while an empty but non-null one would still be
        // written and passed. The default argument is the null one.
        if (!ini.isNull()) {
            WriteFile(Path(QStringLiteral("t.ini")), ini);
            args << QStringLiteral("-(IniFile)") + Path(QStringLiteral("t.ini"));
        }
        // The data folder goes last, so it does not disturb the order of a test's own switches.
        // The lookup rules depend on that order.
        args << QStringLiteral("-(KatalogDanych)") + Path(QStringLiteral("dane"));
        // Start is called repeatedly in the table loops, so the environment of the previous turn
        // is released before the new one reads its arguments.
        ZwolnijSrodowisko();
        InicjujSrodowisko(args);
    }
};

TEST_F(SwitchTest, PresenceOfASwitch)
{
    struct Case {
        QStringList args;
        const char* name;
        bool caseSensitive;
        bool expected;
    };
    // Presence needs the whole argument after "-" or "/" to equal the name, so "-diagX" does not
    // answer for "diag". The parenthesised form "-(diag)" is not counted as presence either.
    const Case cases[] = {
        {{"/diag"}, "diag", false, true},
        {{"-DIAG"}, "diag", false, true},
        {{"-DIAG"}, "diag", true, false},
        {{"-korsak"}, "korsak", true, true},
        {{"-Korsak"}, "korsak", true, false},
        {{"-diagX"}, "diag", false, false},
        {{"-(diag)"}, "diag", false, false},
        {{"diag"}, "diag", false, false},  // not a switch
        {{"", "-x"}, "x", false, true},    // an empty argument is passed over
        {{"-ą"}, "Ą", false, false},       // only A-Z ignore case
        {{"-IniFile"}, "IniFile", false, true},
    };
    for (const Case& c : cases) {
        Start(c.args);
        EXPECT_EQ(JestParametr(QString::fromUtf8(c.name), c.caseSensitive), c.expected)
            << c.args.join(u' ').toStdString() << " ? " << c.name;
    }
}

TEST_F(SwitchTest, ValueOfASwitch)
{
    struct Case {
        QStringList args;
        const char* name;
        bool found;
        const char* value;
    };
    // A long form "-(name)value" gives the text after the bracket. A one-letter name also matches
    // a short argument and takes the rest of it as the value, so "-verbose" answers "v" with
    // "erbose". A longer name has no such form, which is why "-pp" does not answer "pp".
    const Case cases[] = {
        {{"-(katalog)/x"}, "Katalog", true, "/x"},
        {{"-(Katalog"}, "Katalog", false, ""},     // no ")": passed over
        {{"/(Katalog)/x"}, "Katalog", false, ""},  // the long form begins with "-"
        {{"-(Service)"}, "Service", true, ""},
        {{"-(a)1", "-(a)2"}, "a", true, "1"},  // the first wins
        {{"-(q)1", "-p7"}, "p", true, "7"},
        {{"-(p)", "-p7"}, "p", true, ""},
        {{"-verbose"}, "v", true, "erbose"},
        {{"/Pxyz"}, "p", true, "xyz"},  // the letter in any case
        {{"-x", "-(p)5"}, "p", true, "5"},
        {{"-x", "-(p)5", "-p7"}, "p", true, "7"},  // from a short argument on, letters first
        {{"-(p)5", "-x", "-p7"}, "p", true, "5"},
        {{"-pp"}, "pp", false, ""},
    };
    for (const Case& c : cases) {
        Start(c.args);
        // The marker text proves that a switch found with no value, such as "-(Service)",
        // overwrites the variable with empty text instead of leaving it alone.
        QString value = QStringLiteral("unchanged");
        const bool found = DajWartoscParametru(QString::fromUtf8(c.name), value);
        EXPECT_EQ(found, c.found) << c.args.join(u' ').toStdString() << " ? " << c.name;
        if (found) {
            EXPECT_EQ(value, QString::fromUtf8(c.value)) << c.args.join(u' ').toStdString();
        }
    }
}

// The third argument makes the long form compare case exactly. Without it "Katalog" is answered by
// "-(katalog)", as the table of values shows.
TEST_F(SwitchTest, CaseSensitiveLongForm)
{
    Start({QStringLiteral("-(Service)x")});
    QString value;
    EXPECT_FALSE(DajWartoscParametru(QStringLiteral("service"), value, true));
    EXPECT_TRUE(DajWartoscParametru(QStringLiteral("Service"), value, true));
    EXPECT_EQ(value, "x");
}

TEST_F(SwitchTest, IniSectionParamsAnswersWhatTheCommandLineLacks)
{
    // The section name is in lower case here and "[Params]" in other tests, and both are accepted.
    // The blanks around 7 must be trimmed from the value.
    Start({QStringLiteral("-(ReadTimeout)5")}, "[params]\nReadTimeout=9\nConnectTimeout= 7 \nPusty=\n");
    QString value;
    EXPECT_TRUE(DajWartoscParametru(QStringLiteral("ReadTimeout"), value));
    EXPECT_EQ(value, "5");  // the command line first
    EXPECT_TRUE(DajWartoscParametru(QStringLiteral("connecttimeout"), value));
    EXPECT_EQ(value, "7");
    // A key with an empty value counts as a present switch, yet reading it as a parameter reports
    // failure and clears the variable to empty text.
    EXPECT_TRUE(JestParametr(QStringLiteral("Pusty")));
    value = QStringLiteral("x");
    EXPECT_FALSE(DajParametrZPlikuIni(QStringLiteral("Pusty"), value));
    EXPECT_EQ(value, "");
    EXPECT_FALSE(DajParametrZPlikuIni(QStringLiteral("Brak"), value));
}

TEST_F(SwitchTest, WithoutIniTheValueStaysAsItWas)
{
    Start({});
    QString value = QStringLiteral("x");
    // With no ini file the variable is not touched, unlike the key with an empty value, which
    // clears it. A caller can therefore preset a default only for the case without a file.
    EXPECT_FALSE(DajParametrZPlikuIni(QStringLiteral("a"), value));
    EXPECT_EQ(value, "x");
    EXPECT_FALSE(JestParametr(QStringLiteral("a")));
}

TEST_F(SwitchTest, IniEncodings)
{
    // a byte-order mark, valid UTF-8 without one, else code page 1250
    Start({}, QByteArray("\xEF\xBB\xBF[Params]\nKatalog=\xC5\x81\xC3\xB3\x64\xC5\xBA\n"));
    QString value;
    DajParametrZPlikuIni(QStringLiteral("Katalog"), value);
    EXPECT_EQ(value, QStringLiteral("Łódź"));
    // The letter d is written as \x64 because a plain d after \xB3 would be read as another hex
    // digit of that escape.
    Start({}, QByteArray("[Params]\nKatalog=\xC5\x81\xC3\xB3\x64\xC5\xBA\n"));
    DajParametrZPlikuIni(QStringLiteral("Katalog"), value);
    EXPECT_EQ(value, QStringLiteral("Łódź"));
    // A3 cannot begin a UTF-8 character, so the check for valid UTF-8 fails and the bytes are read
    // as code page 1250: A3 is Ł, F3 is ó, 64 is d and 9F is ź.
    Start({}, QByteArray("[Params]\nKatalog=\xA3\xF3\x64\x9F\n"));
    DajParametrZPlikuIni(QStringLiteral("Katalog"), value);
    EXPECT_EQ(value, QStringLiteral("Łódź"));
}

TEST_F(SwitchTest, StartUpFlagsAndFolders)
{
    Start({QStringLiteral("-Diag"), QStringLiteral("-korsak")});
    EXPECT_TRUE(TrybDiagnostyczny);
    EXPECT_TRUE(CzyTestowySerwerPobierania());
    EXPECT_FALSE(TrybUslugi);
    EXPECT_FALSE(JestWow64);
    EXPECT_FALSE(CzyProgramKORVAN);
    EXPECT_EQ(NazwaProduktu, "Dalkom");
    // The folder was passed without a closing slash and comes back with one, so callers can append
    // a file name directly.
    EXPECT_EQ(DajKatalogDanych(), Path(QStringLiteral("dane/")));
    EXPECT_EQ(DajKatalogProgramu(), QFileInfo(DajSciezkeModulu()).path() + u'/');
    EXPECT_EQ(DajKatalogWspolnyFirmy(), Home() + QStringLiteral("/.local/share/TobraSoftware/"));
    EXPECT_TRUE(CzyWatekGlowny());
    // Releasing the environment must reset the global state too, or the flags and folders of one
    // start-up would leak into the next.
    ZwolnijSrodowisko();
    EXPECT_EQ(DajKatalogDanych(), "");
    EXPECT_FALSE(TrybDiagnostyczny);
}

// ---- version block

TEST(VersionBlockTest, ProgramFileCarriesItsVersion)
{
    // The starting value 9 differs from the expected numbers, so the zeros below prove that the
    // outputs were really written.
    uint16_t major = 9, minor = 9, release = 9, build = 9;
    // An empty file name stands for the running program. The product name read this way equals the
    // one read through the module path.
    ASSERT_TRUE(DajWersjePliku(QString(), major, minor, release, build));
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 0);
    EXPECT_EQ(release, 0);
    EXPECT_EQ(build, 0);
    EXPECT_EQ(DajNazweProduktu(QString()), "Dalkom");
    EXPECT_EQ(DajNazweProduktu(DajSciezkeModulu()), "Dalkom");
    // The translation comes back as upper-case hex digits, while the next query spells the same
    // block with a lower-case e and still finds it. An entry that does not exist reads as empty
    // text.
    EXPECT_EQ(OdczytajVersionInfo(QStringLiteral("\\VarFileInfo\\Translation"), QString()), "041504E2");
    EXPECT_EQ(OdczytajVersionInfo(QStringLiteral("\\StringFileInfo\\041504e2\\FileVersion"), QString()), "1.0.0.0");
    EXPECT_EQ(OdczytajVersionInfo(QStringLiteral("\\StringFileInfo\\%LANGID%\\Brak"), QString()), "");
}

TEST(VersionBlockTest, FilesWithoutABlock)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("a.txt"));
    // The text imitates the content of a version block, and must still be refused: words that look
    // right in a plain file are not a block.
    WriteFile(text, "QVVERSIONINFO\nFixedFileVersion=1.2.3.4\n");
    const QString elfWithout = QStringLiteral("/bin/true");
    for (const QString& file : {text, elfWithout, dir.filePath(QStringLiteral("brak"))}) {
        // These stay uninitialised because nothing reads them after a failed call.
        uint16_t a, b, c, d;
        EXPECT_FALSE(DajWersjePliku(file, a, b, c, d)) << file.toStdString();
        EXPECT_EQ(DajNazweProduktu(file), "") << file.toStdString();
    }
}

// ---- registry helpers

class RegistryHelpersTest : public EnvTest {};

TEST_F(RegistryHelpersTest, WriteThenReadValues)
{
    const QString key = QStringLiteral("Software\\TobraSoftware\\Test");
    QString value = QStringLiteral("x");
    // A failed read clears the variable, so the earlier "x" must be gone afterwards.
    EXPECT_FALSE(OdczytajWartoscRejestru(value, QStringLiteral("A"), key, HKEY_CURRENT_USER));
    EXPECT_EQ(value, "");
    ASSERT_TRUE(
        ZapiszWartosciRejestru(QStringLiteral("A=1\r\nKatalog danych=/x y/\nbez znaku\n"), key, HKEY_CURRENT_USER));
    // Value names ignore case when read back. The text written above holds one name=value pair per
    // line with either kind of line end, and its last line, lacking "=", is skipped without
    // failing the call.
    EXPECT_TRUE(OdczytajWartoscRejestru(value, QStringLiteral("katalog DANYCH"), key, HKEY_CURRENT_USER));
    EXPECT_EQ(value, "/x y/");
    // The key is mapped to a file under the user's configuration folder, here
    // TobraSoftware/Test.ini, and the full key path becomes the section name inside it.
    EXPECT_EQ(ReadFile(Home() + QStringLiteral("/.config/TobraSoftware/Test.ini")),
              "[Software\\TobraSoftware\\Test]\nA=1\nKatalog danych=/x y/\n");
    // The two roots are separate stores, so a value written for the user is not seen under the
    // machine root.
    EXPECT_FALSE(OdczytajWartoscRejestru(value, QStringLiteral("A"), key, HKEY_LOCAL_MACHINE));
    // a machine store that cannot be written
    WriteFile(MachineRoot() + QStringLiteral("/TobraSoftware"), "plik");
    // A plain file now occupies the place where the vendor folder is needed, so the write fails
    // and is reported by the result, not by an exception.
    EXPECT_FALSE(ZapiszWartosciRejestru(QStringLiteral("A=1"), key, HKEY_LOCAL_MACHINE));
}

TEST_F(RegistryHelpersTest, DefaultsOfTRegDefaults)
{
    TRegDefaults reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\TobraSoftware\\Test"), true));
    reg.WriteString(QStringLiteral("Pusty"), QString());
    reg.WriteString(QStringLiteral("Tekst"), QStringLiteral("abc"));
    reg.WriteInteger(QStringLiteral("Liczba"), 5);
    // A stored empty string is treated like a missing value and yields the default.
    EXPECT_EQ(reg.ReadString(QStringLiteral("Pusty"), QStringLiteral("d")), "d");
    EXPECT_EQ(reg.ReadString(QStringLiteral("Brak"), QStringLiteral("d")), "d");
    EXPECT_EQ(reg.ReadString(QStringLiteral("Tekst"), QStringLiteral("d")), "abc");
    // Text that is not a number gives the default, not an error. For a Boolean a stored non-zero
    // number such as 5 reads as true.
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Tekst"), 7), 7);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Liczba"), 7), 5);
    EXPECT_TRUE(reg.ReadBool(QStringLiteral("Liczba"), false));
    EXPECT_TRUE(reg.ReadBool(QStringLiteral("Brak"), true));

    // WriteStrMin only ever raises a stored number: 3 leaves 5 in place and 10 replaces it. Stored
    // text that is not a number, like "abc", is overwritten even by -4.
    reg.WriteStrMin(QStringLiteral("Liczba"), 3);
    EXPECT_EQ(reg.ReadString(QStringLiteral("Liczba")), "5");
    reg.WriteStrMin(QStringLiteral("Liczba"), 10);
    EXPECT_EQ(reg.ReadString(QStringLiteral("Liczba")), "10");
    reg.WriteStrMin(QStringLiteral("Tekst"), -4);
    EXPECT_EQ(reg.ReadString(QStringLiteral("Tekst")), "-4");
    // WriteIfNone writes only where no value exists, so "-4" survives and the new name is created.
    reg.WriteIfNone(QStringLiteral("Tekst"), QStringLiteral("nowy"));
    reg.WriteIfNone(QStringLiteral("Nowy"), QStringLiteral("nowy"));
    EXPECT_EQ(reg.ReadString(QStringLiteral("Tekst")), "-4");
    EXPECT_EQ(reg.ReadString(QStringLiteral("Nowy")), "nowy");
    // The store keeps one value on one line, so a value with a line break is refused with an
    // exception.
    EXPECT_THROW(reg.WriteString(QStringLiteral("Linie"), QStringLiteral("a\nb")), ERegistryException);
}

TEST(ZmienRozszerzenieTest, ReplacesTheExtensionOfTheFileNameOnly)
{
    // The extension starts at the last dot of the file name, so "raport.2026.txt" loses only
    // ".txt". A path that ends with a slash has an empty file name and simply gains the extension.
    const struct {
        const char* sciezka;
        const char* wynik;
    } przypadki[] = {
        {"Wertan.exe", "Wertan.tmp"},
        {"/dane/raport.2026.txt", "/dane/raport.2026.tmp"},
        {"/dane.old/raport", "/dane.old/raport.tmp"},  // a dot of the folder is not the file's
        {"raport", "raport.tmp"},
        {".profil", ".tmp"},  // a leading dot starts the extension
        {"/dane/", "/dane/.tmp"},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(qv::ZmienRozszerzenie(QString::fromUtf8(p.sciezka), QStringLiteral(".tmp")),
                  QString::fromUtf8(p.wynik))
            << p.sciezka;
    // An empty new extension removes the old one together with its dot.
    EXPECT_EQ(qv::ZmienRozszerzenie(QStringLiteral("a.b"), QString()), "a");
}

}  // namespace
}  // namespace qv::test
