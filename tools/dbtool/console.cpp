#include "dbtool/console.h"

#include <cstdio>

#include "dbtool/commandline.h"
#include "store/storecopy.h"

namespace dbtool {

namespace {

void write(std::FILE* stream, const QString& line) {
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

}  // namespace

void print(const QString& line) {
    write(stdout, line);
}

void printError(const QString& line) {
    write(stderr, line);
}

int runTool(const QString& programName, const std::function<Exit()>& work) {
    Exit result = Exit::Failed;
    try {
        result = work();
    } catch (const UsageError& e) {
        printError(QStringLiteral("%1: %2").arg(programName, e.message()));
        printError(QStringLiteral("Справка: %1 --help").arg(programName));
        result = Exit::Usage;
    } catch (const store::TargetHoldsDataError& e) {
        printError(QStringLiteral("%1: %2").arg(programName, e.message()));
        result = Exit::TargetHoldsData;
    } catch (const platform::Error& e) {
        printError(QStringLiteral("%1: %2").arg(programName, e.message()));
        result = Exit::Failed;
    } catch (const std::exception& e) {
        printError(QStringLiteral("%1: %2").arg(programName, QString::fromUtf8(e.what())));
        result = Exit::Failed;
    }
    return int(result);
}

}  // namespace dbtool
