/*
 * Runs a rich-text field whose text changes arrive in Change(), which tells the edit adapter,
 * recolours the field and records a snapshot of the lines in FDaneUndo. A key passes KeyDown
 * first, for shortcuts and moves to neighbours, then KeyPress, which leaves the typed character in
 * FWpisany so that Change() can tell typing from other edits. Undo and redo put a stored text back
 * under FTrwaUndo, which keeps the restoring itself out of the history. FTrwaZmiana likewise keeps
 * the field's own recolouring from being taken for new default colours. BeginUpdate and EndUpdate
 * come in pairs and share one saved selection and scroll line.
 */
#include "QVRichEdit.h"

#include "Buttons.h"
#include "QVFunUzytkoweTekst.h"
#include "QVKontrolkaEdycjiRichEdit.h"
#include "QVUnicodeCtrls.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <algorithm>
#include <utility>

namespace {

// The texts of the context menu.
const QString sCofnij = u"&Cofnij"_qs;
const QString sWytnij = u"Wy&tnij"_qs;
const QString sKopiuj = u"&Kopiuj"_qs;
const QString sWklej = u"Wkl&ej"_qs;
const QString sUsun = u"&Usuń"_qs;
const QString sZaznaczWszystko = u"Zaznacz &wszystko"_qs;

// Sets the flag for the scope and clears it however the scope ends.
class TFlagaEdycji {
public:
    // The end clears the flag instead of restoring its earlier value, so scopes on the same flag
    // must not nest: the inner one would lift the outer one's guard.
    explicit TFlagaEdycji(bool& f) : FFlaga(f) { FFlaga = true; }
    ~TFlagaEdycji() { FFlaga = false; }
    TFlagaEdycji(const TFlagaEdycji&) = delete;
    TFlagaEdycji& operator=(const TFlagaEdycji&) = delete;

private:
    bool& FFlaga;
};

bool SchowekMaTekst()
{
    const QMimeData* dane = QApplication::clipboard()->mimeData();
    return dane && dane->hasText();
}

}  // namespace

TQVRichEdit::TQVRichEdit(TComponent* AOwner, TControl* AParent) : TRichEdit(AOwner, AParent)
{
    // Putting a snapshot back goes through setPlainText, which wipes Qt's own history, so the
    // steps are kept in FDaneUndo alone.
    setUndoRedoEnabled(false);
    SetColor(clWindow);
    Font().SetColor(clWindowText);
    // In the designer FMenu and the item pointers stay null; AktualizujMenu and contextMenuEvent
    // test FMenu for that reason.
    if (!(GetComponentState() & csDesigning)) {
        FMenu = qv::Create<TQVPopupMenu>(this);
        FMenu->SetPopupComponent(this);
        FMenu->OnPopup = [this](TObject*) { AktualizujMenu(); };
        opcCofnij = DodajPozycje(u"opcCofnij"_qs, sCofnij, [this] { Undo(); });
        DodajPozycje(QString(), u"-"_qs, nullptr);
        opcWytnij = DodajPozycje(u"opcWytnij"_qs, sWytnij, [this] { cut(); });
        opcKopiuj = DodajPozycje(u"opcKopiuj"_qs, sKopiuj, [this] { copy(); });
        opcWklej = DodajPozycje(u"opcWklej"_qs, sWklej, [this] { paste(); });
        opcUsun = DodajPozycje(u"opcUsun"_qs, sUsun, [this] { textCursor().removeSelectedText(); });
        DodajPozycje(QString(), u"-"_qs, nullptr);
        opcZaznacz = DodajPozycje(u"opcZaznacz"_qs, sZaznaczWszystko, [this] { selectAll(); });
    }
}

// The adapter was made with a pointer to this field, so it goes while the field's members and base
// still stand.
TQVRichEdit::~TQVRichEdit() { FQVKontrolkaEdycji.reset(); }

IQVKontrolkaEdycji* TQVRichEdit::KontrolkaEdycji()
{
    if (!FQVKontrolkaEdycji) FQVKontrolkaEdycji = std::make_unique<TQVKontrolkaEdycjiRichEdit>(this);
    return FQVKontrolkaEdycji.get();
}

void TQVRichEdit::ZmienionoDaneAdaptera()
{
    if (FQVKontrolkaEdycji) FQVKontrolkaEdycji->ZmienionoDane();
}

TMenuItem* TQVRichEdit::DodajPozycje(const QString& Nazwa, const QString& Etykieta, std::function<void()> Akcja)
{
    auto* pozycja = qv::Create<TMenuItem>(FMenu);
    if (!Nazwa.isEmpty()) pozycja->SetName(Nazwa);
    pozycja->SetCaption(Etykieta);
    // A separator comes with no action and keeps OnClick unset; a wrapped empty function would
    // throw when called.
    if (Akcja) pozycja->OnClick = [Akcja](TObject*) { Akcja(); };
    FMenu->Items()->Add(pozycja);
    return pozycja;
}

TControl* TQVRichEdit::GetSasiad(int Index) const
{
    return DajSasiada(const_cast<TQVRichEdit*>(this), FSasiedzi, Index);
}

void TQVRichEdit::SetSasiad(int Index, TControl* Value) { UstawSasiada(this, FSasiedzi, Value, Index); }

void TQVRichEdit::SetPrzycisk(TControl* v)
{
    if (FPrzycisk) FPrzycisk->RemoveFreeNotification(this);
    FPrzycisk = v;
    if (!v) return;
    v->FreeNotification(this);
    // Only an empty right-hand link is filled. After button A and then button B are set, the link
    // still leads to A.
    if (!GetPrawo()) SetPrawo(v);
}

void TQVRichEdit::Notification(TComponent* AComponent, TOperation Operation)
{
    TRichEdit::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    // One component can be both a neighbour and the button, so the tests below do not exclude each
    // other.
    ZerujUsunietegoSasiada(AComponent, Operation, FSasiedzi);
    if (AComponent == FPrzycisk) FPrzycisk = nullptr;
    if (AComponent == FMenu) {
        FMenu = nullptr;
        // The items were created with the menu as owner, so their pointers are dropped together
        // with it.
        opcCofnij = opcWytnij = opcKopiuj = opcWklej = opcUsun = opcZaznacz = nullptr;
    }
}

// ---- text, lines and the view

QStringList TQVRichEdit::Lines() const
{
    const QString tekst = toPlainText();
    // Splitting an empty text would give one empty line, hence the separate case. A text ending in
    // a break keeps its last empty line: "a\n" gives "a" and "".
    return tekst.isEmpty() ? QStringList() : tekst.split(u'\n');
}

bool TQVRichEdit::CzyPusto() const { return document()->isEmpty(); }

int TQVRichEdit::Line() const
{
    // textCursor() returns a copy, so moving it leaves the visible selection as it was.
    QTextCursor c = textCursor();
    c.setPosition(c.selectionEnd());
    return c.blockNumber();
}

int TQVRichEdit::Col() const
{
    QTextCursor c = textCursor();
    c.setPosition(c.selectionEnd());
    return c.position() - c.block().position();
}

int TQVRichEdit::FirstVisibleLine() const
{
    // The first paragraph that reaches below the top of the view.
    const int y = verticalScrollBar()->value();
    const QAbstractTextDocumentLayout* uklad = document()->documentLayout();
    for (QTextBlock b = document()->firstBlock(); b.isValid(); b = b.next())
        if (uklad->blockBoundingRect(b).bottom() > y) return b.blockNumber();
    // When no paragraph reaches below the top of the view, the last one counts: with 3 blocks the
    // answer is 2.
    return std::max(0, document()->blockCount() - 1);
}

void TQVRichEdit::PrzewinDoLinii(int Linia)
{
    const QTextBlock blok = document()->findBlockByNumber(Linia);
    // The saved line may be gone if the text got shorter; the view then stays where it is.
    if (!blok.isValid()) return;
    const qreal y = document()->documentLayout()->blockBoundingRect(blok).top();
    verticalScrollBar()->setValue(static_cast<int>(y));
}

QString TQVRichEdit::GetTrescRTF() const
{
    QString html = toHtml();
    while (!html.isEmpty() && html.back().isSpace()) html.chop(1);
    return html;
}

void TQVRichEdit::SetTrescRTF(const QString& v)
{
    // The test is a guess from the look of the text, so plain text that seems to hold a tag is
    // read as HTML.
    if (Qt::mightBeRichText(v))
        setHtml(v);
    else
        setPlainText(v);
}

void TQVRichEdit::UstawLinie(const QStringList& Linie) { setPlainText(Linie.join(u'\n')); }

// ---- update bracket

void TQVRichEdit::BeginUpdate()
{
    ++FUpdateCount;
    setUpdatesEnabled(false);
    const QTextCursor c = textCursor();
    // A nested call overwrites these values, so the outermost EndUpdate puts back what the latest
    // BeginUpdate saw.
    FStoreSS = c.selectionStart();
    FStoreSL = c.selectionEnd() - c.selectionStart();
    FStoreFVL = FirstVisibleLine();
}

void TQVRichEdit::EndUpdate() noexcept
{
    // With two brackets open the first call only goes from 2 to 1 and returns; the second reaches
    // 0 and restores the view.
    if (FUpdateCount > 0) --FUpdateCount;
    if (FUpdateCount > 0) return;
    // EndUpdate is noexcept and runs from a destructor, where an escaping exception would end the
    // program.
    qv::Guarded(this, [this] {
        // Its destructor turns redrawing back on even if a step below throws; left off, the field
        // would stay frozen.
        struct Odswiez {
            QWidget* W;
            ~Odswiez()
            {
                W->setUpdatesEnabled(true);
                W->update();
            }
        } odswiez{this};
        QTextCursor c = textCursor();
        // characterCount() includes the closing paragraph mark, so "abc" counts 4 and its last
        // caret place is 3. If the saved selection was 10 to 15 and the text now has 12
        // characters, 10 to 12 is selected.
        const int koniec = std::max(0, document()->characterCount() - 1);
        c.setPosition(std::min(FStoreSS, koniec));
        c.setPosition(std::min(FStoreSS + FStoreSL, koniec), QTextCursor::KeepAnchor);
        setTextCursor(c);
        // Scrolling comes last because setTextCursor may move the view to show the caret.
        PrzewinDoLinii(FStoreFVL);
    });
}

// ---- labelled blocks

void TQVRichEdit::DopiszInformacje(const QString& p_Opis, const QString& p_Tresc, bool p_Zaznacz, int16_t p_Akapit)
{
    if (p_Tresc.isEmpty()) return;
    QString tresc = p_Tresc;
    // The pair must go before the lone '\r', or one Windows line break would become two.
    // "a\r\nb\r" turns into "a\nb\n", splits into "a", "b" and "", and loses the empty tail below,
    // leaving two lines.
    tresc.replace(u"\r\n"_qs, u"\n"_qs);
    tresc.replace(u'\r', u'\n');
    QStringList linie = tresc.split(u'\n');
    if (linie.size() > 1 && linie.last().isEmpty()) linie.removeLast();

    // A separate cursor writes at the end, so the user's selection is not replaced.
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    QTextCharFormat opis;
    opis.setFontWeight(QFont::Bold);
    opis.setForeground(ColorToQColor(clNavy));
    c.insertText(DopelnijZLewej(p_Opis + u' ', p_Akapit), opis);
    QTextCharFormat wiersz;
    wiersz.setFontWeight(QFont::Bold);
    wiersz.setForeground(ColorToQColor(p_Zaznacz ? clRed : clBlack));
    // The indent lines further text up with the first line. With p_Akapit 6, "Kod " is padded to 6
    // characters and the second line starts behind 6 blanks. A negative p_Akapit gives no indent.
    const QString wciecie(std::max<int>(0, p_Akapit), u' ');
    for (qsizetype i = 0; i < linie.size(); ++i)
        c.insertText((i == 0 ? QString() : wciecie) + linie[i] + u'\n', wiersz);
}

// ---- history

void TQVRichEdit::DopiszTrescDoUndo()
{
    // Ends the typing run, so the next typed character adds a step instead of replacing the
    // snapshot recorded here.
    FCiagWpisywania = false;
    if (GetReadOnly()) return;
    FDaneUndo.DopiszDoUndo(Lines(), textCursor().selectionStart());
    FDaneUndo.PrzytnijUndoDoRozmiaru(FMaxRozmUndo);
}

// Either replaces the newest snapshot or adds one. Typing "ab c" into an empty field: "a" adds a
// step, "b" and the blank replace it with "ab " and "c", a word character after a blank, adds the
// second step. Going back once from there gives "ab ".
void TQVRichEdit::ZapiszZmiane(QChar p_Wpisany)
{
    if (GetReadOnly()) {
        FCiagWpisywania = false;
        return;
    }
    const int pozycja = textCursor().position();
    const int dlugosc = document()->characterCount();
    const bool wpisany = !p_Wpisany.isNull() && p_Wpisany != u'\r' && p_Wpisany != u'\n';
    const bool slowo = p_Wpisany.isLetterOrNumber();
    // Both the caret and the length must have grown by exactly one. A caret moved elsewhere fails
    // the first test; typing over three selected letters shortens the text by two and fails the
    // second.
    const bool dalej = wpisany && FCiagWpisywania && pozycja == FPozycjaCiagu + 1 && dlugosc == FDlugoscCiagu + 1 &&
                       !(slowo && !FCiagKonczySlowem);
    if (dalej)
        FDaneUndo.ZastapBiezacy(Lines(), textCursor().selectionStart());
    else
        FDaneUndo.DopiszDoUndo(Lines(), textCursor().selectionStart());
    // Trimming follows the recording, since the new snapshot itself may exceed the budget.
    FDaneUndo.PrzytnijUndoDoRozmiaru(FMaxRozmUndo);
    FCiagWpisywania = wpisany;
    FPozycjaCiagu = pozycja;
    FDlugoscCiagu = dlugosc;
    FCiagKonczySlowem = slowo;
}

void TQVRichEdit::SetMaxRozmUndo(int64_t v)
{
    const bool mniej = v < FMaxRozmUndo;
    FMaxRozmUndo = v;
    if (mniej) FDaneUndo.PrzytnijUndoDoRozmiaru(v);
}

void TQVRichEdit::WykonajUndoRedo(bool p_Undo)
{
    QStringList linie;
    int pozycja = 0;
    // With no step to give, the field and the typing run stay untouched.
    if (!FDaneUndo.DajTrescUndo(linie, pozycja, p_Undo)) return;
    FCiagWpisywania = false;
    // Must be set before UstawLinie: replacing the text leads to Change(), which would record the
    // restored text as a new step.
    TFlagaEdycji trwa(FTrwaUndo);
    UstawLinie(linie);
    QTextCursor c = textCursor();
    // The stored caret place is held within the restored text, since a cursor does not accept a
    // position beyond the end.
    c.setPosition(std::clamp(pozycja, 0, std::max(0, document()->characterCount() - 1)));
    setTextCursor(c);
}

void TQVRichEdit::Change()
{
    if (!FZmianyWlaczone) return;
    ZmienionoDaneAdaptera();
    TRichEdit::Change();
    // The change may have emptied or filled the field, and a required field's background depends
    // on that.
    UstawKolorWymagalnosci();
    // The character typed, when the change came from one.
    const QChar wpisany = std::exchange(FWpisany, QChar());
    // The character has been taken out of FWpisany even when nothing is recorded, so a later
    // change by code cannot pass for typing.
    if (!FTrwaUndo && !FWylaczRejestrUndo && !(GetComponentState() & csDesigning)) ZapiszZmiane(wpisany);
}

// ---- clipboard and menu

bool TQVRichEdit::WklejTekst()
{
    // False tells KeyDown to leave the key alone, and the base class then pastes in its own way.
    if (!FObsluzSchowek || !SchowekMaTekst()) return false;
    insertPlainText(QApplication::clipboard()->text());
    return true;
}

void TQVRichEdit::KeyPress(QChar& Key)
{
    TRichEdit::KeyPress(Key);
    // Enter that moved on types no line; a key the field took types nothing.
    if ((!FWantReturns && Key == u'\r') || FPominZnak) Key = QChar();
    // The mark covers a single character; kept longer, it would swallow the next one typed.
    FPominZnak = false;
    // A backspace or a tab does not print and is remembered as no character, so the change it
    // makes becomes a step of its own.
    FWpisany = Key.isPrint() || Key == u'\r' ? Key : QChar();
}

void TQVRichEdit::insertFromMimeData(const QMimeData* source)
{
    // Every road of pasting (keys, the menu, the middle button, a drop)
    // comes here.
    if (FObsluzSchowek && source && source->hasText())
        insertPlainText(source->text());
    else
        TRichEdit::insertFromMimeData(source);
}

void TQVRichEdit::AktualizujMenu()
{
    if (!FMenu) return;
    const bool zaznaczone = textCursor().hasSelection();
    const bool edycja = !GetReadOnly();
    opcCofnij->SetEnabled(edycja && CanUndo());
    opcWytnij->SetEnabled(edycja && zaznaczone);
    opcUsun->SetEnabled(edycja && zaznaczone);
    opcKopiuj->SetEnabled(zaznaczone);
    opcWklej->SetEnabled(SchowekMaTekst());
    opcZaznacz->SetEnabled(true);
}

void TQVRichEdit::contextMenuEvent(QContextMenuEvent* e)
{
    if (!FMenu) {
        TRichEdit::contextMenuEvent(e);
        return;
    }
    qv::Guarded(this, [&] { FMenu->Popup(e->globalPos().x(), e->globalPos().y()); });
    // An accepted event does not travel on to the parent, which could open a menu of its own.
    e->accept();
}

void TQVRichEdit::Print(const QString& p_Caption)
{
    try {
        TRichEdit::Print(p_Caption);
    } catch (const Exception& e) {
        // Only this one error is dropped. It is recognised by its text, so the wording here must
        // match the message that is raised.
        if (e.Message() != u"Printer is not currently printing"_qs) throw;
    }
}

// ---- colours

void TQVRichEdit::SetWymagalnosc(TOpcjaWymagalnosci v)
{
    if (v == FWymagalnosc) return;
    FWymagalnosc = v;
    // During loading the colours wait for Loaded(), which first reads the defaults from the field;
    // colouring earlier would make the red or grey a default.
    if (!IsLoading()) UstawKolorWymagalnosci();
}

void TQVRichEdit::UstawKolorWymagalnosci()
{
    // Setting colours can bring a palette event or another call back here; the flag stops that
    // round.
    if (FTrwaZmiana) return;
    const std::optional<qv::KoloryPola> k = qv::KoloryWymagalnosci(FWymagalnosc, GetReadOnly(), CzyPusto(),
                                                                   {FDefColor, FDefFontColor});
    if (!k) return;
    TFlagaEdycji trwa(FTrwaZmiana);
    SetColor(k->Tlo);
    // A disabled field keeps the grey text that HandleEvent gave it.
    if (GetEnabled()) Font().SetColor(k->Czcionka);
    update();
}

void TQVRichEdit::Loaded()
{
    TRichEdit::Loaded();
    FDefColor = GetColor();
    FDefFontColor = Font().GetColor();
    UstawKolorWymagalnosci();
}

bool TQVRichEdit::HandleEvent(QEvent* e)
{
    switch (e->type()) {
    case QEvent::ToolTip:
        // Answering true ends the event here; unhandled, a tooltip request would go on to the
        // parent and show its hint.
        if (qv::BezPodpowiedzi(FNoParentHint, GetHint())) return true;
        break;
    case QEvent::EnabledChange:
        if (GetEnabled()) {
            UstawKolorWymagalnosci();
        } else {
            // Without the flag the palette change caused by the grey text could be taken for a new
            // default.
            TFlagaEdycji trwa(FTrwaZmiana);
            Font().SetColor(clGrayText);
        }
        break;
    case QEvent::PaletteChange:
        // Only a colour set from outside on a field without a requirement becomes the default;
        // otherwise the current colour may be the red or grey of the requirement. The font is
        // skipped while disabled, when it is grey.
        if (!FTrwaZmiana && FWymagalnosc == wBrak) {
            FDefColor = GetColor();
            if (GetEnabled()) FDefFontColor = Font().GetColor();
        }
        break;
    default: break;
    }
    return TRichEdit::HandleEvent(e);
}

// ---- keys

void TQVRichEdit::KeyDown(uint16_t& Key, TShiftState Shift)
{
    FPominZnak = false;
    FWpisany = QChar();
    TRichEdit::KeyDown(Key, Shift);
    // A zero Key means the base or a handler has already dealt with it.
    if (!Key) return;
    // Other flags in Shift are masked out, so that exact comparisons such as mods == ssCtrl work.
    const TShiftState mods = Shift & (ssShift | ssAlt | ssCtrl);
    // Taken as handled unless a branch says otherwise; a branch that leaves the key to the text
    // editor must set this to false.
    bool obsluzony = true;
    switch (Key) {
    case VK_BACK:
        if (mods != ssAlt) {
            obsluzony = false;
            break;
        }
        // Alt+Backspace is used up even when there is nothing to undo.
        if (CanUndo()) Undo();
        break;
    case VK_RETURN:
        if (FWantReturns) {
            obsluzony = false;
            break;
        }
        PrzejdzDoSasiada(this, qv::sasNastepny);
        break;
    case VK_LEFT:
        if (textCursor().selectionStart() != 0) {
            obsluzony = false;
            break;
        }
        PrzejdzDoSasiada(this, qv::sasLewo);
        break;
    case VK_UP:
        // Ctrl+Up leaves from any line, a plain Up only from the first.
        if (mods != ssCtrl && Line() != 0) {
            obsluzony = false;
            break;
        }
        PrzejdzDoSasiada(this, qv::sasGora);
        break;
    case VK_RIGHT: {
        // At the end of the last line, or in an empty field.
        const QStringList linie = Lines();
        const int linia = Line();
        const bool naKoncu = linie.isEmpty() || linia > linie.size() - 1 ||
                             (linia == linie.size() - 1 && Col() >= linie[linia].size());
        if (!naKoncu) {
            obsluzony = false;
            break;
        }
        PrzejdzDoSasiada(this, qv::sasPrawo);
        break;
    }
    case VK_DOWN:
        if (Line() < document()->blockCount() - 1) {
            obsluzony = false;
            break;
        }
        PrzejdzDoSasiada(this, qv::sasDol);
        break;
    case VK_INSERT:
        // The button counts only if it can take the focus, is a TButton and has a handler, which
        // gets this field as the sender.
        if (mods == 0 && FPrzycisk && FPrzycisk->CanFocus() && dynamic_cast<TButton*>(FPrzycisk) &&
            FPrzycisk->OnClick) {
            FPrzycisk->OnClick(this);
        } else if (mods == ssShift) {
            obsluzony = WklejTekst();
        } else {
            obsluzony = false;
        }
        break;
    case 'V': obsluzony = mods == ssCtrl && WklejTekst(); break;
    case 'D':
        if (mods != ssCtrl || GetReadOnly()) {
            obsluzony = false;
            break;
        }
        {
            // The picker is modal: the field may be gone when it ends.
            const QPointer<QObject> zywy(this);
            const std::optional<QString> data = qv::WybierzDatePola(this);
            // The date replaces any selection. KeyDown has cleared FWpisany, so the insertion is
            // recorded as a step of its own.
            if (data && zywy) textCursor().insertText(*data);
        }
        break;
    case 'B':
    case 'I':
    case 'U':
    case 'L':
    case 'E':
    case 'R':
    case '1':
    case '2':
    case '5': obsluzony = mods == ssCtrl && Formatuj(Key); break;
    case VK_OEM_PLUS: obsluzony = (mods == ssCtrl || mods == (ssCtrl | ssShift)) && Formatuj(Key, mods); break;
    case 'Z':
        if (mods == ssCtrl) {
            // Ctrl+Z and Ctrl+Shift+Z are used up even with an empty history, so they do not reach
            // the base editor.
            if (CanUndo()) Undo();
        } else if (mods == (ssCtrl | ssShift)) {
            if (CanRedo()) Redo();
        } else {
            obsluzony = false;
        }
        break;
    default: obsluzony = false; break;
    }
    if (obsluzony) {
        Key = 0;
        // Its character (Ctrl+I is a tab) types nothing.
        FPominZnak = true;
    }
}

bool TQVRichEdit::Formatuj(uint16_t Key, TShiftState Shift)
{
    if (GetReadOnly()) return false;
    // The format at the caret decides the direction of a switch, and a mixed selection becomes
    // uniform. f carries only the changed property, so merging keeps the font, colour and other
    // styles.
    const QTextCharFormat biezacy = textCursor().charFormat();
    QTextCharFormat f;
    const auto interlinia = [this](int procent) {
        QTextBlockFormat b;
        b.setLineHeight(procent, QTextBlockFormat::ProportionalHeight);
        textCursor().mergeBlockFormat(b);
        return true;
    };
    const auto wPionie = [&](QTextCharFormat::VerticalAlignment gdzie) {
        // The same shortcut again returns to normal; the other one switches directly, so Ctrl+= on
        // superscript gives subscript.
        f.setVerticalAlignment(biezacy.verticalAlignment() == gdzie ? QTextCharFormat::AlignNormal : gdzie);
    };
    switch (Key) {
    // Any weight above normal counts as bold, so semi-bold text also goes back to normal.
    case 'B': f.setFontWeight(biezacy.fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold); break;
    case 'I': f.setFontItalic(!biezacy.fontItalic()); break;
    case 'U': f.setFontUnderline(!biezacy.fontUnderline()); break;
    // AlignAbsolute keeps left as left in right-to-left text, where plain AlignLeft would be
    // mirrored.
    case 'L': setAlignment(Qt::AlignLeft | Qt::AlignAbsolute); return true;
    case 'E': setAlignment(Qt::AlignHCenter); return true;
    case 'R': setAlignment(Qt::AlignRight | Qt::AlignAbsolute); return true;
    case '1': return interlinia(100);
    case '2': return interlinia(200);
    case '5': return interlinia(150);
    case VK_OEM_PLUS:
        wPionie(Shift & ssShift ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignSubScript);
        break;
    default: return false;
    }
    mergeCurrentCharFormat(f);
    return true;
}
