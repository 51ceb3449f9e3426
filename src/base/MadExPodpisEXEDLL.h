// The section of every error report that says from which repository, branch
// and revision the program was built: the build-provenance record built into
// the program, in its text form.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

class TListaBranchAndRevModule;

// The section's name and description.
extern const char* const NazwaPodpisuEXEDLL;  // "MadExPodpisEXEDLL"
extern const char* const OpisPodpisuEXEDLL;

// The section's text for the record's bytes (code page 1250; nothing: the
// program has none): the text form of the record read from them, with the
// module list below copied in. Bytes that do not parse leave the record
// empty; it never raises.
QString TrescPodpisuEXEDLL(const std::optional<QByteArray>& zasob);
// The same for the record built into this program ("BranchAndRev").
QString TrescPodpisuEXEDLL();

// The process-wide list of module records that every section carries
// (none by default); the list is taken over.
void UstawModulyPodpisuEXEDLL(std::unique_ptr<TListaBranchAndRevModule> lista);

// Adds the section to the error reports, and takes it away again (at the
// environment's start-up and end).
void ZarejestrujPodpisEXEDLL();
void WyrejestrujPodpisEXEDLL();
