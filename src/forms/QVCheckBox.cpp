/*
 * Adds change reporting, keyboard movement and requiredness colours to the check box, and change
 * reporting to the radio button. Each control makes its editing adapter on first request and
 * remembers the last value it handled (FState, FChecked), so a repeated value is not reported
 * again. The check box compares in Click, the radio button in its toggled signal. Painting stays
 * with the base class unless KoloryWgWymagalnosci returns a colour.
 */
#include "QVCheckBox.h"

#include "GuardedConnect.h"
#include "QVKontrolkaEdycjiCheckBox.h"
#include "QVKontrolkaEdycjiRadioButton.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

// ---- TQVCheckBox

TQVCheckBox::TQVCheckBox(TComponent* AOwner, TControl* AParent) : TCheckBox(AOwner, AParent) {}

// The adapter was given this control, so it is destroyed while the control's members and bases
// still exist.
TQVCheckBox::~TQVCheckBox() { FQVKontrolkaEdycji.reset(); }

IQVKontrolkaEdycji* TQVCheckBox::KontrolkaEdycji()
{
    // Later calls return the same adapter. The control keeps ownership, so callers must not delete
    // it.
    if (!FQVKontrolkaEdycji) FQVKontrolkaEdycji = std::make_unique<TQVKontrolkaEdycjiCheckBox>(this);
    return FQVKontrolkaEdycji.get();
}

void TQVCheckBox::Click()
{
    // Going from cbUnchecked to cbChecked notifies once; another Click in the same state runs only
    // the base click. FState is updated even without an adapter, so one made later does not hear
    // of an old change.
    if (GetState() != FState) {
        if (FQVKontrolkaEdycji) FQVKontrolkaEdycji->ZmienionoDane();
        FState = GetState();
    }
    TCheckBox::Click();
}

void TQVCheckBox::SetWymagalnosc(TOpcjaWymagalnosci Value)
{
    FWymagalnosc = Value;
    if (!IsLoading()) update();
}

void TQVCheckBox::KeyDown(uint16_t& Key, TShiftState Shift)
{
    // The switch reads Key after the handler, which can therefore cancel the move by setting it to
    // 0.
    TControl::KeyDown(Key, Shift);  // the user's handler, once
    int kierunek = 0;
    switch (Key) {
    case VK_RETURN: kierunek = qv::sasNastepny; break;
    case VK_LEFT: kierunek = qv::sasLewo; break;
    case VK_UP: kierunek = qv::sasGora; break;
    case VK_RIGHT: kierunek = qv::sasPrawo; break;
    case VK_DOWN: kierunek = qv::sasDol; break;
    default: return;
    }
    Key = 0;
    PrzejdzDoSasiada(this, kierunek);
}

TQVCheckBox::KoloryEtykiety TQVCheckBox::KoloryWgWymagalnosci(TOpcjaWymagalnosci Wymagalnosc, TCheckBoxState Stan)
{
    if (!CzyPokazywacWymagalnosc()) return {};
    // A required box in cbGrayed gets a caption colour but no ground; once checked or unchecked it
    // falls through to no colours.
    if (Wymagalnosc == wWymagane && Stan == cbGrayed) return {KolorWymaganego, clNone};
    if (Wymagalnosc == wZabronione) return {cl3DLight, clGray};
    return {};
}

void TQVCheckBox::paintEvent(QPaintEvent* e)
{
    const KoloryEtykiety k = KoloryWgWymagalnosci(FWymagalnosc, GetState());
    if (k.Tlo == clNone && k.Czcionka == clNone) {
        TCheckBox::paintEvent(e);
        return;
    }
    qv::Guarded(this, [&] {
        // The box without its caption, then the caption on its own ground.
        QStylePainter p(this);
        QStyleOptionButton opcja;
        initStyleOption(&opcja);
        const QString napis = opcja.text;
        // The text is removed so the style draws the box alone, and put back before the style is
        // asked for rectangles that can depend on it.
        opcja.text.clear();
        p.drawControl(QStyle::CE_CheckBox, opcja);
        opcja.text = napis;
        QRect r = style()->subElementRect(QStyle::SE_CheckBoxContents, &opcja, this);
        // Stretched to the right edge and full height, so the ground covers everything beside the
        // box.
        r.setRight(rect().right());
        r.setTop(0);
        r.setBottom(rect().bottom());
        if (k.Tlo != clNone) p.fillRect(r, ColorToQColor(k.Tlo));
        // Disabled wins over requiredness: a forbidden, disabled box keeps its cl3DLight ground
        // but has its caption in clGrayText.
        const TColor kolor = !isEnabled() ? clGrayText : k.Czcionka != clNone ? k.Czcionka : Font().GetColor();
        p.setPen(ColorToQColor(kolor));
        p.setFont(font());
        p.drawText(r, int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextSingleLine | Qt::TextShowMnemonic, napis);
        // The focus mark around the caption, as the style draws it.
        if (opcja.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect ramka;
            // Copies just the common option fields, such as state and palette; the rectangle is
            // then replaced.
            ramka.QStyleOption::operator=(opcja);
            ramka.rect = style()->subElementRect(QStyle::SE_CheckBoxFocusRect, &opcja, this);
            ramka.backgroundColor = k.Tlo != clNone ? ColorToQColor(k.Tlo) : palette().color(QPalette::Window);
            p.drawPrimitive(QStyle::PE_FrameFocusRect, ramka);
        }
    });
}

void TQVCheckBox::Notification(TComponent* AComponent, TOperation Operation)
{
    TCheckBox::Notification(AComponent, Operation);
    ZerujUsunietegoSasiada(AComponent, Operation, Sasiedzi);
}

// ---- TQVRadioButton

TQVRadioButton::TQVRadioButton(TComponent* AOwner, TControl* AParent) : TRadioButton(AOwner, AParent)
{
    // Listening to toggled rather than to clicks also catches changes made by code.
    qv::Connect(this, &QRadioButton::toggled, this, [this](bool on) { PoZmianieZaznaczenia(on); });
}

TQVRadioButton::~TQVRadioButton() { FQVKontrolkaEdycji.reset(); }

IQVKontrolkaEdycji* TQVRadioButton::KontrolkaEdycji()
{
    if (!FQVKontrolkaEdycji) FQVKontrolkaEdycji = std::make_unique<TQVKontrolkaEdycjiRadioButton>(this);
    return FQVKontrolkaEdycji.get();
}

void TQVRadioButton::PoZmianieZaznaczenia(bool Value)
{
    // FChecked is updated before the adapter is told, so a nested call with the same value ends
    // here.
    if (Value == FChecked) return;
    FChecked = Value;
    if (FQVKontrolkaEdycji) FQVKontrolkaEdycji->ZmienionoDane();
}
