// A started environment with its data folder in a temporary folder, and a
// user interface that records what it would show.
#pragma once

#include "Clock.h"
#include "EnvFixture.h"
#include "MainThread.h"
#include "QVFunIO.h"
#include "QVFunIOLog.h"
#include "TestSupport.h"
#include "UslugiUI.h"

#include <QStringList>
#include <mutex>
#include <vector>

namespace qv::test {

class StartedEnvTest : public EnvTest {
protected:
    void SetUp() override
    {
        EnvTest::SetUp();
        StartEnv();
    }
    void TearDown() override
    {
        qv::DefaultQueueDispatcher().ProcessPending();
        EnvTest::TearDown();
        qv::SetNoUserInterface(true);  // service mode sets it for the process
    }
    void StartEnv(const QStringList& more = {})
    {
        QDir().mkpath(Path(u"dane"_qs));
        InicjujSrodowisko(QStringList{u"-(KatalogDanych)"_qs + Path(u"dane"_qs)} + more);
    }
    void RestartEnv(const QStringList& more)
    {
        ZwolnijSrodowisko();
        StartEnv(more);
    }
    QString DataFile(const QString& name) const { return DajKatalogDanych() + name; }
    // The text fields of the default log's lines (after "-> " and the stamps).
    QStringList LoggedTexts()
    {
        qv::FlushExceptionLog();
        QStringList texts;
        const QString all = QString::fromUtf8(ReadFile(GetDomyslnyPlikLogu()));
        for (const QString& line : all.split(u"\r\n"_qs, Qt::SkipEmptyParts)) texts << line.section(u'\t', 3);
        return texts;
    }
};

struct RecordingUI : IUslugiUI {
    std::mutex lock;
    std::vector<TPodpowiedz> balloons;
    QStringList dialogs, boxes;
    std::vector<int> beeps;

    int PokazDialog(const QString& t, TMsgDlgType) override
    {
        std::lock_guard g(lock);
        dialogs << t;
        return mrOk;
    }
    void PokazOknoKomunikatu(const QString& t, const QString&, TMsgDlgType) override
    {
        std::lock_guard g(lock);
        boxes << t;
    }
    void PokazBalon(const TPodpowiedz& p) override
    {
        std::lock_guard g(lock);
        balloons.push_back(p);
    }
    void Sygnal(int hz, int) override
    {
        std::lock_guard g(lock);
        beeps.push_back(hz);
    }
};

// Installs the recorder as the user interface of a process with one.
class ScopedRecordingUI {
public:
    ScopedRecordingUI()
    {
        qv::SetNoUserInterface(false);
        qv::SetUserInterface(&ui);
    }
    ~ScopedRecordingUI()
    {
        qv::SetUserInterface(nullptr);
        qv::SetNoUserInterface(true);
    }
    RecordingUI ui;
};

}  // namespace qv::test
