#!/usr/bin/env python3
"""Emulator seed with N clusters and M workers on the first one.

    bench/seed.py N M > seed.json       (cs-emulator --seed seed.json)
    bench/seed.py N M --listing DIR     also writes DIR/clusters.json and
                                        DIR/workers.json, the listings as
                                        the service sends them, for the
                                        bench's static server

The clusters and workers are copies of the default seed's first ones with
their own ids and names, so every field has a realistic value.
"""
import json
import pathlib
import sys

source = pathlib.Path(__file__).resolve().parent.parent / "tools/emulator/default_seed.json"
seed = json.loads(source.read_text())

count, workers = int(sys.argv[1]), int(sys.argv[2])
first = seed["clusters"][0]
template_worker = first["workers"][0]
clusters = []
for i in range(count):
    cluster = json.loads(json.dumps(first))
    cluster["id"] = f"{i:032x}"
    cluster["name"] = f"bench-{i:06d}"
    cluster["workers"] = []
    clusters.append(cluster)
if clusters:
    clusters[0]["workers"] = [
        dict(template_worker, id=f"kube-dal10-bench-w{j:06d}", privateIP=f"10.{j >> 16 & 255}.{j >> 8 & 255}.{j & 255}")
        for j in range(workers)
    ]
    clusters[0]["workerCount"] = workers
seed["clusters"] = clusters

if len(sys.argv) > 4 and sys.argv[3] == "--listing":
    out = pathlib.Path(sys.argv[4])
    out.mkdir(parents=True, exist_ok=True)
    listed = ("workers", "boundServices", "loggingConfigs", "albs", "webhooks", "progressing")
    records = [{k: v for k, v in c.items() if k not in listed} for c in clusters]
    (out / "clusters.json").write_text(json.dumps(records, separators=(",", ":")))
    (out / "workers.json").write_text(json.dumps(clusters[0]["workers"] if clusters else [], separators=(",", ":")))
    (out / "config.json").write_text("{}")
else:
    json.dump(seed, sys.stdout)
