// The local file of a download written by a thread of its own: every block
// lands at its offset whatever the order it came in, and a failed write
// fails the download wherever it happens.
#include "TestSupport.h"
#include "ZapisLokalny.h"

#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace qv::test;

namespace {

constexpr uint32_t KBlok = 64 * 1024;

QByteArray Tresc(int rozmiar)
{
    QByteArray b(rozmiar, '\0');
    for (int i = 0; i < rozmiar; ++i) b[i] = static_cast<char>((i * 7919u + i / 251) & 0xFF);
    return b;
}

// The pieces of a download in the order its answers come: blocks in order,
// but the server sent the fourth block short, and its rest, asked for again,
// comes six blocks later.
std::vector<std::pair<uint64_t, uint32_t>> Kawalki(uint64_t rozmiar)
{
    std::vector<std::pair<uint64_t, uint32_t>> k;
    std::vector<std::pair<uint64_t, uint32_t>> reszta;
    for (uint64_t od = 0, nr = 0; od < rozmiar; od += KBlok, ++nr) {
        const auto n = static_cast<uint32_t>(std::min<uint64_t>(KBlok, rozmiar - od));
        if (nr == 3 && n > 1000) {
            k.emplace_back(od, 1000);
            reszta.emplace_back(od + 1000, n - 1000);
        } else {
            k.emplace_back(od, n);
        }
        if (nr == 9 || od + KBlok >= rozmiar) {
            k.insert(k.end(), reszta.begin(), reszta.end());
            reszta.clear();
        }
    }
    return k;
}

// Gives the pieces as a download does; the errno of the first failure, 0 when
// none. A download stops at a failed Miejsce and drops the writer without
// Zrzuc, which is what this does too.
int Pobierz(int fd, const QByteArray& tresc)
{
    qv::ZapisLokalny zapis(fd);
    for (const auto& [od, n] : Kawalki(static_cast<uint64_t>(tresc.size()))) {
        char* miejsce = zapis.Miejsce(od, n);
        if (!miejsce) return errno != 0 ? errno : -1;
        std::memcpy(miejsce, tresc.constData() + od, n);
        zapis.Dodano(n);
    }
    return zapis.Zrzuc();
}

// A file size limit for the process: writes past it fail with EFBIG.
class LimitRozmiaru {
public:
    explicit LimitRozmiaru(rlim_t bajty)
    {
        getrlimit(RLIMIT_FSIZE, &FStary);
        FStaryXfsz = std::signal(SIGXFSZ, SIG_IGN);
        rlimit nowy = FStary;
        nowy.rlim_cur = bajty;
        setrlimit(RLIMIT_FSIZE, &nowy);
    }
    ~LimitRozmiaru()
    {
        setrlimit(RLIMIT_FSIZE, &FStary);
        std::signal(SIGXFSZ, FStaryXfsz);
    }

private:
    rlimit FStary{};
    void (*FStaryXfsz)(int) = nullptr;
};

TEST(ZapisLokalny, KazdyBlokTrafiaNaSwojeMiejsce)
{
    // One buffer (written at the end, no thread), two, and many more than
    // the buffers there are (the session waits for the writer).
    for (const int rozmiar : {0, 1000, 4 * 64 * 1024 + 1, 5 * 1024 * 1024 + 3}) {
        SCOPED_TRACE(rozmiar);
        QTemporaryDir folder;
        const QString sciezka = folder.filePath("plik");
        const QByteArray tresc = Tresc(rozmiar);
        const int fd = ::open(QFile::encodeName(sciezka).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(0, Pobierz(fd, tresc));
        ::close(fd);
        EXPECT_TRUE(ReadFile(sciezka) == tresc);
    }
}

TEST(ZapisLokalny, NieudanyZapisKonczyPobieranieBledem)
{
    const struct {
        const char* nazwa;
        int rozmiar;
        rlim_t limit;  // 0: the file is /dev/full
        int blad;
    } przypadki[] = {
        {"the only buffer", 100 * 1024, 50 * 1024, EFBIG},
        {"a buffer half way", 8 * 1024 * 1024, 1024 * 1024, EFBIG},
        {"the last buffer", 8 * 1024 * 1024, 8 * 1024 * 1024 - 1, EFBIG},
        {"every write", 2 * 1024 * 1024, 0, ENOSPC},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        QTemporaryDir folder;
        const QByteArray sciezka = p.limit ? QFile::encodeName(folder.filePath("plik")) : QByteArray("/dev/full");
        const int fd = ::open(sciezka.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        int wynik = 0;
        if (p.limit) {
            LimitRozmiaru limit(p.limit);
            wynik = Pobierz(fd, Tresc(p.rozmiar));
        } else {
            wynik = Pobierz(fd, Tresc(p.rozmiar));
        }
        ::close(fd);
        EXPECT_EQ(p.blad, wynik) << std::strerror(wynik);
    }
}

}  // namespace
