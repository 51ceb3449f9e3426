// Under ThreadSanitizer: two threads that Qt starts write one counter of
// ours without a lock. The suite's suppressions (scripts/tsan.supp) must
// leave such a race reported; the test passes on the report.
#include <QThread>

#include <cstdio>

namespace {

int g_Licznik = 0;

class Piszacy : public QThread {
protected:
    void run() override
    {
        for (int i = 0; i < 1000; ++i) ++g_Licznik;
    }
};

}  // namespace

int main()
{
    Piszacy a, b;
    a.start();
    b.start();
    a.wait();
    b.wait();
    std::printf("counter %d\n", g_Licznik);
    return 0;
}
