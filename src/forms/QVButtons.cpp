/*
 * Gives push and bitmap buttons their shared press, click, key and hint behaviour, and paints the
 * group box. Click and MouseDown both ask CzyPrzyciskZMenu whether the attached menu takes over;
 * if not, the press or click runs as the base class has it. A press that leaves the menu's tag
 * nonzero sets FMenuPoNacisnieciu, which HandleEvent reads and clears once the base has handled
 * the event. Arrow keys pass through KeyDown to the neighbour links, and Notification clears links
 * and menu pointers to components being removed.
 */
#include "QVButtons.h"

#include "Forms.h"
#include "GuardedConnect.h"
#include "QVFontID.h"
#include "QVFunGUI.h"
#include "QVFunUzytkowe.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionFrame>

namespace qv {

bool CzyZapisacHintPrzycisku(const QString& Nazwa, const QString& Hint, bool NaOknieQVForm)
{
    if (!NaOknieQVForm) return true;
    // Blanks go from a copy, so "shift + enter" becomes "shift+enter" and matches without regard
    // to case. Tabs stay and prevent a match.
    QString bezOdstepow = Hint;
    bezOdstepow.remove(u' ');
    auto rowne = [](const QString& a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    if (rowne(Nazwa, u"butAnuluj") && rowne(bezOdstepow, u"Esc")) return false;
    if (rowne(Nazwa, u"butOk") && rowne(bezOdstepow, u"Shift+Enter")) return false;
    return true;
}

bool CzyPrzyciskZMenu(const TControl* Przycisk, const TPopupMenu* Menu)
{
    // A null menu gives false before the button is looked at, so callers pass FPopupMenu
    // unchecked.
    return Menu && !Przycisk->OnClick && !Przycisk->OnMouseDown;
}

}  // namespace qv

// ---- TQVPrzyciskBazowy

template <class Base>
TQVPrzyciskBazowy<Base>::TQVPrzyciskBazowy(TComponent* AOwner, TControl* AParent) : Base(AOwner, AParent)
{
}

template <class Base>
TControl* TQVPrzyciskBazowy<Base>::GetByIndex(int Index) const
{
    return DajSasiada(const_cast<TQVPrzyciskBazowy*>(this), Sasiedzi, Index);
}

template <class Base>
void TQVPrzyciskBazowy<Base>::SetByIndex(int Index, TControl* Value)
{
    UstawSasiada(this, Sasiedzi, Value, Index);
}

template <class Base>
bool TQVPrzyciskBazowy<Base>::IsHintStored() const
{
    const TForm* form = GetParentForm(static_cast<const TControl*>(this));
    // The null test must come first: typeid on a null form pointer throws. A button without a form
    // counts as standing elsewhere, so its hint is stored.
    const bool naQVForm = form && CzyKlasaPochodnaONazwie(typeid(*form), u"TQVForm"_qs);
    return qv::CzyZapisacHintPrzycisku(this->GetName(), this->GetHint(), naQVForm);
}

template <class Base>
void TQVPrzyciskBazowy<Base>::SetPopupMenu(TPopupMenu* v)
{
    FPopupMenu = v;
    // Asks the menu to announce its removal; Notification then drops the pointer.
    if (v) v->FreeNotification(this);
}

template <class Base>
void TQVPrzyciskBazowy<Base>::ClickIfEnabled()
{
    if (this->GetEnabled()) Click();
}

template <class Base>
void TQVPrzyciskBazowy<Base>::Click()
{
    if (qv::CzyPrzyciskZMenu(this, FPopupMenu))
        KliknieciePrzyciskuZMenu(this, FPopupMenu);
    else
        Base::Click();
}

template <class Base>
void TQVPrzyciskBazowy<Base>::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    Base::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !qv::CzyPrzyciskZMenu(this, FPopupMenu)) return;
    TPopupMenu* menu = FPopupMenu;
    WcisnieciePrzyciskuZMenu(this, menu);
    // A tag of 0 here leaves an ordinary press, with no mark and no hook on the menu's closing.
    if (menu->GetTag() == 0) return;
    // The menu takes the mouse: the press goes no further and ends without
    // a click, so the mark it leaves for that click goes with the menu.
    FMenuPoNacisnieciu = true;
    this->setDown(false);
    // The menu may be destroyed before the lambda runs, hence the guarded pointer. Every such
    // press connects anew, and the single-shot connection keeps these hooks from piling up.
    QPointer<QObject> zywe(menu);
    qv::Connect(
        menu->Menu(), &QMenu::aboutToHide, this,
        [menu, zywe] {
            if (zywe) menu->SetTag(0);
        },
        Qt::SingleShotConnection);
}

template <class Base>
void TQVPrzyciskBazowy<Base>::KeyDown(uint16_t& Key, TShiftState Shift)
{
    // Key is passed by reference, so a handler that sets it to 0 reaches the default branch and
    // the focus stays.
    TControl::KeyDown(Key, Shift);  // the user's handler, once
    int kierunek = 0;
    switch (Key) {
    case VK_UP: kierunek = qv::sasGora; break;
    case VK_LEFT: kierunek = qv::sasLewo; break;
    case VK_RIGHT: kierunek = qv::sasPrawo; break;
    case VK_DOWN: kierunek = qv::sasDol; break;
    default: return;
    }
    Key = 0;
    PrzejdzDoSasiada(this, kierunek);
}

template <class Base>
bool TQVPrzyciskBazowy<Base>::HandleEvent(QEvent* e)
{
    if (e->type() == QEvent::ContextMenu && FPopupMenu) {
        const QPoint p = static_cast<QContextMenuEvent*>(e)->globalPos();
        FPopupMenu->SetPopupComponent(this);
        FPopupMenu->Popup(p.x(), p.y());
        return true;
    }
    const bool handled = Base::HandleEvent(e);
    // The mark is cleared at once, so it affects this press alone, and the event counts as handled
    // whatever the base answered.
    if (e->type() == QEvent::MouseButtonPress && FMenuPoNacisnieciu) {
        FMenuPoNacisnieciu = false;
        return true;
    }
    return handled;
}

template <class Base>
void TQVPrzyciskBazowy<Base>::Notification(TComponent* AComponent, TOperation Operation)
{
    Base::Notification(AComponent, Operation);
    ZerujUsunietegoSasiada(AComponent, Operation, Sasiedzi);
    if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

// The template bodies are in this source file and the header declares these instantiations extern,
// so a further base class needs its own line here.
template class TQVPrzyciskBazowy<TButton>;
template class TQVPrzyciskBazowy<TBitBtn>;

// ---- TQVGroupBox

TQVGroupBox::TQVGroupBox(TComponent* AOwner, TControl* AParent) : TGroupBox(AOwner, AParent) { UstawFont(Font(), 1); }

bool TQVGroupBox::IsFontStored() const { return DajFontID(Font()) != 1; }

void TQVGroupBox::paintEvent(QPaintEvent*)
{
    qv::Guarded(this, [this] {
        QPainter p(this);
        const QFontMetrics fm(font());
        const int h = fm.height();
        const QString tytul = title();
        // Without a title the size is invalid (width -1), so naglowek may be used only behind the
        // isEmpty tests.
        const QSize rozmiar = tytul.isEmpty() ? QSize() : fm.size(Qt::TextSingleLine | Qt::TextShowMnemonic, tytul);
        // Right to left, a box 200 wide with a 60 wide caption starts it at 132, leaving 8 pixels
        // on the right.
        const int x = isRightToLeft() ? width() - rozmiar.width() - 8 : 8;
        const QRect naglowek(x, 0, rozmiar.width(), h);

        // The frame, from half the caption's height down, without the caption.
        QStyleOptionFrame opt;
        opt.initFrom(this);
        // With a font height of 16 the frame starts at 7 and loses 7 in height, so its bottom edge
        // stays on the box's.
        opt.rect = QRect(0, h / 2 - 1, width(), height() - (h / 2 - 1));
        opt.lineWidth = 1;
        opt.midLineWidth = 0;
        p.save();
        QRegion obszar(rect());
        // Cutting the caption out of the clip keeps the frame line from crossing it. The restore
        // below must precede the caption, which this clip would hide.
        if (!tytul.isEmpty()) obszar -= naglowek;
        p.setClipRegion(obszar);
        style()->drawPrimitive(QStyle::PE_FrameGroupBox, &opt, &p, this);
        p.restore();

        // The caption in the box's own font colour.
        if (tytul.isEmpty()) return;
        p.setFont(font());
        p.setPen(ColorToQColor(Font().GetColor()));
        p.drawText(naglowek, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, tytul);
    });
}
