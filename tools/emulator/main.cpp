// cs-emulator: the container service, its identity and UAA token endpoints
// and the plug-in repository, emulated on one loopback port for demos and
// end-to-end tests. See emulator_options.h for the command line and
// emulator_server.h for what it serves.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <iostream>
#include <thread>

#include "emulator/emulator_server.h"
#include "sdk/base/file_system.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto options = emulator::ParseEmulatorOptions(args);
  if (!options) {
    std::cerr << "cs-emulator: " << options.error().message << "\n" << emulator::EmulatorUsage();
    return 2;
  }
  if (options->help) {
    std::cout << emulator::EmulatorUsage();
    return 0;
  }

  // Signals are taken by one thread with sigwait, so the server threads
  // (which inherit this mask) never see them and shutdown is orderly.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  auto server = emulator::EmulatorServer::Create(*options);
  if (!server) {
    std::cerr << "cs-emulator: " << server.error().message << "\n";
    return 1;
  }
  std::string url = (*server)->URL();
  if (!options->urlFile.empty()) {
    if (auto written = sdk::Files().WriteFileAtomic(options->urlFile, url + "\n", 0644); !written) {
      std::cerr << "cs-emulator: cannot write " << options->urlFile << ": "
                << written.error().message << "\n";
      return 1;
    }
  }
  std::cout << url << std::endl;

  emulator::EmulatorServer* running = server->get();
  std::thread watcher([&stopSignals, running] {
    int received = 0;
    sigwait(&stopSignals, &received);
    running->Stop();
  });
  bool served = running->Run();
  // Run also returns when the listener fails; wake the watcher so it ends.
  pthread_kill(watcher.native_handle(), SIGTERM);
  watcher.join();
  if (auto saved = running->SaveState(); !saved)
    std::cerr << "cs-emulator: cannot save state: " << saved.error().message << "\n";
  return served ? 0 : 1;
}
