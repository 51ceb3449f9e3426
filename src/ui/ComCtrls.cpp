#include "ComCtrls.h"

#include "GuardedConnect.h"

#include <QApplication>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>

TTabSheet::TTabSheet(TComponent* AOwner, TPageControl* APageControl)
    : QWidget(nullptr), TControl(AOwner, this), FPageControl(APageControl)
{
    if (FPageControl) FPageControl->addTab(this, QString());
}

void TTabSheet::SetText(const QString& v)
{
    FCaption = v;
    if (FPageControl) FPageControl->setTabText(GetPageIndex(), v);
}

int TTabSheet::GetPageIndex() const { return FPageControl ? FPageControl->indexOf(this) : -1; }

bool TTabSheet::GetTabVisible() const { return FPageControl && FPageControl->isTabVisible(GetPageIndex()); }

void TTabSheet::SetTabVisible(bool v)
{
    if (FPageControl) FPageControl->setTabVisible(GetPageIndex(), v);
}

TPageControl::TPageControl(TComponent* AOwner, TControl* AParent)
    : QTabWidget(AParent ? AParent->Widget() : nullptr), TControl(AOwner, this),
      FPageArea(findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly))
{
    qv::Connect(this, &QTabWidget::currentChanged, this, [this] { Change(); });
    LayoutPages();
}

void TPageControl::LayoutPages()
{
    if (!FPageArea || IsDestroying()) return;
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    const QRect area = style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this);
    if (FPageArea->geometry() != area) FPageArea->setGeometry(area);
    for (int i = 0; i < count(); ++i)
        if (auto* sheet = dynamic_cast<TTabSheet*>(widget(i)); sheet && sheet->size() != area.size())
            sheet->SetBounds(0, 0, area.width(), area.height());
}

void TPageControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    LayoutPages();
}

bool TPageControl::HandleEvent(QEvent* e)
{
    if (e->type() == QEvent::Resize) LayoutPages();
    return TControl::HandleEvent(e);
}

void TPageControl::tabInserted(int index)
{
    QTabWidget::tabInserted(index);
    qv::Guarded(this, [this] { LayoutPages(); });
}

void TPageControl::tabRemoved(int index)
{
    QTabWidget::tabRemoved(index);
    qv::Guarded(this, [this] { LayoutPages(); });
}

void TPageControl::SelectNextPage(bool GoForward)
{
    const int n = count();
    for (int step = 1; step < n; ++step) {
        const int i = ((currentIndex() + (GoForward ? step : -step)) % n + n) % n;
        if (isTabVisible(i) && isTabEnabled(i)) {
            setCurrentIndex(i);
            return;
        }
    }
}

bool TPageControl::DialogKey(uint16_t Key, TShiftState Shift)
{
    if (Key == VK_TAB && (Shift & ssCtrl) && !(Shift & ssAlt)) {
        const QWidget* focus = QApplication::focusWidget();
        if (focus && (focus == this || isAncestorOf(focus))) {
            SelectNextPage(!(Shift & ssShift));
            return true;
        }
    }
    return TControl::DialogKey(Key, Shift);
}

TTabSheet* TPageControl::Pages(int Index) const
{
    if (Index < 0 || Index >= count()) throw EListError(u"List index out of bounds (%1)"_qs.arg(Index));
    return static_cast<TTabSheet*>(widget(Index));
}

TTabSheet* TPageControl::GetActivePage() const
{
    return currentIndex() < 0 ? nullptr : static_cast<TTabSheet*>(currentWidget());
}

void TPageControl::SetActivePage(TTabSheet* v)
{
    if (v && v->GetPageControl() == this) setCurrentWidget(v);
}

void TPageControl::Change() { qv::Fire(OnChange, this); }

TRichEdit::TRichEdit(TComponent* AOwner, TControl* AParent)
    : QTextEdit(AParent ? AParent->Widget() : nullptr), TControl(AOwner, this)
{
    qv::Connect(this, &QTextEdit::textChanged, this, [this] { Change(); });
}

void TRichEdit::Change() { qv::Fire(OnChange, this); }
