// Data built into the program, looked up by name (letter case ignored).
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The bytes of the program's data of that name; nothing when there is none.
std::optional<QByteArray> DajZasobProgramu(const QString& nazwa);

namespace qv::zasoby {
// The text form of the build-provenance record in code page 1250: an empty
// record unless the build named a file (QV_BRANCH_AND_REV_FILE).
extern const char BranchAndRev[];
extern const int RozmiarBranchAndRev;
}  // namespace qv::zasoby
