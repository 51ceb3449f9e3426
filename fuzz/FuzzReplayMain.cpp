// Runs a fuzz target's entry point in the normal test build: every file of
// the seed corpus, then random inputs and mutations of the seeds, with a
// fixed seed so that a failure repeats. A crash or a sanitizer report fails
// the test, and the input that failed is printed in hex (to be kept in the
// corpus once mended).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

const Bytes* g_Biezace = nullptr;  // the input being run, for the report

void Pisz(const char* p_Tekst, size_t p_Ile)
{
    while (p_Ile > 0) {
        const ssize_t n = ::write(2, p_Tekst, p_Ile);
        if (n <= 0) return;
        p_Tekst += n;
        p_Ile -= size_t(n);
    }
}

// Only what is safe in a signal handler: no allocation, no stdio.
void ZglosWejscie()
{
    if (!g_Biezace) return;
    char liczba[24];
    char* p = liczba + sizeof liczba;
    size_t rozmiar = g_Biezace->size();
    do {
        *--p = char('0' + rozmiar % 10);
        rozmiar /= 10;
    } while (rozmiar > 0);
    static const char naglowek[] = "\nreplay: the failing input (";
    Pisz(naglowek, sizeof naglowek - 1);
    Pisz(p, size_t(liczba + sizeof liczba - p));
    static const char bajty[] = " bytes), in hex:\n";
    Pisz(bajty, sizeof bajty - 1);
    static const char cyfry[] = "0123456789abcdef";
    for (uint8_t b : *g_Biezace) {
        const char para[2] = {cyfry[b >> 4], cyfry[b & 15]};
        Pisz(para, 2);
    }
    Pisz("\n", 1);
}

void PrzySygnale(int p_Sygnal)
{
    ZglosWejscie();
    std::signal(p_Sygnal, SIG_DFL);
    std::raise(p_Sygnal);
}

void Run(const Bytes& input)
{
    g_Biezace = &input;
    LLVMFuzzerTestOneInput(input.data(), input.size());
    g_Biezace = nullptr;
}

Bytes Mutate(const Bytes& seed, std::mt19937& rng)
{
    Bytes out = seed;
    const int steps = 1 + int(rng() % 8);
    for (int i = 0; i < steps; ++i) {
        const size_t pos = out.empty() ? 0 : rng() % out.size();
        switch (rng() % 6) {
        case 0:
            if (!out.empty()) out[pos] ^= uint8_t(1u << (rng() % 8));
            break;
        case 1: out.insert(out.begin() + long(pos), uint8_t(rng())); break;
        case 2:
            if (!out.empty()) out.erase(out.begin() + long(pos));
            break;
        case 3: {  // a character that matters to the parsers
            static const char special[] = "0123456789 -(),|;=\r\n\t\"";
            if (!out.empty()) out[pos] = uint8_t(special[rng() % (sizeof special - 1)]);
            break;
        }
        case 4:  // repeat a slice
            if (!out.empty()) {
                const size_t len = 1 + rng() % std::min<size_t>(out.size() - pos, 64);
                Bytes slice(out.begin() + long(pos), out.begin() + long(pos + len));
                out.insert(out.begin() + long(pos), slice.begin(), slice.end());
            }
            break;
        default:
            if (!out.empty()) out.resize(pos);
            break;
        }
    }
    return out;
}

}  // namespace

// The sanitizers end the process without a signal: they call this first.
extern "C" void __sanitizer_set_death_callback(void (*)()) __attribute__((weak));

namespace {

bool Odmowa(const std::filesystem::path& p_Sciezka, const char* p_Powod)
{
    std::fprintf(stderr, "replay: cannot read %s: %s\n", p_Sciezka.c_str(), p_Powod);
    return false;
}

// The seeds of one argument: a file is one seed, a folder gives every file
// in it in name order (the mutations follow the seeds' order, which a
// folder's listing does not fix from one file system to another). False,
// with the reason on standard error, for what cannot be read.
bool CzytajZiarna(const std::filesystem::path& p_Sciezka, std::vector<Bytes>& p_Ziarna)
{
    std::vector<std::filesystem::path> pliki;
    std::error_code blad;
    if (std::filesystem::is_directory(p_Sciezka, blad)) {
        for (std::filesystem::directory_iterator it(p_Sciezka, blad), koniec; !blad && it != koniec; it.increment(blad))
            pliki.push_back(it->path());
        if (blad) return Odmowa(p_Sciezka, blad.message().c_str());
        std::sort(pliki.begin(), pliki.end());
    } else {
        pliki.push_back(p_Sciezka);
    }
    for (const auto& plik : pliki) {
        const int fd = ::open(plik.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return Odmowa(plik, std::strerror(errno));
        Bytes ziarno;
        uint8_t bufor[65536];
        ssize_t n = 0;
        while ((n = ::read(fd, bufor, sizeof bufor)) > 0) ziarno.insert(ziarno.end(), bufor, bufor + n);
        const int bladOdczytu = errno;
        ::close(fd);
        // A folder opens but cannot be read (EISDIR).
        if (n < 0) return Odmowa(plik, std::strerror(bladOdczytu));
        p_Ziarna.push_back(std::move(ziarno));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    for (int sygnal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) std::signal(sygnal, PrzySygnale);
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(ZglosWejscie);
    // Seeds are files or folders of files; --all may stand anywhere.
    bool all = false;
    std::vector<Bytes> seeds;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--all") {
            all = true;
        } else if (arg.starts_with("-")) {
            std::fprintf(stderr, "replay: unknown option %s\nusage: %s [--all] [seed file or folder]...\n", argv[i],
                         argv[0]);
            return 2;
        } else if (!CzytajZiarna(arg, seeds)) {
            return 2;
        }
    }
    for (const Bytes& s : seeds) Run(s);

    // A slow build (the sanitizers) stops at the time limit and so runs
    // only the first part of the same fixed sequence of inputs; --all runs
    // every one.
    const int limit = 20000;
    std::mt19937 rng(20260309);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    int runs = 0;
    for (; runs < limit && (all || std::chrono::steady_clock::now() < until); ++runs) {
        if (!seeds.empty() && rng() % 4 != 0) {
            Run(Mutate(seeds[rng() % seeds.size()], rng));
        } else {
            Bytes random(rng() % 256);
            for (uint8_t& b : random) b = uint8_t(rng());
            Run(random);
        }
    }
    std::printf("%zu seed%s, %d of %d generated inputs%s: no failure\n", seeds.size(), seeds.size() == 1 ? "" : "s",
                runs, limit, runs < limit ? " (time limit; --all runs every one)" : "");
    return 0;
}
