// Call stacks as text and the crash report file: what the error reports of
// the program (non-fatal reports, failed tasks, log lines with a call stack)
// are made of.
#pragma once

#include "Object.h"

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <vector>

namespace qv {

// Return addresses of the calling thread, innermost first, from the caller
// of CaptureCallStack on, skipping `skip` frames more; at most 64.
using CallStack = std::vector<void*>;
CallStack CaptureCallStack(int skip = 0);

// One line per frame: the module's file name, two blanks, the routine's
// demangled name and "+0x" its offset; a frame whose routine is unknown
// (not exported) shows "+0x" and the offset in the module, for addr2line.
QStringList CallStackLines(const CallStack& stack);
// The lines joined with CR LF, no line break after the last.
QString FormatCallStack(const CallStack& stack);
// The caller's call stack as text.
QString CurrentCallStackText(int skip = 0);

// A section that every crash report carries (the provider is asked for its
// text while a report is composed, on the reporting thread).
void AddCrashReportSection(const QString& name, std::function<QString()> provider);
void RemoveCrashReportSection(const QString& name);

// The report file: the data folder + "RaportyBledow.txt" unless another was
// set (an empty name restores that). Above 1 MiB the file is moved to
// its name + ".1" (replacing the older one) before a report is added.
QString CrashReportFile();
void SetCrashReportFile(const QString& fileName);

// The message of any exception: ours, or the standard library's what().
QString ExceptionMessage(const std::exception& e);

// The text of a report: time, program, system, thread, the exception's class
// and message, the call stack and the sections.
QString ComposeCrashReport(const QString& className, const QString& message, const CallStack& stack);
// Appends the report of the exception, with the given call stack, to the
// report file; shows nothing and never raises. Without a data folder the
// report goes to standard error. False when it could not be written.
bool ReportException(const std::exception& e, const CallStack& stack);

}  // namespace qv
