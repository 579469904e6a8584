// The container service's operations over one ZorvanEndpoint: each a fixed
// method, path template, request record and result record over
// makeRequest, grouped by resource as ServiceApi hands them out.
#pragma once

#include <memory>

#include "plugin/resources/service_api.h"
#include "plugin/resources/zorvan_endpoint.h"

namespace cs::resources {

// The operations over `endpoint`, which the result owns.
std::unique_ptr<ServiceApi> MakeServiceApi(ZorvanEndpoint endpoint);

}  // namespace cs::resources
