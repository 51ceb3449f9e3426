/*
 * Routes a message, an error report or a balloon to whoever should take it: a replacement
 * installed at run time, the window framework's implementation, or a headless fallback that writes
 * to standard error and, for some kinds, to the log. The setters in qv fill global slots that the
 * request routines read at each call, so a replacement counts from the next request on. The
 * pointer slots are atomic, while the dialog handler is a std::function and needs g_handlerLock.
 * The installed objects are not owned here.
 */
#include "UslugiUI.h"

#include "MainThread.h"
#include "QVFunIO.h"
#include "QVFunIOLog.h"
#include "QVFunUzytkowe.h"

#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cstdio>
#include <mutex>

namespace {

std::atomic<IUslugiUI*> g_uslugi{nullptr};
std::atomic<IZapisWyjatku*> g_zapisWyjatku{nullptr};
std::atomic<qv::TObslugaPodpowiedzi> g_obslugaPodpowiedzi{nullptr};
std::mutex g_handlerLock;
std::function<int(const QString&, TMsgDlgType)> g_handler;

class THeadlessUI final : public IUslugiUI {
public:
    int PokazDialog(const QString& tekst, TMsgDlgType) override
    {
        ZapiszWyjatekWLogu(tekst);
        qv::WriteStderrLine(tekst);
        return mrOk;
    }
    // Message boxes carry texts that are logged already, or the log
    // writer's own failure: standard error only.
    void PokazOknoKomunikatu(const QString& tekst, const QString& tytul, TMsgDlgType) override
    {
        qv::WriteStderrLine(tytul.isEmpty() ? tekst : tytul + u": "_qs + tekst);
    }
    void PokazBalon(const TPodpowiedz& p) override
    {
        ZapiszWyjatekWLogu(p.Tekst);
        qv::WriteStderrLine(p.Tekst);
    }
    void Sygnal(int, int) override {}
};

bool BezOkien() { return TrybUslugi || qv::NoUserInterface(); }

void WriteLine(std::FILE* stream, const QString& text)
{
    // Text and line end go out in one fwrite, and the flush makes the line visible at once even
    // when the stream is a buffered pipe.
    const QByteArray b = qv::WithLineFeeds(text).toUtf8() + '\n';
    std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), stream);
    std::fflush(stream);
}

void PokazNaWatkuGlownym(const TPodpowiedz& p)
{
    // Chosen when the balloon is shown, so a request queued by another thread meets the
    // implementation in force by then.
    IUslugiUI& ui = BezOkien() ? qv::HeadlessUserInterface() : qv::UserInterface();
    if (p.Flagi & PP_SYGNAL) ui.Sygnal(400, 50);
    ui.PokazBalon(p);
}

}  // namespace

namespace qv {

void SetUserInterface(IUslugiUI* uslugi) { g_uslugi.store(uslugi); }

IUslugiUI& HeadlessUserInterface()
{
    static THeadlessUI headless;
    return headless;
}

IUslugiUI& UserInterface()
{
    IUslugiUI* u = g_uslugi.load();
    return (u && !NoUserInterface()) ? *u : HeadlessUserInterface();
}

void SetMessageDialogHandler(std::function<int(const QString&, TMsgDlgType)> handler)
{
    std::lock_guard g(g_handlerLock);
    g_handler = std::move(handler);
}

void SetExceptionSink(IZapisWyjatku* sink) { g_zapisWyjatku.store(sink); }

void SetBalloonHandler(TObslugaPodpowiedzi handler) { g_obslugaPodpowiedzi.store(handler); }

// The pairs go first: replacing each CR first would turn "a\r\nb" into "a\n\nb", with an empty
// line in between.
QString WithLineFeeds(QString text) { return text.replace(u"\r\n"_qs, u"\n"_qs).replace(u'\r', u'\n'); }

void WriteStderrLine(const QString& text) { WriteLine(stderr, text); }

void WriteStdoutLine(const QString& text) { WriteLine(stdout, text); }

}  // namespace qv

int PokazKomunikat(const QString& tekst, TMsgDlgType typ)
{
    // Copied under the lock and called after its release, so a handler may itself call
    // SetMessageDialogHandler without a deadlock.
    std::function<int(const QString&, TMsgDlgType)> handler;
    {
        std::lock_guard g(g_handlerLock);
        handler = g_handler;
    }
    if (handler) return handler(tekst, typ);
    // UserInterface() tests only NoUserInterface(), so service mode has to be sorted out here.
    if (BezOkien()) return qv::HeadlessUserInterface().PokazDialog(tekst, typ);
    return qv::UserInterface().PokazDialog(tekst, typ);
}

void ZglosKomunikat(const QString& tekst, bool pokaz, const QString& tytul, bool stosWywolan)
{
    // A sink takes the whole report, its flags included, and nothing below runs then.
    if (IZapisWyjatku* sink = g_zapisWyjatku.load()) {
        sink->ZapiszWyjatek(tekst, pokaz, tytul, stosWywolan);
        return;
    }
    ZapiszWyjatekWLogu(tytul.isEmpty() ? tekst : tytul + u'\r' + tekst);
    if (pokaz && !TrybUslugi && CzyWatekGlowny())
        qv::UserInterface().PokazOknoKomunikatu(tekst, QFileInfo(DajSciezkeModulu()).fileName(), mtCustom);
}

void PokazPodpowiedz(const QString& tekst, int maksSzerokosc, const QString& kod, const TProceduraLinku& proceduraLinku,
                     uint32_t flagi, int32_t sekundy, int pozycjaPionowa, int pozycjaPozioma)
{
    TPodpowiedz p{tekst, maksSzerokosc, kod, proceduraLinku, flagi, sekundy, pozycjaPionowa, pozycjaPozioma};
    // Loaded once, so the pointer that is tested is also the one called, even if another thread
    // removes the handler meanwhile.
    if (qv::TObslugaPodpowiedzi obsluga = g_obslugaPodpowiedzi.load(); obsluga && !BezOkien()) {
        obsluga(p);
        return;
    }
    if (flagi & PP_BEZ_POKAZU) return;
    if ((flagi & PP_RODZAJ_MASKA) != PP_BLAD && JestParametr(u"p"_qs)) return;
    if (CzyWatekGlowny()) {
        PokazNaWatkuGlownym(p);
        return;
    }
    // The kind bits are cleared before the error kind is set: a modal warning, 0x50000000, becomes
    // 0x20000000.
    if (flagi & PP_MODALNA) {
        // Nobody waits for a modal balloon of another thread: it becomes a
        // long error balloon, and its text is kept in a file.
        p.Flagi = (flagi & ~(PP_MODALNA | PP_RODZAJ_MASKA)) | PP_BLAD;
        if (p.Sekundy < 60) p.Sekundy = 60;
        try {
            const QString plik = UtworzPlikTymczasowy(u"PopZWatku"_qs, u".txt"_qs);
            QFile f(plik);
            if (!plik.isEmpty() && f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(tekst.toUtf8());
        } catch (const std::exception&) {
            // The balloon matters more than its copy.
        }
    }
    // The lambda holds its own copy of the request, as this call returns without waiting.
    qv::PostToMainThread([p] { PokazNaWatkuGlownym(p); });
}
