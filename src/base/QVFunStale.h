// The running system's version record and fixed name tables.
#pragma once

#include <QString>
#include <cstdint>

struct TOSVer {
    uint32_t major = 0;  // kernel version: 6.1.0 gives 6, 1, 0
    uint32_t minor = 0;
    uint32_t build = 0;
    QString spStr;  // "Linux " + the kernel's full release text
    bool win9x = false;
    uint8_t win9xEnum = 0;
    bool winNt = false;
    uint8_t winNtEnum = 0;
    uint8_t enum_ = 0;  // index into NazwySystemow; 22 here: newer than every listed system
    bool x64 = false;
    QString FullOsName;  // OsName, " x64" when x64, a blank and spStr
    QString VersionAll;  // "6.1.0"
    QString OsName;      // PRETTY_NAME of os-release, else NAME and VERSION_ID, else "Linux"
};

// Computed on the first call, copied afterwards.
void DajWersjeSystemu(TOSVer& wersja);

constexpr int LiczbaNazwSystemow = 23;
extern const char* const NazwySystemow[LiczbaNazwSystemow];
// CON, PRN, AUX, CLOCK$, NUL, COM1-COM9, LPT1-LPT9.
constexpr int LiczbaNazwUrzadzen = 23;
extern const char* const NazwyUrzadzenZastrzezonych[LiczbaNazwUrzadzen];
extern const char* const NazwyBoolean[2];  // False, True

// Byte-order-mark kinds of text files.
enum class TRodzajBOM { Brak, BezBOM, UTF8, UTF16LE, UTF16BE };
extern const char* const NazwyRodzajowBOM[5];

// The maker's web host and the test download host (settings of this build).
extern const char* const HostStronyProducenta;
extern const char* const HostTestowyPobierania;
bool CzyAdresStronyProducenta(const QString& adres);
// The maker's host, in any case, replaced by the test host + "/download".
QString ZamienNaAdresPobierania(const QString& adres);
// Translations come as no separate resource module here: false.
bool CzyZaladowanoTlumaczenie();

namespace qv {
// The record made of a kernel release ("6.1.0-18-amd64"), a machine
// ("x86_64") and the text of os-release.
TOSVer MakeOSVersion(const QString& kernelRelease, const QString& machine, const QString& osRelease);
}  // namespace qv
