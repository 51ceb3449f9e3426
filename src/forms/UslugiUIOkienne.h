// The window half of the base library's window services: the message
// dialog, the message box and the notification balloon drawn with the
// window layer, installed by the desktop program's start-up. The service
// and the tests keep the headless half.
#pragma once

#include "Forms.h"
#include "UslugiUI.h"

class TUslugiUIOkienne : public IUslugiUI {
public:
    // The library's message dialog with an OK button (Enter and Esc both
    // answer it).
    int PokazDialog(const QString& tekst, TMsgDlgType typ) override;
    void PokazOknoKomunikatu(const QString& tekst, const QString& tytul, TMsgDlgType ikona) override;
    // The framework's notification balloon (QVPodpowiedzi.h).
    void PokazBalon(const TPodpowiedz& podpowiedz) override;
    void Sygnal(int czestotliwoscHz, int czasMs) override;
};

// The caption a message dialog of that type carries.
QString TytulDialogu(TMsgDlgType typ);

namespace qv {

// Desktop start-up, once the QApplication exists: the application and
// screen objects with the library's cursors, "run on the main thread"
// through Qt's event loop, Qt's own texts in Polish, the window services
// above and the framework's units that start with the windows. Answers
// false and installs nothing in a process without a user interface; a
// second call while installed changes nothing.
bool InstallWindowServices();
// Finalisation: every step of the install undone (the headless services,
// the default dispatcher, the registrations, the cursors), the application
// objects freed; the services can be installed again afterwards.
void UninstallWindowServices();

// Qt's own catalogue of Polish texts (its standard dialogs, its buttons,
// the context menus of its edits), from Qt's translations folder. A
// missing catalogue is no error: false, and Qt's texts stay English.
bool InstallQtTranslations();
void UninstallQtTranslations();

}  // namespace qv
