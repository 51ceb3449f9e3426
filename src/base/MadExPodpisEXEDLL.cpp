/*
 * Turns the program's build-provenance record into the text of an error report section: parse the
 * bytes, copy in the process-wide module list, write it all out. Registration passes a provider
 * instead of finished text, so each report shows the module list set at that moment.
 */
#include "MadExPodpisEXEDLL.h"

#include "CrashReport.h"
#include "QVFunUTF8.h"
#include "TypyBranchAndRev.h"
#include "ZasobyProgramu.h"

#include <mutex>

const char* const NazwaPodpisuEXEDLL = "MadExPodpisEXEDLL";
const char* const OpisPodpisuEXEDLL = "Plugin zwracający informację o podpisie pliku EXE/DLL";

namespace {

std::mutex GSekcjaModulow;
std::unique_ptr<TListaBranchAndRevModule> GModuly;

}  // namespace

QString TrescPodpisuEXEDLL(const std::optional<QByteArray>& zasob)
{
    TBranchAndRev rekord;
    try {
        if (zasob) rekord.SetJakoString(KonwertujPolskiAnsiNaUnicode(*zasob));
    } catch (...) {
        // A report must go out whatever the record holds.
        rekord.Wyczysc();
    }
    {
        // The list may be replaced on another thread while a report is being composed.
        std::lock_guard lock(GSekcjaModulow);
        if (GModuly) rekord.BranchAndRevModules() = *GModuly;
    }
    // Texts stand in the form as UTF-8, the rest is ASCII.
    return QString::fromUtf8(rekord.ZapiszTekstowo());
}

QString TrescPodpisuEXEDLL() { return TrescPodpisuEXEDLL(DajZasobProgramu(QStringLiteral("BranchAndRev"))); }

void UstawModulyPodpisuEXEDLL(std::unique_ptr<TListaBranchAndRevModule> lista)
{
    std::lock_guard lock(GSekcjaModulow);
    GModuly = std::move(lista);
}

void ZarejestrujPodpisEXEDLL()
{
    qv::AddCrashReportSection(QString::fromLatin1(NazwaPodpisuEXEDLL), [] { return TrescPodpisuEXEDLL(); });
}

void WyrejestrujPodpisEXEDLL()
{
    // The section goes first, so no report shows it after the list has been dropped.
    qv::RemoveCrashReportSection(QString::fromLatin1(NazwaPodpisuEXEDLL));
    UstawModulyPodpisuEXEDLL(nullptr);
}
