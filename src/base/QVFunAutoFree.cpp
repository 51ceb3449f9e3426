/*
 * Implements handles that free one object each and pools that keep a list of such handles. Every
 * object enters a handle through Przejmij together with a free function made for its own type, and
 * the handle's destructor calls that function. A pool frees by dropping its handles, so it has no
 * freeing code of its own. The making operations hold a new object in a unique_ptr until a handle
 * has taken it, and only then release it.
 */
#include "QVFunAutoFree.h"

#include "CodePages.h"
#include "UslugiUI.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

class TImplemAutoFree : public IAutoFree {
public:
    ~TImplemAutoFree() override
    {
        if (!FObiekt) return;
        try {
            FZwolnij(FObiekt);
        } catch (const std::exception& e) {
            // Nothing may leave a destructor; the object stays as its free left it.
            qv::WriteStderrLine(QString::fromUtf8(e.what()));
        } catch (...) {
            qv::WriteStderrLine(QStringLiteral("nieznany wyjątek"));
        }
    }
    TObject* AutoFreeObj() const override { return FObiekt; }
    void ClearAutoFreeObj() override
    {
        // With both fields empty the handle frees nothing and can take another object through
        // Przejmij.
        FObiekt = nullptr;
        FZwolnij = nullptr;
    }
    void Przejmij(TObject* p_Obiekt, TZwolnij p_Zwolnij) override
    {
        // Tested before either field changes, so a refusal leaves the first object with its
        // handle. A null object is accepted and leaves the handle empty.
        if (FObiekt) throw Exception(QStringLiteral("obiekt został już zainicjowany!"));
        FObiekt = p_Obiekt;
        FZwolnij = p_Zwolnij;
    }

private:
    TObject* FObiekt = nullptr;
    TZwolnij FZwolnij = nullptr;
};

class TAutoFreePool : public IAutoFreePool {
public:
    ~TAutoFreePool() override { ClearAutoFreeObjects(); }

    void ClearAutoFreeObjects() override
    {
        std::vector<std::shared_ptr<TImplemAutoFree>> lista;
        {
            std::lock_guard g(FLock);
            // The pool's own list is empty from here on: an object added by a destructor during
            // the release goes to the new list and waits for the next clearing.
            lista.swap(FAutoFreeList);
        }
        // Released outside the lock, the first added first: a destructor may
        // use the pool.
        for (auto& uchwyt : lista) uchwyt.reset();
    }

protected:
    void Dodaj(TObject* p_Obiekt, IAutoFree::TZwolnij p_Zwolnij) override
    {
        auto uchwyt = std::make_shared<TImplemAutoFree>();
        std::lock_guard g(FLock);
        // Null skips the test, so several empty handles may stand in the list; they free nothing.
        if (p_Obiekt && Znajdz(p_Obiekt) != FAutoFreeList.rend())
            throw Exception(QStringLiteral("TAutoFreePool: obiekt jest już w puli!"));
        uchwyt->Przejmij(p_Obiekt, p_Zwolnij);
        FAutoFreeList.push_back(std::move(uchwyt));
    }

    std::shared_ptr<IAutoFree> Wyjmij(const TObject* p_Obiekt) override
    {
        std::lock_guard g(FLock);
        const auto it = Znajdz(p_Obiekt);
        if (it == FAutoFreeList.rend()) throw Exception(QStringLiteral("FreeAutoFreeObject: nie znaleziono obiektu!"));
        // Moved out before the slot is erased, so the object outlives the erasing and is freed by
        // the caller after the lock is dropped.
        std::shared_ptr<IAutoFree> uchwyt = std::move(*it);
        // The base of a reverse iterator points one element further on, hence the step: for the
        // last of three handles it gives index 2.
        FAutoFreeList.erase(std::next(it).base());
        return uchwyt;
    }

private:
    using TLista = std::vector<std::shared_ptr<TImplemAutoFree>>;

    // The handle added last that owns the object.
    TLista::reverse_iterator Znajdz(const TObject* p_Obiekt)
    {
        return std::find_if(FAutoFreeList.rbegin(), FAutoFreeList.rend(),
                            [&](const auto& uchwyt) { return uchwyt->AutoFreeObj() == p_Obiekt; });
    }

    std::mutex FLock;
    TLista FAutoFreeList;
};

// One lock for all the variables given to ZapewnijPuleAutoFree, since a bare shared_ptr has none
// of its own.
std::mutex g_pulaAutoFreeLock;

TMemoryStream* NowyStrumien(const QByteArray& p_Bajty)
{
    auto strumien = std::make_unique<TMemoryStream>();
    strumien->WriteBytes(p_Bajty);
    // Set back so that reading begins with the first byte written.
    strumien->SetPosition(0);
    return strumien.release();
}

}  // namespace

// ---- IAutoFree

TStringList* IAutoFree::StringList(const QString& p_Tekst)
{
    auto lista = std::make_unique<TStringList>();
    if (!p_Tekst.isEmpty()) lista->SetText(p_Tekst);
    // Throws when the handle owns an object already; the unique_ptr then deletes the new list.
    Obj(lista.get());
    return lista.release();
}

TStringList* IAutoFree::StringList(TStringList*& p_LokalnaLista, const QString& p_Tekst)
{
    // The variable is written only after the list is made and owned; a throw leaves it as it was.
    return p_LokalnaLista = StringList(p_Tekst);
}

TMemoryStream* IAutoFree::MemoryStream()
{
    auto strumien = std::make_unique<TMemoryStream>();
    Obj(strumien.get());
    return strumien.release();
}

TMemoryStream* IAutoFree::MemoryStream(TMemoryStream*& p_LokalnyStrumien) { return p_LokalnyStrumien = MemoryStream(); }

TMemoryStream* IAutoFree::StringStream(const QString& p_Tekst)
{
    return StringStream(qv::EncodeCodePage(p_Tekst, qv::CP_POLISH));
}

TMemoryStream* IAutoFree::StringStream(const QByteArray& p_Tekst)
{
    std::unique_ptr<TMemoryStream> strumien(NowyStrumien(p_Tekst));
    Obj(strumien.get());
    return strumien.release();
}

TMemoryStream* IAutoFree::StringStream(TMemoryStream*& p_LokalnyStrumien, const QString& p_Tekst)
{
    return p_LokalnyStrumien = StringStream(p_Tekst);
}

TMemoryStream* IAutoFree::StringStream(TMemoryStream*& p_LokalnyStrumien, const QByteArray& p_Tekst)
{
    return p_LokalnyStrumien = StringStream(p_Tekst);
}

// ---- IAutoFreePool

TStringList* IAutoFreePool::AddStringList(TStringList*& p_Lista, const QString& p_Tekst)
{
    // Add tests the variable again; testing here as well refuses a filled one before a list is
    // made.
    SprawdzPusta(p_Lista);
    auto lista = std::make_unique<TStringList>();
    if (!p_Tekst.isEmpty()) lista->SetText(p_Tekst);
    Add(p_Lista, lista.get());
    return lista.release();
}

TMemoryStream* IAutoFreePool::AddMemoryStream(TMemoryStream*& p_Strumien)
{
    SprawdzPusta(p_Strumien);
    auto strumien = std::make_unique<TMemoryStream>();
    Add(p_Strumien, strumien.get());
    return strumien.release();
}

TMemoryStream* IAutoFreePool::AddStringStream(TMemoryStream*& p_Strumien, const QString& p_Tekst)
{
    SprawdzPusta(p_Strumien);
    std::unique_ptr<TMemoryStream> strumien(NowyStrumien(qv::EncodeCodePage(p_Tekst, qv::CP_POLISH)));
    Add(p_Strumien, strumien.get());
    return strumien.release();
}

// ---- unit operations

std::shared_ptr<IAutoFree> UtworzAutoFree() { return std::make_shared<TImplemAutoFree>(); }

// The new handle exists before the old reference is dropped; if that was the last one, the old
// handle's object is freed here.
void UtworzAutoFree(std::shared_ptr<IAutoFree>& p_AutoFree) { p_AutoFree = UtworzAutoFree(); }

void ZapewnijPuleAutoFree(std::shared_ptr<IAutoFreePool>& p_Pula)
{
    std::lock_guard g(g_pulaAutoFreeLock);
    if (!p_Pula) p_Pula = std::make_shared<TAutoFreePool>();
}
