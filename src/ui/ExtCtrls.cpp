#include "ExtCtrls.h"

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
