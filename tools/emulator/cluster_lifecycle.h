// The service's rules for the kind of a new cluster and for moving a
// cluster master to another Kubernetes version, beyond what decoding the
// request and looking up names already refuse. Each answers the refusal the
// service would send, or nothing when the request may go ahead.
#pragma once

#include <optional>
#include <string>

#include "emulator/container_service.h"
#include "model/records.h"

namespace emulator {

// A creation request on a public account makes a lite cluster (machine type
// "free" or none, no location) or a standard one (a real machine type and a
// location); one that mixes the two is refused, as is a Dedicated request
// for anything but private hardware.
std::optional<Reply> CreationKindRefusal(const model::ClusterConfig& config, bool dedicatedAccount);

// Moving a master from `current` (a master version such as "1.8.11_1509")
// to `target`: a downgrade, or a jump of more than two minor versions (any
// change of the major version included), is refused unless `force`.
std::optional<Reply> MasterUpdateRefusal(const std::string& current,
                                         const model::KubeVersion& target, bool force);

}  // namespace emulator
