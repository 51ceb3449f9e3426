/*
 * Shows message, command-link, text and file dialogs, and supplies keyboard, cursor, menu, drawing
 * and geometry helpers. A message request first meets DialogsAnswerAtOnce, which can settle it
 * with no window, then PokazOkno, which hands it to a registered handler or shows TOknoKomunikatu
 * modally. The file dialogs share WybierzPlik and take their dialog from a registered factory when
 * there is one. A button with a menu needs two calls in order, press then click, linked by the
 * menu's Tag. Centring a window finds its work area, centres in it, then fits the result to a
 * monitor.
 */
#include "QVFunGUI.h"

#include "Clock.h"
#include "Exceptions.h"
#include "GuardedConnect.h"
#include "MainThread.h"
#include "Menus.h"
#include "QVFunIO.h"
#include "QVFunIOLog.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "UkladOknaKomunikatu.h"
#include "UslugiUIOkienne.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QCommandLinkButton>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <mutex>

namespace {

// Guards g_handler, which PokazOkno copies under the lock and calls after releasing it.
std::mutex g_handlerLock;
// Takes the place of the message window while set; an empty function brings the window back.
std::function<TModalResult(const TMessageDlgRequest&)> g_handler;
TFabrykaDialoguPliku g_openDialog;
TFabrykaDialoguPliku g_saveDialog;
// Tick of the last call of CzyMinelyPolSekundy that answered true, cut to 32 bits.
uint32_t g_lastHalfSecond = 0;

const QString kPozaWatkiem = u"QVMessageDlg poza głównym wątkiem"_qs;

// Widgets can only be made on the main thread: every dialog routine asks.
void SprawdzWatek() { QV_ASSERT(qv::IsMainThread(), kPozaWatkiem); }

// The name becomes part of the component's name ("but" + "Yes"), while the caption is the text
// shown, with & before its shortcut letter.
struct TOpisPrzycisku {
    TMsgDlgBtn button;
    const char16_t* name;
    const char16_t* caption;
};

// The order of the rows is the order of the buttons in the window, and it decides which button is
// first and so the default when none is asked for. A button kind without a row would not appear.
constexpr TOpisPrzycisku kPrzyciski[] = {
    {mbYes, u"Yes", u"&Tak"},
    {mbNo, u"No", u"&Nie"},
    {mbOK, u"OK", u"OK"},
    {mbCancel, u"Cancel", u"Anuluj"},
    {mbAbort, u"Abort", u"&Przerwij"},
    {mbRetry, u"Retry", u"P&onów"},
    {mbIgnore, u"Ignore", u"&Ignoruj"},
    {mbAll, u"All", u"&Wszystkie"},
    {mbNoToAll, u"NoToAll", u"Ni&e dla wszystkich"},
    {mbYesToAll, u"YesToAll", u"T&ak dla wszystkich"},
    {mbHelp, u"Help", u"Pomo&c"},
    {mbClose, u"Close", u"&Zamknij"},
};

// The message window: an icon, the text, a row of buttons. Esc answers as
// the cancel button does: Cancel, else No, else OK, else the only button
// there is.
class TOknoKomunikatu : public TForm {
public:
    // The request is copied, since Build reads it after the constructor has finished.
    TOknoKomunikatu(TComponent* AOwner, const TMessageDlgRequest& r) : TForm(AOwner), FZapytanie(r) {}
    // The layout runs from top to bottom: the text's height places the button row, and the wider
    // of text and row sets the window's width. Everything is therefore measured before SetBounds
    // is called on the form.
    void Build() override
    {
        SetName(u"OknoKomunikatu"_qs);
        SetBorderStyle(bsDialog);
        SetPosition(poMainFormCenter);
        SetCaption(FZapytanie.Caption);
        int left = 12;
        if (const int icon = IconOf(FZapytanie.Type); icon >= 0) {
            TLabel* ikona = qv::Create<TLabel>(this, this);
            ikona->SetName(u"Ikona"_qs);
            ikona->setPixmap(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)).pixmap(32, 32));
            ikona->SetBounds(12, 12, 32, 32);
            // 12 of margin, 32 of icon and 12 of gap make 56; without an icon the text starts at
            // 12.
            left = 56;
        }
        TLabel* tekst = qv::Create<TLabel>(this, this);
        tekst->SetName(u"Tekst"_qs);
        tekst->setWordWrap(true);
        tekst->SetText(qv::WithLineFeeds(FZapytanie.Text));
        // The width is fixed before adjustSize so that the wrapped text is measured at 360 and
        // only its height varies. The minimum of 32 below keeps a single line as tall as the icon.
        tekst->setFixedWidth(360);
        tekst->adjustSize();
        tekst->SetBounds(left, 12, 360, std::max(32, tekst->height()));
        std::vector<TButton*> buttons;
        std::vector<TMsgDlgBtn> kinds;
        TButton* def = nullptr;
        for (const TOpisPrzycisku& o : kPrzyciski) {
            if (!FZapytanie.Buttons.Contains(o.button)) continue;
            TButton* b = qv::Create<TButton>(this, this);
            b->SetName(u"but"_qs + QString::fromUtf16(o.name));
            b->SetText(QString::fromUtf16(o.caption));
            b->SetModalResult(WynikPrzycisku(o.button));
            if (FZapytanie.Default == o.button) def = b;
            buttons.push_back(b);
            kinds.push_back(o.button);
        }
        // kinds runs parallel to buttons, so the index found in one is valid in the other. A
        // negative index means no candidate, and then a sole button takes Esc; with several
        // buttons Esc is given to none.
        const int esc = qv::PrzyciskAnuluj(kinds);
        TButton* cancel = esc >= 0 ? buttons[size_t(esc)] : buttons.size() == 1 ? buttons.front() : nullptr;
        // Also covers a requested default that is not among the shown buttons.
        if (!def && !buttons.empty()) def = buttons.front();
        if (cancel) cancel->SetCancel(true);
        const int bottom = tekst->GetTop() + tekst->GetHeight() + 16;
        const int bw = 110, gap = 8;
        // Three buttons give 3 * 110 + 2 * 8 = 346. With an icon the width is max(56 + 372, 346 +
        // 24) = 428, so the row starts at (428 - 346) / 2 = 41.
        const int row = int(buttons.size()) * bw + std::max(0, int(buttons.size()) - 1) * gap;
        const int width = std::max(left + 360 + 12, row + 24);
        int x = (width - row) / 2;
        for (TButton* b : buttons) {
            b->SetBounds(x, bottom, bw, 26);
            x += bw + gap;
        }
        SetBounds(0, 0, width, bottom + 26 + 12);
        // With an empty button set there is nothing to make default or to focus.
        if (def) {
            def->SetDefault(true);
            SetActiveControl(def);
        }
    }

private:
    static int IconOf(TMsgDlgType typ)
    {
        switch (typ) {
        case mtWarning: return QStyle::SP_MessageBoxWarning;
        case mtError: return QStyle::SP_MessageBoxCritical;
        case mtInformation: return QStyle::SP_MessageBoxInformation;
        case mtConfirmation: return QStyle::SP_MessageBoxQuestion;
        // A negative value tells Build to leave the icon out and move the text to the margin.
        default: return -1;
        }
    }
    TMessageDlgRequest FZapytanie;
};

// The closing Enter of one window must not answer the next, whatever ends it.
class TCzekajNaEnter {
public:
    TCzekajNaEnter() { CzekajNaZwolnienieEnter(); }
    ~TCzekajNaEnter() { CzekajNaZwolnienieEnter(); }
    TCzekajNaEnter(const TCzekajNaEnter&) = delete;
    TCzekajNaEnter& operator=(const TCzekajNaEnter&) = delete;
};

TModalResult PokazOkno(const TMessageDlgRequest& r)
{
    SprawdzWatek();
    std::function<TModalResult(const TMessageDlgRequest&)> handler;
    {
        // The handler is copied so that it runs without the lock. One that shows another message
        // or registers a new handler would otherwise block on this mutex, which is not recursive.
        std::lock_guard g(g_handlerLock);
        handler = g_handler;
    }
    // Declared before the form, so its destructor runs after the form is gone, also when the
    // handler or ShowModal throws.
    TCzekajNaEnter enter;
    if (handler) return handler(r);
    qv::Owned<TOknoKomunikatu> okno(qv::Create<TOknoKomunikatu>(nullptr, r));
    return okno->ShowModal();
}

// The answer when no window may be shown: OK before Yes, whatever else is offered. Yes and No give
// mrYes; Abort and Retry give mrCancel, though Cancel was not among them.
TModalResult OdpowiedzUslugi(TMsgDlgButtons buttons)
{
    if (buttons.Contains(mbOK)) return mrOk;
    if (buttons.Contains(mbYes)) return mrYes;
    return mrCancel;
}

// A command link of the task dialog: a button with a note that sets the
// form's result, with the button's Enter rules.
class TLinkPolecenia : public QCommandLinkButton, public TControl {
public:
    TLinkPolecenia(TComponent* AOwner, QWidget* AParent, const QString& text, const QString& note, TModalResult result)
        : QCommandLinkButton(text, note, AParent), TControl(AOwner, this), FResult(result)
    {
        // In a QDialog an auto-default button reacts to Enter by itself; here Enter is left to
        // DialogKey.
        setAutoDefault(false);
        setFocusPolicy(Qt::StrongFocus);
        // A mouse click arrives through Qt's signal and joins the same Click that DialogKey calls,
        // so both ways set the result.
        qv::Connect(this, &QPushButton::clicked, this, [this] { Click(); });
    }
    QString GetText() const override { return text(); }
    void SetText(const QString& v) override { setText(v); }
    void Click() override
    {
        // The result is set before the inherited Click, so whatever that runs already finds it on
        // the form.
        if (TForm* f = GetParentForm(static_cast<TControl*>(this))) f->SetModalResult(FResult);
        TControl::Click();
    }
    bool DialogKey(uint16_t Key, TShiftState Shift) override
    {
        // Takes plain Enter alone; with a modifier, or when another control is the active one, the
        // key is returned as not handled and can go elsewhere.
        if (Key != VK_RETURN || Shift != 0 || !CanFocus()) return false;
        TForm* f = GetParentForm(static_cast<TControl*>(this));
        if (!f || f->GetActiveControl() != this) return false;
        Click();
        return true;
    }

private:
    TModalResult FResult;
};

// The task dialog: title, text, the command links, the expanded text, the
// check box and Cancel.
class TDialogPolecen : public TForm {
public:
    TDialogPolecen(TComponent* AOwner, const QString& caption, const QString& title, const QString& text,
                   const QString& expanded, const QString& verification, bool checked,
                   const std::vector<TModalResult>& results, const QStringList& captions)
        : TForm(AOwner), FCaption(caption), FTitle(title), FText(text), FExpanded(expanded),
          FVerification(verification), FChecked(checked), FResults(results), FCaptions(captions)
    {
    }
    void Build() override
    {
        SetName(u"DialogPolecen"_qs);
        SetBorderStyle(bsDialog);
        SetPosition(poOwnerFormCenter);
        SetCaption(FCaption.isEmpty() ? Application()->GetTitle() : FCaption);
        const int width = 420;
        int y = 12;
        // Each call places its label at y and moves y below it, so the order of the calls is the
        // order on screen. The width is fixed before measuring, as in the message window.
        auto label = [&](const QString& name, const QString& text, bool bold) {
            TLabel* l = qv::Create<TLabel>(this, this);
            l->SetName(name);
            l->setWordWrap(true);
            l->SetText(qv::WithLineFeeds(text));
            if (bold) {
                QFont f = l->font();
                f.setBold(true);
                l->setFont(f);
            }
            l->setFixedWidth(width - 24);
            l->adjustSize();
            l->SetBounds(12, y, width - 24, l->height());
            y += l->height() + 8;
        };
        if (!FTitle.isEmpty()) label(u"Tytul"_qs, FTitle, true);
        if (!FText.isEmpty()) label(u"Tekst"_qs, FText, false);
        bool first = true;
        for (qsizetype i = 0; i < FCaptions.size(); ++i) {
            // A blank caption makes no link but still uses up its index. Captions "A", "" and "C"
            // give Polecenie1 and Polecenie3 with the first and third results.
            if (FCaptions[i].trimmed().isEmpty()) continue;
            // A carriage return separates the link's text from its note: "Save\rTo disk" shows
            // "Save" with the note "To disk". Without one the note is empty.
            const qsizetype cr = FCaptions[i].indexOf(u'\r');
            const TModalResult result = FResults[size_t(i)];
            TLinkPolecenia* link = qv::Create<TLinkPolecenia>(this, this, cr < 0 ? FCaptions[i] : FCaptions[i].left(cr),
                                                              cr < 0 ? QString() : FCaptions[i].mid(cr + 1), result);
            link->SetName(u"Polecenie"_qs + QString::number(i + 1));
            link->SetBounds(12, y, width - 24, link->sizeHint().height());
            y += link->GetHeight() + 4;
            // The first link actually made gets the focus, which need not be the one at index 0.
            if (first) {
                SetActiveControl(link);
                first = false;
            }
        }
        if (!FExpanded.isEmpty()) label(u"TekstRozszerzony"_qs, FExpanded, false);
        if (!FVerification.isEmpty()) {
            // The form is the parent and so deletes the check box. Its width leaves 100 free at
            // the right because the 90 wide Cancel button stands in the same row.
            Weryfikacja = new QCheckBox(FVerification, this);
            Weryfikacja->setObjectName(u"Weryfikacja"_qs);
            Weryfikacja->setChecked(FChecked);
            Weryfikacja->setGeometry(12, y + 4, width - 24 - 100, 22);
        }
        TButton* cancel = qv::Create<TButton>(this, this);
        cancel->SetName(u"butCancel"_qs);
        cancel->SetText(u"Anuluj"_qs);
        cancel->SetCancel(true);
        cancel->SetModalResult(mrCancel);
        cancel->SetBounds(width - 12 - 90, y + 4, 90, 26);
        SetBounds(0, 0, width, y + 4 + 26 + 12);
    }
    // Stays null when there is no verification text; read after ShowModal, while the form still
    // exists.
    QCheckBox* Weryfikacja = nullptr;

private:
    QString FCaption, FTitle, FText, FExpanded, FVerification;
    bool FChecked;
    std::vector<TModalResult> FResults;
    QStringList FCaptions;
};

bool WybierzPlik(QFileDialog& d, QString& fileName, const QString& defaultExt, const QString& initialDir,
                 const QString& filter, const QString& title, int filterIndex)
{
    d.setOption(QFileDialog::DontUseNativeDialog, true);
    if (!title.isEmpty()) d.setWindowTitle(title);
    // A leading dot is removed, so ".txt" and "txt" both give the suffix "txt".
    if (!defaultExt.isEmpty()) d.setDefaultSuffix(defaultExt.startsWith(u'.') ? defaultExt.mid(1) : defaultExt);
    if (!initialDir.isEmpty()) d.setDirectory(initialDir);
    const QStringList filters = qv::QtFileFilters(filter);
    if (!filters.isEmpty()) {
        d.setNameFilters(filters);
        // filterIndex counts from 1; a value outside the list leaves the dialog's own choice of
        // filter.
        if (filterIndex >= 1 && filterIndex <= filters.size()) d.selectNameFilter(filters[filterIndex - 1]);
    }
    if (!fileName.isEmpty()) d.selectFile(fileName);
    // fileName is written only after acceptance, so a cancelled dialog leaves the caller's value
    // as it was.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return false;
    fileName = QDir::toNativeSeparators(d.selectedFiles().constFirst());
    return true;
}

std::unique_ptr<QFileDialog> NowyDialog(const TFabrykaDialoguPliku& factory)
{
    // A factory may return null, and then the plain dialog below is used just as if no factory
    // were registered.
    if (factory)
        if (auto d = factory()) return d;
    return std::make_unique<QFileDialog>(QApplication::activeWindow());
}

int Skladowa(int v) { return std::clamp(v, 0, 255); }

void Wypelnij(TCanvas& canvas, const TRect& r, TColor c)
{
    // The brush keeps this colour and solid style afterwards; the previous one is not put back
    // here.
    canvas.Brush.Color = c;
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(r);
}

// Line by line from start to end over the rows top..bottom-1; rows of equal
// colour are filled as one band.
void GradientLiniami(TCanvas& canvas, int left, int right, int top, int bottom, TColor start, TColor end)
{
    // The channels are read straight from start and end, so callers pass real RGB values and not
    // system colours.
    const int n = bottom - top;
    if (n <= 0) return;
    if (start == end) {
        Wypelnij(canvas, Rect(left, top, right, bottom), start);
        return;
    }
    const int r0 = GetRValue(start), g0 = GetGValue(start), b0 = GetBValue(start);
    const int dr = GetRValue(end) - r0, dg = GetGValue(end) - g0, db = GetBValue(end) - b0;
    int bandTop = top;
    TColor bandColor = start;
    // A band is drawn when the colour changes, and the call after the loop draws the last one. The
    // end colour itself is not reached: a channel going from 0 to 100 over 4 rows takes 0, 25, 50
    // and 75.
    for (int i = 1; i < n; ++i) {
        const TColor c = RGB(r0 + i * dr / n, g0 + i * dg / n, b0 + i * db / n);
        if (c == bandColor) continue;
        Wypelnij(canvas, Rect(left, bandTop, right, top + i), bandColor);
        bandTop = top + i;
        bandColor = c;
    }
    Wypelnij(canvas, Rect(left, bandTop, right, bottom), bandColor);
}

// A framework window: its class descends from TQVForm and is neither of
// the two balloon windows.
bool CzyOknoSzkieletu(const QWidget* w)
{
    if (!w) return false;
    bool qv = false;
    // The walk goes from the window's own class up to the root, comparing names. A balloon class
    // anywhere on the way ends it with false, even though TQVForm may stand above it.
    for (const QMetaObject* m = w->metaObject(); m; m = m->superClass()) {
        const QLatin1StringView name(m->className());
        if (name == QLatin1StringView("TOknoPodglPodp") || name == QLatin1StringView("TOknoListyPodp")) return false;
        if (name == QLatin1StringView("TQVForm")) qv = true;
    }
    return qv;
}

TMonitor MonitorGranic(const TGranice& g) { return Screen()->MonitorFromRect(ProstokatNaGranice(g)); }

}  // namespace

// ---- message dialogs

TModalResult WynikPrzycisku(TMsgDlgBtn button)
{
    switch (button) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    // These two buttons carry no modal result.
    case mbHelp:
    case mbClose: return mrNone;
    }
    return mrNone;
}

namespace qv {

void SetMessageDlgHandler(std::function<TModalResult(const TMessageDlgRequest&)> handler)
{
    std::lock_guard g(g_handlerLock);
    g_handler = std::move(handler);
}

// The dialog routines test this before showing a window, and each then gives its own fixed answer:
// a button's result, false, or nothing.
bool DialogsAnswerAtOnce() { return TrybUslugi || NoUserInterface(); }

QString NazwaPrzycisku(TMsgDlgBtn button)
{
    for (const TOpisPrzycisku& o : kPrzyciski)
        if (o.button == button) return QString::fromUtf16(o.name);
    return QString();
}

QString NapisPrzycisku(TMsgDlgBtn button)
{
    for (const TOpisPrzycisku& o : kPrzyciski)
        if (o.button == button) return QString::fromUtf16(o.caption);
    return QString();
}

}  // namespace qv

TModalResult QVMessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext)
{
    // Tested before PokazOkno, so a message answered at once does not reach the main-thread check
    // and may come from another thread.
    if (qv::DialogsAnswerAtOnce()) return OdpowiedzUslugi(buttons);
    return PokazOkno({text, TytulDialogu(type), type, buttons, std::nullopt, helpContext});
}

TModalResult QVMessageDlgFmt(const QString& format, const TArrayOfConst& args, TMsgDlgType type, TMsgDlgButtons buttons,
                             int helpContext)
{
    return QVMessageDlg(Format(format, args), type, buttons, helpContext);
}

TModalResult QVMessageDlgZDomyslnym(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                                    TMsgDlgBtn defaultButton, int helpContext)
{
    // Here the caller's default button decides the answer instead of the OK, Yes, Cancel order,
    // and it is not compared with the offered buttons.
    if (qv::DialogsAnswerAtOnce()) return WynikPrzycisku(defaultButton);
    return PokazOkno({text, TytulDialogu(type), type, buttons, defaultButton, helpContext});
}

TModalResult QVMessageDlgFmtZDomyslnym(const QString& format, const TArrayOfConst& args, TMsgDlgType type,
                                       TMsgDlgButtons buttons, TMsgDlgBtn defaultButton, int helpContext)
{
    return QVMessageDlgZDomyslnym(Format(format, args), type, buttons, defaultButton, helpContext);
}

TModalResult PokazKomunikatZPrzyciskami(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    return QVMessageDlg(text, type, buttons, 0);
}

TModalResult PokazKomunikatFmt(const QString& format, const TArrayOfConst& args, TMsgDlgType type)
{
    return PokazKomunikat(Format(format, args), type);
}

void PokazOknoZTytulem(const QString& text, const QString& caption, TMsgDlgType type)
{
    if (qv::DialogsAnswerAtOnce()) return;
    PokazOkno({text, caption, type, {mbOK}, std::nullopt, 0});
}

TModalResult PokazDialogPolecen(const QString& caption, const QString& title, const QString& text,
                                const QString& expandedText, const QString& verificationText,
                                const std::vector<TModalResult>& results, const QStringList& captions,
                                bool& verification)
{
    // The two lists are parallel: TDialogPolecen takes the result at the position of the caption.
    QV_ASSERT(results.size() == size_t(captions.size()), u"PokazDialogPolecen: tablice różnej długości"_qs);
    SprawdzWatek();
    // Unlike the plain messages, this dialog checks the thread first even when it answers at once.
    // verification is left as given.
    if (qv::DialogsAnswerAtOnce()) return mrCancel;
    qv::Owned<TDialogPolecen> d(qv::Create<TDialogPolecen>(nullptr, caption, title, text, expandedText,
                                                           verificationText, verification, results, captions));
    TCzekajNaEnter enter;
    const TModalResult r = d->ShowModal();
    // Read whatever the result, so a tick changed before Cancel is also reported.
    if (d->Weryfikacja) verification = d->Weryfikacja->isChecked();
    return r;
}

TModalResult PokazDialogPolecenProsty(const QString& caption, const QString& title, const QString& text,
                                      const QString& expandedText, const QStringList& captions,
                                      const std::vector<TModalResult>& results)
{
    // A throwaway: the empty verification text below means that no check box is made, and the
    // value stays false.
    bool verification = false;
    return PokazDialogPolecen(caption, title, text, expandedText, QString(), results, captions, verification);
}

bool ZapytajOTekst(const QString& caption, const QString& prompt, QString& value)
{
    SprawdzWatek();
    if (qv::DialogsAnswerAtOnce()) return false;
    QInputDialog d(QApplication::activeWindow());
    d.setObjectName(u"ZapytanieOTekst"_qs);
    d.setWindowTitle(caption);
    d.setLabelText(prompt);
    d.setTextValue(value);
    d.setOkButtonText(u"OK"_qs);
    d.setCancelButtonText(u"Anuluj"_qs);
    // value changes only on acceptance; accepting an emptied field returns true with an empty
    // text.
    if (d.exec() != QDialog::Accepted) return false;
    value = d.textValue();
    return true;
}

namespace qv {

// An empty factory brings back the plain QFileDialog.
void RejestrujDialogOtwarcia(TFabrykaDialoguPliku factory) { g_openDialog = std::move(factory); }
void RejestrujDialogZapisu(TFabrykaDialoguPliku factory) { g_saveDialog = std::move(factory); }

QStringList QtFileFilters(const QString& filter)
{
    QStringList out;
    const QStringList parts = filter.split(u'|');
    // The filter is a list of pairs, description then patterns: "Text|*.txt;*.log|All|*" gives
    // "Text (*.txt *.log)" and "All (*)". A last description without patterns is dropped, since
    // the loop needs both parts.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts).join(u' ');
        out << parts[i] + u" ("_qs + patterns + u')';
    }
    return out;
}

}  // namespace qv

bool WybierzPlikDoOtwarcia(QString& fileName, const QString& defaultExt, const QString& initialDir,
                           const QString& filter, const QString& title)
{
    SprawdzWatek();
    if (qv::DialogsAnswerAtOnce()) return false;
    std::unique_ptr<QFileDialog> d = NowyDialog(g_openDialog);
    d->setObjectName(u"DialogOtwarcia"_qs);
    d->setAcceptMode(QFileDialog::AcceptOpen);
    d->setFileMode(QFileDialog::ExistingFile);
    return WybierzPlik(*d, fileName, defaultExt, initialDir, filter, title, 1);
}

bool WybierzPlikDoZapisu(QString& fileName, const QString& defaultExt, const QString& initialDir, const QString& filter,
                         const QString& title, bool overwritePrompt, int filterIndex)
{
    SprawdzWatek();
    if (qv::DialogsAnswerAtOnce()) return false;
    std::unique_ptr<QFileDialog> d = NowyDialog(g_saveDialog);
    d->setObjectName(u"DialogZapisu"_qs);
    d->setAcceptMode(QFileDialog::AcceptSave);
    d->setFileMode(QFileDialog::AnyFile);
    // Qt's option is the reverse of the parameter: asking before overwriting means not setting it.
    d->setOption(QFileDialog::DontConfirmOverwrite, !overwritePrompt);
    return WybierzPlik(*d, fileName, defaultExt, initialDir, filter, title, filterIndex);
}

// ---- keyboard and cursor

void CzekajNaZwolnienieKlawisza(uint16_t key)
{
    // Off the main thread or without an application object the call does nothing, so
    // TCzekajNaEnter may run there too.
    if (!qv::IsMainThread() || !QCoreApplication::instance()) return;
    Application()->SwallowKeyUntilReleased(key);
}

void CzekajNaZwolnienieEnter() { CzekajNaZwolnienieKlawisza(VK_RETURN); }

bool CzyWcisnietyShift()
{
    // The query asks for the state of the keys at this moment, not at the last handled event.
    // Without an application object the answer is false.
    return QGuiApplication::instance() && (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
}

bool CzyWcisnietyCtrl()
{
    return QGuiApplication::instance() && (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier);
}

bool CzyWcisnieteShiftICtrl() { return CzyWcisnietyShift() && CzyWcisnietyCtrl(); }

void UstawKursorEkranu(TCursor cursor)
{
    // Each push needs its PrzywrocKursorEkranu. Both skip other threads, so a pair made there
    // stays balanced.
    if (qv::IsMainThread()) Screen()->PushCursor(cursor);
}

void PrzywrocKursorEkranu()
{
    if (qv::IsMainThread()) Screen()->PopCursor();
}

void OdswiezKursorEkranu()
{
    // Sets the cursor to the value it already has, so that it is applied again without touching
    // the pushed ones.
    if (qv::IsMainThread()) Screen()->SetCursor(Screen()->GetCursor());
}

// ---- screen and windows

void OdswiezWszystkieOkna()
{
    if (!qv::IsMainThread()) return;
    for (int i = 0; i < Screen()->FormCount(); ++i)
        if (Screen()->Forms(i)->isVisible()) Screen()->Forms(i)->repaint();
}

// Answers true at most once per interval, because the stamp moves only on true; a false answer
// leaves the interval running.
bool CzyMinelyPolSekundy()
{
    // The tick is cut to 32 bits, so the subtraction is taken modulo 2^32.
    const auto now = static_cast<uint32_t>(qv::Clock().TickMs());
    // With a last tick of 4294967200 and a present one of 304 the difference wraps to 400, so
    // false; at 405 it is 501 and true. Exactly 500 is still false.
    if (uint32_t(now - g_lastHalfSecond) <= 500) return false;
    g_lastHalfSecond = now;
    return true;
}

// The directory, product name and file name are joined with no separator added here.
QString NazwaPlikuDiagnostycznego() { return DajKatalogDanych() + NazwaProduktu + u"UpdateActions.txt"_qs; }

void ZapiszWPlikuDiagnostycznym(const QString& text)
{
    ZapiszWyjatekWLogu(text, NazwaPlikuDiagnostycznego(), 0, 102400, true);
}

namespace {

// The room the primary screen's work area leaves at the edges of one axis
// (start and end), less 2; 0 when none.
int PasekZadan(int boundsStart, int areaStart, int areaEnd, int boundsEnd)
{
    // Only the wider of the two edges counts. Bounds 0 to 1080 with a work area of 0 to 1040 leave
    // 40 at the end, so the result is 38.
    const int room = std::max(areaStart - boundsStart, boundsEnd - areaEnd);
    return room > 0 ? room - 2 : 0;
}

}  // namespace

int DajWysokoscPaskaZadan()
{
    // The first monitor in the list is taken, wherever the application's windows are.
    const TMonitor m = Screen()->Monitors(0);
    return PasekZadan(m.BoundsRect.Top, m.WorkareaRect.Top, m.WorkareaRect.Bottom, m.BoundsRect.Bottom);
}

int DajSzerokoscPaskaZadan()
{
    const TMonitor m = Screen()->Monitors(0);
    return PasekZadan(m.BoundsRect.Left, m.WorkareaRect.Left, m.WorkareaRect.Right, m.BoundsRect.Right);
}

void PrzewinKontrolke(QWidget* control, bool up, int amount)
{
    // Accepts a scroll bar itself or a scroll area, whose vertical bar is then moved; other
    // widgets, and null, are ignored.
    QScrollBar* bar = qobject_cast<QScrollBar*>(control);
    if (!bar)
        if (auto* area = qobject_cast<QAbstractScrollArea*>(control)) bar = area->verticalScrollBar();
    if (!bar) return;
    // An amount of 0 stands for four single steps. With a single step of 20 that is 80, so
    // scrolling up from 50 stops at the minimum and does not go to -30.
    const int step = amount != 0 ? amount : 4 * bar->singleStep();
    bar->setValue(up ? std::max(bar->minimum(), bar->value() - step) : std::min(bar->maximum(), bar->value() + step));
}

void OdtworzDzwiek(const QString& fileName, bool loop)
{
    // No sound device is driven here: a name is resolved and checked, so
    // that a missing file stays as harmless as the callers expect.
    Q_UNUSED(loop);
    if (fileName.isEmpty()) return;
    const QString path = QFileInfo(fileName).isRelative() ? DajKatalogDanych() + fileName : fileName;
    if (!QFileInfo::exists(path)) return;
}

// Drops the shortcut marks but keeps a doubled && as it is, so the result can still serve as a
// caption: "&File && edit" becomes "File && edit". A lone & at the end is dropped too.
QString UsunZnakiSkrotu(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                out += u"&&"_qs;
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}

// ---- buttons with a drop-down menu

int DajWidocznePozycjeMenu(TPopupMenu* menu, TMenuItem*& first)
{
    // Cleared first, so a returned count of 0 leaves it null; otherwise it is the topmost visible
    // item.
    first = nullptr;
    int n = 0;
    for (int i = 0; i < menu->Items()->Count(); ++i) {
        TMenuItem* item = menu->Items()->Items(i);
        if (!item->GetVisible()) continue;
        if (!first) first = item;
        ++n;
    }
    return n;
}

void PokazMenuPrzycisku(TControl* button, TPopupMenu* menu)
{
    QWidget* w = button->Widget();
    const QPoint bottomLeft = w->mapToGlobal(QPoint(0, w->height()));
    // The menu opens under the button's lower edge; its alignment chooses whether x is the left
    // edge, the right edge or the middle.
    int x = bottomLeft.x();
    if (menu->GetAlignment() == paRight)
        x += w->width();
    else if (menu->GetAlignment() == paCenter)
        x += w->width() / 2;
    menu->SetPopupComponent(button);
    menu->Popup(x, bottomLeft.y());
}

// To be called when the button goes down, before KliknieciePrzyciskuZMenu for the same press. With
// one visible item or none it does nothing and leaves the matter to the click.
void WcisnieciePrzyciskuZMenu(TControl* button, TPopupMenu* menu)
{
    TMenuItem* first = nullptr;
    if (DajWidocznePozycjeMenu(menu, first) <= 1) return;
    // Set before the menu is shown, so that the click belonging to this press finds the mark and
    // does not open the menu again. The menu's Tag is therefore not free for other use.
    menu->SetTag(1);
    PokazMenuPrzycisku(button, menu);
}

void KliknieciePrzyciskuZMenu(TControl* button, TPopupMenu* menu)
{
    const bool shown = menu->GetTag() != 0;
    // Cleared before the early return, so the mark swallows one click and the next one works
    // normally.
    menu->SetTag(0);
    if (shown) return;
    TMenuItem* first = nullptr;
    const int n = DajWidocznePozycjeMenu(menu, first);
    // A single visible item is run directly instead of being offered in a menu of one; with no
    // visible item the click does nothing.
    if (n == 1)
        qv::Fire(first->OnClick, first);
    else if (n > 1)
        PokazMenuPrzycisku(button, menu);
}

// ---- colours and painting

TColor ZmienJasnoscKoloru(TColor color, int amount)
{
    // System colours are resolved to real channels first. Each channel is clamped on its own, so a
    // hue can shift near the limits: 250, 100, 10 plus 20 gives 255, 120, 30.
    const TColor c = ColorToRGB(color);
    return RGB(Skladowa(GetRValue(c) + amount), Skladowa(GetGValue(c) + amount), Skladowa(GetBValue(c) + amount));
}

TColor ZmienKolorProcentowo(TColor color, int percent)
{
    const TColor c = ColorToRGB(color);
    // 60 percent of 200 is 120; 150 percent would be 300 and is cut to 255.
    return RGB(Skladowa(GetRValue(c) * percent / 100), Skladowa(GetGValue(c) * percent / 100),
               Skladowa(GetBValue(c) * percent / 100));
}

TColor MieszajKolory(TColor a, TColor b, int percent)
{
    const TColor ca = ColorToRGB(a), cb = ColorToRGB(b);
    // percent is the share of the first colour: 100 gives a, 0 gives b, and channels 200 and 100
    // at 25 give 125.
    auto mix = [percent](int x, int y) { return Skladowa(y + percent * (x - y) / 100); };
    return RGB(mix(GetRValue(ca), GetRValue(cb)), mix(GetGValue(ca), GetGValue(cb)), mix(GetBValue(ca), GetBValue(cb)));
}

void RysujGradient(TCanvas& canvas, const TRect& rect, TColor color1, TColor color2, bool vertical)
{
    const TColor c1 = ColorToRGB(color1), c2 = ColorToRGB(color2);
    Wypelnij(canvas, rect, c1);
    if (c1 == c2) return;
    const int dr = GetRValue(c2) - GetRValue(c1), dg = GetGValue(c2) - GetGValue(c1),
              db = GetBValue(c2) - GetBValue(c1);
    // The channel that changes most sets the number of steps, so it moves by 1 each time: from 0,
    // 0, 0 to 10, 200, 50 there are 200 steps. Equal colours have already returned after the plain
    // fill.
    const int steps = std::max({std::abs(dr), std::abs(dg), std::abs(db)});
    const int extent = (vertical ? rect.Height() : rect.Width()) + 1;
    int start = 0;
    for (int r = 1; r <= steps; ++r) {
        const int end = r * extent / steps;
        const TColor c = RGB(GetRValue(c1) + r * dr / steps, GetGValue(c1) + r * dg / steps,
                             GetBValue(c1) + r * db / steps);
        // With more steps than pixels several steps end at the same place; they draw nothing, and
        // the next visible band takes a later colour.
        if (end > start) {
            const TRect band = vertical ? Rect(rect.Left, rect.Top + start, rect.Right, rect.Top + end)
                                        : Rect(rect.Left + start, rect.Top, rect.Left + end, rect.Bottom);
            Wypelnij(canvas, band, c);
        }
        start = end;
    }
}

void RysujTloSzklane(TCanvas& canvas, const TRect& rect, TColor colorA, TColor colorB)
{
    const TColor a = ColorToRGB(colorA), b = ColorToRGB(colorB);
    Wypelnij(canvas, rect, ZmienKolorProcentowo(a, 60));
    // The upper part takes about 10/28 of the height. For height 29 that is 28 * 10 / 28 + 1 = 11
    // rows of brightened a, then 17 rows from a to b, then one darker row of b.
    const int split = rect.Top + (rect.Height() - 1) * 10 / 28 + 1;
    GradientLiniami(canvas, rect.Left, rect.Right, rect.Top, split, ZmienJasnoscKoloru(a, 77),
                    ZmienJasnoscKoloru(a, 42));
    GradientLiniami(canvas, rect.Left, rect.Right, split, rect.Bottom - 1, a, b);
    // In an empty rectangle this row would lie above its top, so nothing is drawn.
    if (rect.Height() > 0)
        Wypelnij(canvas, Rect(rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom), ZmienKolorProcentowo(b, 60));
}

// ---- geometry and the work-area window

QWidget* DajOknoRobocze(QWidget* form)
{
    QWidget* active = QApplication::activeWindow();
    // When the form is itself the active window, the search goes straight to the first other
    // visible framework window in the screen's list. Null means there is none, and
    // DajObszarRoboczy then takes the screen's work area.
    if (active != form) {
        TForm* af = Screen()->GetActiveForm();
        if (af && af != form && CzyOknoSzkieletu(af)) return af;
    }
    for (int i = 0; i < Screen()->FormCount(); ++i) {
        TForm* f = Screen()->Forms(i);
        if (f != form && f->isVisible() && CzyOknoSzkieletu(f)) return f;
    }
    return nullptr;
}

TRect DajObszarRoboczy(QWidget* window)
{
    // frameGeometry includes the title bar and borders, so the area is the whole window and not
    // just its inside.
    if (window) return TRect::FromQRect(window->frameGeometry());
    return Screen()->GetWorkAreaRect();
}

TRect DajObszarRoboczyOkna(QWidget* form) { return DajObszarRoboczy(DajOknoRobocze(form)); }

void WysrodkujProstokat(const TRect& area, TGranice& bounds)
{
    // The incoming Left and Top are added as an offset from the centre. In an area of 0 to 1000 a
    // width of 400 with Left 10 ends at 310.
    bounds.Left += area.Left + (area.Width() - bounds.Width) / 2;
    bounds.Top += area.Top + (area.Height() - bounds.Height) / 2;
}

void DopasujDoMonitora(TGranice& bounds)
{
    // The monitor is chosen from the bounds as they come in, before they are changed.
    const TRect a = MonitorGranic(bounds).WorkareaRect;
    auto fit = [](int& start, int& size, int areaStart, int areaSize) {
        // An oversized window takes the area's size and start, which leaves the two later tests
        // with nothing to do. Otherwise one of them may shift the start while the size is kept.
        if (size > areaSize) {
            size = areaSize;
            start = areaStart;
        }
        if (start < areaStart) start = areaStart;
        if (start + size > areaStart + areaSize) start = areaStart + areaSize - size;
    };
    fit(bounds.Left, bounds.Width, a.Left, a.Width());
    fit(bounds.Top, bounds.Height, a.Top, a.Height());
}

void UstawGranice(TControl* form, const TGranice& bounds)
{
    form->SetBounds(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
}

void WysrodkujOkno(TControl* form)
{
    // Left and Top start at 0 because WysrodkujProstokat adds to them; the form's present position
    // would shift the result. Fitting comes after centring, so a window centred over one near a
    // screen edge may end off centre but on the monitor.
    TGranice g{0, 0, form->GetWidth(), form->GetHeight()};
    WysrodkujProstokat(DajObszarRoboczyOkna(form->Widget()), g);
    DopasujDoMonitora(g);
    UstawGranice(form, g);
}

bool CzyProstokatWewnatrz(const TRect& a, const TRect& b)
{
    // Touching edges count as inside, so a rectangle lies within itself.
    return a.Left >= b.Left && a.Top >= b.Top && a.Right <= b.Right && a.Bottom <= b.Bottom;
}

bool CzyMiesciSieNaMonitorze(const TRect& r)
{
    return CzyProstokatWewnatrz(r, Screen()->MonitorFromRect(r).WorkareaRect);
}

bool CzyOknoWewnatrz(TControl* form, const TRect& r)
{
    const TRect f = form->GetBoundsRect();
    // Strict on all four sides, unlike CzyProstokatWewnatrz: a form that touches an edge of r is
    // not inside.
    return f.Top > r.Top && f.Left > r.Left && f.Right < r.Right && f.Bottom < r.Bottom;
}

bool CzyOknoNaMonitorze(TControl* form)
{
    // Because of that strictness a form filling the work area exactly gives false here, while
    // CzyMiesciSieNaMonitorze gives true for the same rectangle.
    return CzyOknoWewnatrz(form, Screen()->MonitorFromRect(form->GetBoundsRect()).WorkareaRect);
}
