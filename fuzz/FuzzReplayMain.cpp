// Runs a fuzz target's entry point in the normal test build: every file of
// the seed corpus, then random inputs and mutations of the seeds, with a
// fixed seed so that a failure repeats. A crash or a sanitizer report fails
// the test, and the input that failed is printed in hex (to be kept in the
// corpus once mended).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

const Bytes* g_Biezace = nullptr;   // the input being run, for the report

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
        case 1:
            out.insert(out.begin() + long(pos), uint8_t(rng()));
            break;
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

int main(int argc, char** argv)
{
    for (int sygnal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) std::signal(sygnal, PrzySygnale);
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(ZglosWejscie);
    std::vector<Bytes> seeds;
    if (argc > 1 && std::filesystem::is_directory(argv[1])) {
        // In name order: the mutations follow the seeds' order, which a
        // folder's listing does not fix from one file system to another.
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(argv[1])) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            std::ifstream in(file, std::ios::binary);
            seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    for (const Bytes& s : seeds) Run(s);

    // A slow build (the sanitizers) stops at the time limit and so runs
    // fewer of the inputs than an optimised one; --all runs every one.
    const bool all = argc > 2 && std::string(argv[2]) == "--all";
    std::mt19937 rng(20260309);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    int runs = 0;
    for (; runs < 20000 && (all || std::chrono::steady_clock::now() < until); ++runs) {
        if (!seeds.empty() && rng() % 4 != 0) {
            Run(Mutate(seeds[rng() % seeds.size()], rng));
        } else {
            Bytes random(rng() % 256);
            for (uint8_t& b : random) b = uint8_t(rng());
            Run(random);
        }
    }
    std::printf("%zu seeds, %d generated inputs: no failure\n", seeds.size(), runs);
    return 0;
}
