// Host access of windows and frames (IQVDostep) and the lookup both use:
// an interface is asked by identifier, with an optional instance ident; an
// ident may name a generic interface and the instance together, joined by
// "|" ("IQVDelegate<TNotifyEvent>|Lista"). Generic interfaces share one
// identifier for every instance, so only the ident tells them apart.
//
// Interfaces come as std::shared_ptr<void> holding exactly the interface
// asked for (std::static_pointer_cast to it). What a component answers of
// itself is not counted: the reference lives as long as the component.
#pragma once

#include "DateTime.h"

#include <QString>
#include <QUuid>
#include <memory>

class TComponent;
class TObject;
class TObiekt;

// {09C067A4-FB6A-41B6-A948-C3AFFD9A721E}
inline constexpr QUuid IID_IQVDostepBazowy{0x09C067A4, 0xFB6A, 0x41B6, 0xA9, 0x48, 0xC3, 0xAF, 0xFD, 0x9A, 0x72, 0x1E};
// {7B63D20F-74FF-48D4-9D87-E039E1EF34EE}
inline constexpr QUuid IID_IQVDostep{0x7B63D20F, 0x74FF, 0x48D4, 0x9D, 0x87, 0xE0, 0x39, 0xE1, 0xEF, 0x34, 0xEE};
// {8F0B6C4A-0402-41A9-9A08-5459B67B5FC5}
inline constexpr QUuid IID_IQVDostepEx{0x8F0B6C4A, 0x0402, 0x41A9, 0x9A, 0x08, 0x54, 0x59, 0xB6, 0x7B, 0x5F, 0xC5};
// {0656F4F9-6CC8-483E-B9EB-26F3F67D3D18}
inline constexpr QUuid IID_ISerwerCzasu{0x0656F4F9, 0x6CC8, 0x483E, 0xB9, 0xEB, 0x26, 0xF3, 0xF6, 0x7D, 0x3D, 0x18};

class IQVDostepBazowy {
public:
    virtual ~IQVDostepBazowy() = default;
    virtual bool DajInterfejs(std::shared_ptr<void>& p_Obj, const QUuid& p_IID, const QString& p_Ident) = 0;
    // True at once when p_Obj already holds an interface.
    virtual bool DajInterfejsGdyBrak(std::shared_ptr<void>& p_Obj, const QUuid& p_IID,
                                     const QString& p_Ident = QString());
    // DajInterfejs, else "brak interfejsu {GUID}" (or the mask with the
    // identifier in its "%s").
    virtual void DajInterfejsLubBlad(std::shared_ptr<void>& p_Obj, const QUuid& p_IID,
                                     const QString& p_Ident = QString(), const QString& p_MaskaBledu = QString());
    virtual bool JestInterfejs(const QUuid& p_IID, const QString& p_Ident) = 0;
};

class IQVDostep : public IQVDostepBazowy {
public:
    // The program's and the user's configuration objects, or none.
    virtual TObiekt* DajKonfigProg() = 0;
    virtual TObiekt* DajKonfigUzyt() = 0;
};

// The extended host access: kept by windows, asked by nothing in the program.
class IQVDostepEx : public IQVDostep {};

// The host's clock, when a host gives one.
class ISerwerCzasu {
public:
    virtual ~ISerwerCzasu() = default;
    virtual TDateTime BiezacyCzas() = 0;
    virtual TDateTime BiezacaData() = 0;
};

class TObslugaInterfejsow {
public:
    // p_InterfejsGeneryczny + "|" + p_Ident.
    static QString KodujIdentGeneryczny(const QString& p_InterfejsGeneryczny, const QString& p_Ident);
    // The ident names a generic interface (holds "<").
    static bool JestIdentGeneryczny(const QString& p_Ident);
    // Splits "generic|ident": the generic part goes out, p_Ident keeps the
    // ident. A bare generic name is all generic part (false); a plain ident
    // stays (true); an empty one gives false.
    static bool DekodujIdent(QString& p_Ident, QString& p_CzescGeneryczna);

    // Through a component (a window's owner, a frame's form), the first
    // that answers: (1) the component's own interface, unless the ident is
    // generic; (2) the component's IQVDostep; (3) the process's host access;
    // (4) the class kernel's services.
    static bool DajInterfejsPrzez(std::shared_ptr<void>& p_Obj, const QUuid& p_IID, TComponent* p_Komponent,
                                  const QString& p_Ident);
    static bool JestInterfejsPrzez(const QUuid& p_IID, TComponent* p_Komponent, const QString& p_Ident);
    static bool DajInterfejsGdyBrakPrzez(std::shared_ptr<void>& p_Obj, const QUuid& p_IID, TComponent* p_Komponent,
                                         const QString& p_Ident);
    // The component's IQVDostep answer when it has one, else the process's
    // host access's, else none.
    static TObiekt* DajKonfigProgPrzez(TComponent* p_Komponent);
    static TObiekt* DajKonfigUzytPrzez(TComponent* p_Komponent);
};

namespace qv {

// What an object answers of itself by interface identifier (the platform's
// GetInterface). A class implementing interfaces of its own derives from it.
class IGetInterface {
public:
    virtual bool GetInterface(const QUuid& p_IID, std::shared_ptr<void>& p_Obj) = 0;

protected:
    ~IGetInterface() = default;
};

// The object's own interface: its GetInterface, else IQVDostep and
// IQVDostepBazowy when it implements them. Not counted (see the head).
bool GetInterface(TObject* p_Obiekt, const QUuid& p_IID, std::shared_ptr<void>& p_Obj);
std::shared_ptr<IQVDostep> DostepObiektu(TObject* p_Obiekt);

// A pointer to an interface of an object as an uncounted reference.
template <class I>
std::shared_ptr<void> Niezliczany(I* p_Interfejs)
{
    return std::shared_ptr<void>(std::shared_ptr<void>(), static_cast<void*>(p_Interfejs));
}

// The process's host access: set by an application that hosts the
// program's windows; the program itself never sets it.
void SetHostAccess(std::shared_ptr<IQVDostep> p_Dostep);

}  // namespace qv
