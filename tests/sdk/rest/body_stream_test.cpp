// Success bodies read as they arrive: the transport hands them over in
// bounded pieces, counts them against the body limit as they pass, keeps
// the connection for the next request, and the client tells a broken or
// blank body from one its reader refused.
#include "sdk/rest/body_stream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <vector>

#include "fakes/local_http_server.h"
#include "sdk/rest/client.h"
#include "sdk/rest/curl_transport.h"

namespace sdk::rest {
namespace {

using namespace std::chrono_literals;

constexpr size_t kMiB = size_t{1} << 20;

class BodyStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (size_t i = 0; large_.size() < 3 * kMiB; ++i) large_ += std::to_string(i) + ",";
    auto& s = server_.server();
    s.Get("/large", [this](const httplib::Request& req, httplib::Response& res) {
      ports_.push_back(req.remote_port);
      res.set_content(large_, "application/json");
    });
    s.Get("/small", [this](const httplib::Request& req, httplib::Response& res) {
      ports_.push_back(req.remote_port);
      res.set_content("[1]", "application/json");
    });
    // No length announced: the limit can only count what passes.
    s.Get("/chunked", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider(
          "application/json", [this](size_t offset, httplib::DataSink& sink) {
            if (offset >= large_.size()) {
              sink.done();
              return true;
            }
            const size_t size = std::min<size_t>(64 * 1024, large_.size() - offset);
            return sink.write(large_.data() + offset, size);
          });
    });
    s.Get("/blank", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(" \n ", "application/json");
    });
    s.Get("/error", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content(large_500_, "text/plain");
    });
    // Announces 1 MiB, sends 64 KiB of it and hangs up.
    s.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(kMiB, "application/json",
                               [](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset >= 64 * 1024) return false;
                                 const std::string piece(64 * 1024, ' ');
                                 sink.write(piece.data(), piece.size());
                                 return true;
                               });
    });
    // Sends a first piece, then stalls until the test lets it go on (or a
    // few seconds have passed, well within the request's time limit).
    s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/json",
                                       [this](size_t offset, httplib::DataSink& sink) {
                                         if (offset == 0) {
                                           const std::string piece(64 * 1024, ' ');
                                           return sink.write(piece.data(), piece.size());
                                         }
                                         release_.get_future().wait_for(3s);
                                         stallOver_ = true;
                                         sink.done();
                                         return true;
                                       });
    });
    server_.Start();
  }

  HTTPRequest streamed(const std::string& path) const {
    HTTPRequest request{"GET", server_.URL() + path, {}, "", 5000ms, {}};
    request.streamSuccessBody = true;
    return request;
  }

  // Every piece of `stream`, and the error that ended it, if any.
  static std::pair<std::vector<std::string>, std::optional<Error>> readAll(BodyStream& stream) {
    std::vector<std::string> pieces;
    for (;;) {
      auto piece = stream.Next();
      if (!piece.ok()) return {pieces, piece.error()};
      if (piece->empty()) return {pieces, std::nullopt};
      pieces.emplace_back(*piece);
    }
  }

  std::promise<void> release_;
  std::atomic<bool> stallOver_{false};
  static inline const std::string large_500_ = std::string(2 * kMiB, 'e');
  std::string large_;
  std::vector<int> ports_;
  fakes::LocalHTTPServer server_;
};

TEST_F(BodyStreamTest, ABodyArrivesInBoundedPiecesAndTheConnectionServesTheNextRequest) {
  CurlTransport transport(DefaultTransportOptions());
  auto response = transport.RoundTrip(streamed("/large"));
  ASSERT_TRUE(response.ok()) << response.error().Text();
  EXPECT_EQ(response->statusCode, 200);
  EXPECT_TRUE(response->body.empty());
  ASSERT_NE(response->bodyStream, nullptr);
  EXPECT_EQ(response->bodyStream->SizeHint(), large_.size());
  auto [pieces, failure] = readAll(*response->bodyStream);
  ASSERT_FALSE(failure) << failure->Text();
  std::string whole;
  for (const auto& piece : pieces) {
    EXPECT_LE(piece.size(), kMiB);
    whole += piece;
  }
  EXPECT_EQ(whole, large_);
  EXPECT_GE(pieces.size(), 3u);

  auto next = transport.RoundTrip(streamed("/small"));
  ASSERT_TRUE(next.ok()) << next.error().Text();
  // A body that came whole while the head was read is handed over whole.
  EXPECT_EQ(next->body, "[1]");
  ASSERT_EQ(ports_.size(), 2u);
  EXPECT_EQ(ports_[0], ports_[1]);
}

TEST_F(BodyStreamTest, TheLimitCountsTheBytesAsTheyPass) {
  CurlTransport transport(DefaultTransportOptions());
  HTTPRequest request = streamed("/chunked");
  request.limits.success = kMiB;
  auto response = transport.RoundTrip(request);
  ASSERT_TRUE(response.ok()) << response.error().Text();
  ASSERT_NE(response->bodyStream, nullptr);
  auto [pieces, failure] = readAll(*response->bodyStream);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->Text(), "response body exceeds the limit of 1 MiB");
  EXPECT_TRUE(response->bodyStream->Refused());
  size_t passed = 0;
  for (const auto& piece : pieces) passed += piece.size();
  EXPECT_LE(passed, kMiB);
}

TEST_F(BodyStreamTest, AStreamLeftOpenIsGivenUpByTheNextRequest) {
  CurlTransport transport(DefaultTransportOptions());
  auto first = transport.RoundTrip(streamed("/large"));
  ASSERT_TRUE(first.ok());
  ASSERT_TRUE(first->bodyStream->Next().ok());
  auto second = transport.RoundTrip(streamed("/small"));
  ASSERT_TRUE(second.ok()) << second.error().Text();
  EXPECT_EQ(second->body, "[1]");
  EXPECT_FALSE(first->bodyStream->Next().ok());
}

// The body is received on a thread of its own; a reader that gives up the
// stream while the server is silent stops that thread at once, without
// waiting for the server, and the transport serves the next request.
TEST_F(BodyStreamTest, AStreamGivenUpWhileTheServerStallsEndsAtOnce) {
  CurlTransport transport(DefaultTransportOptions());
  {
    auto response = transport.RoundTrip(streamed("/stall"));
    ASSERT_TRUE(response.ok()) << response.error().Text();
    ASSERT_NE(response->bodyStream, nullptr);
    auto piece = response->bodyStream->Next();
    ASSERT_TRUE(piece.ok()) << piece.error().Text();
    EXPECT_FALSE(piece->empty());
  }
  EXPECT_FALSE(stallOver_);
  release_.set_value();
  auto next = transport.RoundTrip(streamed("/small"));
  ASSERT_TRUE(next.ok()) << next.error().Text();
  EXPECT_EQ(next->body, "[1]");
}

TEST_F(BodyStreamTest, AnErrorStatusBodyIsStillReadWhole) {
  CurlTransport transport(DefaultTransportOptions());
  auto response = transport.RoundTrip(streamed("/error"));
  ASSERT_TRUE(response.ok());
  EXPECT_EQ(response->statusCode, 500);
  EXPECT_EQ(response->bodyStream, nullptr);
  EXPECT_EQ(response->body.size(), kMiB);  // the error limit
  EXPECT_TRUE(response->bodyCut);
}

// The client's stream target: what the reader refuses is a decode failure,
// a blank body an empty one, a body cut off by the peer a transport failure.
TEST_F(BodyStreamTest, TheClientNamesWhyAStreamedBodyFailed) {
  Client client(
      std::make_shared<HTTPClient>(std::make_shared<CurlTransport>(DefaultTransportOptions()), 5s));
  std::string read;
  const auto reader = Target::Stream([&](sdk::ByteSource& body) -> Status {
    read.clear();
    for (;;) {
      auto piece = body.Next();
      if (!piece.ok()) return piece.error();
      if (piece->empty()) break;
      read += *piece;
    }
    if (read.find_first_not_of(" \n") == std::string::npos) return Error("nothing to read");
    if (read != "[1]") return Error("not the record", ErrorKind::Decode);
    return Ok();
  });
  struct Case {
    std::string path;
    Failure failure;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"/small", Failure::kNone, ""},
      {"/large", Failure::kDecode, "not the record"},
      {"/blank", Failure::kEmptyResponseBody, "empty response body"},
      {"/broken", Failure::kTransport, "Get \"" + server_.URL() + "/broken\": "},
  };
  for (const auto& c : cases) {
    auto result = client.Do(NewRequest(server_.URL() + c.path), reader);
    EXPECT_EQ(result.failure, c.failure) << c.path;
    if (c.failure == Failure::kNone) {
      EXPECT_TRUE(result.ok()) << c.path << ": " << result.error().Text();
    } else {
      ASSERT_FALSE(result.ok()) << c.path;
      EXPECT_TRUE(result.error().Text().starts_with(c.text))
          << c.path << ": " << result.error().Text();
    }
  }
}

}  // namespace
}  // namespace sdk::rest
