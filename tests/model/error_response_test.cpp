/*
 * Decodes error bodies of many shapes into a record, then wraps a record in an sdk::Error and gets
 * it back out. The first test pins the line between a record, a bare null and anything else; the
 * second follows a record into the error's text and its typed details.
 */
#include "model/error_response.h"

#include <gtest/gtest.h>

#include <string>

namespace model {
namespace {

TEST(ErrorBodyTest, OnlyAWholeBodyOfValidJSONDecodesAsTheRecord) {
  struct Case {
    std::string body;
    ErrorBody read;
    std::string incidentID;
  };
  const Case cases[] = {
      {R"({"incidentID":"i1","code":"E1","description":"d","extra":[1,{}]})", ErrorBody::kRecord,
       "i1"},
      {" {\"incidentID\":\"i1\",\"code\":null}\n", ErrorBody::kRecord, "i1"},
      {"{}", ErrorBody::kRecord, ""},
      // Member names match exactly.
      {R"({"IncidentID":"i1"})", ErrorBody::kRecord, ""},
      {"null", ErrorBody::kNull, ""},
      {R"({"incidentID":"i1"} trailing)", ErrorBody::kNotTheRecord, ""},
      {R"({"incidentID":"i1")", ErrorBody::kNotTheRecord, ""},
      {"{\"incidentID\":\"i\xff\"}", ErrorBody::kNotTheRecord, ""},
      {R"({"incidentID":5})", ErrorBody::kNotTheRecord, ""},
      {R"(["incidentID"])", ErrorBody::kNotTheRecord, ""},
      {"internal trouble", ErrorBody::kNotTheRecord, ""},
      {"", ErrorBody::kNotTheRecord, ""},
  };
  for (const Case& c : cases) {
    // The mark "before" shows whether the decode touched the record: only kRecord may replace it,
    // and then fully, so {} leaves an empty ID while null or a cut body leaves "before".
    ErrorResponse record{.IncidentID = "before"};
    EXPECT_EQ(DecodeErrorBody(c.body, record), c.read) << c.body;
    EXPECT_EQ(record.IncidentID, c.read == ErrorBody::kRecord ? c.incidentID : "before") << c.body;
  }
}

TEST(ServiceErrorValueTest, CarriesTheRecordAndStatusWithTheRecordAsCompactJSON) {
  const ErrorResponse record{.IncidentID = "i1", .Code = "E1", .Description = "gone"};
  const sdk::Error error = ServiceErrorValue(record, 404);
  EXPECT_EQ(error.Text(), R"({"incidentID":"i1","code":"E1","description":"gone","type":""})");
  EXPECT_EQ(error.Kind(), sdk::ErrorKind::HTTPStatus);
  const ServiceError* service = ServiceErrorOf(error);
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->StatusCode, 404);
  EXPECT_EQ(service->Response, record);
  // An error with the same text but built plainly holds no record, so the lookup cannot be going
  // by the text.
  EXPECT_EQ(ServiceErrorOf(sdk::Error(error.Text())), nullptr);
}

}  // namespace
}  // namespace model
