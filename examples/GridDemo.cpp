// The list grid's demo program: 100,000 rows grouped and sorted, with sums.
// Run it on a desktop: build/examples/grid_demo
#include "DemoListy.h"
#include "MainThread.h"
#include "QVListaGridZachowanie.h"
#include "UslugiUIOkienne.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    qv::SetNoUserInterface(false);
    if (!qv::InstallWindowServices()) return 1;
    InicjujQVListaGrid();
    int wynik = 0;
    {
        qv::Owned<TOknoDemoGrida> okno(Application()->CreateForm<TOknoDemoGrida>());
        okno->Pokaz(100000);
        Application()->Run();
    }
    FinalizujQVListaGrid();
    qv::UninstallWindowServices();
    return wynik;
}
