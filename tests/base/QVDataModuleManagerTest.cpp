// The register of live data modules and the lookup of them by name.
#include "QVDataModuleManager.h"

#include "TestSupport.h"

#include <atomic>
#include <memory>
#include <thread>

namespace {

TEST(DataModules, LiveModulesAreFoundByNameUntilTheyGo)
{
    // The module sits on the heap so that the test can end it before ustawienia, which lives to
    // the end of the scope.
    auto polaczenia = std::make_unique<TDataModule>(QStringLiteral("DMPolaczenia"));
    TDataModule ustawienia(QStringLiteral("DMUstawienia"));
    EXPECT_EQ(ZnajdzDataModule(QStringLiteral("dmpolaczenia")), polaczenia.get());
    EXPECT_EQ(qv::FindGlobalComponent(QStringLiteral("DMUSTAWIENIA")), &ustawienia);
    // The list keeps the order of creation, so this comparison depends on polaczenia being built
    // first.
    EXPECT_EQ(QVDataModuleList(), (std::vector<TDataModule*>{polaczenia.get(), &ustawienia}));

    ustawienia.SetName(QStringLiteral("DMInne"));  // found by its name of now
    EXPECT_EQ(ZnajdzDataModule(QStringLiteral("DMInne")), &ustawienia);
    EXPECT_EQ(ZnajdzDataModule(QStringLiteral("DMUstawienia")), nullptr);

    polaczenia.reset();
    EXPECT_EQ(ZnajdzDataModule(QStringLiteral("DMPolaczenia")), nullptr);
    EXPECT_EQ(qv::FindGlobalComponent(QStringLiteral("DMPolaczenia")), nullptr);
    EXPECT_EQ(QVDataModuleList(), std::vector<TDataModule*>{&ustawienia});
}

TEST(DataModules, AManagerPutsBackTheHooksItFound)
{
    {
        TQVDataModuleManager lokalny;
        // m is declared after the manager, so it is destroyed first and leaves while the manager's
        // hooks are still in place; swapping the two lines would reverse that.
        TDataModule m(QStringLiteral("DMLokalny"));
        // The hooks it replaced are not called: the program's register misses it.
        EXPECT_EQ(lokalny.Znajdz(QStringLiteral("dmlokalny")), &m);
        EXPECT_EQ(ZnajdzDataModule(QStringLiteral("DMLokalny")), nullptr);
    }
    TDataModule po(QStringLiteral("DMPo"));
    EXPECT_EQ(ZnajdzDataModule(QStringLiteral("DMPo")), &po);
}

TEST(DataModules, ModulesComeAndGoOnManyThreads)
{
    std::atomic<bool> koniec{false};
    TDataModule staly(QStringLiteral("DMStaly"));
    std::vector<std::thread> watki;
    for (int w = 0; w < 4; ++w) {
        watki.emplace_back([w] {
            for (int i = 0; i < 200; ++i) TDataModule m(QStringLiteral("DM%1_%2").arg(w).arg(i));
        });
    }
    std::thread szukajacy([&] {
        while (!koniec) EXPECT_EQ(qv::FindGlobalComponent(QStringLiteral("dmstaly")), &staly);
    });
    for (auto& t : watki) t.join();
    // The flag is raised only after the workers have joined, so the searcher keeps looking while
    // the 800 short-lived modules (4 threads times 200) come and go. Without it the last join
    // would never return.
    koniec = true;
    szukajacy.join();
    EXPECT_EQ(QVDataModuleList(), std::vector<TDataModule*>{&staly});
}

}  // namespace
