// The memory tracer: a diagnostic switched on by the setting
// "SledzeniePamieci". While it runs, every composite object reports its
// creation and its free; at the end of the object model the objects never
// freed are reported (a message box and "<program>TraceMem.txt"). See
// docs/model.md ("Memory tracer").
#pragma once

#include "KlasyModelu.h"
#include "ObiektBazowy.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <mutex>
#include <vector>

class TObiektBazowy;

// The base of object checkers.
class TQVOKChecker {
public:
    virtual ~TQVOKChecker() = default;
    virtual QString ClassName() const { return QStringLiteral("TQVOKChecker"); }
    virtual int64_t ZajmowanaPamiec() const;
    // "<major>.<minor>" of the program file's version; empty when it has none.
    static QString DajWersjeProduktu(const QString& p_PlikProgramu);
};

class TQVOKMemTracer : public TQVOKChecker {
public:
    // Becomes the running tracer. p_PlikProgramu names the program file the
    // report is placed beside (the running program when empty).
    explicit TQVOKMemTracer(const QString& p_PlikProgramu = QString());
    // Stops tracing, then shows the report (Raportuj) when there is one.
    ~TQVOKMemTracer() override;
    TQVOKMemTracer(const TQVOKMemTracer&) = delete;
    TQVOKMemTracer& operator=(const TQVOKMemTracer&) = delete;

    QString ClassName() const override { return QStringLiteral("TQVOKMemTracer"); }
    int64_t ZajmowanaPamiec() const override;

    // The notifications; the class recorded is the object's final class.
    virtual void UtworzonoObiekt(const TObiektBazowy* p_Obiekt);
    virtual void ZwolnionoObiekt(const TObiektBazowy* p_Obiekt);

    // Binary search; p_Gdzie is the index, or where the object would go.
    bool WyszukajTenObiekt(const TObiektBazowy* p_Obiekt, int32_t& p_Gdzie) const;
    void DodajObiekt(const TObiektBazowy* p_Obiekt, int32_t p_Gdzie);
    void UsunObiekt(int32_t p_NrObiektu);

    // The roots of the traced objects, each once; true when there is one.
    // p_SaUszkodzenia: an object or a parent on the way was no live object.
    bool DajListeKorzeni(std::vector<const TObiektBazowy*>& p_Lista, bool& p_SaUszkodzenia) const;
    // The memory summary by the roots' classes, largest first; the total.
    int64_t DajInfoOPamieci(QStringList& p_Info, bool p_IleRazem) const;

    // Writes the report file and gives the message text; nothing when no
    // object and no error is recorded.
    QString Raportuj();

    int32_t IleObiektow() const;
    int32_t MaxIleObiektow() const;
    QStringList Bledy() const;
    QString PlikRaportu() const;

private:
    // The traced objects and their classes as they stood at one moment.
    struct TMigawka {
        std::vector<const TObiektBazowy*> Obiekty;
        std::vector<const TKlasaPola*> Klasy;
    };

    void Rosnij();
    // Writes the report file; the message text goes into it. Runs without
    // the tracer's lock (it reads the objects, which takes their locks).
    void ZapiszRaport(const QString& p_Plik, const QString& p_Komunikat, const TMigawka& p_Migawka,
                      const std::vector<const TObiektBazowy*>& p_Korzenie) const;

    std::vector<const TObiektBazowy*> FObiekty;  // ascending by address
    std::vector<const TKlasaPola*> FKlasy;       // parallel: the class at creation
    QStringList FBledy;
    int32_t FPojemnosc = 0;
    int32_t FMaxIleOb = 0;
    QString FPlikProgramu;
    // Innermost: never held while an object's lock is taken, since an object
    // is made (and announced here) under the lock of the object that owns it.
    mutable std::recursive_mutex FSekcjaKryt;
};

// The object model's start-up decides whether the tracer runs: key
// "SledzeniePamieci" of section "Params" of the INI file named by
// "-(IniFile)" among p_Argumenty (the arguments after the program name),
// else of the program file's path with the extension ".ini". A value that is
// no Boolean word raises.
void WczytajUstawieniaSledzenia(const QStringList& p_Argumenty, const QString& p_PlikProgramu = QString());
// The end of the object model (after the kernel): frees the running tracer,
// which writes its report.
void ZwolnijSledzeniePamieci();

namespace qv {

// The running tracer, or none.
TQVOKMemTracer* BiezacyMemTracer();

// A copy of the object with the secrets of its tree masked, for a report;
// none when the tree holds no secret (the object itself may be shown).
Wlasny<TObiektBazowy> KopiaBezTajnych(const TObiektBazowy* p_Obiekt);

}  // namespace qv
