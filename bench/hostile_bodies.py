#!/usr/bin/env python3
"""Hostile success bodies through `clusters`, timed and measured.

    bench/hostile_bodies.py [--build DIR] [--reference DIR] [--rounds N]

A small local server answers /v1/clusters with each body in turn: a gzip
bomb of zeros and one of records (1 GiB inflated each), an endless listing
of records, one endless string, and an endless field the table does not
show (which only the 256 MiB body limit stops). Each run of
`container-service clusters` is measured by /usr/bin/time (elapsed time and
peak resident set); the table shows the median time, the largest peak, the
exit status and the last line the run printed. Target: each fails with a
clear message in < 5 s, peak <= 64 MiB. With --reference, another build's
container-service runs the same cases beside.
"""
import argparse
import http.server
import pathlib
import statistics
import subprocess
import sys
import tempfile
import threading
import zlib

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import compare  # noqa: E402  (the homes and the emulator of the other figures)

MIB = 1 << 20
RECORD = b'{"name":"c","id":"1","state":"normal"},'


def gzip_repeated(head, unit, size):
    """`head`, then `unit` repeated to `size` bytes, gzip-encoded."""
    packer = zlib.compressobj(9, zlib.DEFLATED, 31)
    block = unit * (MIB // len(unit) + 1)
    out = [packer.compress(head)]
    left = size - len(head)
    while left > 0:
        take = min(left, len(block))
        out.append(packer.compress(block[:take]))
        left -= take
    out.append(packer.flush())
    return b"".join(out)


class Hostile(http.server.BaseHTTPRequestHandler):
    """/v1/config answers {}; /v1/clusters the current case."""
    protocol_version = "HTTP/1.0"
    case = None

    def do_GET(self):
        if not self.path.split("?")[0].endswith("/clusters"):
            body = b"{}"
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        kind, payload = self.case
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        try:
            if kind == "gzip":
                self.send_header("Content-Encoding", "gzip")
                self.send_header("Content-Length", str(len(payload)))
                self.end_headers()
                self.wfile.write(payload)
            else:
                start, unit = payload
                self.end_headers()
                self.wfile.write(start)
                chunk = unit * (65536 // len(unit) + 1)
                while True:
                    self.wfile.write(chunk)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def log_message(self, *args):
        pass


def measured(argv, env):
    """(seconds, peak KiB, exit status, last line printed)."""
    out = subprocess.run(["/usr/bin/time", "-f", "%e %M"] + argv, env=env,
                         stdin=subprocess.DEVNULL, capture_output=True, text=True)
    lines = out.stderr.strip().splitlines()
    seconds, kib = lines[-1].split()
    printed = [line for line in (out.stdout + "\n".join(lines[:-1])).splitlines()
               if line.strip() and not line.startswith("Command exited")]
    return float(seconds), int(kib), out.returncode, printed[-1] if printed else ""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=str(compare.ROOT / "build"))
    parser.add_argument("--reference", help="a build whose container-service runs beside")
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    build = pathlib.Path(args.build).resolve()
    plugins = [("clusters", str(build / "container-service"))]
    if args.reference:
        plugins.append(("reference", str(pathlib.Path(args.reference).resolve() /
                                         "container-service")))

    cases = [
        ("gzip bomb of zeros (1 GiB)", ("gzip", gzip_repeated(b"", b"\0", 1024 * MIB))),
        ("gzip bomb of records (1 GiB)", ("gzip", gzip_repeated(b"[", RECORD, 1024 * MIB))),
        ("endless listing of records", ("endless", (b"[", RECORD))),
        ("one endless string", ("endless", (b'[{"name":"', b"a"))),
        ("endless field not shown", ("endless", (b'[{"name":"c","vlans":[',
                                                  b'"' + b"v" * 1000 + b'",'))),
    ]
    with tempfile.TemporaryDirectory(prefix="cs-hostile-") as tmp:
        work = pathlib.Path(tmp)
        env = {"PATH": "/usr/bin:/bin", "HOME": str(work), "VELMORA_HOME": str(work),
               "LANG": "C.UTF-8"}
        seed = work / "seed.json"
        seed.write_text(subprocess.run([sys.executable, str(compare.ROOT / "bench/seed.py"), "1",
                                        "1"], check=True, capture_output=True, text=True).stdout)
        emulator, tls_port = compare.start_emulator(build, work, seed, True)
        try:
            measure_all(build, work, env, tls_port, plugins, cases, args.rounds)
        finally:
            emulator.terminate()
            emulator.wait()


def measure_all(build, work, env, tls_port, plugins, cases, rounds):
    """Every case through every plugin, one line each."""
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Hostile)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    tenv = dict(env, SSL_CERT_FILE=str(work / "ca.pem"))
    henv, _ = compare.make_home(build, work, "home", f"https://api.localhost:{tls_port}",
                                f"http://127.0.0.1:{server.server_address[1]}", True, tenv)
    print("target: a clear failure in < 5 s, peak <= 64 MiB; "
          f"{rounds} rounds, median time, largest peak")
    for name, case in cases:
        Hostile.case = case
        for label, plugin in plugins:
            runs = [measured([plugin, "clusters"], henv) for _ in range(rounds)]
            seconds = statistics.median(run[0] for run in runs)
            kib = max(run[1] for run in runs)
            status, line = runs[-1][2], runs[-1][3]
            print(f"  {name:<30} {label:<10} {seconds * 1e3:7.0f} ms  {kib / 1024:7.1f} MiB"
                  f"  exit {status}  {line[:70]}")
    server.shutdown()


if __name__ == "__main__":
    main()
