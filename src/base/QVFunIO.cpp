// The environment of the process: start-up, switches, INI file, version
// block, data folder and its registry record.
#include "QVFunIO.h"

#include "BlokWersji.h"

#include "CrashReport.h"
#include "DalkomVersion.h"
#include "Exceptions.h"
#include "IniFiles.h"
#include "MadExPodpisEXEDLL.h"
#include "MainThread.h"
#include "QVFunUzytkowe.h"
#include "SysUtils.h"
#include "UslugiUI.h"
#include "XdgFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <elf.h>
#include <memory>
#include <mutex>
#include <unistd.h>
#include <utility>

// The version block of this program, read from the file like any other
// program's (see OdczytajVersionInfo).
QV_BLOK_WERSJI(QV_PRODUCT_NAME, QV_VERSION_TEXT);

// These values are filled in by InicjujSrodowisko and put back to their defaults by
// ZwolnijSrodowisko. GSekcja does not cover them. TrybUslugi is settled first, because error
// reporting and the choice of the data folder both branch on it.
bool TrybUslugi = false;
QString NazwaProduktu;
int32_t NumerWersji = 0;
int32_t NumerWydania = 0;
QString WersjaProgramu;
bool UruchomionyPrzezRundll32 = false;
int32_t LiczbaProcesorow = 0;
bool JestWow64 = false;
bool CzyProgramKORVAN = false;
bool TrybDiagnostyczny = false;

namespace {

constexpr char VersionSection[] = ".qv_version";
constexpr char VersionMagic[] = "QVVERSIONINFO";

// The command-line arguments without the program's own path. No lock guards the list: it is
// written only at start-up and release.
QStringList GArgumenty;
QString GKatalogProgramu;
bool GKorsak = false;
std::function<void(const QString&)> GFatalMessageHandler;

// SekcjaSrodowiska: guards the data folder and every read of the INI file.
std::mutex GSekcja;
// Null when there is no INI file or reading it failed; lookups then behave as if the value were
// missing.
std::unique_ptr<TMemIniFile> GPlikIni;
QString GKatalogDanych;

bool SameName(const QString& a, const QString& b, bool caseSensitive)
{
    return caseSensitive ? a == b : qv::SameTextAscii(a, b);
}

// Only the first character is tested, so a lone "-" passes too, as a switch with an empty name.
bool IsSwitch(const QString& arg) { return !arg.isEmpty() && (arg[0] == u'-' || arg[0] == u'/'); }

bool IsBlank(const QString& text) { return Trim(text).isEmpty(); }

// Folders are joined to file names by plain concatenation, so the ending slash must be there. An
// empty folder becomes "/".
QString WithSlash(const QString& folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }

// A folder of a switch or the registry: blanks trimmed, made absolute
// (a service's current folder is "/"), a trailing "/".
QString FolderFromText(const QString& text) { return WithSlash(QDir::current().absoluteFilePath(Trim(text))); }

// Needs NazwaProduktu, so the version block must be read before any registry record of the data
// folder.
QString RegistryKey() { return QStringLiteral("Software\\TobraSoftware\\") + NazwaProduktu; }

// ---- version block

QByteArray ReadElfSection(const QString& fileName, const char* sectionName)
{
    // Every failure on the way, from opening the file to a section out of range, ends in an empty
    // array, which callers treat as a file without a version block.
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const qint64 size = f.size();
    Elf64_Ehdr eh;
    // The header is read straight into the structure without swapping bytes, hence only 64-bit
    // little-endian files pass. The offset is compared with the size before the subtraction, which
    // would otherwise wrap. With size 1000, table offset 900 and 2 entries of 64 bytes, 128 bytes
    // do not fit in the remaining 100 and the file is refused.
    if (f.read(reinterpret_cast<char*>(&eh), sizeof eh) != sizeof eh || memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
        eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_ident[EI_DATA] != ELFDATA2LSB ||
        eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shnum == 0 || eh.e_shstrndx >= eh.e_shnum ||
        eh.e_shoff > static_cast<uint64_t>(size) ||
        static_cast<uint64_t>(size) - eh.e_shoff < uint64_t{eh.e_shnum} * sizeof(Elf64_Shdr))
        return {};
    // The count is a 16-bit field and the table is already known to fit in the file, so this
    // allocation stays within about 4 MB.
    std::vector<Elf64_Shdr> sections(eh.e_shnum);
    const qint64 tableSize = static_cast<qint64>(sections.size() * sizeof(Elf64_Shdr));
    if (!f.seek(static_cast<qint64>(eh.e_shoff)) ||
        f.read(reinterpret_cast<char*>(sections.data()), tableSize) != tableSize)
        return {};
    // Reads one section whole or not at all. The limit bounds the memory a damaged size field
    // could ask for, SHT_NOBITS sections hold no bytes in the file, and a short read counts as
    // failure.
    const auto readSection = [&](const Elf64_Shdr& s, uint64_t limit) -> QByteArray {
        if (s.sh_type == SHT_NOBITS || s.sh_size > limit || s.sh_offset > static_cast<uint64_t>(size) ||
            static_cast<uint64_t>(size) - s.sh_offset < s.sh_size || !f.seek(static_cast<qint64>(s.sh_offset)))
            return {};
        QByteArray bytes = f.read(static_cast<qint64>(s.sh_size));
        return bytes.size() == static_cast<qsizetype>(s.sh_size) ? bytes : QByteArray();
    };
    // If the name table cannot be read, names is empty, the test below skips each section and the
    // result is empty.
    const QByteArray names = readSection(sections[eh.e_shstrndx], 16 * 1024 * 1024);
    for (const Elf64_Shdr& s : sections) {
        // An offset past the table would read foreign memory. A last name without its own
        // terminator still ends, at the zero QByteArray keeps after its data.
        if (s.sh_name >= static_cast<uint64_t>(names.size())) continue;
        if (qstrcmp(names.constData() + s.sh_name, sectionName) == 0) return readSection(s, 64 * 1024);
    }
    return {};
}

// The block's entries: path -> value.
struct TVersionBlock {
    // Kept in the order of the block; when a path occurs twice, Value returns the first one.
    std::vector<std::pair<QString, QString>> entries;
    QString Value(const QString& path) const
    {
        // Letter case in the path is ignored. A missing path and an entry with an empty value both
        // come back as empty text.
        for (const auto& [key, value] : entries)
            if (key.compare(path, Qt::CaseInsensitive) == 0) return value;
        return QString();
    }
    // The first translation, the language of the text entries ("041504E2").
    QString Translation() const { return Value(QStringLiteral("\\VarFileInfo\\Translation")).section(u' ', 0, 0); }
};

TVersionBlock ReadVersionBlock(const QString& file)
{
    TVersionBlock block;
    QByteArray bytes = ReadElfSection(file.isEmpty() ? DajSciezkeModulu() : file, VersionSection);
    // The text ends at the first zero byte, so a terminator or padding in the section does not
    // become part of the last value.
    const qsizetype end = bytes.indexOf('\0');
    if (end >= 0) bytes.truncate(end);
    const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    // Splitting empty text still gives one empty item, so an absent section is turned away by the
    // comparison with the magic line.
    if (lines.isEmpty() || lines.first() != QLatin1String(VersionMagic)) return block;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype eq = lines[i].indexOf(u'=');
        // The split is at the first "=", so a value may contain more of them: "a=b=c" gives path
        // "a" and value "b=c". Lines without "=" or with nothing before it are skipped.
        if (eq > 0) block.entries.emplace_back(lines[i].left(eq), lines[i].mid(eq + 1));
    }
    return block;
}

// "1.5.3.0": exactly four decimal numbers of 0-65535.
bool ParseFourParts(const QString& text, uint16_t (&parts)[4])
{
    // Empty items are kept by the split, so "1..3.0" has four items and fails on the empty one.
    const QStringList items = text.split(u'.');
    if (items.size() != 4) return false;
    for (int i = 0; i < 4; ++i) {
        const QString& item = items[i];
        // Five digits at most keep toInt in range; 65535 then passes and 65536 does not. On
        // failure the earlier elements of parts may already be overwritten.
        if (item.isEmpty() || item.size() > 5) return false;
        for (QChar c : item)
            if (c < u'0' || c > u'9') return false;
        const int value = item.toInt();
        if (value > 65535) return false;
        parts[i] = static_cast<uint16_t>(value);
    }
    return true;
}

// ---- data folder

int64_t DateNumber(const QString& text)
{
    // The registry date is written as yyMMddHHmm, so a larger number is a later time. Ten digits
    // can exceed 32 bits, hence the 64-bit result. Text that is empty, longer or not all digits
    // gives 0, older than any real record.
    const QString t = Trim(text);
    if (t.isEmpty() || t.size() > 10) return 0;
    for (QChar c : t)
        if (c < u'0' || c > u'9') return 0;
    return t.toLongLong();
}

void SetDataFolder(const QString& folder)
{
    std::lock_guard lock(GSekcja);
    GKatalogDanych = folder;
}

// Exit code 102 means a service started without KatalogDanych, 101 that the final data folder is
// not writable. The output is flushed before exit handlers and static destructors run.
[[noreturn]] void EndProcess(int code)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(code);
}

void UstalKatalogDanych()
{
    // The folder comes from the parameter, else from the registry; a service must name it.
    // TrybUslugi, the product name, the program folder and the INI file have to be ready before
    // this call.
    const QString noRights = QStringLiteral("Brak uprawnień do zapisu i modyfikacji w katalogu danych: %1");
    QString value, folder;
    // "-(KatalogDanych)" with nothing after the bracket is found but blank, and is treated as not
    // given.
    if (DajWartoscParametru(QStringLiteral("KatalogDanych"), value) && !IsBlank(value)) {
        folder = FolderFromText(value);
    } else if (TrybUslugi) {
        PokazBladKrytyczny(QStringLiteral("Brak wymaganego parametru KatalogDanych dla trybu usługi."));
        EndProcess(102);
    } else {
        folder = DajKatalogDanychZRejestru();
    }
    // mkpath also succeeds for a folder that already exists, so false means it could not be made.
    const bool created = QDir().mkpath(folder);
    // A service gets no replacement folder: it keeps the one it was told to use and stops at the
    // last check if that is not writable.
    if (!TrybUslugi && (!created || !SprawdzPrawoZapisuWKatalogu(folder))) {
        const QString common = DajKatalogWspolnyFirmy();
        const QString replacement = QDir().mkpath(common) ? common : DajKatalogProgramu();
        // Built before folder is overwritten, because it names both the refused folder and its
        // replacement. The wording depends on whether the refused folder exists.
        const QString message =
            (QFileInfo(folder).isDir() ? noRights : QStringLiteral("Błąd tworzenia katalogu danych: %1")).arg(folder) +
            u'\r' + QStringLiteral("Zmieniono katalog danych na katalog: %1").arg(replacement);
        folder = replacement;
        PokazBladKrytyczny(message);
        // Records the replacement for the next start. The date follows only if the folder was
        // stored, since DajKatalogDanychZRejestru uses it to weigh this record against the
        // machine's.
        if (ZapiszWartosciRejestru(QStringLiteral("Katalog danych=") + folder, RegistryKey(), HKEY_CURRENT_USER))
            ZapiszWartosciRejestru(
                QStringLiteral("Data zapisu=") + DateTimeToQDateTime(Now()).toString(QStringLiteral("yyMMddHHmm")),
                RegistryKey(), HKEY_CURRENT_USER);
    }
    SetDataFolder(folder);
    // Tests the folder finally chosen, whether given, replaced or a service's own, so start-up
    // does not go on without write access.
    if (!SprawdzPrawoZapisuWKatalogu(folder)) {
        PokazBladKrytyczny(noRights.arg(folder) + u'\r' +
                           QStringLiteral("Jeśli posiadasz odpowiednie uprawnienia, sprawdź, czy dostęp do folderu "
                                          "nie jest blokowany przez program antywirusowy.") +
                           QStringLiteral("\r\rProgram zostanie zamknięty."));
        EndProcess(101);
    }
}

}  // namespace

// ---- start-up

void InicjujSrodowisko(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    InicjujSrodowisko(args);
}

void InicjujSrodowisko(const QStringList& argumenty)
{
    // The order of the steps matters: arguments give service mode, the product name gives the INI
    // path and registry key, and both the INI file and the registry feed the choice of the data
    // folder.
    qv::MarkMainThread();
    qv::StartExceptionLog();
    GArgumenty = argumenty;
    // The INI file is not loaded yet: service mode comes from the command line.
    QString value;
    TrybUslugi = DajWartoscParametru(QStringLiteral("Service"), value);
    if (TrybUslugi) qv::SetNoUserInterface(true);

    NazwaProduktu = OdczytajVersionInfo(QStringLiteral("\\StringFileInfo\\%LANGID%\\ProductName"), QString());
    uint16_t major, minor, release, build;
    if (DajWersjePliku(QString(), major, minor, release, build)) {
        // The fourth part, the build, is not used here. The release is kept apart and is added to
        // the version text only when above 0.
        NumerWersji = major * 100 + minor;
        NumerWydania = release;
    } else {
        NumerWersji = NumerWydania = 0;
    }
    WersjaProgramu = NumerWersji == 0 ? QStringLiteral("?.??") : KonwertujWersjeNaTekst(NumerWersji);
    if (NumerWersji != 0 && NumerWydania > 0) WersjaProgramu += u'.' + QString::number(NumerWydania);

    GKatalogProgramu = WithSlash(QFileInfo(DajSciezkeModulu()).path());

    {
        std::unique_ptr<TMemIniFile> ini;
        const QString iniFile = DajPlikIni();
        // Anything in the file's place is read: a folder or a FIFO is an
        // error to report, not an empty file.
        if (QFileInfo(iniFile).exists()) {
            try {
                // A read error is reported but does not stop the start; ini stays null and the
                // program runs without INI values.
                ini = std::make_unique<TMemIniFile>(iniFile);
            } catch (const Exception& e) {
                PokazBladKrytyczny(QStringLiteral("Błąd odczytu pliku INI %1:\r%2").arg(iniFile, e.Message()));
            }
        }
        // Held only for the swap. The error report above may call a handler, and GSekcja is not
        // recursive, so a handler asking for the data folder under this lock would deadlock.
        std::lock_guard lock(GSekcja);
        GPlikIni = std::move(ini);
    }

    UruchomionyPrzezRundll32 =
        QFileInfo(DajSciezkeModulu()).fileName().compare(QLatin1String("rundll32.exe"), Qt::CaseInsensitive) == 0;

    UstalKatalogDanych();

    LiczbaProcesorow = IleProcesorow();
    JestWow64 = SprawdzWow64();
    CzyProgramKORVAN = NazwaProduktu.toUpper().contains(QLatin1String("KORVAN"));
    // The flag makes the command-line comparison case-sensitive; it has no effect on the lookup in
    // the INI file.
    GKorsak = JestParametr(QStringLiteral("korsak"), true);
    TrybDiagnostyczny = JestParametr(QStringLiteral("diag"));
    // Must follow UstalKatalogDanych, as the log lies in the data folder. That folder ends with
    // "/", so the name is simply appended.
    SetDomyslnyPlikLogu(DajKatalogDanych() + QStringLiteral("Errors.txt"));
    ZarejestrujPodpisEXEDLL();

    // The first call of backtrace() loads its unwinder; pay that now.
    qv::CaptureCallStack();
}

void ZwolnijSrodowisko()
{
    WyrejestrujPodpisEXEDLL();
    // Queued lines are written first, while their folders are still known.
    qv::StopExceptionLog();
    SetDomyslnyPlikLogu(QString());
    {
        std::lock_guard lock(GSekcja);
        // Cleared under the lock because the INI and data folder getters may be called from other
        // threads.
        GPlikIni.reset();
        GKatalogDanych.clear();
    }
    GArgumenty.clear();
    GKatalogProgramu.clear();
    TrybUslugi = false;
    NazwaProduktu.clear();
    NumerWersji = NumerWydania = 0;
    WersjaProgramu.clear();
    UruchomionyPrzezRundll32 = false;
    LiczbaProcesorow = 0;
    JestWow64 = false;
    CzyProgramKORVAN = false;
    GKorsak = false;
    TrybDiagnostyczny = false;
    qv::ClearTemporaryNameRegister();
}

// ---- switches and the INI file

bool JestParametr(const QString& nazwa, bool wielkoscLiter)
{
    // The whole rest of the argument must equal the name: "-diag" matches "diag", while "-diag=1"
    // and "-(diag)" do not. The command line is searched before the INI file, where the mere
    // presence of the key counts, whatever its value.
    for (const QString& arg : std::as_const(GArgumenty))
        if (IsSwitch(arg) && SameName(arg.mid(1), nazwa, wielkoscLiter)) return true;
    // The INI file cannot name its own location, so this name is looked for on the command line
    // only.
    if (SameName(nazwa, QStringLiteral("IniFile"), false)) return false;
    std::lock_guard lock(GSekcja);
    return GPlikIni && GPlikIni->ValueExists(QStringLiteral("Params"), nazwa);
}

bool DajWartoscParametru(const QString& nazwa, QString& wartosc, bool wielkoscLiter)
{
    // The long form is "-(Name)value": "-(KatalogDanych)/srv/x" gives "/srv/x". The value may be
    // empty and the result is still true. An argument without the closing bracket is skipped.
    for (const QString& arg : std::as_const(GArgumenty)) {
        if (arg.isEmpty()) continue;
        if (arg.startsWith(QLatin1String("-("))) {
            const qsizetype close = arg.indexOf(u')', 2);
            if (close < 0) continue;
            if (SameName(arg.mid(2, close - 2), nazwa, wielkoscLiter)) {
                wartosc = arg.mid(close + 1);
                return true;
            }
        } else if (nazwa.size() == 1) {
            // One-letter names also accept "-x5" or "/x5", giving "5". The first argument not of
            // the bracket form starts a scan of the full list, so a letter switch anywhere wins
            // over bracket forms that come later. Letter case is ignored here even when
            // wielkoscLiter is set.
            for (const QString& letterArg : std::as_const(GArgumenty)) {
                if (letterArg.size() >= 2 && IsSwitch(letterArg) &&
                    qv::AsciiUpper(letterArg[1]) == qv::AsciiUpper(nazwa[0])) {
                    wartosc = letterArg.mid(2);
                    return true;
                }
            }
        }
    }
    if (SameName(nazwa, QStringLiteral("IniFile"), false)) return false;
    return DajParametrZPlikuIni(nazwa, wartosc);
}

bool DajParametrZPlikuIni(const QString& nazwa, QString& wartosc)
{
    std::lock_guard lock(GSekcja);
    if (!GPlikIni) return false;
    // wartosc is overwritten even when the result is false for a blank value; it stays untouched
    // only when no INI file is loaded.
    wartosc = GPlikIni->ReadString(QStringLiteral("Params"), nazwa, QString());
    return !IsBlank(wartosc);
}

QString DajPlikIni()
{
    QString file;
    // A given path is returned as typed, relative or not. The default path below needs
    // NazwaProduktu to be set already.
    if (DajWartoscParametru(QStringLiteral("IniFile"), file)) return file;
    return DajKatalogProgramu() + NazwaProduktu + QStringLiteral(".ini");
}

bool CzyTestowySerwerPobierania() { return GKorsak; }

// ---- folders and identity

QString DajKatalogProgramu()
{
    // Worked out afresh when nothing is stored, so it also answers before start-up and after
    // ZwolnijSrodowisko.
    return GKatalogProgramu.isEmpty() ? WithSlash(QFileInfo(DajSciezkeModulu()).path()) : GKatalogProgramu;
}

QString DajKatalogDanych()
{
    std::lock_guard lock(GSekcja);
    // Returns a copy made under the lock. It is empty until UstalKatalogDanych has finished and
    // again after release.
    return GKatalogDanych;
}

QString DajKatalogWspolnyFirmy()
{
    const QString data = qv::XdgDataHome();
    return data.isEmpty() ? DajKatalogProgramu() : data + QStringLiteral("/TobraSoftware/");
}

// The kernel's link to the running executable, which depends neither on argv[0] nor on the current
// folder.
QString DajSciezkeModulu() { return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(); }

QString DajKatalogDanychZRejestru()
{
    const QString key = RegistryKey();
    const QString dataZapisu = QStringLiteral("Data zapisu");
    const QString katalogDanych = QStringLiteral("Katalog danych");
    QString user, machine, folder;
    OdczytajWartoscRejestru(user, dataZapisu, key, HKEY_CURRENT_USER);
    OdczytajWartoscRejestru(machine, dataZapisu, key, HKEY_LOCAL_MACHINE);
    // The newer record wins. A tie goes to the user, also when neither has a date (0 and 0). When
    // the machine's is newer, folder stays empty and the next line reads the machine's.
    if (DateNumber(user) >= DateNumber(machine)) OdczytajWartoscRejestru(folder, katalogDanych, key, HKEY_CURRENT_USER);
    if (IsBlank(folder)) OdczytajWartoscRejestru(folder, katalogDanych, key, HKEY_LOCAL_MACHINE);
    return IsBlank(folder) ? DajKatalogWspolnyFirmy() : FolderFromText(folder);
}

QString DajKatalogDanychKonta(const QString& p_Dom)
{
    // Serves an account given by its home folder, so the command line and HKEY_CURRENT_USER, which
    // belong to the running process and its user, are not consulted.
    QString folder;
    if (DajParametrZPlikuIni(QStringLiteral("KatalogDanych"), folder)) return FolderFromText(folder);
    OdczytajWartoscRejestru(folder, QStringLiteral("Katalog danych"), RegistryKey(), HKEY_LOCAL_MACHINE);
    if (!IsBlank(folder)) return FolderFromText(folder);
    return WithSlash(p_Dom) + QStringLiteral(".local/share/TobraSoftware/");
}

QString OdczytajVersionInfo(const QString& sciezka, const QString& plik)
{
    const TVersionBlock block = ReadVersionBlock(plik);
    QString path = sciezka;
    // With translation 041504E2 the path "\StringFileInfo\%LANGID%\ProductName" becomes
    // "\StringFileInfo\041504E2\ProductName". Without a translation there is nothing to look up
    // and the result is empty.
    if (path.contains(QLatin1String("%LANGID%"))) {
        const QString translation = block.Translation();
        if (translation.isEmpty()) return QString();
        path.replace(QLatin1String("%LANGID%"), translation);
    }
    return block.Value(path);
}

QString DajNazweProduktu(const QString& plik)
{
    return OdczytajVersionInfo(QStringLiteral("\\StringFileInfo\\%LANGID%\\ProductName"), plik);
}

bool DajWersjePliku(const QString& plik, uint16_t& major, uint16_t& minor, uint16_t& wydanie, uint16_t& kompilacja)
{
    const TVersionBlock block = ReadVersionBlock(plik);
    uint16_t parts[4];
    // The fixed version is preferred; the FileVersion text of the first translation is tried when
    // it is missing or not four numbers.
    if (!ParseFourParts(block.Value(QStringLiteral("FixedFileVersion")), parts)) {
        const QString translation = block.Translation();
        if (translation.isEmpty() || !ParseFourParts(block.Value(QStringLiteral("\\StringFileInfo\\") + translation +
                                                                 QStringLiteral("\\FileVersion")),
                                                     parts))
            return false;
    }
    // The results are set only on success, so after false the caller's variables hold what they
    // held before.
    major = parts[0];
    minor = parts[1];
    wydanie = parts[2];
    kompilacja = parts[3];
    return true;
}

// ---- registry

bool TRegDefaults::ReadBool(const QString& nazwa, bool domyslna)
{
    try {
        return ReadBool(nazwa);
    } catch (const Exception&) {
        return domyslna;
    }
}

QString TRegDefaults::ReadString(const QString& nazwa, const QString& domyslna)
{
    try {
        const QString value = ReadString(nazwa);
        // A stored empty text counts as no value and gives the default, just as a failed read
        // does.
        return value.isEmpty() ? domyslna : value;
    } catch (const Exception&) {
        return domyslna;
    }
}

int32_t TRegDefaults::ReadInteger(const QString& nazwa, int32_t domyslna)
{
    try {
        return ReadInteger(nazwa);
    } catch (const Exception&) {
        return domyslna;
    }
}

void TRegDefaults::WriteStrMin(const QString& nazwa, int32_t minimum)
{
    int32_t value;
    // Text that is not a number counts as the smallest integer and so gets replaced. With minimum
    // 5, "3" and "abc" become "5", and "7" stays.
    if (!TryStrToInt(ReadString(nazwa), value)) value = INT32_MIN;
    if (value < minimum) WriteString(nazwa, IntToStr(minimum));
}

void TRegDefaults::WriteIfNone(const QString& nazwa, const QString& wartosc)
{
    // Tests presence, not content: a value that exists but is empty is kept.
    if (!ValueExists(nazwa)) WriteString(nazwa, wartosc);
}

bool OdczytajWartoscRejestru(QString& wartosc, const QString& nazwa, const QString& klucz, HKEY korzen)
{
    // Cleared first, so that callers which ignore the result and only test for blank text never
    // see an old value.
    wartosc.clear();
    TRegDefaults reg(korzen);
    if (!reg.OpenKeyReadOnly(klucz) || !reg.ValueExists(nazwa)) return false;
    wartosc = reg.ReadString(nazwa, QString());
    return true;
}

bool ZapiszWartosciRejestru(const QString& linie, const QString& klucz, HKEY korzen)
{
    try {
        TRegDefaults reg(korzen);
        if (!reg.OpenKey(klucz, true)) return false;
        TStringList lines;
        lines.SetText(linie);
        for (int i = 0; i < lines.Count(); ++i) {
            // Each line is "name=value", split at the first "=", so a path containing "=" is
            // stored whole. Lines without a name are skipped and do not make the result false.
            const qsizetype eq = lines[i].indexOf(u'=');
            if (eq > 0) reg.WriteString(lines[i].left(eq), lines[i].mid(eq + 1));
        }
        return true;
    } catch (...) {
        // Any exception becomes false, so a failed registry write does not stop start-up. Lines
        // written before the failure are not taken back.
        return false;
    }
}

void PokazBladKrytyczny(const QString& tekst)
{
    // A service has no user interface, so its message goes to the system event log and reaches
    // neither the handler nor standard output.
    if (TrybUslugi) {
        ZapiszZdarzenieSystemowe(tekst, EVENTLOG_ERROR_TYPE);
        return;
    }
    // Once a handler is set it replaces standard output. It is called on the main thread only;
    // from another thread the message is not shown.
    if (GFatalMessageHandler) {
        if (qv::IsMainThread()) GFatalMessageHandler(tekst);
        return;
    }
    qv::WriteStdoutLine(tekst);
}

namespace qv {

QString ZmienRozszerzenie(const QString& sciezka, const QString& rozszerzenie)
{
    // A dot counts only after the last slash: "/a.b/plik" with ".ini" gives "/a.b/plik.ini", and
    // "/a/x.txt" gives "/a/x.ini". Without either character both positions are -1 and the text is
    // kept whole. The new extension must bring its own dot.
    const qsizetype ukosnik = sciezka.lastIndexOf(u'/');
    const qsizetype kropka = sciezka.lastIndexOf(u'.');
    return sciezka.left(kropka > ukosnik ? kropka : sciezka.size()) + rozszerzenie;
}

// An empty handler brings back standard output. No lock guards the pointer, so it must be changed
// while no other thread can report an error.
void SetFatalMessageHandler(std::function<void(const QString&)> handler) { GFatalMessageHandler = std::move(handler); }

}  // namespace qv
