// The in-memory INI file and the registry kept in INI-format files.
#include "IniFiles.h"
#include "Registry.h"

#include "TestSupport.h"

#include <QFileInfo>

namespace qv::test {
namespace {

class IniFileTest : public TempDirTest {};

TEST_F(IniFileTest, ParsingRules)
{
    TMemIniFile ini;
    ini.SetText(QStringLiteral("klucz=przed sekcją\n"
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
    EXPECT_EQ(ini.ReadString(QStringLiteral("params"), QStringLiteral("NAZWA"), QStringLiteral("d")), "wartość z  odstępami");
    EXPECT_EQ(ini.ReadString(QStringLiteral("Params"), QStringLiteral("Rowna"), QString()), "a=b");
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("Params"), QStringLiteral("Puste")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Params"), QStringLiteral("Puste"), QStringLiteral("d")), "");
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Params"), QStringLiteral("Komentarz")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Params"), QStringLiteral("# Hash")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Params"), QStringLiteral("bez znaku równości")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("Params"), QStringLiteral("Dalszy")));  // a repeated section adds
    EXPECT_EQ(ini.ReadString(QStringLiteral("params"), QStringLiteral("y"), QString()), "2");  // "[niedomknieta" is no section
    EXPECT_FALSE(ini.SectionExists(QString()));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("inna"), QStringLiteral("x"), 0), 1);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Params"), QStringLiteral("Nazwa"), 9), 9);
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("inna"), QStringLiteral("x"), false));
    TStringList keys;
    ini.ReadSection(QStringLiteral("params"), keys);
    EXPECT_EQ(keys.Count(), 6);  // a repeated key stays, the first one is read
}

TEST_F(IniFileTest, WriteAndReadBack)
{
    const QString file = Path(QStringLiteral("a.ini"));
    {
        TMemIniFile ini(file);
        ini.WriteString(QStringLiteral("Sekcja"), QStringLiteral("Ścieżka"), QStringLiteral("/dane/łódź"));
        ini.WriteString(QStringLiteral("sekcja"), QStringLiteral("ścieżka"), QStringLiteral("/inna"));
        ini.WriteString(QStringLiteral("Druga"), QStringLiteral("a"), QStringLiteral("1"));
        ini.DeleteKey(QStringLiteral("Druga"), QStringLiteral("A"));
        ini.UpdateFile();
    }
    EXPECT_EQ(QString::fromUtf8(ReadFile(file)), QStringLiteral("[Sekcja]\nŚcieżka=/inna\n\n[Druga]\n"));
    // a file read in code page 1250 is written back in it
    WriteFile(file, "[S]\nk=\xB9\n");
    TMemIniFile ini(file);
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("ą"));
    ini.EraseSection(QStringLiteral("s"));
    ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("ęx"));
    ini.UpdateFile();
    EXPECT_EQ(ReadFile(file), "[S]\nk=\xEAx\n");
}

class RegistryTest : public TempDirTest {
protected:
    void SetUp() override { SetRegistryRoots(Path(QStringLiteral("user")), Path(QStringLiteral("machine"))); }
    void TearDown() override { SetRegistryRoots(QString(), QString()); }
};

TEST_F(RegistryTest, KeysAreFilesUnderTheRoot)
{
    EXPECT_EQ(TRegistry::KeyFileName(HKEY_CURRENT_USER, QStringLiteral("Software\\TobraSoftware\\Dalkom")),
              Path(QStringLiteral("user/TobraSoftware/Dalkom.ini")));
    EXPECT_EQ(TRegistry::KeyFileName(HKEY_LOCAL_MACHINE, QStringLiteral("\\Inne\\Klucz\\")),
              Path(QStringLiteral("machine/Inne/Klucz.ini")));
    EXPECT_EQ(TRegistry::KeyFileName(HKEY_CURRENT_USER, QStringLiteral("Software")), Path(QStringLiteral("user/Software.ini")));
    EXPECT_EQ(TRegistry::KeyFileName(HKEY_CURRENT_USER, QStringLiteral("Software\\..\\x")), "");
    EXPECT_EQ(TRegistry::KeyFileName(HKEY_CURRENT_USER, QStringLiteral("a/b")), "");
    SetRegistryRoots(QString(), QString());
    EXPECT_EQ(TRegistry::KeyFileName(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\A")), "/etc/A.ini");
}

TEST_F(RegistryTest, OpenReadWrite)
{
    const QString key = QStringLiteral("Software\\TobraSoftware\\Dalkom");
    TRegistry reg;
    EXPECT_FALSE(reg.KeyExists(key));
    EXPECT_FALSE(reg.OpenKeyReadOnly(key));
    EXPECT_FALSE(reg.OpenKey(key, false));
    ASSERT_TRUE(reg.OpenKey(key, true));
    EXPECT_TRUE(reg.KeyExists(key));
    EXPECT_EQ(ReadFile(Path(QStringLiteral("user/TobraSoftware/Dalkom.ini"))), "[Software\\TobraSoftware\\Dalkom]\n");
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
    EXPECT_EQ(reader.ReadString(QStringLiteral("Liczba")), "-5");
    EXPECT_THROW(reader.WriteString(QStringLiteral("x"), QStringLiteral("y")), ERegistryException);
    EXPECT_FALSE(TRegistry(HKEY_LOCAL_MACHINE).OpenKeyReadOnly(key));
}

}  // namespace
}  // namespace qv::test
