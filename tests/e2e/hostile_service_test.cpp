// The plug-in against a hostile service and hostile files: escape sequences
// in every printed field, bombs, endless and huge bodies, servers that never
// answer or drip, hostile archives, concurrent and failed downloads, deep
// configuration files, writers killed mid-write. Every case must end within seconds, in bounded
// memory, with a clear failure or success and nothing lost.
//
// The byte-level attacks come from fakes::HostileServer (plain HTTP on
// loopback, set with "init --insecure"); the emulator issues the tokens and
// serves the escape-sequence seed. Each run's time and peak RSS are printed
// ("[figures]") for the record.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <zip.h>
#include <zlib.h>

#include <cstdio>
#include <future>

#include "e2e/commands_e2e.h"
#include "fakes/hostile_server.h"

namespace {

using namespace std::chrono_literals;
using fakes::HostileServer;
using nlohmann::json;
namespace fs = std::filesystem;

constexpr size_t kMiB = size_t{1} << 20;
// No run may come near what a bomb inflates to (1 GiB and more).
constexpr long kPeakLimitKiB = 600 * 1024;
// Text a service could send to take over a terminal: window title, screen
// clear, a C1 CSI in UTF-8, DEL, and exactly the plug-in's own red.
const std::string kPayload = "\x1b]0;owned\x07\x1b[2J\xc2\x9b\x7f\x1b[1;31m";
const std::string kPayloadShown = "\\x1b]0;owned\\x07\\x1b[2J\\u009b\\x7f\\x1b[1;31m";
// The payload's red written raw, as a field would show it if it passed.
const std::string kForgedRedRaw = "\\x7f\x1b[1;31m";

// Started with CS_E2E_MEASURE=<file> in its environment, this test binary
// only runs its arguments as a child, passes its exit status on and writes
// the child's peak resident set (KiB) to <file>. A child spawned straight
// from the test process would start from the test's own high-water mark
// (posix_spawn shares the address space until exec), so measured runs start
// from this small launcher instead.
const bool kMeasuringLauncher = [] {
  const char* file = std::getenv("CS_E2E_MEASURE");
  if (file == nullptr) return false;
  std::string cmdline = e2e::ReadFile("/proc/self/cmdline");
  std::vector<std::string> args;
  for (size_t start = 0; start < cmdline.size();) {
    size_t end = cmdline.find('\0', start);
    if (end == std::string::npos) end = cmdline.size();
    args.push_back(cmdline.substr(start, end - start));
    start = end + 1;
  }
  std::vector<char*> argv;
  for (size_t i = 1; i < args.size(); ++i) argv.push_back(args[i].data());
  argv.push_back(nullptr);
  const std::string output = file;
  unsetenv("CS_E2E_MEASURE");
  pid_t pid = fork();
  if (pid == 0) {
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  std::ofstream(output) << usage.ru_maxrss;
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}();

struct Measured {
  e2e::RunResult run;
  std::chrono::milliseconds elapsed{0};
  long peakKiB = 0;
  int exitStatus() const { return run.exitStatus; }
  std::string all() const { return run.out + run.err; }
};

// The plug-in run through the measuring launcher; the figures are printed.
Measured MeasuredRun(const std::string& name, e2e::CsHome& home, std::vector<std::string> args,
                     e2e::EnvMap extra = {}) {
  e2e::TempDir dir;
  extra["CS_E2E_MEASURE"] = dir / "rss";
  args.insert(args.begin(), e2e::PluginBinary());
  Measured measured;
  const auto start = std::chrono::steady_clock::now();
  measured.run = e2e::Run(fs::read_symlink("/proc/self/exe").string(), args,
                          home.workspace().Environment(extra));
  measured.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  measured.peakKiB = std::stol("0" + e2e::ReadFile(dir / "rss"));
  std::printf("[figures] %-32s exit %d  %6lld ms  peak RSS %7ld KiB\n", name.c_str(),
              measured.exitStatus(), static_cast<long long>(measured.elapsed.count()),
              measured.peakKiB);
  return measured;
}

// `head`, then `unit` repeated to `size` bytes in all, gzip-encoded, made
// a megabyte at a time.
std::string GzipRepeated(const std::string& head, const std::string& unit, size_t size) {
  z_stream stream{};
  deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  std::string block;
  while (block.size() < kMiB) block += unit;
  std::string out;
  char buffer[65536];
  const auto feed = [&](const std::string& bytes, size_t take, int flush) {
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(take);
    int code = Z_OK;
    do {
      stream.next_out = reinterpret_cast<Bytef*>(buffer);
      stream.avail_out = sizeof buffer;
      code = deflate(&stream, flush);
      out.append(buffer, sizeof buffer - stream.avail_out);
    } while (stream.avail_out == 0 || (flush == Z_FINISH && code != Z_STREAM_END));
  };
  feed(head, head.size(), Z_NO_FLUSH);
  for (size_t left = size - std::min(size, head.size()); left > 0;) {
    const size_t take = std::min(left, block.size());
    left -= take;
    feed(block, take, left == 0 ? Z_FINISH : Z_NO_FLUSH);
  }
  deflateEnd(&stream);
  return out;
}

std::string GzipZeros(size_t size) { return GzipRepeated("", std::string(1, '\0'), size); }

// The head of a success answer, then `start`, then `unit` again and again
// until the peer gives up.
HostileServer::Handler EndlessAfter(std::string start, std::string unit) {
  return [=](HostileServer::Connection& c) {
    if (!c.Write("HTTP/1.1 200 X\r\nConnection: close\r\n\r\n") || !c.Write(start)) return;
    std::string chunk;
    while (chunk.size() < 65536) chunk += unit;
    while (c.Write(chunk)) {
    }
  };
}

// A ZIP archive with the given entries (name -> content), built by libzip.
std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& entries) {
  e2e::TempDir dir;
  const std::string path = dir / "a.zip";
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) throw std::runtime_error("zip_open failed");
  for (const auto& [name, content] : entries) {
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    if (name.back() == '/') {
      zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8);
      zip_source_free(source);
    } else if (zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
      throw std::runtime_error("zip_file_add failed");
    }
  }
  if (zip_close(archive) != 0) throw std::runtime_error("zip_close failed");
  return e2e::ReadFile(path);
}

std::string GoodArchive(const std::string& marker) {
  return MakeZip({{"kubeConfig-c1/", ""},
                  {"kubeConfig-c1/kube-config-c1.yml", "apiVersion: v1\n# " + marker + "\n"},
                  {"kubeConfig-c1/ca-c1.pem", "-----BEGIN CERTIFICATE-----\n"}});
}

class HostileService : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { emulator_ = new e2e::Emulator(); }
  static void TearDownTestSuite() {
    delete emulator_;
    emulator_ = nullptr;
  }

  void SetUp() override {
    server_ = std::make_unique<HostileServer>();
    server_->Route("/v1/config", HostileServer::Fixed(200, "{}"));
  }
  // Starts the hostile server and points a fresh home at it with init.
  void StartAndInit() {
    server_->Start();
    home_ = std::make_unique<e2e::CsHome>(*emulator_);
    home_->Login();
    auto init = home_->Cs({"init", "--host", server_->URL(), "--insecure"});
    ASSERT_EQ(init.exitStatus, 0) << init.out << init.err;
  }
  std::string Clusters() const { return home_->workspace().PluginDir() + "/clusters"; }
  // Base directory entries other than the cluster's own directory.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Clusters())) {
      std::string name = entry.path().filename().string();
      if (name != "c1") names.push_back(name);
    }
    return names;
  }

  static inline e2e::Emulator* emulator_ = nullptr;
  std::unique_ptr<HostileServer> server_;
  std::unique_ptr<e2e::CsHome> home_;
};

// Every string the listings and detail views print carries the payload.
TEST_F(HostileService, EscapeSequencesInEveryPrintedFieldAreShownEscaped) {
  e2e::TempDir scratch;
  json state;
  {
    e2e::Emulator source;
    state = source.Hook("GET", "/_emulator/state");
  }
  auto& cluster = state["clusters"][0];
  const std::string name = cluster["name"];
  for (const char* key : {"state", "location", "masterKubeVersion", "ingressHostname",
                          "ingressSecretName", "serverURL", "targetVersion"}) {
    cluster[key] = cluster[key].get<std::string>() + kPayload;
  }
  for (auto& worker : cluster["workers"]) {
    for (const char* key : {"state", "status", "errorMessage", "machineType", "privateIP",
                            "publicIP", "kubeVersion"}) {
      worker[key] = worker[key].get<std::string>() + kPayload;
    }
  }
  for (auto& alb : cluster["albs"]) {
    for (const char* key : {"state", "albip", "numOfInstances", "location"}) {
      alb[key] = alb[key].get<std::string>() + kPayload;
    }
  }
  state["clusters"][1]["name"] = "evil" + kPayload;
  std::ofstream(scratch / "seed.json") << state.dump();
  e2e::Emulator hostileSeed({"--seed", scratch / "seed.json"});
  e2e::CsHome home(hostileSeed);
  home.Login();
  home.Init();
  const std::string worker = cluster["workers"][2]["id"];
  const std::string alb = cluster["albs"][1]["albID"];

  const std::vector<std::vector<std::string>> commands = {
      {"clusters"},
      {"cluster-get", name},
      {"cluster-get", "evil" + kPayload},
      {"workers", name},
      {"worker-get", worker},
      {"albs", "--cluster", name},
      {"alb-get", "--albID", alb},
  };
  for (const char* color : {"false", "true"}) {
    for (const auto& args : commands) {
      auto run = home.Cs(args, "", {{"VELMORA_COLOR", color}});
      const std::string what = args.front() + " colour " + color;
      EXPECT_EQ(run.exitStatus, 0) << what << run.out << run.err;
      const std::string all = run.out + run.err;
      for (char control : {'\x07', '\x7f'}) EXPECT_EQ(all.find(control), std::string::npos) << what;
      EXPECT_EQ(all.find("\xc2\x9b"), std::string::npos) << what;
      EXPECT_EQ(all.find("\x1b]"), std::string::npos) << what;
      EXPECT_EQ(all.find("\x1b[2J"), std::string::npos) << what;
      EXPECT_EQ(all.find(kForgedRedRaw), std::string::npos) << what << run.out;
      EXPECT_NE(run.out.find(kPayloadShown), std::string::npos) << what << run.out;
      if (std::string(color) == "false") {
        EXPECT_EQ(all.find('\x1b'), std::string::npos) << what;
      }
    }
  }
  // The plug-in's own colours stay, also where they are written past the UI:
  // the parser's usage error and the trace headings.
  auto colored = home.Cs({"clusters"}, "", {{"VELMORA_COLOR", "true"}, {"VELMORA_TRACE", "true"}});
  EXPECT_NE(colored.out.find("\x1b[1;32mOK\x1b[0m"), std::string::npos) << colored.out;
  EXPECT_NE(colored.err.find("\n\x1b[1;39mREQUEST:\x1b[0m ["), std::string::npos) << colored.err;
  auto usage = home.Cs({"clusters", "--bogus"}, "", {{"VELMORA_COLOR", "true"}});
  EXPECT_EQ(usage.out.rfind("\x1b[1;31mFAILED\x1b[0m\nIncorrect Usage.\n", 0), 0u) << usage.out;

  // JSON output stays exact: JSON escaping covers the control characters.
  auto asJSON = home.Cs({"cluster-get", name, "--json"});
  ASSERT_EQ(asJSON.exitStatus, 0) << asJSON.err;
  EXPECT_EQ(json::parse(asJSON.out)["state"], "normal" + kPayload);
  // Its text holds no raw DEL or C1 control either: they are \u escapes.
  EXPECT_NE(asJSON.out.find(R"(\u001b[2J\u009b\u007f)"), std::string::npos) << asJSON.out;
  EXPECT_EQ(asJSON.out.find('\x7f'), std::string::npos);
  EXPECT_EQ(asJSON.out.find("\xc2\x9b"), std::string::npos);

  // The parser's echo of the user's own unknown word or flag is escaped too.
  for (const std::vector<std::string>& line :
       {std::vector<std::string>{"\x1b[2Jnope"}, {"clusters", "--\x1b[2Jx"}}) {
    auto echoed = home.Cs(line);
    EXPECT_EQ(echoed.exitStatus, 1) << line.back();
    EXPECT_EQ(echoed.out.find('\x1b'), std::string::npos) << echoed.out;
    EXPECT_NE(echoed.out.find("\\x1b[2J"), std::string::npos) << echoed.out;
  }

  // Error records and plain-text error bodies from the service.
  hostileSeed.AddFault({{"method", "GET"},
                        {"path", "/v1/clusters"},
                        {"status", 500},
                        {"body", json{{"incidentID", "i" + kPayload},
                                      {"code", "E" + kPayload},
                                      {"description", "d" + kPayload},
                                      {"recoveryCLI", "r" + kPayload}}
                                     .dump()}});
  hostileSeed.AddFault({{"method", "GET"},
                        {"path", "/v1/clusters"},
                        {"status", 502},
                        {"body", "gateway" + kPayload},
                        {"contentType", "text/plain"}});
  for (int i = 0; i < 2; ++i) {
    auto failed = home.Cs({"clusters"});
    EXPECT_EQ(failed.exitStatus, 1);
    const std::string all = failed.out + failed.err;
    EXPECT_EQ(all.find('\x1b'), std::string::npos) << all;
    EXPECT_EQ(all.find('\x07'), std::string::npos) << all;
    EXPECT_NE(all.find(kPayloadShown), std::string::npos) << all;
  }
}

// A success body is decoded as it arrives: a bomb, an endless listing or
// an endless string fails as soon as it breaks a bound (its text, a
// string's length, the records a table may hold, the body's size), in
// little memory and time. Error bodies are still read whole, cut at 1 MiB.
TEST_F(HostileService, BombsEndlessAndHugeBodiesEndInAClearFailure) {
  struct Case {
    std::string name;
    HostileServer::Handler handler;
    std::vector<std::string> command;
    std::string expected;
  };
  const std::string gzip = "Content-Encoding: gzip\r\nContent-Type: application/json\r\n";
  const std::string record = R"({"name":"c","id":"1","state":"normal"},)";
  const std::string bigError(50 * kMiB, 'e');
  const std::vector<Case> cases = {
      {"gzip bomb of zeros (1 GiB inflated)",
       HostileServer::Fixed(200, GzipZeros(1024 * kMiB), gzip),
       {"clusters"},
       "invalid JSON at line 1, column 1: unexpected '\\x00'"},
      {"gzip bomb of records (1 GiB inflated)",
       HostileServer::Fixed(200, GzipRepeated("[", record, 1024 * kMiB), gzip),
       {"clusters"},
       "the records take more than 40 MiB"},
      {"endless listing of records",
       EndlessAfter("[", record),
       {"clusters"},
       "the records take more than 40 MiB"},
      {"one endless string",
       EndlessAfter(R"([{"name":")", "a"),
       {"clusters"},
       "a string longer than 1 MiB"},
      {"endless field the table skips",
       EndlessAfter(R"([{"name":"c","vlans":[)", "\"" + std::string(1000, 'v') + "\","),
       {"clusters"},
       "response body exceeds the limit of 256 MiB"},
      {"success body announced at 1 GiB",
       HostileServer::Endless(200, std::string(65536, '['), "Content-Length: 1073741824\r\n"),
       {"clusters"},
       "response body exceeds the limit of 256 MiB"},
      {"50 MB error body",
       HostileServer::Fixed(500, bigError),
       {"cluster-get", "c"},
       "(cut: the error body is longer than 4 KiB)"},
      {"endless error body",
       HostileServer::Endless(502, std::string(65536, 'x')),
       {"cluster-get", "c"},
       "(cut: the error body is longer than 4 KiB)"},
  };
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's shadow memory and unoptimised code are not what ships:
  // there, decoding the 256 MiB of the endless field takes half a minute.
  const long streamedPeakKiB = kPeakLimitKiB;
  const auto streamedTime = 120s;
#else
  const long streamedPeakKiB = 64 * 1024;
  const auto streamedTime = 5s;
#endif
  server_->Route("/v1/clusters", cases[0].handler);
  StartAndInit();
  for (const auto& c : cases) {
    server_->Route(c.command[0] == "clusters" ? "/v1/clusters" : "/v1/clusters/c", c.handler);
    auto run = MeasuredRun(c.name, *home_, c.command);
    EXPECT_EQ(run.exitStatus(), 1) << c.name;
    EXPECT_NE(run.all().find(c.expected), std::string::npos) << c.name << run.all();
    EXPECT_LT(run.all().size(), 16 * 1024u) << c.name;
    if (c.command[0] == "clusters") {
      EXPECT_LT(run.elapsed, streamedTime) << c.name;
      EXPECT_LE(run.peakKiB, streamedPeakKiB) << c.name;
    } else {
      EXPECT_LT(run.elapsed, 20s) << c.name;
      EXPECT_LT(run.peakKiB, kPeakLimitKiB) << c.name;
    }
  }
}

TEST_F(HostileService, SilentAndDrippingServersAreCutOffByTheTimeout) {
  server_->Route("/v1/clusters/silent", HostileServer::Silent());
  server_->Route("/v1/clusters/drip", HostileServer::Drip(200, R"({"name":"x"})", 200ms));
  StartAndInit();
  const e2e::EnvMap fast = {{"VELMORA_CS_TIMEOUT", "2"}};
  for (const char* cluster : {"silent", "drip"}) {
    auto run = MeasuredRun(std::string("service call, ") + cluster, *home_,
                           {"cluster-get", cluster}, fast);
    EXPECT_EQ(run.exitStatus(), 1) << run.all();
    EXPECT_LT(run.elapsed, 8s) << cluster;
  }
  // 1,500 bytes a second passes the stall rule (1 KiB/s); the request's
  // overall limit, ten times the setting, ends it. The body opens a record
  // and stays valid while it trickles, so its decoder, reading as it
  // arrives, has no reason to stop it first.
  server_->Route("/v1/clusters/trickle", [](HostileServer::Connection& c) {
    if (!c.Write("HTTP/1.1 200 X\r\nConnection: close\r\n\r\n{")) return;
    const std::string piece(150, ' ');
    while (c.Write(piece) && !c.Wait(100ms)) {
    }
  });
  auto trickle = MeasuredRun("service call, trickle", *home_, {"cluster-get", "trickle"},
                             {{"VELMORA_CS_TIMEOUT", "1"}});
  EXPECT_EQ(trickle.exitStatus(), 1) << trickle.all();
  EXPECT_NE(trickle.run.out.find("\nThe request to 127.0.0.1 timed out after 10 s."),
            std::string::npos)
      << trickle.run.out;
  EXPECT_GT(trickle.elapsed, 9s);
  EXPECT_LT(trickle.elapsed, 15s);

  // The endpoint check before a command: a silent check fails the command
  // and keeps the endpoint; once the service answers again all works.
  const auto before = home_->PluginConfig();
  server_->Route("/v1/config", HostileServer::Silent());
  auto check = MeasuredRun("endpoint check, silent", *home_, {"clusters"}, fast);
  EXPECT_EQ(check.exitStatus(), 1);
  EXPECT_LT(check.elapsed, 8s);
  EXPECT_EQ(home_->PluginConfig()["api-cs-endpoint"], before["api-cs-endpoint"]);
  EXPECT_EQ(home_->PluginConfig()["api-vk-endpoint"], before["api-vk-endpoint"]);
  server_->Route("/v1/config", HostileServer::Fixed(200, "{}"));
  server_->Route("/v1/clusters", HostileServer::Fixed(200, "[]"));
  auto recovered = home_->Cs({"clusters"}, "", fast);
  EXPECT_EQ(recovered.exitStatus, 0) << recovered.out << recovered.err;
}

// A busy service that names its wait: a GET is sent again after it, a wait
// longer than is waited fails at once and says so, and a POST that reached
// the service is not sent twice.
TEST_F(HostileService, BusyServiceIsAskedAgainAfterTheWaitItNames) {
  std::atomic<int> answered{0};
  server_->Route("/v1/clusters/busy", [&](HostileServer::Connection& c) {
    (answered++ == 0 ? HostileServer::Fixed(503, "busy", "Retry-After: 1\r\n")
                     : HostileServer::Fixed(200, R"({"name":"busy"})"))(c);
  });
  server_->Route("/v1/clusters/later",
                 HostileServer::Fixed(429, "slow down", "Retry-After: 30\r\n"));
  server_->Route("/v1/clusters/busy/webhooks",
                 HostileServer::Fixed(503, "busy", "Retry-After: 1\r\n"));
  StartAndInit();
  const e2e::EnvMap retrying = {{"VELMORA_CS_RETRIES", "2"}};
  struct Case {
    std::vector<std::string> args;
    std::string path;
    int exitStatus;
    int requests;
    std::string shown;  // part of the output
    std::chrono::milliseconds least, most;
  };
  const Case cases[] = {
      {{"cluster-get", "busy"}, "/v1/clusters/busy", 0, 2, "Name:", 1s, 4s},
      {{"cluster-get", "later"},
       "/v1/clusters/later",
       1,
       1,
       "\nThe service is busy and asked to wait 30 s before another try. Try again after that "
       "time.\n",
       0s,
       2s},
      {{"webhook-create", "--cluster", "busy", "--type", "slack", "--url", "https://hook.example"},
       "/v1/clusters/busy/webhooks",
       1,
       1,
       "Status code: 503",
       0s,
       2s},
  };
  for (const auto& c : cases) {
    const int before = server_->Requests(c.path);
    const auto start = std::chrono::steady_clock::now();
    const auto run = home_->Cs(c.args, "", retrying);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(run.exitStatus, c.exitStatus) << c.path << "\n" << run.out;
    EXPECT_EQ(server_->Requests(c.path) - before, c.requests) << c.path;
    EXPECT_NE(run.out.find(c.shown), std::string::npos) << c.path << "\n" << run.out;
    EXPECT_GE(elapsed, c.least) << c.path;
    EXPECT_LT(elapsed, c.most) << c.path;
  }
}

TEST_F(HostileService, HostileArchivesAreRefusedAndTheWorkingConfigurationStays) {
  std::string served = GoodArchive("first");
  std::mutex mutex;
  server_->Route("/v1/clusters/c1/config", [&](HostileServer::Connection& c) {
    std::string body;
    {
      std::lock_guard lock(mutex);
      body = served;
    }
    HostileServer::Fixed(200, body)(c);
  });
  StartAndInit();
  auto good = home_->Cs({"cluster-config", "c1"});
  ASSERT_EQ(good.exitStatus, 0) << good.out << good.err;
  const std::string config = Clusters() + "/c1/kube-config-c1.yml";
  ASSERT_EQ(e2e::ReadFile(config), "apiVersion: v1\n# first\n");

  struct Case {
    std::string name;
    std::string archive;
    std::string expected;
  };
  std::vector<std::pair<std::string, std::string>> many;
  for (int i = 0; i < 100000; ++i) many.push_back({"kubeConfig-c1/f" + std::to_string(i), ""});
  const std::vector<Case> cases = {
      {"ZIP bomb (1 entry, 200 MiB)",
       MakeZip({{"kubeConfig-c1/kube-config-c1.yml", std::string(200 * kMiB, '\0')}}),
       "inflates to more than 64 MiB"},
      {"100,000-entry archive", MakeZip(many), "more than 1000 entries"},
      {"archive beyond 64 MiB", std::string(65 * kMiB, 'z'), "exceeds the limit of 64 MiB"},
      {"not an archive", "garbage", "Unable to open config archive"},
  };
  for (const auto& c : cases) {
    {
      std::lock_guard lock(mutex);
      served = c.archive;
    }
    auto run = MeasuredRun(c.name, *home_, {"cluster-config", "c1"});
    EXPECT_EQ(run.exitStatus(), 1) << c.name;
    EXPECT_NE(run.all().find(c.expected), std::string::npos) << c.name << run.all();
    EXPECT_LT(run.elapsed, 20s) << c.name;
    EXPECT_LT(run.peakKiB, kPeakLimitKiB) << c.name;
    EXPECT_EQ(e2e::ReadFile(config), "apiVersion: v1\n# first\n") << c.name;
    EXPECT_TRUE(Leftovers().empty()) << c.name << " left " << Leftovers().front();
  }
}

TEST_F(HostileService, FailedDownloadAfterAGoodOneKeepsTheConfigurationInBothForms) {
  std::atomic<int> status{200};
  server_->Route("/v1/clusters/c1/config", [&](HostileServer::Connection& c) {
    if (status == 200) return HostileServer::Fixed(200, GoodArchive("good"))(c);
    HostileServer::Fixed(status, "broken")(c);
  });
  StartAndInit();
  ASSERT_EQ(home_->Cs({"cluster-config", "c1"}).exitStatus, 0);
  status = 503;
  auto failed = home_->Cs({"cluster-config", "c1"});
  EXPECT_EQ(failed.exitStatus, 1);
  EXPECT_EQ(e2e::ReadFile(Clusters() + "/c1/kube-config-c1.yml"), "apiVersion: v1\n# good\n");

  server_.reset();
  server_ = std::make_unique<HostileServer>();
  server_->Route("/v1/config", HostileServer::Fixed(200, "{}"));
  std::atomic<bool> broken{false};
  server_->Route("/v1/clusters/c1/config", [&](HostileServer::Connection& c) {
    if (!broken) return HostileServer::Fixed(200, "apiVersion: v1\n# yaml\n")(c);
    // Half an answer, then the connection drops.
    c.Write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\napiVersion: v1\n# tru");
  });
  StartAndInit();
  ASSERT_EQ(home_->Cs({"cluster-config", "c1", "--yaml"}).exitStatus, 0);
  const std::string yaml = Clusters() + "/c1/kube-config-c1.yml";
  ASSERT_EQ(e2e::ReadFile(yaml), "apiVersion: v1\n# yaml\n");
  broken = true;
  auto cut = home_->Cs({"cluster-config", "c1", "--yaml"});
  EXPECT_EQ(cut.exitStatus, 1) << cut.out;
  EXPECT_EQ(e2e::ReadFile(yaml), "apiVersion: v1\n# yaml\n");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(Clusters() + "/c1"))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"kube-config-c1.yml"});
}

TEST_F(HostileService, ConcurrentDownloadsForOneClusterAllSucceed) {
  const std::string archive = GoodArchive("same");
  server_->Route("/v1/clusters/c1/config", HostileServer::Fixed(200, archive));
  StartAndInit();
  constexpr int kRuns = 8;
  std::vector<std::future<e2e::RunResult>> runs;
  for (int i = 0; i < kRuns; ++i) {
    runs.push_back(std::async(std::launch::async, [&] {
      return home_->Cs({"cluster-config", "c1"});
    }));
  }
  for (auto& run : runs) {
    auto result = run.get();
    EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
  }
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(Clusters() + "/c1"))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"ca-c1.pem", "kube-config-c1.yml"}));
  EXPECT_EQ(e2e::ReadFile(Clusters() + "/c1/kube-config-c1.yml"), "apiVersion: v1\n# same\n");
  EXPECT_TRUE(Leftovers().empty()) << Leftovers().front();
}

TEST_F(HostileService, DeepConfigurationFilesAreSetAsideNotFatal) {
  server_->Route("/v1/clusters", HostileServer::Fixed(200, "[]"));
  StartAndInit();
  const std::string deep = "{\"x\":" + std::string(1000000, '[') + std::string(1000000, ']') + "}";
  const std::string pluginConfig = home_->PluginConfigPath();
  std::ofstream(pluginConfig) << deep;
  auto run = MeasuredRun("deep plug-in configuration", *home_,
                         {"init", "--host", server_->URL(), "--insecure"});
  EXPECT_EQ(run.exitStatus(), 0) << run.all();
  EXPECT_EQ(e2e::ReadFile(pluginConfig + ".corrupt"), deep);
  EXPECT_EQ(home_->PluginConfig()["api-cs-endpoint"], server_->URL());
  EXPECT_EQ(home_->Cs({"clusters"}).exitStatus, 0);
}

TEST_F(HostileService, KilledWritersLeaveAWholeConfigurationAndTheNextWriterTidiesUp) {
  server_->Route("/v1/clusters", HostileServer::Fixed(200, "[]"));
  StartAndInit();
  const std::vector<std::string> args = {"init", "--host", server_->URL(), "--insecure"};
  for (int round = 0; round < 20; ++round) {
    e2e::Child child(e2e::PluginBinary(), args, home_->workspace().Environment());
    // The first line comes just before the settings are written; the kill
    // lands a little later every round.
    ASSERT_TRUE(child.ReadLine(10s).has_value()) << round;
    std::atomic<int> spin{0};
    while (spin.fetch_add(1, std::memory_order_relaxed) < round * 20000) {
    }
    ::kill(child.pid(), SIGKILL);
    child.Finish(10s);
    const json written = home_->PluginConfig();
    ASSERT_TRUE(written.is_object()) << "round " << round;
  }
  auto next = home_->Cs({"clusters"});
  EXPECT_EQ(next.exitStatus, 0) << next.out << next.err;
  EXPECT_EQ(home_->PluginConfig()["api-cs-endpoint"], server_->URL());
  for (const auto& entry : fs::directory_iterator(home_->workspace().PluginDir())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
  }
}

TEST_F(HostileService, TraceHoldsNoURLPasswordAndIsPrivate) {
  StartAndInit();
  std::string withPassword = server_->URL();
  withPassword.insert(std::string("http://").size(), "user:s3cret@");
  const std::string trace = home_->workspace().Home() + "/trace.log";
  auto run =
      home_->Cs({"init", "--host", withPassword, "--insecure"}, "", {{"VELMORA_TRACE", trace}});
  EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
  const std::string text = e2e::ReadFile(trace);
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
  struct stat info {};
  ASSERT_EQ(::stat(trace.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(HostileService, EmptyNamesAreRefusedBeforeAnyRequest) {
  StartAndInit();
  const std::vector<std::vector<std::string>> commands = {
      {"cluster-get", ""},        {"workers", ""},
      {"worker-get", ""},         {"albs", "--cluster", ""},
      {"alb-get", "--albID", ""}, {"cluster-config", ""},
  };
  for (const auto& args : commands) {
    auto run = home_->Cs(args);
    EXPECT_EQ(run.exitStatus, 1) << args.front() << run.out;
  }
  EXPECT_EQ(server_->Requests("/v1/clusters/"), 0);
  EXPECT_EQ(server_->Requests("/v1/clusters//workers"), 0);
  EXPECT_EQ(server_->Requests("/v1/alb/albs/"), 0);
}

TEST(HostileEmulator, RefusesAPortAlreadyInUse) {
  e2e::Emulator first;
  auto second =
      e2e::Run(e2e::EmulatorBinary(), {"--port", std::to_string(first.Port())}, {}, "", 10s);
  EXPECT_NE(second.exitStatus, 0);
  EXPECT_NE(second.err.find("already in use"), std::string::npos) << second.err;
  EXPECT_EQ(first.Stop(), 0);
}

}  // namespace
