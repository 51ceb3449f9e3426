#include "ComCtrls.h"

#include <QStackedWidget>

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
    connect(this, &QTabWidget::currentChanged, this, [this](int) { qv::Guarded(this, [this] { Change(); }); });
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
    connect(this, &QTextEdit::textChanged, this, [this] { qv::Guarded(this, [this] { Change(); }); });
}

void TRichEdit::Change() { qv::Fire(OnChange, this); }
