// The main() of a benchmark of windows: a QApplication on the offscreen
// platform and the application object around the registered benchmarks.
#pragma once

#include "Forms.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace qv::bench {

inline int RunQtBenchmarks(int argc, char** argv, void (*p_Register)())
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    qv::SetNoUserInterface(false);
    qv::InitApplication();
    p_Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    qv::DoneApplication();
    return 0;
}

}  // namespace qv::bench
