// The main of every test program: a fixed time zone, no user interface, the
// calling thread as the main thread.
#include "MainThread.h"

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Local-time results must not depend on the machine.
    setenv("TZ", "Europe/Warsaw", 1);
    tzset();
    std::setlocale(LC_ALL, "");
    qv::MarkMainThread();
    qv::SetNoUserInterface(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
