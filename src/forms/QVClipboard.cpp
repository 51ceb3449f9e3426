/*
 * Reads and writes text and file lists on Qt's clipboard, each access held between a counted Open
 * and Close by a small scope guard. Text and file calls take the guard first and give an empty or
 * neutral answer when the clipboard did not open. Callers reach the object through Clipboard(),
 * which prefers an installed one to a default made on demand.
 */
#include "QVClipboard.h"

#include "Clock.h"
#include "Forms.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <memory>

namespace {

// Not owned: the destructor below clears it, so that Clipboard() falls back to the default.
TQVClipBoard* g_installed = nullptr;
std::unique_ptr<TQVClipBoard> g_default;

// GNOME's file managers say "copy" or "cut", then one URL a line.
const QString kGnomeFiles = u"x-special/gnome-copied-files"_qs;

QStringList FilesOf(const QMimeData* data)
{
    QStringList files;
    if (!data) return files;
    QList<QUrl> urls = data->urls();
    if (urls.isEmpty() && data->hasFormat(kGnomeFiles)) {
        const QStringList lines = QString::fromUtf8(data->data(kGnomeFiles)).split(u'\n', Qt::SkipEmptyParts);
        for (qsizetype i = 1; i < lines.size(); ++i) urls << QUrl(lines[i].trimmed());
    }
    for (const QUrl& u : urls)
        if (u.isLocalFile()) files << u.toLocalFile();
    return files;
}

// Closes the clipboard at the end of the scope.
class TOtwartySchowek {
public:
    // When Open throws, the destructor does not run, and no count was taken either.
    explicit TOtwartySchowek(TQVClipBoard* c) : FSchowek(c), FOtwarty(c->Open()) {}
    ~TOtwartySchowek()
    {
        if (FOtwarty) FSchowek->Close();
    }
    // A copy would call Close a second time for one Open.
    TOtwartySchowek(const TOtwartySchowek&) = delete;
    TOtwartySchowek& operator=(const TOtwartySchowek&) = delete;
    bool Otwarty() const { return FOtwarty; }

private:
    TQVClipBoard* FSchowek;
    bool FOtwarty;
};

}  // namespace

TQVClipBoard::~TQVClipBoard()
{
    if (g_installed == this) g_installed = nullptr;
}

bool TQVClipBoard::Open()
{
    // A nested Open only raises the count and tries nothing.
    if (FOpenCount > 0) {
        ++FOpenCount;
        return true;
    }
    bool cursor = false;
    bool opened = false;
    for (int k = 1; k <= 5 && !opened; ++k) {
        opened = TryOpen();
        if (opened) break;
        if (!cursor && QGuiApplication::instance()) {
            Screen()->PushCursor(crHourGlass);
            cursor = true;
        }
        // Five failures wait 150 + 300 + 450 + 600 + 750 = 2250 ms in all.
        qv::Clock().Sleep(uint32_t(k * 150));
    }
    if (cursor) Screen()->PopCursor();
    if (opened) {
        ++FOpenCount;
        return true;
    }
    if (!OnOpenError) throw Exception(u"Schowek Windows jest niedostępny!"_qs);
    OnOpenError(this);
    return false;
}

void TQVClipBoard::Close()
{
    if (FOpenCount > 0) --FOpenCount;
}

QString TQVClipBoard::GetAsWideText()
{
    TOtwartySchowek s(this);
    if (!s.Otwarty()) return QString();
    return QGuiApplication::clipboard()->text();
}

void TQVClipBoard::SetAsWideText(const QString& text)
{
    TOtwartySchowek s(this);
    if (s.Otwarty()) QGuiApplication::clipboard()->setText(text);
}

bool TQVClipBoard::EnumFiles(TObject* p_Data, const TEnumFilesCallback& p_Callback)
{
    TOtwartySchowek s(this);
    // A clipboard that did not open counts as an empty list, not as a stopped walk.
    if (!s.Otwarty()) return true;
    for (const QString& f : FilesOf(QGuiApplication::clipboard()->mimeData()))
        if (!p_Callback(f, p_Data)) return false;
    return true;
}

bool TQVClipBoard::EnumFiles(QStringList& p_Files)
{
    // Appends to p_Files without clearing it; the callback never stops the walk.
    return EnumFiles(nullptr, [&](const QString& f, TObject*) {
        p_Files << f;
        return true;
    });
}

TQVClipBoard* Clipboard()
{
    if (g_installed) return g_installed;
    if (!g_default) g_default = std::make_unique<TQVClipBoard>();
    return g_default.get();
}

namespace qv {

void SetClipboard(TQVClipBoard* clipboard) { g_installed = clipboard; }

}  // namespace qv
