#include "emulator/default_seed.h"

namespace emulator {

nlohmann::json DefaultSeed() {
  static const char* const kSeed = R"json({
  "region": "us-south",
  "dedicated": false,
  "dedicatedConfig": {"domain": "dedicated.velmora.example", "dnsIp": "192.0.2.53"},
  "identities": [
    {"apikey": "cs-emulator-demo-key", "username": "demo@velmora.example", "password": "demo-password",
     "iam_id": "VKid-5500001DEM", "email": "demo@velmora.example", "name": "Demo User",
     "account": {"bss": "a1b2c3d4e5f60718293a4b5c6d7e8f90", "ims": "1234567", "name": "Demo Account"}}
  ],
  "locations": ["dal10", "dal12", "fra02", "lon04", "syd01"],
  "dedicatedLocations": ["dal10"],
  "albTypes": ["public", "private"],
  "kubeVersions": [
    {"major": 1, "minor": 8, "patch": 11, "default": false},
    {"major": 1, "minor": 9, "patch": 7, "default": true},
    {"major": 1, "minor": 10, "patch": 1, "default": false}
  ],
  "machineTypes": [
    {"name": "u2c.2x4", "memory": "4GB", "networkSpeed": "1000Mbps", "cores": "2", "os": "UBUNTU_16_64",
     "serverType": "virtual", "storage": "25GB", "secondaryStorage": "100GB", "deprecated": false},
    {"name": "b2c.4x16", "memory": "16GB", "networkSpeed": "1000Mbps", "cores": "4", "os": "UBUNTU_16_64",
     "serverType": "virtual", "storage": "25GB", "secondaryStorage": "100GB", "deprecated": false},
    {"name": "b2c.16x64", "memory": "64GB", "networkSpeed": "1000Mbps", "cores": "16", "os": "UBUNTU_16_64",
     "serverType": "virtual", "storage": "25GB", "secondaryStorage": "100GB", "deprecated": false},
    {"name": "mb1c.4x32", "memory": "32GB", "networkSpeed": "10000Mbps", "cores": "4", "os": "UBUNTU_16_64",
     "serverType": "physical", "storage": "1000GB", "secondaryStorage": "2000GB", "deprecated": false},
    {"name": "u1c.2x4", "memory": "4GB", "networkSpeed": "1000Mbps", "cores": "2", "os": "UBUNTU_16_64",
     "serverType": "virtual", "storage": "25GB", "secondaryStorage": "100GB", "deprecated": true}
  ],
  "vlans": [
    {"id": "2234945", "type": "private", "properties": {"name": "", "note": "", "primary_router": "bcr01a.dal10",
     "vlan_number": "1146", "vlan_type": "standard", "location": "dal10"}},
    {"id": "2234947", "type": "public", "properties": {"name": "", "note": "", "primary_router": "fcr01a.dal10",
     "vlan_number": "1337", "vlan_type": "standard", "location": "dal10"}},
    {"id": "2234950", "type": "private", "properties": {"name": "batch", "note": "batch jobs", "primary_router": "bcr02a.dal12",
     "vlan_number": "1210", "vlan_type": "standard", "location": "dal12"}},
    {"id": "2234952", "type": "public", "properties": {"name": "", "note": "", "primary_router": "fcr02a.dal12",
     "vlan_number": "1211", "vlan_type": "standard", "location": "dal12"}},
    {"id": "1502180", "type": "private", "properties": {"name": "", "note": "", "primary_router": "bcr01a.fra02",
     "vlan_number": "833", "vlan_type": "standard", "location": "fra02"}},
    {"id": "1502182", "type": "public", "properties": {"name": "", "note": "", "primary_router": "fcr01a.fra02",
     "vlan_number": "834", "vlan_type": "standard", "location": "fra02"}}
  ],
  "subnets": [
    {"id": "1602829", "type": "additional_primary", "vlan_id": "2234947",
     "ip_addresses": ["203.0.113.2", "203.0.113.3", "203.0.113.4", "203.0.113.5", "203.0.113.6"],
     "properties": {"cidr": "203.0.113.0/29", "network_identifier": "203.0.113.0", "note": "", "subnet_type": "additional_primary",
                    "display_label": "", "gateway": "203.0.113.1", "bound_cluster": "f4c9a26d7a0c4b0db0e6a0f1b7e3c111"}},
    {"id": "1602830", "type": "additional_primary", "vlan_id": "2234945",
     "ip_addresses": ["10.176.12.2", "10.176.12.3", "10.176.12.4", "10.176.12.5", "10.176.12.6"],
     "properties": {"cidr": "10.176.12.0/29", "network_identifier": "10.176.12.0", "note": "", "subnet_type": "additional_primary",
                    "display_label": "", "gateway": "10.176.12.1", "bound_cluster": "f4c9a26d7a0c4b0db0e6a0f1b7e3c111"}},
    {"id": "1602844", "type": "additional_primary", "vlan_id": "2234947",
     "ip_addresses": ["203.0.113.66", "203.0.113.67", "203.0.113.68", "203.0.113.69", "203.0.113.70"],
     "properties": {"cidr": "203.0.113.64/29", "network_identifier": "203.0.113.64", "note": "free for use", "subnet_type": "additional_primary",
                    "display_label": "", "gateway": "203.0.113.65", "bound_cluster": ""}}
  ],
  "messages": [
    {"id": "maintenance-2027-01", "message": "Scheduled maintenance of the dal10 masters on 2027-01-09 from 02:00 to 04:00 UTC."},
    {"id": "kube-1.10", "message": "Kubernetes 1.10.1 is now available. Run 'vk cs kube-versions' to see all versions."}
  ],
  "pluginVersions": [
    {"version": "0.1.380", "updated": "2026-09-01T10:00:00Z"},
    {"version": "0.1.397", "updated": "2026-11-20T10:00:00Z"}
  ],
  "serviceInstances": [
    {"name": "orders-db", "guid": "7d1c6a0e9b2f4e38a1c5d0f3b6e9a201", "service": "cloudant-nosql", "plan": "lite", "keys": []},
    {"name": "events-queue", "guid": "3f0b9e2d6c8a4d71b5e4a9c2f1d07b33", "service": "message-hub", "plan": "standard",
     "keys": [{"name": "kube-events-queue", "guid": "c0ffee00c0ffee00c0ffee00c0ffee01",
               "credentials": {"apikey": "emulated-key-events", "url": "https://events-queue.services.velmora.example"}}]}
  ],
  "clusters": [
    {"id": "f4c9a26d7a0c4b0db0e6a0f1b7e3c111", "name": "prod-east", "region": "us-south", "dataCenter": "dal10",
     "location": "dal10", "serverURL": "https://c1.master.localhost:31001", "state": "normal",
     "createdDate": "2026-10-02T14:03:11+0000", "modifiedDate": "2026-12-01T09:12:40+0000", "workerCount": 3,
     "isPaid": true, "masterKubeVersion": "1.9.7_1510", "targetVersion": "1.9.7",
     "ingressHostname": "prod-east.us-south.containers.velmora.example", "ingressSecretName": "prod-east",
     "logOrg": "", "logOrgName": "", "logSpace": "", "logSpaceName": "",
     "addons": [{"name": "kube-dns", "enabled": true}, {"name": "dashboard", "enabled": true}],
     "vlans": [
       {"id": "2234947", "subnets": [{"id": "1602829", "ips": ["203.0.113.2", "203.0.113.3"], "is_public": true, "is_byoip": false, "cidr": "203.0.113.0/29"}]},
       {"id": "2234945", "subnets": [{"id": "1602830", "ips": ["10.176.12.2", "10.176.12.3"], "is_public": false, "is_byoip": false, "cidr": "10.176.12.0/29"},
                                     {"id": "1602831", "ips": null, "is_public": false, "is_byoip": true, "cidr": "172.20.0.0/24"}]}
     ],
     "workers": [
       {"id": "kube-dal10-crf4c9a26d7a-w1", "state": "normal", "status": "Ready", "privateVlan": "2234945", "publicVlan": "2234947",
        "privateIP": "10.176.48.67", "publicIP": "192.0.2.67", "machineType": "b2c.4x16", "errorMessage": "", "isolation": "public",
        "kubeVersion": "1.9.7_1510", "targetVersion": ""},
       {"id": "kube-dal10-crf4c9a26d7a-w2", "state": "normal", "status": "Ready", "privateVlan": "2234945", "publicVlan": "2234947",
        "privateIP": "10.176.48.68", "publicIP": "192.0.2.68", "machineType": "b2c.4x16", "errorMessage": "", "isolation": "public",
        "kubeVersion": "1.9.7_1510", "targetVersion": ""},
       {"id": "kube-dal10-crf4c9a26d7a-w3", "state": "critical", "status": "Not Ready", "privateVlan": "2234945", "publicVlan": "2234947",
        "privateIP": "10.176.48.69", "publicIP": "192.0.2.69", "machineType": "b2c.4x16",
        "errorMessage": "The worker node is not responding. Reload the worker.", "isolation": "public",
        "kubeVersion": "1.8.11_1509", "targetVersion": "1.9.7_1510"}
     ],
     "boundServices": [
       {"servicename": "events-queue", "serviceid": "3f0b9e2d6c8a4d71b5e4a9c2f1d07b33", "servicekeyname": "kube-events-queue", "namespace": "default"}
     ],
     "loggingConfigs": [
       {"namespace": "default", "loggingType": "syslog", "remoteLogServer": "logs.velmora.example", "remoteLogPort": 514,
        "logSource": "namespaces", "id": "0d2e4f60-1a2b-4c3d-8e9f-a0b1c2d3e4f5"},
       {"loggingType": "orvane", "remoteLogServer": "ingest.logging.velmora.example", "remoteLogPort": 9091,
        "logSource": "kubernetes", "id": "5a6b7c8d-9e0f-4a1b-8c2d-3e4f5a6b7c8d",
        "logSourcePaths": ["/var/log/kubelet.log", "/var/log/kube-proxy.log"]}
     ],
     "albs": [
       {"albID": "private-crf4c9a26d7a0c4b0db0e6a0f1b7e3c111-alb1", "clusterID": "f4c9a26d7a0c4b0db0e6a0f1b7e3c111", "name": "",
        "albType": "private", "enable": false, "state": "disabled", "createdDate": "2026-10-02T14:10:00+0000",
        "numOfInstances": "2", "resize": false, "albip": "", "location": "dal10"},
       {"albID": "public-crf4c9a26d7a0c4b0db0e6a0f1b7e3c111-alb1", "clusterID": "f4c9a26d7a0c4b0db0e6a0f1b7e3c111", "name": "",
        "albType": "public", "enable": true, "state": "enabled", "createdDate": "2026-10-02T14:10:00+0000",
        "numOfInstances": "2", "resize": false, "albip": "203.0.113.2", "location": "dal10"}
     ]},
    {"id": "a83be1f05d2c4e6f9a7b8c9d0e1f2a22", "name": "legacy-app", "region": "us-south", "dataCenter": "dal12",
     "location": "dal12", "serverURL": "https://c2.master.localhost:31002", "state": "normal",
     "createdDate": "2026-03-15T08:30:00+0000", "modifiedDate": "2026-06-01T11:00:00+0000", "workerCount": 2,
     "isPaid": true, "masterKubeVersion": "1.8.11_1509", "targetVersion": "1.9.7",
     "ingressHostname": "legacy-app.us-south.containers.velmora.example", "ingressSecretName": "legacy-app",
     "logOrg": "", "logOrgName": "", "logSpace": "", "logSpaceName": "",
     "addons": [{"name": "kube-dns", "enabled": true}],
     "vlans": [{"id": "2234950", "subnets": [{"id": "1602901", "ips": null, "is_public": false, "is_byoip": false, "cidr": "10.177.20.0/29"}]}],
     "workers": [
       {"id": "kube-dal12-cra83be1f05d-w1", "state": "normal", "status": "Ready", "privateVlan": "2234950", "publicVlan": "2234952",
        "privateIP": "10.177.20.11", "publicIP": "192.0.2.111", "machineType": "u2c.2x4", "errorMessage": "", "isolation": "public",
        "kubeVersion": "1.8.11_1509", "targetVersion": ""},
       {"id": "kube-dal12-cra83be1f05d-w2", "state": "normal", "status": "Ready", "privateVlan": "2234950", "publicVlan": "2234952",
        "privateIP": "10.177.20.12", "publicIP": "192.0.2.112", "machineType": "u2c.2x4", "errorMessage": "", "isolation": "public",
        "kubeVersion": "1.8.11_1509", "targetVersion": ""}
     ],
     "albs": [
       {"albID": "public-cra83be1f05d2c4e6f9a7b8c9d0e1f2a22-alb1", "clusterID": "a83be1f05d2c4e6f9a7b8c9d0e1f2a22", "name": "",
        "albType": "public", "enable": true, "state": "enabled", "createdDate": "2026-03-15T08:40:00+0000",
        "numOfInstances": "2", "resize": false, "albip": "", "location": "dal12"}
     ]},
    {"id": "5e7d9c1b3a2f4e0d8c6b4a2918f7e333", "name": "staging-ci", "region": "us-south", "dataCenter": "fra02",
     "location": "fra02", "serverURL": "https://c3.master.localhost:31003", "state": "deploying",
     "createdDate": "2026-12-19T22:41:05+0000", "modifiedDate": "2026-12-19T22:41:05+0000", "workerCount": 1,
     "isPaid": true, "masterKubeVersion": "1.10.1_1520", "targetVersion": "",
     "ingressHostname": "", "ingressSecretName": "",
     "logOrg": "", "logOrgName": "", "logSpace": "", "logSpaceName": "",
     "addons": null, "vlans": null,
     "workers": [
       {"id": "kube-fra02-cr5e7d9c1b3a-w1", "state": "deploying", "status": "Deploying", "privateVlan": "1502180", "publicVlan": "1502182",
        "privateIP": "10.134.2.5", "publicIP": "", "machineType": "b2c.4x16", "errorMessage": "", "isolation": "private",
        "kubeVersion": "1.10.1_1520", "targetVersion": ""}
     ]},
    {"id": "0c1d2e3f4a5b4c6d8e7f9a0b1c2d3444", "name": "sandbox", "region": "us-south", "dataCenter": "dal10",
     "location": "dal10", "serverURL": "https://c4.master.localhost:31004", "state": "normal",
     "createdDate": "2026-11-28T17:20:00+0000", "modifiedDate": "2026-11-28T17:45:00+0000", "workerCount": 1,
     "isPaid": false, "masterKubeVersion": "1.9.7_1510", "targetVersion": "1.9.7",
     "ingressHostname": "", "ingressSecretName": "",
     "logOrg": "", "logOrgName": "", "logSpace": "", "logSpaceName": "",
     "addons": [{"name": "kube-dns", "enabled": true}], "vlans": null,
     "workers": [
       {"id": "kube-dal10-pa0c1d2e3f4a-w1", "state": "normal", "status": "Ready", "privateVlan": "", "publicVlan": "",
        "privateIP": "10.176.60.3", "publicIP": "192.0.2.160", "machineType": "free", "errorMessage": "", "isolation": "public",
        "kubeVersion": "1.9.7_1510", "targetVersion": ""}
     ]}
  ]
})json";
  return nlohmann::json::parse(kSeed);
}

}  // namespace emulator
