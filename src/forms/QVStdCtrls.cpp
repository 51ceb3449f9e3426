/*
 * Adds to the edits and the list box movement between neighbouring controls by keyboard, and to
 * the edits also a button pressed with Insert and colours that follow FWymagalnosc. In KeyDown the
 * user's handler runs first and may set Key to zero to end the matter; then come the control's own
 * keys, and last the rules of KierunekEdycji or KierunekListy, which decide whether a key leaves
 * the control. The edits remember their ordinary colours in FDefColor and FDefFontColor, so that
 * the option's colours can be worked out again after each change of text.
 */
#include "QVStdCtrls.h"

#include <QStyledItemDelegate>

namespace {

// Empty until SetMaskEditAdapterFactory is called; a mask edit then simply has no adapter.
qv::TTworcaAdapteraEdycji& TworcaAdaptera()
{
    static qv::TTworcaAdapteraEdycji tworca;
    return tworca;
}

// Masks out the other flags a TShiftState may carry, such as mouse buttons, so that comparisons
// with zero or ssCtrl hold.
constexpr TShiftState kKlawiszeZmiany = ssShift | ssAlt | ssCtrl;

Qt::Alignment QtAlignment(TAlignment a)
{
    // Qt replaces the whole alignment at once, so the vertical centring has to be given again with
    // every horizontal value.
    switch (a) {
    case taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Insert presses the attached button: a push or bitmap button that can take
// the focus and has a click handler, which runs with the edit as sender.
bool NacisnijPrzycisk(TControl* Edycja, TButton* Przycisk, uint16_t& Key, TShiftState Shift)
{
    if (Key != VK_INSERT || (Shift & kKlawiszeZmiany) != 0 || !Przycisk) return false;
    if (!Przycisk->CanFocus() || !Przycisk->OnClick) return false;
    // The key is used up before the handler runs. As the handler may do anything to the edit,
    // callers return at once when the answer is true.
    Key = 0;
    TNotifyEvent handler = Przycisk->OnClick;  // it may replace itself
    handler(Edycja);
    return true;
}

// The caret, the selection and the text of a one-line edit as the key rules read them.
std::optional<int> KierunekLineEdit(const QLineEdit* e, uint16_t Key, TShiftState Shift)
{
    const bool zaznaczenie = e->hasSelectedText();
    // Qt answers -1 for the selection start when nothing is selected, so the caret stands in for
    // it.
    const int start = zaznaczenie ? e->selectionStart() : e->cursorPosition();
    return qv::KierunekEdycji(Key, Shift, e->cursorPosition(), zaznaczenie, start, int(e->text().size()));
}

// A selected line of a list without the focus is drawn on grey.
class SzaraSelekcja final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The parent must be the list itself, as the TQVListBox constructor passes it; with any
        // other parent the focus test would look at the wrong widget.
        const auto* lista = qobject_cast<const QWidget*>(parent());
        if (!lista || !(option->state & QStyle::State_Selected) || !(option->state & QStyle::State_Enabled)) return;
        if (lista->hasFocus()) return;
        const QColor szary = ColorToQColor(clBtnShadow);
        // Both groups are set because Qt takes the colours from Inactive once the window is no
        // longer the active one. A disabled list keeps its own colours.
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
            option->palette.setColor(g, QPalette::Highlight, szary);
    }
};

}  // namespace

namespace qv {

void SetMaskEditAdapterFactory(TTworcaAdapteraEdycji Tworca) { TworcaAdaptera() = std::move(Tworca); }

std::optional<int> KierunekEdycji(uint16_t Key, TShiftState Shift, int Caret, bool Selection, int SelStart,
                                  int TextLength)
{
    const TShiftState s = Shift & kKlawiszeZmiany;
    switch (Key) {
    case VK_RETURN: return sasNastepny;
    case VK_UP: return sasGora;
    case VK_DOWN: return sasDol;
    case VK_LEFT:
        // Ctrl+Left always leaves the field, plain Left only from the very start with nothing
        // selected. With Shift the key stays with the edit, to extend the selection.
        if (s == ssCtrl || (s == 0 && Caret == 0 && !Selection)) return sasLewo;
        break;
    case VK_RIGHT:
        // In "abc" with the caret at 3, 3 equals the length and the key leaves. With "bc" selected
        // the start is 1, so the key stays and first drops the selection.
        if (s == ssCtrl || (s == 0 && SelStart == TextLength)) return sasPrawo;
        break;
    default: break;
    }
    return std::nullopt;
}

std::optional<int> KierunekListy(uint16_t Key, TShiftState Shift, int ItemIndex, int Count)
{
    const bool ctrl = (Shift & kKlawiszeZmiany) == ssCtrl;
    switch (Key) {
    case VK_LEFT: return sasLewo;
    case VK_RIGHT: return sasPrawo;
    case VK_UP:
        // No current line is -1, which also leaves upwards.
        if (ctrl || ItemIndex <= 0) return sasGora;
        break;
    case VK_DOWN:
        // In a list of five, Down leaves from index 4. In an empty list -1 equals 0 - 1, so the
        // key leaves there as well.
        if (ctrl || ItemIndex == Count - 1) return sasDol;
        break;
    default: break;
    }
    return std::nullopt;
}

}  // namespace qv

// ---- TQVMaskEdit

TQVMaskEdit::TQVMaskEdit(TComponent* AOwner, TControl* AParent) : TMaskEdit(AOwner, AParent)
{
    // The earlier handler is captured before it is replaced and is called first, so whatever
    // already listened to the font goes on working.
    Font().OnChange = [this, poprzedni = Font().OnChange](TObject* Sender) {
        qv::Fire(poprzedni, Sender);
        FontChanged();
    };
}

TQVMaskEdit::~TQVMaskEdit()
{
    // The adapter goes first: it may still look at the field.
    FQVKontrolkaEdycji.reset();
}

TControl* TQVMaskEdit::GetByIndex(int Index) const
{
    return DajSasiada(const_cast<TQVMaskEdit*>(this), Sasiedzi, Index);
}

void TQVMaskEdit::SetByIndex(int Index, TControl* Value) { UstawSasiada(this, Sasiedzi, Value, Index); }

bool TQVMaskEdit::GetInterface(const QUuid& p_IID, std::shared_ptr<void>& p_Obj)
{
    if (p_IID == IQVKontrolka::IID) {
        // The cast selects the interface's own base before the type is lost in shared_ptr<void>; a
        // pointer to another base could not be cast back correctly.
        p_Obj = qv::Niezliczany(static_cast<IQVKontrolka*>(this));
        return true;
    }
    if (p_IID == qv::IID_KontrolkaEdycji || p_IID == qv::IID_EdycjaBazowa) {
        DajKontrolkeEdycji();
        return FQVKontrolkaEdycji && FQVKontrolkaEdycji->GetInterface(p_IID, p_Obj);
    }
    return false;
}

std::unique_ptr<qv::IAdapterEdycjiPola> TQVMaskEdit::UtworzAdapterEdycji()
{
    return TworcaAdaptera() ? TworcaAdaptera()(this) : nullptr;
}

IQVKontrolkaEdycji* TQVMaskEdit::DajKontrolkeEdycji()
{
    // Made on first request. If none could be made the field stays empty, and the next call tries
    // again, so a factory set later still takes effect.
    if (!FQVKontrolkaEdycji) FQVKontrolkaEdycji = UtworzAdapterEdycji();
    return FQVKontrolkaEdycji ? FQVKontrolkaEdycji->KontrolkaEdycji() : nullptr;
}

bool TQVMaskEdit::CzyPusto() const { return GetText().isEmpty(); }

void TQVMaskEdit::SetAlignment(TAlignment v)
{
    FAlignment = v;
    setAlignment(QtAlignment(v));
}

void TQVMaskEdit::SetColor(TColor v)
{
    // A colour counts as the ordinary one only while no option is in force; otherwise the option's
    // colour could be taken for the user's.
    if (FWymagalnosc == wBrak) FDefColor = v;
    TControl::SetColor(v);
}

void TQVMaskEdit::FontChanged()
{
    if (FWymagalnosc != wZabronione) FDefFontColor = Font().GetColor();
}

void TQVMaskEdit::SetPrzycisk(TButton* v)
{
    FPrzycisk = v;
    if (!v) return;
    // Asks for the message on which Notification clears FPrzycisk when the button is freed. The
    // button also becomes the right-hand neighbour, unless there already is one.
    v->FreeNotification(this);
    if (!GetByIndex(qv::sasPrawo)) SetByIndex(qv::sasPrawo, v);
}

void TQVMaskEdit::SetWymagalnosc(TOpcjaWymagalnosci v)
{
    FWymagalnosc = v;
    // During loading the colours are not known yet; Loaded applies the option once they are.
    if (!IsLoading()) UstawKolorWymagalnosci();
}

void TQVMaskEdit::UstawKolorWymagalnosci()
{
    const std::optional<qv::KoloryPola> k = qv::KoloryWymagalnosci(FWymagalnosc, GetReadOnly(), CzyPusto(),
                                                                   {FDefColor, FDefFontColor});
    if (!k) return;
    // Goes past this class's SetColor, which is there to record a colour chosen from outside.
    TControl::SetColor(k->Tlo);
    Font().SetColor(k->Czcionka);
    update();
}

void TQVMaskEdit::PoZmianieTresci() { UstawKolorWymagalnosci(); }

void TQVMaskEdit::Loaded()
{
    TMaskEdit::Loaded();
    // The ordinary colours must be taken before UstawKolorWymagalnosci paints over them. clDefault
    // is replaced by clWindow, so that there is a definite colour to return to.
    FDefColor = GetColor() == clDefault ? clWindow : GetColor();
    FDefFontColor = Font().GetColor();
    UstawKolorWymagalnosci();
}

bool TQVMaskEdit::ObetnijDoMaxLength()
{
    const int max = GetMaxLength();
    // A limit of zero or less means none, and a field with a mask is not cut.
    if (max <= 0 || !GetEditMask().isEmpty() || GetText().size() <= max) return false;
    FTrwaZmianaTekstu = true;
    try {
        const QString krotszy = GetText().left(max);
        // SetText leads back into Change, where the flag prevents another cut. Capitals are made
        // in the same step, so there is one announcement: with a limit of 5, "abcdefg" becomes
        // "ABCDE" at once.
        SetText(FCharCase == ecUpperCase ? qv::WielkieLitery(krotszy) : krotszy);
    } catch (...) {
        FTrwaZmianaTekstu = false;
        throw;
    }
    FTrwaZmianaTekstu = false;
    return true;
}

void TQVMaskEdit::SetCharCase(TEditCharCase v)
{
    FCharCase = v;
    ZmienWielkoscLiter();
}

// Capitals in place of the letters, the caret and selection kept; the
// change announces itself.
bool TQVMaskEdit::ZmienWielkoscLiter()
{
    if (FCharCase != ecUpperCase) return false;
    const QString widoczny = GetEditText();
    const QString wielkie = qv::WielkieLitery(widoczny);
    // Text already in capitals reports no change; without this, Change would return early and
    // never announce it.
    if (wielkie == widoczny) return false;
    // Read before SetText, which moves the caret and drops the selection.
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const int dlugosc = hasSelectedText() ? int(selectedText().size()) : 0;
    FTrwaZmianaTekstu = true;
    try {
        SetText(qv::WielkieLitery(GetText()));
    } catch (...) {
        FTrwaZmianaTekstu = false;
        throw;
    }
    FTrwaZmianaTekstu = false;
    if (dlugosc > 0)
        setSelection(start, dlugosc);
    else
        setCursorPosition(start);
    return true;
}

void TQVMaskEdit::Change()
{
    // The text changed again here has been announced by that change.
    if (!FTrwaZmianaTekstu && (ObetnijDoMaxLength() || ZmienWielkoscLiter())) return;
    FTrwaChange = true;
    try {
        // The adapter and the colours are brought up to date before the inherited Change runs, so
        // that code called from there finds them current.
        if (FQVKontrolkaEdycji) FQVKontrolkaEdycji->ZmienionoDane();
        PoZmianieTresci();
        TMaskEdit::Change();
    } catch (...) {
        FTrwaChange = false;
        throw;
    }
    FTrwaChange = false;
}

void TQVMaskEdit::KeyDown(uint16_t& Key, TShiftState Shift)
{
    FOstKlawisz = Key;
    TControl::KeyDown(Key, Shift);  // the user's handler, once
    if (Key == 0) return;
    if (NacisnijPrzycisk(this, FPrzycisk, Key, Shift)) return;
    if (const std::optional<int> d = KierunekLineEdit(this, Key, Shift)) {
        Key = 0;
        PrzejdzDoSasiada(this, *d);
    }
}

void TQVMaskEdit::KeyPress(QChar& Key)
{
    TMaskEdit::KeyPress(Key);
    // Enter has already served in KeyDown to move to the next control, so its character must not
    // go further.
    if (Key == QChar(u'\r')) Key = QChar();
}

void TQVMaskEdit::Notification(TComponent* AComponent, TOperation Operation)
{
    TMaskEdit::Notification(AComponent, Operation);
    ZerujUsunietegoSasiada(AComponent, Operation, Sasiedzi);
    if (Operation == opRemove && AComponent == FPrzycisk) FPrzycisk = nullptr;
}

// ---- TQVEdit

TQVEdit::TQVEdit(TComponent* AOwner, TControl* AParent) : TEdit(AOwner, AParent)
{
    Font().OnChange = [this, poprzedni = Font().OnChange](TObject* Sender) {
        qv::Fire(poprzedni, Sender);
        if (FWymagalnosc == wBrak) FDefFontColor = Font().GetColor();
    };
}

void TQVEdit::SetWymagalnosc(TOpcjaWymagalnosci v)
{
    FWymagalnosc = v;
    if (!IsLoading()) UstawKolorWymagalnosci();
}

void TQVEdit::SetAlignment(TAlignment v)
{
    FAlignment = v;
    setAlignment(QtAlignment(v));
}

void TQVEdit::SetColor(TColor v)
{
    if (FWymagalnosc == wBrak) FDefColor = v;
    TControl::SetColor(v);
}

void TQVEdit::SetPrzycisk(TButton* v)
{
    FPrzycisk = v;
    if (!v) return;
    v->FreeNotification(this);
    if (!GetPrawo()) SetPrawo(v);
}

void TQVEdit::UstawRozmiarPola(int16_t IleZnakow)
{
    // 10 gives a limit of 10 and a width of 78, -10 the same limit with the width left alone.
    // Widening to int first keeps the lowest int16_t value from overflowing in abs.
    SetMaxLength(std::abs(int(IleZnakow)));
    if (IleZnakow > 0) SetWidth(IleZnakow * 7 + 8);
}

void TQVEdit::UstawKolorWymagalnosci()
{
    const std::optional<qv::KoloryPola> k = qv::KoloryWymagalnosci(FWymagalnosc, GetReadOnly(), CzyPusto(),
                                                                   {FDefColor, FDefFontColor});
    if (!k) return;
    TControl::SetColor(k->Tlo);
    Font().SetColor(k->Czcionka);
    update();
}

void TQVEdit::Loaded()
{
    TEdit::Loaded();
    FDefColor = GetColor() == clDefault ? clWindow : GetColor();
    FDefFontColor = Font().GetColor();
    UstawKolorWymagalnosci();
}

void TQVEdit::Change()
{
    const int max = GetMaxLength();
    if (!FTrwaZmianaTekstu && max > 0 && GetText().size() > max) {
        FTrwaZmianaTekstu = true;
        try {
            // The nested Change caused by SetText announces the shortened text, hence the return
            // after it. The flag is reset on an exception too, or later texts would no longer be
            // cut.
            SetText(GetText().left(max));
        } catch (...) {
            FTrwaZmianaTekstu = false;
            throw;
        }
        FTrwaZmianaTekstu = false;
        return;
    }
    TEdit::Change();
    // Coloured after the inherited Change, so that emptiness is judged by the text that call
    // leaves behind.
    UstawKolorWymagalnosci();
}

void TQVEdit::KeyDown(uint16_t& Key, TShiftState Shift)
{
    // Only the character of this very key is swallowed: one that never
    // came must not take the next typed one.
    FZjedzZnak = false;
    FOstKlawisz = Key;
    TControl::KeyDown(Key, Shift);
    if (Key == 0) return;
    if (NacisnijPrzycisk(this, FPrzycisk, Key, Shift)) return;
    if (Key == 'D' && (Shift & kKlawiszeZmiany) == ssCtrl) {
        Key = 0;
        // Set before the picker opens and also for a read-only field, so that the character of
        // Ctrl+D is dropped in both cases.
        FZjedzZnak = true;
        if (GetReadOnly()) return;
        // The picker is a modal window: the edit may be gone when it ends.
        const QPointer<QLineEdit> zywa(this);
        const std::optional<QString> data = qv::WybierzDatePola(this);
        // insert replaces a selection if there is one. Without a chosen date the text stays as it
        // was.
        if (data && zywa) insert(*data);
        return;
    }
    if (const std::optional<int> d = KierunekLineEdit(this, Key, Shift)) {
        Key = 0;
        PrzejdzDoSasiada(this, *d);
    }
}

void TQVEdit::KeyUp(uint16_t& Key, TShiftState Shift)
{
    FZjedzZnak = false;
    TEdit::KeyUp(Key, Shift);
}

void TQVEdit::KeyPress(QChar& Key)
{
    if (FZjedzZnak) {
        FZjedzZnak = false;
        // Returns before the inherited KeyPress, which therefore never sees the swallowed
        // character.
        Key = QChar();
        return;
    }
    TEdit::KeyPress(Key);
    if (Key == QChar(u'\r')) Key = QChar();
}

void TQVEdit::Notification(TComponent* AComponent, TOperation Operation)
{
    TEdit::Notification(AComponent, Operation);
    ZerujUsunietegoSasiada(AComponent, Operation, Sasiedzi);
    if (Operation == opRemove && AComponent == FPrzycisk) FPrzycisk = nullptr;
}

// ---- TQVListBox

TQVListBox::TQVListBox(TComponent* AOwner, TControl* AParent) : TListBox(AOwner, AParent)
{
    // Qt then measures one item and uses its size for the rest, so the lines must all be equally
    // high.
    setUniformItemSizes(true);
    // The view does not own its delegate; having the list as parent frees it and also gives it the
    // widget whose focus it checks.
    setItemDelegate(new SzaraSelekcja(this));
}

void TQVListBox::KeyDown(uint16_t& Key, TShiftState Shift)
{
    TControl::KeyDown(Key, Shift);
    if (Key == 0) return;
    // Without a direction Key stays as it is, and the list moves its selection itself.
    if (const std::optional<int> d = qv::KierunekListy(Key, Shift, GetItemIndex(), Count())) {
        Key = 0;
        PrzejdzDoSasiada(this, *d);
    }
}

bool TQVListBox::HandleEvent(QEvent* e)
{
    // The selection changes its colour with the focus.
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) viewport()->update();
    return TListBox::HandleEvent(e);
}

void TQVListBox::Notification(TComponent* AComponent, TOperation Operation)
{
    TListBox::Notification(AComponent, Operation);
    // Clears a freed control from Sasiedzi, so that a later arrow key does not lead to it.
    ZerujUsunietegoSasiada(AComponent, Operation, Sasiedzi);
}
