/*
 * Turns an exception and its call stack into a text report and appends it to the report file, or
 * writes it to the standard error output when no file name is known. ReportException drives this
 * and turns an exception raised on the way into false, so reporting never throws a second one. The
 * extra sections and the file name are shared under one lock, which is released before the section
 * providers run.
 */
#include "CrashReport.h"

#include "Clock.h"
#include "Exceptions.h"
#include "MainThread.h"
#include "QVFunIO.h"
#include "QVFunStale.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace qv {

namespace {

constexpr int MaxFrames = 64;
// Checked before an append, so the file may pass 1 MiB by the last report written.
constexpr qint64 MaxReportFileSize = 1024 * 1024;

std::mutex GLock;  // the sections, the file name and the appends
// Kept in the order of registration, which is also their order in the report.
std::vector<std::pair<QString, std::function<QString()>>> GSections;
QString GReportFile;

QString Hex(uintptr_t value) { return QStringLiteral("0x") + QString::number(static_cast<qulonglong>(value), 16); }

QString ExceptionClassName(const std::exception& e)
{
    if (const auto* ours = dynamic_cast<const Exception*>(&e)) return QString::fromLatin1(ours->ClassName());
    // The reference is polymorphic, so typeid gives the class actually thrown, not std::exception.
    return Demangle(typeid(e).name());
}

bool AppendToFile(const QString& fileName, const QByteArray& bytes)
{
    // The mutex is not recursive: the caller must not hold it already.
    std::lock_guard lock(GLock);
    const QByteArray name = QFile::encodeName(fileName);
    // Only one older file is kept, since the rename replaces an earlier ".1". A file that does not
    // exist has size 0 and is skipped.
    if (QFileInfo(fileName).size() > MaxReportFileSize) std::rename(name.constData(), (name + ".1").constData());
    // Appending puts each write at the current end, even when another process has added to the
    // file. A symbolic link in place of the file is refused, and a new file is readable only by
    // its owner.
    const int fd = open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    flock(fd, LOCK_EX);  // another process of ours may be reporting too
    qsizetype done = 0;
    // A write may take only part of the bytes, so the loop goes on from there; an error ends it
    // and the result is false.
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n <= 0) break;
        done += n;
    }
    // Closing the descriptor also gives up the lock taken by flock.
    close(fd);
    return done == bytes.size();
}

}  // namespace

// Must not be inlined, or it would have no frame of its own to look for below.
__attribute__((noinline)) CallStack CaptureCallStack(int skip)
{
    // The 16 extra places make up for the frames skipped at the top, so a deep stack can still
    // fill MaxFrames.
    void* frames[MaxFrames + 16];
    const int count = backtrace(frames, MaxFrames + 16);
    // Start after this function's own frame, wherever the unwinder put it.
    int own = 0;
    for (int i = 0; i < std::min(count, 4); ++i) {
        Dl_info info{};
        if (dladdr(static_cast<char*>(frames[i]) - 1, &info) != 0 &&
            info.dli_saddr == reinterpret_cast<void*>(&CaptureCallStack)) {
            own = i;
            break;
        }
    }
    // With its own frame at 0 and skip 1, the stack starts at frame 2, leaving out the direct
    // caller. A negative skip counts as 0, and one beyond the stack gives an empty result.
    const int first = own + 1 + std::max(skip, 0);
    CallStack stack;
    for (int i = first; i < count && static_cast<int>(stack.size()) < MaxFrames; ++i) stack.push_back(frames[i]);
    return stack;
}

QString ExceptionMessage(const std::exception& e)
{
    if (const auto* ours = dynamic_cast<const Exception*>(&e)) return ours->Message();
    return QString::fromUtf8(e.what());
}

QStringList CallStackLines(const CallStack& stack)
{
    QStringList lines;
    for (void* address : stack) {
        // A return address follows the call: look up the byte before it, so
        // that a call at a routine's very end is not put in the next routine.
        const auto pc = reinterpret_cast<uintptr_t>(address);
        Dl_info info{};
        if (pc == 0 || dladdr(reinterpret_cast<void*>(pc - 1), &info) == 0) {
            lines << QStringLiteral("?  ") + Hex(pc);
            continue;
        }
        const QString module = info.dli_fname ? QFileInfo(QFile::decodeName(info.dli_fname)).fileName()
                                              : QStringLiteral("?");
        // With a known symbol the offset counts from the routine's start: 0x1000 and the return
        // address 0x1024 give "+0x24". Otherwise it counts from the module's load address, so it
        // does not depend on where the module was loaded.
        if (info.dli_sname && info.dli_saddr)
            lines << module + QStringLiteral("  ") + Demangle(info.dli_sname) + u'+' +
                         Hex(pc - reinterpret_cast<uintptr_t>(info.dli_saddr));
        else
            lines << module + QStringLiteral("  +") + Hex(pc - reinterpret_cast<uintptr_t>(info.dli_fbase));
    }
    return lines;
}

QString FormatCallStack(const CallStack& stack) { return CallStackLines(stack).join(QStringLiteral("\r\n")); }

// The added 1 stands for this function's own frame, so that skip 0 begins at its caller.
QString CurrentCallStackText(int skip) { return FormatCallStack(CaptureCallStack(skip + 1)); }

void AddCrashReportSection(const QString& name, std::function<QString()> provider)
{
    std::lock_guard lock(GLock);
    for (auto& section : GSections) {
        if (section.first == name) {
            // A name already registered keeps its place and only gets the new provider.
            section.second = std::move(provider);
            return;
        }
    }
    GSections.emplace_back(name, std::move(provider));
}

void RemoveCrashReportSection(const QString& name)
{
    std::lock_guard lock(GLock);
    // An unknown name is ignored. A report being composed works on its own copy of the list, so a
    // provider may still be called shortly after its removal.
    std::erase_if(GSections, [&](const auto& section) { return section.first == name; });
}

QString CrashReportFile()
{
    {
        std::lock_guard lock(GLock);
        // A name that was set wins; setting an empty one brings back the default below.
        if (!GReportFile.isEmpty()) return GReportFile;
    }
    const QString folder = DajKatalogDanych();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("RaportyBledow.txt");
}

void SetCrashReportFile(const QString& fileName)
{
    std::lock_guard lock(GLock);
    GReportFile = fileName;
}

QString ComposeCrashReport(const QString& className, const QString& message, const CallStack& stack)
{
    // The clock is read once, so the local and the UTC time in the report are the same instant.
    const QDateTime utc = Clock().NowUtc();
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");
    TOSVer os;
    DajWersjeSystemu(os);
    QStringList lines;
    lines << QStringLiteral("Raport błędu");
    lines << QStringLiteral("Czas: ") + utc.toLocalTime().toString(format) + QStringLiteral(" (UTC: ") +
                 utc.toString(format) + u')';
    lines << QStringLiteral("Program: ") + DajSciezkeModulu() + QStringLiteral(", wersja ") + WersjaProgramu;
    lines << QStringLiteral("System: ") + os.FullOsName;
    lines << QStringLiteral("Wątek: ") + QString::number(gettid()) +
                 (IsMainThread() ? QStringLiteral(" (główny)") : QString());
    lines << QStringLiteral("Wyjątek: ") + className;
    lines << QStringLiteral("Komunikat: ") + message;
    lines << QStringLiteral("Stos wywołań:");
    for (const QString& line : CallStackLines(stack)) lines << QStringLiteral("  ") + line;

    std::vector<std::pair<QString, std::function<QString()>>> sections;
    {
        std::lock_guard lock(GLock);
        // The providers run on a copy, without the lock; one that registers a section or asks for
        // the report file would otherwise block on it.
        sections = GSections;
    }
    for (const auto& [name, provider] : sections) {
        lines << QString() << u'[' + name + u']';
        // A provider that fails leaves a note in its section, and the rest of the report is still
        // composed.
        try {
            lines << provider();
        } catch (const std::exception& e) {
            lines << QStringLiteral("(błąd sekcji: ") + ExceptionMessage(e) + u')';
        } catch (...) {
            lines << QStringLiteral("(błąd sekcji)");
        }
    }
    return lines.join(QStringLiteral("\r\n"));
}

bool ReportException(const std::exception& e, const CallStack& stack)
{
    try {
        const QByteArray report = (ComposeCrashReport(ExceptionClassName(e), ExceptionMessage(e), stack) +
                                   QStringLiteral("\r\n\r\n"))
                                      .toUtf8();
        const QString file = CrashReportFile();
        if (file.isEmpty()) {
            std::fwrite(report.constData(), 1, static_cast<size_t>(report.size()), stderr);
            return true;
        }
        return AppendToFile(file, report);
    } catch (...) {
        return false;
    }
}

}  // namespace qv
