/*
 * Runs an HTTP or HTTPS server on the loopback address that answers a cluster service's API, its
 * token endpoints and a set of test hooks from one ContainerService object. Create loads the
 * state, builds the server, registers the handlers and binds the port; Run then serves until Stop.
 * A route registered through serve passes the journal, the injected faults and the token check
 * before its handler runs, and a successful change is then written to the state file. The hooks
 * skip these steps. Requests may be handled on several threads at once, so the refresh token maps
 * and the saving of state are guarded by mutexes.
 */
#include "emulator/emulator_server.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/socket.h>

#include <chrono>
#include <thread>

#include "emulator/default_seed.h"
#include "emulator/tls_material.h"
#include "sdk/base/base64.h"
#include "sdk/base/file_system.h"

namespace emulator {
namespace {

// Whole seconds since the Unix epoch, the unit of the iat and exp claims and of the time handed to
// the token verifier.
std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void Send(httplib::Response& response, const Reply& reply) {
  response.status = reply.status;
  // A 204 must carry no content, so an empty body is left out there; under another status an empty
  // body still gets its content type.
  if (!reply.body.empty() || reply.status != 204)
    response.set_content(reply.body, reply.contentType.c_str());
}

void SendJSON(httplib::Response& response, int status, const nlohmann::json& body) {
  response.status = status;
  // dump throws on a string that is not valid UTF-8; the exception then ends in the handler set in
  // Create and becomes a 500.
  response.set_content(body.dump(), "application/json");
}

void HookError(httplib::Response& response, int status, const std::string& text) {
  SendJSON(response, status, {{"error", text}});
}

// The service instance a hook's path names; answers 404 when there is none.
std::optional<ServiceInstance> InstanceOr404(const ContainerService& service,
                                             const httplib::Request& request,
                                             httplib::Response& response) {
  // matches[1] is the first group of the route's pattern, so this helper fits routes whose first
  // group is the instance name.
  auto instance = service.FindServiceInstance(request.matches[1]);
  if (!instance) {
    // The answer is complete at this point. A caller that gets an empty optional must return
    // without writing to the response again.
    HookError(response, 404, "Service instance " + request.matches[1].str() + " not found");
  }
  return instance;
}

// The client identifier of a "Basic" Authorization header, if well formed.
std::optional<std::string> BasicClient(const httplib::Request& request) {
  std::string header = request.get_header_value("Authorization");
  if (header.rfind("Basic ", 0) != 0) return std::nullopt;
  // Skips the six characters of the scheme: "Basic dms6" leaves "dms6", which decodes to "vk:" and
  // gives the client vk.
  auto decoded = sdk::DecodeBase64(std::string_view(header).substr(6),
                                   sdk::Base64Alphabet::Standard, sdk::Base64Padding::Padded);
  if (!decoded) return std::nullopt;
  auto colon = decoded->find(':');
  if (colon == std::string::npos) return std::nullopt;
  // Cuts at the first colon, so a secret that contains colons does not change the client name. The
  // secret itself is not returned, and callers compare the name alone.
  return decoded->substr(0, colon);
}

// The errorDetails field is present even when a caller has nothing to add, as an empty string.
void IAMError(httplib::Response& response, int status, const std::string& code,
              const std::string& message, const std::string& details = "") {
  SendJSON(response, status,
           {{"errorCode", code}, {"errorMessage", message}, {"errorDetails", details}});
}

// The two token endpoints differ in their error bodies: this one sends the OAuth pair of error and
// description, IAMError three fields with a code.
void UAAError(httplib::Response& response, int status, const std::string& code,
              const std::string& description) {
  SendJSON(response, status, {{"error", code}, {"error_description", description}});
}

sdk::Result<nlohmann::json> ReadJSONFile(const std::string& path) {
  auto text = sdk::Files().ReadFile(path);
  if (!text) return text.error();
  // The last argument turns parse exceptions off, so bad text gives a discarded value and the
  // caller gets an error that names the path.
  auto document = nlohmann::json::parse(*text, nullptr, false);
  if (document.is_discarded()) return sdk::Error(path + ": not valid JSON");
  return document;
}

// Lets a unique_ptr release the certificate through OpenSSL, so the early return in MakeTLSServer
// needs no clean-up of its own.
struct X509Free {
  void operator()(X509* cert) const { X509_free(cert); }
};
// The same for the private key; either pointer may be null when its PEM text could not be read.
struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};

// A query parameter, "" when absent.
std::string Param(const httplib::Request& request, const char* name) {
  return request.get_param_value(name);
}

// Builds the HTTPS server from PEM text in memory, so the generated server key need not be written
// to a file. Gives null when either part cannot be parsed, which Create reports together with an
// invalid server.
std::unique_ptr<httplib::Server> MakeTLSServer(const PemPair& pair) {
  // A memory BIO reads the caller's buffer in place, so the pair must stay alive and unchanged
  // until both PEM reads are done.
  BIO* certBio =
      BIO_new_mem_buf(pair.certificate.data(), static_cast<int>(pair.certificate.size()));
  BIO* keyBio = BIO_new_mem_buf(pair.privateKey.data(), static_cast<int>(pair.privateKey.size()));
  std::unique_ptr<X509, X509Free> cert(PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr));
  std::unique_ptr<EVP_PKEY, KeyFree> key(
      PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr));
  // The parsed objects no longer need the BIOs. Freeing them before the check below covers success
  // and failure with the same two lines.
  BIO_free(certBio);
  BIO_free(keyBio);
  if (!cert || !key) return nullptr;
  // The server context takes its own references to both.
  return std::make_unique<httplib::SSLServer>(cert.get(), key.get());
}

}  // namespace

std::vector<std::string> ServerNames() {
  // TLS clients refuse a wildcard directly above a top-level name, so the
  // host names clients derive (api., iam., login. ...) are listed as well.
  return {"localhost",     "*.localhost",          "127.0.0.1",
          "api.localhost", "iam.localhost",        "login.localhost",
          "uaa.localhost", "containers.localhost", "plugins.localhost"};
}

// Returns the first error it meets, and the partly built emulator is then destroyed. The order of
// the steps matters: handlers keep references to the service, so it is loaded first, and the port
// is bound last, so a client that manages to connect finds the handlers in place.
sdk::Result<std::unique_ptr<EmulatorServer>> EmulatorServer::Create(
    const EmulatorOptions& options) {
  std::unique_ptr<EmulatorServer> emulator(new EmulatorServer());
  emulator->options_ = options;
  // Kept apart from the options because a hook can change the lifetime while requests are served;
  // options_ keeps the value from the command line.
  emulator->tokenLifetime_ = options.tokenLifetime;

  nlohmann::json seed;
  // An existing state file wins over the seed file, so a restart goes on from the last save. On a
  // first start the file does not exist yet, the seed or built-in state is used, and the first
  // successful change creates it.
  if (!options.stateFile.empty() && sdk::Files().Exists(options.stateFile)) {
    auto state = ReadJSONFile(options.stateFile);
    if (!state) return state.error();
    seed = std::move(*state);
  } else if (!options.seedFile.empty()) {
    auto read = ReadJSONFile(options.seedFile);
    if (!read) return read.error();
    seed = std::move(*read);
  } else {
    seed = DefaultSeed();
  }
  // Saved state and seeds are read the same way, which requires that the Snapshot written by
  // SaveState stays in a form FromSeed accepts.
  auto service = ContainerService::FromSeed(seed);
  if (!service) return service.error();
  emulator->service_ = std::move(*service);

  switch (options.tls) {
    case TlsMode::Off:
      emulator->server_ = std::make_unique<httplib::Server>();
      break;
    case TlsMode::Files:
      // This constructor returns no error for an unreadable file or a key that does not fit; the
      // is_valid check after the switch catches that.
      emulator->server_ = std::make_unique<httplib::SSLServer>(options.certificateFile.c_str(),
                                                               options.keyFile.c_str());
      break;
    case TlsMode::Auto: {
      // The authority is made at start-up, so clients must load the CA file after Create has
      // succeeded; a copy from an earlier run does not vouch for this server.
      auto authority = GenerateAuthority("cs-emulator local authority");
      if (!authority) return authority.error();
      auto leaf = IssueCertificate(*authority, "localhost", ServerNames(), CertificateUse::Server);
      if (!leaf) return leaf.error();
      // Writes the authority's certificate without its private key. Mode 0644 lets clients under
      // other users read it.
      if (auto written = sdk::Files().WriteFileAtomic(options.caFile, authority->certificate, 0644);
          !written)
        return sdk::Error("cannot write " + options.caFile + ": " + written.error().message);
      emulator->server_ = MakeTLSServer(*leaf);
      break;
    }
  }
  // Null comes from MakeTLSServer. A server that exists but is not valid is one whose certificate
  // or key the library could not load.
  if (!emulator->server_ || !emulator->server_->is_valid())
    return sdk::Error("cannot set up the server (certificate or key unusable)");

  httplib::Server& server = *emulator->server_;
  // Turns off Nagle's algorithm, so a small answer is sent at once and does not wait for earlier
  // data to be acknowledged.
  server.set_tcp_nodelay(true);
  // One connection may carry up to 1000 requests, and it is closed after five seconds without a
  // new one.
  server.set_keep_alive_max_count(1000);
  server.set_keep_alive_timeout(5);
  // 16 * 1024 * 1024 is 16777216 bytes, or 16 MiB. The library refuses a larger request body with
  // status 413.
  server.set_payload_max_length(16 * 1024 * 1024);
  // Handlers may throw, for instance when a JSON value has another type than the one read. This
  // turns the exception into a 500 with a body in the service's error form, so a client can still
  // decode the answer.
  server.set_exception_handler(
      [](const httplib::Request&, httplib::Response& response, std::exception_ptr error) {
        std::string what = "unexpected failure";
        try {
          // Rethrowing is the way to look inside an exception_ptr. Something not derived from
          // std::exception keeps the general text set above.
          if (error) std::rethrow_exception(error);
        } catch (const std::exception& exception) {
          what = exception.what();
        } catch (...) {
        }
        Send(response, ErrorReply(500, "E0500", "Internal error of the emulator: " + what));
      });
  // The hooks must be registered before the routes. The catch-all pattern among the routes also
  // fits paths under /_emulator/, and the library takes the first pattern that fits, so in the
  // other order /_emulator/health would answer 404.
  emulator->installHooks();
  emulator->installRoutes();

  // The library's default sets SO_REUSEPORT, with which a second emulator on
  // a taken port would bind too and silently share its connections.
  // SO_REUSEADDR alone still allows a restart while old connections linger.
  server.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });
  // Both cases end in a port number or -1: with port 0 the system's choice is returned, while a
  // fixed 8080 gives 8080 if the bind works and -1 if it is taken. The socket options must be set
  // before this, since address reuse is decided when the socket is bound.
  int port = options.port == 0
                 ? server.bind_to_any_port("127.0.0.1")
                 : (server.bind_to_port("127.0.0.1", options.port) ? options.port : -1);
  if (port <= 0) {
    return sdk::Error("cannot listen on 127.0.0.1:" + std::to_string(options.port) +
                      ": the port is already in use or not available");
  }
  // The port really bound, which differs from options_.port when that is 0. URL and the endpoint
  // probe must use this one.
  emulator->port_ = port;
  return emulator;
}

// Stop does not wait for a thread that is still inside Run, so the owner has to let Run return
// before destroying the emulator.
EmulatorServer::~EmulatorServer() { Stop(); }

// Valid once Create has returned, even before Run, because the port is already known. The host is
// the address that Create binds, so a client needs no name lookup.
std::string EmulatorServer::URL() const {
  return std::string(options_.tls == TlsMode::Off ? "http" : "https") +
         "://127.0.0.1:" + std::to_string(port_);
}

// Blocks the calling thread until Stop is called from elsewhere. The socket has been listening
// since Create, so connections made before this call wait in its queue and are not refused.
bool EmulatorServer::Run() { return server_->listen_after_bind(); }

void EmulatorServer::Stop() {
  // The pointer is still null when Create fails before the server is made and the destructor runs.
  if (server_) server_->stop();
}

sdk::Status EmulatorServer::SaveState() const {
  // Without a state file there is nothing to do, and that counts as success, so callers need no
  // check of their own.
  if (options_.stateFile.empty()) return sdk::Ok();
  // Held over both the snapshot and the write. If the snapshot were taken outside, two requests
  // could write in the opposite order and leave the older state on disk.
  std::lock_guard lock(saveMutex_);
  // The atomic write keeps a half-written file from being read at the next start. Mode 0600 leaves
  // the file to its owner.
  return sdk::Files().WriteFileAtomic(options_.stateFile, service_->Snapshot().dump(2) + "\n",
                                      0600);
}

// ---------------------------------------------------------------- plumbing

bool EmulatorServer::intercept(const httplib::Request& request, httplib::Response& response) {
  // Recorded before the faults are looked up, so the journal also shows requests that a fault
  // answered.
  journal_.Record(request);
  auto fault = faults_.Take(request.method, request.path);
  // False tells the caller to go on with the normal handling; true means that the response is
  // already filled and must be left alone.
  if (!fault) return false;
  // Comes before the other effects, so one fault can combine a delay with a drop or a status. The
  // sleep holds up the thread that serves this request.
  if (fault->delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
  if (fault->drop) {
    // The head goes out with a length the body never reaches; the
    // connection is then closed, as a peer that died mid-answer would.
    response.status = fault->status == 0 ? 200 : fault->status;
    response.set_content_provider(4096, fault->contentType.c_str(),
                                  [](size_t, size_t, httplib::DataSink&) { return false; });
    return true;
  }
  if (fault->status == 0) return false;  // only a delay
  // A fault with a delay of 200 and status 503 makes the client wait 200 milliseconds and then get
  // the 503; neither the token check nor the route's handler runs.
  response.status = fault->status;
  response.set_content(fault->body, fault->contentType.c_str());
  return true;
}

// An empty result means that the request may go on and that claims holds the token's content.
// Otherwise the result is the refusal to send, and claims is not meant to be used.
std::optional<Reply> EmulatorServer::authorize(const httplib::Request& request,
                                               nlohmann::json& claims) const {
  std::string header = request.get_header_value("Authorization");
  auto verified = issuer_.Verify(header, Now());
  // The iam_id claim is required because the same issuer also signs UAA tokens. issueTokens gives
  // those a user_id and no iam_id, so a UAA token sent to a service route is refused here with
  // 401.
  if (header.empty() || !verified || !verified->contains("iam_id"))
    return ErrorReply(401, "E0003",
                      header.empty() ? "The request carries no access token."
                                     : "The access token is invalid or has expired.",
                      "Log in again with 'vk login' and retry.", "Authentication");
  claims = std::move(*verified);
  std::string account = request.get_header_value("X-Auth-Resource-Account");
  // Stays empty when the token has no account object; a request that names an account is then
  // refused below.
  std::string tokenAccount;
  if (auto found = claims.find("account"); found != claims.end() && found->is_object())
    tokenAccount = found->value("bss", std::string());
  // The account header is optional. When it is sent, it must equal the bss value that issueTokens
  // put into the token, otherwise the answer is 403 and not 401, as the token itself is good.
  if (!account.empty() && account != tokenAccount)
    return ErrorReply(403, "E0004",
                      "The account " + account + " cannot be reached with this access token.",
                      "Target the account of your login with 'vk login'.", "Authorization");
  return std::nullopt;
}

// Registers one route, wrapped in the steps the service routes share. The order is intercept,
// token check if the route asks for it, handler, answer, save. A method name outside the five
// compared below registers nothing.
void EmulatorServer::serve(const std::string& method, const std::string& pattern, Access access,
                           ServiceHandler handler) {
  // The server keeps this closure for its whole life, so the handler is moved in, and what it
  // refers to (this emulator and its service) must live as long.
  auto wrapped = [this, access, method, handler = std::move(handler)](
                     const httplib::Request& request, httplib::Response& response) {
    if (intercept(request, response)) return;
    // Remains null on public routes, where no token is read, so a handler there cannot count on
    // claims.
    nlohmann::json claims;
    if (access == Access::Token) {
      if (auto refused = authorize(request, claims)) {
        Send(response, *refused);
        return;
      }
    }
    Reply reply = handler(request, claims);
    Send(response, reply);
    // Saves after successful changes: a POST answered with 201 is saved, one answered with 404 is
    // not, and neither is a GET. The library sends the answer after this closure returns, so a
    // client that has its answer finds the save already attempted. A failed save leaves the answer
    // as it is.
    if (method != "GET" && reply.status < 300) (void)SaveState();
  };
  if (method == "GET")
    server_->Get(pattern, wrapped);
  else if (method == "POST")
    server_->Post(pattern, wrapped);
  else if (method == "PUT")
    server_->Put(pattern, wrapped);
  else if (method == "DELETE")
    server_->Delete(pattern, wrapped);
  else if (method == "PATCH")
    server_->Patch(pattern, wrapped);
}

// ---------------------------------------------------------------- tokens

nlohmann::json EmulatorServer::issueTokens(const Identity& identity, bool withUAA) {
  // The clock and the lifetime are read once, so both tokens and the expiry fields agree even if a
  // hook changes the lifetime in the meantime.
  std::int64_t now = Now();
  // May be negative, which gives a token that has expired on arrival: with now at 1000 and a
  // lifetime of -60, exp is 940. Tests can use this to provoke the 401 of authorize.
  std::int64_t lifetime = tokenLifetime_.load();
  nlohmann::json claims = {
      {"iam_id", identity.iamID},
      {"id", identity.iamID},
      {"sub", identity.email},
      {"email", identity.email},
      {"name", identity.name},
      {"account",
       {{"bss", identity.accountGUID},
        {"ims", identity.imsAccountID},
        {"name", identity.accountName}}},
      {"iss", "https://iam.localhost/oidc/token"},
      {"client_id", "vk"},
      {"scope", "vk openid"},
      {"iat", now},
      {"exp", now + lifetime},
  };
  // A refresh token is a random handle and carries no data. It has meaning only as a key in the
  // maps below, which are not part of the saved state, so a restart makes it unknown.
  std::string refresh = RandomHex(24);
  nlohmann::json out = {{"access_token", issuer_.Sign(claims)},
                        {"refresh_token", refresh},
                        {"token_type", "Bearer"},
                        {"expires_in", lifetime},
                        {"expiration", now + lifetime}};
  // Covers both maps. It is held until the function returns, so callers must not hold this mutex
  // when they call.
  std::lock_guard lock(tokensMutex_);
  // Stores the user's identifier and not the identity, so a later refresh looks the user up again
  // and picks up the current data. A refresh adds a new entry and leaves the old one in place.
  refreshTokens_[refresh] = identity.iamID;
  if (withUAA) {
    nlohmann::json uaaClaims = {{"user_id", identity.iamID},
                                {"user_name", identity.email},
                                {"email", identity.email},
                                {"client_id", "cf"},
                                {"iss", "https://uaa.localhost/oauth/token"},
                                {"iat", now},
                                {"exp", now + lifetime}};
    std::string uaaRefresh = RandomHex(24);
    // A separate map keeps the two endpoints apart: a UAA refresh token is unknown to
    // identityToken, and the other way round.
    uaaRefreshTokens_[uaaRefresh] = identity.iamID;
    out["uaa_token"] = issuer_.Sign(uaaClaims);
    out["uaa_refresh_token"] = uaaRefresh;
  }
  return out;
}

// Handles three grants. Each branch either finds an identity or returns an error, so identity
// holds a value when the tokens are issued at the end.
void EmulatorServer::identityToken(const httplib::Request& request, httplib::Response& response) {
  // Comparing optionals lets a missing or malformed header fail in the same way as a wrong client
  // name.
  if (BasicClient(request) != std::optional<std::string>("vk"))
    return IAMError(response, 401, "VKNIM0402E", "Client authentication failed",
                    "The request needs Basic authentication of the client vk.");
  std::string grant = request.get_param_value("grant_type");
  std::optional<Identity> identity;
  if (grant == "refresh_token") {
    std::string refresh = request.get_param_value("refresh_token");
    std::string iamID;
    {
      // The lock ends with this block. It must be released before issueTokens, which locks the
      // same mutex.
      std::lock_guard lock(tokensMutex_);
      if (auto found = refreshTokens_.find(refresh); found != refreshTokens_.end())
        iamID = found->second;
    }
    // An unknown refresh token leaves iamID empty, and a user the service does not know leaves
    // identity empty; both get the same 400.
    if (!iamID.empty()) identity = service_->IdentityByIAMID(iamID);
    if (!identity)
      return IAMError(response, 400, "VKNIM0407E", "Provided refresh token is invalid",
                      "The refresh token is unknown or was issued by another session.");
  } else if (grant == "urn:orvane:params:oauth:grant-type:apikey") {
    identity = service_->IdentityByAPIKey(request.get_param_value("apikey"));
    if (!identity)
      return IAMError(response, 400, "VKNIM0415E", "Provided API key could not be found");
  } else if (grant == "password") {
    identity = service_->IdentityByPassword(request.get_param_value("username"),
                                            request.get_param_value("password"));
    if (!identity)
      return IAMError(response, 400, "VKNIM0602E", "Provided user not found or password wrong");
  } else {
    return IAMError(response, 400, "VKNIM0400E", "Unsupported grant type",
                    grant.empty() ? "The request has no grant_type." : "Grant type: " + grant);
  }
  // Looks for uaa anywhere in the text, so a list such as "iam uaa" adds the UAA pair, while a
  // request without response_type gets the identity tokens alone.
  bool withUAA = request.get_param_value("response_type").find("uaa") != std::string::npos;
  SendJSON(response, 200, issueTokens(*identity, withUAA));
}

// The counterpart of identityToken for the client cf, with a refresh and a password grant and
// OAuth error bodies.
void EmulatorServer::uaaToken(const httplib::Request& request, httplib::Response& response) {
  if (BasicClient(request) != std::optional<std::string>("cf"))
    return UAAError(response, 401, "unauthorized", "Bad client credentials");
  std::string grant = request.get_param_value("grant_type");
  std::optional<Identity> identity;
  if (grant == "refresh_token") {
    std::string iamID;
    {
      // Released before issueTokens locks the mutex again, as in identityToken.
      std::lock_guard lock(tokensMutex_);
      auto found = uaaRefreshTokens_.find(request.get_param_value("refresh_token"));
      if (found != uaaRefreshTokens_.end()) iamID = found->second;
    }
    if (!iamID.empty()) identity = service_->IdentityByIAMID(iamID);
    if (!identity) return UAAError(response, 401, "invalid-token", "Invalid refresh token");
  } else if (grant == "password") {
    std::string username = request.get_param_value("username");
    std::string password = request.get_param_value("password");
    // The user name "apikey" marks the password as an API key, so the key can be used through the
    // password grant. Another name is checked as an ordinary login.
    identity = username == "apikey" ? service_->IdentityByAPIKey(password)
                                    : service_->IdentityByPassword(username, password);
    if (!identity) return UAAError(response, 401, "invalid_grant", "Bad credentials");
  } else {
    return UAAError(response, 400, "unsupported_grant_type", "Unsupported grant type: " + grant);
  }
  // Must ask for the UAA pair, since its two fields are read below. The identity tokens made along
  // with it are not sent.
  nlohmann::json tokens = issueTokens(*identity, true);
  SendJSON(response, 200,
           {{"access_token", tokens["uaa_token"]},
            {"token_type", "bearer"},
            {"refresh_token", tokens["uaa_refresh_token"]},
            {"expires_in", tokens["expires_in"]}});
}

// ---------------------------------------------------------------- routes

// In the order the server matches them: the first pattern that fits a
// request answers it, so the catch-all comes last.
void EmulatorServer::installRoutes() {
  routeLogins();
  routeClusters();
  routeWorkers();
  routeInfrastructure();
  routeSubnets();
  routeServiceBindings();
  routeLogging();
  routeALBs();
  routeAccount();
  routeEndpointProbe();
  routeNotFound();
}

// Identity, UAA and plug-in repository.
void EmulatorServer::routeLogins() {
  // The closures keep this reference, so service_ must not be replaced by another object once the
  // routes are installed.
  ContainerService& s = *service_;
  // The token endpoints write their responses themselves and so do not go through serve. They call
  // intercept on their own, which keeps them in the journal and open to faults, and they leave out
  // the token check because a client comes here to get its token.
  server_->Post("/oidc/token",
                [this](const httplib::Request& request, httplib::Response& response) {
                  if (!intercept(request, response)) identityToken(request, response);
                });
  server_->Post("/oauth/token",
                [this](const httplib::Request& request, httplib::Response& response) {
                  if (!intercept(request, response)) uaaToken(request, response);
                });
  // Public, so the plug-in listing can be read before a login.
  serve("GET", "/vk/list/container-service", Access::Public,
        [&s](const httplib::Request&, const nlohmann::json&) {
          return Reply{200, s.PluginVersions().dump(), "application/json"};
        });
}

void EmulatorServer::routeClusters() {
  ContainerService& s = *service_;
  const Access T = Access::Token;
  // In these routes the first lambda parameter is the request and the second the claims, which go
  // unused. Groups of the pattern are read from matches, starting at index 1.
  serve("GET", "/v1/clusters", T, [&s](auto&, auto&) { return s.GetAllClusters(); });
  serve("POST", "/v1/clusters", T, [&s](auto& r, auto&) { return s.CreateCluster(r.body); });
  // The second group is optional, and matched tells whether it took part:
  // /v1/clusters/c1/config/admin gives c1 and true, /v1/clusters/c1/config gives c1 and false.
  serve("GET", R"(/v1/clusters/([^/]+)/config(/admin)?)", T, [&s](auto& r, auto&) {
    return s.KubeConfig(r.matches[1], r.matches[2].matched, Param(r, "format") == "yaml");
  });
  // A pattern must fit the whole path and [^/]+ stops at a slash, so deeper paths such as
  // /v1/clusters/c1/workers are left to their own routes.
  serve("GET", R"(/v1/clusters/([^/]+))", T, [&s](auto& r, auto&) {
    return s.GetCluster(r.matches[1], Param(r, "showResources") == "true");
  });
  serve("PUT", R"(/v1/clusters/([^/]+))", T,
        [&s](auto& r, auto&) { return s.UpdateCluster(r.matches[1], r.body); });
  // deleteResources is handed on as text, empty when absent, and not turned into a flag here as
  // showResources is above.
  serve("DELETE", R"(/v1/clusters/([^/]+))", T, [&s](auto& r, auto&) {
    return s.RemoveCluster(r.matches[1], Param(r, "deleteResources"));
  });
}

void EmulatorServer::routeWorkers() {
  ContainerService& s = *service_;
  const Access T = Access::Token;
  serve("GET", R"(/v1/clusters/([^/]+)/workers)", T,
        [&s](auto& r, auto&) { return s.GetClusterWorkers(r.matches[1]); });
  serve("POST", R"(/v1/clusters/([^/]+)/workers)", T,
        [&s](auto& r, auto&) { return s.AddClusterWorkers(r.matches[1], r.body); });
  serve("PUT", R"(/v1/clusters/([^/]+)/workers/([^/]+))", T,
        [&s](auto& r, auto&) { return s.UpdateClusterWorker(r.matches[1], r.matches[2], r.body); });
  serve("DELETE", R"(/v1/clusters/([^/]+)/workers/([^/]+))", T,
        [&s](auto& r, auto&) { return s.RemoveClusterWorker(r.matches[1], r.matches[2]); });
  // Reading one worker takes its identifier alone, while changing or removing it goes through the
  // path of its cluster.
  serve("GET", R"(/v1/workers/([^/]+))", T,
        [&s](auto& r, auto&) { return s.GetWorker(r.matches[1]); });
}

// Versions, locations, machine types and VLANs.
void EmulatorServer::routeInfrastructure() {
  ContainerService& s = *service_;
  const Access T = Access::Token;
  serve("GET", "/v1/kube-versions", T, [&s](auto&, auto&) { return s.GetKubeVersions(); });
  serve("GET", "/v1/datacenters", T, [&s](auto&, auto&) { return s.GetDataCenters(); });
  serve("GET", "/v1/dedicated/datacenter", T,
        [&s](auto&, auto&) { return s.GetDedicatedDataCenters(); });
  // The data center stands in the middle of the path, so one pattern serves whatever name the
  // client sends, and an unknown name is for the service method to answer.
  serve("GET", R"(/v1/datacenters/([^/]+)/machine-types)", T,
        [&s](auto& r, auto&) { return s.GetDataCenterMachineTypes(r.matches[1]); });
  serve("GET", R"(/v1/datacenters/([^/]+)/vlans)", T,
        [&s](auto& r, auto&) { return s.GetDataCenterVLANs(r.matches[1]); });
}

// Portable and user-managed subnets.
void EmulatorServer::routeSubnets() {
  ContainerService& s = *service_;
  const Access T = Access::Token;
  serve("GET", "/v1/subnets", T, [&s](auto&, auto&) { return s.GetSubnets(); });
  // size is taken from the query and passed on as text, empty when absent; no number is parsed at
  // this level.
  serve("POST", R"(/v1/clusters/([^/]+)/vlans/([^/]+))", T, [&s](auto& r, auto&) {
    return s.CreateClusterSubnet(r.matches[1], r.matches[2], Param(r, "size"));
  });
  serve("PUT", R"(/v1/clusters/([^/]+)/subnets/([^/]+))", T,
        [&s](auto& r, auto&) { return s.AddClusterSubnet(r.matches[1], r.matches[2]); });
  serve("GET", R"(/v1/clusters/([^/]+)/usersubnets)", T,
        [&s](auto& r, auto&) { return s.GetClusterUserSubnets(r.matches[1]); });
  serve("POST", R"(/v1/clusters/([^/]+)/usersubnets)", T,
        [&s](auto& r, auto&) { return s.AddClusterUserSubnet(r.matches[1], r.body); });
  // The middle group is .+ because a subnet in CIDR form contains a slash. For
  // usersubnets/NET/24/vlans/42 the groups are NET/24 and 42; with [^/]+ the path would not match
  // and would end at the catch-all.
  serve("DELETE", R"(/v1/clusters/([^/]+)/usersubnets/(.+)/vlans/([^/]+))", T,
        [&s](auto& r, auto&) {
          return s.RemoveClusterUserSubnet(r.matches[1], r.matches[2], r.matches[3]);
        });
}

void EmulatorServer::routeServiceBindings() {
  ContainerService& s = *service_;
  const Access T = Access::Token;
  // One pattern serves the list with and without a last segment. The outer (?:...) takes no group
  // number, so the segment stays matches[2], and an empty string is passed when it is missing.
  serve("GET", R"(/v1/clusters/([^/]+)/services(?:/([^/]+))?)", T, [&s](auto& r, auto&) {
    return s.ListBoundServices(r.matches[1], r.matches[2].matched ? r.matches[2].str() : "");
  });
  serve("POST", R"(/v1/clusters/([^/]+)/services)", T,
        [&s](auto& r, auto&) { return s.BindService(r.matches[1], r.body, false); });
  // The dedicated path calls the same method as the plain one; the last argument tells the two
  // apart.
  serve("POST", R"(/v1/dedicated/clusters/([^/]+)/services)", T,
        [&s](auto& r, auto&) { return s.BindService(r.matches[1], r.body, true); });
  serve("DELETE", R"(/v1/clusters/([^/]+)/services/([^/]+)/([^/]+))", T, [&s](auto& r, auto&) {
    return s.UnbindService(r.matches[1], r.matches[2], r.matches[3], false);
  });
  serve("DELETE", R"(/v1/dedicated/clusters/([^/]+)/services/([^/]+)/([^/]+))", T,
        [&s](auto& r, auto&) {
          return s.UnbindService(r.matches[1], r.matches[2], r.matches[3], true);
        });
}

// Logging configurations.
void EmulatorServer::routeLogging() {
  ContainerService& s = *service_;
  const Access T = Access::Token;
  serve("GET", R"(/v1/logging/([^/]+)/loggingconfig)", T,
        [&s](auto& r, auto&) { return s.GetLoggingConfig(r.matches[1]); });
  // The last group may be empty, so a POST to a path that ends in loggingconfig/ still reaches the
  // service, with an empty second argument.
  serve("POST", R"(/v1/logging/([^/]+)/loggingconfig/([^/]*))", T,
        [&s](auto& r, auto&) { return s.CreateLoggingConfig(r.matches[1], r.matches[2], r.body); });
  serve("PUT", R"(/v1/logging/([^/]+)/loggingconfig/([^/]+)/([^/]+))", T, [&s](auto& r, auto&) {
    return s.UpdateLoggingConfig(r.matches[1], r.matches[2], r.matches[3], r.body);
  });
  serve("DELETE", R"(/v1/logging/([^/]+)/loggingconfig/([^/]+)/([^/]+))", T, [&s](auto& r, auto&) {
    return s.DeleteLoggingConfig(r.matches[1], r.matches[2], r.matches[3]);
  });
  // Differs from the PUT pattern above in that the last segment may be empty: a path ending in
  // loggingconfig/x/ arrives here with x and an empty third argument and does not fall through to
  // the catch-all.
  serve("PUT", R"(/v1/logging/([^/]+)/loggingconfig/([^/]+)/([^/]*))", T, [&s](auto& r, auto&) {
    return s.UpdateLoggingConfig(r.matches[1], r.matches[2], r.matches[3], r.body);
  });
  // The same for DELETE, so a missing last segment is answered by the service method.
  serve("DELETE", R"(/v1/logging/([^/]+)/loggingconfig/([^/]+)/([^/]*))", T, [&s](auto& r, auto&) {
    return s.DeleteLoggingConfig(r.matches[1], r.matches[2], r.matches[3]);
  });
}

// Load balancers.
void EmulatorServer::routeALBs() {
  ContainerService& s = *service_;
  const Access T = Access::Token;
  serve("GET", "/v1/alb/albtypes", T, [&s](auto&, auto&) { return s.GetALBTypes(); });
  serve("GET", R"(/v1/alb/clusters/([^/]+))", T,
        [&s](auto& r, auto&) { return s.GetClusterALBs(r.matches[1]); });
  serve("GET", R"(/v1/alb/albs/([^/]+))", T,
        [&s](auto& r, auto&) { return s.GetClusterALB(r.matches[1]); });
  // The load balancer to enable is described in the body, while the one to disable is named in the
  // path below.
  serve("POST", "/v1/alb/albs", T, [&s](auto& r, auto&) { return s.EnableALB(r.body); });
  serve("DELETE", R"(/v1/alb/albs/([^/]+))", T,
        [&s](auto& r, auto&) { return s.DisableALB(r.matches[1]); });
}

// Webhooks, API key, infrastructure credentials, messages, dedicated config.
void EmulatorServer::routeAccount() {
  ContainerService& s = *service_;
  const Access T = Access::Token;
  serve("POST", R"(/v1/clusters/([^/]+)/webhooks)", T,
        [&s](auto& r, auto&) { return s.RegisterWebhook(r.matches[1], r.body); });
  // Takes nothing from the request, but as a POST it is followed by a save when it succeeds.
  serve("POST", "/v1/keys", T, [&s](auto&, auto&) { return s.ResetAPIKey(); });
  // The credentials travel in headers, not in the body. A header that is missing arrives as an
  // empty string.
  serve("POST", "/v1/credentials", T, [&s](auto& r, auto&) {
    return s.SetCredentials(r.get_header_value("X-Auth-Ironleaf-Username"),
                            r.get_header_value("X-Auth-Ironleaf-Apikey"));
  });
  serve("DELETE", "/v1/credentials", T, [&s](auto&, auto&) { return s.UnsetCredentials(); });
  serve("GET", "/v1/messages", T, [&s](auto&, auto&) { return s.GetMessages(); });
  serve("GET", "/v1/dedicated/config", T, [&s](auto&, auto&) { return s.GetDedicatedConfig(); });
}

// The endpoint probe, answered without identity.
void EmulatorServer::routeEndpointProbe() {
  // Fits exactly two segments, so /v1/config and /v2/config come here, while
  // /v1/clusters/c1/config does not.
  serve("GET", R"(/([^/]+)/config)", Access::Public, [this](auto& r, auto&) {
    std::string version = r.matches[1];
    if (version != "v1") {
      // The 404 is given twice, once inside the body and once as the HTTP status; the two should
      // stay equal.
      model::ConfigProbeError error{"The API version '" + version + "' is not supported.", 404};
      return JSONReply(ToJSON(error), 404);
    }
    // Says localhost where URL gives the numeric address, because clients derive host names such
    // as iam.localhost from it, and the generated certificate lists those names.
    std::string base = std::string(options_.tls == TlsMode::Off ? "http" : "https") +
                       "://localhost:" + std::to_string(port_);
    model::VelmoraConfig config;
    // One server plays these parts, so the addresses below share one base and the paths tell the
    // services apart.
    config.UAAURL = base;
    config.VelmoraURL = base;
    config.IAMURL = base;
    // Must equal the iss claim that issueTokens writes, or a client that compares the two would
    // reject the access token.
    config.IAMIssuer = "https://iam.localhost/oidc/token";
    config.IAMClientID = "vk";
    config.EnvName = "emulator";
    config.AcctURL = base;
    return JSONReply(ToJSON(config));
  });
}

// Anything else: the service's "not found" body.
void EmulatorServer::routeNotFound() {
  // The library keeps a separate pattern list for each method, so the catch-all is registered once
  // for each of the five that serve knows.
  for (const char* method : {"GET", "POST", "PUT", "DELETE", "PATCH"}) {
    // Public, so an unknown path gets 404 even without a token. It still passes through intercept,
    // so a fault can also answer on a path that has no route of its own.
    serve(method, ".*", Access::Public, [](auto& r, auto&) {
      return ErrorReply(404, "E0001", "The resource " + r.path + " does not exist.", "",
                        "NotFound");
    });
  }
}

// ---------------------------------------------------------------- hooks
//
// Test hooks, all under /_emulator/, neither journaled nor faulted:
//   GET    /_emulator/health                      {"ok":true}
//   GET    /_emulator/requests                    journal entries
//   DELETE /_emulator/requests                    clear the journal
//   GET    /_emulator/faults                      pending faults
//   POST   /_emulator/faults                      add a fault (FaultInjector)
//   DELETE /_emulator/faults                      drop all faults
//   GET|PUT /_emulator/dedicated                  {"enabled":bool}
//   GET|PUT /_emulator/plugin-versions            [{"version","updated"}]
//   PUT    /_emulator/messages                    [{"id","message"}]
//   GET|PUT /_emulator/token-lifetime             {"seconds":N} (N may be negative)
//   POST   /_emulator/tokens                      {"apikey"} -> identity token answer
//   GET    /_emulator/state                       the state in seed form
//   GET    /_emulator/service-instances           [{"name","guid","service","plan","keys"}]
//   GET|PUT /_emulator/service-instances/{name}   one instance ({"guid","service","plan"})
//   GET    /_emulator/service-instances/{name}/keys        [{"name","guid","credentials"}]
//   POST   /_emulator/service-instances/{name}/keys        {"name"} -> the new key (409 if taken)
//   GET    /_emulator/service-instances/{name}/keys/{key}  one key
//   DELETE /_emulator/service-instances/{name}/keys/{key}
// Errors are {"error": text} with 400, 404 or 409.

namespace {

using Request = httplib::Request;
using Response = httplib::Response;

nlohmann::json KeyJSON(const ServiceKey& key) {
  return {{"name", key.name}, {"guid", key.guid}, {"credentials", key.credentials}};
}

nlohmann::json InstanceJSON(const ServiceInstance& instance) {
  // Starts as an array, so an instance without keys gives [] and not null; hookServiceKeys relies
  // on this field as well.
  nlohmann::json keys = nlohmann::json::array();
  for (const auto& key : instance.keys) keys.push_back(KeyJSON(key));
  return {{"name", instance.name},
          {"guid", instance.guid},
          {"service", instance.service},
          {"plan", instance.plan},
          {"keys", keys}};
}

// Fills in the 400 itself when parsing fails, so the caller just returns. An empty body is not
// valid JSON and fails too. The kind of value is not checked: a bare number passes, and callers
// that need an object or array must test for it.
std::optional<nlohmann::json> Body(const httplib::Request& request, httplib::Response& response) {
  auto body = nlohmann::json::parse(request.body, nullptr, false);
  if (body.is_discarded()) {
    HookError(response, 400, "the body is not valid JSON");
    return std::nullopt;
  }
  return body;
}

}  // namespace

// No two hooks fit the same method and path, so their order among themselves is free. Their place
// before the routes is not.
void EmulatorServer::installHooks() {
  hookHealth();
  hookJournal();
  hookFaults();
  hookDedicated();
  hookPluginVersions();
  hookMessages();
  hookTokens();
  hookState();
  hookServiceInstances();
  hookServiceKeys();
}

void EmulatorServer::hookHealth() {
  // Does not touch the service, so a test can poll it to learn that the server is answering.
  server_->Get("/_emulator/health", [](const Request&, Response& response) {
    SendJSON(response, 200, {{"ok", true}});
  });
}

// The request journal.
void EmulatorServer::hookJournal() {
  server_->Get("/_emulator/requests", [this](const Request&, Response& response) {
    SendJSON(response, 200, journal_.Entries());
  });
  server_->Delete("/_emulator/requests", [this](const Request&, Response& response) {
    // Hook requests are not recorded, so the journal is still empty after this request and a test
    // can count from zero.
    journal_.Clear();
    SendJSON(response, 200, {{"ok", true}});
  });
}

// Injected faults (FaultInjector).
void EmulatorServer::hookFaults() {
  server_->Get("/_emulator/faults", [this](const Request&, Response& response) {
    SendJSON(response, 200, faults_.List());
  });
  server_->Post("/_emulator/faults", [this](const Request& request, Response& response) {
    auto body = Body(request, response);
    if (!body) return;
    // The injector judges whether the document describes a usable fault; its message goes back to
    // the caller with a 400.
    if (auto added = faults_.Add(*body); !added)
      return HookError(response, 400, added.error().message);
    // Answers with the pending faults as a whole, so a test sees the new one among those set
    // before.
    SendJSON(response, 201, faults_.List());
  });
  server_->Delete("/_emulator/faults", [this](const Request&, Response& response) {
    faults_.Clear();
    SendJSON(response, 200, {{"ok", true}});
  });
}

// Whether the account is a dedicated one.
void EmulatorServer::hookDedicated() {
  ContainerService& s = *service_;
  server_->Get("/_emulator/dedicated", [&s](const Request&, Response& response) {
    SendJSON(response, 200, {{"enabled", s.Dedicated()}});
  });
  server_->Put("/_emulator/dedicated", [&s](const Request& request, Response& response) {
    auto body = Body(request, response);
    if (!body) return;
    // Each test protects the next: the key is looked up in an object alone, and get<bool> would
    // throw on another type and turn a bad request into a 500.
    if (!body->is_object() || !body->contains("enabled") || !(*body)["enabled"].is_boolean())
      return HookError(response, 400, "expected {\"enabled\": true|false}");
    s.SetDedicated((*body)["enabled"].get<bool>());
    SendJSON(response, 200, {{"enabled", s.Dedicated()}});
  });
}

// The plug-in repository's listing.
void EmulatorServer::hookPluginVersions() {
  ContainerService& s = *service_;
  server_->Get("/_emulator/plugin-versions", [&s](const Request&, Response& response) {
    SendJSON(response, 200, s.PluginVersions());
  });
  server_->Put("/_emulator/plugin-versions", [&s](const Request& request, Response& response) {
    auto body = Body(request, response);
    if (!body) return;
    // Just the outer array is checked here; the entries are passed on as they are.
    if (!body->is_array()) return HookError(response, 400, "expected an array of versions");
    s.SetPluginVersions(*body);
    // Reads the value back from the service, so the answer is what a GET returns.
    SendJSON(response, 200, s.PluginVersions());
  });
}

// The user messages.
void EmulatorServer::hookMessages() {
  ContainerService& s = *service_;
  server_->Put("/_emulator/messages", [&s](const Request& request, Response& response) {
    std::vector<model::UserMessage> messages;
    // Decodes straight into typed messages and so does not use Body. The separate test for an
    // empty body makes it a 400 whatever Decode says about it.
    if (auto decoded = model::Decode(request.body, messages); !decoded || request.body.empty())
      return HookError(response, 400, "expected an array of {\"id\",\"message\"}");
    s.SetMessages(std::move(messages));
    // Reuses the reply of the /v1/messages route, so a test sees the messages just as a client
    // will.
    Send(response, s.GetMessages());
  });
}

// The lifetime of new tokens, and tokens without a login.
void EmulatorServer::hookTokens() {
  ContainerService& s = *service_;
  server_->Get("/_emulator/token-lifetime", [this](const Request&, Response& response) {
    SendJSON(response, 200, {{"seconds", tokenLifetime_.load()}});
  });
  server_->Put("/_emulator/token-lifetime", [this](const Request& request, Response& response) {
    auto body = Body(request, response);
    if (!body) return;
    // The object test must come first, since looking up a key in an array or number throws. A
    // missing seconds becomes null through the lookup and then fails the integer test, so {} is
    // answered with 400.
    if (!body->is_object() || !(*body)["seconds"].is_number_integer())
      return HookError(response, 400, "expected {\"seconds\": N}");
    // Affects tokens issued from now on; a token already handed out keeps the exp it was signed
    // with.
    tokenLifetime_ = (*body)["seconds"].get<std::int64_t>();
    SendJSON(response, 200, {{"seconds", tokenLifetime_.load()}});
  });
  server_->Post("/_emulator/tokens", [this, &s](const Request& request, Response& response) {
    auto body = Body(request, response);
    if (!body) return;
    // A body that is not an object, or has no apikey, is looked up as an empty key.
    auto identity =
        s.IdentityByAPIKey(body->is_object() ? body->value("apikey", std::string()) : "");
    if (!identity) return HookError(response, 404, "unknown API key");
    // Gives both token pairs in the form of the identity endpoint, without its client
    // authentication and grant type.
    SendJSON(response, 200, issueTokens(*identity, true));
  });
}

void EmulatorServer::hookState() {
  ContainerService& s = *service_;
  // The same document that SaveState writes, so a test can keep the answer and start another
  // emulator from it as a seed.
  server_->Get("/_emulator/state",
               [&s](const Request&, Response& response) { SendJSON(response, 200, s.Snapshot()); });
}

// Service instances, as bindings find them.
void EmulatorServer::hookServiceInstances() {
  ContainerService& s = *service_;
  server_->Get("/_emulator/service-instances", [&s](const Request&, Response& response) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& instance : s.ServiceInstances()) out.push_back(InstanceJSON(instance));
    SendJSON(response, 200, out);
  });
  // The name is a single segment, so the paths of the keys below an instance do not land here.
  server_->Get(R"(/_emulator/service-instances/([^/]+))",
               [&s](const Request& request, Response& response) {
                 auto instance = InstanceOr404(s, request, response);
                 if (!instance) return;
                 SendJSON(response, 200, InstanceJSON(*instance));
               });
  server_->Put(R"(/_emulator/service-instances/([^/]+))",
               [&s](const Request& request, Response& response) {
                 auto body = Body(request, response);
                 if (!body) return;
                 if (!body->is_object()) return HookError(response, 400, "expected an object");
                 // Starts with no keys and with empty strings for fields the body lacks; the block
                 // below then restores what a replacement must keep.
                 ServiceInstance instance{request.matches[1],
                                          body->value("guid", std::string()),
                                          body->value("service", std::string()),
                                          body->value("plan", std::string()),
                                          {}};
                 // The body cannot set keys, so those of an existing instance are carried over,
                 // and so is its guid unless a new one is given. If guid g1 exists and the body is
                 // {"plan":"p2"}, the result keeps g1 and its keys, gets plan p2 and has an empty
                 // service.
                 if (auto existing = s.FindServiceInstance(instance.name)) {
                   instance.keys = existing->keys;
                   if (instance.guid.empty()) instance.guid = existing->guid;
                 }
                 if (auto put = s.PutServiceInstance(instance); !put)
                   return HookError(response, 400, put.error().message);
                 // Looks the instance up again, so the answer shows what the service stored. The
                 // dereference relies on the put having succeeded just above.
                 SendJSON(response, 200, InstanceJSON(*s.FindServiceInstance(instance.name)));
               });
}

// The keys of a service instance.
void EmulatorServer::hookServiceKeys() {
  ContainerService& s = *service_;
  server_->Get(R"(/_emulator/service-instances/([^/]+)/keys)",
               [&s](const Request& request, Response& response) {
                 auto instance = InstanceOr404(s, request, response);
                 if (!instance) return;
                 // Takes the list out of the full instance document, so keys look the same in both
                 // hooks.
                 SendJSON(response, 200, InstanceJSON(*instance)["keys"]);
               });
  // Hooks do not go through serve, so this one calls SaveState itself; without that call a new key
  // would not reach the state file until a later change was saved.
  server_->Post(R"(/_emulator/service-instances/([^/]+)/keys)",
                [this, &s](const Request& request, Response& response) {
                  auto body = Body(request, response);
                  if (!body) return;
                  std::string name = body->is_object() ? body->value("name", std::string()) : "";
                  // Looked up first so that an unknown instance gives 404. A failure to create the
                  // key after this point gives 400 when the name is empty and 409 otherwise.
                  if (!InstanceOr404(s, request, response)) return;
                  auto key = s.CreateServiceKey(request.matches[1], name);
                  if (!key)
                    return HookError(response, name.empty() ? 400 : 409, key.error().message);
                  (void)SaveState();
                  SendJSON(response, 201, KeyJSON(*key));
                });
  server_->Get(R"(/_emulator/service-instances/([^/]+)/keys/([^/]+))",
               [&s](const Request& request, Response& response) {
                 auto instance = InstanceOr404(s, request, response);
                 if (!instance) return;
                 // Answers from inside the loop at the first key with that name; reaching the end
                 // of the loop means that there is none.
                 for (const auto& key : instance->keys)
                   if (key.name == request.matches[2]) return SendJSON(response, 200, KeyJSON(key));
                 HookError(response, 404, "Service key " + request.matches[2].str() + " not found");
               });
  server_->Delete(R"(/_emulator/service-instances/([^/]+)/keys/([^/]+))",
                  [this, &s](const Request& request, Response& response) {
                    // Needs no lookup of the instance beforehand: a failed deletion is a 404 with
                    // the service's own message, and nothing is saved then.
                    if (auto deleted = s.DeleteServiceKey(request.matches[1], request.matches[2]);
                        !deleted)
                      return HookError(response, 404, deleted.error().message);
                    (void)SaveState();
                    SendJSON(response, 200, {{"ok", true}});
                  });
}

}  // namespace emulator
