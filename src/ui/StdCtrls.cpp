#include "StdCtrls.h"

#include "Forms.h"

namespace {

QWidget* WidgetOf(TControl* c) { return c ? c->Widget() : nullptr; }

}  // namespace

// ---- TButton

TButton::TButton(TComponent* AOwner, TControl* AParent) : QPushButton(WidgetOf(AParent)), TControl(AOwner, this)
{
    // The form's dialog keys decide Enter; Qt's own default-button rules stay off.
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QPushButton::clicked, this, [this] { qv::Guarded(this, [this] { Click(); }); });
}

void TButton::Click()
{
    if (TForm* f = GetParentForm(static_cast<TControl*>(this))) f->SetModalResult(FModalResult);
    TControl::Click();
}

bool TButton::DialogKey(uint16_t Key, TShiftState Shift)
{
    if (Shift != 0 || !CanFocus()) return false;
    bool mine = false;
    if (Key == VK_RETURN) {
        TForm* f = GetParentForm(static_cast<TControl*>(this));
        TControl* focused = f ? f->GetActiveControl() : nullptr;
        mine = focused == this || (FDefault && !dynamic_cast<TButton*>(focused));
    } else if (Key == VK_ESCAPE) {
        mine = FCancel;
    }
    if (!mine) return false;
    Click();
    return true;
}

// ---- TEdit

TEdit::TEdit(TComponent* AOwner, TControl* AParent) : QLineEdit(WidgetOf(AParent)), TControl(AOwner, this)
{
    connect(this, &QLineEdit::textChanged, this, [this] { qv::Guarded(this, [this] { Change(); }); });
}

void TEdit::SetMaxLength(int v)
{
    FMaxLength = v;
    setMaxLength(v > 0 ? v : 32767);
}

void TEdit::Change() { qv::Fire(OnChange, this); }

// ---- TLabel

TLabel::TLabel(TComponent* AOwner, TControl* AParent) : QLabel(WidgetOf(AParent)), TControl(AOwner, this)
{
    setTextFormat(Qt::PlainText);
}

// ---- TPanel

TPanel::TPanel(TComponent* AOwner, TControl* AParent) : QFrame(WidgetOf(AParent)), TControl(AOwner, this)
{
    setFocusPolicy(Qt::NoFocus);
}

void TPanel::SetText(const QString& v) { FCaption = v; }
