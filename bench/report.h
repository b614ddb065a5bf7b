#pragma once

#include <QString>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

namespace ostrevin::bench {

// One measured value, as the "name value" line bench/measure.sh reads.
inline void print(const char *name, double value)
{
    std::printf("%s %.3f\n", name, value);
    std::fflush(stdout);
}

// Ends the run at once, saying why on stderr: a failed run is left out of the table.
[[noreturn]] inline void fail(const QString &message)
{
    QTextStream(stderr) << "bench host: " << message << '\n';
    std::fflush(stdout);
    std::_Exit(1);
}

} // namespace ostrevin::bench
