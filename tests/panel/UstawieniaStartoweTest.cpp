/*
 * Writes a small INI file into a temporary directory, runs the start-up calls on it and checks the
 * process-wide connect and read time-outs and the offline switch. Start can be called several
 * times in one test because it first releases the environment of the previous call. TearDown
 * releases the last one and puts the shared settings back for later tests.
 */
#include "PrzesylaczPliku.h"
#include "QVFunInternet.h"
#include "SrodowiskoTestowe.h"
#include "TestSupport.h"

#include "QVFunIO.h"

using namespace qv::test;

namespace {

// The start-up reads the switch "offline" and the time-out keys of the INI file.
class UstawieniaStartowe : public TempDirTest {
protected:
    ScopedEnv FEnv;
    void SetUp() override
    {
        FEnv.Set("HOME", Path(QStringLiteral("home")));
        FEnv.Set("XDG_CONFIG_HOME", Path(QStringLiteral("home/.config")));
        FEnv.Set("XDG_DATA_HOME", Path(QStringLiteral("home/.local/share")));
    }
    void TearDown() override
    {
        ZwolnijSrodowisko();
        qv::SetOfflineMode(false);
        qv::SetDefaultTimeouts(10000, 20000);
    }
    void Start(QStringList args, const QByteArray& ini)
    {
        WriteFile(Path(QStringLiteral("t.ini")), ini);
        args << QStringLiteral("-(IniFile)") + Path(QStringLiteral("t.ini"))
             << QStringLiteral("-(KatalogDanych)") + Path(QStringLiteral("dane"));
        ZwolnijSrodowisko();
        InicjujSrodowisko(args);
        InicjujUslugiInternetu();
        InicjujPrzesylaczPliku();
    }
};

TEST_F(UstawieniaStartowe, TimeOutsAndOfflineSwitch)
{
    // The values 999 and abc both leave the defaults of 10000 and 20000 in force. The second row
    // runs right after the first has set 1500 and 45000, so the start-up has to write the defaults
    // again, not merely skip a bad key.
    const struct {
        const char* ini;
        int32_t polaczenie, odczyt;
    } przypadki[] = {
        {"[Params]\nConnectTimeout=1500\nReadTimeout=45000\n", 1500, 45000},
        {"[Params]\nConnectTimeout=999\nReadTimeout=abc\n", 10000, 20000},
        {"", 10000, 20000},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.ini);
        Start({}, p.ini);
        EXPECT_EQ(qv::DefaultConnectTimeout(), p.polaczenie);
        EXPECT_EQ(qv::DefaultReadTimeout(), p.odczyt);
        EXPECT_FALSE(CzyTrybOffline(false));
    }
    Start({QStringLiteral("-offline")}, "");
    EXPECT_TRUE(CzyTrybOffline(false));
    TUstawieniaProxy p = qv::SharedProxySettings();
    EXPECT_TRUE(p.Proxy_Uzywaj);  // to be read from the system by the first transfer
    EXPECT_TRUE(p.Proxy_Adres.isEmpty());
}

}  // namespace
