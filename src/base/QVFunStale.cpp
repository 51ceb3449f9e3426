/*
 * Describes the running Linux system in a record shaped for Windows versions, and holds the name
 * tables and host names used elsewhere. DajWersjeSystemu gathers the kernel release, the machine
 * and the os-release text, and qv::MakeOSVersion builds the record from those three strings alone,
 * so it can be called with chosen input. The tables are indexed by number or enum value, so their
 * order is part of their meaning.
 */
#include "QVFunStale.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <sys/utsname.h>

// TOSVer::enum_ indexes this table. MakeOSVersion picks the last entry by its position, so a new
// name has to go before it.
const char* const NazwySystemow[LiczbaNazwSystemow] = {"?",
                                                       "Windows 95",
                                                       "Windows 95 OSR-2",
                                                       "Windows 98",
                                                       "Windows 98 SE",
                                                       "Windows ME",
                                                       "Windows 9x New",
                                                       "Windows NT 3",
                                                       "Windows NT 4",
                                                       "Windows 2000",
                                                       "Windows XP",
                                                       "Windows 2003",
                                                       "Windows Vista",
                                                       "Windows 2008",
                                                       "Windows 7",
                                                       "Windows 2008 R2",
                                                       "Windows 8",
                                                       "Windows 2012",
                                                       "Windows 8.1",
                                                       "Windows 2012 R2",
                                                       "Windows 10",
                                                       "Windows 11",
                                                       "Windows NT New"};

const char* const NazwyUrzadzenZastrzezonych[LiczbaNazwUrzadzen] = {
    "CON",  "PRN",  "AUX",  "CLOCK$", "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
    "COM8", "COM9", "LPT1", "LPT2",   "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};

// Indexed by a bool converted to int: false is 0, true is 1.
const char* const NazwyBoolean[2] = {"False", "True"};
// Follows the order of TRodzajBOM; a change in one needs the same change in the other.
const char* const NazwyRodzajowBOM[5] = {"Brak", "BezBOM", "UTF8", "UTF16LE", "UTF16BE"};

const char* const HostStronyProducenta = "www.tobrasoftware.pl";
const char* const HostTestowyPobierania = "test.tobrasoftware.pl";

namespace qv {

namespace {

// The value of KEY=value in os-release, its quotes removed.
QString OsReleaseValue(const QString& text, const QString& key)
{
    const QStringList lines = text.split(u'\n');
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        // The equals sign is part of the match, so a longer key that begins with the same letters
        // is not taken. The first matching line wins.
        if (!line.startsWith(key + u'=')) continue;
        QString value = line.mid(key.size() + 1);
        // Quotes go only as a matching pair; the length check keeps a lone quote from counting as
        // both ends.
        if (value.size() >= 2 && (value.startsWith(u'"') || value.startsWith(u'\'')) && value.endsWith(value[0]))
            value = value.mid(1, value.size() - 2);
        value.replace(QLatin1String("\\\""), QLatin1String("\""));
        return value;
    }
    // A missing key and an empty value both look empty to the caller, which then tries its next
    // source.
    return QString();
}

}  // namespace

TOSVer MakeOSVersion(const QString& kernelRelease, const QString& machine, const QString& osRelease)
{
    TOSVer v;
    // The second and third numbers are optional: "6.1-rc1" gives 6 and 1, and the uncaptured build
    // converts to 0. Text that does not begin with a digit leaves the numbers at 0 and VersionAll
    // empty.
    static const QRegularExpression numbers(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const QRegularExpressionMatch m = numbers.match(kernelRelease);
    if (m.hasMatch()) {
        v.major = m.captured(1).toUInt();
        v.minor = m.captured(2).toUInt();
        v.build = m.captured(3).toUInt();
        v.VersionAll = QStringLiteral("%1.%2.%3").arg(v.major).arg(v.minor).arg(v.build);
    }
    if (!kernelRelease.isEmpty()) v.spStr = QStringLiteral("Linux ") + kernelRelease;
    v.enum_ = LiczbaNazwSystemow - 1;
    v.x64 = machine == QLatin1String("x86_64");
    // PRETTY_NAME already carries the version, so VERSION_ID is appended only when NAME has to
    // stand in for it.
    v.OsName = OsReleaseValue(osRelease, QStringLiteral("PRETTY_NAME"));
    if (v.OsName.isEmpty()) {
        v.OsName = OsReleaseValue(osRelease, QStringLiteral("NAME"));
        const QString version = OsReleaseValue(osRelease, QStringLiteral("VERSION_ID"));
        if (!v.OsName.isEmpty() && !version.isEmpty()) v.OsName += u' ' + version;
    }
    if (v.OsName.isEmpty()) v.OsName = QStringLiteral("Linux");
    // For example "Demo 12" on x86_64 with release "6.1.0" becomes "Demo 12 x64 Linux 6.1.0".
    v.FullOsName = v.OsName;
    if (v.x64) v.FullOsName += QStringLiteral(" x64");
    if (!v.spStr.isEmpty()) v.FullOsName += u' ' + v.spStr;
    return v;
}

}  // namespace qv

void DajWersjeSystemu(TOSVer& wersja)
{
    // A function-local static is initialised once even when several threads arrive together. A
    // system updated while the process runs is not noticed until a restart.
    static const TOSVer computed = [] {
        utsname u{};
        QString release, machine;
        // When uname fails both strings stay empty: the version is 0, x64 is false, and the name
        // still comes from os-release.
        if (uname(&u) == 0) {
            release = QString::fromUtf8(u.release);
            machine = QString::fromUtf8(u.machine);
        }
        QString osRelease;
        // The second path is tried only when the first cannot be opened; an empty first file still
        // ends the search.
        for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
            QFile f(QString::fromLatin1(path));
            if (f.open(QIODevice::ReadOnly)) {
                osRelease = QString::fromUtf8(f.read(65536));
                break;
            }
        }
        return qv::MakeOSVersion(release, machine, osRelease);
    }();
    wersja = computed;
}

bool CzyAdresStronyProducenta(const QString& adres)
{
    // Only the address is lowered, so the host constant itself must stay in lower case or nothing
    // would match.
    return adres.toLower().contains(QLatin1String(HostStronyProducenta));
}

QString ZamienNaAdresPobierania(const QString& adres)
{
    // QString::replace works in place, hence the copy. The rest of the address is kept: after the
    // new host, a path "/x" becomes "/download/x".
    QString wynik = adres;
    return wynik.replace(QLatin1String(HostStronyProducenta),
                         QLatin1String(HostTestowyPobierania) + QStringLiteral("/download"), Qt::CaseInsensitive);
}

// Because of this constant answer, DajFormeLiczebnika never returns its empty text for a loaded
// translation.
bool CzyZaladowanoTlumaczenie() { return false; }
