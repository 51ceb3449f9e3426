// Scope-bound freeing: a reference-counted handle owns one object and frees
// it when its last reference goes (at the end of the routine that holds it,
// also when an exception leaves the routine); a pool gathers several
// handles and frees their objects in the order they were added.
//
//   std::shared_ptr<IAutoFree> af = UtworzAutoFree();
//   TStringList* lista = af->StringList(tekst);
//
// Objects are freed by delete, or by Free() for classes that have it (the
// model's two-phase free). The value lists of the object model are made by
// that library and handed over with Obj.
#pragma once

#include "Exceptions.h"
#include "Object.h"
#include "Streams.h"
#include "StringList.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <type_traits>

namespace qv::detail {
template <class T>
void ZwolnijObiekt(TObject* p_Obiekt)
{
    T* obiekt = static_cast<T*>(p_Obiekt);
    if constexpr (requires(T * t) { t->Free(); })
        obiekt->Free();
    else
        delete obiekt;
}
}  // namespace qv::detail

constexpr char IID_IAutoFree[] = "{7D235D0C-1280-479A-8230-E27DC50E9B90}";

class IAutoFree {
public:
    using TZwolnij = void (*)(TObject*);
    virtual ~IAutoFree() = default;

    // Takes ownership of the object and returns it; "obiekt został już
    // zainicjowany!" when the handle owns one already (the object given then
    // stays the caller's).
    template <class T>
    T* Obj(T* p_Obiekt)
    {
        static_assert(std::is_base_of_v<TObject, T>, "a handle owns TObject descendants");
        Przejmij(p_Obiekt, &qv::detail::ZwolnijObiekt<T>);
        return p_Obiekt;
    }
    template <class V, class T>
    T* Obj(V*& p_ZmiennaLokalna, T* p_Obiekt)
    {
        p_ZmiennaLokalna = Obj(p_Obiekt);
        return p_Obiekt;
    }

    // A new string list; a text that is not empty becomes its lines.
    TStringList* StringList(const QString& p_Tekst = QString());
    TStringList* StringList(TStringList*& p_LokalnaLista, const QString& p_Tekst = QString());
    // A new, empty memory stream.
    TMemoryStream* MemoryStream();
    TMemoryStream* MemoryStream(TMemoryStream*& p_LokalnyStrumien);
    // A memory stream holding the text in code page 1250, or the 8-bit
    // string's bytes as they are; positioned at its start.
    TMemoryStream* StringStream(const QString& p_Tekst);
    TMemoryStream* StringStream(const QByteArray& p_Tekst);
    TMemoryStream* StringStream(TMemoryStream*& p_LokalnyStrumien, const QString& p_Tekst);
    TMemoryStream* StringStream(TMemoryStream*& p_LokalnyStrumien, const QByteArray& p_Tekst);

    // The owned object or none.
    virtual TObject* AutoFreeObj() const = 0;
    // Forgets the object without freeing it: the caller takes it over.
    virtual void ClearAutoFreeObj() = 0;

protected:
    virtual void Przejmij(TObject* p_Obiekt, TZwolnij p_Zwolnij) = 0;
};

constexpr char IID_IAutoFreePool[] = "{25C55F6F-30FD-41FA-865D-2184A388BBBE}";

class IAutoFreePool {
public:
    virtual ~IAutoFreePool() = default;

    // Each adding operation needs an empty variable ("TAutoFreePool: obiekt
    // jest już zainicjowany!"), makes a handle own the object, stores the
    // object in the variable and returns it. An object the pool owns already
    // is refused ("TAutoFreePool: obiekt jest już w puli!"), so that it is
    // never freed twice.
    template <class V, class T>
    T* Add(V*& p_Zmienna, T* p_Obiekt)
    {
        static_assert(std::is_base_of_v<TObject, T>, "a pool owns TObject descendants");
        SprawdzPusta(p_Zmienna);
        Dodaj(p_Obiekt, &qv::detail::ZwolnijObiekt<T>);
        p_Zmienna = p_Obiekt;
        return p_Obiekt;
    }
    TStringList* AddStringList(TStringList*& p_Lista, const QString& p_Tekst = QString());
    TMemoryStream* AddMemoryStream(TMemoryStream*& p_Strumien);
    TMemoryStream* AddStringStream(TMemoryStream*& p_Strumien, const QString& p_Tekst);

    // Frees every object of the pool, the first added first.
    virtual void ClearAutoFreeObjects() = 0;
    // Frees the object of the variable (the handle added last that owns it)
    // and empties the variable; nothing for an empty variable.
    // "FreeAutoFreeObject: nie znaleziono obiektu!" when the pool does not
    // own it.
    template <class T>
    void FreeAutoFreeObject(T*& p_Obiekt)
    {
        if (!p_Obiekt) return;
        std::shared_ptr<IAutoFree> uchwyt = Wyjmij(p_Obiekt);
        p_Obiekt = nullptr;
        uchwyt.reset();
    }

protected:
    // A new handle owning the object joins the pool, unless the pool owns the
    // object already (checked and added under the pool's lock).
    virtual void Dodaj(TObject* p_Obiekt, IAutoFree::TZwolnij p_Zwolnij) = 0;
    // Takes the owning handle out of the pool (under its lock).
    virtual std::shared_ptr<IAutoFree> Wyjmij(const TObject* p_Obiekt) = 0;

private:
    template <class V>
    static void SprawdzPusta(V* p_Zmienna)
    {
        if (p_Zmienna) throw Exception(QStringLiteral("TAutoFreePool: obiekt jest już zainicjowany!"));
    }
};

// A new handle without an object.
std::shared_ptr<IAutoFree> UtworzAutoFree();
void UtworzAutoFree(std::shared_ptr<IAutoFree>& p_AutoFree);
// Makes a pool into the variable when it is empty; a shared variable is
// filled once even when threads race for it.
void ZapewnijPuleAutoFree(std::shared_ptr<IAutoFreePool>& p_Pula);
