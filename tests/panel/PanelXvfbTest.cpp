// The program as a user starts it on a desktop: under its own X server (no
// window manager) the main window comes up with the day's log, a picture of
// it is saved, and the window manager's close ends the program cleanly.
// Without a display the program says how to start it and fails.
#include "TestXServer.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <poll.h>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;

QProcessEnvironment ProgramEnvironment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY", "QV_SUPERVISOR_SOCKET"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), home);
    return env;
}

// The program in a folder of its own: its log folder is made beside it.
QString CopyProgram(const QTemporaryDir& dir)
{
    const QString program = dir.filePath(QStringLiteral("Dalkom"));
    if (!QFile::copy(QStringLiteral(QV_DALKOM_PROGRAM), program)) return QString();
    return program;
}

QString DayLog(const QString& folder)
{
    QString all;
    const QDir logs(folder + QStringLiteral("/QVLog/Dalkom"));
    for (const QString& name : logs.entryList({QStringLiteral("QVLogKlientFTP_*.txt")}, QDir::Files)) {
        QFile f(logs.filePath(name));
        if (f.open(QIODevice::ReadOnly)) all += QString::fromUtf8(f.readAll());
    }
    return all;
}

class X {
public:
    explicit X(const QString& display)
    {
        c = xcb_connect(display.toLocal8Bit().constData(), nullptr);
        if (xcb_connection_has_error(c)) return;
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
    }
    ~X() { xcb_disconnect(c); }
    bool Ok() const { return !xcb_connection_has_error(c); }

    QString Title(xcb_window_t w)
    {
        const xcb_get_property_cookie_t cookie = xcb_get_property(c, 0, w, Atom("_NET_WM_NAME"),
                                                                  XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
        xcb_get_property_reply_t* r = xcb_get_property_reply(c, cookie, nullptr);
        QString t;
        if (r)
            t = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(r)),
                                  xcb_get_property_value_length(r));
        std::free(r);
        return t;
    }

    // The first top-level window mapped whose title matches, 0 after the time.
    xcb_window_t WaitForWindow(const QRegularExpression& title, std::chrono::seconds limit)
    {
        const auto end = Clock::now() + limit;
        while (Clock::now() < end) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
                xcb_window_t w = 0;
                if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY)
                    w = reinterpret_cast<xcb_map_notify_event_t*>(e)->window;
                std::free(e);
                if (w && title.match(Title(w)).hasMatch()) return w;
            }
            pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            ::poll(&p, 1, int(std::max<long long>(left, 0)));
        }
        return 0;
    }

    QImage Grab(xcb_window_t w)
    {
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
        if (!g) return {};
        const int width = g->width, height = g->height;
        std::free(g);
        xcb_get_image_reply_t* r = xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, width, height, ~0u), nullptr);
        if (!r) return {};
        QImage image(width, height, QImage::Format_RGB32);
        const uint8_t* data = xcb_get_image_data(r);
        const int stride = xcb_get_image_data_length(r) / height;
        for (int y = 0; y < height; ++y) std::memcpy(image.scanLine(y), data + y * stride, width * 4);
        std::free(r);
        return image;
    }

    // What a window manager sends when the user closes the window.
    void Close(xcb_window_t w)
    {
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = w;
        e.type = Atom("WM_PROTOCOLS");
        e.data.data32[0] = Atom("WM_DELETE_WINDOW");
        e.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
        xcb_flush(c);
    }

private:
    xcb_atom_t Atom(const char* name)
    {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name),
                                                           nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
};

int Colours(const QImage& image)
{
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) seen.insert(image.pixel(x, y));
    return int(seen.size());
}

TEST(PanelXvfbTest, TheProgramOpensItsWindowAndClosesCleanly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = CopyProgram(dir);
    ASSERT_FALSE(program.isEmpty());

    TestXServer server(dir.path());
    const QString why = server.Start();
    ASSERT_TRUE(why.isEmpty()) << why.toStdString();
    const QString display = server.Display();
    const QString auth = server.Authority();

    const QByteArray savedAuth = qgetenv("XAUTHORITY");
    qputenv("XAUTHORITY", auth.toLocal8Bit());
    X x(display);
    if (savedAuth.isNull())
        qunsetenv("XAUTHORITY");
    else
        qputenv("XAUTHORITY", savedAuth);
    ASSERT_TRUE(x.Ok());

    QProcess dalkom;
    QProcessEnvironment env = ProgramEnvironment(dir.path());
    server.Apply(env);
    dalkom.setProcessEnvironment(env);
    dalkom.setStandardInputFile(QProcess::nullDevice());
    dalkom.start(program, {});
    ASSERT_TRUE(dalkom.waitForStarted());

    const xcb_window_t window = x.WaitForWindow(QRegularExpression(QStringLiteral("^Dalkom \\d")),
                                                std::chrono::seconds(60));
    ASSERT_NE(window, 0u) << dalkom.readAllStandardError().toStdString();
    // The title is the window's own caption: "Dalkom" and the version, with
    // nothing Qt adds after it (" — Dalkom").
    const QString title = x.Title(window);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Dalkom [0-9.]+$")).match(title).hasMatch()) << title.toStdString();
    // Painted once the picture stops changing and shows more than a plain
    // background (the header's gradient, the log's text).
    QImage image, last;
    const auto end = Clock::now() + std::chrono::seconds(30);
    int same = 0;
    while (Clock::now() < end && same < 3) {
        QThread::msleep(100);
        image = x.Grab(window);
        same = (!image.isNull() && image == last && Colours(image) > 20) ? same + 1 : 0;
        last = image;
    }
    ASSERT_GE(same, 3) << "the window never settled";
    EXPECT_TRUE(image.save(QStringLiteral(QV_PANEL_SCREENSHOT)));

    x.Close(window);
    ASSERT_TRUE(dalkom.waitForFinished(30000));
    const QString err = QString::fromLocal8Bit(dalkom.readAllStandardError());
    EXPECT_EQ(dalkom.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(dalkom.exitCode(), 0) << err.toStdString();
    server.Stop();

    const QString log = DayLog(dir.path());
    EXPECT_TRUE(log.contains(QStringLiteral("Uruchamianie aplikacji"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Koniec pracy aplikacji"))) << log.toStdString();
}

TEST(PanelXvfbTest, WithoutADisplayTheProgramSaysHowToStartIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = CopyProgram(dir);
    ASSERT_FALSE(program.isEmpty());
    QProcess dalkom;
    dalkom.setProcessEnvironment(ProgramEnvironment(dir.path()));
    dalkom.setStandardInputFile(QProcess::nullDevice());
    dalkom.start(program, {});
    ASSERT_TRUE(dalkom.waitForFinished(60000));
    const QString err = QString::fromLocal8Bit(dalkom.readAllStandardError());
    EXPECT_EQ(dalkom.exitCode(), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("panel sterowania potrzebuje ekranu"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("DISPLAY")));
    // The hint names the program that was run, wherever it lies.
    EXPECT_TRUE(err.contains(QStringLiteral("sudo %1 -INSTALL").arg(program))) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("/opt/dalkom"))) << err.toStdString();
    // Nothing started, so nothing logged, and no log folder made for it.
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("QVLog"))).exists());
}

}  // namespace
