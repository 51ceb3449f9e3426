// Lines per second of the log writer against fprintf to an open file.
#include "Clock.h"
#include "MainThread.h"
#include "QVFunIOLog.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sys/resource.h>

namespace {

const QString Text = u"Konfiguracja 1: Pobrano plik: faktura_2024_05_01.xml"_qs;

QTemporaryDir& Dir()
{
    static QTemporaryDir dir;
    return dir;
}

void BM_Fprintf(benchmark::State& state)
{
    const QByteArray path = QFile::encodeName(Dir().filePath(u"fprintf.txt"_qs));
    FILE* f = std::fopen(path.constData(), "a");
    const QByteArray line = Text.toUtf8();
    for (auto _ : state) std::fprintf(f, "-> 2024-05-01 13:45:07.123\t%s\r\n", line.constData());
    std::fclose(f);
    std::remove(path.constData());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Fprintf);

// Another thread than the main one: each line opens, locks, appends and
// closes the file. Eight threads meet on the same file and retry.
void BM_LogFromThreads(benchmark::State& state)
{
    const QString file = Dir().filePath(u"watki.txt"_qs);
    for (auto _ : state) ZapiszWyjatekWLogu(Text, file, 0, -1, true);
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0) QFile::remove(file);
}
BENCHMARK(BM_LogFromThreads)->Threads(1)->Threads(8)->UseRealTime();

// Eight threads, each with a file of its own.
void BM_LogOwnFiles(benchmark::State& state)
{
    const QString file = Dir().filePath(u"watek%1.txt"_qs.arg(state.thread_index()));
    for (auto _ : state) ZapiszWyjatekWLogu(Text, file, 0, -1, true);
    state.SetItemsProcessed(state.iterations());
    QFile::remove(file);
}
BENCHMARK(BM_LogOwnFiles)->Threads(8)->UseRealTime();

// The main thread hands each line to the worker; the time includes the
// worker writing them all.
void BM_LogFromMainThread(benchmark::State& state)
{
    qv::MarkMainThread();
    qv::StartExceptionLog();
    const QString file = Dir().filePath(u"glowny.txt"_qs);
    for (auto _ : state) ZapiszWyjatekWLogu(Text, file, 0, -1, true);
    qv::FlushExceptionLog();
    state.SetItemsProcessed(state.iterations());
    qv::StopExceptionLog();
    QFile::remove(file);
}
BENCHMARK(BM_LogFromMainThread)->UseRealTime();

// The day's log past its limit: a 64 MiB log trimmed to its last 2 MiB
// (the service's limits are 4 MiB and 2 MiB), then the line appended. The
// counter is how much the process's peak resident size grew over all the
// trims: the trim streams the tail, so it stays near the copy buffers
// whatever the log's size.
void BM_LogTrimOf64MiB(benchmark::State& state)
{
    const QString file = Dir().filePath(u"dzienny.txt"_qs);
    const QByteArray line = "-> 2024-05-01 13:45:07.123\tUTC: 2024-05-01 11:45:07.123\t" + Text.toUtf8() + "\r\n";
    QByteArray block;
    while (block.size() < (1 << 20)) block += line;
    rusage przed{};
    ::getrusage(RUSAGE_SELF, &przed);
    for (auto _ : state) {
        state.PauseTiming();
        {
            QFile f(file);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write("\xEF\xBB\xBF");
            for (int i = 0; i < 64; ++i) f.write(block);
        }
        qv::SetLastLogTrimCheck(static_cast<uint32_t>(qv::Clock().TickMs() - OdstepPrzycinaniaLoguMs - 1));
        state.ResumeTiming();
        if (!DopiszDoLogu(file, Text, 2 << 20, Now(), Now(), 4 << 20, false)) state.SkipWithError("not written");
    }
    rusage po{};
    ::getrusage(RUSAGE_SELF, &po);
    state.counters["peak_rss_growth_KiB"] = double(po.ru_maxrss - przed.ru_maxrss);
    QFile::remove(file);
}
BENCHMARK(BM_LogTrimOf64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
