// What the offscreen platform cannot show: activation and transient
// windows under a real X server without a window manager. The test starts
// its own Xvfb on a free display (-displayfd) with an authorisation cookie
// of its own, and runs the probe program there.
#include "TestXServer.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(XvfbTest, ModalFormsAndBalloonsUnderAnXServerWithoutAWindowManager)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TestXServer server(dir.path());
    const QString why = server.Start();
    ASSERT_TRUE(why.isEmpty()) << why.toStdString();

    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    server.Apply(env);
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(QV_XVFB_PROBE), {});
    ASSERT_TRUE(probe.waitForFinished(60000));
    const QString out = QString::fromUtf8(probe.readAllStandardOutput());
    const QString err = QString::fromUtf8(probe.readAllStandardError());
    server.Stop();

    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts))
        if (line.startsWith(u"FAIL"_qs)) ADD_FAILURE() << line.toStdString();
    EXPECT_EQ(probe.exitCode(), 0) << err.toStdString();
    for (const char* check : {"modal transient for its owner", "owner active again", "balloon leaves the focus"})
        EXPECT_TRUE(out.contains(u"ok "_qs + QString::fromLatin1(check))) << check << "\n"
                                                                          << out.toStdString() << err.toStdString();
}

}  // namespace
