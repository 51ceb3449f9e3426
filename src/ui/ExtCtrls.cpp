#include "ExtCtrls.h"

#include "Menus.h"

#include <algorithm>

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner)
{
    connect(&FTimer, &QTimer::timeout, this, [this] { qv::Guarded(this, [this] { Timer(); }); });
}

void TTimer::SetEnabled(bool v)
{
    FEnabled = v;
    Update();
}

void TTimer::SetInterval(int v)
{
    FInterval = std::max(0, v);
    Update();
}

void TTimer::Loaded()
{
    TComponent::Loaded();
    Update();
}

// Runs with an interval and Enabled; a change starts the count afresh.
void TTimer::Update()
{
    FTimer.stop();
    if (FEnabled && FInterval > 0 && !IsLoading()) FTimer.start(FInterval);
}

void TTimer::Timer() { qv::Fire(OnTimer, this); }

// ---- TTrayIcon

TTrayIcon::TTrayIcon(TComponent* AOwner) : TComponent(AOwner), FIcon(new QSystemTrayIcon(this))
{
    connect(FIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        qv::Guarded(this, [&] {
            if (r == QSystemTrayIcon::Trigger) Click();
            else if (r == QSystemTrayIcon::DoubleClick) DblClick();
        });
    });
}

TTrayIcon::~TTrayIcon() { FIcon->hide(); }

QString TTrayIcon::GetHint() const { return FIcon->toolTip(); }
void TTrayIcon::SetHint(const QString& v) { FIcon->setToolTip(v); }
QIcon TTrayIcon::GetIcon() const { return FIcon->icon(); }
void TTrayIcon::SetIcon(const QIcon& v) { FIcon->setIcon(v); }

void TTrayIcon::SetVisible(bool v)
{
    FVisible = v;
    if (QSystemTrayIcon::isSystemTrayAvailable()) FIcon->setVisible(v);
}

void TTrayIcon::SetPopupMenu(TPopupMenu* v)
{
    if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
    FPopupMenu = v;
    if (v) v->FreeNotification(this);
    FIcon->setContextMenu(v ? v->Menu() : nullptr);
}

void TTrayIcon::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FPopupMenu) {
        FPopupMenu = nullptr;
        FIcon->setContextMenu(nullptr);
    }
}

void TTrayIcon::Click() { qv::Fire(OnClick, this); }
void TTrayIcon::DblClick() { qv::Fire(OnDblClick, this); }
