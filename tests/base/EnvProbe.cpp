// A program that runs the real start-up of the environment and then tells
// what it established; the start-up tests run it as a child process.
//   QV_PROBE_MACHINE   the machine's registry root (in place of /etc)
//   QV_PROBE_NO_DAC    drop root's file-permission override first
//   QV_PROBE_SYSLOG    the socket of the system log (in place of /dev/log)
// Queries come on standard input, one a line:
//   J <name> [cs]   JestParametr      W <name> [cs]   DajWartoscParametru
//   I <name>        DajParametrZPlikuIni                S <text>  PrzesunZnakiWstecz
//   K <text>        SzyfrujTekst with the default key (or the error's message)
// Every answer line begins with "probe:"; other lines are the program's own.
#include "BlowFish.h"
#include "Capabilities.h"
#include "Exceptions.h"
#include "QVFunIO.h"
#include "QVFunUzytkowe.h"
#include "Registry.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

void Say(const QString& key, const QString& value)
{
    std::cout << "probe:" << key.toStdString() << '=' << value.toStdString() << std::endl;
}

}  // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QV_PROBE_NO_DAC")) qv::test::DropFileOverrideOfThisThread();
    if (const char* machine = std::getenv("QV_PROBE_MACHINE"))
        qv::SetRegistryRoots(QString(), QString::fromUtf8(machine));
    if (const char* log = std::getenv("QV_PROBE_SYSLOG")) qv::SetSystemLogSocket(QString::fromUtf8(log));
    InicjujSrodowisko(argc, argv);

    Say("TrybUslugi", QString::number(TrybUslugi));
    Say("NazwaProduktu", NazwaProduktu);
    Say("NumerWersji", QString::number(NumerWersji));
    Say("NumerWydania", QString::number(NumerWydania));
    Say("WersjaProgramu", WersjaProgramu);
    Say("KatalogProgramu", DajKatalogProgramu());
    Say("KatalogDanych", DajKatalogDanych());
    Say("PlikIni", DajPlikIni());
    Say("Rundll32", QString::number(UruchomionyPrzezRundll32));
    Say("TrybDiagnostyczny", QString::number(TrybDiagnostyczny));
    Say("Korsak", QString::number(CzyTestowySerwerPobierania()));
    Say("LiczbaProcesorow", QString::number(LiczbaProcesorow));

    std::string line;
    while (std::getline(std::cin, line)) {
        const QString q = QString::fromStdString(line);
        const QString kind = q.section(u' ', 0, 0);
        const QString name = q.section(u' ', 1, 1);
        const bool cs = q.section(u' ', 2, 2) == QLatin1String("cs");
        QString value = QStringLiteral("<none>");
        if (kind == u'J') {
            Say(q, QString::number(JestParametr(name, cs)));
        } else if (kind == u'W') {
            const bool found = DajWartoscParametru(name, value, cs);
            Say(q, QString::number(found) + u' ' + value);
        } else if (kind == u'I') {
            const bool found = DajParametrZPlikuIni(name, value);
            Say(q, QString::number(found) + u' ' + value);
        } else if (kind == u'S') {
            Say(q, PrzesunZnakiWstecz(q.mid(2)));
        } else if (kind == u'K') {
            try {
                Say(q, SzyfrujTekst(q.mid(2).toUtf8(), QByteArray()));
            } catch (const Exception& e) {
                Say(q, e.Message());
            }
        }
    }
    ZwolnijSrodowisko();
    return 0;
}
