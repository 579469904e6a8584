#!/usr/bin/env bash
# Installs the plug-in from a build directory into a temporary prefix and
# builds the Debian package from it, checking the layout, the package's
# file list and declared dependencies, the program's size, debug link and
# hardening, and (when lintian is installed) that lintian --pedantic finds
# no error and no warning.
#
#   tests/packaging/packaging_test.sh <build directory>
set -euo pipefail

build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The generated files installed, relative to share/: the pages compressed,
# the plain pages (kept for the tests) not.
expected_share() {
  (cd "$build/docs/share" && find . -type f ! -name '*.1' | sed 's|^\./||' | sort)
}
# One page per command and the two overview pages, each plain page compressed.
pages=$(expected_share | grep -c '^man/man1/.*\.1\.gz$' || true)
plain=$(cd "$build/docs/share/man/man1" && find . -name '*.1' | grep -c . || true)
[[ $pages == "$plain" && $pages -gt 2 ]] ||
  fail "expected the $plain generated manual pages compressed, the build has $pages"
docs="share/doc/container-service/changelog.Debian.gz
share/doc/container-service/copyright
share/lintian/overrides/container-service"

# cmake --install into a prefix: the plug-in, the pages, the scripts and the
# package documents, nothing else.
cmake --install "$build" --prefix "$work/prefix" >/dev/null
actual=$(cd "$work/prefix" && find . -type f | sed 's|^\./||' | sort)
wanted=$( (echo bin/container-service; expected_share | sed 's|^|share/|'; echo "$docs") | sort)
if [[ $actual != "$wanted" ]]; then
  fail "installed files differ from the expected layout:"
  diff <(echo "$wanted") <(echo "$actual") >&2 || true
fi
for file in share/bash-completion/completions/container-service \
  share/zsh/vendor-completions/_container_service \
  share/fish/vendor_conf.d/container-service.fish share/man/man1/vk-cs.1.gz \
  share/man/man1/container-service.1.gz share/man/man1/vk-cs-cluster-get.1.gz; do
  [[ -s $work/prefix/$file ]] || fail "missing or empty: $file"
done
# Nothing a host CLI package would own.
owned=$(cd "$work/prefix" && find . -name vk -o -name _vk -o -name 'vk.*')
[[ -z $owned ]] || fail "installs files named after the host CLI: $owned"
[[ -x $work/prefix/bin/container-service ]] || fail "bin/container-service is not executable"
"$work/prefix/bin/container-service" SendMetadata | grep -q '"Name":"container-service"' ||
  fail "the installed plug-in does not answer the metadata query"

# The program users install: small, its debug information in a file of its
# own that the program names, hardened as Debian asks.
limit=$((10 * 1024 * 1024))
for program in "$build/container-service" "$work/prefix/bin/container-service"; do
  size=$(stat -c %s "$program")
  ((size <= limit)) || fail "$program is $size bytes, more than 10 MB"
  sections=$(readelf -S -W "$program")
  [[ $sections != *" .comment "* ]] || fail "$program keeps a .comment section"
  [[ $sections != *" .debug_info "* ]] || fail "$program keeps its debug information"
  link=$(readelf --string-dump=.gnu_debuglink "$program" 2>/dev/null | awk '/\]/ {print $3; exit}')
  [[ $link == container-service.debug ]] || fail "$program links no debug file: '$link'"
  [[ $(readelf -d "$program") == *BIND_NOW* ]] || fail "$program is not linked with -z now"
  [[ $(readelf -l -W "$program") == *GNU_RELRO* ]] || fail "$program has no read-only relocations"
  [[ $(readelf --dyn-syms -W "$program") =~ __[a-z_]+_chk ]] ||
    fail "$program calls no fortified function"
done
debug=$build/container-service.debug
if [[ -s $debug ]]; then
  [[ $(readelf -S -W "$debug") == *" .debug_info "* ]] || fail "$debug holds no debug information"
  id_of() { readelf -n "$1" 2>/dev/null | awk '/Build ID/ {print $3}'; }
  [[ $(id_of "$debug") == "$(id_of "$build/container-service")" ]] ||
    fail "the debug file's build ID differs from the program's"
else
  fail "no debug file next to the program: $debug"
fi

# The Debian package: the same files below /usr, and the run-time libraries
# the plug-in opens (libcurl, libzip) among its dependencies.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/container-service_*.deb)
listed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' | sort)
if [[ $listed != "$wanted" ]]; then
  fail "package files differ from the install layout:"
  diff <(echo "$wanted") <(echo "$listed") >&2 || true
fi
depends=$(dpkg-deb -f "$deb" Depends)
for library in libcurl.so.4 libzip.so.4; do
  package=$(dpkg-query -S "*/$library" | head -n 1 | cut -d: -f1)
  [[ ", $depends," == *", $package"[,\ ]* ]] || fail "Depends lacks $package ($library): $depends"
done
[[ $depends == *libc6* ]] || fail "Depends lacks the linked libraries: $depends"
[[ $(dpkg-deb -f "$deb" Package) == container-service ]] || fail "wrong package name"

if command -v lintian >/dev/null; then
  # Errors and warnings fail; informational and pedantic notes are shown.
  report=$(lintian --pedantic --no-tag-display-limit "$deb" 2>&1 || true)
  [[ -z $report ]] || echo "$report"
  if grep -Eq '^[EW]: ' <<<"$report"; then
    fail "lintian reports errors or warnings (above)"
  fi
else
  echo "packaging: lintian is not installed, the package was not checked with it"
fi

if ((failures > 0)); then
  exit 1
fi
echo "packaging: install layout, program and package ok ($deb)"
