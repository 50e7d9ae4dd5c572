/*
 * Chooses from the PWLPT1 setting between two printers, one for a device path and one for a
 * command line. Both keep copies of their target and time limit and pass the bytes of a Write
 * straight to the host functions, so nothing is buffered here between writes.
 */
#include "platform/machine/Printer.h"

#include "platform/host/PrinterPort.h"

namespace pw::platform {
namespace {

class DevicePrinter : public Printer {
 public:
  DevicePrinter(std::string path, std::chrono::milliseconds timeout)
      : path_(std::move(path)), timeout_(timeout) {}
  void Write(std::string_view bytes) override { WriteToPrinterDevice(path_, bytes, timeout_); }

 private:
  std::string path_;
  std::chrono::milliseconds timeout_;
};

class CommandPrinter : public Printer {
 public:
  CommandPrinter(std::string command, Environment environment, std::chrono::milliseconds timeout)
      : command_(std::move(command)), environment_(std::move(environment)), timeout_(timeout) {}
  ~CommandPrinter() override { EndPrinterCommands(); }
  void Write(std::string_view bytes) override {
    WriteToPrinterCommand(command_, environment_, bytes, timeout_);
  }

 private:
  std::string command_;
  Environment environment_;
  std::chrono::milliseconds timeout_;
};

}  // namespace

std::unique_ptr<Printer> MakeLpt1Printer(const Environment& environment,
                                         std::chrono::milliseconds timeout) {
  std::string target = environment.Get("PWLPT1").value_or("");
  // An empty setting counts as unset. The default also keeps the front() below valid, which an
  // empty string would not allow.
  if (target.empty()) target = "/dev/lp0";
  // "|lpr -h" runs "lpr -h"; only the bar is cut off.
  if (target.front() == '|')
    return std::make_unique<CommandPrinter>(target.substr(1), environment, timeout);
  return std::make_unique<DevicePrinter>(std::move(target), timeout);
}

}  // namespace pw::platform
