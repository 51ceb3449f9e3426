// The bases of the library's frames: creation and destruction events, a
// frame that leaves its background unpainted, the release hook that the
// owning window calls before it is destroyed, and host access (IQVDostep)
// through the form that finally holds the frame.
#pragma once

#include "Forms.h"
#include "ObslugaInterfejsow.h"

#include <memory>

class IAutoFree;
class IAutoFreePool;
class IZapisWyjatku;

class TQVFrameBazowa : public TFrame, public IQVDostep, public qv::IGetInterface {
    Q_OBJECT
public:
    explicit TQVFrameBazowa(TComponent* AOwner, TControl* AParent = nullptr);
    ~TQVFrameBazowa() override;

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    // The frame paints no background of its own: what lies beneath shows.
    bool GetRamkaBezTla() const { return FRamkaBezTla; }
    void SetRamkaBezTla(bool v);

    // Inherited, then DoCreate; DoDestroy, then inherited.
    void AfterConstruction() override;
    void BeforeDestruction() override;

    // Called by the owning window before it is destroyed, while the window
    // and its controls still exist; descendants free their resources here.
    virtual void ZwolnijZasobyRamki();

    // ---- host access, through the parent form
    bool DajInterfejs(std::shared_ptr<void>& p_Obj, const QUuid& p_IID, const QString& p_Ident = QString()) override;
    bool JestInterfejs(const QUuid& p_IID, const QString& p_Ident = QString()) override;
    TObiekt* DajKonfigProg() override;
    TObiekt* DajKonfigUzyt() override;
    // The frame's own: IQVDostep and IQVDostepBazowy.
    bool GetInterface(const QUuid& p_IID, std::shared_ptr<void>& p_Obj) override;

    // The host's clock (ISerwerCzasu); without one the missing-interface
    // error when asked for, else the local time or date.
    TDateTime DajBiezacyCzas(bool p_BladGdyBrakSerwera);
    TDateTime DajBiezacaDate(bool p_BladGdyBrakSerwera);
    // "F\A\B" for a frame B owned by a frame A that the form F owns: the
    // first owner that is no frame ("nil" when there is none), the frames
    // between, the frame's own name.
    QString DajSciezkeDoRamki() const;

    // The frame's pool, made on first use; freed with the frame.
    std::shared_ptr<IAutoFreePool> DajAutoFreePool();
    static std::shared_ptr<IAutoFree> NowyAutoFree();

    bool HandleEvent(QEvent* e) override;

protected:
    virtual void DoCreate();
    virtual void DoDestroy();

    std::shared_ptr<IZapisWyjatku> FZapisWyjatku;  // for descendants

private:
    TComponent* FormaRamki() const;
    TDateTime CzasSerwera(bool p_Data, bool p_BladGdyBrakSerwera);

    bool FRamkaBezTla = false;
    std::shared_ptr<IAutoFreePool> FAutoFreePool;
};

// A frame that holds frames: the release reaches the frames it owns (and
// through each of them, theirs).
class TQVFrame : public TQVFrameBazowa {
    Q_OBJECT
public:
    using TQVFrameBazowa::TQVFrameBazowa;
    void ZwolnijZasobyRamki() override;
};
