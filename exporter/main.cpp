// pitlark-exporter: the servers' status for Prometheus, a program of its own so that the command
// loads no HTTP or TLS library.
#include <iostream>

#include "exporter/ExporterOptions.h"
#include "platform/os/StandardStreams.h"

int main(int argc, char** argv) {
    CStandardStreams streams;
    const int status = ExporterMain(argc, argv);
    const std::string failure = streams.Failure();
    if (failure.empty())
        return status;
    std::cerr << "pitlark-exporter: cannot write the output: " << failure << "\n" << std::flush;
    return kExporterSystem;
}
