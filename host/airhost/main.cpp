// Airhost: the host program of the flight simulation.
#include <cstdio>
#include <string>

#include "host/airhost/command_line.h"
#include "host/airhost/host_program.h"
#include "host/core/debug_log.h"
#include "host/core/host_services.h"
#include "platform/os/file.h"
#include "support/module_entry.h"

int main(int argc, char** argv) {
    HostOptions options;
    std::string error;
    if (!parseCommandLine(argc, argv, options, error)) {
        // The error may quote an argument: it goes through the sink, and the usage after it line by line.
        sayOnError("Airhost: %s", error.c_str());
        writeOwnLines(stderr, commandLineUsage());
        return 2;
    }
    if (options.help) {
        std::fputs(commandLineUsage(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(versionText(hostBuildVersionString(), modBuildVersionString()).c_str(), stdout);
        return 0;
    }
    if (options.gameDir.empty()) {
        // The game folder is the program's own folder, where the modules and the data lie.
        std::string self = argv[0];
        size_t slash = self.find_last_of('/');
        options.gameDir = slash == std::string::npos ? "." : self.substr(0, slash);
    }
    return runHost(options);
}
