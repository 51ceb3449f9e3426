// What the offscreen platform cannot show: activation and transient
// windows under a real X server without a window manager. The test starts
// its own Xvfb on a free display (-displayfd) with an authorisation cookie
// of its own, and runs the probe program there.
#include <QByteArray>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString RandomCookie()
{
    QByteArray bytes(16, '\0');
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return QString::fromLatin1(bytes.toHex());
}

bool RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

TEST(XvfbTest, ModalFormsAndBalloonsUnderAnXServerWithoutAWindowManager)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString xauth = QStandardPaths::findExecutable(QStringLiteral("xauth"));
    ASSERT_FALSE(xvfb.isEmpty()) << "Xvfb is missing (scripts/setup installs it)";
    ASSERT_FALSE(xauth.isEmpty()) << "xauth is missing (scripts/setup installs it)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString auth = dir.filePath(QStringLiteral("Xauthority"));
    const QString cookie = RandomCookie();
    // The server reads its cookie from the file; the display number is
    // known only once it runs, so the client's entry follows then.
    ASSERT_TRUE(RunTool(xauth, {QStringLiteral("-f"), auth, QStringLiteral("add"), QStringLiteral(":0"),
                            QStringLiteral("MIT-MAGIC-COOKIE-1"), cookie}));

    QProcess server;
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-auth"), auth,
                        QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1024x768x24")});
    ASSERT_TRUE(server.waitForStarted());
    QByteArray number;
    while (!number.contains('\n') && server.waitForReadyRead(20000)) number += server.readAllStandardOutput();
    ASSERT_TRUE(number.contains('\n')) << server.readAllStandardError().toStdString();
    const QString display = u':' + QString::fromLatin1(number.trimmed());
    ASSERT_TRUE(RunTool(xauth, {QStringLiteral("-f"), auth, QStringLiteral("add"), display,
                            QStringLiteral("MIT-MAGIC-COOKIE-1"), cookie}));

    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("XAUTHORITY"), auth);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Qt's xcb plugin hands strndup buffers without a terminating zero: the
    // strict string checks of AddressSanitizer would take that for ours.
    if (env.contains(QStringLiteral("ASAN_OPTIONS")))
        env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) + u":strict_string_checks=0"_qs);
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(QV_XVFB_PROBE), {});
    ASSERT_TRUE(probe.waitForFinished(60000));
    const QString out = QString::fromUtf8(probe.readAllStandardOutput());
    const QString err = QString::fromUtf8(probe.readAllStandardError());
    server.terminate();
    server.waitForFinished(10000);

    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts))
        if (line.startsWith(u"FAIL"_qs)) ADD_FAILURE() << line.toStdString();
    EXPECT_EQ(probe.exitCode(), 0) << err.toStdString();
    for (const char* check : {"modal transient for its owner", "owner active again", "balloon leaves the focus"})
        EXPECT_TRUE(out.contains(u"ok "_qs + QString::fromLatin1(check))) << check << "\n" << out.toStdString() << err.toStdString();
}

}  // namespace
