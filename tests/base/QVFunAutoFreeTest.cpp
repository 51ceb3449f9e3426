/*
 * Checks when owned objects are freed, and by which route, for a handle that owns one object and a
 * pool that owns many. The tracked objects write to a journal as they end, and each test compares
 * that journal with the expected order, so a missing, doubled or misplaced release shows up as a
 * wrong list. Handles and pools are held through shared pointers, and dropping the last reference
 * triggers the release. The error cases compare exact message texts and then check that ownership
 * and the caller's variable did not change.
 */
#include "QVFunAutoFree.h"

#include "TestSupport.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <thread>

namespace {

using qv::test::MessageOf;

// Objects that write their end into a shared journal.
struct Dziennik {
    QStringList wpisy;
};

class Sledzony : public TObject {
public:
    Sledzony(Dziennik& d, const QString& nazwa) : FDziennik(d), FNazwa(nazwa) {}
    ~Sledzony() override { FDziennik.wpisy << u"delete "_qs + FNazwa; }

protected:
    // The journal is held by reference and written to from the destructor, so it must outlive the
    // object; the tests declare d before the handles and pools for that reason.
    Dziennik& FDziennik;
    QString FNazwa;
};

// An object freed through Free(), as the model's objects are.
class ZFree : public Sledzony {
public:
    using Sledzony::Sledzony;
    void Free()
    {
        // The entry is written before the deletion because FNazwa and the journal reference are
        // gone after it. The destructor then adds its own line, so one call leaves "Free model"
        // followed by "delete model".
        FDziennik.wpisy << u"Free "_qs + FNazwa;
        delete this;
    }
};

TEST(AutoFree, AHandleFreesItsObjectOnceWhenTheLastReferenceGoes)
{
    Dziennik d;
    // A unique_ptr keeps this object because the handle is going to refuse it; a refused object
    // stays the caller's to free.
    auto drugi = std::make_unique<Sledzony>(d, u"drugi"_qs);
    {
        std::shared_ptr<IAutoFree> af = UtworzAutoFree();
        Sledzony* zmienna = nullptr;
        Sledzony* pierwszy = af->Obj(zmienna, new Sledzony(d, u"pierwszy"_qs));
        EXPECT_EQ(zmienna, pierwszy);
        EXPECT_EQ(af->AutoFreeObj(), pierwszy);
        // A second object is refused; the first stays owned.
        EXPECT_EQ(MessageOf<Exception>([&] { af->Obj(drugi.get()); }), u"obiekt został już zainicjowany!"_qs);
        EXPECT_EQ(af->AutoFreeObj(), pierwszy);
        std::shared_ptr<IAutoFree> kopia = af;
        af.reset();
        EXPECT_TRUE(d.wpisy.isEmpty());  // a reference remains
    }
    EXPECT_EQ(d.wpisy, QStringList{u"delete pierwszy"_qs});

    // A class with Free() is freed through it.
    d.wpisy.clear();
    // The handle is a temporary that dies at the end of this statement, so the journal is complete
    // by the next line.
    UtworzAutoFree()->Obj(new ZFree(d, u"model"_qs));
    EXPECT_EQ(d.wpisy, (QStringList{u"Free model"_qs, u"delete model"_qs}));

    // Given back: the handle's end leaves it alive.
    d.wpisy.clear();
    Sledzony* oddany = nullptr;
    {
        std::shared_ptr<IAutoFree> af;
        UtworzAutoFree(af);
        oddany = af->Obj(new Sledzony(d, u"oddany"_qs));
        // This gives the object up without freeing it, so the test has to delete oddany itself
        // after the block.
        af->ClearAutoFreeObj();
        EXPECT_EQ(af->AutoFreeObj(), nullptr);
    }
    EXPECT_TRUE(d.wpisy.isEmpty());
    delete oddany;
}

TEST(AutoFree, AnExceptionLeavingTheScopeStillFrees)
{
    Dziennik d;
    try {
        auto af = UtworzAutoFree();
        af->Obj(new Sledzony(d, u"x"_qs));
        // Unwinding destroys af before the handler is entered, so the entry is already in the
        // journal after the try block.
        throw Exception(u"błąd"_qs);
    } catch (const Exception&) {
    }
    EXPECT_EQ(d.wpisy, QStringList{u"delete x"_qs});
}

TEST(AutoFree, ListsAndStreams)
{
    EXPECT_EQ(UtworzAutoFree()->StringList()->Count(), 0);  // freed at the end of the statement
    auto af = UtworzAutoFree();
    TStringList* lista = nullptr;
    // The macro takes its arguments by reference, so lista is read for the comparison after the
    // call has filled it.
    EXPECT_EQ(af->StringList(lista, u"a\r\nb"_qs), lista);
    ASSERT_EQ(lista->Count(), 2);
    EXPECT_EQ(lista->Get(1), u"b"_qs);

    const struct {
        const char* name;
        std::function<TMemoryStream*(IAutoFree&)> make;
        // The expected content. In code page 1250 each letter of "zażółć" takes one byte, six in
        // all, while the byte array passes through unconverted. Its length of 4 is given
        // explicitly because the zero byte inside would otherwise end it after two bytes.
        QByteArray bytes;
    } cases[] = {
        {"memory", [](IAutoFree& a) { return a.MemoryStream(); }, QByteArray()},
        {"text in code page 1250", [](IAutoFree& a) { return a.StringStream(u"zażółć"_qs); }, "za\xBF\xF3\xB3\xE6"},
        {"8-bit bytes as they are", [](IAutoFree& a) { return a.StringStream(QByteArray("\xC4\x85\x00x", 4)); },
         QByteArray("\xC4\x85\x00x", 4)},
    };
    for (const auto& c : cases) {
        auto uchwyt = UtworzAutoFree();
        TMemoryStream* s = c.make(*uchwyt);
        EXPECT_EQ(uchwyt->AutoFreeObj(), s) << c.name;
        // The stream must be back at its start after being filled, or the read below would miss
        // the content.
        EXPECT_EQ(s->GetPosition(), 0) << c.name;
        EXPECT_EQ(s->ReadBytes(), c.bytes) << c.name;
    }
}

TEST(AutoFreePool, FreesInTheOrderOfAdding)
{
    Dziennik d;
    Sledzony *x = nullptr, *y = nullptr, *z = nullptr;
    {
        std::shared_ptr<IAutoFreePool> pula;
        ZapewnijPuleAutoFree(pula);
        pula->Add(x, new Sledzony(d, u"X"_qs));
        pula->Add(y, new Sledzony(d, u"Y"_qs));
        pula->Add(z, new Sledzony(d, u"Z"_qs));
        EXPECT_TRUE(x && y && z);
    }
    // The order is that of adding, the opposite of how C++ ends local variables.
    EXPECT_EQ(d.wpisy, (QStringList{u"delete X"_qs, u"delete Y"_qs, u"delete Z"_qs}));

    d.wpisy.clear();
    std::shared_ptr<IAutoFreePool> pula;
    ZapewnijPuleAutoFree(pula);
    // Both variables still hold the addresses of the objects freed above, and Add refuses a
    // variable that is not null.
    x = y = nullptr;
    pula->Add(x, new Sledzony(d, u"X"_qs));
    pula->Add(y, new ZFree(d, u"Y"_qs));
    // Unlike ClearAutoFreeObj on a handle, this frees the objects. The pool forgets them too:
    // ending it afterwards leaves the journal at three entries.
    pula->ClearAutoFreeObjects();
    EXPECT_EQ(d.wpisy, (QStringList{u"delete X"_qs, u"Free Y"_qs, u"delete Y"_qs}));
    pula.reset();
    EXPECT_EQ(d.wpisy.size(), 3);
}

TEST(AutoFreePool, FreeingOneObjectAndTheErrors)
{
    Dziennik d;
    std::shared_ptr<IAutoFreePool> pula;
    ZapewnijPuleAutoFree(pula);
    Sledzony *a = nullptr, *b = nullptr;
    pula->Add(a, new Sledzony(d, u"a"_qs));
    pula->Add(b, new Sledzony(d, u"b"_qs));

    Sledzony* pusta = nullptr;
    pula->FreeAutoFreeObject(pusta);  // nothing
    // b was added last but can go first; the call frees it and sets the variable to null, so no
    // dangling pointer remains.
    pula->FreeAutoFreeObject(b);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(d.wpisy, QStringList{u"delete b"_qs});

    // An object the pool does not own: the variable is kept.
    Sledzony obcy(d, u"obcy"_qs);
    Sledzony* zajeta = &obcy;
    EXPECT_EQ(MessageOf<Exception>([&] { pula->FreeAutoFreeObject(zajeta); }),
              u"FreeAutoFreeObject: nie znaleziono obiektu!"_qs);
    EXPECT_EQ(zajeta, &obcy);

    // A variable that holds something is refused, and so is an object the
    // pool owns already: it would be freed twice.
    auto nowy = std::make_unique<Sledzony>(d, u"nowy"_qs);
    EXPECT_EQ(MessageOf<Exception>([&] { pula->Add(zajeta, nowy.get()); }),
              u"TAutoFreePool: obiekt jest już zainicjowany!"_qs);
    TStringList juz;
    TStringList* lista = &juz;
    EXPECT_EQ(MessageOf<Exception>([&] { pula->AddStringList(lista); }),
              u"TAutoFreePool: obiekt jest już zainicjowany!"_qs);
    // An empty variable gets past the first check, so the refusal here comes from a being in the
    // pool already.
    Sledzony* drugiRaz = nullptr;
    EXPECT_EQ(MessageOf<Exception>([&] { pula->Add(drugiRaz, a); }), u"TAutoFreePool: obiekt jest już w puli!"_qs);
    EXPECT_EQ(drugiRaz, nullptr);

    pula.reset();
    // obcy and nowy are still alive at this point, so the journal holds only the pool's own two
    // objects.
    EXPECT_EQ(d.wpisy, (QStringList{u"delete b"_qs, u"delete a"_qs}));  // a once
}

TEST(AutoFreePool, ListsAndStreamsJoinThePool)
{
    std::shared_ptr<IAutoFreePool> pula;
    ZapewnijPuleAutoFree(pula);
    TStringList* lista = nullptr;
    TMemoryStream *pamiec = nullptr, *tekst = nullptr;
    EXPECT_EQ(pula->AddStringList(lista, u"a\nb\nc"_qs), lista);
    EXPECT_EQ(lista->Count(), 3);
    pula->AddMemoryStream(pamiec);
    EXPECT_EQ(pamiec->GetSize(), 0);
    pula->AddStringStream(tekst, u"ą"_qs);
    EXPECT_EQ(tekst->ReadBytes(), "\xB9");
    pula->FreeAutoFreeObject(pamiec);
    pula->FreeAutoFreeObject(lista);
    pula->FreeAutoFreeObject(tekst);
    EXPECT_TRUE(!lista && !pamiec && !tekst);
}

TEST(AutoFreePool, ASharedVariableGetsOnePool)
{
    std::shared_ptr<IAutoFreePool> wspolna;
    // The vector has its full size before the threads start, so each one writes to its own element
    // and nothing is reallocated under them.
    std::vector<IAutoFreePool*> widziane(8);
    std::vector<std::thread> watki;
    for (size_t i = 0; i < widziane.size(); ++i)
        watki.emplace_back([&, i] {
            ZapewnijPuleAutoFree(wspolna);
            widziane[i] = wspolna.get();
        });
    for (auto& w : watki) w.join();
    ASSERT_NE(wspolna, nullptr);
    for (IAutoFreePool* p : widziane) EXPECT_EQ(p, wspolna.get());
}

}  // namespace
