#!/usr/bin/env python3
"""The performance figures of the plug-in, each next to its reference.

    bench/compare.py [--build DIR] [--reference DIR] [--rounds N] [--quick]
                     [--only startup|clusters|large]

For every figure the plug-in and the reference run alternately, N rounds
(default 30), each run timed from spawn to exit with its peak resident set
size from wait4; the table shows medians and the ratio (or the difference,
for start-up). Every run has a private home; nothing of the user's is read.

With --reference, the container-service of another build (say, the main
branch before a change) runs interleaved beside this one in every figure,
in the same homes, and its ratio or difference shows next to it.

Figures:
  start-up        SendMetadata, general help, help <command> vs /bin/true;
                  then the general help in a fresh home, where its update
                  and message checks are due and ask the network
  clusters (50)   over loopback HTTP and HTTPS vs curl -s with the same
                  headers, with the disk idle and with a parallel dd
  large listings  10,000 / 50,000 clusters and 10,000 workers, served as
                  prepared bytes by a small static server, table and --json,
                  vs curl -s -o /dev/null fetching the same two URLs as the
                  plug-in (the endpoint check's /config, then the listing)
                  over one connection; curl of the listing alone is shown
                  beside it

The run ends with the figures that have targets, one line each: measured,
target, and whether it is met (with --reference, the reference's value
beside it).
"""
import argparse
import http.server
import json
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

ROOT = pathlib.Path(__file__).resolve().parent.parent


DEVNULL = os.open(os.devnull, os.O_RDWR)


def run_once(argv, env):
    """Seconds from spawn to exit."""
    start = time.perf_counter()
    pid = os.posix_spawnp(argv[0], argv, env, file_actions=[
        (os.POSIX_SPAWN_DUP2, DEVNULL, 0), (os.POSIX_SPAWN_DUP2, DEVNULL, 1),
        (os.POSIX_SPAWN_DUP2, DEVNULL, 2)])
    _, status = os.waitpid(pid, 0)
    elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit(f"{' '.join(argv)} exited with {os.waitstatus_to_exitcode(status)}")
    return elapsed


def peak_rss(argv, env):
    """KiB, measured by /usr/bin/time: a spawn from this large process would
    count the parent's pages into the child's peak."""
    out = subprocess.run(["/usr/bin/time", "-f", "%M"] + argv, env=env, stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    return int(out.stderr.strip().splitlines()[-1])


def interleaved(cases, env, rounds):
    """cases: [(name, argv)], run alternately; returns {name: (median s, max KiB)}."""
    times = {name: [] for name, _ in cases}
    rss = {name: max(peak_rss(argv, env) for _ in range(2)) for name, argv in cases}
    for _ in range(rounds):
        for name, argv in cases:
            times[name].append(run_once(argv, env))
    return {name: (statistics.median(times[name]), rss[name]) for name, _ in cases}


def checks_due(plugin, env, work, rounds):
    """The general help in a fresh home each run: (median s, max KiB)."""
    times, rss = [], []
    for n in range(rounds + 2):
        home = work / f"fresh-{n}"
        home.mkdir()
        henv = dict(env, VELMORA_HOME=str(home), HOME=str(home))
        if n < 2:
            rss.append(peak_rss([plugin], henv))
        else:
            times.append(run_once([plugin], henv))
    return statistics.median(times), max(rss)


class Figures:
    """The figures with targets, gathered for the closing table."""

    def __init__(self):
        self.rows = []

    def ratio(self, name, results, case, base, max_ratio, max_mib=None, reference=None):
        """`case` against `base` in `results`: time ratio and peak, each held
        to its bound (max_mib None: no memory bound)."""
        ratio = results[case][0] / results[base][0]
        mib = results[case][1] / 1024
        met = ratio <= max_ratio and (max_mib is None or mib <= max_mib)
        target = f"<= {max_ratio:.2f}x" + (f", <= {max_mib:.1f} MiB" if max_mib else "")
        ref = ""
        if reference and reference in results:
            ref = f"{results[reference][0] / results[base][0]:.2f}x, {results[reference][1] / 1024:.1f} MiB"
        self.rows.append((name, f"{ratio:.2f}x, {mib:.1f} MiB", target, met, ref))

    def diff(self, name, results, case, base, max_ms, max_mib, reference=None):
        ms = (results[case][0] - results[base][0]) * 1e3
        mib = results[case][1] / 1024
        met = ms <= max_ms and mib <= max_mib
        ref = ""
        if reference and reference in results:
            ref = (f"{(results[reference][0] - results[base][0]) * 1e3:+.2f} ms, "
                   f"{results[reference][1] / 1024:.1f} MiB")
        self.rows.append((name, f"{ms:+.2f} ms, {mib:.1f} MiB",
                          f"<= +{max_ms:g} ms, < {max_mib:g} MiB", met, ref))

    def print(self):
        if not self.rows:
            return
        with_ref = any(row[4] for row in self.rows)
        print("\nfigures")
        print("| Figure | Measured | Target | Met |" + (" Reference |" if with_ref else ""))
        print("|---|---|---|---|" + ("---|" if with_ref else ""))
        for name, measured, target, met, ref in self.rows:
            line = f"| {name} | {measured} | {target} | {'yes' if met else 'NO'} |"
            print(line + (f" {ref} |" if with_ref else ""))


def show(title, results, reference, mode="ratio", targets=None):
    print(f"\n{title}")
    ref_time, ref_rss = results[reference]
    for name, (median, kib) in results.items():
        if name == reference:
            rel = ""
        elif mode == "ratio":
            rel = f"{median / ref_time:6.2f}x"
        else:
            rel = f"{(median - ref_time) * 1e3:+6.2f} ms"
        target = (targets or {}).get(name, "")
        print(f"  {name:<34} {median * 1e3:9.2f} ms  {kib / 1024:7.1f} MiB  {rel:>10}  {target}")


class Listing(http.server.BaseHTTPRequestHandler):
    """Serves prepared listing bytes: /v1/config, /v1/clusters, /v1/clusters/X/workers."""
    protocol_version = "HTTP/1.1"
    files = {}

    def do_GET(self):
        path = self.path.split("?")[0]
        if path.endswith("/config"):
            body = b"{}"
        elif path.endswith("/workers"):
            body = self.files["workers"]
        elif path.endswith("/clusters"):
            body = self.files["clusters"]
        else:
            body = b"{}"
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def start_emulator(build, work, seed, tls):
    url_file = work / f"emulator-{tls}.url"
    argv = [str(build / "tools/cs-emulator"), "--port", "0", "--url-file", str(url_file),
            "--seed", str(seed)]
    if tls:
        argv += ["--tls", "auto", "--ca-file", str(work / "ca.pem")]
    proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(100):
        if url_file.exists() and url_file.read_text().strip():
            break
        time.sleep(0.1)
    port = int(url_file.read_text().split()[0].rsplit(":", 1)[1])
    return proc, port


def make_home(build, work, name, api, service, insecure, env, tokens_from=None):
    """A home logged in through `api`; `tokens_from` (an emulator's plain URL)
    replaces the identity tokens by that emulator's own."""
    home = work / name
    home.mkdir()
    henv = dict(env, VELMORA_HOME=str(home), HOME=str(home))
    vk = str(build / "tools/vk")
    subprocess.run([vk, "login", "--apikey", "cs-emulator-demo-key", "-a", api], env=henv,
                   check=True, stdout=subprocess.DEVNULL)
    if tokens_from:
        request = urllib.request.Request(tokens_from + "/_emulator/tokens",
                                         data=b'{"apikey":"cs-emulator-demo-key"}',
                                         headers={"Content-Type": "application/json"})
        tokens = json.load(urllib.request.urlopen(request))
        path = home / ".velmora/config.json"
        host = json.loads(path.read_text())
        host["IAMToken"] = "Bearer " + tokens["access_token"]
        host["IAMRefreshToken"] = tokens.get("refresh_token", "")
        path.write_text(json.dumps(host, indent=2))
    subprocess.run([vk, "plugin", "install", str(build / "container-service")], env=henv,
                   check=True, stdout=subprocess.DEVNULL)
    init = [str(build / "container-service"), "init", "--host", service]
    if insecure:
        init.append("--insecure")
    subprocess.run(init, env=henv, check=True, stdout=subprocess.DEVNULL)
    host = json.loads((home / ".velmora/config.json").read_text())
    headers = {
        "Authorization": host["IAMToken"],
        "X-Auth-Refresh-Token": host["IAMRefreshToken"],
        "X-Auth-Resource-Account": host["Account"]["GUID"],
        "X-Region": "us-south",
        "Accept": "application/json",
        "Content-Type": "application/json",
    }
    return henv, headers


def curl(url, headers, out_null=False, first=None):
    """curl of `url`; with `first`, that URL before it, over the same
    connection (curl reuses it for the URLs of one command line)."""
    argv = ["curl", "-s"]
    for name, value in headers.items():
        argv += ["-H", f"{name}: {value}"]
    for each in ([first] if first else []) + [url]:
        argv += (["-o", "/dev/null"] if out_null else []) + [each]
    return argv


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=str(ROOT / "build"))
    parser.add_argument("--reference", help="a build whose container-service runs beside")
    parser.add_argument("--rounds", type=int, default=30)
    parser.add_argument("--quick", action="store_true", help="skip the 50,000-cluster figure")
    parser.add_argument("--only", choices=["startup", "clusters", "large"],
                        help="run only one group of figures")
    args = parser.parse_args()
    build = pathlib.Path(args.build).resolve()
    plugin = str(build / "container-service")
    reference = (str(pathlib.Path(args.reference).resolve() / "container-service")
                 if args.reference else None)

    def beside(name, argv):
        """The case of the reference build next to the case `name`, if any."""
        if reference is None:
            return []
        return [(f"{name} (reference)", [reference] + argv[1:])]

    rounds = args.rounds

    work = pathlib.Path(tempfile.mkdtemp(prefix="cs-bench-"))
    procs = []
    figures = Figures()
    try:
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": str(work),
               "VELMORA_HOME": str(work), "LANG": "C.UTF-8"}
        print(f"machine: {os.cpu_count()} CPUs, load {os.getloadavg()[0]:.2f}; {rounds} rounds, "
              "interleaved; medians, peak RSS the largest of the runs")

        def wanted(group):
            return args.only in (None, group)

        # Start-up.
        if wanted("startup"):
            empty = work / "empty"
            empty.mkdir()
            senv = dict(env, VELMORA_HOME=str(empty), HOME=str(empty))
            # A run without arguments does the update and message checks before
            # the help. They are due in a fresh home and then ask the network;
            # afterwards their time stamps hold them for minutes to hours. The
            # table shows that later state, the one of nearly every run, after a
            # first run settles it; the due run has its own line below.
            subprocess.run([plugin], env=senv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, check=True)
            cases = [("/bin/true", ["/bin/true"])]
            for name, argv in (("SendMetadata", [plugin, "SendMetadata"]),
                               ("general help", [plugin]),
                               ("help clusters", [plugin, "help", "clusters"])):
                cases += [(name, argv)] + beside(name, argv)
            if reference:
                # The reference's own settled state too.
                subprocess.run([reference], env=senv, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
            results = interleaved(cases, senv, rounds * 4)
            show("start-up (difference to /bin/true; target <= +1 ms, help <command> <= +1.5 ms, "
                 "< 4 MiB)", results, "/bin/true", mode="diff")
            for name, max_ms in (("SendMetadata", 1), ("general help", 1), ("help clusters", 1.5)):
                figures.diff(f"start-up: {name}", results, name, "/bin/true", max_ms, 4,
                             reference=f"{name} (reference)")
            due = checks_due(plugin, env, work, max(5, rounds // 2))
            show("general help with the checks due (a fresh home each run: both checks ask the "
                 "network)", {"/bin/true": results["/bin/true"], "general help, checks due": due},
                 "/bin/true", mode="diff")
        if not (wanted("clusters") or wanted("large")):
            return

        # 50 clusters over loopback, HTTPS and HTTP.
        seed = work / "seed50.json"
        seed.write_text(subprocess.run([sys.executable, str(ROOT / "bench/seed.py"), "50", "3"],
                                       check=True, capture_output=True, text=True).stdout)
        tls_proc, tls_port = start_emulator(build, work, seed, True)
        plain_proc, plain_port = start_emulator(build, work, seed, False)
        procs += [tls_proc, plain_proc]
        tenv = dict(env, SSL_CERT_FILE=str(work / "ca.pem"))
        https_env, https_headers = make_home(
            build, work, "https-home", f"https://api.localhost:{tls_port}",
            f"https://containers.localhost:{tls_port}", False, tenv)
        http_env, http_headers = make_home(
            build, work, "http-home", f"https://api.localhost:{tls_port}",
            f"http://127.0.0.1:{plain_port}", True, tenv,
            tokens_from=f"http://127.0.0.1:{plain_port}")
        for disk in ("idle", "busy") if wanted("clusters") else ():
            dd = None
            if disk == "busy":
                dd = subprocess.Popen(["sh", "-c", f"while :; do dd if=/dev/zero of={work}/dd.bin "
                                       "bs=1M count=256 conv=fsync 2>/dev/null; done"])
            try:
                for scheme, henv, headers, url in (
                        ("HTTPS", https_env, https_headers,
                         f"https://containers.localhost:{tls_port}/v1/clusters"),
                        ("HTTP", http_env, http_headers, f"http://127.0.0.1:{plain_port}/v1/clusters")):
                    res = interleaved([("curl -s", curl(url, headers)),
                                       ("clusters", [plugin, "clusters"])] +
                                      beside("clusters", [plugin, "clusters"]), henv, rounds)
                    show(f"clusters of 50 over {scheme}, disk {disk} (target <= 1.10x)", res,
                         "curl -s")
                    figures.ratio(f"50 clusters, {scheme}, disk {disk}", res, "clusters", "curl -s",
                                  1.10, reference="clusters (reference)")
            finally:
                if dd:
                    dd.kill()
                    dd.wait()

        # Large listings from prepared bytes.
        sizes = [10000] if args.quick else [10000, 50000]
        if not wanted("large"):
            sizes = []
        for size in sizes:
            listing = work / f"listing-{size}"
            subprocess.run([sys.executable, str(ROOT / "bench/seed.py"), str(size), "10000",
                            "--listing", str(listing)], check=True)
            Listing.files = {"clusters": (listing / "clusters.json").read_bytes(),
                             "workers": (listing / "workers.json").read_bytes()}
            server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Listing)
            threading.Thread(target=server.serve_forever, daemon=True).start()
            port = server.server_address[1]
            lenv, lheaders = make_home(build, work, f"static-{size}",
                                       f"https://api.localhost:{tls_port}",
                                       f"http://127.0.0.1:{port}", True, tenv)
            base = f"http://127.0.0.1:{port}/v1"
            budget = "20" if size == 10000 else "32"
            # The plug-in asks for /config (the endpoint check), then the
            # listing: the reference fetches the same two.
            config = base + "/config"
            cases = [("curl -s -o /dev/null, both URLs", curl(base + "/clusters", lheaders, True, config)),
                     ("curl, the listing alone", curl(base + "/clusters", lheaders, True)),
                     ("clusters", [plugin, "clusters"]),
                     ("clusters --json", [plugin, "clusters", "--json"])]
            cases += beside("clusters", [plugin, "clusters"])
            cases += beside("clusters --json", [plugin, "clusters", "--json"])
            res = interleaved(cases, lenv, max(5, rounds // 3))
            body_mib = len(Listing.files['clusters']) / 2**20
            show(f"{size:,} clusters, {body_mib:.1f} MiB body "
                 f"(table target <= 3.5x curl, <= {budget} MiB; --json <= 5x curl, "
                 f"<= 2x the body + 24 MiB)", res, "curl -s -o /dev/null, both URLs")
            figures.ratio(f"{size:,} clusters, table", res, "clusters", "curl -s -o /dev/null, both URLs",
                          3.5, float(budget), reference="clusters (reference)")
            if size == 10000:
                figures.ratio(f"{size:,} clusters, --json", res, "clusters --json",
                              "curl -s -o /dev/null, both URLs", 5, 2 * body_mib + 24,
                              reference="clusters --json (reference)")
            if size == 10000:
                workers_url = base + "/clusters/bench-000000/workers"
                cases = [("curl -s -o /dev/null, both URLs", curl(workers_url, lheaders, True, config)),
                         ("curl, the listing alone", curl(workers_url, lheaders, True)),
                         ("workers", [plugin, "workers", "bench-000000"]),
                         ("workers --json", [plugin, "workers", "bench-000000", "--json"])]
                cases += beside("workers", [plugin, "workers", "bench-000000"])
                res = interleaved(cases, lenv, max(5, rounds // 3))
                show(f"10,000 workers, {len(Listing.files['workers']) / 2**20:.1f} MiB body "
                     "(table target <= 3x curl, <= 16 MiB)", res, "curl -s -o /dev/null, both URLs")
                figures.ratio("10,000 workers, table", res, "workers", "curl -s -o /dev/null, both URLs", 3,
                              16, reference="workers (reference)")
            server.shutdown()
    finally:
        for proc in procs:
            proc.terminate()
            proc.wait()
        shutil.rmtree(work, ignore_errors=True)
        figures.print()


if __name__ == "__main__":
    main()
