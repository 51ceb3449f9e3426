// The program as a user starts it on a desktop: under its own X server (no
// window manager) the main window comes up with the day's log, a picture of
// it is saved, and the window manager's close ends the program cleanly;
// under a window manager with a tray it comes back from the tray where the
// user left it. Without a display the program says how to start it and
// fails.
#include "TestXServer.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSize>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;

QProcessEnvironment ProgramEnvironment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // As sudo and pkexec start it: no runtime folder of the session.
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY", "QV_SUPERVISOR_SOCKET", "XDG_RUNTIME_DIR"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), home);
    // Its temporary files (Qt's runtime folder among them) stay in the test's folder.
    env.insert(QStringLiteral("TMPDIR"), home);
    return env;
}

// The program in a folder of its own: its log folder is made beside it.
QString CopyProgram(const QTemporaryDir& dir)
{
    const QString program = dir.filePath(QStringLiteral("Dalkom"));
    if (!QFile::copy(QStringLiteral(QV_DALKOM_PROGRAM), program)) return QString();
    return program;
}

// The program takes the desktop's single-instance lock: two tests that run
// it side by side (ctest -j) would see the second refused. Held while one
// runs it.
class ProgramTurn {
public:
    ProgramTurn() : FFd(::open("/tmp/dalkom-panel-xvfb-test.lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666))
    {
        if (FFd >= 0) ::flock(FFd, LOCK_EX);
    }
    ~ProgramTurn()
    {
        if (FFd >= 0) ::close(FFd);
    }
    ProgramTurn(const ProgramTurn&) = delete;
    ProgramTurn& operator=(const ProgramTurn&) = delete;

private:
    int FFd;
};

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

    // ---- under a window manager

    // The property's 32-bit values (a list of windows, a window).
    std::vector<uint32_t> Cardinals(xcb_window_t w, const char* name)
    {
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            c, xcb_get_property(c, 0, w, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
        std::vector<uint32_t> values;
        if (r && r->format == 32) {
            const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
            values.assign(v, v + xcb_get_property_value_length(r) / 4);
        }
        std::free(r);
        return values;
    }
    bool WindowManagerRuns() { return !Cardinals(root, "_NET_SUPPORTING_WM_CHECK").empty(); }
    bool TrayRuns()
    {
        xcb_get_selection_owner_reply_t* r = xcb_get_selection_owner_reply(
            c, xcb_get_selection_owner(c, Atom("_NET_SYSTEM_TRAY_S0")), nullptr);
        const bool owned = r && r->owner != XCB_WINDOW_NONE;
        std::free(r);
        return owned;
    }
    // A managed window by its title (the window manager's list).
    xcb_window_t ClientWindow(const QRegularExpression& title)
    {
        for (const uint32_t w : Cardinals(root, "_NET_CLIENT_LIST"))
            if (title.match(Title(w)).hasMatch()) return w;
        return 0;
    }
    bool Viewable(xcb_window_t w)
    {
        xcb_get_window_attributes_reply_t* r = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w),
                                                                               nullptr);
        const bool viewable = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(r);
        return viewable;
    }
    // Where the window's top left corner is on the screen.
    QPoint Position(xcb_window_t w)
    {
        xcb_translate_coordinates_reply_t* r = xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, w, root, 0, 0), nullptr);
        const QPoint p = r ? QPoint(r->dst_x, r->dst_y) : QPoint(-1, -1);
        std::free(r);
        return p;
    }
    QSize Size(xcb_window_t w)
    {
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
        const QSize s = g ? QSize(g->width, g->height) : QSize();
        std::free(g);
        return s;
    }
    // A tray icon: a window of the tray that speaks XEmbed.
    xcb_window_t TrayIcon()
    {
        std::vector<xcb_window_t> todo{root};
        while (!todo.empty()) {
            const xcb_window_t w = todo.back();
            todo.pop_back();
            xcb_query_tree_reply_t* t = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
            if (!t) continue;
            const xcb_window_t* kids = xcb_query_tree_children(t);
            for (int i = 0; i < xcb_query_tree_children_length(t); ++i) todo.push_back(kids[i]);
            std::free(t);
            if (w != root && !Cardinals(w, "_XEMBED_INFO").empty() && Viewable(w)) return w;
        }
        return 0;
    }
    // What a pager asks of the window manager: the frame's corner moved.
    void Move(xcb_window_t w, int x, int y)
    {
        ToRoot(w, "_NET_MOVERESIZE_WINDOW", {1u | 3u << 8 | 2u << 12, uint32_t(x), uint32_t(y)});
    }
    // What the window's minimise button asks.
    void Iconify(xcb_window_t w) { ToRoot(w, "WM_CHANGE_STATE", {3u}); }

private:
    void ToRoot(xcb_window_t w, const char* type, std::initializer_list<uint32_t> data)
    {
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = w;
        e.type = Atom(type);
        int i = 0;
        for (const uint32_t d : data) e.data.data32[i++] = d;
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&e));
        xcb_flush(c);
    }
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

// The program copied into a folder of its own, an X server of its own and
// a connection to it, one test's program at a time.
class PanelXvfbTest : public ::testing::Test {
protected:
    void StartServer()
    {
        ASSERT_TRUE(dir.isValid());
        program = CopyProgram(dir);
        ASSERT_FALSE(program.isEmpty());
        server = std::make_unique<TestXServer>(dir.path());
        const QString why = server->Start();
        ASSERT_TRUE(why.isEmpty()) << why.toStdString();
        const QByteArray savedAuth = qgetenv("XAUTHORITY");
        qputenv("XAUTHORITY", server->Authority().toLocal8Bit());
        xs = std::make_unique<X>(server->Display());
        if (savedAuth.isNull())
            qunsetenv("XAUTHORITY");
        else
            qputenv("XAUTHORITY", savedAuth);
        ASSERT_TRUE(xs->Ok());
        env = ProgramEnvironment(dir.path());
        server->Apply(env);
    }
    // A program started in the test's environment.
    bool Start(QProcess& p, const QString& what, const QStringList& args = {})
    {
        p.setProcessEnvironment(env);
        p.setStandardInputFile(QProcess::nullDevice());
        p.start(what, args);
        return p.waitForStarted();
    }

    ProgramTurn turn;
    QTemporaryDir dir;
    QString program;
    std::unique_ptr<TestXServer> server;
    std::unique_ptr<X> xs;
    QProcessEnvironment env;
};

TEST_F(PanelXvfbTest, TheProgramOpensItsWindowAndClosesCleanly)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    X& x = *xs;
    QProcess dalkom;
    ASSERT_TRUE(Start(dalkom, program));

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
    // Nothing said on the terminal about Qt's runtime folder.
    EXPECT_FALSE(err.contains(QStringLiteral("XDG_RUNTIME_DIR"))) << err.toStdString();
    server->Stop();

    const QString log = DayLog(dir.path());
    EXPECT_TRUE(log.contains(QStringLiteral("Uruchamianie aplikacji"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Koniec pracy aplikacji"))) << log.toStdString();
}

// Waits until the condition holds, checking every 50 ms.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::seconds limit)
{
    const auto end = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() >= end) return false;
        QThread::msleep(50);
    }
    return true;
}

// Under a window manager (openbox) with a tray (trayer): moved by the user,
// minimised into the tray and brought back with a click on the icon, the
// main window stands where the user left it.
TEST_F(PanelXvfbTest, FromTheTrayTheWindowComesBackWhereItWas)
{
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    const QString trayer = QStandardPaths::findExecutable(QStringLiteral("trayer"));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (openbox.isEmpty() || trayer.isEmpty() || xdotool.isEmpty())
        GTEST_SKIP() << "openbox, trayer or xdotool is missing (scripts/setup installs them)";
    ASSERT_NO_FATAL_FAILURE(StartServer());
    X& x = *xs;
    QProcess wm, tray, dalkom;
    ASSERT_TRUE(Start(wm, openbox, {QStringLiteral("--sm-disable")}));
    ASSERT_TRUE(WaitUntil([&] { return x.WindowManagerRuns(); }, std::chrono::seconds(30)));
    ASSERT_TRUE(Start(
        tray, trayer,
        {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--align"), QStringLiteral("right"),
         QStringLiteral("--widthtype"), QStringLiteral("pixel"), QStringLiteral("--width"), QStringLiteral("100"),
         QStringLiteral("--heighttype"), QStringLiteral("pixel"), QStringLiteral("--height"), QStringLiteral("24")}));
    ASSERT_TRUE(WaitUntil([&] { return x.TrayRuns(); }, std::chrono::seconds(30)));
    ASSERT_TRUE(Start(dalkom, program));

    const QRegularExpression title(QStringLiteral("^Dalkom \\d"));
    xcb_window_t window = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            window = x.ClientWindow(title);
            return window && x.Viewable(window);
        },
        std::chrono::seconds(60)))
        << dalkom.readAllStandardError().toStdString();
    // Placed, then moved by the user (through the window manager).
    QPoint placed;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const QPoint now = x.Position(window);
            const bool still = now == placed;
            placed = now;
            return still;
        },
        std::chrono::seconds(30)));
    x.Move(window, 40, 60);
    QPoint moved;
    ASSERT_TRUE(WaitUntil(
        [&] {
            moved = x.Position(window);
            return moved != placed;
        },
        std::chrono::seconds(30)));

    x.Iconify(window);
    xcb_window_t icon = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            icon = x.TrayIcon();
            return icon && !x.Viewable(window);
        },
        std::chrono::seconds(30)))
        << "the window went into the tray";
    // A click on the icon, as the pointer gives it.
    const QPoint middle = x.Position(icon) + QPoint(x.Size(icon).width() / 2, x.Size(icon).height() / 2);
    QProcess click;
    click.setProcessChannelMode(QProcess::MergedChannels);
    ASSERT_TRUE(Start(click, xdotool,
                      {QStringLiteral("mousemove"), QString::number(middle.x()), QString::number(middle.y()),
                       QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(click.waitForFinished(30000));
    ASSERT_EQ(click.exitCode(), 0) << click.readAll().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return x.Viewable(window); }, std::chrono::seconds(30))) << "back from the tray";
    QPoint back(-1, -1);
    EXPECT_TRUE(WaitUntil(
        [&] {
            const QPoint now = x.Position(window);
            const bool settled = now == back && now == moved;
            back = now;
            return settled;
        },
        std::chrono::seconds(10)))
        << "moved to " << moved.x() << "," << moved.y() << ", back at " << back.x() << "," << back.y();

    x.Close(window);
    EXPECT_TRUE(dalkom.waitForFinished(30000));
    tray.kill();
    wm.kill();
    tray.waitForFinished();
    wm.waitForFinished();
}

TEST_F(PanelXvfbTest, WithoutADisplayTheProgramSaysHowToStartIt)
{
    ASSERT_TRUE(dir.isValid());
    program = CopyProgram(dir);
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
