// The in-memory INI file and the registry kept in INI-format files.
#include "IniFiles.h"
#include "Registry.h"

#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::test {
namespace {

class IniFileTest : public TempDirTest {};

TEST_F(IniFileTest, ParsingRules)
{
    TMemIniFile ini;
    ini.SetText(
        QStringLiteral("klucz=przed sekcją\n"
                       "[ Params ]\n"
                       "  Nazwa  =  wartość z  odstępami  \n"
                       "; Komentarz=1\n"
                       "# Hash=1\n"
                       "bez znaku równości\n"
                       "nazwa=druga\n"
                       "Puste=\n"
                       "Rowna=a=b\n"
                       "[inna]\n"
                       "x=1\n"
                       "[PARAMS]\n"
                       "Dalszy=tak\n"
                       "[niedomknieta\n"
                       "y=2\n"));
    // Section and key names ignore case, and when a key repeats the first one wins, so
    // "nazwa=druga" is not seen. Spaces around the value go, but the two inside it stay.
    EXPECT_EQ(ini.ReadString(QStringLiteral("params"), QStringLiteral("NAZWA"), QStringLiteral("d")),
              "wartość z  odstępami");
    EXPECT_EQ(ini.ReadString(QStringLiteral("Params"), QStringLiteral("Rowna"), QString()), "a=b");
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("Params"), QStringLiteral("Puste")));
    // A key with nothing after its sign exists, so it reads as empty and not as the default "d".
    EXPECT_EQ(ini.ReadString(QStringLiteral("Params"), QStringLiteral("Puste"), QStringLiteral("d")), "");
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Params"), QStringLiteral("Komentarz")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Params"), QStringLiteral("# Hash")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Params"), QStringLiteral("bez znaku równości")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("Params"), QStringLiteral("Dalszy")));  // a repeated section adds
    EXPECT_EQ(ini.ReadString(QStringLiteral("params"), QStringLiteral("y"), QString()),
              "2");  // "[niedomknieta" is no section
    // The line ahead of the first section is dropped and does not form a section without a name.
    EXPECT_FALSE(ini.SectionExists(QString()));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("inna"), QStringLiteral("x"), 0), 1);
    // A value that is not a number gives the default instead of an error.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Params"), QStringLiteral("Nazwa"), 9), 9);
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("inna"), QStringLiteral("x"), false));
    TStringList keys;
    ini.ReadSection(QStringLiteral("params"), keys);
    // The six are Nazwa, nazwa, Puste, Rowna, and then Dalszy and y from the repeated section.
    EXPECT_EQ(keys.Count(), 6);  // a repeated key stays, the first one is read
}

TEST_F(IniFileTest, WriteAndReadBack)
{
    const QString file = Path(QStringLiteral("a.ini"));
    {
        TMemIniFile ini(file);
        ini.WriteString(QStringLiteral("Sekcja"), QStringLiteral("Ścieżka"), QStringLiteral("/dane/łódź"));
        // Differs from the line before only in case, Polish letters included, so it replaces the
        // value while the file keeps the first spelling.
        ini.WriteString(QStringLiteral("sekcja"), QStringLiteral("ścieżka"), QStringLiteral("/inna"));
        ini.WriteString(QStringLiteral("Druga"), QStringLiteral("a"), QStringLiteral("1"));
        // Removing the last key leaves its section standing, hence the bare [Druga] in the file.
        ini.DeleteKey(QStringLiteral("Druga"), QStringLiteral("A"));
        ini.UpdateFile();
    }
    EXPECT_EQ(QString::fromUtf8(ReadFile(file)), QStringLiteral("[Sekcja]\nŚcieżka=/inna\n\n[Druga]\n"));
    // a file read in code page 1250 is written back in it
    WriteFile(file, "[S]\nk=\xB9\n");
    // The byte B9 alone is not valid UTF-8, and in code page 1250 it is ą.
    TMemIniFile ini(file);
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("ą"));
    // Erasing the whole content must not lose the code page: the ę written next has to come out as
    // the single byte EA.
    ini.EraseSection(QStringLiteral("s"));
    ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("ęx"));
    ini.UpdateFile();
    EXPECT_EQ(ReadFile(file), "[S]\nk=\xEAx\n");
}

TEST_F(IniFileTest, HostileKeysReadBackAsWritten)
{
    // Each key is written beside a plain one and read back from the file:
    // it must come back whole and must not turn into another key or section.
    const struct {
        QString key, value;
    } cases[] = {
        {u"a=b"_qs, u"c"_qs},
        {u"klucz="_qs, u"=x="_qs},
        {u"zażółć=gęślą"_qs, u"jaźń"_qs},
        {u"=KluczDomyslny"_qs, u"zly"_qs},
        {u"\"cytat\""_qs, u"v"_qs},
        {u"a\"b=c"_qs, u"\""_qs},
        {u"\"=\"\"="_qs, u"1"_qs},
        {u"[a"_qs, u"]"_qs},  // plainly written, "[a=]" would be a section
        {u"[Params]"_qs, u"x"_qs},
        {u";komentarz"_qs, u"1"_qs},
        {u"#hash"_qs, u"1"_qs},
        {u" spacje "_qs, u"1"_qs},
        {u"\tTab"_qs, u"1"_qs},
        {QString(), u"pusty klucz"_qs},
        {u"wartość"_qs, u"a=b;c#d [e]"_qs},
        {u"cytowana"_qs, u"\"x\""_qs},
    };
    const QString file = Path(u"a.ini"_qs);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        // Each case starts without a file, so a key left by an earlier one cannot change the
        // counts below.
        QFile::remove(file);
        {
            TMemIniFile ini(file);
            ini.WriteString(u"Params"_qs, c.key, c.value);
            // The plain key comes second and the reader takes the first match. If a key such as
            // "=KluczDomyslny" were read back under the plain name, its value would win and the
            // check for "dobry" would fail.
            ini.WriteString(u"Params"_qs, u"KluczDomyslny"_qs, u"dobry"_qs);
            ini.UpdateFile();
        }
        TMemIniFile ini(file);
        EXPECT_EQ(ini.ReadString(u"Params"_qs, c.key, u"(brak)"_qs), c.value);
        EXPECT_EQ(ini.ReadString(u"Params"_qs, u"KluczDomyslny"_qs, QString()), u"dobry"_qs);
        TStringList names;
        ini.ReadSections(names);
        // A key written as a bare "[Params]" or "[a=]" line would show up here as a second
        // section.
        EXPECT_EQ(names.GetCommaText(), u"Params"_qs);
        ini.ReadSection(u"Params"_qs, names);
        // An assertion and not an expectation, because names[0] is read next.
        ASSERT_EQ(names.Count(), 2);
        EXPECT_EQ(names[0], c.key);
    }
}

TEST_F(IniFileTest, LineBreaksAreRefused)
{
    // A line break would end the line early and let the rest read as
    // another section or key, here the default cipher key.
    const QString injected = u"a\n[Params]\nKluczDomyslny=zly"_qs;
    // Covers the line feed, the carriage return and the pair of them in a value, then a line feed
    // in a key and in a section name.
    const struct {
        QString section, key, value;
    } cases[] = {
        {u"Params"_qs, u"Nazwa"_qs, injected},
        {u"Params"_qs, u"Nazwa"_qs, u"a\r\nb"_qs},
        {u"Params"_qs, u"Nazwa"_qs, u"a\rKluczDomyslny=zly"_qs},
        {u"Params"_qs, u"x=1\nKluczDomyslny"_qs, u"zly"_qs},
        {u"Inna]\n[Params"_qs, u"KluczDomyslny"_qs, u"zly"_qs},
    };
    const QString file = Path(u"a.ini"_qs);
    WriteFile(file, "[Params]\nKluczDomyslny=dobry\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        TMemIniFile ini(file);
        const QString message = MessageOf<EIniFileException>([&] { ini.WriteString(c.section, c.key, c.value); });
        EXPECT_TRUE(message.startsWith(u"A line break cannot be stored in INI file"_qs)) << message.toStdString();
        EXPECT_FALSE(message.contains(c.value));  // it may be a secret
        // Saving after the refusal shows that nothing of the refused text was kept in memory
        // either.
        ini.UpdateFile();
        EXPECT_EQ(ReadFile(file), "[Params]\nKluczDomyslny=dobry\n");
    }
}

TEST_F(IniFileTest, OldFilesReadAsBefore)
{
    // Lines that only look like quoted keys keep their plain reading.
    TMemIniFile ini;
    // A key counts as quoted only if nothing but spaces stands between its closing quote and the
    // sign. So "e"  = reads as e, while "a" b and "c"d keep their quotes as part of the name.
    ini.SetText(u"[S]\n\"otwarty=1\n\"a\" b=2\n\"c\"d=3\n  \"e\"  =  4  \n"_qs);
    TStringList keys;
    ini.ReadSection(u"S"_qs, keys);
    EXPECT_EQ(keys.Count(), 4);
    EXPECT_EQ(ini.ReadString(u"S"_qs, u"\"otwarty"_qs, QString()), u"1"_qs);
    EXPECT_EQ(ini.ReadString(u"S"_qs, u"\"a\" b"_qs, QString()), u"2"_qs);
    EXPECT_EQ(ini.ReadString(u"S"_qs, u"\"c\"d"_qs, QString()), u"3"_qs);
    EXPECT_EQ(ini.ReadString(u"S"_qs, u"e"_qs, QString()), u"4"_qs);
}

// Folders and FIFOs must be refused with an error, links must be followed, and a path that leads
// nowhere must act like a missing file, which gives defaults.
TEST_F(IniFileTest, OnlyARegularFileIsRead)
{
    const QString target = Path(u"cel.ini"_qs);
    WriteFile(target, "[S]\nk=1\n");
    const struct {
        const char* kind;
        QString error;  // empty: read
        QString value;
    } cases[] = {
        {"folder", SysErrorMessage(EISDIR), QString()},
        {"fifo", u"Not a regular file"_qs, QString()},
        {"link", QString(), u"1"_qs},
        {"dangling link", QString(), u"(brak)"_qs},
        {"under a file", QString(), u"(brak)"_qs},  // missing, as a missing folder's file is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string_view kind = c.kind;
        // Uses the regular file as if it were a folder, so the path cannot exist and nothing has
        // to be created for this case.
        const QString file = kind == "under a file" ? target + u"/x.ini"_qs : Path(QString::fromLatin1(c.kind));
        const QByteArray path = QFile::encodeName(file);
        // Stays 0 for the kind that creates nothing, so the assertion below holds for it too.
        int made = 0;
        if (kind == "folder") made = ::mkdir(path.constData(), 0700);
        if (kind == "fifo") made = ::mkfifo(path.constData(), 0600);  // no writer: a plain open would block
        if (kind == "link") made = ::symlink(QFile::encodeName(target).constData(), path.constData());
        if (kind == "dangling link") made = ::symlink("/nonexistent/x.ini", path.constData());
        ASSERT_EQ(made, 0);
        if (c.error.isEmpty()) {
            TMemIniFile ini(file);
            EXPECT_EQ(ini.ReadString(u"S"_qs, u"k"_qs, u"(brak)"_qs), c.value);
        } else {
            // The constructor is what reads the file, so building the object is enough to raise
            // the error.
            EXPECT_EQ(MessageOf<EFOpenError>([&] { TMemIniFile ini(file); }),
                      u"Cannot open file \"%1\". %2"_qs.arg(file, c.error));
        }
    }
}

// Points both registry roots into the test's own folder, so the tests leave the user's and the
// machine's real settings alone. Empty paths in TearDown bring the default roots back.
class RegistryTest : public TempDirTest {
protected:
    void SetUp() override { SetRegistryRoots(Path(QStringLiteral("user")), Path(QStringLiteral("machine"))); }
    void TearDown() override { SetRegistryRoots(QString(), QString()); }
};

// The last part of a key becomes the file name and the parts before it folders. A leading
// "Software" is dropped when more follows, and backslashes at either end are ignored, but
// "Software" alone still needs a file and keeps its name.
TEST_F(RegistryTest, KeysAreFilesUnderTheRoot)
{
    EXPECT_EQ(TRegistry::KeyFileName(HKEY_CURRENT_USER, QStringLiteral("Software\\TobraSoftware\\Dalkom")),
              Path(QStringLiteral("user/TobraSoftware/Dalkom.ini")));
    EXPECT_EQ(TRegistry::KeyFileName(HKEY_LOCAL_MACHINE, QStringLiteral("\\Inne\\Klucz\\")),
              Path(QStringLiteral("machine/Inne/Klucz.ini")));
    EXPECT_EQ(TRegistry::KeyFileName(HKEY_CURRENT_USER, QStringLiteral("Software")),
              Path(QStringLiteral("user/Software.ini")));
    // Parts such as ".." or a name with a slash could lead to a path outside the root, so they
    // give no file name at all.
    EXPECT_EQ(TRegistry::KeyFileName(HKEY_CURRENT_USER, QStringLiteral("Software\\..\\x")), "");
    EXPECT_EQ(TRegistry::KeyFileName(HKEY_CURRENT_USER, QStringLiteral("a/b")), "");
    SetRegistryRoots(QString(), QString());
    EXPECT_EQ(TRegistry::KeyFileName(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\A")), "/etc/A.ini");
}

// Follows one key through its life: absent, created, written, closed, and then read through a
// second object that depends on what reached the file.
TEST_F(RegistryTest, OpenReadWrite)
{
    const QString key = QStringLiteral("Software\\TobraSoftware\\Dalkom");
    TRegistry reg;
    EXPECT_FALSE(reg.KeyExists(key));
    EXPECT_FALSE(reg.OpenKeyReadOnly(key));
    // Without the create flag, opening a missing key fails and must not create it, or the check
    // after the next call would prove nothing.
    EXPECT_FALSE(reg.OpenKey(key, false));
    ASSERT_TRUE(reg.OpenKey(key, true));
    EXPECT_TRUE(reg.KeyExists(key));
    // Creating the key writes its file at once, before any value exists. The section carries the
    // full key name, including the "Software" that the path leaves out.
    EXPECT_EQ(ReadFile(Path(QStringLiteral("user/TobraSoftware/Dalkom.ini"))), "[Software\\TobraSoftware\\Dalkom]\n");
    // A missing value reads as an empty string, but there is no such neutral answer for an
    // integer, so ReadInteger raises.
    EXPECT_EQ(reg.ReadString(QStringLiteral("Brak")), "");
    EXPECT_THROW(reg.ReadInteger(QStringLiteral("Brak")), ERegistryException);
    reg.WriteInteger(QStringLiteral("Liczba"), -5);
    reg.WriteBool(QStringLiteral("Flaga"), true);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("liczba")), -5);
    EXPECT_TRUE(reg.ReadBool(QStringLiteral("Flaga")));
    EXPECT_TRUE(reg.DeleteValue(QStringLiteral("Flaga")));
    EXPECT_FALSE(reg.DeleteValue(QStringLiteral("Flaga")));
    reg.CloseKey();

    TRegistry reader(HKEY_CURRENT_USER);
    ASSERT_TRUE(reader.OpenKeyReadOnly(key));
    // The integer was stored as text, so it can be read as a string as well.
    EXPECT_EQ(reader.ReadString(QStringLiteral("Liczba")), "-5");
    // The key exists and is open, so what is refused here is writing through a key opened for
    // reading only.
    EXPECT_THROW(reader.WriteString(QStringLiteral("x"), QStringLiteral("y")), ERegistryException);
    // The same key under the other root is a different file, which was not created.
    EXPECT_FALSE(TRegistry(HKEY_LOCAL_MACHINE).OpenKeyReadOnly(key));
}

}  // namespace
}  // namespace qv::test
