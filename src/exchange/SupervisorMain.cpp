// dalkom-supervise: the service manager's part where systemd does not run.
#include "Supervisor.h"

#include <QStringList>

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return qv::SupervisorMain(arguments);
}
