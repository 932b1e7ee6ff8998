#pragma once
// Runs the built program itself, as a shell would, with its output captured.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace saver::test {

struct ProgramRun {
  int status = -2;  // the exit status; -1 when it had to be killed, -3 when a signal ended it
  std::string out, err;
};

// `environment` changes this process's environment for the run: a value sets, an empty value
// removes the variable. The program must end within `seconds`. `program` is the built one unless
// a copy is named.
inline ProgramRun RunLumivpro(const std::vector<std::string>& arguments,
                              const std::map<std::string, std::string>& environment = {}, int seconds = 20,
                              std::string program = LUMI_BINARY_DIR "/bin/lumivpro") {
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    if (!environment.contains(entry.substr(0, entry.find('=')))) env.push_back(entry);
  }
  for (const auto& [name, value] : environment)
    if (!value.empty()) env.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  char outName[] = "/tmp/lumivpro-out-XXXXXX", errName[] = "/tmp/lumivpro-err-XXXXXX";
  int outFd = ::mkstemp(outName), errFd = ::mkstemp(errName);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  posix_spawn_file_actions_adddup2(&actions, errFd, 2);
  ProgramRun run;
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        status = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.status = status == -1 ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : -3;
  }
  posix_spawn_file_actions_destroy(&actions);
  auto slurp = [](const char* name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  };
  run.out = slurp(outName);
  run.err = slurp(errName);
  ::close(outFd);
  ::close(errFd);
  ::unlink(outName);
  ::unlink(errName);
  return run;
}

}  // namespace saver::test
