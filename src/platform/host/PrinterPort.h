#pragma once
// The host's side of the printer port: writing to a device or file, or
// piping to a command. Failures are those the printer reports (see
// machine/Printer.h).

#include <chrono>
#include <string>
#include <string_view>

#include "platform/runtime/Environment.h"

namespace pw::platform {

// A device or a plain file, opened for each write so that a printer
// switched on later is found. Opened non-blocking: a printer that is not
// ready must not hang the program.
void WriteToPrinterDevice(const std::string& path, std::string_view bytes,
                          std::chrono::milliseconds timeout);

// Runs the command through the shell with the bytes on its standard input.
// Its own output is not the screen's, so it goes to /dev/null; its exit
// status tells whether it took the bytes. A command that has not taken them
// and ended within the device's time is not ready: it is ended, with
// everything it started.
void WriteToPrinterCommand(const std::string& command, const Environment& environment,
                           std::string_view bytes, std::chrono::milliseconds timeout);
// Ends whatever the printer commands started and left running in the
// background, when the printer goes with the program.
void EndPrinterCommands();

}  // namespace pw::platform
