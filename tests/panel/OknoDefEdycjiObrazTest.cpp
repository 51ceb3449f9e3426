// The generic editing window on a connection configuration, as the
// configuration entry of the panel opens it: the rows it makes and the
// picture of docs/forms.md (saved when QV_DOCS_PICTURES names a folder:
// QV_DOCS_PICTURES=$PWD/docs build-asan/tests/panel/test_panel
// --gtest_filter='*ConnectionConfiguration*').
#include "DefOknoEdycji.h"

#include "QVButtons.h"
#include "QVCheckBox.h"
#include "QVMemo.h"
#include "QVStdCtrls.h"
#include "TypyKonfigDalkom.h"
#include "UiTest.h"

#include <QDir>

namespace {

class OknoDefEdycjiObrazTest : public qv::test::UiTest {};

TEST_F(OknoDefEdycjiObrazTest, AConnectionConfigurationInTheGenericWindow)
{
    qv::Wlasny<TKonfigDalkom> konf = qv::Utworz<TKonfigDalkom>();
    konf->SetNazwaKonf(u"Hurtownia - zamówienia"_qs);
    konf->SetCoIlePolaczZFTP(300);
    konf->SetKatalogDoPobZFTP(u"/wyjscie/"_qs);
    konf->SetKatalogLokDoPob(u"/srv/dalkom/przychodzace/"_qs);
    konf->GetWartStrList(5)->Add(u"*.xml"_qs);
    konf->GetWartStrList(5)->Add(u"ZAM*.csv"_qs);
    konf->SetRozszPlikuTymczPob(u".tmp"_qs);
    konf->SetPobUruchom(true);
    konf->GetOpcjeLogowFTP()->SetAdresBazy(u"sftp.example.net"_qs);
    konf->GetOpcjeLogowFTP()->SetHasloBazy(u"tajne"_qs);

    qv::Owned<TOknoDefEdycjiObiektu> okno(qv::Create<TOknoDefEdycjiObiektu>(nullptr));
    okno->WczytajObiekt(konf.get(), false);
    auto* nazwa = dynamic_cast<TQVEdit*>(okno->FindComponent(u"edNazwaKonf"_qs));
    ASSERT_NE(nazwa, nullptr);
    EXPECT_EQ(nazwa->GetText(), u"Hurtownia - zamówienia"_qs);
    EXPECT_NE(dynamic_cast<TQVCheckBox*>(okno->FindComponent(u"chbPobUruchom"_qs)), nullptr);
    EXPECT_NE(dynamic_cast<TQVMemo*>(okno->FindComponent(u"memMaskaPlikowDoPobr"_qs)), nullptr);
    auto* logowanie = dynamic_cast<TQVButton*>(okno->FindComponent(u"butOpcjeLogowFTP"_qs));
    ASSERT_NE(logowanie, nullptr);
    // The login options' description never carries their password.
    EXPECT_FALSE(logowanie->GetHint().contains(u"tajne"_qs));

    okno->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(okno.get()));
    QTest::qWait(0);
    const QImage img = okno->grab().toImage();
    ASSERT_FALSE(img.isNull());
    const QByteArray dir = qgetenv("QV_DOCS_PICTURES");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(img.save(QDir(QString::fromLocal8Bit(dir)).filePath(u"object-editor.png"_qs)));
    }
}

}  // namespace
