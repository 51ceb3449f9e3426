// A datagram socket standing in for the system log's, so that tests can
// read what the program reports there.
#pragma once

#include <QString>
#include <QStringList>

namespace qv::test {

class SystemLogListener {
public:
    explicit SystemLogListener(const QString& path);
    ~SystemLogListener();
    SystemLogListener(const SystemLogListener&) = delete;
    SystemLogListener& operator=(const SystemLogListener&) = delete;

    const QString& Path() const { return FPath; }
    // The entries received so far (line feeds shown as "\n").
    QStringList Receive();

private:
    QString FPath;
    int FSocket = -1;
};

}  // namespace qv::test
