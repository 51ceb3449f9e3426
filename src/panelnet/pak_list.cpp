/*
 * Joins a package published in numbered parts into one file. PolaczPlikiCzesciowe takes the header
 * of part 1 as the pattern, checks that the parts exist, then holds each header against the
 * pattern and copies the data behind it. A running remainder of the announced size decides at the
 * end whether the result is complete. Any exception on the way removes the joined file.
 */
#include "pak_list.h"

#include "Exceptions.h"
#include "UniqueFd.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// write may take fewer bytes than asked: if 40000 of 65536 go out, the loop goes on with the other
// 25536. A call interrupted by a signal is repeated.
bool WriteAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Reads the header of the part; false when the file is shorter.
bool ReadPartHeader(QFile& f, TNaglowekCzesci& naglowek)
{
    char bufor[RozmiarNaglowkaCzesci];
    if (f.read(bufor, RozmiarNaglowkaCzesci) != RozmiarNaglowkaCzesci) return false;
    naglowek = TNaglowekCzesci::Odczytaj(bufor);
    return true;
}

}  // namespace

TNaglowekCzesci TNaglowekCzesci::Odczytaj(const char* dane)
{
    TNaglowekCzesci n;
    n.Magic = qv::ReadU32LE(dane);
    n.RozmiarCalosci = qv::ReadU32LE(dane + 4);
    n.NrCzesci = qv::ReadU32LE(dane + 8);
    n.IleCzesci = qv::ReadU32LE(dane + 12);
    n.RozmiarKawalka = qv::ReadU32LE(dane + 16);
    n.Rezerwa = qv::ReadU32LE(dane + 20);
    // The stamp fills bytes 24 to 31, low word first. Its bits are copied into the double, not
    // converted as a number.
    const uint64_t bity = uint64_t(qv::ReadU32LE(dane + 24)) | uint64_t(qv::ReadU32LE(dane + 28)) << 32;
    std::memcpy(&n.Data, &bity, sizeof bity);
    return n;
}

// For part 1 the caller passes the same header twice, so only the magic and the part number are
// really tested there. Bitwise comparison also lets a NaN stamp match its copy.
bool SprawdzNaglowekCzesci(uint32_t k, const TNaglowekCzesci& naglowek, const TNaglowekCzesci& pierwszy)
{
    // The stamps are compared bit for bit: they are copies of one value.
    return naglowek.Magic == ID_QVPakCzesci && naglowek.RozmiarCalosci == pierwszy.RozmiarCalosci &&
           naglowek.IleCzesci == pierwszy.IleCzesci && naglowek.RozmiarKawalka == pierwszy.RozmiarKawalka &&
           std::memcmp(&naglowek.Data, &pierwszy.Data, sizeof(double)) == 0 && naglowek.NrCzesci == k;
}

QString NazwaCzesci(const QString& plikPaczki, uint32_t k)
{
    const qsizetype slash = plikPaczki.lastIndexOf(u'/');
    const qsizetype kropka = plikPaczki.lastIndexOf(u'.');
    // A dot counts only after the last slash: "/a/p.qvz" gives "/a/p.3" for part 3, while "/a.b/p"
    // gives "/a.b/p.3".
    const QString rdzen = kropka > slash ? plikPaczki.left(kropka) : plikPaczki;
    return rdzen + u'.' + QString::number(k);
}

namespace qv {

int CreateFileNoFollow(int dirFd, const QString& name, const QString& shownPath)
{
    const QByteArray n = QFile::encodeName(name);
    struct stat st {};
    // Replacing means a new file: a link planted at the name (symbolic or
    // hard) is removed, never written through.
    if (::fstatat(dirFd, n.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode))
        ::unlinkat(dirFd, n.constData(), 0);
    // O_EXCL makes the open fail if the name is still taken, be it by a folder, a failed unlink or
    // a file created in between.
    const int fd = ::openat(dirFd, n.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(shownPath, SysErrorMessage(errno)));
    return fd;
}

}  // namespace qv

bool PolaczPlikiCzesciowe(const QString& plikPaczki)
{
    const QString pierwsza = NazwaCzesci(plikPaczki, 1);
    // Without part 1 an already whole package is left as it is.
    if (!QFileInfo::exists(pierwsza)) return true;

    qv::sys::UniqueFd wyjscie;
    try {
        wyjscie.Reset(qv::CreateFileNoFollow(AT_FDCWD, plikPaczki, plikPaczki));
        TNaglowekCzesci naglowek1;
        {
            QFile f(pierwsza);
            if (!f.open(QIODevice::ReadOnly) || !ReadPartHeader(f, naglowek1) ||
                !SprawdzNaglowekCzesci(1, naglowek1, naglowek1))
                throw Exception(QStringLiteral("Blad naglowka w ") + pierwsza);
        }
        // Signed and wider than the header's field, so surplus data gives a negative remainder
        // instead of wrapping round.
        int64_t pozostalo = naglowek1.RozmiarCalosci;
        // All parts are looked for before the first byte is copied, so a gap in the set is
        // reported early.
        for (uint32_t k = 1; k <= naglowek1.IleCzesci; ++k) {
            const QString czesc = NazwaCzesci(plikPaczki, k);
            if (!QFileInfo::exists(czesc)) throw Exception(QStringLiteral("Brak pliku ") + czesc);
        }
        constexpr qint64 Blok = 65536;
        std::unique_ptr<char[]> bufor(new char[Blok]);
        for (uint32_t k = 1; k <= naglowek1.IleCzesci; ++k) {
            const QString czesc = NazwaCzesci(plikPaczki, k);
            QFile f(czesc);
            TNaglowekCzesci naglowek;
            if (!f.open(QIODevice::ReadOnly) || !ReadPartHeader(f, naglowek) ||
                !SprawdzNaglowekCzesci(k, naglowek, naglowek1))
                throw Exception(QStringLiteral("Blad naglowka w ") + czesc);
            qint64 doPrzeczytania = naglowek.RozmiarKawalka;
            while (doPrzeczytania > 0) {
                const qint64 n = f.read(bufor.get(), std::min(Blok, doPrzeczytania));
                if (n < 0) throw EReadError(QStringLiteral("Błąd odczytu pliku ") + czesc);
                // A part may end before the chunk size, as the last one usually does: 150000 bytes
                // in chunks of 65536 leave 18928 for part 3. A part cut short by mistake also ends
                // here and shows up in the remainder.
                if (n == 0) break;
                if (!WriteAll(wyjscie.Get(), bufor.get(), n))
                    throw EWriteError(QStringLiteral("Błąd zapisu pliku ") + plikPaczki);
                doPrzeczytania -= n;
                pozostalo -= n;
            }
        }
        // Closed explicitly because a write error may be reported only at close.
        if (wyjscie.Close() != 0) throw EWriteError(QStringLiteral("Błąd zapisu pliku ") + plikPaczki);
        if (pozostalo != 0) throw Exception(QStringLiteral("Pozostalo do odczytu = ") + QString::number(pozostalo));
    } catch (...) {
        wyjscie.Reset();
        QFile::remove(plikPaczki);
        throw;
    }
    return true;
}
