/*
 * Unpacks a package of zlib streams into an existing folder. RozpakujPliki opens the package and
 * calls Rozpakuj, which checks the two markers, has CzytajTablice read the file table, compares
 * the counts and sizes with LimityDla, and then runs RozpakujPlik for each entry in table order.
 * The packed data follow the table without gaps, so each start is the sum of the packed sizes
 * before it. ZStream and OutFile are members, so that Zwolnij can release them after an exception
 * from any depth. Files finished before an error stay on the disk.
 */
#include "Rozpakowarka.h"

#include "CodePages.h"
#include "Exceptions.h"
#include "UniqueFd.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zlib.h>

namespace {

// The size of both the input and the output buffer, and so the most bytes between two progress
// calls.
constexpr int BlokRozpakowania = 32768;
constexpr uint16_t StronaKodowaAnsi = 1250;

// Used wherever the package ends before the data its table or markers call for.
[[noreturn]] void Damaged() { throw EReadError(QStringLiteral("uszkodzony pakiet: nieoczekiwany koniec danych")); }

}  // namespace

namespace qv {

// Gives the relative path with "/" as separator, or an empty text for a name that must not be
// used. "a\.\b.txt" becomes "a/b.txt"; "/a", "C:a" and "a/../b" are refused. RozpakujPlik turns
// the empty answer into an error.
QString SafePackageName(const QString& name)
{
    QString n = name;
    n.replace(u'\\', u'/');
    if (n.isEmpty() || n.startsWith(u'/')) return {};
    if (n.size() >= 2 && n[1] == u':') return {};  // a drive
    const QStringList czesci = n.split(u'/');
    QStringList wynik;
    for (const QString& c : czesci) {
        // Refused even where it would stay inside the folder; the path is not resolved.
        if (c == QLatin1String("..")) return {};
        if (c.isEmpty() || c == QLatin1String(".")) continue;
        wynik << c;
    }
    // A name that ends with a separator names a folder, not a file.
    if (wynik.isEmpty() || n.endsWith(u'/')) return {};
    return wynik.join(u'/');
}

// The high 16 bits hold the date (7 bits of years since 1980, 4 of month, 5 of day), the low ones
// the time (5 of hour, 6 of minute, 5 of seconds halved). 0x306F528F gives 24, 3, 15 and 10, 20,
// 15, so 2004-03-15 10:20:30 local time. Zero has month 0 and answers false, with seconds
// untouched.
bool DosTimeToUnix(uint32_t dosTime, int64_t& seconds)
{
    const uint32_t data = dosTime >> 16;
    const uint32_t czas = dosTime & 0xFFFF;
    const QDate d(int(1980 + (data >> 9)), int((data >> 5) & 15), int(data & 31));
    const QTime t(int(czas >> 11), int((czas >> 5) & 63), int((czas & 31) * 2));
    if (!d.isValid() || !t.isValid()) return false;
    seconds = QDateTime(d, t, Qt::LocalTime).toSecsSinceEpoch();
    return true;
}

}  // namespace qv

TRozpakowarka::TRozpakowarka() = default;

TRozpakowarka::~TRozpakowarka() { Zwolnij(); }

// May be called repeatedly: the pointer is reset to null and the descriptor to -1, the values for
// "nothing held". ZStream must have passed inflateInit when it is set here.
void TRozpakowarka::Zwolnij()
{
    if (ZStream) {
        inflateEnd(ZStream);
        delete ZStream;
        ZStream = nullptr;
    }
    if (OutFile >= 0) ::close(OutFile);
    OutFile = -1;
}

// Runs after each written block, with AktNazPliku, AktNrPliku, AktZapisano and AktRozmPliku up to
// date. An Exception thrown by the listener ends the unpacking through RozpakujPliki.
void TRozpakowarka::WywolajPostepRozpak()
{
    if (PostepRozpak) PostepRozpak(*this);
}

void TRozpakowarka::RozpakujPliki(const QString& aPlik, const QString& aKatalogDocelowy)
{
    QString katalog = aKatalogDocelowy;
    if (!katalog.endsWith(u'/')) katalog += u'/';
    try {
        if (!QFileInfo(aKatalogDocelowy).isDir())
            throw Exception(QStringLiteral("Katalog \"%1\" nie istnieje").arg(aKatalogDocelowy) + u'!');
        if (!PolaczPlikiCzesciowe(aPlik)) throw Exception(QStringLiteral("błąd łączenia plików"));
        InFile.setFileName(aPlik);
        if (!InFile.open(QIODevice::ReadOnly))
            throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(aPlik, InFile.errorString()));
        Rozpakuj(katalog);
        InFile.close();
    } catch (const Exception& e) {
        // A half-written file is closed here but not deleted. The error goes on as a plain
        // Exception with both paths in front of its text, so callers cannot tell the kinds of
        // error by type.
        Zwolnij();
        InFile.close();
        throw Exception(QStringLiteral("Błąd rozpakowania pliku \"%1\" do katalogu \"%2\"").arg(aPlik, katalog) +
                        QStringLiteral(":\r") + e.Message());
    }
}

// Starts from the defaults of Limity and only lowers them. The flags record which limit came from
// the disk, for the error text. When statvfs fails, the defaults stand.
TRozpakowarka::Limity TRozpakowarka::LimityDla(const QString& katalog)
{
    Limity l;
    struct statvfs sv;
    if (::statvfs(QFile::encodeName(katalog).constData(), &sv) != 0) return l;
    // Half of what an ordinary user may still fill: 1000000 free blocks of 4096 bytes give
    // 2048000000.
    const uint64_t wolne = uint64_t(sv.f_bavail) * sv.f_frsize / 2;
    if (wolne < l.Bajty) {
        l.Bajty = wolne;
        l.BajtyZDysku = true;
    }
    // A file system without a count of inodes says 0 files in all.
    if (sv.f_files != 0 && sv.f_favail / 2 < l.Pliki) {
        l.Pliki = uint32_t(sv.f_favail / 2);
        l.PlikiZDysku = true;
    }
    return l;
}

// Reads the count and then the entries, leaving InFile at the first byte of packed data, which
// Rozpakuj takes as its start. Both layouts end an entry with the same 12 bytes: date, unpacked
// size and packed size, little-endian.
void TRozpakowarka::CzytajTablice(bool stara, TTablicaPlikow& tablica, const Limity& limity)
{
    char liczba[4];
    if (InFile.read(liczba, 4) != 4) Damaged();
    IlePlikow = qv::ReadU32LE(liczba);
    // The count must fit in the bytes left before the table is sized by it.
    const int64_t pozostalo = InFile.size() - InFile.pos();
    // For the newer layout this is only a lower bound, as names vary in length; the reads below
    // still check each entry.
    if (int64_t(IlePlikow) * (stara ? RozmiarOpisuPlikuOld : MinRozmiarOpisuPliku) > pozostalo) Damaged();
    if (IlePlikow > limity.Pliki)
        throw Exception(QStringLiteral("za dużo plików w pakiecie: %1, limit %2 (%3)")
                            .arg(IlePlikow)
                            .arg(limity.Pliki)
                            .arg(limity.PlikiZDysku ? QStringLiteral("połowa wolnych i-węzłów dysku docelowego")
                                                    : QStringLiteral("najwięcej plików w jednym pakiecie")));
    tablica.reserve(IlePlikow);
    for (uint32_t i = 0; i < IlePlikow; ++i) {
        TOpisPliku opis;
        char liczby[12];
        if (stara) {
            // A fixed field: the first byte is the length, the name follows in the ANSI code page,
            // and the rest is filler.
            char nazwa[RozmiarNazwyOld];
            if (InFile.read(nazwa, RozmiarNazwyOld) != RozmiarNazwyOld) Damaged();
            const int dlugosc = static_cast<unsigned char>(nazwa[0]);
            if (dlugosc > RozmiarNazwyOld - 1)
                throw Exception(QStringLiteral("za długa nazwa pliku =") + QString::number(dlugosc));
            opis.NazwaPliku = qv::DecodeCodePage(nazwa + 1, dlugosc, StronaKodowaAnsi);
        } else {
            char dl[2];
            if (InFile.read(dl, 2) != 2) Damaged();
            // Low byte first: 05 01 gives 5 + 256 = 261. The casts keep bytes above 127 from
            // turning negative.
            const int dlugosc = static_cast<unsigned char>(dl[0]) | static_cast<unsigned char>(dl[1]) << 8;
            if (dlugosc > MaksDlugoscNazwyPliku)
                throw Exception(QStringLiteral("za długa nazwa pliku =") + QString::number(dlugosc));
            const QByteArray nazwa = InFile.read(dlugosc);
            if (nazwa.size() != dlugosc) Damaged();
            opis.NazwaPliku = QString::fromUtf8(nazwa);
        }
        if (InFile.read(liczby, 12) != 12) Damaged();
        opis.DataPliku = qv::ReadU32LE(liczby);
        opis.RozmiarPliku = qv::ReadU32LE(liczby + 4);
        opis.RozmiarSpak = qv::ReadU32LE(liczby + 8);
        tablica.push_back(std::move(opis));
    }
}

void TRozpakowarka::Rozpakuj(const QString& katalog)
{
    // Zeroed, so a short read leaves no random bytes in the comparison. The first marker also
    // chooses the table layout.
    char znaczniki[8] = {};
    const qint64 przeczytano = InFile.read(znaczniki, 8);
    const uint32_t id1 = qv::ReadU32LE(znaczniki);
    if (przeczytano < 4 || (id1 != ID_QVPak_1 && id1 != ID_QVPak_1_old))
        throw Exception(QStringLiteral("brak ID_QVPak_1"));
    if (przeczytano < 8 || qv::ReadU32LE(znaczniki + 4) != ID_QVPak_2)
        throw Exception(QStringLiteral("brak ID_QVPak_2"));

    const Limity limity = LimityDla(katalog);
    TTablicaPlikow tablica;
    CzytajTablice(id1 == ID_QVPak_1_old, tablica, limity);
    // The sum is made in 64 bits, which 32-bit sizes under a 32-bit count cannot overflow. It is
    // checked before the first file is created.
    uint64_t razem = 0;
    for (const TOpisPliku& opis : tablica) razem += opis.RozmiarPliku;
    if (razem > limity.Bajty)
        throw Exception(QStringLiteral("za duży pakiet: pliki po rozpakowaniu zajęłyby %1 B, limit %2 B (%3)")
                            .arg(razem)
                            .arg(limity.Bajty)
                            .arg(limity.BajtyZDysku ? QStringLiteral("połowa wolnego miejsca na dysku docelowym")
                                                    : QStringLiteral("najwięcej w jednym pakiecie")));

    const int katalogFd = ::open(QFile::encodeName(katalog).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (katalogFd < 0) throw EOSError(SysErrorMessage(errno), errno);
    const qv::sys::UniqueFd zamknij(katalogFd);

    int64_t start = InFile.pos();
    for (uint32_t i = 0; i < tablica.size(); ++i) {
        AktNazPliku = tablica[i].NazwaPliku;
        AktNrPliku = int32_t(i);
        RozpakujPlik(katalogFd, tablica[i], start);
        // Moves by the packed size in the table, not by what inflate used up. With the table
        // ending at 100 and packed sizes 40 and 25, the streams start at 100 and 140.
        start += tablica[i].RozmiarSpak;
    }
}

void TRozpakowarka::RozpakujPlik(int katalogFd, const TOpisPliku& opis, int64_t start)
{
    const QString nazwa = qv::SafePackageName(opis.NazwaPliku);
    if (nazwa.isEmpty())
        throw Exception(QStringLiteral("niedozwolona nazwa pliku w pakiecie: \"%1\"").arg(opis.NazwaPliku));
    if (start > InFile.size()) Damaged();

    // Sub-folders must exist already; each is opened without following a link.
    const QStringList czesci = nazwa.split(u'/');
    // dirFd is the folder reached so far. closeSub spares katalogFd, which belongs to Rozpakuj and
    // serves the next files too.
    int dirFd = katalogFd;
    auto closeSub = [&]() {
        if (dirFd != katalogFd) ::close(dirFd);
    };
    for (qsizetype k = 0; k + 1 < czesci.size(); ++k) {
        const int nastepny = ::openat(dirFd, QFile::encodeName(czesci[k]).constData(),
                                      O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Saved at once, because the close in closeSub may change errno.
        const int blad = errno;
        closeSub();
        if (nastepny < 0)
            throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(nazwa, SysErrorMessage(blad)));
        dirFd = nastepny;
    }
    try {
        OutFile = qv::CreateFileNoFollow(dirFd, czesci.last(), nazwa);
    } catch (...) {
        closeSub();
        throw;
    }
    closeSub();

    AktRozmPliku = opis.RozmiarPliku;
    AktZapisano = 0;
    // The braces zero the structure, as inflateInit needs null allocator and input fields.
    ZStream = new z_stream_s{};
    if (inflateInit(ZStream) != Z_OK) {
        // Deleted here so that Zwolnij does not call inflateEnd on a stream that was never set up.
        delete ZStream;
        ZStream = nullptr;
        throw EOutOfMemory(QStringLiteral("Out of memory"));
    }
    // The stream is read from its own range of the package only.
    int64_t wejscieZostalo = std::min<int64_t>(opis.RozmiarSpak, InFile.size() - start);
    InFile.seek(start);
    std::unique_ptr<unsigned char[]> we(new unsigned char[BlokRozpakowania]);
    std::unique_ptr<unsigned char[]> wy(new unsigned char[BlokRozpakowania]);
    bool koniecStrumienia = false;
    while (AktZapisano < opis.RozmiarPliku && !koniecStrumienia) {
        if (ZStream->avail_in == 0 && wejscieZostalo > 0) {
            const qint64 n = InFile.read(reinterpret_cast<char*>(we.get()),
                                         std::min<int64_t>(BlokRozpakowania, wejscieZostalo));
            if (n <= 0) Damaged();
            wejscieZostalo -= n;
            ZStream->next_in = we.get();
            ZStream->avail_in = uInt(n);
        }
        // Output is capped at what the table still allows, so the file cannot outgrow its declared
        // size, on which the limit check rests. For 70000 bytes, full blocks run 32768, 32768,
        // 4464.
        const uInt chce = uInt(std::min<uint64_t>(BlokRozpakowania, opis.RozmiarPliku - AktZapisano));
        ZStream->next_out = wy.get();
        ZStream->avail_out = chce;
        const int wynik = inflate(ZStream, Z_NO_FLUSH);
        const uInt mam = chce - ZStream->avail_out;
        if (wynik == Z_STREAM_END)
            koniecStrumienia = true;
        else if (wynik == Z_BUF_ERROR && mam == 0 && ZStream->avail_in == 0 && wejscieZostalo == 0)
            koniecStrumienia = true;  // the stream gives no more: the file stays short
        else if (wynik != Z_OK && wynik != Z_BUF_ERROR)
            throw Exception(QStringLiteral("błąd danych spakowanych pliku \"%1\": %2")
                                .arg(nazwa, QString::fromLatin1(ZStream->msg ? ZStream->msg : zError(wynik))));
        // write may take only part of the block or be interrupted by a signal, so it repeats until
        // all of it is out.
        for (uInt zapisano = 0; zapisano < mam;) {
            const ssize_t n = ::write(OutFile, wy.get() + zapisano, mam - zapisano);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0)
                throw EWriteError(QStringLiteral("Błąd zapisu pliku \"%1\": %2").arg(nazwa, SysErrorMessage(errno)));
            zapisano += uInt(n);
        }
        AktZapisano += mam;
        if (mam > 0) WywolajPostepRozpak();
    }
    inflateEnd(ZStream);
    delete ZStream;
    ZStream = nullptr;

    // Set after the last write, which would otherwise replace the time. An invalid date in the
    // table leaves the time of writing.
    int64_t sekundy = 0;
    if (qv::DosTimeToUnix(opis.DataPliku, sekundy)) {
        const timespec czasy[2] = {{sekundy, 0}, {sekundy, 0}};
        ::futimens(OutFile, czasy);  // a failure leaves the time of writing
    }
    const int fd = OutFile;
    // Cleared before the close, so that after a failed close Zwolnij does not close the same
    // number again.
    OutFile = -1;
    if (::close(fd) != 0)
        throw EWriteError(QStringLiteral("Błąd zapisu pliku \"%1\": %2").arg(nazwa, SysErrorMessage(errno)));
}
