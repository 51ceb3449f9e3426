// MLST facts, machine times and permission texts.
#include "IdFTPCommon.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString line = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    TStringList facts;
    ParseFacts(line, facts);
    // Any input, even an empty line, must leave at least one entry.
    if (facts.Count() == 0) std::abort();
    ParseFactsWithCharset(line, facts);
    FTPMLSToGMTDateTime(FactValue(facts, QStringLiteral("modify")));
    bool ok = false;
    const int mode = FactValue(facts, QStringLiteral("UNIX.mode")).toInt(&ok);
    // Text that is not a number leaves ok false and is skipped; any number must give nine
    // characters, three for each of owner, group and others.
    if (ok && OctalModeToText(mode).size() != 9) std::abort();
    TDateTime offset = 0;
    TryGmtOffsetStrToDateTime(line, offset);
    return 0;
}
