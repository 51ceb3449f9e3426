/*
 * Joins the standard Qt widgets to the control classes, turning their signals into Click, Change
 * and Select. Several controls hold a flag that silences those calls while code changes the
 * widget, so that an action's update is not taken for a click and a refill or a trim is reported
 * once. The dialog methods let buttons and labels answer keys offered to them although the focus
 * is elsewhere. The memo and the combo box also remember details of the last change, which their
 * signal handlers need to decide what to trim or report.
 */
#include "StdCtrls.h"

#include "Forms.h"
#include "GuardedConnect.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <QPainter>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace {

QWidget* ParentWidgetOf(TControl* c) { return c ? c->Widget() : nullptr; }

// The checked state of a check box or radio button follows its action; the
// action sets it without a click.
template <class C>
QVariant CheckedClientValue(const C* c, TActionProperty p)
{
    // The call names TControl explicitly: a virtual call would come straight back to the control's
    // override and recurse without end.
    return p == apChecked ? QVariant(c->GetChecked()) : c->TControl::ActionClientValue(p);
}

template <class C>
void SetCheckedClientValue(C* c, bool& clicksDisabled, TActionProperty p, const QVariant& v)
{
    if (p != apChecked) {
        c->TControl::SetActionClientValue(p, v);
        return;
    }
    // Qt signals the change during SetChecked, so the flag must be up by then. The rollback puts
    // the former value back even if an exception leaves the function.
    const QScopedValueRollback quiet(clicksDisabled, true);
    c->SetChecked(v.toBool());
}

}  // namespace

// ---- TButton

TButton::TButton(TComponent* AOwner, TControl* AParent) : QPushButton(ParentWidgetOf(AParent)), TControl(AOwner, this)
{
    // The form's dialog keys decide Enter; Qt's own default-button rules stay off.
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    qv::Connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

void TButton::Click()
{
    // The modal result is set before the inherited click, so that code run by the click can still
    // change it.
    if (TForm* f = GetParentForm(static_cast<TControl*>(this))) f->SetModalResult(FModalResult);
    TControl::Click();
}

// Answers true only when the key was this button's and has been acted on. Any modifier, or a
// button that cannot take the focus, leaves the key to others.
bool TButton::DialogKey(uint16_t Key, TShiftState Shift)
{
    if (Shift != 0 || !CanFocus()) return false;
    bool mine = false;
    if (Key == VK_RETURN) {
        TForm* f = GetParentForm(static_cast<TControl*>(this));
        TControl* focused = f ? f->GetActiveControl() : nullptr;
        // A focused button takes Enter for itself. The default button takes it only while no
        // button has the focus: with the focus on a second button, Enter presses that one and not
        // the default.
        mine = focused == this || (FDefault && !dynamic_cast<TButton*>(focused));
    } else if (Key == VK_ESCAPE) {
        mine = FCancel;
    }
    if (!mine) return false;
    Click();
    return true;
}

// ---- TEdit

TEdit::TEdit(TComponent* AOwner, TControl* AParent) : QLineEdit(ParentWidgetOf(AParent)), TControl(AOwner, this)
{
    qv::Connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
}

void TEdit::SetMaxLength(int v)
{
    FMaxLength = v;
    // Qt has no "unlimited" setting, so zero or less becomes 32767, the line edit's own default.
    setMaxLength(v > 0 ? v : 32767);
}

void TEdit::Change() { qv::Fire(OnChange, this); }

// ---- TLabel

TLabel::TLabel(TComponent* AOwner, TControl* AParent) : QLabel(ParentWidgetOf(AParent)), TControl(AOwner, this)
{
    // Without this Qt would guess the format, and a caption that contains tags would be drawn as
    // rich text.
    setTextFormat(Qt::PlainText);
}

// The label asks to be told when the target goes away, so that Notification can clear the pointer.
// The old target is released first, or it would go on notifying a label that no longer refers to
// it.
void TLabel::SetFocusControl(TControl* v)
{
    if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
    FFocusControl = v;
    if (v) v->FreeNotification(this);
}

void TLabel::SetShowAccelChar(bool v)
{
    FShowAccelChar = v;
    update();
}

void TLabel::Notification(TComponent* AComponent, TOperation Operation)
{
    TControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

bool TLabel::DialogChar(QChar Key, TShiftState Shift)
{
    if (FFocusControl && FShowAccelChar && isEnabled()) {
        const QChar accel = qv::AcceleratorChar(text());
        // Both letters are raised to upper case, so "&Name" answers to n and N alike. If the
        // target cannot take the focus, the key goes on to the inherited handling.
        if (!accel.isNull() && accel.toUpper() == Key.toUpper() && FFocusControl->CanFocus()) {
            FFocusControl->SetFocus();
            return true;
        }
    }
    return TControl::DialogChar(Key, Shift);
}

void TLabel::paintEvent(QPaintEvent* e)
{
    // Qt shows mnemonics only for a label with a buddy, whose shortcut
    // would act before the key dispatcher; the label paints them itself.
    if (!FShowAccelChar || !text().contains(u'&')) {
        QLabel::paintEvent(e);
        return;
    }
    qv::Guarded(this, [this] {
        QPainter p(this);
        // QLabel's own painting is bypassed on this path, so the frame has to be drawn here.
        drawFrame(&p);
        const int m = margin();
        const QRect r = contentsRect().adjusted(m, m, -m, -m);
        int flags = static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment())) | Qt::TextShowMnemonic;
        if (wordWrap()) flags |= Qt::TextWordWrap;
        QStyleOption option;
        option.initFrom(this);
        // Some styles underline accelerators only at certain times, such as while Alt is held. The
        // "&" is then still removed from the text, but no line is drawn.
        if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this)) flags |= Qt::TextHideMnemonic;
        style()->drawItemText(&p, r, flags, palette(), isEnabled(), text(), foregroundRole());
    });
}

// ---- TPanel

TPanel::TPanel(TComponent* AOwner, TControl* AParent) : QFrame(ParentWidgetOf(AParent)), TControl(AOwner, this)
{
    setFocusPolicy(Qt::NoFocus);
}

void TPanel::SetText(const QString& v)
{
    FCaption = v;
    update();
}

void TPanel::SetAlignment(TAlignment v)
{
    FAlignment = v;
    update();
}

void TPanel::paintEvent(QPaintEvent* e)
{
    QFrame::paintEvent(e);
    if (FCaption.isEmpty()) return;
    qv::Guarded(this, [this] {
        QPainter p(this);
        p.setFont(font());
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        const Qt::Alignment across = FAlignment == taLeftJustify    ? Qt::AlignLeft
                                     : FAlignment == taRightJustify ? Qt::AlignRight
                                                                    : Qt::AlignHCenter;
        // The caption stays on one line, with line breaks drawn as spaces, and "&" underlines the
        // letter after it.
        p.drawText(contentsRect(), int(across | Qt::AlignVCenter) | Qt::TextSingleLine | Qt::TextShowMnemonic,
                   FCaption);
    });
}

// ---- TCheckBox

TCheckBox::TCheckBox(TComponent* AOwner, TControl* AParent) : QCheckBox(ParentWidgetOf(AParent)), TControl(AOwner, this)
{
    // stateChanged also reports changes made by code, so SetState clicks just as the user does;
    // only an update from the action is silent.
    qv::Connect(this, &QCheckBox::stateChanged, this, [this] {
        if (!FClicksDisabled) Click();
    });
}

QVariant TCheckBox::ActionClientValue(TActionProperty p) const { return CheckedClientValue(this, p); }

void TCheckBox::SetActionClientValue(TActionProperty p, const QVariant& v)
{
    SetCheckedClientValue(this, FClicksDisabled, p, v);
}

TCheckBoxState TCheckBox::GetState() const
{
    switch (checkState()) {
    case Qt::Checked: return cbChecked;
    case Qt::PartiallyChecked: return cbGrayed;
    default: return cbUnchecked;
    }
}

void TCheckBox::SetState(TCheckBoxState v)
{
    setCheckState(v == cbChecked ? Qt::Checked : v == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
}

// ---- TMemo

TMemo::TMemo(TComponent* AOwner, TControl* AParent) : QPlainTextEdit(ParentWidgetOf(AParent)), TControl(AOwner, this)
{
    // The document is not to be changed inside its own change signal: the
    // place of the change is kept and the cut comes with textChanged.
    qv::Connect(document(), &QTextDocument::contentsChange, this, [this](int position, int, int added) {
        // A negative start means that nothing is recorded yet. Several document changes before one
        // textChanged are merged into a span from the lowest start to the highest end.
        if (FChangeStart < 0 || position < FChangeStart) FChangeStart = position;
        FChangeEnd = std::max(FChangeEnd, position + added);
    });
    qv::Connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // The cut made by Limit raises textChanged again; ignoring it here makes one edit give one
        // Change.
        if (FLimiting) return;
        const int start = std::max(0, FChangeStart), end = FChangeEnd;
        FChangeStart = -1;
        FChangeEnd = 0;
        // The caret stands after what was typed, pasted or dropped; else
        // the change's end.
        const int caret = textCursor().position();
        Limit(start, caret > start && caret <= end ? caret : end);
        Change();
    });
}

void TMemo::Change() { qv::Fire(OnChange, this); }

// Zero or a negative value lifts the limit. Text already too long loses its tail: with 15
// characters and a new limit of 10, the last five go.
void TMemo::SetMaxLength(int v)
{
    FMaxLength = std::max(0, v);
    const int length = document()->characterCount() - 1;
    if (FMaxLength > 0 && length > FMaxLength) {
        Limit(FMaxLength, length);
        // The signal handler ignores the cut made by Limit, so the change is reported from here.
        Change();
    }
}

// What went beyond the limit is taken off the end of what came in (start to
// end), wherever it came from: typing, paste, drop or an input method.
void TMemo::Limit(int start, int end)
{
    if (FLimiting || FMaxLength <= 0) return;
    const int length = document()->characterCount() - 1;  // the last paragraph's end is no text
    const int excess = length - FMaxLength;
    end = std::min(end, length);
    if (excess <= 0 || end <= start) return;
    // With a limit of 10 and 8 characters present, pasting 5 at position 3 gives 13, an excess of
    // 3. The span is 3 to 8, so 5 to 8 is removed: two pasted characters remain and the older text
    // after them is untouched. The cut never reaches back before start.
    const int cut = std::min(excess, end - start);
    FLimiting = true;
    // A cursor of its own makes the cut, so the user's selection is not used for it.
    QTextCursor c(document());
    c.setPosition(end - cut);
    c.setPosition(end, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    FLimiting = false;
}

// ---- TRadioButton, TGroupBox, TListBox

TRadioButton::TRadioButton(TComponent* AOwner, TControl* AParent)
    : QRadioButton(ParentWidgetOf(AParent)), TControl(AOwner, this)
{
    qv::Connect(this, &QRadioButton::toggled, this, [this](bool on) {
        // toggled also comes from the button that is switched off when another is chosen; only the
        // one going on clicks.
        if (on && !FClicksDisabled) Click();
    });
}

void TRadioButton::SetChecked(bool v)
{
    if (v || !isChecked() || !autoExclusive()) {
        setChecked(v);
        return;
    }
    // Qt refuses to uncheck the chosen button of an exclusive group, so exclusivity is lifted for
    // the moment. Afterwards the group can have no button checked.
    setAutoExclusive(false);
    setChecked(false);
    setAutoExclusive(true);
}

QVariant TRadioButton::ActionClientValue(TActionProperty p) const { return CheckedClientValue(this, p); }

void TRadioButton::SetActionClientValue(TActionProperty p, const QVariant& v)
{
    SetCheckedClientValue(this, FClicksDisabled, p, v);
}

TGroupBox::TGroupBox(TComponent* AOwner, TControl* AParent) : QGroupBox(ParentWidgetOf(AParent)), TControl(AOwner, this)
{
    setFocusPolicy(Qt::NoFocus);
}

TListBox::TListBox(TComponent* AOwner, TControl* AParent) : QListWidget(ParentWidgetOf(AParent)), TControl(AOwner, this)
{
    // Click follows a change of the current row, whether by mouse, keyboard or code; clicking the
    // row that is already current does not raise it.
    qv::Connect(this, &QListWidget::currentRowChanged, this, [this] { Click(); });
}

QStringList TListBox::GetItems() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i) out << item(i)->text();
    return out;
}

void TListBox::SetItems(const QStringList& v)
{
    clear();
    addItems(v);
}

// ---- TComboBox

TComboBox::TComboBox(TComponent* AOwner, TControl* AParent) : QComboBox(ParentWidgetOf(AParent)), TControl(AOwner, this)
{
    setEditable(true);
    // Otherwise Enter in the edit line would add the typed text to the list.
    setInsertPolicy(QComboBox::NoInsert);
    // A change of the line or of the chosen item; each text once.
    qv::Connect(this, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (FQuiet || text == FLastText) return;
        FLastText = text;
        Change();
    });
    // activated comes only from the user's choice, even of the item already shown, so Select can
    // run without a Change.
    qv::Connect(this, &QComboBox::activated, this, [this] { Select(); });
}

void TComboBox::SetText(const QString& v)
{
    // Without an edit line only a listed text can be shown. The whole text must match, case
    // included; when none does, the index is -1 and nothing is selected.
    if (isEditable())
        setEditText(v);
    else
        setCurrentIndex(findText(v, Qt::MatchFixedString | Qt::MatchCaseSensitive));
}

void TComboBox::SetStyle(TComboBoxStyle v)
{
    if (v == GetStyle()) return;
    setEditable(v == csDropDown);
    if (v == csDropDown) setInsertPolicy(QComboBox::NoInsert);
}

QStringList TComboBox::GetItems() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i) out << itemText(i);
    return out;
}

void TComboBox::SetItems(const QStringList& v)
{
    // The typed text stays in an editable box.
    const QString text = isEditable() ? currentText() : QString();
    {
        // Clearing, filling and resetting each may signal a passing text. They are kept quiet, and
        // the outcome is compared once afterwards.
        const QScopedValueRollback quiet(FQuiet, true);
        clear();
        addItems(v);
        // Qt selects the first item when an empty list is filled, so the choice is taken back
        // here.
        setCurrentIndex(-1);
        if (isEditable()) setEditText(text);
    }
    // An editable box has its text back and so usually reports nothing. A fixed list that showed
    // "Red" now shows an empty text, which gives one Change.
    if (currentText() != FLastText) {
        FLastText = currentText();
        Change();
    }
}

void TComboBox::Change() { qv::Fire(OnChange, this); }
void TComboBox::Select() { qv::Fire(OnSelect, this); }
