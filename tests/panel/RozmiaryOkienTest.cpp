// The panel's windows as a person resizes them: a window with a dialog
// border keeps its size; the configuration list, which has a sizeable
// border, keeps its smallest size and moves its buttons with its edges.
#include "OknaEdycjiListyKonfig.h"
#include "OknoEdycjiKonfigDalkom.h"
#include "QVButtons.h"
#include "QVForm.h"
#include "RamkaEdycjiListyKonfig.h"
#include "TypyKonfigDalkom.h"
#include "UiTest.h"

#include <functional>

namespace {

class RozmiaryOkienTest : public qv::test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        qv::MagazynPolozenOkien().Clear();
        qv::RejestrujTypyKonfigDalkom();
    }
    void TearDown() override
    {
        qv::MagazynPolozenOkien().Clear();
        UiTest::TearDown();
    }
};

TEST_F(RozmiaryOkienTest, DialogBordersKeepTheirSize)
{
    const struct {
        const char* what;
        std::function<TForm*()> make;
    } cases[] = {
        {"configuration window", [] { return qv::Create<TOknoEdytujKonfigDalkom>(nullptr); }},
        {"main options window", [] { return qv::Create<TOknoEdytujOpcjeGlowneDalkom>(nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qv::Owned<TForm> okno(c.make());
        ShowActive(okno.get());
        const QSize rozmiar = okno->size();
        okno->resize(rozmiar.width() + 200, rozmiar.height() + 150);  // dragged by the window manager
        EXPECT_EQ(okno->size(), rozmiar);
        okno->resize(100, 80);
        EXPECT_EQ(okno->size(), rozmiar);
        EXPECT_EQ(okno->minimumSize(), rozmiar);
        EXPECT_EQ(okno->maximumSize(), rozmiar);
    }
}

TEST_F(RozmiaryOkienTest, TheSizeableListKeepsItsSmallestSizeAndItsButtonsAtTheEdges)
{
    qv::Owned<TOknoEdytujListaKonfigDalkom> okno(qv::Create<TOknoEdytujListaKonfigDalkom>(nullptr));
    ShowActive(okno.get());
    EXPECT_FALSE(okno->HasFixedSize());
    const QSize rozmiar = okno->size();
    const int odPrawej = okno->width() - okno->butAnuluj->GetLeft();
    const int odDolu = okno->height() - okno->butAnuluj->GetTop();
    const int szerListy = okno->fraListaKonfig->GetWidth();
    // Larger: the buttons keep their distance from the right and bottom
    // edges, the list grows with the window.
    okno->resize(rozmiar.width() + 200, rozmiar.height() + 100);
    EXPECT_EQ(okno->width() - okno->butAnuluj->GetLeft(), odPrawej);
    EXPECT_EQ(okno->height() - okno->butAnuluj->GetTop(), odDolu);
    EXPECT_EQ(okno->fraListaKonfig->GetWidth(), szerListy + 200);
    // Smaller than its smallest size: it stops there, the buttons below the
    // list.
    okno->resize(50, 50);
    EXPECT_EQ(okno->size(), QSize(333, 233));
    EXPECT_GE(okno->butAnuluj->GetTop(), okno->fraListaKonfig->GetTop() + okno->fraListaKonfig->GetHeight());
}

}  // namespace
