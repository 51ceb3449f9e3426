// Runs a fuzz target's entry point in the normal test build: every file of
// the seed corpus, then random inputs and mutations of the seeds, with a
// fixed seed so that a failure repeats. A crash or a sanitizer report fails
// the test.
#include <chrono>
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

void Run(const Bytes& input) { LLVMFuzzerTestOneInput(input.data(), input.size()); }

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

int main(int argc, char** argv)
{
    std::vector<Bytes> seeds;
    if (argc > 1 && std::filesystem::is_directory(argv[1])) {
        for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
            std::ifstream in(entry.path(), std::ios::binary);
            seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    for (const Bytes& s : seeds) Run(s);

    std::mt19937 rng(20260309);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    int runs = 0;
    for (; runs < 20000 && std::chrono::steady_clock::now() < until; ++runs) {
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
